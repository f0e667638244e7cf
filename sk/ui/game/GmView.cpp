// The game view's frame: creation and destruction, the HUD in its order,
// the hide mask, the per-frame work (time step, update, render) and the
// world map overlay (GmMapWorldProc), and the camera's UI messages. The HUD
// windows of later screens come as stand-ins of their own names (GmHud.h).
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmPosseRoster.h"
#include "sk/ui/game/pvpitem/PvpItemCreate.h"
#include "sk/ui/game/GmCinematicEffects.h"
#include "sk/ui/game/GmPerf.h"
#include "sk/ui/game/GmBundle.h"
#include "sk/ui/game/hud/GmBlurb.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "sk/ui/game/GmViewPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/gr/Gr.h"
#include "base/rtl/File.h"
#include "engine/map/Map.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/chat/Chat.h"
#include "sk/const/Const.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/game/ObGame.h"
#include "sk/ui/game/GmLabel.h"
#include "sk/ui/game/GmMatch.h"
#include "sk/ui/game/GmStartMenu.h"
#include "sk/ui/game/GmLevelProgress.h"
#include "sk/ui/game/hud/GmMissionProgress.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/GmViewDialogMsg.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/dialog/DlgOptions.h"
#include "sk/ui/game/GmPerson.h"
#include "sk/ui/game/agenttext/AgentText.h"
#include "sk/ui/game/compass/Compass.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmDmgMonitor.h"
#include "sk/ui/game/hud/GmSkMonitor.h"
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/ui/game/hud/GmSkBar.h"
#include "sk/ui/game/map/GmMapHelpers.h"
#include "sk/ui/game/map/GmMapWorld.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiDnStat.h"
#include "sk/ui/controls/UiStClock.h"
#include "sk/ui/game/party/PtObserve.h"
#include "engine/controls/Ctl.h"

#include <cmath>
#include <cstring>

namespace {

enum : uint32_t {
    FLAG_MATCH_BANNER    = 0x10,
    FLAG_FIRST_CINEMATIC = 0x40000,
};

enum : uint32_t {
    TIMER_CENTRE_TEXT = 0,
    TIMER_WORLD_MAP   = 1,
};

enum : uint32_t {
    WORLD_MAP_OPENING = 0,
    WORLD_MAP_CLOSED  = 1,
    WORLD_MAP_OPEN    = 2,
};

constexpr uint32_t CHILD_CODES = GM_VIEW_DIRECTLY_MAPPED_TERM;
constexpr uint32_t GM_VIEW_CHILD_BLURB = 94;
constexpr uint32_t CUSTOM_ENTRIES_MAX = 26;   // the playing list's; the observing one has 9
// Columns of a mission's client data row and the region types the view reads.
constexpr uint32_t MISSION_DATA_REGION_TYPE = 2;
constexpr uint32_t MISSION_DATA_OUTPOST_VIEW = 5;
constexpr uint32_t REGION_TYPE_NAME_WAITS = 4;
constexpr uint32_t REGION_TYPE_NO_HELP = 14;
constexpr float    WORLD_MAP_FADE = 0.3f;

// The view's state, from its creation to its destruction.
struct ViewState {
    uint32_t frame;
    uint32_t flags;
    uint8_t  hideMask[CHILD_CODES];
    MathVec3 eye, target;
    float    fov;
    float    size[2];
    uint32_t renderCount;
    uint32_t lastTradeMs;
    float    clickCounter;
    float    carryMs;   // the part of a millisecond not yet handed to the agents
    float    frameSeconds;  // the last update's elapsed time, for the render
    float    cursor[2];     // the cursor in the view, from the last mouse message
    uint32_t hoverType;     // the type of the agent last under the cursor
    bool     tradeHidden;   // the trade button stays hidden while set
    bool     agentsDisabled;  // the view disabled the agents' input for a cinematic
    // Where each customisable window stood when the view came up (its form's
    // placement, or its own): a window preference that leaves the window to
    // the form puts it back there.
    FramePosition defaultPlace[CUSTOM_ENTRIES_MAX];
} s_view;

bool Observing() { return MissionCliIsObserving(); }
bool InOutpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }

struct HudRow {
    uint32_t       code;
    const wchar_t* name;
    uint32_t       style;
    int32_t        layer;
    uint32_t       title;
    FrameProc      proc;
    const void*    createParam = nullptr;
};

uint32_t CreateHudChild(uint32_t view, const HudRow& row) {
    ASSERT(row.proc && "every HUD window has its procedure");
    uint32_t child = FrameCreate(view, row.style, row.code, row.proc, row.createParam, row.name);
    if (!FrameIsValid(child))
        return 0;
    if (row.title)
        FrameSetTitle(child, TextEncodeId(row.title));
    if (row.layer)
        FrameSetLayer(child, row.layer);
    return child;
}

// The effects windows show the controlled agent's effects and those it
// keeps up; told again when the player changes.
constexpr uint32_t CHILD_EFFECTS = 75, CHILD_SKILL_UPKEEP = 103;
void TellEffectsAgent(uint32_t view) {
    const uintptr_t agent = CharCliAgentGetControlled();
    for (uint32_t code : {CHILD_EFFECTS, CHILD_SKILL_UPKEEP})
        if (uint32_t effects = FrameGetChild(view, code))
            FrameSendMsg(effects, GM_EFFECT_MSG_SET_AGENT, (void*)agent, nullptr);
}

// The skill bar shows the controlled character's hot keys, once the
// character client knows it.
void ShowControlledSkills(uint32_t view) {
    if (uint32_t bar = FrameGetChild(view, GM_VIEW_SKILL_BAR)) {
        uint32_t agent = CharCliAgentGetControlled();
        FrameSendMsg(bar, GM_SK_BAR_MSG_SET_AGENT, &agent, nullptr);
    }
}

// The skill bar draws its background and its keys use the skills; in an
// outpost a click asks for the deck builder, where the bar is edited.
uint32_t SkillBarStyles(bool outpost) {
    return SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND | (outpost ? (uint32_t)SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON : 0u);
}

constexpr uint32_t TEXT_TRADE_CAPTION = 1094;

