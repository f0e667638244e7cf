// The Game frame: states derived from its children, play results, leaving a
// game, the downloader mode, auto-login once, and the travel rules.
#include "../UiTestSupport.h"

#include "base/rtl/MemOps.h"
#include "engine/text/Text.h"
#include "sk/main/Main.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/loading/UiLoading.h"

#include <cstring>

namespace {

// Tests the Game frame by broadcasting messages at it, or by notifying it as one of its children
// would, and then checking which children exist, what UiGetState answers and which calls were
// recorded. SetUp gives each test an empty start record, which has to be in place before
// CreateGame builds the frame. CreateGame drops the calls made while building, so later checks see
// only what the test caused, in the order it happened. Tests that build a Game frame destroy it
// themselves at the end. The travel rules are tested apart, as a plain function with no frame.
class UiGameTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MainStartInfo record = {};
        UiSetStartRecord(&record);
    }
    uint32_t CreateGame() {
        uint32_t game = FrameCreate(0, 0, 2, UiGameProc, nullptr, L"Game");
        UiTakeCalls();
        return game;
    }
    static void Broadcast(uint32_t msg, const void* param = nullptr) {
        // FrameBroadcastMsg takes a non-const pointer, and the cast lets tests pass constant data.
        FrameBroadcastMsg(msg, const_cast<void*>(param), nullptr);
    }
    static void PlayResult(uint32_t code, uint32_t flag = 0) {
        UiPlayResult result = {};
        result.code         = code;
        result.flag         = flag;
        Broadcast(UI_MSG_PLAY_RESULT, &result);
    }
};

}  // namespace

TEST_F(UiGameTest, StateFollowsTheChildren) {
    EXPECT_EQ(UI_STATE_NONE, UiGetState()) << "no Game frame yet";
    uint32_t game = CreateGame();
    EXPECT_EQ(UI_STATE_LOGIN, UiGetState()) << "the pre-game frame answers";
    uint32_t words[3] = {1, 2, 3};
    // Loading replaces the pre-game frame, as the two child checks below show. The state follows
    // from which children exist.
    Broadcast(UI_MSG_LOADING_START, words);
    EXPECT_EQ(UI_STATE_LOADING, UiGetState());
    EXPECT_TRUE(FrameGetChild(game, CONTROL_LOADING));
    EXPECT_FALSE(FrameGetChild(game, CONTROL_PREGAME));
    Broadcast(UI_MSG_AGENT_INIT_REPORTING);
    EXPECT_EQ(UI_STATE_GAME, UiGetState());
    // The loading screen gets a message and closes on its own account, yet the state already
    // counts as in the game.
    EXPECT_EQ((std::vector<std::string>{"UiLoadingProc 70"}), UiTakeCalls({"UiLoadingProc 70"}))
        << "the loading screen is told to close";
    uint32_t view = FrameGetChild(game, CONTROL_GAME_VIEW);
    Broadcast(UI_MSG_AGENT_INIT_REPORTING);
    EXPECT_EQ(view, FrameGetChild(game, CONTROL_GAME_VIEW)) << "a second report keeps the view";
    Broadcast(UI_MSG_PLAYER_CHAR_RESET);
    // Frame ids tell the two cases apart: a repeated report keeps the id and a reset gives a new
    // one.
    EXPECT_NE(view, FrameGetChild(game, CONTROL_GAME_VIEW)) << "a reset replaces the view";
    EXPECT_EQ(UI_STATE_GAME, UiGetState());
    // The state stays at leaving until UI_MSG_GAME_LEFT confirms it. That message carries the
    // address of an error code, and 0 means there is nothing to report.
    uint32_t leave[2] = {1, 1};
    Broadcast(UI_MSG_LEAVE_GAME, leave);
    EXPECT_EQ(UI_STATE_GAME_LEAVING, UiGetState());
    uint32_t code = 0;
    Broadcast(UI_MSG_GAME_LEFT, &code);
    EXPECT_EQ(UI_STATE_CHAR_SELECT, UiGetState()) << "back to the pre-game frame's character select";
    EXPECT_FALSE(FrameGetChild(game, CONTROL_GAME_VIEW));
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"GcApiLogout"})) << "{1, 1} returns to character select";
    FrameDestroy(game);
    EXPECT_EQ(UI_STATE_NONE, UiGetState());
}

