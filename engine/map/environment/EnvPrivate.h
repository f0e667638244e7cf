// What the environment's own files share: the record type, the environment
// object and the steps one file hands to another.
//
// One record type serves the global environment, every region and the
// result of a blend. Its parameter part (EnvParams) is what a blend, a fade
// and the queries read; the shape, flags, index, tag and polygon belong to
// the region. Texture names are interned (EnvName*): a record holds one
// reference for each non-null name, and names compare by pointer.
#pragma once
#include "engine/map/environment/Env.h"
#include "engine/services/Partition.h"
#include "base/rtl/Math.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    ENV_CLOUDS = 0x1,
    ENV_POST   = 0x2,
    ENV_FOG    = 0x4,
    ENV_LIGHT  = 0x8,
    ENV_NAME   = 0x20,
    ENV_SKY    = 0x40,
    ENV_WATER  = 0x80,
    ENV_WIND   = 0x100,
};
constexpr uint32_t ENV_ALL_GROUPS      = 0xFFFFFFFF;
constexpr uint32_t ENV_WATER_COEFFS    = 9;
constexpr uint32_t ENV_TAG_NO_BLEND    = 0x1;
constexpr float    ENV_WATER_FAR       = 33941.0f;
constexpr float    ENV_PI              = MATH_PI;

struct EnvClouds {
    float          opacity, thickness, altitude, tiling, scrollSpeed;
    const wchar_t* texture;
};
struct EnvPost {
    float   bloom, tintA, tintB;
    uint8_t tintColour[3];
};
struct EnvFog {
    uint8_t colour[3];
    float   nearDist, farDist, hazeNear, hazeFar;
};
struct EnvSky {
    float          domeScale, hazeOffset, hazeDistance;
    const wchar_t* textures[3];
    float          cloudScroll1, cloudScroll2, sunSize;
    const wchar_t* sunTexture;
};
struct EnvWater {
    int32_t        technique;
    uint32_t       flags;
    float          height;
    float          coeffs[ENV_WATER_COEFFS];
    uint8_t        colour1[4], colour2[4];
    const wchar_t* texture1;
    const wchar_t* texture2;
};
struct EnvWind {
    float azimuth, elevation, gustiness, speed;
};

struct EnvParams {
    EnvClouds      clouds;
    EnvPost        post;
    EnvFog         fog;
    EnvLight       light;
    float          sunAngle;
    const wchar_t* name;
    EnvSky         sky;
    EnvWater       water;
    EnvWind        wind;
};

struct EnvTag;
struct Fireworks;

struct EnvRecord {
    float                 centreX, centreY;
    float                 innerDistSq, outerDistSq;
    uint32_t              flags;
    EnvParams             params;
    int32_t               index;
    PartitionRecord       partition;
    uint32_t              visitStamp;
    EnvTag*               tag;
    std::vector<MathVec2> polygon;
};

struct EnvTag {
    uint32_t tag;
    int32_t  index;  // -1: the global record
    uint32_t flags;
};

// The light set (sun and view lights in their zones).
struct EnvLights {
    HGrLight     viewLight;
    HGrLightZone viewZone;
    HGrLight     sunLight;
    HGrLight     zoneSunLight;
    HGrLightZone sunZone;
    MathVec3     sunDirection;
    MathVec3     viewDirection;  // kept for a view straight up or down
};

// A texture of the sky's cache: the interned name holds a reference.
struct EnvSkyTexture {
    const wchar_t* name;
    HGrTexture     texture;
};

