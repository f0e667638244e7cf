// The colour picker: the grid of swatches by rows, the selection through
// clicks and class messages with the parent's notification, the tints by
// kind of colour, the look of a swatch by its state and its spring on the
// test's clock, and selecting past the colours as a precondition failure.
#include "../UiCtlSkinSupport.h"

#include "TestChild.h"
#include "engine/controls/Ctl.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/GmCtlColorPick.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Drives the picker's window procedure with messages, clicks and time steps, then reads back child
// frames, layer models and logged texture calls. A picker made by the fixture is a child of a
// frame whose procedure is ParentProc, so what the picker tells its parent lands in s_notes. The
// vector outlives a test, so SetUp empties it, and the selection test empties it again before each
// step. The cell arithmetic is tested on its own, without frames. Selecting out of range is
// written as a disabled test that the last test names.
std::vector<std::pair<uint32_t, uintptr_t>> s_notes;  // notify id, param

// Param is read as a FrameNotifyMsg only when the message id is FRAME_MSG_NOTIFY; for other ids
// the cast would be wrong. Notifications are recorded and then still go to FrameDefProc like the
// rest, so the parent behaves as a plain frame.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY)
        s_notes.push_back({((const FrameNotifyMsg*)param)->notifyId, ((const FrameNotifyMsg*)param)->param});
    return FrameDefProc(hdr, param, result);
}

// Each value equals its index. Seven colours in two rows need four columns, which leaves the last
// row one short, so the layout tests cover a partly filled row.
const uint32_t ITEM_COLORS[7] = {0, 1, 2, 3, 4, 5, 6};

class GmCtlColorPickTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        m_parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
        FrameSetRect(m_parent, {0, 0}, {1000, 1000});
    }
    // The parent from SetUp must exist first. The size is set after creation, so the swatches take
    // their places from the resize and the tick that follows, not from the create data. The
    // colours array belongs to the caller; the create struct lives only for this call.
    uint32_t Picker(const uint32_t* colors, uint32_t count, uint32_t rows, uint32_t selected, FrameSize size,
                    uint32_t guild = 0, uint32_t hideFirst = 0) {
        GmCtlColorPickCreate create = {colors, guild, hideFirst, count, rows, selected};
        uint32_t picker = FrameCreate(m_parent, 0, 3, GmCtlColorPickProc, &create, nullptr);
        FrameSetRect(picker, {100, 100}, size);
        SkinTick();
        return picker;
    }
    static uint32_t Selected(uint32_t picker) {
        // A start value that is no index here, so a picker that leaves the result unwritten fails
        // the comparison instead of passing by chance.
        uint32_t selected = 12345;
        FrameSendMsg(picker, GMCTLCOLORPICK_MSG_GET_SELECTED, nullptr, &selected);
        return selected;
    }
    // The indexes of the checked swatches.
    static std::vector<uint32_t> Checked(uint32_t picker, uint32_t count) {
        std::vector<uint32_t> checked;
        for (uint32_t i = 0; i < count; ++i)
            if (CtlBtnGetChecked(FrameGetChild(picker, i)))
                checked.push_back(i);
        return checked;
    }
    // The one model of a content layer (null when it is empty).
    static HGrModel LayerModel(uint32_t frame, uint32_t layer) {
        // A layer index past the end and a layer with two or more models also give null, so a
        // non-null result proves there is exactly one model.
        const auto& layers = FrameLookup(frame)->content.m_layers;
        return layer < layers.Count() && layers[layer].Count() == 1 ? layers[layer][0] : nullptr;
    }
    // The width is the spread between the smallest and largest value in column 0 of the model's
    // vertices. The model must be present and have vertices, because the iterators are
    // dereferenced without a check; callers test for null first where a layer may be empty.
    static float Width(HGrModel model) {
        std::vector<float> xs = GrTestColumn(model, 0);
        return *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
    }
    // Broadcasts the step instead of sending it to one frame, so swatches deep in the tree receive
    // it, then ticks so that the models read afterwards show the new state.
    static void Time(float seconds) {
        FrameTimeMsg time = {seconds, seconds};
        FrameMsgBroadcast(FRAME_MSG_TIME, &time, nullptr);
        SkinTick();
    }
    uint32_t m_parent = 0;
};