void CreatePlayerHud(uint32_t view) {
    const bool outpost = InOutpost();
    // The NPC dialogue queues, of priority 3.
    const void* npcQueue = (const void*)(uintptr_t)3;
    // The hint queue, of priority 2.
    const void* hintQueue = (const void*)(uintptr_t)2;
    const HudRow rows[] = {
        {92, L"NpcDialogue1", 0, 0, 731, UiFrameQueueProc, npcQueue},
        {93, L"NpcDialogue2", 0, 0, 732, UiFrameQueueProc, npcQueue},
        {11, L"Bundle", 0, 2, 734, GmBundleProc},
        {COMPASS_CHILD, L"Compass", 0, -1, 735, CompassProc},
        {75, L"Effects", GM_EFFECT_STYLE_HUD, -2, 737, GmEffectProc},
        {95, L"Hint", 0, 0, 741, UiFrameQueueProc, hintQueue},
        {79, L"LevelProgress", 0, 0, 739, GmLevelProgressProc},
        {84, L"MissionProgress", 0, 0, 742, GmMissionProgressProc},
        {101, L"SkillBar", SkillBarStyles(outpost), 0, 745, GmSkBarProc},
        {104, L"SkillWarmup", 0, 1, 747, GmSkWarmupProc},
        {103, L"SkillUpkeep", GM_EFFECT_STYLE_HUD | GM_EFFECT_STYLE_UPKEEP, 0, 748, GmEffectProc},
        {108, L"StatEnergy", 0x92000, 1, 738, GmAgentStatusProc},
        {109, L"StatHealth", 0xA2000, 1, 740, GmAgentStatusProc},
        {112, L"BtnTrade", UICTLBTN_STYLE_FRAMED, 0, 39368, UiCtlBtnProc},
    };
    for (const HudRow& row : rows)
        CreateHudChild(view, row);
    TellEffectsAgent(view);
    if (uint32_t trade = FrameGetChild(view, GM_VIEW_TRADE_BUTTON))
        CtlBtnSetCodedText(trade, TextEncodeId(TEXT_TRADE_CAPTION));
    // The trade button starts hidden.
    if (uint32_t trade = FrameGetChild(view, GM_VIEW_TRADE_BUTTON))
        FrameShow(trade, 0);
    CreateHudChild(view, {113, L"WeaponBar", 0, 0, 752, GmWeaponBarProc});
    ShowControlledSkills(view);
}

// The district chooser ("District", child 76) travels to another district
// of the outpost: only in an outpost with a district number, told where the
// player is.
constexpr uint32_t TEXT_DISTRICT = 736;

void CreateDistrictChooser(uint32_t view) {
    uint32_t district = MissionCliGetDistrictInstance();
    if (!InOutpost() || !district)
        return;
    uint32_t chooser = CreateHudChild(
        view, {GM_VIEW_CHILD_DISTRICT, L"District", UICTLDISTRICT_STYLE_TRAVEL, 0, TEXT_DISTRICT, UiCtlDistrictProc});
    if (!chooser)
        return;
    UiDistrict here = GmViewDistrictHere(district);
    FrameSendMsg(chooser, UICTLDISTRICT_MSG_SET_CURRENT, &here, nullptr);
}

// The icons the player left on the screen for start-menu items (children
// 114 + item), last item first.
constexpr uint32_t CHILD_START_MENU_ICONS = 114;
void CreateStartMenuIcons(uint32_t view) {
    for (uint32_t item = START_MENU_ITEMS; item-- > 0;)
        if (GmStartMenuIsItemVisible(item) && GmStartMenuHasIcon(item) &&
            !FrameGetChild(view, CHILD_START_MENU_ICONS + item))
            GmStartMenuCreateItem(item, view, CHILD_START_MENU_ICONS + item);
}

void CreateHud(uint32_t view) {
    if (Observing()) {
        CreateHudChild(view, {86, L"ObserveAuto", 0, 0, 743, ObObserveAutoProc});
        CreateHudChild(view, {88, L"ObservedPartiesHud", 0, -3, 744, PtObservedHudProc});
    } else {
        CreatePlayerHud(view);
    }
    // The notice blurb is the one entry of its queue, of priority 0.
    if (uint32_t blurb = CreateHudChild(view, {GM_VIEW_CHILD_BLURB, L"Blurb", 0, 0, 733, UiFrameQueueProc})) {
        UiFrameQueueEnqueue entry = {0, GmBlurbProc, 0, nullptr};
        FrameSendMsg(blurb, UI_FRAME_QUEUE_MSG_ENQUEUE, &entry, nullptr);
    }
    const HudRow before[] = {
        {12, L"Chat", 0, 0, 845, GmChatProc},
        {14, L"DamageMonitor", 0, 1, 51742, GmDmgMonitorProc},
    };
    for (const HudRow& row : before)
        CreateHudChild(view, row);
    CreateDistrictChooser(view);
    // The notices of the map queue behind the hints, of priority 1.
    const void* noticeQueue = (const void*)(uintptr_t)1;
    const HudRow rows[] = {
        {77, L"DnStat", 0, 0, 57883, DnStatProc},
        {15, L"StClock", 0x800, 9, 78872, StClockProc},
    };
    for (const HudRow& row : rows)
        CreateHudChild(view, row);
    // Items waiting in the auxiliary bag are offered in an outpost.
    if (InOutpost() && ItemCliGetBagId(ITEM_BAG_SLOT_AUXILIARY))
        GmViewDialogOpen(view, DLG_INV_AUXILIARY, true, nullptr);
    const HudRow after[] = {
        {GM_VIEW_CHILD_MISSION_STATUS, L"MissionStatus", 0, 4, 59866, UiPlacementContainerProc},
        {96, L"NotifyText", 0, 0, 51771, UiFrameQueueProc, noticeQueue},
    };
    for (const HudRow& row : after)
        CreateHudChild(view, row);
    // The mission status stands in its placement container, which keeps it
    // against the nearer screen edges.
    if (uint32_t status = FrameGetChild(view, GM_VIEW_CHILD_MISSION_STATUS))
        UiPlacementSend70(status, 0, GM_VIEW_MISSION_STATUS_FRAME, GmMissionStatusProc, nullptr);
    if (ParamGetFlag(PARAM_PERF))
        CreateHudChild(view, {GM_VIEW_PERF, L"Perf", 0, 8, 0, GmPerfProc});
    CreateHudChild(view, {102, L"SkillMonitor", 0, 1, 746, GmSkMonitorProc});
    CreateHudChild(view, {110, L"StartMenuBar", 0x20, 7, 749, GmStartMenuBarProc});
    CreateHudChild(view, {111, L"Target", 0, 0, 750, GmAgentSelectionProc});
    GmAgentStatusPlaceDefaults(view);
    CreateStartMenuIcons(view);
}

