// Point location, snapping and routes over trapezoids and portals.
#include "PathTestSupport.h"
#include "engine/map/path/PathBuild.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace pathtest;

namespace {

// One corner of an expected route, with the plane the route is on from that point; a portal corner
// thus names the plane entered.
struct Expect {
    float    x, y;
    uint32_t plane;
};

struct RouteCase {
    const char*         what;
    const char*         chunk;
    PathPoint           start, goal;
    float               limit;
    // Must not exceed 16, the size of the buffer that ExpectRoute passes on.
    uint32_t            maxCount;
    std::vector<Expect> points;
};

// Runs one search and checks the returned count, the written count, the points and the state left
// in the path. The chunk name is not read here: the caller supplies the path, which lets one path
// serve several cases in a row. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void ExpectRoute(IPath::Path* path, const RouteCase& c) {
    PathPoint points[16] = {};
    uint32_t  count = 99;
    EXPECT_EQ(c.points.size(), PathFind(path, c.start, c.goal, c.limit, c.maxCount, &count, points)) << c.what;
    std::string got;
    // The points are gathered before the count is checked, so that a mismatch prints the whole
    // route; the second bound keeps a wrong count from reading past the buffer.
    for (uint32_t i = 0; i < count && i < 16; ++i)
        got += " (" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + "," +
               std::to_string(points[i].plane) + ")";
    ASSERT_EQ(c.points.size(), count) << c.what << ":" << got;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_NEAR(c.points[i].x, points[i].x, 0.01f) << c.what << " point " << i;
        EXPECT_NEAR(c.points[i].y, points[i].y, 0.01f) << c.what << " point " << i;
        EXPECT_EQ(c.points[i].plane, points[i].plane) << c.what << " point " << i;
        // Every reported point must name its trapezoid, those on portals and on the straight walk
        // included.
        EXPECT_NE(nullptr, points[i].trapezoid) << c.what << " point " << i;
    }
    // The search leaves its working state empty.
    EXPECT_EQ(0u, path->openList.Count()) << c.what;
    // Leftover nodes could leak into the next search on the same path, which the tests below run
    // repeatedly.
    EXPECT_EQ(0u, path->nodeList.Count()) << c.what;
    for (IPath::PathNode* node : path->nodeTable)
        EXPECT_EQ(nullptr, node) << c.what;
}

TEST(PathFind, RouteTable) {
    // Routes leave out the start and end at the goal, or at the goal snapped to 0.01 inside the
    // side (1030 becomes 999.99). When no route is found the result is a straight walk towards the
    // goal, nudged as in PathDir: 500 units to the wall give y 500.5. That walk is bounded by the
    // limit and not by the goal, so the one-way row passes x = 1500 and ends at the far wall,
    // 2000, at y 501.5.
    const RouteCase cases[] = {
        {"same trapezoid", "path-square.chunk", Pt(100, 100), Pt(900, 900), 5000, 16, {{900, 900, 0}}},
        {"same trapezoid, goal snapped", "path-square.chunk", Pt(500, 500), Pt(1030, 500), 5000, 16,
         {{999.99f, 500, 0}}},
        {"goal beyond 50 units: straight walk to the wall", "path-square.chunk", Pt(500, 500), Pt(1100, 500), 5000,
         16, {{1000, 500.5f, 0}}},
        {"corridor, straight through three trapezoids", "path-corridor.chunk", Pt(120, 100), Pt(400, 500), 5000,
         16, {{400, 500, 0}}},
        {"corridor, round its inner corners", "path-corridor.chunk", Pt(100, 50), Pt(200, 950), 5000, 16,
         {{300, 400, 0}, {300, 600, 0}, {200, 950, 0}}},
        {"U-turn round both inner corners", "path-uturn.chunk", Pt(150, 900), Pt(850, 900), 5000, 16,
         {{300, 200, 0}, {700, 200, 0}, {850, 900, 0}}},
        {"U-turn, maxCount 1", "path-uturn.chunk", Pt(150, 900), Pt(850, 900), 5000, 1, {{300, 200, 0}}},
        {"U-turn, limit 0: the walk of no length", "path-uturn.chunk", Pt(150, 900), Pt(850, 900), 0, 16,
         {{150, 900, 0}}},
        {"through the portal pair", "path-portal.chunk", Pt(500, 500, 0), Pt(1500, 500, 1), 5000, 16,
         {{1000, 500, 1}, {1500, 500, 1}}},
        {"portal crossed back", "path-portal.chunk", Pt(1500, 800, 1), Pt(500, 200, 0), 5000, 16,
         {{1000, 500, 0}, {500, 200, 0}}},
        {"one-way portal: the walk, which does not read portal flags", "path-oneway.chunk", Pt(500, 500, 0),
         Pt(1500, 500, 1), 5000, 16, {{1000, 500.5f, 1}, {2000, 501.5f, 1}}},
        {"one-way portal the other way", "path-oneway.chunk", Pt(1500, 500, 1), Pt(500, 500, 0), 5000, 16,
         {{1000, 500, 0}, {500, 500, 0}}},
    };
    for (const RouteCase& c : cases) {
        PathPtr path = Load(c.chunk);
        ASSERT_TRUE(path) << c.chunk;
        ExpectRoute(path.get(), c);
    }
}

