// The agent dialogue bubble: what an agent says, as a title line over a
// message. It is created transparent, shown once its message has decoded
// (faded in over 1 s and kept for the message's display time unless the
// parent holds it back), then fades out over 1 s and goes; a double click
// with the left button closes it at once.
//
// The speaker's doll (child 2, 70 x 70 units beside the texts: on the
// right with the bubble's style 0x1000, else on the left) shows the agent
// as the character client dresses it, or the agent's own figure, and fades
// with the bubble on every time tick. A bubble of an agent whose figure is
// not available has no doll and no time tick. Game thread only.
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
// Notifications to the parent: 10 before showing (param: a u32 flag, preset
// non-zero; the parent clears it to hold the bubble back: a frame queue
// clears it unless the bubble is the one it shows), 7 when it starts fading
// out. Class message 70 (a frame queue's activation) shows a bubble held
// back once its display time is known.
enum : uint32_t {
    GM_DIALOGUE_NOTIFY_FADING = 7,
    GM_DIALOGUE_NOTIFY_SHOW   = 10,
};
enum : uint32_t {
    GM_DIALOGUE_MSG_SHOW              = 70,
    GM_DIALOGUE_MSG_HIDE              = 71,  // fade out over 1 s and go; result u32 0: stays shown meanwhile
    GM_DIALOGUE_MSG_HURRY             = 72,  // another bubble waits behind this one
    GM_DIALOGUE_MSG_SHOW_NOW          = 80,  // GmAgentDialogueShow
    GM_DIALOGUE_MSG_GET_DISPLAY_TIME  = 81,  // result: float seconds
};
uint32_t GmAgentDialogueProc(const FrameMsgHdr* hdr, void* param, void* result);
// Fades the bubble in over 1 s from its opacity and arms its timer for the
// display time (counted from now). The bubble keeps its object in its
// class's parameter word, so that a frame queue may keep the user value.
void     GmAgentDialogueShow(uint32_t frameId);
// How long a bubble shows: its display time and a second more, or at most
// 4 s while other bubbles wait.
constexpr float GM_DIALOGUE_WAITING_SECONDS = 4.0f;
float GmAgentDialogueShownSeconds(float displaySeconds, bool othersWait);
// A hurried bubble shown for elapsed seconds: false when it goes at once
// (4 s or more) or keeps its time (4 s or less); else the time it keeps.
bool  GmAgentDialogueHurriedSeconds(float displaySeconds, float elapsed, float* left);
// The display time in seconds (0 until known; 0 for a frame that is none).
float    GmAgentDialogueGetDisplayTime(uint32_t frameId);
