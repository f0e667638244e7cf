// The scrolling view: clip frame, page, header and the bars a layout needs.
#include "engine/controls/CtlView.h"
#include "base/os/Err.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t { CODE_CLIP = 0, CODE_HEADER = 1, CODE_HORZ = 2, CODE_VERT = 3 };
constexpr float    BAR_SLACK = 0.1f;
constexpr float    BAR_GAP = 4;

struct CtlView {
    int32_t   step = 32;
    uint32_t  frameId = 0;
    uint32_t  showBars = 1;
    FrameSize page = {0, 0};
};

CtlView* Record(const FrameMsgHdr* hdr) {
    CtlView* ptr = (CtlView*)*hdr->param;
    ASSERT(ptr);
    return ptr;
}

uint32_t Clip(uint32_t view) { return FrameGetChild(view, CODE_CLIP); }
uint32_t Page(uint32_t view) {
    uint32_t clip = Clip(view);
    return clip ? FrameGetChild(clip, 0) : 0;
}

// The clip frame passes its page's notifications on.
uint32_t ClipProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX)
            FrameNotifyParent(hdr->frameId, n->notifyId, n->param, n->data);
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

CtlViewScrollData ScrollData(uint32_t view, uint32_t code) {
    CtlViewScrollData data = {0, 0, 0, 0};
    if (uint32_t bar = FrameGetChild(view, code)) {
        CtlScrollRange range = CtlScrollGetRange(bar);
        data = {CtlScrollGetSize(bar), range.min, range.max, CtlScrollGetPos(bar)};
    }
    return data;
}

void ApplyOffsets(uint32_t view) {
    uint32_t clip = Clip(view);
    if (!clip)
        return;
    uint32_t horz = FrameGetChild(view, CODE_HORZ), vert = FrameGetChild(view, CODE_VERT);
    FramePoint offset = {horz ? -(float)CtlScrollGetPos(horz) : 0, vert ? (float)CtlScrollGetPos(vert) : 0};
    FrameSetContentOffset(clip, offset);
}

FrameSize MeasurePage(uint32_t page, const FrameRect& margins, bool horz, bool vert) {
    return FrameMeasureSize(page, {horz ? 0 : margins.right - margins.left, vert ? 0 : margins.top - margins.bottom});
}

// Makes, shows and places a bar when needed, else drops it.
void PlaceBar(const FrameMsgHdr* hdr, CtlView* view, uint32_t code, bool needed, uint32_t placeFlags,
              uint32_t shrinkEdge, FrameProc barProc, FrameRect* margins) {
    uint32_t bar = FrameGetChild(hdr->frameId, code);
    if (!needed) {
        if (bar)
            FrameDestroy(bar);
        return;
    }
    if (!bar) {
        bar = FrameCreate(hdr->frameId, code == CODE_HORZ ? 0x2100 : 0x100, code, CtlScrollProc, nullptr, nullptr);
        if (barProc)
            FrameSubclass(bar, barProc, 0);
    }
    FrameShow(bar, view->showBars);
    FramePlaceInMargins(bar, placeFlags, margins, nullptr);
    FrameMarginsShrink(BAR_GAP, shrinkEdge, margins);
}

