// The plane builder: outlines cut into trapezoids, what the seeds reach kept,
// portals joined across planes, and the planes read back by the import and
// searched.
#include "PathTestSupport.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/services/MsChunk.h"

#include <cstring>
#include <string>
#include <vector>

using namespace pathtest;
using namespace IPath::IBuild;

namespace {

struct Wall {
    double   x0, y0, x1, y1;
    uint32_t tag;
};

// The segment with its upper end first.
PlaneSegment Seg(const Wall& w, uint32_t plane) {
    IPath::Vec2d a = {w.x0, w.y0}, b = {w.x1, w.y1};
    if (b.y > a.y || (b.y == a.y && b.x > a.x))
        std::swap(a, b);
    return {{a, b, {b.x - a.x, b.y - a.y}, w.tag}, plane};
}

void Box(BuildInput* in, double x0, double y0, double x1, double y1, uint32_t plane, uint32_t rightTag = NO_TAG) {
    for (const Wall& w : {Wall{x0, y0, x1, y0, NO_TAG}, Wall{x1, y0, x1, y1, rightTag}, Wall{x1, y1, x0, y1, NO_TAG},
                          Wall{x0, y1, x0, y0, NO_TAG}})
        in->segments.Add(Seg(w, plane));
}

PathPtr Build(const BuildInput& in, uint32_t expected, bool* ok, uint32_t* planeCount = nullptr) {
    TArray<uint8_t> planes;
    *ok = PathBuildPlanes(MAP_STAGE_BLOATED, expected, in, nullptr, &planes);
    uint32_t count = 0;
    memcpy(&count, planes.Ptr(), 4);
    if (planeCount)
        *planeCount = count;
    return *ok ? ImportPlanes(planes, count) : nullptr;
}

IPath::StoredCounts Counts(const TArray<uint8_t>& planes) {
    IPath::StoredCounts c;
    memcpy(&c, planes.Ptr() + 4 + 5, sizeof(c));
    return c;
}

uint32_t Route(IPath::Path* path, PathPoint a, PathPoint b, std::vector<PathPoint>* points) {
    PathPoint out[16] = {};
    uint32_t  count = 0;
    PathFind(path, a, b, 100000, 16, &count, out);
    points->assign(out, out + count);
    return count;
}

TEST(PathBuild, SquareKeepsItsInsideOnly) {
    BuildInput in;
    Box(&in, 0, 0, 400, 400, 0);
    in.seeds.Add({200, 200, 0});
    TArray<uint8_t> planes;
    ASSERT_TRUE(PathBuildPlanes(MAP_STAGE_BLOATED, 1, in, nullptr, &planes));
    IPath::StoredCounts c = Counts(planes);
    EXPECT_EQ(1u, c.seeds);
    EXPECT_EQ(4u, c.vertices);
    EXPECT_EQ(1u, c.trapezoids);  // the inside of the square: one trapezoid
    EXPECT_EQ(1u, c.sinkNodes);
    PathPtr path = ImportPlanes(planes, 1);
    ASSERT_TRUE(path);
    EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), 10, 390, 0));
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), 450, 200, 0));
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), 200, -30, 0));
    std::vector<PathPoint> points;
    EXPECT_EQ(1u, Route(path.get(), Pt(20, 20), Pt(380, 380), &points));
}

TEST(PathBuild, WallInsideMakesTheRouteBend) {
    // A square with a wall from the top edge down to y 100: the route from
    // the left half to the right half goes under the wall's lower end.
    BuildInput in;
    Box(&in, 0, 0, 400, 400, 0);
    in.segments.Add(Seg({200, 400, 200, 100, NO_TAG}, 0));
    // A collinear piece lying on an earlier wall adds nothing.
    in.segments.Add(Seg({0, 100, 0, 300, NO_TAG}, 0));
    in.seeds.Add({50, 50, 0});
    bool    ok = false;
    PathPtr path = Build(in, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(path);
    std::vector<PathPoint> points;
    ASSERT_EQ(2u, Route(path.get(), Pt(100, 300), Pt(300, 300), &points));
    EXPECT_NEAR(200, points[0].x, 0.5f);
    EXPECT_NEAR(100, points[0].y, 0.5f);
    EXPECT_NEAR(300, points[1].x, 0.01f);
    // Crossing walls and shared ends: a cross of two walls in an open room.
    BuildInput cross;
    Box(&cross, 0, 0, 400, 400, 0);
    cross.segments.Add(Seg({100, 200, 300, 200, NO_TAG}, 0));
    cross.segments.Add(Seg({200, 100, 200, 300, NO_TAG}, 0));
    cross.segments.Add(Seg({50, 50, 150, 150, NO_TAG}, 0));
    cross.segments.Add(Seg({150, 150, 250, 60, NO_TAG}, 0));
    cross.seeds.Add({20, 380, 0});
    path = Build(cross, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(path);
    for (float x : {20.0f, 120.0f, 280.0f, 390.0f})
        for (float y : {10.0f, 120.0f, 190.0f, 210.0f, 290.0f, 390.0f})
            EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), x, y, 0)) << x << "," << y;
    EXPECT_GE(Route(path.get(), Pt(190, 190), Pt(210, 210), &points), 2u);
}

