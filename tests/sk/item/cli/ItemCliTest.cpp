// The item type table.
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/msg/UiMsg.h"

#include <vector>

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

// The server's item refresh (313 {item}) reaches the interface as
// UI_MSG_ITEM_REFRESHED with the id; an id of 0 and a missing broadcast
// reach nothing.
std::vector<std::pair<uint32_t, uintptr_t>> s_heard;
void Heard(uint32_t msgId, void* param) { s_heard.push_back({msgId, (uintptr_t)param}); }

TEST(ItemCli, TheRefreshMessageIsBroadcastWithItsItem) {
    s_heard.clear();
    const uint32_t refresh[2] = {ITEM_MSG_REFRESH, 0x104}, none[2] = {ITEM_MSG_REFRESH, 0};
    EXPECT_EQ(1u, ItemCliDispatchRefresh(refresh, nullptr));   // no broadcast set: dropped
    ItemCliSetBroadcastProc(Heard);
    EXPECT_EQ(1u, ItemCliDispatchRefresh(refresh, nullptr));
    EXPECT_EQ(1u, ItemCliDispatchRefresh(none, nullptr));
    ItemCliSetBroadcastProc(nullptr);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ((uint32_t)UI_MSG_ITEM_REFRESHED, s_heard[0].first);
    EXPECT_EQ(0x104u, s_heard[0].second);
}

}  // namespace
