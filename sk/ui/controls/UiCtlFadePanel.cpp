// The fading panel: a layout panel at 0.7 opacity that comes up to full
// while the mouse is on it or on one of its descendants.
#include "sk/ui/controls/UiCtlSkin.h"

#include "engine/controls/CtlLayout.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

constexpr float DIM_OPACITY  = 0.7f;
constexpr float FADE_SECONDS = 0.2f;

// A focus id of 0, the mouse on no frame, counts as outside.
bool Inside(uint32_t panel, uint32_t focus) { return focus && FrameIsAncestor(panel, focus); }

class CUiCtlFadePanel : public CUiCtlLaidOut {
public:
    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        // The starting opacity must equal the value the first fade starts from, or the panel would
        // jump when the mouse enters.
        FrameSetOpacity(m_frameId, DIM_OPACITY);
        FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId == FRAME_MSG_MOUSE_FOCUS_CHANGED && param) {
            uint32_t                  panel = ctl->m_frameId;
            const FrameMouseFocusMsg* focus = (const FrameMouseFocusMsg*)param;
            // Only crossing the panel's border starts a fade. When the mouse goes from one
            // descendant to another, both tests are true and nothing happens.
            bool now = Inside(panel, focus->newFocusId), before = Inside(panel, focus->oldFocusId);
            if (now && !before)
                FrameFade(panel, DIM_OPACITY, 1, FADE_SECONDS, 0);
            else if (before && !now)
                FrameFade(panel, 1, DIM_OPACITY, FADE_SECONDS, 0);
        }
        // The message is only observed, never claimed as handled.
        return false;
    }
};

}  // namespace

uint32_t UiCtlFadePanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlFadePanel>(hdr, param, result);
}
