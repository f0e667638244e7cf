// Tabbed pages: pages and their tab buttons are children of the control.
#include "engine/controls/CtlPage.h"
#include "base/os/Err.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Keeps one child page visible at a time beneath a strip of tab buttons and lays both out. Frame
// messages enter through CtlPageProc, which handles creation, size, measuring and child
// notifications and passes the control's own messages to ClassMsg. A tab click and a select
// message both lead to MakeCurrent, while AddPage creates a page with its tab and makes the first
// one current. Both routes call Rebuild, which reruns Arrange in the present size. Arrange stores
// the number of tab rows that Measure later reads, so the two depend on each other through the
// record.
constexpr uint32_t TAB_STYLE = 0x10100;

// State of one control, held in the frame's parameter slot from create to destroy. Pages and tabs
// are not listed here: they are found by walking the frame's children or by child code.
struct CtlPage {
    uint32_t frameId = 0;
    // -1 until a page is made current, then that page's code.
    int32_t  current = -1;
    uint32_t rows = 1;  // tab rows of the last arrangement
};

CtlPage* Record(const FrameMsgHdr* hdr) {
    CtlPage* rec = (CtlPage*)*hdr->param;
    ASSERT(rec);
    return rec;
}

// Reads the top bit as a sign. Page 2 has the tab code ~2 = 0xfffffffd, which is negative as s32.
bool IsBtnCode(uint32_t code) { return (int32_t)code < 0; }

uint32_t FirstChild(uint32_t frameId) { return FrameGetRelative(frameId, FRAME_REL_FIRST_CHILD, 0); }
uint32_t NextChild(uint32_t frameId, uint32_t child) {
    return FrameGetRelative(frameId, FRAME_REL_NEXT_SIBLING, child);
}

// Hidden tabs count too, so hiding the only tab does not change the answer of IsSingleTab.
uint32_t ButtonCount(uint32_t frameId) {
    uint32_t count = 0;
    for (uint32_t c = FirstChild(frameId); c; c = NextChild(frameId, c))
        count += IsBtnCode(FrameGetChildCode(c));
    return count;
}

bool IsSingleTab(const FrameMsgHdr* hdr) {
    return (hdr->styles & CTL_PAGE_STYLE_HIDE_SINGLE_TAB) && ButtonCount(hdr->frameId) < 2;
}

// Presets the defaults and sends them through a message, so that a subclass can overwrite any of
// them. The flag in param lets it answer differently for a lone hidden tab.
CtlPageMetrics Metrics(const FrameMsgHdr* hdr) {
    CtlPageMetrics metrics = {nullptr, nullptr, 0, 1.0f, 0, 20.0f, 0};
    FrameSendMsg(hdr->frameId, CTL_PAGE_MSG_METRICS, (void*)(uintptr_t)IsSingleTab(hdr), &metrics);
    return metrics;
}

// The kept class of a page or button (its index + 1 in the user value) takes
// proc; none is added for a null proc.
void SetKeptClass(uint32_t frameId, FrameProc proc) {
    // 0 means no class was added yet, which is why class index 0 is stored as 1. A null proc
    // changes nothing, even where an earlier class is kept.
    uintptr_t kept = FrameGetUserValue(frameId);
    if (kept && proc)
        FrameSetClass(frameId, (uint32_t)kept - 1, proc, 0);
    else if (proc)
        FrameSetUserValue(frameId, FrameSubclass(frameId, proc, 0) + 1);
}

void Arrange(const FrameMsgHdr* hdr, const FrameSizeMsg* size);

// The frame system sends the size message only when the size changes: a new
// page or tab is arranged here, in the size of the last layout.
void Rebuild(const FrameMsgHdr* hdr) {
    FrameClearContent(hdr->frameId);
    FrameInvalidatePosition(hdr->frameId);
    FrameRect    content = FrameGetContentRect(hdr->frameId);
    FrameSizeMsg size = {content.right - content.left, content.top - content.bottom, {}};
    // With both sides 0 there is no layout to repeat, and arranging is left to the size message.
    if (size.contentWidth > 0 || size.contentHeight > 0)
        Arrange(hdr, &size);
}

