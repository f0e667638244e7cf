// Weld groups and adjacency, and reduction by edge collapse: a flat grid,
// locked vertices, a cube of split vertices, count targets and bad input.
#include "engine/services/meshreduce/MeshReduce.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace {

// Three packed floats, so a vector of these can be handed over as raw vertex data with a stride of
// 12 bytes.
typedef std::array<float, 3> P3;

// A cube of 24 vertices (four per face, split by face) and 12 triangles,
// wound outwards.
void Cube(std::vector<P3>* v, std::vector<uint16_t>* idx) {
    // The corners of a face go round its outline, seen from outside, so the fan 0 1 2, 0 2 3 below
    // splits it along the diagonal from corner 0 to corner 2.
    const int faces[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    for (int f = 0; f < 6; ++f) {
        // Taken before the four corners are added, so that the face's indices refer to its own
        // copies: the last face starts at 20 and uses 20..23.
        const uint16_t base = static_cast<uint16_t>(v->size());
        for (int k = 0; k < 4; ++k)
            v->push_back({float(faces[f][k][0]), float(faces[f][k][1]), float(faces[f][k][2])});
        // Face f becomes triangles 2f and 2f + 1. The even one runs the diagonal as its last edge,
        // the odd one as its first; the adjacency test of the cube relies on this order.
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) idx->push_back(static_cast<uint16_t>(base + i));
    }
}

// An n x n grid of quads over [0, n] in the plane z = 0, wound upwards.
void Grid(int n, std::vector<P3>* v, std::vector<uint16_t>* idx) {
    // Vertex (x, y) gets the number y * (n + 1) + x. Tests name vertices by it: with n = 8 the
    // corners are 0, 8, 72 and 80, and the middle is 40.
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) v->push_back({float(x), float(y), 0.0f});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // a and b are the quad's lower corners, c and d the ones above them. Both triangles
            // share the diagonal a to d and turn anticlockwise seen from above.
            const uint16_t a = static_cast<uint16_t>(y * (n + 1) + x), b = a + 1,
                           c = static_cast<uint16_t>(a + n + 1), d = c + 1;
            for (uint16_t i : {a, b, d, a, d, c}) idx->push_back(i);
        }
}

// Welds within 0.1, far below the unit spacing of the grids and the cube, so there just the
// coincident copies join. The result is 1 when a directed edge is repeated; a 0 does not prove
// success, as rejected input gives 0 too, with empty lists.
MeshAdjacency Adjacency(const std::vector<P3>& v, const std::vector<uint16_t>& idx, int32_t* result = nullptr) {
    MeshAdjacency adj;
    const int32_t r = MeshReduceBuildAdjacency(12, static_cast<uint32_t>(v.size()), v.data(),
                                               static_cast<uint32_t>(idx.size()), idx.data(), 0.1f, &adj);
    if (result) *result = r;
    return adj;
}

// The mesh reduced to the threshold, nothing locked, weights 100.
std::vector<uint16_t> Reduced(const std::vector<P3>& v, const std::vector<uint16_t>& idx, float threshold) {
    // The adjacency is built here from the same vertices and indices, because a reduction returns
    // its input unchanged when the adjacency belongs to another list. The output indexes the
    // original vertices.
    std::vector<uint16_t> out;
    MeshReduceToThreshold(GR_FVF_POSITION, static_cast<uint32_t>(v.size()), v.data(),
                          static_cast<uint32_t>(idx.size()), idx.data(), 0, nullptr, Adjacency(v, idx), threshold,
                          100.0f, 100.0f, &out);
    return out;
}

// Signed z of the normal of each triangle, and their summed area.
double ZArea(const std::vector<P3>& v, const std::vector<uint16_t>& idx, bool* allUp) {
    // A triangle turned over adds a negative area, and one without area clears allUp as well,
    // since the test is strict. With no triangles at all, allUp stays true.
    double sum = 0.0;
    *allUp = true;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const P3 &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        // The coordinates are widened to double before subtracting, so the check adds no
        // single-precision rounding of its own.
        const double z = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
        *allUp = *allUp && z > 0.0;
        sum += z / 2;
    }
    return sum;
}