// The sky: a dome of two blended layers and the sun's billboard. Its models
// are made on the first update with a device.
// The sky's material constants: the two layers' blend weights (0, 0, 0,
// weight), the two cloud layers' scroll (u, 0, 0, 0) and the haze scale
// (1 / hazeDistance squared, or 1e8 at distance 0; -hazeOffset, 0, 0).
enum : uint32_t { ENV_SKY_WEIGHTS0, ENV_SKY_WEIGHTS1, ENV_SKY_SCROLL1, ENV_SKY_SCROLL2, ENV_SKY_HAZE };
// The capability bits (device metric 19) that give the sky its program form.
constexpr uint32_t ENV_SKY_SHADER_CAPS = 0x808000;
struct EnvSkyState {
    uint32_t                   key;  // 0xFFFFFFFE forces new materials
    uint32_t                   hasUpperClouds;
    uint32_t                   initialised;
    float                      farDist, radius;
    float                      scroll[2];
    HGrModel                   dome;
    HGrModel                   upperDome;  // devices with programs only
    HGrModel                   sun;
    uint32_t                   useShaders;
    uint32_t                   constants[5];  // ENV_SKY_CONSTANT_NAMES, by index
    // With shaders: the pixel programs of the main dome and of the upper dome
    // for one and two layers, and the domes' vertex programs (main, upper).
    HGrMaterialProgram         programs[4], vertexPrograms[2];
    uint32_t                   drawnByPrograms;  // the main dome's material is the program one
    HGrTexture                 placeholder;
    std::vector<EnvSkyTexture> cache;
};

// The cloud layers: alpha textures for at most five altitudes (where the
// ground rises into the clouds), the two drawn layers and their scrolling.
constexpr uint32_t ENV_CLOUD_ALPHA_TEXTURES = 5;
struct EnvCloudState {
    HGrTexture alphaTextures[ENV_CLOUD_ALPHA_TEXTURES];
    float      alphaKeys[ENV_CLOUD_ALPHA_TEXTURES];
    uint32_t   key;  // 0xFFFFFFFE forces new models
    float      scroll[2];
    HGrGeoset  disc;
    HGrModel   models[2];
    uint32_t   usesAlpha[2];
};

// A weighted list of records (index -1: the global record).
struct EnvLayer {
    int32_t index;
    float   weight;
};

struct Environment {
    EnvRecord              global;
    std::vector<EnvRecord*> regions;  // owned, in file order
    std::vector<EnvTag*>    tags;     // owned, in file order
    CPartition             partition;
    uint32_t               partitionMade;
    std::vector<EnvLayer>  cloudList;
    EnvCloudState          clouds;
    std::vector<EnvLayer>  skyList;
    EnvLights              lights;
    EnvSkyState            sky;
    float                  mapRect[4];
    EnvParams              last;
    float                  lastFogScale;
    MathVec3               windDirection;
    int32_t                waterState;
    uint32_t               attached;
    uint32_t               visitPass;
    float                  gustClock;
    Fireworks*             fireworks;    // while the display runs
    EnvParams              savedGlobal;  // the global parameters before it
};

// Interned names: one process-wide table, found case-insensitively, each
// entry reference counted. Intern returns the table's copy (null for null or
// empty) with one more reference.
const wchar_t* EnvNameIntern(const wchar_t* name);
void           EnvNameAddRef(const wchar_t* name);
void           EnvNameRelease(const wchar_t* name);
uint32_t       EnvNameCountForTest();
// A record's names: one more reference on each, or one less.
void EnvParamsAddRefs(const EnvParams& params);
void EnvParamsRelease(EnvParams* params);
// The built-in global parameters.
void EnvParamsDefaults(EnvParams* params);

// Construction and release of the objects (no device calls).
Environment* EnvAlloc();
EnvRecord*   EnvRecordAlloc();
void         EnvFree(Environment* env);
// Attach: lights, partition of the regions, first fog.
void         EnvAttach(Environment* env, const float mapRect[4], ITerrain::Terrain* terrain, WaterSurface* water);

