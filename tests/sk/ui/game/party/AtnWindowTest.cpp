// The tournament window over the mission client: the instance parties' rows
// as the game server sends them (good answers, hostile ones), the list of
// tournaments by start time, the instance the window opens at, the poll that
// runs only while the parties page shows, the parties page's categories and
// texts, and a tournament that vanishes while it is shown.
#include "../GmTestText.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "base/rtl/Log.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/game/AtnContext.h"
#include "sk/ui/game/AtnWindow.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/party/AtnTourn.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcLoopbackBattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// The recorders are function-local statics because the hooks that fill them are plain functions
// with no way to reach the fixture. They outlive a single test, so SetUp empties them.
std::vector<Words>&        Sent() { static std::vector<Words> s; return s; }
std::vector<std::wstring>& Lines() { static std::vector<std::wstring> l; return l; }
std::vector<Words>&        Broadcasts() { static std::vector<Words> b; return b; }

// Keeps a copy of the record as 32-bit words, the message code in word 0, which is what Requests()
// compares. The division drops a tail shorter than four bytes.
void RecordSend(const void* record, uint32_t bytes) {
    Words w(bytes / 4);
    memcpy(w.data(), record, w.size() * 4);
    Sent().push_back(w);
}
// A null text is kept as an empty string, since a std::wstring must not be built from null.
void RecordLine(uint32_t, const wchar_t* text) { Lines().push_back(text ? text : L""); }
// Matches part of a line, so a test can name just the telling words and leave out the rest of the
// log text.
bool Logged(const wchar_t* part) {
    for (const std::wstring& l : Lines())
        if (l.find(part) != std::wstring::npos)
            return true;
    return false;
}

// The arguments are the fields the tests vary; the rest is fixed or zero. Tourn(2, 800, 2, 1, 3)
// gives name text 5002, start 800, end 1800 and three instances.
MissionCliTournament Tourn(uint32_t id, uint32_t start, uint32_t period, uint32_t round, uint32_t instances) {
    MissionCliTournament t = {};
    t.id = id;
    t.nameText = 5000 + id;
    t.descriptionText = ATN_TEXT_NO_DESCRIPTION;
    t.startTime = start;
    t.endTime = start + 1000;
    t.roundCount = 4;
    t.roundKind = 1;
    t.currentRound = round;
    t.instanceCount = instances;
    t.sizes[0] = t.sizes[1] = 4;
    t.ticketType = 1;
    t.period = period;
    return t;
}

// The opponent is the index of another party in the same array, or -1 for none: in the stage test
// A holds 1 and B holds 0, so they face each other.
MissionCliTournamentParty Party(const wchar_t* name, int32_t opponent, uint32_t active, uint32_t state) {
    MissionCliTournamentParty p = {};
    wcsncpy(p.name, name, MISSION_TOURNAMENT_PARTY_NAME_CHARS);
    p.opponent = opponent;
    p.active = active;
    p.state = state;
    return p;
}

