// The game view on the frame tests' scripted root: its HUD, the hide mask
// with the cinematic and the world map overlay, and the input it hands to
// walking and the camera until the view's own key and mouse handling
// comes. Also the game interface's free functions and its context.
#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "engine/map/Map.h"
#include "net/msg/Msg.h"
#include "sk/account/AccountCli.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/guild/GuildCli.h"
#include "sk/const/ConstKey.h"
#include "sk/pref/Pref.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/param/Param.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/ui/account/UiAccount.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/dialog/DlgOptions.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/GmCamPrivate.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiStClock.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/AtnContext.h"
#include "sk/ui/game/ObContext.h"
#include "sk/pref/PrefCatalog.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/game/GmLabel.h"
#include "sk/ui/game/GmMatch.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmBundle.h"
#include "sk/ui/game/hud/GmBlurb.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/GmViewPrivate.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/const/ConstText.h"
#include "sk/comm/CommCli.h"
#include "sk/chat/Chat.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/game/GmWalkHost.h"
#include "sk/ui/msg/UiMsg.h"

#include "GmTestSelection.h"
#include "GmViewTestBase.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> s_walk;   // what walking asked of the world
uint32_t                 s_now = 1000;
uint32_t                 s_keyDown;   // the key command held (0: none)

// Walking on a player whose agent 10 stands at the origin: the cursor ray
// and the orders are noted.
GmWalkHost MakeWalkHost() {
    GmWalkHost h = {};
    h.now = [] { return s_now; };
    h.timerAdd = [](float, uint32_t) {};
    h.timerRemove = [](uint32_t) {};
    h.registerKey = [](uint32_t, uint32_t, uint32_t) {};
    h.isCommandKeyDown = [](uint32_t key) { return key == s_keyDown; };
    h.playerAgent = [](uint32_t id) { return id ? 10u : 0u; };
    h.agentHasView = [](uint32_t) { return true; };
    h.agentPosition = [](uint32_t, AgentPoint* p) { *p = AgentPoint{0, 0, 0, 0}; };
    h.agentMoveVector = [](uint32_t) { return MathVec2{0, 0}; };
    h.camSetModeRequest = [](uint32_t r, uint32_t v) { GmCamSetModeRequest(r, v); };
    h.camViewVector = [] { return MathVec3{1, 0, 0}; };
    h.camIsLookKey = [] { return false; };
    h.camClearWalkTimer = [] {};
    h.setCameraDirection = [](MathVec2) {};
    h.getCameraDirection = [] { return MathVec2{1, 0}; };
    h.isMovingOnItsOwn = [] { return false; };
    h.moveDirection = [](MathVec2, float, float forward, float, bool) {
        s_walk.push_back("moveDirection " + std::to_string((int)forward));
    };
    h.moveToPoint = [](float x, float y, uint32_t, uint32_t) {
        s_walk.push_back("moveToPoint " + std::to_string((int)x) + " " + std::to_string((int)y));
    };
    h.setRotation = [](float) {};
    h.stopMove = [] { s_walk.push_back("stopMove"); };
    h.jumpToPoint = [](float, float, uint32_t, uint32_t) {};
    h.screenToWorld = [](float x, float y, bool onFar) {
        if (!onFar)
            s_walk.push_back("cursor " + std::to_string((int)(x * 100)) + " " + std::to_string((int)(y * 100)));
        return MathVec3{x * 100, y * 100, onFar ? 100.0f : 0.0f};
    };
    h.intersectRay = [](const MathVec3& start, const MathVec3&, MathVec3* hit, uint32_t* plane) {
        *hit = MathVec3{start.x, start.y, 0};
        *plane = 0;
        return true;
    };
    h.showTargetCursor = [](float, float, uint32_t) {};
    h.missionLocation = [](uint32_t, MathVec2*) { return false; };
    return h;
}
const GmWalkHost s_walkHost = MakeWalkHost();

}  // namespace

// The chat window comes with its own screen: here it notes its class
// messages and answers that it is closed.
std::vector<uint32_t> s_chatMsgs;
uint32_t GmChatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId < FRAME_MSG_EX)
        return FrameDefProc(hdr, param, result);
    s_chatMsgs.push_back(hdr->msgId);
    if (hdr->msgId == GMCHAT_MSG_IS_CLOSED && result)
        *(uint32_t*)result = 1;
    return 0;
}
uint32_t GmSkGetTypeTextId(uint32_t, bool) { return 1; }
// The map name label notes that it was asked.
uint32_t s_mapNames;
void GmLabelShowMapName(uint32_t) { ++s_mapNames; }
// The floating labels and the match banner note what they were asked.
std::vector<std::string> s_hud;
void GmLabelInit() { s_hud.push_back("labels reset"); }
void GmLabelCreate(uint32_t, uint32_t code, const UiMsgShowLabel*) { s_hud.push_back("label " + std::to_string(code)); }
void GmMatchCreate(uint32_t) { s_hud.push_back("banner"); }

