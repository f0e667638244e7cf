// The feat board over the mission client's feat cache, whose 147 requests are
// recorded: the rows that fill the cache (and the hostile ones it drops), the
// 60 s cache, the board's requests on open, page change and timer, its
// entries, and the detail tooltip's medal, line and member names.
#include "../GmViewTestBase.h"

#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "sk/ui/game/feat/FeatBoard.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/engine/controls/CtlTextRead.h"
#include "tests/support/GcLoopbackFeats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each record the mission client sends, split into 4-byte words, so a request reads as {147,
// class, category}.
std::vector<std::vector<uint32_t>> s_sent;
std::vector<std::pair<uint32_t, uint32_t>> s_ready;
// Milliseconds handed to the cache as its clock. It moves only when a test assigns it, so list
// ages are exact.
uint32_t                           s_now = 0;
uint32_t                           s_logged = 0;

// A row in the decoded slot layout: the code, then 4-byte slots; a string
// of 20 characters takes 10 slots.
struct Row {
    // The constructor puts the code in slot 0 and each call appends after it, so the order of the
    // calls is the wire order of the fields.
    std::vector<uint32_t> words;
    explicit Row(uint32_t code) : words{code} {}
    Row& U32(uint32_t v) {
        words.push_back(v);
        return *this;
    }
    Row& Str(const std::wstring& s) {
        // Zero-filled, so a short name is padded to its full ten slots. A longer one is cut at 20
        // characters, and the slots after it keep their place.
        std::vector<uint16_t> units(MISSION_FEAT_NAME_CHARS, 0);  // 20 characters: 10 slots
        for (size_t i = 0; i < s.size() && i < units.size(); ++i)
            units[i] = (uint16_t)s[i];
        const uint32_t* w = (const uint32_t*)units.data();
        words.insert(words.end(), w, w + MISSION_FEAT_NAME_CHARS / 2);
        return *this;
    }
};
// The cache's notices go out as frame broadcasts, which is how both the test's listener and the
// board hear of a finished list.
void Feed(const Row& r) {
    MissionFeatsOnRow(r.words.data(), [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
}
// Class in the upper bits, category in the low byte: class 2, category 1 gives 0x201.
uint32_t Key(uint32_t featClass, uint32_t category) { return featClass << 8 | category; }
// The argument order differs from the row's: the row carries position, score and detail flag first
// and the name last.
void     Entry(const std::wstring& name, uint32_t position, uint32_t score, bool detail = false) {
    Feed(Row(433).U32(position).U32(score).U32(detail ? 1 : 0).Str(name));
}
// The row names no entry. It belongs to the entry fed just before it, so it must follow that entry
// directly.
void Member(const std::wstring& name) { Feed(Row(386).Str(name)); }
void Begin(uint32_t featClass, uint32_t category, uint32_t count = 1) {
    Feed(Row(404).U32(featClass).U32(category).U32(count));
}
// The closing row packs class and category into one key, while the opening row sends them as two
// slots. Both must name the same list for it to be accepted.
void End(uint32_t featClass, uint32_t category) { Feed(Row(432).U32(Key(featClass, category))); }
// A list of `count` entries at positions 0, 1, ...; the first has details
// and the given members.
void List(uint32_t featClass, uint32_t category, uint32_t count, std::vector<std::wstring> members = {}) {
    Begin(featClass, category, count);
    for (uint32_t i = 0; i < count; ++i) {
        Entry(L"Team " + std::to_wstring(i), i, 1000 - i, i == 0);
        // Members go out before the second entry is fed; later they would count towards another
        // entry.
        for (size_t m = 0; i == 0 && m < members.size(); ++m)
            Member(members[m]);
    }
    End(featClass, category);
}

class FeatBoardTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        // The cache outlives a single test, so it is emptied both here and in TearDown.
        MissionFeatsReset();
        s_sent.clear();
        s_ready.clear();
        s_now = 0;
        s_logged = 0;
        // The hooks are lambdas without captures, which is why what they record lives at file
        // scope and is cleared for each test.
        MissionCliSetSendForTest([](const void* record, uint32_t bytes) {
            s_sent.emplace_back((const uint32_t*)record, (const uint32_t*)record + bytes / 4);
        });
        MissionCliFeatSetClockForTest([] { return s_now; });
        LogSinkRegister(CountLog);
        // A bare frame that notes each list-ready broadcast. Messages below FRAME_MSG_EX still go
        // to the default procedure, which gives the frame its ordinary handling.
        m_listener = FrameCreate(0, 0, 77, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
            if (hdr->msgId == UI_MSG_FEAT_LIST_READY && param)
                s_ready.push_back({((const MissionFeatListReady*)param)->featClass,
                                   ((const MissionFeatListReady*)param)->category});
            return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
        }, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_FEAT_LIST_READY);
    }
    void TearDown() override {
        // Frames go first, while the hooks and the base fixture are still in place. An id of 0 was
        // not created, and the validity check skips frames already gone.
        for (uint32_t f : {m_board, m_detail, m_listener})
            if (f && FrameIsValid(f))
                FrameDestroy(f);
        LogSinkUnregister(CountLog);
        MissionCliSetSendForTest(nullptr);
        MissionCliFeatSetClockForTest(nullptr);
        MissionFeatsReset();
        GmViewFrameTest::TearDown();
    }
    static void CountLog(uint32_t, const wchar_t*) { ++s_logged; }

    void Open(uint32_t agent, uint32_t featClass) {
        // The board is created once and reused, so a second Open tests how a live board takes a
        // new class.
        if (!m_board)
            m_board = FrameCreate(0, 0x20, 12, FeatBoardProc, nullptr, L"FeatBoard");
        uint32_t words[2] = {agent, featClass};
        FrameBroadcastMsg(UI_MSG_FEAT_BOARD_OPEN, words, nullptr);
    }
    uint32_t Pages() const { return FrameGetChild(m_board, FEAT_BOARD_CHILD_PAGES); }
    // The category doubles as the page index, and each page holds its own list control.
    uint32_t ListOf(uint32_t category) const {
        return FrameGetChild(CtlPageGetPageFrame(Pages(), (int32_t)category), FEAT_PAGE_CHILD_LIST);
    }
    // Sends to one frame directly, without a broadcast, so a timer message can be delivered
    // without waiting for a timer.
    void Dispatch(uint32_t frame, uint32_t msg, void* param) {
        FrameMsgDispatch(FrameLookup(frame), msg, param, nullptr);
    }

    uint32_t m_board = 0, m_detail = 0, m_listener = 0;
};

