// The game's page control, its tabs and its page frame.
#include "sk/ui/controls/UiCtlPage.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlShared.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiPalette.h"

namespace {

constexpr uint32_t ART_TAB_CURRENT = 134721;
constexpr uint32_t ART_TAB         = 134722;
constexpr uint32_t ART_PAGE        = 134720;
constexpr uint32_t LAYER_LABEL     = 6;
// Tabs are 30 high: their insets take 16 of it, which leaves a label line of
// the interface font (14) its room.
constexpr float    TAB_HEIGHT      = 30;

class CUiCtlPage : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlPageProc; }

    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, 0, 0, 0);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        if (hdr->msgId != CTL_PAGE_MSG_METRICS)
            return false;
        if (result) {
            CtlPageMetrics* metrics = (CtlPageMetrics*)result;
            if (param)
                *metrics = {nullptr, nullptr, 0, 0, 0, 0, 0};
            else
                *metrics = {UiCtlPagePanelProc, UiCtlPageTabProc, 8, 0, -2, TAB_HEIGHT, 0};
        }
        *answer = 1;
        return true;
    }
};

// A tab: the tab art in place of the engine button's background, the current
// tab raised, and the label in white, grey while disabled.
class CUiCtlPageTab : public CUiCtl {
public:
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (!add || add->kind != 0)
            return;
        UiArtGrid(m_frameId, add->rect, CtlBtnGetChecked(m_frameId) ? ART_TAB_CURRENT : ART_TAB, 32, 32, add->layer,
                  add->model);
        Answer(1);
    }
    void OnQueryRect(float* insets) override {
        if (CtlBtnGetChecked(m_frameId))
            UiSetInsets(insets, 16, 4, 16, 12);
        else
            UiSetInsets(insets, 16, 2, 16, 14);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != CTLBTN_MSG_DRAW_LABEL)
            return false;
        if (param) {
            FrameTextMsg text = *(const FrameTextMsg*)param;
            text.fontFlags |= 0x40;
            CtlDrawTextMsg(ctl->m_frameId, &text,
                           FrameIsEnabled(ctl->m_frameId) ? 0xFFFFFFFF : UI_COLOR_TEXT_DISABLED, LAYER_LABEL, nullptr);
        }
        *answer = 1;
        return true;
    }
};

// A page: the page frame art and its insets.
class CUiCtlPagePanel : public CUiCtl {
public:
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1))
            UiArtGrid(m_frameId, paint->frame, ART_PAGE, 32, 32, 0);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 8, 8, 8, 12);
        Answer(1);
    }
};

}  // namespace

uint32_t UiCtlPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlPage>(hdr, param, result);
}

uint32_t UiCtlPageTabProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlPageTab>(hdr, param, result);
}

uint32_t UiCtlPagePanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlPagePanel>(hdr, param, result);
}
