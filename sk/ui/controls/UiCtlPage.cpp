// The game's page control, its tabs and its page frame.
#include "sk/ui/controls/UiCtlPage.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlShared.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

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

}  // namespace

uint32_t UiCtlPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlPage>(hdr, param, result);
}

// The tab and the page frame stay procedures without an object: the page
// control installs them as kept classes with FrameSetClass, which takes only
// a class whose word is empty.
uint32_t UiCtlPageTabProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_ADD_RECT: {
        // The tab art takes the place of the engine button's background.
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (!add || add->kind != 0)
            break;
        UiArtGrid(hdr->frameId, add->rect, CtlBtnGetChecked(hdr->frameId) ? ART_TAB_CURRENT : ART_TAB, 32, 32,
                  add->layer, add->model);
        return 1;
    }
    case FRAME_MSG_QUERY_RECT:
        if (CtlBtnGetChecked(hdr->frameId))
            UiSetInsets(result, 16, 4, 16, 12);
        else
            UiSetInsets(result, 16, 2, 16, 14);
        return 1;
    case CTLBTN_MSG_DRAW_LABEL:
        if (param) {
            FrameTextMsg text = *(const FrameTextMsg*)param;
            text.fontFlags |= 0x40;
            CtlDrawTextMsg(hdr->frameId, &text, FrameIsEnabled(hdr->frameId) ? 0xFFFFFFFF : 0xFFA0A0A0, LAYER_LABEL,
                           nullptr);
        }
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlPagePanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint && (paint->layers & 1))
            UiArtGrid(hdr->frameId, paint->frame, ART_PAGE, 32, 32, 0);
        break;
    }
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 8, 8, 8, 12);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
