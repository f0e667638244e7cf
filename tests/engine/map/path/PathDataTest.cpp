// The Path chunk read into trapezoid maps: query graphs, portals, prop layers
// and obstacle grids, and the chunks that are rejected.
#include "PathTestSupport.h"

#include <cmath>

using namespace pathtest;

namespace {

TEST(PathData, SquareLocatesInsideAndNotOutside) {
    PathPtr path = Load("path-square.chunk");
    ASSERT_TRUE(path);
    EXPECT_EQ(1u, PathGetPlaneCount(path.get()));
    EXPECT_TRUE(PathIsDataCurrent(path.get()));
    // Import keeps no start points.
    const MathVec2* starts = nullptr;
    EXPECT_EQ(0u, PathGetStartPoints(path.get(), &starts));
    EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), 500, 500, 0));
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), 1200, 500, 0));
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), 500, 500, 1));  // no such plane
    // Exactly on the side line follows both branches.
    EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), 1000, 500, 0));
}

// A floor with two arms standing on it and a gap between them. The links are compared by address:
// they point into the plane's own trapezoid array, so that array must not move once they are set.
TEST(PathData, NeighboursAndSerialsFollowTheStoredOrder) {
    PathPtr path = Load("path-uturn.chunk");
    ASSERT_TRUE(path);
    const IPath::PathMap& plane = path->staticData->map[0];
    ASSERT_EQ(3u, plane.trapezoidCount);
    EXPECT_EQ(3u, path->staticData->trapezoidTotal);
    const IPath::Trapezoid* floor = &plane.trapezoids[0];
    EXPECT_EQ(&plane.trapezoids[1], floor->above[0]);
    EXPECT_EQ(&plane.trapezoids[2], floor->above[1]);
    EXPECT_EQ(nullptr, floor->below[0]);
    // The link runs both ways: the arm names the floor that names it.
    EXPECT_EQ(floor, plane.trapezoids[2].below[0]);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(i, plane.trapezoids[i].serial);
    // Each arm is found on its side of the gap; the gap has none.
    EXPECT_EQ(&plane.trapezoids[1], IPath::FindTrapezoid(path.get(), 150, 600, 0));
    EXPECT_EQ(&plane.trapezoids[2], IPath::FindTrapezoid(path.get(), 850, 600, 0));
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), 500, 600, 0));
    EXPECT_EQ(floor, IPath::FindTrapezoid(path.get(), 500, 100, 0));
}

// Each portal's pair is the other portal itself, compared by address, while targetPlane is an
// index. The listed trapezoids belong to the portal's own plane.
TEST(PathData, PortalsPairAcrossPlanes) {
    PathPtr path = Load("path-portal.chunk");
    ASSERT_TRUE(path);
    const IPath::Portal& west = path->staticData->map[0].portals[0];
    const IPath::Portal& east = path->staticData->map[1].portals[0];
    EXPECT_EQ(&east, west.pair);
    EXPECT_EQ(&west, east.pair);
    EXPECT_EQ(1u, west.targetPlane);
    EXPECT_EQ(1u, west.trapezoidCount);
    EXPECT_EQ(&path->staticData->map[1].trapezoids[0], east.trapezoids[0]);
    // The serials run over both planes.
    EXPECT_EQ(1u, path->staticData->map[1].trapezoids[0].serial);
}

// A layer counts planes within one unbroken run of the same prop. Planes 1 and 2 are layers 0 and
// 1 of prop 9; plane 3 belongs to prop 4 and breaks the run, so plane 4 starts prop 9 again at
// layer 0.
TEST(PathData, PlanePropsGiveLayersOfConsecutivePlanes) {
    PathPtr path = Load("path-props.chunk");
    ASSERT_TRUE(path);
    struct {
        uint32_t plane, prop, layer;
    } rows[] = {{0, 0xFFFFFFFF, 0xFFFFFFFF}, {1, 9, 0}, {2, 9, 1}, {3, 4, 0}, {4, 9, 0}};
    for (const auto& row : rows) {
        uint32_t prop = 0, layer = 0;
        // True for the ground as well: plane 0 exists and merely has no prop, which all ones in
        // both outputs express. False is the answer for a plane out of range.
        EXPECT_TRUE(PathGetProp(path.get(), row.plane, &prop, &layer));
        EXPECT_EQ(row.prop, prop) << row.plane;
        EXPECT_EQ(row.layer, layer) << row.plane;
    }
    EXPECT_EQ(2u, PathGetPlane(path.get(), 9, 1));
    EXPECT_EQ(3u, PathGetPlane(path.get(), 4, 0));
    // The answer for an unknown pair is 0, which is also the ground's index.
    EXPECT_EQ(0u, PathGetPlane(path.get(), 4, 1));  // never made a plane
    // Only the ground: the other planes keep prop 0 and layer 0.
    PathPtr groundOnly = Load("path-oneway.chunk");
    ASSERT_TRUE(groundOnly);
    // Set to 1 so that the zeros expected below must have been written by the call.
    uint32_t prop = 1, layer = 1;
    EXPECT_TRUE(PathGetProp(groundOnly.get(), 1, &prop, &layer));
    EXPECT_EQ(0u, prop);
    EXPECT_EQ(0u, layer);
    EXPECT_EQ(nullptr, groundOnly->staticData->propLayerTable.Head());
}

