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
    bool (*interactive)();
    uint32_t (*caps)();  // device metric 19
    HGrTexture (*textureCreate)(ImgBits bits, uint32_t format, uint32_t size, uint32_t levels, uint32_t flags);
    HGrTexture (*textureCreateBlank)(uint32_t format, const uint32_t dims[2], uint32_t levels, uint32_t flags);
    void (*textureCopy)(HGrTexture dst, const uint32_t point[2], HGrTexture src);
    HGrMaterial (*materialCreate)(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                                  const uint32_t* layerFlags, const int32_t* texArrays, uint32_t sortOrder);
    uint32_t (*validateMaterial)(HGrMaterial material);
};

// Vertex formats of a chunk's vertex set: position, normal, one texture set
// (32 bytes); and position, normal, four texture sets of which the first
// three carry tile blending (56 bytes).
constexpr uint32_t TERRAIN_FVF_CHUNK    = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
constexpr uint32_t TERRAIN_FVF_CHUNK_HD = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(4);

const TerrainGraphics* TerrainGetGraphics();
// Null restores the device's calls.
void TerrainSetGraphicsForTest(const TerrainGraphics* graphics);
