// The game view's action keys, pressed through the frame system's key
// dispatch to a real hidden view, and its clicks, selection and drops
// against a fake selection of the agent view.
#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"
#include "GmTestSelection.h"
#include "GmViewTestBase.h"
#include "sk/ui/game/hud/GmCoreAction.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/event/Event.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewDevOps.h"
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/game/GmWalkHost.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// What the fakes were asked, one line each.
std::vector<std::string> s_calls;
void Note(const std::string& line) { s_calls.push_back(line); }
std::string Num(uint32_t v) { return std::to_string(v); }

// The agents the fake agent view knows: type and allegiance. Agent 7 is a
// hostile character (the view tests' cursor agent), 8 a friendly one, 9 an
// item lying on the ground; the controlled agent is 0 in these tests.
struct FakeAgent {
    uint32_t type, allegiance;
};
std::map<uint32_t, FakeAgent> s_agents;
uint32_t s_controlled, s_defaultAction = 6;
bool     s_gameMaster;
uint32_t s_mapKind = MISSION_MAP_GAME;

// The game-server records the character client sent: their codes.
std::vector<uint32_t> s_sent;
CharCliSession        s_session;

}  // namespace

uint32_t AvGetType(uint32_t agent) {
    auto it = s_agents.find(agent);
    if (it != s_agents.end())
        return it->second.type;
    auto other = GmTestSel().agentTypes.find(agent);
    return other == GmTestSel().agentTypes.end() ? 0u : other->second;
}
uint32_t AvGetAllegiance(uint32_t agent) {
    auto it = s_agents.find(agent);
    if (it != s_agents.end())
        return it->second.allegiance;
    auto other = GmTestSel().agentAllegiances.find(agent);
    return other == GmTestSel().agentAllegiances.end() ? 7u : other->second;
}
uint32_t AvSelectNearest(uint32_t mask) {
    Note("nearest " + Num(mask));
    return 0;
}
uint32_t AvSelectNext(uint32_t mask) {
    Note("next " + Num(mask));
    return 0;
}
uint32_t AvSelectPrevious(uint32_t mask) {
    Note("previous " + Num(mask));
    return 0;
}
uint32_t AvSelectRight(uint32_t mask) {
    Note("right " + Num(mask));
    return 0;
}
uint32_t AvSelectLeft(uint32_t mask) {
    Note("left " + Num(mask));
    return 0;
}
void AvClearSelection() {
    GmTestSel().manual = 0;
    Note("clear");
}
bool AvMatchesFilter(uint32_t agent, uint32_t) { return agent == 7; }
bool AvIsPlayerChar(uint32_t) { return false; }
void AvSaveLog() { Note("agent log"); }
bool MissionCliIsGameMaster() { return s_gameMaster; }
namespace {
uint32_t CoreDefault(uint32_t agent) {
    Note("default " + Num(agent));
    return s_defaultAction;
}
void CorePerform(uint32_t action, uint32_t agent, bool single) {
    Note("perform " + Num(action) + " " + Num(agent) + (single ? " single" : ""));
}
const GmCoreActionTestProcs s_coreActions = {CoreDefault, CorePerform};
}  // namespace
void GmViewOpenGoldDropDialog(uint32_t, uint32_t gold) { Note("gold dialog " + Num(gold)); }
void GmViewOpenSplitDialog(uint32_t, uint32_t item, uint32_t quantity) {
    Note("split " + Num(item) + " " + Num(quantity));
}
void GmViewOpenDropConfirm(uint32_t, uint32_t item, uint32_t text) { Note("confirm " + Num(item) + " " + Num(text)); }

namespace {

// The weapon bar's place is taken by one that notes its class messages.
uint32_t WeaponBarNoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId < FRAME_MSG_EX)
        return FrameDefProc(hdr, param, result);
    Note("weapon bar " + Num(hdr->msgId) + " " + Num(param ? *(const uint32_t*)param : 99));
    return 0;
}

const GmViewInputSeam s_seam = {
    [] { return s_mapKind; },
    [] { return s_gameMaster; },
    [] { return s_controlled; },
};

