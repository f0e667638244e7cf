// The map interface's routes, walks, obstacles and lines of sight: what
// agents, the camera, the sound layer and the game modules ask of the
// current map's path and sight data. Every operation assumes a map exists
// (MapLoad); game thread only.
#pragma once
#include "base/rtl/Math.h"
#include "engine/map/path/Path.h"

#include <cstdint>

// A walking route from `from` to `to` (at most capacity points after the
// start; 0 when none): the single point `to` for points that meet, the
// library's route when the map carries its mesh, else a straight walk when
// nothing is in the way, else a route search within the limit.
uint32_t MapFindPath(const PathPoint& from, const PathPoint& to, float limit, uint32_t capacity, uint32_t* count,
                     PathPoint* points);
// The walk from start along the direction for its length (flag 1: stop at
// the first barrier, 0: slide along barriers); a zero direction gives start.
// With the library's mesh the library walks (flag 1: one leg).
uint32_t MapFindPathDirection(const PathPoint& start, const MathVec2& direction, uint32_t flag, uint32_t capacity,
                              uint32_t* count, PathPoint* points);
// The walking distance, at most limit + 1 (limit + 1 when no route is found
// within limit + 500); straight for points on one plane within 1 unit or
// when straight is allowed. Symmetric in its two points.
float    MapQueryPathDistance(const PathPoint& from, const PathPoint& to, float limit, bool straight);
// True when the point is on a trapezoid without snapping and in no obstacle.
bool     MapIsPointOnPath(const PathPoint& point);
// True when a trapezoid lies within 50 units of the point.
bool     MapLocatePathPoint(const PathPoint& point);
// The movement parameter of the first contact of a circle of the radius
// moving from start by t * movement with an obstacle circle inside clip
// {x0, y0, x1, y1}; +infinity when none, with its centre and radius.
float    MapGetPathObstacle(const PathPoint& start, const MathVec2& movement, float radius, const float clip[4],
                            MathVec2* obstacleCenter, float* obstacleRadius);
// True when the path data matches the checksum stored with the map.
bool     MapPathIsCurrent();
// Opens or closes the path plane of a prop's walkable layer (gates, bridges).
void     MapSetPropLayerPassable(uint32_t propId, uint32_t layer, bool passable);
// Shows or hides the path data's walls and obstacles in the colour (ARGB),
// standing on the ground; the main pass draws them.
void     MapTogglePathDebug(uint32_t color);

// Lines of sight: true when a solid of the kinds in flags (0x4, 0x8; 0 means
// 0x8) blocks the segment, or with flag 0x10 the ground; distance then gets
// the nearest hit's fraction (0 at from, 1 at to). radius > 0 tests a thick
// line against the solids. Identical points give false.
bool MapTestLineOfSight(const MathVec3& from, const MathVec3& to, uint32_t flags, float* distance, float radius);
// The value of the placement with the key (gates: 1 or 2 make their solids count).
void MapSetSightValue(int32_t key, uint32_t value);

// The altitude (z down) and normal of the ground under the point, searched
// within the radius; true when a surface was found, else altitude 0. A point
// off the map logs a line and is moved inside. altitude and normal may each
// be null.
bool     MapQueryAltitude(const PathPoint& point, float radius, float* altitude, float normal[3]);
float    MapGetAltitude(const PathPoint& point, float radius);
