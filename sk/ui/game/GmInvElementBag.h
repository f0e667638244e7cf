// The material storage page: bag slot 5 of the player's inventory, whose slot
// index is a material element, shown as a compact list of small element
// slots (the material's icon and the count held), three to a row. Dropping
// a material anywhere on the page stores it in its own slot: the page asks
// the game view to move it (UI_MSG_MOVE_ITEM into bag slot 5, slot index =
// the element). An element is shown when its constant row has no "hidden"
// flag (2) and a display position below 41; items of element 41 (none) are
// neither accepted nor highlighted. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/controls/GmInvBag.h"

#include <cstdint>

// Create parameter: the bag slot (a pointer-sized word; the account storage
// passes 5). Class message 70 (GmInvSlotMove*): store that item.
uint32_t InvElementBagProc(const FrameMsgHdr* hdr, void* param, void* result);
constexpr uint32_t INV_BAG_MSG_STORE_ITEM = GM_INV_BAG_MSG_MOVE_IN;
// Notification to the parent: a drag from one of its slots ended.
constexpr uint32_t INV_ELEMENT_BAG_NOTIFY_DRAG_ENDED = 6;

// One element slot. Create parameter: the element (a pointer-sized word).
// Class messages: 71 highlight (0 or 1), 72 show the item (0 none).
uint32_t InvElementSlotProc(const FrameMsgHdr* hdr, void* param, void* result);
enum : uint32_t {
    INV_ELEMENT_SLOT_MSG_HIGHLIGHT = 71,
    INV_ELEMENT_SLOT_MSG_SET_ITEM  = 72,
};
// Notifications: 6 a click (param: the item held), 9 a drag from it ended.
enum : uint32_t {
    INV_ELEMENT_SLOT_NOTIFY_CLICK      = 6,
    INV_ELEMENT_SLOT_NOTIFY_DRAG_ENDED = 9,
};
enum : uint32_t {
    INV_ELEMENT_SLOT_CHILD_COUNT = 1,
};

// The element icon sheet: 38 icons of 16 x 16, eight to a row, on a
// 128 x 128 art page.
constexpr uint32_t INV_ELEMENT_ICON_ART   = 0x1024A40;
constexpr uint32_t INV_ELEMENT_ICONS      = 38;
constexpr uint32_t INV_ELEMENT_ICON_SIDE  = 16;
constexpr uint32_t INV_ELEMENT_ICON_COLUMNS = 8;
constexpr uint32_t INV_ELEMENT_ICON_PAGE  = 128;

// The element's display position, or ITEM_ELEMENTS when it has no slot on
// the page (hidden, without a position, 41 or out of range).
uint32_t InvElementPosition(uint32_t element);
// The slot's count colour: white while highlighted, the name colour with
// material, grey when empty.
uint32_t InvElementCountColor(bool highlighted, uint32_t quantity);
// The page's size for a number of slots: 208 x (20 x rows + 4).
FrameSize InvElementBagMeasure(uint32_t slots);
