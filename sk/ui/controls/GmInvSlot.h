// The item slot: the one control that shows a single item in every inventory
// window (the bag bar, the bag views, the equipment and cape slots, the
// auxiliary window). It draws through the item image control, which it adds
// as a class of its own frame, and it is the drag source and drop target of
// all item drag and drop: while an item is dragged over it, it decides which
// drop effect applies and shows the cursor for it; on the drop it either does
// the action itself (upgrades, dyes, tools and salvage kits used on its item)
// or tells its parent what was dropped. It never moves items between bags:
// its parent does, on the slot's notifications.
//
// Rules:
// - A press on a filled slot that moves 3 units or more (squared distance
//   9) starts a drag of the item, unless the slot is locked (0x100): kind 6
//   for a bag item, 5 for any other. A shorter press is a click.
// - The dragged item leaving its bag (UI_MSG_ITEM_MOVED naming it) cancels
//   the drag at once.
// - Drops on a slot that holds a bag in use are refused (effect 8).
// - Actions that would change a listed marketplace item ask first with the
//   removal confirmation (GmMarpConfirm.h); the item client lists no item,
//   so they run at once.
// - Drag data: kinds 5, 6 and 11-15 carry a u32 item id, kind 1 a
//   GmInvSlotValue.
//
// Shared resources: the slot background image list (20 images of 52 x 64 on
// a 260 x 256 art page) lives while a slot lives. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

uint32_t GmInvSlotProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- Class messages -------------------------------------------------------------------

enum : uint32_t {
    GM_INV_SLOT_MSG_USE_ON_DRAG    = 77,  // GmInvSlotUseOn: start a use-on drag of the slot's item
    GM_INV_SLOT_MSG_SET_BACKGROUND = 78,  // u32 background image (< GM_INV_SLOT_BACKGROUNDS)
    GM_INV_SLOT_MSG_SET_CLASSES    = 79,  // u32 accepted equipment class bits (0: equips nothing)
    GM_INV_SLOT_MSG_SET_FLAGS      = 80,  // u32 slot flags (below)
    GM_INV_SLOT_MSG_SET_KEY        = 81,  // u32 key index of the remap table (0: no label)
    GM_INV_SLOT_MSG_SET_ITEM       = 82,  // u32 item id, 0 empty
    GM_INV_SLOT_MSG_SET_MARKED     = 83,  // u32 0 or 1 (an item offered in a trade)
};
// Class message 77's record: the drag kind (11-15) and the cursor's icon
// texture (null: none; the slot keeps a duplicate while the drag lasts).
struct GmInvSlotUseOn {
    uint32_t   kind;
    HGrTexture texture;
};
// Kind 1's drag data and notification 6's record: a book's page.
struct GmInvSlotValue {
    uint32_t bookItem, page;
};
static_assert(sizeof(GmInvSlotValue) == 8, "slot value record");
// Notification 10's record: the item dropped for a move and whether a split
// was asked for (the drop's key flag 4).
struct GmInvSlotMove {
    uint32_t item, split;
};
static_assert(sizeof(GmInvSlotMove) == 8, "slot move record");

// --- Slot flags (set by the parent) --------------------------------------------------

enum : uint32_t {
    GM_INV_SLOT_ACCEPT_EMPTY_BAG  = 0x1,     // dragged bag items that hold no items
    GM_INV_SLOT_ACCEPT_FULL_BAG   = 0x2,     // dragged bag items that hold items
    GM_INV_SLOT_ACCEPT_ITEM       = 0x4,     // dragged items move into this slot
    GM_INV_SLOT_DIMMED            = 0x8,
    GM_INV_SLOT_SHOW_MARK_A       = 0x20,    // display bit 0x40
    GM_INV_SLOT_SHOW_MARK_B       = 0x40,    // display bit 0x80
    GM_INV_SLOT_TIP_BELOW         = 0x80,    // display bit 0x100
    GM_INV_SLOT_LOCKED            = 0x100,   // no drag, equips nothing
    GM_INV_SLOT_UNEQUIPPED_ONLY   = 0x200,   // a filled slot takes only items that are not worn
    GM_INV_SLOT_HIGHLIGHT         = 0x400,
    GM_INV_SLOT_SHOW_STACK        = 0x800,   // display bit 0x20
    GM_INV_SLOT_DRAGGING          = 0x1000,  // set by the slot while its item is dragged
};

