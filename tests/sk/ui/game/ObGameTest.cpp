// The observe-select window over the mission client's observable games:
// the list row as the server sends it (and hostile ones), the 15-second
// spacing of list requests, categories and their names, the random pool on
// a seeded generator, the window's selection and observe requests, a
// category's collapsed state and the card's running time.
#include "GmTestText.h"
#include "GmViewTestBase.h"

#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/const/ConstTime.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/ObGame.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcLoopbackObserve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// These three records are function-local statics because the hooks that fill them are plain
// function pointers and carry no context. They outlive a single test, so SetUp empties them.
std::vector<Words>&        Sent() { static std::vector<Words> s; return s; }
std::vector<std::wstring>& Lines() { static std::vector<std::wstring> l; return l; }
std::vector<uint32_t>&     Heard() { static std::vector<uint32_t> h; return h; }

// Copies the message into whole 32-bit words, so the test can read it after the sender's buffer is
// gone. Word 0 is the message code that SentOf filters on; a tail shorter than four bytes is cut
// off by the division.
void RecordSend(const void* record, uint32_t bytes) {
    Words w(bytes / 4);
    memcpy(w.data(), record, w.size() * 4);
    Sent().push_back(w);
}
// A null text is stored as an empty line, since building a std::wstring from a null pointer is
// undefined.
void RecordLine(uint32_t, const wchar_t* text) { Lines().push_back(text ? text : L""); }
// Matches a substring, so a test quotes just the telling part of a log line and not its prefix or
// numbers.
bool Logged(const wchar_t* part) {
    for (const std::wstring& l : Lines())
        if (l.find(part) != std::wstring::npos)
            return true;
    return false;
}
// Returns whole records in sending order, so comparing with {{148, 7}} checks the count, the code
// and the argument at once.
std::vector<Words> SentOf(uint32_t code) {
    std::vector<Words> out;
    for (const Words& w : Sent())
        if (!w.empty() && w[0] == code)
            out.push_back(w);
    return out;
}

// Both team names are filled whatever `teams` says. A lone-team game therefore still holds "Blue"
// in its second slot, and only teamCount tells the code under test to ignore it.
MissionCliObserveRecord Game(uint32_t key, uint32_t kind, uint32_t event, uint32_t minutes, uint32_t teams = 2) {
    MissionCliObserveRecord g = {};
    g.key = key;
    g.mission = 13;
    g.kind = kind;
    g.event = event;
    g.minutes = minutes;
    g.teamCount = teams;
    wcscpy(g.teams[0].name, L"Red");
    wcscpy(g.teams[1].name, L"Blue");
    return g;
}

