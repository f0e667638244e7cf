// The animated selection frame: its two rings and materials, the border's
// width and speed by style, the picture moved by frame timer 0 on the test's
// clock, the unit model scaled to the frame at every paint, and the web-page
// button's rows, its move to another row and indexes past the table.
#include "../UiCtlSkinSupport.h"

#include "base/rtl/File.h"
#include "base/services/Url.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlAnimSelection.h"
#include "sk/ui/controls/UiCtlUrl.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Selection paints a frame once, Model reads what that paint left in the layer, and Last reads the
// drawing log. A test that expects no model therefore expects the content to have been cleared or
// never drawn.
class UiCtlAnimSelectionTest : public UiTest {
protected:
    // The second pair given to FrameSetRect is the size, not the far corner: a 40 by 20 frame
    // placed at 10,10 is later scaled by 40 and 20. The tick paints it, so Model can be read as
    // soon as this returns.
    uint32_t Selection(uint32_t styles, float w, float h) {
        uint32_t frame = FrameCreate(0, styles, 0, UiAnimSelectionProc, nullptr, nullptr);
        FrameSetRect(frame, {10, 10}, {w, h});
        SkinTick();
        return frame;
    }
    static HGrModel Model(uint32_t frame) {
        const auto& layers = FrameLookup(frame)->content.m_layers;
        // A frame with no content may have fewer layers than the index asked for, so the count is
        // checked before the layer is read. Both a missing layer and an empty one give null.
        return layers.Count() > UIANIMSELECTION_LAYER && layers[UIANIMSELECTION_LAYER].Count()
                   ? layers[UIANIMSELECTION_LAYER][0]
                   : nullptr;
    }
    // The last line of the log that begins with prefix ("" when none).
    static std::string Last(const char* prefix) {
        // An empty result stands for "nothing logged", which lets the timer test compare it
        // directly with an expected empty string.
        Lines lines = GrTakeLog({prefix});
        return lines.empty() ? "" : lines.back();
    }
};

// Ten vertices form two rings of five, outer first. The fifth vertex of each ring repeats the
// first corner's position, because u must be 0 at the start and 1 at the end of the loop. The 24
// indices fit four sides of two triangles each.
TEST_F(UiCtlAnimSelectionTest, RingsOfTheUnitSquareByStyle) {
    for (uint32_t styles : {0u, UIANIMSELECTION_STYLE_THIN}) {
        // Drops what earlier frames logged, so that the two materials compared below belong to
        // this frame alone.
        GrTakeLog();
        uint32_t frame = Selection(styles, 77, 77);
        EXPECT_EQ((Lines{"Material(1,4,794,480,15)", "Material(1,4,2842,480,15)"}), GrTakeLog({"Material("}));
        HGrModel model = Model(frame);
        ASSERT_TRUE(model) << styles;
        GrTestObject* texture = GrTestObjectOf(model)->material->textures[0];
        EXPECT_EQ(164397u, ExtractArchiveFileId(texture->file.c_str(), nullptr));
        EXPECT_EQ(0x20u, texture->flags);
        // The border is a fraction of the unit square, chosen by style and not by frame size. At
        // 77 wide it covers 10 units, or 4 when thin; a 40 wide plain frame gets 40 * 10 / 77,
        // about 5.2.
        const float w = styles ? 4.0f / 77 : 10.0f / 77;
        EXPECT_FLOAT_EQ(w, UiAnimSelectionBorder(styles));
        const std::vector<float> x = {0, 1, 1, 0, 0, w, 1 - w, 1 - w, w, w};
        const std::vector<float> y = {1, 1, 0, 0, 1, 1 - w, 1 - w, w, w, 1 - w};
        const std::vector<float> u = {0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f, 0.5f, 0.75f, 1};
        const std::vector<float> v = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1};
        // Columns 0 and 1 hold the position, 3 and 4 the texture coordinates. v is 0.5 on the
        // outer ring and 1 on the inner, so the border shows the lower half of that range across
        // its width.
        for (uint32_t i = 0; i < 10; ++i) {
            EXPECT_FLOAT_EQ(x[i], GrTestColumn(model, 0)[i]) << styles << " vertex " << i;
            EXPECT_FLOAT_EQ(y[i], GrTestColumn(model, 1)[i]) << styles << " vertex " << i;
            EXPECT_FLOAT_EQ(u[i], GrTestColumn(model, 3)[i]) << styles << " vertex " << i;
            EXPECT_FLOAT_EQ(v[i], GrTestColumn(model, 4)[i]) << styles << " vertex " << i;
        }
        EXPECT_EQ(24u, GrTestObjectOf(model)->geoset->indices.size());
        // Counted just before the destroy, so models left by other frames cancel out and only the
        // difference of one matters.
        int alive = GrTestModelsAlive();
        FrameDestroy(frame);
        SkinTick();
        EXPECT_EQ(alive - 1, GrTestModelsAlive()) << "the model goes with the frame";
    }
}

