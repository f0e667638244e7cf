// The score boxes: their cells in the container for each orientation, boxes
// made, updated and removed by id through the mission client's broadcasts,
// the value's flash only when the value changed, and a running clock.
#include "../GmViewTestBase.h"

#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionMsg.h"
#include "engine/text/Text.h"
#include "sk/ui/game/score/ScoreBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcLoopbackScore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Origins step by 158 across and 108 up, and y grows upwards, so 108 is the upper row of a
// 208-high container. Width 466 is two steps plus a box of 150, which puts boxes 1, 0 and 2 at 0,
// 158 and 316. In the tall layouts those three form a column, and box 3 stands alone in the next
// one, centred at (316 - 100) / 2 = 108.
TEST(ScoreBoxCells, BoxesSitInCentredRowsTowardsTheNearerEdge) {
    struct Case {
        const char* name;
        float       width, height;
        uint32_t    orientation;
        uint32_t    id;
        float       x, y;
    } cases[] = {
        {"upper: box 1 first", 466, 208, 0, 1, 0, 108},
        {"upper: box 0 next", 466, 208, 0, 0, 158, 108},
        {"upper: box 2 last", 466, 208, 0, 2, 316, 108},
        {"upper: box 4", 466, 208, 0, 4, 79, 108},
        {"upper: box 5", 466, 208, 0, 5, 237, 108},
        {"upper: box 3 one cell down", 466, 208, 0, 3, 158, 0},
        {"lower: the row at the bottom", 466, 208, SCORE_BOX_LOWER_HALF, 0, 158, 0},
        {"lower: box 3 above it", 466, 208, SCORE_BOX_LOWER_HALF, 3, 158, 108},
        {"right, tall: stacked at the right", 308, 316, SCORE_BOX_RIGHT_HALF | SCORE_BOX_VERTICAL, 1, 158, 0},
        {"right, tall: box 2", 308, 316, SCORE_BOX_RIGHT_HALF | SCORE_BOX_VERTICAL, 2, 158, 216},
        {"right, tall: box 3 to their left", 308, 316, SCORE_BOX_RIGHT_HALF | SCORE_BOX_VERTICAL, 3, 0, 108},
        {"left, tall: box 3 to their right", 308, 316, SCORE_BOX_VERTICAL, 3, 158, 108},
    };
    for (const Case& c : cases) {
        // No expected origin is negative, so coordinates the function failed to write show up as a
        // mismatch.
        FramePoint at = {-1, -1};
        ASSERT_TRUE(ScoreBoxCellOrigin(c.id, c.width, c.height, c.orientation, &at)) << c.name;
        EXPECT_FLOAT_EQ(c.x, at.x) << c.name;
        EXPECT_FLOAT_EQ(c.y, at.y) << c.name;
    }
    FramePoint at = {};
    EXPECT_FALSE(ScoreBoxCellOrigin(6, 466, 208, 0, &at)) << "ids above 5 have no cell";
}

// Holds a container frame under the base fixture's root. The boxes are its children, keyed by box
// id, and a box's parts are children keyed by the SCORE_BOX_CHILD codes. The tests change the
// boxes through broadcasts, then look up frames, where 0 means there is no such frame.
class ScoreBoxTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_container = FrameCreate(0, 0, 85, ScoreBoxContainerProc, nullptr, L"ScoreBoxes");
        ASSERT_TRUE(FrameIsValid(m_container));
    }
    void TearDown() override {
        // The container goes before the base fixture takes down what it was created under.
        FrameDestroy(m_container);
        GmViewFrameTest::TearDown();
    }
    // Boxes take coded text, so a plain string is wrapped as a string parameter of a coded one.
    static std::wstring Coded(const wchar_t* plain) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, plain)}); }
    // An empty string is sent as a null pointer, which is how a test asks for no label or no
    // value. The record only borrows the strings. The default label is a temporary that lives
    // until the call ends, which covers the broadcast.
    static void Set(uint32_t id, const std::wstring& value, const std::wstring& label = L"") {
        UiMsgScoreBoxSet set = {id, {0, 0, label.empty() ? nullptr : label.c_str(), 0xFFFFFFFF,
                                     value.empty() ? nullptr : value.c_str(), 0xFF00FF00, 12, 1}};
        FrameBroadcastMsg(UI_MSG_SCORE_BOX_SET, &set, nullptr);
    }
    uint32_t Box(uint32_t id) const { return FrameGetChild(m_container, id); }
    // A missing box gives 0 here instead of a child lookup on frame 0.
    uint32_t Part(uint32_t id, uint32_t code) const { return Box(id) ? FrameGetChild(Box(id), code) : 0; }

    uint32_t m_container = 0;
};