// Swaps the visible page and the checked tab. Either frame may be missing for a code; that half of
// the swap is then skipped.
void MakeCurrent(const FrameMsgHdr* hdr, int32_t code, bool notify) {
    CtlPage* rec = Record(hdr);
    // Selecting the current page again causes no layout, activation or notification.
    if (rec->current == code)
        return;
    if (rec->current >= 0) {
        if (uint32_t old = FrameGetChild(hdr->frameId, (uint32_t)rec->current))
            FrameShow(old, 0);
        if (uint32_t oldBtn = FrameGetChild(hdr->frameId, CtlPageButtonCode(rec->current))) {
            CtlBtnSetChecked(oldBtn, 0);
            FrameSetLayer(oldBtn, -1);
        }
    }
    rec->current = code;
    uint32_t page = FrameGetChild(hdr->frameId, (uint32_t)code);
    if (page)
        FrameShow(page, 1);
    if (uint32_t btn = FrameGetChild(hdr->frameId, CtlPageButtonCode(code))) {
        CtlBtnSetChecked(btn, 1);
        FrameSetLayer(btn, 1);
    }
    Rebuild(hdr);
    // With a fit style Measure counts only the current page in that dimension, so a switch can
    // change the wanted size. Without one the largest page decides, whichever is current.
    if (hdr->styles & (CTL_PAGE_STYLE_FIT_PAGE_HEIGHT | CTL_PAGE_STYLE_FIT_PAGE_WIDTH))
        FrameInvalidateSize(hdr->frameId);
    if (page)
        FrameActivate(page);
    // The parent is told last, when the page is shown, arranged and activated. Only a tab click
    // asks for this; the select message and the first page added stay silent.
    if (notify)
        FrameNotifyParent(hdr->frameId, CTL_PAGE_NOTIFY_SELECTED, (uintptr_t)(uint32_t)code, 0);
}

uint32_t AddPage(const FrameMsgHdr* hdr, const CtlPageAdd& add) {
    ASSERT(!IsBtnCode((uint32_t)add.pageCode));
    uint32_t frameId = hdr->frameId;
    // Taken before the new tab exists; afterwards the count could not be 0.
    bool     hadPages = ButtonCount(frameId) != 0;
    // Created hidden, since showing a page is the work of MakeCurrent. A later page stays hidden
    // until it is selected.
    uint32_t page = FrameCreate(frameId, add.pageStyle | 0x200 | FRAME_STYLE_HIDDEN, (uint32_t)add.pageCode,
                                add.pageProc, add.pageParam, nullptr);
    uint32_t btn = FrameCreate(frameId, TAB_STYLE, CtlPageButtonCode(add.pageCode), CtlBtnProc, add.tabText, nullptr);
    FrameSetLayer(btn, -1);
    // Asked for after the new tab is created, so the single-tab flag counts it: adding the second
    // page already gets the metrics for several tabs.
    CtlPageMetrics metrics = Metrics(hdr);
    SetKeptClass(page, metrics.pageProc);
    SetKeptClass(btn, metrics.buttonProc);
    if (!hadPages) {
        MakeCurrent(hdr, add.pageCode, false);
        if (hdr->styles & CTL_PAGE_STYLE_HIDE_SINGLE_TAB)
            FrameShow(btn, 0);
    } else if (hdr->styles & CTL_PAGE_STYLE_HIDE_SINGLE_TAB) {
        // Earlier children took their classes from the single-tab metrics, which may name other
        // procs, and the first tab was hidden. Each page and tab therefore gets the classes of the
        // present metrics, and the tabs are shown.
        for (uint32_t c = FirstChild(frameId); c; c = NextChild(frameId, c)) {
            bool isBtn = IsBtnCode(FrameGetChildCode(c));
            SetKeptClass(c, isBtn ? metrics.buttonProc : metrics.pageProc);
            if (isBtn)
                FrameShow(c, 1);
        }
    }
    Rebuild(hdr);
    return page;
}

float NaturalWidth(uint32_t btn, float tabHeight) { return FrameMeasureSize(btn, {0, tabHeight}).width; }

