// The triangles of the ground under a circle or inside a quad (map overlays
// drape themselves over them) and the way the ground faces around a point.
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnLod.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cmath>

using namespace ITerrain;

namespace {

// Collects the ground triangles that touch a circle or quad into a shared vertex array, turns them
// into a geoset, and computes ground normals. A geometry query clears the array, wraps its shape
// in a Region and lets Collect walk the overlapping chunks, by mesh where a chunk has one and by
// grid cells otherwise. Finish then hashes the vertices and replaces the caller's geoset when they
// differ, so the caller must keep geoset and hash together between calls. The arrays are static,
// so two queries must not overlap. The normal functions read the height map directly and use none
// of this state.
constexpr uint32_t GEOMETRY_MAX_VERTICES = 16 * 1024 - 1;

TArray<MathVec3> s_vertices;
TArray<uint16_t> s_indices;

// The region a geometry query collects: boxes (corners relative to the
// region's centre, y0 above y1) and triangles (relative as well).
class Region {
public:
    virtual bool Box(float x0, float y0, float x1, float y1) const = 0;
    virtual bool Triangle(const MathVec3 v[3]) const = 0;

protected:
    // Protected and not virtual, so a region can't be deleted through the base; the queries keep
    // theirs on the stack.
    ~Region() = default;
};

class CircleRegion final : public Region {
public:
    explicit CircleRegion(float r) : m_r(r) {}
    // Tests the circle's bounding square, so a box near a corner of the square passes even if it
    // misses the circle. The comparisons are strict: a box that merely touches the square is
    // rejected.
    bool Box(float x0, float y0, float x1, float y1) const override {
        return std::max(-m_r, x0) < std::min(m_r, x1) && std::max(-m_r, y1) < std::min(m_r, y0);
    }
    // Three cases in turn: a corner inside the circle, an edge crossing it, or the whole circle
    // lying within the triangle. The centre is the origin, because the vertices are relative to
    // it.
    bool Triangle(const MathVec3 v[3]) const override {
        float r2 = m_r * m_r;
        for (int i = 0; i < 3; ++i)
            if (v[i].x * v[i].x + v[i].y * v[i].y < r2)
                return true;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const MathVec3 &a = v[i], &b = v[(i + 1) % 3];
            // A positive cross product puts the origin to the left of the edge, which is outside
            // for corners given clockwise with y up. It matters only if no edge meets the circle.
            if ((b.x - a.x) * (0 - a.y) - (b.y - a.y) * (0 - a.x) > 0)
                inside = false;
            float t1, t2;
            MathVec2 p = {a.x, a.y}, d = {b.x - a.x, b.y - a.y};
            if (MathIntersectSegmentCircle({0, 0, m_r}, p, d, &t1, &t2))
                return true;
        }
        return inside;
    }

private:
    float m_r;
};

// Whether the segment from p along d meets the rectangle (y0 above y1).
bool SegmentMeetsRect(const MathVec2& p, const MathVec2& d, float x0, float y0, float x1, float y1) {
    auto inside = [&](float x, float y) { return x >= x0 && x <= x1 && y >= y1 && y <= y0; };
    // A segment wholly within the rectangle crosses none of its sides, so the end points are
    // tested first. Points on the border count as inside.
    if (inside(p.x, p.y) || inside(p.x + d.x, p.y + d.y))
        return true;
    const MathVec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int k = 0; k < 4; ++k) {
        const MathVec2& a = corners[k];
        const MathVec2& b = corners[(k + 1) % 4];
        if (MathSegmentsIntersect2d(p, d, a, {b.x - a.x, b.y - a.y}))
            return true;
    }
    return false;
}

