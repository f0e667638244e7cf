// The score chart: its time labels, the scroll extent of a sample count and
// the scroll bar's following of new samples as tables; the window's score
// type choice, the bar's range from the graph's notifications and an odd
// scroll offset drawn as the even one below it, through frame messages.
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "tests/engine/frame/FrameTestSupport.h"
#include "sk/ui/game/score/ScoreChart.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScoreChartTables, LabelsExtentsAndFollowing) {
    // Hours appear from 3600 s on and are not padded: 36930 = 10 x 3600 + 15 x 60 + 30 gives
    // 10:15:30.
    const struct {
        uint32_t       seconds;
        const wchar_t* label;
    } labels[] = {{0, L"00:00"}, {30, L"00:30"}, {3570, L"59:30"}, {3600, L"1:00:00"}, {36930, L"10:15:30"}};
    for (const auto& c : labels)
        EXPECT_EQ(std::wstring(c.label), ScoreChartLabel(c.seconds)) << c.seconds;

    // A sample is 2 units wide, and the extent is what does not fit the width, rounded up and
    // never below 0. So 300 samples on 512 give 600 - 512 = 88, and on 511.5 they give 88.5,
    // rounded to 89.
    const struct {
        uint32_t samples;
        float    width;
        uint32_t extent;
    } extents[] = {{0, 512, 0}, {256, 512, 0}, {300, 512, 88}, {300, 511.5f, 89}, {10, 0, 20}};
    for (const auto& c : extents)
        EXPECT_EQ(c.extent, ScoreChartExtent(c.samples, c.width)) << c.samples << " on " << c.width;

    // The new maximum is the extent plus 32, and nothing changes if that equals the old one. The
    // bar follows when it stood within 32 of the old maximum: 32 - 0 = 32 still does, 132 - 40 =
    // 92 does not. Its target lies 32 past the new maximum, 100 + 32 + 32 = 164. An extent of 10
    // moves the range to 42 but not the bar.
    const struct {
        const char* name;
        uint32_t    extent;
        int32_t     max, pos;
        bool        changed, follows;
        int32_t     newMax, newPos;
    } follow[] = {
        {"no samples yet: the range becomes (0, 32), the bar stays", 0, 0, 0, true, false, 32, 0},
        {"at its end: the bar follows past the new end", 100, 32, 32, true, true, 132, 164},
        {"near its end (within 32)", 100, 32, 0, true, true, 132, 164},
        {"scrolled back: the bar stays", 200, 132, 40, true, false, 232, 0},
        {"the same maximum: nothing", 100, 132, 132, false, false, 132, 0},
        {"grown too little to leave the view", 10, 32, 32, true, false, 42, 0},
    };
    for (const auto& c : follow) {
        const ScoreChartFollow f = ScoreChartFollowExtent(c.extent, c.max, c.pos);
        EXPECT_EQ(c.changed, f.changed) << c.name;
        EXPECT_EQ(c.newMax, f.newMax) << c.name;
        EXPECT_EQ(c.follows, f.follows) << c.name;
        // The position means something only when the bar follows. The zeros in the other rows are
        // fillers.
        if (c.follows) {
            EXPECT_EQ(c.newPos, f.newPos) << c.name;
        }
    }
}

// Creates the chart window and stands in for its children: Notify hands the window the message a
// child would send it, so choices and scrolling are tested without mouse input.
class ScoreChartTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_chart = FrameCreate(0, 0, 59, ScoreChartProc, nullptr, L"ScoreChart");
        ASSERT_TRUE(FrameIsValid(m_chart));
    }
    void TearDown() override {
        FrameDestroy(m_chart);
        GmViewFrameTest::TearDown();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_chart, code); }
    void     Notify(uint32_t child, uint32_t id, uintptr_t param) {
        FrameNotifyMsg n = {};
        n.childId = Child(child);
        // The notification names its sender twice, by frame id and by child code.
        n.childCode = child;
        n.notifyId = id;
        n.param = param;
        FrameMsgDispatch(FrameLookup(m_chart), FRAME_MSG_NOTIFY, &n, nullptr);
    }

    uint32_t m_chart = 0;
};

TEST_F(ScoreChartTest, TheChosenScoreTypeOutlivesTheWindow) {
    const uint32_t drop = Child(SCORE_CHART_CHILD_DROPLIST);
    ASSERT_TRUE(drop && Child(SCORE_CHART_CHILD_HISTORY) && Child(SCORE_CHART_CHILD_SCROLL));
    ASSERT_EQ(3u, CtlDropListGetCount(drop));
    // The last type outlives the window, so the test compares against its current value and
    // assumes no starting one.
    EXPECT_EQ(ScoreChartGetLastType(), CtlDropListGetItemData(drop, CtlDropListGetSelection(drop)));
    // The parameter is the item's position in the list, while the chart remembers the item's data.
    // The two differ: position 2 holds type 1, and position 0 holds type 2.
    Notify(SCORE_CHART_CHILD_DROPLIST, CTL_DROPLIST_NOTIFY_SELECTION, 2);
    EXPECT_EQ(1u, ScoreChartGetLastType()) << "the third item's type";
    FrameDestroy(m_chart);
    m_chart = FrameCreate(0, 0, 59, ScoreChartProc, nullptr, L"ScoreChart");
    const uint32_t again = Child(SCORE_CHART_CHILD_DROPLIST);
    EXPECT_EQ(2u, CtlDropListGetSelection(again)) << "opened with the last choice";
    Notify(SCORE_CHART_CHILD_DROPLIST, CTL_DROPLIST_NOTIFY_SELECTION, 0);
    EXPECT_EQ(2u, ScoreChartGetLastType());
}

