// The terrain's graphics calls on the device.
#include "engine/map/terrain/TrnGraphics.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"

static HGrGeoset GeosetCreate(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices) {
    return GrGeosetCreate(vertexCount, vertexFormat, vertices, indexCount, indices, 0);
}

static void GeosetSetIndices(HGrGeoset geoset, uint32_t indexCount, uint16_t* indices, uint32_t vertexCount) {
    GrGeosetSetIndices(geoset, indexCount, indices, vertexCount, GR_GEOSET_TAKE_INDICES);
}

static HGrModel ModelCreate(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrModelSetRenderLayer(model, 5);
    return model;
}

static void ModelSetGeometry(HGrModel model, HGrGeoset geoset) { GrModelSetSubmodelGeometry(model, 0, geoset); }
static void ModelSetMaterial(HGrModel model, HGrMaterial material) { GrModelSetSubmodelMaterial(model, 0, material); }
static void Close(void* handle) { HandleCloseSafe(handle); }

// Only the context that draws builds textures (a download's bloat imports
// terrains on another one).
static bool     Interactive() { return PropIsInteractive() && GrDeviceHasDefault(); }
static uint32_t Caps() { return GrDeviceGetMetric(nullptr, 19); }

static HGrTexture TextureCreate(ImgBits bits, uint32_t format, uint32_t size, uint32_t levels, uint32_t flags) {
    uint32_t dims[2] = {size, size};
    return GrTextureCreate(bits, format, dims, levels, flags);
}

static void TextureCopy(HGrTexture dst, const uint32_t point[2], HGrTexture src) { GrTextureCopy(dst, point, src, 0); }

static HGrMaterial MaterialCreate(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                                  const uint32_t* layerFlags, const int32_t* texArrays, uint32_t sortOrder) {
    return GrMaterialCreate(layerCount, textures, texOps, layerFlags, texArrays, nullptr, 0, sortOrder);
}

static uint32_t ValidateMaterial(HGrMaterial material) { return GrDeviceValidateMaterial(nullptr, material); }

static const TerrainGraphics s_device = {GeosetCreate,  GeosetSetIndices, ModelCreate,   ModelSetGeometry,
                                         ModelSetMaterial, Close,         Interactive,   Caps,
                                         TextureCreate, GrTextureCreateBlank, TextureCopy, MaterialCreate,
                                         ValidateMaterial};
static const TerrainGraphics* s_graphics = &s_device;

const TerrainGraphics* TerrainGetGraphics() { return s_graphics; }
void TerrainSetGraphicsForTest(const TerrainGraphics* graphics) { s_graphics = graphics ? graphics : &s_device; }