inline bool EnvSameBytes(const uint8_t* a, const uint8_t* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The process-wide fog distance scale and the device fog steps.
extern float g_envFogScale;
void EnvSendFog(const EnvFog& fog);
void EnvSendHaze(const EnvFog& fog);
// The cloud layers: rebuild on the next update, the per-frame choice and
// scrolling, and the models of a frame.
void EnvCloudRefresh(Environment* env);
void EnvCloudUpdate(Environment* env, float seconds);
void EnvCloudRender(Environment* env, const MathVec3& eye, TArray<HGrModel>* models);
void EnvCloudBuildAlphaTextures(Environment* env, ITerrain::Terrain* terrain);
void EnvCloudDestroy(EnvCloudState* clouds);
// The alpha (0..1) of the ground's height g (above the ground plane) under a
// layer at altitude A of thickness t (a fraction of A).
float EnvCloudGroundAlpha(float g, float altitude, float thickness);
// The alpha byte of a layer seen from height eyeZ (z down).
uint8_t EnvCloudAlpha(float eyeZ, float altitude, float opacity, float weight);
// Steps of the blend: the blended parameters at a point (names without
// references of their own).
void EnvBlend(Environment* env, float x, float y, EnvParams* out);

// Region weight at a point: false when the region does not apply there. A
// polygon region applies inside its polygon by the services' point test,
// where a point closer to an edge's line than a cross product of 1 lies on
// that edge.
bool EnvRegionWeight(const EnvRecord& region, float x, float y, float* weight);

// The chunk reader: a new environment, not attached, or null.
Environment* EnvDataImport(uint32_t bytes, const void* data, const wchar_t* strings);

// Lights.
void     EnvLightsCreate(EnvLights* lights, const float mapRect[4], const EnvLightGroup& group);
void     EnvLightsUpdate(EnvLights* lights, const MathVec3& view, const EnvLightGroup& last, const EnvLightGroup& now);
void     EnvLightsDestroy(EnvLights* lights);
MathVec3 EnvSunDirection(float angle);
// The view light's direction for a view direction: -view turned by pi/3
// about (view.y, -view.x, 0); false (nothing written) for a vertical view.
bool     EnvViewLightDirection(const MathVec3& view, MathVec3* out);

// Weighted layer lists (clouds, sky): adding a listed index adds its weight.
void EnvLayerAdd(std::vector<EnvLayer>* list, int32_t index, float weight);
void EnvLayerScale(std::vector<EnvLayer>* list, float factor);
// Heaviest first; more than two keeps two, rescaled to sum 1.
void EnvLayerSelect(std::vector<EnvLayer>* list);
// The indices of the listed layers, one byte each, first in the higher byte.
uint32_t EnvLayerKey(const std::vector<EnvLayer>& list);

// The sky (EnvSky.cpp): new materials on the next update; the per-frame
// choice of the two heaviest layers, their materials and weights, the sun and
// the scrolling; the models of a frame; the release of everything.
void SkyRefresh(Environment* env);
void SkyUpdate(Environment* env, float seconds, const EnvParams& blended, const EnvParams& last);
void SkyRender(Environment* env, const EnvSky& group, TArray<HGrModel>* models);
void SkyDestroy(EnvSkyState* sky);
// Makes sure the sky's cache holds the texture of a name.
void SkySetTexture(Environment* env, const wchar_t* name);
// The dome: 11 rings of 24 vertices (position, colour, texture pair) and its
// triangles, for a radius.
struct EnvSkyVertex {
    float    x, y, z;
    uint32_t colour;
    float    u, v;
};
static_assert(sizeof(EnvSkyVertex) == 24, "vertex format 265");
void SkyDomeGeometry(float radius, std::vector<EnvSkyVertex>* vertices, std::vector<uint16_t>* indices);
// A texture of a name from a map: only archive files; anything else (and a
// null name) is the placeholder (null without one). A new handle.
HGrTexture EnvLoadTexture(const wchar_t* name, HGrTexture placeholder);

// The record of a layer index (-1: the global record).
const EnvRecord& EnvRecordAt(const Environment* env, int32_t index);
