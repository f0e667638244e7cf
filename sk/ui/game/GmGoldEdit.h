// The gold amount edit ("GmGoldEdit"): an amount of money typed as platinum
// and gold in two edit boxes with spinner arrows, kept between a minimum and
// a maximum. The maximum follows the character's gold, what may move into
// the storage or what may move out of it, or is set by the owner. The owner
// reads and sets it with class messages and hears of changes through
// notifications. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Styles: what the maximum follows (none: class message 75).
enum : uint32_t {
    GM_GOLD_EDIT_STYLE_DEPOSIT  = 0x1000,   // GmGoldGetMaxDeposit
    GM_GOLD_EDIT_STYLE_WITHDRAW = 0x2000,   // GmGoldGetMaxWithdraw
    GM_GOLD_EDIT_STYLE_CARRIED  = 0x4000,   // the character's gold
    GM_GOLD_EDIT_STYLES_FOLLOW  = 0x7000,
};

enum : uint32_t {
    // Class messages (param in, result: a u32 out).
    GM_GOLD_EDIT_MSG_FOLLOW      = 70,   // param non-zero: follow the gold messages, 0: stop
    GM_GOLD_EDIT_MSG_GET_AMOUNT  = 71,
    GM_GOLD_EDIT_MSG_GET_MAXIMUM = 72,
    GM_GOLD_EDIT_MSG_SET_AMOUNT  = 73,   // clamped to minimum..maximum
    GM_GOLD_EDIT_MSG_FILL        = 74,   // the amount becomes max(maximum, minimum)
    GM_GOLD_EDIT_MSG_SET_MAXIMUM = 75,
    GM_GOLD_EDIT_MSG_SET_MINIMUM = 76,
    // Notifications to the parent (param: the value).
    GM_GOLD_EDIT_NOTIFY_AMOUNT   = 6,    // the user changed the amount, or a new maximum cut it
    GM_GOLD_EDIT_NOTIFY_MAXIMUM  = 7,    // the followed maximum changed
    GM_GOLD_EDIT_NOTIFY_TOO_LOW  = 8,    // the new maximum lies below the minimum
    // Children, by code.
    GM_GOLD_EDIT_CHILD_GOLD      = 0,
    GM_GOLD_EDIT_CHILD_PLATINUM  = 1,
    GM_GOLD_EDIT_CHILD_GOLD_ICON = 2,
    GM_GOLD_EDIT_CHILD_PLAT_ICON = 3,
    GM_GOLD_EDIT_CHILD_SPIN_GOLD = 4,
    GM_GOLD_EDIT_CHILD_SPIN_PLAT = 5,
    // The spinners' notifications.
    GM_GOLD_EDIT_SPIN_DOWN       = 6,
    GM_GOLD_EDIT_SPIN_UP         = 7,
};

uint32_t GmGoldEditProc(const FrameMsgHdr* hdr, void* param, void* result);

// The amount a step of delta from amount gives within minimum..maximum: a
// rise past 32 bits gives the maximum, a fall below 0 keeps the amount.
uint32_t GmGoldEditStep(uint32_t amount, int64_t delta, uint32_t minimum, uint32_t maximum);
// The amount a typed number makes of the edit's part (platinum or gold) with
// the other part of amount kept; false when it lies outside minimum..maximum.
bool     GmGoldEditTyped(uint32_t amount, uint32_t typed, bool platinum, uint32_t minimum, uint32_t maximum,
                         uint32_t* out);