// The floating dialogs: their toggles noted, the inventory open on request.
bool s_inventoryOpen;
const GmViewDialogHooks s_dialogHooks = {
    [](uint32_t, uint32_t dialog) { Note("toggle " + Num(dialog)); },
    [](uint32_t, uint32_t dialog) { Note("open " + Num(dialog)); },
    [](uint32_t dialog) { return dialog == 17 && s_inventoryOpen; },
    [](uint32_t) { Note("close all"); },
    [](uint32_t, uint32_t dialog) { Note("close " + Num(dialog)); },
};

// The compass notes its class messages.
uint32_t CompassProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId < FRAME_MSG_EX)
        return FrameDefProc(hdr, param, result);
    Note("compass " + Num(hdr->msgId) + " " + Num(param ? *(const uint32_t*)param : 99));
    return 0;
}

class GmViewInputTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        GmTestSel().note = Note;
        GmCoreActionSetTestProcs(&s_coreActions);
        s_calls.clear();
        s_sent.clear();
        s_agents = {{7, {AV_TYPE_CHAR, 3}}, {8, {AV_TYPE_CHAR, 1}}, {9, {AV_TYPE_ITEM, 0}}};
        GmTestSel().manual = GmTestSel().autoAgent = GmTestSel().hover = 0;
        s_defaultAction = 6;
        GmTestSel().callHeld = s_gameMaster = s_inventoryOpen = false;
        s_mapKind = MISSION_MAP_GAME;
        s_session = CharCliGetSession();
        s_session.missionGetMap = [] { return s_mapKind; };
        s_session.msgSend = [](uint32_t bytes, const void* record) {
            if (bytes >= 4)
                s_sent.push_back(*(const uint32_t*)record);
        };
        CharCliSetSession(&s_session);
        s_controlled = 0;
        GmViewSetInputSeamForTest(&s_seam);
        GmViewSetDialogHooks(&s_dialogHooks);
    }
    void TearDown() override {
        GmCoreActionSetTestProcs(nullptr);
        GmTestSel() = GmTestSelection{};
        GmViewSetDialogHooks(nullptr);
        GmViewSetInputSeamForTest(nullptr);
        CharCliSetSession(nullptr);
        GmViewFrameTest::TearDown();
    }
    // A player's view, hidden from the screen's pixels but alive to keys,
    // with a compass that notes what it gets.
    uint32_t CreateView() {
        uint32_t view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
        FrameSizeMsg size = {800, 600, {}};
        FrameMsgDispatch(FrameLookup(view), FRAME_MSG_SIZE, &size, nullptr);
        if (uint32_t old = FrameGetChild(view, 13))
            FrameDestroy(old);
        FrameCreate(view, 0, 13, CompassProc, nullptr, L"Compass");
        if (uint32_t old = FrameGetChild(view, 113))
            FrameDestroy(old);
        FrameCreate(view, 0, 113, WeaponBarNoteProc, nullptr, L"WeaponBar");
        s_calls.clear();
        return view;
    }
    // A key press and release through the frame system's key dispatch.
    static void Press(uint32_t key, uint32_t modifiers = 0) {
        FrameKeyOnKeyDown(EventKeyPayload{key, 0, modifiers});
        FrameKeyOnKeyUp(EventKeyPayload{key, 0, modifiers});
    }
    static void Send(uint32_t frame, uint32_t msg, void* param) {
        FrameMsgDispatch(FrameLookup(frame), msg, param, nullptr);
    }
};

}  // namespace

