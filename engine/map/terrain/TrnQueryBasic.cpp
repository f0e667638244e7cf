// Small conversions between world positions and the terrain's vertex grid.
#include "engine/map/terrain/TrnTerrain.h"

#include <algorithm>
#include <cmath>

using namespace ITerrain;

// Maps world positions and rectangles onto vertex indices. Rows count downwards from the map's top
// edge, so y is flipped against world space. A point may lie up to 48 units outside the map and
// still convert, with negative indices raised to 0, while a NaN fails the range test. The
// functions only read the terrain's rect and dims.
bool TerrainPointToVertex(const Terrain* terrain, const MathVec2& point, Coord* coord) {
    ASSERT(terrain && "terrain");
    ASSERT(coord && "coord");
    float dx = point.x - terrain->mapRect.x0, dy = terrain->mapRect.y1 - point.y;
    if (!(dx >= -48 && dx < XY_DIST * (float)terrain->dims.x + 48 && dy >= -48 &&
          dy < XY_DIST * (float)terrain->dims.y + 48))
        return false;
    *coord = {(uint32_t)std::max(0, MathFloatToInt(dx / XY_DIST)), (uint32_t)std::max(0, MathFloatToInt(dy / XY_DIST))};
    return true;
}

bool TerrainQueryVertexRect(const Terrain* terrain, const float worldRect[4], uint32_t alignment, Rect* vertexRect,
                            Coord* centre, Dims* size) {
    ASSERT(terrain && "terrain");
    ASSERT(vertexRect && "vertexRect");
    ASSERT(worldRect[2] >= worldRect[0] && "worldRect.x1 >= worldRect.x0");
    ASSERT(worldRect[3] >= worldRect[1] && "worldRect.y1 >= worldRect.y0");
    ASSERT(MathBitCount(alignment) == 1 && "MathBitCount(alignment) == 1");
    const TerrainRect& m = terrain->mapRect;
    // In vertex units, rows downwards from the top edge.
    float   cx = ((worldRect[0] + worldRect[2]) / 2 - m.x0) / XY_DIST;
    float   cy = (m.y1 - (worldRect[1] + worldRect[3]) / 2) / XY_DIST;
    float   hx = (worldRect[2] - worldRect[0]) / 2 / XY_DIST, hy = (worldRect[3] - worldRect[1]) / 2 / XY_DIST;
    // The centre becomes a vertex first and the half extents are laid around that vertex, so the
    // span depends on the extents and not on where the centre falls between two vertices.
    int32_t vx = MathFloatToInt(cx), vy = MathFloatToInt(cy);
    int32_t x0 = MathFloatToInt((float)vx - hx), x1 = MathFloatToInt((float)vx + hx);
    int32_t y0 = MathFloatToInt((float)vy - hy), y1 = MathFloatToInt((float)vy + hy);
    // Size and centre are written before clipping, so they are filled even when the result is
    // false. Size counts both end vertices.
    if (size)
        *size = {(uint32_t)(x1 - x0 + 1), (uint32_t)(y1 - y0 + 1)};
    if (centre)
        *centre = {(uint32_t)std::max(vx, 0), (uint32_t)std::max(vy, 0)};
    int32_t dimX = (int32_t)terrain->dims.x, dimY = (int32_t)terrain->dims.y;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    // Upper bounds are exclusive from here on. Dims counts cells, so vertex dimX still exists.
    x1 = std::min(x1, dimX) + 1, y1 = std::min(y1, dimY) + 1;
    if (alignment > 1) {
        int32_t a = (int32_t)alignment;
        // Widens outwards to multiples of the alignment: with 4, the range 5..10 becomes 4..12.
        x0 = x0 / a * a, y0 = y0 / a * a;
        x1 = std::min((x1 + a - 1) / a * a, dimX), y1 = std::min((y1 + a - 1) / a * a, dimY);
    }
    if (x1 <= x0 || y1 <= y0) {
        *vertexRect = {0, 0, 0, 0};
        return false;
    }
    *vertexRect = {(uint32_t)x0, (uint32_t)y0, (uint32_t)x1, (uint32_t)y1};
    return true;
}

MathVec2 TerrainGetElementDims(uint32_t element) {
    switch (element) {
        case 0: return {CHUNK_DIMS_UNITS, CHUNK_DIMS_UNITS};
        case 1: return {XY_DIST, XY_DIST};
        default: ASSERT_NO_CASE(element);
    }
}

Rect TerrainGetVertexBounds(const Terrain* terrain) {
    ASSERT(terrain && "terrain");
    return {0, 0, terrain->dims.x + 1, terrain->dims.y + 1};
}