TEST(PathBuild, HorizontalWallKeepsItsSidesApart) {
    // Two cells, one above the other, with a horizontal wall between them
    // from the right side to x 100: the route from just below the wall to
    // just above it goes round its free end at (100, 200), never through.
    // The same in a wider room with a wall down its middle at the wall's
    // end, with walls ending at its height at both its ends, and with the
    // walls in other orders.
    const Wall flat = {100, 200, 300, 200, NO_TAG}, across = {300, 0, 300, 400, NO_TAG};
    const Wall beside = {40, 0, 50, 200, NO_TAG}, under = {300, 200, 320, 0, NO_TAG};
    struct Case {
        const char*       what;
        std::vector<Wall> walls;
        double            width;  // of the room
    } cases[] = {
        {"wall from the side", {flat}, 300},
        {"wall across the room first", {across, flat}, 400},
        {"wall across the room after", {flat, across}, 400},
        {"walls ending at its height", {flat, under, beside}, 400},
        {"walls ending at its height first", {beside, under, flat}, 400},
    };
    for (const Case& c : cases) {
        BuildInput in;
        Box(&in, 0, 0, c.width, 400, 0);
        for (const Wall& w : c.walls)
            in.segments.Add(Seg(w, 0));
        in.seeds.Add({10, 10, 0});
        bool    ok = false;
        PathPtr path = Build(in, 1, &ok);
        ASSERT_TRUE(ok) << c.what;
        ASSERT_TRUE(path) << c.what;
        EXPECT_EQ(0u, RoutesThroughFlatWalls(path.get(), in)) << c.what;
        std::vector<PathPoint> points;
        ASSERT_EQ(2u, Route(path.get(), Pt(200, 195), Pt(200, 205), &points)) << c.what;
        EXPECT_NEAR(100, points[0].x, 0.5f) << c.what;
        EXPECT_NEAR(200, points[0].y, 0.5f) << c.what;
    }
}

// The path benchmark's maze (72 x 72 cells, its seed), where a few walls
// between corners of the same height are exactly horizontal.
TEST(PathBuild, MazeWallsOnOneHeightKeepTheirSidesApart) {
    const uint32_t            n = 72;
    MazeRandom                next = {20240611};
    std::vector<uint8_t>      open = MazeWalk(n, next);
    std::vector<IPath::Vec2d> corners = MazeCorners(n, next);
    auto                      corner = [&](uint32_t x, uint32_t y) { return corners[y * (n + 1) + x]; };
    BuildInput                in;
    MazeWall(&in, corner(0, 0), corner(n, 0));
    MazeWall(&in, corner(0, 0), corner(0, n));
    MazeWall(&in, corner(n, 0), corner(n, n));
    MazeWall(&in, corner(0, n), corner(n, n));
    for (uint32_t c = 0; c < n * n; ++c) {
        uint32_t x = c % n, y = c / n;
        if (!(open[c] & 1) && x + 1 < n)
            MazeWall(&in, corner(x + 1, y), corner(x + 1, y + 1));
        if (!(open[c] & 2) && y + 1 < n)
            MazeWall(&in, corner(x, y + 1), corner(x + 1, y + 1));
    }
    in.seeds.Add({50, 50, 0});
    bool    ok = false;
    PathPtr path = Build(in, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(path);
    EXPECT_EQ(0u, RoutesThroughFlatWalls(path.get(), in));
}

TEST(PathBuild, SeedOutsideEveryOutlineFailsWithInfiniteBounds) {
    maptest::LogCapture log;
    BuildInput          in;
    Box(&in, 0, 0, 400, 400, 0);
    in.seeds.Add({600, 200, 0});
    bool ok = true;
    Build(in, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Failure: Infinite trapezoid bounds"));
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Failed to build path map for map index 0"));
}

TEST(PathBuild, FailuresAreLoggedNotAsserted) {
    maptest::LogCapture log;
    BuildInput          noSeed;
    Box(&noSeed, 0, 0, 400, 400, 0);
    bool ok = true;
    Build(noSeed, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"No seed point reaches plane 0"));
    // Fewer planes than the props ask for.
    BuildInput one;
    Box(&one, 0, 0, 400, 400, 0);
    one.seeds.Add({200, 200, 0});
    Build(one, 2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"This map has 2 pathable props but only 1 pathing maps"));
}

