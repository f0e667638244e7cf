// The terrain's graphics calls on the device.
#include "engine/map/terrain/TrnGraphics.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/map/services/MapData.h"
#include "engine/map/cubemap/CubeMap.h"

// Gives the terrain code its device calls as a table of function pointers. Most entries are thin
// wrappers that fix the arguments the terrain does not vary; a few add checks for a missing device
// or map. Callers fetch the current table with TerrainGetGraphics, and TerrainSetGraphicsForTest
// can put another in its place, so terrain code that goes through the table can run without a
// device.
static HGrGeoset GeosetCreate(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices) {
    return GrGeosetCreate(vertexCount, vertexFormat, vertices, indexCount, indices, 0);
}

// Unlike creation, which passes const indices and 0, this hands over a non-const array with
// GR_GEOSET_TAKE_INDICES.
static void GeosetSetIndices(HGrGeoset geoset, uint32_t indexCount, uint16_t* indices, uint32_t vertexCount) {
    GrGeosetSetIndices(geoset, indexCount, indices, vertexCount, GR_GEOSET_TAKE_INDICES);
}

// The model has exactly one submodel, which is why the two setters below use index 0.
static HGrModel ModelCreate(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material);
    // GrModelSetTransform is given no matrix, so the world transform is made identity first. It is
    // not restored afterwards; a caller with its own world transform has to load it again.
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrModelSetRenderLayer(model, 5);
    return model;
}

static void ModelSetGeometry(HGrModel model, HGrGeoset geoset) { GrModelSetSubmodelGeometry(model, 0, geoset); }
static void ModelSetMaterial(HGrModel model, HGrMaterial material) { GrModelSetSubmodelMaterial(model, 0, material); }
// Takes a void pointer so that one table entry serves geosets, models, textures and materials
// alike.
static void Close(void* handle) { HandleCloseSafe(handle); }

// Only the context that draws builds textures (a download's bloat imports
// terrains on another one).
static bool     Interactive() { return PropIsInteractive() && GrDeviceHasDefault(); }
static uint32_t Caps() { return GrDeviceGetMetric(nullptr, 19); }

// Textures made here are square: size 256 means 256 x 256.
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

// ProgramCreate passes this array with its count, so a name's index is its position here;
// trnShinyHeight is 7. Adding or removing a name means changing TERRAIN_PROGRAM_CONSTANTS too,
// because a count that is too large would leave null names at the end.
const char* const TERRAIN_PROGRAM_CONSTANT_NAMES[TERRAIN_PROGRAM_CONSTANTS] = {
    "grWorldViewProjT0", "grWorldViewProjT1", "grWorldViewProjT2", "grWorldViewProjT3", "grWorldT0",
    "grWorldT1",         "grWorldT2",         "trnShinyHeight",    "trnShinyStep",      "grZhot",
    "trnShinyStrength",  "grCamera",          "trnShinyScale",     "trnConst0",         "trnNScale",
};

static HGrMaterial MaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                          const HGrTexture* textures, uint32_t materialFlags) {
    return GrMaterialCreateFromData(bytes, data, textureCount, textures, 0, nullptr, materialFlags);
}

// Each program, whatever its kind, gets the same full list of constant names, so an index means
// the same constant in all of them.
static HGrMaterialProgram ProgramCreate(uint32_t kind, uint32_t bytes, const void* data) {
    return GrMaterialProgramCreate(kind, bytes, data, TERRAIN_PROGRAM_CONSTANTS, TERRAIN_PROGRAM_CONSTANT_NAMES);
}

static HGrMaterial MaterialCreatePrograms(uint32_t passCount, const HGrMaterialProgram* pixelPrograms,
                                          const HGrMaterialProgram* vertexPrograms, const uint32_t* textureCounts,
                                          const uint32_t* frameBlends, const HGrTexture* textures,
                                          const uint32_t* texFlags, const int32_t* texArrays, uint32_t materialFlags,
                                          uint32_t sortOrder) {
    return GrMaterialCreatePixelProgram(passCount, pixelPrograms, vertexPrograms, textureCounts, frameBlends, textures,
                                        texFlags, texArrays, nullptr, materialFlags, sortOrder);
}

static HGrMaterial MaterialCreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                        uint32_t stageTotalCount, const uint32_t* args, const HGrTexture* textures,
                                        const uint32_t* colorOps, const uint32_t* alphaOps, const uint32_t* texFlags,
                                        const int32_t* texArrays, uint32_t materialFlags, uint32_t sortOrder) {
    return GrMaterialCreatePasses(passCount, bufferOps, stageCounts, stageTotalCount, args, textures, colorOps,
                                  alphaOps, texFlags, texArrays, nullptr, materialFlags, sortOrder);
}

// The device call wants a pointer to the colour; the address of the parameter is good only until
// this function returns.
static HGrTexture TextureCreateColor(uint32_t color) { return GrTextureCreateColor(&color); }
static HGrTexture TextureLoad(const wchar_t* name) { return GrTextureLoad(name, 0); }

// Returns null when the context is not interactive, when there is no map or cube map, or when no
// cube is found, so callers must expect null. The map property is read only in an interactive
// context.
static HGrTexture CubeNearest(float x, float y, float z) {
    MapData* map = PropIsInteractive() ? (MapData*)PropGetValue(PROP_SLOT_MAP) : nullptr;
    if (!map || !map->cubeMap)
        return nullptr;
    HGrTextureCube cube = CubeMapGetNearest(map->cubeMap, {x, y, z});
    // The caller gets a handle of its own and must close it, while the cube map keeps the
    // original.
    return cube ? (HGrTexture)HandleDuplicate(cube) : nullptr;
}

// Looks the constant up by name on each call and does nothing when there is no default device.
// value must hold four floats.
static void SetConstant(const char* name, const float value[4]) {
    if (GrDeviceHasDefault())
        GrDeviceSetMatConst(nullptr, GrMatConstGetId(name), value);
}

// The entries are matched by position, so their order must follow the members of TerrainGraphics;
// two swapped entries of the same signature would still compile. GrTextureCreateBlank goes in
// directly, as it needs no fixed arguments.
static const TerrainGraphics s_device = {GeosetCreate,  GeosetSetIndices, ModelCreate,   ModelSetGeometry,
                                         ModelSetMaterial, Close,         Interactive,   Caps,
                                         TextureCreate, GrTextureCreateBlank, TextureCopy, MaterialCreate,
                                         ValidateMaterial, MaterialCreateFromData, ProgramCreate,
                                         MaterialCreatePrograms, MaterialCreatePasses, TextureCreateColor,
                                         TextureLoad, CubeNearest, SetConstant};
// Starts at the device table and is not set to null, so callers can use the result of
// TerrainGetGraphics unchecked.
static const TerrainGraphics* s_graphics = &s_device;

const TerrainGraphics* TerrainGetGraphics() { return s_graphics; }
// Null restores the device table. Only the pointer is kept, so a replacement table must stay alive
// until it is replaced in turn. Code that stored the earlier pointer goes on using the old table.
void TerrainSetGraphicsForTest(const TerrainGraphics* graphics) { s_graphics = graphics ? graphics : &s_device; }
