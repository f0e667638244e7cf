// The doll icon strip and its fade (GmDollStrip.h).
#include "sk/ui/game/GmDollStrip.h"

#include "base/rtl/File.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmHairStyle.h"

namespace {

// Runs a strip of selectable doll icons and the timed fade of the dolls. GmDollStripCreate builds
// the view and its list page, and the other strip functions find that page again from the picker's
// frame id, so the strip keeps no state of its own here. Each icon remembers its selected state
// and its frame art; GmDollStripSelect changes that state by message, and the icon then updates
// its backdrop, highlight and frame. GmDollFade holds only the elapsed time and depends on its
// owner calling Step on each timer tick.
constexpr uint32_t VIEW_STYLE = 0xA000, ICON_STYLE = 0x1040;
constexpr uint32_t ICON_TINT = 0xFF100060, ICON_TINT_SELECTED = 0xFFF0D050;
constexpr FrameArtDims FRAME_ART_DIMS = {32, 32};

class GmDollIcon : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmDollProc; }

    void OnCreate(void* record) override {
        const GmDollIconCreate* create = (const GmDollIconCreate*)CreateParam(record);
        // Only the pointer is kept, so the art must outlive the icon; the two shared constants
        // below do. Without a create parameter the icon has no frame and uses camera 0.
        m_art = create ? create->art : nullptr;
        SetTint(false);
        const uint32_t view[3] = {0, 0, create ? create->camera : 0};
        FrameSendMsg(m_frameId, GMDOLL_MSG_VIEW, (void*)view, nullptr);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{GM_DOLL_ICON_SIDE, GM_DOLL_ICON_SIDE};
    }
    // The frame art of the state on its layer, around the icon grown as the
    // art asks.
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !m_art)
            return;
        // Read at paint time, so m_selected has to be current before the content is cleared.
        const GmDollIconFrameArt& art = m_selected ? m_art->selected : m_art->normal;
        // The layer is checked against 32 before the shift, which would be undefined beyond the
        // mask's width. The art is added only in a paint that includes its layer.
        if (!art.fileId || art.layer >= 32 || !(paint->layers & (1u << art.layer)))
            return;
        FrameRect rect = paint->frame;
        // Bottom is the smaller y, so growing lowers left and bottom and raises right and top.
        // With grow 4 an 84 x 84 icon gets a 92 x 92 frame.
        rect.left -= art.grow;
        rect.bottom -= art.grow;
        rect.right += art.grow;
        rect.top += art.grow;
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(art.fileId, path);
        FrameAddArtGridThirds(m_frameId, rect, path, FRAME_ART_DIMS, art.blendMode, art.flags, art.layer, nullptr);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, GM_DOLL_ICON_NOTIFY_PICKED, 0, 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != GM_DOLL_ICON_MSG_SELECT)
            return false;
        // The parameter is used as a flag, not as a pointer: null unselects and any other value
        // selects.
        static_cast<GmDollIcon*>(ctl)->Select(param != nullptr);
        *answer = 0;
        return true;
    }

private:
    const GmDollIconArt* m_art = nullptr;
    bool                 m_selected = false;

    void Select(bool selected) {
        // Set first, because OnPaint chooses the frame art from it.
        m_selected = selected;
        SetTint(selected);
        FrameSendMsg(m_frameId, GMDOLL_MSG_HIGHLIGHT, (void*)(uintptr_t)selected, nullptr);
        FrameClearContent(m_frameId);
    }
    void SetTint(bool selected) {
        const uint32_t tint[2] = {selected ? ICON_TINT_SELECTED : ICON_TINT, 0};
        FrameSendMsg(m_frameId, GMDOLL_MSG_BACKDROP, (void*)tint, nullptr);
    }
};

}  // namespace

// The stylist's: a gold frame 4 units outside a selected icon, a plain one
// inside the others; the roster's the same on the panels' layers.
const GmDollIconArt GM_DOLL_ART_STYLIST = {{0x103F08A, 4, 7, 26, 0}, {0x102378B, 0, 7, 26, 0}};
const GmDollIconArt GM_DOLL_ART_ROSTER  = {{257163, 4, 7, 0, 8}, {144524, 0, 7, 0, 9}};

uint32_t GmDollIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmDollIcon>(hdr, param, result);
}

