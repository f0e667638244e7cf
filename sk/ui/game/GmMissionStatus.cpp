// The mission status: its lines (text, clock, buttons) with their timers and
// looks, the window that keeps the score boxes and up to three lines, and
// their layouts.
#include "sk/ui/game/GmMissionStatus.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/score/ScoreBox.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgScore.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t STYLES_CHILD = 0x300, STYLES_BUTTON = 0x20300, STYLES_CLOCK = 0x80300, STYLES_TEXT = 0x4300;
constexpr int32_t  TEXT_STYLE = 8;
constexpr uint32_t TEXT_FORMAT = 8;
constexpr uint32_t TEXT_FIRST_BUTTON = 1210, TEXT_START = 24, TEXT_TOURNAMENT = 63139, TEXT_LEADER_WAIT = 59834;
constexpr uint32_t TEXT_UNKNOWN = 3;
constexpr uint32_t TIP_TINT = 0x40FF0000;
constexpr uint32_t LEADER_WAIT_FLAGS = 0x30;   // the tooltip look and its leader-wait mark
constexpr uint32_t REGION_TYPE_NO_START = 4;
constexpr float    TEXT_MAX_WIDTH = 300, BUTTON_WIDTH = 100, ITEM_GAP = 4, LINE_GAP = 10, CENTRE_GAP = 5;
constexpr float    INSET_SIDE = 7, INSET_EDGE = 9, MEASURE_FAR = 10000;
constexpr uint32_t TIMER_TICK = 0;
constexpr float    FLASH_SECONDS = 0.5f;

class CGmMissionStatusLineInsets : public CUiCtl {
public:
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, INSET_SIDE, INSET_EDGE, INSET_SIDE, INSET_EDGE);
        Answer(1);
    }
};

// One line of the status. Its content arrives as a GmMissionStatusLineRecord through
// GM_MISSION_LINE_MSG_APPLY, and Apply turns it into child frames: text, clock and buttons. While
// a timer type is set, Tick keeps the clock and the flash current. The same Lay routine serves
// measuring and placing, so the two agree.
class CGmMissionStatusLine : public CUiCtl {
public:
    void OnCreate(void*) override {
        // The line's own area lets the pointer through to the world and the
        // HUD under it; only its buttons take clicks.
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMsg(m_frameId, UI_MSG_TOURNAMENT_WINDOW_SHOWN);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_TICK)
            Tick(false, timer->elapsed);
    }
    // Tells the buttons apart by their child code. The record's value goes along with the first
    // and the tournament button; the start button needs none.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        // The first button's broadcast carries a pointer to this local copy, so a receiver has to
        // read the value before the broadcast returns.
        uint32_t value = m_value;
        if (note->childCode == GM_MISSION_LINE_CHILD_FIRST) {
            FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_FIRST, &value, nullptr);
        } else if (note->childCode == GM_MISSION_LINE_CHILD_START) {
            // Disabled before the confirmation is sent, so a second click can't confirm twice.
            // Within this class the button comes back enabled when Buttons creates it anew.
            FrameEnable(FrameGetChild(m_frameId, GM_MISSION_LINE_CHILD_START), 0);
            PartyCliConfirmStart();
        } else if (note->childCode == GM_MISSION_LINE_CHILD_TOURNAMENT) {
            // The tournament window takes the value itself, as the battle guide sends it.
            FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_THIRD, (void*)(uintptr_t)value, nullptr);
        }
    }
    // Places the children for the height the frame really got. The size Lay returns matters just
    // to OnMeasure.
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Lay(size->contentHeight, true);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = Lay(m->height, false);
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmMissionStatusLine* self = static_cast<CGmMissionStatusLine*>(ctl);
        // A null record still counts as handled, but leaves the line as it was.
        if (hdr->msgId == GM_MISSION_LINE_MSG_APPLY) {
            if (param)
                self->Apply(*(const GmMissionStatusLineRecord*)param);
            *answer = 0;
            return true;
        }
        if (hdr->msgId == UI_MSG_TOURNAMENT_WINDOW_SHOWN) {
            const uint32_t* shown = (const uint32_t*)param;
            // The message is acted on here, yet ClassMsg returns false for it, so it isn't claimed
            // as handled. A null parameter counts as a closed window and enables the button.
            if (uint32_t button = FrameGetChild(self->m_frameId, GM_MISSION_LINE_CHILD_TOURNAMENT))
                FrameEnable(button, shown && *shown ? 0 : 1);
        }
        return false;
    }

