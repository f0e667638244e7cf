// Shy text: fades while the mouse is over a chosen sibling frame.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlInstance.h"

namespace {

constexpr float SHY_OPACITY = 0.2f;

struct CTextShy {
    uint32_t watchedCode = (uint32_t)-1;
};

// Whether the frame with the mouse is the watched sibling or inside it.
bool Inside(uint32_t frameId, uint32_t watchedCode, uint32_t focus) {
    uint32_t parent = FrameGetParent(frameId);
    ASSERT(parent);
    uint32_t watched = parent ? FrameGetChild(parent, watchedCode) : 0;
    return watched && focus && (focus == watched || FrameIsAncestor(watched, focus));
}

void FadeFor(uint32_t frameId, bool wasInside, bool isInside) {
    if (wasInside && !isInside)
        FrameFade(frameId, SHY_OPACITY, 1, 0.6f, FRAME_FADE_FROM_SOURCE);
    else if (isInside && !wasInside)
        FrameFade(frameId, 1, SHY_OPACITY, 0.2f, FRAME_FADE_FROM_SOURCE);
}

}  // namespace

uint32_t UiCtlTextShyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    CTextShy* shy = CtlRecordFind<CTextShy>(hdr);
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlTextProc;
        return 0;
    case FRAME_MSG_CREATE:
        CtlRecordCreate<CTextShy>(hdr);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
        break;
    case FRAME_MSG_DESTROY:
        CtlRecordDestroy<CTextShy>(hdr);
        break;
    case FRAME_MSG_MOUSE_FOCUS_CHANGED:
        if (shy && param) {
            const FrameMouseFocusMsg* focus = (const FrameMouseFocusMsg*)param;
            FadeFor(hdr->frameId, Inside(hdr->frameId, shy->watchedCode, focus->oldFocusId),
                    Inside(hdr->frameId, shy->watchedCode, focus->newFocusId));
        }
        break;
    case UICTLTEXTSHY_MSG_WATCH:
        if (shy) {
            uint32_t code = (uint32_t)(uintptr_t)param;
            if (code != shy->watchedCode) {
                uint32_t focus = FrameGetMouseFocus();
                FadeFor(hdr->frameId, Inside(hdr->frameId, shy->watchedCode, focus),
                        Inside(hdr->frameId, code, focus));
                shy->watchedCode = code;
            }
        }
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
