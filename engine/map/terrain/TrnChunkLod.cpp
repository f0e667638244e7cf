// Level of detail of a chunk: errors and peaks of its boxes, the choice of
// boxes from the viewer, their triangulation with the vertices of every
// shared edge agreed on both sides, the index buffer and installation.
//
// Triangulation: every leaf box starts as its two halves. The points every
// box edge must hold are marked on the chunk's 33 x 33 grid: the corners of
// all leaf boxes and, on the chunk's borders, the corners of the boxes the
// neighbours sent as split records. Each box then splits its triangles (with
// the splits of their base neighbours inside the box) until every marked
// point on its boundary is a vertex, and marks every vertex of its own
// boundary; this repeats until no mark is added, so both sides of every box
// edge hold exactly the marked points. The points on a chunk border become
// split records for the neighbour there, which does the same with them.
#include "engine/map/terrain/TrnLod.h"
#include "engine/map/terrain/TrnGraphics.h"

#include <cmath>
#include <cstring>

namespace ITerrain {

// --- Tables --------------------------------------------------------------------

struct BoxInfo {
    // A box of the chunk's quadtree: box n has the children 4n + 1 to 4n + 4, ordered left to
    // right and then top to bottom. triOffset is the bit where the box's triangles start in a
    // set's triangle map. A box shares that range with its descendants, which works because only
    // leaf boxes hold triangles.
    uint8_t  size;
    uint8_t  x, y;
    uint8_t  border;  // 1 left, 2 right, 4 top, 8 bottom chunk border
    uint16_t triOffset;
};

// Grid coordinates from 0 to 32, so 8 bits are enough; sums of two are formed as int.
struct Point {
    int8_t x, y;
};

// The local bintree of a box of one size: node k's apex and hypotenuse ends,
// and its base neighbour inside the box (-1 when its hypotenuse is on the
// box's edge).
struct TriTable {
    // Nodes 0 and 1 are the two halves of the box, and node k has the children 2k + 2 and 2k + 3.
    // The coordinates are local to the box, so one table serves all boxes of a size.
    uint32_t count;
    Point (*verts)[3];
    int16_t* base;
};

static BoxInfo  s_box[BOX_NODES];
static TriTable s_tri[6];  // by log2 of the size
static uint16_t s_vertexIndex[CHUNK_VERTS * CHUNK_VERTS];
static bool     s_tablesBuilt;
static float    s_lodFactor = 1.0f;

static uint32_t Log2(uint32_t size) { return MathHighBitPos(size); }

// The count is 2 + 4 + 8 and so on, down to triangles that are half a grid square: size 1 has 2
// nodes, size 2 has 14 and size 32 has 4094.
static void BuildTriTable(uint32_t size) {
    TriTable& t = s_tri[Log2(size)];
    t.count = 4 * size * size - 2;
    t.verts = (Point(*)[3])MEMALLOC(sizeof(Point[3]) * t.count, 0);
    t.base = (int16_t*)MEMALLOC(sizeof(int16_t) * t.count, 0);
    int8_t a = (int8_t)size;
    t.verts[0][0] = {0, 0}, t.verts[0][1] = {0, a}, t.verts[0][2] = {a, 0};
    t.verts[1][0] = {a, a}, t.verts[1][1] = {a, 0}, t.verts[1][2] = {0, a};
    // Each triangle is cut from its apex to the midpoint of its hypotenuse, which becomes the apex
    // of both children. The order of the ends keeps the parent's winding, so every node winds the
    // same way.
    for (uint32_t j = 0; 2 * j + 3 < t.count; ++j) {
        Point A = t.verts[j][0], v0 = t.verts[j][1], v1 = t.verts[j][2];
        Point m = {(int8_t)((v0.x + v1.x) / 2), (int8_t)((v0.y + v1.y) / 2)};
        t.verts[2 * j + 2][0] = m, t.verts[2 * j + 2][1] = A, t.verts[2 * j + 2][2] = v0;
        t.verts[2 * j + 3][0] = m, t.verts[2 * j + 3][1] = v1, t.verts[2 * j + 3][2] = A;
    }
    // Base neighbours: the other node of the same depth on the same hypotenuse.
    for (uint32_t k = 0; k < t.count; ++k) {
        t.base[k] = -1;
        // Finds the range of nodes with k's depth. For k = 7 the ranges tried start at 0, 2 and 6,
        // with 2, 4 and 8 nodes, and the last holds it.
        uint32_t depthStart = 0, depthCount = 2;
        while (k >= depthStart + depthCount)
            depthStart += depthCount, depthCount *= 2;
        for (uint32_t o = depthStart; o < depthStart + depthCount; ++o) {
            if (o == k)
                continue;
            const Point *p = t.verts[k], *q = t.verts[o];
            // With equal winding, two triangles on opposite sides of a hypotenuse list its ends in
            // opposite order. Nodes 0 and 1 are each other's base neighbours in this way.
            if (p[1].x == q[2].x && p[1].y == q[2].y && p[2].x == q[1].x && p[2].y == q[1].y) {
                t.base[k] = (int16_t)o;
                break;
            }
        }
    }
}

// The number of the box of a size whose origin is (x, y).
static uint32_t BoxAt(uint32_t size, uint32_t x, uint32_t y) {
    uint32_t n = 0;
    // Each pass goes down one level and takes the child by one bit of x and y. For size 8 at (24,
    // 16) the first pass gives 4 and the second 4 * 4 + 1 + 1 = 18. The size must be a power of
    // two and the origin a multiple of it.
    for (uint32_t s = CHUNK_SIZE; s > size;) {
        s /= 2;
        n = 4 * n + 1 + ((y & s) ? 2 : 0) + ((x & s) ? 1 : 0);
    }
    return n;
}

// Builds the shared tables on the first call and returns at once afterwards. The static helpers
// below read the tables without calling it, so each entry point that leads to them has to call it
// first.
static void BuildTables() {
    if (s_tablesBuilt)
        return;
    s_tablesBuilt = true;
    s_box[0] = {32, 0, 0, 15, 0};
    for (uint32_t n = 0; n < SPLIT_NODES; ++n) {
        const BoxInfo& p = s_box[n];
        uint8_t        m = p.size / 2;
        for (uint32_t c = 0; c < 4; ++c) {
            BoxInfo& b = s_box[4 * n + 1 + c];
            b.size = m;
            b.x = (uint8_t)(p.x + (c & 1) * m);
            b.y = (uint8_t)(p.y + (c >> 1) * m);
            b.border = (uint8_t)((b.x == 0) | (b.x + m == 32) << 1 | (b.y == 0) << 2 | (b.y + m == 32) << 3);
            // Child c gets the c-th quarter of the parent's bits. Box 4, the last child of the
            // root, has m = 16 and starts at 3 * 4 * 16 * 16 = 3072; it uses 1022 of its 1024
            // bits.
            b.triOffset = (uint16_t)(p.triOffset + c * 4 * m * m);
        }
    }
    for (uint32_t size = 1; size <= 32; size *= 2)
        BuildTriTable(size);
    // Vertex numbers: corners, centre, then the apexes of the chunk's triangle
    // bintree level by level.
    for (uint16_t& v : s_vertexIndex)
        v = 0xffff;
    // Going breadth first gives the vertices of coarse triangles the low numbers.
    // ChunkBuildIndexBuffer relies on this: a coarse mesh then needs only a short run of vertices
    // from the start, 4 for a chunk that is one box of two triangles.
    uint16_t next = 0;
    const Point first[5] = {{0, 32}, {0, 0}, {32, 0}, {32, 32}, {16, 16}};
    for (const Point& p : first)
        s_vertexIndex[p.y * CHUNK_VERTS + p.x] = next++;
    TArray<Point> level, deeper;  // triangles as apex, hypotenuse ends
    Point         halves[6] = {{0, 0}, {0, 32}, {32, 0}, {32, 32}, {32, 0}, {0, 32}};
    level.Append(halves, 6);
    while (level.Count()) {
        deeper.SetCount(0);
        for (uint32_t i = 0; i < level.Count(); i += 3) {
            Point A = level[i], v0 = level[i + 1], v1 = level[i + 2];
            // A hypotenuse of one grid step has no grid point between its ends, so this branch
            // stops.
            if (abs(v0.x - v1.x) + abs(v0.y - v1.y) < 2)
                continue;
            Point m = {(int8_t)((v0.x + v1.x) / 2), (int8_t)((v0.y + v1.y) / 2)};
            uint16_t& index = s_vertexIndex[m.y * CHUNK_VERTS + m.x];
            // The midpoint of an inner hypotenuse is met from both of its triangles, and the first
            // visit numbers it.
            if (index == 0xffff)
                index = next++;
            Point children[6] = {m, A, v0, m, v1, A};
            deeper.Append(children, 6);
        }
        level = deeper;
    }
    // Every one of the 33 * 33 points must have received exactly one number.
    ASSERT(next == CHUNK_VERTS * CHUNK_VERTS);
}

// x and y are local to the chunk and run from 0 to 32 inclusive.
uint16_t ChunkVertexIndex(uint32_t x, uint32_t y) {
    BuildTables();
    return s_vertexIndex[y * CHUNK_VERTS + x];
}

// Measure divides by this factor, so it must not be 0. A larger factor gives smaller measures and
// with them smaller boxes at the same distance.
float ChunkLodFactor() { return s_lodFactor; }
void  ChunkSetLodFactor(float factor) { s_lodFactor = factor; }

// --- Box and triangle maps ---------------------------------------------------------

static bool BitTest(const uint8_t* map, uint32_t bit) { return (map[bit / 8] >> (bit % 8)) & 1; }
static void BitSet(uint8_t* map, uint32_t bit) { map[bit / 8] |= (uint8_t)(1 << (bit % 8)); }

// The root always exists and has no bit. The byte before the bits is skipped, and box n is bit n -
// 1 after it, so boxes 1 to 4 are bits 0 to 3.
static bool BoxExists(ChunkBox* set, uint32_t n) { return !n || BitTest(set->BoxMap() + 1, n - 1); }
// BoxSplit sets all four children together, so testing the first is enough. The bound comes first
// because boxes of size 1 have no children in the map.
static bool BoxIsSplit(ChunkBox* set, uint32_t n) { return n < SPLIT_NODES && BoxExists(set, 4 * n + 1); }

// Box n must be a leaf of the set: one leaf becomes four, hence the 3 added. The checksum takes in
// the running leaf count, so it depends on the order of the splits; two sets compare equal only if
// they were built in the same order. Splitting box 0 and then box 1 gives 4 and then 4 + 65542 =
// 65546.
static void BoxSplit(ChunkBox* set, uint32_t n) {
    ASSERT(n < SPLIT_NODES);
    for (uint32_t c = 0; c < 4; ++c)
        BitSet(set->BoxMap() + 1, 4 * n + c);
    set->leafCount += 3;
    set->checksum += (n ^ set->leafCount) | n << 16;
}

// The maps are copied but the leaf chain is moved, so the source is left without leaves until they
// are collected again or moved back.
static void CopySet(ChunkBox* to, ChunkBox* from) {
    memcpy(to->maps, from->maps, BOX_MAP_BYTES + TRI_MAP_BYTES);
    to->leafCount = from->leafCount;
    to->checksum = from->checksum;
    to->leaves.MoveFrom(&from->leaves);
}

// A view of one box's triangles within the set's triangle map. It owns nothing, and writes through
// it change the set.
struct BoxTris {
    uint8_t*        map;
    uint32_t        offset;
    const TriTable* table;
    uint32_t        x, y;

