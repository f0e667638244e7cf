// The gold display and the gold amount dialog the windows share.
//
// GmGoldProc without a create record is the display: class message 70 sets
// the amount shown; a click notifies the parent 6 with a non-zero data word.
// With a GmGoldAmount record it is the amount dialog: it asks for an amount
// from 1 to the maximum and notifies its parent 6 with the amount as the
// parameter; the parent clamps what it receives to what may move at that
// moment. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_GOLD_MSG_SET_AMOUNT = 70,   // param: the amount (pointer-sized word)
    GM_GOLD_NOTIFY_AMOUNT  = 6,    // param: the amount; data non-zero: the display was clicked
};
struct GmGoldAmount {
    uint32_t question, body;   // text ids
    uint32_t maximum;
};
static_assert(sizeof(GmGoldAmount) == 12, "gold amount record");

uint32_t GmGoldProc(const FrameMsgHdr* hdr, void* param, void* result);