TEST_F(GmViewInputTest, ActionKeysReachTheirWindowsAndTheSelection) {
    uint32_t view = CreateView();
    const struct {
        uint32_t                 key, modifiers;
        std::vector<std::string> calls;
    } cases[] = {
        {129, 0, {"weapon bar 70 0"}},
        {132, 0, {"weapon bar 70 3"}},
        {134, 0, {"weapon bar 71 1"}},
        {134, 4, {"weapon bar 71 0"}},
        {175, 0, {"compass 74 8"}},   // the cancel: walking goes automatic, the compass gets flag 8
        {215, 0, {"compass 74 1"}},
        {260, 0, {"compass 74 6"}},
        {219, 0, {"compass 75 0"}},
        {147, 0, {"nearest 8200"}},
        {149, 0, {"next 8200"}},
        {149, 4, {"previous 8200"}},
        {158, 0, {"previous 8200"}},
        {195, 0, {"nearest 16778752"}},
        {188, 0, {"nearest 167772307"}},
        {139, 0, {"toggle 17"}},
        {182, 0, {"toggle 23"}},
        {178, 0, {"open 17"}},
        {133, 0, {"close all"}},
        {302, 0, {"close all"}},   // no manual target: as 133
        {227, 0, {"manual 0"}},
        {300, 0, {"nearest 8200"}},
        {65, 6, {}},               // a developer key, not a game master
        {999, 0, {}},
    };
    for (const auto& c : cases) {
        s_calls.clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(c.calls, s_calls) << c.key << " " << c.modifiers;
    }

    // The hero commander keys name the slot's hero; a free slot does nothing.
    GmContextCreate();
    uint32_t watcher = TestCreate(0, "watcher");
    FrameRegisterMsg(watcher, UI_MSG_HERO_COMMANDER_TOGGLE);
    GmContextGet()->heroCommanderSlot[4] = 12;
    TestTakeLog();
    Press(295);
    Press(220);
    EXPECT_EQ(1u, TestTakeLog({UI_MSG_HERO_COMMANDER_TOGGLE}).size()) << "slot 4 only";
    GmContextDestroy();

    // With a manual target, 302 clears the selection only; 300 steps on.
    GmTestSel().manual = 7;
    s_calls.clear();
    Press(302);
    EXPECT_EQ((std::vector<std::string>{"clear"}), s_calls);
    GmTestSel().manual = 7;
    s_calls.clear();
    Press(300);
    EXPECT_EQ((std::vector<std::string>{"next 8200"}), s_calls);
    // The inventory open already: the bag keys do nothing.
    s_inventoryOpen = true;
    s_calls.clear();
    Press(179);
    EXPECT_TRUE(s_calls.empty());
    FrameDestroy(view);
}

TEST_F(GmViewInputTest, HeldActionsAreUndoneOnRelease) {
    uint32_t view = CreateView();
    FrameKeyOnKeyDown(EventKeyPayload{208, 0, 0});
    EXPECT_TRUE(GmViewGetFlags() & GM_VIEW_FLAG_SUPPRESS_ACTIONS);
    FrameKeyOnKeyUp(EventKeyPayload{208, 0, 0});
    EXPECT_FALSE(GmViewGetFlags() & GM_VIEW_FLAG_SUPPRESS_ACTIONS);

    PrefSetFlag(89, 0);
    PrefSetFlag(90, 0);
    FrameKeyOnKeyDown(EventKeyPayload{304, 0, 0});
    EXPECT_EQ(GM_VIEW_FLAG_LABELS_ALL | GM_VIEW_FLAG_LABELS_PLAYERS,
              GmViewGetFlags() & (GM_VIEW_FLAG_LABELS_ALL | GM_VIEW_FLAG_LABELS_PLAYERS));
    s_calls.clear();
    FrameKeyOnKeyUp(EventKeyPayload{304, 0, 0});
    EXPECT_EQ(0u, GmViewGetFlags() & (GM_VIEW_FLAG_LABELS_ALL | GM_VIEW_FLAG_LABELS_PLAYERS));
    EXPECT_EQ((std::vector<std::string>{"labels 0"}), s_calls);

    // 137 shows every label while held, the opposite of preference 89.
    s_calls.clear();
    FrameKeyOnKeyDown(EventKeyPayload{137, 0, 0});
    EXPECT_EQ((std::vector<std::string>{"labels 167773843"}), s_calls);
    FrameKeyOnKeyUp(EventKeyPayload{137, 0, 0});
    EXPECT_FALSE(GmViewGetFlags() & GM_VIEW_FLAG_LABELS_ALL);
    FrameDestroy(view);
}

