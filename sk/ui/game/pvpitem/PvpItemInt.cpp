// The PvP equipment window's page table and upgrade rules.
#include "sk/ui/game/pvpitem/PvpItemInt.h"

#include "base/rtl/Log.h"
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"

#include <initializer_list>

namespace {

constexpr uint32_t N = PVP_ITEM_TYPE_NONE;

const PvpItemPageDef s_pages[PVP_ITEM_PAGES] = {
    {54107, 0, {5, 15, 26, 32, 35}}, {54108, 0, {2, 22, 27, 28, 36}}, {50509, 1, {12, 24, 39, N, N}},
    {54109, 4, {16, N, N, N, N}},    {54110, 2, {7, N, N, N, N}},     {54111, 6, {13, N, N, N, N}},
    {54112, 3, {19, N, N, N, N}},    {54113, 5, {4, N, N, N, N}},
};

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
    if (!def || itemType == N)
        return false;
    for (uint32_t type : def->types)
        if (type == itemType)
            return true;
    return false;
}

uint32_t PvpItemStartPage(uint32_t itemType) {
    for (uint32_t page = 0; page < PVP_ITEM_PAGE_ARMOUR_FIRST; ++page)
        if (PvpItemPageHasType(page, itemType))
            return page;
    return PVP_ITEM_PAGE_ARMOUR_FIRST;
}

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

bool PvpItemUpgradeLocked(uint32_t index) {
    if (index >= ITEM_PVP_UNLOCK_COUNT) {
        LogMsg(2, "PvP equipment: upgrade %u is past the %u upgrades; counted as locked", index, ITEM_PVP_UNLOCK_COUNT);
        return true;
    }
    uint32_t        count = 0;
    const uint32_t* words = AccountCliGetUnlockBits(&count);
    const uint32_t  word = index / 32;
    return !words || count < word + 1 || !((words[word] >> (index % 32)) & 1);
}
