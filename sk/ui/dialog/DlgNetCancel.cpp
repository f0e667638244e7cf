// The network wait box: a game message box that stays hidden for the first
// 3 seconds of a pending request, then shows a wait text and a cancel
// button. It stays open after the button (the opener, told by notification
// 7, closes it).
#include "sk/ui/controls/UiCtlNetWait.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"

namespace {

// Hidden at first, a cancel button, kept open after it.
constexpr uint32_t STYLES = FRAME_STYLE_HIDDEN | DLG_MSG_STYLE_BTN_CANCEL | DLG_MSG_STYLE_KEEP_OPEN;
constexpr uint32_t TEXT_WAIT = 342;
constexpr float    SHOW_DELAY = 3.0f;

class DlgNetCancel : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlMsgBoxProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= STYLES; }

    void OnCreate(void*) override {
        FrameSendMsg(m_frameId, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(CONST_TEXT_CANCEL), nullptr);
        FrameSendMsg(m_frameId, DLG_MSG_MSG_SET_TEXT, (void*)TextEncodeId(TEXT_WAIT), nullptr);
        FrameSetTimer(m_frameId, 0, SHOW_DELAY);
        FrameSubclass(m_frameId, UiCtlDlgProc, 0);
    }

    // The delay is this box's own: the message box below never sees its timer.
    void OnTimer(const FrameMsgTimer* timer) override {
        Answer(0);
        ASSERT(timer->code == 0);
        FrameShow(m_frameId, 1);
        FrameSetKeyFocus(m_frameId);
    }
};

}  // namespace

uint32_t DlgNetCancelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgNetCancel>(hdr, param, result);
}
