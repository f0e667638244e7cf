// The chat window's state button and its tab control.
#include "sk/ui/game/GmChat.h"
#include "engine/controls/CtlPage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Gives the chat window's state button, its tab control and the tab buttons their own behaviour
// over the shared control classes. The window sends its state number to the button and to the tab
// control by class message; each stores it and clears its frame's content. The tab control also
// answers the metrics request, and through that answer its buttons get GmChatTabBtnProc, which
// paints them. Other messages return false from ClassMsg and so are left to the base.
constexpr uint32_t TAB_ART = 0x1021163;   // a nine-grid of 32 x 32 edges
constexpr uint32_t TAB_ART_LAYER = 8;     // over the label, off the caret layer 7 (shown only with key focus)
constexpr uint32_t MSG_BTN_STATE = 81, MSG_PAGE_STATE = 79;
constexpr uint32_t STATE_NONE = 3;

class GmChatBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case MSG_BTN_STATE:
            static_cast<GmChatBtn*>(ctl)->m_state = (uint32_t)(uintptr_t)param;
            FrameClearContent(hdr->frameId);
            *answer = 1;
            return true;
        default: break;
        }
        return false;
    }

private:
    uint32_t m_state = STATE_NONE;  // the chat window's, as it last said
};

}  // namespace

uint32_t GmChatBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmChatBtn>(hdr, param, result);
}

namespace {

class GmChatTabBtn : public CUiCtl {
public:
    void OnPaint(void* param) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        // Both layer 0 and layer 8 must be in the mask: 0x101 paints the grid, 0x100 alone does
        // not.
        if (paint && (paint->layers & 1) && (paint->layers & (1u << TAB_ART_LAYER)))
            UiArtGrid(m_frameId, paint->frame, TAB_ART, 32, 32, TAB_ART_LAYER);
    }
    void OnQueryRect(float* result) override {
        UiSetInsets(result, 0, 0, 0, 0);
        Answer(1);
    }
};

}  // namespace

uint32_t GmChatTabBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmChatTabBtn>(hdr, param, result);
}

namespace {

class GmChatPage : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlPageProc; }

    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, ~0u); }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        switch (hdr->msgId) {
        case CTL_PAGE_MSG_METRICS: {
            *answer = FrameDefProc(hdr, param, result);
            // The default handling has already filled the metrics, so the replacement has to come
            // after it or the base's own button procedure could overwrite it. A request without a
            // result buffer still gets the base's answer.
            if (result)
                ((CtlPageMetrics*)result)->buttonProc = GmChatTabBtnProc;
            return true;
        }
        case MSG_PAGE_STATE:
            static_cast<GmChatPage*>(ctl)->m_state = (uint32_t)(uintptr_t)param;
            FrameClearContent(hdr->frameId);
            *answer = 1;
            return true;
        default: break;
        }
        return false;
    }

private:
    uint32_t m_state = STATE_NONE;  // the chat window's, as it last said
};

}  // namespace

uint32_t GmChatPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmChatPage>(hdr, param, result);
}