class QuadRegion final : public Region {
public:
    explicit QuadRegion(const MathVec2 q[4]) {
        for (int k = 0; k < 4; ++k)
            m_q[k] = q[k];
    }
    bool Box(float x0, float y0, float x1, float y1) const override {
        for (int k = 0; k < 4; ++k) {
            const MathVec2& a = m_q[k];
            const MathVec2& b = m_q[(k + 1) % 4];
            if (SegmentMeetsRect(a, {b.x - a.x, b.y - a.y}, x0, y0, x1, y1))
                return true;
        }
        // No quad edge meets the box at this point, so the box is either entirely inside the quad
        // or entirely outside, and one corner decides for all four.
        return StrictlyInside(x1, y0);
    }
    bool Triangle(const MathVec3 v[3]) const override {
        for (int k = 0; k < 4; ++k) {
            const MathVec2& a = m_q[k];
            const MathVec2& b = m_q[(k + 1) % 4];
            for (int i = 0; i < 3; ++i) {
                const MathVec3 &s = v[i], &e = v[(i + 1) % 3];
                if (MathSegmentsIntersect2d(a, {b.x - a.x, b.y - a.y}, {s.x, s.y}, {e.x - s.x, e.y - s.y}))
                    return true;
            }
        }
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const MathVec3 &a = v[i], &b = v[(i + 1) % 3];
            if ((b.x - a.x) * (m_q[0].y - a.y) - (b.y - a.y) * (m_q[0].x - a.x) > 0)
                inside = false;
        }
        // Without crossing edges one shape may still contain the other: the flag covers a quad
        // within the triangle, the corner test a triangle within the quad.
        return inside || StrictlyInside(v[0].x, v[0].y);
    }

private:
    // Strictly on the inner side of all four edges (clockwise, y up).
    bool StrictlyInside(float x, float y) const {
        for (int k = 0; k < 4; ++k) {
            const MathVec2& a = m_q[k];
            const MathVec2& b = m_q[(k + 1) % 4];
            // With corners (0,10), (10,10), (10,0), (0,0) and the point (5,5), the first edge
            // gives 10 * (5 - 10) - 0 * 5 = -50, the inner side. A point on an edge gives 0 and is
            // rejected, and a quad listed the other way round would have no inside.
            if (!((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0))
                return false;
        }
        return true;
    }
    MathVec2 m_q[4];
};

void AddTriangle(const MathVec3 v[3], const MathVec2& centre) {
    // The limit of 16383 is a multiple of 3, so exactly 5461 triangles fit. Later ones are dropped
    // while those already collected stay, and the result is still drawn. The limit is also the
    // largest count TerrainSequentialIndices accepts.
    if (s_vertices.Count() + 3 > GEOMETRY_MAX_VERTICES) {
        LOG_MSG_ONCE(2, "Terrain: ground geometry cut at %u vertices", GEOMETRY_MAX_VERTICES);
        return;
    }
    // Adding the centre turns the relative corners back into world positions.
    for (int i = 0; i < 3; ++i)
        s_vertices.Add({v[i].x + centre.x, v[i].y + centre.y, v[i].z});
}

struct Walk {
    const Terrain*  terrain;
    const Region*   region;
    MathVec2        centre;
    uint32_t        kx, ky;
    float           left, top;  // the chunk's corner relative to the centre

    // Takes vertex numbers within the chunk, up to and including CHUNK_SIZE, where the height
    // comes from the border vertex shared with the next chunk.
    MathVec3 Vertex(uint32_t x, uint32_t y) const {
        return {left + XY_DIST * (float)x, top - XY_DIST * (float)y,
                terrain->mapMgr.heightMap.At(kx * CHUNK_SIZE + x, ky * CHUNK_SIZE + y)};
    }
};

// A chunk drawn from the full grid: its boxes depth first down to the cells.
void WalkCells(const Walk& w, uint32_t x, uint32_t y, uint32_t size) {
    float x0 = w.left + XY_DIST * (float)x, y0 = w.top - XY_DIST * (float)y;
    if (!w.region->Box(x0, y0, x0 + XY_DIST * (float)size, y0 - XY_DIST * (float)size))
        return;
    if (size > 1) {
        uint32_t half = size / 2;
        // Bit 0 of c picks the column half and bit 1 the row half, so c = 3 is the lower right
        // quarter. The halving reaches every cell only if the starting size is a power of two.
        for (uint32_t c = 0; c < 4; ++c)
            WalkCells(w, x + (c & 1) * half, y + (c >> 1) * half, half);
        return;
    }
    // A cell that passed the box test gives both of its triangles without a test of each, so the
    // result may reach slightly past the region.
    MathVec3 first[3] = {w.Vertex(x, y), w.Vertex(x + 1, y), w.Vertex(x, y + 1)};
    MathVec3 second[3] = {w.Vertex(x + 1, y + 1), w.Vertex(x + 1, y), w.Vertex(x, y + 1)};
    AddTriangle(first, w.centre);
    AddTriangle(second, w.centre);
}

