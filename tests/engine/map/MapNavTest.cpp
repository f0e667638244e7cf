// The map interface over the path and sight data: routes round the fixture
// map's wall, walks, distances, point tests and lines of sight.
#include "engine/map/Map.h"
#include "MapTestSupport.h"
#include "base/rtl/Prop.h"
#include "engine/map/collision/Collision.h"
#include "engine/map/locations/Locations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace maptest;

namespace {

PathPoint Pt(float x, float y, uint32_t plane = 0) { return {x, y, plane, nullptr}; }

// The map writer's client map with a wall 200 wide across x = 0 from
// y = -1000 to 1000, loaded for the test's life.
class WallMap : public ::testing::Test {
protected:
    void SetUp() override {
        WriteStream(0x5B01, 1, Fixture("client-wall.map"));
        ASSERT_TRUE(MapLoad(Pseudo(0x5B01).c_str(), nullptr, 0));
    }
    void TearDown() override { MapDestroy(); }
};

TEST_F(WallMap, ARouteGoesRoundTheWall) {
    PathPoint points[8];
    uint32_t  count = 0;
    ASSERT_EQ(3u, MapFindPath(Pt(-500, 0), Pt(500, 0), 10000, 8, &count, points));
    // Round one end of the wall: its two corners, then the goal.
    EXPECT_EQ(-100.0f, points[0].x);
    EXPECT_EQ(1000.0f, fabsf(points[0].y));
    EXPECT_EQ(100.0f, points[1].x);
    EXPECT_EQ(points[0].y, points[1].y);
    EXPECT_EQ(500.0f, points[2].x);
    EXPECT_EQ(0.0f, points[2].y);
    // In the open the straight walk is the route: the target itself.
    ASSERT_EQ(1u, MapFindPath(Pt(-500, -2000), Pt(500, -1900), 10000, 8, &count, points));
    EXPECT_EQ(500.0f, points[0].x);
    EXPECT_EQ(-1900.0f, points[0].y);
    // Points that meet: the single target.
    ASSERT_EQ(1u, MapFindPath(Pt(7, 7), Pt(7, 7), 10000, 8, &count, points));
}

TEST_F(WallMap, DistancesAreSymmetricAndCapped) {
    float there = MapQueryPathDistance(Pt(-500, 0), Pt(500, 0), 10000, false);
    float back = MapQueryPathDistance(Pt(500, 0), Pt(-500, 0), 10000, false);
    EXPECT_EQ(there, back);
    EXPECT_NEAR(200 + 2 * sqrtf(400 * 400 + 1000 * 1000), there, 10);
    EXPECT_EQ(0.5f, MapQueryPathDistance(Pt(0, 2000), Pt(0.5f, 2000), 10, false));
    EXPECT_EQ(1000.0f, MapQueryPathDistance(Pt(-500, 0), Pt(500, 0), 10000, true));
    EXPECT_EQ(101.0f, MapQueryPathDistance(Pt(-500, 0), Pt(500, 0), 100, false));
}

TEST_F(WallMap, DirectionWalksAndPointTests) {
    PathPoint points[8];
    uint32_t  count = 0;
    ASSERT_EQ(1u, MapFindPathDirection(Pt(-500, 0), {0, 0}, 1, 8, &count, points));
    EXPECT_EQ(-500.0f, points[0].x);
    // Stopped by the wall's face.
    ASSERT_EQ(1u, MapFindPathDirection(Pt(-500, 0), {1000, 0}, 1, 8, &count, points));
    EXPECT_NEAR(-100.0f, points[0].x, 0.001f);
    EXPECT_TRUE(MapIsPointOnPath(Pt(-500, 0)));
    // Ten units into the wall: valid (within 50 units) but not on the path.
    EXPECT_FALSE(MapIsPointOnPath(Pt(-90, 0)));
    EXPECT_TRUE(MapLocatePathPoint(Pt(-90, 0)));
    EXPECT_FALSE(MapLocatePathPoint(Pt(0, 0)));
    EXPECT_TRUE(MapPathIsCurrent());
    MathVec2    centre;
    float       radius;
    const float clip[4] = {-3072, -3072, 3072, 3072};
    EXPECT_EQ(INFINITY, MapGetPathObstacle(Pt(-500, 0), {1000, 0}, 20, clip, &centre, &radius));
    // Without a props layer no prop layer is found: nothing changes.
    MapSetPropLayerPassable(3, 0, false);
    ASSERT_EQ(3u, MapFindPath(Pt(-500, 0), Pt(500, 0), 10000, 8, &count, points));
}

TEST_F(WallMap, TheWallCutsTheSight) {
    float distance = -1;
    EXPECT_TRUE(MapTestLineOfSight({-500, 0, 0}, {500, 0, 0}, 4, &distance, 0));
    EXPECT_NEAR(0.4f, distance, 1e-4f);
    EXPECT_TRUE(MapTestLineOfSight({-500, 0, 0}, {500, 0, 0}, 0x1C, &distance, 0));
    EXPECT_FALSE(MapTestLineOfSight({-500, -2000, 0}, {500, -2000, 0}, 4, &distance, 0));
    EXPECT_FALSE(MapTestLineOfSight({-500, 0, 0}, {-500, 0, 0}, 4, &distance, 0));
}

// A shipped map bloats its path and sight data: the stand-in builders give
// one plane over the whole map, no solids, and a checksum flag.
TEST(StrippedNavMap, BloatsAndRoutes) {
    WriteStream(0x5B02, 0, Fixture("stripped-nav.map"));
    maptest::LogCapture log;
    ASSERT_TRUE(MapLoad(Pseudo(0x5B02).c_str(), nullptr, 0)) << std::string(log.Joined().begin(), log.Joined().end());
    EXPECT_FALSE(MapPathIsCurrent());
    PathPoint points[4];
    uint32_t  count = 0;
    // The ground is the bowl's floor, flooded from the start point; the
    // collision outline (open on its left, its bottom side a one-way
    // portal) stands on it. The route goes round the outline's bottom
    // corners; it does not slip out through the closed corner at (200, 200)
    // where the top wall meets the right one.
    ASSERT_EQ(3u, MapFindPath(Pt(-500, 0), Pt(500, 0), 10000, 4, &count, points));
    EXPECT_NEAR(-200.0f, points[0].x, 0.01f);
    EXPECT_NEAR(-200.0f, points[0].y, 0.01f);
    EXPECT_NEAR(200.0f, points[1].x, 0.01f);
    EXPECT_NEAR(-200.0f, points[1].y, 0.01f);
    EXPECT_EQ(500.0f, points[2].x);
    EXPECT_TRUE(MapIsPointOnPath(Pt(2000, -2000)));
    EXPECT_FALSE(MapIsPointOnPath(Pt(2950, 0)));
    EXPECT_FALSE(MapIsPointOnPath(Pt(0, -2990)));
    float distance = 0;
    EXPECT_FALSE(MapTestLineOfSight({-500, 0, 0}, {500, 0, 0}, 4, &distance, 0));
    // With flag 0x10 the ground counts too: a line from high above the floor
    // to far below it meets the ground part of the way.
    EXPECT_FALSE(MapTestLineOfSight({0, 0, -5000}, {0, 0, 5000}, 4, &distance, 0));
    EXPECT_TRUE(MapTestLineOfSight({0, 0, -5000}, {0, 0, 5000}, 0x14, &distance, 0));
    EXPECT_GT(distance, 0.0f);
    EXPECT_LT(distance, 1.0f);
    // Its collision outlines went to the bloat only; its locations were converted.
    const MapData* map = (const MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_TRUE(map && map->collision && map->locations);
    EXPECT_EQ(0u, map->collision->shapes.Count());
    ASSERT_EQ(1u, map->locations->lists[1].Count());
    EXPECT_EQ(10.0f, map->locations->lists[1][0].x);
    MapDestroy();
}

}  // namespace
