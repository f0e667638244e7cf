// The item image control: one item slot with its frame background, the
// item's icon, an overlay frame, corner marks, a hot-key label and the stack
// count in digits. It shows an inventory item (type 0), a PvP item (1) or an
// account unlock (2); while the icon's file is not in the archive a
// placeholder child covers it, polling every 0.1 s and fading out in 0.75 s
// once the file is there. The item (with every name flag) is the slot's
// tooltip (GmTipItem.h) unless the slot is dimmed or holds its tip. Game
// thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_CTL_ITEM_INVENTORY = 0,
    GM_CTL_ITEM_PVP       = 1,
    GM_CTL_ITEM_UNLOCK    = 2,
    GM_CTL_ITEM_TYPES     = 3,
};
constexpr uint32_t ITEM_STACK_SIZE_MAX = 250;
constexpr uint32_t GM_CTL_ITEM_NO_OVERRIDE = 0xFFFFFFFF;

// State flags.
enum : uint32_t {
    GMCTLITEMIMAGE_HIDE_FRAME_A = 0x1,
    GMCTLITEMIMAGE_HIDE_FRAME_B = 0x2,
    GMCTLITEMIMAGE_CELL_RAISED  = 0x4,
    GMCTLITEMIMAGE_DIMMED       = 0x8,     // also an overlay cell
    GMCTLITEMIMAGE_STACK        = 0x20,
    GMCTLITEMIMAGE_TIP_BELOW    = 0x100,   // the tooltip opens below the slot
    GMCTLITEMIMAGE_MARK_A       = 0x40,
    GMCTLITEMIMAGE_MARK_B       = 0x80,    // wins over mark A
    GMCTLITEMIMAGE_SPECIAL_ICON = 0x200,
    GMCTLITEMIMAGE_NO_TIP       = 0x400,   // the tooltip is left as it is (also while dimmed)
    GMCTLITEMIMAGE_OVERLAY_1    = 0x800,
    GMCTLITEMIMAGE_CELL_2       = 0x1000,
};
// Create parameter (optional).
struct GmCtlItemImageCreate {
    uint32_t flags, index, itemId, type;
};
// Class message 75: the item.
struct GmCtlItemImageItem {
    uint32_t index, itemId, type;
};
// Class message 76: the wanted size.
struct GmCtlItemImageSize {
    float width, height;
};
enum : uint32_t {
    GMCTLITEMIMAGE_MSG_GET_ITEM        = 70,  // out u32
    GMCTLITEMIMAGE_MSG_GET_STACK_COUNT = 71,  // out u32
    GMCTLITEMIMAGE_MSG_SET_OVERRIDE    = 72,  // u32; GM_CTL_ITEM_NO_OVERRIDE or at most 250
    GMCTLITEMIMAGE_MSG_SET_FLAGS       = 73,
    GMCTLITEMIMAGE_MSG_SET_KEY         = 74,
    GMCTLITEMIMAGE_MSG_SET_ITEM        = 75,  // GmCtlItemImageItem
    GMCTLITEMIMAGE_MSG_SET_SIZE        = 76,  // GmCtlItemImageSize
};
// The placeholder's notification to its slot: the icon file arrived.
constexpr uint32_t GMCTLITEMIMAGE_NOTIFY_ICON_READY = 6;

uint32_t GmCtlItemImageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlItemImagePendingProc(const FrameMsgHdr* hdr, void* param, void* result);

// The pieces of a slot, shared with its tests.
// Frame background cell: 2 with 0x1000, else 3 with 0x4, else 0.
uint32_t GmCtlItemImageFrameCell(uint32_t flags);
// Overlay cell: 3 with 0x4, else 2 with 0x8, else 1 with 0x800, else 0.
uint32_t GmCtlItemImageOverlayCell(uint32_t flags);
// The key sheet's cell of a key index; -1 for keys without a label.
int32_t  GmCtlItemImageKeyCell(uint32_t key);
// The digits of a stack count, left to right into slots 6.. (count written;
// a single item shows none; counts above 9999 show 9999).
uint32_t GmCtlItemImageDigits(uint32_t count, uint32_t digits[4]);
// The frame background's colour by the item's flags (white when none says).
uint32_t GmCtlItemImageRarityColor(uint32_t itemFlags);