class AtnWindowTest : public GmViewFrameTest {
protected:
    // The recorders are emptied before the hooks go in, so a test begins with nothing left from
    // the previous one. The context is created last, when sending and logging are already
    // recorded.
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        uint32_t maxBytes = 0;
        m_channel = MsgChannelAcquire(0, nullptr, &maxBytes);
        Sent().clear();
        Lines().clear();
        Broadcasts().clear();
        MissionCliSetSendForTest(RecordSend);
        LogSinkRegister(RecordLine);
        AtnContextCreate();
    }
    // Undoes SetUp from the top down: the window goes while the context and the hooks still stand,
    // and the base class comes last.
    void TearDown() override {
        // A test may have destroyed its window and left the old id here, as the loops over cases
        // do, so the id is checked before it is used.
        if (m_window && FrameIsValid(m_window))
            FrameDestroy(m_window);
        AtnContextDestroy();
        LogSinkUnregister(RecordLine);
        // Null takes the test's hooks out again, the broadcast hook too, which just one test
        // installs.
        MissionCliSetSendForTest(nullptr);
        MissionCliSetBroadcastForTest(nullptr);
        MissionCliSetTournamentsForTest(nullptr, 0);
        if (m_channel)
            MsgChannelRelease(m_channel);
        m_instance.reset();
        GmViewFrameTest::TearDown();
    }
    // A server row through the codec's dispatch.
    void Row(const CGcRecord& r) {
        // The code is read from the record's first four bytes and picks the receive definition. A
        // failed ASSERT leaves this helper alone: Rows() goes on with the next record, and the
        // test continues, marked as failed.
        uint32_t code = 0;
        memcpy(&code, r.Bytes().data(), 4);
        const MsgRecvDef* def = MsgChannelGetRecvMsg(m_channel, code);
        ASSERT_TRUE(def && def->dispatch) << code;
        def->dispatch(r.Bytes().data(), nullptr);
    }
    void Rows(const std::vector<CGcRecord>& rows) {
        for (const CGcRecord& r : rows)
            Row(r);
    }
    // The list must be in place before the window is created, because the window picks its
    // tournament and sends its first request while opening. The previous id is overwritten, so a
    // test that opens several windows destroys each one first.
    void Open(const std::vector<MissionCliTournament>& tourns) {
        MissionCliSetTournamentsForTest(tourns.data(), (uint32_t)tourns.size());
        m_window = FrameCreate(0, 0, 0x7600, AtnWindowProc, nullptr, nullptr);
    }
    uint32_t Page(uint32_t code) const { return FrameGetChild(m_window, code); }
    uint32_t Parties() const { return Page(ATN_WINDOW_CHILD_PARTIES); }
    uint32_t PageChild(uint32_t code) const { return FrameGetChild(Parties(), code); }
    // The instance requests sent, as {tournament, instance}.
    static std::vector<Words> Requests() {
        // A request is four words, {157, tournament, instance, 0}; {157, 4, 1, 0} comes out as {4,
        // 1}. Other messages are skipped, so the tests need not account for them.
        std::vector<Words> out;
        for (const Words& w : Sent())
            if (w.size() == 4 && w[0] == 157)
                out.push_back({w[1], w[2]});
        return out;
    }
    // Hands the window its poll timer message directly, so no test waits for real time to pass.
    void Timer() {
        FrameMsgTimer timer = {};
        timer.code = ATN_POLL_TIMER;
        FrameMsgDispatch(FrameLookup(m_window), FRAME_MSG_TIMER, &timer, nullptr);
    }
    // The party list's categories (item code = kind) and their row counts.
    std::vector<Words> Categories() const {
        // The list control's child 0 is a view, and the frame list with the categories is that
        // view's page.
        const uint32_t list = CtlViewGetPage(FrameGetChild(PageChild(ATN_PAGE_CHILD_LIST), 0));
        std::vector<Words> out;
        for (uint32_t kind = 0; kind < 3; ++kind)
            if (const uint32_t item = CtlFrameListGetItemFrameId(list, kind)) {
                const uint32_t rows = FrameGetChild(item, ATN_CATEGORY_CHILD_ROWS);
                // Rows are coded from 1 without gaps, so the first missing code ends the count. A
                // category that exists but is empty would still be reported, with 0.
                uint32_t       n = 0;
                while (CtlFrameListGetItemFrameId(rows, n + 1))
                    ++n;
                out.push_back({kind, n});
            }
        return out;
    }

    std::unique_ptr<GmTestInstance> m_instance;
    MsgChannel*                     m_channel = nullptr;
    uint32_t                        m_window = 0;
};

