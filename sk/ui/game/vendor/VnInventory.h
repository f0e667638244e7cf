// The player's inventory in a vendor page: the carried gold, a row of bag
// buttons choosing which bags are listed, and one scrolling list with a
// section per group (the equipped items, then bags 0 to 4). Each item is an
// entry of the kind the page names; the page's filter hides the items it
// does not deal in. The panel keeps one selection and follows the inventory
// through the item client's broadcasts.
//
// The first shown entry is selected as soon as it is added, during the
// panel's own creation: a page receives VN_INVENTORY_NOTIFY_ADDED and
// _SELECTION before the panel's FrameCreate returns, so it creates its
// detail entry before the panel. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Non-zero for an item the page hides.
typedef uint32_t (*VnInventoryFilter)(uint32_t item, uint32_t filterArg);

// Create parameter of VnPlayerInventoryProc.
struct VnInventoryCreate {
    uint32_t          bagStyles;   // of the bag select; VN_BAG_SELECT_STYLE_EQUIPPED checks the equipped group
    VnInventoryFilter filter;      // null: every item shows
    uint32_t          filterArg;
    FrameProc         entryProc;   // the entry kind (a CVnItem)
};

// The group of the equipped items (no bag slot).
constexpr uint32_t VN_GROUP_EQUIPPED = 21;
constexpr uint32_t VN_BAG_SELECT_STYLE_EQUIPPED = 0x1000;

enum : uint32_t {
    VN_INVENTORY_CHILD_BAGS = 0,
    VN_INVENTORY_CHILD_GOLD = 1,
    VN_INVENTORY_CHILD_LIST = 2,
    VN_INVENTORY_CHILD_GOLD_LABEL = 3,
    // Class messages (param: item id). Only items in a carried bag are
    // found; an equipped item answers 0.
    VN_INVENTORY_MSG_GET_ENTRY = 70,   // out: the entry frame, 0 for none
    VN_INVENTORY_MSG_IS_SHOWN  = 71,   // out: whether the filter shows its entry
    // Notifications to the page.
    VN_INVENTORY_NOTIFY_DOUBLE    = 6,   // param: the item double-clicked
    VN_INVENTORY_NOTIFY_ADDED     = 7,   // param: the item whose entry was made
    VN_INVENTORY_NOTIFY_SELECTION = 8,   // param: pointer to {item id} of the selection, or 0
};
// Notifications of the bag select to its parent, param the group.
enum : uint32_t {
    VN_BAG_SELECT_NOTIFY_SHOWN  = 6,
    VN_BAG_SELECT_NOTIFY_HIDDEN = 7,
    VN_BAG_SELECT_MSG_IS_SELECTED = 70,   // param: the group; out: whether its button is checked
    VN_BAG_BUTTON_MSG_SET_BAG = 81,
};

uint32_t VnPlayerInventoryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnBagSelectProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnBagButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether the bag select shows a group.
bool     VnBagSelectIsSelected(uint32_t bagSelect, uint32_t group);
// The bag button's image: the bag's group of four plus its state; a bag
// without art gives VN_BAG_NO_IMAGE.
constexpr uint32_t VN_BAG_NO_IMAGE = 0xFFFFFFFFu;
uint32_t VnBagButtonImage(uint32_t bag, bool enabled, bool pushed, bool checked);
