// The path object: lifecycle, planes and their prop layers, point tests and
// the walkable-tile map of the ground.
#include "engine/map/path/PathData.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MapCurrent.h"

#include <cmath>
#include <cstring>

using namespace IPath;

// A fresh object has no planes and a grid of no cells; PathCreate leaves it so apart from the guid
// and start points.
IPath::CStaticData::CStaticData()
    : guid{}, propLayerTable(HASH_OFFSET(PropLayer, link)), trapezoidTotal(0), mismatch(false) {
    obstacles.across = obstacles.down = 0;
}

IPath::CStaticData::~CStaticData() {
    for (PathMap& plane : map)
        MemFree(plane.block);
}

// Takes ownership of staticData, which PathDestroy deletes with the path. The plane count and
// trapezoidTotal must be final here, because the flags (one per plane) and the search tables (one
// entry per trapezoid) are sized from them once.
IPath::Path* IPath::NewPath(CStaticData* staticData) {
    Path* path = new Path();
    path->staticData = staticData;
    path->planeFlags.SetCount(staticData->map.Count());
    // Zeroed flags leave PLANE_CLOSED clear, so every plane starts open.
    path->planeFlags.Zero(0, path->planeFlags.Count());
    path->nodeTable.SetCount(staticData->trapezoidTotal);
    path->nodeTable.Zero(0, path->nodeTable.Count());
    path->openList.SetSerials(staticData->trapezoidTotal);
    path->nodeCache.Reserve(512);
    path->debugModel = nullptr;
    return path;
}

IPath::Path* PathCreate(const uint32_t guid[4], uint32_t startCount, const MathVec2* startPoints) {
    ASSERT(!startCount || startPoints);
    CStaticData* data = new CStaticData();
    memcpy(data->guid, guid, 16);
    data->startPoints.Assign(startPoints, startCount);
    return NewPath(data);
}

// Deleting the static data also ends the array that PathGetStartPoints handed out.
void PathDestroy(IPath::Path* path) {
    ASSERT(path);
    if (path->debugModel)
        HandleClose(path->debugModel);
    path->nodePool.FreeAll();
    delete path->staticData;
    delete path;
}

// The pointer is borrowed from the path's own array and must not be freed by the caller.
uint32_t PathGetStartPoints(const IPath::Path* path, const MathVec2** points) {
    *points = path->staticData->startPoints.Ptr();
    return path->staticData->startPoints.Count();
}

uint32_t PathGetPlaneCount(const IPath::Path* path) { return path->staticData->map.Count(); }

bool PathGetProp(const IPath::Path* path, uint32_t plane, uint32_t* propIndex, uint32_t* propLayer) {
    ASSERT(propIndex && propLayer);
    const CStaticData& data = *path->staticData;
    if (plane >= data.map.Count()) {
        LogMsg(1, "PathGetProp: Map=%d (guid=%08x-%08x-%08x-%08x)", (int)plane, data.guid[0], data.guid[1],
               data.guid[2], data.guid[3]);
        LogMsg(1, "PathGetProp: mission=%d map=%d", (int)LogMapId(), (int)plane);
        *propIndex = *propLayer = 0xFFFFFFFF;
        return false;
    }
    *propIndex = data.map[plane].propIndex;
    *propLayer = data.map[plane].layer;
    return true;
}

// The key packs the prop index above a 16-bit layer: prop 3, layer 2 looks up 0x00030002. A layer
// above 0xFFFF would run into the prop bits. An unknown pair answers 0, the ground plane.
uint32_t PathGetPlane(const IPath::Path* path, uint32_t propIndex, uint32_t layer) {
    const PropLayer* entry = path->staticData->propLayerTable.Find(propIndex << 16 | layer);
    return entry ? entry->plane : 0;
}

// The plane must be below PathGetPlaneCount. Only the one bit changes, so other flags of the plane
// survive.
void PathClosePlane(IPath::Path* path, uint32_t plane) { path->planeFlags[plane] |= PLANE_CLOSED; }
void PathOpenPlane(IPath::Path* path, uint32_t plane) { path->planeFlags[plane] &= ~PLANE_CLOSED; }

bool PathIsDataCurrent(const IPath::Path* path) { return !path->staticData->mismatch; }

bool PathIsPointFree(IPath::Path* path, const float rect[4], const PathPoint& point) {
    PathPoint located;
    // Locating also succeeds for a point up to 50 units off the trapezoids, but moves it.
    // Unchanged coordinates therefore mean the point itself was on a trapezoid; PathIsPointValid
    // accepts the moved ones too.
    if (!PathLocatePoint(path, point, &located) || located.x != point.x || located.y != point.y)
        return false;
    return !PointInObstacle(path, rect, point.x, point.y);
}

bool PathIsPointValid(IPath::Path* path, const PathPoint& point) {
    PathPoint located;
    return PathLocatePoint(path, point, &located) != nullptr;
}

void PathGetTileMap(const IPath::Path* path, const float rect[4], uint32_t tileDims[2], TArray<uint8_t>* tileMap) {
    ASSERT(tileDims);
    ASSERT(tileMap);
    const CStaticData& data = *path->staticData;
    ASSERT(data.map.Count());
    int32_t across = (int32_t)lroundf((rect[2] - rect[0]) / 96);
    int32_t down = (int32_t)lroundf((rect[3] - rect[1]) / 96);
    // An inverted or tiny rectangle gives no tiles instead of a huge unsigned count.
    across = across > 0 ? across : 0;
    down = down > 0 ? down : 0;
    tileDims[0] = (uint32_t)across;
    tileDims[1] = (uint32_t)down;
    tileMap->SetCount((uint32_t)across * (uint32_t)down);
    // Every tile starts blocked (1); the trapezoids below clear the ones they cover.
    if (tileMap->Count())
        memset(tileMap->Ptr(), 1, tileMap->Count());
    const PathMap& ground = data.map[0];
    for (uint32_t i = 0; i < ground.trapezoidCount; ++i) {
        const Trapezoid& t = ground.trapezoids[i];
        // Written as a negation so that a NaN height is skipped as well; the division by height
        // needs it positive.
        float height = t.topY - t.bottomY;
        if (!(height > 0))
            continue;
        // Distances from the map's top and left edges: r runs downwards, l and e are the
        // trapezoid's left and right sides at that height.
        float r = rect[3] - t.topY, l = t.topLeft - rect[0], e = t.topRight - rect[0];
        // Sideways shift of each side per 96-unit row: a side moving 96 units over a height of 192
        // shifts 48 per row.
        float dl = 96 * (t.bottomLeft - t.topLeft) / height, de = 96 * (t.bottomRight - t.topRight) / height;
        // Rows and tiles outside the map rectangle are left as they are.
        for (uint32_t rows = 0; r < rect[3] - t.bottomY && rows <= (uint32_t)down; ++rows) {
            // With l = 100 and e = 300, col is 1 and count is 3, so tiles 1 to 3 are cleared.
            float   row = floorf(r / 96), col = floorf(l / 96), count = floorf((e - l) / 96) + 1;
            if (row >= 0 && row < down) {
                // The right end is taken from the unclipped col, so cutting off the left does not
                // widen the span: col -2 with count 5 clears tiles 0 to 2.
                float from = col < 0 ? 0 : col, to = col + count > across ? (float)across : col + count;
                for (float c = from; c < to; ++c)
                    (*tileMap)[(uint32_t)row * (uint32_t)across + (uint32_t)c] = 0;
            }
            // Steps even when the row was outside the map, so a trapezoid starting above the top
            // still reaches its inner rows with the right sides.
            l += dl, e += de, r += 96;
        }
    }
}
