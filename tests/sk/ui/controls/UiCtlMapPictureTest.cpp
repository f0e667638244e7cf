// The map picture and the re-authentication panel: what each shows, when,
// and how the panel's button keeps to one authentication box.
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiReauth.h"
#include "sk/ui/shared/UiError.h"

#include <string>

namespace {

// Checks the map picture by the Material lines in the graphics log, and the re-authentication
// panel by its child frames. Every GrTakeLog call takes the entries made so far, so each check in
// the picture test sees just the step before it and the steps must keep their order. The panel
// test follows one box from the click that opens it to the notification that closes it.
constexpr uint32_t PICTURE_WORD = 5;

// A mission whose client data has a picture file.
uint32_t MissionWithPicture() {
    // Mission 0 is tried separately, so the search starts at 1. Missions without client data are
    // passed over. If none has a picture the result is CONST_MISSIONS, which the test's ASSERT_LT
    // turns into a failure.
    for (uint32_t m = 1; m < CONST_MISSIONS; ++m)
        if (const uint32_t* row = ConstMissionGetClientData(m))
            if (row[PICTURE_WORD] != 0)
                return m;
    return CONST_MISSIONS;
}

class UiCtlMapPictureTest : public UiTest {};

}  // namespace

TEST_F(UiCtlMapPictureTest, ShowsTheMissionsPictureAndNothingForNoMission) {
    uint32_t parent = TestCreate(0, "window");
    GrTakeLog();
    // One past the last mission serves as "no mission". The second picture is created without any
    // mission value, and neither may make a material.
    uint32_t none = CONST_MISSIONS;
    uint32_t picture = FrameCreate(parent, 0, 1, MapPictureProc, &none, L"ImgThumb");
    FrameCreate(parent, 0, 2, MapPictureProc, nullptr, nullptr);
    EXPECT_TRUE(GrTakeLog({"Material"}).empty()) << "no picture until a mission is given";

    for (uint32_t mission : {0u, MissionWithPicture()}) {
        ASSERT_LT(mission, CONST_MISSIONS);
        FrameSendMsg(picture, UICTLMISSIONTHUMB_MSG_SET_MISSION, &mission, nullptr);
        Lines made = GrTakeLog({"Material"});
        ASSERT_EQ(1u, made.size()) << mission;
        EXPECT_EQ(0u, made[0].rfind("Material(", 0)) << made[0];
    }
    uint32_t outside = 5000;
    FrameSendMsg(picture, UICTLMISSIONTHUMB_MSG_SET_MISSION, &outside, nullptr);
    EXPECT_TRUE(GrTakeLog({"Material"}).empty());

    // Offered 300 x 120, the picture asks for a square on the shorter side.
    FrameSize size = FrameMeasureSize(picture, {300, 120});
    EXPECT_EQ(120.0f, size.width);
    EXPECT_EQ(120.0f, size.height);
    FrameDestroy(parent);
}

TEST_F(UiCtlMapPictureTest, TheReauthenticationButtonOpensOneBoxAtATime) {
    uint32_t parent = TestCreate(0, "friends");
    uint32_t panel  = FrameCreate(parent, 0, 1, UiReauthProc, nullptr, nullptr);
    uint32_t button = FrameGetChild(panel, UIREAUTH_CHILD_BUTTON);
    ASSERT_TRUE(FrameIsValid(button));
    CtlBtnClick(button);
    uint32_t box = FrameGetChild(panel, UIREAUTH_CHILD_BOX);
    ASSERT_TRUE(FrameIsValid(box));
    EXPECT_FALSE(FrameIsEnabled(button));
    // The button is disabled while the box is open, so this click must leave the same box in
    // place, not open another.
    CtlBtnClick(button);
    EXPECT_EQ(box, FrameGetChild(panel, UIREAUTH_CHILD_BOX));
    // Sent to the panel as if from the box; the panel answers by enabling its button again.
    FrameNotifyParent(box, UIMSGBOX_NOTIFY_CLOSED, 0, 0);  // closed without a login
    EXPECT_TRUE(FrameIsEnabled(button));
    FrameDestroy(parent);
}
