// The pre-game scene: camera limits and presets, and the frame's
// screens, states and notifications.
#include "UiPregameSupport.h"
#include "../UiGcApiFakes.h"
#include "../UiLoginTestSupport.h"
#include "../UiTestSupport.h"

#include "sk/ui/account/ActFrLogin.h"
#include "sk/main/Main.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/pregame/UiPregame.h"
#include "sk/ui/pregame/UiPregameCamera.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/char/UiCharSelect.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/PrefInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Tests the pre-game scene in two halves. The camera tests drive CPregameCamera directly and look
// at value and target separately, since zooming by hand moves both at once while a preset moves
// only the target. The frame tests create UiPregameProc under a small logging parent, play the
// part of its child screens with FromChild, and check the state, the recorded calls and the
// notifications that reach the parent. The two login reply tests put the pre-game frame under
// UiGameProc instead, so that the reply travels up to the Game frame and its answer comes back
// down.
constexpr float PI = 3.14159265f;

TEST(UiPregameCamera, ZoomPitchAndYawKeepTheirLimitsPerView) {
    struct {
        uint32_t view;
        float    dx, dy;  // right-button drag
        // One wheel notch of 120 changes the distance by 13.75: 100 becomes 86.25, or 113.75 the
        // other way. Ten notches in would give -37.5 and stop at 85; twenty out would give 375 and
        // stop at 250.
        int32_t  wheel;
        // Pitch falls as dy grows and yaw grows with dx. In view 1 the same drag and wheel turn
        // only the yaw, and the result passes PI, so a full turn is taken off.
        float    distance, pitch, yaw;  // after the moves, starting at 100, 0, 3.0
    } cases[] = {
        {0, 200.0f, 100.0f, -120, 100.0f, 0.0f, 3.0f},             // login: nothing moves
        {1, 200.0f, 100.0f, -120, 100.0f, 0.0f, 3.0f + 200.0f * CPregameCamera::DRAG_RADIANS - 2 * PI},
        {2, 0.0f, -1000.0f, -120, 113.75f, CPregameCamera::PITCH_MAX, 3.0f},
        {3, 0.0f, 1000.0f, 120, 86.25f, CPregameCamera::PITCH_MIN, 3.0f},
        {3, 0.0f, 10.0f, 1200, 85.0f, -10.0f * CPregameCamera::DRAG_RADIANS, 3.0f},
        {3, -400.0f, 0.0f, -2400, 250.0f, 0.0f, 3.0f - 400.0f * CPregameCamera::DRAG_RADIANS},
    };
    for (const auto& c : cases) {
        CPregameCamera camera;
        camera.view      = c.view;
        // Starting at 3.0, just under PI, makes a drag to the right cross the point where yaw
        // wraps.
        camera.yaw.value = camera.yaw.target = 3.0f;
        camera.Drag(c.dx, c.dy);
        camera.Wheel(c.wheel);
        EXPECT_FLOAT_EQ(c.distance, camera.distance.value) << "view " << c.view;
        // The target has to arrive together with the value, or the distance would go on gliding
        // after the wheel stops.
        EXPECT_FLOAT_EQ(c.distance, camera.distance.target);
        EXPECT_FLOAT_EQ(c.pitch, camera.pitch.value) << "view " << c.view;
        EXPECT_NEAR(c.yaw, camera.yaw.value, 1e-5f) << "view " << c.view;
        EXPECT_GE(camera.yaw.value, -PI);
        EXPECT_LE(camera.yaw.value, PI);
    }
    CPregameCamera camera;
    camera.view = PREGAME_VIEW_SELECT;
    // A negative step moves the camera away: 100 + 750 = 850, which the far limit cuts to 250.
    camera.DragZoom(-1.0f);
    EXPECT_FLOAT_EQ(250.0f, camera.distance.value) << "the middle button zooms by 750 per unit, clamped";
    camera.Wheel(0);
    EXPECT_FLOAT_EQ(250.0f, camera.distance.value);
}

