// Shy text: fades while the mouse is over a chosen sibling frame.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

// Fades a text control to 0.2 opacity when the mouse enters a chosen sibling and back to 1 when it
// leaves. The sibling is named by its child code under the common parent. A mouse focus change and
// a new code both compare an inside state before with one after, and a fade starts when the two
// differ.
constexpr float SHY_OPACITY = 0.2f;

// Whether the frame with the mouse is the watched sibling or inside it.
bool Inside(uint32_t frameId, uint32_t watchedCode, uint32_t focus) {
    uint32_t parent = FrameGetParent(frameId);
    ASSERT(parent);
    // The sibling is looked up on each call, so no frame id is kept that could go stale. A missing
    // sibling counts as not inside.
    uint32_t watched = parent ? FrameGetChild(parent, watchedCode) : 0;
    return watched && focus && (focus == watched || FrameIsAncestor(watched, focus));
}

void FadeFor(uint32_t frameId, bool wasInside, bool isInside) {
    // Moving between two children of the sibling is inside both times and starts no fade.
    if (wasInside && !isInside)
        FrameFade(frameId, SHY_OPACITY, 1, 0.6f, FRAME_FADE_FROM_SOURCE);
    else if (isInside && !wasInside)
        FrameFade(frameId, 1, SHY_OPACITY, 0.2f, FRAME_FADE_FROM_SOURCE);
}

class CUiCtlTextShy : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }

    void OnCreate(void*) override { FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CUiCtlTextShy* self = static_cast<CUiCtlTextShy*>(ctl);
        switch (hdr->msgId) {
        case FRAME_MSG_MOUSE_FOCUS_CHANGED:
            if (param) {
                const FrameMouseFocusMsg* focus = (const FrameMouseFocusMsg*)param;
                FadeFor(self->m_frameId, Inside(self->m_frameId, self->m_watchedCode, focus->oldFocusId),
                        Inside(self->m_frameId, self->m_watchedCode, focus->newFocusId));
            }
            return false;
        case UICTLTEXTSHY_MSG_WATCH: self->Watch((uint32_t)(uintptr_t)param); *answer = 1; return true;
        default: return false;
        }
    }

private:
    void Watch(uint32_t code) {
        if (code == m_watchedCode)
            return;
        // Both codes are tested against the same current focus, so switching siblings under a
        // resting mouse fades at once. The old code must still be in m_watchedCode here.
        uint32_t focus = FrameGetMouseFocus();
        FadeFor(m_frameId, Inside(m_frameId, m_watchedCode, focus), Inside(m_frameId, code, focus));
        m_watchedCode = code;
    }

    uint32_t m_watchedCode = (uint32_t)-1;
};

}  // namespace

uint32_t UiCtlTextShyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlTextShy>(hdr, param, result);
}