private:
    // Takes over a whole record. The flags have to be stored first, because SetLook reads the tint
    // from m_flags and Tick reaches Warn, which reads the first-button and flash bits. Children
    // the record has no use for are destroyed, while an existing text or clock frame is reused.
    void Apply(const GmMissionStatusLineRecord& msg) {
        m_flags = msg.flags;
        m_value = msg.value;
        SetLook(msg.flags & GM_MISSION_LINE_TIP_LOOK);
        // Stops the tick of the earlier record. Without a timer type Tick isn't called below, so
        // nothing sets the timer again.
        FrameKillTimer(m_frameId, TIMER_TICK);
        m_timerType = msg.timerType;
        // A countdown starts at the record's seconds, a count-up at 0. The mission clock's 0 is
        // replaced in the first Tick by the value read from the mission client.
        m_time = m_timerType == GM_MISSION_TIMER_COUNTDOWN ? msg.clockSeconds : 0;
        if (m_timerType != GM_MISSION_TIMER_NONE) {
            if (!FrameGetChild(m_frameId, GM_MISSION_LINE_CHILD_CLOCK))
                Text(GM_MISSION_LINE_CHILD_CLOCK, STYLES_CLOCK);
            // Forced, because a clock frame just created is blank even when its second equals the
            // one shown last. Elapsed time 0 keeps a countdown of 90 at 90 for its first display.
            Tick(true, 0);
        } else {
            Destroy(GM_MISSION_LINE_CHILD_CLOCK);
        }
        // Text that isn't valid coded text, null included, removes the text frame, so Lay leaves
        // no gap for it.
        if (TextValidateCoded(msg.text)) {
            uint32_t text = FrameGetChild(m_frameId, GM_MISSION_LINE_CHILD_TEXT);
            if (!text)
                text = Text(GM_MISSION_LINE_CHILD_TEXT, STYLES_TEXT);
            if (text)
                CtlTextSetCodedText(text, msg.text);
        } else {
            Destroy(GM_MISSION_LINE_CHILD_TEXT);
        }
        // Comes after Tick so that the flash bit is settled. With a 20 second countdown and the
        // first button, Warn has already raised GM_MISSION_LINE_FLASH by now, and the buttons made
        // here flash from the start.
        Buttons();
        FrameInvalidateSize(m_frameId);
    }
    // The tooltip look or the plain insets, as the most derived class.
    void SetLook(bool tip) {
        // m_lookIndex 0 means that no look is attached yet. Otherwise the subclass is exchanged
        // just when the look changes, with the old one taken off first so that the two don't both
        // answer for the insets.
        if (!m_lookIndex || tip != m_tipLook) {
            if (m_lookIndex)
                FrameUnsubclass(m_frameId, m_lookIndex);
            m_lookIndex = FrameSubclass(m_frameId, tip ? UiCtlTipProc : GmMissionStatusLineInsetsProc, 0);
            m_tipLook = tip;
        }
        // Sent after the subclass is in place, since it is the tooltip look that takes the tint
        // message.
        if (tip && (m_flags & GM_MISSION_LINE_TINT)) {
            uint32_t tint = TIP_TINT;
            FrameSendMsg(m_frameId, UICTLTIP_MSG_SET_TINT, &tint, nullptr);
        }
    }
    // Advances the time, refreshes the clock text and sets the timer again. Apply calls it once to
    // start the chain, and OnTimer continues it with the time that really passed, so a late tick
    // doesn't slow a countdown.
    void Tick(bool forced, float dt) {
        // Held at 0 so the value handed to the duration text can't be negative: 0.1 seconds left
        // and 0.25 elapsed gives 0, not -0.15.
        if (m_timerType == GM_MISSION_TIMER_COUNTDOWN)
            m_time = std::max(m_time - dt, 0.0);
        else if (m_timerType == GM_MISSION_TIMER_COUNT_UP)
            m_time += dt;
        else if (m_timerType == GM_MISSION_TIMER_MISSION_CLOCK)
            m_time = MissionCliGetClockMs() / 1000.0;
        // The warning follows the time itself; the clock text only the
        // nearest whole second.
        Warn();
        // Rounding and the warning can differ for a moment. At 30.25 seconds left the clock shows
        // 30 but the button doesn't flash yet; at 30.0 it does.
        const int64_t shown = std::llround(m_time);
        // The line ticks about four times a second, but the text is set just when the whole second
        // changes or when Apply forces it.
        if (forced || shown != m_shownSeconds) {
            m_shownSeconds = shown;
            if (uint32_t clock = FrameGetChild(m_frameId, GM_MISSION_LINE_CHILD_CLOCK))
                CtlTextSetCodedText(clock, ConstTimeFormatDuration((uint32_t)shown));
        }
        FrameSetTimer(m_frameId, TIMER_TICK, GM_MISSION_LINE_TICK_SECONDS);
    }
    // A countdown with the first button flashes it in its last 30 s.
    void Warn() {
        // For other timers, or without the first button, the flash bit stays as the record gave
        // it.
        if (!(m_flags & GM_MISSION_LINE_FIRST_BUTTON) || m_timerType != GM_MISSION_TIMER_COUNTDOWN)
            return;
        const bool warn = m_time <= GM_MISSION_LINE_WARN_SECONDS;
        // The buttons are rebuilt just when the warning state changes. Rebuilding on each tick
        // would destroy a button four times a second, also while it is being clicked.
        if (warn == bool(m_flags & GM_MISSION_LINE_FLASH))
            return;
        m_flags = warn ? m_flags | GM_MISSION_LINE_FLASH : m_flags & ~GM_MISSION_LINE_FLASH;
        Buttons();
    }
    // Makes the buttons match m_flags by destroying and recreating them, which drops whatever
    // state the old frames had. Call it after the flags change.
    void Buttons() {
        for (uint32_t code : {GM_MISSION_LINE_CHILD_FIRST, GM_MISSION_LINE_CHILD_START, GM_MISSION_LINE_CHILD_TOURNAMENT})
            Destroy(code);
        if (m_flags & GM_MISSION_LINE_TOURNAMENT_BUTTON) {
            // Stays 0 when nothing answers the query, which leaves the button enabled. Later
            // changes come in through UI_MSG_TOURNAMENT_WINDOW_SHOWN.
            uint32_t open = 0;
            FrameBroadcastMsg(UI_MSG_TOURNAMENT_WINDOW_QUERY, nullptr, &open);
            FrameEnable(Button(GM_MISSION_LINE_CHILD_TOURNAMENT, TEXT_TOURNAMENT), open ? 0 : 1);
        }
        if (m_flags & GM_MISSION_LINE_FIRST_BUTTON) {
            uint32_t button = Button(GM_MISSION_LINE_CHILD_FIRST, TEXT_FIRST_BUTTON);
            if (button && (m_flags & GM_MISSION_LINE_FLASH)) {
                const float flash = FLASH_SECONDS;
                FrameSendMsg(button, CTLBTN_MSG_SET_FLASH, (void*)&flash, nullptr);
            }
        }
        if (m_flags & GM_MISSION_LINE_START_BUTTON)
            Button(GM_MISSION_LINE_CHILD_START, TEXT_START);
        FrameInvalidateSize(m_frameId);
    }
    uint32_t Button(uint32_t code, uint32_t text) {
        uint32_t button = FrameCreate(m_frameId, STYLES_BUTTON, code, UiCtlBtnProc, TextEncodeId(text), nullptr);
        return FrameIsValid(button) ? button : 0;
    }
    // Creates either the text or the clock; they share font style and format and differ in the
    // frame styles passed in. Returns 0 on failure.
    uint32_t Text(uint32_t code, uint32_t styles) {
        uint32_t text = FrameCreate(m_frameId, styles, code, CtlTextProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return 0;
        FrameSetTextStyle(text, TEXT_STYLE);
        CtlTextSetFormat(text, TEXT_FORMAT);
        return text;
    }
    void Destroy(uint32_t code) {
        if (uint32_t child = FrameGetChild(m_frameId, code))
            FrameDestroy(child);
    }
    // Left to right: the text (at most 300 wide), the clock, then buttons
    // 2, 0 and 1 (100 wide each), 4 apart, centred across the line.
    FrameSize Lay(float height, bool place) {
        // Five is the most there can be: text, clock and three buttons. A further child needs a
        // larger array here and in heights.
        struct Item {
            uint32_t frame;
            float    width;
        } items[5];
        uint32_t n = 0;
        if (uint32_t text = FrameGetChild(m_frameId, GM_MISSION_LINE_CHILD_TEXT))
            items[n++] = {text, std::min(TEXT_MAX_WIDTH, FrameMeasureSize(text, {TEXT_MAX_WIDTH, MEASURE_FAR}).width)};
        if (uint32_t clock = FrameGetChild(m_frameId, GM_MISSION_LINE_CHILD_CLOCK))
            items[n++] = {clock, FrameMeasureSize(clock, {MEASURE_FAR, MEASURE_FAR}).width};
        for (uint32_t code : {GM_MISSION_LINE_CHILD_TOURNAMENT, GM_MISSION_LINE_CHILD_FIRST, GM_MISSION_LINE_CHILD_START})
            if (uint32_t button = FrameGetChild(m_frameId, code))
                items[n++] = {button, BUTTON_WIDTH};
        float x = 0, tallest = 0;
        float heights[5] = {};
        for (uint32_t i = 0; i < n; ++i) {
            // Height is measured at the width the item will get, so a text that wraps at 300
            // reports its wrapped height.
            heights[i] = FrameMeasureSize(items[i].frame, {items[i].width, MEASURE_FAR}).height;
            tallest = std::max(tallest, heights[i]);
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (place)
                FrameSetRect(items[i].frame, {x, (std::max(height, tallest) - heights[i]) / 2},
                             {items[i].width, heights[i]});
            // The gap goes between items, not after the last. A text of 300, a clock of 40 and one
            // button make 300 + 4 + 40 + 4 + 100 = 448.
            x += items[i].width + (i + 1 < n ? ITEM_GAP : 0);
        }
        return {x, std::max(tallest, place ? height : 0.0f)};
    }

    uint32_t m_flags = 0, m_value = 0;
    // The value FrameSubclass returned for the current look, 0 before the first one; SetLook needs
    // it to take the look off again.
    uint32_t m_lookIndex = 0;
    bool     m_tipLook = false;
    uint32_t m_timerType = GM_MISSION_TIMER_MISSION_CLOCK;
    double   m_time = 0;
    // The second last written to the clock. -1 stands for none yet, a value the countdown and the
    // count-up can't reach.
    int64_t  m_shownSeconds = -1;
};