// Holds what the tests share: an instance, a message channel, the send and log hooks, the random
// pool and a clock the test moves by hand. The hooks and the pool are global, so whatever SetUp
// installs, TearDown must take out again or it leaks into the next test.
class ObGameTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        uint32_t maxBytes = 0;
        m_channel = MsgChannelAcquire(0, nullptr, &maxBytes);
        // Emptied before the hooks go in, so a test counts only what it caused itself.
        Sent().clear();
        Lines().clear();
        Heard().clear();
        MissionCliSetSendForTest(RecordSend);
        LogSinkRegister(RecordLine);
        ObRandomPoolGet().Clear();
        // From here time moves through TimeAdvance, which lets the 15-second spacing and the
        // minute ticks be tested without waiting.
        TimeEnableContextClock();
    }
    void TearDown() override {
        // The window goes first, while the clock, the pool and the hooks it may use still stand.
        // The validity check is needed because tests also destroy m_window themselves without
        // zeroing it.
        if (m_window && FrameIsValid(m_window))
            FrameDestroy(m_window);
        TimeDisableContextClock();
        ObRandomPoolGet().Clear();
        LogSinkUnregister(RecordLine);
        MissionCliSetSendForTest(nullptr);
        // Set by only some tests but reset here for all, so a test that stops at a failed ASSERT
        // leaves no hook behind.
        MissionCliSetBroadcastForTest(nullptr);
        MissionCliSetObserveGamesForTest(nullptr, 0);
        if (m_channel)
            MsgChannelRelease(m_channel);
        m_instance.reset();
        GmViewFrameTest::TearDown();
    }
    // Feeds a record straight to the receive handler of message 411, as if the server had sent it.
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void Row(const CGcRecord& r) {
        const MsgRecvDef* def = MsgChannelGetRecvMsg(m_channel, 411);
        ASSERT_TRUE(def && def->dispatch);
        def->dispatch(r.Bytes().data(), nullptr);
    }
    void Open(const std::vector<MissionCliObserveRecord>& games) {
        MissionCliSetObserveGamesForTest(games.data(), (uint32_t)games.size());
        m_window = FrameCreate(0, 0, 0x7700, ObGameSelectProc, nullptr, nullptr);
    }
    // The list as the mission client now lists `games`.
    void Relist(const std::vector<MissionCliObserveRecord>& games) {
        // The table changes before the broadcast, so a window that reads it on this message finds
        // the new games.
        MissionCliSetObserveGamesForTest(games.data(), (uint32_t)games.size());
        FrameBroadcastMsg(UI_MSG_OBSERVE_LIST_UPDATED, nullptr, nullptr);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    // Walks from the window through the list child and its view to the page that holds the
    // categories. The frames are looked up anew on each call, so a relist cannot leave a test with
    // an old id.
    uint32_t Categories() const { return CtlViewGetPage(FrameGetChild(Child(OB_SELECT_CHILD_LIST), OB_LIST_CHILD_VIEW)); }
    // Items are numbered category + 1 because 0 means "no item" in a frame list; category 0 is
    // item 1.
    uint32_t Category(uint32_t category) const { return CtlFrameListGetItemFrameId(Categories(), category + 1); }
    // Inside a category the item number is the game's key. The result is 0 when the entry is gone.
    uint32_t Entry(uint32_t category, uint32_t key) const {
        return CtlFrameListGetItemFrameId(FrameGetChild(Category(category), OB_CATEGORY_CHILD_GAMES), key);
    }
    // The category numbers in list order.
    Words Order() const {
        Words out;
        const uint32_t list = Categories();
        // Starts at the first item and steps to the one after until 0 comes back; the - 1 undoes
        // the shift made in Category.
        for (uint32_t c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); c;
             c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, c, nullptr))
            out.push_back(c - 1);
        return out;
    }
    // A double click: the first press selects, the second is the double one.
    void DoubleClick(uint32_t category, uint32_t key) {
        FrameNotifyParent(Entry(category, key), 7, 0, 0);
        FrameNotifyParent(Entry(category, key), 8, 0, 0);
    }

    std::unique_ptr<GmTestInstance> m_instance;
    MsgChannel*                     m_channel = nullptr;
    uint32_t                        m_window = 0;
};