// Closing a plane blocks entry through its portals, not movement within it. One path object is
// used throughout, so the last case also shows that closing leaves nothing behind once the plane
// is opened again.
TEST(PathFind, ClosedPlaneIsNotEnteredButSearchesInsideItWork) {
    PathPtr path = Load("path-portal.chunk");
    ASSERT_TRUE(path);
    PathClosePlane(path.get(), 1);
    // The search cannot cross; the straight walk stops at the closed side.
    ExpectRoute(path.get(), {"closed target", "", Pt(500, 500, 0), Pt(1500, 500, 1), 5000, 16, {{1000, 500.5f, 0}}});
    // Start and goal both lie on plane 1, so no portal is needed and the route is a single point.
    ExpectRoute(path.get(), {"inside the closed plane", "", Pt(1200, 200, 1), Pt(1800, 900, 1), 5000, 16,
                             {{1800, 900, 1}}});
    PathOpenPlane(path.get(), 1);
    ExpectRoute(path.get(), {"opened again", "", Pt(500, 500, 0), Pt(1500, 500, 1), 5000, 16,
                             {{1000, 500, 1}, {1500, 500, 1}}});
}

TEST(PathFind, StartFarFromEveryTrapezoidGivesNoPoints) {
    PathPtr path = Load("path-square.chunk");
    ASSERT_TRUE(path);
    // The start is far beyond the 50-unit snap, so there is not even a straight walk to fall back
    // on.
    ExpectRoute(path.get(), {"no start", "", Pt(-500, 500), Pt(500, 500), 5000, 16, {}});
}

TEST(PathFind, LocateSnapsWithin50UnitsOnly) {
    PathPtr path = Load("path-uturn.chunk");
    ASSERT_TRUE(path);
    // A point that is not found comes back with its own coordinates and a null trapezoid. Snapping
    // to a side lands 0.01 inside it, while snapping to a top edge lands on the edge itself: 1040
    // becomes 1000.
    struct {
        float x, y;
        bool  found;
        float sx, sy;
    } rows[] = {
        {150, 600, true, 150, 600},         // inside: unchanged
        {340, 600, true, 299.99f, 600},     // in the gap, near the left arm's side
        {150, 1040, true, 150, 1000},       // above the arm: onto its top edge
        {-49, 100, true, 0.01f, 100},       // left of the floor
        {500, 600, false, 500, 600},        // in the middle of the gap: 200 away
        {150, 1051, false, 150, 1051},
    };
    for (const auto& row : rows) {
        PathPoint out;
        IPath::Trapezoid* t = PathLocatePoint(path.get(), Pt(row.x, row.y), &out);
        EXPECT_EQ(row.found, t != nullptr) << row.x << "," << row.y;
        EXPECT_EQ(t, out.trapezoid);
        EXPECT_NEAR(row.sx, out.x, 0.001f) << row.x << "," << row.y;
        EXPECT_NEAR(row.sy, out.y, 0.001f) << row.x << "," << row.y;
        // Valid means that the point can be located, so points outside but within snapping range
        // count as valid too.
        EXPECT_EQ(row.found, PathIsPointValid(path.get(), Pt(row.x, row.y)));
    }
    EXPECT_EQ(0u, path->nodeCache.Count());
}