// Sets one of the guild's texts through the guild client's message 302
// {index, text (64)}; an empty text clears it.
void SetGuildText(uint32_t index, const wchar_t* text) {
    struct {
        uint32_t code, index;
        uint16_t text[GUILD_CLI_TEXT_CHARS];
    } record = {302, index, {}};
    for (uint32_t i = 0; text[i] && i + 1 < GUILD_CLI_TEXT_CHARS; ++i)
        record.text[i] = (uint16_t)text[i];
    GuildCliDispatch(&record, nullptr);
}
// The characters the agent view lists: none; the masks asked are noted.
std::vector<uint32_t> s_charMasks;
void AvEnumAgents(uint32_t mask, TArray<uint32_t>*) { s_charMasks.push_back(mask); }
// The world is drawn by the map and the agents stepped by the agent view:
// neither is wanted here (the frame tests' graphics are stand-ins).
bool MapIsCreated() { return false; }
void GmViewDrawWorld(uint32_t, const MathVec3&, const MathVec3&, float, uint32_t, float) {}
void AvUpdate(float) {}
// Agent 7, a hostile character, stands under the cursor while s_underCursor
// says so; the picks and the hover agents are noted.
bool                  s_underCursor;
std::vector<uint32_t> s_picks, s_hovers;
MathVec2              s_pickPoint;
uint32_t AvPickAgent(uint32_t mask, const MathVec2& point) {
    s_picks.push_back(mask);
    s_pickPoint = point;
    return s_underCursor ? 7u : 0u;
}
void     AvSetHoverAgent(uint32_t agent) { s_hovers.push_back(agent); }
// The automatic target's rules the view switches on.
const void* s_autoScoring = nullptr;
const void* s_autoItems = nullptr;
void AvSetAutoTargetScoring(const void* on) { s_autoScoring = on; }
void AvSetAutoTargetItems(const void* on) { s_autoItems = on; }
// The agents' types and allegiances are the input tests' fakes (agent 7: a
// hostile character).
uint32_t AvGetViewAgent() { return 0; }
void AvSetCameraSegment(const MathVec3&, const MathVec3&) {}
uint32_t GrDeviceGetMode(HGrDevice) { return 0; }
void GrTransformLookAt(uint32_t, const GrVec3&, const GrVec3&, const GrVec3&) {}

namespace {

class GmViewTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_walk.clear();
        GmWalkSetHost(&s_walkHost);
    }
    void TearDown() override {
        GmWalkSetHost(nullptr);
        GmViewFrameTest::TearDown();
    }
    static uint32_t CreateView(uint32_t connectFlags = 0) {
        return FrameCreate(0, 0x80, 6, GmViewProc, (const void*)(uintptr_t)connectFlags, nullptr);
    }
    static void Send(uint32_t frame, uint32_t msg, void* param) {
        FrameMsgDispatch(FrameLookup(frame), msg, param, nullptr);
    }
    static bool Shown(uint32_t view, uint32_t code) {
        uint32_t child = FrameGetChild(view, code);
        return child && FrameIsShown(child);
    }
};

const uint32_t s_playerHud[] = {92, 93, 11, 13, 75, 95, 79, 84, 101, 104, 103, 108, 109, 112, 113,
                                94, 12, 14, 77, 15, 85, 96, 102, 110, 111};

}  // namespace

TEST_F(GmViewTest, APlayersViewBuildsItsHudWithTheTradeButtonHidden) {
    s_mapNames = 0;
    uint32_t view = CreateView();
    EXPECT_EQ(1u, s_mapNames) << "the map name shows when the view comes up";
    for (uint32_t code : s_playerHud)
        EXPECT_TRUE(FrameGetChild(view, code)) << code;
    for (uint32_t code : {86u, 88u, 7u})
        EXPECT_FALSE(FrameGetChild(view, code)) << "observer or performance child " << code;
    EXPECT_FALSE(Shown(view, GM_VIEW_TRADE_BUTTON));
    EXPECT_TRUE(FrameGetChild(view, GM_VIEW_CINEMATIC_EFFECTS));
    EXPECT_FALSE(FrameGetChild(view, GM_VIEW_CHILD_DISTRICT)) << "no district number outside a district";
    // Every HUD window has a procedure of its own: a window, a control or a
    // named stand-in.
    const struct {
        uint32_t  code;
        FrameProc proc;
    } procs[] = {
        {GM_VIEW_TRADE_BUTTON, UiCtlBtnProc},  {GM_VIEW_CHILD_MISSION_STATUS, UiPlacementContainerProc},
        {15, StClockProc},                     {92, UiFrameQueueProc},
        {96, UiFrameQueueProc},
    };
    for (const auto& p : procs)
        EXPECT_TRUE(FrameHasClass(FrameGetChild(view, p.code), p.proc)) << p.code;
    EXPECT_TRUE(FrameHasClass(FrameGetChild(FrameGetChild(view, GM_VIEW_CHILD_MISSION_STATUS), GM_VIEW_MISSION_STATUS_FRAME),
                              GmMissionStatusProc)) << "the mission status in its container";

    // The notice blurb waits in its queue; the bundle button is its own window.
    const uint32_t blurbQueue = FrameGetChild(view, 94);
    EXPECT_TRUE(FrameHasClass(blurbQueue, UiFrameQueueProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(blurbQueue, 0), GmBlurbProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(view, 11), GmBundleProc));
    FrameDestroy(view);

    ParamSetFlag(PARAM_PERF, 1);
    view = CreateView();
    EXPECT_TRUE(FrameGetChild(view, GM_VIEW_PERF)) << "with the performance switch";
    ParamSetFlag(PARAM_PERF, 0);
    FrameDestroy(view);
}

