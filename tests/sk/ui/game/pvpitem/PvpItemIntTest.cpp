// The PvP equipment window's rules as tables: the pages' types and slots,
// the page a weapon opens, the armour type of a slot, which upgrade targets
// fit an item type, and the upgrade lock over the account's unlock bits.
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Eight pages, 0 to 7, are checked by the slot and title text they carry. The lookup gives null
// from index 8 on, and PvpItemPageHasType must answer false there rather than reach through that
// null.
TEST(PvpItemInt, PagesHoldTheirTypesAndAWeaponOpensItsPage) {
    const struct {
        uint32_t page, slot, title;
    } pages[] = {{0, 0, 54107}, {1, 0, 54108}, {2, 1, 50509}, {3, 4, 54109},
                 {4, 2, 54110}, {5, 6, 54111}, {6, 3, 54112}, {7, 5, 54113}};
    for (const auto& p : pages) {
        // The assert ends the test on a missing page, because the next two lines read through the
        // pointer.
        ASSERT_NE(nullptr, PvpItemGetPage(p.page));
        EXPECT_EQ(p.slot, PvpItemGetPage(p.page)->slot) << p.page;
        EXPECT_EQ(p.title, PvpItemGetPage(p.page)->titleText) << p.page;
    }
    EXPECT_EQ(nullptr, PvpItemGetPage(8));
    EXPECT_FALSE(PvpItemPageHasType(8, 5));
    EXPECT_FALSE(PvpItemPageHasType(3, PVP_ITEM_TYPE_NONE)) << "the list's end is no type";

    // Page 3 is also the fallback. Type 7 is the armour type of slot 2, which page 4 edits, yet it
    // opens page 3, as do type 0 and no type.
    const struct {
        uint32_t type, page;
    } starts[] = {{5, 0}, {35, 0}, {2, 1}, {28, 1}, {12, 2}, {39, 2}, {7, 3}, {0, 3}, {PVP_ITEM_TYPE_NONE, 3}};
    for (const auto& s : starts)
        EXPECT_EQ(s.page, PvpItemStartPage(s.type)) << "type " << s.type;

    // Slots 2 to 6 have an armour type. The others answer 46, the first number the row parser
    // refuses as a type.
    const uint32_t armour[10] = {46, 46, 7, 19, 16, 4, 13, 46, 46, 46};
    for (uint32_t slot = 0; slot < 10; ++slot)
        EXPECT_EQ(armour[slot], PvpItemSlotArmourType(slot)) << "slot " << slot;
}

// The relation has a direction: the first number is the item's type, the second the upgrade's
// target. A target can be the type itself or one shared by several types: 5 and 12 both take 40,
// while 12 also takes 39. Type 28 takes itself but not 37, and 46 takes the targets tried on it.
TEST(PvpItemInt, UpgradeTargetsFitByTheItemsFamily) {
    const struct {
        uint32_t item, target;
        bool     fits;
    } cases[] = {
        {5, 5, true},   {5, 37, true},  {5, 40, true},  {5, 41, false}, {5, 0, false},  {36, 38, true},
        {7, 0, true},   {7, 7, true},   {7, 37, false}, {19, 0, true},  {12, 39, true}, {12, 40, true},
        {24, 12, false}, {39, 39, true}, {22, 41, true}, {26, 37, true}, {26, 38, false}, {28, 37, false},
        {28, 28, true}, {46, 17, true}, {46, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fits, PvpItemUpgradeFits(c.item, c.target)) << c.item << " takes " << c.target;
}

TEST(PvpItemInt, AnUpgradeIsLockedUntilTheAccountsBitHoldsIt) {
    // The unlock bits are account state outside the test, so they are cleared before the first
    // check and again at the end.
    AccountCliReset();
    EXPECT_TRUE(PvpItemUpgradeLocked(0)) << "no bits yet";
    // Upgrade i is bit i % 32 of word i / 32. Here 0x2 unlocks upgrade 1, and the top bit of word
    // 1 unlocks 32 + 31 = 63.
    const uint32_t words[2] = {0x2, 0x80000000u};
    AccountCliSetUnlockBits(words, 2);
    // Index 64 is the first past the two words given. It and larger indexes count as locked.
    const struct {
        uint32_t index;
        bool     locked;
    } cases[] = {{1, false}, {0, true}, {63, false}, {62, true}, {64, true}, {389, true},
                 {ITEM_PVP_UNLOCK_COUNT, true}, {0xFFFFFFFFu, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.locked, PvpItemUpgradeLocked(c.index)) << c.index;
    AccountCliReset();
}

}  // namespace

// The PvP rows' words as the window reads them: a row not marked valid is
// no row (and no error); one with its type, profession or chapter out of
// range is refused with its reason; row 0 and indexes past the tables are
// none.
TEST(PvpItemInt, RowsAreReadInRangeOrRefused) {
    // Item rows fill five words and leave the last two zero. Their word 1 is taken at 45 and
    // refused at 46, word 2 at 11 and 12, word 3 at 5 and 6. In an unlock row, word 2 is refused
    // at 6 and word 5 at 12.
    const struct {
        uint32_t    words[7];
        bool        item, ok, error;
    } cases[] = {
        {{1, 5, 11, 0, 1}, true, true, false},
        {{1, 45, 10, 5, 1}, true, true, false},
        {{0, 5, 11, 0, 1}, true, false, false},
        {{1, 46, 11, 0, 1}, true, false, true},
        {{1, 5, 12, 0, 1}, true, false, true},
        {{1, 5, 11, 6, 1}, true, false, true},
        {{1, 37, 2, 0x10000, 1, 11, 500}, false, true, false},
        {{1, 0, 0, 0x4000000, 0, 3, 1}, false, true, false},
        {{0, 37, 0, 0x10000, 0, 11, 1}, false, false, false},
        {{1, 46, 0, 0x10000, 0, 11, 1}, false, false, true},
        {{1, 37, 6, 0x10000, 0, 11, 1}, false, false, true},
        {{1, 37, 0, 0x10000, 0, 12, 1}, false, false, true},
    };
    for (const auto& c : cases) {
        // The pointer starts non-null on purpose. For a row not marked valid the parser must set
        // it to null, or the row would count as an error below.
        const char* why = "unset";
        PvpItemRow   item;
        PvpUnlockRow unlock;
        const bool   ok = c.item ? PvpItemParseItemRow(c.words, &item, &why)
                                 : PvpItemParseUnlockRow(c.words, &unlock, &why);
        EXPECT_EQ(c.ok, ok) << c.words[0] << " " << c.words[1];
        EXPECT_EQ(c.error, !ok && why != nullptr) << c.words[0] << " " << c.words[1];
    }
    PvpUnlockRow unlock;
    const char*  why = nullptr;
    const uint32_t hidden[7] = {1, 38, 1, 0x100000, 1, 11, 42};
    ASSERT_TRUE(PvpItemParseUnlockRow(hidden, &unlock, &why));
    EXPECT_TRUE(unlock.hidden);
    EXPECT_EQ(42u, unlock.sortKey);
    EXPECT_EQ(0x100000u, unlock.categories);
    PvpItemRow item;
    EXPECT_FALSE(PvpItemGetItemRow(0, &item));
    EXPECT_FALSE(PvpItemGetItemRow(ITEM_PVP_ITEM_COUNT, &item));
    EXPECT_FALSE(PvpItemGetUnlockRow(ITEM_PVP_UNLOCK_COUNT, &unlock));
    // This row has been handed only to refused reads, so it must still say "no type".
    EXPECT_EQ(PVP_ITEM_TYPE_NONE, item.type);
}