// --- The cache -------------------------------------------------------------------------------

TEST_F(FeatBoardTest, RowsFillTheCacheAndHostileRowsAreDropped) {
    List(2, 1, 3, {L"Wren", L"Bram"});
    // Three entries and two members give one notice, since it marks the finished list and not each
    // row.
    ASSERT_EQ(1u, s_ready.size());
    EXPECT_EQ(std::make_pair(2u, 1u), s_ready[0]);
    const MissionCliFeat* first = MissionCliFeatGet(2, 1, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(L"Team 0", first->name);
    EXPECT_EQ(1u, first->hasDetail);
    EXPECT_EQ(2u, first->memberCount);
    EXPECT_EQ(L"Bram", first->members[1]);
    // In List position and index coincide, so position 2 is the third entry, with score 1000 - 2 =
    // 998.
    EXPECT_EQ(998u, MissionCliFeatFind(2, 1, 2)->score);
    // Index 3 is one past the end of a three-entry list. That and an out-of-range class both give
    // null.
    EXPECT_FALSE(MissionCliFeatGet(2, 1, 3));
    EXPECT_FALSE(MissionCliFeatGet(13, 0, 0));

    // The cases share one cache with no reset between them, so a list wrongly kept by one would
    // also fail those after it.
    const struct {
        const char*           what;
        std::function<void()> rows;
    } hostile[] = {
        {"class 13", [] { Begin(13, 0); Entry(L"A", 0, 1); End(13, 0); }},
        {"category 3", [] { Begin(0, 3); End(0, 3); }},
        {"101 entries announced", [] { Begin(0, 0, 101); Entry(L"A", 0, 1); End(0, 0); }},
        {"entry without a list", [] { Entry(L"A", 0, 1); End(0, 0); }},
        {"ninth member", [] {
             Begin(0, 0);
             Entry(L"A", 0, 1, true);
             for (int m = 0; m < 9; ++m)
                 Member(L"M");
             End(0, 0);
         }},
        {"end of another list", [] { Begin(0, 0); End(0, 1); }},
        {"control character in a name", [] {
             Begin(0, 0);
             Entry(L"A\x01", 0, 1);
             End(0, 0);
         }},
    };
    for (const auto& h : hostile) {
        s_ready.clear();
        s_logged = 0;
        h.rows();
        EXPECT_TRUE(s_ready.empty()) << h.what;
        // At least one line, not an exact count, because a refused opening row can leave the rows
        // after it to be refused and logged too.
        EXPECT_GE(s_logged, 1u) << h.what;
        EXPECT_FALSE(MissionCliFeatGet(0, 0, 0)) << h.what;
    }
}

TEST_F(FeatBoardTest, ListsYoungerThanAMinuteAreAnsweredAtOnce) {
    MissionCliFeatRequest(4, 2);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{147, 4, 2}}), s_sent);
    s_now = 1000;
    List(4, 2, 1);
    s_sent.clear();
    s_ready.clear();
    // Age counts from the list's arrival at 1000, not from the request at 0. At 60999 it is 59999
    // ms old and answered by a ready notice with nothing sent; at 61000 it is asked for again.
    s_now = 1000 + 59999;
    MissionCliFeatRequest(4, 2);
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ(1u, s_ready.size());
    s_now = 1000 + 60000;
    MissionCliFeatRequest(4, 2);
    EXPECT_EQ(1u, s_sent.size()) << "a minute old: asked again";
    MissionCliFeatRequest(13, 0);
    MissionCliFeatRequest(0, 3);
    EXPECT_EQ(1u, s_sent.size()) << "no such list";
}