uint32_t GmDollStripCreate(uint32_t picker) {
    const CtlViewChild page = {0, CtlFrameListProc, nullptr};
    const uint32_t     view = FrameCreate(picker, VIEW_STYLE, GM_DOLL_STRIP_CHILD_VIEW, UiCtlViewProc, &page, L"Icons");
    const uint32_t     list = CtlViewGetPage(view);
    FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_ARRANGE_FUNC, (void*)&GmHairStylePickerArrange, nullptr);
    FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_MEASURE_FUNC, (void*)&GmHairStylePickerMeasure, nullptr);
    // Applied last, when the view named Icons already exists.
    FrameApplyForm(picker, L"GmView-StylistOptions");
    return list;
}

uint32_t GmDollStripList(uint32_t picker) {
    const uint32_t view = FrameGetChild(picker, GM_DOLL_STRIP_CHILD_VIEW);
    return view ? CtlViewGetPage(view) : 0;
}

uint32_t GmDollStripIcon(uint32_t picker, uint32_t index) {
    const uint32_t list = GmDollStripList(picker);
    // GM_DOLL_STRIP_NONE gives 0 without asking the list, so callers can pass it freely.
    return list && index != GM_DOLL_STRIP_NONE ? CtlFrameListGetItemFrameId(list, index) : 0;
}

void GmDollStripClear(uint32_t picker) {
    if (const uint32_t list = GmDollStripList(picker))
        CtlFrameListClear(list);
}

void GmDollStripAdd(uint32_t picker, uint32_t index, uint32_t camera, const GmDollIconArt* art) {
    // The index goes both into the create record and into the list item as its code, by which
    // GmDollStripIcon finds the icon again.
    const GmDollIconCreate create = {index, camera, art};
    if (const uint32_t list = GmDollStripList(picker))
        CtlFrameListAddItem(list, CtlFrameListItem{ICON_STYLE, index, GmDollIconProc, &create});
}

void GmDollStripSelect(uint32_t picker, uint32_t old, uint32_t index) {
    // The old icon is unselected first, so when old and index are equal the icon still ends up
    // selected.
    if (const uint32_t icon = GmDollStripIcon(picker, old))
        FrameSendMsg(icon, GM_DOLL_ICON_MSG_SELECT, nullptr, nullptr);
    if (const uint32_t icon = GmDollStripIcon(picker, index))
        FrameSendMsg(icon, GM_DOLL_ICON_MSG_SELECT, (void*)1, nullptr);
}

// Icons stand side by side from the left of the page.
void GmDollStripScrollTo(uint32_t picker, uint32_t index) {
    const uint32_t view = FrameGetChild(picker, GM_DOLL_STRIP_CHILD_VIEW);
    if (!view || !GmDollStripIcon(picker, index))
        return;
    // The left edge is the summed width of the icons before this one: with 84-unit icons, index 3
    // spans 252 to 336. An index without an icon adds nothing.
    float left = 0;
    for (uint32_t k = 0; k < index; ++k)
        if (const uint32_t icon = GmDollStripIcon(picker, k))
            left += FrameGetDesiredSize(icon).width;
    const FrameSize size = FrameGetDesiredSize(GmDollStripIcon(picker, index));
    FrameRect       rect = {left, 0, left + size.width, size.height};
    FrameSendMsg(view, CTL_VIEW_MSG_ENSURE_VISIBLE, &rect, nullptr);
}

void GmDollSetAlpha(uint32_t doll, float alpha) {
    if (doll)
        FrameSendMsg(doll, GMDOLL_MSG_ALPHA, &alpha, nullptr);
}

void GmDollFade::Start(uint32_t frame, uint32_t timer) {
    elapsed = 0;
    // A tick still pending from an earlier fade is cancelled, so a restart runs on one timer.
    FrameKillTimer(frame, timer);
    FrameSetTimer(frame, timer, GM_DOLL_FADE_STEP);
}

float GmDollFade::Step(uint32_t frame, uint32_t timer, float seconds) {
    if (!Running())
        return 1;
    // A negative time counts as 0, so progress never runs backwards.
    elapsed += seconds > 0 ? seconds : 0;
    // Clamping to the exact duration makes Running false and the result exactly 1. From 0.9, a
    // tick of 0.25 ends the fade without a new timer; from 0.5 it gives 0.75 and sets the timer
    // again.
    if (elapsed >= GM_DOLL_FADE_SECONDS)
        elapsed = GM_DOLL_FADE_SECONDS;
    else
        FrameSetTimer(frame, timer, GM_DOLL_FADE_STEP);
    return elapsed / GM_DOLL_FADE_SECONDS;
}
