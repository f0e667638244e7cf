// The scrolling view: shows a page frame that may be larger than the view and
// scrolls it with up to two scroll bars, under an optional header. The page
// lives in a clip frame (child 0); the header is child 1, the horizontal bar
// child 2 and the vertical bar child 3, made and dropped by each layout as
// the page needs them (a bar only when the page exceeds the view by more than
// 0.1, unless CTL_VIEW_STYLE_SCROLL_ALWAYS).
//
// The view's own class messages count down from 0x7fffffff so that they never
// meet those of the control it holds: every other class message goes on to
// the page with the same parameter and result pointer, then to the base
// class. Notifications of the page above 5 pass on to the view's parent.
// Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_VIEW_STYLE_ALIGN_BOTTOM     = 0x2000,
    CTL_VIEW_STYLE_ALIGN_RIGHT      = 0x4000,
    CTL_VIEW_STYLE_SCROLL_ON_BOTTOM = 0x8000,
    CTL_VIEW_STYLE_SCROLL_ON_LEFT   = 0x10000,
    CTL_VIEW_STYLE_SCROLL_ON_RIGHT  = 0x20000,
    CTL_VIEW_STYLE_SCROLL_ON_TOP    = 0x40000,
    CTL_VIEW_STYLE_SCROLL_ALWAYS    = 0x80000,
};
enum : uint32_t {
    CTL_VIEW_MSG_GET_HEADER          = 0x7fffffff,  // out frame id
    CTL_VIEW_MSG_GET_HORZ_SCROLL     = 0x7ffffffe,  // out CtlViewScrollData
    CTL_VIEW_MSG_SCROLL_PROC         = 0x7ffffffd,  // to itself: out FrameProc, a class for every bar
    CTL_VIEW_MSG_GET_PAGE            = 0x7ffffffc,  // out frame id
    CTL_VIEW_MSG_GET_VERT_SCROLL     = 0x7ffffffb,  // out CtlViewScrollData
    CTL_VIEW_MSG_SHOW_SCROLL_BARS    = 0x7ffffffa,  // flag
    CTL_VIEW_MSG_ENSURE_VISIBLE      = 0x7ffffff9,  // FrameRect in page coordinates
    CTL_VIEW_MSG_CREATE_HEADER       = 0x7ffffff8,  // CtlViewChild
    CTL_VIEW_MSG_SET_HORZ_SCROLL_POS = 0x7ffffff7,  // s32
    CTL_VIEW_MSG_SET_STEP            = 0x7ffffff6,  // s32
    CTL_VIEW_MSG_CREATE_PAGE         = 0x7ffffff5,  // CtlViewChild
    CTL_VIEW_MSG_SET_VERT_SCROLL_POS = 0x7ffffff4,  // s32
    CTL_VIEW_MSG_SHOW_HEADER         = 0x7ffffff3,  // flag
};
// Sent when a layout changed the page's size: param CtlViewPageChange*.
constexpr uint32_t CTL_VIEW_NOTIFY_PAGE_SIZE = 0x7fffffff;

struct CtlViewChild {
    uint32_t    style;
    FrameProc   proc;
    const void* param;
};
// All zero when the bar does not exist.
struct CtlViewScrollData {
    uint32_t size;
    int32_t  min, max, pos;
};
struct CtlViewPageChange {
    float             oldWidth, oldHeight;
    CtlViewScrollData oldHorz, oldVert;
    float             newWidth, newHeight;
    CtlViewScrollData newHorz, newVert;
};

// Create parameter: a CtlViewChild for the page, or null.
uint32_t          CtlViewProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t          CtlViewGetPage(uint32_t frameId);
uint32_t          CtlViewCreatePage(uint32_t frameId, const CtlViewChild& page);
CtlViewScrollData CtlViewGetVertScroll(uint32_t frameId);
CtlViewScrollData CtlViewGetHorzScroll(uint32_t frameId);
void              CtlViewSetVertScrollPos(uint32_t frameId, int32_t pos);