// Places the tabs from the top edge downwards, y growing upwards, and gives every page the same
// rectangle from 0 to pagesTop. While a single tab is hidden, pagesTop stays at the full height.
void Arrange(const FrameMsgHdr* hdr, const FrameSizeMsg* size) {
    CtlPage*       rec = Record(hdr);
    float          w = size->contentWidth, h = size->contentHeight;
    uint32_t       frameId = hdr->frameId;
    CtlPageMetrics m = Metrics(hdr);
    float          pagesTop = h;
    uint32_t       rows = 1;
    if (!IsSingleTab(hdr)) {
        std::vector<uint32_t> tabs;
        std::vector<float>    widths;
        for (uint32_t c = FirstChild(frameId); c; c = NextChild(frameId, c)) {
            if (IsBtnCode(FrameGetChildCode(c)) && FrameIsShown(c)) {
                tabs.push_back(c);
                widths.push_back(NaturalWidth(c, m.tabHeight));
            }
        }
        // Infinity leaves the widths alone. Wrapped tabs are not capped; only tabs sharing one row
        // are.
        float cap = std::numeric_limits<float>::infinity();
        // The available width is held at 0 or more, so an empty tab list fits at once in
        // CtlPageTabCap, before its division by the count.
        if (!(hdr->styles & CTL_PAGE_STYLE_WRAP_TABS))
            cap = CtlPageTabCap(widths.data(), (uint32_t)widths.size(), m.tabSpacing,
                                std::max(0.0f, w - m.leftMargin));
        float x = m.leftMargin, y = h - m.tabHeight;
        for (size_t i = 0; i < tabs.size(); ++i) {
            // The minimum is applied after the cap and so wins over it.
            float width = std::max(std::min(widths[i], cap), m.minTabWidth);
            // With w 200, margin 0, spacing 1 and widths 90, 80 and 60, the tabs start at 0 and
            // 91; the third would end at 172 + 60 = 232, so it opens row 2. The test on x keeps a
            // tab wider than the row from leaving an empty row before it.
            if ((hdr->styles & CTL_PAGE_STYLE_WRAP_TABS) && x > m.leftMargin && x + width > w) {
                x = m.leftMargin;
                y -= m.tabHeight;
                ++rows;
            }
            FrameSetRect(tabs[i], {x, y}, {width, m.tabHeight});
            x += width + m.tabSpacing;
        }
        pagesTop = std::max(0.0f, y - m.pageGap);
    }
    for (uint32_t c = FirstChild(frameId); c; c = NextChild(frameId, c)) {
        if (!IsBtnCode(FrameGetChildCode(c)))
            FrameSetRect(c, {0, 0}, {w, pagesTop});
    }
    // Measure uses the stored row count, so a new count makes the old wanted size stale. The
    // comparison must come before the store below.
    if ((hdr->styles & CTL_PAGE_STYLE_WRAP_TABS) && rows != rec->rows)
        FrameInvalidateSize(frameId);
    rec->rows = rows;
}

// Wants the largest page in each dimension, or the current page's size where a fit style is set,
// plus the height of the tab rows.
void Measure(const FrameMsgHdr* hdr, FrameMeasureMsg* measure) {
    CtlPage*       rec = Record(hdr);
    CtlPageMetrics m = Metrics(hdr);
    FrameSize      wanted = {0, 0};
    for (uint32_t c = FirstChild(hdr->frameId); c; c = NextChild(hdr->frameId, c)) {
        uint32_t code = FrameGetChildCode(c);
        if (IsBtnCode(code))
            continue;
        FrameSize page = FrameMeasureSize(c, {measure->width, measure->height});
        bool      isCurrent = (int32_t)code == rec->current;
        if (hdr->styles & CTL_PAGE_STYLE_FIT_PAGE_WIDTH) {
            if (isCurrent)
                wanted.width = page.width;
        } else {
            wanted.width = std::max(wanted.width, page.width);
        }
        if (hdr->styles & CTL_PAGE_STYLE_FIT_PAGE_HEIGHT) {
            if (isCurrent)
                wanted.height = page.height;
        } else {
            wanted.height = std::max(wanted.height, page.height);
        }
    }
    // Adds the rows beyond the first; the first is added below unless the single tab is hidden.
    // Three rows of 20 over a page of 100 give 100 + 40 + 20 = 160.
    if (hdr->styles & CTL_PAGE_STYLE_WRAP_TABS)
        wanted.height += (float)(rec->rows - 1) * m.tabHeight;
    if (!IsSingleTab(hdr))
        wanted.height += m.tabHeight;
    *measure->wanted = wanted;
}

void Notify(const FrameMsgHdr* hdr, const FrameNotifyMsg* n) {
    // Of a tab's notifications only the click has an effect. The complement turns the tab code
    // back into its page code: 0xfffffffd gives 2.
    if (IsBtnCode(n->childCode)) {
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            MakeCurrent(hdr, (int32_t)~n->childCode, true);
        return;
    }
    // Wrapped with the page code so the parent can tell which page sent it. The record is on the
    // stack and must not be kept after the call.
    CtlPageNotify page = {(int32_t)n->childCode, n->notifyId, n->param};
    FrameNotifyParent(hdr->frameId, CTL_PAGE_NOTIFY_PAGE, (uintptr_t)&page, 0);
}