TEST(MeshAdjacency, WeldGroupsAndEdges) {
    // Two close vertices weld; the list names the last welded first.
    std::vector<P3> v = {{0.2f, 0, 0}, {0.25f, 0, 0}, {5, 0, 0}};
    std::vector<uint16_t> idx = {0, 1, 2};
    MeshAdjacency adj = Adjacency(v, idx);
    // A group is stored as its size followed by its vertex numbers: 2, then 1 and 0. Vertex 2
    // coincides with nothing and is not listed.
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 0}), adj.shared);

    // Neighbours on the (x + y + z) axis weld whichever key each falls under.
    v = {{0.99f, 0, 0}, {1.01f, 0, 0}, {5, 0, 0}};
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 0}), Adjacency(v, idx).shared);
    v = {{1.01f, 0, 0}, {0.99f, 0, 0}, {5, 0, 0}};
    // Swapping the two positions leaves the list as it was, so the order within a group follows
    // the vertex numbers and not the coordinates.
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 0}), Adjacency(v, idx).shared);

    // An open triangle: -1 everywhere; no coincident vertices: no lists.
    v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    adj = Adjacency(v, idx);
    // There are three entries per triangle: entry 3 * t + k is the triangle across edge k, which
    // runs from corner k to the next. One list matches vertices by number, the other by weld
    // group.
    EXPECT_EQ(std::vector<int32_t>(3, -1), adj.exact);
    EXPECT_EQ(std::vector<int32_t>(3, -1), adj.welded);
    EXPECT_TRUE(adj.shared.empty());

    // Two triangles running the same directed edge: reported, the first kept.
    idx = {0, 1, 2, 0, 1, 2};
    int32_t repeated = 0;
    adj = Adjacency(v, idx, &repeated);
    EXPECT_EQ(1, repeated);

    // Bad input gives an empty result.
    idx = {0, 1, 7};
    // Index 7 is past the three vertices. The result falls back to 0, so the empty lists are what
    // tells the rejection apart from a good mesh.
    adj = Adjacency(v, idx, &repeated);
    EXPECT_EQ(0, repeated);
    EXPECT_TRUE(adj.exact.empty());
}

TEST(MeshAdjacency, ASplitCubeIsClosedOnlyWhenWelded) {
    std::vector<P3> v;
    std::vector<uint16_t> idx;
    Cube(&v, &idx);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    int32_t repeated = 1;
    const MeshAdjacency adj = Adjacency(v, idx, &repeated);
    EXPECT_EQ(0, repeated);
    // 8 groups of 3.
    ASSERT_EQ(8u * 4u, adj.shared.size());
    for (size_t at = 0; at < adj.shared.size(); at += 4) EXPECT_EQ(3u, adj.shared[at]);
    for (int32_t t : adj.welded) EXPECT_GE(t, 0);
    // Within a face only the diagonal has a neighbour by number.
    for (uint32_t t = 0; t < 12; ++t)
        for (uint32_t k = 0; k < 3; ++k) {
            // Edge 2 of an even triangle runs from corner 2 to 0 and edge 0 of an odd one from 0
            // to 2. For t = 4, k = 2, entry 14 holds 5; for t = 5, k = 0, entry 15 holds 4. The
            // other edges border faces with their own vertices.
            const bool diagonal = (t % 2 == 0 && k == 2) || (t % 2 == 1 && k == 0);
            EXPECT_EQ(diagonal ? int32_t(t ^ 1) : -1, adj.exact[3 * t + k]) << t << " " << k;
        }
}

