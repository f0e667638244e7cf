// The PvP equipment window's page table and upgrade rules.
#include "sk/ui/game/pvpitem/PvpItemInt.h"

#include "base/rtl/Log.h"
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"

#include <initializer_list>

namespace {

// Holds the window's fixed page table and pure rule functions, and screens the compiled-in item
// and upgrade rows before the lists use them. The row getters go through GetRow, which picks the
// words, has a parser check them and logs a bad row once per index through the static flag arrays.
// Those flags are the only state kept here; the unlock test reads the account's bits afresh on
// each call, so its answer may change between calls.
constexpr uint32_t N = PVP_ITEM_TYPE_NONE;

// The position in this table is the page number. The weapon rows must stay ahead of
// PVP_ITEM_PAGE_ARMOUR_FIRST, and pages 0 and 1 share slot 0, so a slot alone does not identify a
// page.
const PvpItemPageDef s_pages[PVP_ITEM_PAGES] = {
    {54107, 0, {5, 15, 26, 32, 35}}, {54108, 0, {2, 22, 27, 28, 36}}, {50509, 1, {12, 24, 39, N, N}},
    {54109, 4, {16, N, N, N, N}},    {54110, 2, {7, N, N, N, N}},     {54111, 6, {13, N, N, N, N}},
    {54112, 3, {19, N, N, N, N}},    {54113, 5, {4, N, N, N, N}},
};

// Rows found out of range, each logged once.
bool s_badItemRow[ITEM_PVP_ITEM_COUNT], s_badUnlockRow[ITEM_PVP_UNLOCK_COUNT];

// The result is false in every case, so that GetRow can use the call as the last operand of its
// condition.
bool BadRow(bool* logged, const char* table, uint32_t index, const char* why) {
    if (!*logged)
        LogMsg(2, "PvP equipment: %s row %u dropped: %s", table, index, why);
    *logged = true;
    return false;
}

bool In(uint32_t value, std::initializer_list<uint32_t> list) {
    for (uint32_t v : list)
        if (v == value)
            return true;
    return false;
}

}  // namespace

const PvpItemPageDef* PvpItemGetPage(uint32_t page) { return page < PVP_ITEM_PAGES ? &s_pages[page] : nullptr; }

bool PvpItemPageHasType(uint32_t page, uint32_t itemType) {
    const PvpItemPageDef* def = PvpItemGetPage(page);
    // The none type is refused before the scan because it also pads the short type lists: 46 would
    // otherwise match pages 2 to 7.
    if (!def || itemType == N)
        return false;
    for (uint32_t type : def->types)
        if (type == itemType)
            return true;
    return false;
}

// For example type 27 opens page 1, while an armour type such as 7, or no type, falls through to
// page 3.
uint32_t PvpItemStartPage(uint32_t itemType) {
    for (uint32_t page = 0; page < PVP_ITEM_PAGE_ARMOUR_FIRST; ++page)
        if (PvpItemPageHasType(page, itemType))
            return page;
    return PVP_ITEM_PAGE_ARMOUR_FIRST;
}

// These pairs repeat the slot and type of the armour rows in s_pages; change both together.
uint32_t PvpItemSlotArmourType(uint32_t slot) {
    switch (slot) {
    case 2: return 7;
    case 3: return 19;
    case 4: return 16;
    case 5: return 4;
    case 6: return 13;
    default: return N;
    }
}

bool PvpItemUpgradeFits(uint32_t itemType, uint32_t targetType) {
    // The equality test must come before the groups, since each group returns at once: target 26
    // fits item type 26 although that group's list lacks it. With no item type, every target fits.
    if (itemType == N || targetType == itemType)
        return true;
    if (In(itemType, {2, 5, 15, 27, 32, 35, 36}))
        return In(targetType, {37, 38, 40});
    if (In(itemType, {4, 7, 13, 16, 19}))
        return targetType == 0;
    if (In(itemType, {12, 24, 39}))
        return In(targetType, {39, 40});
    if (In(itemType, {22, 26}))
        return In(targetType, {37, 40, 41});
    return false;
}