// The customisation lists: child code, window preference and whether the
// window is always shown (DLGCUSTOMIZE_WINDOW_UNLISTED: the layout page
// lists no check box for it), entry by entry, as the layout page reads them.
constexpr uint32_t ALWAYS = DLGCUSTOMIZE_WINDOW_UNLISTED;
struct CustomList {
    uint32_t        count;
    const uint32_t* codes;
    const uint32_t* prefs;
    const uint32_t* flags;
};
const uint32_t s_observingCodes[] = {12, 14, 85, 86, 88, 102, 104, 110, 111};
const uint32_t s_observingPrefs[] = {5, 9, 16, 18, 19, 22, 25, 27, 32};
const uint32_t s_observingFlags[] = {0, 0, 0, 0, 0, 0, 0, ALWAYS, 0};
const uint32_t s_playingCodes[] = {11, 12, 13, 14, 15, 76, 77, 75, 79, 84, 85, 92, 93,
                                   94, 95, 96, 101, 102, 103, 104, 110, 108, 109, 111, 112, 113};
const uint32_t s_playingPrefs[] = {3, 4, 7, 8, 6, 10, 11, 12, 29, 14, 15, 0, 1, 2, 13, 17, 20, 21, 23, 24, 26,
                                   28, 30, 31, 33, 34};
const uint32_t s_playingFlags[] = {ALWAYS, 0, 0, 0, 0, 0, 0, 0, 0, 0, ALWAYS, 0, 0,
                                   0,      0, 0, 0, 0, 0, 0, ALWAYS, 0, 0, 0, 0, 0};
template <size_t N>
constexpr CustomList MakeList(const uint32_t (&codes)[N], const uint32_t (&prefs)[N], const uint32_t (&flags)[N]) {
    return {(uint32_t)N, codes, prefs, flags};
}
constexpr CustomList s_observingList = MakeList(s_observingCodes, s_observingPrefs, s_observingFlags);
constexpr CustomList s_playingList = MakeList(s_playingCodes, s_playingPrefs, s_playingFlags);
static_assert(s_observingList.count == 9 && s_playingList.count == CUSTOM_ENTRIES_MAX, "the customisation lists");

const CustomList& CustomEntries() { return Observing() ? s_observingList : s_playingList; }

// The layout page's placement frames are the view's children from here on.
constexpr uint32_t FIRST_PLACE_CODE = 135;
static_assert(FIRST_PLACE_CODE > GM_VIEW_DIRECTLY_MAPPED_TERM, "placement frames beyond the HUD's codes");

void GetHudCustomisation(uint32_t view, DlgCustomizeWindows* out) {
    const CustomList& list = CustomEntries();
    *out = {view, list.count, list.codes, list.flags, list.prefs, FIRST_PLACE_CODE};
}

// The projection's flags: the plain projection (0) in a cinematic or with
// the old field of view, else 2.
uint32_t ProjectionFlags() {
    return (s_view.flags & GM_VIEW_FLAG_CINEMATIC) || ParamGetFlag(PARAM_OLDFOV) ? 0u : 2u;
}

// Loads the view transform from the eye at the target and sets the frame's
// projection; a view volume that reaches beyond a million units is logged.
void SetCamera(uint32_t frame, const MathVec3& eye, const MathVec3& target, float fov) {
    ASSERT(fov != 0.0f && "fov != 0.0f");
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{eye.x, eye.y, eye.z}, GrVec3{target.x, target.y, target.z},
                      GrVec3{0, 0, -1});
    FrameSetProjection(frame, fov, UI_WORLD_FAR_PLANE, ProjectionFlags());
    GrVec3 corners[8];
    bool   invalid = false;
    for (uint32_t i = 0; i < 8; ++i) {
        corners[i] = GrTransformScreenToWorld((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) != 0);
        for (float c : {corners[i].x, corners[i].y, corners[i].z})
            invalid = invalid || !(fabsf(c) <= 1000000.0f);
    }
    if (invalid) {
        LogMsg(2, "Invalid frustum:");
        LogMsg(2, "Fov = %f", (double)fov);
        LogMsg(2, "Position = %f, %f, %f", (double)eye.x, (double)eye.y, (double)eye.z);
        LogMsg(2, "Target = %f, %f, %f", (double)target.x, (double)target.y, (double)target.z);
        for (uint32_t i = 0; i < 8; ++i)
            LogMsg(2, "Point %u: %f, %f, %f", i, (double)corners[i].x, (double)corners[i].y, (double)corners[i].z);
    }
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
}

bool HasPose() {
    return s_view.fov != 0.0f && (s_view.eye.x != s_view.target.x || s_view.eye.y != s_view.target.y ||
                                  s_view.eye.z != s_view.target.z);
}

}  // namespace

// Before the view has a pose the camera stands nowhere, looking north.
void GmApiGetCameraPose(MathVec3* eye, MathVec3* look) {
    float fov = 0;
    if (HasPose()) {
        GmCamGetPose(eye, look, &fov);
        return;
    }
    *eye = {0, 0, 0};
    *look = {0, 1, 0};
}

void GmApiGetCameraViewVector(MathVec3* vector, uint32_t reversed) {
    if (HasPose())
        GmCamGetViewVector(vector, reversed);
    else
        *vector = {0, 1, 0};
}

