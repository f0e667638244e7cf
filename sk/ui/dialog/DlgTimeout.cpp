// The count-down box.
#include "sk/ui/dialog/DlgTimeout.h"

#include "base/os/Err.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlDlg.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace {

struct DlgTimeout {
    std::vector<TextWord> question;  // zero-terminated coded string
};

DlgTimeout* Record(const FrameMsgHdr* hdr) { return hdr->param ? (DlgTimeout*)*hdr->param : nullptr; }

// One tick of the count: the timer's code is the number of seconds left.
void Count(const FrameMsgHdr* hdr, const FrameMsgTimer* timer) {
    DlgTimeout* rec = Record(hdr);
    if (!rec)
        return;
    uint32_t left    = timer->code;
    double   elapsed = std::floor(timer->elapsed > 0 ? (double)timer->elapsed : 0.0);
    uint32_t passed  = elapsed >= (double)left ? left : (uint32_t)elapsed;
    uint32_t shown   = left - passed;
    CodedString text = TextEncode(DLG_TIMEOUT_TEXT, {TextParam(TEXT_PARAM_CODED1, rec->question.data()),
                                                     TextParam(TEXT_PARAM_NUM1, shown)});
    uint32_t frameId = hdr->frameId;
    FrameSendMsg(frameId, DLG_MSG_MSG_SET_TEXT, (void*)text, nullptr);
    if (!FrameIsValid(frameId))
        return;
    if (shown) {
        FrameSetTimer(frameId, shown, 1.0f);
        return;
    }
    FrameNotifyParent(frameId, DLG_TIMEOUT_NOTIFY_EXPIRED, 0, 0);
    if (FrameIsValid(frameId) && !FrameIsDestroying(frameId))
        FrameDestroy(frameId);
}

}  // namespace

uint32_t DlgTimeoutProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: {
        FrameGetBaseMsg* base = (FrameGetBaseMsg*)param;
        *base->styles |= DLG_TIMEOUT_STYLES;
        *base->baseProc = UiCtlMsgBoxProc;
        return 0;
    }
    case FRAME_MSG_CREATE: {
        const TextWord* question = param ? *(const TextWord* const*)param : nullptr;
        if (!question)
            ErrAssert("prop", __FILE__, __LINE__);
        DlgTimeout* rec = new DlgTimeout;
        rec->question.assign(question, question + wcslen(question) + 1);
        *hdr->param = (uintptr_t)rec;
        break;
    }
    case FRAME_MSG_DESTROY: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        delete Record(hdr);
        *hdr->param = 0;
        return answer;
    }
    case FRAME_MSG_TIMER:
        if (param)
            Count(hdr, (const FrameMsgTimer*)param);
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

void DlgTimeoutStart(uint32_t frameId, uint32_t seconds) { FrameSetTimer(frameId, seconds, 0); }
