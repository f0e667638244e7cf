// The attributes window: the rules of its bars and rank buttons as tables,
// and the window, its faction and title pages and the attribute list on the
// frame tests' root over the real character and mission clients with a
// recording session (the records sent, the broadcasts reaching the frames).
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlProgress.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/game/GmAttrib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using CharClient::AttribEntry;

namespace {

// Works in two layers. The GmAttribRules tests pass plain numbers to the rule functions and need
// no frames. The GmAttribTest tests feed data to the clients through calls such as CharCliOnStats
// and AttribSet, let the resulting broadcasts update the frames, and then read the frames or the
// records that the controlled character captured. Here NONE stands for a term or next tier that
// does not exist.
constexpr uint32_t NONE = 0xffffffffu;

TEST(GmAttribRules, TheExperienceBarIsTheLevelsSpanClampedAndFullAtTheLastLevel) {
    struct Case {
        uint32_t experience, start, term, max, value;
        const char* what;
    } cases[] = {
        {5000, 4600, 7800, 3200, 400, "inside the level"},
        {4600, 4600, 7800, 3200, 0, "at its start"},
        {7800, 4600, 7800, 3200, 3200, "at its term"},
        {100, 4600, 7800, 3200, 0, "below the level: its start"},
        {9000, 4600, 7800, 3200, 3200, "above the level: its term, never past the maximum"},
        {1u << 31, 4000000000u, NONE, 1, 1, "the last level: 1 of 1"},
        {5, 10, 10, 1, 1, "an empty level: 1 of 1, no division by its span"},
    };
    // The maximum is term minus start and the value is the clamped experience minus start: 5000 -
    // 4600 = 400 of 3200, while 9000 is first cut to 7800 and gives 3200. In the last-level row
    // the experience is below the start and the bar is still full, so a term of NONE has to be
    // decided before any clamping.
    for (const Case& c : cases) {
        GmAttribBar bar = GmAttribExperienceBar(c.experience, c.start, c.term);
        EXPECT_EQ(c.max, bar.max) << c.what;
        EXPECT_EQ(c.value, bar.value) << c.what;
    }
}

TEST(GmAttribRules, RankButtonsByRankPointsMapAndFlags) {
    const uint32_t OUT = 0, GAME = 1;
    // The refund is the label of the decrease button and the cost that of the increase button. A
    // cost of -1 means there is no higher rank, so 99 points do not bring the button back.
    struct Case {
        int32_t  base, refund, cost, points;
        uint32_t map;
        bool     pvp;
        uint32_t flags;
        bool     decShown, decEnabled, incShown, incEnabled;
        const char* what;
    } cases[] = {
        {0, 0, 1, 5, OUT, false, 0, false, true, true, true, "rank 0: no decrease"},
        {3, 3, 4, 5, OUT, false, 0, true, true, true, true, "an outpost allows both"},
        {3, 3, 4, 5, GAME, false, 0, true, false, true, true, "a game map bars lowering"},
        {3, 3, 4, 5, GAME, true, 0, true, true, true, true, "unless PvP-flagged"},
        {3, 3, 4, 5, GAME, false, GM_ATTRIB_MISSION_NO_RAISE, true, false, true, false, "the mission flag bars raising"},
        {3, 3, 4, 5, OUT, false, GM_ATTRIB_MISSION_NO_RAISE, true, true, true, true, "but not in an outpost"},
        {3, 3, 6, 5, OUT, false, 0, true, true, true, false, "too few points: disabled, still shown"},
        {12, 20, -1, 99, OUT, false, 0, true, true, false, false, "the top rank: no increase"},
    };
    for (const Case& c : cases) {
        // The base rank is passed twice, as base and as current rank, so no row depends on a bonus
        // from items.
        const AttribEntry e = {7, c.base, c.base, c.refund, c.cost};
        GmAttribBtnState dec = GmAttribDecreaseState(e, c.map, c.pvp);
        GmAttribBtnState inc = GmAttribIncreaseState(e, c.points, c.map, c.flags);
        EXPECT_EQ(c.decShown, dec.shown) << c.what;
        EXPECT_EQ(c.decEnabled, dec.enabled) << c.what;
        EXPECT_EQ(c.incShown, inc.shown) << c.what;
        EXPECT_EQ(c.incEnabled, inc.enabled) << c.what;
        EXPECT_EQ((uint32_t)c.refund, dec.label) << c.what;
        // A hidden increase button has a cost of -1, which is no label to compare.
        if (inc.shown) {
            EXPECT_EQ((uint32_t)c.cost, inc.label) << c.what << ": the cost even when disabled";
        }
    }
}

// The rank buttons' art: four images per button by state, disabled over
// pushed over the focus; the label's colour and nudge by the same states.
TEST(GmAttribRules, RankButtonsDrawTheirStateFromTheArt) {
    // The expected image is the button's first image plus 0 for plain, 1 for focus, 2 for pushed
    // or 3 for disabled, so the decrease button uses 0 to 3 and the increase button 4 to 7.
    constexpr uint32_t DEC = GM_ATTRIB_BTN_IMAGE_DEC, INC = GM_ATTRIB_BTN_IMAGE_INC, LIGHT = 0xfffff5df,
                       PLAIN = 0xfff0f0f0, GREY = 0xffa0a0a0;
    struct {
        uint32_t index;
        bool     enabled, pushed, hovered, keyFocus;
        uint32_t image, color;
        // In these rows dy is 1 when the button is hovered or disabled; keyboard focus alone
        // lights the label without moving it. The increase label sits at -2 and shifts to -3 when
        // pushed or disabled, while the decrease label stays at -1.
        float    dx, dy;
    } const cases[] = {
        {DEC, true, false, false, false, 0, PLAIN, -1, 0}, {DEC, true, false, true, false, 1, LIGHT, -1, 1},
        {DEC, true, false, false, true, 1, LIGHT, -1, 0},  {DEC, true, true, true, false, 2, LIGHT, -1, 1},
        {DEC, false, true, false, false, 3, GREY, -1, 1},  {INC, true, false, false, false, 4, PLAIN, -2, 0},
        {INC, true, true, false, false, 6, PLAIN, -3, 0},  {INC, true, false, true, false, 5, LIGHT, -2, 1},
        {INC, false, false, false, false, 7, GREY, -3, 1},
    };
    for (const auto& c : cases) {
        const GmAttribBtnLook look = GmAttribBtnLookFor(c.index, c.enabled, c.pushed, c.hovered, c.keyFocus);
        EXPECT_EQ(c.image, look.image) << c.index << c.enabled << c.pushed << c.hovered << c.keyFocus;
        EXPECT_EQ(c.color, look.color) << c.index << c.enabled << c.pushed << c.hovered << c.keyFocus;
        EXPECT_EQ(c.dx, look.dx) << c.index << c.enabled << c.pushed << c.hovered << c.keyFocus;
        EXPECT_EQ(c.dy, look.dy) << c.index << c.enabled << c.pushed << c.hovered << c.keyFocus;
    }
}

TEST(GmAttribRules, TheRankReadsAgainstTheBaseRank) {
    // The second field is the base rank and the third the current one, so 5 over 3 reads as above
    // and 1 under 3 as below.
    EXPECT_EQ(GM_ATTRIB_RANK_ABOVE, GmAttribRankColor(AttribEntry{1, 3, 5, 0, 0})) << "raised by items";
    EXPECT_EQ(GM_ATTRIB_RANK_BELOW, GmAttribRankColor(AttribEntry{1, 3, 1, 0, 0})) << "lowered";
    EXPECT_EQ(GM_ATTRIB_RANK_EQUAL, GmAttribRankColor(AttribEntry{1, 3, 3, 0, 0}));
    EXPECT_EQ(0u, GmAttribRankShown(AttribEntry{1, 0, -2, 0, 0})) << "a negative rank reads 0";
}

// The first argument is the mission kind. With everything at 0 the factions stay hidden; kind 2
// alone, or a single total above 0, is enough to show them.
TEST(GmAttribRules, FactionsZeroOneAndThreeShowOnceEarnedOrOnFactionMaps) {
    EXPECT_FALSE(GmAttribFactionsShown(0, 0, 0, 0));
    EXPECT_TRUE(GmAttribFactionsShown(2, 0, 0, 0)) << "mission kind 2";
    EXPECT_TRUE(GmAttribFactionsShown(0, 0, 1, 0));
    EXPECT_TRUE(GmAttribFactionsShown(0, 0, 0, 7));
}

TEST(GmAttribRules, TitleBarsAndTheirOrder) {
    //                        flags points tier start next nextPts display rank
    const GmAttribTitle last = {0, 900, 4, 800, 0, NONE, 0, 1};
    // Its tier spans 100 to 400 and 150 points of that are done. The titles after it mostly vary
    // one thing against this one, so each comparison below tests a single sorting rule.
    const GmAttribTitle mid = {0, 250, 1, 100, 2, 400, 0, 1};
    const GmAttribTitle far = {0, 350, 1, 100, 2, 400, 0, 1};
    // With flag 1 the bar is expected at 1000 of 1000, not at 1500 of its span of 2000.
    const GmAttribTitle scaled = {1, 1500, 1, 0, 2, 2000, 0, 1};
    const GmAttribTitle odd = {0, 50, 1, 100, 2, 400, 0, 1};   // fewer points than its tier began at
    const GmAttribTitle high = {0, 150, 3, 100, 4, 400, 0, 3};
    const GmAttribTitle bare = {0, 390, 1, 100, 2, 400, 0, 0};
    struct Bar {
        const GmAttribTitle* t;
        uint32_t             max, value;
    } bars[] = {{&last, 1, 1}, {&mid, 300, 150}, {&scaled, 1000, 1000}, {&odd, 300, 0}};
    // An ordinary bar is the span of the tier and the points gained inside it: 400 - 100 = 300 and
    // 250 - 100 = 150. Without a next tier it is 1 of 1, and 50 points in a tier that began at 100
    // give 0, not a wrapped unsigned number.
    for (const Bar& b : bars) {
        EXPECT_EQ(b.max, GmAttribTitleBar(*b.t).max);
        EXPECT_EQ(b.value, GmAttribTitleBar(*b.t).value);
    }
    // The function answers whether its first title belongs after its second. Each of the first two
    // rules is also asked the other way round, since a sort needs exactly one of the two
    // directions to be true.
    EXPECT_TRUE(GmAttribTitleAfter(mid, last)) << "the last tier first";
    EXPECT_FALSE(GmAttribTitleAfter(last, mid));
    EXPECT_TRUE(GmAttribTitleAfter(mid, far)) << "the further progress first";
    EXPECT_FALSE(GmAttribTitleAfter(far, mid));
    // Rank is weighed before progress: high has gained 50 of 300 and mid 150 of 300, yet high
    // comes first.
    EXPECT_TRUE(GmAttribTitleAfter(mid, high)) << "higher ranks first";
    EXPECT_TRUE(GmAttribTitleAfter(scaled, mid)) << "the scaled key 1 after key 0";
    // Even 290 of 300 points gained does not help a title without a rank number.
    EXPECT_TRUE(GmAttribTitleAfter(bare, scaled)) << "no rank number: key 2, last";
}

// --- The windows -----------------------------------------------------------------------------

CharCliSession s_session;

// Owns the character, the instance and the frames a test makes, and starts each test in an outpost
// with the character entered. Tests that need a game map enter it themselves.
class GmAttribTest : public GmViewFrameTest {
protected:
    static constexpr uint32_t AGENT = GmTestControlled::AGENT;
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        // Copied after the base set-up, so the hooks in force by then are kept and just the
        // broadcast changes. The copy is a global because it is installed by address and has to
        // outlast SetUp.
        s_session = CharCliGetSession();
        s_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&s_session);
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        // The last open page is remembered beyond the life of a window, so without this reset the
        // first opening would depend on which test ran before.
        GmAttribPageLastResetForTest();
    }
    void TearDown() override {
        // The frames go first, while the character and the instance they show are still there.
        for (uint32_t frame : m_frames)
            FrameDestroy(frame);
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    uint32_t Make(FrameProc proc, const void* param = nullptr, uint32_t styles = 0) {
        // The child code is 40 plus the number of frames made so far, so several windows in one
        // test get different codes under the root.
        m_frames.push_back(FrameCreate(0, styles, 40 + (uint32_t)m_frames.size(), proc, param, nullptr));
        FrameSetRect(m_frames.back(), {0, 0}, {300, 420});
        return m_frames.back();
    }
    // Slots 2, 4 and 6 take the totals of factions 0, 1 and 3; the slots not named here are sent
    // as 0.
    static void Stats(uint32_t experience, uint32_t total0, uint32_t total1, uint32_t total3) {
        uint32_t stats[CHAR_STATS] = {};
        stats[0] = experience;
        stats[2] = total0;
        stats[4] = total1;
        stats[6] = total3;
        CharCliOnStats(stats);
    }
    // Walks the siblings from first to last, so the codes come back in child order and a
    // comparison also checks the sorting. With shownOnly, hidden entries are skipped.
    static std::vector<uint32_t> Codes(uint32_t list, bool shownOnly) {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, c))
            if (!shownOnly || FrameIsShown(c))
                codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    static uint32_t List(uint32_t page) { return CtlViewGetPage(FrameGetChild(page, GM_ATTRIB_PAGE_CHILD_VIEW)); }
    // A null text becomes an empty string, because a std::wstring must not be built from a null
    // pointer.
    static std::wstring Coded(const wchar_t* coded) { return coded ? coded : L""; }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    std::vector<uint32_t>             m_frames;
};

