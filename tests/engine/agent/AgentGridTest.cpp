// The agents' cell grid: rectangles, moves and the agents that leave it.
#include "AgentTestSupport.h"

namespace {

using AgentGridTest = CAgentTest;

// Cells are 2048 units wide and the upper corner of a rectangle is exclusive. The point (100, 100)
// with radius 48 spans 52 to 148, hence cell 0 alone, written 0 to 1. A side lying exactly on a
// border takes the cells on both sides of it, so (2048, 2048) without a radius gives 0 to 2. A
// radius too large for the indices ends at -128 and 127.
TEST_F(AgentGridTest, CellRectanglesOfWidenedPoints) {
    struct Case {
        float         x, y, r;
        AgentCellRect cells;
    } cases[] = {
        { 100, 100, 48, { 0, 0, 1, 1 } },
        { 2047, 10, 1, { 0, 0, 2, 1 } },
        { 2048, 2048, 0, { 0, 0, 2, 2 } },
        { -1, -4096, 0, { -1, -3, 0, -1 } },
        { 5000, 300, 1000, { 1, -1, 3, 1 } },
        { 0, 0, 1e30f, { -128, -128, 127, 127 } },
    };
    for (const Case& c : cases) {
        AgentCellRect r = CAgentGrid::CellRectOf(c.x, c.y, c.r);
        EXPECT_TRUE(c.cells == r) << c.x << "," << c.y << " r " << c.r << ": " << (int)r.x0 << " " << (int)r.y0
                                  << " " << (int)r.x1 << " " << (int)r.y1;
    }
}

TEST_F(AgentGridTest, MovesClampQueriesAndShrinkCells) {
    CAgentGrid grid;
    grid.SetDims({ -1, -1, 3, 3 });
    AgentCellRect stored = {};
    EXPECT_TRUE(grid.Move(0, 70, &stored, { -5, 0, 1, 9 })) << "beyond the grid: clamped, not refused";
    EXPECT_TRUE((AgentCellRect{ -1, 0, 1, 3 }) == stored);
    EXPECT_FALSE(grid.Move(0, 70, &stored, { -9, 0, 1, 3 })) << "the same cells once clamped";
    AgentCellRect low = {};
    grid.Move(0, 3, &low, { 0, 0, 1, 1 });
    CBitArray ids;
    grid.Query(&ids, 0, { 0, 0, 1, 1 });
    EXPECT_TRUE(ids.BitTest(3));
    EXPECT_TRUE(ids.BitTest(70));
    // Id 70 is bit 6 of the third 32-bit word, so the cell needs three words. Id 3 lies in the
    // first, which is why one word remains once 70 has gone.
    EXPECT_EQ(3u, grid.CellWords(0, 0, 0));
    grid.Query(&ids, 1, { -1, -1, 3, 3 });
    EXPECT_EQ(0u, ids.Words()) << "layers are apart";

    EXPECT_TRUE(grid.Move(0, 70, &stored, {}));
    EXPECT_EQ(1u, grid.CellWords(0, 0, 0)) << "clearing the highest id drops the trailing words";
    grid.Query(&ids, 0, { -1, -1, 3, 3 });
    EXPECT_FALSE(ids.BitTest(70));
    EXPECT_TRUE(ids.BitTest(3));
}

TEST_F(AgentGridTest, InvisibleAndRemovedAgentsLeaveTheirCells) {
    Create(5, 100, 100);
    EXPECT_FALSE(Sync(5)->m_gridRect[0].IsEmpty());
    EXPECT_FALSE(Sync(5)->m_gridRect[1].IsEmpty());
    Sync(5)->SetFlags(AGENT_FLAG_INVISIBLE);
    EXPECT_TRUE(Sync(5)->m_gridRect[0].IsEmpty()) << "no collision cells while invisible";
    EXPECT_FALSE(Sync(5)->m_gridRect[1].IsEmpty());
    CBitArray ids;
    Context()->world[WORLD_SYNC].grid.Query(&ids, 0, { -1, -1, 3, 3 });
    EXPECT_FALSE(ids.BitTest(5));
    // The object can still be read after this call: its deletion waits for a flush, while its
    // cells are given up at once.
    Sync(5)->RemoveFromWorld();
    EXPECT_TRUE(Sync(5)->m_gridRect[1].IsEmpty());
    Context()->world[WORLD_SYNC].grid.Query(&ids, 1, { -1, -1, 3, 3 });
    EXPECT_EQ(0u, ids.Words());
}

}  // namespace
