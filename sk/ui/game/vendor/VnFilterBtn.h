// The vendor lists' filter buttons: a 32 x 32 toggle that shows the icon of
// its value (a profession, or an item type), a check overlay while checked
// and a highlight while the mouse is over it, with a tooltip naming the
// value. Pages make them as a radio group (the first with the group style)
// and react to the buttons' CTLBTN_NOTIFY_CHECKED. Every button starts with
// the value that means no filter; the page sets the value (VN_FILTER_MSG_SET)
// right after creating it. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    VN_FILTER_MSG_GET = 81,   // out: the value
    VN_FILTER_MSG_SET = 82,   // param: the value; sets the tooltip and redraws
};
constexpr uint32_t VN_PROFESSION_NONE   = 11;
constexpr uint32_t VN_PROFESSION_COUNT  = 12;   // 0..11
constexpr uint32_t VN_ITEM_TYPE_NONE    = 46;   // ITEM_TYPES
constexpr uint32_t VN_FILTER_NO_IMAGE   = 0xFFFFFFFFu;
constexpr uint32_t VN_FILTER_SIDE       = 32;

// The background image of a value, the pushed state one past it;
// VN_FILTER_NO_IMAGE for a value without one (drawn empty, logged once).
uint32_t VnProfessionImage(uint32_t profession, bool pushed);
uint32_t VnItemTypeImage(uint32_t itemType, bool pushed);
// The coded tooltip of an item type (a thread text buffer); null for a type
// without names.
const wchar_t* VnItemTypeTipText(uint32_t itemType);

uint32_t VnProfessionButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnUnlockItemTypeButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
