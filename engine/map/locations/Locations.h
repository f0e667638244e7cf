// Points of a map in two lists ("Locations" chunk, kind 10), each with a
// position, a facing angle and a value.
//
// Chunk: u32 0x090923f8, u32 version 0, then sub-chunks with tag 0 (list 0)
// or 1 (list 1), each a u16 count and its records, ended by tag 255. A
// Stripped record is 11 bytes {f32 x, f32 y, u8 angle code, u16 value code},
// a Bloated one 16 bytes {f32 x, f32 y, f32 angle (radians), f32 value}.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

constexpr uint32_t LOCATIONS_SIGNATURE = 0x090923f8;

struct MapLocation {
    float x, y, angle, value;
};
static_assert(sizeof(MapLocation) == 16, "bloated location");

struct MapLocations {
    TArray<MapLocation> lists[2];
};

MapLocations* MapLocationsCreate();
// The Bloated chunk read; null when it is not valid.
MapLocations* MapLocationsLoad(uint32_t bytes, const void* data);
// The Bloated chunk of a Stripped one; false when it is not valid.
bool          MapLocationsBloat(uint32_t bytes, const void* data, TArray<uint8_t>* out);
void          MapLocationsDestroy(MapLocations* locations);
