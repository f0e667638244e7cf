// The network wait box: a game message box that stays hidden for the first
// 3 seconds of a pending request, then shows a wait text and a cancel
// button. It stays open after the button (the opener, told by notification
// 7, closes it).
#include "sk/ui/controls/UiCtlNetWait.h"

#include "base/os/Err.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlDlg.h"

namespace {

// Hidden at first, a cancel button, kept open after it.
constexpr uint32_t STYLES = FRAME_STYLE_HIDDEN | DLG_MSG_STYLE_BTN_CANCEL | DLG_MSG_STYLE_KEEP_OPEN;
constexpr uint32_t TEXT_CANCEL = 24;
constexpr uint32_t TEXT_WAIT = 342;
constexpr float    SHOW_DELAY = 3.0f;

}  // namespace

uint32_t DlgNetCancelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: {
        FrameGetBaseMsg* base = (FrameGetBaseMsg*)param;
        *base->styles |= STYLES;
        *base->baseProc = UiCtlMsgBoxProc;
        return 0;
    }
    case FRAME_MSG_CREATE: {
        uint32_t frameId = hdr->frameId;
        FrameSendMsg(frameId, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(TEXT_CANCEL), nullptr);
        FrameSendMsg(frameId, DLG_MSG_MSG_SET_TEXT, (void*)TextEncodeId(TEXT_WAIT), nullptr);
        FrameSetTimer(frameId, 0, SHOW_DELAY);
        FrameSubclass(frameId, UiCtlDlgProc, 0);
        return 0;
    }
    case FRAME_MSG_TIMER:
        ASSERT(((const FrameMsgTimer*)param)->code == 0);
        FrameShow(hdr->frameId, 1);
        FrameSetKeyFocus(hdr->frameId);
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
