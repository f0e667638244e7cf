// Map parameters and mission start points: two small records of every map.
//
// "Map Parameters" chunk (little-endian): u32 0x5943eeef, u8 version 2, then
// the 36-byte MapParams record as it lies in memory. The stored GUID is the
// real GUID XOR a word made from the file's own name.
//
// "Mission" chunk: u32 0x40010020, u8 version 10, view eye and target (three
// floats each), start list 0 and 1 as {u16 n, n x {i32 x, i32 y, i8 angle,
// u32 value}} (13-byte records), list 2 as {u16 n, n x {u32, u32}}. Start
// lists whose records run past the end add nothing.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>

constexpr float    CHUNK_DIMS                = 3072.0f;
// The widest map side: 127 chunks, the most whole chunks that the layers'
// partitions take (at most 255 cells of 1536 units a side). The farthest
// from the origin a rectangle's edge may lie: 4096 tiles of 96 units.
constexpr float    MAP_MAX_SIDE              = 127 * CHUNK_DIMS;
constexpr float    MAP_MAX_COORD             = 4096 * 96.0f;
constexpr uint32_t MAP_PARAMS_SIGNATURE      = 0x5943eeef;
constexpr uint32_t MAP_MISSION_SIGNATURE     = 0x40010020;
constexpr uint32_t MAP_MISSION_START_TYPES   = 3;

enum : uint32_t {
    MAP_FLAG_ALTITUDE_FLOOR = 0x01,
    MAP_FLAG_SHINY_FIRST    = 0x08,
    MAP_FLAG_TEX_VARIANT    = 0x20,
};

struct MapParams {
    float    x0, y0, x1, y1;
    uint32_t flags;    // bits 24..31 the format level
    uint32_t guid[4];
};
static_assert(sizeof(MapParams) == 36, "MapParams");

struct MapStartPoint {
    float    x, y;
    float    angle;  // radians
    uint32_t value;
};
static_assert(sizeof(MapStartPoint) == 16, "MapStartPoint");

struct MapMission {
    TArray<MapStartPoint> starts[MAP_MISSION_START_TYPES];
    MathVec3              eye;
    MathVec3              target;
};

// The create: a rectangle of whole 3072-unit chunks centred on the origin
// (an odd count puts the extra chunk on the positive side), format level 3
// with the variant bit, GUID zero. Asserts whole chunks.
void MapParamsInit(MapParams* params, float width, float height);
// The load; false for a bad chunk (a rectangle that is not whole chunks, is
// wider or taller than MAP_MAX_SIDE or has an edge farther than
// MAP_MAX_COORD from the origin included). filename is not empty.
bool MapParamsLoad(MapParams* params, const wchar_t* filename, uint32_t bytes, const void* data);

void                 MapMissionInit(MapMission* mission);
bool                 MapMissionLoad(MapMission* mission, uint32_t bytes, const void* data);
const MapStartPoint* MapMissionGetStart(const MapMission* mission, uint32_t type, uint32_t index);
uint32_t             MapMissionGetStartCount(const MapMission* mission, uint32_t type);
void                 MapMissionGetView(const MapMission* mission, MathVec3* eye, MathVec3* target);