TEST(UiPregameCamera, TheLoginViewOrbitsAndWraps) {
    CPregameCamera camera;
    camera.Advance(10.0f);
    // A new camera is in the login view, where yaw turns by 0.01 radians per unit of time: 10
    // units give 0.1.
    EXPECT_NEAR(0.1f, camera.yaw.value, 1e-6f);
    // Value and target turn together, so the orbit leaves no gap for a glide to close.
    EXPECT_FLOAT_EQ(camera.yaw.value, camera.yaw.target);
    // PI - 0.001 + 0.01 is 0.009 past PI, which wraps to -PI + 0.009.
    camera.yaw.value = camera.yaw.target = PI - 0.001f;
    camera.Advance(1.0f);
    EXPECT_NEAR(-PI + 0.009f, camera.yaw.value, 1e-4f);
    camera.view      = PREGAME_VIEW_SELECT;
    camera.yaw.value = camera.yaw.target = 1.0f;
    camera.Advance(1.0f);
    EXPECT_FLOAT_EQ(1.0f, camera.yaw.value) << "no orbit outside the login view";
}

TEST(UiPregameCamera, PresetsSetTargetsOnly) {
    struct {
        // Presets 0 and 1 keep the yaw target. Preset 3 from the login view turns it to 0 and sets
        // pitch and distance; from view 1 or 2 it keeps all three and sets only the field of view.
        // The view a preset starts from therefore matters as much as the preset itself.
        uint32_t from, preset;
        float    pitch, distance, fov, yaw;
    } cases[] = {
        {3, 0, 0.0f, 100.0f, CPregameCamera::FOV_WIDE, 0.5f},
        {0, 1, CPregameCamera::PITCH_CLOSE, 120.000008f, CPregameCamera::FOV_WIDE, 0.5f},
        {0, 2, CPregameCamera::PITCH_CLOSE, 85.0f, CPregameCamera::FOV_NARROW, 0.0f},
        {0, 3, CPregameCamera::PITCH_CLOSE, 100.0f, CPregameCamera::FOV_WIDE, 0.0f},
        {1, 3, 0.3f, 150.0f, CPregameCamera::FOV_WIDE, 0.5f},  // from a close view: pitch and distance stay
        {2, 3, 0.3f, 150.0f, CPregameCamera::FOV_WIDE, 0.5f},
        {2, 7, 0.3f, 150.0f, 1.0f, 0.5f},                     // any other value sets only the view
    };
    for (const auto& c : cases) {
        CPregameCamera camera;
        camera.view            = c.from;
        // These four starting targets serve as markers. Where a row expects 0.3, 150, 1.0 or 0.5
        // again, the preset must have left that target alone.
        camera.pitch.target    = 0.3f;
        camera.distance.target = 150.0f;
        camera.fov.target      = 1.0f;
        camera.yaw.target      = 0.5f;
        camera.SetPreset(c.preset);
        EXPECT_EQ(c.preset, camera.view);
        EXPECT_FLOAT_EQ(c.pitch, camera.pitch.target) << c.from << " -> " << c.preset;
        EXPECT_FLOAT_EQ(c.distance, camera.distance.target) << c.from << " -> " << c.preset;
        EXPECT_FLOAT_EQ(c.fov, camera.fov.target) << c.from << " -> " << c.preset;
        EXPECT_FLOAT_EQ(c.yaw, camera.yaw.target) << c.from << " -> " << c.preset;
        // The distance still has its starting value of 100 right after the preset, whatever the
        // new target is.
        EXPECT_FLOAT_EQ(100.0f, camera.distance.value) << "values glide";
    }
    CPregameCamera camera;
    camera.SetPreset(1);
    uint32_t bits;
    // The exact bits are compared because EXPECT_FLOAT_EQ accepts neighbouring floats. 0x42F00000
    // is 120.0, so 0x42F00001 is the next float above it, which the table could not tell from 120.
    // Copying with memcpy reads the bits without breaking the aliasing rules.
    memcpy(&bits, &camera.distance.target, 4);
    EXPECT_EQ(0x42F00001u, bits);
}