TEST_F(ObGameTest, TheListRowReadsEveryGameAndAHostileRowLeavesTheTableAsItWas) {
    // The broadcast is caught here instead of reaching frames, which lets the test count how often
    // the windows would be told.
    MissionCliSetBroadcastForTest([](uint32_t msg, void*) { Heard().push_back(msg); });
    Row(GcLoopbackObserveList(GcLoopbackObserveGames()));
    ASSERT_EQ(3u, MissionCliObserveGetCount());
    const MissionCliObserveRecord* arena = MissionCliObserveFindGame(GC_LOOPBACK_OBSERVE_ARENA);
    ASSERT_TRUE(arena);
    // Read in order: mission 13, 12 minutes, kind 9, event 0, two teams, then color 2 with a cape
    // and color 5 without one.
    EXPECT_EQ((Words{13, 12, 9, 0, 2, 2, 1, 5, 0}),
              (Words{arena->mission, arena->minutes, arena->kind, arena->event, arena->teamCount, arena->teams[0].colorId,
                     arena->teams[0].hasCape, arena->teams[1].colorId, arena->teams[1].hasCape}));
    EXPECT_EQ(std::wstring(L"Iron Wolves"), arena->teams[0].name);
    EXPECT_EQ(10u, arena->teams[0].cape[1]);
    EXPECT_EQ(1u, MissionCliObserveFindGame(GC_LOOPBACK_OBSERVE_LONE)->teamCount);
    EXPECT_EQ((Words{UI_MSG_OBSERVE_LIST_UPDATED}), Heard());

    // Each hostile row made through `with` starts as a copy of this valid game and changes one
    // thing, so the logged reason can come only from that change.
    GcLoopbackObserveGame good = GcLoopbackObserveGames()[1];
    auto                  with = [&](void (*change)(GcLoopbackObserveGame*)) {
        GcLoopbackObserveGame g = good;
        change(&g);
        return GcLoopbackObserveList({g});
    };
    std::string cut;
    GcLoopbackObserveBytes(good, &cut);
    // One word short, the game's fixed part still reads and the failure falls in its last team.
    // The 20-byte case below ends earlier and is reported as a cut game instead.
    cut.resize(cut.size() - 4);
    // Three teams and no teams test both sides of the 1..2 range. The last row announces 2000
    // bytes and carries none.
    const struct {
        CGcRecord      row;
        const wchar_t* line;
    } cases[] = {
        {CGcRecord(411).Arr(cut.data(), (uint32_t)cut.size(), 1024), L"dropped: a team that does not read"},
        {CGcRecord(411).Arr(cut.data(), 20, 1024), L"dropped: a game cut short"},
        {with([](GcLoopbackObserveGame* g) { g->key = 0; }), L"dropped: a game without a key"},
        {with([](GcLoopbackObserveGame* g) { g->teams.resize(3, g->teams[0]); }), L"a team count outside 1..2"},
        {with([](GcLoopbackObserveGame* g) { g->teams.clear(); }), L"a team count outside 1..2"},
        {with([](GcLoopbackObserveGame* g) { g->teams[0].name = L"Bad\x0001"; }), L"a team that does not read"},
        {GcLoopbackObserveList({good, good}), L"dropped: a repeated key"},
        {CGcRecord(411).U32(2000), L"dropped: 2000 bytes"},
    };
    for (const auto& c : cases) {
        // Cleared per case, so a line logged for an earlier row cannot satisfy this one.
        Lines().clear();
        Row(c.row);
        EXPECT_TRUE(Logged(c.line)) << std::string(c.line, c.line + wcslen(c.line));
        // Still the three games of the first row: a bad row is dropped whole, even where its first
        // game was good, as with the repeated key.
        EXPECT_EQ(3u, MissionCliObserveGetCount());
    }
    // The one broadcast is that of the first row; the eight dropped rows told nobody.
    EXPECT_EQ(1u, Heard().size());
    // An unknown kind is not an error. The row is accepted and replaces the table, so index 0 is
    // now this game.
    Row(with([](GcLoopbackObserveGame* g) { g->kind = 12; }));
    EXPECT_TRUE(Logged(L"has kind 12; listed as other"));
    EXPECT_EQ(OB_CATEGORY_OTHER, ObGameGetCategory(*MissionCliObserveGetGame(0)));
}

TEST_F(ObGameTest, ListRequestsComeFifteenSecondsApartAndOnlyListedGamesAreObserved) {
    MissionCliSetObserveGamesForTest(nullptr, 0);
    MissionCliSetBroadcastForTest([](uint32_t msg, void*) { Heard().push_back(msg); });
    MissionCliObserveRequestList();
    // Measured from the first request: at 14999 ms nothing is sent and a broadcast goes out
    // instead, at 15000 ms the second request is sent.
    TimeAdvance(14999);
    MissionCliObserveRequestList();
    EXPECT_EQ(1u, SentOf(150).size());
    EXPECT_EQ((Words{UI_MSG_OBSERVE_LIST_UPDATED}), Heard()) << "the early one refreshes from what is stored";
    TimeAdvance(1);
    MissionCliObserveRequestList();
    EXPECT_EQ(2u, SentOf(150).size());

    const MissionCliObserveRecord g = Game(7, 1, 0, 3);
    MissionCliSetObserveGamesForTest(&g, 1);
    // Key 8 is not in the table, so it leaves a log line and no message; key 7 gives the single
    // record {148, 7}.
    MissionCliObserveGame(8);
    MissionCliObserveGame(7);
    EXPECT_EQ((std::vector<Words>{{148, 7}}), SentOf(148));
    EXPECT_TRUE(Logged(L"game 8 is not listed"));
}

