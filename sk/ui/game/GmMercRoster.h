// The mercenary roster ("MercenaryRoster", row 24 of the floating dialogs):
// the account's mercenary slots, each a hero (ids 28 to 35 for slots 0 to
// 7) that takes the look of the character being played with a chatter
// setting, and that is removed again after the player retypes its name. A
// strip of slot portraits, a preview of the selected slot, an info line and
// the controls. No create parameter. Game thread.
//
// The name confirmation (GmNameConfirmProc) is a small dialog of its own:
// create parameter the name to retype; OK is enabled exactly while the
// normalised text equals it; OK notifies the parent
// GM_NAME_CONFIRM_NOTIFY_OK, Cancel GM_NAME_CONFIRM_NOTIFY_CANCEL, then the
// dialog closes.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_MERC_CHILD_REMOVE  = 0,   // "Apply": removes the slot's mercenary
    GM_MERC_CHILD_CANCEL  = 1,
    GM_MERC_CHILD_STORE   = 2,   // "Random": stores the current character
    GM_MERC_CHILD_PREVIEW = 3,
    GM_MERC_CHILD_CHATTER = 4,
    GM_MERC_CHILD_CHATTER_TEXT = 5,
    GM_MERC_CHILD_INFO    = 6,
    GM_MERC_CHILD_PICKER  = 7,
    GM_MERC_CHILD_CONFIRM = 8,

    GM_MERC_SLOTS       = 8,
    GM_MERC_FIRST_HERO  = 28,
    GM_MERC_CHATTERS    = 14,
    GM_MERC_TEXT_OCCUPIED   = 8,       // the mercenary's name
    GM_MERC_TEXT_ALREADY    = 93733,   // this character is stored in another slot
    GM_MERC_TEXT_EMPTY      = 93734,

    // Class messages of the window (for its getters).
    GM_MERC_MSG_GET_SELECTED = 70,   // result u32
    GM_MERC_MSG_GET_CHATTER  = 71,   // result u32
    GM_MERC_MSG_GET_INFO     = 72,   // result u32: the info line's text id
    // The picker's.
    GM_MERC_PICKER_MSG_VALUE   = 84,   // keeps a value of the owner's, then reloads the portraits
    GM_MERC_PICKER_MSG_SELECT  = 85,
    GM_MERC_PICKER_MSG_COUNT   = 86,
    GM_MERC_PICKER_MSG_REFRESH = 87,
    GM_MERC_PREVIEW_MSG_SLOT   = 85,
    GM_MERC_NOTIFY_PICKED      = 8,   // picker: param the slot

    GM_NAME_CONFIRM_CHILD_PROMPT = 0,
    GM_NAME_CONFIRM_CHILD_EDIT   = 1,
    GM_NAME_CONFIRM_CHILD_OK     = 2,
    GM_NAME_CONFIRM_CHILD_CANCEL = 3,
    GM_NAME_CONFIRM_NOTIFY_OK     = 6,
    GM_NAME_CONFIRM_NOTIFY_CANCEL = 7,
};

// The account features whose counts add up to the slots.
constexpr uint32_t GM_MERC_FEATURES[3] = {121, 120, 119};

uint32_t GmMercRosterProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmMercRosterPickerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmMercRosterPreviewProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmNameConfirmProc(const FrameMsgHdr* hdr, void* param, void* result);

// The slots the feature counts give: their sum, at most GM_MERC_SLOTS.
uint32_t GmMercRosterSlotCount(uint32_t a, uint32_t b, uint32_t c);
// The hero of a slot below GM_MERC_SLOTS.
uint32_t GmMercRosterHero(uint32_t slot);
// The slot a selection of index shows: index equal to the count (or beyond
// the slots) is slot 0.
uint32_t GmMercRosterSelectIndex(uint32_t index, uint32_t count);
// The chatter after a step of delta, wrapping 0..13; and its text.
uint32_t GmMercRosterStepChatter(uint32_t chatter, int32_t delta);
uint32_t GmMercRosterChatterText(uint32_t chatter);
// Whether typed, normalised, is exactly name.
bool     GmNameConfirmMatches(const wchar_t* typed, const wchar_t* name);
