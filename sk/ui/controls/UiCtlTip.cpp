// Tip-style frames: a framed, optionally tinted box with an optional close
// button, and a game button inside one.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

// Draws a tip box in up to three layers (tint, border grid, close button) and builds a button
// control on top of it. The close button's image list is shared by the tips and lives from class
// start to class end. Hit tests and element changes decide which close image is shown, while a new
// tint redraws the whole content. The button variant uses the tip as its base and relays enabling,
// measuring, notifications and a range of messages to or from one child button.
constexpr uint32_t ART_TINTED = 284000;
constexpr uint32_t ART_PLAIN  = 143005;

HFrameImageList s_closeImgList;

}  // namespace

// Image 0 is shown unless the mouse is tracked over the close element. Tracked gives 1, and
// tracked with the click also on that element gives 2, so a press dragged off the button falls
// back to 0.
uint32_t UiCloseButtonImage(uint32_t frameId) {
    uint32_t click = 0, track = 0;
    FrameGetNcElements(frameId, &click, &track);
    return track != FRAME_NC_CLOSE ? 0 : click == FRAME_NC_CLOSE ? 2 : 1;
}

// The four distances count inward from the right and top edges, with y growing upward. With 20, 4,
// 20, 4 in a frame 100 wide and 50 high, x from 80 up to but not including 96 and y from 30 up to
// but not including 46 hit the button. Outside that box the element is left as it was.
void UiHitCloseBox(const void* param, float left, float right, float bottom, float top) {
    const FrameHitMsg* hit = (const FrameHitMsg*)param;
    if (hit && hit->element && hit->x >= hit->width - left && hit->x < hit->width - right &&
        hit->y >= hit->height - bottom && hit->y < hit->height - top)
        *hit->element = FRAME_NC_CLOSE;
}

// A null parameter or an unchanged tint costs no redraw.
void UiStoreTint(uint32_t frameId, uint32_t* tint, const void* param) {
    if (param && *(const uint32_t*)param != *tint) {
        *tint = *(const uint32_t*)param;
        FrameClearContent(frameId);
    }
}

namespace {

class CUiCtlTip : public CUiCtl {
public:
    static void ClassInit() {
        if (s_closeImgList)
            ErrAssert("!s_closeImgList", __FILE__, __LINE__);
        s_closeImgList = UiArtImageList(0, 16, 16, 64, 16, UI_ART_CLOSE, 3);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_closeImgList);
        // Cleared so that the check in ClassInit passes if the class is started again.
        s_closeImgList = nullptr;
    }

    void OnPaint(void* record) override { Paint((const FramePaintMsg*)record); }
    void OnQueryRect(float* insets) override {
        // With a close button the fourth inset grows from 9 to 20, the same 20 units the button
        // reaches in from the frame's edges.
        if (insets)
            UiSetInsets(insets, 7, 9, 7, (Msg().classFlags & UICTLTIP_FLAG_CLOSE) ? 20.0f : 9.0f);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CUiCtlTip* tip = static_cast<CUiCtlTip*>(ctl);
        switch (hdr->msgId) {
        case FRAME_MSG_HIT_FRAME:
            if (hdr->classFlags & UICTLTIP_FLAG_CLOSE)
                UiHitCloseBox(param, 20, 4, 20, 4);
            *answer = 0;
            return true;
        case FRAME_MSG_NC_ELEMENT:
            // The changed field has one bit per element. Only the close button's layer is cleared,
            // so tint and border are not drawn again on hover.
            if (param && (((const FrameNcElementMsg*)param)->changed & (1u << FRAME_NC_CLOSE)))
                FrameClearContentLayers(tip->m_frameId, 0x4);
            return false;
        case UICTLTIP_MSG_SET_TINT:
            UiStoreTint(tip->m_frameId, &tip->m_tint, param);
            *answer = 0;
            return true;
        default: return false;
        }
    }

private:
    void Paint(const FramePaintMsg* paint) {
        const FrameRect& r = paint->frame;
        // The tint's top byte is its alpha; zero skips the quad and also selects the plain border
        // art below.
        if ((paint->layers & 0x1) && (m_tint >> 24))
            CtlAddColorQuad(m_frameId, FrameRect{r.left + 2, r.bottom + 2, r.right - 2, r.top - 2}, m_tint, 0,
                            nullptr);
        if (paint->layers & 0x2)
            UiArtGrid(m_frameId, r, (m_tint >> 24) ? ART_TINTED : ART_PLAIN, 32, 32, 1);
        if ((paint->layers & 0x4) && (Msg().classFlags & UICTLTIP_FLAG_CLOSE) && s_closeImgList) {
            // These offsets must match the 20, 4, 20, 4 given to UiHitCloseBox, or the picture and
            // its clickable area drift apart.
            FrameAddImage(m_frameId, FrameRect{r.right - 20, r.top - 20, r.right - 4, r.top - 4}, s_closeImgList,
                          UiCloseButtonImage(m_frameId), 2, nullptr);
        }
    }