// The offset is minus the fraction of elapsed seconds times speed. At speed 0.5, the 0.01 that
// does not fire still counts: 0.01 + 0.49 gives 0.25, 2 more seconds give 1.25, shown as 0.25, and
// 1 more gives 0.75. The thin style runs at 0.2, so 0.5 gives 0.1 and 5.5 more give 1.2, shown as
// 0.2.
TEST_F(UiCtlAnimSelectionTest, TimerMovesThePictureOnTheTestClock) {
    struct Step {
        float       seconds;
        const char* offset;  // of the texture transform after the tick; "" when the timer did not fire
    };
    struct Run {
        uint32_t          styles;
        std::vector<Step> steps;
    } runs[] = {
        {0, {{0.01f, ""}, {0.49f, "-0.25"}, {2.0f, "-0.25"}, {1.0f, "-0.75"}}},  // 1.25 wraps to 0.25
        {UIANIMSELECTION_STYLE_THIN, {{0.5f, "-0.1"}, {5.5f, "-0.2"}}},          // 1.2 wraps to 0.2
    };
    for (const Run& run : runs) {
        EXPECT_FLOAT_EQ(run.styles ? 0.2f : 0.5f, UiAnimSelectionSpeed(run.styles));
        uint32_t frame = Selection(run.styles, 40, 40);
        for (const Step& s : run.steps) {
            // Emptied before each tick. Otherwise a step where the timer stays quiet would find
            // the translation of the step before.
            GrTakeLog();
            FrameTimerTick(s.seconds);
            std::string expected = *s.offset ? std::string("Translate(3,") + s.offset + ",0,0)" : "";
            EXPECT_EQ(expected, Last("Translate(3,")) << run.styles << " " << s.seconds;
            // Without a timer event the content is not cleared, so the check for a missing model
            // applies only to steps that fired.
            if (!*s.offset)
                continue;
            EXPECT_FALSE(Model(frame)) << "the content is cleared to be drawn again";
            // Paints again before the next step, which needs a model present for its own "cleared"
            // check to mean anything.
            SkinTick();
            EXPECT_TRUE(Model(frame));
        }
        FrameDestroy(frame);
    }
}

TEST_F(UiCtlAnimSelectionTest, UnitModelScaledToTheFrameAtEveryPaint) {
    uint32_t frame = Selection(0, 40, 20);
    EXPECT_EQ("ScaleTranslate(2,40,20,1,0,0)", Last("ScaleTranslate(2,"));
    FrameSetRect(frame, {10, 10}, {85.1f, 30});
    // Clearing the content makes the next tick paint again, and the new size is read during that
    // paint.
    FrameClearContent(frame);
    SkinTick();
    EXPECT_EQ("ScaleTranslate(2,85.1,30,1,0,0)", Last("ScaleTranslate(2,"));
    // An empty frame draws nothing and keeps its timer.
    FrameSetRect(frame, {10, 10}, {0, 30});
    FrameClearContent(frame);
    SkinTick();
    EXPECT_FALSE(Model(frame));
    // Half a second at speed 0.5 gives 0.25, although the frame had no area at its last paint.
    FrameTimerTick(0.5f);
    EXPECT_EQ("Translate(3,-0.25,0,0)", Last("Translate(3,"));
    FrameDestroy(frame);
}

// --- Web-page button -------------------------------------------------------------------

std::vector<std::string>  s_launched;
std::vector<std::wstring> s_labels;

// The address is copied into a string during the call, so the record does not depend on the
// sender's buffer. The message is still passed on afterwards.
uint32_t LaunchRecorder(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_LAUNCH_URL)
        s_launched.push_back((const char*)param);
    return FrameDefProc(hdr, param, result);
}
// Subclassed over a button: the coded labels it is given.
uint32_t LabelSpy(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == CTL_TEXTBTN_MSG_SET_CODED_TEXT)
        s_labels.push_back((const wchar_t*)param);
    return FrameDefProc(hdr, param, result);
}

class UiCtlUrlTest : public UiCtlAnimSelectionTest {
protected:
    // The recorder frame has to be registered before any button is clicked, or the launch message
    // would not reach it. The lists are file-level and outlive a test, so they are emptied here.
    void SetUp() override {
        UiCtlAnimSelectionTest::SetUp();
        s_launched.clear();
        s_labels.clear();
        m_recorder = FrameCreate(0, 0, 90, LaunchRecorder, nullptr, nullptr);
        FrameRegisterMsg(m_recorder, UI_MSG_LAUNCH_URL);
    }
    uint32_t m_recorder = 0;

