// Path finding on the trapezoid maps of a map ("Path" chunk, kind 8).
//
// Every walkable plane of a map (plane 0 the ground, each walkable layer of a
// pathable prop a further plane) is cut into trapezoids with horizontal top
// and bottom edges; a graph of query nodes locates the trapezoid under a point
// and portals join the planes. Routes are an A* search over trapezoids and
// portals pulled tight by a funnel pass; direction walks cross trapezoids and
// slide along barriers. Everything is single precision with fixed tolerances.
//
// Stored chunk (little-endian): header {u32 0xEEFE704C, u32 version 12, u32
// sequence} (Stripped: the version is a u8), then the sub-chunks 7 (start
// points), 8 (planes), 12 (prop index per plane), 13 (obstacle grid), 14
// (checksum, mismatch flag) and 255; a plane is the sub-chunks 0, 11, 1, 2, 3,
// 4, 5, 6, 10, 9 (counts, seeds, vertices, trapezoids, root type, X, Y and
// sink nodes, trapezoid references, portals). The layouts are in
// PathData.h. The Stripped chunk keeps only the start points and the
// checksum.
//
// Import checks every count and index of the chunk: a bad one rejects the
// chunk (null and a log line), never an assertion. A path object serves one
// search at a time; game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"

#include <cstdint>

namespace IPath {
struct Path;
struct Trapezoid;
}  // namespace IPath
class MsProgress;
struct MapBloatState;

constexpr uint32_t PATH_MAGIC                = 0xEEFE704C;
constexpr uint32_t PATH_VERSION              = 12;
constexpr uint32_t PATH_SEQUENCE_FAST_SAVE   = 0xFFFFFFFF;
constexpr float    PATH_BUFFER_DISTANCE      = 50.0f;
constexpr uint32_t PATH_OBSTACLE_CELL        = 1024;
constexpr uint32_t PATH_NO_PORTAL            = 0xFFFF;

// A position on a plane; trapezoid is the one holding it, null when not known.
struct PathPoint {
    float             x;
    float             y;
    uint32_t          plane;
    IPath::Trapezoid* trapezoid;
};

// Chunk operations. PathCreate copies the start points; PathImport reads a
// Bloated chunk (null when rejected); PathBloat writes the Bloated chunk of a
// Stripped one from the bloat state's layers (false on failure, logged): the
// checksum flag is set when the stored checksum differs from the CRC-32 of
// the built planes XOR that of the built obstacle grid.
IPath::Path* PathCreate(const uint32_t guid[4], uint32_t startCount, const MathVec2* startPoints);
IPath::Path* PathImport(const uint32_t guid[4], uint32_t bytes, const void* data, MsProgress* progress);
bool         PathBloat(MapBloatState* state, MsProgress* progress, uint32_t bytes, const void* data,
                       TArray<uint8_t>* out);
void         PathDestroy(IPath::Path* path);

// Searches. PathLocatePoint gives the trapezoid under the point or, within 50
// units, the nearest one with the point snapped onto it; null when neither.
// PathFind writes at most maxCount points after the start (0 when no route is
// possible); PathDir walks a unit direction for a distance, stopping at the
// first barrier (stop 1) or sliding along barriers (stop 0). Both return the
// count they write.
IPath::Trapezoid* PathLocatePoint(IPath::Path* path, const PathPoint& point, PathPoint* out);
uint32_t PathFind(IPath::Path* path, const PathPoint& start, const PathPoint& goal, float limit, uint32_t maxCount,
                  uint32_t* pathCount, PathPoint* pathArray);
uint32_t PathDir(IPath::Path* path, const PathPoint& start, const MathVec2& direction, float distance, uint32_t stop,
                 uint32_t maxCount, uint32_t* pathCount, PathPoint* pathArray);

// Planes. PathGetProp of a plane that does not exist (planes come from server
// positions) logs two lines and answers no prop (0xFFFFFFFF) and false.
bool     PathGetProp(const IPath::Path* path, uint32_t plane, uint32_t* propIndex, uint32_t* propLayer);
uint32_t PathGetPlane(const IPath::Path* path, uint32_t propIndex, uint32_t layer);
uint32_t PathGetPlaneCount(const IPath::Path* path);
void     PathClosePlane(IPath::Path* path, uint32_t plane);
void     PathOpenPlane(IPath::Path* path, uint32_t plane);
bool     PathIsDataCurrent(const IPath::Path* path);

// Point tests and obstacles. rect is the map rectangle {x0, y0, x1, y1}.
bool  PathIsPointFree(IPath::Path* path, const float rect[4], const PathPoint& point);
bool  PathIsPointValid(IPath::Path* path, const PathPoint& point);
// The movement parameter t of the first contact of a circle of the radius
// moving from start by t * movement with an obstacle circle (walked over the
// grid's cells inside clip); +infinity when none.
float PathQueryObstacle(const IPath::Path* path, const float rect[4], const PathPoint& start, const MathVec2& movement,
                        float radius, const float clip[4], MathVec2* obstacleCenter, float* obstacleRadius);
// The walkable tiles (96 units, 0) of plane 0, row 0 at the map's top.
void  PathGetTileMap(const IPath::Path* path, const float rect[4], uint32_t tileDims[2], TArray<uint8_t>* tileMap);

// Debug display: walls of plane 0 and the obstacles as cylinders, standing on
// the altitude that altitude() gives (plane 0).
typedef float (*PathAltitudeProc)(float x, float y);
void PathShowDebug(IPath::Path* path, bool show, uint32_t color, PathAltitudeProc altitude);
void PathToggleDebug(IPath::Path* path, uint32_t color, PathAltitudeProc altitude);
void PathAddDebugModel(const IPath::Path* path, TArray<HGrModel>* models);

// The start points a path was created or bloated with (import keeps none).
uint32_t PathGetStartPoints(const IPath::Path* path, const MathVec2** points);