TEST_F(GmViewTest, TheLayoutPageListsTheHudWindowsAndAStoredPlacementMovesOne) {
    g_prefFake.toFrames = true;
    uint32_t view = CreateView();
    // The view answers the layout page's query with its 26 windows; the
    // placement frames take the codes from 135 on.
    DlgCustomizeWindows windows = {};
    FrameBroadcastMsg(UI_MSG_GET_HUD_CUSTOMISATION, &windows, nullptr);
    EXPECT_EQ(view, windows.viewFrame);
    ASSERT_EQ(26u, windows.count);
    EXPECT_EQ(135u, windows.firstPlaceCode);

    // The page lists a box per window preference of a window the view has,
    // but for the always shown ones (the bundle, the mission status and the
    // start menu); the district chooser is only made in an outpost.
    uint32_t page = FrameCreate(0, 0, 40, DlgCustomizeProc, nullptr, nullptr);
    FrameSetRect(page, {0, 0}, {560, 400});
    uint32_t list = CtlViewGetPage(FrameGetChild(page, DLGCUSTOMIZE_LIST));
    ASSERT_TRUE(list);
    for (uint32_t pref : {4u, 7u, 8u, 6u, 11u, 12u, 29u, 14u, 0u, 1u, 2u, 13u, 17u, 20u, 21u, 23u, 24u, 28u, 30u,
                          31u, 33u, 34u})
        EXPECT_TRUE(FrameGetChild(list, pref)) << "window preference " << pref;
    for (uint32_t pref : {3u, 15u, 26u, 10u})
        EXPECT_FALSE(FrameGetChild(list, pref)) << "window preference " << pref;
    EXPECT_TRUE(FrameGetChild(view, 135 + 2)) << "the compass's placement frame";

    // A window that places itself keeps its own place while its preference
    // leaves it to the form (no form of the view places it here).
    FramePosition health = {};
    FrameGetPosition(FrameGetChild(view, 109), &health);
    EXPECT_EQ((std::vector<float>{FRAME_ANCHOR_BOTTOM, 150, 122, 150, 144}),
              (std::vector<float>{(float)health.anchorFlags, health.x0, health.y0, health.x1, health.y1}));

    // A stored rectangle (left and bottom anchored) places the compass; the
    // defaults put it back.
    uint32_t      compass = FrameGetChild(view, 13);
    FramePosition before = {};
    FrameGetPosition(compass, &before);
    PrefSetWindow(7, PrefWindow{PREF_WINDOW_SHOWN | 0x4 | 0x20, 100, 150, 300, 50});
    FramePosition position = {};
    FrameGetPosition(compass, &position);
    EXPECT_EQ((uint32_t)(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM), position.anchorFlags);
    FrameRectLayoutPass();
    FrameRect rect = FrameGetRect(compass);
    EXPECT_EQ((std::vector<float>{100, 50, 300, 150}), (std::vector<float>{rect.left, rect.bottom, rect.right, rect.top}));
    EXPECT_TRUE(Shown(view, 13));
    // Its shown bit off hides it, and the page's box follows.
    PrefSetWindowVisible(7, 0);
    EXPECT_FALSE(Shown(view, 13));
    EXPECT_EQ(0u, CtlBtnGetChecked(FrameGetChild(list, 7)));
    PrefResetWindow(7);
    FrameGetPosition(compass, &position);
    EXPECT_EQ(before.anchorFlags, position.anchorFlags);
    EXPECT_TRUE(Shown(view, 13));
    FrameDestroy(page);
    FrameDestroy(view);
    g_prefFake.toFrames = false;
}

