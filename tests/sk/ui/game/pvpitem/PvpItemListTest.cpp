// The PvP lists' rules over the compiled-in rows: which rows a filter
// offers (page types, the agent's profession, hidden upgrades, upgrade fit,
// a hero's armour) and the order (the worn item first; unlocked upgrades
// before locked ones, each by sort key).
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/game/pvpitem/PvpItemList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t ALL = 0xFFFFFFFF;

PvpItemListFilter Filter(uint32_t page, uint32_t itemType, uint32_t profession) {
    return PvpItemListFilter{10, page, itemType, profession, PvpItemGetPage(page)->slot};
}
bool Has(const std::vector<uint32_t>& rows, uint32_t index) {
    return std::find(rows.begin(), rows.end(), index) != rows.end();
}

TEST(PvpItemList, ItemRowsFitThePageAndTheAgentsProfession) {
    for (uint32_t page = 0; page < PVP_ITEM_PAGES; ++page) {
        const std::vector<uint32_t> rows = PvpItemListRows(PVP_LIST_ITEMS, ALL, Filter(page, PVP_ITEM_TYPE_NONE, 3), true);
        for (uint32_t index : rows) {
            PvpItemRow row;
            ASSERT_TRUE(PvpItemGetItemRow(index, &row)) << index;
            EXPECT_TRUE(PvpItemPageHasType(page, row.type)) << page << ": " << index;
            EXPECT_TRUE(row.profession == 3 || row.profession == CHAR_PROFESSIONS) << page << ": " << index;
        }
        // A hero keeps its worn armour: no rows on the armour pages.
        const bool armour = page >= PVP_ITEM_PAGE_ARMOUR_FIRST;
        EXPECT_EQ(armour, PvpItemListRows(PVP_LIST_ITEMS, ALL, Filter(page, PVP_ITEM_TYPE_NONE, 3), false).empty())
            << page;
    }
    // A row made for one profession is offered to it alone.
    for (uint32_t index = 1; index < ITEM_PVP_ITEM_COUNT; ++index) {
        PvpItemRow row;
        uint32_t   page = PVP_ITEM_PAGES;
        if (!PvpItemGetItemRow(index, &row) || row.profession == CHAR_PROFESSIONS)
            continue;
        for (uint32_t p = 0; p < PVP_ITEM_PAGES && page == PVP_ITEM_PAGES; ++p)
            if (PvpItemPageHasType(p, row.type) && ItemCliTypeGetEquipSlot(row.type) == PvpItemGetPage(p)->slot)
                page = p;
        if (page == PVP_ITEM_PAGES)
            continue;
        const uint32_t other = row.profession == 1 ? 2 : 1;
        EXPECT_TRUE(Has(PvpItemListRows(PVP_LIST_ITEMS, ALL, Filter(page, PVP_ITEM_TYPE_NONE, row.profession), true), index));
        EXPECT_FALSE(Has(PvpItemListRows(PVP_LIST_ITEMS, ALL, Filter(page, PVP_ITEM_TYPE_NONE, other), true), index));
        return;
    }
    FAIL() << "no PvP item row made for one profession";
}

TEST(PvpItemList, UpgradeRowsFitTheChosenTypeAndHiddenOnesNeverShow) {
    const uint32_t categories[] = {0x10000, 0x100000, 0x4000000};
    for (uint32_t itemType : {PVP_ITEM_TYPE_NONE, 7u, 5u, 12u}) {
        for (uint32_t category : categories) {
            for (uint32_t index : PvpItemListRows(PVP_LIST_UPGRADES, category, Filter(4, itemType, 2), true)) {
                PvpUnlockRow row;
                ASSERT_TRUE(PvpItemGetUnlockRow(index, &row));
                EXPECT_FALSE(row.hidden) << index;
                EXPECT_NE(0u, row.categories & category) << index;
                EXPECT_TRUE(PvpItemUpgradeFits(itemType, row.target)) << itemType << ": " << index;
            }
        }
    }
    // Every target fits "any item"; a hidden row stays out all the same.
    uint32_t hidden = 0, shown = 0;
    for (uint32_t index = 1; index < ITEM_PVP_UNLOCK_COUNT && (!hidden || !shown); ++index) {
        PvpUnlockRow row;
        if (!PvpItemGetUnlockRow(index, &row) || row.profession != CHAR_PROFESSIONS)
            continue;
        (row.hidden ? hidden : shown) = index;
    }
    ASSERT_TRUE(hidden && shown);
    const std::vector<uint32_t> any = PvpItemListRows(PVP_LIST_UPGRADES, ALL, Filter(4, PVP_ITEM_TYPE_NONE, 2), true);
    EXPECT_TRUE(Has(any, shown));
    EXPECT_FALSE(Has(any, hidden));
}

TEST(PvpItemList, TheWornItemComesFirstAndUnlockedUpgradesBeforeLockedOnes) {
    std::vector<uint32_t> items = {30, 0, 12, 7};
    PvpItemListSort(PVP_LIST_ITEMS, &items);
    EXPECT_EQ((std::vector<uint32_t>{0, 7, 12, 30}), items);
    // Rows whose requirement is met come next, the rest after, each by index.
    items = {30, 9, 0, 12, 7, 4};
    PvpItemListSort(PVP_LIST_ITEMS, &items, [](uint32_t index) { return index == 30 || index == 7 || index == 0; });
    EXPECT_EQ((std::vector<uint32_t>{0, 7, 30, 4, 9, 12}), items);
    // A row naming an item nobody described comes after every other.
    items = {30, 9, 0, 12, 7};
    PvpItemListSort(PVP_LIST_ITEMS, &items, [](uint32_t index) {
        return index == 9 ? PVP_ROW_UNKNOWN : index == 30 ? PVP_ROW_MET : PVP_ROW_NOT_MET;
    });
    EXPECT_EQ((std::vector<uint32_t>{0, 30, 7, 12, 9}), items);

    // Upgrades 1..40 by sort key (37 x index mod 1000 in the rows); the
    // account holds the even ones.
    std::vector<uint32_t> upgrades = {0};
    for (uint32_t i = 1; i <= 40; ++i)
        upgrades.push_back(i);
    uint32_t bits[2] = {};
    for (uint32_t i = 0; i <= 40; i += 2)
        bits[i / 32] |= 1u << (i % 32);
    AccountCliSetUnlockBits(bits, 2);
    PvpItemListSort(PVP_LIST_UPGRADES, &upgrades);
    AccountCliReset();
    auto key = [](uint32_t index) {
        PvpUnlockRow row;
        return index && PvpItemGetUnlockRow(index, &row) ? row.sortKey : 0;
    };
    size_t firstLocked = upgrades.size();
    for (size_t i = 0; i < upgrades.size(); ++i) {
        const bool locked = upgrades[i] % 2 == 1;
        if (locked && firstLocked == upgrades.size())
            firstLocked = i;
        EXPECT_EQ(locked, i >= firstLocked) << "position " << i << ": upgrade " << upgrades[i];
        if (i && i != firstLocked) {
            EXPECT_LE(key(upgrades[i - 1]), key(upgrades[i])) << "position " << i;
        }
    }
    EXPECT_EQ(21u, firstLocked) << "entry 0 and the 20 even upgrades first";
}

}  // namespace
