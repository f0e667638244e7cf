// The rules of the storage windows that depend on numbers alone: the
// storage's unlocked panes, its gold limits and tab table, the material
// page's element slots and size, and the salvage window's percentage.
#include "sk/ui/game/GmInvAccount.h"
#include "sk/ui/game/GmInvElementBag.h"
#include "sk/ui/game/GmInvSalvage.h"

#include "sk/const/Const.h"
#include "sk/ui/shared/UiPalette.h"

namespace {

// Works out pane counts, gold amounts, tab entries, element places and salvage outcomes for
// several windows. The functions keep no state: results come from the arguments, fixed constants
// and tables, and one constant-data lookup. Input outside a range is clamped, sent to a default
// entry or answered with a sentinel, so callers need no checks of their own. InvAccountTabEntry
// comes before the tooltip and icon lookups, which take its entry rather than the tab.
constexpr uint32_t ACCESS_PANES_MAX    = 4;
constexpr uint32_t BOUGHT_PANES_MAX    = 9;
constexpr uint32_t TAB_ENTRY_BONUS     = 13;
constexpr uint32_t ELEMENT_FLAG_HIDDEN = 0x2;
constexpr uint32_t ROW_FLAGS = 1, ROW_POSITION = 2;
constexpr uint32_t ELEMENT_COLUMNS     = 3;
constexpr float    ELEMENT_ROW_PITCH   = 20;
constexpr float    ELEMENT_PAGE_WIDTH  = 208;
constexpr uint32_t COLOR_WHITE         = 0xffffffff;
constexpr uint32_t KIT_CLASS_NO_PERCENT = 6;
constexpr uint32_t ITEM_NO_MATERIALS   = 0x100 | 0x1000;
constexpr uint32_t FORMULA_NONE        = 1498;
constexpr uint32_t TEXT_ASK_STACK = 50580, TEXT_ASK_COMPONENT = 38527, TEXT_ASK_MATERIALS = 51162;
constexpr float    SALVAGE_RANK_STEP   = 0.03f;

const uint32_t s_tabTooltips[INV_STORAGE_PANES + 1] = {47760, 47761, 47762, 47763, 87534, 87535, 87536, 87537,
                                                       87538, 100282, 100283, 100284, 100285, 100279, 18435};
// Indexed like the tooltips, by entry: the bonus pane's entry 13 has icon 16.
const uint32_t s_tabIcons[INV_STORAGE_PANES + 1] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 16, 17};

uint32_t BitCount(uint32_t bits) {
    uint32_t n = 0;
    // Each round clears the lowest set bit, so 0b1100 takes two.
    for (; bits; bits &= bits - 1)
        ++n;
    return n;
}

}  // namespace

uint32_t InvAccountUnlockedPanes(uint32_t pvmAccessBase, uint32_t boughtPanes, bool bonusPane) {
    // Bit 0 is masked out because the leading 1 already counts the first pane. A base of 0b0111
    // gives 3; with 2 bought panes and the bonus the total is 6.
    uint32_t access = 1 + BitCount(pvmAccessBase & ~1u);
    return (access < ACCESS_PANES_MAX ? access : ACCESS_PANES_MAX) +
           (boughtPanes < BOUGHT_PANES_MAX ? boughtPanes : BOUGHT_PANES_MAX) + (bonusPane ? 1 : 0);
}

uint32_t InvGoldMaxDeposit(uint32_t carried, uint32_t stored) {
    // Testing first keeps the unsigned subtraction from wrapping when the store is at or over its
    // limit.
    const uint32_t room = stored < INV_GOLD_STORED_MAX ? INV_GOLD_STORED_MAX - stored : 0;
    return carried < room ? carried : room;
}

uint32_t InvGoldMaxWithdraw(uint32_t carried, uint32_t stored) {
    // The mirror of the deposit: here the carried gold sets the room.
    const uint32_t room = carried < INV_GOLD_CARRIED_MAX ? INV_GOLD_CARRIED_MAX - carried : 0;
    return stored < room ? stored : room;
}

