// Tip-style frames: a framed, optionally tinted box with an optional close
// button, and a game button inside one.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"

namespace {

constexpr uint32_t ART_TINTED = 284000;
constexpr uint32_t ART_PLAIN  = 143005;
constexpr uint32_t ART_CLOSE  = 134733;

HFrameImageList s_closeImgList;

uint32_t TintOf(const FrameMsgHdr* hdr) { return hdr->param ? (uint32_t)*hdr->param : 0; }

void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    const FrameRect& r    = paint->frame;
    const uint32_t   tint = TintOf(hdr);
    if ((paint->layers & 0x1) && (tint >> 24))
        CtlAddColorQuad(hdr->frameId, FrameRect{r.left + 2, r.bottom + 2, r.right - 2, r.top - 2}, tint, 0, nullptr);
    if (paint->layers & 0x2)
        UiArtGrid(hdr->frameId, r, (tint >> 24) ? ART_TINTED : ART_PLAIN, 32, 32, 1);
    if ((paint->layers & 0x4) && (hdr->classFlags & UICTLTIP_FLAG_CLOSE) && s_closeImgList) {
        FrameAddImage(hdr->frameId, FrameRect{r.right - 20, r.top - 20, r.right - 4, r.top - 4}, s_closeImgList,
                      UiCloseButtonImage(hdr->frameId), 2, nullptr);
    }
}

void TipInsets(uint32_t classFlags, float* insets) {
    UiSetInsets(insets, 7, 9, 7, (classFlags & UICTLTIP_FLAG_CLOSE) ? 20.0f : 9.0f);
}

}  // namespace

uint32_t UiCloseButtonImage(uint32_t frameId) {
    uint32_t click = 0, track = 0;
    FrameGetNcElements(frameId, &click, &track);
    return track != FRAME_NC_CLOSE ? 0 : click == FRAME_NC_CLOSE ? 2 : 1;
}

void UiHitCloseBox(const void* param, float left, float right, float bottom, float top) {
    const FrameHitMsg* hit = (const FrameHitMsg*)param;
    if (hit && hit->element && hit->x >= hit->width - left && hit->x < hit->width - right &&
        hit->y >= hit->height - bottom && hit->y < hit->height - top)
        *hit->element = FRAME_NC_CLOSE;
}

void UiStoreTint(const FrameMsgHdr* hdr, const void* param) {
    if (param && hdr->param && *(const uint32_t*)param != (uint32_t)*hdr->param) {
        *hdr->param = *(const uint32_t*)param;
        FrameClearContent(hdr->frameId);
    }
}

uint32_t UiCtlTipProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_INIT:
        if (s_closeImgList)
            ErrAssert("!s_closeImgList", __FILE__, __LINE__);
        s_closeImgList = UiArtImageList(0, 16, 16, 64, 16, ART_CLOSE, 3);
        return 0;
    case FRAME_MSG_CLASS_TERM:
        HandleCloseSafe(s_closeImgList);
        s_closeImgList = nullptr;
        return 0;
    case FRAME_MSG_PAINT:
        Paint(hdr, (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_QUERY_RECT:
        if (result)
            TipInsets(hdr->classFlags, (float*)result);
        return 1;
    case FRAME_MSG_HIT_FRAME:
        if (hdr->classFlags & UICTLTIP_FLAG_CLOSE)
            UiHitCloseBox(param, 20, 4, 20, 4);
        return 0;
    case FRAME_MSG_NC_ELEMENT:
        if (param && (((const FrameNcElementMsg*)param)->changed & (1u << FRAME_NC_CLOSE)))
            FrameClearContentLayers(hdr->frameId, 0x4);
        break;
    case UICTLTIP_MSG_SET_TINT:
        UiStoreTint(hdr, param);
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlTipButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t child = hdr->frameId ? FrameGetChild(hdr->frameId, 0) : 0;
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = UiCtlTipProc;
        return 0;
    case FRAME_MSG_CREATE: {
        const void* createParam = param ? *(const void* const*)param : nullptr;
        uint32_t    styles      = (hdr->styles & ~0xFFFu) | 0x280;
        uint32_t    button      = FrameCreate(hdr->frameId, styles, 0, UiCtlBtnProc, createParam, nullptr);
        if (button && FrameIsValid(button))
            FrameSetClassFlags(button, UiCtlBtnProc, UICTLBTN_FLAG_SMALL, 0);
        break;
    }
    case FRAME_MSG_ENABLE: {
        uint32_t enabled = (uint32_t)(uintptr_t)param;
        if (child) {
            FrameEnable(child, enabled);
            if (enabled)
                FrameSetMouseFlags(child, 17, 0);
            else
                FrameSetMouseFlags(child, 0, 17);
        }
        if (enabled)
            FrameSetMouseFlags(hdr->frameId, 17, 0);
        else
            FrameSetMouseFlags(hdr->frameId, 0, 17);
        break;
    }
    case FRAME_MSG_QUERY_RECT: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        if (result)
            for (int i = 0; i < 4; ++i)
                ((float*)result)[i] -= 2;
        return answer;
    }
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        if (note && child && note->childId == child && note->notifyId >= FRAME_NOTIFY_EX)
            FrameNotifyParent(hdr->frameId, note->notifyId, note->param, note->data);
        break;
    }
    case FRAME_MSG_MEASURE:
        if (child && param) {
            FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
            *measure->wanted = FrameMeasureSize(child, FrameSize{measure->width, measure->height});
            return 0;
        }
        break;
    default:
        if (hdr->msgId >= FRAME_MSG_EX && hdr->msgId < FRAME_MSG_UI && child)
            return FrameSendMsg(child, hdr->msgId, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}