TEST(ObGameRules, CategoriesNamesAndPreferences) {
    // Kind 0 is split by its event: 5 and 24 give category 0, event 0 gives 10, 25 and 100 give
    // 12. The other kinds map to one category each.
    const struct {
        uint32_t kind, event, category;
    } cases[] = {{0, 5, 0},  {0, 24, 0}, {0, 0, 10}, {0, 25, 12}, {0, 100, 12}, {1, 0, 7}, {2, 0, 3},
                 {3, 0, 4},  {4, 0, 5},  {5, 0, 8},  {6, 0, 9},   {7, 0, 6},    {8, 0, 2}, {9, 0, 1},
                 {10, 0, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(c.category, ObGameGetCategory(Game(1, c.kind, c.event, 0))) << c.kind << "/" << c.event;
    // The tested values fit 27 + category: 0 gives 27 and 8 gives 35. Categories 9 and 10 leave
    // that sequence and give PREF_FLAGS.
    EXPECT_EQ(27u, ObGameCategoryGetPref(0));
    EXPECT_EQ(35u, ObGameCategoryGetPref(8));
    EXPECT_EQ((uint32_t)PREF_FLAGS, ObGameCategoryGetPref(9));
    EXPECT_EQ((uint32_t)PREF_FLAGS, ObGameCategoryGetPref(10));
}

TEST_F(ObGameTest, CategoryNamesAndTitlesAreCodedTextWithLiteralNames) {
    EXPECT_EQ(GmCoded(TextEncodeId(2663)), ObGameGetCategoryName(Game(1, 0, 5, 0)));
    EXPECT_EQ(GmCoded(TextEncode(2670, {TextParam(TEXT_PARAM_NUM1, 0)})), ObGameGetCategoryName(Game(1, 0, 0, 0)));
    EXPECT_EQ(GmCoded(TextEncodeId(6109)), ObGameGetCategoryName(Game(1, 9, 0, 0)));
    EXPECT_EQ(GmCoded(TextEncodeId(3)), ObGameGetCategoryName(Game(1, 11, 0, 0)));
    MissionCliObserveRecord g = Game(1, 9, 0, 0, 1);
    // A name that looks like a text parameter. Were it not encoded as a literal, it could be
    // replaced when the title is decoded.
    wcscpy(g.teams[0].name, L"%num1%");
    // TextParam gets raw pointers into these strings, so they are held in variables that outlive
    // the encoding.
    const std::wstring one = GmCoded(GmLiteral(L"%num1%")), none = GmCoded(TextEncodeId(834));
    EXPECT_EQ(GmCoded(TextEncode(835, {TextParam(TEXT_PARAM_CODED1, one.c_str()),
                                       TextParam(TEXT_PARAM_CODED1 + 1, none.c_str())})),
              ObGameGetTitle(g))
        << "a name is literal text and a lone team faces no one";
    // A team count of 3 has no title form and falls back to text 3, as the unknown kind 11 does
    // for its category name.
    EXPECT_EQ(GmCoded(TextEncodeId(3)), ObGameGetTitle(Game(1, 9, 0, 0, 3)));
}

TEST(ObGamePool, EachGameOnceThenNeverTheSameTwiceAndNeverACollapsedOne) {
    ObRandomPool pool;
    uint32_t     seed = 12345;
    // Replaces the pool's generator with a fixed sequence, so a failing pick repeats on each run.
    // The unsigned product wraps, and `seed` is captured by reference so it advances with each
    // call.
    pool.rand = [&] { return seed = seed * 1103515245u + 12345u; };
    pool.Update({1, 2, 3});
    std::vector<uint32_t> first;
    for (int i = 0; i < 3; ++i)
        first.push_back(pool.Pick({}));
    // The order of the first round is random, so only the set of keys is compared.
    std::vector<uint32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), sorted) << "each game once";
    // Carried over from the first round, so the step from "each once" to free picking is checked
    // for a repeat as well.
    uint32_t last = first.back();
    for (int i = 0; i < 30; ++i) {
        const uint32_t next = pool.Pick({});
        EXPECT_NE(0u, next);
        EXPECT_NE(last, next) << "pick " << i;
        last = next;
    }
    for (int i = 0; i < 10; ++i) {
        // The argument lists the keys to leave out. Games 1 and 3 remain, so a pick must still
        // succeed.
        const uint32_t next = pool.Pick({2});
        EXPECT_NE(2u, next) << "a collapsed game is never picked";
        EXPECT_NE(0u, next);
    }
    // Drops 1 and 3, keeps 2 as already picked and adds 4 as unpicked; 4 must win whatever the
    // generator returns.
    pool.Update({2, 4});
    EXPECT_EQ(4u, pool.Pick({})) << "a new game comes before those already picked";
    // 0 can stand for "no game" because list rows with key 0 are refused.
    EXPECT_EQ(0u, pool.Pick({2, 4})) << "nothing left outside the collapsed games";
    ObRandomPool empty;
    EXPECT_EQ(0u, empty.Pick({}));
}

