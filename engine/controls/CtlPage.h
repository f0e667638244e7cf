// Tabbed pages: one page frame shown at a time under rows of tab buttons.
// A page has a child code >= 0 and its tab button the code ~pageCode, so a
// negative code (as s32) names a button and each finds the other.
//
// Without CTL_PAGE_STYLE_WRAP_TABS the tabs share one row and the widest are
// narrowed to a common cap; the search for the cap ends at an even share of
// the row or when no narrower tab is left, so tabs of width 0 or a row of
// width 0 end it too. With wrapping, the size is invalidated only when the
// number of tab rows changed. Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_PAGE_STYLE_HIDE_SINGLE_TAB  = 0x2000,
    CTL_PAGE_STYLE_FIT_PAGE_HEIGHT  = 0x8000,
    CTL_PAGE_STYLE_FIT_PAGE_WIDTH   = 0x10000,
    CTL_PAGE_STYLE_WRAP_TABS        = 0x20000,
};
enum : uint32_t {
    CTL_PAGE_MSG_ADD_PAGE         = 70,  // CtlPageAdd; out: the page frame id
    CTL_PAGE_MSG_DISABLE_PAGE     = 71,  // page code
    CTL_PAGE_MSG_ENABLE_PAGE      = 72,  // page code
    CTL_PAGE_MSG_GET_CURRENT_PAGE = 73,  // out s32
    CTL_PAGE_MSG_GET_PAGE_FRAME   = 74,  // page code; out frame id
    CTL_PAGE_MSG_GET_PAGE_CODE    = 75,  // button code; out page code
    CTL_PAGE_MSG_IS_PAGE_ENABLED  = 76,  // page code; out u32
    CTL_PAGE_MSG_SELECT_PAGE      = 77,  // page code
    CTL_PAGE_MSG_METRICS          = 78,  // single-tab flag; out CtlPageMetrics (a subclass may answer)
};
enum : uint32_t {
    CTL_PAGE_NOTIFY_SELECTED = 6,  // param: the page code made current by its tab
    CTL_PAGE_NOTIFY_PAGE     = 7,  // param: CtlPageNotify*
};
struct CtlPageAdd {
    const wchar_t* tabText;    // the tab button's create parameter (coded string)
    uint32_t       pageStyle;
    int32_t        pageCode;   // >= 0
    FrameProc      pageProc;
    const void*    pageParam;
};
struct CtlPageMetrics {
    FrameProc pageProc;    // added as a class to every page, or null
    FrameProc buttonProc;  // added as a class to every tab button, or null
    float     leftMargin;
    float     tabSpacing;
    float     pageGap;
    float     tabHeight;
    float     minTabWidth;
};
struct CtlPageNotify {
    int32_t   pageCode;
    uint32_t  notifyId;
    uintptr_t param;
};

constexpr uint32_t CtlPageButtonCode(int32_t pageCode) { return ~(uint32_t)pageCode; }

uint32_t CtlPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CtlPageAddPage(uint32_t frameId, const CtlPageAdd& page);
void     CtlPageEnablePage(uint32_t frameId, int32_t pageCode, bool enable);
int32_t  CtlPageGetCurrentPage(uint32_t frameId);
uint32_t CtlPageGetPageFrame(uint32_t frameId, int32_t pageCode);
uint32_t CtlPageIsPageEnabled(uint32_t frameId, int32_t pageCode);
void     CtlPageSelectPage(uint32_t frameId, int32_t pageCode);
// The tab width cap of one row: natural widths clipped to it plus a spacing
// each fit the available width, or it is the even share. Infinity when all fit.
float    CtlPageTabCap(const float* widths, uint32_t count, float spacing, float available);