TEST_F(AtnWindowTest, AnInstanceAnswerReplacesItsPartiesAndHostileRowsAreDropped) {
    // The instance message carries two words, {tournament, instance}, which are copied behind the
    // message id. Other messages are recorded by id alone, so an unexpected one still breaks the
    // comparisons below.
    MissionCliSetBroadcastForTest([](uint32_t msg, void* param) {
        Words w = {msg};
        if (msg == UI_MSG_TOURNAMENT_INSTANCE_CHANGED && param)
            w.insert(w.end(), (const uint32_t*)param, (const uint32_t*)param + 2);
        Broadcasts().push_back(w);
    });
    // The script makes the cup known to the client; answers for an unlisted tournament are
    // dropped. What it broadcasts on the way is cleared.
    Rows(GcLoopbackBattleOutpostScript());
    Broadcasts().clear();
    MissionCliTournamentRequestInstance(GC_LOOPBACK_CUP, 2);
    MissionCliTournamentRequestInstance(GC_LOOPBACK_CUP, 0);
    EXPECT_EQ((std::vector<Words>{{157, GC_LOOPBACK_CUP, 2, 0}}), Sent()) << "instance 0 is never asked for";

    Rows(GcLoopbackTournamentInstanceRows(GC_LOOPBACK_CUP, 2));
    ASSERT_EQ(4u, MissionCliTournamentGetPartyCount(GC_LOOPBACK_CUP, 2));
    const MissionCliTournamentParty* p = MissionCliTournamentGetParty(GC_LOOPBACK_CUP, 2, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(std::wstring(L"Iron Wolves"), p->name);
    EXPECT_EQ(std::wstring(L"IW"), p->tag);
    // One comparison covers the opponent, both rows of six counters, then seed, active, position
    // and state. The opponent is cast to unsigned to fit the word list.
    EXPECT_EQ((Words{1, 2, 0, 0, 0, 20, 6, 2, 0, 0, 0, 21, 6, 1, 1, 1, 2}),
              (Words{(uint32_t)p->opponent, p->counters[0][0], p->counters[0][1], p->counters[0][2], p->counters[0][3],
                     p->counters[0][4], p->counters[0][5], p->counters[1][0], p->counters[1][1], p->counters[1][2],
                     p->counters[1][3], p->counters[1][4], p->counters[1][5], p->seed, p->active, p->position,
                     p->state}));
    // Positions count from 1 while indexes count from 0, so index 3 has position 4.
    EXPECT_EQ(4u, MissionCliTournamentGetParty(GC_LOOPBACK_CUP, 2, 3)->position) << "numbered in arrival order";
    EXPECT_EQ(nullptr, MissionCliTournamentGetParty(GC_LOOPBACK_CUP, 2, 4));
    // The whole answer, however many rows it takes, is announced once.
    EXPECT_EQ((std::vector<Words>{{UI_MSG_TOURNAMENT_INSTANCE_CHANGED, GC_LOOPBACK_CUP, 2}}), Broadcasts());

    // Each hostile answer is dropped and logged; the instance keeps its four.
    auto begin = [](uint32_t t, uint32_t i, uint32_t n) { return CGcRecord(378).U32(t).U32(i).U32(n).Str(L"", 64); };
    // An answer is a 378 row with the party count, a 381 row for each party with its index from 0,
    // and a 379 row that closes it.
    auto end = [](uint32_t t, uint32_t i) { return CGcRecord(379).U32(t).U32(i); };
    const GcLoopbackTournamentParty party = GcLoopbackTournamentParties()[1];
    GcLoopbackTournamentParty       control = party;
    // The hex escape ends at the "n", which is no hex digit, so the name holds control character 7
    // in its middle.
    control.name = L"Bad\x0007name";
    // The cases run in order on one client. Those that send a party or end row without a beginning
    // rely on the earlier answers being over.
    const struct {
        std::vector<CGcRecord> rows;
        const wchar_t*         line;
    } cases[] = {
        {{begin(77, 1, 1)}, L"row 378 for 77 dropped: a tournament not listed"},
        {{begin(GC_LOOPBACK_CUP, 3, 1)}, L"row 378 for 31 dropped: no such instance"},
        {{begin(GC_LOOPBACK_CUP, 0, 1)}, L"row 378 for 31 dropped: no such instance"},
        {{begin(GC_LOOPBACK_CUP, 2, MISSION_TOURNAMENT_PARTIES_MAX + 1)}, L"dropped: too many parties"},
        {{begin(GC_LOOPBACK_CUP, 2, 2), GcLoopbackTournamentPartyRow(1, party), end(GC_LOOPBACK_CUP, 2)},
         L"dropped: a party out of order"},
        {{begin(GC_LOOPBACK_CUP, 2, 1), GcLoopbackTournamentPartyRow(0, party), GcLoopbackTournamentPartyRow(1, party)},
         L"dropped: a party out of order"},
        {{begin(GC_LOOPBACK_CUP, 2, 2), GcLoopbackTournamentPartyRow(0, party), end(GC_LOOPBACK_CUP, 2)},
         L"row 379 for 31 dropped: parties missing"},
        {{begin(GC_LOOPBACK_CUP, 2, 1), GcLoopbackTournamentPartyRow(0, control), end(GC_LOOPBACK_CUP, 2)},
         L"dropped: a name that is not plain text"},
        {{GcLoopbackTournamentPartyRow(0, party)}, L"row 381 for 0 dropped: no answer begun"},
        {{end(GC_LOOPBACK_CUP, 1)}, L"row 379 for 31 dropped: no such answer begun"},
        {{CGcRecord(380).U32(GC_LOOPBACK_CUP).U32(9).U32(0).Str(L"", 64)}, L"row 380 for 31 dropped: no such instance"},
        {{CGcRecord(376).U32(78)}, L"row 376 for 78 dropped: a tournament not listed"},
    };
    Broadcasts().clear();
    for (const auto& c : cases) {
        // Several cases expect the same words, so the lines are emptied each time; otherwise an
        // earlier case's line could satisfy a later one.
        Lines().clear();
        Rows(c.rows);
        EXPECT_TRUE(Logged(c.line)) << std::string(c.line, c.line + wcslen(c.line));
        // Some cases fail after their answer has begun, so the stored parties must stay untouched
        // until an end row is accepted.
        EXPECT_EQ(4u, MissionCliTournamentGetPartyCount(GC_LOOPBACK_CUP, 2));
    }
    EXPECT_TRUE(Broadcasts().empty());

    // An opponent that names no party of the answer reads as none.
    GcLoopbackTournamentParty lone = party;
    lone.opponent = 7;
    Lines().clear();
    Rows({begin(GC_LOOPBACK_CUP, 1, 1), GcLoopbackTournamentPartyRow(0, lone), end(GC_LOOPBACK_CUP, 1)});
    // The answer has one party, so 0 is its sole valid index and 7 becomes -1. The party itself is
    // kept.
    EXPECT_EQ(-1, MissionCliTournamentGetParty(GC_LOOPBACK_CUP, 1, 0)->opponent);
    EXPECT_TRUE(Logged(L"names opponent 7, read as none"));

    Row(GcLoopbackTournamentOwnEntry());
    EXPECT_EQ(1u, MissionCliTournamentGetOwnInstance(GC_LOOPBACK_TRIAL));
    // 0 means the player has no instance there, which works because instances count from 1.
    EXPECT_EQ(0u, MissionCliTournamentGetOwnInstance(GC_LOOPBACK_CUP));
    Row(CGcRecord(376).U32(GC_LOOPBACK_CUP));
    EXPECT_EQ(0u, MissionCliTournamentGetPartyCount(GC_LOOPBACK_CUP, 2)) << "the tournament's instances are forgotten";
}

TEST_F(AtnWindowTest, OpensTheEarliestTournamentAtTheRememberedOwnOrFirstInstance) {
    // Stored, own, expected: a stored instance up to the count (the last one
    // too) is kept; past it the player's own, else the first.
    const struct {
        uint32_t stored, own, instance;
    } cases[] = {{2, 0, 2}, {3, 1, 3}, {4, 2, 2}, {0, 0, 1}, {9, 0, 1}};
    for (const auto& c : cases) {
        Sent().clear();
        // Opening writes the chosen instance back to the context, so without the reset one case's
        // result would be the next case's stored value.
        AtnContextReset();
        if (c.stored)
            AtnContextSetInstance(2, c.stored);
        // Set even when it is 0, to clear the previous case's own instance.
        MissionCliSetTournamentOwnInstanceForTest(2, c.own);
        // Listed out of order on purpose: 2 and 3 both start at 800, before 1 at 900, and 2 has
        // the smaller id.
        Open({Tourn(1, 900, 2, 1, 3), Tourn(3, 800, 2, 1, 3), Tourn(2, 800, 2, 1, 3)});
        EXPECT_EQ((std::vector<Words>{{2, c.instance}}), Requests())
            << "the earliest start, then the smaller id; stored " << c.stored << ", own " << c.own;
        // The choice replaces a stored value that no longer fits: with three instances, a stored 4
        // and own 2, the context now holds 2.
        EXPECT_EQ(c.instance, AtnContextGetInstance(2));
        EXPECT_TRUE(FrameIsShown(Parties()));
        EXPECT_FALSE(FrameIsShown(Page(ATN_WINDOW_CHILD_LIST)));
        // The chooser's selection counts from 0, so instance 3 is item 2.
        EXPECT_EQ(c.instance - 1, CtlDropListGetSelection(PageChild(ATN_PAGE_CHILD_INSTANCE)));
        FrameDestroy(m_window);
    }
}

TEST_F(AtnWindowTest, ThePollAsksEveryFiveSecondsOnlyWhileThePartiesPageShows) {
    Open({Tourn(4, 800, 2, 1, 2)});
    // Opening has already sent a request; dropping it leaves the timer's alone.
    Sent().clear();
    Timer();
    EXPECT_EQ((std::vector<Words>{{4, 1}}), Requests());
    // The instance chooser opens instance 2 at once and remembers it.
    FrameNotifyParent(PageChild(ATN_PAGE_CHILD_INSTANCE), CTL_DROPLIST_NOTIFY_SELECTION, 1, 0);
    // Item 1 of the chooser is instance 2. The timer's request is still in the record, so the new
    // one follows it.
    EXPECT_EQ((std::vector<Words>{{4, 1}, {4, 2}}), Requests());
    EXPECT_EQ(2u, AtnContextGetInstance(4));
    // The sort menu's choice is kept in its value preference.
    FrameNotifyParent(PageChild(ATN_PAGE_CHILD_SORT), UICTLDROPMENU_NOTIFY_CHOSEN, ATN_SORT_PLAIN, 0);
    EXPECT_EQ(ATN_SORT_PLAIN, PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT));
    // Its button is drawn by the page's art, a 24 x 24 square in any room.
    uint32_t button = 0;
    FrameSendMsg(PageChild(ATN_PAGE_CHILD_SORT), UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &button);
    // The room offered is narrower and taller than the button, so neither side may follow it.
    const FrameSize side = FrameMeasureSize(button, {10, 50});
    EXPECT_EQ((std::vector<float>{24, 24}), (std::vector<float>{side.width, side.height}));
    // Back on the list no request goes out.
    FrameNotifyParent(PageChild(ATN_PAGE_CHILD_BACK), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_TRUE(FrameIsShown(Page(ATN_WINDOW_CHILD_LIST)));
    Sent().clear();
    Timer();
    EXPECT_TRUE(Requests().empty());
    // Starts at 0, so a query that nobody answers fails the check.
    uint32_t shown = 0;
    FrameBroadcastMsg(UI_MSG_TOURNAMENT_WINDOW_QUERY, nullptr, &shown);
    EXPECT_EQ(1u, shown);
}

TEST_F(AtnWindowTest, StageDecidesTheCategoriesAndAnEmptyInstanceSaysWhy) {
    // A, B and D are active and C is not. Kind 1 expects three rows below, kinds 0 and 2 all four.
    const MissionCliTournamentParty parties[] = {
        Party(L"A", 1, 1, 2), Party(L"B", 0, 1, 2), Party(L"C", -1, 0, 5), Party(L"D", -1, 1, 1),
    };
    // Period, round: stage; the categories (kind, rows) of the four parties.
    const struct {
        uint32_t           period, round;
        std::vector<Words> categories;
        uint32_t           emptyText;
    } cases[] = {
        {1, 0, {{0, 4}}, 61758},
        {2, 0, {{1, 3}}, 61759},
        {2, 2, {{1, 3}, {2, 4}}, 61759},
        {4, 4, {{2, 4}}, 61759},
    };
    for (const auto& c : cases) {
        // Each pass ends on instance 2, which the context remembers; without the reset the next
        // window would open there, on the empty instance.
        AtnContextReset();
        Open({Tourn(5, 800, c.period, c.round, 2)});
        MissionCliSetTournamentPartiesForTest(5, 1, parties, 4);
        MissionCliSetTournamentPartiesForTest(5, 2, nullptr, 0);
        // The parties were set after the window opened, so the page is told to read them again.
        FrameSendMsg(Parties(), ATN_PAGE_MSG_REFRESH, nullptr, nullptr);
        EXPECT_EQ(c.categories, Categories()) << "period " << c.period << " round " << c.round;
        FrameNotifyParent(PageChild(ATN_PAGE_CHILD_INSTANCE), CTL_DROPLIST_NOTIFY_SELECTION, 1, 0);
        const uint32_t list = PageChild(ATN_PAGE_CHILD_LIST);
        // Child 0 holds the rows and child 1 the text for an empty instance; one gives way to the
        // other.
        EXPECT_FALSE(FrameIsShown(FrameGetChild(list, 0)));
        const uint32_t empty = FrameGetChild(list, 1);
        EXPECT_TRUE(FrameIsShown(empty));
        TArray<wchar_t> coded;
        CtlTextGetCodedText(CtlViewGetPage(empty), &coded);
        // An empty array is compared as an empty string, so a missing text fails the check without
        // a null pointer being read.
        EXPECT_EQ(GmCoded(TextEncodeId(c.emptyText)), std::wstring(coded.Count() ? coded.Ptr() : L""));
        EXPECT_EQ(c.period != 1, FrameIsShown(PageChild(ATN_PAGE_CHILD_SORT)) != 0) << "no sort before the first round";
        FrameDestroy(m_window);
    }
}

TEST_F(AtnWindowTest, AVanishedTournamentGoesBackToTheListOrClosesTheWindow) {
    Open({Tourn(6, 800, 2, 1, 1), Tourn(7, 900, 2, 1, 1)});
    EXPECT_TRUE(FrameIsShown(PageChild(ATN_PAGE_CHILD_BACK)));
    const MissionCliTournament left = Tourn(7, 900, 2, 1, 1);
    MissionCliSetTournamentsForTest(&left, 1);
    Sent().clear();
    // Changing the test list is followed by this broadcast, which is what makes the window look
    // for its tournament again.
    FrameBroadcastMsg(UI_MSG_TOURNAMENTS_CHANGED, nullptr, nullptr);
    EXPECT_TRUE(Logged(L"Tournament: 6 is no longer listed"));
    EXPECT_EQ((std::vector<Words>{{7, 1}}), Requests())
        << "with the back button: the list, whose selection moves on to the tournament left";

    // Opened by the status line's button there is no back button: it closes.
    FrameSendMsg(m_window, ATN_WINDOW_MSG_OPEN, (void*)(uintptr_t)7, nullptr);
    EXPECT_TRUE(FrameIsShown(Parties()));
    EXPECT_FALSE(FrameIsShown(PageChild(ATN_PAGE_CHILD_BACK)));
    MissionCliSetTournamentsForTest(nullptr, 0);
    FrameBroadcastMsg(UI_MSG_TOURNAMENTS_CHANGED, nullptr, nullptr);
    // Closing may destroy the frame or hide it, and both pass. Validity is checked first, so a
    // dead id is not asked whether it is shown.
    EXPECT_FALSE(FrameIsValid(m_window) && FrameIsShown(m_window)) << "closed";
}

TEST_F(AtnWindowTest, TheStatusLinesButtonOpensTheWindowOnTheTournamentWithoutABackButton) {
    // Tournament 9 starts earlier and would be the default choice, so arriving at 8 shows that the
    // button's id decided.
    const MissionCliTournament tourns[] = {Tourn(8, 800, 2, 1, 2), Tourn(9, 700, 2, 1, 1)};
    MissionCliSetTournamentsForTest(tourns, 2);
    const uint32_t view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_THIRD, (void*)(uintptr_t)8, nullptr);
    m_window = DialogGetFrame(view, DLG_TOURNAMENTS);
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(FrameIsShown(Parties()));
    EXPECT_FALSE(FrameIsShown(PageChild(ATN_PAGE_CHILD_BACK)));
    // Stops the test here when nothing was sent, because back() on an empty vector is undefined.
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ((Words{8, 1}), Requests().back());
    FrameDestroy(view);
    // The view is destroyed by the test itself, and the dialog's id is dropped so that TearDown
    // does not try to destroy it.
    m_window = 0;
}

TEST_F(AtnWindowTest, AStatusLineNamingAnUnlistedTournamentOpensTheList) {
    const MissionCliTournament tourns[] = {Tourn(8, 800, 2, 1, 2)};
    MissionCliSetTournamentsForTest(tourns, 1);
    const uint32_t view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_THIRD, (void*)(uintptr_t)77, nullptr);
    m_window = DialogGetFrame(view, DLG_TOURNAMENTS);
    // The unknown id 77 must not keep the window from opening; it changes the page shown, not
    // whether there is a window.
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(FrameIsShown(Page(ATN_WINDOW_CHILD_LIST)));
    EXPECT_FALSE(FrameIsShown(Parties()));
    FrameDestroy(view);
    m_window = 0;
}

}  // namespace