class MeshWalk final : public ChunkMeshVisitor {
public:
    explicit MeshWalk(const Walk& w) : m_w(w) {}
    uint32_t Box(uint32_t, uint32_t x, uint32_t y, uint32_t size) override {
        float x0 = m_w.left + XY_DIST * (float)x, y0 = m_w.top - XY_DIST * (float)y;
        return m_w.region->Box(x0, y0, x0 + XY_DIST * (float)size, y0 - XY_DIST * (float)size) ? BOX_ENTER
                                                                                                : BOX_SKIP;
    }
    bool Triangle(const int32_t p[3][2], bool split) override {
        // A split triangle is not collected itself; only unsplit ones are tested against the
        // region and added.
        if (split)
            return true;
        MathVec3 v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = m_w.Vertex((uint32_t)p[i][0], (uint32_t)p[i][1]);
        if (m_w.region->Triangle(v))
            AddTriangle(v, m_w.centre);
        return false;
    }

private:
    // Held by reference, so the Walk must outlive the visitor. Collect creates both in the same
    // loop pass.
    const Walk& m_w;
};

void Collect(Terrain* t, const Region& region, const MathVec2& centre, float x0, float y0, float x1, float y1) {
    s_vertices.SetCount(0);
    const TerrainRect& m = t->mapRect;
    x0 = std::max(x0, m.x0), y0 = std::max(y0, m.y0), x1 = std::min(x1, m.x1), y1 = std::min(y1, m.y1);
    // Written as negated comparisons so that a NaN bound also ends here, as does an area that
    // misses the map or has no width or height.
    if (!(x0 < x1) || !(y0 < y1))
        return;
    // Half-open chunk range: floor for the first, ceil for the end, so partly covered chunks are
    // included. Rows run downwards, hence the top edge y1 gives the first row and y0 the last.
    Rect chunks = {MathFloatToUnsignedFloor((x0 - m.x0) / CHUNK_DIMS_UNITS),
                   MathFloatToUnsignedFloor((m.y1 - y1) / CHUNK_DIMS_UNITS),
                   MathFloatToUnsignedCeil((x1 - m.x0) / CHUNK_DIMS_UNITS),
                   MathFloatToUnsignedCeil((m.y1 - y0) / CHUNK_DIMS_UNITS)};
    const Rect& u = t->update.rect;
    // Limits the walk to the update rect. If the two don't overlap, a lower bound reaches its
    // upper one and the loops don't run.
    chunks = {std::max(chunks.x0, u.x0), std::max(chunks.y0, u.y0), std::min(chunks.x1, u.x1),
              std::min(chunks.y1, u.y1)};
    for (uint32_t ky = chunks.y0; ky < chunks.y1; ++ky) {
        for (uint32_t kx = chunks.x0; kx < chunks.x1; ++kx) {
            Walk   w = {t, &region, centre, kx, ky, m.x0 + CHUNK_DIMS_UNITS * (float)kx - centre.x,
                        m.y1 - CHUNK_DIMS_UNITS * (float)ky - centre.y};
            Chunk* c = t->chunkMgr.Get({kx, ky});
            // A built chunk goes through UpdateFinishChunk before it is asked for a mesh, so the
            // choice below rests on the state after that call.
            if (c && c->ChunkIsBuilt())
                UpdateFinishChunk(t, c, 3);
            if (c && ChunkHasMesh(c)) {
                MeshWalk walk(w);
                ChunkWalkMesh(c, &walk);
            } else {
                WalkCells(w, 0, 0, CHUNK_SIZE);
            }
        }
    }
}

