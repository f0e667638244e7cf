// The terrain's graphics calls on the device.
#include "engine/map/terrain/TrnGraphics.h"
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

static const TerrainGraphics s_device = {GeosetCreate, GeosetSetIndices, ModelCreate, ModelSetGeometry,
                                         ModelSetMaterial, Close};
static const TerrainGraphics* s_graphics = &s_device;

const TerrainGraphics* TerrainGetGraphics() { return s_graphics; }
void TerrainSetGraphicsForTest(const TerrainGraphics* graphics) { s_graphics = graphics ? graphics : &s_device; }