TEST(UiPregameCamera, PoseAndFraming) {
    CPregameCamera camera;
    camera.stand           = {10.0f, 20.0f, -5.0f};
    camera.yaw.value       = PI / 2;
    camera.distance.value  = 100.0f;
    camera.offset.value[0] = 4.0f;
    camera.offset.value[1] = 30.0f;
    // False asks for the pose from the current values. The first offset adds to x, 10 + 4 = 14,
    // and the second is a height taken from z, -5 - 30 = -35. At a yaw of 90 degrees the eye
    // stands the full distance further along x: 14 + 100 = 114.
    PregamePose pose = camera.Pose(false);
    EXPECT_NEAR(14.0f, pose.lookAt.x, 1e-4f);
    EXPECT_NEAR(20.0f, pose.lookAt.y, 1e-4f);
    EXPECT_NEAR(-35.0f, pose.lookAt.z, 1e-4f) << "heights are negative z";
    EXPECT_NEAR(114.0f, pose.eye.x, 1e-3f);
    camera.pitch.target = PI / 2;
    camera.offset.target[0] = camera.offset.target[1] = 0.0f;
    // True asks for the pose from the targets. The pitch value is still 0 here, so only a pose
    // built from pitch.target can put the eye 100 above the stand point, at z = -105.
    PregamePose top = camera.Pose(true);
    EXPECT_NEAR(-5.0f - 100.0f, top.eye.z, 1e-3f) << "a pitch of 90 degrees looks straight down";

    // In view 3 a height of 70 fits a span of 100 and the aim is 70 / 2 = 35. A height of 180 does
    // not, so the aim is 180 - 100 / 2 = 130 and the upper edge of the span lies exactly at 180.
    // In view 1 the 60 of ref1 counts instead of the height: 60 / 2 = 30, but with a span of 50 it
    // no longer fits and the aim rises to 40.
    struct {
        uint32_t view;
        float    height, ref1, span, y;
    } framing[] = {
        {3, 70.0f, 60.0f, 100.0f, 35.0f},   // all of the character fits: its middle
        {3, 180.0f, 60.0f, 100.0f, 130.0f}, // too tall: its top stays in view
        {1, 70.0f, 60.0f, 100.0f, 30.0f},   // the near view frames the second reference height
        {1, 70.0f, 60.0f, 50.0f, 40.0f},
    };
    for (const auto& f : framing) {
        camera.view          = f.view;
        camera.height        = f.height;
        camera.refHeights[1] = f.ref1;
        EXPECT_FLOAT_EQ(f.y, camera.FramingOffsetY(f.span));
    }
}

// --- The frame -------------------------------------------------------------------------

std::vector<std::string> s_parentLog;

// A frame procedure is a plain function without a fixture object, so it writes to the file-wide
// s_parentLog, which SetUp clears. Each entry reads "id:param", for example "11:1234". Logged
// messages still go on to FrameDefProc.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // 5 is the child code Create gives the pre-game frame. Ids below FRAME_NOTIFY_EX are not
        // logged, so tests need not list them.
        if (n->childCode == 5 && n->notifyId >= FRAME_NOTIFY_EX)
            s_parentLog.push_back(std::to_string(n->notifyId) + ":" + std::to_string(n->param));
    }
    return FrameDefProc(hdr, param, result);
}

// Holds the parent frame in which each test creates its pre-game frame. A test may destroy the
// pre-game frame itself or leave it to go with the parent.
class UiPregameTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Sizes, stand point and the live count return to their defaults before any frame exists,
        // so one test's models cannot show up in the next one's count.
        g_pregameFake = UiPregameFake();
        s_parentLog.clear();
        m_parent = FrameCreate(0, 0x80, 2, ParentProc, nullptr, nullptr);
    }
    void TearDown() override {
        // The frames must go before the count is checked, because the scene holds references to
        // its slots' models until then.
        FrameDestroy(m_parent);
        EXPECT_EQ(0u, g_pregameFake.liveCharModels) << "every character model released";
        UiTest::TearDown();
    }
    // With an account name the scene opens on the login screen; with null it goes straight to
    // character select.
    uint32_t Create(const wchar_t* account) {
        m_pregame = FrameCreate(m_parent, 0x80, 5, UiPregameProc, account, nullptr);
        return m_pregame;
    }
    uint32_t State() {
        uint32_t state = 0;
        FrameSendMsg(m_pregame, UI_PREGAME_GET_STATE, nullptr, &state);
        return state;
    }
    // Makes a notification look as if the child with that code had raised it, so the child has to
    // exist at that moment. Code 0 is the login screen, 1 character select and 2 the page for the
    // kind of character.
    void FromChild(uint32_t code, uint32_t notifyId, uintptr_t param = 0) {
        FrameNotifyParent(FrameGetChild(m_pregame, code), notifyId, param, 0);
    }
    uint32_t m_parent  = 0;
    uint32_t m_pregame = 0;
};

