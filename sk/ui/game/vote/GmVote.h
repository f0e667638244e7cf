// The vote window: the player chooses the reason of a vote against a named
// player and sends it (character message 199). A floating dialog of the
// game view, opened on UI_MSG_VOTE_START with a UiMsgVoteStart (the
// window copies the name). The reason last chosen is the value
// preference "Vote" and is preselected. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    // Children 0-5 are the reason buttons in the order of GmVoteButtonReason.
    GM_VOTE_CHILD_REASONS     = 6,
    GM_VOTE_CHILD_CANCEL      = 6,
    GM_VOTE_CHILD_VOTE        = 7,
    GM_VOTE_CHILD_IMAGE       = 8,
    GM_VOTE_CHILD_DESCRIPTION = 9,
    GM_VOTE_CHILD_NAME        = 10,
};
constexpr uint32_t GM_VOTE_REASONS      = 6;   // reasons 0..5
constexpr uint32_t GM_VOTE_REASON_LEECH = 3;   // only when the opener allows it
constexpr uint32_t GM_VOTE_REASON_FALLBACK = 2;
constexpr uint32_t GM_VOTE_PREF_REASON  = 29;   // the value preference "Vote"

// The reason of a button (0-5) and the button of a reason (GM_VOTE_REASONS
// for one above 5).
uint32_t GmVoteButtonReason(uint32_t button);
uint32_t GmVoteReasonToButton(uint32_t reason);
// The reason the window checks and sends for a stored one: a stored value
// above 5, or the leech reason when the opener does not allow it, is the
// fallback reason 2.
uint32_t GmVoteResolveReason(uint32_t stored, bool leechAllowed);

uint32_t GmVoteProc(const FrameMsgHdr* hdr, void* param, void* result);