void Finish(HGrGeoset* geometry, uint32_t* hash, bool* changed) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    uint32_t               count = s_vertices.Count();
    // Nothing collected: the geoset is closed and the hash reset. This reports a change even if
    // there was no geoset before.
    if (!count) {
        gr->close(*geometry);
        *geometry = nullptr;
        *hash = 0;
        *changed = true;
        return;
    }
    uint32_t h = HashKeyFromBytes(s_vertices.Ptr(), s_vertices.Bytes()) ^ count;
    // An equal hash alone is not enough, since without a geoset there would be nothing to keep.
    // When both hold, the existing geoset stays untouched and the new vertices are discarded.
    if (h == *hash && *geometry) {
        *changed = false;
        return;
    }
    *hash = h;
    gr->close(*geometry);
    // The index count passed on is rounded up to an even number: 3 vertices go with 4 indices, 6
    // with 6.
    const uint16_t* indices = TerrainSequentialIndices(count);
    *geometry = gr->geosetCreate(count, GR_FVF_POSITION, s_vertices.Ptr(), count + (count & 1), indices);
    *changed = true;
}

}  // namespace

const uint16_t* TerrainSequentialIndices(uint32_t count) {
    // Finish returns early on an empty result, so it never asks for zero indices.
    ASSERT(count && "count");
    ASSERT(count < 16 * 1024 && "count < 16 * 1024");
    uint32_t padded = count + (count & 1);
    if (s_indices.Count() < padded) {
        uint32_t from = s_indices.Count();
        s_indices.SetCount(padded);
        for (uint32_t i = from; i < padded; ++i)
            s_indices[i] = (uint16_t)i;
    }
    if (count & 1)
        s_indices[count] = (uint16_t)(count - 1);
    return s_indices.Ptr();
}

void TerrainQueryGeometryFree() {
    s_vertices.SetAlloc(0, 0);
    s_indices.SetAlloc(0, 0);
}

void TerrainQueryGeometryCircle(Terrain* terrain, const MathCircle& circle, HGrGeoset* geometry, uint32_t* hash,
                                bool* changed) {
    ASSERT(terrain && "terrain");
    // Cleared here although Collect does it too: for a zero, negative or non-finite circle Collect
    // is skipped, and Finish would otherwise read the previous query's vertices.
    s_vertices.SetCount(0);
    if (circle.radius > 0 && std::isfinite(circle.x) && std::isfinite(circle.y) && std::isfinite(circle.radius)) {
        CircleRegion region(circle.radius);
        Collect(terrain, region, {circle.x, circle.y}, circle.x - circle.radius, circle.y - circle.radius,
                circle.x + circle.radius, circle.y + circle.radius);
    }
    Finish(geometry, hash, changed);
}

void TerrainQueryGeometryQuad(Terrain* terrain, const MathVec2 quad[4], HGrGeoset* geometry, uint32_t* hash,
                              bool* changed) {
    ASSERT(terrain && "terrain");
    // Cleared first because Collect may be skipped below, and Finish works on whatever the array
    // holds.
    s_vertices.SetCount(0);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int k = 0; k < 4; ++k) {
        x0 = std::min(x0, quad[k].x), x1 = std::max(x1, quad[k].x);
        y0 = std::min(y0, quad[k].y), y1 = std::max(y1, quad[k].y);
    }
    if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
        QuadRegion region(quad);
        // A centre of (0, 0) leaves the walk in world coordinates, which is how the quad's corners
        // are given.
        Collect(terrain, region, {0, 0}, x0, y0, x1, y1);
    }
    Finish(geometry, hash, changed);
}

void TerrainTriangleNormal(const Terrain* terrain, const MathVec2& point, MathVec3* normal) {
    ASSERT(terrain && "terrain");
    const TerrainRect& m = terrain->mapRect;
    float fx = (point.x - m.x0) / XY_DIST, fy = (m.y1 - point.y) / XY_DIST;
    // Clamps to just below the last vertex so that i + 1 and j + 1 still lie on the grid. Points
    // off the map take the nearest border cell, and a non-finite coordinate becomes 0.
    fx = std::isfinite(fx) ? std::min(std::max(fx, 0.0f), (float)terrain->dims.x - 0.001f) : 0;
    fy = std::isfinite(fy) ? std::min(std::max(fy, 0.0f), (float)terrain->dims.y - 0.001f) : 0;
    uint32_t i = (uint32_t)fx, j = (uint32_t)fy;
    const CTileMap<float>& h = terrain->mapMgr.heightMap;
    MathVec3 p00 = {0, 0, h.At(i, j)}, p10 = {XY_DIST, 0, h.At(i + 1, j)}, p01 = {0, -XY_DIST, h.At(i, j + 1)},
             p11 = {XY_DIST, -XY_DIST, h.At(i + 1, j + 1)};
    // The cell's diagonal runs from p10 to p01. For fx = 2.25 and fy = 3.5 the fractions add up to
    // 0.75, the upper left triangle; with fx = 2.75 they give 1.25, the lower right one.
    bool     first = (fx - (float)i) + (fy - (float)j) <= 1;
    MathPlane plane;
    if (first)
        MathPlaneFromPoints(&plane, p00, p10, p01);
    else
        MathPlaneFromPoints(&plane, p10, p11, p01);
    *normal = {plane.x, plane.y, plane.z};
}

