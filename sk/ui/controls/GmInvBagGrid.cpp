// The bag view's grid (for the view and for the windows that stack views)
// and what a use of an item starts, by its type and tool class.
#include "sk/ui/controls/GmInvBag.h"

#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmInvSlot.h"

namespace {

// Computes where the slots of a bag lie, how much room they take, and what using an item starts.
// The placement and the measuring both work from the same GmInvBagGrid, so a view must use one
// grid for both or its slots and its size disagree. All of it is plain arithmetic and lookup
// without state.
constexpr float GRID_LEFT       = 4.0f;
constexpr float INSET_PANEL     = 4.0f;
constexpr float INSET_CONTINUED = 0.0f;
constexpr float INSET_FIRST_ROW = 2.0f;
constexpr float FRAME_EXTRA     = 6.0f;   // the panel's border around the grid
constexpr float EMPTY_HEIGHT    = 1.0f;

}  // namespace

GmInvBagGrid GmInvBagGridFor(float width, uint32_t styles, uint32_t previousSlots) {
    GmInvBagGrid grid = {GM_INV_BAG_COLUMNS, 0, INSET_PANEL};
    // The test for a positive width comes first because converting a negative float to an unsigned
    // integer is undefined. A width of 300 gives 7 columns, a width of 100 still gives 5.
    if ((styles & GM_INV_BAG_WIDE) && width > 0) {
        const uint32_t fit = (uint32_t)(width / GM_INV_BAG_PITCH_X);
        grid.columns       = fit > GM_INV_BAG_COLUMNS ? fit : GM_INV_BAG_COLUMNS;
    }
    if (styles & GM_INV_BAG_CONTINUOUS) {
        // With 25 earlier slots and 7 columns the offset is 4, so this bag's first 3 slots finish
        // the row begun above.
        grid.offset   = previousSlots % grid.columns;
        grid.topInset = grid.offset ? INSET_CONTINUED : INSET_FIRST_ROW;
    }
    return grid;
}

FrameRect GmInvBagSlotRect(const GmInvBagGrid& grid, float height, uint32_t slot) {
    const uint32_t first = grid.columns - grid.offset;   // slots of the first row
    uint32_t       row = 0, column = grid.offset + slot;
    if (slot >= first) {
        row    = 1 + (slot - first) / grid.columns;
        column = (slot - first) % grid.columns;
    }
    // With an offset, row 0 has its bottom on the view's top edge, and row 1 starts 50 below it.
    const float top0   = height - grid.topInset - (grid.offset ? 0.0f : GM_INV_SLOT_CELL_HEIGHT);
    const float bottom = top0 - GM_INV_BAG_PITCH_Y * (float)row;
    const float left   = GRID_LEFT + GM_INV_BAG_PITCH_X * (float)column;
    return {left, bottom, left + GM_INV_SLOT_CELL_WIDTH, bottom + GM_INV_SLOT_CELL_HEIGHT};
}

FrameSize GmInvBagMeasure(const GmInvBagGrid& grid, uint32_t styles, uint32_t slotCount) {
    // The shared first row belongs to the view above and adds no height. With offset 4 of 7
    // columns, 20 slots leave 17, which take 3 rows or 150 units; 3 slots or fewer leave no row
    // and the height becomes 1.
    const uint32_t first = grid.offset ? grid.columns - grid.offset : 0;
    const uint32_t rest  = slotCount > first ? slotCount - first : 0;
    const uint32_t rows  = (rest + grid.columns - 1) / grid.columns;
    float          h     = GM_INV_BAG_PITCH_Y * (float)rows;
    if (!rows)
        h = EMPTY_HEIGHT;
    else if (!(styles & GM_INV_BAG_CONTINUOUS))
        h += FRAME_EXTRA;
    return {GM_INV_BAG_PITCH_X * (float)grid.columns + FRAME_EXTRA, h};
}

// The tool class matters only for type 29. The kind is 0 wherever no drag starts.
GmInvBagUse GmInvBagUseOf(uint32_t itemType, uint32_t modifierClass) {
    switch (itemType) {
    case 8: return {GM_INV_BAG_USE_DRAG, GM_DRAG_UPGRADE, GM_INV_BAG_CURSOR_A};
    case 9: case 31: case 33: case 34: case 43: return {GM_INV_BAG_USE_AT_ONCE, 0, GM_INV_BAG_CURSOR_NONE};
    case 10: return {GM_INV_BAG_USE_DRAG, GM_DRAG_DYE, GM_INV_BAG_CURSOR_B};
    case 21: return {GM_INV_BAG_USE_DRAG, GM_DRAG_USE_ON, GM_INV_BAG_CURSOR_B};
    case 29:
        switch (modifierClass) {
        case ITEM_MODIFIER_CLASS_NONE: return {GM_INV_BAG_USE_NOTHING, 0, GM_INV_BAG_CURSOR_NONE};
        case 1: return {GM_INV_BAG_USE_DRAG, GM_DRAG_TOOL, GM_INV_BAG_CURSOR_C};
        case 2: case 3: case 6: return {GM_INV_BAG_USE_DRAG, GM_DRAG_SALVAGE, GM_INV_BAG_CURSOR_NONE};
        case 7: return {GM_INV_BAG_USE_AT_ONCE, 0, GM_INV_BAG_CURSOR_NONE};
        default: return {GM_INV_BAG_USE_DRAG, GM_DRAG_TOOL, GM_INV_BAG_CURSOR_A};
        }
    default: return {GM_INV_BAG_USE_NOTHING, 0, GM_INV_BAG_CURSOR_NONE};
    }
}