TEST_F(UiPregameTest, TheLoginScreenBuildsTheSceneAndCountsAsLogin) {
    Create(L"player@example.com");
    // The comparison covers the order too: the global settings come first, then the nine models,
    // and the child screen, download and music follow once the scene is built.
    EXPECT_EQ((std::vector<std::string>{"ModelSetOverbright 1", "SndStopAll 500", "ModelCreate 301007 34",
                                        "ModelCreate 301072 34", "ModelCreate 300852 34", "ModelCreate 300851 34",
                                        "ModelCreate 229360 34", "ModelCreate 164377 34", "ModelCreate 301069 162",
                                        "ModelCreate 301016 34", "ModelCreate 301026 34",
                                        "create DnStatProc 3", "DownloadRequestFiles 134812 17", "SndPlay 96693 65"}),
              UiTakeCalls({"ModelSetOverbright", "SndStopAll", "ModelCreate", "create", "Download", "SndPlay"}));
    // The login screen leaves no "create" entry in the log above, so its class is checked instead.
    EXPECT_TRUE(FrameHasClass(FrameGetChild(m_pregame, 0), ActFrLoginProc)) << "the login screen";
    EXPECT_EQ(UI_STATE_LOGIN, State());
    EXPECT_TRUE(FrameTestStyles(m_pregame, FRAME_STYLE_CLIP_CHILDREN)) << "the scene draws itself";

    UiAutoLogin login = {L"player@example.com", L"secret", L"Hero"};
    FrameSendMsg(m_pregame, UI_PREGAME_AUTO_LOGIN, &login, nullptr);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(FrameGetChild(m_pregame, 0), 11))) << "the login dialog logs in";
    UiTakeCalls();  // no account name was typed: the login dialog's box

    // The scene gives the login screen's ids new numbers for its own parent: 6 becomes 11 and 7
    // becomes 6, both with their parameter, while 8 becomes 9 and its 5 is dropped for 0.
    FromChild(0, 6, 1234);
    FromChild(0, 7, 77);
    FromChild(0, 8, 5);
    EXPECT_EQ((std::vector<std::string>{"11:1234", "6:77", "9:0"}), s_parentLog) << "login notifications pass on";

    // ParentProc only logs, so the test itself sends the message that moves the scene on to
    // character select.
    FrameSendMsg(m_pregame, UI_PREGAME_LOGGED_IN, nullptr, nullptr);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, State());
    EXPECT_EQ((std::vector<std::string>{"create CharSelectProc 1"}), UiTakeCalls({"create"}));
    // The old screen still exists as child 0 while it fades, and being disabled keeps it from
    // taking input.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_pregame, 0))) << "the login screen fades out disabled";

    // Overbright is a global model setting, so the scene has to turn it off again when it goes.
    FrameDestroy(m_pregame);
    EXPECT_EQ((std::vector<std::string>{"ModelSetOverbright 0"}), UiTakeCalls({"ModelSetOverbright"}));
}