void TerrainQueryNormal(const Terrain* terrain, const MathCircle& circle, MathVec3* normal) {
    ASSERT(terrain && "terrain");
    ASSERT(circle.radius >= 0 && "circle.radius >= 0");
    // A circle smaller than one cell may hold no vertex to average, so the triangle under its
    // centre answers.
    if (circle.radius < XY_DIST) {
        TerrainTriangleNormal(terrain, {circle.x, circle.y}, normal);
        return;
    }
    const TerrainRect& m = terrain->mapRect;
    float x0 = std::max(circle.x - circle.radius, m.x0), x1 = std::min(circle.x + circle.radius, m.x1);
    float y0 = std::max(circle.y - circle.radius, m.y0), y1 = std::min(circle.y + circle.radius, m.y1);
    if (!(x0 < x1) || !(y0 < y1)) {
        *normal = {0, 0, -1};
        return;
    }
    // Border vertices are left out, because each normal below reads the neighbours on all four
    // sides.
    uint32_t c0 = std::max(1u, MathFloatToUnsignedCeil((x0 - m.x0) / XY_DIST));
    uint32_t c1 = std::min(terrain->dims.x - 1, MathFloatToUnsignedFloor((x1 - m.x0) / XY_DIST));
    uint32_t r0 = std::max(1u, MathFloatToUnsignedCeil((m.y1 - y1) / XY_DIST));
    uint32_t r1 = std::min(terrain->dims.y - 1, MathFloatToUnsignedFloor((m.y1 - y0) / XY_DIST));
    const CTileMap<float>& h = terrain->mapMgr.heightMap;
    float    r2 = circle.radius * circle.radius;
    MathVec3 sum = {0, 0, 0};
    for (uint32_t r = r0; r <= r1; ++r) {
        for (uint32_t c = c0; c <= c1; ++c) {
            float dx = m.x0 + XY_DIST * (float)c - circle.x, dy = m.y1 - XY_DIST * (float)r - circle.y;
            // The weight falls from 1 at the centre to 0 on the circle. Vertices in the corners of
            // the square range come out negative and are skipped.
            float w = 1 - (dx * dx + dy * dy) / r2;
            if (w < 0)
                continue;
            float    here = h.At(c, r);
            float    dr = h.At(c + 1, r) - here, dl = h.At(c - 1, r) - here;
            float    du = h.At(c, r - 1) - here, dd = h.At(c, r + 1) - here;
            // Slope from opposite neighbours, scaled by 4 * XY_DIST * XY_DIST to avoid divisions.
            // Level ground gives x = y = 0 and a negative z, so the normal points up, towards -z;
            // the z part also keeps the length above zero.
            MathVec3 n = {2 * XY_DIST * (dr - dl), 2 * XY_DIST * (du - dd), -4 * XY_DIST * XY_DIST};
            float    s = n.x * n.x + n.y * n.y + n.z * n.z;
            MathRecipSqrt(&s);
            sum = {sum.x + w * n.x * s, sum.y + w * n.y * s, sum.z + w * n.z * s};
        }
    }
    float s = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
    // No vertex contributed, for example when the circle covers just the map's border, so the
    // triangle under the centre is used.
    if (!(s > 0)) {
        TerrainTriangleNormal(terrain, {circle.x, circle.y}, normal);
        return;
    }
    MathRecipSqrt(&s);
    *normal = {sum.x * s, sum.y * s, sum.z * s};
}