TEST_F(GmAttribTest, TheWindowShowsTheExperienceOfItsLevelAndReopensOnTheLastPage) {
    Stats(5000, 0, 0, 0);   // level [4600, 7800)
    uint32_t window = Make(GmAttribFrameProc);
    uint32_t bar = FrameGetChild(FrameGetChild(window, GM_ATTRIB_CHILD_EXPERIENCE), GM_ATTRIB_EXP_CHILD_BAR);
    EXPECT_EQ(3200u, CtlProgressGetMax(bar));
    EXPECT_EQ(400u, CtlProgressGetCurrent(bar));
    uint32_t pages = FrameGetChild(window, GM_ATTRIB_CHILD_PAGES);
    EXPECT_EQ(GM_ATTRIB_PAGE_FACTIONS, CtlPageGetCurrentPage(pages)) << "the first opening";

    // 5000 + 2800 = 7800 is exactly the old term, and the term already belongs to the next level:
    // the bar restarts at 0 with a maximum of 11600 - 7800 = 3800. The window stays open, so this
    // also checks that it follows the broadcast.
    CharCliOnStatAdd(0, 2800);   // 7800: the next level begins
    EXPECT_EQ(0u, CtlProgressGetCurrent(bar));
    EXPECT_EQ(3800u, CtlProgressGetMax(bar));   // [7800, 11600)

    CtlBtnClick(FrameGetChild(pages, CtlPageButtonCode(GM_ATTRIB_PAGE_TITLES)));
    ASSERT_EQ(GM_ATTRIB_PAGE_TITLES, CtlPageGetCurrentPage(pages));
    FrameDestroy(window);
    window = Make(GmAttribFrameProc);
    EXPECT_EQ(GM_ATTRIB_PAGE_TITLES, CtlPageGetCurrentPage(FrameGetChild(window, GM_ATTRIB_CHILD_PAGES)))
        << "closed on the titles page, reopened on it";
}