    BoxTris(ChunkBox* set, uint32_t n) {
        map = set->TriMap();
        offset = s_box[n].triOffset;
        table = &s_tri[Log2(s_box[n].size)];
        x = s_box[n].x, y = s_box[n].y;
    }
    bool Exists(uint32_t k) const { return BitTest(map, offset + k); }
    // Children are set in pairs, so the first one answers for both; nodes of the last level have
    // none.
    bool IsSplit(uint32_t k) const { return 2 * k + 2 < table->count && Exists(2 * k + 2); }
    void Set(uint32_t k) { BitSet(map, offset + k); }
    // Nodes 2 and 3 give 0, nodes 4 and 5 give 1. Nodes 0 and 1 have no parent and must not be
    // passed.
    uint32_t Parent(uint32_t k) const { return (k - 2) / 2; }

    // Splits node k, its missing ancestors and its base neighbour.
    void Split(uint32_t k) {
        // The recursion through missing ancestors ends at nodes 0 and 1, which Rebuild sets for
        // every leaf box before any split.
        if (IsSplit(k) || 2 * k + 3 >= table->count)
            return;
        if (!Exists(k))
            Split(Parent(k));
        // The triangle across the hypotenuse is cut at the same midpoint. Without that the new
        // vertex would lie in the middle of its edge and leave a crack inside the box. A base of
        // -1 lies on the box's edge, where the marks in Rebuild do this work.
        int32_t base = table->base[k];
        if (base >= 0 && !Exists((uint32_t)base))
            Split(Parent((uint32_t)base));
        Set(2 * k + 2), Set(2 * k + 3);
        if (base >= 0 && !IsSplit((uint32_t)base))
            Set(2 * base + 2), Set(2 * base + 3);
    }
};

// The sign tells on which side of the line from o through a the point lies; 0 means on the line.
static int64_t Cross(Point o, Point a, int px, int py) {
    return (int64_t)(a.x - o.x) * (py - o.y) - (int64_t)(a.y - o.y) * (px - o.x);
}

// Whether point (px, py) (box-local) lies in the closed triangle.
static bool Contains(const Point* v, int px, int py) {
    // Accepts either winding and counts the edges as inside, so a point on a shared edge lies in
    // both triangles and callers take the first they test.
    int64_t a = Cross(v[0], v[1], px, py), b = Cross(v[1], v[2], px, py), c = Cross(v[2], v[0], px, py);
    return (a <= 0 && b <= 0 && c <= 0) || (a >= 0 && b >= 0 && c >= 0);
}

static bool IsVertex(const Point* v, int px, int py) {
    for (int i = 0; i < 3; ++i)
        if (v[i].x == px && v[i].y == py)
            return true;
    return false;
}

// Splits the box's triangles until the boundary point (px, py) is a vertex.
static void RefineTo(BoxTris* box, int px, int py) {
    for (;;) {
        // Goes down from the half that holds the point to the unsplit triangle there and splits
        // it, then starts again from the top. In a box of size 2, point (1, 0) needs two splits:
        // node 0 is cut at (1, 1), then its child 3 at (1, 0). The point must lie in the box,
        // since the second half is assumed when the first does not hold it.
        uint32_t k = Contains(box->table->verts[0], px, py) ? 0 : 1;
        while (box->IsSplit(k))
            k = Contains(box->table->verts[2 * k + 2], px, py) ? 2 * k + 2 : 2 * k + 3;
        if (IsVertex(box->table->verts[k], px, py) || 2 * k + 3 >= box->table->count)
            return;
        box->Split(k);
    }
}

// --- Errors and peaks --------------------------------------------------------------

static float Height(Terrain* t, Chunk* c, uint32_t x, uint32_t y) {
    // x or y of 32 reads the first column or row of the next chunk, so neighbours see the same
    // heights on their common border.
    return t->mapMgr.heightMap.At(c->coord.x * CHUNK_SIZE + x, c->coord.y * CHUNK_SIZE + y);
}

static Chunk* ChunkOf(Terrain* t, Coord coord) { return t->chunkMgr.Get(coord); }

}  // namespace ITerrain

