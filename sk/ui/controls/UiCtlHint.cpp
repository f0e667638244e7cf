// Hint frames: a framed note with an optional close button.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

// Image lists of the close button: standard, the light look, the warning look.
HFrameImageList s_closeStandardImgList;
HFrameImageList s_closeLightImgList;
HFrameImageList s_closeWarningImgList;

// The warning flag is tested first, so a hint with both flags gets the warning list. The result is
// null before ClassInit has run and after ClassTerm, which is why OnPaint checks it before
// drawing.
HFrameImageList CloseList(uint32_t classFlags) {
    if (classFlags & UICTLHINT_FLAG_WARNING)
        return s_closeWarningImgList;
    if (classFlags & UICTLHINT_FLAG_LIGHT)
        return s_closeLightImgList;
    return s_closeStandardImgList;
}

// Keeps the same precedence as CloseList, so the body and the close button agree when both flags
// are set.
uint32_t BodyArt(uint32_t classFlags) {
    return (classFlags & UICTLHINT_FLAG_WARNING) ? 151819 : (classFlags & UICTLHINT_FLAG_LIGHT) ? 344369 : 151817;
}

class CUiCtlHint : public CUiCtl {
public:
    static void ClassInit() {
        if (s_closeStandardImgList)
            ErrAssert("!s_closeStandardImgList", __FILE__, __LINE__);
        if (s_closeWarningImgList)
            ErrAssert("!s_closeWarningImgList", __FILE__, __LINE__);
        s_closeStandardImgList = UiArtImageList(0, 16, 16, 32, 16, 151818, 2);
        s_closeLightImgList    = UiArtImageList(0, 16, 16, 32, 16, 151820, 2);
        s_closeWarningImgList  = UiArtImageList(0, 16, 16, 32, 16, 151820, 2);
    }
    // Setting each handle to null after closing it is what lets the asserts in ClassInit pass if
    // the class is set up again.
    static void ClassTerm() {
        for (HFrameImageList* list : {&s_closeStandardImgList, &s_closeLightImgList, &s_closeWarningImgList}) {
            HandleCloseSafe(*list);
            *list = nullptr;
        }
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        const FrameRect&     r     = paint->frame;
        const uint32_t       flags = Msg().classFlags;
        if (paint->layers & 0x2)
            UiArtGrid(m_frameId, r, BodyArt(flags), 32, 32, 1);
        // The button is a 16 by 16 square placed from the right and top edges: with right 200 and
        // top 100 it covers 182 to 198 across and 74 to 90 up. The hit test in ClassMsg passes the
        // same distances 18, 2, 26 and 10, so change both together.
        if ((paint->layers & 0x4) && (flags & UICTLHINT_FLAG_CLOSE)) {
            if (HFrameImageList list = CloseList(flags))
                FrameAddImage(m_frameId, FrameRect{r.right - 18, r.top - 26, r.right - 2, r.top - 10}, list,
                              UiCloseButtonImage(m_frameId) ? 1 : 0, 2, nullptr);
        }
    }
    void OnQueryRect(float* insets) override {
        // With a close button the last inset grows from 12 to 26, which is how far the button
        // reaches down from the top edge, so the content starts below it.
        UiSetInsets(insets, 10, 12, 10, (Msg().classFlags & UICTLHINT_FLAG_CLOSE) ? 26.0f : 12.0f);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case FRAME_MSG_HIT_FRAME:
            if (hdr->classFlags & UICTLHINT_FLAG_CLOSE)
                UiHitCloseBox(param, 18, 2, 26, 10);
            *answer = 0;
            return true;
        case FRAME_MSG_NC_ELEMENT:
            // The changed field is a bit mask over element numbers. Only a change of the close
            // element redraws, and only layer mask 0x4, the one OnPaint draws the button on.
            if (param && (((const FrameNcElementMsg*)param)->changed & (1u << FRAME_NC_CLOSE)))
                FrameClearContentLayers(ctl->m_frameId, 0x4);
            return false;
        default: return false;
        }
    }
};

}  // namespace

uint32_t UiCtlHintProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlHint>(hdr, param, result);
}
