// The polyline a straight line on the map follows over the displayed
// ground: from triangle to triangle of each built chunk's mesh, one point
// where the line crosses a triangle edge.
#include "engine/map/terrain/TrnLod.h"
#include "engine/services/GridWalker.h"

#include <algorithm>
#include <cmath>

using namespace ITerrain;

namespace {

// Turns a straight map line into points that follow the displayed ground. TerrainLineWalk clips
// the line to the map and walks its chunks; within a built chunk it asks TriangleAt for the
// triangle under the current point, adds the point where the line leaves it, and moves just past
// that edge to find the next. The current point carries over from chunk to chunk. A last pass
// drops points that nearly coincide before the result reaches the caller's array.
constexpr uint32_t LINE_MAX_STEPS = 1000;
constexpr float    LINE_MIN_REST = 3.1622777f;  // sqrt(10)

struct Tri {
    MathVec3 v[3];
    // Compares x and y exactly and in corner order. That works because TriangleAt derives corners
    // from whole grid numbers by the same formula each time; the heights follow from the position.
    bool operator==(const Tri& o) const {
        for (int i = 0; i < 3; ++i)
            if (v[i].x != o.v[i].x || v[i].y != o.v[i].y)
                return false;
        return true;
    }
};

// The displayed triangle of a built chunk under a world point; false when
// the point lies outside the chunk or rounding finds no triangle.
bool TriangleAt(const Terrain* t, Chunk* c, float x, float y, Tri* out) {
    float gx = (x - c->originX0) / XY_DIST, gy = (c->originY1 - y) / XY_DIST;
    // Both ends are inclusive, so a point on a shared border belongs to either chunk. A NaN fails
    // the test.
    if (!(gx >= 0 && gx <= CHUNK_SIZE && gy >= 0 && gy <= CHUNK_SIZE))
        return false;
    int32_t points[3][2];
    if (ChunkHasMesh(c)) {
        if (!ChunkMeshTriangleAt(c, gx, gy, points))
            return false;
    } else {
        // Drawn at high detail: every cell as its two triangles.
        int32_t i = std::min((int32_t)gx, (int32_t)CHUNK_SIZE - 1), j = std::min((int32_t)gy, (int32_t)CHUNK_SIZE - 1);
        bool    first = (gx - (float)i) + (gy - (float)j) <= 1;
        const int32_t a[3][2] = {{i, j}, {i + 1, j}, {i, j + 1}}, b[3][2] = {{i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        for (int k = 0; k < 3; ++k)
            points[k][0] = first ? a[k][0] : b[k][0], points[k][1] = first ? a[k][1] : b[k][1];
    }
    const CTileMap<float>& h = t->mapMgr.heightMap;
    for (int k = 0; k < 3; ++k) {
        uint32_t vx = c->coord.x * CHUNK_SIZE + (uint32_t)points[k][0], vy = c->coord.y * CHUNK_SIZE + (uint32_t)points[k][1];
        out->v[k] = {c->originX0 + XY_DIST * (float)points[k][0], c->originY1 - XY_DIST * (float)points[k][1],
                     h.At(vx, vy)};
    }
    return true;
}

float PlaneHeight(const Tri& tri, float x, float y) {
    const MathVec3 &a = tri.v[0], &b = tri.v[1], &c = tri.v[2];
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // A triangle without area in the xy plane has no single height at a point, so its first
    // corner's height is used.
    if (nz == 0)
        return a.z;
    // Solves the plane equation for z. With corners (0,0,0), (4,0,8), (0,-4,0) the normal is
    // (32,0,-16), and x = 2, y = 0 gives 4.
    return a.z - (nx * (x - a.x) + ny * (y - a.y)) / nz;
}

// Clips the segment to the rectangle; false when it misses.
bool Clip(const TerrainRect& m, MathVec2* s, MathVec2* e) {
    float t0 = 0, t1 = 1, dx = e->x - s->x, dy = e->y - s->y;
    const float p[4] = {-dx, dx, -dy, dy}, q[4] = {s->x - m.x0, m.x1 - s->x, s->y - m.y0, m.y1 - s->y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either outside for its whole length or
        // not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        float r = q[i] / p[i];
        // Negative p means the line enters across this side, positive that it leaves. For x from
        // -5 to 15 against 0..10, the entry is 5/20 = 0.25 and the exit 15/20 = 0.75, which clips
        // to 0 and 10.
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1)
        return false;
    // The start is copied because both new ends are computed from the original one.
    MathVec2 from = *s;
    *s = {from.x + t0 * dx, from.y + t0 * dy};
    *e = {from.x + t1 * dx, from.y + t1 * dy};
    return true;
}

}  // namespace

bool TerrainLineWalk(Terrain* terrainPtr, const MathVec2& start, const MathVec2& end, TArray<MathVec3>* lineVertices) {
    ASSERT(terrainPtr && "terrainPtr");
    ASSERT(terrainPtr->type == TERRAIN_TYPE_CLIENT);
    ASSERT(lineVertices && "lineVertices");
    lineVertices->SetCount(0);
    MathVec2 s = start, e = end;
    // For a line that is not finite or misses the map, the caller gets the two unclipped ends at
    // height 0 along with false.
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(e.x) || !std::isfinite(e.y) ||
        !Clip(terrainPtr->mapRect, &s, &e)) {
        lineVertices->Add({start.x, start.y, 0});
        lineVertices->Add({end.x, end.y, 0});
        return false;
    }
    TArray<MathVec3> points;
    float            z;
    TerrainQueryMeshAltitude(terrainPtr, {s.x, s.y, 0}, &z);
    points.Add({s.x, s.y, z});
    float dx = e.x - s.x, dy = e.y - s.y, length = std::sqrt(dx * dx + dy * dy);
    float ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
    const TerrainRect& m = terrainPtr->mapRect;
    CGridWalker        chunks;
    const float        mapRect[4] = {m.x0, m.y0, m.x1, m.y1};
    chunks.Init(mapRect, terrainPtr->chunkDims.x, terrainPtr->chunkDims.y);
    MathVec2 p = s;
    // A line of zero length skips the walk. Its single point then leads to the two-point fallback
    // at the end.
    bool     done = length == 0 || !chunks.Start(s, e);
    while (!done) {
        Chunk* c = terrainPtr->chunkMgr.Get({chunks.Column(), chunks.Row()});
        MathVec2 entry = chunks.Entry();
        // Moves p forward only if the chunk's entry lies ahead of it along the line. Otherwise p
        // is already inside, past the last crossing.
        if ((entry.x - p.x) * ux + (entry.y - p.y) * uy > 0)
            p = entry;  // the chunks before were skipped
        // A chunk that is missing or not built adds no points; the walk carries on with the next
        // one.
        if (c && c->ChunkIsBuilt()) {
            UpdateFinishChunk(terrainPtr, c, 3);
            Tri tri;
            if (TriangleAt(terrainPtr, c, p.x, p.y, &tri)) {
                for (uint32_t loop = 0; loop < LINE_MAX_STEPS && !done; ++loop) {
                    float rx = e.x - p.x, ry = e.y - p.y;
                    // With less than about 3.16 units left, the end takes its height from the
                    // current triangle's plane, and no further edge is looked for.
                    if (rx * rx + ry * ry < LINE_MIN_REST * LINE_MIN_REST) {
                        points.Add({e.x, e.y, PlaneHeight(tri, e.x, e.y)});
                        done = true;
                        break;
                    }
                    // The farthest crossing of the rest of the line with an edge.
                    float best = -1, bestZ = 0;
                    // Here t runs along the rest of the line and u along the edge, and both must
                    // lie within their ranges. The largest t is where the line leaves the
                    // triangle; the lower limit ignores an edge that p is already on.
                    for (int k = 0; k < 3; ++k) {
                        const MathVec3 &a = tri.v[k], &b = tri.v[(k + 1) % 3];
                        float ex = b.x - a.x, ey = b.y - a.y, den = rx * ey - ry * ex;
                        if (den == 0)
                            continue;
                        float t = ((a.x - p.x) * ey - (a.y - p.y) * ex) / den;
                        float u = ((a.x - p.x) * ry - (a.y - p.y) * rx) / den;
                        if (t > 1e-6f && t <= 1 && u >= 0 && u <= 1 && t > best)
                            best = t, bestZ = a.z + u * (b.z - a.z);
                    }
                    // No edge lies ahead, so the line ends within this triangle.
                    if (best < 0) {
                        points.Add({e.x, e.y, PlaneHeight(tri, e.x, e.y)});
                        done = true;
                        break;
                    }
                    MathVec2 cross = {p.x + best * rx, p.y + best * ry};
                    points.Add({cross.x, cross.y, bestZ});
                    // One unit past the edge, so that the next lookup lands beyond it and not on
                    // the edge itself. The recorded point remains the exact crossing.
                    p = {cross.x + ux, cross.y + uy};
                    // The extra unit may overshoot the end, in which case p is set to the end
                    // itself.
                    if ((p.x - s.x) * ux + (p.y - s.y) * uy >= length)
                        p = e;
                    Tri next;
                    // Leaving the inner loop keeps p, so the next chunk resumes just behind the
                    // last crossing.
                    if (!TriangleAt(terrainPtr, c, p.x, p.y, &next))
                        break;  // the line left the chunk
                    // The step did not get out of the triangle. Jumping to the end makes the next
                    // pass finish the line, where it might otherwise repeat the same crossing.
                    if (next == tri)
                        p = e;
                    else
                        tri = next;
                }
            }
        }
        if (!done && !chunks.Step())
            done = true;
    }
    uint32_t n = points.Count();
    for (uint32_t i = 0; i < n; ++i) {
        if (n > 2 && i + 1 < n) {
            const MathVec3 &a = points[i], &b = points[i + 1];
            // Drops a point whose successor lies within 0.1 on each axis; the last point always
            // stays. For x = 0, 0.05 and 5 at equal y and z, the first is dropped and the other
            // two remain.
            if (std::fabs(a.x - b.x) <= 0.1f && std::fabs(a.y - b.y) <= 0.1f && std::fabs(a.z - b.z) <= 0.1f)
                continue;
        }
        lineVertices->Add(points[i]);
    }
    // Callers get at least two points whatever happened above, here the unclipped ends at height
    // 0, and still true as the line met the map.
    if (lineVertices->Count() < 2) {
        lineVertices->SetCount(0);
        lineVertices->Add({start.x, start.y, 0});
        lineVertices->Add({end.x, end.y, 0});
    }
    return true;
}
