// What the water surface's own files share: the surface object, the process
// clocks and the generated textures' texel rules.
#pragma once
#include "engine/map/mapwater/MapWater.h"

#include <string>
#include <vector>

enum : uint32_t {
    WATER_CONST_ABSORPTION = 0,
    WATER_CONST_FRESNEL    = 1,
    WATER_CONST_PATTERN    = 2,
    WATER_CONST_SPECULAR   = 3,
    WATER_CONSTS           = 4,
};
// The programs' own constants, per model: the plane coordinates of the
// pattern and the perturbation map (scale, scale, offset u, offset v), the
// sun's spot (its mirrored point on the screen, its scale) and the
// perturbation's strength on the screen.
enum : uint32_t {
    WATER_PROGRAM_PATTERN_UV  = 0,
    WATER_PROGRAM_PERTURB_UV  = 1,
    WATER_PROGRAM_SPOT        = 2,
    WATER_PROGRAM_STRENGTH    = 3,
    WATER_PROGRAM_CONSTS      = 4,
};
constexpr uint32_t WATER_CHOOSE = 5;  // m_technique: choose again at the next update
constexpr float    WATER_INITIAL_RADIUS = 28072.0f;

struct WaterSurface {
    uint32_t           constIds[WATER_CONSTS];
    bool               constsLooked;
    uint8_t            allowed[WATER_TECHNIQUES];
    uint8_t            colour[4];  // B, G, R, A of the colour texture
    float              radius;
    HGrMaterial        m_material[WATER_NOISE_LAYERS];
    HGrModel           m_model;
    std::wstring       noiseNames[WATER_NOISE_LAYERS];
    std::wstring       patternName, perturbationName;
    // Pixel and vertex programs of the two passes (one pass of 3, two of 4),
    // drawn where the device reports programs.
    HGrMaterialProgram programs[2], vertexPrograms[2];
    bool               programsMade;
    uint32_t           programConstIds[WATER_PROGRAM_CONSTS];
    uint32_t           m_reflectQuality;
    bool               lowForGood;  // too little video memory for the high quality target
    float              level;
    uint32_t           m_technique;
    HGrTexture         colourTexture, m_textureFresnel, m_textureNoise[WATER_NOISE_LAYERS], m_texturePattern,
                       m_texturePerturbation, reflection, m_textureSpecular;
    uint32_t           reflectDims[2];
    bool               visible;
};

// Shared by every surface, from the start of the process.
struct WaterClocks {
    float   patternScroll[2];
    float   perturbationScroll[2];
    float   phase[4];
    float   noiseClock;
    int32_t lastLayer;  // -1: none shown yet
};
extern WaterClocks g_waterClocks;

// The technique the block's coefficients ask for: 1, 2, 3 or 4.
uint32_t WaterWantedLevel(const float coeffs[WATER_COEFFS]);
// The reflection target for a display of w x h at a quality (0 low, 1 high).
void     WaterReflectionSize(uint32_t w, uint32_t h, uint32_t quality, uint32_t dims[2]);
// Level l of the generated textures, texels row by row: the Fresnel ramp
// (A8, width w of 256 >> l, 4 >> l rows), the perturbation map (VU88,
// (u, v) bytes) and the specular spot (L8), both w x h of 256 >> l.
void     WaterFresnelLevel(uint32_t w, uint32_t h, uint8_t* out);
void     WaterPerturbationLevel(uint32_t w, uint32_t h, uint32_t level, uint8_t* out);
void     WaterSpecularLevel(uint32_t w, uint32_t h, uint8_t* out);
// Generated textures with their whole mip chain.
HGrTexture WaterCreateFresnel();
HGrTexture WaterCreatePerturbation();
HGrTexture WaterCreateSpecular();
// The disc of the model: 385 vertices (position, normal, one texture pair of
// the map plane) and 2142 indices.
struct WaterVertex {
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(WaterVertex) == 32, "position, normal, texture pair");
constexpr uint32_t WATER_VERTEX_FORMAT = 0x105;
void WaterDiscGeometry(float radius, std::vector<WaterVertex>* vertices, std::vector<uint16_t>* indices);
