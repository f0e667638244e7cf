// The smooth bar: its bar follows the value, flashes white and glides back.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlProgress.h"

namespace {
// Drives one smooth bar and reads back what it draws: images from layers 4 and 5, colours from the
// graphics log. Each change of value is followed by SkinTick before a layer is read, while the
// flash is advanced by time messages sent straight to the frame.
class UiCtlSmoothTest : public UiTest {};

// Parses the eight hex digits after the first comma of the last matching line. No match gives 0,
// which equals neither colour expected below.
uint32_t LastColor() {
    Lines colors = GrTakeLog({"Color("});
    if (colors.empty())
        return 0;
    const std::string& line = colors.back();
    return (uint32_t)std::stoul(line.substr(line.find(',') + 1, 8), nullptr, 16);
}
}  // namespace

TEST_F(UiCtlSmoothTest, BarFollowsTheValueAndFlashesBack) {
    uint32_t id = FrameCreate(0, 0, 0, UiCtlProgressSmoothProc, nullptr, nullptr);
    FrameSetRect(id, {0, 0}, {200, 6});
    CtlProgressSetMax(id, 4);
    CtlProgressSetCurrent(id, 1);
    uint32_t red = 0xFFC00000;
    FrameSendMsg(id, UICTL_SMOOTH_MSG_SET_COLOR, &red, nullptr);
    SkinTick();
    EXPECT_EQ(Lines{"image [0,0,200,6]"}, SkinLayer(id, 4));
    EXPECT_EQ(Lines{"image [0,0,50,6]"}, SkinLayer(id, 5));
    CtlProgressSetCurrent(id, 0);
    SkinTick();
    EXPECT_EQ(Lines{"image [0,0,0,6]"}, SkinLayer(id, 5)) << "a sliver, never a missing model";
    CtlProgressSetMax(id, 0);
    SkinTick();
    EXPECT_EQ(Lines{"image [0,0,0,6]"}, SkinLayer(id, 5)) << "a maximum of 0 is an empty bar";

    GrTakeLog();
    FrameSendMsg(id, UICTL_SMOOTH_MSG_FLASH, nullptr, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, LastColor());
    // 200 steps of 1/30 second are about 6.7 seconds, by which time the colour must be exactly red
    // again.
    for (int i = 0; i < 200; ++i) {
        FrameTimeMsg tick = {1.0f / 30, 1.0f / 30};
        FrameMsgDispatch(FrameLookup(id), FRAME_MSG_TIME, &tick, nullptr);
    }
    EXPECT_EQ(red, LastColor());
}
