// The item type table.
#include "sk/item/cli/ItemCli.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemCli, TypesReadFromTheTableAndPastItAsNone) {
    EXPECT_EQ(37284u, ItemCliGetType(0)->nameText);
    EXPECT_EQ(1u << 2, ItemCliGetKindBit(0));
    EXPECT_EQ(0x2200000u, ItemCliGetType(26)->flags);
    EXPECT_EQ(485u, ItemCliGetType(26)->mask);
    EXPECT_EQ(1u << 8, ItemCliGetKindBit(45));
    EXPECT_EQ(0u, ItemCliGetKindBit(3));
    for (uint32_t type : { 46u, 1000u, 0xFFFFFFFFu }) {
        EXPECT_EQ(ITEM_KIND_NONE, ItemCliGetType(type)->kind);
        EXPECT_EQ(ITEM_TEXT_NONE, ItemCliGetType(type)->nameText);
        EXPECT_EQ(0u, ItemCliGetKindBit(type));
    }
}

}  // namespace