namespace {

const uint32_t s_uiMessages[] = {
    UI_MSG_AGENT_REMOVED,       UI_MSG_VIEW_AGENT_CHANGED, UI_MSG_AGENT_INIT_REPORTING, UI_MSG_CAMERA_GET_POSE,
    UI_MSG_CAMERA_JITTER,       UI_MSG_CAMERA_SHAKE,       UI_MSG_CAMERA_JITTER_FROM_AGENT,
    UI_MSG_CAMERA_JITTER_AT,    UI_MSG_BUFF_TARGET_ADDED,  UI_MSG_BUFF_TARGET_REMOVED,
    UI_MSG_CINEMATIC_STARTED,   UI_MSG_CINEMATIC_STOPPED,  UI_MSG_PLAYER_DIED,
    UI_MSG_PLAYER_RESURRECTED,  UI_MSG_PLAYER_ID_CHANGED,  UI_MSG_SHOW_MESSAGE,
    UI_MSG_PREF_WINDOW_CHANGED, UI_MSG_GET_HUD_CUSTOMISATION,
};

// The action keys reach the floating dialogs through these.
const GmViewDialogHooks s_dialogHooks = {
    [](uint32_t view, uint32_t dialog) { GmViewDialogToggle(view, dialog, nullptr); },
    [](uint32_t view, uint32_t dialog) { GmViewDialogOpen(view, dialog, true, nullptr); },
    [](uint32_t dialog) { return s_view.frame && DialogGetFrame(s_view.frame, dialog) != 0; },
    [](uint32_t view) { GmViewCloseAllDialogs(view); },
    [](uint32_t view, uint32_t dialog) { GmViewDialogOpen(view, dialog, false, nullptr); },
};

// The floating dialogs' UI messages.
void RegisterDialogMsgs(uint32_t frame, bool on) {
    uint32_t        count = 0;
    const uint32_t* messages = GmViewDialogMessages(&count);
    for (uint32_t i = 0; i < count; ++i)
        on ? FrameRegisterMsg(frame, messages[i]) : FrameUnregisterMsg(frame, messages[i]);
}

// The party, hero, item and pop-up messages.
void RegisterHandlerMsgs(uint32_t frame, bool on) {
    uint32_t        count = 0;
    const uint32_t* messages = GmViewHandlerMessages(&count);
    for (uint32_t i = 0; i < count; ++i)
        on ? FrameRegisterMsg(frame, messages[i]) : FrameUnregisterMsg(frame, messages[i]);
}

// The texts over agents, the screen effects and notices: their UI messages.
void RegisterAgentText(uint32_t frame, bool on) {
    for (auto list : {AtViewMessages, GmViewWorldMessages}) {
        uint32_t        count = 0;
        const uint32_t* messages = list(&count);
        for (uint32_t i = 0; i < count; ++i)
            on ? FrameRegisterMsg(frame, messages[i]) : FrameUnregisterMsg(frame, messages[i]);
    }
}

void Create(uint32_t frame, const void* param) {
    uint32_t connectFlags = param ? (uint32_t)(uintptr_t)param : 0;
    memset(&s_view, 0, sizeof(s_view));
    s_view.frame = frame;
    s_view.lastTradeMs = TimeGetMs() - 7500;
    s_view.tradeHidden = true;
    FrameSetHideWithUi(frame, 0);
    PvpItemCreateSetRosterProc(GmPosseRosterProc);   // the PvP equipment's agents
    bool observing = Observing();
    GmCamReset();
    GmCamSetAgent(AvGetViewAgent());
    GmWalkShutdown();
    if (!observing)
        GmWalkSetPlayer(MissionCliGetPlayerId());
    GmCamSetModeRequest(GM_CAM_MODE_OBSERVER, observing);
    GmCamSetModeRequest(GM_CAM_MODE_ACTION_OBSERVER, observing && PrefGetFlag(24));
    GmCamSetModeRequest(GM_CAM_MODE_OUTPOST, InOutpost());
    GmCamSetInvertMouse(PrefGetFlag(22));
    GmWalkSetDoubleTap(PrefGetFlag(66) != 0);
    // The automatic target: hostile characters ahead, then things lying
    // close by (no preference page offers them yet: both on).
    AvSetAutoTargetScoring(&s_view);
    AvSetAutoTargetItems(&s_view);
    if (!PrefGetFlag(23))
        s_view.flags |= GM_VIEW_FLAG_NO_CLICK_WALK;
    if (!PrefGetFlag(21))
        s_view.flags |= GM_VIEW_FLAG_PREF21_OFF;
    GmViewApplyHighlightMask();
    ASSERT(!FrameGetChild(frame, GM_VIEW_PARTY_MAIN) && "!FrameGetChild(frame, CONTROL_PARTY_MAIN)");
    AtStartup();
    GmViewCreatePartyMarkers(frame, MissionCliGetMap(), GmViewGetMissionRow(), observing);
    CreateHud(frame);
    GmViewDialogReopenRemembered(frame);
    FrameApplyForm(frame, L"GmView");
    const CustomList& custom = CustomEntries();
    for (uint32_t i = 0; i < custom.count; ++i) {
        s_view.defaultPlace[i] = FramePosition{FRAME_ANCHOR_FORM, 0, 0, 0, 0};
        if (uint32_t child = FrameGetChild(frame, custom.codes[i]))
            FrameGetPosition(child, &s_view.defaultPlace[i]);
        GmViewApplyHudCustomisation(frame, i);
    }
    GmViewInputCreate(frame);
    for (uint32_t msg : s_uiMessages)
        FrameRegisterMsg(frame, msg);
    RegisterAgentText(frame, true);
    RegisterDialogMsgs(frame, true);
    GmViewHandlersReset();
    SkillListContext::Rebuild();
    RegisterHandlerMsgs(frame, true);
    // The party's heroes may have come before the view: their commanders,
    // the shown ones reopened.
    GmHeroCommanderSyncRoster();
    // A test's own hooks stay.
    if (!GmViewGetDialogHooks())
        GmViewSetDialogHooks(&s_dialogHooks);
    for (uint32_t msg : {(uint32_t)FRAME_MSG_UPDATE, (uint32_t)FRAME_MSG_TIME, (uint32_t)FRAME_MSG_RENDER})
        FrameRegisterMsg(frame, msg);
    FrameSetMouseFlags(frame, 47, 0);
    uint32_t effects = 0;
    if (connectFlags & 1) {
        s_view.flags |= FLAG_FIRST_CINEMATIC | GM_VIEW_FLAG_CINEMATIC_NAME;
        GmViewSetHiddenAll(frame, GM_VIEW_HIDE_CINEMATIC, false);
        effects = FrameCreate(frame, 0x1080, GM_VIEW_CINEMATIC_EFFECTS, GmCinematicEffectsProc, nullptr, L"CinematicEffects");
    } else {
        s_view.flags |= FLAG_MATCH_BANNER;
        GmMatchCreate(frame);
        effects = FrameCreate(frame, 0x80, GM_VIEW_CINEMATIC_EFFECTS, GmCinematicEffectsProc, nullptr, L"CinematicEffects");
    }
    // The cinematic layer draws over the world and its windows but takes no
    // mouse input: a click goes to the window or the world under it.
    if (FrameIsValid(effects)) {
        FrameSetLayer(effects, 5);
        FrameSetMouseFlags(effects, 0, ~0u);
    }
    if (PrefGetFlag(89))
        s_view.flags |= GM_VIEW_FLAG_LABELS_ALL;
    if (PrefGetFlag(90))
        s_view.flags |= GM_VIEW_FLAG_LABELS_PLAYERS;
    GmViewApplySelectionMask();
    // The map name waits for the outpost's own view or the cinematic's end;
    // every map but those of region type 14 has its help guide entry.
    uint32_t        mission = MissionCliGetMission();
    const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    if (row && (row[MISSION_DATA_REGION_TYPE] == REGION_TYPE_NAME_WAITS || row[MISSION_DATA_OUTPOST_VIEW]))
        s_view.flags |= GM_VIEW_FLAG_NAME_WAITS;
    if (!(s_view.flags & (GM_VIEW_FLAG_CINEMATIC_NAME | GM_VIEW_FLAG_NAME_WAITS)))
        GmLabelShowMapName(frame);
    GmViewShowGuildTexts(MissionCliGetMap());
    GmViewReportHeroes(MissionCliGetMap(), GmViewGetMissionFlags());
    if (row && row[MISSION_DATA_REGION_TYPE] != REGION_TYPE_NO_HELP)
        HelpGuideGetMissionEntry(mission, MissionCliGetMap());
}

void Destroy(uint32_t frame) {
    for (uint32_t msg : s_uiMessages)
        FrameUnregisterMsg(frame, msg);
    RegisterAgentText(frame, false);
    RegisterDialogMsgs(frame, false);
    RegisterHandlerMsgs(frame, false);
    AtShutdown();
    if (s_view.agentsDisabled)
        AvEnable();
    for (uint32_t msg : {(uint32_t)FRAME_MSG_UPDATE, (uint32_t)FRAME_MSG_TIME, (uint32_t)FRAME_MSG_RENDER})
        FrameUnregisterMsg(frame, msg);
    GmWalkShutdown();
    GmCamReset();
    uint32_t leave[2] = {0, 0};
    FrameBroadcastMsg(UI_MSG_LEAVE_GAME, leave, nullptr);
    s_view.size[0] = s_view.size[1] = 0;
    s_view.frame = 0;
}

// The agents' clock takes whole milliseconds; the rest waits for the next step.
void StepAgents(float seconds) {
    if (!(seconds > 0.0f))
        return;
    float    ms = seconds * 1000.0f + s_view.carryMs;
    uint32_t whole = (uint32_t)floorf(ms);
    s_view.carryMs = ms - (float)whole;
    if (whole)
        AvUpdate((float)whole / 1000.0f);
}

void TimeStep(const FrameTimeMsg* msg) {
    if (!Observing())
        GmWalkUpdate(msg->elapsed);
    StepAgents(msg->elapsed);
    s_view.clickCounter = fmaxf(s_view.clickCounter - msg->elapsed, 0.0f);
}

void Update(uint32_t frame, const FrameUpdateMsg* msg) {
    float seconds = msg->elapsed > 0.0f ? msg->elapsed : 0.0f;
    s_view.frameSeconds = seconds;
    TextUpdate((uint32_t)(seconds * 1000.0f));
    TextRecycleBuffers();
    GcApiFlush(GCAPI_FLUSH_INTERVAL_MS);
    MathVec3 eye = s_view.eye, target = s_view.target;
    float    fov = s_view.fov;
    if (GmCamUpdate(seconds, &eye, &target, &fov)) {
        s_view.eye = eye;
        s_view.target = target;
        s_view.fov = fov;
    }
    if (HasPose()) {
        SetCamera(frame, s_view.eye, s_view.target, s_view.fov);
        AvSetCameraSegment(s_view.eye, s_view.target);
    }
    AtAvoidUpdate();
    PersonContextUpdate(seconds);
}

// Every fourth render the agent under the cursor becomes the hover agent
// (when the mouse moved and no button is held) and sets the cursor by its
// type; during a cinematic the cursor is the default one.
constexpr uint32_t HOVER_PICK_EVERY = 4;
constexpr uint32_t CURSOR_HOSTILE_FILE = 0x2375;
constexpr uint32_t CURSOR_AGENT_FILE = 0x2373;

void SetAgentCursor(uint32_t frame, uint32_t agent) {
    if (!agent) {
        FrameClearCursor(frame);
        return;
    }
    bool    hostile = AvGetType(agent) == AV_TYPE_CHAR && AvGetAllegiance(agent) == AV_ALLEGIANCE_HOSTILE;
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(hostile ? CURSOR_HOSTILE_FILE : CURSOR_AGENT_FILE, 0, path);
    FrameSetCursorFile(frame, path);
}

void HoverPick(uint32_t frame) {
    if (s_view.flags & GM_VIEW_FLAG_CINEMATIC) {
        if (s_view.hoverType) {
            s_view.hoverType = 0;
            FrameClearCursor(frame);
        }
        return;
    }
    if (s_view.renderCount % HOVER_PICK_EVERY || !(s_view.flags & GM_VIEW_FLAG_OVER_WORLD))
        return;
    uint32_t mask = (s_view.flags & GM_VIEW_FLAG_DRAGGING) ? 0x200u : 0x40026DBu;
    if (!Observing())
        mask |= 0x2000000u;
    // The agent view picks on the normalised screen, as walking's clicks.
    MathVec2 point = {0.0f, 0.0f};
    if (s_view.size[0] > 0.0f && s_view.size[1] > 0.0f)
        point = MathVec2{2.0f * s_view.cursor[0] / s_view.size[0] - 1.0f, 2.0f * s_view.cursor[1] / s_view.size[1] - 1.0f};
    uint32_t agent = AvPickAgent(mask, point);
    bool buttons = FrameIsButtonDown(0) || FrameIsButtonDown(1) || FrameIsButtonDown(2);
    if ((s_view.flags & (GM_VIEW_FLAG_MOUSE_MOVED | GM_VIEW_FLAG_HOVER_LOCKED)) == GM_VIEW_FLAG_MOUSE_MOVED &&
        !buttons) {
        AvSetHoverAgent(agent);
        s_view.flags &= ~GM_VIEW_FLAG_MOUSE_MOVED;
    }
    uint32_t type = agent ? AvGetType(agent) : 0;
    if (type != s_view.hoverType) {
        s_view.hoverType = type;
        SetAgentCursor(frame, agent);
    }
}

// Nothing is drawn while the world map covers the screen or the view waits
// for its first cinematic; the hover pick reads the agents the last draw
// placed.
void Render(uint32_t frame) {
    ++s_view.renderCount;
    if (HasPose() && MapIsCreated() && !(s_view.flags & (GM_VIEW_FLAG_WORLD_MAP_SHOWN | FLAG_FIRST_CINEMATIC))) {
        GmViewDrawWorld(frame, s_view.eye, s_view.target, s_view.fov, ProjectionFlags(), s_view.frameSeconds);
    }
    HoverPick(frame);
}

constexpr uint32_t CHILD_CENTRE_TEXT = 4;
constexpr float    CENTRE_TEXT_SECONDS = 1.5f;
constexpr uint32_t CENTRE_TEXT_CHANNEL = 7;
constexpr uint32_t CENTRE_TEXT_SOUND = 0x38332;

// A message of channel 7 stands in the middle of the screen, then fades.
void ShowCentreText(uint32_t frame, const CommChatShow* show) {
    if (show->channel != CENTRE_TEXT_CHANNEL || !show->text)
        return;
    if (uint32_t old = FrameGetChild(frame, CHILD_CENTRE_TEXT)) {
        FrameDestroy(old);
        FrameKillTimer(frame, TIMER_CENTRE_TEXT);
    }
    uint32_t text = FrameCreate(frame, 0x24020, CHILD_CENTRE_TEXT, CtlTextProc, show->text, L"TxtError");
    if (!FrameIsValid(text))
        return;
    FrameSetLayer(text, 1);
    FrameSetTextStyle(text, 8);
    CtlTextSetColor(text, 0xFFFC423B);
    CtlTextSetFormat(text, 8);
    FrameSetTimer(frame, TIMER_CENTRE_TEXT, CENTRE_TEXT_SECONDS);
    GmViewScreen().playSound(CENTRE_TEXT_SOUND, 0);
    FrameApplyForm(frame, L"GmView-Popup");
}

void ViewTimer(uint32_t frame, uint32_t id) {
    if (id == TIMER_CENTRE_TEXT) {
        if (uint32_t text = FrameGetChild(frame, CHILD_CENTRE_TEXT))
            FrameFade(text, 1.0f, 0.0f, CENTRE_TEXT_SECONDS, 0);
        return;
    }
    if (id != TIMER_WORLD_MAP)
        return;
    uint32_t map = FrameGetChild(frame, GM_VIEW_WORLD_MAP);
    if (!map)
        return;
    FrameSetUserValue(map, WORLD_MAP_OPEN);
    s_view.flags |= GM_VIEW_FLAG_WORLD_MAP_SHOWN;
    GmViewSetHiddenAll(frame, GM_VIEW_HIDE_WORLD_MAP, false);
}

// Jitter reduced by the distance from the view agent; nothing when none is left.
void JitterFrom(const MathVec3& point, bool ground, float amplitude, float duration) {
    uint32_t agent = AvGetViewAgent();
    MathVec3 from = GmCamGetWorld().agentGetPosition(agent);
    float    dx = point.x - from.x, dy = point.y - from.y, dz = ground ? 0.0f : point.z - from.z;
    float    reduced = amplitude - 0.0032f * sqrtf(dx * dx + dy * dy + dz * dz);
    if (reduced > 0.0f)
        GmCamJitter(reduced, duration);
}

void OnUiMsg(uint32_t frame, uint32_t msg, void* param) {
    const uint32_t* words = (const uint32_t*)param;
    const float*    floats = (const float*)param;
    switch (msg) {
    case UI_MSG_AGENT_REMOVED:
        if (words)
            GmCamAgentRemoved(words[0]);
        break;
    case UI_MSG_VIEW_AGENT_CHANGED:
        if (words)
            GmCamSetAgent(words[0]);
        break;
    case UI_MSG_AGENT_INIT_REPORTING:
        if (words)
            GmCamSetMarker(words[0]);
        break;
    case UI_MSG_CAMERA_GET_POSE:
        if (param) {
            void* const* out = (void* const*)param;
            GmCamGetPose((MathVec3*)out[0], (MathVec3*)out[1], (float*)out[2]);
        }
        break;
    case UI_MSG_CAMERA_JITTER:
        if (floats)
            GmCamJitter(floats[0], floats[1]);
        break;
    case UI_MSG_CAMERA_SHAKE:
        if (floats)
            GmCamShake(floats[0], floats[1], floats[2]);
        break;
    case UI_MSG_CAMERA_JITTER_FROM_AGENT:
        if (words && GmCamGetWorld().agentIsValid(AvGetViewAgent()) && GmCamGetWorld().agentIsValid(words[2]))
            JitterFrom(GmCamGetWorld().agentGetPosition(words[2]), false, floats[0], floats[1]);
        break;
    case UI_MSG_CAMERA_JITTER_AT:
        if (floats && GmCamGetWorld().agentIsValid(AvGetViewAgent()))
            JitterFrom(MathVec3{floats[2], floats[3], 0}, true, floats[0], floats[1]);
        break;
    case UI_MSG_BUFF_TARGET_ADDED: {
        // The record is the character client's buff: skill, value, buff id.
        const CharClient::BuffTargetAddedMsg* added = (const CharClient::BuffTargetAddedMsg*)param;
        if (added && added->record && added->agent == CharCliAgentGetControlled())
            GmCamEffectAdded(GmCamEffect{added->record->skill, added->record->value, added->record->buffId});
        break;
    }
    case UI_MSG_BUFF_TARGET_REMOVED:
        GmCamEffectRemoved((uint32_t)(uintptr_t)param);   // the buff id itself
        break;
    case UI_MSG_CINEMATIC_STARTED: {
        // The view made for the cinematic draws from now on.
        bool first = (s_view.flags & FLAG_FIRST_CINEMATIC) != 0;
        s_view.flags = (s_view.flags & ~FLAG_FIRST_CINEMATIC) | GM_VIEW_FLAG_CINEMATIC;
        if (first)
            FrameInvalidatePosition(frame);
        GmCamSetModeRequest(GM_CAM_MODE_CINEMATIC, 1);
        FrameUnregisterMsg(frame, UI_MSG_MONOLOG_SHOW);
        GmWalkReset();
        GmViewSetHiddenAll(frame, GM_VIEW_HIDE_CINEMATIC, false);
        if (!s_view.agentsDisabled) {
            s_view.agentsDisabled = true;
            AvDisable();
        }
        GmLabelInit();
        break;
    }
    case UI_MSG_CINEMATIC_STOPPED:
        s_view.flags &= ~(GM_VIEW_FLAG_CINEMATIC | FLAG_FIRST_CINEMATIC);
        GmCamSetModeRequest(GM_CAM_MODE_CINEMATIC, 0);
        FrameRegisterMsg(frame, UI_MSG_MONOLOG_SHOW);
        GmViewSetHiddenAll(frame, GM_VIEW_HIDE_CINEMATIC, true);
        if (!(s_view.flags & FLAG_MATCH_BANNER)) {
            s_view.flags |= FLAG_MATCH_BANNER;
            GmMatchCreate(frame);
        }
        // Only what the view disabled is enabled again.
        if (s_view.agentsDisabled) {
            s_view.agentsDisabled = false;
            AvEnable();
        }
        if (s_view.flags & GM_VIEW_FLAG_CINEMATIC_NAME) {
            s_view.flags &= ~GM_VIEW_FLAG_CINEMATIC_NAME;
            if (!(s_view.flags & GM_VIEW_FLAG_NAME_WAITS))
                GmLabelShowMapName(frame);
        }
        break;
    case UI_MSG_PLAYER_DIED:
        GmViewScreenDied(Observing());
        break;
    case UI_MSG_PLAYER_RESURRECTED:
        GmViewScreenResurrected(Observing());
        break;
    case UI_MSG_SHOW_MESSAGE:
        if (param)
            ShowCentreText(frame, (const CommChatShow*)param);
        break;
    case UI_MSG_PREF_WINDOW_CHANGED: {
        const CustomList& list = CustomEntries();
        for (uint32_t i = list.count; words && i-- > 0;) {
            if (list.prefs[i] == words[0]) {
                GmViewApplyHudCustomisation(frame, i);
                break;
            }
        }
        break;
    }
    case UI_MSG_GET_HUD_CUSTOMISATION:
        if (param)
            GetHudCustomisation(frame, (DlgCustomizeWindows*)param);
        break;
    case UI_MSG_PLAYER_ID_CHANGED:
        if (words && !Observing()) {
            GmWalkSetPlayer(words[0]);
            ShowControlledSkills(frame);
        }
        TellEffectsAgent(frame);
        break;
    default:
        break;
    }
}

// The mouse over the world: the cursor and whether it is over the world are
// kept for the hover pick; the rest is the input's.
void OnMouse(uint32_t msgId, const FrameMouseMsg* mouse) {
    if (msgId == FRAME_MSG_MOUSE_MOVE) {
        s_view.flags = (s_view.flags | GM_VIEW_FLAG_MOUSE_MOVED) & ~GM_VIEW_FLAG_DRAGGING;
        s_view.flags =
            mouse->over ? (s_view.flags | GM_VIEW_FLAG_OVER_WORLD) : (s_view.flags & ~GM_VIEW_FLAG_OVER_WORLD);
    }
    if (msgId != FRAME_MSG_MOUSE_MOTION && msgId != FRAME_MSG_MOUSE_WHEEL) {
        s_view.cursor[0] = mouse->x;
        s_view.cursor[1] = mouse->y;
    }
    GmViewMouse(s_view.frame, msgId, *mouse);
}

}  // namespace

