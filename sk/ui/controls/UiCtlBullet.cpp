// The bullet: a small marker image that is on or off.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"

namespace {
HFrameImageList s_bulletImageList;
}  // namespace

uint32_t UiCtlBulletProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlImageListProc;
        return 0;
    case FRAME_MSG_CLASS_INIT:
        if (s_bulletImageList)
            ErrAssert("!s_bulletImageList", __FILE__, __LINE__);
        s_bulletImageList = UiArtImageList(2, 13, 13, 32, 16, 108147, 2);
        return 0;
    case FRAME_MSG_CLASS_TERM:
        HandleCloseSafe(s_bulletImageList);
        s_bulletImageList = nullptr;
        return 0;
    case FRAME_MSG_CREATED: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        CtlImageListSetImage(hdr->frameId, CtlImageListImage{s_bulletImageList, 0});
        return answer;
    }
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 0, 0, 2, 0);
        return 1;
    case FRAME_MSG_MEASURE:
        *((FrameMeasureMsg*)param)->wanted = {10, 10};
        return 0;
    case UICTLBULLET_MSG_SET_ON:
        CtlImageListSetIndex(hdr->frameId, param ? 0 : 1);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