TEST_F(UiGameTest, LeavingForLoginLogsOutAndAnErrorCodeShowsABox) {
    uint32_t game = CreateGame();
    Broadcast(UI_MSG_PLAYER_CHAR_RESET);
    // The second word decides where to go: 0 means login, with a logout, and 1 means character
    // select without one.
    uint32_t leave[2] = {1, 0};
    Broadcast(UI_MSG_LEAVE_GAME, leave);
    // A code other than 0 gives the player an error box on top of the return to login.
    uint32_t code = 33;
    Broadcast(UI_MSG_GAME_LEFT, &code);
    EXPECT_EQ((std::vector<std::string>{"GcApiLogout"}), UiTakeCalls({"GcApiLogout"}));
    EXPECT_TRUE(FrameGetChild(game, CONTROL_ERROR_BOX));
    FrameDestroy(game);
}

TEST_F(UiGameTest, AReportWithoutLoadingScreenIsLoggedNotFatal) {
    uint32_t game = CreateGame();
    // There is no loading child to close at this point, and the frame must still get into the game
    // state.
    Broadcast(UI_MSG_AGENT_INIT_REPORTING);
    EXPECT_EQ(UI_STATE_GAME, UiGetState());
    FrameDestroy(game);
}

TEST_F(UiGameTest, PlayResultCodes) {
    // Code 5 appears twice because its outcome depends on canReconnect: with it the reconnect
    // child opens, without it the play error. Code 1 opens nothing and logs out, and code 0 does
    // neither.
    struct Case {
        uint32_t code;
        bool     canReconnect;
        uint32_t child;    // the child that shows, or none (99)
        bool     logout;
    } const cases[] = {
        {0, false, 99, false},
        {5, true, CONTROL_RECONNECT, false},
        {187, true, CONTROL_RECONNECT, false},
        {5, false, CONTROL_PLAY_ERROR, false},
        {1, false, 99, true},
        {106, false, CONTROL_ACCOUNT_BOX, false},
        {116, false, CONTROL_ACCOUNT_EDIT, false},
        {33, false, CONTROL_PLAY_ERROR, false},
    };
    for (const Case& c : cases) {
        uint32_t game         = CreateGame();
        g_uiFake.canReconnect = c.canReconnect;
        // Puts up the waiting screen by hand, since each result, the successful 0 included, has to
        // take it down.
        FrameCreate(game, 0, CONTROL_PLAY_WAIT, UiLoadingProc, nullptr, nullptr);
        PlayResult(c.code);
        EXPECT_FALSE(FrameGetChild(game, CONTROL_PLAY_WAIT)) << c.code;
        if (c.child != 99) {
            EXPECT_TRUE(FrameGetChild(game, c.child)) << c.code;
        }
        // Compared in both directions, so a logout where the row expects none fails as well.
        EXPECT_EQ(c.logout, !UiTakeCalls({"GcApiLogout"}).empty()) << c.code;
        FrameDestroy(game);
    }
}

TEST_F(UiGameTest, DownloadModeChangesOnTheSecondTimeTick) {
    uint32_t game = CreateGame();
    float    tick[2] = {0.016f, 0.016f};
    // The first tick makes no download call, the second sets mode 1 and fetches what is queued,
    // and the third finds nothing to change. The mode is thus sent when it changes, not on each
    // tick.
    FrameMsgBroadcast(FRAME_MSG_TIME, tick, nullptr);
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"Download"}));
    FrameMsgBroadcast(FRAME_MSG_TIME, tick, nullptr);
    EXPECT_EQ((std::vector<std::string>{"DownloadSetMode 1", "DownloadFetchQueued"}), UiTakeCalls({"Download"}));
    FrameMsgBroadcast(FRAME_MSG_TIME, tick, nullptr);
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"Download"}));
    FrameDestroy(game);
}