void GmViewSetHidden(uint32_t view, uint32_t code, bool shown, uint32_t reason) {
    ASSERT(code < CHILD_CODES && "controlCode < CONTROL_DIRECTLY_MAPPED_TERM");
    ASSERT(reason < GM_VIEW_SHOW_TYPES && "showType < SHOW_TYPES");
    if (shown)
        s_view.hideMask[code] &= (uint8_t)~(1u << reason);
    else
        s_view.hideMask[code] |= (uint8_t)(1u << reason);
    bool held = code == GM_VIEW_TRADE_BUTTON && s_view.tradeHidden;
    if (uint32_t child = FrameGetChild(view, code))
        FrameShow(child, s_view.hideMask[code] == 0 && !held);
}

void GmViewSetHiddenAll(uint32_t view, uint32_t reason, bool shown) {
    uint32_t first = 0, last = 0;
    switch (reason) {
    case GM_VIEW_HIDE_CINEMATIC:
        first = 10, last = 133;
        break;
    case GM_VIEW_HIDE_WORLD_MAP:
        first = 11, last = 131;
        break;
    default:
        ASSERT_NO_CASE(reason);
        return;
    }
    for (uint32_t code = first; code <= last; ++code)
        GmViewSetHidden(view, code, shown, reason);
}

uint32_t GmViewGetHideMask(uint32_t code) {
    return code < CHILD_CODES ? s_view.hideMask[code] : 0;
}

