// The id cache: sizing, duplicates, collisions, clearing and growth.
#include <gtest/gtest.h>
#include "base/services/IdCache.h"

// Checks a hash set of ids with open addressing. The slot count is a power of two, an id starts at
// the slot given by its low bits, and a taken slot sends it to the next one, wrapping at the end.
// AddArray rebuilds a table that would get too full.
TEST(IdCache, EmptyCacheHoldsNothing) {
    CIdCache c;
    EXPECT_EQ(0, c.Contains(1));
    EXPECT_EQ(0, c.Contains(0xFFFFFFFF));
    c.Reserve(0);
    EXPECT_EQ(0u, c.SlotCount());
}

TEST(IdCache, SizingAndDuplicates) {
    CIdCache c;
    const uint32_t three[] = {7, 9, 7};
    c.AddArray(3, three);
    EXPECT_EQ(8u, c.SlotCount()); // rebuilt for 3 ids: 6 rounded up to 8
    EXPECT_EQ(2u, c.Count());
    EXPECT_EQ(1, c.Contains(7));
    EXPECT_EQ(1, c.Contains(9));
    // 15 starts at the same slot as 7, so the id itself must be compared.
    EXPECT_EQ(0, c.Contains(15));
    const uint32_t again[] = {9};
    c.AddArray(1, again);
    EXPECT_EQ(2u, c.Count());

    CIdCache r;
    r.Reserve(10);
    // Twice 10 is 20, rounded up to 32. The later Reserve leaves this table as it is.
    EXPECT_EQ(32u, r.SlotCount());
    r.AddArray(1, again);
    r.Reserve(100);
    EXPECT_EQ(32u, r.SlotCount());
}

TEST(IdCache, CollisionsProbeAndWrap) {
    CIdCache c;
    c.Reserve(4); // 8 slots
    const uint32_t ids[] = {5, 13};
    c.AddArray(2, ids);
    EXPECT_EQ(5u, c.SlotAt(5));
    // 13 & 7 is 5, which is taken, so 13 goes to slot 6.
    EXPECT_EQ(13u, c.SlotAt(6));
    EXPECT_EQ(1, c.Contains(13));
    const uint32_t wrap[] = {7, 15};
    c.AddArray(2, wrap); // 4 * 3 < 16: no rebuild
    EXPECT_EQ(8u, c.SlotCount());
    EXPECT_EQ(7u, c.SlotAt(7));
    EXPECT_EQ(15u, c.SlotAt(0));
    EXPECT_EQ(1, c.Contains(15));
    EXPECT_EQ(0, c.Contains(23)); // probes 7, 0, 1 (empty)
}

TEST(IdCache, ClearKeepsSlotsAndGrowthKeepsEveryId) {
    CIdCache c;
    uint32_t ids[1000];
    for (uint32_t k = 0; k < 1000; ++k)
        ids[k] = k * 2654435761u | 1;
    for (uint32_t k = 0; k < 1000; k += 100)
        c.AddArray(100, ids + k);
    EXPECT_EQ(1000u, c.Count());
    // Less than two thirds of the slots may be in use.
    EXPECT_LT(c.Count() * 3, c.SlotCount() * 2);
    for (uint32_t id : ids)
        ASSERT_EQ(1, c.Contains(id));
    // The ids are all odd, so 2 was never added.
    EXPECT_EQ(0, c.Contains(2));
    uint32_t slots = c.SlotCount();
    c.Clear();
    EXPECT_EQ(0, c.Contains(ids[0]));
    EXPECT_EQ(slots, c.SlotCount());
    c.AddArray(3, ids);
    EXPECT_EQ(slots, c.SlotCount());
    EXPECT_EQ(1, c.Contains(ids[2]));
}