// Columns are the count divided by the rows, rounded up, and the side is the smaller of width /
// columns and height / rows. For index 6 of 7 in 2 rows at 200 x 50: 4 columns, side min(50, 25) =
// 25, row 1, column 2, so x = 50 and y = 0. Y grows upward and the rows hang from the top: index 1
// of 16 in 4 rows at 64 x 128 has side 16 and y = 128 - 16 = 112.
TEST(GmCtlColorPick, CellsFillRowsFromTheTop) {
    struct Case {
        uint32_t index, count, rows;
        float    w, h;
        bool     placed;
        GmCtlColorPickCell cell;
    } cases[] = {
        {0, 7, 2, 100, 50, true, {0, 25, 25}},    // 7 in 2 rows: 4 columns
        {3, 7, 2, 100, 50, true, {75, 25, 25}},
        {4, 7, 2, 100, 50, true, {0, 0, 25}},     // the last row holds three
        {6, 7, 2, 100, 50, true, {50, 0, 25}},
        {6, 7, 2, 200, 50, true, {50, 0, 25}},    // the side is the smaller fit
        {1, 16, 4, 64, 128, true, {16, 112, 16}},
        {0, 7, 2, 0, 50, false, {}},              // no width
        {0, 7, 2, 100, 0, false, {}},             // no height
        {0, 0, 2, 100, 50, false, {}},            // no colours
        {7, 7, 2, 100, 50, false, {}},
    };
    for (const Case& c : cases) {
        // Only a placed case has its cell compared; when the function returns false, nothing is
        // required of the output.
        GmCtlColorPickCell cell = {-1, -1, -1};
        EXPECT_EQ(c.placed, GmCtlColorPickCellOf(c.index, c.count, c.rows, c.w, c.h, &cell)) << c.index << "/" << c.count;
        if (!c.placed)
            continue;
        EXPECT_FLOAT_EQ(c.cell.x, cell.x) << c.index << "/" << c.count;
        EXPECT_FLOAT_EQ(c.cell.y, cell.y) << c.index << "/" << c.count;
        EXPECT_FLOAT_EQ(c.cell.side, cell.side) << c.index << "/" << c.count;
    }
}

TEST_F(GmCtlColorPickTest, SwatchesArePlacedWhenThePickerHasASize) {
    // With zero width there is no side to compute, so the swatches exist but stay zero wide until
    // the picker is resized.
    uint32_t picker = Picker(ITEM_COLORS, 7, 2, 0, {0, 50});
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(0.0f, FrameGetRect(FrameGetChild(picker, i)).right - FrameGetRect(FrameGetChild(picker, i)).left);
    FrameSetRect(picker, {100, 100}, {200, 50});
    SkinTick();
    // Frame rects include the picker's origin of (100, 100). Swatch 6 has the cell (50, 0) with
    // side 25, hence left 150 and bottom 100; swatch 0 is in the upper row, hence bottom 125.
    FrameRect last = FrameGetRect(FrameGetChild(picker, 6));
    EXPECT_FLOAT_EQ(150.0f, last.left);
    EXPECT_FLOAT_EQ(100.0f, last.bottom);
    EXPECT_FLOAT_EQ(25.0f, last.right - last.left);
    FrameRect first = FrameGetRect(FrameGetChild(picker, 0));
    EXPECT_FLOAT_EQ(125.0f, first.bottom);
    // The highlight covers its swatch.
    FrameRect highlight = FrameGetRect(FrameGetChild(FrameGetChild(picker, 6), 0));
    EXPECT_FLOAT_EQ(last.left, highlight.left);
    EXPECT_FLOAT_EQ(last.top, highlight.top);
}

