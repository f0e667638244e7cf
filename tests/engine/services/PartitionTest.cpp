// The spatial partition's cells and tags.
#include "engine/services/Partition.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace {

// The id comes first, so the record lies at an offset above 0 and the partition must apply the
// offset given in SetUp to get from an object's address to its record.
struct Object {
    uint32_t        id;
    PartitionRecord record;
    Object() : id(0) { PartitionRecordInit(&record); }
};

// Walks the object's own tag list, in which a tag carries the column and row of its cell. A set
// makes the order of the list irrelevant, but it would also hide a cell tagged twice.
std::set<std::pair<uint32_t, uint32_t>> CellsOf(const Object& o) {
    std::set<std::pair<uint32_t, uint32_t>> cells;
    for (IPartition::Tag* t = o.record.tags.Head(); t; t = o.record.tags.Next(t))
        cells.insert({t->x, t->y});
    return cells;
}

class PartitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        part.SetRecordOffset((uint32_t)offsetof(Object, record));
        // 16 cells over 6144 x 6144 units make 4 x 4 cells of 1536 units a side, the numbers
        // behind the expectations below.
        part.Create(PartRect{0, 0, 6144, 6144}, 16);
    }
    CPartition part;
};

}  // namespace

TEST_F(PartitionTest, CellsCountFromTheTopAndRectanglesOutsideCoverNothing) {
    ASSERT_EQ(4u, part.DimsX());
    ASSERT_EQ(4u, part.DimsY());
    PartRect top = part.Cell(0, 0)->rect;
    EXPECT_EQ(6144.0f, top.y1);
    EXPECT_EQ(6144.0f - 1536, top.y0);
    EXPECT_EQ(1536.0f, top.x1);
    // y 6140..6143 lies in the top row, 4608..6144. The far corner of a cell rectangle is
    // exclusive, so row 0 alone reads as 0..1.
    PartCellRect nearTop = part.CalcCellRect(PartRect{10, 6140, 20, 6143});
    EXPECT_EQ(0u, nearTop.y0);
    EXPECT_EQ(1u, nearTop.y1);
    // Clipped at the low edges: x up to 1600 passes 1536 and takes columns 0 and 1, while y up to
    // 1500 stays in the bottom row, giving columns 0..2 and rows 3..4, ends exclusive.
    PartCellRect wide = part.CalcCellRect(PartRect{-100, -100, 1600, 1500});
    EXPECT_EQ((std::vector<uint32_t>{0, 3, 2, 4}), (std::vector<uint32_t>{wide.x0, wide.y0, wide.x1, wide.y1}));

    Object a;
    part.Update(&a, PartRect{100, 100, 200, 200});
    // Asks for all 16 cells and gets one, since cells without tags are left out.
    part.GatherCells(PartCellRect{0, 0, 4, 4});
    ASSERT_EQ(1u, part.Gathered().Count());
    EXPECT_EQ(part.Cell(0, 3), part.Gathered()[0]);
    PartCellRect outside = part.CalcCellRect(PartRect{7000, 7000, 8000, 8000});
    EXPECT_EQ(0u, outside.x0 | outside.y0 | outside.x1 | outside.y1);
    part.GatherCells(outside);
    EXPECT_EQ(0u, part.Gathered().Count()) << "emptied by the next query";
}

TEST_F(PartitionTest, MovingAnObjectTouchesOnlyTheStripsThatChange) {
    Object a;
    a.record.user[0] = 5;
    part.Update(&a, PartRect{1000, 1000, 4000, 2000});  // columns 0..2, rows 2..3
    EXPECT_EQ(5u, a.record.user[0]) << "left to the caller";
    EXPECT_EQ(6u, CellsOf(a).size());
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 3, 4}),
              (std::vector<uint32_t>{a.record.x0, a.record.y0, a.record.x1, a.record.y1}));
    // Cell (1, 2) is covered both before and after the next move, so its tag must be the very same
    // one, not a new tag in the same place.
    IPartition::Tag* middle = part.Cell(1, 2)->tags.Head();
    ASSERT_NE(nullptr, middle);

    part.Update(&a, PartRect{1600, 1000, 4700, 2000});  // columns 1..3
    std::set<std::pair<uint32_t, uint32_t>> moved = {{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(moved, CellsOf(a));
    EXPECT_EQ(middle, part.Cell(1, 2)->tags.Head()) << "the tag of a cell in both stays";
    EXPECT_TRUE(part.Cell(0, 2)->tags.IsEmpty());

    // Far away, then out of the bounds: every tag goes, the record is reset.
    float centre[2] = {6000, 6000};
    part.PlaceTagCircle(&a, centre, 10);
    EXPECT_EQ((std::set<std::pair<uint32_t, uint32_t>>{{3, 0}}), CellsOf(a));
    part.Update(&a, PartRect{-50, -50, -10, -10});
    EXPECT_TRUE(a.record.tags.IsEmpty());
    EXPECT_EQ(0xFFFFFFFFu, a.record.user[0]);
    EXPECT_EQ(0u, a.record.x1);

    Object b, c;
    part.Update(&b, PartRect{0, 0, 6144, 6144});
    // Straddles 3072 in both directions, so c holds four tags for RemoveTag to take.
    part.Update(&c, PartRect{3000, 3000, 3100, 3100});
    EXPECT_EQ(16u, CellsOf(b).size());
    part.RemoveTag(&c);
    EXPECT_TRUE(c.record.tags.IsEmpty());
    part.Clear();
    EXPECT_TRUE(b.record.tags.IsEmpty());
    EXPECT_EQ(0xFFFFFFFFu, b.record.user[1]);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_TRUE(part.Cell(i % 4, i / 4)->tags.IsEmpty());
    // Destroying with objects placed leaves their lists empty, not dangling.
    part.Update(&b, PartRect{0, 0, 100, 100});
    part.Destroy();
    EXPECT_TRUE(b.record.tags.IsEmpty());
}

// Visibility rectangles: each first corner keeps its place in its block of
// 2^(4 - level) and counts its block from 12 before the origin, 0 when that
// is negative; the far corners keep the size.
TEST(PartitionVisRect, CornersCountTheirBlocksFromBeforeTheOrigin) {
    // Case 2, x: at level 0 a block is 16 wide, so 53 is block 3, place 5; counted from 1 - 12 =
    // -11 that is block 14, and 14 * 16 + 5 = 229. In y, 18 is block 1, counted from 14 - 12 = 2,
    // so -1: the whole corner becomes 0, its place 2 included, and the far corner is the size, 2.
    struct Case {
        PartCellRect in;
        int32_t origin[2];
        uint32_t level;
        PartCellRect out;
    } const cases[] = {
        {{5, 7, 9, 10}, {3, 20}, 4, {14, 0, 18, 3}},
        {{53, 18, 60, 20}, {1, 14}, 0, {229, 0, 236, 2}},
        {{53, 18, 60, 20}, {1, 1}, 0, {229, 194, 236, 196}},
        {{6, 6, 7, 7}, {-2, 0}, 3, {34, 30, 35, 31}},
    };
    for (const Case& c : cases) {
        PartCellRect out = {};
        PartitionRectToVisRect(c.in, c.origin, c.level, &out);
        EXPECT_EQ((std::vector<uint32_t>{c.out.x0, c.out.y0, c.out.x1, c.out.y1}),
                  (std::vector<uint32_t>{out.x0, out.y0, out.x1, out.y1}))
            << c.level << " " << c.in.x0;
    }
}
