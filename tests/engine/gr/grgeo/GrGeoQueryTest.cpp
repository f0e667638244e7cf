// Ray, cone and cylinder queries on geosets: facing, edges and corners,
// whole-geoset rejection, the cylinder's first contact, and the distance
// that only falls.
#include "GrGeoTestSupport.h"

#include "engine/gr/grgeo/GrGeoQuery.h"

#include <cmath>

namespace {

const GrVec3 START = {0, 0, -10}, FORWARD = {0, 0, 1};

class GrGeoQueryTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    }
    void TearDown() override {
        for (HGrGeoset g : sets)
            HandleClose(g);
    }
    // One triangle of the three points, in that order.
    HGrGeoset Triangle(GrVec3 a, GrVec3 b, GrVec3 c) {
        const GrVec3   v[3] = {a, b, c};
        const uint16_t tri[3] = {0, 1, 2};
        sets.push_back(GrGeosetCreate(3, GR_FVF_POSITION, v, 3, tri, 0));
        return sets.back();
    }
    // Facing the start (clockwise seen from it) about (x, y) at depth z.
    HGrGeoset Facing(float x, float y, float z, float zTilt = 0.0f) {
        return Triangle({x - 1, y - 1, z - zTilt}, {x, y + 1, z}, {x + 1, y - 1, z + zTilt});
    }
    std::vector<HGrGeoset> sets;
};

TEST_F(GrGeoQueryTest, RaysHitFrontFacesEdgesAndCornersOnly) {
    struct {
        const char* what;
        HGrGeoset   geoset;
        float       distance;
        bool        hit;
        float       expect;
    } cases[] = {
        {"front", Facing(0, 0, 10), 1000, true, 20},
        {"back", Triangle({-1, -1, 10}, {1, -1, 10}, {0, 1, 10}), 1000, false, 1000},
        {"edge", Triangle({-1, -1, 10}, {1, 1, 10}, {1, -1, 10}), 1000, true, 20},
        {"corner", Triangle({0, 0, 10}, {-1, 2, 10}, {2, -1, 10}), 1000, true, 20},
        {"beside", Facing(3, 0, 10), 1000, false, 1000},
        {"behind", Facing(0, 0, -20), 1000, false, 1000},
        {"beyond", Facing(0, 0, 10), 15, false, 15},
        {"no area", Triangle({-1, 0, 10}, {0, 0, 10}, {1, 0, 10}), 1000, false, 1000},
    };
    for (const auto& c : cases) {
        float d = c.distance;
        EXPECT_EQ(c.hit, GrGeosetIntersectCylinder(c.geoset, START, FORWARD, 0.0f, &d)) << c.what;
        EXPECT_NEAR(c.expect, d, 0.05f) << c.what;
        float cone = c.distance;
        EXPECT_EQ(c.hit, GrGeosetIntersectCone(c.geoset, START, FORWARD, 0.0f, &cone)) << c.what << ": slope 0";
    }
}

TEST_F(GrGeoQueryTest, CylindersAndConesTouchBeforeTheRay) {
    // Wholly inside: the lowest vertex, even behind the start.
    float d = 1000;
    EXPECT_TRUE(GrGeosetIntersectCylinder(Facing(0, 0, 5, 20.0f), START, FORWARD, 5.0f, &d));
    EXPECT_FLOAT_EQ(-5.0f, d);

    // A wide tilted plane: the cylinder touches it before its axis does.
    HGrGeoset wide = Triangle({-50, -50, 10}, {0, 50, 10}, {50, -50, 60});
    float     ray = 1000, cylinder = 1000, cone = 1000;
    EXPECT_TRUE(GrGeosetIntersectCylinder(wide, START, FORWARD, 0.0f, &ray));
    EXPECT_TRUE(GrGeosetIntersectCylinder(wide, START, FORWARD, 2.0f, &cylinder));
    EXPECT_TRUE(GrGeosetIntersectCone(wide, START, FORWARD, 0.1f, &cone));
    EXPECT_LT(cylinder, ray);
    EXPECT_LT(cone, ray);
    EXPECT_GT(ray - cylinder, 0.5f) << "the plane rises toward the start across the cylinder";

    // An edge beside the axis: only the cylinder reaches it.
    HGrGeoset beside = Facing(3, 0, 10);
    float     thin = 1000, thick = 1000;
    EXPECT_FALSE(GrGeosetIntersectCylinder(beside, START, FORWARD, 1.0f, &thin));
    EXPECT_TRUE(GrGeosetIntersectCylinder(beside, START, FORWARD, 2.5f, &thick));
    EXPECT_NEAR(20.0f, thick, 0.05f);

    float low = 5;
    EXPECT_FALSE(GrGeosetIntersectCylinder(wide, START, FORWARD, 2.0f, &low)) << "the distance never rises";
    EXPECT_EQ(5.0f, low);
}

TEST_F(GrGeoQueryTest, HitTrianglesAndUnusedVertices) {
    const GrVec3   v[9] = {{-1, -1, 10}, {0, 1, 10}, {1, -1, 10},     // facing
                           {-1, -1, 12}, {1, -1, 12}, {0, 1, 12},     // turned away
                           {-1, -1, -12}, {0, 1, -12}, {1, -1, -12}};  // behind the start
    const uint16_t ix[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    HGrGeoset      g = GrGeosetCreate(9, GR_FVF_POSITION, v, 9, ix, 0);
    sets.push_back(g);
    TArray<GrVec3> hits;
    GrGeosetGetHitTriangles(g, START, FORWARD, 0.0f, &hits);
    ASSERT_EQ(3u, hits.Count());
    EXPECT_EQ(0.0f, hits[1].x);
    EXPECT_EQ(1.0f, hits[1].y);

    GrGeosetSetIndices(g, 3, ix, 0, 0);
    float d = 1000;
    EXPECT_FALSE(GrGeosetIntersectCylinder(g, START, FORWARD, 0.0f, &d)) << "no vertex in use";
}

}  // namespace
