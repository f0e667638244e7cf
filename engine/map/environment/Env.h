// The environment of a map: fog and haze, ambient and sun light, bloom and
// tint, clouds, sky, water appearance and wind.
//
// A map holds one global record and any number of region records (circles or
// polygons of the map plane), each overriding some of the parameter groups.
// Every frame EnvUpdate weighs the regions around the focus point, blends
// their groups with the global record and pushes the result into the device
// (fog, haze), the post-processing chain, model animation (wind), the light
// zones and the sky. Tagged records can be swapped at run time with EnvFade.
//
// Map coordinates: x and y span the plane, z points down. Everything here runs
// on the game thread; the map interface calls it with the current map's
// environment. Bad chunk bytes make EnvImport return null with a log line.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"

#include <cstdint>

struct Environment;
struct WaterSurface;
namespace ITerrain {
struct Terrain;
}

// A light group with the sun angle (radians) behind it: colours are bytes
// B, G, R.
struct EnvLight {
    uint8_t ambientColour[3];
    float   ambientIntensity;
    uint8_t sunColour[3];
    float   sunIntensity;
};
struct EnvLightGroup {
    EnvLight light;
    float    sunAngle;
};
static_assert(sizeof(EnvLight) == 16, "EnvLight layout");
// The colour word of bytes B, G, R (lowest first) with an alpha byte.
inline uint32_t EnvColourWord(const uint8_t bgr[3], uint32_t alpha = 0) {
    return bgr[0] | bgr[1] << 8 | bgr[2] << 16 | alpha << 24;
}
static_assert(sizeof(EnvLightGroup) == 20, "EnvLightGroup layout");

// Lifecycle. mapRect is {x0, y0, x1, y1}. EnvCreate gives the built-in
// defaults, attached without terrain and water. EnvImport reads an
// Environment chunk (strings: the chunk's zero-terminated names ending with
// an empty one, or null) and attaches it; null when the chunk is rejected.
Environment* EnvCreate(const float mapRect[4]);
Environment* EnvImport(uint32_t bytes, const void* data, const wchar_t* strings, const float mapRect[4],
                       ITerrain::Terrain* terrain, WaterSurface* water);
// Releases everything and resets fog, haze and post-processing.
void         EnvDestroy(Environment* env);

// Per frame: the blend at the focus point; view is the unit vector from the
// eye to the focus.
void EnvUpdate(Environment* env, WaterSurface* water, float seconds, const MathVec3& focus, const MathVec3& view);
// Appends the sky's models to the frame's models (they sit around the
// origin: the caller draws them from a camera at the origin's height).
void EnvRender(Environment* env, const MathVec3& eye, TArray<HGrModel>* models);
// Copies the parameters of the region tagged toTag into the record tagged
// fromTag (the global record when fromTag is unknown or names it); the switch
// is immediate, seconds is not used. An unknown toTag changes nothing and
// logs one line.
void EnvFade(Environment* env, uint32_t fromTag, uint32_t toTag, float seconds);

// The night fireworks display: textures for its four particle rows, a sky
// texture, a looping sound (names, or null) and the star colour mode 0 or 1.
// While it runs the global record takes night values; the stop puts the
// saved ones back. A second start while it runs does nothing.
void EnvFireworksStart(Environment* env, const wchar_t* const particleTextures[4], const wchar_t* skyTexture,
                       const wchar_t* sound, uint32_t mode);
void EnvFireworksStop(Environment* env);

// Queries on the last blended environment.
float    EnvGetWaterHeight(const Environment* env);
uint32_t EnvGetWaterFlags(const Environment* env);
int32_t  EnvGetWaterType(const Environment* env);
// The fog colour bytes B, G, R.
void     EnvGetFogColor(const Environment* env, uint8_t color[3]);
float    EnvGetWindFactor(const Environment* env);
float    EnvGetDrawDistance(const Environment* env);
// Type 0 the blended light group, 1 the global record's.
void     EnvGetLight(const Environment* env, uint32_t type, EnvLightGroup* out);
MathVec3 EnvGetSunDirection(const Environment* env);
int32_t  EnvGetWaterState(const Environment* env);

// Process-wide fog distance scale, at least 0.1.
void EnvSetFogScale(float scale);
// Makes light zone 0 (the device default), 1 (the view light) or 2 (the sun)
// current.
void EnvSelectLightZone(Environment* env, uint32_t zone);