TEST_F(UiPregameTest, NoAccountGoesToCharacterSelectAndBackToLoginLogsOut) {
    Create(nullptr);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, State());
    EXPECT_EQ((std::vector<std::string>{"create CharSelectProc 1", "create DnStatProc 3"}), UiTakeCalls({"create"}));

    GcApiCharacter record = {};
    wcscpy(record.name, L"Hero");
    // The model arrives with one reference, which belongs to the test. The scene adds its own
    // during the notification, so the release two lines down takes the count from 2 to 1 and the
    // model lives on.
    CharSelectSlot slot = {&record, UiTestCharModel()};
    FromChild(1, 7, (uintptr_t)&slot);
    UiCharModelRelease(slot.model);
    // An empty slot still takes up a place in the list: Hero is slot 0 and this one is slot 1, the
    // slot chosen for the new character below.
    CharSelectSlot empty = {nullptr, nullptr};
    FromChild(1, 7, (uintptr_t)&empty);
    EXPECT_EQ(1u, g_pregameFake.liveCharModels) << "the slot holds its own reference";

    FromChild(1, 8, 1);  // create a character in slot 1
    EXPECT_EQ(UI_STATE_PREGAME_CHAR_CREATE_PREPARE, State());
    // Character select is hidden, not destroyed, so the same screen can be shown again on the way
    // back.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_pregame, 1)));
    FromChild(2, 7, 1);
    EXPECT_EQ((std::vector<std::string>{"14:1"}), s_parentLog) << "the chosen kind goes to the Game frame";

    FrameSendMsg(m_pregame, UI_PREGAME_PREPARE_CREATE, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"CharModelCreate", "CharModelMakeCurrentPlayer"}),
              UiTakeCalls({"CharModel"}));
    // 99, like the -1 for the height below, differs from the expected answer, so a message nobody
    // answers makes the check fail.
    uint32_t creation = 99;
    FrameSendMsg(m_pregame, UI_PREGAME_GET_CREATE_SLOT, nullptr, &creation);
    EXPECT_EQ(1u, creation) << "the empty slot chosen takes the new character";
    EXPECT_EQ(2u, g_pregameFake.liveCharModels);
    float height = -1.0f;
    FrameSendMsg(m_pregame, UI_PREGAME_GET_CREATE_HEIGHT, nullptr, &height);
    EXPECT_EQ(0.0f, height) << "not loaded yet";
    // The size changes after the first request, which gave 0. The scene must measure again rather
    // than keep that 0.
    g_pregameFake.charHeight  = 72.0f;
    g_pregameFake.charRefs[1] = 40.0f;
    FrameSendMsg(m_pregame, UI_PREGAME_GET_CREATE_HEIGHT, nullptr, &height);
    EXPECT_EQ(72.0f, height);

    // This goes back one step only: the creation model is released and the slot becomes -1, but
    // character select stays hidden until the kind page sends its own notification 6.
    FrameSendMsg(m_pregame, UI_PREGAME_BACK_FROM_CREATE, nullptr, nullptr);
    EXPECT_EQ(1u, g_pregameFake.liveCharModels) << "back on the kind page the creation model goes";
    FrameSendMsg(m_pregame, UI_PREGAME_GET_CREATE_SLOT, nullptr, &creation);
    EXPECT_EQ((uint32_t)-1, creation);
    FromChild(2, 6);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, State());
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_pregame, 1)));
    EXPECT_EQ((std::vector<std::string>{"CharSelectProc 70", "CharModelMakeCurrentPlayer"}),
              UiTakeCalls({"CharSelectProc 70", "CharModelMakeCurrentPlayer"}))
        << "the focused slot becomes the selection";

    // Going back to login gives up the account's characters as well, so the slots' models are
    // released in the same step.
    FromChild(1, 11);
    EXPECT_EQ(UI_STATE_LOGIN, State());
    EXPECT_EQ(0u, g_pregameFake.liveCharModels);
    EXPECT_EQ((std::vector<std::string>{"ChatLogClear", "GcApiLogout"}),
              UiTakeCalls({"ChatLogClear", "GcApiLogout", "create"}));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(m_pregame, 0), ActFrLoginProc));
}

TEST_F(UiPregameTest, LeavingAGameReturnsToLoginOnlyWhenAsked) {
    Create(nullptr);
    // Of the pairs used here only {1, 0} leads to login and a logout. {0, 1} leaves character
    // select as it is.
    uint32_t stay[2] = {0, 1};
    FrameBroadcastMsg(UI_MSG_LEAVE_GAME, stay, nullptr);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, State());
    // Empties the log, so the logout check below covers only the cancelled play.
    UiTakeCalls();
    FrameBroadcastMsg(UI_MSG_PLAY_CANCELLED, nullptr, nullptr);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, State()) << "a cancelled play leaves {0, 0}";
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"GcApiLogout"}));
    uint32_t leave[2] = {1, 0};
    FrameBroadcastMsg(UI_MSG_LEAVE_GAME, leave, nullptr);
    EXPECT_EQ(UI_STATE_LOGIN, State());
    EXPECT_EQ((std::vector<std::string>{"GcApiLogout"}), UiTakeCalls({"GcApiLogout"}));
}

