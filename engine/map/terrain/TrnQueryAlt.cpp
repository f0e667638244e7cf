// Altitude queries on the full-resolution height grid: the highest ground
// (smallest z) inside a vertical cylinder and the mean facing of the
// triangles it touches.
//
// Every cell splits along the diagonal from its top-right to its bottom-left
// vertex into (P00, P10, P01) and (P10, P11, P01), both clockwise seen from
// above with y upwards; the inside tests rely on that order. Triangles are
// tested with x and y relative to the circle's centre.
#include "engine/map/terrain/TrnLod.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ITerrain;

namespace {

// Which results a triangle test must produce. With neither bit set, TriangleInDisc only reports
// overlap and touches neither output pointer, so both may be null.
enum : uint32_t {
    WANT_ALTITUDE = 0x1,
    WANT_NORMAL   = 0x2,
};
// Map option read by both queries: ground below z = 0 is reported as level 0.
constexpr uint32_t CREATE_FLAG_LEVEL_ZERO = 0x01;

struct Vtx {
    float x, y, z;
};

// False when q lies outside: some edge sees it on its positive side. A point
// on an edge is inside.
bool InsideTriangle(const Vtx* v[3], float qx, float qy) {
    // For a clockwise triangle the interior lies to the right of each edge, where this cross
    // product is negative. With (0,1), (1,1), (0,0) and q = (0.25, 0.75), the first edge gives 1 *
    // -0.25 - 0 = -0.25, so q passes it.
    for (int i = 0; i < 3; ++i) {
        const Vtx& s = *v[i];
        const Vtx& e = *v[(i + 1) % 3];
        if ((e.x - s.x) * (qy - s.y) - (e.y - s.y) * (qx - s.x) > 0)
            return false;
    }
    return true;
}

// The product (c - b) x (a - b). For a triangle clockwise from above its z is negative, which is
// upwards here: (0,1,0), (1,1,0), (0,0,0) gives (0, 0, -1). Swapping two vertices would turn the
// normal into the ground.
MathVec3 Cross(const Vtx& a, const Vtx& b, const Vtx& c) {
    float ux = c.x - b.x, uy = c.y - b.y, uz = c.z - b.z;
    float vx = a.x - b.x, vy = a.y - b.y, vz = a.z - b.z;
    return MathVec3{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// Scaling to unit length before adding gives each triangle the same weight in the mean, whatever
// its area or steepness. MathRecipSqrt works in place, turning the squared length into the factor.
void AddUnitNormal(const Vtx& a, const Vtx& b, const Vtx& c, MathVec3* sum) {
    MathVec3 m = Cross(a, b, c);
    float    scale = m.x * m.x + m.y * m.y + m.z * m.z;
    MathRecipSqrt(&scale);
    *sum = MathVec3{sum->x + m.x * scale, sum->y + m.y * scale, sum->z + m.z * scale};
}

// The lowest z of one edge inside the disc; false when the edge misses it.
bool EdgeInDisc(const Vtx& p, const Vtx& end, float r, float* best) {
    float dx = end.x - p.x, dy = end.y - p.y, dz = end.z - p.z, r2 = r * r;
    // With both ends inside the whole edge is inside, and as z is linear along it the lowest value
    // is at an end. The rim equation below would have no root in 0..1 for such an edge.
    if (p.x * p.x + p.y * p.y < r2 && end.x * end.x + end.y * end.y < r2) {
        *best = std::min(*best, std::min(p.z, p.z + dz));
        return true;
    }
    // Coefficients of |p + t * d|^2 = r^2, whose roots are the crossings of the edge's line with
    // the rim. For p = (-20, 0), end = (20, 0), r = 10 they are a = 1600, b = -1600, c = 300,
    // giving t = 0.75 and 0.25, that is x = 10 and x = -10.
    float a = dx * dx + dy * dy, b = 2 * (p.x * dx + p.y * dy), c = p.x * p.x + p.y * p.y - r2;
    float disc = b * b - 4 * a * c;
    if (disc < 0)
        return false;
    float s = std::sqrt(disc), t1, t2;
    if (a != 0) {
        t1 = (s - b) / (2 * a);
        t2 = (-b - s) / (2 * a);
    } else {
        // Without a quadratic term there is at most one root, so t2 is parked outside 0..1 and t1
        // uses the form that does not divide by a.
        t2 = -1;
        t1 = 2 * c / ((b > 0 ? -s : s) - b);
    }
    bool touched = false;
    for (float t : {t1, t2}) {
        // Roots outside 0..1 lie on the line beyond the edge's ends and do not count.
        if (t >= 0 && t <= 1) {
            *best = std::min(*best, p.z + t * dz);
            touched = true;
        }
    }
    return touched;
}

// Tests one triangle against the disc around the origin and folds it into the running results:
// altitude keeps the minimum, normal the sum. The plane's highest rim point is needed besides the
// edges, because a disc lying inside a tilted triangle meets no edge at all.
bool TriangleInDisc(const Vtx& a, const Vtx& b, const Vtx& c, float r, uint32_t flags, float* altitude,
                    MathVec3* normal) {
    const Vtx* v[3] = {&a, &b, &c};
    float      best = MATH_INF;
    bool       edgeTouched = false;
    for (int i = 0; i < 3; ++i)
        edgeTouched |= EdgeInDisc(*v[i], *v[(i + 1) % 3], r, &best);
    if (!edgeTouched) {
        bool vertexInside = false;
        for (const Vtx* p : v)
            vertexInside |= p->x * p->x + p->y * p->y < r * r;
        // An edge with one end inside must cross the rim, so this case arises only when rounding
        // pushes a root just out of 0..1. The triangle still counts as touched.
        if (vertexInside) {
            if (flags & WANT_ALTITUDE)
                *altitude = std::min(*altitude, std::min(a.z, std::min(b.z, c.z)));
            if (flags & WANT_NORMAL)
                AddUnitNormal(a, b, c, normal);
            return true;
        }
        // With no edge touched, the disc is either wholly within the triangle or wholly outside
        // it, so its centre decides.
        if (!InsideTriangle(v, 0, 0))
            return false;
    }
    if (flags & WANT_ALTITUDE) {
        *altitude = std::min(*altitude, best);
        MathVec3 n = Cross(a, b, c);
        float    length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = MathVec3{n.x / length, n.y / length, n.z / length};
        // The plane is n.p + d = 0, hence z = -(n.x * x + n.y * y + d) / n.z at any (x, y).
        float d = -(n.x * a.x + n.y * a.y + n.z * a.z);
        // A level triangle has one height everywhere, and its normal has no horizontal direction
        // to divide by.
        if (n.x == 0 && n.y == 0) {
            *altitude = std::min(*altitude, a.z);
        } else {
            // The rim point where the plane rises highest (smallest z).
            float flat = std::sqrt(n.x * n.x + n.y * n.y);
            // The steepest line through the centre meets the rim at this point and at its
            // opposite. For the slope z = -x with r = 10 the candidates are x = -10 (z = 10) and x
            // = 10 (z = -10), and the second is kept.
            float qx = r * n.x / flat, qy = r * n.y / flat;
            float z1 = -(n.x * qx + n.y * qy + d) / n.z, z2 = -(-n.x * qx - n.y * qy + d) / n.z;
            if (z2 < z1)
                qx = -qx, qy = -qy, z1 = z2;
            // A rim point beyond the triangle lies on the plane but not on the ground, so it is
            // dropped. When no edge was touched the disc is within the triangle, and skipping the
            // test keeps rounding from rejecting the point.
            if (!edgeTouched || InsideTriangle(v, qx, qy))
                *altitude = std::min(*altitude, z1);
        }
    }
    if (flags & WANT_NORMAL)
        AddUnitNormal(a, b, c, normal);
    return true;
}

// Both triangles of every cell of the rectangle inside one chunk.
bool WalkChunk(const Terrain* terrain, const MathCircle& circle, const Rect& cells, uint32_t kx, uint32_t ky,
               uint32_t flags, float* altitude, MathVec3* normal) {
    const CTileMap<float>& heights = terrain->mapMgr.heightMap;
    // Clipping to the chunk gives every cell to exactly one chunk, so no normal is summed twice.
    // Cells 30..35 are walked as 30..32 in chunk 0 and 32..35 in chunk 1.
    uint32_t               cx0 = std::max(cells.x0, kx * CHUNK_SIZE), cy0 = std::max(cells.y0, ky * CHUNK_SIZE);
    uint32_t               cx1 = std::min(cells.x1, (kx + 1) * CHUNK_SIZE), cy1 = std::min(cells.y1, (ky + 1) * CHUNK_SIZE);
    bool                   touched = false;
    for (uint32_t row = cy0; row < cy1; ++row) {
        // Rows count downwards from the map's upper edge while y grows upwards, hence the
        // subtraction.
        float top = terrain->mapRect.y1 - XY_DIST * (float)row - circle.y, bottom = top - XY_DIST;
        for (uint32_t col = cx0; col < cx1; ++col) {
            float left = terrain->mapRect.x0 + XY_DIST * (float)col - circle.x, right = left + XY_DIST;
            Vtx   p00 = {left, top, heights.At(col, row)}, p10 = {right, top, heights.At(col + 1, row)};
            Vtx   p01 = {left, bottom, heights.At(col, row + 1)}, p11 = {right, bottom, heights.At(col + 1, row + 1)};
            // The |= operator does not short-circuit, so both triangles add to the results even
            // after one has touched.
            touched |= TriangleInDisc(p00, p10, p01, circle.radius, flags, altitude, normal);
            touched |= TriangleInDisc(p10, p11, p01, circle.radius, flags, altitude, normal);
        }
    }
    return touched;
}

// The mesh query's walk of one chunk's displayed boxes and triangles.
class MeshAltitude final : public ChunkMeshVisitor {
public:
    // The circle is held by reference and the altitude by pointer, so both must outlive the walk.
    // The stored left and top are the chunk's top-left corner relative to the circle's centre.
    MeshAltitude(Terrain* terrain, Chunk* chunk, const MathCircle& circle, float* altitude)
        : m_terrain(terrain), m_chunk(chunk), m_circle(circle), m_altitude(altitude) {
        m_x0 = chunk->coord.x * CHUNK_SIZE, m_y0 = chunk->coord.y * CHUNK_SIZE;
        m_left = terrain->mapRect.x0 + XY_DIST * (float)m_x0 - circle.x;
        m_top = terrain->mapRect.y1 - XY_DIST * (float)m_y0 - circle.y;
    }
    uint32_t Box(uint32_t n, uint32_t x, uint32_t y, uint32_t size) override {
        float x0 = m_left + XY_DIST * (float)x, y0 = m_top - XY_DIST * (float)y;
        float x1 = x0 + XY_DIST * (float)size, y1 = y0 - XY_DIST * (float)size, r = m_circle.radius, r2 = r * r;
        uint32_t inside = (x0 * x0 + y0 * y0 < r2) + (x1 * x1 + y0 * y0 < r2) + (x0 * x0 + y1 * y1 < r2) +
                          (x1 * x1 + y1 * y1 < r2);
        // A disc is convex, so four corners inside mean the whole box is inside, and its highest
        // point answers without visiting triangles.
        if (inside == 4) {
            float h;
            if (size > 1) {
                h = ChunkBoxPeak(m_terrain, m_chunk, n);
            } else {
                // Boxes of one cell have no peak data, so the four corner heights are read
                // directly.
                const CTileMap<float>& m = m_terrain->mapMgr.heightMap;
                uint32_t               gx = m_x0 + x, gy = m_y0 + y;
                h = std::min(std::min(m.At(gx, gy), m.At(gx + 1, gy)), std::min(m.At(gx, gy + 1), m.At(gx + 1, gy + 1)));
            }
            *m_altitude = std::min(*m_altitude, h);
            return BOX_DONE;
        }
        if (inside)
            return BOX_ENTER;
        // No corner inside does not rule out overlap: the disc may sit within the box or bulge
        // over one side. Comparing with the disc's bounding square may enter a box needlessly, and
        // the triangle tests then reject it.
        return std::max(-r, x0) < std::min(r, x1) && std::max(-r, y1) < std::min(r, y0) ? BOX_ENTER : BOX_SKIP;
    }
    bool Triangle(const int32_t p[3][2], bool split) override {
        const CTileMap<float>& m = m_terrain->mapMgr.heightMap;
        Vtx                    v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = {m_left + XY_DIST * (float)p[i][0], m_top - XY_DIST * (float)p[i][1],
                    m.At(m_x0 + (uint32_t)p[i][0], m_y0 + (uint32_t)p[i][1])};
        // A split triangle is not part of the displayed surface, so it is tested with no flags: it
        // only decides whether its children are walked and must not lower the altitude.
        bool touched = TriangleInDisc(v[0], v[1], v[2], m_circle.radius, split ? 0u : (uint32_t)WANT_ALTITUDE, m_altitude,
                                      nullptr);
        if (touched && !split)
            result = true;
        return touched;
    }
    bool result = false;

private:
    Terrain*          m_terrain;
    Chunk*            m_chunk;
    const MathCircle& m_circle;
    float*            m_altitude;
    uint32_t          m_x0, m_y0;
    float             m_left, m_top;
};

}  // namespace

// Clips the circle's bounding square to the map and converts it to half-open cell and chunk
// ranges. When nothing is left, as for a circle off the map or of zero width, it returns false and
// leaves both outputs unwritten. Chunk ends round up: cell end 32 gives (32 + 31) >> 5 = 1, cell
// end 33 gives 2.
bool TerrainCircleRects(const Terrain* terrain, const MathCircle& circle, Rect* cells, Rect* chunks) {
    const TerrainRect& m = terrain->mapRect;
    float              l = std::max(circle.x - circle.radius, m.x0), r = std::min(circle.x + circle.radius, m.x1);
    float              b = std::max(circle.y - circle.radius, m.y0), t = std::min(circle.y + circle.radius, m.y1);
    // The negated comparisons also reject NaN bounds.
    if (!(l < r) || !(b < t))
        return false;
    *cells = Rect{MathFloatToUnsignedFloor((l - m.x0) / XY_DIST), MathFloatToUnsignedFloor((m.y1 - t) / XY_DIST),
                  MathFloatToUnsignedCeil((r - m.x0) / XY_DIST), MathFloatToUnsignedCeil((m.y1 - b) / XY_DIST)};
    *chunks = Rect{cells->x0 >> CHUNK_SIZE_LOG2, cells->y0 >> CHUNK_SIZE_LOG2,
                   (cells->x1 + CHUNK_SIZE - 1) >> CHUNK_SIZE_LOG2, (cells->y1 + CHUNK_SIZE - 1) >> CHUNK_SIZE_LOG2};
    return true;
}

// Either output may be null. The early exits set altitude to 0 and leave normal unwritten.
bool TerrainQueryAltitude(const Terrain* terrain, const MathCircle& query, float* altitude, float normal[3]) {
    ASSERT(terrain);
    MathCircle circle = query;
    if (!std::isfinite(circle.x) || !std::isfinite(circle.y) || !std::isfinite(circle.radius)) {
        if (altitude)
            *altitude = 0;
        return false;
    }
    ASSERT(circle.radius >= 0);
    // The minimum radius keeps a point query from collapsing to an empty rectangle.
    circle.radius = std::max(circle.radius, 1.0f);
    Rect cells, chunks;
    if (!TerrainCircleRects(terrain, circle, &cells, &chunks)) {
        if (altitude)
            *altitude = 0;
        return false;
    }
    uint32_t flags = (altitude ? (uint32_t)WANT_ALTITUDE : 0u) | (normal ? (uint32_t)WANT_NORMAL : 0u);
    float    high = MATH_INF;
    MathVec3 sum = {0, 0, 0};
    bool     touched = false;
    for (uint32_t ky = chunks.y0; ky < chunks.y1; ++ky)
        for (uint32_t kx = chunks.x0; kx < chunks.x1; ++kx)
            touched |= WalkChunk(terrain, circle, cells, kx, ky, flags, &high, &sum);
    if (normal) {
        // Renormalizing the sum of unit normals gives the mean facing. When nothing was touched
        // the zero factor yields a zero vector instead of a reciprocal root of 0.
        float scale = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
        if (touched)
            MathRecipSqrt(&scale);
        else
            scale = 0;
        normal[0] = sum.x * scale, normal[1] = sum.y * scale, normal[2] = sum.z * scale;
    }
    // Positive z is below level 0, and an untouched high is infinite, so both report level ground
    // facing up. A high of 250 becomes 0, while -40 stays -40. This applies only when the caller
    // asks for the altitude.
    if (altitude && high > 0 && (terrain->createFlags & CREATE_FLAG_LEVEL_ZERO)) {
        *altitude = 0;
        if (normal)
            normal[0] = 0, normal[1] = 0, normal[2] = -1;
        return true;
    }
    if (altitude)
        *altitude = touched ? high : 0;
    return touched;
}

// Like TerrainQueryAltitude, but measured on the triangles on display where a chunk has a
// decimated mesh. The terrain is not const because built chunks go through UpdateFinishChunk on
// the way.
bool TerrainQueryMeshAltitude(Terrain* terrainPtr, const MathCircle& query, float* altitude) {
    ASSERT(terrainPtr);
    ASSERT(terrainPtr->type == TERRAIN_TYPE_CLIENT);
    ASSERT(altitude);
    MathCircle circle = query;
    *altitude = 0;
    if (!std::isfinite(circle.x) || !std::isfinite(circle.y) || !std::isfinite(circle.radius))
        return false;
    ASSERT(circle.radius >= 0);
    circle.radius = std::max(circle.radius, 1.0f);
    Rect cells, chunks;
    if (!TerrainCircleRects(terrainPtr, circle, &cells, &chunks))
        return false;
    float high = MATH_INF;
    bool  touched = false;
    for (uint32_t ky = chunks.y0; ky < chunks.y1; ++ky) {
        for (uint32_t kx = chunks.x0; kx < chunks.x1; ++kx) {
            ASSERT(kx < terrainPtr->chunkMgr.m_gridDims.x && "coord.x < m_gridDims.x");
            ASSERT(ky < terrainPtr->chunkMgr.m_gridDims.y && "coord.y < m_gridDims.y");
            Chunk* chunk = terrainPtr->chunkMgr.Get({kx, ky});
            if (chunk && chunk->ChunkIsBuilt())
                UpdateFinishChunk(terrainPtr, chunk, 3);
            // Asked after UpdateFinishChunk, so that the choice rests on the chunk's state after
            // that call. Chunks without a walkable mesh fall back to the full-resolution grid and
            // feed the same minimum.
            if (!chunk || !ChunkHasMesh(chunk)) {
                touched |= WalkChunk(terrainPtr, circle, cells, kx, ky, WANT_ALTITUDE, &high, nullptr);
                continue;
            }
            // The walker's offsets belong to one chunk, so each chunk gets its own, while high
            // carries over between them.
            MeshAltitude walk(terrainPtr, chunk, circle, &high);
            ChunkWalkMesh(chunk, &walk);
            touched |= walk.result;
        }
    }
    // The altitude was already set to 0 at the start, which is the level to report here.
    if (high > 0 && (terrainPtr->createFlags & CREATE_FLAG_LEVEL_ZERO))
        return true;
    *altitude = touched ? high : 0;
    return touched;
}
