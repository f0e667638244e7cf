// The hide-interface button.
#include "sk/ui/controls/UiCtlHideUi.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlLayout.h"
#include "engine/event/Event.h"
#include "engine/text/Text.h"
#include "sk/ui/shared/UiCountdown.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// The input that stops the countdown and brings the interface back.
constexpr uint32_t INPUT_EVENTS[] = {EVENT_MOUSE_MOVE, EVENT_MOUSE_DOWN, EVENT_KEY_DOWN};
constexpr int32_t  INPUT_PRIORITY = 1;  // ahead of the frame system's own input handling

void OnInput(const EventMsg*, const void*);

class CUiCtlHideUi;
// The button now in use, at most one. The input handler is a plain function without an object and
// finds the button through this pointer.
CUiCtlHideUi* s_instance;

class CUiCtlHideUi : public CUiCtlLaidOut {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= CTLBTN_STYLE_CHECKBOX; }

    CUiCountdown m_countdown;
    bool         m_shown    = true;   // the interface is shown
    bool         m_armed    = false;  // the input handlers are set
    bool         m_counting = false;  // the label counts down (time ticks registered)

    CUiCtlHideUi() = default;
    CUiCtlHideUi(const CUiCtlHideUi&) = delete;
    CUiCtlHideUi& operator=(const CUiCtlHideUi&) = delete;

    // Destroying the button while the interface is hidden must bring it back, as nothing else here
    // would. The handlers go before s_instance is cleared, because OnInput asserts that it is set.
    ~CUiCtlHideUi() override {
        ShowUi();
        RemoveHandlers();
        if (s_instance != this)
            ErrAssert("s_instance == this", __FILE__, __LINE__);
        s_instance = nullptr;
    }

    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        // A new button replaces the old one. The old one's destructor expects to find itself in
        // s_instance and then clears it, so it has to run before the new pointer is stored.
        if (s_instance)
            FrameDestroy(s_instance->m_frameId);
        s_instance = this;
        ResetLabel();
    }

    void OnNotifySelf(const FrameNotifyMsg* note, uint32_t*) override {
        // Acts only on notes the button sends about itself, not on those of other frames.
        if (note && note->childId == m_frameId) {
            if (note->notifyId == CTLBTN_NOTIFY_CHECKED)
                Arm();
            else if (note->notifyId == CTLBTN_NOTIFY_UNCHECKED)
                Disarm();
        }
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        // Other timers (the button's flashing) belong to the lower classes.
        if (!timer || timer->code != TIMER_COUNTDOWN_DELAY)
            return;
        StartCountdown();
        Answer(0);
    }
    void OnTime(void* record) override {
        if (record)
            Tick(((const FrameTimeMsg*)record)->elapsed);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        // Covers a check set by message, beside the notes handled in OnNotifySelf. Both may report
        // the same change, which is harmless because Arm and Disarm can be repeated. Returning
        // false leaves the message unclaimed.
        if (hdr->msgId == CTLBTN_MSG_SET_CHECKED) {
            CUiCtlHideUi* self = static_cast<CUiCtlHideUi*>(ctl);
            if (param)
                self->Arm();
            else
                self->Disarm();
        }
        return false;
    }

    // Any input: back to the idle wait with the interface shown.
    void OnInputEvent() {
        // The handlers stay set and the button stays checked, so the cycle of waiting, counting
        // and hiding starts again after each input.
        StopCountdown();
        ShowUi();
        RestartTimer();
    }

private:
    void ResetLabel() { CtlBtnSetCodedText(m_frameId, TextEncodeId(UICTLHIDEUI_TEXT_LABEL)); }

    void ShowCountdownLabel() {
        CodedString label = UiTextAppendLiteral(TextEncodeId(UICTLHIDEUI_TEXT_LABEL), L" ");
        CtlBtnSetCodedText(m_frameId, TextAppendCoded(label, m_countdown.Format()));
    }

    void RestartTimer() {
        // The old timer is dropped first, so the idle time is counted from the latest input.
        FrameKillTimer(m_frameId, TIMER_COUNTDOWN_DELAY);
        FrameSetTimer(m_frameId, TIMER_COUNTDOWN_DELAY, UICTLHIDEUI_IDLE_SECONDS);
    }

    void Arm() {
        // Without this test a second call would set the handlers again and restart a wait already
        // running.
        if (m_armed)
            return;
        m_armed = true;
        for (uint32_t id : INPUT_EVENTS)
            EventSetHandler(id, OnInput, INPUT_PRIORITY);
        RestartTimer();
    }

    // Needs no test of its own: stopping, removing and showing each check their own flag and do
    // nothing when there is nothing to undo.
    void Disarm() {
        FrameKillTimer(m_frameId, TIMER_COUNTDOWN_DELAY);
        StopCountdown();
        RemoveHandlers();
        ShowUi();
    }

    void RemoveHandlers() {
        if (!m_armed)
            return;
        m_armed = false;
        for (uint32_t id : INPUT_EVENTS)
            EventRemoveHandler(id, OnInput);
    }

    void StartCountdown() {
        // The timer acts only while the button is still checked.
        if (!CtlBtnGetChecked(m_frameId))
            return;
        // The countdown runs from a negative number up to zero: a length of 5 would start at -5.
        // The cast comes before the minus so that the negation is signed.
        m_countdown.Set(-(int32_t)UICTLHIDEUI_COUNTDOWN);
        ShowCountdownLabel();
        m_counting = true;
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }

    // Stops listening to the time ticks and puts the plain label back.
    void StopCountdown() {
        if (!m_counting)
            return;
        m_counting = false;
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
        ResetLabel();
    }

    void Tick(float elapsed) {
        if (!m_counting)
            return;
        // The label is rebuilt only when Advance reports a change, not at each tick.
        bool changed = m_countdown.Advance(elapsed);
        if (m_countdown.Seconds() >= 0) {
            // Stopped before hiding, so the ticks end and the plain label is back by the time the
            // interface returns.
            StopCountdown();
            HideUi();
        } else if (changed) {
            ShowCountdownLabel();
        }
    }

    void HideUi() {
        // The flag pairs each hide with one show, for the interface and the cursor alike, however
        // often input or Disarm asks.
        if (!m_shown)
            return;
        m_shown = false;
        FrameShowUi(0);
        FrameShowCursor(0);
    }

    void ShowUi() {
        if (m_shown)
            return;
        m_shown = true;
        FrameShowUi(1);
        FrameShowCursor(1);
    }
};

void OnInput(const EventMsg*, const void*) {
    CUiCtlHideUi* ptr = s_instance;
    if (!ptr)
        ErrAssert("ptr", __FILE__, __LINE__);
    ptr->OnInputEvent();
}

}  // namespace

uint32_t UiCtlHideUiProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlHideUi>(hdr, param, result);
}