TEST_F(GmAttribTest, TheProfessionsLineAndTheAccountLineShowWhatTheClientHolds) {
    ProfessionSet(AGENT, 1, 0, 0);
    uint32_t window = Make(GmAttribFrameProc);
    uint32_t line = FrameGetChild(window, GM_ATTRIB_CHILD_PROFESSIONS);
    TArray<wchar_t> coded;
    CtlTextGetCodedText(line, &coded);
    // An empty array is turned into a null text first, so its pointer is not read.
    EXPECT_EQ(Coded(TextEncodeId(ConstCharGetProfessionName(1))), Coded(coded.Count() ? coded.Ptr() : nullptr))
        << "no secondary profession: the primary's name alone";
    // The line made above is kept, so a changed text shows that it follows the profession
    // broadcast and is not just filled at creation.
    ProfessionSet(AGENT, 1, 2, 0);
    CtlTextGetCodedText(line, &coded);
    std::wstring both = Coded(coded.Count() ? coded.Ptr() : nullptr);
    EXPECT_NE(Coded(TextEncodeId(ConstCharGetProfessionName(1))), both) << "both names once the secondary comes";
    EXPECT_FALSE(both.empty());

    uint32_t stats = Make(GmAttribStatsPageProc);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(stats, GM_ATTRIB_STATS_CHILD_ACCOUNT))) << "no account line without a name";
    const uint32_t values[6] = {0, 0, 0, 0, 0, 17};
    CharCliOnAcctNameData(L"Account", values);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(stats, GM_ATTRIB_STATS_CHILD_ACCOUNT))) << "shown once the record holds a name";
}