TEST_F(ObGameTest, TheWindowListsByCategorySelectsTheFirstGameAndObservesOnceUntilTheRequestEnds) {
    Open({Game(11, 1, 0, 8), Game(12, 9, 0, 30), Game(13, 9, 0, 4)});
    // Opening the window asks for the list by itself.
    EXPECT_EQ(1u, SentOf(150).size());
    Relist({Game(11, 1, 0, 8), Game(12, 9, 0, 30), Game(13, 9, 0, 4)});
    // Game 11 was given first, yet its category comes second: the list is ordered by category
    // number, not by arrival.
    EXPECT_EQ((Words{1, 7}), Order()) << "kind 9 is category 1, kind 1 category 7";
    const uint32_t games = FrameGetChild(Category(1), OB_CATEGORY_CHILD_GAMES);
    EXPECT_EQ(13u, CtlFrameListGetRelatedItem(games, CTL_FRAMELIST_FIRST, 0, nullptr)) << "the shortest running first";
    EXPECT_TRUE(FrameIsEnabled(Child(OB_SELECT_CHILD_OBSERVE)));
    EXPECT_TRUE(FrameIsShown(Child(OB_SELECT_CHILD_LIST)));

    // Two double clicks with no end of request between them; the second must send nothing.
    DoubleClick(7, 11);
    DoubleClick(7, 11);
    EXPECT_EQ((std::vector<Words>{{148, 11}}), SentOf(148)) << "busy after the first";
    EXPECT_FALSE(FrameIsEnabled(Child(OB_SELECT_CHILD_OBSERVE)));
    FrameBroadcastMsg(UI_MSG_OBSERVE_REQUEST_ENDED, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(Child(OB_SELECT_CHILD_OBSERVE)));

    // The selected game goes: the selection moves to the first shown game.
    Relist({Game(12, 9, 0, 30), Game(13, 9, 0, 4)});
    EXPECT_EQ(0u, Category(7)) << "a category left empty goes";
    Sent().clear();
    DoubleClick(1, 13);
    EXPECT_EQ((std::vector<Words>{{148, 13}}), SentOf(148));

    // A second window within 15 s asks for nothing new.
    FrameDestroy(m_window);
    Sent().clear();
    Open({Game(12, 9, 0, 30)});
    EXPECT_TRUE(SentOf(150).empty());
    Relist({});
    EXPECT_FALSE(FrameIsShown(Child(OB_SELECT_CHILD_LIST)));
    EXPECT_TRUE(FrameIsShown(Child(OB_SELECT_CHILD_EMPTY)));
}

TEST_F(ObGameTest, ACollapsedCategoryIsRememberedAndKeptOutOfTheRandomPicks) {
    Open({Game(21, 2, 0, 5), Game(22, 9, 0, 5)});
    Relist({Game(21, 2, 0, 5), Game(22, 9, 0, 5)});
    // Sent as the header itself would send it; kind 2 is category 3.
    FrameNotifyParent(FrameGetChild(Category(3), OB_CATEGORY_CHILD_HEADER), UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    EXPECT_EQ(1u, PrefGetFlag(30)) << "category 3 keeps its state in flag preference 30";
    Sent().clear();
    for (int i = 0; i < 4; ++i) {
        FrameNotifyParent(Child(OB_SELECT_CHILD_AUTO), OB_AUTO_NOTIFY_ELAPSED, 0, 0);
        // Ends the request each round. Without it the busy state could hide a repeated pick, and
        // the test would pass for the wrong reason.
        FrameBroadcastMsg(UI_MSG_OBSERVE_REQUEST_ENDED, nullptr, nullptr);
    }
    // Only game 22 is open to picking. The first round observes it, and the next three find no
    // other game and send nothing.
    EXPECT_EQ((std::vector<Words>{{148, 22}}), SentOf(148))
        << "the open game once, never twice in a row, the collapsed one never";
    FrameDestroy(m_window);
    // Moves past the request spacing before the second window opens. The collapsed state can come
    // only from the preference, as the first window is gone.
    TimeAdvance(15000);
    Open({Game(21, 2, 0, 5)});
    Relist({Game(21, 2, 0, 5)});
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Category(3), OB_CATEGORY_CHILD_GAMES))) << "it opens collapsed";
}