// --- Drag kinds and drop effects --------------------------------------------------------

enum : uint32_t {
    GM_DRAG_VALUE     = 1,   // GmInvSlotValue (the book window's page)
    GM_DRAG_INVENTORY = 4,   // answered by the inventory window only
    GM_DRAG_ITEM      = 5,
    GM_DRAG_BAG       = 6,
    GM_DRAG_UPGRADE   = 11,  // an upgrade component to apply
    GM_DRAG_DYE       = 12,
    GM_DRAG_TOOL      = 13,  // a tool to use on another item
    GM_DRAG_SALVAGE   = 14,  // a salvage kit
    GM_DRAG_USE_ON    = 15,  // an item of type 21 to use on another item
};
enum : uint32_t {
    GM_DROP_NONE        = 0,
    GM_DROP_UPGRADE     = 2,
    GM_DROP_MOVE        = 3,
    GM_DROP_EQUIP       = 6,
    GM_DROP_DYE         = 7,
    GM_DROP_BAG_IN_USE  = 8,   // refused: the slot holds a bag in use
    GM_DROP_SALVAGE     = 11,
    GM_DROP_SALVAGE_ALT = 12,
    GM_DROP_USE_ON      = 13,
};

// --- Notifications to the parent ----------------------------------------------------

enum : uint32_t {
    GM_INV_SLOT_NOTIFY_VALUE        = 6,   // GmInvSlotValue* dropped (kind 1)
    GM_INV_SLOT_NOTIFY_CLICK        = 7,   // FramePoint* in the parent
    GM_INV_SLOT_NOTIFY_DOUBLE_CLICK = 8,   // FramePoint* in the parent (filled slots)
    GM_INV_SLOT_NOTIFY_HOVER        = 9,   // param: the slot's item; 0.5 s under a drag
    GM_INV_SLOT_NOTIFY_MOVE         = 10,  // GmInvSlotMove*
    GM_INV_SLOT_NOTIFY_EQUIP        = 11,  // param: the item to equip here
    GM_INV_SLOT_NOTIFY_DRAG_ENDED   = 12,
};
// The child codes of the removal confirmations a slot opens: salvage, tool
// and dye (child 0 is the auxiliary window's upgrade pair, read with its
// class message 80 as two item ids).
enum : uint32_t {
    GM_INV_SLOT_CHILD_UPGRADE = 0,
    GM_INV_SLOT_CHILD_SALVAGE = 1,
    GM_INV_SLOT_CHILD_TOOL    = 2,
    GM_INV_SLOT_CHILD_DYE     = 3,
};

// --- Backgrounds ------------------------------------------------------------------------

constexpr uint32_t GM_INV_SLOT_BACKGROUNDS        = 20;
constexpr uint32_t GM_INV_SLOT_BACKGROUND_NONE    = 15;  // on creation: nothing drawn
constexpr uint32_t GM_INV_SLOT_BACKGROUND_OPEN    = 13;  // the open bag's bag-bar slot
constexpr uint32_t GM_INV_SLOT_BACKGROUND_FILLED  = 16;  // a filled equipment slot
constexpr float    GM_INV_SLOT_BACKGROUND_WIDTH   = 52.0f;
constexpr float    GM_INV_SLOT_BACKGROUND_HEIGHT  = 64.0f;
// The slot background art (a 260 x 256 page of 5 x 4 images) and the one
// used while the player composite's appearance value 6 is set.
constexpr uint32_t GM_INV_SLOT_ART                = 0x1024A30;
constexpr uint32_t GM_INV_SLOT_ART_ALT            = 0x1024A31;
// The drag image and the item cell of a bag view.
constexpr float    GM_INV_SLOT_CELL_WIDTH         = 39.0f;
constexpr float    GM_INV_SLOT_CELL_HEIGHT        = 48.0f;