TEST_F(UiPregameTest, ShowAndHideTheCurrentScreen) {
    Create(L"a@b.c");
    // The number travels in the pointer argument itself: 0 hides the current screen and 1 shows
    // it. Nothing is read through the pointer.
    FrameSendMsg(m_pregame, UI_PREGAME_SHOW_SCREEN, (void*)(uintptr_t)0, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_pregame, 0)));
    FrameSendMsg(m_pregame, UI_PREGAME_SHOW_SCREEN, (void*)(uintptr_t)1, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_pregame, 0)));
}

}  // namespace

namespace {

TEST_F(UiPregameTest, ALoginReplyThroughTheGameFrameReachesCharacterSelect) {
    MainStartInfo record = {};
    UiSetStartRecord(&record);
    uint32_t game = FrameCreate(0, 0, 2, UiGameProc, nullptr, L"Game");
    // 5 is the Game frame's own code for its pre-game child. Storing that child in m_pregame lets
    // State and FromChild work on it as in the other tests.
    m_pregame     = FrameGetChild(game, 5);
    ASSERT_TRUE(m_pregame);
    EXPECT_EQ(UI_STATE_LOGIN, State());
    GcApiLoginResult reply = {};
    wcscpy(reply.accountName, L"player@example.com");
    const GcApiLoginResult* stored = &reply;
    // The parameter is the address of a pointer to the reply, not the address of the reply, so
    // stored has to live until the call returns.
    FromChild(0, 6, (uintptr_t)&stored);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, State());
    EXPECT_EQ(L"player@example.com", g_uiFake.accountName);
    // TearDown destroys only m_parent, and this frame is not under it.
    FrameDestroy(game);
}