uint32_t ClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlPage* rec = Record(hdr);
    // Meaningful only for messages that carry a code; for an added page param is a pointer and
    // this value is unused.
    int32_t  code = (int32_t)(intptr_t)param;
    switch (hdr->msgId) {
    case CTL_PAGE_MSG_ADD_PAGE: {
        ASSERT(param);
        uint32_t page = AddPage(hdr, *(const CtlPageAdd*)param);
        if (result)
            *(uint32_t*)result = page;
        return 1;
    }
    case CTL_PAGE_MSG_DISABLE_PAGE:
    case CTL_PAGE_MSG_ENABLE_PAGE:
        // Only the tab is enabled or disabled; the page frame and the current selection are left
        // as they are. An unknown page is ignored here, whereas asking whether it is enabled
        // asserts.
        if (uint32_t btn = FrameGetChild(hdr->frameId, CtlPageButtonCode(code)))
            FrameEnable(btn, hdr->msgId == CTL_PAGE_MSG_ENABLE_PAGE);
        return 1;
    case CTL_PAGE_MSG_GET_CURRENT_PAGE:
        ASSERT(result);
        *(int32_t*)result = rec->current;
        return 1;
    case CTL_PAGE_MSG_GET_PAGE_FRAME:
        ASSERT(result);
        ASSERT(!IsBtnCode((uint32_t)code));
        *(uint32_t*)result = FrameGetChild(hdr->frameId, (uint32_t)code);
        return 1;
    case CTL_PAGE_MSG_GET_PAGE_CODE:
        ASSERT(result);
        ASSERT(IsBtnCode((uint32_t)code));
        *(int32_t*)result = ~code;
        return 1;
    case CTL_PAGE_MSG_IS_PAGE_ENABLED: {
        ASSERT(result);
        uint32_t btn = FrameGetChild(hdr->frameId, CtlPageButtonCode(code));
        ASSERT(btn);
        *(uint32_t*)result = FrameIsEnabled(btn);
        return 1;
    }
    case CTL_PAGE_MSG_SELECT_PAGE:
        ASSERT(!IsBtnCode((uint32_t)code));
        MakeCurrent(hdr, code, false);
        return 1;
    case CTL_PAGE_MSG_METRICS:
        return 1;  // the preset defaults
    default:
        return FrameDefProc(hdr, param, result);
    }
}

}  // namespace

// Lowers the cap step by step to the next narrower natural width until the row fits. Widths 100,
// 50 and 30 with spacing 1 and 150 available sum to 183; a cap of 100 changes nothing, and a cap
// of 50 gives 133, so 50 is returned.
float CtlPageTabCap(const float* widths, uint32_t count, float spacing, float available) {
    float cap = std::numeric_limits<float>::infinity();
    for (;;) {
        float sum = 0, widestBelow = -1;
        for (uint32_t i = 0; i < count; ++i) {
            float clipped = std::min(widths[i], cap);
            sum += clipped + spacing;
            if (clipped < cap)
                widestBelow = std::max(widestBelow, clipped);
        }
        if (sum <= available)
            return cap;
        float share = available / (float)count;
        // Stops at the even share once the next cap would fall below it. For widths 100, 90 and 10
        // in 150 without spacing, the share of 50 exceeds the remaining 10, so the result is 50.
        // Otherwise the cap drops strictly, which bounds the number of passes.
        if (widestBelow < 0 || share > widestBelow)
            return share;
        cap = widestBelow;
    }
}

uint32_t CtlPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    // The record must exist before any other message that reads it, as Record asserts on an empty
    // slot. Create and destroy both go on to the default handling.
    case FRAME_MSG_CREATE: {
        ASSERT(!*hdr->param);
        CtlPage* rec = new CtlPage;
        rec->frameId = hdr->frameId;
        *hdr->param  = (uintptr_t)rec;
        break;
    }
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_NOTIFY: Notify(hdr, (const FrameNotifyMsg*)param); return 1;
    case FRAME_MSG_SIZE: Arrange(hdr, (const FrameSizeMsg*)param); return 1;
    case FRAME_MSG_MEASURE: Measure(hdr, (FrameMeasureMsg*)param); return 0;
    default:
        if (hdr->msgId >= FRAME_MSG_EX)
            return ClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t CtlPageAddPage(uint32_t frameId, const CtlPageAdd& page) {
    uint32_t pageId = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_ADD_PAGE, (void*)&page, &pageId);
    return pageId;
}

void CtlPageEnablePage(uint32_t frameId, int32_t pageCode, bool enable) {
    FrameSendMsg(frameId, enable ? CTL_PAGE_MSG_ENABLE_PAGE : CTL_PAGE_MSG_DISABLE_PAGE,
                 (void*)(intptr_t)pageCode, nullptr);
}

// Returns -1 while no page is current.
int32_t CtlPageGetCurrentPage(uint32_t frameId) {
    int32_t code = -1;
    FrameSendMsg(frameId, CTL_PAGE_MSG_GET_CURRENT_PAGE, nullptr, &code);
    return code;
}

uint32_t CtlPageGetPageFrame(uint32_t frameId, int32_t pageCode) {
    uint32_t page = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_GET_PAGE_FRAME, (void*)(intptr_t)pageCode, &page);
    return page;
}

uint32_t CtlPageIsPageEnabled(uint32_t frameId, int32_t pageCode) {
    uint32_t enabled = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_IS_PAGE_ENABLED, (void*)(intptr_t)pageCode, &enabled);
    return enabled;
}

void CtlPageSelectPage(uint32_t frameId, int32_t pageCode) {
    FrameSendMsg(frameId, CTL_PAGE_MSG_SELECT_PAGE, (void*)(intptr_t)pageCode, nullptr);
}