    uint32_t m_tint = 0;  // ARGB; alpha 0: none
};

}  // namespace

uint32_t UiCtlTipProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlTip>(hdr, param, result);
}

namespace {

// A tip whose child 0 is a game button. To its parent it behaves like that button, since messages
// go down to the child and the child's notifications come back up under this frame's id.
class CUiCtlTipButton : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnCreate(void* record) override {
        // The low 12 style bits are replaced by 0x280 and the higher ones are kept: 0x5123 becomes
        // 0x5280.
        uint32_t styles = (Msg().styles & ~0xFFFu) | 0x280;
        uint32_t button = FrameCreate(m_frameId, styles, 0, UiCtlBtnProc, CreateParam(record), nullptr);
        if (button && FrameIsValid(button))
            FrameSetClassFlags(button, UiCtlBtnProc, UICTLBTN_FLAG_SMALL, 0);
    }
    void OnEnable(void* record) override {
        uint32_t enabled = (uint32_t)(uintptr_t)record;
        if (uint32_t child = Button()) {
            // Button and surrounding frame are switched together, including mouse flags 17, which
            // are set on enable and cleared on disable.
            FrameEnable(child, enabled);
            if (enabled)
                FrameSetMouseFlags(child, 17, 0);
            else
                FrameSetMouseFlags(child, 0, 17);
        }
        if (enabled)
            FrameSetMouseFlags(m_frameId, 17, 0);
        else
            FrameSetMouseFlags(m_frameId, 0, 17);
    }
    void OnQueryRect(float* insets) override {
        // The tip must fill the insets first, because the loop reduces what it finds: 7, 9, 7, 9
        // become 5, 7, 5, 7.
        PassOn();
        if (insets)
            for (int i = 0; i < 4; ++i)
                insets[i] -= 2;
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        uint32_t child = Button();
        if (note && child && note->childId == child && note->notifyId >= FRAME_NOTIFY_EX)
            FrameNotifyParent(m_frameId, note->notifyId, note->param, note->data);
    }
    void OnMeasure(void* record) override {
        uint32_t child = Button();
        if (!child || !record)
            return;
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        *measure->wanted         = FrameMeasureSize(child, FrameSize{measure->width, measure->height});
        Answer(0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        uint32_t child = static_cast<CUiCtlTipButton*>(ctl)->Button();
        // Messages from FRAME_MSG_EX up to but not including FRAME_MSG_UI go to the button, and
        // its answer is returned as this control's own. Without a child they stay unclaimed.
        if (hdr->msgId < FRAME_MSG_EX || hdr->msgId >= FRAME_MSG_UI || !child)
            return false;
        *answer = FrameSendMsg(child, hdr->msgId, param, result);
        return true;
    }

private:
    uint32_t Button() const { return FrameGetChild(m_frameId, 0); }
};

}  // namespace

uint32_t UiCtlTipButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlTipButton>(hdr, param, result);
}
