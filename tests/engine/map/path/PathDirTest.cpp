// Direction walks: straight over trapezoids and portals, stopping at the
// first barrier or sliding along barriers, and the bounds of a walk.
#include "PathTestSupport.h"

#include <cmath>
#include <vector>

using namespace pathtest;

namespace {

// One corner that a walk must report; the position is compared within 0.01, the plane exactly.
struct Expect {
    float    x, y;
    uint32_t plane;
};

struct WalkCase {
    const char*         what;
    const char*         chunk;
    PathPoint           start;
    MathVec2            direction;
    float               distance;
    // With 1 the walk ends at the first barrier; with 0 it spends the distance left sliding along
    // it.
    uint32_t            stop;
    // In walk order and without the start point, so the size is also the count the walk must
    // report.
    std::vector<Expect> points;
};

// The table square root the walker measures with.
float TableSqrt(float v) {
    MathSqrt(&v);
    return v;
}

TEST(PathDir, WalkTable) {
    // On this diagonal the walk from (900, 500) meets the wall x = 1000 at y = 600 after 141.42
    // units, which leaves 158.58 of its 300 for the slide.
    const float     d45 = 0.70710678f;
    // The slide measures the wall from the hit point to its top corner.
    const float     slid = 600 + 400 * ((300 - 141.42136f) / TableSqrt(400 * 400));
    // The nudge shows up in every axis-aligned row: 900 units to the wall raise y by 900 * 0.001,
    // to 500.9. A portal crossing is reported as a point of its own and already carries the plane
    // being entered.
    const WalkCase cases[] = {
        {"0 degrees, ends inside: nudged to (0.999999, 0.001)", "path-square.chunk", Pt(100, 500), {1, 0}, 300, 1,
         {{399.9997f, 500.3f, 0}}},
        {"along y: nudged to (0.001, 0.999999)", "path-square.chunk", Pt(500, 100), {0, 1}, 300, 1,
         {{500.3f, 399.9997f, 0}}},
        {"0 degree wall, stop", "path-square.chunk", Pt(100, 500), {1, 0}, 5000, 1, {{1000, 500.9f, 0}}},
        {"45 degree wall, stop", "path-square.chunk", Pt(900, 500), {d45, d45}, 300, 1, {{1000, 600, 0}}},
        {"45 degree wall, slide up the wall", "path-square.chunk", Pt(900, 500), {d45, d45}, 300, 0,
         {{1000, 600, 0}, {1000, slid, 0}}},
        {"slide into the corner and stop there", "path-square.chunk", Pt(900, 900), {d45, d45}, 500, 0,
         {{1000, 1000, 0}}},
        {"through the portal onto the other plane", "path-portal.chunk", Pt(500, 500, 0), {1, 0}, 1000, 1,
         {{1000, 500.5f, 1}, {1500, 501, 1}}},
        {"U-turn floor: up the right arm", "path-uturn.chunk", Pt(650, 100), {0.6f, 0.8f}, 500, 1,
         {{950, 500, 0}}},
        {"U-turn: the gap blocks the floor's top", "path-uturn.chunk", Pt(500, 100), {0, 1}, 500, 1,
         {{500.1f, 200, 0}}},
    };
    for (const WalkCase& c : cases) {
        PathPtr path = Load(c.chunk);
        ASSERT_TRUE(path) << c.chunk;
        PathPoint points[16] = {};
        // No row expects 99 points, so a walk that fails to write the count is noticed.
        uint32_t  count = 99;
        PathDir(path.get(), c.start, c.direction, c.distance, c.stop, 16, &count, points);
        // Ends the test on a mismatch, because the loop below indexes the expected points by the
        // reported count.
        ASSERT_EQ(c.points.size(), count) << c.what;
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_NEAR(c.points[i].x, points[i].x, 0.01f) << c.what << " point " << i;
            EXPECT_NEAR(c.points[i].y, points[i].y, 0.01f) << c.what << " point " << i;
            EXPECT_EQ(c.points[i].plane, points[i].plane) << c.what << " point " << i;
        }
    }
}

// The walk heads towards the square but starts outside it; the preset count of 9 must still be
// overwritten with 0.
TEST(PathDir, NoStartTrapezoidGivesNoPoints) {
    PathPtr path = Load("path-square.chunk");
    ASSERT_TRUE(path);
    PathPoint points[4];
    uint32_t  count = 9;
    EXPECT_EQ(0u, PathDir(path.get(), Pt(-100, 500), {1, 0}, 100, 1, 4, &count, points));
    EXPECT_EQ(0u, count);
}

TEST(PathDir, PassedBoundGivesNoPointsAndLogsOncePerRun) {
    PathPtr path = Load("path-ladder.chunk");
    ASSERT_TRUE(path);
    // The log-once state outlives a single walk, so it is cleared before the capture and again at
    // the end, keeping this test and later ones independent of order.
    IPath::PathDirResetLogForTest();
    maptest::LogCapture log;
    PathPoint           points[4];
    uint32_t            count = 9;
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(0u, PathDir(path.get(), Pt(50, 0.5f), {0, 1}, 590, 1, 4, &count, points));
        EXPECT_EQ(0u, count);
    }
    uint32_t lines = 0;
    // Each matching line adds 1, so two failing walks must leave a total of 1; other log lines do
    // not count.
    for (const std::wstring& line : log.Lines())
        lines += line.find(L"value < 500") != std::wstring::npos;
    EXPECT_EQ(1u, lines) << log.Joined();
    // Under the bound the same ladder is walked.
    EXPECT_EQ(1u, PathDir(path.get(), Pt(50, 0.5f), {0, 1}, 300, 1, 4, &count, points));
    EXPECT_NEAR(300.5f, points[0].y, 0.01f);
    IPath::PathDirResetLogForTest();
}

}  // namespace