TEST_F(ObGameTest, TheCardAddsAMinuteAtTheFirstTickAfterAFullMinute) {
    const MissionCliObserveRecord g = Game(31, 9, 0, 5);
    MissionCliSetObserveGamesForTest(&g, 1);
    m_window = FrameCreate(0, 0, 0x7800, ObGameCardProc, nullptr, nullptr);
    // The key travels in the pointer argument itself; it is not an address.
    FrameSendMsg(m_window, OB_CARD_MSG_SET, (void*)(uintptr_t)31, nullptr);
    const uint32_t time = FrameGetChild(m_window, OB_CARD_CHILD_TIME);
    auto           text = [&] {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(time, &coded);
        return std::wstring(coded.Count() ? coded.Ptr() : L"");
    };
    // Builds the expected text as the card nests it: the elapsed time, given in seconds, is coded
    // first and then placed as a parameter of text 829.
    auto want = [](uint32_t minutes) {
        const std::wstring elapsed = GmCoded(ConstTimeFormatElapsed(minutes * 60, 0));
        return GmCoded(TextEncode(829, {TextParam(TEXT_PARAM_CODED1, elapsed.c_str())}));
    };
    EXPECT_EQ(want(5), text());
    FrameMsgTimer tick = {};
    tick.code = OB_CARD_TIMER;
    TimeAdvance(30000);
    // The timer message is dispatched by hand after each step. At 30 s the card still shows 5
    // minutes; at 60 s a full minute has passed and it shows 6.
    FrameMsgDispatch(FrameLookup(m_window), FRAME_MSG_TIMER, &tick, nullptr);
    EXPECT_EQ(want(5), text());
    TimeAdvance(30000);
    FrameMsgDispatch(FrameLookup(m_window), FRAME_MSG_TIMER, &tick, nullptr);
    EXPECT_EQ(want(6), text());
    // A null argument is key 0, which empties the card and hides its time.
    FrameSendMsg(m_window, OB_CARD_MSG_SET, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(time));
}

}  // namespace

// Events name their categories and entries from the event table; an event
// the table does not name shows its number.
TEST_F(ObGameTest, EventsAreNamedByTheirTableElseByTheirNumber) {
    auto number = [](uint32_t e) { return GmCoded(TextEncode(2670, {TextParam(TEXT_PARAM_NUM1, e)})); };
    auto named = [](uint32_t text) { return GmCoded(TextEncodeId(text)); };
    // Category and entry names are looked up separately: event 9 has a category text but shows its
    // number as an entry, while events 0 and 30 show their number in both.
    const struct {
        uint32_t     event;
        std::wstring category, name;
    } cases[] = {
        {5, named(2663), named(6114)}, {9, named(2663), number(9)},     {0, number(0), number(0)},
        {100, named(6118), named(6118)}, {30, number(30), number(30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.category, ObGameGetCategoryName(Game(1, 0, c.event, 0))) << c.event;
        EXPECT_EQ(c.name, ObGameGetEventName(Game(1, 0, c.event, 0))) << c.event;
    }

    // A special event's entry: its event line by name, placed by the entry's
    // form where the form has a control for it, by the entry elsewhere.
    const uint32_t   scratch = FrameCreate(0, 0, 0x7701, FrameDefProc, nullptr, nullptr);
    // Gives a place to the event line alone, 50 wide. The title is left out on purpose, so that
    // the entry has to place it.
    const FormControl event = {OB_ENTRY_CHILD_EVENT, 100, 0, 50, 14, FORM_CTL_LEFT | FORM_CTL_TOP, 0, 0};
    FrameDefineForm(scratch, L"ObGameEntry-SpecialEvent", 300, 28, 1, &event);
    FrameDestroy(scratch);
    Open({Game(41, 0, 5, 3)});
    Relist({Game(41, 0, 5, 3)});
    const uint32_t entry = Entry(0, 41);
    ASSERT_TRUE(entry);
    TArray<wchar_t> coded;
    CtlTextGetCodedText(FrameGetChild(entry, OB_ENTRY_CHILD_EVENT), &coded);
    EXPECT_EQ(named(6114), std::wstring(coded.Count() ? coded.Ptr() : L""));
    FrameSetRect(m_window, {0, 0}, {400, 460});
    // The rectangles are read only after this pass has applied the new window size.
    FrameRectLayoutPass();
    const FrameRect line = FrameGetRect(FrameGetChild(entry, OB_ENTRY_CHILD_EVENT));
    const FrameRect title = FrameGetRect(FrameGetChild(entry, OB_ENTRY_CHILD_TITLE));
    EXPECT_EQ(50.0f, line.right - line.left) << "the form's width";
    EXPECT_GT(title.right - title.left, 100.0f) << "the title, without a control, fills the entry";
}