// Plane 0: the room (0..400) with its right wall a portal to plane 1; plane
// 1: a deck (400..800) whose left wall is the partner portal, 100 units
// taller than plane 0's edge, so its edge is cut to the partner's span.
BuildInput TwoPlanes(uint8_t flags) {
    BuildInput in;
    Box(&in, 0, 0, 400, 400, 0, 0);
    in.portals.Add({0, 1, 5, flags, 0, {0, 0}});
    in.seeds.Add({200, 200, 0});
    for (const Wall& w : {Wall{400, 0, 800, 0, NO_TAG}, Wall{800, 0, 800, 500, NO_TAG}, Wall{800, 500, 400, 500, NO_TAG},
                          Wall{400, 500, 400, 0, 0}})
        in.segments.Add(Seg(w, 1));
    in.portals.Add({1, 0, 5, 0, 0, {0, 0}});
    in.seeds.Add({600, 200, 1});
    in.planeProps.Add(0);
    in.planeProps.Add(3);
    return in;
}

TEST(PathBuild, PortalJoinsTwoPlanesCutToThePartnerSpan) {
    BuildInput      in = TwoPlanes(0);
    TArray<uint8_t> planes;
    ASSERT_TRUE(PathBuildPlanes(MAP_STAGE_BLOATED, 2, in, nullptr, &planes));
    PathPtr path = ImportPlanes(planes, 2);
    ASSERT_TRUE(path);
    IPath::CStaticData* data = path->staticData;
    ASSERT_EQ(2u, data->map.Count());
    ASSERT_EQ(1u, data->map[0].portalCount);
    ASSERT_EQ(1u, data->map[1].portalCount);
    // Each portal lists one unbroken stack (zero-height pieces beside a
    // portal stay); plane 1's stops at the partner's top.
    for (uint32_t plane : {0u, 1u}) {
        const IPath::Portal& portal = data->map[plane].portals[0];
        ASSERT_GE(portal.trapezoidCount, 1u);
        EXPECT_FLOAT_EQ(400, portal.trapezoids[0]->topY) << plane;
        EXPECT_FLOAT_EQ(0, portal.trapezoids[portal.trapezoidCount - 1]->bottomY) << plane;
    }
    EXPECT_EQ(data->map[1].portals[0].pair, &data->map[0].portals[0]);
    std::vector<PathPoint> points;
    ASSERT_EQ(1u, Route(path.get(), Pt(100, 100), Pt(700, 100, 1), &points) > 0);
    EXPECT_EQ(1u, points.back().plane);
    // Above the partner's span there is no crossing.
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), 700, 450, 0));
    EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), 700, 450, 1));
}

