// The map's water surface: one flat disc at the water level of the current
// environment, drawn with one of five techniques that the device's
// capabilities and the environment's water parameters choose between.
//
// The environment drives the surface every frame (WaterUpdate), the map draws
// it (WaterRender), renders its reflection (WaterRenderReflection) and
// answers the level query (WaterGetLevel). Heights follow the map's
// convention: z points down, so the level is a z value.
//
// Techniques: 0 the pattern alone; 1 reflection, colour and 32 animated noise
// layers; 2 reflection, colour and a perturbation map; 3 reflection and
// perturbation under a Fresnel ramp; 4 as 3 with the reflected sun's spot.
// Textures, programs and the model are built on a forced rebuild or a
// reflection size change only. Without a graphics device the level still
// moves and nothing is built. Game thread only; the wave phases, the scrolls
// and the noise clock are shared by every surface.
#pragma once
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"

#include <cstdint>

template <typename T> class TArray;
struct WaterSurface;

constexpr uint32_t WATER_COEFFS = 9;
constexpr uint32_t WATER_NOISE_LAYERS = 32;
constexpr uint32_t WATER_TECHNIQUES = 5;
constexpr float    WATER_DISC_RADIUS = 33941.0f;

// What the environment hands over each frame: c1..c9 in file order (c1 wave
// amplitude, c2 perturbation tiling, c3 perturbation strength, c4
// perturbation scroll, c5 pattern tiling, c6 pattern scroll, c7 Fresnel
// factor, c8 specular strength, c9 specular spot size); the wind direction in
// the map plane (unit length); colours as bytes B, G, R, A.
struct WaterBlock {
    float   height;
    float   radius;
    float   coeffs[WATER_COEFFS];
    float   wind[2];
    uint8_t colour1[4];
    uint8_t colour2[4];
};

// Lifecycle. WaterCreate gives the defaults (high reflection quality off, no
// noise names); WaterImport reads a Water chunk body: size 0 asks for high
// quality, a body of at least 5 bytes of version 1 takes the quality from its
// fifth byte (0 low, else high), anything else is low. names is a block of
// zero-terminated names (may be null); the first 32 name the noise layers, and
// layers without a name get the grey 4 x 4 layer. Destroy takes null.
WaterSurface* WaterCreate();
WaterSurface* WaterImport(uint32_t bytes, const void* data, const wchar_t* names);
void          WaterDestroy(WaterSurface* water);

// The frame's step: waves, technique choice and rebuild, transforms, colours
// and constants. *reflection becomes 1 when the map is to render the
// reflection pass.
void WaterUpdate(WaterSurface* water, float seconds, const MathVec3& focus, const MathVec3& sunDirection,
                 const uint8_t sunColour[3], const WaterBlock& block, int32_t* reflection);
// Names of the pattern and perturbation textures (archive pseudo paths; empty
// or null selects the built-in one). A change forces a rebuild.
void WaterSetPatternTexture(WaterSurface* water, const wchar_t* name);
void WaterSetPerturbationTexture(WaterSurface* water, const wchar_t* name);
// 0 low, 1 high; a change forces a rebuild.
void  WaterSetReflectQuality(WaterSurface* water, uint32_t quality);
float WaterGetLevel(const WaterSurface* water);
// Appends the disc to the list when it is visible and built.
void WaterRender(WaterSurface* water, TArray<HGrModel>* models);
// Draws the models into the reflection target, clipped just below the level.
void WaterRenderReflection(WaterSurface* water, uint32_t count, const HGrModel* models);