bool PvpItemParseItemRow(const uint32_t* w, PvpItemRow* out, const char** why) {
    *out = PvpItemRow{N, 11, 0, 0};
    *why = !w[0]            ? nullptr
           : w[1] >= N      ? "item type out of range"
           : w[2] > CHAR_PROFESSIONS ? "profession out of range"
           : w[3] >= CHAPTERS ? "chapter out of range"
                              : "";
    // Both refusals leave the neutral row in *out: for a row not marked valid *why is null, for
    // one out of range it holds the reason.
    if (!*why || **why)
        return false;
    *out = PvpItemRow{w[1], w[2], w[3], w[4]};
    return true;
}

// The neutral row is hidden, so a refused upgrade reads as one not to offer. Only bit 0 of word 4
// counts: 3 hides the row, 2 does not.
bool PvpItemParseUnlockRow(const uint32_t* w, PvpUnlockRow* out, const char** why) {
    *out = PvpUnlockRow{0, 0, 0, 11, 0, true};
    *why = !w[0]            ? nullptr
           : w[1] >= N      ? "target item type out of range"
           : w[2] >= CHAPTERS ? "chapter out of range"
           : w[5] > CHAR_PROFESSIONS ? "profession out of range"
                                     : "";
    if (!*why || **why)
        return false;
    *out = PvpUnlockRow{w[1], w[2], w[3], w[5], w[6], (w[4] & 1) != 0};
    return true;
}

namespace {

// A row of a compiled-in table read through its parser; a row out of range
// is logged once.
template <typename Row>
bool GetRow(uint32_t index, uint32_t count, const uint32_t* (*get)(uint32_t), bool (*parse)(const uint32_t*, Row*, const char**),
            bool* logged, const char* table, Row* out) {
    static const uint32_t none[7] = {};   // a row not marked valid
    const char*           why = nullptr;
    // Row 0 and an index past the table are parsed as an unmarked row: *out is still reset,
    // nothing is logged, and neither the table nor the flag array is read out of bounds.
    if (index == 0 || index >= count)
        return parse(none, out, &why);
    return parse(get(index), out, &why) || (why && BadRow(&logged[index], table, index, why));
}

}  // namespace

bool PvpItemGetItemRow(uint32_t index, PvpItemRow* out) {
    return GetRow(index, ITEM_PVP_ITEM_COUNT, ConstItemPvpGetItem, PvpItemParseItemRow, s_badItemRow, "item", out);
}

uint32_t PvpItemGetRowItem(uint32_t index) {
    PvpItemRow row;
    // The row check comes first because it also proves the index in range for the direct table
    // read.
    return PvpItemGetItemRow(index, &row) ? ConstItemPvpGetItem(index)[CONST_PVP_ITEM_TEMPLATE] : 0;
}

bool PvpItemGetUnlockRow(uint32_t index, PvpUnlockRow* out) {
    return GetRow(index, ITEM_PVP_UNLOCK_COUNT, ConstItemPvpGetUnlock, PvpItemParseUnlockRow, s_badUnlockRow,
                  "upgrade", out);
}

bool PvpItemUpgradeLocked(uint32_t index) {
    if (index >= ITEM_PVP_UNLOCK_COUNT) {
        LogMsg(2, "PvP equipment: upgrade %u is past the %u upgrades; counted as locked", index, ITEM_PVP_UNLOCK_COUNT);
        return true;
    }
    uint32_t        count = 0;
    const uint32_t* words = AccountCliGetUnlockBits(&count);
    const uint32_t  word = index / 32;
    // Index 70 is bit 6 of word 2, so at least three words are needed. Missing or short unlock
    // bits count as locked.
    return !words || count < word + 1 || !((words[word] >> (index % 32)) & 1);
}
