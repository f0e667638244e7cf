// The agent dialogue bubble: what an agent says, as a title line over a
// message. It is created transparent, shown once its message has decoded
// (faded in over 1 s and kept for the message's display time unless the
// parent holds it back), then fades out over 1 s and goes; a double click
// with the left button closes it at once.
//
// The speaker's doll comes with the doll frame; until then every bubble is
// the one of an agent whose model is not available (no doll, no time tick).
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Create parameter (required: a frame created without one is logged and
// stays empty).
struct GmAgentDialogueCreate {
    uint32_t       agentId;
    const wchar_t* codedTitle;
    const wchar_t* codedMessage;
    uint32_t       displayMs;   // 0: from the message's length once it decodes
};
enum : uint32_t {
    GM_DIALOGUE_CHILD_TITLE   = 0,
    GM_DIALOGUE_CHILD_MESSAGE = 1,
    GM_DIALOGUE_CHILD_DOLL    = 2,
};
// Notifications to the parent: 10 before showing (data: a u32 flag, preset
// non-zero; the parent clears it to hold the bubble back), 7 when it starts
// fading out.
enum : uint32_t {
    GM_DIALOGUE_NOTIFY_FADING = 7,
    GM_DIALOGUE_NOTIFY_SHOW   = 10,
};
uint32_t GmAgentDialogueProc(const FrameMsgHdr* hdr, void* param, void* result);
// Fades the bubble in over 1 s from its opacity and arms its timer for the
// display time (counted from now).
void     GmAgentDialogueShow(uint32_t frameId);
// The display time in seconds (0 until known; 0 for a frame that is none).
float    GmAgentDialogueGetDisplayTime(uint32_t frameId);