namespace ITerrain {

// For each box that can be split, measures how far the heights stray from the two triangles
// through its corners. ChunkPredecimate weighs these errors when it chooses box sizes.
void ChunkComputeErrors(Terrain* t, Coord coord) {
    BuildTables();
    Chunk* c = ChunkOf(t, coord);
    ASSERT(c);
    for (uint32_t n = 0; n < SPLIT_NODES; ++n) {
        const BoxInfo& b = s_box[n];
        uint32_t       s = b.size;
        MathVec3 tl = {0, 0, Height(t, c, b.x, b.y)}, tr = {s * XY_DIST, 0, Height(t, c, b.x + s, b.y)},
                 bl = {0, s * XY_DIST, Height(t, c, b.x, b.y + s)}, br = {s * XY_DIST, s * XY_DIST,
                                                                            Height(t, c, b.x + s, b.y + s)};
        MathPlane planes[2];
        MathPlaneFromPoints(&planes[0], bl, tr, tl);
        MathPlaneFromPoints(&planes[1], tr, bl, br);
        double sum = 0;
        for (uint32_t r = 0; r <= s; ++r) {
            for (uint32_t col = 0; col <= s; ++col) {
                // The planes meet on the diagonal from bottom left to top right, the same cut as
                // the two halves in the triangle tables; points on it use the first plane.
                const MathPlane& p = planes[r + col <= s ? 0 : 1];
                float d = p.x * col * XY_DIST + p.y * r * XY_DIST + p.z * Height(t, c, b.x + col, b.y + r) + p.distance;
                sum += (double)d * d;
            }
        }
        // The root of the summed squares is divided by the number of points, not by its root. In a
        // box of size 2, a single point with d = 9 gives 4 * 9 / 9 = 4. The cap at 255 keeps large
        // errors from wrapping in the byte.
        float error = 4 * sqrtf((float)sum) / (float)((s + 1) * (s + 1));
        c->m_errorField[n] = (uint8_t)(error >= 255 ? 255 : MathFloatToUnsigned(error));
    }
}

// The peak kept here is the vertex with the smallest stored height value in the box. Its vertex
// number is stored, which ChunkBoxPeak turns back into a point.
void ChunkComputePeaks(Terrain* t, Coord coord) {
    BuildTables();
    Chunk*    c = ChunkOf(t, coord);
    uint16_t* peaks = c->Peaks();
    float     peakHeight[SPLIT_NODES];
    // Children have higher numbers than their parent, so counting down has all four ready when the
    // parent picks among them. Boxes of size 2 are the bottom of this walk and scan their 9 points
    // directly.
    for (int32_t n = SPLIT_NODES - 1; n >= 0; --n) {
        const BoxInfo& b = s_box[n];
        if (b.size == 2) {
            float    best = INFINITY;
            uint32_t bx = 0, by = 0;
            for (uint32_t y = 0; y <= 2; ++y)
                for (uint32_t x = 0; x <= 2; ++x)
                    if (Height(t, c, b.x + x, b.y + y) < best)
                        best = Height(t, c, b.x + x, b.y + y), bx = b.x + x, by = b.y + y;
            peaks[n] = ChunkVertexIndex(bx, by);
            peakHeight[n] = best;
            continue;
        }
        uint32_t first = 4 * n + 1, pick = first;
        for (uint32_t k = first + 1; k < first + 4; ++k)
            if (peakHeight[k] < peakHeight[pick])
                pick = k;
        peaks[n] = peaks[pick];
        peakHeight[n] = peakHeight[pick];
    }
    c->maxHeight = -INFINITY, c->minHeight = INFINITY;
    for (uint32_t y = 0; y <= CHUNK_SIZE; ++y) {
        for (uint32_t x = 0; x <= CHUNK_SIZE; ++x) {
            float h = Height(t, c, x, y);
            c->maxHeight = h > c->maxHeight ? h : c->maxHeight;
            c->minHeight = h < c->minHeight ? h : c->minHeight;
        }
    }
}

// --- Box choice ---------------------------------------------------------------------

static float Measure(const float viewer[3], float x, float y, float z) {
    // Distance with a fourth-power term that matters only far away: at d = 10000 it adds 1000,
    // giving 11000 / 5000 = 2.2 for a factor of 1. The result is used as a rough box size.
    float dx = x - viewer[0], dy = y - viewer[1], dz = z - viewer[2];
    float d = sqrtf(dx * dx + dy * dy + dz * dz);
    return (d + 1e-13f * d * d * d * d) / (5000.0f * s_lodFactor);
}

// The flag keeps a chunk from entering the list twice; ChunkTriangulate clears it.
static void QueueTriangulation(Chunk* chunk, TArray<Coord>* list) {
    if (chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
        return;
    chunk->flags |= CHUNK_FLAG_AWAITING_TRIANGULATION;
    list->Add(chunk->coord);
}

// Chooses new boxes into boxes[0] after saving the old set in boxes[1]. If the choice changed, the
// chunk goes on using the old set until ChunkTriangulate has rebuilt the triangles. Neighbours
// across a changed border are queued as well, because their triangles must meet the new edge.
void ChunkPredecimate(Terrain*, Chunk* c, const float viewer[3], TArray<Coord>* list) {
    BuildTables();
    ChunkBox* current = &c->boxes[0];
    ChunkBox* previous = &c->boxes[1];
    CopySet(previous, current);
    uint32_t changedEdges = 0;
    bool     changed;
    if (c->FlagTest(CHUNK_FLAG_LEVEL0)) {
        // At level 0 every box is split down to size 1, 32 * 32 = 1024 leaves. The checksum is a
        // marker here, not a sum, and tells on the next call that the set was already full.
        changed = previous->checksum != 0xffffffffu;
        memset(current->maps, 0xff, BOX_MAP_BYTES);
        current->leafCount = 1024;
        current->checksum = 0xffffffffu;
        if (changed)
            changedEdges = 15;
    } else {
        float corner[4];
        for (uint32_t i = 0; i < 4; ++i) {
            // Bit 0 of i moves right and bit 1 moves down the grid, where world y falls.
            float x = c->originX0 + (i & 1) * CHUNK_DIMS_UNITS, y = c->originY1 - (i >> 1) * CHUNK_DIMS_UNITS;
            corner[i] = Measure(viewer, x, y, c->cornerHeights[i]);
        }
        memset(current->maps, 0, BOX_MAP_BYTES);
        current->maps[0] = 255;
        current->leafCount = 1;
        current->checksum = 0;
        uint16_t stack[SPLIT_NODES];
        uint32_t top = 0;
        stack[top++] = 0;
        while (top) {
            uint32_t       n = stack[--top];
            const BoxInfo& b = s_box[n];
            uint32_t       B = b.size;
            ASSERT(B >= 2 && "boxSize >= 2");
            // The measures at the chunk's corners are blended at the box's top left corner and not
            // at its centre.
            float u = b.x / 32.0f, w = b.y / 32.0f;
            float v = ((1 - u) * (1 - w) * corner[0] + u * (1 - w) * corner[1] + (1 - u) * w * corner[2] +
                       u * w * corner[3]) *
                      2 / 3;
            // The wanted size is the largest power of two not above 2 * floor(v) + 1: v = 0.9
            // gives 1, v = 1.5 gives 2 and v = 4.2 gives 8. The clamp keeps the conversion to an
            // integer in range.
            uint32_t C = 1u << MathHighBitPos(2 * (uint32_t)(v < 0 ? 0 : v > 1e6f ? 1e6f : v) + 1);
            uint32_t candidate = n;
            if (C >= B) {
                C = B;
            } else {
                // Steps to the first descendant of size C, as a sample for the merging below. From
                // B = 8 to C = 2 this is two steps, to 4n + 1 and then 16n + 5.
                for (uint32_t s = B; s > C; s /= 2)
                    candidate = 4 * candidate + 1;
            }
            if ((candidate % 4 == 1 || candidate == 0) && C < B) {
                // Grows the size back while the parent's error is at most 6 above that of each of
                // its four children. A parent of 10 over children of 4, 5, 9 and 3 stops it, since
                // 10 - 3 = 7. Boxes of size 1 have no stored error and count as 0.
                while (C < B) {
                    uint32_t parent = (candidate - 1) / 4;
                    int32_t  D = c->m_errorField[parent];
                    bool     merge = true;
                    for (uint32_t k = 0; k < 4; ++k) {
                        uint32_t sibling = candidate + k;
                        int32_t  e = sibling < SPLIT_NODES ? c->m_errorField[sibling] : 0;
                        merge = merge && D - e <= 6;
                    }
                    if (!merge)
                        break;
                    candidate = parent;
                    C *= 2;
                }
            }
            // A rough box is split once even when distance alone would keep it whole; its children
            // then decide for themselves.
            if (C == B && c->m_errorField[n] > 40)
                C = B / 2;
            if (C < B) {
                BoxSplit(current, n);
                // Only a box whose split state differs from the old set touches the neighbours,
                // and only across the chunk borders it lies on.
                if (!BoxIsSplit(previous, n))
                    changedEdges |= b.border;
                // The children are pushed last to first so that they are taken in order. This
                // fixed order makes the checksums of two calls comparable. Boxes of size 1 cannot
                // be split and are not pushed.
                if (B > 2)
                    for (uint32_t k = 4; k >= 1; --k)
                        stack[top++] = (uint16_t)(4 * n + k);
            } else if (BoxIsSplit(previous, n)) {
                changedEdges |= b.border;
            }
        }
        changed = current->leafCount != previous->leafCount || current->checksum != previous->checksum;
    }
    ASSERT(!c->m_splitsToBeSent);
    // New vertices call for new triangles even when the boxes stayed the same.
    if (c->FlagTest(CHUNK_FLAG_VERTICES_REBUILT)) {
        c->flags &= ~CHUNK_FLAG_VERTICES_REBUILT;
        changed = true;
    }
    if (c->FlagTest(CHUNK_FLAG_NEW_CHUNK))
        changedEdges = 15;
    // boxes[1] still holds a complete set, leaves included, so the chunk keeps a usable mesh while
    // it waits.
    if (changed) {
        c->inUse = previous;
        QueueTriangulation(c, list);
    } else {
        // CopySet moved the leaves away at the start; with the same boxes they are still right and
        // go back.
        current->leaves.MoveFrom(&previous->leaves);
        memcpy(current->TriMap(), previous->TriMap(), TRI_MAP_BYTES);
    }
    // The border bits of BoxInfo in the order of the directions: left, right, top, bottom.
    static const uint32_t edgeBit[DIRECTIONS] = {1, 2, 4, 8};
    for (uint32_t d = 0; d < DIRECTIONS; ++d) {
        Chunk* n = c->neighbours[d];
        if ((changedEdges & edgeBit[d]) && n && n->ChunkIsBuilt())
            QueueTriangulation(n, list);
    }
}

// --- Triangulation ---------------------------------------------------------------

static const int32_t s_dirX[DIRECTIONS] = {-1, 1, 0, 0};
// Opposite directions are paired as 0 and 1, 2 and 3, so d ^ 1 is the way back.
static const int32_t s_dirY[DIRECTIONS] = {0, 0, -1, 1};

// The grid neighbour in a direction, built or not; null past the map.
static Chunk* GridNeighbour(Terrain* t, Chunk* c, uint32_t d) {
    // Signed arithmetic lets a step left of column 0 become -1 and be refused. A cell inside the
    // map that holds no chunk yet gives null too.
    int32_t x = (int32_t)c->coord.x + s_dirX[d], y = (int32_t)c->coord.y + s_dirY[d];
    if (x < 0 || y < 0 || x >= (int32_t)t->chunkDims.x || y >= (int32_t)t->chunkDims.y)
        return nullptr;
    return t->chunkMgr.Get({(uint32_t)x, (uint32_t)y});
}

// The two corners of box n on its edge facing direction d.
static void EdgeCorners(uint32_t n, uint32_t d, Point out[2]) {
    const BoxInfo& b = s_box[n];
    int8_t x0 = (int8_t)b.x, y0 = (int8_t)b.y, x1 = (int8_t)(b.x + b.size), y1 = (int8_t)(b.y + b.size);
    switch (d) {
        case 0: out[0] = {x0, y0}, out[1] = {x0, y1}; break;
        case 1: out[0] = {x1, y0}, out[1] = {x1, y1}; break;
        case 2: out[0] = {x0, y0}, out[1] = {x1, y0}; break;
        default: out[0] = {x0, y1}, out[1] = {x1, y1}; break;
    }
}

// One bit for each point of the chunk's grid. Mark reports whether the point was new, which is how
// Rebuild learns that another round is needed.
struct Marks {
    uint8_t bits[(CHUNK_VERTS * CHUNK_VERTS + 7) / 8];
    bool    Test(int x, int y) const { return BitTest(bits, y * CHUNK_VERTS + x); }
    bool    Mark(int x, int y) {
        if (Test(x, y))
            return false;
        BitSet(bits, y * CHUNK_VERTS + x);
        return true;
    }
};

// Walks the box map depth first and lists the unsplit boxes, replacing the leaves from before.
static void CollectLeaves(ChunkBox* set) {
    set->leaves.Clear();
    uint16_t stack[BOX_NODES];
    uint32_t top = 0;
    stack[top++] = 0;
    while (top) {
        uint32_t n = stack[--top];
        if (BoxIsSplit(set, n)) {
            for (uint32_t k = 4; k >= 1; --k)
                stack[top++] = (uint16_t)(4 * n + k);
        } else {
            set->leaves.Add((uint16_t)n);
        }
    }
}

// Marks every vertex of the box's triangles on its boundary; true when a
// mark was new.
static bool MarkBoundary(BoxTris* box, uint32_t size, Marks* marks) {
    bool     added = false;
    // A depth-first walk leaves at most one sibling waiting per level, and the largest box has 11
    // levels, so 64 entries are ample.
    uint16_t stack[64];
    uint32_t top = 0;
    stack[top++] = 1, stack[top++] = 0;
    while (top) {
        uint32_t k = stack[--top];
        if (box->IsSplit(k)) {
            stack[top++] = (uint16_t)(2 * k + 3), stack[top++] = (uint16_t)(2 * k + 2);
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            Point p = box->table->verts[k][i];
            // The test is on local coordinates while the mark is on the chunk's grid. Mark runs
            // for every point because |= does not stop at the first new one.
            if (p.x == 0 || p.y == 0 || p.x == (int)size || p.y == (int)size)
                added |= marks->Mark(box->x + p.x, box->y + p.y);
        }
    }
    return added;
}

// Rebuilds the triangles of the chunk's current set; returns the split
// records per direction in records.
static void Rebuild(Terrain* t, Chunk* c, TArray<uint16_t> records[DIRECTIONS]) {
    ChunkBox* set = &c->boxes[0];
    CollectLeaves(set);
    memset(set->TriMap(), 0, TRI_MAP_BYTES);
    Marks marks;
    memset(&marks, 0, sizeof(marks));
    for (uint32_t i = 0; i < set->leaves.Count(); ++i) {
        uint32_t       n = set->leaves.Get(i);
        const BoxInfo& b = s_box[n];
        BoxTris        box(set, n);
        box.Set(0), box.Set(1);
        marks.Mark(b.x, b.y), marks.Mark(b.x + b.size, b.y);
        marks.Mark(b.x, b.y + b.size), marks.Mark(b.x + b.size, b.y + b.size);
    }
    // The neighbour's list for the opposite direction names boxes in this chunk's own numbering,
    // so their corners on the common edge can be marked directly.
    for (uint32_t d = 0; d < DIRECTIONS; ++d) {
        Chunk* n = c->neighbours[d];
        if (!n)
            continue;
        for (uint16_t r : n->splits[d ^ 1]) {
            Point corners[2];
            EdgeCorners(r, d, corners);
            marks.Mark(corners[0].x, corners[0].y), marks.Mark(corners[1].x, corners[1].y);
        }
    }
    // With 1024 leaves every grid point is already marked as a corner and no triangle can be split
    // further.
    if (set->leafCount < 1024) {
        // A vertex marked by a later box may lie on the edge of an earlier one, which only sees it
        // in the next round. The loop ends because marks are only added and the grid has 1089
        // points.
        for (bool added = true; added;) {
            added = false;
            for (uint32_t i = 0; i < set->leaves.Count(); ++i) {
                uint32_t       n = set->leaves.Get(i);
                const BoxInfo& b = s_box[n];
                BoxTris        box(set, n);
                for (int j = 0; j <= b.size; ++j) {
                    const int pts[4][2] = {{j, 0}, {j, b.size}, {0, j}, {b.size, j}};
                    for (const auto& p : pts)
                        if (marks.Test(b.x + p[0], b.y + p[1]))
                            RefineTo(&box, p[0], p[1]);
                }
                added |= MarkBoundary(&box, b.size, &marks);
            }
        }
    }
    // The points on each border, as boxes of the neighbour between them.
    for (uint32_t d = 0; d < DIRECTIONS; ++d) {
        records[d].SetCount(0);
        if (!GridNeighbour(t, c, d))
            continue;
        int prev = 0;
        for (int j = 1; j <= (int)CHUNK_SIZE; ++j) {
            int x = d == 0 ? 0 : d == 1 ? 32 : j, y = d == 2 ? 0 : d == 3 ? 32 : j;
            if (!marks.Test(x, y))
                continue;
            // Each gap between neighbouring marks is one triangle edge, so its length is a power
            // of two and it starts at a multiple of it. Marks at 0, 8, 16 and 32 on the right
            // border give boxes 5, 7 and 3 on the left side of the neighbour.
            uint32_t s = (uint32_t)(j - prev);
            // A border with no point between its corners asks nothing of the neighbour and leaves
            // the list empty.
            if (s < CHUNK_SIZE) {
                uint32_t along = (uint32_t)prev;
                uint32_t bx = d == 0 ? CHUNK_SIZE - s : d == 1 ? 0 : along;
                uint32_t by = d == 2 ? CHUNK_SIZE - s : d == 3 ? 0 : along;
                records[d].Add((uint16_t)BoxAt(s, bx, by));
            }
            prev = j;
        }
    }
}

static bool Contains(const TArray<uint16_t>& list, uint16_t value) {
    for (uint16_t v : list)
        if (v == value)
            return true;
    return false;
}

// One bit per direction keeps a send from being queued twice; ChunkReceiveSplits clears it on the
// sender.
static void QueueSend(Chunk* c, uint32_t d, TArray<SendRecord>* sendList) {
    if (c->m_splitsToBeSent & (1 << d))
        return;
    c->m_splitsToBeSent |= (uint8_t)(1 << d);
    sendList->Add({c->coord.x, c->coord.y, d});
}

// Rebuilds and installs the new split records: records the neighbour lacks
// are sent; a neighbour that lost records is triangulated again.
static void RebuildAndSend(Terrain* t, Chunk* c, TArray<Coord>* triangulateList, TArray<SendRecord>* sendList) {
    TArray<uint16_t> records[DIRECTIONS];
    Rebuild(t, c, records);
    for (uint32_t d = 0; d < DIRECTIONS; ++d) {
        TArray<uint16_t>& old = c->splits[d];
        // Equal counts can still hide a change, so both lists are searched: a box of 16 replaced
        // by two of 8 is a gain and a loss at once.
        bool              gained = false, lost = old.Count() > records[d].Count();
        for (uint16_t r : records[d])
            gained |= !Contains(old, r);
        for (uint16_t r : old)
            lost |= !Contains(records[d], r);
        old = records[d];
        Chunk* n = GridNeighbour(t, c, d);
        if (n && n->ChunkIsBuilt()) {
            // Bit d ^ 1 in the neighbour's edgeBits records that this chunk has split records for
            // it; ChunkQueueSends reads it to have them sent.
            if (old.Count())
                n->edgeBits |= (uint8_t)(1 << (d ^ 1));
            else
                n->edgeBits &= (uint8_t) ~(1 << (d ^ 1));
        }
        // Sent even if the neighbour is not built yet, unlike the two cases that change or queue
        // the neighbour itself.
        if (gained && n)
            QueueSend(c, d, sendList);
        // Fewer records may let the neighbour drop triangles, which needs a new triangulation
        // there. Calls from ChunkReceiveSplits pass no list, so a loss found then queues nothing.
        if (lost && n && n->ChunkIsBuilt() && triangulateList)
            QueueTriangulation(n, triangulateList);
    }
}

// Finishes what ChunkPredecimate started: rebuilds boxes[0], makes it the set in use and returns
// the old set's leaf nodes to the pool. The chunk must have been queued through its flag.
uint32_t ChunkTriangulate(Terrain* t, Chunk* c, TArray<Coord>* triangulateList, TArray<SendRecord>* sendList) {
    ASSERT(c->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION));
    BuildTables();
    RebuildAndSend(t, c, triangulateList, sendList);
    c->flags &= ~(CHUNK_FLAG_NEW_CHUNK | CHUNK_FLAG_AWAITING_TRIANGULATION);
    c->inUse = &c->boxes[0];
    c->boxes[1].leaves.Clear();
    return 0;
}

// Asks each built neighbour with records for this chunk to send them, in its own direction towards
// here.
void ChunkQueueSends(Terrain*, Chunk* c, TArray<SendRecord>* sendList) {
    for (uint32_t d = 0; d < DIRECTIONS; ++d) {
        Chunk* n = c->neighbours[d];
        if ((c->edgeBits & (1 << d)) && n && n->ChunkIsBuilt())
            QueueSend(n, d ^ 1, sendList);
    }
}

// The direction is the sender's. The records are not passed along: Rebuild reads them from the
// sender's splits through the receiver's neighbours. The rebuild may gain records of its own and
// queue further sends, so an exchange can spread from chunk to chunk.
void ChunkReceiveSplits(Terrain* t, Chunk* sender, Chunk* receiver, uint32_t direction,
                        TArray<SendRecord>* sendList) {
    ASSERT(direction < DIRECTIONS);
    // Cleared before the early return, so the sender can queue this direction again later.
    sender->m_splitsToBeSent &= (uint8_t) ~(1 << direction);
    if (receiver->inUse != &receiver->boxes[0])
        return;  // awaiting its own triangulation, which reads the records
    RebuildAndSend(t, receiver, nullptr, sendList);
}

// --- Displayed mesh --------------------------------------------------------------------

bool ChunkHasMesh(const Chunk* c) {
    return c->ChunkIsBuilt() && c->inUse && !c->FlagTest(CHUNK_FLAG_MODEL_HD | CHUNK_FLAG_HIGH_DETAIL);
}

// Reports every triangle from the two halves downwards, split ones included, and goes below a
// split one only if the visitor returns true. A visitor can thus reject a large triangle with all
// it contains.
static void WalkBoxTriangles(ChunkBox* set, uint32_t n, ChunkMeshVisitor* visitor) {
    BoxTris  box(set, n);
    uint16_t stack[128];
    uint32_t top = 0;
    stack[top++] = 1, stack[top++] = 0;
    while (top) {
        uint32_t k = stack[--top];
        bool     split = box.IsSplit(k);
        int32_t  points[3][2];
        for (int v = 0; v < 3; ++v)
            points[v][0] = (int32_t)box.x + box.table->verts[k][v].x, points[v][1] = (int32_t)box.y + box.table->verts[k][v].y;
        // Clockwise seen from above (y up) is counter-clockwise on the grid, whose rows run down.
        if ((points[1][0] - points[0][0]) * (points[2][1] - points[0][1]) -
                (points[1][1] - points[0][1]) * (points[2][0] - points[0][0]) < 0)
            for (int a = 0; a < 2; ++a) {
                int32_t spare = points[1][a];
                points[1][a] = points[2][a], points[2][a] = spare;
            }
        if (visitor->Triangle(points, split) && split && top + 2 <= 128)
            stack[top++] = (uint16_t)(2 * k + 3), stack[top++] = (uint16_t)(2 * k + 2);
    }
}

// Walks the set in use, which is the old one while the chunk awaits triangulation. inUse must not
// be null.
void ChunkWalkMesh(Chunk* c, ChunkMeshVisitor* visitor) {
    BuildTables();
    ChunkBox* set = c->inUse;
    // An unsplit root is reported as box 0; a split one is not reported, and the walk starts at
    // its four children.
    if (!BoxIsSplit(set, 0)) {
        if (visitor->Box(0, 0, 0, CHUNK_SIZE) == ChunkMeshVisitor::BOX_ENTER)
            WalkBoxTriangles(set, 0, visitor);
        return;
    }
    uint16_t stack[BOX_NODES];
    uint32_t top = 0;
    for (uint32_t c4 = 4; c4 >= 1; --c4)
        stack[top++] = (uint16_t)c4;
    while (top) {
        uint32_t       n = stack[--top];
        const BoxInfo& b = s_box[n];
        // Any answer but BOX_ENTER skips the box with everything below it.
        if (visitor->Box(n, b.x, b.y, b.size) != ChunkMeshVisitor::BOX_ENTER)
            continue;
        if (BoxIsSplit(set, n)) {
            for (uint32_t c4 = 4; c4 >= 1; --c4)
                stack[top++] = (uint16_t)(4 * n + c4);
        } else {
            WalkBoxTriangles(set, n, visitor);
        }
    }
}

// Whether (px, py) lies in the closed triangle, with a small allowance for rounding.
static bool ContainsPoint(const int32_t v[3][2], float px, float py) {
    // One cross product per edge; equal signs mean inside, whichever way the triangle winds.
    float d[3];
    for (int i = 0; i < 3; ++i) {
        const int32_t* a = v[i];
        const int32_t* b = v[(i + 1) % 3];
        d[i] = (float)(b[0] - a[0]) * (py - (float)a[1]) - (float)(b[1] - a[1]) * (px - (float)a[0]);
    }
    const float e = 1e-4f;
    return (d[0] <= e && d[1] <= e && d[2] <= e) || (d[0] >= -e && d[1] >= -e && d[2] >= -e);
}

// px and py are in grid steps from the chunk's top left corner, 0 to 32. Goes down through boxes
// and then triangles to the unsplit one holding the point, and returns false if the point is
// outside.
bool ChunkMeshTriangleAt(Chunk* c, float px, float py, int32_t out[3][2]) {
    BuildTables();
    ChunkBox* set = c->inUse;
    uint32_t  n = 0;
    while (BoxIsSplit(set, n)) {
        uint32_t next = 0;
        // Boxes overlap on their edges, and the highest number wins: the centre (16, 16) falls to
        // box 4.
        for (uint32_t c4 = 4; c4 >= 1 && !next; --c4) {
            const BoxInfo& b = s_box[4 * n + c4];
            if (px >= b.x && px <= b.x + b.size && py >= b.y && py <= b.y + b.size)
                next = 4 * n + c4;
        }
        if (!next)
            return false;
        n = next;
    }
    BoxTris box(set, n);
    auto    points = [&](uint32_t k, int32_t v[3][2]) {
        for (int i = 0; i < 3; ++i)
            v[i][0] = (int32_t)box.x + box.table->verts[k][i].x, v[i][1] = (int32_t)box.y + box.table->verts[k][i].y;
    };
    int32_t  v[3][2];
    uint32_t k;
    points(0, v);
    if (ContainsPoint(v, px, py)) {
        k = 0;
    } else {
        points(1, v);
        if (!ContainsPoint(v, px, py))
            return false;
        k = 1;
    }
    while (box.IsSplit(k)) {
        points(2 * k + 2, v);
        if (ContainsPoint(v, px, py)) {
            k = 2 * k + 2;
            continue;
        }
        points(2 * k + 3, v);
        if (!ContainsPoint(v, px, py))
            return false;
        k = 2 * k + 3;
    }
    points(k, out);
    return true;
}

// Valid once ChunkComputePeaks has run for the chunk. Only the place of the peak is stored, so the
// height is read from the map at the time of the call.
float ChunkBoxPeak(Terrain* t, Chunk* c, uint32_t n) {
    BuildTables();
    ASSERT(n < SPLIT_NODES);
    uint16_t index = c->Peaks()[n];
    static uint8_t s_point[CHUNK_VERTS * CHUNK_VERTS][2];
    static bool    s_built;
    // The reverse of s_vertexIndex, from vertex number to grid point, filled on the first call.
    if (!s_built) {
        for (uint32_t y = 0; y <= CHUNK_SIZE; ++y)
            for (uint32_t x = 0; x <= CHUNK_SIZE; ++x)
                s_point[s_vertexIndex[y * CHUNK_VERTS + x]][0] = (uint8_t)x,
                    s_point[s_vertexIndex[y * CHUNK_VERTS + x]][1] = (uint8_t)y;
        s_built = true;
    }
    return Height(t, c, s_point[index][0], s_point[index][1]);
}

// --- Index buffer and installation ----------------------------------------------------

void ChunkBuildIndexBuffer(Chunk* c) {
    ASSERT(c->FlagTest(CHUNK_FLAG_AWAITING_MODELING));
    ASSERT(!c->indices);
    c->flags &= ~CHUNK_FLAG_AWAITING_MODELING;
    // A high-detail chunk has a fixed index count and takes nothing from the boxes, so no buffer
    // is made.
    if (c->FlagTest(CHUNK_FLAG_HIGH_DETAIL)) {
        c->indexCount = HD_INDICES;
        return;
    }
    ChunkBox*        set = c->inUse;
    TArray<uint16_t> out;
    // Room for two triangles a leaf, the least a box can have; split boxes make the array grow.
    out.Reserve(6 * set->leafCount);
    uint16_t maxIndex = 0;
    for (uint32_t i = 0; i < set->leaves.Count(); ++i) {
        uint32_t n = set->leaves.Get(i);
        BoxTris  box(set, n);
        uint16_t stack[64];
        uint32_t top = 0;
        stack[top++] = 1, stack[top++] = 0;
        while (top) {
            uint32_t k = stack[--top];
            if (box.IsSplit(k)) {
                stack[top++] = (uint16_t)(2 * k + 3), stack[top++] = (uint16_t)(2 * k + 2);
                continue;
            }
            for (int v = 0; v < 3; ++v) {
                Point    p = box.table->verts[k][v];
                uint16_t index = ChunkVertexIndex(box.x + p.x, box.y + p.y);
                maxIndex = index > maxIndex ? index : maxIndex;
                out.Add(index);
            }
        }
    }
    c->indexCount = out.Count();
    // Vertices are numbered from coarse to fine, so the highest index used bounds the part of the
    // vertex set this mesh needs.
    c->vertexCount = maxIndex + 1u;
    // The chunk holds this buffer until ChunkInstall hands it on or frees it.
    c->indices = (uint16_t*)MEMALLOC(out.Bytes(), 0);
    memcpy(c->indices, out.Ptr(), out.Bytes());
}

// Moves finished resources into the displayed model. A vertex set or material of the model's own
// kind is swapped in alone. One of the other kind waits until both have arrived and agree, so a
// high-detail vertex set is not shown with an ordinary texture; until then the old model stays.
void ChunkInstall(Terrain* t, Chunk* c) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    bool                   newModel = false;
    if (c->pendingVertexSet) {
        gr->close(c->debugModel);
        c->debugModel = nullptr;
        bool same = c->FlagTest(CHUNK_FLAG_VERTEXSET_HD) == c->FlagTest(CHUNK_FLAG_MODEL_HD);
        if (c->model && same) {
            gr->close(c->vertexSet);
            c->vertexSet = c->pendingVertexSet;
            c->pendingVertexSet = nullptr;
            gr->modelSetGeometry(c->model, c->vertexSet);
        } else {
            newModel = true;
        }
    }
    // A separate flag is needed because a waiting material may itself be null, meaning that the
    // chunk has none.
    if (c->materialWaiting) {
        bool same = c->FlagTest(CHUNK_FLAG_TEXTURE_HD) == c->FlagTest(CHUNK_FLAG_MODEL_HD);
        if (c->model && same) {
            gr->close(c->material);
            c->material = c->pendingMaterial;
            c->pendingMaterial = nullptr;
            c->materialWaiting = false;
            gr->modelSetMaterial(c->model, c->material);
        } else {
            newModel = true;
        }
    }
    bool hdSet = c->FlagTest(CHUNK_FLAG_VERTEXSET_HD), hdTex = c->FlagTest(CHUNK_FLAG_TEXTURE_HD);
    if (newModel && c->pendingVertexSet && c->materialWaiting && hdSet == hdTex) {
        gr->close(c->vertexSet);
        gr->close(c->material);
        c->vertexSet = c->pendingVertexSet;
        c->material = c->pendingMaterial;
        c->pendingVertexSet = nullptr;
        c->pendingMaterial = nullptr;
        c->materialWaiting = false;
        gr->close(c->model);
        // Without a material (the ground is not drawn yet) the chunk has no model.
        c->model = c->material ? gr->modelCreate(c->vertexSet, c->material) : nullptr;
        if (hdSet)
            c->flags |= CHUNK_FLAG_MODEL_HD;
        else
            c->flags &= ~CHUNK_FLAG_MODEL_HD;
    }
    // Done after the swaps so that the indices go to the vertex set now installed. They are freed
    // if they cannot be used; otherwise they pass to geosetSetIndices, and the chunk drops its
    // pointer either way.
    if (c->indices) {
        if (c->FlagTest(CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_MODEL_HD) || !c->vertexSet) {
            MemFree(c->indices);
        } else {
            gr->geosetSetIndices(c->vertexSet, c->indexCount, c->indices, c->vertexCount);
            c->triangleCount = c->indexCount / 3;
        }
        c->indices = nullptr;
    }
    c->flags &= ~(CHUNK_FLAG_AWAITING_INSTALL | CHUNK_FLAG_HD_PENDING);
    (void)t;
}

