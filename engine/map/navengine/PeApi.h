// The wrapper of the outside path-finding library "NavEngine.dll": a map
// whose "NavEngine" chunk carries a mesh answers altitudes, routes and
// direction walks through the library when the library is beside the
// program. Without the library or without mesh bytes the wrapper holds no
// mesh and the map uses its own path data. One wrapper per map; game thread.
#pragma once
#include "engine/map/path/Path.h"

#include <cstdint>

struct PeObject;

// A wrapper with the library loaded when it is there, and no mesh.
PeObject* PeCreate();
// A wrapper with the mesh bytes loaded; null when the library refuses them.
PeObject* PeLoad(uint32_t bytes, const void* data);
void      PeDestroy(PeObject* pe);  // null allowed

bool PeHasMesh(const PeObject* pe);
// False with altitude 0 off the mesh.
bool PeQueryAltitude(PeObject* pe, const MathVec2& point, float* altitude);
// The route's points (plane 0), at most capacity; 0 when there is none.
uint32_t PeFindPath(PeObject* pe, const MathVec2& start, const MathVec2& goal, bool smooth, uint32_t capacity,
                    uint32_t* count, PathPoint* points);
// At most two points: where the walk meets the mesh's edge and, unless
// singleLeg, the end of the slide along it; the target when nothing is hit.
uint32_t PeWalkDirection(PeObject* pe, const MathVec2& start, const MathVec2& movement, bool singleLeg,
                         uint32_t capacity, uint32_t* count, PathPoint* points);