TEST(MeshReduce, AFlatGridStaysTheSameSquare) {
    std::vector<P3> v;
    std::vector<uint16_t> idx;
    Grid(8, &v, &idx);
    const std::vector<uint16_t> out = Reduced(v, idx, 0.01f);
    ASSERT_EQ(0u, out.size() % 3);
    // The grid has 128 triangles, so fewer than 32 may remain.
    EXPECT_LT(out.size(), idx.size() / 4);
    bool allUp = false;
    // The area alone could hide a fold, where a flipped triangle cancels an overlap; together with
    // allUp it shows that the square is still covered once.
    EXPECT_NEAR(64.0, ZArea(v, out, &allUp), 1e-3);
    EXPECT_TRUE(allUp);
    const std::set<uint16_t> used(out.begin(), out.end());
    for (uint16_t corner : {0, 8, 72, 80}) EXPECT_TRUE(used.count(corner)) << corner;
}

TEST(MeshReduce, ARoofFarFromTheOriginKeepsItsRidge) {
    // Two slopes meeting along x = 8, a thousand units out: each slope is
    // flat, so it reduces to a few triangles, and none may span the ridge.
    const int n = 16;
    // Near 1000 the squares of the coordinates are about a million, where neighbouring floats lie
    // 0.0625 apart, more than the threshold of 0.01. Costs worked out from such squares in single
    // precision would lose the difference between flat and bent.
    const float far = 1000.0f;
    std::vector<P3> v;
    std::vector<uint16_t> idx;
    Grid(n, &v, &idx);
    // The new point is built whole before it is assigned, so p[0] in the height is still the
    // grid's x: x = 12 gives 1000 + 0.5 * 4 = 1002.
    for (P3& p : v) p = {far + p[0], far + p[1], far + 0.5f * (p[0] <= 8 ? p[0] : n - p[0])};
    const std::vector<uint16_t> out = Reduced(v, idx, 0.01f);
    ASSERT_EQ(0u, out.size() % 3);
    // At most 8 of the 512 triangles may be left, four for each slope.
    EXPECT_LE(out.size(), 3u * 8u);
    for (size_t t = 0; t < out.size(); t += 3) {
        bool west = false, east = false;
        for (int k = 0; k < 3; ++k) {
            // The coordinates are whole numbers that a float holds exactly, so taking the offset
            // away gives back the grid's x. Vertices on the ridge itself count for neither side.
            const float x = v[out[t + k]][0] - far;
            west = west || x < 8, east = east || x > 8;
        }
        EXPECT_FALSE(west && east) << "triangle " << t / 3;
    }
}

TEST(MeshReduce, LockedVerticesNeverGo) {
    std::vector<P3> v;
    std::vector<uint16_t> idx;
    Grid(8, &v, &idx);
    v[40][2] = 0.5f;  // a bump in the middle, locked with a ring around it
    const MeshAdjacency adj = Adjacency(v, idx);
    // With 9 vertices to a row, 40 is (4, 4), 20 and 22 are (2, 2) and (4, 2), 58 and 60 are (4,
    // 6) and (6, 6). 4 and 76 sit halfway along the bottom and top borders, on straight lines
    // where a collapse would otherwise cost no shape.
    const std::vector<uint16_t> locks = {40, 20, 22, 58, 60, 4, 76};
    std::vector<uint16_t> out;
    // The target of 2 triangles is out of reach on purpose: they have six corners at most, and
    // seven vertices are locked. The reduction has to stop early rather than drop a lock.
    MeshReduceToTriangleCount(GR_FVF_POSITION, static_cast<uint32_t>(v.size()), v.data(),
                              static_cast<uint32_t>(idx.size()), idx.data(), static_cast<uint32_t>(locks.size()),
                              locks.data(), adj, 2, 100.0f, 100.0f, &out);
    // Shows that the locks did not simply stop the reduction altogether.
    EXPECT_LT(out.size(), idx.size());
    const std::set<uint16_t> used(out.begin(), out.end());
    for (uint16_t lock : locks) EXPECT_TRUE(used.count(lock)) << lock;
}