// --- The rules, for the slot's users and tests ------------------------------------------

// What the slot knows of an item when it rules on a drag; GmInvSlotReadItem
// fills it from the item client (all zero, bag slot 21 and equipment slot 9
// for an unknown item or id 0).
struct GmInvSlotItem {
    uint32_t item;
    uint32_t type;           // item type (3 bag, 8 component, 10 dye, 29 tool, ...)
    uint32_t flags;          // the item's data flags
    uint32_t bagSlot;        // for a bag item: the bag slot it occupies, 21 none
    bool     bagHasItems;    // for a bag item: it holds items
    bool     canEquip;
    uint32_t equipClass;     // equipment class bits
    uint32_t equipSlot;      // the slot it is worn in, 9 none
    uint32_t modifierClass;  // tool class, 10 none
    uint32_t formula;        // 1498 none
    bool     ownUsable;      // in the controlled character's inventories and usable
    uint32_t targetType;     // the item type it applies to as a component, 0 none
};
GmInvSlotItem GmInvSlotReadItem(uint32_t item);

// The slot's side of a drag: its flags, accepted classes and item.
struct GmInvSlotState {
    uint32_t      flags;
    uint32_t      classes;
    GmInvSlotItem held;      // item 0: empty
};
// The drop effect of a drag of kind over the slot and, for a move, the item
// accepted (*pending, else 0). canApplyUpgrade: the component fits the held
// item (kind 11 only).
uint32_t GmInvSlotDropEffect(const GmInvSlotState& slot, uint32_t kind, const GmInvSlotItem& dragged,
                             bool canApplyUpgrade, uint32_t* pending);
// Whether the dragged item can be equipped into the slot.
bool     GmInvSlotCanEquipHere(const GmInvSlotState& slot, const GmInvSlotItem& dragged);
// Whether a press at (pressX, pressY) moved to (x, y) starts a drag.
bool     GmInvSlotDragStarts(float pressX, float pressY, float x, float y, uint32_t item, uint32_t flags);
// The drag kind of an item of that type: GM_DRAG_BAG or GM_DRAG_ITEM.
uint32_t GmInvSlotDragKind(uint32_t itemType);
// The image control's display bits for the slot's flags, background, item,
// drop highlight and marked state.
uint32_t GmInvSlotDisplayBits(uint32_t flags, uint32_t background, uint32_t item, bool highlight, bool marked);
// The mode word of an upgrade broadcast by the component's data flags.
uint32_t GmInvSlotUpgradeMode(uint32_t componentFlags);
// The sound an upgrade plays: one per group of target item types ({2}, {5},
// {15}, {26}, {27, 32}, {35, 36}) for a component with data flag 0x10000,
// another for one with 0x100000 (0x10000 counts first); every other
// component plays GM_INV_SLOT_SOUND_UPGRADE.
constexpr uint32_t GM_INV_SLOT_SOUND_UPGRADE = 91610;
uint32_t GmInvSlotUpgradeSound(uint32_t targetType, uint32_t componentFlags);

// The background art of a player whose appearance word is given: the second
// art while its value 6 (the sex) is set. The list is made from the
// controlled character's when the first slot of a while is created.
uint32_t GmInvSlotBackgroundArt(uint32_t appearance);
// The cursors the slot shows, for other item sources on its pattern: the
// hand over a filled source (none over an empty one), and the drag image of
// an item or bag drag (kinds 5 and 6) accepted or refused.
void     GmInvSlotSetHandCursor(uint32_t frameId, bool filled);
void     GmInvSlotSetDragCursor(uint32_t frameId, bool accepted);
// The slot's item and flags (0 for a frame that is no slot), and whether
// its parent marked it (an item offered in a trade).
uint32_t GmInvSlotGetItem(uint32_t slotFrame);
uint32_t GmInvSlotGetFlags(uint32_t slotFrame);
bool     GmInvSlotIsMarked(uint32_t slotFrame);
