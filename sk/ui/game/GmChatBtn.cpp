// The chat window's state button and its tab control.
#include "sk/ui/game/GmChat.h"
#include "engine/controls/CtlPage.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t TAB_ART = 0x1021163;   // a nine-grid of 32 x 32 edges
constexpr uint32_t TAB_ART_LAYER = 8;     // over the label, off the caret layer 7 (shown only with key focus)
constexpr uint32_t MSG_BTN_STATE = 81, MSG_PAGE_STATE = 79;
constexpr uint32_t STATE_NONE = 3;

}  // namespace

uint32_t GmChatBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = UiCtlBtnProc; return 0;
    case FRAME_MSG_CREATE: FrameSetUserValue(hdr->frameId, STATE_NONE); break;
    case MSG_BTN_STATE:
        FrameSetUserValue(hdr->frameId, (uintptr_t)param);
        FrameClearContent(hdr->frameId);
        return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t GmChatTabBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint && (paint->layers & 1) && (paint->layers & (1u << TAB_ART_LAYER)))
            UiArtGrid(hdr->frameId, paint->frame, TAB_ART, 32, 32, TAB_ART_LAYER);
        break;
    }
    case FRAME_MSG_QUERY_RECT: UiSetInsets(result, 0, 0, 0, 0); return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t GmChatPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = UiCtlPageProc; return 0;
    case FRAME_MSG_CREATE:
        FrameSetUserValue(hdr->frameId, STATE_NONE);
        FrameSetMouseFlags(hdr->frameId, 0, ~0u);
        break;
    case CTL_PAGE_MSG_METRICS: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        if (result)
            ((CtlPageMetrics*)result)->buttonProc = GmChatTabBtnProc;
        return answer;
    }
    case MSG_PAGE_STATE:
        FrameSetUserValue(hdr->frameId, (uintptr_t)param);
        FrameClearContent(hdr->frameId);
        return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
