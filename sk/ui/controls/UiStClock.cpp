// The HUD clock (see UiStClock.h).
#include "sk/ui/controls/UiStClock.h"

#include "base/os/win32/OsTime.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t CHILD_TEXT = 0, TEXT_STYLES = 0xA4000, TEXT_STYLE = 11, TEXT_FORMAT = 24;
constexpr uint32_t TIMER_TICK = 0, PLACE_FLAGS = FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT | FRAME_PLACE_CENTER;
constexpr uint32_t CLOCK_FLAG_SERVER = 8;
constexpr float    TICK_SECONDS      = 1;

// A timer drives the clock: OnCreate starts it, and Tick reads the preference, formats the time
// and starts the timer again. Nothing else writes the text, so it has no content until the first
// tick, a second after creation.
class CStClock : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(text, TEXT_STYLE);
        CtlTextSetFormat(text, TEXT_FORMAT);
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        // ClassMsg depends on this registration to hear of a changed clock mode between two ticks.
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_VALUE_CHANGED);
        FrameSetTimer(m_frameId, TIMER_TICK, TICK_SECONDS);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        if (uint32_t text = FrameGetChild(m_frameId, CHILD_TEXT))
            FramePlaceInMargins(text, PLACE_FLAGS, &margins, nullptr);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The message is passed on first and the wanted size written afterwards, so the clock's
        // own answer stands: it takes all the room it is offered.
        PassOn();
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, measure->height};
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_TICK)
            Tick();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStClock* self = static_cast<CStClock*>(ctl);
        // The parameter points to the id of the changed preference. Changes of other preferences
        // are answered as well, but leave the timer alone.
        if (hdr->msgId == UI_MSG_PREF_VALUE_CHANGED) {
            if (param && *(const uint32_t*)param == PREF_VALUE_CLOCK_MODE) {
                // The running timer is replaced by one without delay instead of calling Tick here,
                // so the text is still written in one place only.
                FrameKillTimer(self->m_frameId, TIMER_TICK);
                FrameSetTimer(self->m_frameId, TIMER_TICK, 0);
            }
            *answer = 0;
            return true;
        }
        return false;
    }

private:
    void Tick() {
        // Starting the timer anew puts the interval back to one second after ClassMsg has set it
        // to zero.
        FrameKillTimer(m_frameId, TIMER_TICK);
        FrameSetTimer(m_frameId, TIMER_TICK, TICK_SECONDS);
        uint32_t flags = OsTimeGetClockFlags();
        // The time stays 0 when the mode is neither local nor server. The text is still formatted
        // from it below, but it is hidden then, so the value is not seen.
        uint64_t time  = 0;
        uint32_t mode  = PrefGetValue(PREF_VALUE_CLOCK_MODE);
        if (mode == CLOCK_MODE_LOCAL) {
            time = TimeGetFileTime();
        } else if (mode == CLOCK_MODE_SERVER) {
            time = MissionCliGetServerTime();
            // The flag is added to the user's clock flags, not put in their place, so the server's
            // time keeps the user's format: flags of 1 become 9.
            flags |= CLOCK_FLAG_SERVER;
        }
        uint32_t text = FrameGetChild(m_frameId, CHILD_TEXT);
        FrameShow(text, mode == CLOCK_MODE_LOCAL || mode == CLOCK_MODE_SERVER ? 1 : 0);
        CtlTextSetCodedText(text, ConstTimeFormatClock(time, flags));
    }
};

}  // namespace

uint32_t StClockProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStClock>(hdr, param, result);
}
