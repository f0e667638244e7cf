// The tournament detail panel and the tournament texts: title and date, the
// month's map schedule, the period with its times or round, the party size
// rule, the extra count and the ticket it costs.
#include "sk/ui/game/party/AtnTourn.h"

#include "base/os/win32/OsTime.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/const/ConstTime.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Turns one tournament's record into texts and shows them in a stacked panel. The panel stores
// just a tournament id, set by ATN_DETAIL_MSG_SET; ATN_DETAIL_MSG_REFRESH then looks the record up
// again, formats the texts and shows or hides the schedule and the extra count. The AtnTournament
// functions need nothing but the record passed in, so other pages can call them without a panel.
// Types and periods outside the handled ranges give a logged "unknown" text.
constexpr uint32_t TEXT_TITLE = 61756, TEXT_EXTRA = 63452, TEXT_TICKET = 69946, TEXT_PERIOD_WRAP = 62465;
// Indexed by the tournament type; AtnTournamentFormatSizeRule rejects types above 1 before it
// reads this.
constexpr uint32_t TEXT_SIZES[2] = {59856, 61748};
constexpr uint32_t TEXT_SCHEDULE_PLAIN[3] = {76871, 76873, 76875};
constexpr uint32_t TEXT_SCHEDULE_MAPS = 88057;
constexpr uint32_t TEXT_STATUS_IDLE = 59860, TEXT_STATUS_WAITING = 59858, TEXT_STATUS_ROUND = 73505;
constexpr uint32_t CLOCK_FLAGS = OS_TIME_FORMAT_AMPM;
constexpr uint32_t CHILD_STYLES = 0x300, TITLE_TEXT_STYLE = 8;
constexpr uint32_t PLACE_STACKED = 0x130;
constexpr float    CHILD_INSET = 2.0f;

// By the end time's month (1..12; row 0 for any other): P, R, S, A, Q.
struct ScheduleRow {
    // This field order is the order of the initializers below, not the order of use: a row's text
    // takes A first, then Q, S and R together, and P last.
    uint32_t p, r, s, a, q;
};
constexpr ScheduleRow SCHEDULE[13] = {
    {10666, 10666, 10666, 10666, 10666}, {10666, 10690, 10696, 41160, 39732}, {10696, 22078, 22072, 39738, 22084},
    {10690, 39732, 41564, 10660, 10666}, {39738, 22084, 22078, 10702, 41564}, {10666, 10690, 22072, 39738, 22078},
    {39732, 22078, 10690, 22066, 22084}, {39738, 41564, 39732, 10660, 22078}, {41160, 10666, 22072, 10702, 10690},
    {39732, 22066, 41160, 41564, 10696}, {41564, 10702, 22084, 22072, 39732}, {22084, 22072, 10678, 41160, 22078},
    {39732, 10666, 10690, 10660, 10696},
};

// Returns a string of its own and turns a null text into an empty one, since a std::wstring must
// not be built from a null pointer.
std::wstring Copy(CodedString text) { return text ? text : L""; }
uint64_t     FileTime(uint32_t seconds) { return TimeSecondsToFileTime(seconds); }
std::wstring Clock(uint32_t seconds) { return Copy(ConstTimeFormatClock(FileTime(seconds), CLOCK_FLAGS)); }
std::wstring Date(uint32_t seconds, uint32_t flags) { return Copy(ConstTimeFormatDate(FileTime(seconds), flags)); }
std::wstring Round(const MissionCliTournament& t) {
    return Copy(ConstTournamentFormatRound(t.roundKind, t.roundCount, t.currentRound));
}
// Logs the odd value with the tournament's id, so the bare "unknown" text on screen can be traced
// to its cause.
std::wstring Unknown(const MissionCliTournament& t, const char* what, uint32_t value) {
    LogMsg(2, "Tournament: %u has %s %u; shown as unknown", t.id, what, value);
    return Copy(TextEncodeId(ATN_TEXT_UNKNOWN));
}