TEST(PathData, PlaneOutOfRangeLogsAndAnswersNoProp) {
    PathPtr path = Load("path-square.chunk");
    ASSERT_TRUE(path);
    // Created after the load, so the text searched below comes from PathGetProp.
    maptest::LogCapture log;
    uint32_t            prop = 0, layer = 0;
    // The chunk has one plane, so 7 is out of range. Both outputs start at 0 and must be
    // overwritten even though the call fails.
    EXPECT_FALSE(PathGetProp(path.get(), 7, &prop, &layer));
    EXPECT_EQ(0xFFFFFFFFu, prop);
    EXPECT_EQ(0xFFFFFFFFu, layer);
    std::wstring all = log.Joined();
    EXPECT_NE(std::wstring::npos, all.find(L"PathGetProp: Map=7 (guid=11111111-22222222-33333333-44444444)")) << all;
    EXPECT_NE(std::wstring::npos, all.find(L"PathGetProp: mission=0 map=7")) << all;
}

TEST(PathData, ObstacleGridAndMismatchFlagImport) {
    PathPtr path = Load("path-obstacles.chunk");
    ASSERT_TRUE(path);
    // A chunk flagged as not current still imports; the flag only changes this answer.
    EXPECT_FALSE(PathIsDataCurrent(path.get()));
    const IPath::ObstacleGrid& grid = path->staticData->obstacles;
    EXPECT_EQ(3u, grid.across);
    EXPECT_EQ(2u, grid.down);
    // Cells run row by row from the top left. The circle at x 1000 lies on the line between
    // columns 0 and 1 and is listed in both cells.
    EXPECT_EQ(2u, grid.cells[0].count);
    EXPECT_EQ(1u, grid.cells[1].count);
    EXPECT_EQ(1000.0f, grid.cells[1].first[0].x);
}

// One chunk per failure row: each is rejected with null, never an assertion.
TEST(PathData, BadChunksAreRejected) {
    const char* names[] = {
        "path-bad-version11.chunk", "path-bad-version13.chunk", "path-bad-magic.chunk", "path-bad-sequence.chunk",
        "path-bad-props.chunk",     "path-bad-pairing.chunk",   "path-bad-target.chunk", "path-bad-cell.chunk",
        "path-bad-neighbour.chunk", "path-bad-child.chunk",     "path-bad-vertex.chunk", "path-bad-sink.chunk",
        "path-bad-root.chunk",      "path-bad-run.chunk",
    };
    for (const char* name : names)
        EXPECT_FALSE(Load(name)) << name;
    // Cut short anywhere: rejected too.
    std::vector<uint8_t> bytes = maptest::Fixture("path-portal.chunk");
    // The lengths start at 0, so the empty chunk is tried too, and cut stays below the full size.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        IPath::Path* path = PathImport(Guid(), (uint32_t)cut, bytes.data(), nullptr);
        EXPECT_EQ(nullptr, path) << cut;
        if (path)
            PathDestroy(path);
    }
}

