// The grid walker: the cells a segment or a ray passes, row 0 at the top,
// the step between rows first through an exact corner, where the walk
// enters the grid and where a segment ends.
#include "engine/services/GridWalker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<uint32_t, uint32_t>>;  // {column, row}

// A 4 x 4 grid of unit cells over 0..4: row 0 covers y 3..4.
const float GRID[4] = {0.0f, 0.0f, 4.0f, 4.0f};

Cells Walk(CGridWalker* w) {
    Cells cells;
    do cells.push_back({w->Column(), w->Row()});
    while (w->Step() && cells.size() < 64);
    return cells;
}

TEST(GridWalker, SegmentsVisitTheirCellsAndStepBetweenRowsFirstThroughACorner) {
    struct Case {
        const char* what;
        MathVec2 from, to;
        Cells cells;
    } const cases[] = {
        {"along a row", {0.5f, 3.5f}, {3.5f, 3.5f}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"down a column", {2.5f, 3.5f}, {2.5f, 1.5f}, {{2, 0}, {2, 1}, {2, 2}}},
        {"down and right through two corners", {0.5f, 3.5f}, {2.5f, 1.5f},
         {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},
        {"up and left through a corner", {2.5f, 0.5f}, {1.5f, 1.5f}, {{2, 3}, {2, 2}, {1, 2}}},
        {"no corner: the earlier crossing first", {0.5f, 3.5f}, {2.5f, 2.75f}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {"ending inside its first cell", {0.25f, 0.25f}, {0.75f, 0.75f}, {{0, 3}}},
        {"entering from outside", {-10.0f, 2.5f}, {1.5f, 2.5f}, {{0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGridWalker w;
        w.Init(GRID, 4, 4);
        ASSERT_TRUE(w.Start(c.from, c.to));
        EXPECT_EQ(c.cells, Walk(&w));
    }
}

TEST(GridWalker, RaysRunToTheEdgeOfTheGrid) {
    CGridWalker w;
    w.Init(GRID, 4, 4);
    ASSERT_TRUE(w.StartRay({0.5f, 0.5f}, {1.0f, 1.0f}));
    EXPECT_EQ((Cells{{0, 3}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}}), Walk(&w));
    EXPECT_FALSE(w.StartRay({0.5f, 0.5f}, {0.0f, 0.0f}));
}

// A segment from (-10, 5) enters a grid that starts at x = 0 at x = 0; one
// wholly outside does not start. Just below the top edge is row 0.
TEST(GridWalker, EntryPointCellRectangleAndSegmentsThatMissTheGrid) {
    const float grid[4] = {0.0f, 0.0f, 80.0f, 80.0f};
    CGridWalker w;
    w.Init(grid, 8, 8);
    ASSERT_TRUE(w.Start({-10.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_NEAR(0.0f, w.Entry().x, 1e-4f);
    EXPECT_NEAR(5.0f, w.Entry().y, 1e-4f);
    EXPECT_EQ(0u, w.Column());
    EXPECT_EQ(7u, w.Row());
    float rect[4];
    w.GetCellRect(rect);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 10.0f, 10.0f}), std::vector<float>(rect, rect + 4));
    EXPECT_FALSE(w.Step());

    ASSERT_TRUE(w.Start({35.0f, 79.99f}, {35.0f, 79.0f}));
    EXPECT_EQ(0u, w.Row());
    w.GetCellRect(rect);
    EXPECT_EQ((std::vector<float>{30.0f, 70.0f, 40.0f, 80.0f}), std::vector<float>(rect, rect + 4));
    EXPECT_FALSE(w.Start({-10.0f, 5.0f}, {-1.0f, 90.0f}));
    EXPECT_FALSE(w.Start({90.0f, 5.0f}, {100.0f, 5.0f}));
}

}  // namespace
