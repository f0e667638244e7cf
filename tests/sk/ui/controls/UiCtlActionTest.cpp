// The action bar: skins, their cross-fade, the plain bar and the flash.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlProgress.h"

namespace {
class UiCtlActionTest : public UiTest {};

void Tick(uint32_t id, float seconds) {
    FrameTimeMsg tick = {seconds, seconds};
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_TIME, &tick, nullptr);
    SkinTick();
}
}  // namespace

TEST_F(UiCtlActionTest, SkinsFadeExceptToAndFromThePlainBar) {
    uint32_t id = FrameCreate(0, 0, 0, UiCtlProgressActionProc, nullptr, nullptr);
    FrameSetRect(id, {0, 0}, {400, 16});
    CtlProgressSetMax(id, 4);
    CtlProgressSetCurrent(id, 1);
    SkinTick();
    // The plain bar: the filled quarter and the rest.
    EXPECT_EQ((Lines{"image [0,0,100,16]", "image [100,0,400,16]"}), SkinLayer(id, 5));
    EXPECT_EQ(Lines{"art 134698 [0,0,400,16]"}, SkinLayer(id, 8)) << "the frame art";
    FrameSendMsg(id, UICTL_ACTION_MSG_SET_SKIN, (void*)(uintptr_t)2, nullptr);
    SkinTick();
    // Edge at 99 (columns 180 to 186): the texture from -81, cut at the bar's left.
    EXPECT_EQ((Lines{"art 205421 [0,0,175,16]"}), SkinLayer(id, 5));
    EXPECT_EQ(Lines{}, SkinLayer(id, 4)) << "no fade from the plain bar";
    FrameSendMsg(id, UICTL_ACTION_MSG_SET_SKIN, (void*)(uintptr_t)0, nullptr);
    SkinTick();
    EXPECT_EQ((Lines{"art 205421 [0,0,175,16]"}), SkinLayer(id, 4));
    Tick(id, 0.35f);
    EXPECT_EQ(Lines{}, SkinLayer(id, 4));
    // One past the last skin is refused.
    FrameSendMsg(id, UICTL_ACTION_MSG_SET_SKIN, (void*)(uintptr_t)5, nullptr);
    SkinTick();
    EXPECT_EQ((Lines{"art 205419 [0,0,175,16]"}), SkinLayer(id, 5));
}

TEST_F(UiCtlActionTest, FlashRisesFadesAndEnds) {
    EXPECT_EQ(0.0f, UiCtlActionFlashAlpha(0));
    EXPECT_EQ(1.0f, UiCtlActionFlashAlpha(0.2f));
    EXPECT_FLOAT_EQ(0.5f, UiCtlActionFlashAlpha(0.7f));
    EXPECT_GT(0.0f, UiCtlActionFlashAlpha(1.2f));
    uint32_t id = FrameCreate(0, 0, 0, UiCtlProgressActionProc, nullptr, nullptr);
    FrameSetRect(id, {0, 0}, {400, 16});
    FrameSendMsg(id, UICTL_ACTION_MSG_FLASH0, nullptr, nullptr);
    SkinTick();
    EXPECT_EQ(1u, SkinLayer(id, 9).size());
    Tick(id, 0.5f);
    EXPECT_EQ(1u, SkinLayer(id, 9).size());
    Tick(id, 1.0f);
    EXPECT_EQ(Lines{}, SkinLayer(id, 9));
}
