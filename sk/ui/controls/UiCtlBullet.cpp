// The bullet: a small marker image that is on or off.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

// Shared by all bullets; image 0 is the on state and image 1 the off state.
HFrameImageList s_bulletImageList;

class CUiCtlBullet : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlImageListProc; }
    static void      ClassInit() {
        if (s_bulletImageList)
            ErrAssert("!s_bulletImageList", __FILE__, __LINE__);
        s_bulletImageList = UiArtImageList(2, 13, 13, 32, 16, 108147, 2);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_bulletImageList);
        s_bulletImageList = nullptr;
    }

    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, 0, 2, 0);
        Answer(1);
    }
    void OnMeasure(void* record) override {
        *((FrameMeasureMsg*)record)->wanted = {10, 10};
        // Stopping here keeps the image control from replacing the fixed 10 by 10 with a size of
        // its own.
        Answer(0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        switch (hdr->msgId) {
        // The lower classes handle the message first, so the image is set on a control that has
        // finished its own work. Returning true then keeps it from being passed down a second
        // time. A new bullet starts with image 0, so it shows as on until told otherwise.
        case FRAME_MSG_CREATED:
            *answer = FrameDefProc(hdr, param, result);
            CtlImageListSetImage(ctl->m_frameId, CtlImageListImage{s_bulletImageList, 0});
            return true;
        case UICTLBULLET_MSG_SET_ON:
            // The parameter is only tested for null, never read through: any non-null value means
            // on.
            CtlImageListSetIndex(ctl->m_frameId, param ? 0 : 1);
            *answer = 1;
            return true;
        default: return false;
        }
    }
};

}  // namespace

uint32_t UiCtlBulletProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlBullet>(hdr, param, result);
}