// Answers the inset query of the panel's children: 2 units above and below.
class CAtnInset : public CUiCtl {
public:
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, CHILD_INSET, 0, CHILD_INSET);
        Answer(1);
    }
};
uint32_t AtnInsetProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnInset>(hdr, param, result);
}

class CAtnDetail : public CUiCtlLaidOut {
public:
    void OnCreate(void*) override {
        // The layout needs its frame before BuildLayout adds children to it.
        m_layout.SetFrame(m_frameId);
        // The title is a plain text control and the other five are CtlTextMl controls. Set the
        // title with CtlTextSetCodedText and the others through SetMl.
        const uint32_t title = FrameCreate(m_frameId, CHILD_STYLES, ATN_DETAIL_CHILD_TITLE, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(title, TITLE_TEXT_STYLE);
        FrameSubclass(title, AtnInsetProc, 0);
        for (uint32_t code : {ATN_DETAIL_CHILD_SCHEDULE, ATN_DETAIL_CHILD_PERIOD, ATN_DETAIL_CHILD_SIZES,
                              ATN_DETAIL_CHILD_EXTRA, ATN_DETAIL_CHILD_TICKET})
            FrameSubclass(FrameCreate(m_frameId, CHILD_STYLES, code, CtlTextMlProc, nullptr, nullptr), AtnInsetProc, 0);
        BuildLayout();
    }

    // Returns true only for the two messages handled here. The SET message carries the id itself
    // in param, not a pointer, and changes no text until a REFRESH follows.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CAtnDetail* self = static_cast<CAtnDetail*>(ctl);
        if (hdr->msgId == ATN_DETAIL_MSG_SET)
            self->m_tournId = (uint32_t)(uintptr_t)param;
        else if (hdr->msgId == ATN_DETAIL_MSG_REFRESH)
            self->Refresh();
        else
            return false;
        *answer = 0;
        return true;
    }

private:
    // Zero means no tournament has been set, and Refresh then does nothing.
    uint32_t m_tournId = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     SetMl(uint32_t code, const std::wstring& coded) { CtlTextMlSetCodedText(Child(code), coded.c_str()); }
    // Shows or hides a child; a change re-places the panel.
    void Show(uint32_t code, bool shown) {
        const uint32_t child = Child(code);
        // Leaving early when nothing changes spares a new layout on each refresh.
        if ((FrameIsShown(child) != 0) == shown)
            return;
        // The child must change first: BuildLayout asks FrameIsShown whether the schedule needs an
        // empty line after it.
        FrameShow(child, shown ? 1 : 0);
        BuildLayout();
        FrameInvalidateSize(m_frameId);
    }

    void Refresh() {
        if (!m_tournId)
            return;
        const MissionCliTournament* found = MissionCliTournamentGet(m_tournId);
        // Only the title is replaced here; the other children keep the texts of the last
        // successful refresh.
        if (!found) {
            LogMsg(2, "Tournament: %u is no longer listed", m_tournId);
            CtlTextSetCodedText(Child(ATN_DETAIL_CHILD_TITLE), TextEncodeId(ATN_TEXT_UNKNOWN));
            return;
        }
        // Works on a copy, so all texts come from one state of the record while the controls are
        // being changed.
        const MissionCliTournament t = *found;
        // A count of 0 needs no text, because the next step hides the child.
        if (t.extraCount)
            SetMl(ATN_DETAIL_CHILD_EXTRA, Copy(TextEncode(TEXT_EXTRA, {TextParam(TEXT_PARAM_NUM1, t.extraCount)})));
        Show(ATN_DETAIL_CHILD_EXTRA, t.extraCount != 0);
        SetMl(ATN_DETAIL_CHILD_TICKET, Ticket(t));
        SetMl(ATN_DETAIL_CHILD_SCHEDULE, AtnTournamentFormatSchedule(t));
        Show(ATN_DETAIL_CHILD_SCHEDULE, t.descriptionText != ATN_TEXT_NO_DESCRIPTION);
        CtlTextSetCodedText(Child(ATN_DETAIL_CHILD_TITLE), AtnTournamentFormatTitle(t).c_str());
        SetMl(ATN_DETAIL_CHILD_SIZES, AtnTournamentFormatSizeRule(t));
        SetMl(ATN_DETAIL_CHILD_PERIOD, AtnTournamentFormatPeriod(t));
    }

