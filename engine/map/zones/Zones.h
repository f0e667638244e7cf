// The zones layer: large areas of a map dressed with props and ground cover
// that the client places itself, cell by cell, from seeded random sequences,
// so the same map always shows the same props in the same places.
//
// A zone is a polygon (3 to 100 vertices, world x and y) with a zone
// definition: layers of model variants with a radius, a density, a pattern
// and placement rules. Each layer lives on one of five levels of detail;
// level L has square cells of 96 x 2^L world units of at most five props.
//
// "Zones" chunk, bloated form (little-endian, sub-chunks {u8 tag, u32 length}):
//   u32 0x59220320, u32 10;
//   1 definitions: u32 count, per record u32 id, u32 layer count n, u32
//     variant total v, n x u32 fade class, n x f32 radius, clearance,
//     density and scale, n x u8 pattern, n x u32 variant count, v x f32
//     threshold, v x u32 flags; the v model names per definition are taken
//     in order from the chunk's dependency list;
//   2 ground-cover textures: u8 count c, c x u32 name index (into every model
//     name read in 1), ceil(c / 2) bytes of 4-bit size codes (low nibble
//     first; code k is (8 << (k + 1) / 2) x (8 << k / 2) texels);
//   3 zones: u32 count, per record u32 definition id (0 none), u8 seed, f32
//     altitude, u32 vertex count k, k x (f32 x, f32 y), u32 coverage offset,
//     i32 x0, y0, x1, y1 coverage rectangle (cells of 192 units);
//   4 coverage: 2 bits per coverage cell of each zone, rows upwards, first
//     cell in bits 7-6 (0 outside, 1 crossed by the outline, 3 inside);
//   255 end.
// Stripped form (read by ZonesBloat): u32 magic, u8 10; u8 tag 1, 4 bytes
// skipped, u32 count, per definition u32 id, a zero-terminated wide name
// (dropped), u32 n, u32 v and the arrays above (n x 25 + v x 8 bytes);
// sub-chunk 2 as bloated; u8 tag 3, 4 bytes skipped, u32 count, per zone u32
// definition id, u8 seed, u16 altitude code (code x 0.762939453125 - 25000),
// u32 k, k vertices; then the end record {u8 255, u32 length, body}. The
// conversion computes the coverage.
//
// The chunk's bytes are outside input: a fault (framing, a count or id the
// body cannot hold, a repeated or missing definition id, a layer with over
// 256 variants, a pattern above 4 or a scale outside 0..0.5, a ground-cover
// name index past the names, a zone under 3 vertices or with a vertex
// beyond the map's rectangle grown by its larger side, coverage outside
// sub-chunk 4) rejects the chunk with one log line. A zone of over 100
// vertices is skipped with a log line and the rest loads.
//
// Game thread only, except the bloat and the placements, which run on the
// thread that bloats the map.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"

#include <cstdint>

namespace ITerrain {
struct Terrain;
}
struct Environment;
struct MapZones;

constexpr uint32_t ZONES_MAGIC       = 0x59220320;
constexpr uint32_t ZONES_VERSION     = 10;
constexpr uint32_t ZONE_LEVEL_COUNT  = 5;
constexpr uint32_t ZONE_MAX_VERTICES = 100;
constexpr uint32_t SLOTS_PER_CHUNK   = 5;

// One zone prop as the path and sight builders take it: the model's name
// (owned by the zones object), its placement and its radius (the scale
// times the model's collision radius).
struct ZonePlacement {
    const wchar_t* model;
    float          position[3];
    float          forward[3];
    float          up[3];
    float          radius;
    float          scale;
};
static_assert(sizeof(ZonePlacement) == (sizeof(void*) == 4 ? 48 : 56), "ZonePlacement");

// Lifecycle. rect is the map's world rectangle {x0, y0, x1, y1}; mapFlags
// are the map's flags (bit 5 picks the ground-cover material).
MapZones* ZonesCreate(const float rect[4], uint32_t mapFlags);
// The zones of a bloated chunk; null (logged) when the chunk is bad. deps is
// the chunk's dependency list (null when it has none).
MapZones* ZonesImport(const float rect[4], uint32_t mapFlags, uint32_t bytes, const void* data,
                      const wchar_t* deps);
// Converts a stripped chunk; the bloated chunk is appended to out. False
// (logged) when the chunk is bad; out may then hold part of it.
bool      ZonesBloat(const float rect[4], uint32_t mapFlags, uint32_t bytes, const void* data,
                     TArray<uint8_t>* out);
void      ZonesDestroy(MapZones* zones);

// The terrain population reads (null: every candidate is rejected) and the
// map's environment.
void ZonesSetTerrain(MapZones* zones, ITerrain::Terrain* terrain);
void ZonesSetEnvironment(MapZones* zones, Environment* environment);
// The detail value of zones objects created afterwards (0 is taken as 1).
void ZonesSetDetail(uint32_t detail);

// Appends the placements of every prop of levels minLevel..4 over the whole
// map. With radiusOnly a prop whose radius is 0 is left out. Creates no
// models; the populated cells are as they were afterwards.
void ZonesGetPlacements(MapZones* zones, uint32_t minLevel, bool radiusOnly, TArray<ZonePlacement>* placements);

// What the zones take from the map, which sets them before it creates a
// zones object: the visibility bit maps (type 0 the view, 1 the reflection;
// level l has rows of ((400 >> l) + 31) >> 5 words, 400 >> l rows from the
// top, starting 12 map chunks of 3072 units left of and above the eye's
// chunk; null: nothing is visible) and a new handle on the light texture of
// the terrain chunk holding a vertex (null: none).
struct ZonesMapHooks {
    const uint32_t* (*visLevel)(uint32_t type, uint32_t level, const uint32_t** end);
    HGrTexture (*terrainLight)(uint32_t x, uint32_t y, uint32_t* level);
};
void ZonesSetMapHooks(const ZonesMapHooks& hooks);
// The test of a drawn graphics model against a ray from start along the unit
// direction within *dist (lowered on a hit). Null: graphics models are never
// hit, so props never fade for blocking the view. The graphics models' own
// test (GrModelRayHit) until set.
typedef bool (*ZonesGrModelRayProc)(HGrModel model, const MathVec3& start, const MathVec3& dir, float* dist);
void ZonesSetGrModelRayTest(ZonesGrModelRayProc test);

// Drawing. The map's view update hands the camera over once a frame: the
// five level windows follow the eye (cells leaving a window are released,
// entering ones populated) and the lists of props and ground-cover clusters
// in view are rebuilt when the eye or the target moved. A pass (0 main, 1
// the water's reflection) appends the graphics models of its listed props
// and clusters to models, advancing the props by dt seconds (frame: the
// map's view counter, one advance per prop and frame) and the ground
// cover's sway by dt x sway. In the main pass props fade with distance, and
// props of levels 2..4 that stand between the eye and the target fade to a
// fifth after 1.5 s and come back 0.5 s after they stop blocking (when the
// fade is on). Game thread only.
void ZonesSetView(MapZones* zones, const MathVec3& eye, const MathVec3& target);
void ZonesRender(MapZones* zones, uint32_t pass, float dt, float sway, int32_t frame, TArray<HGrModel>* models);
void ZonesEnableFade(MapZones* zones, bool on);
// The map's visibility changed without the camera moving (its bit maps
// follow the frame's view): the next view update lists again.
void ZonesInvalidateView(MapZones* zones);
