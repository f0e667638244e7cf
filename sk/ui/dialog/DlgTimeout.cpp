// The count-down box.
#include "sk/ui/dialog/DlgTimeout.h"

#include "base/os/Err.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace {

class DlgTimeout : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlMsgBoxProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= DLG_TIMEOUT_STYLES; }

    void OnCreate(void* record) override {
        const TextWord* question = (const TextWord*)CreateParam(record);
        if (!question)
            ErrAssert("prop", __FILE__, __LINE__);
        m_question.assign(question, question + wcslen(question) + 1);
    }

    // The count is this box's own: the message box below never sees its timers.
    void OnTimer(const FrameMsgTimer* timer) override {
        Answer(0);
        if (timer)
            Count(timer);
    }

private:
    // One tick of the count: the timer's code is the number of seconds left.
    // The box may be gone when it returns.
    void Count(const FrameMsgTimer* timer) {
        uint32_t left    = timer->code;
        double   elapsed = std::floor(timer->elapsed > 0 ? (double)timer->elapsed : 0.0);
        uint32_t passed  = elapsed >= (double)left ? left : (uint32_t)elapsed;
        uint32_t shown   = left - passed;
        CodedString text = TextEncode(DLG_TIMEOUT_TEXT, {TextParam(TEXT_PARAM_CODED1, m_question.data()),
                                                         TextParam(TEXT_PARAM_NUM1, shown)});
        uint32_t frameId = m_frameId;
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

    std::vector<TextWord> m_question;  // zero-terminated coded string
};

}  // namespace

uint32_t DlgTimeoutProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgTimeout>(hdr, param, result);
}

void DlgTimeoutStart(uint32_t frameId, uint32_t seconds) { FrameSetTimer(frameId, seconds, 0); }