// Each circle is filed by its box, grown by 100 on every side, in all cells the box touches. The
// one at x 1000 with radius 10 covers 890 to 1110 and so enters columns 0 and 1.
TEST(PathData, ObstacleGridBuildsCellsOfTheGrownCircles) {
    const float                rect[4] = {0, 0, 3000, 1500};
    TArray<IPath::Obstacle>    circles;
    circles.Add({50, 1400, 10});    // column 0 only
    circles.Add({1000, 1400, 10});  // columns 0 and 1 (grown by 100)
    circles.Add({2000, 100, 0});    // radius 0 still makes a box of 100
    IPath::ObstacleGrid grid;
    ASSERT_TRUE(IPath::BuildObstacleGrid(rect, circles, &grid));
    EXPECT_EQ(3u, grid.across);
    EXPECT_EQ(2u, grid.down);
    EXPECT_EQ(2u, grid.cells[0].count);
    EXPECT_EQ(1u, grid.cells[1].count);
    EXPECT_EQ(0u, grid.cells[2].count);
    // Index 4 is row 1 times 3 columns plus column 1. This circle's box covers x 1900 to 2100, so
    // cell 5 holds it as well.
    EXPECT_EQ(1u, grid.cells[4].count);  // bottom row, middle column
    // A cell keeps its circles in the order they were added.
    EXPECT_EQ(50.0f, grid.cells[0].first[0].x);
    EXPECT_EQ(1000.0f, grid.cells[0].first[1].x);
    // Written and read back: the stored form of tag 13.
    TArray<uint8_t> bytes;
    IPath::WriteObstacleGrid(grid, &bytes);
    // 84 bytes: a fixed 6, then 3 for each of the 6 cells, then 12 for each of the 5 entries. A
    // circle is stored once per cell that lists it, so three circles make 2 + 1 + 1 + 1 entries.
    EXPECT_EQ(6u + 6 * 3 + 5 * 12, bytes.Count());  // the third circle spans two cells
}

TEST(PathData, ObstacleGridThatCannotBeStoredFailsWithALine) {
    const float             rect[4] = {0, 0, 1000, 1000};
    TArray<IPath::Obstacle> circles;
    // All circles share one centre, so they crowd the same cell; the limit is per cell, not for
    // the whole grid.
    for (int i = 0; i < 256; ++i)
        circles.Add({500, 500, 1});
    IPath::ObstacleGrid grid;
    maptest::LogCapture log;
    EXPECT_FALSE(IPath::BuildObstacleGrid(rect, circles, &grid));
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"more than 255 obstacles")) << log.Joined();
    // One circle fewer is exactly the limit and must pass, with the same grid object the failed
    // build was given.
    circles.SetCount(255);
    EXPECT_TRUE(IPath::BuildObstacleGrid(rect, circles, &grid));
}

// Corrupt bytes inside well-framed chunks: every chunk is either rejected or
// answers searches and walks without faults.
TEST(PathData, CorruptChunksNeverFault) {
    // A fixed seed repeats the same corruption on every run, so a failure can be reproduced.
    uint32_t seed = 12345;
    // Returns the state shifted down by 8, because the low bits of such a generator repeat after
    // short periods.
    auto     next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    uint32_t imported = 0;
    for (const char* name : {"path-portal.chunk", "path-uturn.chunk", "path-corridor.chunk"}) {
        std::vector<uint8_t> good = maptest::Fixture(name);
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bytes = good;
            // Even rounds damage one byte, odd rounds two. Offsets start at 12, past the magic,
            // version and sequence, so the header alone never causes the rejection. The XOR mask
            // is 1 to 255, never 0, so each hit changes its byte.
            for (int k = 0; k < 1 + round % 2; ++k)
                bytes[12 + next() % (bytes.size() - 12)] ^= (uint8_t)(1 + next() % 255);
            IPath::Path* path = PathImport(Guid(), (uint32_t)bytes.size(), bytes.data(), nullptr);
            // A rejected chunk is a good outcome; only the imported ones go on to the searches.
            if (!path)
                continue;
            ++imported;
            PathPoint points[8];
            uint32_t  count = 0;
            PathFind(path, Pt(150, 900), Pt(850, 900, 1), 5000, 8, &count, points);
            PathFind(path, Pt(500, 500), Pt(1500, 500, 1), 5000, 8, &count, points);
            // The direction has length 1, since 0.36 + 0.64 = 1.
            PathDir(path, Pt(500, 100), {0.6f, 0.8f}, 2000, 0, 8, &count, points);
            EXPECT_LE(count, 8u);
            PathDestroy(path);
        }
    }
    // Keeps the test from passing emptily if the import came to reject nearly everything.
    EXPECT_GT(imported, 100u);  // of 1200: enough well-framed chunks reach the searches
}

}  // namespace