TEST_F(GmViewInputTest, DeveloperKeysNeedAGameMasterAndExactlyCtrlShift) {
    s_gameMaster = true;
    uint32_t view = CreateView();
    Press(65, 6);
    EXPECT_EQ((std::vector<std::string>{"agent log"}), s_calls);
    s_calls.clear();
    Press(65, 7);   // with Alt also held it is no developer key
    EXPECT_TRUE(s_calls.empty());

    // The concise-description toggle lasts while key 68 is held.
    uint32_t concise = PrefGetFlag(50);
    FrameKeyOnKeyDown(EventKeyPayload{68, 0, 6});
    EXPECT_NE(concise, PrefGetFlag(50));
    EXPECT_TRUE(GmViewGetFlags() & GM_VIEW_FLAG_CONCISE_TOGGLE);
    FrameKeyOnKeyUp(EventKeyPayload{68, 0, 6});
    EXPECT_EQ(concise, PrefGetFlag(50));
    EXPECT_FALSE(GmViewGetFlags() & GM_VIEW_FLAG_CONCISE_TOGGLE);
    FrameDestroy(view);
}

// Walking over a map of three mission locations at x = 100 * index, the
// camera looking straight down.
uint32_t s_locations = 3;
GmWalkHost LocationHost() {
    GmWalkHost host = GmWalkGetNeutralHost();
    host.missionLocation = [](uint32_t index, MathVec2* point) {
        *point = MathVec2{100.0f * index, 0.0f};
        return index < s_locations;
    };
    host.missionLocationCount = [] { return s_locations; };
    host.jumpToPoint = [](float x, float, uint32_t, uint32_t) { Note("jump " + Num((uint32_t)x)); };
    host.screenToWorld = [](float x, float y, bool onFar) { return MathVec3{x, y, onFar ? 100.0f : 0.0f}; };
    return host;
}
// The screen effects and chat lines the developer keys bring.
const GmViewScreenOps s_screenNotes = {
    [] { return true; },
    [](float) {},
    [](float, uint32_t, float) {},
    [](float, float) { Note("effect"); },
    [](float, float, float) {},
    [](float) { Note("flash"); },
    [](uint32_t, uint32_t) {},
};
// The engine's side of the developer switches, noted; one prop with a
// name and one with an archive file lie under the cursor, by x.
uint32_t           s_debugView;
const wchar_t*     s_propName;
const GmViewDevOps s_devNotes = {
    [](bool on) { Note(on ? "freeze" : "thaw"); },
    [] { return s_debugView; },
    [](uint32_t value) {
        s_debugView = value;
        Note("debug view " + Num(value));
    },
    [](const MathVec3&, const MathVec3&, const wchar_t** name) {
        *name = s_propName;
        return s_propName != nullptr;
    },
    [](uint32_t command) { Note("map debug " + Num(command)); },
};
void ChatShown(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        Note("channel " + Num(((const CommChatShow*)param)->channel));
}