TEST_F(UiGameTest, AMapLoadsBehindTheLoadingScreenAndIsDrawnOnceAtTheStartPose) {
    uint32_t game     = CreateGame();
    uint32_t words[3] = {};
    Broadcast(UI_MSG_LOADING_START, words);
    UiTakeCalls();
    // 7 is neither success nor failure, so the check notices if the load never writes its answer.
    uint32_t  result = 7;
    UiMapLoad load   = {L"maps\\harbour.map", 42, 0, {100, 200}, 1.5f, 1, &result};
    // The whole load runs inside the broadcast, so result and the recorded calls are ready on the
    // next line. The single drawing is framed by overbright going on and off again, with the
    // reflection rendered before the map.
    Broadcast(UI_MSG_MAP_LOAD, &load);
    EXPECT_EQ(1u, result);
    // The agents' view lets go of the old map before the new one replaces it.
    EXPECT_EQ((std::vector<std::string>{"DownloadSetMode 4", "SndStopAll 500", "AvShutdown",
                                        "MapLoad maps\\harbour.map", "MapSetId 42", "SndSetMusicState 1 0",
                                        "AgentSetWorldDims -3072 -2048 3072 2048", "AvStartup",
                                        "GmApiGetOverviewCameraPose 100 200 150", "MapSetCamera 1 2 3 / 4 5 6",
                                        "ModelSetOverbright 1", "MapRenderReflection", "MapRender",
                                        "ModelSetOverbright 0"}),
              UiTakeCalls({"Download", "Snd", "Map", "Agent", "Av", "GmApi", "ModelSetOverbright"}));
    float tick[2] = {0.016f, 0.016f};
    // Two ticks are needed because a mode change is applied on the second one. A single tick would
    // prove nothing.
    FrameMsgBroadcast(FRAME_MSG_TIME, tick, nullptr);
    FrameMsgBroadcast(FRAME_MSG_TIME, tick, nullptr);
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"Download"})) << "the loading screen's mode is not applied";

    // Connect flag bit 0: the loading screen stays until a cinematic starts.
    Broadcast(UI_MSG_AGENT_INIT_REPORTING);
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"UiLoadingProc 70"}));
    Broadcast(UI_MSG_CINEMATIC_STARTED);
    EXPECT_EQ((std::vector<std::string>{"UiLoadingProc 70"}), UiTakeCalls({"UiLoadingProc 70"}));

    // A map that cannot be made stops there.
    g_uiFake.mapLoads = false;
    // Music 3 would show up as a SndSetMusicState entry if the load went on after the failure.
    load.music        = 3;
    Broadcast(UI_MSG_MAP_LOAD, &load);
    EXPECT_EQ(0u, result);
    // Sound and the agents' view are shut down before the map is tried, so these steps happen even
    // when the load fails.
    EXPECT_EQ((std::vector<std::string>{"DownloadSetMode 4", "SndStopAll 500", "AvShutdown",
                                        "MapLoad maps\\harbour.map"}),
              UiTakeCalls({"Download", "Snd", "Map", "Agent", "Av", "GmApi", "ModelSetOverbright"}));
    FrameDestroy(game);
}

