// Ground queries on analytic terrain (level, sloped along x, tilted along a
// diagonal): rays and segments, the displayed-mesh altitude, the line walk,
// the draped geometry with its hash, normals and the grid conversions.
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace ITerrain;

namespace {

// Holds the handles that GeosetCreate gave out and Close has not yet taken back. The geometry test
// ends by requiring it to be empty, so a geoset left open by any earlier test in the same run
// shows up there too.
std::set<void*> g_live;
// Counts geosets and is not reset between tests, so compare it with an earlier reading, not with a
// fixed number.
uint32_t        g_created;

// A one-byte allocation gives each geoset a distinct address to serve as its handle; the vertices
// and indices passed in are ignored.
HGrGeoset GeosetCreate(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*) {
    void* g = new char;
    g_live.insert(g);
    ++g_created;
    return (HGrGeoset)g;
}
// The index array passes to the callee, which has to free it with MemFree; without that each call
// would leak its array.
void     GeosetSetIndices(HGrGeoset, uint32_t, uint16_t* indices, uint32_t) { MemFree(indices); }
HGrModel ModelCreate(HGrGeoset, HGrMaterial) { return nullptr; }
void     ModelSetGeometry(HGrModel, HGrGeoset) {}
void     ModelSetMaterial(HGrModel, HGrMaterial) {}
// erase returns 0 for a null, unknown or already closed handle, so such a call does nothing and
// the byte is deleted just once.
void     Close(void* handle) {
    if (handle && g_live.erase(handle))
        delete (char*)handle;
}
// The entries are positional and follow the field order of TerrainGraphics. The null slots, and
// the trailing ones not listed, have no function behind them, so tests on this table must not
// reach code that calls them unconditionally.
const TerrainGraphics s_fake = {GeosetCreate, GeosetSetIndices, ModelCreate, ModelSetGeometry, ModelSetMaterial,
                                Close,        nullptr,          nullptr,     nullptr,          nullptr,
                                nullptr,      nullptr,          nullptr};

// Installs the table for one scope and takes it out again even when a failed ASSERT leaves the
// test early. Declare it before the terrain work, since TerrainDestroy still closes geosets
// through the table.
struct Fake {
    Fake() { TerrainSetGraphicsForTest(&s_fake); }
    ~Fake() { TerrainSetGraphicsForTest(nullptr); }
};

enum Shape { LEVEL, SLOPE, DIAGONAL };

// z of the ground at world (x, y) on a 4 x 4-chunk map from (0, 0).
float Ground(Shape shape, float x, float y) {
    // Up is negative z. SLOPE rises with x, so x = 5000 gives -500; DIAGONAL gives -45 at (500,
    // 700) and drops below level zero only near the origin, where x + 2y is under 1000.
    switch (shape) {
        case LEVEL: return -100;
        case SLOPE: return -x / 10;
        default: return -(x + 2 * y) / 20 + 50;
    }
}

// Row 0 of the height map is the edge with the largest world y, hence 4 * 3072 - 96 * y. The loops
// include dims itself because 128 cells have 129 vertices along a side. The caller destroys the
// terrain.
Terrain* Analytic(Shape shape, uint32_t flags = 0) {
    Terrain* t = TerrainCreate({0, 0, 4 * 3072, 4 * 3072}, flags);
    for (uint32_t y = 0; y <= t->dims.y; ++y)
        for (uint32_t x = 0; x <= t->dims.x; ++x)
            t->mapMgr.heightMap.At(x, y) = Ground(shape, 96.0f * x, 4 * 3072 - 96.0f * y);
    // The heights went straight into the map, so the height ranges are brought up to date once,
    // after the last vertex.
    t->mapMgr.UpdateHeightRangeAll();
    return t;
}

// Builds every chunk (decimated meshes) around a viewer in the middle.
void Build(Terrain* t) {
    TerrainSetViewScale(1);
    t->update.viewChunks = 3;
    // The large negative z puts the viewer high above the middle of the map.
    MathVec3 eye = {6000, 6000, -30000};
    TerrainUpdateView(t, eye, {eye.x + 100, eye.y, eye.z}, true);
    // Tasks may still leave installs behind, so both queues must be empty. The cap of 1000 rounds
    // ends a stuck build without a message; callers have to check that chunks exist.
    for (int i = 0; i < 1000 && (t->taskMgr.count || t->update.installList.Count()); ++i)
        UpdateRun(t, 5000000);
}

TEST(TrnQuery, RaysAndSegmentsHitTheGroundFromAbove) {
    struct Case {
        const char* name;
        Shape       shape;
        MathVec3    start, direction;
        bool        hit;
    } cases[] = {
        {"level, straight down", LEVEL, {1000, 2000, -1000}, {0, 0, 1}, true},
        {"slope, straight down", SLOPE, {5000.5f, 3333, -2000}, {0, 0, 1}, true},
        {"diagonal, slanted", DIAGONAL, {700, 900, -3000}, {0.3f, 0.2f, 0.9327379f}, true},
        {"from below, upwards", LEVEL, {1000, 2000, 500}, {0, 0, -1}, false},
        {"outside the map", LEVEL, {-5000, 2000, -1000}, {0, 0, 1}, false},
        {"too short", LEVEL, {1000, 2000, -1000}, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        Terrain* t = Analytic(c.shape);
        // The length goes in as the reach of the ray and comes back as the distance to the hit.
        // The short case needs 900 units to get from z = -1000 to -100 and has 800, so it misses.
        float    length = strcmp(c.name, "too short") ? 30000.0f : 800.0f;
        bool     hit = TerrainIntersectRay(t, c.start, c.direction, &length);
        EXPECT_EQ(c.hit, hit) << c.name;
        if (c.hit && hit) {
            // The directions are unit vectors, so the returned length is a true distance and the
            // hit point must lie on the analytic ground.
            MathVec3 p = {c.start.x + c.direction.x * length, c.start.y + c.direction.y * length,
                          c.start.z + c.direction.z * length};
            EXPECT_NEAR(Ground(c.shape, p.x, p.y), p.z, 0.05f) << c.name;
            float    fraction = -1;
            // A segment twice as long as the hit distance must be cut at its middle: for the level
            // case 900 of 1800 units, a fraction of 0.5.
            MathVec3 end = {c.start.x + c.direction.x * 2 * length, c.start.y + c.direction.y * 2 * length,
                            c.start.z + c.direction.z * 2 * length};
            EXPECT_TRUE(TerrainIntersectSegment(t, c.start, end, &fraction)) << c.name;
            EXPECT_NEAR(0.5f, fraction, 1e-4f) << c.name;
        }
        TerrainDestroy(t);
    }
    // Ground below level zero stops at z = 0 with create flag 0x01.
    Terrain* t = Analytic(LEVEL, 0x01);
    // The ground now lies at z = 40, so a ray from z = -300 that ignored the level-zero rule would
    // travel 340 units instead of 300.
    for (uint32_t y = 0; y <= t->dims.y; ++y)
        for (uint32_t x = 0; x <= t->dims.x; ++x)
            t->mapMgr.heightMap.At(x, y) = 40;
    t->mapMgr.UpdateHeightRangeAll();
    float length = 1000;
    EXPECT_TRUE(TerrainIntersectRay(t, {3000, 3000, -300}, {0, 0, 1}, &length));
    EXPECT_FLOAT_EQ(300, length);
    float nan = NAN;
    EXPECT_FALSE(TerrainIntersectRay(t, {nan, 3000, -300}, {0, 0, 1}, &length));
    TerrainDestroy(t);
}

TEST(TrnQuery, TheMeshAltitudeFollowsTheDisplayedTriangles) {
    Fake fake;
    for (Shape shape : {LEVEL, SLOPE, DIAGONAL}) {
        Terrain* t = Analytic(shape);
        float    grid, mesh;
        // No chunk built: the full grid answers.
        ASSERT_TRUE(TerrainQueryAltitude(t, {4321, 5555, 0}, &grid, nullptr));
        ASSERT_TRUE(TerrainQueryMeshAltitude(t, {4321, 5555, 0}, &mesh));
        // Exact equality is right here: with no chunk built, both queries must give the very same
        // number, not just a close one.
        EXPECT_EQ(grid, mesh);
        Build(t);
        // Chunk (1, 2) holds the first point below: 4321 / 3072 gives column 1, and (12288 - 5555)
        // / 3072 gives row 2, counted from the top.
        ASSERT_NE(nullptr, t->chunkMgr.Get({1, 2}));
        // The second point is a corner shared by four chunks, where a gap between neighbouring
        // meshes would show.
        for (MathVec2 p : {MathVec2{4321, 5555}, MathVec2{3072, 6144}, MathVec2{100.5f, 12000}}) {
            ASSERT_TRUE(TerrainQueryMeshAltitude(t, {p.x, p.y, 0}, &mesh));
            ASSERT_TRUE(TerrainQueryAltitude(t, {p.x, p.y, 0}, &grid, nullptr));
            // A plane decimates without error: both agree within the one-unit rim.
            EXPECT_NEAR(grid, mesh, 0.3f) << shape << " " << p.x;
        }
        // Left unset on purpose of the check: a failed query still has to write 0 to its output.
        float nowhere;
        EXPECT_FALSE(TerrainQueryMeshAltitude(t, {-500, -500, 10}, &nowhere));
        EXPECT_EQ(0, nowhere);
        TerrainDestroy(t);
    }
}

TEST(TrnQuery, LinesFollowTheGroundOrFallBackToTheirEnds) {
    Fake     fake;
    Terrain* t = Analytic(DIAGONAL);
    TArray<MathVec3> line;
    // Nothing built: the two end points at z = 0.
    EXPECT_TRUE(TerrainLineWalk(t, {500, 700}, {9000, 8000}, &line));
    ASSERT_EQ(2u, line.Count());
    // The ground at (500, 700) is at -45, so a z of 0 shows that this is the fallback and not a
    // walk over the surface.
    EXPECT_EQ(0, line[0].z);
    EXPECT_EQ(9000, line[1].x);
    // With the whole line off the map the call fails, yet the array still holds the two end
    // points.
    EXPECT_FALSE(TerrainLineWalk(t, {-500, -700}, {-9000, -8000}, &line));
    ASSERT_EQ(2u, line.Count());

    Build(t);
    // The array is reused from the calls above, so the walk has to replace its content, as the
    // check of line[0] shows.
    ASSERT_TRUE(TerrainLineWalk(t, {500, 700}, {9000, 8000}, &line));
    ASSERT_GT(line.Count(), 4u);
    EXPECT_NEAR(500, line[0].x, 0.01f);
    EXPECT_NEAR(9000, line[line.Count() - 1].x, 0.01f);
    EXPECT_NEAR(8000, line[line.Count() - 1].y, 0.01f);
    // The cross product below, divided by the line's length of about 11204, is the distance from
    // the line; its tolerance of 8500 allows about 0.76 units.
    for (const MathVec3& p : line) {
        EXPECT_NEAR(Ground(DIAGONAL, p.x, p.y), p.z, 0.3f) << p.x << "," << p.y;
        // Every point lies on the straight line.
        EXPECT_NEAR(0, (p.x - 500) * 7300 - (p.y - 700) * 8500, 1e-1f * 8500 * 10);
    }
    // A line that starts outside the map is clipped to it.
    ASSERT_TRUE(TerrainLineWalk(t, {-1000, 6000}, {5000, 6000}, &line));
    EXPECT_NEAR(0, line[0].x, 0.01f);
    TerrainDestroy(t);
}

TEST(TrnQuery, GeometryKeepsItsHashAndEmptiesOutsideTheWindow) {
    Fake     fake;
    Terrain* t = Analytic(SLOPE);
    Build(t);
    // The three variables are the caller's state between calls: handle and hash go in with their
    // last values, and the query replaces the handle only when the hash differs.
    HGrGeoset geometry = nullptr;
    uint32_t  hash = 0;
    bool      changed = false;
    TerrainQueryGeometryCircle(t, {5000, 5000, 150}, &geometry, &hash, &changed);
    EXPECT_TRUE(changed);
    ASSERT_NE(nullptr, geometry);
    uint32_t made = g_created;
    TerrainQueryGeometryCircle(t, {5000, 5000, 150}, &geometry, &hash, &changed);
    EXPECT_FALSE(changed);
    // An unchanged request must not create a geoset at all, not merely report that nothing
    // changed.
    EXPECT_EQ(made, g_created);
    const MathVec2 quad[4] = {{4000, 4000}, {4000, 4500}, {4600, 4500}, {4600, 4000}};  // clockwise, y up
    TerrainQueryGeometryQuad(t, quad, &geometry, &hash, &changed);
    EXPECT_TRUE(changed);
    EXPECT_NE(nullptr, geometry);
    // A radius of 0 covers no ground, so the geometry held so far is released and the handle
    // becomes null.
    TerrainQueryGeometryCircle(t, {5000, 5000, 0}, &geometry, &hash, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(nullptr, geometry);
    // Outside the update window: nothing, changed every time.
    t->update.rect = {0, 0, 1, 1};
    // The second round starts with a null handle and still reports a change, so outside the window
    // the flag does not mean that the result differs.
    for (int i = 0; i < 2; ++i) {
        TerrainQueryGeometryCircle(t, {11000, 11000, 300}, &geometry, &hash, &changed);
        EXPECT_TRUE(changed);
        EXPECT_EQ(nullptr, geometry);
    }
    t->update.rect = {0, 0, 4, 4};
    // Three indices run 0, 1, 2, and the entry after them repeats the last one, 2.
    const uint16_t* indices = TerrainSequentialIndices(3);
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(2, indices[2]);
    EXPECT_EQ(2, indices[3]);
    TerrainDestroy(t);
    EXPECT_TRUE(g_live.empty());
}

TEST(TrnQuery, NormalsAndGridConversions) {
    Terrain* t = Analytic(SLOPE);
    // z = -x / 10: the unit normal leans towards -x.
    float    k = 1 / std::sqrt(1 + 0.01f);
    // On a plane every radius must give the same normal, (-0.1, 0, -1) scaled to unit length.
    for (float radius : {0.0f, 50.0f, 300.0f}) {
        MathVec3 n;
        TerrainQueryNormal(t, {5000, 5000, radius}, &n);
        EXPECT_NEAR(-0.1f * k, n.x, 0.01f) << radius;
        EXPECT_NEAR(0, n.y, 0.01f) << radius;
        EXPECT_NEAR(-k, n.z, 0.01f) << radius;
    }
    TerrainDestroy(t);
    t = Analytic(LEVEL);
    MathVec3 n;
    TerrainTriangleNormal(t, {300, 300}, &n);
    EXPECT_FLOAT_EQ(-1, n.z);
    EXPECT_EQ(96, TerrainGetElementDims(1).x);
    EXPECT_EQ(3072, TerrainGetElementDims(0).y);
    Rect bounds = TerrainGetVertexBounds(t);
    // 12288 / 96 gives 128 cells and so 129 vertices; the upper bound is exclusive.
    EXPECT_EQ(129u, bounds.x1);
    Coord v;
    // 100 / 96 rounds to column 1, and y is measured down from the top edge: 200 / 96 rounds to
    // row 2.
    ASSERT_TRUE(TerrainPointToVertex(t, {100, 4 * 3072 - 200}, &v));
    EXPECT_EQ(1u, v.x);
    EXPECT_EQ(2u, v.y);
    // A point up to half a cell, 48 units, outside still rounds to the edge vertex; at 49 it
    // belongs to none.
    EXPECT_TRUE(TerrainPointToVertex(t, {-47, 0}, &v));
    EXPECT_FALSE(TerrainPointToVertex(t, {-49, 0}, &v));
    Rect         vr;
    Coord        centre;
    Dims         size;
    // The middle of the rectangle, x = 1000, rounds to vertex 10. Three vertices around it are 9
    // to 11, with 12 as the exclusive end.
    const float  world[4] = {900, 12000, 1100, 12200};
    ASSERT_TRUE(TerrainQueryVertexRect(t, world, 1, &vr, &centre, &size));
    EXPECT_EQ(10u, centre.x);
    EXPECT_EQ(3u, size.x);
    EXPECT_EQ(9u, vr.x0);
    EXPECT_EQ(12u, vr.x1);
    // A step of 8 widens the rectangle outwards to multiples of 8, so 9 .. 12 becomes 8 .. 16.
    ASSERT_TRUE(TerrainQueryVertexRect(t, world, 8, &vr, &centre, &size));
    EXPECT_EQ(8u, vr.x0);
    EXPECT_EQ(16u, vr.x1);
    const float outside[4] = {-9000, -9000, -8000, -8000};
    EXPECT_FALSE(TerrainQueryVertexRect(t, outside, 1, &vr, &centre, &size));
    TerrainDestroy(t);
}

}  // namespace
