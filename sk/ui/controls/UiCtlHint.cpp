// Hint frames: a framed note with an optional close button.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"

namespace {

// Image lists of the close button: standard, the light look, the warning look.
HFrameImageList s_closeStandardImgList;
HFrameImageList s_closeLightImgList;
HFrameImageList s_closeWarningImgList;

HFrameImageList CloseList(uint32_t classFlags) {
    if (classFlags & UICTLHINT_FLAG_WARNING)
        return s_closeWarningImgList;
    if (classFlags & UICTLHINT_FLAG_LIGHT)
        return s_closeLightImgList;
    return s_closeStandardImgList;
}

uint32_t BodyArt(uint32_t classFlags) {
    return (classFlags & UICTLHINT_FLAG_WARNING) ? 151819 : (classFlags & UICTLHINT_FLAG_LIGHT) ? 344369 : 151817;
}

}  // namespace

uint32_t UiCtlHintProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const bool close = (hdr->classFlags & UICTLHINT_FLAG_CLOSE) != 0;
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_INIT:
        if (s_closeStandardImgList)
            ErrAssert("!s_closeStandardImgList", __FILE__, __LINE__);
        if (s_closeWarningImgList)
            ErrAssert("!s_closeWarningImgList", __FILE__, __LINE__);
        s_closeStandardImgList = UiArtImageList(0, 16, 16, 32, 16, 151818, 2);
        s_closeLightImgList    = UiArtImageList(0, 16, 16, 32, 16, 151820, 2);
        s_closeWarningImgList  = UiArtImageList(0, 16, 16, 32, 16, 151820, 2);
        return 0;
    case FRAME_MSG_CLASS_TERM:
        for (HFrameImageList* list : {&s_closeStandardImgList, &s_closeLightImgList, &s_closeWarningImgList}) {
            HandleCloseSafe(*list);
            *list = nullptr;
        }
        return 0;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        const FrameRect&     r     = paint->frame;
        if (paint->layers & 0x2)
            UiArtGrid(hdr->frameId, r, BodyArt(hdr->classFlags), 32, 32, 1);
        if ((paint->layers & 0x4) && close) {
            if (HFrameImageList list = CloseList(hdr->classFlags))
                FrameAddImage(hdr->frameId, FrameRect{r.right - 18, r.top - 26, r.right - 2, r.top - 10}, list,
                              UiCloseButtonImage(hdr->frameId) ? 1 : 0, 2, nullptr);
        }
        break;
    }
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 10, 12, 10, close ? 26.0f : 12.0f);
        return 1;
    case FRAME_MSG_HIT_FRAME:
        if (close)
            UiHitCloseBox(param, 18, 2, 26, 10);
        return 0;
    case FRAME_MSG_NC_ELEMENT:
        if (param && (((const FrameNcElementMsg*)param)->changed & (1u << FRAME_NC_CLOSE)))
            FrameClearContentLayers(hdr->frameId, 0x4);
        break;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