// Plates name the players' characters by default (flag preference 90 on),
// everybody with flag preference 89 as well.
TEST(GmViewLabels, TheNameTagMaskFollowsTheViewFlagsAndTheMap) {
    const struct {
        uint32_t flags;
        bool     explorable, observing;
        uint32_t mask;
    } cases[] = {
        {0, true, false, 0},
        {GM_VIEW_FLAG_LABELS_PLAYERS, true, false, 8200},
        {GM_VIEW_FLAG_LABELS_PLAYERS, false, false, 0x2000001},
        {GM_VIEW_FLAG_LABELS_ALL, false, false, 1696},
        {GM_VIEW_FLAG_LABELS_ALL, true, true, 134219411},
        {GM_VIEW_FLAG_LABELS_ALL, true, false, 167773843},
        {GM_VIEW_FLAG_LABELS_ALL | GM_VIEW_FLAG_LABELS_PLAYERS, true, false, 167773843u | 8200u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, GmViewSelectionMask(c.flags, c.explorable, c.observing))
            << c.flags << " " << c.explorable << " " << c.observing;
}

TEST_F(GmViewTest, TheViewNamesThePlayersCharactersWhenItComesUp) {
    GmTestSel().nameTagMask = ~0u;
    PrefSetFlag(90, 1);
    PrefSetFlag(89, 0);
    uint32_t view = CreateView();
    EXPECT_EQ(GmViewSelectionMask(GM_VIEW_FLAG_LABELS_PLAYERS, MissionCliGetMap() == MISSION_MAP_GAME,
                                  MissionCliIsObserving()),
              GmTestSel().nameTagMask);
    EXPECT_NE(0u, GmTestSel().nameTagMask);
    FrameDestroy(view);
}

TEST_F(GmViewTest, AViewMadeDuringACinematicHidesItsHudUntilTheCinematicEnds) {
    s_mapNames = 0;
    uint32_t view = CreateView(1);
    EXPECT_EQ(0u, s_mapNames) << "the map name waits for the cinematic";
    EXPECT_TRUE(GmViewGetFlags() & 0x40020);
    for (uint32_t code : {11u, 12u, 101u, 110u})
        EXPECT_EQ(1u << GM_VIEW_HIDE_CINEMATIC, GmViewGetHideMask(code) & (1u << GM_VIEW_HIDE_CINEMATIC)) << code;
    EXPECT_TRUE(FrameGetChild(view, 12) && !Shown(view, 12));
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STARTED, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    EXPECT_EQ(0u, GmViewGetHideMask(12));
    EXPECT_FALSE(GmViewGetFlags() & 0x40000);
    EXPECT_EQ(1u, s_mapNames) << "and shows once it has ended";
    FrameDestroy(view);
}

TEST_F(GmViewTest, TheWorldMapOverlayHidesTheHudOnlyOnceFullyShown) {
    uint32_t view = CreateView();
    FrameMsgTimer fired = {1, 0.3f};

    // Opened and closed again before 0.3 s: the HUD never hides.
    GmViewToggleWorldMap(view);
    EXPECT_EQ(0u, GmViewGetHideMask(12));
    GmViewToggleWorldMap(view);
    EXPECT_EQ(0u, GmViewGetHideMask(12));
    EXPECT_FALSE(GmViewGetFlags() & 0x80000);

    GmViewToggleWorldMap(view);
    Send(view, FRAME_MSG_TIMER, &fired);
    EXPECT_TRUE(GmViewGetFlags() & 0x80000);
    EXPECT_EQ(1u << GM_VIEW_HIDE_WORLD_MAP, GmViewGetHideMask(12));
    EXPECT_EQ(0u, GmViewGetHideMask(10)) << "reason 2 starts at 11";
    GmViewToggleWorldMap(view);
    EXPECT_EQ(0u, GmViewGetHideMask(12));
    EXPECT_FALSE(GmViewGetFlags() & 0x80000);
    FrameDestroy(view);
}

TEST_F(GmViewTest, KeysAndAClickOnTheGroundReachWalkingAndTheWheelZooms) {
    uint32_t     view = CreateView();
    FrameSizeMsg size = {800, 600, {}};
    Send(view, FRAME_MSG_SIZE, &size);
    GmWalkSetPlayer(1);
    s_walk.clear();
    FrameKeyMsg  key = {173, 0, 0};   // forward
    FrameTimeMsg tick = {0.1f, 0.1f};
    s_keyDown = 173;
    Send(view, FRAME_MSG_KEY_DOWN, &key);
    s_now += 100;
    Send(view, FRAME_MSG_TIME, &tick);
    EXPECT_EQ(1u, GmCamGetModeRequest(GM_CAM_MODE_KEYBOARD_MOVE)) << "walking took the forward key";
    s_keyDown = 0;
    Send(view, FRAME_MSG_KEY_UP, &key);
    s_now += 100;
    Send(view, FRAME_MSG_TIME, &tick);
    ASSERT_FALSE(s_walk.empty());
    EXPECT_EQ("stopMove", s_walk.back()) << "released: the character stops";

    s_walk.clear();
    FrameMouseMsg click = {0, 0, 600, 150, 1, 1, 0};
    Send(view, FRAME_MSG_MOUSE_DOWN, &click);
    FrameMouseMsg other = {1, 0, 600, 150, 1, 2, 0};
    Send(view, FRAME_MSG_MOUSE_DOWN, &other);
    EXPECT_EQ((std::vector<std::string>{"cursor 50 -50", "moveToPoint 50 -50"}), s_walk)
        << "the walk button's click on the ground, in screen units";
    // Suppressed actions or click walking off: the ground click does not walk.
    for (uint32_t flag : {0x10000u, 0x400u}) {
        s_walk.clear();
        GmViewChangeFlags(flag, 0);
        Send(view, FRAME_MSG_MOUSE_DOWN, &click);
        GmViewChangeFlags(0, flag);
        EXPECT_TRUE(s_walk.empty()) << flag;
    }

    GmCamState& state = *GmCamGetStateForTest();
    state.m_minDistance = 25, state.m_maxDistance = 900, state.m_targetDistance = 300;
    FrameMouseMsg wheel = {(uint32_t)-240, 0, 0, 0, 1, 0, 0};
    Send(view, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_FLOAT_EQ(300.0f + 2 * 93.75f, state.m_targetDistance) << "two steps out";
    FrameDestroy(view);
}

TEST_F(GmViewTest, TheChatKeysOpenTheChatWindow) {
    uint32_t view = CreateView();
    struct Case {
        uint32_t              key, modifiers, repeat;
        std::vector<uint32_t> sent;
    } const cases[] = {
        {136, 0, 0, {GMCHAT_MSG_TYPE, GMCHAT_MSG_FOCUS}},
        {136, 2, 0, {}},  // with Ctrl: whispering the target is the HUD's
        {136, 0, 1, {}},  // a held key does not repeat it
        {161, 0, 0, {GMCHAT_MSG_IS_CLOSED, GMCHAT_MSG_OPEN}},
        {190, 0, 0, {GMCHAT_MSG_TYPE, GMCHAT_MSG_WHISPER}},
    };
    for (const Case& c : cases) {
        s_chatMsgs.clear();
        s_walk.clear();
        FrameKeyMsg key = {c.key, c.repeat, c.modifiers};
        Send(view, FRAME_MSG_KEY_DOWN, &key);
        EXPECT_EQ(c.sent, s_chatMsgs) << c.key << " " << c.modifiers;
        EXPECT_TRUE(s_walk.empty()) << "a chat key does not walk";
    }
    FrameDestroy(view);
}

TEST_F(GmViewTest, TheInterfacesFreeFunctions) {
    EXPECT_FLOAT_EQ(1.0f, GmApiGetTextDisplayTime(L""));
    EXPECT_FLOAT_EQ(4.0f, GmApiGetTextDisplayTime(std::wstring(40, L'x').c_str()));

    const struct {
        uint32_t type, flags, text;
    } items[] = {
        {2, 0, GM_ITEM_NO_TEXT}, {2, 0x100000, 8636}, {2, 0x10000, 8624},    {0, 0, 8629},
        {19, 0x10000, 53717},    {12, 0x10000, GM_ITEM_NO_TEXT},             {12, 0x110000, 39659},
        {36, 0x100000, 39540},   {99, 0x10000, GM_ITEM_NO_TEXT},             {99, 0x4000000, 39906},
        {2, 0x4010000, 39906},
    };
    for (const auto& c : items)
        EXPECT_EQ(c.text, GmItemGetTypeTextId(c.type, c.flags)) << c.type << " " << c.flags;

    const uint32_t(*table)[2] = nullptr;
    uint32_t count = 9;
    GmApiGetValuePrefChoices(17, &table, &count);
    ASSERT_EQ(8u, count);
    EXPECT_EQ(7u, table[3][1]);
    GmApiGetValuePrefChoices(5, &table, &count);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(nullptr, table);
    // The tournament party sort: the same pairs the preference layer stores by.
    GmApiGetValuePrefChoices(0, &table, &count);
    uint32_t            stored  = 0;
    const PrefMapping*  mapping = PrefCatValue(0).getMappingProc(&stored);
    ASSERT_EQ(2u, count);
    ASSERT_EQ(stored, count);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(mapping[i].clientValue, table[i][0]) << i;
        EXPECT_EQ(mapping[i].storedValue, table[i][1]) << i;
    }
    EXPECT_EQ(1u, table[0][0]) << "the first choice, which a reset restores";

    // The neutral camera world has its ground at 0.
    const float point[2] = {100, 200};
    float       eye[3], target[3];
    GmApiGetOverviewCameraPose(point, 0.0f, eye, target);
    EXPECT_FLOAT_EQ(-80.0f, target[2]);
    EXPECT_NEAR(100.0f - 400.0f * cosf(0.224f), eye[0], 0.01f);
    EXPECT_NEAR(-80.0f - 400.0f * sinf(0.224f), eye[2], 0.01f);
}

TEST_F(GmViewTest, TheContextResetsToItsCreationValues) {
    GmContextCreate();
    GmContext* c = GmContextGet();
    c->worldMapZoom = 3.0f;
    c->battleGuideKind = 2;
    c->battleGuideName4 = L"Ann";
    c->partySearchTab = 2;
    c->heroCommanderSlot[3] = 77;
    EXPECT_TRUE(ObContextExists());
    EXPECT_TRUE(AtnContextSetInstance(130, 4));
    EXPECT_EQ(4u, AtnContextGetInstance(130));
    EXPECT_EQ(0u, AtnContextGetInstance(129)) << "grown with zeros";
    EXPECT_FALSE(AtnContextSetInstance(ATN_TOURNAMENT_ID_LIMIT, 1)) << "a server's id past the limit grows nothing";
    EXPECT_FALSE(AtnContextSetInstance(0, 1));
    EXPECT_EQ(131u, AtnContextGet()->lastInstance.Count());
    GmContextReset();
    EXPECT_EQ(0u, AtnContextGetInstance(130));
    EXPECT_EQ(0u, AtnContextGet()->lastInstance.Count());
    EXPECT_FLOAT_EQ(1.0f, c->worldMapZoom);
    EXPECT_EQ(GM_BATTLE_GUIDE_NONE, c->battleGuideKind);
    EXPECT_TRUE(c->battleGuideName4.empty());
    EXPECT_EQ(0u, c->partySearchTab);
    for (uint32_t slot : c->heroCommanderSlot)
        EXPECT_EQ(0u, slot);
    GmContextDestroy();
    EXPECT_FALSE(ObContextExists());
    EXPECT_EQ(0u, AtnContextGetInstance(130)) << "no context: nothing kept";
    GmContextDestroy();   // none: nothing
    GmContextCreate();    // the window contexts are made again
    EXPECT_TRUE(ObContextExists());
    GmContextDestroy();
}

TEST_F(GmViewTest, ASkillValueIsHighlightedOnlyWhenItScales) {
    std::wstring buffer;
    std::wstring plain = GmSkFormatValueRange(&buffer, 5, 5, 0, 12);
    EXPECT_EQ(std::wstring::npos, plain.find(L"<c=#8fff8f>"));
    EXPECT_EQ(std::wstring(TextEncode(4, {TextParam(1, 5u)})), plain);
    std::wstring scaled = GmSkFormatValueRange(&buffer, 5, 20, 0, 12);
    EXPECT_NE(std::wstring::npos, scaled.find(L"<c=#8fff8f>"));
    EXPECT_NE(std::wstring::npos, scaled.find(L"</c>"));
    std::wstring same = GmSkFormatValueRange(&buffer, 5, 20, 12, 12);
    EXPECT_NE(std::wstring::npos, same.find(std::wstring(TextEncode(4, {TextParam(1, 17u)}))))
        << "equal ranks: one number inside the tag";
}

// What the concise offer tells the Game frame (its answers 6 and 7).
std::vector<uint32_t> s_offerNotes;
uint32_t OfferParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
    if (hdr->msgId == FRAME_MSG_NOTIFY && note && note->childCode == 7 && (note->notifyId == 6 || note->notifyId == 7))
        s_offerNotes.push_back(note->notifyId);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

TEST_F(GmViewTest, TheConciseOfferShowsBothFormsOfTheExampleSkillAndEitherAnswerClearsIt) {
    const uint32_t name = ConstSkillGetData(345)->nameText;
    for (uint32_t button : {0u, 1u}) {
        PrefSetFlag(PREF_FLAG_CONCISE_OFFER_PENDING, 1);
        PrefSetFlag(PREF_FLAG_CONCISE_DESCRIPTIONS, button ? 1 : 0);
        s_offerNotes.clear();
        uint32_t parent = FrameCreate(0, 0, 2, OfferParentProc, nullptr, nullptr);
        uint32_t offer = FrameCreate(parent, 0, 7, ActDlgConciseSkillTextOfferProc, nullptr, nullptr);
        ASSERT_TRUE(FrameIsValid(offer));
        EXPECT_TRUE(FrameHasClass(offer, UiCtlDlgProc));
        // Children 3 and 4: the name with the concise and the full form.
        for (uint32_t concise : {1u, 0u}) {
            std::wstring want = TextEncode(concise ? 81868 : 81869,
                                           {TextParam(TEXT_PARAM_CODED1, TextEncodeId(name)),
                                            TextParam(TEXT_PARAM_CODED1 + 1, GmSkDescriptionDefaultAs(345, concise != 0))});
            TArray<wchar_t> coded;
            CtlTextMlGetCodedText(FrameGetChild(offer, concise ? 3 : 4), &coded);
            EXPECT_EQ(want, std::wstring(coded.Count() ? coded.Ptr() : L"")) << concise;
        }
        EXPECT_GE(FrameMeasureSize(offer, {0, 0}).width, 400.0f);
        // Decoded, the texts stand above their buttons.
        for (uint32_t code : {2u, 3u, 4u}) {
            FrameTextReadyMsg ready = {0, L"Some text of the offer"};
            FrameMsgDispatch(FrameLookup(FrameGetChild(offer, code)), FRAME_MSG_TEXT_READY, &ready, nullptr);
        }
        FrameSize size = FrameMeasureSize(offer, {0, 0});
        FrameSetRect(offer, {0, 0}, size);
        FrameRectLayoutPass();
        for (uint32_t code : {2u, 3u, 4u}) {
            FrameRect r = FrameGetRect(FrameGetChild(offer, code));
            EXPECT_GT(r.top - r.bottom, 0.0f) << code;
        }
        EXPECT_GT(FrameGetRect(FrameGetChild(offer, 4)).bottom, FrameGetRect(FrameGetChild(offer, 1)).top)
            << "the full description above its button";
        // Only the buttons answer: a text's notification of the same id is
        // nothing.
        FrameNotifyParent(FrameGetChild(offer, 2), CTLBTN_NOTIFY_CLICKED, 0, 0);
        ASSERT_TRUE(FrameIsValid(offer));
        FrameNotifyParent(FrameGetChild(offer, button), CTLBTN_NOTIFY_CLICKED, 0, 0);
        EXPECT_FALSE(FrameIsValid(offer)) << button;
        EXPECT_EQ(std::vector<uint32_t>{button ? 7u : 6u}, s_offerNotes);
        EXPECT_EQ(button ? 0u : 1u, PrefGetFlag(PREF_FLAG_CONCISE_DESCRIPTIONS));
        EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_CONCISE_OFFER_PENDING));
        FrameDestroy(parent);
    }
}

