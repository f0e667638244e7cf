// The re-authentication panel (see UiReauth.h).
#include "sk/ui/controls/UiReauth.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiError.h"

namespace {

constexpr uint32_t BUTTON_STYLES = 0x324000, BUTTON_LABEL = 485, TEXT_STYLES = 0x24000, TEXT_ID = 484;
constexpr uint32_t BOX_STYLES = 0x80;
// The text's share of the panel and where it stands; the button's height.
constexpr float TEXT_WIDTH = 0.75f, TEXT_HEIGHT = 0.5f, TEXT_X = 0.125f, TEXT_Y = 0.45f, BUTTON_Y = 0.25f;

// The panel keeps no state of its own: whether a box is open is read from whether child
// UIREAUTH_CHILD_BOX exists, and OnNotify handles both the button's click and the box's closing.
class CUiReauth : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, BUTTON_STYLES, UIREAUTH_CHILD_BUTTON, UiCtlBtnProc, TextEncodeId(BUTTON_LABEL), nullptr);
        FrameCreate(m_frameId, TEXT_STYLES, UIREAUTH_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_ID), nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        uint32_t button = FrameGetChild(m_frameId, UIREAUTH_CHILD_BUTTON);
        if (n->childCode == UIREAUTH_CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // A click that arrives while a box exists is dropped, so the box's child code is never
            // used twice.
            if (FrameGetChild(m_frameId, UIREAUTH_CHILD_BOX))
                return;
            FrameEnable(button, 0);
            FrameCreate(m_frameId, BOX_STYLES, UIREAUTH_CHILD_BOX, UiAuthBoxProc, nullptr, nullptr);
        } else if (n->childCode == UIREAUTH_CHILD_BOX && n->notifyId == UIMSGBOX_NOTIFY_CLOSED) {
            FrameEnable(button, 1);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The text and the button's position are shares of the content size, counted from the
        // bottom left. In a panel of 400 x 200 the text is 300 x 100 at (50, 90), and the button's
        // lower edge is at 50, so a button up to 40 high stays below the text.
        const float w = size->contentWidth, h = size->contentHeight;
        if (uint32_t text = FrameGetChild(m_frameId, UIREAUTH_CHILD_TEXT))
            FrameSetRect(text, {w * TEXT_X, h * TEXT_Y}, {w * TEXT_WIDTH, h * TEXT_HEIGHT});
        if (uint32_t button = FrameGetChild(m_frameId, UIREAUTH_CHILD_BUTTON)) {
            // The button keeps its measured size; only its position follows the panel.
            FrameSize b = FrameMeasureSize(button, {w, h});
            FrameSetRect(button, {(w - b.width) / 2, h * BUTTON_Y}, b);
        }
    }
};

}  // namespace

uint32_t UiReauthProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiReauth>(hdr, param, result);
}