TEST_F(ScoreChartTest, NewSamplesMoveTheBarOnlyWhileItSitsAtItsEnd) {
    const uint32_t bar = Child(SCORE_CHART_CHILD_SCROLL);
    // The message points to the total sample count, not to the number of samples added.
    uint32_t       samples = 0;
    FrameBroadcastMsg(UI_MSG_SCORE_SLICE_ADDED, &samples, nullptr);
    EXPECT_EQ(32, CtlScrollGetRange(bar).max) << "no samples: (0, 32)";
    EXPECT_EQ(0, CtlScrollGetPos(bar));
    samples = 400;   // 800 units on the 512-unit plot
    FrameBroadcastMsg(UI_MSG_SCORE_SLICE_ADDED, &samples, nullptr);
    // 400 x 2 - 512 = 288 units do not fit, and the extra 32 make 320.
    EXPECT_EQ(320, CtlScrollGetRange(bar).max);
    const int32_t end = CtlScrollGetPos(bar);
    EXPECT_GT(end, 0) << "followed to the newest data";
    // Going back to 0 leaves the bar 320 from its maximum, far outside the 32 within which it
    // would follow.
    Notify(SCORE_CHART_CHILD_SCROLL, CTLSCROLL_NOTIFY_GOTO, 0);
    EXPECT_EQ(0, CtlScrollGetPos(bar));
    samples = 500;
    FrameBroadcastMsg(UI_MSG_SCORE_SLICE_ADDED, &samples, nullptr);
    // 500 x 2 - 512 + 32 = 520.
    EXPECT_EQ(520, CtlScrollGetRange(bar).max);
    EXPECT_EQ(0, CtlScrollGetPos(bar)) << "scrolled back: not moved";
    // A step is 32 and a page 128: 0 + 32 = 32, + 128 = 160, - 32 = 128. All of these lie inside
    // the range 0 to 520, so no limit cuts them.
    Notify(SCORE_CHART_CHILD_SCROLL, CTLSCROLL_NOTIFY_STEP_FORWARD, 0);
    EXPECT_EQ(32, CtlScrollGetPos(bar));
    Notify(SCORE_CHART_CHILD_SCROLL, CTLSCROLL_NOTIFY_PAGE_FORWARD, 0);
    EXPECT_EQ(160, CtlScrollGetPos(bar));
    Notify(SCORE_CHART_CHILD_SCROLL, CTLSCROLL_NOTIFY_STEP_BACK, 0);
    EXPECT_EQ(128, CtlScrollGetPos(bar));
}

TEST_F(ScoreChartTest, AnOddScrollDrawsAsTheEvenOneBelowIt) {
    const uint32_t graph = Child(SCORE_CHART_CHILD_HISTORY);
    // Drawn as it is, 33 would put the 32-unit column at 32 - 33 = -1. Rounded down to 32, it
    // lands at 0, the same as the second pass.
    for (uint32_t scroll : {33u, 32u}) {
        FrameSendMsg(graph, SCORE_HISTORY_MSG_SCROLL, &scroll, nullptr);
        // The first label is the 32-unit column of 30 s, at the plot's left edge.
        const uint32_t label = FrameGetChild(graph, 100);
        ASSERT_TRUE(label);
        TArray<wchar_t> coded;
        CtlTextGetCodedText(label, &coded);
        EXPECT_EQ(std::wstring(TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"00:30")})),
                  std::wstring(coded.Count() ? coded.Ptr() : L""))
            << scroll;
        FramePoint at = {-1, -1};
        FrameGetPlacement(label, &at, nullptr, nullptr, nullptr);
        EXPECT_FLOAT_EQ(0, at.x) << scroll;
    }
}

// The graph paints its background and grid, and one line per team of the
// score history.
TEST_F(ScoreChartTest, TheGraphPaintsALinePerTeamOfTheHistory) {
    // Two models are the background and the grid. Each team adds a line, so two teams make 2 + 2 =
    // 4.
    uint32_t hidden = 0;
    EXPECT_EQ(2u, TestPaintShownModels(ScoreHistoryProc, {512, 256}, &hidden)) << "no history: no lines";
    const uint32_t values[12] = {10, 20, 30, 200, 100, 50, 40, 20, 30, 250, 90, 50};
    CharCliOnScoreValues(12, values);
    ScoreSetAll(2, 0b11);
    EXPECT_EQ(4u, TestPaintShownModels(ScoreHistoryProc, {512, 256}, &hidden)) << "two teams";
    // The score history belongs to the character client, not to the chart's frame, so destroying
    // the frame would not clear it.
    CharCliContextReset();
}

}  // namespace
