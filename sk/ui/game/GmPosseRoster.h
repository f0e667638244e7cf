// The posse roster: a row of eight dolls, the player's character and the
// heroes the player brought into the party followed by empty placeholders,
// one agent selected. The selection is common to every roster on screen
// and lasts while one roster lives. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Class messages and the notification to the parent.
enum : uint32_t {
    GM_POSSE_MSG_GET_AGENT   = 70,   // out u32: the selected agent
    GM_POSSE_MSG_SELECT      = 71,   // agent id (pointer-sized)
    GM_POSSE_NOTIFY_SELECTED = 6,    // param: the newly selected agent
};
// Child codes: the placeholders 0..7, an agent's doll its id above the first.
enum : uint32_t {
    GM_POSSE_DOLLS            = 8,
    GM_POSSE_CHILD_DOLL_FIRST = 0x1000000,
    GM_POSSE_CHILD_DOLL_TERM  = 0x2000000,
};

// A doll's size for n dolls in the available width: min(45, max(0, W) / n)
// wide, 1.5 times that high; 0 by 0 without dolls.
FrameSize GmPosseRosterDollSize(uint32_t dolls, float width);

uint32_t GmPosseRosterProc(const FrameMsgHdr* hdr, void* param, void* result);
