// Where a ray or a segment first meets the ground: the chunks along it, then
// the cells of each chunk whose height range it passes, each cell's two
// triangles hit from the front only.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/services/GridWalker.h"

#include <algorithm>
#include <cmath>

using namespace ITerrain;

namespace {

// Finds where a ray or segment first meets the ground, as a parameter from 0 to 1 along a start
// point and an offset. The two public functions check their input, build that offset and convert
// the result back to a length or a fraction. Between them, HitGround walks chunks and then cells
// in order along the line and stops at the first cell with a hit, while Intersect also weighs in
// the plane z = 0 for terrains created with flag 0x01. No state is kept between calls.
constexpr float RAY_MAX_LENGTH = 40000.0f;

// The parameter of the segment's crossing of triangle (a, b, c) from its
// front (its normal (c - b) x (a - b) points up, towards -z); false on a miss.
bool HitTriangle(const MathVec3& a, const MathVec3& b, const MathVec3& c, const MathVec3& s, const MathVec3& d,
                 float* t) {
    float ux = c.x - b.x, uy = c.y - b.y, uz = c.z - b.z, vx = a.x - b.x, vy = a.y - b.y, vz = a.z - b.z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    float along = nx * d.x + ny * d.y + nz * d.z;
    // Rejects triangles seen from behind, segments parallel to the plane and NaN, and keeps the
    // division below away from zero.
    if (!(along < 0))
        return false;
    // For level ground at z = 0, a start at z = -100 and d.z = 200, this gives 0.5.
    float hit = -(nx * (s.x - a.x) + ny * (s.y - a.y) + nz * (s.z - a.z)) / along;
    if (!(hit >= 0 && hit <= 1))
        return false;
    float          px = s.x + hit * d.x, py = s.y + hit * d.y;
    const MathVec3* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const MathVec3& p = *v[i];
        const MathVec3& q = *v[(i + 1) % 3];
        // Tests in the xy plane and expects corners clockwise with y up. A point on an edge counts
        // as a hit, so a line through the shared edge of two triangles does not slip between them.
        if ((q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x) > 0)
            return false;
    }
    *t = hit;
    return true;
}

// The first hit of s + t d (t in 0..1) on the full grid, in walking order.
bool HitGround(const Terrain* terrain, const MathVec3& s, const MathVec3& d, float* t) {
    const TerrainRect& m = terrain->mapRect;
    CGridWalker        chunks;
    const float        mapRect[4] = {m.x0, m.y0, m.x1, m.y1};
    chunks.Init(mapRect, terrain->chunkDims.x, terrain->chunkDims.y);
    MathVec2 from = {s.x, s.y}, to = {s.x + d.x, s.y + d.y};
    if (!chunks.Start(from, to))
        return false;
    float zLo = std::min(s.z, s.z + d.z), zHi = std::max(s.z, s.z + d.z);
    float xLo = std::min(from.x, to.x), xHi = std::max(from.x, to.x), yLo = std::min(from.y, to.y),
          yHi = std::max(from.y, to.y);
    const CTileMap<float>& heights = terrain->mapMgr.heightMap;
    do {
        uint32_t kx = chunks.Column(), ky = chunks.Row();
        float    cx0 = m.x0 + CHUNK_DIMS_UNITS * (float)kx, cy1 = m.y1 - CHUNK_DIMS_UNITS * (float)ky;
        float    cx1 = cx0 + CHUNK_DIMS_UNITS, cy0 = cy1 - CHUNK_DIMS_UNITS;
        const HeightRange& range = terrain->mapMgr.chunkHeightRange[ky * terrain->chunkDims.x + kx];
        // The box and height span are those of the whole segment, not of its part within this
        // chunk, so this is a coarse filter that may let a missed chunk through. The continue
        // jumps to the loop condition, so the walk still steps on.
        if (xHi < cx0 || xLo > cx1 || yHi < cy0 || yLo > cy1 || zHi < range.min || zLo > range.max)
            continue;
        CGridWalker cells;
        const float chunkRect[4] = {cx0, cy0, cx1, cy1};
        cells.Init(chunkRect, CHUNK_SIZE, CHUNK_SIZE);
        if (!cells.Start(from, to))
            continue;
        do {
            // The cell walker counts within the chunk; adding the chunk's offset gives the vertex
            // in the whole height map.
            uint32_t col = kx * CHUNK_SIZE + cells.Column(), row = ky * CHUNK_SIZE + cells.Row();
            float    left = m.x0 + XY_DIST * (float)col, top = m.y1 - XY_DIST * (float)row;
            MathVec3 p00 = {left, top, heights.At(col, row)}, p10 = {left + XY_DIST, top, heights.At(col + 1, row)};
            MathVec3 p01 = {left, top - XY_DIST, heights.At(col, row + 1)},
                     p11 = {left + XY_DIST, top - XY_DIST, heights.At(col + 1, row + 1)};
            // The hit value is read only after HitTriangle returned true, as a miss leaves it
            // unset. If both triangles are hit, the smaller parameter wins.
            float best = INFINITY, hit;
            if (HitTriangle(p00, p10, p01, s, d, &hit))
                best = hit;
            if (HitTriangle(p10, p11, p01, s, d, &hit))
                best = std::min(best, hit);
            if (best < INFINITY) {
                *t = best;
                // Cells come in order along the line, so no later cell needs a look once one is
                // hit.
                return true;
            }
        } while (cells.Step());
    } while (chunks.Step());
    return false;
}

