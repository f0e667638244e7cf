// Shore lines: animated bands of waves along the water's edge.
//
// A map stores its shore as point chains in its "Shore" chunk (little-endian,
// no padding, bloated framing): u32 0x53484F52 ("ROHS" as stored), u32
// version 3, u32 chain count, then per chain u32 flags (bit 0: a closed
// loop), f32 depth, f32 opacity (0..1), f32 wave frequency (waves per
// second, 0 a still wave), u32 point count n, n points {f32 x, f32 y}, u32
// index of the texture name in the chunk's dependency names; then the end
// record (tag 255, u32 length 0). A chunk that runs short, names a texture
// past the list, holds a chain without points, an opacity outside 0..1, a
// depth, frequency or point that is not a finite number, a wrong magic or
// version, or no end record is rejected (null, one log line).
//
// At run time the shore keeps geometry for an 11 x 11 window of 3072-unit
// map cells around the eye (10 x 10 of them active), built as the eye moves:
// one strip per chain and cell, and two models per cell drawing the same
// strips as two wave layers half a period apart whose bands slide up the
// beach and fade. Texture names come with the map: only archive files are
// read; any other name draws the 128 x 128 fallback size and no picture.
//
// Map coordinates: x and y span the plane, z points down. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"

#include <cstdint>

struct MapShore;

// rect is the map rectangle {x0, y0, x1, y1}. ShoreCreate gives a shore
// without chains. ShoreImport reads a chunk (names: zero-terminated names
// ended by an empty one, or null); null when the chunk is rejected.
MapShore* ShoreCreate(const float rect[4]);
MapShore* ShoreImport(const float rect[4], uint32_t bytes, const void* data, const wchar_t* names);
// Releases the cells' models and the chains; null is ignored.
void      ShoreDestroy(MapShore* shore);

// Per frame: moves the cell window to the eye and animates the waves by
// seconds; waterHeight lifts the strips (z down: only heights below 0 move
// them). Without a graphics device in an interactive context nothing moves.
void ShoreUpdate(MapShore* shore, float seconds, float waterHeight, const MathVec3& eye);
// The light: only the direction's z weighs colour 1 (B, G, R bytes), which
// adds to colour 2; a channel below 0 is 0, above 255 is 255.
void ShoreSetLight(MapShore* shore, const MathVec3& direction, const uint8_t colour1[3], float intensity1,
                   const uint8_t colour2[3], float intensity2);
// Appends the models of the active cells that the view's visibility shows.
void ShoreRender(MapShore* shore, TArray<HGrModel>* models);
