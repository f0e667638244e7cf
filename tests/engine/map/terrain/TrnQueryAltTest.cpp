// Altitude queries on analytic ground: level, sloped and folded cells, the
// map's edges, the level-zero rule and non-finite points.
#include "engine/map/terrain/TrnTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace ITerrain;

namespace {

// A 64 x 64-cell terrain over -3072 .. 3072 whose vertex heights follow f.
struct Ground {
    Terrain* t;
    explicit Ground(const std::function<float(float, float)>& f) {
        t = TerrainCreate({-3072, -3072, 3072, 3072}, 0);
        for (uint32_t r = 0; r <= 64; ++r)
            for (uint32_t c = 0; c <= 64; ++c)
                t->mapMgr.heightMap.At(c, r) = f(-3072 + 96.0f * c, 3072 - 96.0f * r);
    }
    ~Ground() { TerrainDestroy(t); }
    bool Query(float x, float y, float r, float* altitude, float normal[3] = nullptr) {
        return TerrainQueryAltitude(t, MathCircle{x, y, r}, altitude, normal);
    }
};

void ExpectNormal(float x, float y, float z, const float n[3], const char* what) {
    float length = std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR(x / length, n[0], 0.01f) << what;
    EXPECT_NEAR(y / length, n[1], 0.01f) << what;
    EXPECT_NEAR(z / length, n[2], 0.01f) << what;
}

}  // namespace

TEST(TerrainAltitude, LevelAndSlopedGroundAnswerTheHighestPointOfTheDisc) {
    Ground level([](float, float) { return -200.0f; });
    float  altitude = 7, normal[3];
    ASSERT_TRUE(level.Query(48, 48, 0, &altitude, normal));
    EXPECT_EQ(-200.0f, altitude);
    ExpectNormal(0, 0, -1, normal, "level");

    // Planes z = a x + b y + c: the mesh is the plane, the answer its
    // smallest z on the rim, z(centre) - r |(a, b)|, and the normal (a, b, -1).
    std::mt19937                          rng(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int n = 0; n < 100; ++n) {
        float  a = unit(rng) * 0.8f, b = unit(rng) * 0.8f, c = unit(rng) * 500;
        Ground slope([&](float x, float y) { return a * x + b * y + c; });
        float  x = unit(rng) * 2800, y = unit(rng) * 2800, r = 1 + (unit(rng) + 1) * 150;
        ASSERT_TRUE(slope.Query(x, y, r, &altitude, normal)) << n;
        float expected = a * x + b * y + c - r * std::sqrt(a * a + b * b);
        EXPECT_NEAR(expected, altitude, 0.05f + std::fabs(expected) * 1e-4f) << n;
        ExpectNormal(a, b, -1, normal, "slope");
    }
}

TEST(TerrainAltitude, ADiagonalPointCountsBothTrianglesOfItsCell) {
    // One raised vertex at the top-left corner of the cell (0, 0) .. (96, -96)
    // folds the cell along its diagonal.
    Ground folded([](float x, float y) { return x == 0 && y == 0 ? -96.0f : 0.0f; });
    float  altitude, normal[3];
    ASSERT_TRUE(folded.Query(48, -48, 0, &altitude, normal));
    // First triangle (0,0,-96), (96,0,0), (0,-96,0): normal (1, -1, -1) up to
    // scale; the second is level (0, 0, -1) with the same weight once unit.
    float first = 1 / std::sqrt(3.0f);
    ExpectNormal(first, -first, -first - 1, normal, "both triangles");
    // The highest point of the unit disc lies on the raised side.
    EXPECT_LT(altitude, 0.0f);
    EXPECT_NEAR(0.0f - 1.0f * std::sqrt(2.0f), altitude, 0.01f);
}

TEST(TerrainAltitude, EdgesLevelZeroAndNonFinitePoints) {
    Ground level([](float, float) { return -50.0f; });
    float  altitude = 7, normal[3] = {9, 9, 9};
    EXPECT_TRUE(level.Query(3072 + 40, 0, 100, &altitude)) << "clipped to the map and answered";
    EXPECT_EQ(-50.0f, altitude);
    EXPECT_FALSE(level.Query(3072 + 200, 0, 100, &altitude, normal)) << "entirely outside";
    EXPECT_EQ(0.0f, altitude);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (MathCircle c : {MathCircle{nan, 0, 1}, MathCircle{0, inf, 1}, MathCircle{0, 0, nan}}) {
        altitude = 7;
        EXPECT_FALSE(TerrainQueryAltitude(level.t, c, &altitude, normal));
        EXPECT_EQ(0.0f, altitude);
    }

    // Ground below level zero (positive z) comes back at 0 with the flag.
    Ground low([](float, float) { return 30.0f; });
    low.t->createFlags |= 0x01;
    ASSERT_TRUE(low.Query(0, 0, 1, &altitude, normal));
    EXPECT_EQ(0.0f, altitude);
    EXPECT_EQ(-1.0f, normal[2]);
    low.t->createFlags &= ~0x01u;
    ASSERT_TRUE(low.Query(0, 0, 1, &altitude, nullptr));
    EXPECT_EQ(30.0f, altitude);
}