TEST_F(GmViewTest, TheHoverPickRunsOnEveryFourthRenderWhileTheCursorIsOverTheWorld) {
    uint32_t view = CreateView();
    s_picks.clear(), s_hovers.clear();
    s_underCursor = true;
    auto render = [&](uint32_t times) {
        for (uint32_t i = 0; i < times; ++i)
            Send(view, FRAME_MSG_RENDER, nullptr);
    };
    render(8);
    EXPECT_TRUE(s_picks.empty()) << "the cursor has not been over the world";

    FrameMouseMsg move = {0, 0, 300, 200, 1, 0, 0};
    Send(view, FRAME_MSG_MOUSE_MOVE, &move);
    render(8);
    EXPECT_EQ((std::vector<uint32_t>{0x40026DB | 0x2000000, 0x40026DB | 0x2000000}), s_picks) << "two of eight";
    EXPECT_EQ((std::vector<uint32_t>{7}), s_hovers) << "the hover agent changes only after the mouse moved";
    EXPECT_NE(nullptr, s_autoScoring) << "the view switches the automatic target's rules on";
    EXPECT_NE(nullptr, s_autoItems);

    // The agent view picks on the normalised screen.
    FrameSizeMsg size = {800, 400, {}};
    Send(view, FRAME_MSG_SIZE, &size);
    render(4);
    EXPECT_FLOAT_EQ(300.0f / 400 - 1, s_pickPoint.x);
    EXPECT_FLOAT_EQ(0.0f, s_pickPoint.y);

    s_underCursor = false;
    Send(view, FRAME_MSG_MOUSE_MOVE, &move);
    render(4);
    EXPECT_EQ((std::vector<uint32_t>{7, 0}), s_hovers);

    // During a cinematic or with the cursor off the world nothing is picked.
    s_picks.clear();
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STARTED, nullptr, nullptr);
    Send(view, FRAME_MSG_MOUSE_MOVE, &move);
    render(4);
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    move.over = 0;
    Send(view, FRAME_MSG_MOUSE_MOVE, &move);
    render(4);
    EXPECT_TRUE(s_picks.empty());
    FrameDestroy(view);
}