// A 20 x 20 maze of 100-unit cells with skewed corners and some walls left
// out, so that the free space has loops; built by the path builder.
PathPtr LoopMaze(IPath::IBuild::BuildInput* input = nullptr) {
    const uint32_t            n = 20;
    MazeRandom                next = {7};
    std::vector<IPath::Vec2d> corners = MazeCorners(n, next);
    auto                      corner = [&](uint32_t x, uint32_t y) { return corners[y * (n + 1) + x]; };
    IPath::IBuild::BuildInput in;
    auto                      wall = [&](IPath::Vec2d a, IPath::Vec2d b) { MazeWall(&in, a, b); };
    wall(corner(0, 0), corner(n, 0));
    wall(corner(0, 0), corner(0, n));
    wall(corner(n, 0), corner(n, n));
    wall(corner(0, n), corner(n, n));
    // A depth-first walk opens a wall into each cell it reaches; then one
    // wall in four left standing opens too.
    std::vector<uint8_t> open = MazeWalk(n, next);
    // Each cell owns its east and north walls, so no wall is added twice; the tests against n
    // leave the border to the four long walls above. Cell 0, for example, adds corner (1, 0) to
    // (1, 1) and corner (0, 1) to (1, 1) if they still stand.
    for (uint32_t c = 0; c < n * n; ++c) {
        uint32_t x = c % n, y = c / n;
        // The draw comes last so that it is made only for walls still standing; moving it forward
        // would shift every later random number.
        if (x + 1 < n && !(open[c] & 1) && !next(4))
            open[c] |= 1;
        if (y + 1 < n && !(open[c] & 2) && !next(4))
            open[c] |= 2;
        if (x + 1 < n && !(open[c] & 1))
            wall(corner(x + 1, y), corner(x + 1, y + 1));
        if (y + 1 < n && !(open[c] & 2))
            wall(corner(x, y + 1), corner(x + 1, y + 1));
    }
    // Inside cell 0 however its corners are skewed, as they move by at most 20; the walk has
    // linked every other cell to it.
    in.seeds.Add({50, 50, 0});
    TArray<uint8_t> planes;
    if (!PathBuildPlanes(MAP_STAGE_BLOATED, 1, in, nullptr, &planes))
        return nullptr;
    if (input)
        *input = in;
    return ImportPlanes(planes, 1);
}

// Routes over the maze with loops pinned by a digest of every point (its
// bits, plane and trapezoid): between points anywhere in and around the maze
// (snapped goals, starts outside, the straight walk when no route is found),
// with small output buffers and short limits among them.
TEST(PathFind, LoopMazeRoutesKeepTheirPoints) {
    IPath::IBuild::BuildInput in;
    PathPtr                   path = LoopMaze(&in);
    ASSERT_TRUE(path);
    uint32_t state = 99, hash = 2166136261u, total = 0, walks = 0;
    auto     next = [&](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    // Feeds the value in byte by byte, lowest first, so both the values and their order affect the
    // digest.
    auto mix = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            hash = (hash ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
    };
    for (uint32_t i = 0; i < 300; ++i) {
        // Coordinates run from -50 to 2049 around a maze that spans 0 to 2000, so points outside
        // stay close to its border.
        PathPoint a = Pt(next(2100) - 50.0f, next(2100) - 50.0f), b = Pt(next(2100) - 50.0f, next(2100) - 50.0f);
        // Every fifth route gets room for 3 points and every seventh a limit of 500; route 35 has
        // both.
        uint32_t  maxCount = i % 5 == 0 ? 3 : 64;
        float     limit = i % 7 == 0 ? 500.0f : 100000.0f;
        PathPoint out[64] = {};
        uint32_t  count = 0;
        PathFind(path.get(), a, b, limit, maxCount, &count, out);
        ASSERT_LE(count, maxCount);
        mix(count);
        for (uint32_t k = 0; k < count; ++k) {
            // Hashing the bits pins the exact floats, unlike the 0.01 tolerance of the route
            // table.
            mix(IPath::FloatBits(out[k].x));
            mix(IPath::FloatBits(out[k].y));
            mix(out[k].plane);
            // The serial stands in for the pointer, whose value may differ from run to run.
            mix(out[k].trapezoid ? out[k].trapezoid->serial : 0xFFFFFFFF);
        }
        total += count;
        // Counts single-point results that miss the requested goal; a direct route to a snapped
        // goal is counted as well.
        walks += count == 1 && (out[0].x != b.x || out[0].y != b.y);
        EXPECT_EQ(0u, path->nodeList.Count());
    }
    // The two totals are checked beside the digest because they hint at what changed, which a
    // differing hash alone cannot.
    EXPECT_EQ(1639u, total);
    EXPECT_EQ(34u, walks);
    EXPECT_EQ(1833076307u, hash);
    // Independent of the pinned numbers: it measures routes across horizontal walls, so it still
    // means something after the digest has been renewed.
    EXPECT_EQ(0u, RoutesThroughFlatWalls(path.get(), in));
}

}  // namespace