uint32_t InvAccountTabEntry(uint32_t tab, uint32_t unlocked, bool bonusPane) {
    if (!bonusPane || tab >= INV_STORAGE_MATERIAL_TAB)
        return tab;
    // The bonus pane takes the last unlocked tab, and later tabs move down one. With 6 unlocked,
    // tab 5 becomes entry 13 and tab 6 becomes entry 5. Zero unlocked is tested first, as
    // subtracting 1 would wrap.
    if (unlocked && tab == unlocked - 1)
        return TAB_ENTRY_BONUS;
    return unlocked && tab > unlocked - 1 ? tab - 1 : tab;
}

uint32_t InvAccountTabTooltip(uint32_t entry) {
    return s_tabTooltips[entry <= INV_STORAGE_MATERIAL_TAB ? entry : 0];
}

uint32_t InvAccountTabIcon(uint32_t entry) { return s_tabIcons[entry <= INV_STORAGE_MATERIAL_TAB ? entry : 0]; }

uint32_t InvElementPosition(uint32_t element) {
    // ITEM_ELEMENTS is the answer for no place: an unknown, hidden or wrongly placed element.
    if (element >= ITEM_ELEMENTS)
        return ITEM_ELEMENTS;
    const uint32_t* row = ConstItemGetElement(element);
    if (!row || (row[ROW_FLAGS] & ELEMENT_FLAG_HIDDEN) || row[ROW_POSITION] >= ITEM_ELEMENTS)
        return ITEM_ELEMENTS;
    return row[ROW_POSITION];
}

uint32_t InvElementCountColor(bool highlighted, uint32_t quantity) {
    return highlighted ? COLOR_WHITE : quantity ? UI_COLOR_TEXT_HIGHLIGHT : UI_COLOR_TEXT_DISABLED;
}

FrameSize InvElementBagMeasure(uint32_t slots) {
    // Rounds up: 7 slots need 3 rows, which gives a height of 64.
    const uint32_t rows = (slots + ELEMENT_COLUMNS - 1) / ELEMENT_COLUMNS;
    return FrameSize{ELEMENT_PAGE_WIDTH, ELEMENT_ROW_PITCH * (float)rows + 4};
}

// trunc((0.5 - 0.03 t) x 100) with 0.03 in single precision (just below
// 0.03), so that t = 1 gives 47 rather than 46; never below 0.
uint32_t InvSalvagePercent(uint32_t titleRanks, uint32_t kitClass) {
    if (kitClass == KIT_CLASS_NO_PERCENT)
        return 0;
    const double percent = (0.5 - (double)SALVAGE_RANK_STEP * (double)titleRanks) * 100.0;
    // From a rank sum of 17 the value is negative, and converting that to unsigned would be
    // undefined; 16 still gives 2.
    return percent > 0 ? (uint32_t)percent : 0;
}

bool InvSalvageOffersMaterials(uint32_t nameItemFlags, uint32_t formula, uint32_t kitClass) {
    return !(nameItemFlags & ITEM_NO_MATERIALS) && formula != FORMULA_NONE && kitClass != KIT_CLASS_NO_PERCENT;
}

uint32_t InvSalvageQuestion(bool multiple, bool anyComponent) {
    return multiple ? TEXT_ASK_STACK : anyComponent ? TEXT_ASK_COMPONENT : TEXT_ASK_MATERIALS;
}

// A component closes the window whatever the quantity. For materials, offered components outrank
// the stack: 3 left with a component asks first, 3 left without one stays open.
uint32_t InvSalvageOnPress(uint32_t option, bool anyComponent, uint32_t quantityNow) {
    if (option != SALVAGE_OPTION_MATERIALS)
        return INV_SALVAGE_COMPONENT_CLOSE;
    if (anyComponent)
        return INV_SALVAGE_ASK_FIRST;
    return quantityNow > 1 ? INV_SALVAGE_MATERIALS_OPEN : INV_SALVAGE_MATERIALS_CLOSE;
}
