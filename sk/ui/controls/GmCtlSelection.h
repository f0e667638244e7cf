// The selection control: a frame without content of its own behind a list
// row that draws the highlight art when the row is hovered, selected or
// both. It never takes the mouse: the row gets the input and tells the
// control what to show with the two messages below. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_CTL_SELECTION_MSG_SET_HOVERED  = 70,  // u32 flag
    GM_CTL_SELECTION_MSG_SET_SELECTED = 71,  // u32 flag
};

uint32_t GmCtlSelectionProc(const FrameMsgHdr* hdr, void* param, void* result);
// The game controls' highlight: the same art and the same two messages under
// a class of its own, which a frame can be tested for (FrameHasClass) and
// whose class flags its owner sets (the agent doll's highlight child).
uint32_t GmCtlHighlightProc(const FrameMsgHdr* hdr, void* param, void* result);