TEST_F(ScoreBoxTest, BoxesFollowTheirIdsAndFlashOnlyOnAChangedValue) {
    const std::wstring three = Coded(L"3"), four = Coded(L"4"), kills = Coded(L"Kills");
    Set(2, three, kills);
    ASSERT_TRUE(Box(2));
    EXPECT_TRUE(Part(2, SCORE_BOX_CHILD_VALUE) && Part(2, SCORE_BOX_CHILD_LABEL));
    EXPECT_EQ(0xFF00FF00u, CtlTextGetColor(Part(2, SCORE_BOX_CHILD_VALUE)));
    EXPECT_FALSE(Part(2, SCORE_BOX_CHILD_FLASH)) << "a new box does not flash";
    EXPECT_FALSE(Part(2, SCORE_BOX_CHILD_ICON)) << "icon 12 is no icon";

    // The frame id is kept so that an update in place can be told from a box destroyed and made
    // anew.
    const uint32_t box = Box(2);
    Set(2, three, kills);
    EXPECT_EQ(box, Box(2)) << "the same box is updated";
    EXPECT_FALSE(Part(2, SCORE_BOX_CHILD_FLASH)) << "a repeated value";
    // This changes two things at once: the value from 3 to 4, and the label from "Kills" to none.
    Set(2, four);
    EXPECT_TRUE(Part(2, SCORE_BOX_CHILD_FLASH));
    EXPECT_FALSE(Part(2, SCORE_BOX_CHILD_LABEL)) << "an empty label goes";

    Set(7, three);
    EXPECT_TRUE(Box(7)) << "kept although it has no cell";
    // The removal message carries the id itself in the pointer parameter, where the set message
    // points to a record.
    FrameBroadcastMsg(UI_MSG_SCORE_BOX_REMOVED, (void*)(uintptr_t)2, nullptr);
    EXPECT_FALSE(Box(2));
    EXPECT_TRUE(Box(7));
}

// The second value differs from the first, which would normally start a flash. As it cannot be
// decoded, the value text goes and nothing may flash in its place.
TEST_F(ScoreBoxTest, AnUnreadableValueRemovesTheValueText) {
    const std::wstring three = Coded(L"3");
    const wchar_t      broken[] = {0x0104, 0x010a, 0x0105, 0};
    Set(0, three);
    ASSERT_TRUE(Part(0, SCORE_BOX_CHILD_VALUE));
    Set(0, broken);
    EXPECT_FALSE(Part(0, SCORE_BOX_CHILD_VALUE));
    EXPECT_FALSE(Part(0, SCORE_BOX_CHILD_FLASH));
}