TEST_F(FeatBoardTest, TheLoopbackAnswersEachCategoryWithOneDetailedEntry) {
    // Stands in for the server side: whatever the loopback sends is fed straight into the cache,
    // so the answer is there when the call returns.
    struct Server {
        void Send(const CGcRecord& r) {
            MissionFeatsOnRow(r.Bytes().data(), [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        }
    } server;
    for (uint32_t category = 0; category < MISSION_FEAT_CATEGORIES; ++category) {
        GcTestRecord r;
        r.code = 147;
        const uint32_t words[3] = {147, GC_LOOPBACK_FEAT_CLASS, category};
        r.bytes.assign((const char*)words, sizeof(words));
        EXPECT_NE("", GcLoopbackFeatsHear(server, r));
        const MissionCliFeat* first = MissionCliFeatGet(GC_LOOPBACK_FEAT_CLASS, category, 0);
        ASSERT_TRUE(first) << category;
        EXPECT_EQ(L"Lantern Keepers", first->name);
        EXPECT_EQ(3u, first->memberCount);
        // Category 0 has four entries, category 1 three and category 2 two, so 3 - category is the
        // last index and 4 - category is one past it.
        EXPECT_TRUE(MissionCliFeatGet(GC_LOOPBACK_FEAT_CLASS, category, 3 - category));
        EXPECT_FALSE(MissionCliFeatGet(GC_LOOPBACK_FEAT_CLASS, category, 4 - category));
    }
    EXPECT_EQ(3u, s_ready.size());
}

// --- The board -------------------------------------------------------------------------------

TEST_F(FeatBoardTest, TheBoardAsksOnOpenPageChangeAndTimerAndFillsItsPage) {
    Open(0, 2);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{147, 2, 0}}), s_sent);
    // The refused class sends nothing and leaves the board on class 2, which the list fed for
    // class 2 below then fills.
    Open(0, 13);
    EXPECT_EQ(1u, s_sent.size()) << "class 13 is no feat class";

    List(3, 0, 2);
    EXPECT_TRUE(CtlFrameListIsEmpty(ListOf(0))) << "another class's list is ignored";
    List(2, 0, 5);
    const uint32_t list = ListOf(0);
    // The first three positions show a medal whose image index equals the position, in place of a
    // rank number.
    for (uint32_t p : {0u, 1u, 2u}) {
        const uint32_t entry = CtlFrameListGetItemFrameId(list, p);
        ASSERT_TRUE(entry) << p;
        EXPECT_TRUE(FrameGetChild(entry, FEAT_ENTRY_CHILD_MEDAL)) << "medal at " << p;
        EXPECT_EQ((int32_t)p, CtlImageListGetIndex(FrameGetChild(entry, FEAT_ENTRY_CHILD_MEDAL)));
        EXPECT_FALSE(FrameGetChild(entry, FEAT_ENTRY_CHILD_RANK));
    }
    // Positions count from 0 and ranks from 1, so position 3 reads as 4.
    const uint32_t fourth = CtlFrameListGetItemFrameId(list, 3);
    EXPECT_EQ(std::wstring(TextEncode(27505, {TextParam(TEXT_PARAM_NUM1, 4)})),
              CtlTestCodedText(FrameGetChild(fourth, FEAT_ENTRY_CHILD_RANK)));
    EXPECT_TRUE(FrameHasTooltip(CtlFrameListGetItemFrameId(list, 0)));
    EXPECT_FALSE(FrameHasTooltip(fourth)) << "no details, no tooltip";
    List(2, 0, 2);
    EXPECT_FALSE(CtlFrameListGetItemFrameId(list, 3)) << "the page is cleared and refilled";

    s_sent.clear();
    s_now = 100000;
    CtlPageSelectPage(Pages(), 1);
    // The page control's notice is sent by hand after the switch. The two steps together must
    // yield exactly one request.
    FrameNotifyParent(Pages(), CTL_PAGE_NOTIFY_SELECTED, 1, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{147, 2, 1}}), s_sent);
    // No list has arrived for category 1, so the cache cannot answer and the timer's request is
    // sent as well.
    FrameMsgTimer timer = {FEAT_BOARD_TIMER, 30};
    Dispatch(m_board, FRAME_MSG_TIMER, &timer);
    EXPECT_EQ(2u, s_sent.size()) << "the timer asks for the shown page again";
}