// Turns broadcasts about the mission and the party into line frames. It keeps no fields of its
// own: whether a line exists is read from the child frames, and both the layout and the score
// boxes' visibility follow from that. The redirect status and the leader wait share one child
// code, so whichever comes later replaces the other.
class CGmMissionStatus : public CUiCtl {
public:
    void OnCreate(void*) override {
        // The status spans the top of the screen: its empty area must not
        // catch the clicks meant for what lies under it.
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // Created once and then shown or hidden by ScoreShown, while the lines are destroyed and
        // created again on each change.
        FrameCreate(m_frameId, STYLES_CHILD, GM_MISSION_STATUS_CHILD_SCORE, ScoreBoxContainerProc, nullptr, nullptr);
        for (uint32_t msg : {UI_MSG_MISSION_CLOCK_CHANGED, UI_MSG_MISSION_CLOCK_REMOVED, UI_MSG_PARTY_REDIRECT_STATUS,
                             UI_MSG_PARTY_REDIRECT_STATE, UI_MSG_PARTY_QUEUE_CHANGED, UI_MSG_MISSION_STATUS_LINE})
            FrameRegisterMsg(m_frameId, msg);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmMissionStatus* self = static_cast<CGmMissionStatus*>(ctl);
        const uint32_t*   words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_MISSION_STATUS_MSG_LEADER_WAIT:
            self->LeaderWait(words && words[0]);
            *answer = 0;
            return true;
        case UI_MSG_MISSION_CLOCK_CHANGED: self->OnClock((const UiMsgMissionClock*)param); break;
        case UI_MSG_MISSION_CLOCK_REMOVED: self->Remove(GM_MISSION_STATUS_CHILD_CLOCK); break;
        case UI_MSG_PARTY_REDIRECT_STATUS: self->OnRedirect((const UiMsgPartyRedirectStatus*)param); break;
        case UI_MSG_PARTY_REDIRECT_STATE:
            // State 0 ends the redirect. The line is removed here first because LeaderWait does
            // nothing for the party's leader. For the others, a party still in the queue gets its
            // waiting line back in the same place.
            if (words && !words[0]) {
                self->Remove(GM_MISSION_STATUS_CHILD_REDIRECT);
                if (PartyCliIsQueued())
                    self->LeaderWait(true);
            }
            break;
        // A null parameter counts as flag 0 and removes the line.
        case UI_MSG_PARTY_QUEUE_CHANGED: self->LeaderWait(words && words[0]); break;
        case UI_MSG_MISSION_STATUS_LINE: self->OnStatusLine((const UiMsgMissionStatusLine*)param); break;
        default: break;
        }
        return false;
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = Measure(m->width, m->height);
        Answer(0);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Place(size->contentWidth, size->contentHeight);
    }