// An icon from the list's indices alone, and the tooltip look while the
// flag asks for it.
TEST_F(ScoreBoxTest, IconsOfTheListOnlyAndTheTooltipLookFollowItsFlag) {
    // The table probes the edges: 10 is shown and 11 is not, 14 is shown and 15 is not, 17 is
    // shown and 18 is not. All rows update the same box 1, so an icon shown by one row must also
    // disappear when the next row has none.
    const std::wstring three = Coded(L"3");
    const struct {
        uint32_t icon;
        bool     shown;
    } icons[] = {{0, true}, {10, true}, {11, false}, {12, false}, {14, true}, {15, false}, {17, true}, {18, false},
                 {0xFFFFFFFF, false}};
    for (const auto& c : icons) {
        UiMsgScoreBoxSet set = {1, {0, 0, nullptr, 0, three.c_str(), 0xFFFFFFFF, c.icon, 2}};
        FrameBroadcastMsg(UI_MSG_SCORE_BOX_SET, &set, nullptr);
        EXPECT_EQ(c.shown, Part(1, SCORE_BOX_CHILD_ICON) != 0) << c.icon;
    }
    UiMsgScoreBoxSet tip = {1, {UI_SCORE_BOX_TOOLTIP_FORM, 0, nullptr, 0, three.c_str(), 0xFFFFFFFF, 4, 0}};
    FrameBroadcastMsg(UI_MSG_SCORE_BOX_SET, &tip, nullptr);
    EXPECT_TRUE(FrameHasClass(Box(1), UiCtlTipProc));
    EXPECT_TRUE(Part(1, SCORE_BOX_CHILD_ICON)) << "team 0: the icon untinted";
    // The flag is sent a second time while the look is already on. Clearing it once must still
    // remove the class, so a repeat may not add the class twice.
    FrameBroadcastMsg(UI_MSG_SCORE_BOX_SET, &tip, nullptr);
    tip.box.flags = 0;
    FrameBroadcastMsg(UI_MSG_SCORE_BOX_SET, &tip, nullptr);
    EXPECT_FALSE(FrameHasClass(Box(1), UiCtlTipProc));
    // The size is not checked. The call takes the box through measuring after its tooltip class is
    // gone.
    FrameMeasureSize(Box(1), {150, 100});
}

// The mission client's box 0 with its clock 5 s in: the box polls it every
// half second and writes its text only when the whole second changes.
TEST_F(ScoreBoxTest, ARunningClockRewritesItsTextOnANewSecond) {
    // With the context clock on, time moves only by TimeAdvance, so the seconds below are exact.
    TimeEnableContextClock();
    // Rows take the whole path: the record's bytes go to the mission client, which calls back with
    // UI messages, and these are broadcast to the frames.
    auto row = [](const CGcRecord& r) {
        MissionScoreOnRow(r.Bytes().data(), [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
    };
    row(GcLoopbackScoreBoxRow({0, UI_SCORE_BOX_CLOCK, L"Round", 0xFFFFFFFF, L"", 0, 18, 0}));
    // The clock is given in milliseconds: 5000 is 5 s.
    row(GcLoopbackScoreBoxClockRow(0, 5000));
    const uint32_t clock = Part(0, SCORE_BOX_CHILD_CLOCK);
    ASSERT_TRUE(clock);
    auto shown = [&] {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(clock, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    };
    const std::wstring five = ConstTimeFormatDuration(5), six = ConstTimeFormatDuration(6);
    // The same row again refreshes the box at once, so the text is right before any timer has run.
    row(GcLoopbackScoreBoxRow({0, UI_SCORE_BOX_CLOCK, L"Round", 0xFFFFFFFF, L"", 0, 18, 0}));
    EXPECT_EQ(five, shown());
    // Two clocks are driven by hand: TimeAdvance moves the time that is shown, FrameTimerTick lets
    // the half-second poll fire. The time goes 5000 + 400 = 5.4 s, still "5", then + 700 = 6.1 s,
    // which is a new second.
    TimeAdvance(400);
    FrameTimerTick(0.5f);
    EXPECT_EQ(five, shown()) << "5.4 s";
    TimeAdvance(700);
    FrameTimerTick(0.5f);
    EXPECT_EQ(six, shown()) << "6.1 s";
    EXPECT_EQ(clock, Part(0, SCORE_BOX_CHILD_CLOCK)) << "the same clock text, rewritten";
    row(GcLoopbackScoreBoxRow({0, 0, L"Round", 0xFFFFFFFF, L"", 0, 18, 0}));
    EXPECT_FALSE(Part(0, SCORE_BOX_CHILD_CLOCK)) << "without the flag the clock goes";
    // No row is sent after the container is made again, so its box can only come from what the
    // mission client remembers.
    FrameDestroy(m_container);
    m_container = FrameCreate(0, 0, 85, ScoreBoxContainerProc, nullptr, L"ScoreBoxes");
    EXPECT_TRUE(Part(0, SCORE_BOX_CHILD_LABEL)) << "a display made later starts from the boxes set";
    // The boxes and the clock mode live outside the fixture and would otherwise reach later tests.
    MissionScoreReset();
    TimeDisableContextClock();
}

}  // namespace