// The steps run in order on one picker, so each starts from the selection the one before it left.
// Clicks and the select message notify the parent, while replacing the colours changes the
// selection silently.
TEST_F(GmCtlColorPickTest, SelectionByClickMessageAndNewColours) {
    uint32_t picker = Picker(ITEM_COLORS, 7, 2, 2, {200, 50});
    EXPECT_EQ(2u, Selected(picker));
    EXPECT_EQ(std::vector<uint32_t>{2}, Checked(picker, 7));
    struct Step {
        const char* what;
        uint32_t    msg;       // 0: a click on swatch `value`
        uint32_t    value;
        uint32_t    selected;
        bool        notified;  // the parent hears 6 with the index
    } steps[] = {
        {"click", 0, 5, 5, true},
        {"select", GMCTLCOLORPICK_MSG_SELECT, 1, 1, true},
        {"new colours", GMCTLCOLORPICK_MSG_SET_COLORS, 3, 3, false},
        {"new colours, none selected", GMCTLCOLORPICK_MSG_SET_COLORS, GMCTLCOLORPICK_NONE, GMCTLCOLORPICK_NONE, false},
        {"select after none", GMCTLCOLORPICK_MSG_SELECT, 6, 6, true},
    };
    for (const Step& s : steps) {
        s_notes.clear();
        // Built for every step but passed only with the set-colours message, where value is the
        // new selection and may be GMCTLCOLORPICK_NONE.
        GmCtlColorPickColors colors = {ITEM_COLORS, s.value};
        if (!s.msg)
            CtlBtnClick(FrameGetChild(picker, s.value));
        else if (s.msg == GMCTLCOLORPICK_MSG_SELECT)
            FrameSendMsg(picker, s.msg, (void*)(uintptr_t)s.value, nullptr);
        else
            FrameSendMsg(picker, s.msg, &colors, nullptr);
        EXPECT_EQ(s.selected, Selected(picker)) << s.what;
        // With nothing selected the expected list is empty, so a swatch left checked from the step
        // before fails here.
        std::vector<uint32_t> checked;
        if (s.selected != GMCTLCOLORPICK_NONE)
            checked.push_back(s.selected);
        EXPECT_EQ(checked, Checked(picker, 7)) << s.what;
        auto picked = std::vector<std::pair<uint32_t, uintptr_t>>{{GMCTLCOLORPICK_NOTIFY_PICKED, s.selected}};
        // The whole list is compared, so a doubled notification fails as well as a missing one,
        // and a silent step must leave it empty.
        EXPECT_EQ(s.notified ? picked : decltype(picked){}, s_notes) << s.what;
    }
}

TEST_F(GmCtlColorPickTest, TintsByKindOfColourFromTheBaseArt) {
    // Both kinds of colour run through the same checks; only the unpacking of the packed value
    // differs. The call log and the blit list are emptied before the picker is made, so they hold
    // only what this picker causes.
    for (uint32_t guild : {0u, 1u}) {
        const uint32_t colors[3] = {guild ? 0x38u : 1u, guild ? 0x7Fu : 4u, guild ? 0x00u : 9u};
        UiTakeCalls();
        g_grTestBlts.clear();
        uint32_t picker = Picker(colors, 3, 1, 0, {96, 32}, guild);
        std::vector<std::string> expected;
        for (uint32_t packed : colors) {
            float v[5];
            if (guild)
                ConstColorUnpackGuild(packed, v);
            else
                ASSERT_TRUE(ConstItemColorUnpack(packed, ITEM_COLOR_FLAG_DYE, 0, v));
            // The text must match the logged call exactly, including the %g format, and the lines
            // must come in swatch order.
            char text[128];
            snprintf(text, sizeof(text), "GrTextureAdjustColor %g %g %g %g %g", v[0], v[1], v[2], v[3], v[4]);
            expected.push_back(text);
        }
        EXPECT_EQ(expected, UiTakeCalls({"GrTextureAdjustColor"})) << guild;
        // The base is image 3 of the 128 x 32 art; each tint fills a whole image.
        ASSERT_EQ(4u, g_grTestBlts.size());
        // Four blits are one for the base and one for each of the three tints. The base comes
        // first, and image 3 of four 32-wide images starts at x = 3 * 32 = 96.
        EXPECT_NE(std::string::npos, g_grTestBlts[0].find("[96,0,128,32]")) << g_grTestBlts[0];
        for (uint32_t i = 1; i < 4; ++i)
            EXPECT_NE(std::string::npos, g_grTestBlts[i].find("[0,0,32,32]")) << g_grTestBlts[i];
        FrameDestroy(picker);
    }
}