void Layout(const FrameMsgHdr* hdr, const FrameSizeMsg* size) {
    CtlView*  view = Record(hdr);
    uint32_t  frameId = hdr->frameId, page = Page(frameId), clip = Clip(frameId);
    FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
    uint32_t  header = FrameGetChild(frameId, CODE_HEADER);
    if (header && FrameIsShown(header))
        FramePlaceInMargins(header, 304, &margins, nullptr);
    bool vertOn = (hdr->styles & (CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT)) != 0;
    bool horzOn = (hdr->styles & (CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_SCROLL_ON_TOP)) != 0;
    bool always = (hdr->styles & CTL_VIEW_STYLE_SCROLL_ALWAYS) != 0;
    FrameSize pageSize = page ? MeasurePage(page, margins, horzOn, vertOn) : FrameSize{0, 0};
    CtlViewScrollData oldHorz = ScrollData(frameId, CODE_HORZ), oldVert = ScrollData(frameId, CODE_VERT);
    FrameProc barProc = nullptr;
    FrameSendMsg(frameId, CTL_VIEW_MSG_SCROLL_PROC, nullptr, &barProc);
    FrameRect before = margins;
    bool      left = (hdr->styles & CTL_VIEW_STYLE_SCROLL_ON_LEFT) != 0;
    PlaceBar(hdr, view, CODE_VERT,
             vertOn && (always || pageSize.height > margins.top - margins.bottom + BAR_SLACK), left ? 196 : 200,
             left ? 4 : 8, barProc, &margins);
    bool top = (hdr->styles & CTL_VIEW_STYLE_SCROLL_ON_TOP) != 0;
    PlaceBar(hdr, view, CODE_HORZ,
             horzOn && (always || pageSize.width > margins.right - margins.left + BAR_SLACK), top ? 304 : 289,
             top ? 16 : 1, barProc, &margins);
    float mw = margins.right - margins.left, mh = margins.top - margins.bottom;
    if (page && (mw != before.right - before.left || mh != before.top - before.bottom))
        pageSize = MeasurePage(page, margins, horzOn, vertOn);
    if (uint32_t vert = FrameGetChild(frameId, CODE_VERT)) {
        CtlScrollSetSize(vert, (uint32_t)std::max(0.0f, mh));
        CtlScrollSetRange(vert, {0, (int32_t)std::ceil(pageSize.height)});
    }
    if (uint32_t horz = FrameGetChild(frameId, CODE_HORZ)) {
        CtlScrollSetSize(horz, (uint32_t)std::max(0.0f, mw));
        CtlScrollSetRange(horz, {0, (int32_t)std::ceil(pageSize.width)});
    }
    if (clip)
        FramePlaceInMargins(clip, 96, &margins, nullptr);
    if (page) {
        float x = (hdr->styles & CTL_VIEW_STYLE_ALIGN_RIGHT) && pageSize.width < mw ? mw - pageSize.width : 0;
        float y = (hdr->styles & CTL_VIEW_STYLE_ALIGN_BOTTOM) && pageSize.height < mh ? 0 : mh - pageSize.height;
        FrameSetRect(page, {x, y}, pageSize);
    }
    ApplyOffsets(frameId);
    bool barShown = FrameGetChild(frameId, CODE_VERT) || FrameGetChild(frameId, CODE_HORZ);
    FrameSetMouseFlags(frameId, barShown ? (uint32_t)FRAME_MOUSE_WHEEL : 0u, barShown ? 0u : (uint32_t)FRAME_MOUSE_WHEEL);
    if (pageSize.width != view->page.width || pageSize.height != view->page.height) {
        CtlViewPageChange change = {view->page.width, view->page.height, oldHorz, oldVert,
                                    pageSize.width,   pageSize.height,   ScrollData(frameId, CODE_HORZ),
                                    ScrollData(frameId, CODE_VERT)};
        view->page = pageSize;
        FrameNotifyParent(frameId, CTL_VIEW_NOTIFY_PAGE_SIZE, (uintptr_t)&change, 0);
    }
}

uint32_t CreateChild(uint32_t parent, uint32_t code, const CtlViewChild& child) {
    return FrameCreate(parent, child.style | 0x300, code, child.proc, child.param, nullptr);
}

