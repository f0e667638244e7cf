// The bag view: the contents of one bag slot of the player's inventory as a
// grid of item slots (GmInvSlot.h), kept in step with the item client's
// broadcasts. It turns what happens on its slots into requests: moves and
// splits (UI_MSG_MOVE_ITEM to the game view), equipping (UI_MSG_EQUIP_ITEM
// with the agent the inventory shows), equipping bags, using items and taking
// pages out of books. The inventory window shows the open carried bag with it,
// the account storage window each storage pane.
//
// Grid: 5 columns, or with GM_INV_BAG_WIDE the width / 41 (at least 5);
// cells of 39 x 48 on a pitch of 41 x 50. With GM_INV_BAG_CONTINUOUS the first
// row continues the last row of the bags in the slots before this one, so
// views stacked one below the other read as one grid.
//
// A double-clicked item that can be worn goes to the agent the inventory
// shows: the view broadcasts UI_MSG_INVENTORY_SELECTED_AGENT whose parameter
// points to a word preset to the controlled character, which the equipment
// panel overwrites with its agent.
//
// Slot k of the bag is child code k + 2; codes 0 and 1 are the removal
// confirmations it opens (using an item, equipping a bag). Bag slots from the
// item client's broadcasts are compared with the view's own; an item or slot
// index out of the view's range is dropped with a log line. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Create parameter: const uint32_t* bag slot (0..20).
uint32_t GmInvBagProc(const FrameMsgHdr* hdr, void* param, void* result);

// Frame styles the view reads.
enum : uint32_t {
    GM_INV_BAG_NO_TITLE   = 0x1000,  // without it a 20-unit line above the grid shows the bag's name and key
    GM_INV_BAG_WIDE       = 0x2000,  // columns follow the width
    GM_INV_BAG_CONTINUOUS = 0x4000,  // continue the previous bags' last row; no background art
};

// Class message 70 (GmInvSlotMove*): move that item into this bag, any slot.
constexpr uint32_t GM_INV_BAG_MSG_MOVE_IN = 70;

// Notifications to the parent.
enum : uint32_t {
    GM_INV_BAG_NOTIFY_DRAG_ENDED = 6,   // a drag that started on one of its slots ended
    GM_INV_BAG_NOTIFY_RESIZED    = 7,   // the bag's slot count changed; measure again
};

enum : uint32_t {
    GM_INV_BAG_CHILD_CONFIRM_USE   = 0,
    GM_INV_BAG_CHILD_CONFIRM_EQUIP = 1,
    GM_INV_BAG_CHILD_FIRST_SLOT    = 2,
};
// The flags every slot of a bag gets: empty bags and items accepted, only
// unequipped items on a filled slot, the stack count shown.
constexpr uint32_t GM_INV_BAG_SLOT_FLAGS = 0xa05;

// --- The grid, for the view's users and tests -------------------------------------------

constexpr uint32_t GM_INV_BAG_COLUMNS = 5;
constexpr float    GM_INV_BAG_PITCH_X = 41.0f;
constexpr float    GM_INV_BAG_PITCH_Y = 50.0f;

struct GmInvBagGrid {
    uint32_t columns;  // n
    uint32_t offset;   // b: the first row starts at column b
    float    topInset; // m
};
// The grid of a view of that width and styles whose earlier bags (slots
// 0 .. bag slot - 1) hold previousSlots slots in all.
GmInvBagGrid GmInvBagGridFor(float width, uint32_t styles, uint32_t previousSlots);
// Slot k's rectangle in a view of that height (frame coordinates grow upward;
// a non-zero offset puts the first row above the view's top edge).
FrameRect    GmInvBagSlotRect(const GmInvBagGrid& grid, float height, uint32_t slot);
// The size a bag of slotCount slots takes.
FrameSize    GmInvBagMeasure(const GmInvBagGrid& grid, uint32_t styles, uint32_t slotCount);

// --- Using an item (a double click on an item with data flag 0x1000000) -----------------

enum : uint32_t {
    GM_INV_BAG_USE_NOTHING = 0,
    GM_INV_BAG_USE_AT_ONCE = 1,   // ItemCliUseItem
    GM_INV_BAG_USE_DRAG    = 2,   // a use-on drag of the kind from its slot
};
// The use-on drag's cursor image: none, A, B (tinted with a dye's colour) or C.
enum : uint32_t {
    GM_INV_BAG_CURSOR_NONE = 0,
    GM_INV_BAG_CURSOR_A    = 1,
    GM_INV_BAG_CURSOR_B    = 2,
    GM_INV_BAG_CURSOR_C    = 3,
};
struct GmInvBagUse {
    uint32_t action;
    uint32_t kind;    // GM_DRAG_* for GM_INV_BAG_USE_DRAG
    uint32_t cursor;
};
// What a use of an item of that type and tool class does. A tool (type 29)
// without a class (10) does nothing: the view logs it.
GmInvBagUse GmInvBagUseOf(uint32_t itemType, uint32_t modifierClass);
