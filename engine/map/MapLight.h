// The map's static omni lights: the "Light" chunk read into records, one
// graphics light made per record and kept until the map goes.
//
// Chunk, little-endian: "LITE", u8 version 2, u16 count n, then n records
// of 24 bytes: i32 x, y, z, u32 near and far distances, three colour bytes,
// u8 intensity code (intensity = code x 0.234375 - 30).
//
// Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"

#include <cstdint>

struct MapLightRecord {
    int32_t  x, y, z;
    uint32_t nearDist, farDist;
    uint8_t  color[3];
    uint8_t  intensity;
};
static_assert(sizeof(MapLightRecord) == 24, "MapLightRecord");

struct MapLightInfo {
    float    position[3];
    uint32_t color;  // the three bytes and a zero byte
    float    intensity;
    float    nearDist, farDist;
};

struct MapLight {
    TArray<MapLightInfo> lights;
    TArray<HGrLight>     handles;
};

MapLight* MapLightSetCreate();
// False, with nothing added, when the chunk is short or of another kind.
bool      MapLightSetLoad(MapLight* set, uint32_t bytes, const void* data);
// Closes every light; null is ignored.
void      MapLightSetDestroy(MapLight* set);
