// Occluders: flat polygons placed in a map behind which nothing needs to be
// drawn. They come from the map's "Occluders" chunk and are kept in a tree of
// spheres around their centres; each frame the render passes ask for the
// corners of those near the eye.
//
// Chunk (stripped framing: a sub-chunk is its tag byte, then its body):
// u32 0x46554342, u32 version 1; tag 0: u16 count, then per occluder u8 point
// count n, u32 value, n points {f32 x, y, z}; the end tag 255.
//
// The graphics layer's occlusion test reads four corners per occluder, so
// only four-point occluders are handed out; an occluder without points has
// no centre and is not kept. Each occluder may carry a display model (its
// polygon drawn for debugging); this client never makes one, so the display
// stays off and adds nothing. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"

#include <cstdint>

struct MapOccluders;

constexpr float OCCLUDERS_QUERY_RADIUS = 20000.0f;

MapOccluders* OccludersCreate();
// Null when the chunk is rejected (short data, a wrong header, no end tag).
MapOccluders* OccludersImport(uint32_t bytes, const void* data);
// Null is ignored.
void          OccludersDestroy(MapOccluders* occluders);
// Appends the four corners of every occluder whose centre lies within 20000
// units of the eye, occluder after occluder, and stores their number.
void          OccludersGetPlanes(MapOccluders* occluders, const MathVec3& eye, TArray<MathVec3>* points,
                                 uint32_t* count);
// Appends the occluders' display models while the display is on (never in
// this client).
void          OccludersAddDisplayModels(const MapOccluders* occluders, TArray<HGrModel>* models);
// The display of the occluders' polygons is a development build's: logs that
// it is not in this one.
void          OccludersShowPlanes();
// Tests: the number of nodes on the longest path of the search tree (built
// first when it is due).
uint32_t      OccludersTreeDepthForTest(MapOccluders* occluders);