TEST_F(GmAttribTest, FactionTwoLeadsAndTheOthersComeWithTheirFirstPoints) {
    Stats(0, 0, 0, 0);
    // Experience and the other totals are 0 here, so just faction 2 may show.
    CharCliOnStatValue(2, 5000);
    uint32_t page = Make(GmAttribFactionsPageProc);
    EXPECT_EQ((std::vector<uint32_t>{2}), Codes(List(page), true));
    CharCliOnStatAdd(4, 3);   // faction 1's first points
    // Points for faction 1 alone bring in 0 and 3 as well, because the three are shown or hidden
    // together; faction 2 keeps its place at the front.
    EXPECT_EQ((std::vector<uint32_t>{2, 0, 1, 3}), Codes(List(page), true));

    CharCliOnStatAdd(11, 120);   // faction 2's points available
    uint32_t entry = 0;
    FrameSendMsg(List(page), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)2, &entry);
    uint32_t bar = FrameGetChild(entry, GM_ATTRIB_FACTION_CHILD_BAR);
    EXPECT_EQ(5000u, CtlProgressGetMax(bar));
    EXPECT_EQ(120u, CtlProgressGetCurrent(bar));
    // 120 points against a new maximum of 100 have to be cut to 100.
    CharCliOnStatValue(2, 100);   // a maximum below the points: the bar stays within it
    EXPECT_EQ(100u, CtlProgressGetCurrent(bar));

    // Rectangles are read after a forced layout pass, since no frame update has run to place the
    // children.
    FrameRectLayoutPass();
    FrameRect name = FrameGetRect(FrameGetChild(entry, GM_ATTRIB_FACTION_CHILD_NAME)), shown = FrameGetRect(bar);
    EXPECT_GT(shown.top - shown.bottom, 0.0f) << "the bar has a height";
    EXPECT_GT(shown.right - shown.left, 100.0f) << "and a width";
    // The vertical axis points up, so lying under the name means a top no higher than the name's
    // bottom; half a unit is allowed for rounding.
    EXPECT_LE(shown.top, name.bottom + 0.5f) << "under the name";
}

