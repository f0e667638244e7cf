// The "Inventory" window (the view's dialog 17) and the panels that live only
// inside it: from the top down an agent roster, a divider, the equipment
// panel of the agent chosen in the roster, the bag bar with the five carried
// bag slots and the trash, and the contents of at most one open bag.
//
// The window works on the player's own inventory only. It never changes an
// item itself: a drop or a choice becomes a request to the item client (swap,
// equip or move a bag, destroy an item), a move broadcast the view carries
// out (UI_MSG_MOVE_ITEM, UI_MSG_EQUIP_ITEM), or a visibility request to the
// character client; the windows redraw when the answers come back as UI
// messages. The last opened bag is remembered in PREF_VALUE_INVENTORY_BAG as bag
// slot + 1 (0 none); a remembered value that names no carried bag slot is
// ignored.
//
// Frame procedures: InventoryProc (the window), InvBagsProc (the bag bar),
// InvTrashProc, InvEquipmentProc (the equipment panel, create parameter
// none) and InvVisibilityStatusProc (one visibility toggle, create parameter
// its index 0..3). Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/GmPosseRoster.h"
#include "sk/ui/game/templates/TemplatesStorageMenu.h"

#include <cstdint>

// --- The window -----------------------------------------------------------------------

// Children of the window; the open bag's view has the bag slot as its code.
enum : uint32_t {
    INVENTORY_CHILD_BAG_LAST  = 4,
    INVENTORY_CHILD_BAGS      = 6,
    INVENTORY_CHILD_EQUIPMENT = 7,
    INVENTORY_CHILD_DIVIDER   = 8,
    INVENTORY_CHILD_ROSTER    = 9,
};
// Class messages (param a pointer-sized word).
enum : uint32_t {
    INVENTORY_MSG_OPEN_EQUIPMENT = 70,  // open the equipment pack instead of another open bag
    INVENTORY_MSG_REOPEN_BAG     = 71,  // open the remembered bag again
    INVENTORY_MSG_OPEN_BAG       = 72,  // bag slot: open it unless the parent holds the choice
    INVENTORY_MSG_TOGGLE_BAG     = 73,  // bag slot: open it, or close it when it is the open one
};
// Notifications to the parent (the game view).
enum : uint32_t {
    INVENTORY_NOTIFY_BAG_SHOWN       = 6,   // param: the bag slot whose view shows
    INVENTORY_NOTIFY_BAG_OPENING     = 7,   // a bag chosen by key or click is about to open
    INVENTORY_NOTIFY_ASK_BAG_CHOICE  = 8,   // data: out u32, non-zero while the parent holds the bag choice
    INVENTORY_NOTIFY_EQUIP_SET       = 9,   // the equipment-set button
    INVENTORY_NOTIFY_PVP_ITEM        = 10,  // the PvP equipment button
};
// The bag slots: 0..4 the carried bags (4 the equipment pack), 21 none.
constexpr uint32_t INVENTORY_NO_BAG       = 21;
constexpr uint32_t INVENTORY_CARRIED_BAGS = 5;
constexpr uint32_t INVENTORY_PACK_BAG     = 4;
// The key commands that open the carried bags 0..3 (command - 178).
constexpr uint32_t INVENTORY_KEY_FIRST_BAG = 178;
constexpr uint32_t INVENTORY_KEY_LAST_BAG  = 181;
// The bag a remembered preference value names: value - 1 for a carried bag
// slot, INVENTORY_NO_BAG for 0 and for anything else.
uint32_t InventoryRememberedBag(uint32_t prefValue);

uint32_t InventoryProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The bag bar and the trash --------------------------------------------------------

// Children of the bag bar: the five bag slots ("Slot1".."Slot5"), the
// trash ("Trash") and the marketplace removal confirmation of a listed bag
// put into a slot (a code of its own, apart from the slots').
enum : uint32_t {
    INV_BAGS_CHILD_TRASH   = 5,
    INV_BAGS_CHILD_CONFIRM = 6,
};
// Class message 70 (param: the open bag slot or INVENTORY_NO_BAG) marks the
// open bag's slot. Notifications to the window: 6 a bag slot was clicked, 7
// a dragged item rested on one (param: the bag slot).
enum : uint32_t {
    INV_BAGS_MSG_MARK_OPEN     = 70,
    INV_BAGS_NOTIFY_CLICKED    = 6,
    INV_BAGS_NOTIFY_DRAG_HOVER = 7,
};
// The slot-background image of bag-bar slot i, and the open bag's.
uint32_t InvBagsBackground(uint32_t slot);
constexpr uint32_t INV_BAGS_BACKGROUND_OPEN = 13;