TEST_F(UiGameTest, LeavingAGameUploadsTheSummaryAndUnloadsTheMap) {
    // Limits the three checks below to the calls for leaving, so that loading the map does not
    // fill the lists. The strings' array lives as long as this variable, which allows passing it
    // again and again.
    const std::initializer_list<const char*> teardown = {"UiUpload", "Composite", "AvShutdown", "MapDestroy",
                                                         "GrFont"};
    uint32_t game     = CreateGame();
    uint32_t words[3] = {};
    Broadcast(UI_MSG_LOADING_START, words);
    // The last field is null: this sender asks for no result.
    UiMapLoad load = {L"m.map", 1, 1, {0, 0}, 0, 0, nullptr};
    Broadcast(UI_MSG_MAP_LOAD, &load);
    Broadcast(UI_MSG_AGENT_INIT_REPORTING);
    // Only the first and third words reach the upload, so 99 must not appear in the recorded call.
    const uint32_t upload[3] = {12, 99, 5};
    UiTakeCalls();
    Broadcast(UI_MSG_UPLOAD_CHAR_SUMMARY, upload);
    EXPECT_EQ((std::vector<std::string>{"UiUploadCharSummary 12 5"}), UiTakeCalls(teardown));
    uint32_t leave[2] = {1, 1}, code = 0;
    Broadcast(UI_MSG_LEAVE_GAME, leave);
    // Leaving uploads a summary without being asked, this time with 877 and 0. The current player
    // and the agents' view are let go before the map is destroyed, and unused fonts are purged
    // last.
    Broadcast(UI_MSG_GAME_LEFT, &code);
    EXPECT_EQ((std::vector<std::string>{"UiUploadCharSummary 877 0", "CompositeSetCurrentPlayer null", "AvShutdown",
                                        "MapDestroy", "GrFontPurgeUnused"}),
              UiTakeCalls(teardown));

    // While a new character is requested its summary is not uploaded; no map, nothing to unload.
    FrameNotifyParent(FrameGetChild(game, CONTROL_PREGAME), 14, 0, 0);
    UiTakeCalls();
    // Destroying the frame tidies up as well. The map and the view went when the game was left, so
    // only the player and font steps remain.
    FrameDestroy(game);
    EXPECT_EQ((std::vector<std::string>{"CompositeSetCurrentPlayer null", "GrFontPurgeUnused"}), UiTakeCalls(teardown));
}

TEST_F(UiGameTest, LoadingStartIsIgnoredWhileACharacterIsRequested) {
    uint32_t game    = CreateGame();
    uint32_t pregame = FrameGetChild(game, CONTROL_PREGAME);
    // Notification 14 with 1 asks for a new character of that kind and puts up a waiting screen.
    FrameNotifyParent(pregame, 14, 1, 0);
    EXPECT_EQ((std::vector<std::string>{"MissionCliPrepareCharCreate 1"}), UiTakeCalls({"MissionCli"}));
    uint32_t words[3] = {};
    // Normally this message opens the loading screen and removes the pre-game frame. Here that
    // would take away the scene in which the character is about to be made.
    Broadcast(UI_MSG_LOADING_START, words);
    EXPECT_FALSE(FrameGetChild(game, CONTROL_LOADING));
    EXPECT_TRUE(FrameGetChild(game, CONTROL_CREATE_WAIT));
    FrameDestroy(game);
}

// The start record's password is used for one automatic login and wiped.
TEST_F(UiGameTest, AutoLoginRunsOnceAndThePasswordIsWiped) {
    MainStartInfo record = {};
    wcscpy(record.email, L"a@b.example");
    wcscpy(record.password, L"secret");
    wcscpy(record.securityCharacterName, L"Hero");
    // Replaces the empty record from SetUp and has to come before CreateGame, because the frame
    // logs in while it is being created.
    UiSetStartRecord(&record);
    uint32_t game = CreateGame();
    EXPECT_EQ(L"a@b.example", g_uiFake.accountName);
    // Looks at the record the UI keeps. Only the password is emptied; the character name beside it
    // is still there.
    EXPECT_STREQ(L"", UiGetStartRecord()->password);
    EXPECT_STREQ(L"Hero", UiGetStartRecord()->securityCharacterName);
    FrameDestroy(game);
}