// --- The detail tooltip ----------------------------------------------------------------------

TEST_F(FeatBoardTest, TheDetailShowsMedalRankAndWrapsItsMembers) {
    FeatDetailParam gone = {2, 0, 0};
    m_detail = FrameCreate(0, 0, 5, FeatDetailProc, &gone, nullptr);
    EXPECT_FALSE(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_MEDAL)) << "a record the cache does not hold: empty";
    // TearDown destroys only the id held last, so each tooltip is destroyed before m_detail is
    // reused.
    FrameDestroy(m_detail);

    Begin(2, 0, 2);
    Entry(L"Solo", 5, 77, true);
    Member(L"Wren");
    Entry(L"Crowd", 6, 70, true);
    for (int m = 0; m < 8; ++m)
        Member(L"Member number " + std::to_wstring(m));
    End(2, 0);

    // The third field is the entry's position, 5, not its index in the list, which is 0.
    FeatDetailParam solo = {2, 0, 5};
    m_detail = FrameCreate(0, 0, 5, FeatDetailProc, &solo, nullptr);
    EXPECT_EQ(3, CtlImageListGetIndex(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_MEDAL)));
    // The line holds more than the rank, so the coded rank text, 5 + 1 = 6, is searched for inside
    // it.
    EXPECT_NE(std::wstring::npos, CtlTestCodedText(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_LINE))
                                      .find(TextEncode(27505, {TextParam(TEXT_PARAM_NUM1, 6)})));
    EXPECT_TRUE(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_NAMES));
    EXPECT_FALSE(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_BULLETS)) << "one name, no bullet";
    FrameDestroy(m_detail);

    FeatDetailParam crowd = {2, 0, 6};
    m_detail = FrameCreate(0, 0, 5, FeatDetailProc, &crowd, nullptr);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_TRUE(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_NAMES + k)) << k;
    // Bullets stand between names, so eight names have at most seven, with indices 0 to 6.
    EXPECT_FALSE(FrameGetChild(m_detail, FEAT_DETAIL_CHILD_BULLETS + 7));
}

TEST(FeatDetailFlow, NamesWrapAndTheBulletBeforeAWrappedNameIsHidden) {
    const FrameSize wide = {154, 22}, narrow = {50, 22};
    // Bit k of the mask is the bullet between names k and k + 1. With four narrow names the first
    // three take 172, and 172 + 11 + 50 = 233 exceeds 224, so the fourth wraps, bit 2 stays clear
    // and the height is two lines of 22.
    const struct {
        std::vector<FrameSize> names;
        uint32_t               bullets;
        float                  height;
    } cases[] = {
        {{narrow}, 0, 22},
        {{narrow, narrow, narrow}, 0x3, 22},                            // 50 + 11 + 50 + 11 + 50 fit in 224
        {{narrow, narrow, narrow, narrow}, 0x3, 44},                    // the fourth wraps
        {std::vector<FrameSize>(8, wide), 0, 8 * 22},                   // every name on a line of its own
        {{narrow, wide, narrow}, 0x1, 44},                              // 61 + 154 fit, the third wraps
    };
    for (const auto& c : cases) {
        const FeatNameFlow flow = FeatDetailFlowNames(c.names.data(), (uint32_t)c.names.size(), 0, 224, 100);
        EXPECT_EQ(c.bullets, flow.bulletsShown) << c.names.size();
        EXPECT_EQ(c.height, flow.height) << c.names.size();
    }
    // The temporary vector lives until the end of this statement, long enough for the call to read
    // its sizes.
    const FeatNameFlow two = FeatDetailFlowNames(std::vector<FrameSize>{narrow, narrow}.data(), 2, 0, 224, 100);
    EXPECT_EQ(61.0f, two.names[1].x) << "50 + 2 + 7 + 2";
    // y grows upwards: the first line hangs below the top at 100, so its lower edge is 100 - 22 =
    // 78.
    EXPECT_EQ(78.0f, two.names[0].y);
}

}  // namespace