// What a drop on bag-bar slot c does with the dragged item.
enum InvBagsDrop : uint32_t {
    INV_BAGS_DROP_SWAP,         // swap the bag's slot with slot c
    INV_BAGS_DROP_INTO_BAG,     // move the empty bag as an item into the bag of slot c
    INV_BAGS_DROP_EQUIP_BAG,    // put the bag into the empty slot c
    INV_BAGS_DROP_UNEQUIP,      // take the worn item off into bag c
    INV_BAGS_DROP_MOVE,         // move the item into bag c (UI_MSG_MOVE_ITEM)
    INV_BAGS_DROP_NOTHING,      // a bag holding items that is in no slot
};
// From the dragged item: whether it is a bag, the bag slot it is in
// (INVENTORY_NO_BAG for none), whether it holds items, whether slot c holds
// a bag, and whether the item is worn.
InvBagsDrop InvBagsDropAction(bool isBag, uint32_t inSlot, bool holdsItems, bool slotFilled, bool worn);

// The trash takes an item (drag kind 5) and a bag (kind 6) that holds no
// items and is not the backpack (bag slot 0): the drop effect it answers.
constexpr uint32_t INV_TRASH_EFFECT = 4;
uint32_t InvTrashEffect(uint32_t dragKind, uint32_t bagSlot, bool holdsItems);
// The trash's question (child 0): text 793 with the item's name; its
// accept button (text 23) notifies the trash 10 and the item is destroyed.
enum : uint32_t {
    INV_TRASH_CHILD_CONFIRM  = 0,
    INV_TRASH_TEXT_CONFIRM   = 793,
    INV_TRASH_NOTIFY_ACCEPT  = 10,
};

uint32_t InvBagsProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t InvTrashProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The equipment panel --------------------------------------------------------------

// Children of the panel: the nine equipment slots have the equipment slot
// + INV_EQUIP_CHILD_FIRST_SLOT as their codes.
enum : uint32_t {
    INV_EQUIP_CHILD_BACKGROUND  = 0,
    INV_EQUIP_CHILD_SETS        = 1,
    INV_EQUIP_CHILD_DOLL        = 2,
    INV_EQUIP_CHILD_FIRST_SLOT  = 3,
    INV_EQUIP_CHILD_GOLD        = 13,
    INV_EQUIP_CHILD_PVP         = 14,
    INV_EQUIP_CHILD_CAPE        = 15,
    INV_EQUIP_CHILD_TEMPLATES   = 16,
    INV_EQUIP_CHILD_FIRST_TOGGLE = 17,
};
constexpr uint32_t INV_EQUIP_SLOTS   = 9;
constexpr uint32_t INV_EQUIP_TOGGLES = 4;
// Class message 70 (param: agent) shows another agent. Notifications to the
// window: 6 the equipment-set button, 7 the PvP equipment button.
enum : uint32_t {
    INV_EQUIP_MSG_SET_AGENT   = 70,
    INV_EQUIP_NOTIFY_SETS     = 6,
    INV_EQUIP_NOTIFY_PVP      = 7,
};
// An equipment slot's look: the slot flags (dimmed while the item is not
// active, the weapon look on the hands, locked for a hero's armour) and the
// background image (its own while empty, the filled one otherwise).
uint32_t InvEquipSlotFlags(uint32_t slot, bool hero, bool filled, bool active);
uint32_t InvEquipSlotBackground(uint32_t slot, bool filled);
// The cape slot's background and tooltip, and whether the cape toggle
// shows, by the player's guild's standing.
constexpr uint32_t INV_CAPE_STANDING = 20;
uint32_t InvCapeBackground(uint32_t standing);
uint32_t InvCapeTooltip(uint32_t standing);

uint32_t InvEquipmentProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The visibility toggles -----------------------------------------------------------

// Toggle i owns the two bits of the character's visibility word under
// InvVisibilityMask(i) (0 cape, 1 helm, 2 and 3 the costume slots); its
// options are values with the bits they set. Its child 0 is a drop menu.
constexpr uint32_t INV_VIS_NO_VALUE = 0xffffffff;
uint32_t InvVisibilityMask(uint32_t toggle);
// The current value: the first option whose bits equal word & mask;
// INV_VIS_NO_VALUE when none does (or for a toggle of 4 or more).
uint32_t InvVisibilityValue(uint32_t toggle, uint32_t word);
// The bits of an option; false for a value that is not one of the toggle's.
bool     InvVisibilityBits(uint32_t toggle, uint32_t value, uint32_t* bits);
// The text of an option value (100298 for none).
uint32_t InvVisibilityValueText(uint32_t value);
// The drop menu's entry icon: draws the option's icon (its value the create
// parameter).
uint32_t InvVisibilityIconProc(const FrameMsgHdr* hdr, void* param, void* result);

uint32_t InvVisibilityStatusProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- What the window needs of other modules -------------------------------------------

// The templates' storage menu button (the equipment panel's "SaveLoad",
// child INV_EQUIP_CHILD_TEMPLATES): sk/ui/game/templates/TemplatesStorageMenu.h.