void GmViewApplyHudCustomisation(uint32_t view, uint32_t entry) {
    const CustomList& list = CustomEntries();
    ASSERT(entry < list.count && "customizeIndex < create.codeCount");
    const uint32_t code = list.codes[entry], pref = list.prefs[entry];
    uint32_t       child = FrameGetChild(view, code);
    if (!child)
        return;
    // A placement by the form (the preference's default) is where the
    // window stood when the view came up.
    PrefWindow window = {};
    PrefGetWindow(pref, &window);
    PrefPlacement placement = {};
    PrefWindowToPlacement(&window, &placement);
    FramePosition position = {placement.flags, placement.p1, placement.p2, placement.p3, placement.p4};
    FrameSetPosition(child, (position.anchorFlags & FRAME_ANCHOR_FORM) ? &s_view.defaultPlace[entry] : &position);
    bool shown = (list.flags[entry] & ALWAYS) || (PrefGetWindowVisible(pref) & PREF_WINDOW_SHOWN);
    GmViewSetHidden(view, code, shown, GM_VIEW_HIDE_CUSTOMISE);
}

void GmViewShowWorldMap(uint32_t view, bool show) {
    uint32_t map = FrameGetChild(view, GM_VIEW_WORLD_MAP);
    if (show) {
        if (!map) {
            // The world of the player's mission; before the server named one,
            // the world of the place the player is in.
            uint32_t world = GmMapGetMissionWorld(MissionCliGetPlayerMission());
            if (world >= GM_MAP_WORLDS)
                world = MissionCliGetMissionWorld();
            map = FrameCreate(view, 160, GM_VIEW_WORLD_MAP, GmMapWorldProc, &world, L"WorldMap");
            if (!FrameIsValid(map))
                return;
            FrameSetOpacity(map, 0.0f);
        }
        FrameSendMsg(map, GMMAPWORLD_MSG_SHOW, (void*)(uintptr_t)1, nullptr);
        FrameSetUserValue(map, WORLD_MAP_OPENING);
        FrameFade(map, 0.0f, 1.0f, WORLD_MAP_FADE, 0);
        FrameSetTimer(view, TIMER_WORLD_MAP, WORLD_MAP_FADE);
        return;
    }
    if (!map)
        return;
    uint32_t state = (uint32_t)FrameGetUserValue(map);
    if (state == WORLD_MAP_OPENING)
        FrameKillTimer(view, TIMER_WORLD_MAP);
    if (state == WORLD_MAP_OPEN) {
        s_view.flags &= ~GM_VIEW_FLAG_WORLD_MAP_SHOWN;
        GmViewSetHiddenAll(view, GM_VIEW_HIDE_WORLD_MAP, true);
    }
    FrameSendMsg(map, GMMAPWORLD_MSG_SHOW, (void*)(uintptr_t)0, nullptr);
    FrameSetUserValue(map, WORLD_MAP_CLOSED);
    FrameFade(map, 1.0f, 0.0f, WORLD_MAP_FADE, 0);
}