TEST(PathBuild, TwoSidedPortal) {
    // A portal line across the inside of a room has trapezoids on both
    // sides: towards its own plane it becomes two portals, the second one
    // listed by the trapezoids right of the line; towards another plane it
    // fails the plane.
    for (uint8_t flags : {0, 1, 2}) {
        BuildInput in;
        Box(&in, 0, 0, 400, 400, 0);
        in.segments.Add(Seg({200, 400, 200, 0, 0}, 0));
        in.portals.Add({0, 0, 7, flags, 0, {0, 0}});
        in.seeds.Add({100, 100, 0});
        in.seeds.Add({300, 100, 0});
        bool    ok = false;
        PathPtr path = Build(in, 1, &ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(path);
        IPath::PathMap& map = path->staticData->map[0];
        ASSERT_EQ(2u, map.portalCount) << (int)flags;
        EXPECT_EQ(flags == 2 ? IPath::PORTAL_ONE_WAY : flags, map.portals[0].flags);
        EXPECT_EQ(flags == 1 ? IPath::PORTAL_ONE_WAY : flags, map.portals[1].flags);
        const IPath::Trapezoid* right = IPath::FindTrapezoid(path.get(), 300, 100, 0);
        ASSERT_NE(nullptr, right);
        EXPECT_EQ(1u, right->portalLeft);
    }
    maptest::LogCapture log;
    BuildInput          in;
    Box(&in, 0, 0, 400, 400, 0);
    in.segments.Add(Seg({200, 400, 200, 0, 0}, 0));
    in.portals.Add({0, 1, 7, 0, 0, {0, 0}});
    in.seeds.Add({100, 100, 0});
    in.seeds.Add({300, 100, 0});
    bool ok = true;
    Build(in, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Failure: Dual-sided portal singleton at (200.000000, 400.000000)"))
        << log.Joined();
}

TEST(PathBuild, PortalKeepsItsTopmostUnbrokenStack) {
    // The room's right wall is the portal at the top (400..300, cut at 350
    // by a wall inside) and again at the bottom (100..0), a wall between:
    // the portal lists the two pieces of the upper stretch, top first (and
    // the zero-height pieces at their ends, which a portal keeps).
    BuildInput in;
    for (const Wall& w : {Wall{0, 0, 400, 0, NO_TAG}, Wall{400, 400, 0, 400, NO_TAG}, Wall{0, 400, 0, 0, NO_TAG},
                          Wall{400, 400, 400, 300, 0}, Wall{400, 300, 400, 100, NO_TAG}, Wall{400, 100, 400, 0, 0},
                          Wall{250, 350, 400, 350, NO_TAG}})
        in.segments.Add(Seg(w, 0));
    in.portals.Add({0, 0, 3, 0, 0, {0, 0}});
    in.seeds.Add({100, 100, 0});
    bool    ok = false;
    PathPtr path = Build(in, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(path);
    const IPath::Portal& portal = path->staticData->map[0].portals[0];
    std::vector<std::pair<float, float>> bands;
    for (uint32_t i = 0; i < portal.trapezoidCount; ++i)
        if (portal.trapezoids[i]->topY != portal.trapezoids[i]->bottomY)
            bands.push_back({portal.trapezoids[i]->topY, portal.trapezoids[i]->bottomY});
        else
            EXPECT_GE(portal.trapezoids[i]->bottomY, 300.0f);
    std::vector<std::pair<float, float>> expected = {{400.0f, 350.0f}, {350.0f, 300.0f}};
    EXPECT_EQ(expected, bands);
    // The trapezoid beside the lower stretch still names the portal.
    const IPath::Trapezoid* low = IPath::FindTrapezoid(path.get(), 390, 50, 0);
    ASSERT_NE(nullptr, low);
    EXPECT_EQ(0u, low->portalRight);
}

TEST(PathBuild, TangledWallsBuildPlanesThatImportAndLocate) {
    // Random walls (crossing, touching, collinear, on grid points) in a
    // room: every build either succeeds with data the import accepts, where
    // every seed lies in a trapezoid, or fails with a line (a segment cut
    // into more pieces than the plane has room for).
    uint32_t state = 12345;
    auto     next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    uint32_t built = 0;
    for (int run = 0; run < 60; ++run) {
        BuildInput in;
        Box(&in, 0, 0, 1000, 1000, 0);
        for (int i = 0; i < 25; ++i) {
            double x0 = 100 + next(9) * 100.0 + (run % 3 ? next(100) : 0), y0 = 100 + next(9) * 100.0;
            double x1 = x0 + next(3) * 50.0 - 50, y1 = y0 + next(3) * 50.0 - 50 + (run % 2 ? next(100) * 0.37 : 0);
            if (x0 != x1 || y0 != y1)
                in.segments.Add(Seg({x0, y0, x1, y1, NO_TAG}, 0));
        }
        in.seeds.Add({3, 3, 0});
        in.seeds.Add({997, 997, 0});
        maptest::LogCapture log;
        bool                ok = false;
        PathPtr             path = Build(in, 1, &ok);
        if (!ok) {
            EXPECT_FALSE(log.Lines().empty()) << run;
            continue;
        }
        ++built;
        ASSERT_TRUE(path) << run;
        EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), 3, 3, 0)) << run;
        EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), 997, 997, 0)) << run;
    }
    EXPECT_GE(built, 50u);
}

}  // namespace
