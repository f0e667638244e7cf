// The graphics calls of the terrain, in one table so that a test can build
// terrain without a device (TerrainSetGraphicsForTest).
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/img/Img.h"

#include <cstdint>

struct TerrainGraphics {
    HGrGeoset (*geosetCreate)(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices);
    // Installs indices (a MemAlloc block the geoset takes over).
    void (*geosetSetIndices)(HGrGeoset geoset, uint32_t indexCount, uint16_t* indices, uint32_t vertexCount);
    // A one-submodel model of the geoset and material, with the identity
    // world transform, in render layer 5.
    HGrModel (*modelCreate)(HGrGeoset geoset, HGrMaterial material);
    void (*modelSetGeometry)(HGrModel model, HGrGeoset geoset);
    void (*modelSetMaterial)(HGrModel model, HGrMaterial material);
    void (*close)(void* handle);  // null allowed
    // The texture calls; a table without them (null) makes a terrain that
    // builds no textures.
    bool (*interactive)() = nullptr;
    uint32_t (*caps)() = nullptr;  // device metric 19
    HGrTexture (*textureCreate)(ImgBits bits, uint32_t format, uint32_t size, uint32_t levels,
                                uint32_t flags) = nullptr;
    HGrTexture (*textureCreateBlank)(uint32_t format, const uint32_t dims[2], uint32_t levels,
                                     uint32_t flags) = nullptr;
    void (*textureCopy)(HGrTexture dst, const uint32_t point[2], HGrTexture src) = nullptr;
    HGrMaterial (*materialCreate)(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                                  const uint32_t* layerFlags, const int32_t* texArrays, uint32_t sortOrder) = nullptr;
    uint32_t (*validateMaterial)(HGrMaterial material) = nullptr;
    // The material forms of the devices that draw programs or precompiled
    // images: an image in memory (copied) with its textures; a program of
    // kind 0 (pixel) or 1 (vertex) naming the terrain's constants; a material
    // of program passes (vertex programs may be null) whose textures follow
    // each other pass by pass; a material of explicit passes.
    HGrMaterial (*materialCreateFromData)(uint32_t bytes, const void* data, uint32_t textureCount,
                                          const HGrTexture* textures, uint32_t materialFlags) = nullptr;
    HGrMaterialProgram (*programCreate)(uint32_t kind, uint32_t bytes, const void* data) = nullptr;
    HGrMaterial (*materialCreatePrograms)(uint32_t passCount, const HGrMaterialProgram* pixelPrograms,
                                          const HGrMaterialProgram* vertexPrograms, const uint32_t* textureCounts, const uint32_t* frameBlends,
                                          const HGrTexture* textures, const uint32_t* texFlags,
                                          const int32_t* texArrays, uint32_t materialFlags,
                                          uint32_t sortOrder) = nullptr;
    HGrMaterial (*materialCreatePasses)(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                        uint32_t stageTotalCount, const uint32_t* args, const HGrTexture* textures,
                                        const uint32_t* colorOps, const uint32_t* alphaOps,
                                        const uint32_t* texFlags, const int32_t* texArrays, uint32_t materialFlags,
                                        uint32_t sortOrder) = nullptr;
    // A 4 x 4 texture of one colour (ARGB).
    HGrTexture (*textureCreateColor)(uint32_t color) = nullptr;
    HGrTexture (*textureLoad)(const wchar_t* name) = nullptr;
    // The cube texture of the map's cube-map sample nearest to the point
    // (a new reference; null without a map).
    HGrTexture (*cubeNearest)(float x, float y, float z) = nullptr;
    void (*setConstant)(const char* name, const float value[4]) = nullptr;
};

// The names of the constants of every terrain program, in their order.
constexpr uint32_t TERRAIN_PROGRAM_CONSTANTS = 15;
extern const char* const TERRAIN_PROGRAM_CONSTANT_NAMES[TERRAIN_PROGRAM_CONSTANTS];

// Vertex formats of a chunk's vertex set: position, normal, one texture set
// (32 bytes); and position, normal, four texture sets of which the first
// three carry tile blending (56 bytes).
constexpr uint32_t TERRAIN_FVF_CHUNK    = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
constexpr uint32_t TERRAIN_FVF_CHUNK_HD = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(4);

const TerrainGraphics* TerrainGetGraphics();
// Null restores the device's calls.
void TerrainSetGraphicsForTest(const TerrainGraphics* graphics);