TEST(MeshReduce, TheCopiesOfASplitCubeCornerCollapseTogether) {
    std::vector<P3> v;
    std::vector<uint16_t> idx;
    Cube(&v, &idx);
    const MeshAdjacency adj = Adjacency(v, idx);
    // The cube starts with 12 triangles, so all three targets ask for collapses. At 0 the mesh may
    // vanish completely, which is why an empty result is accepted below.
    for (uint32_t target : {10u, 6u, 0u}) {
        SCOPED_TRACE(target);
        std::vector<uint16_t> out;
        MeshReduceToTriangleCount(GR_FVF_POSITION, 24, v.data(), 36, idx.data(), 0, nullptr, adj, target, 100.0f,
                                  100.0f, &out);
        ASSERT_EQ(0u, out.size() % 3);
        EXPECT_LT(out.size(), idx.size());
        if (out.empty()) continue;
        // No crack: welded again, every edge of what is left has its neighbour.
        const MeshAdjacency after = Adjacency(v, out);
        // A -1 here would be an open edge, the sign that one face's copy of a corner moved while
        // the copies in the other faces stayed.
        for (int32_t t : after.welded) EXPECT_GE(t, 0);
    }
}

TEST(MeshReduce, CountTargetsAndBadInput) {
    std::vector<P3> v;
    std::vector<uint16_t> idx;
    Grid(2, &v, &idx);
    const MeshAdjacency adj = Adjacency(v, idx);
    // A refused or needless reduction hands back the input list itself. The mesh has 9 vertices
    // and 8 triangles; the two bad lists use target 0, so they cannot come back unchanged merely
    // because the target was already met.
    struct Case {
        const char* name;
        std::vector<uint16_t> indices;
        uint32_t target;
        bool same;
    } cases[] = {
        {"a target at the triangle count", idx, 8, true},
        {"a target above it", idx, 100, true},
        {"an index past the vertices", {0, 1, 99}, 0, true},
        {"a list the adjacency is not of", {0, 1, 4}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> out;
        MeshReduceToTriangleCount(GR_FVF_POSITION, static_cast<uint32_t>(v.size()), v.data(),
                                  static_cast<uint32_t>(c.indices.size()), c.indices.data(), 0, nullptr, adj, c.target,
                                  100.0f, 100.0f, &out);
        EXPECT_EQ(c.same, out == c.indices);
    }
}

// A bumpy grid with texture coordinates, cut along one column into two
// texture islands (the column's vertices come twice, with different
// coordinates): the reductions below must keep giving exactly the same
// triangles, so each result is pinned by its count and a hash.
struct UvVertex {
    // Position first, then texture coordinates, 20 bytes in all; the stride and the vertex format
    // given in the test below must agree with this layout.
    float p[3];
    float uv[2];
};

void BumpyIslands(int n, std::vector<UvVertex>* v, std::vector<uint16_t>* idx) {
    const int cut = n / 2;
    // Both map a grid point to its vertex number. They differ just in the cut column, where left
    // has the first copy and right the second, whose u is shifted by 0.5.
    std::vector<uint16_t> left((n + 1) * (n + 1)), right((n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // The pinned hashes rest on these exact heights and on the order of vertices and
            // indices, so a change to any of them calls for new expected values.
            const float z = 2.0f * std::sin(x * 0.5f) * std::cos(y * 0.3f) + 0.3f * std::sin(x * 1.7f + y);
            const float u = float(x) / n, t = float(y) / n;
            // Read before the vertex is added, so the size is the number that vertex is about to
            // get.
            left[y * (n + 1) + x] = right[y * (n + 1) + x] = static_cast<uint16_t>(v->size());
            v->push_back({{float(x), float(y), z}, {u, t}});
            if (x == cut) {
                right[y * (n + 1) + x] = static_cast<uint16_t>(v->size());
                v->push_back({{float(x), float(y), z}, {u + 0.5f, t}});
            }
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // With n = 20 the cut is at x = 10: the quad at x = 9 ends on the first copies and the
            // quad at x = 10 begins on the second, so no triangle uses both sides' coordinates.
            const std::vector<uint16_t>& side = x < cut ? left : right;
            const uint16_t a = side[y * (n + 1) + x], b = side[y * (n + 1) + x + 1], c = side[(y + 1) * (n + 1) + x],
                           d = side[(y + 1) * (n + 1) + x + 1];
            for (uint16_t i : {a, b, d, a, d, c}) idx->push_back(i);
        }
}

// Mixes in a whole 16-bit index per step, not a byte. The result depends on the order, so the same
// triangles listed differently, or with their corners rotated, give another hash. The
// multiplication wraps at 64 bits.
uint64_t Fnv(const std::vector<uint16_t>& list) {
    uint64_t h = 14695981039346656037ull;
    for (uint16_t i : list) h = (h ^ i) * 1099511628211ull;
    return h;
}

TEST(MeshReduce, TheSameMeshesReduceToTheSameTriangles) {
    std::vector<UvVertex> uv;
    std::vector<uint16_t> idx;
    BumpyIslands(20, &uv, &idx);
    // The positions keep the numbering of the textured vertices, so the same index lists and locks
    // serve both kinds of case.
    std::vector<P3> pos;
    for (const UvVertex& u : uv) pos.push_back({u.p[0], u.p[1], u.p[2]});
    // Some triangles twice (once turned round), so that faces over the same
    // corners meet.
    std::vector<uint16_t> twice = idx;
    // Takes every seventh triangle and swaps its last two corners, which turns it over: 115 of the
    // 800 triangles are added, 915 in all.
    for (size_t t = 0; t < idx.size(); t += 3 * 7)
        for (int k : {0, 2, 1}) twice.push_back(idx[t + k]);
    const uint32_t count = static_cast<uint32_t>(uv.size());
    // A row holds 22 vertices, since the cut column has two. So 10 is the first copy at the foot
    // of the cut, whose twin 11 is not in the list, and 200 is (2, 9).
    const std::vector<uint16_t> locks = {0, 10, 200, 221, 330};
    // The triangle counts are what the reduction reaches, not the targets: asked for 120 with
    // locks it ends at 170, because it stops when no permitted collapse is left.
    struct Case {
        const char* name;
        bool textured;
        const std::vector<uint16_t>* indices;
        float threshold;  // or, when 0, the target below
        uint32_t target;
        float weight;
        bool locked;
        size_t triangles;
        uint64_t hash;
    } cases[] = {
        {"textured, to a threshold", true, &idx, 0.4f, 0, 1.0f, false, 220, 11051569219930667094ull},
        {"textured, to a count, locked", true, &idx, 0.0f, 120, 100.0f, true, 170, 11763613628554934716ull},
        {"positions, to a threshold", false, &idx, 0.3f, 0, 1.0f, false, 174, 14584277219017391441ull},
        {"positions, to a count, locked", false, &idx, 0.0f, 90, 10.0f, true, 144, 16530091557840407833ull},
        {"repeated faces, textured", true, &twice, 0.4f, 0, 1.0f, false, 263, 13477725596892143283ull},
        {"repeated faces, positions", false, &twice, 0.3f, 0, 1.0f, false, 184, 11071385170862689041ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t>& list = *c.indices;
        MeshAdjacency adj;
        MeshReduceBuildAdjacency(c.textured ? 20 : 12, count, c.textured ? static_cast<const void*>(uv.data()) : pos.data(),
                                 static_cast<uint32_t>(list.size()), list.data(), 0.01f, &adj);
        const GrFvf fvf = c.textured ? GR_FVF_POSITION | GR_FVF_TEXCOORD0 : GR_FVF_POSITION;
        const void* vertices = c.textured ? static_cast<const void*>(uv.data()) : pos.data();
        // The lock list is passed in either case; a count of 0 is what makes it ignored.
        const uint32_t lockCount = c.locked ? static_cast<uint32_t>(locks.size()) : 0;
        std::vector<uint16_t> out;
        if (c.threshold > 0)
            MeshReduceToThreshold(fvf, count, vertices, static_cast<uint32_t>(list.size()), list.data(), lockCount,
                                  locks.data(), adj, c.threshold, c.weight, c.weight, &out);
        else
            MeshReduceToTriangleCount(fvf, count, vertices, static_cast<uint32_t>(list.size()), list.data(), lockCount,
                                      locks.data(), adj, c.target, c.weight, c.weight, &out);
        EXPECT_EQ(c.triangles, out.size() / 3);
        EXPECT_EQ(c.hash, Fnv(out));
    }
}

// Large bumpy height fields (the shape of the benchmark's): long runs of
// collapses with many equal costs, so that any change in the collapse order
// or the validity tests shows in the hash.
TEST(MeshReduce, LargeHeightFieldsReduceToTheSameTriangles) {
    // Indices are 16 bits wide, so a side may not exceed 256. A side of 170 gives 28900 vertices
    // and 57122 triangles, a side of 120 gives 14400 and 28322.
    struct Case {
        uint32_t side;
        float threshold;  // or, when 0, the target below
        uint32_t target;
        size_t triangles;
        uint64_t hash;
    } cases[] = {
        {120, 0.05f, 0, 7664, 575458478996064662ull},
        {170, 0.05f, 0, 15390, 5835321532409807313ull},
        {120, 0.0f, 3000, 3278, 8644750090755998756ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        std::vector<P3> v;
        for (uint32_t y = 0; y < c.side; ++y)
            for (uint32_t x = 0; x < c.side; ++x)
                v.push_back({x * 10.0f, y * 10.0f,
                             20.0f * std::sin(x * 0.07f) * std::cos(y * 0.05f) + 3.0f * std::sin(x * 0.6f)});
        std::vector<uint16_t> idx;
        for (uint32_t y = 0; y + 1 < c.side; ++y)
            for (uint32_t x = 0; x + 1 < c.side; ++x) {
                const uint16_t i = static_cast<uint16_t>(y * c.side + x);
                // These quads are split along the diagonal from i + 1 to i + side, the other way
                // from Grid, and still face upwards.
                idx.insert(idx.end(), {i, uint16_t(i + 1), uint16_t(i + c.side), uint16_t(i + 1),
                                       uint16_t(i + c.side + 1), uint16_t(i + c.side)});
            }
        MeshAdjacency adj;
        MeshReduceBuildAdjacency(12, static_cast<uint32_t>(v.size()), v.data(), static_cast<uint32_t>(idx.size()),
                                 idx.data(), 0.01f, &adj);
        std::vector<uint16_t> out;
        if (c.threshold > 0)
            MeshReduceToThreshold(GR_FVF_POSITION, static_cast<uint32_t>(v.size()), v.data(),
                                  static_cast<uint32_t>(idx.size()), idx.data(), 0, nullptr, adj, c.threshold, 1.0f,
                                  1.0f, &out);
        else
            MeshReduceToTriangleCount(GR_FVF_POSITION, static_cast<uint32_t>(v.size()), v.data(),
                                      static_cast<uint32_t>(idx.size()), idx.data(), 0, nullptr, adj, c.target, 1.0f,
                                      1.0f, &out);
        EXPECT_EQ(c.triangles, out.size() / 3);
        EXPECT_EQ(c.hash, Fnv(out));
    }
}

TEST(MeshReduce, OnlyDegenerateTrianglesStayAsTheyAre) {
    const std::vector<P3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Each of the three triangles names one vertex twice, so none has an area and there is nothing
    // to collapse, not even for a target of 0.
    const std::vector<uint16_t> idx = {0, 0, 1, 1, 2, 2, 2, 0, 2};
    const MeshAdjacency adj = Adjacency(v, idx);
    std::vector<uint16_t> out;
    MeshReduceToThreshold(GR_FVF_POSITION, 3, v.data(), 9, idx.data(), 0, nullptr, adj, 1.0f, 1.0f, 1.0f, &out);
    EXPECT_EQ(idx, out);
    // Emptied so that the second check cannot pass on what the first call left behind.
    out.clear();
    MeshReduceToTriangleCount(GR_FVF_POSITION, 3, v.data(), 9, idx.data(), 0, nullptr, adj, 0, 1.0f, 1.0f, &out);
    EXPECT_EQ(idx, out);
}

}  // namespace
