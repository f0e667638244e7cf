// The spatial partition's cells and tags, and the grid walker against a
// brute-force list of the cells a segment passes through.
#include "engine/services/Partition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Object {
    uint32_t        id;
    PartitionRecord record;
    Object() : id(0) { PartitionRecordInit(&record); }
};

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
    PartCellRect nearTop = part.CalcCellRect(PartRect{10, 6140, 20, 6143});
    EXPECT_EQ(0u, nearTop.y0);
    EXPECT_EQ(1u, nearTop.y1);
    PartCellRect wide = part.CalcCellRect(PartRect{-100, -100, 1600, 1500});
    EXPECT_EQ((std::vector<uint32_t>{0, 3, 2, 4}), (std::vector<uint32_t>{wide.x0, wide.y0, wide.x1, wide.y1}));

    Object a;
    part.Update(&a, PartRect{100, 100, 200, 200});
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

namespace {

// The length of the part of segment p + t d (t in 0..1) inside a rectangle.
float ClippedLength(float px, float py, float dx, float dy, const PartRect& r) {
    float t0 = 0, t1 = 1;
    const float p[4] = {-dx, dx, -dy, dy}, q[4] = {px - r.x0, r.x1 - px, py - r.y0, r.y1 - py};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return -1;
            continue;
        }
        float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t1 < t0 ? -1 : (t1 - t0) * std::sqrt(dx * dx + dy * dy);
}

}  // namespace

TEST(GridWalker, VisitsEveryCellASegmentCrossesInOrder) {
    const PartRect bounds = {-100, 50, 700, 650};  // 8 x 6 cells of 100
    std::mt19937   rng(7);
    std::uniform_real_distribution<float> coord(-200, 800);
    for (int n = 0; n < 300; ++n) {
        float from[2] = {coord(rng), coord(rng)}, to[2] = {coord(rng), coord(rng)};
        CGridWalker w;
        w.Init(bounds, 8, 6);
        std::vector<std::pair<uint32_t, uint32_t>> visited;
        if (w.Start(from, to)) {
            do
                visited.push_back({w.CellX(), w.CellY()});
            while (w.Step() && visited.size() < 100);
        }
        for (size_t i = 1; i < visited.size(); ++i) {
            uint32_t dx = visited[i].first - visited[i - 1].first, dy = visited[i].second - visited[i - 1].second;
            ASSERT_TRUE((dx == 0) != (dy == 0) && (dx + dy == 1 || dx + dy == 0u - 1)) << "one step at a time";
        }
        std::set<std::pair<uint32_t, uint32_t>> seen(visited.begin(), visited.end());
        ASSERT_EQ(seen.size(), visited.size()) << "no cell twice";
        for (uint32_t y = 0; y < 6; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                PartRect cell = {bounds.x0 + 100 * x, bounds.y1 - 100 * (y + 1), bounds.x0 + 100 * (x + 1),
                                 bounds.y1 - 100 * y};
                float    inside = ClippedLength(from[0], from[1], to[0] - from[0], to[1] - from[1], cell);
                if (inside > 0.01f)
                    EXPECT_TRUE(seen.count({x, y})) << "segment " << n << " misses cell " << x << "," << y;
                else if (inside < -0.5f)
                    EXPECT_FALSE(seen.count({x, y})) << "segment " << n << " visits cell " << x << "," << y;
            }
        }
    }
}

TEST(GridWalker, EntryEndsCornersAndRays) {
    CGridWalker w;
    w.Init(PartRect{0, 0, 100, 100}, 10, 10);
    // Entering at x = 0 uses 10 of the 15 units: the walk ends in column 0.
    float from[2] = {-10, 5}, to[2] = {5, 5};
    ASSERT_TRUE(w.Start(from, to));
    EXPECT_EQ(0u, w.CellX());
    EXPECT_EQ(9u, w.CellY()) << "the bottom row";
    EXPECT_FALSE(w.Step());
    float further[2] = {15, 5};
    ASSERT_TRUE(w.Start(from, further));
    EXPECT_TRUE(w.Step());
    EXPECT_EQ(1u, w.CellX());
    EXPECT_FALSE(w.Step());
    float outA[2] = {-10, -10}, outB[2] = {-5, 200};
    EXPECT_FALSE(w.Start(outA, outB));

    // Through cell corners: the vertical step first.
    float origin[2] = {5, 5}, up[2] = {1, 1};
    ASSERT_TRUE(w.StartRay(origin, up, PartRect{0, 0, 100, 100}));
    std::vector<std::pair<uint32_t, uint32_t>> path = {{w.CellX(), w.CellY()}};
    for (int i = 0; i < 4 && w.Step(); ++i)
        path.push_back({w.CellX(), w.CellY()});
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 9}, {0, 8}, {1, 8}, {1, 7}, {2, 7}};
    EXPECT_EQ(expected, path);
    // A ray limited to a rectangle stops at its edge.
    ASSERT_TRUE(w.StartRay(origin, up, PartRect{0, 0, 25, 25}));
    uint32_t steps = 0;
    while (w.Step())
        ++steps;
    EXPECT_EQ(4u, steps) << "cells up to (2, 7)";
    float away[2] = {-1, 0};
    EXPECT_FALSE(w.StartRay(origin, away, PartRect{50, 50, 100, 100})) << "starts outside the allowed cells";
}