    static std::wstring Ticket(const MissionCliTournament& t) {
        // The type is checked before it is used to look up the ticket's name.
        if (t.ticketType >= MISSION_TICKET_TYPES)
            return Unknown(t, "ticket type", t.ticketType);
        const std::wstring name = Copy(TextEncodeId(ConstTournamentGetTicketName(t.ticketType)));
        return Copy(TextEncode(TEXT_TICKET,
                               {TextParam(TEXT_PARAM_NUM1, t.ticketCount), TextParam(TEXT_PARAM_CODED1, name.c_str())}));
    }

    // Title, schedule (and an empty line) while shown, period, size rule,
    // extra count while shown, ticket: one below the other.
    void BuildLayout() {
        // Starts from an empty layout each time, since Show calls this again and the children
        // would otherwise be added twice.
        m_layout.Reset();
        m_layout.PushColumn(3, 0, false);
        m_layout.AddFrame(ATN_DETAIL_CHILD_TITLE, PLACE_STACKED, {0, 0}, Ui::CLayout::DIMS_MAX);
        m_layout.AddFrame(ATN_DETAIL_CHILD_SCHEDULE, PLACE_STACKED, {0, 0}, Ui::CLayout::DIMS_MAX);
        if (FrameIsShown(Child(ATN_DETAIL_CHILD_SCHEDULE)))
            m_layout.AddSpace(FrameGetFontHeight(m_frameId), 0, 0);
        for (uint32_t code : {ATN_DETAIL_CHILD_PERIOD, ATN_DETAIL_CHILD_SIZES, ATN_DETAIL_CHILD_EXTRA,
                              ATN_DETAIL_CHILD_TICKET})
            m_layout.AddFrame(code, PLACE_STACKED, {0, 0}, Ui::CLayout::DIMS_MAX);
        m_layout.Pop();
    }
};

}  // namespace

// The order of tests matters: period 1 means waiting whatever the round numbers say, and round 0
// means opening even if roundCount is 0. With 5 rounds, round 4 is running and round 5 is final.
uint32_t AtnTournamentGetStage(const MissionCliTournament& t) {
    if (t.period == 1)
        return ATN_STAGE_WAITING;
    if (t.currentRound == 0)
        return ATN_STAGE_OPENING;
    return t.currentRound >= t.roundCount ? ATN_STAGE_FINAL : ATN_STAGE_RUNNING;
}

std::wstring AtnTournamentFormatTitle(const MissionCliTournament& t) {
    // The strings are named so that the pointers from c_str stay valid until TextEncode returns.
    const std::wstring name = Copy(TextEncodeId(t.nameText)), date = Date(t.startTime, 0);
    return Copy(TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_CODED1, name.c_str()),
                                        TextParam(TEXT_PARAM_CODED1 + 1, date.c_str())}));
}

// Fills the three slots of the tournament's own description text. Type 0 uses three fixed texts;
// any other type picks them by the month in which the tournament ends.
std::wstring AtnTournamentFormatSchedule(const MissionCliTournament& t) {
    std::wstring a, b, c;
    if (t.type == 0) {
        a = Copy(TextEncodeId(TEXT_SCHEDULE_PLAIN[0]));
        b = Copy(TextEncodeId(TEXT_SCHEDULE_PLAIN[1]));
        c = Copy(TextEncodeId(TEXT_SCHEDULE_PLAIN[2]));
    } else {
        OsTimeDesc desc = {};
        OsTimeGetDesc(FileTime(t.endTime), &desc);
        // An end time in December takes row 12: a is 10660, b is text 88057 filled with 10696,
        // 10690 and 10666, and c is 39732.
        const ScheduleRow& row = SCHEDULE[desc.month >= 1 && desc.month <= 12 ? desc.month : 0];
        const std::wstring q = Copy(TextEncodeId(row.q)), s = Copy(TextEncodeId(row.s)), r = Copy(TextEncodeId(row.r));
        a = Copy(TextEncodeId(row.a));
        b = Copy(TextEncode(TEXT_SCHEDULE_MAPS, {TextParam(TEXT_PARAM_CODED1, q.c_str()),
                                                 TextParam(TEXT_PARAM_CODED1 + 1, s.c_str()),
                                                 TextParam(TEXT_PARAM_CODED1 + 2, r.c_str())}));
        c = Copy(TextEncodeId(row.p));
    }
    return Copy(TextEncode(t.descriptionText, {TextParam(TEXT_PARAM_CODED1, a.c_str()),
                                                TextParam(TEXT_PARAM_CODED1 + 1, b.c_str()),
                                                TextParam(TEXT_PARAM_CODED1 + 2, c.c_str())}));
}

