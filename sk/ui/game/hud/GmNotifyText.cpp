// A notice of the map in its frame queue.
#include "sk/ui/game/hud/GmNotifyText.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/api/GmApi.h"

#include <cwchar>
#include <string>

namespace {

// Runs one notice through its life in the queue: created invisible, shown, faded out, destroyed.
// Showing needs two things that can come in either order, the queue's activation and the display
// time, which is known once the text child reports its text ready. Whichever comes second calls
// Show, which starts the fade-in and the hide timer. The member m_seconds carries the state
// between the handlers: 0 while the time is unknown, negative for an entry without usable text,
// positive once the time is known.
constexpr uint32_t TIMER_HIDE = 0;
constexpr float    FADE_SECONDS = 1, MIN_SECONDS = 4;
constexpr uint32_t TEXT_STYLES = 0x24300, TEXT_FORMAT = 8;
constexpr int32_t  TEXT_STYLE = 8;
constexpr uint32_t TEXT_COLOR = 0xFFF0F0F0;
constexpr float    MEASURE_BOTTOM = -10000;

class GmNotifyText : public CUiCtl {
public:
    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameSetOpacity(m_frameId, 0);
        const wchar_t* coded = (const wchar_t*)CreateParam(record);
        if (!coded || !coded[0] || !TextValidateCoded(coded)) {
            LogMsg(2, "Notice: an empty or unreadable text is not shown");
            // The entry cannot leave yet; the negative time makes the activation message answer
            // with a close notice to the queue.
            m_seconds = -1;
            return;
        }
        m_coded = coded;
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, GM_NOTIFY_TEXT_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return;
        FrameSetTextStyle(text, TEXT_STYLE);
        FrameSendMsg(text, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)TEXT_FORMAT, nullptr);
        CtlTextSetColor(text, TEXT_COLOR);
        CtlTextSetCodedText(text, m_coded.c_str());
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        // A time other than 0 means the text was handled before, so a later ready notice does not
        // compute it again.
        if (note->childCode != GM_NOTIFY_TEXT_CHILD_TEXT || note->notifyId != CTLTEXT_NOTIFY_TEXT_READY || m_seconds != 0)
            return;
        TArray<wchar_t> text;
        CtlTextGetText(note->childId, &text);
        // The text is handed on as a plain character pointer, so it needs a closing zero.
        text.Add(L'\0');
        m_seconds = GmApiGetTextDisplayTime(text.Ptr());
        FrameInvalidateSize(m_frameId);
        uint32_t active = 0;
        // An activation that came while the time was still 0 did nothing, so the parent is asked
        // here whether this entry is the active one. It answers through the pointer.
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_IS_ACTIVE, (uintptr_t)&active, 0);
        if (active)
            Show();
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_HIDE)
            return;
        // The frame lives on for the 1 second fade, so the timer is stopped lest it fire again and
        // restart the fade.
        FrameKillTimer(m_frameId, TIMER_HIDE);
        FrameFade(m_frameId, 1, 0, FADE_SECONDS, FRAME_FADE_DESTROY);
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_LEAVE, 0, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        if (uint32_t text = FrameGetChild(m_frameId, GM_NOTIFY_TEXT_CHILD_TEXT))
            FramePlaceInMargins(text, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        uint32_t               text = FrameGetChild(m_frameId, GM_NOTIFY_TEXT_CHILD_TEXT);
        if (!m || !m->wanted || !text)
            return;
        // The top is the offered height and the bottom lies far below, so the text is measured at
        // the given width without being cut off: an offered height of 40 leaves 10040 units.
        FrameRect margins = {0, MEASURE_BOTTOM, m->width, m->height};
        FrameSize occupied = {0, 0};
        FrameMeasureInMargins(text, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins, &occupied, nullptr);
        *m->wanted = occupied;
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        GmNotifyText* self = static_cast<GmNotifyText*>(ctl);
        switch (hdr->msgId) {
        case UI_QUEUED_MSG_ACTIVATED:
            if (self->m_seconds < 0)
                FrameNotifyParent(self->m_frameId, UI_QUEUED_NOTIFY_CLOSE, 0, 0);
            else if (self->m_seconds > 0)
                self->Show();
            break;
        case UI_QUEUED_MSG_ASK_HIDE:
            if (result)
                *(uint32_t*)result = 0;
            FrameKillTimer(self->m_frameId, TIMER_HIDE);
            FrameFade(self->m_frameId, 1, 0, FADE_SECONDS, FRAME_FADE_DESTROY);
            break;
        case GM_NOTIFY_TEXT_MSG_GET_SECONDS:
            if (result)
                *(float*)result = self->m_seconds;
            break;
        default:
            return false;
        }
        *answer = 0;
        return true;
    }

private:
    void Show() {
        // A second call would restart the fade and add FADE_SECONDS to the time again.
        if (m_showing)
            return;
        m_showing = true;
        FrameFade(m_frameId, 0, 1, FADE_SECONDS, 0);
        // The timer starts together with the fade-in, so that second is added: a time of 5 becomes
        // 6, while 2 becomes 3 and is raised to 4.
        m_seconds = m_seconds + FADE_SECONDS > MIN_SECONDS ? m_seconds + FADE_SECONDS : MIN_SECONDS;
        FrameKillTimer(m_frameId, TIMER_HIDE);
        FrameSetTimer(m_frameId, TIMER_HIDE, m_seconds);
    }

    std::wstring m_coded;
    float        m_seconds = 0;   // the display time once known; -1 for an entry without text
    bool         m_showing = false;
};

}  // namespace

uint32_t GmNotifyTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmNotifyText>(hdr, param, result);
}

float GmNotifyTextSeconds(uint32_t characters) {
    // For 60 characters this is 1 + 4.5 + 1 = 6.5 seconds; for 20 it is 3.5, raised to 4.
    const float seconds = 1 + 0.075f * characters + FADE_SECONDS;
    return seconds > MIN_SECONDS ? seconds : MIN_SECONDS;
}
