// The stat bar: its fill by skin and team colour, the cross-fade and the checks.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlProgress.h"

namespace {
class UiCtlStatTest : public UiTest {};

void Send(uint32_t id, uint32_t msg, uint32_t value) { FrameSendMsg(id, msg, (void*)(uintptr_t)value, nullptr); }
}  // namespace

TEST_F(UiCtlStatTest, FillFollowsValueSkinAndTeam) {
    uint32_t id = FrameCreate(0, 0, 0, UiCtlProgressStatProc, nullptr, nullptr);
    FrameSetRect(id, {0, 0}, {100, 16});
    CtlProgressSetMax(id, 100);
    CtlProgressSetCurrent(id, 50);
    Send(id, UICTL_STAT_MSG_SET_SKIN, 1);
    SkinTick();
    // Edge at 51: the texture from 46, its first column stretched left of it.
    EXPECT_EQ((Lines{"art 205427 [0,0,46,16]", "art 205427 [46,0,62,16]"}), SkinLayer(id, 5));
    EXPECT_EQ(Lines{}, SkinLayer(id, 4));

    // A new skin cross-fades from the fill shown.
    Send(id, UICTL_STAT_MSG_SET_SKIN, 2);
    SkinTick();
    EXPECT_EQ((Lines{"art 205428 [0,0,46,16]", "art 205428 [46,0,62,16]"}), SkinLayer(id, 5));
    EXPECT_EQ((Lines{"art 205427 [0,0,46,16]", "art 205427 [46,0,62,16]"}), SkinLayer(id, 4));
    FrameTimeMsg tick = {0.25f, 0.25f};
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_TIME, &tick, nullptr);
    SkinTick();
    EXPECT_EQ(Lines{}, SkinLayer(id, 4));

    // Out of range: refused, nothing changes.
    Send(id, UICTL_STAT_MSG_SET_SKIN, 10);
    Send(id, UICTL_STAT_MSG_SET_TEAM, 9);
    SkinTick();
    EXPECT_EQ(2u, SkinLayer(id, 5).size());
    EXPECT_EQ(Lines{}, SkinLayer(id, 4));

    // Team health: the health art in the team's colour.
    Send(id, UICTL_STAT_MSG_SET_SKIN, 5);
    Send(id, UICTL_STAT_MSG_SET_TEAM, 3);
    GrTakeLog();
    SkinTick();
    EXPECT_EQ((Lines{"art 205435 [0,0,46,16]", "art 205435 [46,0,62,16]"}), SkinLayer(id, 5));
    EXPECT_FALSE(GrTakeLog({"Color("}).empty());

    // An empty maximum and arrows stored as 0 draw no arrows, no fault.
    CtlProgressSetMax(id, 0);
    Send(id, UICTL_STAT_MSG_SET_ARROWS, 0);
    SkinTick();
    EXPECT_EQ(Lines{}, SkinLayer(id, 8));
    Send(id, UICTL_STAT_MSG_SET_ARROWS, (uint32_t)-2);
    SkinTick();
    EXPECT_EQ(2u, SkinLayer(id, 8).size());

    FrameRect insets = FrameGetInsets(id);
    EXPECT_EQ(2.0f, insets.left);
    EXPECT_EQ(2.0f, insets.top);
}

TEST_F(UiCtlStatTest, FrameArtAndTheOverlayOfTheHighlightFlags) {
    uint32_t id = FrameCreate(0, 0, 0, UiCtlProgressStatProc, nullptr, nullptr);
    FrameSetRect(id, {0, 0}, {100, 16});
    SkinTick();
    EXPECT_EQ(Lines{"art 134698 [0,0,100,16]"}, SkinLayer(id, 6));
    // Flag 0 (under the mouse) and flag 1 (selected) choose the highlight,
    // drawn out to the frame's edge.
    struct Case {
        uint32_t    flag0, flag1;
        const char* overlay;
    } cases[] = {
        {0, 0, nullptr},
        {1, 0, "art 122681 [0,0,100,16]"},
        {0, 1, "art 122679 [0,0,100,16]"},
        {1, 1, "art 122683 [0,0,100,16]"},
    };
    for (const Case& c : cases) {
        Send(id, UICTL_STAT_MSG_SET_FLAG0, c.flag0);
        Send(id, UICTL_STAT_MSG_SET_FLAG1, c.flag1);
        SkinTick();
        EXPECT_EQ(c.overlay ? Lines{c.overlay} : Lines{}, SkinLayer(id, 9)) << c.flag0 << c.flag1;
    }
}