bool Intersect(const Terrain* terrain, const MathVec3& s, const MathVec3& d, float* t) {
    ASSERT(terrain);
    bool  hit = HitGround(terrain, s, d, t);
    // Infinity stands for no ground hit, so that any valid plane crossing compares as nearer.
    float best = hit ? *t : INFINITY;
    // Ground below level zero stops at the plane z = 0 (facing up).
    if ((terrain->createFlags & 0x01) && d.z > 0) {
        // With s.z = -50 and d.z = 100 the plane is reached at 0.5, which replaces a ground hit at
        // 0.7 but not one at 0.3. The crossing must also lie on the map, whose right and top edges
        // are excluded.
        float plane = -s.z / d.z;
        float x = s.x + plane * d.x, y = s.y + plane * d.y;
        const TerrainRect& m = terrain->mapRect;
        if (plane >= 0 && plane <= 1 && x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1 && plane < best)
            best = plane, hit = true;
    }
    *t = best;
    return hit;
}

bool Finite(const MathVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Length is both input and output: the distance to search, then the distance to the hit, in
// multiples of the direction vector. On a miss it keeps its value.
bool TerrainIntersectRay(const Terrain* terrain, const MathVec3& start, const MathVec3& direction, float* length) {
    ASSERT(terrain && "terrain");
    ASSERT(length);
    if (!Finite(start) || !Finite(direction) || !std::isfinite(*length))
        return false;
    // Longer rays are cut: a length of 60000 searches 40000, and a hit at t = 0.25 then returns
    // 10000.
    float    span = std::min(*length, RAY_MAX_LENGTH);
    MathVec3 d = {direction.x * span, direction.y * span, direction.z * span};
    float    t;
    if (!Intersect(terrain, start, d, &t))
        return false;
    *length = t * span;
    return true;
}

// The fraction is 0 on every failure, but a hit at the very start also gives 0, so callers must go
// by the return value.
bool TerrainIntersectSegment(const Terrain* terrain, const MathVec3& start, const MathVec3& end, float* fraction) {
    ASSERT(terrain && "terrain");
    ASSERT(fraction);
    *fraction = 0;
    if (!Finite(start) || !Finite(end))
        return false;
    MathVec3 d = {end.x - start.x, end.y - start.y, end.z - start.z};
    float    t;
    if (!Intersect(terrain, start, d, &t))
        return false;
    *fraction = t;
    return true;
}