TEST(UiTravel, PlayChoosesTheFirstMatchingRule) {
    // The rows follow the order of the rules: a requested mission wins over a target, then come
    // the map reset, the saved target and the saved mission, and mission 0 is left when none
    // applies. Each row also fills in values for later rules, so a wrong order gives a different
    // result.
    struct Case {
        const char* name;
        uint32_t    mission;
        uint8_t     target, locationTarget;
        bool        resetMap, hasLocation, compatible;
        uint32_t    locationMission, dataType;
        uint32_t    kind, wantMission;
        // The preferred territory 2 is used only for a saved mission in a compatible region. The
        // other rows expect -3.
        int32_t     territory;
    } const cases[] = {
        {"mission asked", 12, 7, 0, true, true, true, 30, 0, 1, 12, -3},
        {"target", MISSION_NONE, 7, 0, true, true, true, 30, 0, 0, MISSION_NONE, -3},
        {"resetmap", MISSION_NONE, 0, 5, true, true, true, 30, 0, 1, 0, -3},
        {"saved target", MISSION_NONE, 0, 5, false, true, true, 30, 0, 0, MISSION_NONE, -3},
        {"saved mission, compatible", MISSION_NONE, 0, 0, false, true, true, 30, 0, 1, 30, 2},
        {"saved mission, other region", MISSION_NONE, 0, 0, false, true, false, 30, 0, 1, 30, -3},
        {"nothing", MISSION_NONE, 0, 0, false, false, false, 30, 0, 1, 0, -3},
        {"mission at 877 or above", 900, 0, 0, false, false, false, 0, 0, 1, 0, -3},
        {"not a destination", 12, 0, 0, false, false, false, 0, 21, 1, 0, -3},
    };
    for (const Case& c : cases) {
        UiPlaySource s       = {};
        s.mission            = c.mission;
        // Sets byte 3 while locationTarget below uses byte 0, so a rule that looked only at the
        // first byte of the target would miss this one.
        s.target[3]          = c.target;
        s.resetMap           = c.resetMap;
        s.hasLocation        = c.hasLocation;
        s.locationTarget[0]  = c.locationTarget;
        s.locationMission    = c.locationMission;
        s.preferredTerritory = 2;
        s.preferredLanguage  = 3;
        s.regionsCompatible  = c.compatible;
        // Static, because the lambda passed below captures nothing and so could not reach an
        // ordinary local variable.
        static uint32_t s_dataType;
        s_dataType            = c.dataType;
        UiTravelRequest r     = UiChoosePlayTravel(s, [](uint32_t) { return s_dataType; });
        EXPECT_EQ(c.kind, r.kind) << c.name;
        EXPECT_EQ(c.wantMission, r.mission) << c.name;
        EXPECT_EQ(c.territory, r.territory) << c.name;
    }
}

TEST_F(UiGameTest, QuestionButtonsTravelAgainOrCancel) {
    uint32_t game = CreateGame();
    // Lays out the parameter as the message carries it: one word, then a pointer to the encoded
    // text.
    struct {
        uint32_t       word;
        const wchar_t* text;
    } question = {0, TextEncodeId(9)};
    Broadcast(UI_MSG_SHOW_QUESTION, &question);
    uint32_t box = FrameGetChild(game, CONTROL_QUESTION);
    ASSERT_TRUE(box);
    // Travels once so that there is something to repeat. The log is emptied right after it, so the
    // redirect found below can only come from the button.
    UiTravel(game, UiTravelToMission(12), 0);
    UiTakeCalls();
    FrameNotifyParent(box, 11, 0, 0);
    // The same mission 12 is requested again, with -3 for the territory as in the travel rules
    // above.
    EXPECT_EQ((std::vector<std::string>{"MissionCliRedirectMission 10 12 -3 0 -1"}), UiTakeCalls({"MissionCliRedirect"}))
        << "button 6 repeats the last travel";
    question.text = L"";
    Broadcast(UI_MSG_SHOW_QUESTION, &question);
    // The earlier box must keep its id, which shows that the empty text neither replaced nor
    // closed it.
    EXPECT_EQ(box, FrameGetChild(game, CONTROL_QUESTION)) << "an empty question shows nothing new";
    FrameDestroy(game);
}