// What the account still has to settle after the login reply: its details
// (no home region and no access on record), a text language its region may not
// use, a game to go back to, the one-time concise skill offer.
TEST_F(UiPregameTest, ALoginReplyOpensWhatTheAccountStillHasToSettle) {
    struct Case {
        // 0xFFFFFFFF means no home region. The first two rows share it and differ only in
        // contentMask: with 0 the account page opens, with 4 it does not.
        uint32_t region;
        uint64_t contentMask;
        // Reason 1 calls the language fix and shows a box, while reason 4 calls the fix without a
        // box.
        uint32_t languageReason;
        bool     reconnect;
        uint32_t offerPending;
        bool     accountEdit, languageFix, languageBox;
    } cases[] = {
        {0xFFFFFFFF, 0, 0, false, 0, true, false, false},
        {0xFFFFFFFF, 4, 0, false, 0, false, false, false},
        {2, 0, 1, false, 0, false, true, true},
        {2, 0, 4, true, 1, false, true, false},
    };
    MainStartInfo record = {};
    UiSetStartRecord(&record);
    for (const Case& c : cases) {
        g_loginFake.accountRegion   = c.region;
        g_uiFake.languageReason     = c.languageReason;
        g_uiFake.canReconnect       = c.reconnect;
        // Neither region in the table gives -2, since 0xFFFFFFFF turns into -1, so a territory
        // that was never written is noticed.
        g_uiFake.installTerritory   = -2;
        // The offer flag comes with the account's preference blob.
        PrefSetFlag(PREF_FLAG_CONCISE_OFFER_PENDING, c.offerPending);
        TArray<uint8_t> blob;
        // The blob is built while the flag is set and the flag is cleared afterwards, so the offer
        // can only come back through the login reply's data. Clearing it first would put a 0 into
        // every blob.
        PrefBuildBlob(PREF_LOCATION_ACCT, &blob);
        g_uiGcFake.authData.assign(blob.Ptr(), blob.Ptr() + blob.Count());
        PrefSetFlag(PREF_FLAG_CONCISE_OFFER_PENDING, 0);
        uint32_t game = FrameCreate(0, 0, 2, UiGameProc, nullptr, L"Game");
        m_pregame     = FrameGetChild(game, 5);
        // Drops the calls made while the frames were built, leaving only what the reply causes.
        UiTakeCalls();
        GcApiLoginResult reply = {};
        reply.contentMask      = c.contentMask;
        const GcApiLoginResult* stored = &reply;
        FromChild(0, 6, (uintptr_t)&stored);
        std::vector<std::string> calls = UiTakeCalls({"create", "UiLanguageFixForAccount"});
        // Looks for the whole entry, child code included, while UiTakeCalls above selects by how
        // an entry begins.
        auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
        // The loop runs all rows in one test, so a failure needs the region and reason to show
        // which row it belongs to.
        SCOPED_TRACE(c.region);
        SCOPED_TRACE(c.languageReason);
        EXPECT_EQ(c.accountEdit, has("create UiAccountEditProc 2"));
        EXPECT_EQ(c.accountEdit, (bool)FrameGetChild(game, CONTROL_ACCOUNT_EDIT));
        EXPECT_EQ((int32_t)c.region, g_uiFake.installTerritory) << "the territory is kept for the next start";
        if (c.region != 0xFFFFFFFF) {
            EXPECT_EQ(c.region, PrefGetValue(PREF_VALUE_TERRITORY));
        }
        EXPECT_EQ(c.languageFix, has("UiLanguageFixForAccount"));
        EXPECT_EQ(c.languageBox, has("create DlgMsgProc 0"));
        EXPECT_EQ(c.reconnect, (bool)FrameGetChild(game, CONTROL_RECONNECT_LOGIN));
        EXPECT_EQ(c.offerPending != 0, (bool)FrameGetChild(game, CONTROL_SKILL_OFFER));
        FrameDestroy(game);
        // The message box is a child of frame 0, not of the Game frame, so destroying the Game
        // frame leaves it standing for the next row.
        if (c.languageBox)
            FrameDestroy(FrameGetChild(0, 0));
    }
    // Both outlive this test's frames, so they are emptied here for the tests that follow.
    g_uiGcFake.authData.clear();
    PrefSetFlag(PREF_FLAG_CONCISE_OFFER_PENDING, 0);
}

}  // namespace

namespace {

TEST_F(UiPregameTest, SlotsFollowRenamesAndDeletionsByExactName) {
    Create(nullptr);
    GcApiCharacter hero = {}, other = {};
    wcscpy(hero.name, L"Hero");
    wcscpy(other.name, L"Other");
    CharSelectSlot slots[2] = {{&hero, UiTestCharModel()}, {&other, UiTestCharModel()}};
    for (CharSelectSlot& slot : slots) {
        FromChild(1, 7, (uintptr_t)&slot);
        // Once the test gives up its references the scene is the only holder, so from here on the
        // live count equals the number of filled slots.
        UiCharModelRelease(slot.model);
    }
    EXPECT_EQ(2u, g_pregameFake.liveCharModels);
    // One buffer carries both names in fields of 20 characters, the old name at 0 and the new one
    // at 20.
    wchar_t names[40] = {};
    wcscpy(names, L"Hero");
    wcscpy(names + 20, L"Champion");
    FromChild(1, 13, (uintptr_t)names);
    // The slot is called Champion by now, so deleting the old name must not remove it.
    FromChild(1, 10, (uintptr_t)L"Hero");
    FromChild(1, 10, (uintptr_t)L"hero");
    EXPECT_EQ(2u, g_pregameFake.liveCharModels) << "the old name and another case match nothing";
    FromChild(1, 15, (uintptr_t)L"Champion");
    FromChild(1, 10, (uintptr_t)L"Champion");
    EXPECT_EQ(1u, g_pregameFake.liveCharModels) << "the renamed slot goes, selected or not";
    // Only the slot of Other is still filled when everything is cleared.
    FromChild(1, 9);
    EXPECT_EQ(0u, g_pregameFake.liveCharModels) << "clearing releases every slot";
}

}  // namespace