TEST_F(GmCtlColorPickTest, SwatchLookByStateAndItsSpring) {
    // Two colours in one row at 800 x 400 give a side of min(400, 400) = 400, so the widths below
    // are the scale times 400; at rest 0.85 * 400 = 340. The last argument turns on hideFirst,
    // which leaves swatch 0 without a colour model.
    uint32_t picker = Picker(ITEM_COLORS, 2, 1, GMCTLCOLORPICK_NONE, {800, 400}, 0, 1);
    uint32_t first = FrameGetChild(picker, 0), second = FrameGetChild(picker, 1);
    // A choice without colour: swatch 0 draws its frame only.
    EXPECT_FALSE(LayerModel(first, 0));
    ASSERT_TRUE(LayerModel(second, 0));
    EXPECT_NEAR(0.85f * 400, Width(LayerModel(second, 0)), 1.5f);
    EXPECT_NEAR(0.85f * 400, Width(LayerModel(second, 1)), 1.5f);

    struct State {
        const char* what;
        bool        checked, keyFocus;
        int32_t     layer;
        bool        litFrame, highlight;
        float       scale;  // after two seconds
    } states[] = {
        {"resting", false, false, 0, false, false, 0.85f},
        {"key focus", false, true, 1, true, false, 1.0f},
        {"checked", true, false, 1, true, true, 1.0f},
        {"unchecked again", false, false, 0, false, false, 0.85f},
    };
    // The rows share one swatch, so the last one proves that the layer, frame image, highlight and
    // scale all go back after being checked.
    for (const State& s : states) {
        CtlBtnSetChecked(second, s.checked);
        FrameSetKeyFocus(s.keyFocus ? second : 0);
        SkinTick();
        // Forty steps of 0.05 s make the two seconds, enough for the spring to settle within the
        // 1.5-unit tolerance.
        for (int tick = 0; tick < 40; ++tick)
            Time(0.05f);
        EXPECT_EQ(s.layer, FrameLookup(second)->relation.layer) << s.what;
        EXPECT_EQ(s.highlight, FrameIsShown(FrameGetChild(second, 0)) != 0) << s.what;
        std::vector<float> u = GrTestColumn(LayerModel(second, 1), 3);
        EXPECT_EQ(s.litFrame, *std::min_element(u.begin(), u.end()) >= 0.5f) << s.what;  // image 2 of 4
        EXPECT_NEAR(s.scale * 400, Width(LayerModel(second, 0)), 1.5f) << s.what;
    }

    // One step of the spring from rest: x = 2, k = 1 / (1 + 2 + 2 + 4 / 3),
    // scale = 1 - (0.15 + 0.3) k.
    CtlBtnSetChecked(second, 1);
    SkinTick();
    // The swatch has settled at 0.85, so it starts 0.15 short of its target with no speed. The
    // 0.45 is 0.15 * (1 + x), and k stands for exp(-x) as 1 / (1 + x + x²/2 + x³/6). That gives k
    // of about 0.158, a scale of about 0.929 and a width of about 372.
    Time(0.075f);
    EXPECT_NEAR((1 - 0.45f / (5 + 4.0f / 3)) * 400, Width(LayerModel(second, 0)), 1.5f);
}

// GoogleTest skips names starting with DISABLED_ in a normal run, which keeps the failing
// precondition out of it. Index 7 is the first invalid one for seven colours.
TEST_F(GmCtlColorPickTest, DISABLED_SelectPastTheColours) {
    uint32_t picker = Picker(ITEM_COLORS, 7, 2, 0, {200, 50});
    FrameSendMsg(picker, GMCTLCOLORPICK_MSG_SELECT, (void*)(uintptr_t)7, nullptr);
}

TEST(GmCtlColorPick, SelectingPastTheColoursFailsItsPrecondition) {
    // Pairs the full name of the disabled test with the text of the condition it must fail, so
    // renaming the test or rewording the condition means changing this line too.
    TestAssertCase cases[] = {{"GmCtlColorPickTest.DISABLED_SelectPastTheColours", "colorIndex < m_colorCount"}};
    TestExpectAssertions(cases);
}

}  // namespace