void BarNotify(const FrameMsgHdr* hdr, const FrameNotifyMsg* n) {
    CtlView* view = Record(hdr);
    uint32_t bar = n->childId;
    int32_t  size = (int32_t)CtlScrollGetSize(bar);
    switch (n->notifyId) {
    case CTLSCROLL_NOTIFY_STEP_FORWARD: CtlScrollSmooth(bar, view->step); break;
    case CTLSCROLL_NOTIFY_STEP_BACK: CtlScrollSmooth(bar, -view->step); break;
    case CTLSCROLL_NOTIFY_PAGE_FORWARD: CtlScrollSmooth(bar, size - view->step); break;
    case CTLSCROLL_NOTIFY_PAGE_BACK: CtlScrollSmooth(bar, view->step - size); break;
    case CTLSCROLL_NOTIFY_GOTO:
        CtlScrollSetPos(bar, (int32_t)n->param);
        ApplyOffsets(hdr->frameId);
        break;
    default: break;
    }
}

void SetBarPos(uint32_t view, uint32_t code, int32_t pos) {
    uint32_t bar = FrameGetChild(view, code);
    if (bar && CtlScrollGetPos(bar) != pos) {
        CtlScrollSetPos(bar, pos);
        ApplyOffsets(view);
    }
}

uint32_t OwnMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlView* view = Record(hdr);
    uint32_t frameId = hdr->frameId;
    switch (hdr->msgId) {
    case CTL_VIEW_MSG_GET_HEADER:
        ASSERT(result);  // headerId
        *(uint32_t*)result = FrameGetChild(frameId, CODE_HEADER);
        return 1;
    case CTL_VIEW_MSG_GET_HORZ_SCROLL:
    case CTL_VIEW_MSG_GET_VERT_SCROLL:
        ASSERT(result);  // scrollData
        *(CtlViewScrollData*)result =
            ScrollData(frameId, hdr->msgId == CTL_VIEW_MSG_GET_HORZ_SCROLL ? CODE_HORZ : CODE_VERT);
        return 1;
    case CTL_VIEW_MSG_SCROLL_PROC: return 0;  // none of its own
    case CTL_VIEW_MSG_GET_PAGE:
        ASSERT(result);  // pageId
        *(uint32_t*)result = Page(frameId);
        return 1;
    case CTL_VIEW_MSG_SHOW_SCROLL_BARS:
        view->showBars = (uint32_t)(uintptr_t)param;
        FrameInvalidatePosition(frameId);
        return 1;
    case CTL_VIEW_MSG_ENSURE_VISIBLE: {
        const FrameRect& r = *(const FrameRect*)param;
        ASSERT(r.right >= r.left && r.top >= r.bottom);
        if (uint32_t horz = FrameGetChild(frameId, CODE_HORZ))
            CtlScrollEnsureVisible(horz, {(int32_t)std::floor(r.left), (int32_t)std::ceil(r.right)});
        if (uint32_t vert = FrameGetChild(frameId, CODE_VERT)) {
            int32_t max = CtlScrollGetRange(vert).max;
            CtlScrollEnsureVisible(vert, {max - (int32_t)std::ceil(r.top), max - (int32_t)std::floor(r.bottom)});
        }
        return 1;
    }
    case CTL_VIEW_MSG_CREATE_HEADER: {
        if (uint32_t old = FrameGetChild(frameId, CODE_HEADER))
            FrameDestroy(old);
        uint32_t header = CreateChild(frameId, CODE_HEADER, *(const CtlViewChild*)param);
        if (result)
            *(uint32_t*)result = header;
        return 1;
    }
    case CTL_VIEW_MSG_SET_HORZ_SCROLL_POS: SetBarPos(frameId, CODE_HORZ, (int32_t)(intptr_t)param); return 1;
    case CTL_VIEW_MSG_SET_VERT_SCROLL_POS: SetBarPos(frameId, CODE_VERT, (int32_t)(intptr_t)param); return 1;
    case CTL_VIEW_MSG_SET_STEP: view->step = (int32_t)(intptr_t)param; return 1;
    case CTL_VIEW_MSG_CREATE_PAGE: {
        uint32_t clip = Clip(frameId);
        FrameDestroyChildren(clip);
        uint32_t page = CreateChild(clip, 0, *(const CtlViewChild*)param);
        if (result)
            *(uint32_t*)result = page;
        return 1;
    }
    case CTL_VIEW_MSG_SHOW_HEADER: {
        uint32_t headerId = FrameGetChild(frameId, CODE_HEADER);
        ASSERT(headerId);
        FrameShow(headerId, (uint32_t)(uintptr_t)param);
        FrameInvalidatePosition(frameId);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

uint32_t CtlViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        ASSERT(!*hdr->param);
        ASSERT(!((hdr->styles & CTL_VIEW_STYLE_SCROLL_ON_LEFT) && (hdr->styles & CTL_VIEW_STYLE_SCROLL_ON_RIGHT)));
        ASSERT(!((hdr->styles & CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) && (hdr->styles & CTL_VIEW_STYLE_SCROLL_ON_TOP)));
        CtlView* view = new CtlView;
        view->frameId = hdr->frameId;
        *hdr->param   = (uintptr_t)view;
        uint32_t clip = FrameCreate(hdr->frameId, 0x300, CODE_CLIP, ClipProc, nullptr, nullptr);
        const CtlViewChild* page = param ? *(const CtlViewChild* const*)param : nullptr;
        if (page)
            CreateChild(clip, 0, *page);
        break;
    }
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_MOUSE_WHEEL: {
        int32_t  delta = (int32_t)((const FrameMouseMsg*)param)->button;
        uint32_t bar = FrameGetChild(hdr->frameId, CODE_VERT);
        if (!bar)
            bar = FrameGetChild(hdr->frameId, CODE_HORZ);
        if (bar)
            CtlScrollSmooth(bar, delta <= 0 ? Record(hdr)->step : -Record(hdr)->step);
        return 1;
    }
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->childCode == CODE_HORZ || n->childCode == CODE_VERT)
            BarNotify(hdr, n);
        else if (n->childCode == CODE_CLIP && n->notifyId >= FRAME_NOTIFY_EX)
            FrameNotifyParent(hdr->frameId, n->notifyId, n->param, n->data);
        return 1;
    }
    case FRAME_MSG_SIZE: Layout(hdr, (const FrameSizeMsg*)param); return 1;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        uint32_t         page = Page(hdr->frameId);
        FrameSize        size = page ? FrameMeasureSize(page, {m->width, m->height}) : FrameSize{0, 0};
        *m->wanted = {std::min(size.width, m->width), std::min(size.height, m->height)};
        return 0;
    }
    default:
        if (hdr->msgId >= CTL_VIEW_MSG_SHOW_HEADER)
            return OwnMsg(hdr, param, result);
        if (hdr->msgId >= FRAME_MSG_EX) {
            if (uint32_t page = Page(hdr->frameId))
                FrameSendMsg(page, hdr->msgId, param, result);
        }
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t CtlViewGetPage(uint32_t frameId) {
    uint32_t page = 0;
    FrameSendMsg(frameId, CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
    return page;
}

uint32_t CtlViewCreatePage(uint32_t frameId, const CtlViewChild& page) {
    uint32_t pageId = 0;
    FrameSendMsg(frameId, CTL_VIEW_MSG_CREATE_PAGE, (void*)&page, &pageId);
    return pageId;
}

CtlViewScrollData CtlViewGetVertScroll(uint32_t frameId) {
    CtlViewScrollData data = {0, 0, 0, 0};
    FrameSendMsg(frameId, CTL_VIEW_MSG_GET_VERT_SCROLL, nullptr, &data);
    return data;
}

CtlViewScrollData CtlViewGetHorzScroll(uint32_t frameId) {
    CtlViewScrollData data = {0, 0, 0, 0};
    FrameSendMsg(frameId, CTL_VIEW_MSG_GET_HORZ_SCROLL, nullptr, &data);
    return data;
}

void CtlViewSetVertScrollPos(uint32_t frameId, int32_t pos) {
    FrameSendMsg(frameId, CTL_VIEW_MSG_SET_VERT_SCROLL_POS, (void*)(intptr_t)pos, nullptr);
}