void GmViewToggleWorldMap(uint32_t view) {
    uint32_t map = FrameGetChild(view, GM_VIEW_WORLD_MAP);
    GmViewShowWorldMap(view, !map || FrameGetUserValue(map) == WORLD_MAP_CLOSED);
}

void GmViewSetTradeButtonHidden(uint32_t view, bool hidden) {
    s_view.tradeHidden = hidden;
    if (uint32_t trade = FrameGetChild(view, GM_VIEW_TRADE_BUTTON))
        FrameShow(trade, !hidden && s_view.hideMask[GM_VIEW_TRADE_BUTTON] == 0);
}

uint32_t GmViewGetFlags() {
    return s_view.flags;
}

void GmViewChangeFlags(uint32_t set, uint32_t clear) {
    s_view.flags = (s_view.flags & ~clear) | set;
}

void GmViewGetCursor(float out[2]) {
    out[0] = out[1] = 0.0f;
    if (s_view.size[0] > 0.0f && s_view.size[1] > 0.0f) {
        out[0] = 2.0f * s_view.cursor[0] / s_view.size[0] - 1.0f;
        out[1] = 2.0f * s_view.cursor[1] / s_view.size[1] - 1.0f;
    }
}

void GmViewSetCursorFromDrop(const float point[2]) {
    if (point[0] != s_view.cursor[0] || point[1] != s_view.cursor[1])
        s_view.flags |= GM_VIEW_FLAG_MOUSE_MOVED;
    s_view.cursor[0] = point[0];
    s_view.cursor[1] = point[1];
    s_view.flags |= GM_VIEW_FLAG_OVER_WORLD | GM_VIEW_FLAG_DRAGGING;
}