TEST_F(GmViewInputTest, DeveloperKeysStepLocationsEffectsAndSwitches) {
    s_gameMaster = true;
    const GmWalkHost host = LocationHost();
    GmWalkSetHost(&host);
    GmViewSetScreenOpsForTest(&s_screenNotes);
    GmViewSetDevOps(&s_devNotes);
    ChatSetBroadcastProc(ChatShown);
    uint32_t view = CreateView();

    // The locations wrap at both ends; a map without any jumps nowhere.
    for (uint32_t key : {26u, 27u, 27u, 27u})
        Press(key, 6);
    EXPECT_EQ((std::vector<std::string>{"jump 200", "jump 0", "jump 100", "jump 200"}), s_calls);
    s_calls.clear();
    s_locations = 0;
    Press(27, 6);
    EXPECT_TRUE(s_calls.empty());
    s_locations = 3;

    // The nine presets one by one, then a flash, then from the start.
    std::vector<std::string> steps(9, "effect");
    steps.push_back("flash");
    steps.push_back("effect");
    for (int i = 0; i < 11; ++i)
        Press(38, 6);
    EXPECT_EQ(steps, s_calls);

    // The skill log tells skills on channel 5 only while switched on.
    s_calls.clear();
    uint32_t used[2] = {7, 1};
    Press(76, 6);
    EXPECT_TRUE(GmViewGetFlags() & GM_VIEW_FLAG_SKILL_LOG);
    FrameBroadcastMsg(UI_MSG_SKILL_USED, used, nullptr);
    Press(76, 6);
    EXPECT_FALSE(GmViewGetFlags() & GM_VIEW_FLAG_SKILL_LOG);
    FrameBroadcastMsg(UI_MSG_SKILL_USED, used, nullptr);
    EXPECT_EQ((std::vector<std::string>{"channel 5"}), s_calls);

    // The animation freeze and the map's debug view flip back and forth.
    s_calls.clear();
    s_debugView = 3;
    for (uint32_t key : {34u, 34u, 86u, 86u})
        Press(key, 6);
    EXPECT_EQ((std::vector<std::string>{"freeze", "thaw", "debug view 1", "debug view 3"}), s_calls);

    // The map's five debug commands, in the order of their keys.
    s_calls.clear();
    for (uint32_t key : {33u, 39u, 75u, 79u, 80u})
        Press(key, 6);
    EXPECT_EQ((std::vector<std::string>{"map debug 1", "map debug 2", "map debug 3", "map debug 4", "map debug 5"}),
              s_calls);

    // The prop under the cursor is named by its archive file or its file name.
    wchar_t archived[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(0x3039, 0, archived);
    LogQueue* log = LogQueueOpen(0);
    for (const wchar_t* prop : {(const wchar_t*)nullptr, (const wchar_t*)L"props\\Tree.mdl", (const wchar_t*)archived}) {
        s_propName = prop;
        Press(42, 6);
    }
    std::vector<std::wstring> lines;
    uint32_t                  severity = 0;
    while (const wchar_t* line = LogQueueRead(log, &severity))
        if (wcsstr(line, L"prop"))
            lines.push_back(line);
    LogQueueClose(log);
    s_propName = nullptr;
    EXPECT_EQ((std::vector<std::wstring>{L"No prop intersection found", L"Intersection with prop file \"props\\Tree.mdl\" found",
                                         L"Intersection with prop file 0x3039 found"}),
              lines);

    // With Alt also held none of them is a developer key.
    s_calls.clear();
    for (uint32_t key : {27u, 38u, 76u, 33u})
        Press(key, 7);
    EXPECT_TRUE(s_calls.empty());
    EXPECT_FALSE(GmViewGetFlags() & GM_VIEW_FLAG_SKILL_LOG);

    FrameDestroy(view);
    ChatSetBroadcastProc(nullptr);
    GmViewSetDevOps(nullptr);
    GmViewSetScreenOpsForTest(nullptr);
    GmWalkSetHost(nullptr);
}

TEST_F(GmViewInputTest, OnlyTheWorldMapKeyWorksWhileTheMapIsShown) {
    uint32_t view = CreateView();
    GmViewChangeFlags(GM_VIEW_FLAG_WORLD_MAP_SHOWN, 0);
    Press(129);
    EXPECT_TRUE(s_calls.empty());
    Press(140);
    EXPECT_TRUE(FrameGetChild(view, GM_VIEW_WORLD_MAP)) << "140 still toggles the map";
    FrameDestroy(view);
}

TEST_F(GmViewInputTest, ClicksSelectAndInteractByAllegiance) {
    uint32_t view = CreateView();
    const struct {
        uint32_t                 flags, agent, controlled, defaultAction;
        bool                     callHeld;
        std::vector<std::string> calls;
        std::vector<uint32_t>    sent;
    } cases[] = {
        // A single click on a hostile character takes its default action.
        {2, 7, 5, 0, false, {"manual 7", "default 7", "perform 0 7 single"}, {}},
        // A single click on a friendly one does nothing and sends nothing.
        {2, 8, 5, 2, false, {"manual 8"}, {}},
        // A double click on it takes the default.
        {3, 8, 5, 2, false, {"manual 8", "default 8", "perform 2 8"}, {}},
        // No default action: the call interact only while the call key is held.
        {3, 8, 5, 6, false, {"manual 8", "default 8"}, {}},
        {3, 8, 5, 6, true, {"manual 8", "default 8"}, {40u}},
        // Clicking the controlled agent, or with none: no action.
        {2, 7, 7, 0, false, {"manual 7"}, {}},
        {3, 7, 0, 0, true, {"manual 7"}, {40u}},
        // No interaction asked for.
        {6, 7, 5, 0, false, {"manual 7"}, {}},
        // An agent without a view is not selected.
        {2, 77, 5, 0, false, {}, {}},
    };
    for (const auto& c : cases) {
        s_calls.clear();
        s_sent.clear();
        s_controlled = c.controlled;
        s_defaultAction = c.defaultAction;
        GmTestSel().callHeld = c.callHeld;
        GmViewSelectRecord record = {c.flags, c.agent};
        FrameBroadcastMsg(UI_MSG_SELECT_AGENT, &record, nullptr);
        EXPECT_EQ(c.calls, s_calls) << c.flags << " " << c.agent;
        EXPECT_EQ(c.sent, s_sent) << c.flags << " " << c.agent;
    }

    // While actions are suppressed the selection stays, nothing is done.
    s_controlled = 5;
    s_calls.clear();
    GmViewChangeFlags(GM_VIEW_FLAG_SUPPRESS_ACTIONS, 0);
    GmViewSelectRecord record = {2, 7};
    FrameBroadcastMsg(UI_MSG_SELECT_AGENT, &record, nullptr);
    EXPECT_EQ((std::vector<std::string>{"manual 7"}), s_calls);
    GmViewChangeFlags(0, GM_VIEW_FLAG_SUPPRESS_ACTIONS);

    // Action 204 forces an approach (1) where the default is a pick-up (3).
    GmTestSel().manual = 9;
    s_defaultAction = 3;
    s_calls.clear();
    Press(204);
    EXPECT_EQ((std::vector<std::string>{"default 9", "perform 1 9"}), s_calls);

    // A right button press takes the mouse look; its release gives it back.
    FrameMouseMsg right = {1, 0, 400, 300, 1, 2, 0};
    Send(view, FRAME_MSG_MOUSE_DOWN, &right);
    EXPECT_EQ(1u, GmCamGetModeRequest(GM_CAM_MODE_MOUSE_LOOK));
    Send(view, FRAME_MSG_MOUSE_UP, &right);
    EXPECT_EQ(0u, GmCamGetModeRequest(GM_CAM_MODE_MOUSE_LOOK));
    FrameDestroy(view);
}

TEST_F(GmViewInputTest, DropQueriesAndDrops) {
    uint32_t view = CreateView();
    struct Case {
        uint32_t type, mapKind;
        uint32_t value[3];
        int32_t  answer;
    } const cases[] = {
        {0, MISSION_MAP_GAME, {0, 0, 0}, 1},
        {3, MISSION_MAP_GAME, {5, 0, 0}, 5},
        {3, MISSION_MAP_OUTPOST, {5, 0, 0}, 0},
        {5, MISSION_MAP_GAME, {1234, 0, 0}, 0},   // an item the client does not know
        {6, MISSION_MAP_GAME, {1234, 0, 0}, 0},
        {7, MISSION_MAP_OUTPOST, {0, 0, 0}, 5},
        {8, MISSION_MAP_OUTPOST, {0, 0, 1}, 5},
        {8, MISSION_MAP_OUTPOST, {0, 0, 8}, -1},   // no answer
        {8, MISSION_MAP_GAME, {0, 0, 1}, -1},
        {9, MISSION_MAP_GAME, {0, 0, 0}, 9},
        {10, MISSION_MAP_GAME, {0, 0, 0}, 10},
        {11, MISSION_MAP_GAME, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        s_mapKind = c.mapKind;
        int32_t            answer = -1;
        FrameDragTargetMsg drop = {10, 10, c.type, c.value, &answer, 0, 0};
        Send(view, FRAME_MSG_DRAG_OVER, &drop);
        EXPECT_EQ(c.answer, answer) << c.type << " " << c.mapKind;
    }
    // Over the world: an item agent under the cursor takes the value.
    GmTestSel().hover = 9;
    int32_t            answer = -1;
    uint32_t           value = 55;
    FrameDragTargetMsg over = {10, 10, 15, &value, &answer, 0, 0};
    Send(view, FRAME_MSG_DRAG_OVER, &over);
    EXPECT_EQ(15, answer);
    EXPECT_TRUE((GmViewGetFlags() & 0x300) == 0x300) << "the cursor is over the world, dragging";

    // Gold: under 2 drops at once, more asks for the amount.
    s_mapKind = MISSION_MAP_GAME;
    for (uint32_t gold : {1u, 40u}) {
        s_calls.clear();
        s_sent.clear();
        int32_t            five = 5;
        FrameDragTargetMsg drop = {10, 10, 3, &gold, &five, 0, 0};
        Send(view, FRAME_MSG_DROP, &drop);
        if (gold < 2)
            EXPECT_EQ((std::vector<uint32_t>{53}), s_sent);
        else
            EXPECT_EQ((std::vector<std::string>{"gold dialog 40"}), s_calls);
    }
    FrameDestroy(view);
}

TEST_F(GmViewInputTest, AnItemDroppedSoonAfterATradeAsksFirst) {
    uint32_t view = CreateView();
    uint32_t item = 321;
    int32_t  five = 5;
    FrameDragTargetMsg drop = {10, 10, 5, &item, &five, 0, 0};
    // The view counts the last trade as 7.5 s before its creation.
    Send(view, FRAME_MSG_DROP, &drop);
    EXPECT_EQ((std::vector<std::string>{"confirm 321 1112"}), s_calls);
    s_calls.clear();
    s_sent.clear();
    TimeAdvance(53000);
    Send(view, FRAME_MSG_DROP, &drop);
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ((std::vector<uint32_t>{50}), s_sent) << "a minute on, it drops at once";

    // The trade window's notification 6 is a trade now.
    FrameNotifyMsg traded = {0, 18 + 53, 6, 0, 0};
    Send(view, FRAME_MSG_NOTIFY, &traded);
    s_sent.clear();
    Send(view, FRAME_MSG_DROP, &drop);
    EXPECT_EQ((std::vector<std::string>{"confirm 321 1112"}), s_calls);
    EXPECT_TRUE(s_sent.empty());

    // The confirmation's yes drops the item it holds; the gold dialog's
    // amount drops that gold.
    s_sent.clear();
    uint32_t box = FrameCreate(view, 0, 91, TestProc(TC_A), "box", nullptr);
    FrameSetUserValue(box, 321);
    FrameNotifyMsg yes = {box, 91, 11, 0, 0};
    Send(view, FRAME_MSG_NOTIFY, &yes);
    FrameNotifyMsg gold = {0, 105, 6, 30, 0};
    Send(view, FRAME_MSG_NOTIFY, &gold);
    FrameNotifyMsg none = {0, 105, 6, 0, 0};
    Send(view, FRAME_MSG_NOTIFY, &none);
    EXPECT_EQ((std::vector<uint32_t>{50, 53}), s_sent) << "a gold notification without an amount is dropped";
    FrameDestroy(view);
}

TEST_F(GmViewInputTest, ChildNotificationsActForTheirChildren) {
    uint32_t view = CreateView();
    uint32_t answer = 7, mapData = 5;
    const struct {
        uint32_t                 code, notify;
        uintptr_t                data;
        std::vector<std::string> calls;
    } cases[] = {
        {18 + 8, 1, 0, {"close 8"}},                // a dialog's close box
        {18 + 17, 7, 0, {"close 19"}},              // the inventory closes its aggregate
        {18 + 17, 9, 0, {"toggle 21"}},
        {18 + 17, 8, (uintptr_t)&answer, {}},       // answers that the aggregate is closed
        {18 + 23, 6, (uintptr_t)&mapData, {"compass 71 5"}},   // the map window's data to the compass
        {79, 6, 0, {"open 10"}},
        {42, 99, 0, {}},
    };
    for (const auto& c : cases) {
        s_calls.clear();
        FrameNotifyMsg notify = {0, c.code, c.notify, 0, c.data};
        Send(view, FRAME_MSG_NOTIFY, &notify);
        EXPECT_EQ(c.calls, s_calls) << c.code << " " << c.notify;
    }
    EXPECT_EQ(0u, answer);

    // The world map's notification closes it.
    GmViewToggleWorldMap(view);
    FrameNotifyMsg map = {0, GM_VIEW_WORLD_MAP, 6, 0, 0};
    Send(view, FRAME_MSG_NOTIFY, &map);
    EXPECT_EQ(1u, FrameGetUserValue(FrameGetChild(view, GM_VIEW_WORLD_MAP))) << "closed";
    FrameDestroy(view);
}