std::wstring AtnTournamentFormatSizeRule(const MissionCliTournament& t) {
    // Guards the two-entry TEXT_SIZES lookup below.
    if (t.type > 1)
        return Unknown(t, "type", t.type);
    return Copy(TextEncode(TEXT_SIZES[t.type],
                           {TextParam(TEXT_PARAM_NUM1, t.sizes[0]), TextParam(TEXT_PARAM_NUM1 + 1, t.sizes[1])}));
}

// Each handled period builds an inner line, which the last statement puts into a common wrapper
// text. An unknown period returns early and is not wrapped.
std::wstring AtnTournamentFormatPeriod(const MissionCliTournament& t) {
    std::wstring line;
    switch (t.period) {
        case 0: {
            const std::wstring start = Clock(t.startTime), day = Date(t.startTime, CONST_DATE_LOCAL),
                               end   = Clock(t.endTime);
            line = Copy(TextEncode(59861, {TextParam(TEXT_PARAM_CODED1, start.c_str()),
                                           TextParam(TEXT_PARAM_CODED1 + 1, day.c_str()),
                                           TextParam(TEXT_PARAM_CODED1 + 2, end.c_str())}));
            break;
        }
        // Waiting shows a single moment, taken from thirdTime rather than from the start or end
        // time.
        case 1: {
            const std::wstring clock = Clock(t.thirdTime), day = Date(t.thirdTime, CONST_DATE_LOCAL);
            line = Copy(TextEncode(59862, {TextParam(TEXT_PARAM_CODED1, clock.c_str()),
                                           TextParam(TEXT_PARAM_CODED1 + 1, day.c_str())}));
            break;
        }
        // Periods 2 to 4 show the round instead of times; only period 4 has a text of its own.
        case 2:
        case 3:
        case 4: {
            const std::wstring round = Round(t);
            line = Copy(TextEncode(t.period == 4 ? 73511 : 73510, {TextParam(TEXT_PARAM_CODED1, round.c_str())}));
            break;
        }
        case 5: line = Copy(TextEncodeId(59879)); break;
        default: return Unknown(t, "period", t.period);
    }
    return Copy(TextEncode(TEXT_PERIOD_WRAP, {TextParam(TEXT_PARAM_CODED1, line.c_str())}));
}

// Gives the short line of the parties page: periods 0 and 5 share one text, period 1 has its own,
// and the rest up to the maximum name the round.
std::wstring AtnTournamentFormatStatus(const MissionCliTournament& t) {
    if (t.period == 0 || t.period == 5)
        return Copy(TextEncodeId(TEXT_STATUS_IDLE));
    if (t.period == 1)
        return Copy(TextEncodeId(TEXT_STATUS_WAITING));
    // Tested after the fixed cases, so what passes is a period that has a round to show.
    if (t.period > MISSION_TOURNAMENT_PERIOD_MAX)
        return Unknown(t, "period", t.period);
    const std::wstring round = Round(t);
    return Copy(TextEncode(TEXT_STATUS_ROUND, {TextParam(TEXT_PARAM_CODED1, round.c_str())}));
}

// The parties page creates its detail child with this proc and then reaches it by ATN_DETAIL_MSG
// messages alone.
uint32_t AtnTournamentDetailProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnDetail>(hdr, param, result);
}