// Sets the texture level and detail flags from the viewer's distance. Returns 0 for no change, 2
// for a new texture level alone, and 1 when the chunk enters or leaves level 0 at the qualities
// from 2 up.
uint32_t ChunkSetTexLevel(Terrain* t, Chunk* c, const float viewer[3]) {
    static const float offset[MAP_PREF_TEX_QUALITY_TERM] = {1535.6929f, 1535.6929f, 3071.6929f, 3071.6929f,
                                                            3071.6929f};
    uint32_t q = t->tex.GetQuality();
    float    x0 = c->originX0, x1 = x0 + CHUNK_DIMS_UNITS, y1 = c->originY1, y0 = y1 - CHUNK_DIMS_UNITS;
    // The gap to the chunk's square on each axis, 0 within its span. D takes the larger of the
    // two, so it is 0 when the viewer is over the chunk.
    float    dx = viewer[0] < x0 ? x0 - viewer[0] : viewer[0] > x1 ? viewer[0] - x1 : 0;
    float    dy = viewer[1] < y0 ? y0 - viewer[1] : viewer[1] > y1 ? viewer[1] - y1 : 0;
    float    D = (dx > dy ? dx : dy) * s_lodFactor;
    c->distance = D;
    int32_t level = 0;
    if (D > 0) {
        float over = D - offset[q < MAP_PREF_TEX_QUALITY_TERM ? q : 2];
        // Each started chunk width beyond the offset adds a level: just past it gives 1, just past
        // one more width gives 2, and 3 is the limit.
        level = over > 0 ? (int32_t)ceilf(over / CHUNK_DIMS_UNITS) : 0;
        level = level > 3 ? 3 : level;
    }
    bool    wasLevel0 = c->FlagTest(CHUNK_FLAG_LEVEL0);
    int32_t old = c->texLevel;
    c->texLevel = level;
    // The two lowest qualities never use high detail, but level 0 still makes ChunkPredecimate
    // choose the full set of boxes.
    if (q < 2) {
        if (level > 0)
            c->flags &= ~(CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_LEVEL0 | CHUNK_FLAG_HD_PENDING);
        else
            c->flags = (c->flags | CHUNK_FLAG_LEVEL0) & ~(CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_HD_PENDING);
        return level != old ? 2 : 0;
    }
    if (level > 0) {
        c->flags &= ~(CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_LEVEL0 | CHUNK_FLAG_HD_PENDING);
        return wasLevel0 ? 1 : level != old ? 2 : 0;
    }
    // Marked as pending only on entering high detail; ChunkInstall clears the mark.
    if (!c->FlagTest(CHUNK_FLAG_HIGH_DETAIL))
        c->flags |= CHUNK_FLAG_HD_PENDING;
    c->flags |= CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_LEVEL0;
    return wasLevel0 ? 0 : 1;
}

}  // namespace ITerrain
