// The map's questions to its ground: rays, lines, normals, surfaces,
// altitudes, vertex rectangles, the light of a chunk and the tile colours.
#include "engine/map/Map.h"
#include "base/rtl/Prop.h"
#include "engine/map/services/MapData.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/path/Path.h"
#include "engine/map/props/Props.h"
#include "engine/map/terrain/TrnTerrain.h"

namespace {

// Both asserts must hold: the map sits in its property slot and has its terrain.
// MapGetTerrainAltitude, which accepts a map without terrain, reads the slot itself instead.
ITerrain::Terrain* Ground() {
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map);
    ASSERT(map->terrain);
    return map->terrain;
}

constexpr float MAP_RAY_LENGTH = 25000.0f;

}  // namespace

bool MapIntersectTerrain(const MathVec3& start, const MathVec3& direction, float* distance) {
    return TerrainIntersectRay(Ground(), start, direction, distance);
}

// Asks the props first and the ground second through one shared length, then goes that far along
// direction. From (0, 0, -100) along (0, 0, 1) a length of 100 gives the hit (0, 0, 0). A miss on
// both leaves hit at the origin and plane at 0.
bool MapIntersectRay(const MathVec3& start, const MathVec3& direction, MathVec3* hit, uint32_t* plane) {
    float    length = MAP_RAY_LENGTH;
    bool     found = false;
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    uint32_t prop = 0, layer = 0;
    *plane = 0;
    // A prop's layer stands on the path plane of that layer (numbered from 0).
    if (map && map->props && PropsIntersectRay(map->props, start, direction, &length, &prop, &layer)) {
        found = true;
        *plane = map->path && layer ? PathGetPlane(map->path, prop, layer - 1) : 0;
    }
    // The order matters: a ground hit replaces what the prop test left, and plane 0 is how the
    // functions below recognise the ground.
    if (TerrainIntersectRay(Ground(), start, direction, &length)) {
        found = true;
        *plane = 0;
    }
    if (found) {
        *hit = {start.x + direction.x * length, start.y + direction.y * length, start.z + direction.z * length};
        return true;
    }
    *hit = {0, 0, 0};
    return false;
}

bool MapIntersectTerrainLine(const MathVec2& start, const MathVec2& end, TArray<MathVec3>* result) {
    return TerrainLineWalk(Ground(), start, end, result);
}

void MapGetGroundNormal(const PathPoint& point, float radius, MathVec3* normal) {
    // Prop planes count as level. Up is negative z, so this normal points straight up.
    if (point.plane) {
        *normal = {0, 0, -1};
        return;
    }
    TerrainQueryNormal(Ground(), {point.x, point.y, radius}, normal);
}

// The material of a prop's walkable layer comes from its model file's flags.
static uint32_t PropSurface(uint32_t plane) {
    const MapData* map = (const MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map);
    const MapNavLayers* layers = MapGetNavLayers();
    uint32_t            prop = 0, layer = 0;
    // The model flag query is optional; 0 stands for a prop whose material can't be told.
    if (!map->path || !map->props || !layers || !layers->propsGetModelFlags ||
        !PathGetProp(map->path, plane, &prop, &layer))
        return 0;
    uint32_t flags = layers->propsGetModelFlags(map->props, prop);
    // The first match wins, so flags of 0x110 give 28 and not 40.
    return (flags & 0x100) ? 28 : (flags & 0x10) ? 40 : (flags & 0x80) ? 12 : 0;
}

uint32_t MapGetSurface(const PathPoint& point) {
    if (point.plane)
        return PropSurface(point.plane);
    ITerrain::Terrain* terrain = Ground();
    ITerrain::Coord    vertex;
    if (!TerrainPointToVertex(terrain, {point.x, point.y}, &vertex))
        return 0;
    ITerrain::Dims dims = TerrainGetDims(terrain);
    // Keeps the vertex inside the grid: with 64 columns a vertex x of 64 becomes 63.
    vertex.x = vertex.x < dims.x ? vertex.x : dims.x - 1;
    vertex.y = vertex.y < dims.y ? vertex.y : dims.y - 1;
    // Only bits 2 to 5 count: 0x47 gives 4. When they are all clear the answer is 4 as well, so on
    // the ground 0 is left for a point without a vertex.
    uint32_t surface = TerrainGetSurface(terrain, vertex.x, vertex.y) & 0x3c;
    return surface ? surface : 4;
}

float MapGetTerrainAltitude(float x, float y, float radius) {
    const MapData* map = (const MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map);
    float altitude = 0;
    // Set back to 0 whatever a failed query may have written.
    if (!map->terrain || !TerrainQueryAltitude(map->terrain, MathCircle{x, y, radius}, &altitude, nullptr))
        altitude = 0;
    return altitude;
}

bool MapQueryVertexRect(const float worldRect[4], uint32_t alignment, ITerrain::Rect* vertexRect,
                        ITerrain::Coord* centre, ITerrain::Dims* size) {
    ASSERT(vertexRect && "vertexRect");
    return TerrainQueryVertexRect(Ground(), worldRect, alignment, vertexRect, centre, size);
}

HGrTexture MapGetTerrainLight(uint32_t x, uint32_t y, uint32_t* level) {
    return TerrainGetChunkLightTexture(Ground(), x, y, level);
}

const uint16_t* MapGetTileColors(uint32_t* count) { return TerrainGetTileColors(Ground(), count); }