void GmViewGetSize(float size[2]) {
    size[0] = s_view.size[0];
    size[1] = s_view.size[1];
}

bool GmViewProjectPoint(const MathVec3& world, float clip[4]) {
    if (!s_view.frame || !HasPose() || !FrameIsValid(s_view.frame))
        return false;
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    FrameSetProjection(s_view.frame, s_view.fov, UI_WORLD_FAR_PLANE, ProjectionFlags());
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{s_view.eye.x, s_view.eye.y, s_view.eye.z},
                      GrVec3{s_view.target.x, s_view.target.y, s_view.target.z}, GrVec3{0, 0, -1});
    GrVec3 p = world;
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &p);
    float q[1][4] = {{p.x, p.y, p.z, 1.0f}};
    GrTransformProjectPoints(1, q);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    for (uint32_t i = 0; i < 4; ++i)
        clip[i] = q[0][i];
    return true;
}

namespace {

// The game view's controller; the view's state is s_view, the one view's.
class CGmView : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x40; }

    void OnCreate(void* record) override { Create(m_frameId, CreateParam(record)); }
    void OnDestroy() override { Destroy(m_frameId); }
    void OnKeyDown(void* record) override {
        if (record)
            GmViewKeyDown(m_frameId, *(const FrameKeyMsg*)record);
        Answer(0);
    }
    void OnMouseDown(void* record) override { Mouse(FRAME_MSG_MOUSE_DOWN, record); }
    void OnMouseMove(void* record) override { Mouse(FRAME_MSG_MOUSE_MOVE, record); }
    void OnMouseUp(void* record) override { Mouse(FRAME_MSG_MOUSE_UP, record); }
    // A dialog's close, then what the children ask of the view.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n) {
            GmViewDialogOnNotify(m_frameId, n);
            GmViewChildNotify(m_frameId, *n);
            GmViewHandlersOnNotify(m_frameId, *n);
        }
        Answer(0);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record) {
            FrameApplyForm(m_frameId, GrDeviceGetMode(nullptr) == 0 ? L"GmView-FullScreen" : L"GmView-Windowed");
            s_view.size[0] = size->contentWidth;
            s_view.size[1] = size->contentHeight;
        }
    }
    void OnKeyRemap() override { GmViewDialogRefreshTitles(m_frameId); }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer)
            ViewTimer(m_frameId, timer->code);
        Answer(0);
    }
    void OnUpdate(void* record) override {
        if (record)
            Update(m_frameId, (const FrameUpdateMsg*)record);
        Answer(0);
    }
    void OnRender(void*) override {
        Render(m_frameId);
        Answer(0);
    }

    // The key's release, the mouse's motion and wheel and the drags answer 0;
    // the game-wide messages go to the view's modules; every other message
    // from FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t*) {
        const uint32_t frame = ctl->m_frameId;
        switch (hdr->msgId) {
        case FRAME_MSG_KEY_UP:
            if (param)
                GmViewKeyUp(frame, *(const FrameKeyMsg*)param);
            return true;
        case FRAME_MSG_MOUSE_MOTION:
        case FRAME_MSG_MOUSE_WHEEL:
            if (param)
                OnMouse(hdr->msgId, (const FrameMouseMsg*)param);
            return true;
        case FRAME_MSG_DRAG_OVER:
            if (param)
                GmViewDropQuery(frame, *(const FrameDragTargetMsg*)param);
            return true;
        case FRAME_MSG_DROP:
            if (param)
                GmViewDrop(frame, *(const FrameDragTargetMsg*)param);
            return true;
        default: break;
        }
        if (hdr->msgId >= FRAME_MSG_UI && !GmViewInputOnUiMsg(frame, hdr->msgId, param)) {
            AtViewOnUiMsg(frame, hdr->msgId, param);
            GmViewWorldOnUiMsg(frame, hdr->msgId, param);
            GmViewDialogOnUiMsg(frame, hdr->msgId, param, result);
            GmViewHandlersOnUiMsg(frame, hdr->msgId, param, result);
            OnUiMsg(frame, hdr->msgId, param);
        }
        return hdr->msgId >= FRAME_MSG_EX;
    }

private:
    void Mouse(uint32_t msgId, void* record) {
        if (record)
            OnMouse(msgId, (const FrameMouseMsg*)record);
        Answer(0);
    }
};

}  // namespace

// Every message to the view first brings the camera to the view's pose. The
// time step (message 61) moves the agents and the client world, which are
// the module's, not a view's: it is taken whether a view frame receives it
// or the procedure is called with it alone.
uint32_t GmViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (s_view.frame && s_view.frame == hdr->frameId && HasPose())
        SetCamera(hdr->frameId, s_view.eye, s_view.target, s_view.fov);
    if (hdr->msgId == FRAME_MSG_TIME) {
        if (param)
            TimeStep((const FrameTimeMsg*)param);
        return 0;
    }
    return UiCtlInstanceProc<CGmView>(hdr, param, result);
}
