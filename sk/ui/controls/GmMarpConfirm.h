// The marketplace removal confirmation: before an action that would use up,
// move away or change an item listed on the marketplace, the window that
// wants to act creates this small dialog as its own child with the item and a
// reason. It asks whether the listing may be removed, answers its creator
// with a notification and destroys itself; closing it counts as declining.
// The item client's listing test (ItemCliIsListed) lists no item, so every
// caller acts at once and the dialog is not shown. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Create parameter: const GmMarpConfirmCreate*.
uint32_t GmMarpConfirmRemovalProc(const FrameMsgHdr* hdr, void* param, void* result);

constexpr uint32_t MARKETPLACE_CONFIRM_REMOVAL_REASONS = 10;
enum : uint32_t {
    GM_MARP_REASON_EQUIP_BAG = 3,   // equipping a bag, giving an item to an agent
    GM_MARP_REASON_USE       = 6,
    GM_MARP_REASON_USE_ON    = 7,   // a tool or a salvage kit on the item
    GM_MARP_REASON_DYE       = 8,
    GM_MARP_REASON_TRADE     = 9,
};
struct GmMarpConfirmCreate {
    uint32_t targetItem;   // non-zero
    uint32_t secondItem;   // 0: none; else its name is the question's parameter
    uint32_t reason;       // below 10, not 1
};
static_assert(sizeof(GmMarpConfirmCreate) == 12, "confirmation create record");

// Class messages. The context records exist only after 73 and 74; asking
// before (or without an out word) is a failed assertion.
enum : uint32_t {
    GM_MARP_MSG_GET_TARGET    = 70,  // out u32
    GM_MARP_MSG_GET_AGENT     = 71,  // out u32
    GM_MARP_MSG_GET_INV_SLOT  = 72,  // out u32[2]
    GM_MARP_MSG_SET_AGENT     = 73,  // param: agent id
    GM_MARP_MSG_SET_INV_SLOT  = 74,  // const u32[2]
};
// Notifications to the creator (param: the target item).
enum : uint32_t {
    GM_MARP_NOTIFY_ACCEPTED = 6,
    GM_MARP_NOTIFY_DECLINED = 7,
};
// Children.
enum : uint32_t {
    GM_MARP_CHILD_ACCEPT   = 0,
    GM_MARP_CHILD_DECLINE  = 1,
    GM_MARP_CHILD_QUESTION = 2,
};

// The question's text id of a reason; 0 for reason 1 or one of 10 and up
// (refused at creation).
uint32_t GmMarpQuestionText(uint32_t reason);
// Opens the confirmation as child code of owner, or answers at once: true
// when the item is listed and the dialog was created (the owner acts on its
// notification), false when the owner acts now.
bool     GmMarpConfirmIfListed(uint32_t owner, uint32_t code, uint32_t item, uint32_t secondItem, uint32_t reason);