namespace {

// Word 3 of the first (0) and the alternative (2) mission bit sets.
void SetMissionWord3(uint32_t first, uint32_t alt) {
    uint32_t       sets[2][4] = {{0, 0, 0, first}, {0, 0, 0, alt}};
    const uint32_t counts[5] = {16, 16, 16, 16, 16};
    static const uint32_t zero[4] = {};
    const uint8_t* blocks[5] = {(const uint8_t*)sets[0], (const uint8_t*)zero, (const uint8_t*)sets[1],
                                (const uint8_t*)zero, (const uint8_t*)zero};
    CharCliOnMissionBits(counts, blocks);
}

}  // namespace

TEST_F(GmViewTest, AMissionsMapIconIsLockedUntilItsBitsOrUnlockArePresent) {
    // Missions 116..118 are bits 0x100000..0x400000 of word 3.
    const struct {
        uint32_t first, alt, kind;
    } special[] = {
        {0, 0, GM_MAP_ICON_LOCKED},
        {0x700000, 0, 5},
        {0, 0x700000, 5},
        {0x300000, 0x400000, 5},
        {0x300000, 0x300000, GM_MAP_ICON_LOCKED},
        {0x600000, 0, GM_MAP_ICON_LOCKED},
    };
    for (const auto& c : special) {
        SetMissionWord3(c.first, c.alt);
        EXPECT_EQ(c.kind, GmMissionGetMapIconKind(38)) << std::hex << c.first << " " << c.alt;
    }
    SetMissionWord3(0, 0);
    EXPECT_EQ(0u, GmMissionGetMapIconKind(CONST_MISSIONS)) << "beyond the table";

    // A lockable mission of the tables, whatever they hold.
    uint32_t mission = CONST_MISSIONS;
    for (uint32_t m = 0; m < CONST_MISSIONS && mission == CONST_MISSIONS; ++m) {
        const uint32_t* row = ConstMissionGetClientData(m);
        if (m != 38 && (row[0] == 4 || row[0] == 5) && (row[MISSION_CLIENT_DATA_FLAGS] & 0x100) && row[6] != 1440 &&
            row[2] != GM_MAP_ICON_LOCKED && !CharCliMissionGetBits(m))
            mission = m;
    }
    if (mission == CONST_MISSIONS)
        GTEST_SKIP() << "no lockable mission in the tables";
    const uint32_t* row = ConstMissionGetClientData(mission);
    AccountCliSetUnlockBits(nullptr, 0);
    EXPECT_EQ(GM_MAP_ICON_LOCKED, GmMissionGetMapIconKind(mission)) << "no bits, no unlock";
    std::vector<uint32_t> unlocks(row[6] / 32 + 1, 0);
    unlocks[row[6] / 32] = 1u << (row[6] % 32);
    AccountCliSetUnlockBits(unlocks.data(), (uint32_t)unlocks.size());
    EXPECT_EQ(row[2], GmMissionGetMapIconKind(mission)) << "the account holds the unlock";
    AccountCliSetUnlockBits(nullptr, 0);
    CharCliOnMissionBit(mission, 1);
    EXPECT_EQ(row[2], GmMissionGetMapIconKind(mission)) << "the character holds a bit";
    CharCliOnMissionBit(mission, 0);
}

