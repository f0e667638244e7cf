// The fill bar: its fill, marker, frame and arrows, and colour fades that
// restart from the colour shown.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlProgress.h"

namespace {

class UiCtlFillTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        id = FrameCreate(0, 0, 0, UiCtlProgressFillProc, nullptr, nullptr);
        FrameSetRect(id, {0, 0}, {100, 16});
        CtlProgressSetMax(id, 100);
    }
    void Tick(float seconds) {
        FrameTimeMsg tick = {seconds, seconds};
        FrameMsgDispatch(FrameLookup(id), FRAME_MSG_TIME, &tick, nullptr);
    }
    // The colour of every fill model, or of the frame art.
    std::vector<uint32_t> Colors(uint32_t layer) {
        std::vector<uint32_t> colors;
        for (HGrModel model : FrameLookup(id)->content.m_layers[layer])
            colors.push_back(GrTestObjectOf(model)->color);
        return colors;
    }
    void SetColor(uint32_t msg, uint32_t color) { FrameSendMsg(id, msg, &color, nullptr); }
    uint32_t id = 0;
};

}  // namespace

TEST_F(UiCtlFillTest, FillMarkerFrameAndArrowsFollowTheValue) {
    struct Case {
        uint32_t value;
        Lines    fill;
    } cases[] = {
        // Edge at round(50 * 101 / 100) = 51: the texture from 45, its
        // first column stretched left of it, the marker at the edge.
        {50, {"image [0,0,45,16]", "image [45,0,61,16]", "image [51,0,52,16]"}},
        // Empty: the texture's clear part ends the fill at 0, no marker.
        {0, {"image [0,0,10,16]"}},
        // Full: the edge one past the end, the marker cut away.
        {100, {"image [0,0,95,16]", "image [95,0,100,16]"}},
    };
    for (const Case& c : cases) {
        CtlProgressSetCurrent(id, c.value);
        SkinTick();
        EXPECT_EQ(c.fill, SkinLayer(id, 5)) << c.value;
    }
    EXPECT_EQ(Lines{"art 134698 [0,0,100,16]"}, SkinLayer(id, 8));

    // Arrows as tall as the font, outward from the middle; none for 0.
    FrameSendMsg(id, UICTL_FILL_MSG_SET_ARROWS, (void*)(uintptr_t)3, nullptr);
    SkinTick();
    Lines arrows = SkinLayer(id, 6);
    ASSERT_EQ(3u, arrows.size());
    FrameSendMsg(id, UICTL_FILL_MSG_SET_ARROWS, (void*)(uintptr_t)0, nullptr);
    SkinTick();
    EXPECT_EQ(Lines{}, SkinLayer(id, 6));

    FrameRect insets = FrameGetInsets(id);
    EXPECT_EQ((std::vector<float>{2, 2, 2, 2}), (std::vector<float>{insets.left, insets.bottom, insets.right, insets.top}));
}

TEST_F(UiCtlFillTest, ColourChangeAtMidFadeStartsFromTheColourShown) {
    CtlProgressSetCurrent(id, 50);
    SkinTick();
    EXPECT_EQ(std::vector<uint32_t>(3, 0xFFFFFFFF), Colors(5)) << "white until told";

    SetColor(UICTL_FILL_MSG_SET_FILL_COLOR, 0xFF000000);
    EXPECT_EQ(std::vector<uint32_t>(3, 0xFFFFFFFF), Colors(5)) << "the fade starts at the colour shown";
    Tick(0.25f);
    const uint32_t mid = Colors(5)[0];
    EXPECT_EQ(0xFF7F7F7Fu, mid) << "half way";
    // A new colour now: from the grey shown, not from black or white.
    SetColor(UICTL_FILL_MSG_SET_FILL_COLOR, 0xFF0000FF);
    EXPECT_EQ(mid, Colors(5)[0]);
    Tick(0.5f);
    EXPECT_EQ(0xFF0000FFu, Colors(5)[0]);
    EXPECT_EQ(std::vector<uint32_t>{0xFFFFFFFF}, Colors(8)) << "the border keeps its own colour";

    // The border fades on its own, and the models drawn again keep the colour.
    SetColor(UICTL_FILL_MSG_SET_BORDER_COLOR, 0xFF00FF00);
    Tick(1);
    FrameClearContent(id);
    SkinTick();
    EXPECT_EQ(std::vector<uint32_t>{0xFF00FF00}, Colors(8));
    EXPECT_EQ(std::vector<uint32_t>(3, 0xFF0000FF), Colors(5));
}
