// The rules of the PvP equipment window that need no frame: its eight
// pages (the item types and the equipment slot of each), which upgrade
// targets fit an item type, the armour type of a slot, the page a weapon
// opens, and whether the account still lacks an upgrade. Game thread only.
//
// Item types: 2, 5, 15, 22, 26, 27, 32, 35, 36 weapons of the primary hand,
// 12, 24, 39 of the secondary hand, 4, 7, 13, 16, 19 armour; 46 none.
#pragma once
#include <cstdint>

constexpr uint32_t PVP_ITEM_PAGES      = 8;
constexpr uint32_t PVP_ITEM_TYPE_NONE  = 46;
constexpr uint32_t PVP_ITEM_SLOT_NONE  = 9;
constexpr uint32_t PVP_ITEM_PAGE_ARMOUR_FIRST = 3;   // pages 0-2 are the weapons'

struct PvpItemPageDef {
    uint32_t titleText;
    uint32_t slot;            // the equipment slot the page fills
    uint32_t types[5];        // its item types; PVP_ITEM_TYPE_NONE ends the list
};
// The page's row; null for a page of PVP_ITEM_PAGES or more.
const PvpItemPageDef* PvpItemGetPage(uint32_t page);
// Whether an item type belongs to a page.
bool     PvpItemPageHasType(uint32_t page, uint32_t itemType);
// The page an equipped weapon's type opens: the first weapon page (0-2)
// with the type, else the first armour page.
uint32_t PvpItemStartPage(uint32_t itemType);
// The armour type of an armour slot (chest 7, legs 19, helm 16, boots 4,
// gloves 13); PVP_ITEM_TYPE_NONE for any other slot.
uint32_t PvpItemSlotArmourType(uint32_t slot);
// Whether an upgrade of a target type fits an item of a type.
bool     PvpItemUpgradeFits(uint32_t itemType, uint32_t targetType);
// The compiled-in PvP item and upgrade rows (ConstItemPvpGetItem,
// ConstItemPvpGetUnlock) as the window reads them. Item row words: 0 valid,
// 1 item type, 2 profession (11 any), 3 chapter, 4 category mask. Upgrade
// row words: 0 valid, 1 target item type (0: armour), 2 chapter, 3 category
// mask, 4 flags (bit 0 hidden), 5 profession (11 any), 6 sort key.
//
// Item row word 7 (CONST_PVP_ITEM_TEMPLATE) names the row's template item:
// the id of an item the game server describes with its record and detail
// rows (sk/item/cli/ItemCli.h), whose attribute requirement is the one an
// item made from the row asks of its wearer; 0 names none (the row asks no
// requirement). The item lists sort by it (PvpItemList.h).
struct PvpItemRow {
    uint32_t type, profession, chapter, categories;
};
struct PvpUnlockRow {
    uint32_t target, chapter, categories, profession, sortKey;
    bool     hidden;
};
// The row of a PvP item or upgrade; false for row 0, an index past its
// table, a row not marked valid, and a row whose item type (< 46),
// profession (<= 11) or chapter (< 6) is out of range (logged once per row).
bool     PvpItemGetItemRow(uint32_t index, PvpItemRow* out);
// The same checks on a row's words (5 of an item row, 7 of an upgrade
// row): false with *why null for a row not marked valid, else with the
// reason it is out of range.
bool     PvpItemParseItemRow(const uint32_t* words, PvpItemRow* out, const char** why);
bool     PvpItemParseUnlockRow(const uint32_t* words, PvpUnlockRow* out, const char** why);
bool     PvpItemGetUnlockRow(uint32_t index, PvpUnlockRow* out);
// The template item of a PvP item row (word 7); 0 for none and for a row
// PvpItemGetItemRow refuses.
uint32_t PvpItemGetRowItem(uint32_t index);
// Whether the account lacks an upgrade: its unlock bits are shorter than
// index / 32 + 1 words or the bit is clear. An index past the upgrade table
// counts as locked, with a log line.
bool     PvpItemUpgradeLocked(uint32_t index);
