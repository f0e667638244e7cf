// The auto-complete edit: an edit that keeps a set of candidate strings,
// shows those that begin with the typed text (ignoring case) in a list under
// the edit (a scrolling view over a selectable frame list of selectable
// texts), completes the text inline with the first shown candidate when the
// text grew, and walks the list with the up and down keys.
//
// The candidate strings are read only within the length given with them;
// candidates that differ only in case are one. Completing sets the edit's
// text, which never runs the completion again. Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_EDITAUTOCOMPLETE_STYLE_SHOW_ALL = 0x4000000,  // open on focus, and with an empty text
};
enum : uint32_t {
    CTL_EDITAUTOCOMPLETE_MSG_SET_CANDIDATES = 82,  // CtlEditAutoCompleteCandidates
    CTL_EDITAUTOCOMPLETE_MSG_METRICS        = 83,  // to itself: out CtlEditAutoCompleteMetrics
};
constexpr uint32_t CTL_EDITAUTOCOMPLETE_CHILD_LIST = 0;

// Zero-terminated strings packed one after the other in length characters.
struct CtlEditAutoCompleteCandidates {
    const wchar_t* strings;
    uint32_t       reserved;
    uint32_t       length;
};
struct CtlEditAutoCompleteMetrics {
    FrameProc itemProc;
    FrameProc listProc;
    float     leftInset, widthExtension, offsetAbove, offsetBelow, maxHeight;
};

uint32_t CtlEditAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlEditAutoCompleteSetCandidates(uint32_t frameId, const wchar_t* strings, uint32_t length);