    // The row index itself travels in the pointer-sized create parameter; it is not an address.
    // The spy is attached after creation, so s_labels holds only labels set later, by a move to
    // another row.
    uint32_t Button(uint32_t index) {
        uint32_t btn = FrameCreate(0, 0, 1, UiCtlUrlProc, (const void*)(uintptr_t)index, nullptr);
        FrameSubclass(btn, LabelSpy, 0);
        return btn;
    }
    // The label message 4 hands the text button; empty for none.
    static std::wstring BaseLabel(uint32_t index) {
        uint32_t        styles = 0;
        FrameProc       base   = nullptr;
        uint32_t        flags  = 0;
        const void*     param  = (const void*)(uintptr_t)index;
        // The label starts out as the raw index. For an index past the table the proc has to
        // replace it with null, or the string below would be built from a number taken as an
        // address.
        const void*     label  = param;
        FrameGetBaseMsg get    = {0, &styles, param, &base, &flags, &label};
        FrameMsgHdr     hdr    = {0, FRAME_MSG_GET_BASE, nullptr, 0, 0, 0};
        UiCtlUrlProc(&hdr, &get, nullptr);
        EXPECT_EQ(CtlTextBtnProc, base);
        return label ? std::wstring((const wchar_t*)label) : std::wstring();
    }
    static std::string Page(uint32_t urlId) {
        char url[256];
        UrlGet(urlId, sizeof(url), url);
        return url;
    }
};

TEST_F(UiCtlUrlTest, EachRowHasItsLabelAndOpensItsPage) {
    // Each pair is the page id, then the label's text id. The table is written out here so that a
    // changed row in the control shows up as a difference.
    const UiCtlUrlRow rows[UICTLURL_ROWS] = {
        {26, 40153}, {27, 13},    {28, 14},    {29, 16},    {30, 15},    {31, 40153}, {32, 13},
        {33, 89069}, {34, 16},    {35, 15},    {36, 15},    {4, 12},     {8, 31412},  {17, 59044},
        {40, 87515}, {41, 87516}, {42, 87517}, {43, 87518}, {44, 87519}, {45, 87520}, {46, 87521},
        {47, 87522}, {48, 87523}, {49, 87524}, {50, 87524}, {51, 87523},
    };
    for (uint32_t i = 0; i < UICTLURL_ROWS; ++i) {
        EXPECT_EQ(std::wstring(TextEncodeId(rows[i].textId)), BaseLabel(i)) << i;
        uint32_t btn = Button(i);
        s_launched.clear();
        CtlTextBtnClick(btn);
        EXPECT_EQ(std::vector<std::string>{Page(rows[i].urlId)}, s_launched) << i;
        FrameDestroy(btn);
    }
    // Rows that share a label open different pages.
    for (auto pair : {std::make_pair(0u, 5u), {1u, 6u}, {3u, 8u}, {4u, 9u}, {9u, 10u}}) {
        // Rows 0 and 5, for example, both use text 40153 but pages 26 and 31. Text 15 is shared by
        // three rows, 4, 9 and 10, hence two pairs.
        EXPECT_EQ(BaseLabel(pair.first), BaseLabel(pair.second));
        EXPECT_NE(Page(rows[pair.first].urlId), Page(rows[pair.second].urlId));
    }
}

TEST_F(UiCtlUrlTest, MovesToAnotherRowAndIgnoresIndexesPastTheTable) {
    uint32_t btn = Button(0);
    // Row 13 is {17, 59044}: the button receives that label once, and the next click opens page
    // 17.
    FrameSendMsg(btn, UICTLURL_MSG_SET_ROW, (void*)(uintptr_t)13, nullptr);
    EXPECT_EQ(std::vector<std::wstring>{TextEncodeId(59044)}, s_labels);
    CtlTextBtnClick(btn);
    EXPECT_EQ(std::vector<std::string>{Page(17)}, s_launched);
    // Past the table: the row stays, the label too.
    for (uint32_t bad : {UICTLURL_ROWS, 27u, 0xFFFFFFFFu}) {
        s_labels.clear();
        s_launched.clear();
        // Both records were just emptied, so one launch of page 17 shows that the refused index
        // left row 13 in place.
        FrameSendMsg(btn, UICTLURL_MSG_SET_ROW, (void*)(uintptr_t)bad, nullptr);
        EXPECT_TRUE(s_labels.empty()) << bad;
        CtlTextBtnClick(btn);
        EXPECT_EQ(std::vector<std::string>{Page(17)}, s_launched) << bad;
    }
    FrameDestroy(btn);
    // Created past the table: no label, and a click opens nothing.
    for (uint32_t bad : {UICTLURL_ROWS, 0xFFFFFFFFu}) {
        // Unlike a refused move, creation has no earlier row to fall back on, so the label is null
        // and a click sends no launch message.
        EXPECT_EQ(std::wstring(), BaseLabel(bad));
        btn = Button(bad);
        s_launched.clear();
        CtlTextBtnClick(btn);
        EXPECT_TRUE(s_launched.empty()) << bad;
        FrameDestroy(btn);
    }
}

}  // namespace