private:
    void OnClock(const UiMsgMissionClock* clock) {
        if (!clock)
            return;
        // The seconds are 0 because a mission clock line reads its time itself on every tick.
        GmMissionStatusLineRecord line = {0, clock->tipLook ? GM_MISSION_LINE_TIP_LOOK : 0u, clock->text,
                                          clock->noClock ? GM_MISSION_TIMER_NONE : GM_MISSION_TIMER_MISSION_CLOCK, 0};
        // The start button appears on the clock line just for a party leader with a pending start,
        // in an outpost whose region type allows it. The test runs when a clock message arrives,
        // so the button then stays as it is until the next one.
        if (MissionCliGetMap() == MISSION_MAP_OUTPOST && MissionCliGetRegionType() != REGION_TYPE_NO_START &&
            PartyCliHasPendingStart() && PartyCliIsLeader())
            line.flags |= GM_MISSION_LINE_START_BUTTON;
        SetLine(GM_MISSION_STATUS_CHILD_CLOCK, line);
    }
    void OnRedirect(const UiMsgPartyRedirectStatus* status) {
        if (!status || !status->text || !status->text[0]) {
            Remove(GM_MISSION_STATUS_CHILD_REDIRECT);
            return;
        }
        // Seconds choose the clock: 10 gives a countdown from 10, 0 gives the bare text. A
        // redirect that is ready also gets the start button.
        SetLine(GM_MISSION_STATUS_CHILD_REDIRECT,
                {status->seconds, GM_MISSION_LINE_TIP_LOOK | (status->ready ? GM_MISSION_LINE_START_BUTTON : 0u),
                 status->text, status->seconds ? GM_MISSION_TIMER_COUNTDOWN : GM_MISSION_TIMER_NONE, 0});
    }
    void OnStatusLine(const UiMsgMissionStatusLine* line) {
        if (!line || !line->text || !line->text[0]) {
            Remove(GM_MISSION_STATUS_CHILD_PARTY_WAIT);
            return;
        }
        uint32_t flags = GM_MISSION_LINE_TIP_LOOK;
        if (line->flags & UI_MISSION_LINE_START_BUTTON)
            flags |= GM_MISSION_LINE_START_BUTTON;
        if (line->flags & UI_MISSION_LINE_TOURNAMENT_BUTTON)
            flags |= GM_MISSION_LINE_TOURNAMENT_BUTTON;
        // The first button brings the red tint with it. With 45 seconds the button starts steady,
        // and the line itself raises the flash once 30 are left.
        if (line->flags & UI_MISSION_LINE_FIRST_BUTTON)
            flags |= GM_MISSION_LINE_TINT | GM_MISSION_LINE_FIRST_BUTTON;
        SetLine(GM_MISSION_STATUS_CHILD_PARTY_WAIT,
                {line->seconds, flags, line->text, line->seconds ? GM_MISSION_TIMER_COUNTDOWN : GM_MISSION_TIMER_NONE,
                 line->value});
    }
    // The wait for the party's leader, which the leader never sees.
    void LeaderWait(bool show) {
        // Returning before both branches also means that a queue message leaves the leader's
        // redirect line alone.
        if (PartyCliIsLeader())
            return;
        if (!show) {
            Remove(GM_MISSION_STATUS_CHILD_REDIRECT);
            return;
        }
        const PartyCliPlayer* leader = PartyCliGetPlayer(0, 0);
        if (!leader)
            LogMsg(2, "Mission status: the own party has no leader to wait for");
        // Without a leader, or with a name that isn't valid coded text, the line still appears,
        // with the TEXT_UNKNOWN text in place of the name.
        const wchar_t* name = leader ? CharCliPlayerGetName(leader->player) : nullptr;
        // held and text own their characters, so the pointers passed to TextEncode and in the
        // record stay valid until SetLine returns.
        std::wstring   held = TextValidateCoded(name) ? name : TextEncodeId(TEXT_UNKNOWN);
        const std::wstring text = TextEncode(TEXT_LEADER_WAIT, {TextParam(TEXT_PARAM_CODED1, held.c_str())});
        SetLine(GM_MISSION_STATUS_CHILD_REDIRECT,
                {0, LEADER_WAIT_FLAGS, text.c_str(), GM_MISSION_TIMER_NONE, 0});
    }
    // Replaces a line instead of updating it. The record is taken by value so that the tooltip
    // look can be added, which means that every line made by this window has that look.
    void SetLine(uint32_t code, GmMissionStatusLineRecord record) {
        // Skips ScoreShown for the moment in which no line exists; otherwise the score boxes would
        // be shown and hidden again on each replacement. The call at the end covers both steps.
        Remove(code, false);
        record.flags |= GM_MISSION_LINE_TIP_LOOK;
        uint32_t line = FrameCreate(m_frameId, STYLES_CHILD, code, GmMissionStatusLineProc, nullptr, nullptr);
        if (FrameIsValid(line))
            FrameSendMsg(line, GM_MISSION_LINE_MSG_APPLY, &record, nullptr);
        ScoreShown();
    }
    void Remove(uint32_t code, bool reevaluate = true) {
        if (uint32_t line = FrameGetChild(m_frameId, code))
            FrameDestroy(line);
        if (reevaluate)
            ScoreShown();
    }
    // Has to run after any line is created or destroyed. The clock line doesn't count here: it may
    // stand together with the score boxes.
    void ScoreShown() {
        if (uint32_t score = FrameGetChild(m_frameId, GM_MISSION_STATUS_CHILD_SCORE))
            FrameShow(score, !FrameGetChild(m_frameId, GM_MISSION_STATUS_CHILD_REDIRECT) &&
                                 !FrameGetChild(m_frameId, GM_MISSION_STATUS_CHILD_PARTY_WAIT));
        FrameInvalidateSize(m_frameId);
    }

    struct Lines {
        uint32_t  frame[3];   // redirect, clock, party wait
        FrameSize size[3];
    };
    // Collects the lines in display order, which differs from the order of their child codes. A
    // line that isn't there keeps frame 0 and size 0 by 0.
    Lines Measured() const {
        Lines          lines = {};
        const uint32_t codes[3] = {GM_MISSION_STATUS_CHILD_REDIRECT, GM_MISSION_STATUS_CHILD_CLOCK,
                                   GM_MISSION_STATUS_CHILD_PARTY_WAIT};
        for (uint32_t i = 0; i < 3; ++i)
            if ((lines.frame[i] = FrameGetChild(m_frameId, codes[i])))
                lines.size[i] = FrameMeasureSize(lines.frame[i], {MEASURE_FAR, MEASURE_FAR});
        return lines;
    }
    // Hidden score boxes count as none, so they take no room in Measure or Place.
    uint32_t ShownScore() const {
        uint32_t score = FrameGetChild(m_frameId, GM_MISSION_STATUS_CHILD_SCORE);
        return score && FrameIsShown(score) ? score : 0;
    }
    FrameSize ScoreSize(float width, float height) const {
        uint32_t score = ShownScore();
        return score ? FrameMeasureSize(score, {width, height}) : FrameSize{0, 0};
    }
    // A wide score box, such as 200 by 40, puts the lines in a row; a tall one stacks them. Hidden
    // boxes measure 0 by 0, which isn't wider than high, so the lines stack then too.
    static bool SideBySide(FrameSize score) { return score.width > score.height; }
    FrameSize Measure(float width, float height) const {
        const FrameSize score = ScoreSize(width, height);
        const Lines     lines = Measured();
        const bool      side = SideBySide(score);
        float           w = 0, h = 0;
        uint32_t        count = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            if (!lines.frame[i])
                continue;
            // The gap comes before the second and later lines: stacked lines of 30 and 20 need 30
            // + 10 + 20 = 60.
            const float gap = count++ ? LINE_GAP : 0;
            w = side ? w + gap + lines.size[i].width : std::max(w, lines.size[i].width);
            h = side ? std::max(h, lines.size[i].height) : h + gap + lines.size[i].height;
        }
        if (ShownScore()) {
            w = std::max(w, score.width);
            h += score.height + LINE_GAP;
        }
        // The window asks for at least the room it was offered, and for more just when its content
        // needs it.
        return {std::max(w, width), std::max(h, height)};
    }
    // Must choose the same arrangement as Measure, so both go through ScoreSize and SideBySide.
    // Positions count upward from the bottom edge, which is why the score boxes, placed last, end
    // up above the lines.
    void Place(float width, float height) {
        const FrameSize score = ScoreSize(width, height);
        const Lines     lines = Measured();
        const float     mid = width / 2;
        float           top = 0;
        if (SideBySide(score)) {
            const uint32_t redirect = 0, clock = 1, wait = 2;
            const uint32_t count = !!lines.frame[0] + !!lines.frame[1] + !!lines.frame[2];
            float          x[3] = {};
            // A single line is centred whichever it is: 100 wide in a window of 800 it starts at
            // 400 - 50 = 350. Lines that aren't there get a position too, but are skipped when
            // placing.
            if (count == 1) {
                for (uint32_t i = 0; i < 3; ++i)
                    x[i] = mid - lines.size[i].width / 2;
            } else {
                x[redirect] = mid - CENTRE_GAP - lines.size[redirect].width;
                x[clock] = mid + CENTRE_GAP;
                // The party-wait line takes the side the other line leaves free.
                x[wait] = lines.frame[redirect] ? mid + CENTRE_GAP : mid - CENTRE_GAP - lines.size[wait].width;
                if (count == 3)
                    x[wait] = x[clock] + lines.size[clock].width + LINE_GAP;
            }
            for (uint32_t i = 0; i < 3; ++i) {
                if (!lines.frame[i])
                    continue;
                FrameSetRect(lines.frame[i], {x[i], 0}, lines.size[i]);
                top = std::max(top, lines.size[i].height);
            }
        } else {
            for (uint32_t i = 0; i < 3; ++i) {
                if (!lines.frame[i])
                    continue;
                // top is above 0 once a line has been placed, so the lowest line sits on the edge
                // without a gap.
                if (top > 0)
                    top += LINE_GAP;
                FrameSetRect(lines.frame[i], {mid - lines.size[i].width / 2, top}, lines.size[i]);
                top += lines.size[i].height;
            }
        }
        if (uint32_t box = ShownScore())
            FrameSetRect(box, {mid - score.width / 2, top > 0 ? top + LINE_GAP : 0}, score);
    }
};

}  // namespace

uint32_t GmMissionStatusLineProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMissionStatusLine>(hdr, param, result);
}

// SetLook attaches this to the line's own frame as a subclass; it has no state and just answers
// the inset query.
uint32_t GmMissionStatusLineInsetsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMissionStatusLineInsets>(hdr, param, result);
}

uint32_t GmMissionStatusProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMissionStatus>(hdr, param, result);
}
