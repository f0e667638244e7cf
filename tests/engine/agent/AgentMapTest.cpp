// The agents' map queries: a table that answers only some of them leaves
// the others to open ground.
#include "engine/agent/AgentMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The altitude falls by 5 for each unit of x, so x = 10 gives -50. It is written even at negative
// x, where the answer is false; the return value alone tells whether there is ground.
bool Ground(const AgentPoint& point, float, float* altitude, float normal[3]) {
    *altitude = -5.0f * point.x;
    normal[0] = normal[1] = 0.0f;
    normal[2] = -1.0f;
    return point.x >= 0.0f;
}

}  // namespace

TEST(AgentMapTest, ATableWithOnlyTheGroundLeavesThePathsOpen) {
    const AgentMapQueries ground = {nullptr, nullptr, nullptr, nullptr, nullptr, Ground};
    AgentSetMapQueries(&ground);
    float altitude = 0.0f, normal[3];
    EXPECT_TRUE(AgentMapAltitude(AgentPoint{10, 0, 0, 0}, 1.0f, &altitude, normal));
    EXPECT_EQ(-50.0f, altitude) << "the table's ground";
    EXPECT_FALSE(AgentMapAltitude(AgentPoint{-1, 0, 0, 0}, 1.0f, &altitude, normal)) << "no ground there";

    // The ground query has just refused this very point, yet it passes here, since the two
    // questions use separate entries of the table.
    EXPECT_TRUE(AgentMapTestPoint(AgentPoint{-1, 0, 0, 0}));
    AgentVec2 centre;
    float     radius = 1.0f;
    EXPECT_TRUE(std::isinf(AgentMapObstacleTime(AgentPoint{0, 0, 0, 0}, AgentVec2{1, 0}, 10.0f,
                                                AgentRect{-100, -100, 100, 100}, &centre, &radius)));
    AgentPoint points[4];
    ASSERT_EQ(1u, AgentMapShortPath(AgentPoint{0, 0, 0, 0}, AgentVec2{30, 40}, 4, points));
    EXPECT_EQ(30.0f, points[0].x);
    EXPECT_EQ(50.0f, AgentMapPathDistance(AgentPoint{0, 0, 0, 0}, AgentPoint{30, 40, 0, 0}, 100.0f, true));
    ASSERT_EQ(1u, AgentMapPathPoints(AgentPoint{0, 0, 0, 0}, AgentPoint{30, 40, 0, 0}, 100.0f, 4, points));
    EXPECT_EQ(40.0f, points[0].y);
    // Takes the table away again, so that tests running later in the process do not get this
    // ground.
    AgentSetMapQueries(nullptr);
}