namespace {

// The messages shown on the chat: {channel, coded text}.
std::vector<std::pair<uint32_t, std::wstring>> s_shown;
void RecordShown(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        s_shown.push_back({((CommChatShow*)param)->channel, ((CommChatShow*)param)->text});
}

}  // namespace

TEST_F(GmViewTest, TheGuildTextsShowInTheirOrderInAnOutpost) {
    ChatSetBroadcastProc(RecordShown);
    SetGuildText(0, L"Notice"), SetGuildText(1, L""), SetGuildText(2, L"Motto");
    s_shown.clear();
    GmViewShowGuildTexts(1);
    EXPECT_TRUE(s_shown.empty()) << "not in an explorable map";
    GmViewShowGuildTexts(0);
    std::vector<std::pair<uint32_t, std::wstring>> expected = {
        {GM_REPORT_GUILD_CHANNEL, TextEncode(32923, {TextParam(TEXT_PARAM_STR1, L"Motto")})},
        {GM_REPORT_GUILD_CHANNEL, TextEncode(32921, {TextParam(TEXT_PARAM_STR1, L"Notice")})},
    };
    EXPECT_EQ(expected, s_shown) << "text 2, then 0; 1 is not set";
    GuildCliReset();
    ChatSetBroadcastProc(nullptr);
}

TEST_F(GmViewTest, AHeroWithManyFreeAttributePointsIsReported) {
    ChatSetBroadcastProc(RecordShown);
    const uint32_t none[5] = {};
    HeroDataAdd(5, 20, none, 0, 1, none, none, L"Koss");
    HeroActivate(5, 50, 0, 0);
    AttribStateCreate(50, 0, 0);
    const struct {
        uint32_t free, total;
        bool     reported;
    } cases[] = {{9, 0, false}, {10, 20, false}, {10, 19, true}, {12, 0, true}, {0, 0, false}};
    for (const auto& c : cases) {
        AttribSetPointsAvail(50, c.free);
        AttribSetPointsTotal(50, c.total);
        s_shown.clear();
        GmViewReportHeroes(2, 0);   // no map
        ASSERT_EQ(c.reported ? 1u : 0u, s_shown.size()) << c.free << " of " << c.total;
        if (c.reported) {
            EXPECT_EQ(GM_REPORT_HERO_CHANNEL, s_shown[0].first);
            EXPECT_NE(std::wstring::npos, s_shown[0].second.find(L"Koss")) << "named by the pool's name";
        }
    }

    // In an explorable map: the hints of a hero without skills or weapon,
    // and of the kind-16 hero (not out, without an agent) in its missions.
    AttribSetPointsAvail(50, 0);
    HeroDataAdd(16, 20, none, 0, 0, none, none, L"Mira");
    auto hint = [](uint32_t text, uint32_t action) {
        return std::make_pair(GM_REPORT_HERO_CHANNEL,
                              std::wstring(TextEncode(text, {TextParam(TEXT_PARAM_CODED1, GmViewGetActionKeyName(action))})));
    };
    const auto special = std::make_pair(GM_REPORT_HERO_CHANNEL,
                                        std::wstring(TextEncode(82876, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(82779))})));
    s_shown.clear();
    GmViewReportHeroes(MISSION_MAP_GAME, 0);
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{hint(56560, 143), hint(56561, 139)}), s_shown);
    const uint32_t skills[4] = {0, 0, 0, 12}, copies[4] = {};
    HotKeyLoad(50, 4, skills, copies, 1);
    s_shown.clear();
    GmViewReportHeroes(MISSION_MAP_GAME, 0x40000);
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{hint(56561, 139), special}), s_shown);
    s_shown.clear();
    GmViewReportHeroes(MISSION_MAP_OUTPOST, 0x40000);
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{special}), s_shown) << "no hints in an outpost";
    CharCliContextReset();
    ChatSetBroadcastProc(nullptr);
}

TEST_F(GmViewTest, AnActionsKeyIsNamedFromTheKeyTableElseTheActionItself) {
    std::vector<uint32_t> keys(PrefGetKeys(), PrefGetKeys() + CONST_KEYS), saved = keys;
    for (uint32_t& k : keys)
        if (k == 143 || k == 139)
            k = 116;
    keys[20] = 143;
    PrefSetKeys(CONST_KEYS, keys.data());
    EXPECT_EQ(std::wstring(ConstKeyEncodeName(20)), GmViewGetActionKeyName(143));
    EXPECT_EQ(std::wstring(ConstKeyEncodeName(139)), GmViewGetActionKeyName(139)) << "no key bound";
    PrefSetKeys(CONST_KEYS, saved.data());
}