TEST_F(GmAttribTest, TitlesSortByTierAndAClickOnTheEntryShowsOrHidesTheTitle) {
    // The words follow the order of the title table above: flags, points, tier, tier start, next
    // tier, next points, display tier. The title in below is at tier 1 but needs tier 3 to be
    // displayed.
    const uint32_t mid[8] = {0, 250, 1, 100, 2, 400, 0, 0}, done[8] = {0, 900, 4, 800, 0, NONE, 0, 0},
                   below[8] = {0, 150, 1, 100, 2, 400, 3, 0};
    // The tiers are made known before the titles that refer to them by number.
    CharCliOnTitleTier(1, 0, 1, L"");
    CharCliOnTitleTier(4, 0, 1, L"");
    CharCliOnTitle(3, mid, L"", L"");
    CharCliOnTitle(5, done, L"", L"");
    uint32_t page = Make(GmAttribTitlesPageProc);
    EXPECT_EQ((std::vector<uint32_t>{5, 3}), Codes(List(page), false)) << "the finished title first";
    // Arrives while the page is open, so its entry has to come from the update and not from the
    // page's creation.
    CharCliOnTitle(6, below, L"", L"");
    EXPECT_EQ(3u, Codes(List(page), false).size()) << "a new title gets its entry";

    uint32_t entry = 0;
    FrameSendMsg(List(page), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)3, &entry);
    uint32_t bar = FrameGetChild(entry, GM_ATTRIB_TITLE_CHILD_BAR);
    EXPECT_EQ(300u, CtlProgressGetMax(bar));
    EXPECT_EQ(150u, CtlProgressGetCurrent(bar));
    m_char->Clear();
    FrameMouseMsg press = {0, 0, 200, 5, 1, 1, 0};
    // The press goes to the entry itself, so the entry has to pass it on to its check box.
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    ASSERT_EQ(1u, m_char->SentOf(94).size()) << "a press outside the check box checks it";
    EXPECT_EQ(3u, m_char->SentOf(94)[0].U32(4));
    // The same press again sends 95 instead of 94, so the entry acts on the present state of the
    // box.
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ(1u, m_char->SentOf(95).size()) << "and again unchecks it";

    uint32_t lowEntry = 0;
    FrameSendMsg(List(page), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)6, &lowEntry);
    uint32_t check = FrameGetChild(lowEntry, GM_ATTRIB_TITLE_CHILD_CHECK);
    EXPECT_FALSE(FrameIsShown(check)) << "below its display tier";
    EXPECT_FALSE(FrameIsEnabled(check));
    m_char->Clear();
    // A hidden check box must also not be reachable through the entry, so the press sends nothing.
    FrameMsgDispatch(FrameLookup(lowEntry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_TRUE(m_char->SentOf(94).empty());
}

TEST_F(GmAttribTest, TheAttributeListFollowsTheAgentsAttributesAndSendsItsPresses) {
    ProfessionSet(AGENT, 1, 0, 0);
    AttribStateCreate(AGENT, 5, 20);
    AttribSetAll(AGENT, 0, nullptr, nullptr, nullptr);
    // The test takes the first attribute the client lists for the profession, so it is not tied to
    // a fixed id.
    uint32_t cursor = 0, attribute = 0;
    ASSERT_TRUE(CharCliAttribEnum(AGENT, &cursor, &attribute));
    // Base rank 2 and current rank 4, which makes the level text read as raised.
    AttribSet(AGENT, attribute, 2, 4);
    uint32_t list = Make(GmAttribListProc);
    EXPECT_TRUE(Codes(List(list), false).empty()) << "no agent yet";
    // The list stays empty until this message names an agent; the id travels in the pointer value.
    FrameSendMsg(list, GM_ATTRIB_LIST_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    std::vector<uint32_t> rows = Codes(List(list), false);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(attribute, rows[0]);

    uint32_t row = 0;
    FrameSendMsg(List(list), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)attribute, &row);
    uint32_t level = FrameGetChild(FrameGetChild(row, GM_ATTRIB_ROW_CHILD_LEVEL), GM_ATTRIB_LEVEL_CHILD_TEXT);
    EXPECT_EQ(GM_ATTRIB_RANK_ABOVE, CtlTextGetColor(level)) << "rank 4 over base rank 2";
    uint32_t inc = FrameGetChild(row, GM_ATTRIB_ROW_CHILD_INC), dec = FrameGetChild(row, GM_ATTRIB_ROW_CHILD_DEC);
    EXPECT_TRUE(FrameIsShown(dec) && FrameIsEnabled(FrameGetChild(dec, GM_ATTRIB_BTN_CHILD_INNER))) << "an outpost";
    m_char->Clear();
    CtlBtnClick(FrameGetChild(inc, GM_ATTRIB_BTN_CHILD_INNER));
    EXPECT_EQ(1u, m_char->SentOf(15).size()) << "raised";
    EXPECT_EQ(GM_ATTRIB_RANK_ABOVE, CtlTextGetColor(level));

    m_instance->Enter(12, MISSION_MAP_GAME);
    AttribSetPointsAvail(AGENT, 5);   // the buttons look again
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dec, GM_ATTRIB_BTN_CHILD_INNER))) << "lowering waits for an outpost";

    // Answers the raise sent by the click above before the rank is set back to 0 and the
    // profession changes.
    AttribOnModAck(AGENT, 0);
    AttribSet(AGENT, attribute, 0, 0);
    ProfessionSet(AGENT, 2, 0, 0);   // another profession: its attributes instead
    AttribRefreshList(AGENT);
    // The rows are read again from the same list, so the refresh must both drop the old
    // profession's row and add new ones.
    rows = Codes(List(list), false);
    EXPECT_EQ(rows.end(), std::find(rows.begin(), rows.end(), attribute)) << "the row of an attribute it lost goes";
    EXPECT_FALSE(rows.empty()) << "the new profession's rows";
}

}  // namespace
