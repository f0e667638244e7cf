// The map interface over the path data, the path-finding library and the
// sight data of the current map.
#include "engine/map/MapNav.h"
#include "base/rtl/Prop.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/navengine/PeApi.h"
#include "engine/map/sight/Sight.h"
#include "engine/map/terrain/Terrain.h"

#include <cmath>

// Answers route, walk, distance, obstacle and sight questions for the map held in the
// PROP_SLOT_MAP property. Each call fetches that map afresh through NavMap or NavPath, so no state
// is kept here between calls. Routes and directed walks go to the navigation library when the map
// has its mesh, and otherwise to the map's own path data. Distance, obstacle and point queries use
// the path data in either case, so it must be present for them.
static MapData* NavMap() {
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map);
    return map;
}

static IPath::Path* NavPath() {
    IPath::Path* path = NavMap()->path;
    ASSERT(path);
    return path;
}

// Planes are ignored, so a leg between two planes counts by its ground-plane length alone.
static float DistanceXY(const PathPoint& a, const PathPoint& b) {
    return sqrtf((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

uint32_t MapFindPath(const PathPoint& from, const PathPoint& to, float limit, uint32_t capacity, uint32_t* count,
                     PathPoint* points) {
    ASSERT(capacity);
    ASSERT(count);
    ASSERT(points);
    *count = 0;
    float dx = to.x - from.x, dy = to.y - from.y;
    float distSq = dx * dx + dy * dy;
    // The limit is on the squared distance, so points closer than about 0.00035 units count as
    // met. This also keeps the division by distance below away from zero.
    if (distSq <= 1.1920929e-07f) {
        points[0] = to;
        *count = 1;
        return 1;
    }
    if (PeHasMesh(NavMap()->navEngine))
        return PeFindPath(NavMap()->navEngine, {from.x, from.y}, {to.x, to.y}, true, capacity, count, points);
    IPath::Path* path = NavPath();
    float        distance = sqrtf(distSq);
    MathVec2     direction = {dx / distance, dy / distance};
    uint32_t     n = 0;
    // Tries a straight walk before the route search. It aims half a unit past the target so that
    // rounding cannot leave it short: for a target 10 units away it walks 10.5 and must end at
    // least 10 from the start.
    PathDir(path, from, direction, distance + 0.5f, 1, capacity, &n, points);
    // The walk counts only if it ends on the target's plane, got far enough, and the target itself
    // is clear of obstacles.
    if (n && n <= capacity && points[n - 1].plane == to.plane && DistanceXY(from, points[n - 1]) >= distance &&
        MapIsPointOnPath(to)) {
        // Drops points after one that already lies on the target. With {A, to, beyond}, n falls
        // from 3 to 2 and the write below puts the target at index 1, so it appears once.
        while (n > 1 && points[n - 2].x == to.x && points[n - 2].y == to.y)
            --n;
        points[n - 1] = to;
        *count = n;
        return n;
    }
    return PathFind(path, from, to, limit, capacity, count, points);
}

uint32_t MapFindPathDirection(const PathPoint& start, const MathVec2& direction, uint32_t flag, uint32_t capacity,
                              uint32_t* count, PathPoint* points) {
    ASSERT(capacity);
    ASSERT(count);
    ASSERT(points);
    *count = 0;
    float length = sqrtf(direction.x * direction.x + direction.y * direction.y);
    if (PeHasMesh(NavMap()->navEngine)) {
        PeWalkDirection(NavMap()->navEngine, {start.x, start.y}, direction, flag != 0, capacity, count, points);
    } else if (length == 0) {
        points[0] = start;
        *count = 1;
    } else {
        // The zero-length case was taken above, so this division is defined.
        MathVec2 unit = {direction.x / length, direction.y / length};
        PathDir(NavPath(), start, unit, length + 0.5f, flag, capacity, count, points);
    }
    ASSERT(*count <= capacity);
    return *count;
}

float MapQueryPathDistance(const PathPoint& a, const PathPoint& b, float limit, bool straight) {
    // Puts the two points in a fixed order (plane, then y, then x), so that swapping the arguments
    // runs the same search and gives the same distance.
    bool swap = a.plane < b.plane || (a.plane == b.plane && (a.y < b.y || (a.y == b.y && a.x < b.x)));
    const PathPoint& from = swap ? b : a;
    const PathPoint& to = swap ? a : b;
    float            distSq = (to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y);
    float            distance;
    if ((from.plane == to.plane && distSq <= 1) || straight) {
        distance = sqrtf(distSq);
    } else {
        PathPoint points[20];
        uint32_t  n = 0;
        PathFind(NavPath(), from, to, limit + 500, 20, &n, points);
        if (!n) {
            distance = limit + 1;
        } else {
            // The route leaves out the start, so the first leg is added here. The last leg adds 0
            // when the route already ends on the target.
            distance = DistanceXY(from, points[0]) + DistanceXY(points[n - 1], to);
            for (uint32_t i = 0; i + 1 < n; ++i)
                distance += DistanceXY(points[i], points[i + 1]);
        }
    }
    // With a limit of 100, a route of 100.4 returns 100.4 and one of 350 returns 101, so a result
    // above the limit means too far.
    return distance < limit + 1 ? distance : limit + 1;
}

bool MapIsPointOnPath(const PathPoint& point) {
    float rect[4];
    MapGetRect(rect);
    return PathIsPointFree(NavPath(), rect, point);
}

bool MapLocatePathPoint(const PathPoint& point) { return PathIsPointValid(NavPath(), point); }

float MapGetPathObstacle(const PathPoint& start, const MathVec2& movement, float radius, const float clip[4],
                         MathVec2* obstacleCenter, float* obstacleRadius) {
    ASSERT(obstacleCenter);
    ASSERT(obstacleRadius);
    float rect[4];
    MapGetRect(rect);
    return PathQueryObstacle(NavPath(), rect, start, movement, radius, clip, obstacleCenter, obstacleRadius);
}

bool MapPathIsCurrent() { return PathIsDataCurrent(NavPath()); }

void MapSetPropLayerPassable(uint32_t propId, uint32_t layer, bool passable) {
    MapData*            map = NavMap();
    const MapNavLayers* layers = MapGetNavLayers();
    uint32_t            index;
    // A map without props, an unset table or an unknown prop makes the call do nothing.
    if (!map->props || !layers || !layers->propsFindIndex(map->props, propId, &index))
        return;
    // The path data knows props by index, not by identifier, hence the lookup above. Plane 0 is
    // taken as no plane for this layer.
    uint32_t plane = PathGetPlane(NavPath(), index, layer);
    if (!plane)
        return;
    if (passable)
        PathOpenPlane(map->path, plane);
    else
        PathClosePlane(map->path, plane);
}

// The walls of the path debug display stand on the ground.
static float GroundAltitude(float x, float y) { return MapGetTerrainAltitude(x, y, 1.0f); }

void MapTogglePathDebug(uint32_t color) { PathToggleDebug(NavPath(), color, GroundAltitude); }

bool MapTestLineOfSight(const MathVec3& from, const MathVec3& to, uint32_t flags, float* distance, float radius) {
    // This early return leaves distance unwritten.
    if (from.x == to.x && from.y == to.y && from.z == to.z)
        return false;
    MapData* map = NavMap();
    ASSERT(map->sight);
    bool hit = SightTestLine(map->sight, from, to, flags, distance, radius);
    // Flag 0x10 asks for the ground too: its hit wins when it is the only
    // one or the nearer.
    float ground = 0;
    // The old distance is compared only when a solid was hit, since otherwise it may hold no
    // value.
    if ((flags & 0x10) && map->terrain && TerrainIntersectSegment(map->terrain, from, to, &ground) &&
        (!hit || ground < *distance)) {
        *distance = ground;
        hit       = true;
    }
    return hit;
}

void MapSetSightValue(int32_t key, uint32_t value) {
    MapData* map = NavMap();
    ASSERT(map->sight);
    SightSetValue(map->sight, key, value);
}