TEST_F(GmViewTest, TheOutpostsPartyMarkersComeFromTheAgentViewsCharacters) {
    // Client data rows: {kind, region value, region type, -, flags}.
    const struct {
        uint32_t map, kind, regionType, flags;
        bool     observing;
        uint32_t mask;   // asked of the agent view, 0: none
    } cases[] = {
        {0, 0, 2, 0, false, 0x2000100}, {0, 0, 2, 0, true, 0x100},      {1, 0, 2, 0, false, 0},
        {0, 1, 2, 0, false, 0},         {0, 0, 13, 0, false, 0},         {0, 0, 19, 0, false, 0},
        {0, 0, 2, 0x10, false, 0},      {0, 0, 2, 0x80000, false, 0},    {0, 0, 2, 0x40000, false, 0x2000100},
    };
    for (const auto& c : cases) {
        uint32_t row[31] = {c.kind, 0, c.regionType, 0, c.flags};
        s_charMasks.clear();
        GmViewCreatePartyMarkers(0, c.map, row, c.observing);
        EXPECT_EQ(c.mask ? std::vector<uint32_t>{c.mask} : std::vector<uint32_t>{}, s_charMasks)
            << c.map << " " << c.kind << " " << c.regionType << " " << std::hex << c.flags;
    }
    s_charMasks.clear();
    GmViewCreatePartyMarkers(0, 0, nullptr, false);
    EXPECT_TRUE(s_charMasks.empty()) << "no mission";
}

// The steps read the mission client's own instance, as its row 414 from the
// game server sets it, and that mission's row of the constant table: an
// outpost whose row allows them asks for the party's characters, a game map
// or a row that forbids them does not.
TEST_F(GmViewTest, TheCreationStepsFollowTheInstanceTheServerNames) {
    GmTestInstance instance;
    auto enter = [&](uint32_t mission, uint32_t mapKind) {
        instance.Enter(mission, mapKind);
        ASSERT_EQ(mapKind, MissionCliGetMap());
        ASSERT_EQ(mission, MissionCliGetMission());
    };
    auto find = [](bool (*wanted)(const uint32_t* row)) {
        for (uint32_t m = 1; m < CONST_MISSIONS; ++m)
            if (wanted(ConstMissionGetClientData(m)))
                return m;
        return 0u;
    };
    const uint32_t outpost = find([](const uint32_t* r) {
        return r[0] != 1 && r[2] != 13 && r[2] != 19 && !(r[3] & 0x80010);
    });
    const uint32_t noMarkers = find([](const uint32_t* r) { return (r[3] & 0x80010) != 0; });
    ASSERT_NE(0u, outpost);
    ASSERT_NE(0u, noMarkers);
    for (const auto& c : {std::make_tuple(outpost, MISSION_MAP_OUTPOST, true),
                          std::make_tuple(outpost, MISSION_MAP_GAME, false),
                          std::make_tuple(noMarkers, MISSION_MAP_OUTPOST, false)}) {
        enter(std::get<0>(c), std::get<1>(c));
        s_charMasks.clear();
        GmViewCreatePartyMarkers(0, MissionCliGetMap(), GmViewGetMissionRow(), false);
        EXPECT_EQ(std::get<2>(c) ? std::vector<uint32_t>{0x2000100} : std::vector<uint32_t>{}, s_charMasks)
            << "mission " << std::get<0>(c) << ", map kind " << std::get<1>(c);
    }

}

// The character client's buff records reach the view as it sends them: the
// added one points at its entry, the removed one is the buff id itself,
// which the view does not read as an address.
TEST_F(GmViewTest, TheBuffMessagesAreReadAsTheCharacterClientSendsThem) {
    uint32_t                   view   = CreateView();
    const CharClient::BuffTarget buff = {3, 1, 504, 0, 20.0f, 0};
    CharClient::BuffTargetAddedMsg added = {CharCliAgentGetControlled(), &buff};
    FrameBroadcastMsg(UI_MSG_BUFF_TARGET_ADDED, &added, nullptr);
    FrameBroadcastMsg(UI_MSG_BUFF_TARGET_REMOVED, (void*)(uintptr_t)504, nullptr);
    EXPECT_TRUE(FrameIsValid(view));
    FrameDestroy(view);
}

// Items waiting in the auxiliary bag (bag slot 6) are offered when the view
// comes up in an outpost, and only there.
TEST_F(GmViewTest, AnOutpostOffersTheAuxiliaryBagsItemsAsTheViewComesUp) {
    GmTestInstance instance;
    auto row = [](std::initializer_list<uint32_t> words) {
        std::vector<uint32_t> record(words);
        record.resize(64, 0);
        ItemCliDispatchRow(record.data(), nullptr);
    };
    const struct {
        uint32_t mapKind;
        bool     bag, offered;
    } cases[] = {
        {MISSION_MAP_OUTPOST, true, true}, {MISSION_MAP_OUTPOST, false, false}, {MISSION_MAP_GAME, true, false}};
    for (const auto& c : cases) {
        instance.Enter(2, c.mapKind);
        ItemCliReset();
        row({ITEM_MSG_INVENTORY, CharCliAgentGetControlled(), 1, 1});
        if (c.bag)
            row({ITEM_MSG_BAG, 1, ITEM_BAG_TYPE_AUXILIARY, ITEM_BAG_SLOT_AUXILIARY, 0x206, 4, 0});
        uint32_t view = CreateView();
        EXPECT_EQ(c.offered, FrameGetChild(view, 18 + DLG_INV_AUXILIARY) != 0) << c.mapKind << " " << c.bag;
        FrameDestroy(view);
    }
    ItemCliReset();
}
