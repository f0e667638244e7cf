// The game view's action keys: what it registers for, the order a key
// press passes through (developer keys, free camera, cinematic, world map,
// walking, the actions) and the actions held down until their release.
#include "sk/ui/game/GmViewInput.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/dialog/DlgDev.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewDevOps.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {

constexpr uint32_t KEY_MOD_CTRL = 2;
constexpr uint32_t KEY_MOD_SHIFT = 4;
constexpr uint32_t KEY_FLAGS_ACTION = 4;
constexpr uint32_t KEY_FLAGS_DEVELOPER = KEY_REG_PRIORITY | KEY_REG_CTRL | KEY_REG_SHIFT;   // 41
// ConciseToggle unregisters a key with the same flags it was registered with, so this set and
// KEY_FLAGS_DEVELOPER have to be paired the same way there and in GmViewRegisterKeys.
constexpr uint32_t KEY_FLAGS_DEV_HELD = KEY_REG_PRIORITY | KEY_REG_ANY_MODIFIERS;          // 5: the release arrives

constexpr uint32_t CHILD_CHAT = 12;
constexpr uint32_t CHILD_COMPASS = 13;
constexpr uint32_t CHILD_START_MENU = 110;
constexpr uint32_t CHILD_WEAPON_BAR = 113;
constexpr uint32_t CHILD_DEV_SOUND = 16;
constexpr uint32_t CHILD_DEV_TEXT = 17;
constexpr uint32_t DEV_SOUND_DIALOG_STYLE = 65;

// Class messages to the children.
constexpr uint32_t WEAPON_BAR_SELECT = 70;
constexpr uint32_t WEAPON_BAR_CYCLE = 71;
constexpr uint32_t COMPASS_HERO_FLAG = 74;
constexpr uint32_t COMPASS_PARTY_FLAG = 75;
constexpr uint32_t START_MENU_TOGGLE = 81;

constexpr uint32_t PREF_LABELS_ALL = 89;
constexpr uint32_t PREF_LABELS_NEAR = 90;

constexpr uint32_t ACTION_CANCEL = 175;
constexpr uint32_t ACTION_WORLD_MAP = 140;
constexpr uint32_t DEV_KEY_CONCISE = 68;
constexpr uint32_t DEV_KEY_FREE_CAMERA = 70;
constexpr uint32_t AV_FLAG_CANCEL = 8;

// The key sets, as ranges {first, last}.
struct KeyRange {
    // Both ends are included: {129, 132} registers four keys, and a single key is written with
    // equal ends, such as {134, 134}.
    uint32_t first, last;
};
const KeyRange s_playerKeys[] = {
    {129, 132}, {134, 134}, {138, 139}, {142, 143}, {164, 171}, {175, 175}, {178, 181}, {184, 184},
    {194, 194}, {202, 205}, {229, 253}, {262, 293}, {301, 301},
};
// These stay registered while observing, when s_playerKeys is left out. Action 194 lies inside
// {194, 201}, so its question about leaving the observed match can still be reached then.
const KeyRange s_alwaysKeys[] = {
    {128, 128}, {133, 133}, {136, 137}, {140, 140}, {144, 144}, {147, 161}, {176, 176}, {182, 182},
    {185, 186}, {188, 191}, {194, 201}, {206, 228}, {254, 261}, {294, 297}, {300, 300}, {302, 306},
};
const uint32_t s_developerKeys[] = {26, 27, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 65,
                                    68, 69, 70, 75, 76, 79, 80, 83, 84, 86, 90};

// The developer keys' own state: the mission location jumped to last, the
// animation freeze, the next screen-effect step (the presets, then a flash)
// and the map's debug view value to go back to.
uint32_t s_locationIndex = 0;
bool     s_animationFrozen = false;
// Runs from 0 to GM_SCREEN_PRESETS inclusive; the top value means that the next press gives the
// flash.
uint32_t s_screenEffectStep = 0;
uint32_t s_mapDebugOther = 0;
constexpr float PROP_RAY_REACH = 25000.0f;

// Until the engine's are installed: nothing to freeze, no props.
uint32_t           s_neutralDebugView = 0;
// These entries let the key handlers call the table without asking whether an engine is installed.
// The debug view is still stored and read back, so FlipMapDebugView keeps alternating, and the
// prop search fails, so LogPropUnderCursor reports no intersection.
const GmViewDevOps s_neutralDevOps = {
    [](bool) {},
    [] { return s_neutralDebugView; },
    [](uint32_t value) { s_neutralDebugView = value; },
    [](const MathVec3&, const MathVec3&, const wchar_t**) { return false; },
    [](uint32_t) {},
};
const GmViewDevOps* s_devOps = &s_neutralDevOps;

bool Observing() { return MissionCliIsObserving(); }
bool Explorable() { return GmViewInputMapKind() == MISSION_MAP_GAME; }
bool InOutpost() { return GmViewInputMapKind() == MISSION_MAP_OUTPOST; }
bool FreeCamera() { return GmCamGetModeRequest(GM_CAM_MODE_FREE) != 0; }

void RegisterRanges(uint32_t view, const KeyRange* ranges, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t key = ranges[i].first; key <= ranges[i].last; ++key)
            FrameRegisterKey(view, key, KEY_FLAGS_ACTION);
}

// The same two values that GmViewSelectionMask uses for GM_VIEW_FLAG_LABELS_PLAYERS, so target
// stepping covers the agents selected by that label flag. Change both together.
uint32_t MaskM1() { return Explorable() ? 8200u : 0x2000001u; }
constexpr uint32_t MASK_M2 = 0x1000600;

void ToggleDialog(uint32_t view, uint32_t dialog) {
    const GmViewDialogHooks* dialogs = GmViewGetDialogHooks();
    if (dialogs && dialogs->toggle)
        dialogs->toggle(view, dialog);
}
bool DialogOpen(uint32_t dialog) {
    const GmViewDialogHooks* dialogs = GmViewGetDialogHooks();
    return dialogs && dialogs->isOpen && dialogs->isOpen(dialog);
}
void CloseAllDialogs(uint32_t view) {
    const GmViewDialogHooks* dialogs = GmViewGetDialogHooks();
    if (dialogs && dialogs->closeAll)
        dialogs->closeAll(view);
}

// When the child does not exist nothing is sent and result is left untouched, so a caller that
// reads an answer must set a default first, as action 161 does.
void SendChild(uint32_t view, uint32_t code, uint32_t msg, void* param, void* result = nullptr) {
    if (uint32_t child = FrameGetChild(view, code))
        FrameSendMsg(child, msg, param, result);
}
// The message carries the address of this call's own copy of word, so the receiver has to read it
// during the message and must not keep the pointer.
void SendChildWord(uint32_t view, uint32_t code, uint32_t msg, uint32_t word) {
    SendChild(view, code, msg, &word);
}

// Flags 0..7 from the hero command actions, 8 from the cancel key.
void HeroFlag(uint32_t view, uint32_t flag) {
    SendChildWord(view, CHILD_COMPASS, COMPASS_HERO_FLAG, flag);
}

void SelectStep(uint32_t mask, bool next) {
    next ? AvSelectNext(mask) : AvSelectPrevious(mask);
}

// The label display follows the held keys 137, 148 and 304 or the
// preferences.
void LabelsFollowPrefs(uint32_t flags) {
    // Bits of flags whose preference is on are set, the remaining bits of flags are cleared, and
    // view flags outside flags are not touched. Releasing 304 with preference 89 on and 90 off
    // sets LABELS_ALL and clears LABELS_PLAYERS.
    uint32_t set = 0;
    if ((flags & GM_VIEW_FLAG_LABELS_ALL) && PrefGetFlag(PREF_LABELS_ALL))
        set |= GM_VIEW_FLAG_LABELS_ALL;
    if ((flags & GM_VIEW_FLAG_LABELS_PLAYERS) && PrefGetFlag(PREF_LABELS_NEAR))
        set |= GM_VIEW_FLAG_LABELS_PLAYERS;
    GmViewChangeFlags(set, flags & ~set);
}

// A held label key shows the labels its preference hides and hides those it
// shows.
void FlipLabels(uint32_t pref, uint32_t flag) {
    // The choice comes from the preference and not from the current view flag, so calling this
    // twice gives the same result as once and cannot flip the labels back.
    const bool shown = PrefGetFlag(pref) != 0;
    GmViewChangeFlags(shown ? 0 : flag, shown ? flag : 0);
}

void Template(uint32_t action) {
    static const uint32_t numbers[] = {2, 3, 4, 5, 6};
    // Action 209 gives dialog number 2 and 213 gives 6. The index is not checked, so callers may
    // pass 209 to 213 only.
    uint32_t number = numbers[action - 209];
    // Stays 0 when no dialog answers the broadcast, which leads on to opening one. An open dialog
    // with this number is closed instead, so the same key works both ways.
    uint32_t shown = 0;
    FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_IS_SHOWN, &number, &shown);
    if (shown) {
        FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_CLOSE, &number, nullptr);
        return;
    }
    // The second word is the controlled agent. The first is filled in by the load and manager
    // cases: 1 for action 209, 0 for 210, 2 for 211. The save case takes only the agent from here.
    uint32_t record[2] = {0, GmViewInputControlledAgent()};
    switch (action) {
    case 209:
    case 210:
        record[0] = action == 209 ? 1 : 0;
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_LOAD, record, nullptr);
        break;
    case 211:
        record[0] = 2;
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_MANAGER, record, nullptr);
        break;
    default: {
        // Without an agent the window reads the data words: send them zeroed.
        TemplatesSaveCreate save;
        memset(&save, 0, sizeof(save));
        // Type 1 belongs to action 212, as the value 1 does to 209 when loading; these are the two
        // actions that the caller lets through for PvP characters only.
        save.type                = action == 212 ? 1 : 0;
        save.source              = record[1];
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &save, nullptr);
        break;
    }
    }
}

void Cancel(uint32_t view) {
    CharCliSendNoFieldRequest();
    CharCliStopMove();
    GmWalkStartAutomatic();
    HeroFlag(view, AV_FLAG_CANCEL);
}

void WhisperTarget(uint32_t view) {
    uint32_t target = AvGetTargetAgent();
    // The tests run from left to right: the player questions are asked only once the target is
    // known to exist and to be a character.
    if (!target || AvGetType(target) != AV_TYPE_CHAR || !AvIsPlayerChar(target))
        return;
    const wchar_t* name = CharCliPlayerGetNameText(AvGetCharPlayer(target));
    if (name && *name)
        SendChild(view, CHILD_CHAT, GMCHAT_MSG_WHISPER, (void*)name);
}

// The hero commander of a slot (0..6) opens or closes; nothing for a free
// slot.
void ToggleHeroCommander(uint32_t slot) {
    uint32_t hero = GmHeroCommanderGetBySlot(slot);
    if (hero)
        FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_TOGGLE, &hero, nullptr);
}

// Action 300: step through M1 when the manual target is one, else take the
// automatic target, else the nearest.
void CycleTarget() {
    uint32_t mask = MaskM1();
    uint32_t manual = AvGetManualAgent();
    uint32_t automatic = AvGetAutoAgent();
    // Adopting the automatic target makes it the manual one, so the next press finds a manual
    // target that matches the mask and steps on from it.
    if (manual && AvMatchesFilter(manual, mask))
        AvSelectNext(mask);
    else if (automatic && AvMatchesFilter(automatic, mask))
        AvSetManualAgent(automatic);
    else
        AvSelectNearest(mask);
}

void LookAtTarget() {
    uint32_t manual = AvGetManualAgent();
    if (!manual) {
        // The automatic target is made the manual one before the camera turns, so selection and
        // camera agree. With neither target the camera is given 0.
        manual = AvGetAutoAgent();
        if (manual)
            AvSetManualAgent(manual);
    }
    GmCamSetLookAtAgent(manual);
}

// Hero skill actions: commander slot * 8 + skill slot, plus one; 0 for
// other actions.
uint32_t HeroSkillSlot(uint32_t action) {
    // The codes come in two runs: 229 to 252 are 24 skills for commander slots 0 to 2, and 262 to
    // 293 are 32 more for slots 3 to 6. Action 262 gives 25; the caller takes off one and gets
    // commander 3, skill 0.
    if (action >= 229 && action <= 252)
        return action - 229 + 1;
    if (action >= 262 && action <= 293)
        return action - 262 + 24 + 1;
    return 0;
}

// A key bound to start-menu items of which none is available is ignored.
bool StartMenuWithholds(uint32_t key) {
    uint32_t items[GM_START_MENU_ITEMS];
    uint32_t count = GmStartMenuFindByKey(key, items, GM_START_MENU_ITEMS);
    if (!count)
        return false;
    // One available item is enough to let the key through. The second bound keeps the loop inside
    // items whatever count is returned.
    for (uint32_t i = 0; i < count && i < GM_START_MENU_ITEMS; ++i)
        if (GmStartMenuIsItemAvailable(items[i]))
            return false;
    return true;
}

// The action table; unknown codes do nothing.
void Action(uint32_t view, uint32_t action, uint32_t modifiers) {
    const bool shift = (modifiers & KEY_MOD_SHIFT) != 0;
    switch (action) {
    case 128:
        GmViewInteract(AvGetTargetAgent(), false, 0);
        break;
    case 129: case 130: case 131: case 132:
        SendChildWord(view, CHILD_WEAPON_BAR, WEAPON_BAR_SELECT, action - 129);
        break;
    case 133:
        CloseAllDialogs(view);
        break;
    case 134:
        SendChildWord(view, CHILD_WEAPON_BAR, WEAPON_BAR_CYCLE, shift ? 0u : 1u);
        break;
    case 136:
        if (modifiers & KEY_MOD_CTRL) {
            WhisperTarget(view);
        } else {
            SendChild(view, CHILD_CHAT, GMCHAT_MSG_TYPE, nullptr);
            SendChild(view, CHILD_CHAT, GMCHAT_MSG_FOCUS, nullptr);
        }
        break;
    case 137:
        // A held action: GmViewKeyUp goes back to the preference on release. The view flag alone
        // does not change the plates; GmViewApplySelectionMask has to follow to turn the flags
        // into the name tag mask.
        FlipLabels(PREF_LABELS_ALL, GM_VIEW_FLAG_LABELS_ALL);
        GmViewApplySelectionMask();
        break;
    case 148:
        FlipLabels(PREF_LABELS_NEAR, GM_VIEW_FLAG_LABELS_PLAYERS);
        GmViewApplySelectionMask();
        break;
    case 138: ToggleDialog(view, DLG_ATTRIBUTES); break;
    case 139: ToggleDialog(view, DLG_INVENTORY); break;
    case 142: ToggleDialog(view, DLG_QUEST); break;
    case 143: ToggleDialog(view, DLG_DECK_BUILDER); break;
    case 144:
        // Reverse view lasts while the key is down; GmViewKeyUp sends the matching 0. Action 176
        // and its look key work as the same kind of pair.
        GmCamSetReverse(1);
        break;
    case 147:
        AvSelectNearest(MaskM1());
        break;
    case 149:
        SelectStep(MaskM1(), !shift);
        break;
    case 158:
        // Opposite direction to action 149: previous without Shift, next with it.
        SelectStep(MaskM1(), shift);
        break;
    case 160:
        AvSetManualAgent(GmViewInputControlledAgent());
        break;
    case 161: {
        uint32_t closed = 0;
        SendChild(view, CHILD_CHAT, GMCHAT_MSG_IS_CLOSED, nullptr, &closed);
        SendChild(view, CHILD_CHAT, closed ? GMCHAT_MSG_OPEN : GMCHAT_MSG_CLOSE, nullptr);
        break;
    }
    case 164: case 165: case 166: case 167: case 168: case 169: case 170: case 171:
        // Actions 164 to 171 become skill slots 0 to 7; without a controlled agent the press does
        // nothing.
        if (uint32_t controlled = GmViewInputControlledAgent())
            GmSkUseSkillHotkey(controlled, action - 164);
        break;
    case ACTION_CANCEL:
        Cancel(view);
        break;
    case 176:
        GmCamSetLookKey(1);
        break;
    case 178: case 179: case 180: case 181:
        // The window is opened first because the bag message goes to the child that opening
        // creates, and SendChild drops messages for a missing child. With the inventory already
        // open the key does nothing, so it neither closes the window nor changes the bag.
        if (!DialogOpen(DLG_INVENTORY) && GmViewGetDialogHooks() && GmViewGetDialogHooks()->open) {
            GmViewGetDialogHooks()->open(view, DLG_INVENTORY);
            SendChildWord(view, 18 + DLG_INVENTORY, INVENTORY_MSG_OPEN_BAG, action - INVENTORY_KEY_FIRST_BAG);
        }
        break;
    case 182: ToggleDialog(view, DLG_MAP); break;
    case 184: ToggleDialog(view, DLG_INV_AGGREGATE); break;
    case 185: ToggleDialog(view, DLG_FRIENDS); break;
    case 186: ToggleDialog(view, DLG_GUILD); break;
    case 189: ToggleDialog(view, DLG_SCORE_CHART); break;
    case 188:
        // Observing is asked before the map kind, so an observed game map takes the first mask.
        // The explorable mask is that one with bit 0x2000000 added.
        AvSelectNearest(Observing() ? 0x8000093u : Explorable() ? 0xA000093u : 160u);
        break;
    case 190:
        SendChild(view, CHILD_CHAT, GMCHAT_MSG_TYPE, nullptr);
        SendChild(view, CHILD_CHAT, GMCHAT_MSG_WHISPER, (void*)ChatEditGetLastWhisperName());
        break;
    case 191:
        if (InOutpost())
            ToggleDialog(view, DLG_PARTY_SEARCH);
        else
            GmViewTogglePartyWindow(view);
        break;
    case 194:
        if (Observing())
            GmViewAskLeaveObserve(view);
        else
            ToggleDialog(view, DLG_OBSERVE_SELECT);
        break;
    case 195:
        AvSelectNearest(MASK_M2);
        break;
    case 196:
        SelectStep(MASK_M2, !shift);
        break;
    case 197:
        SelectStep(MASK_M2, shift);
        break;
    case 204:
        GmViewInteract(AvGetTargetAgent(), true, 0);
        break;
    case 205:
        CharCliSendLinkRelease();
        break;
    case 206:
    case 207:
        GmCamMouseWheel(action == 206 ? 1.0f : -1.0f);
        break;
    case 208:
        GmViewChangeFlags(GM_VIEW_FLAG_SUPPRESS_ACTIONS, 0);
        break;
    case 209: case 210: case 211: case 212: case 213:
        // Actions 209 and 212 need a PvP character; 210, 211 and 213 pass for any character.
        if ((action != 209 && action != 212) || CharCliIsPvpCharacter())
            Template(action);
        break;
    case 214: case 215: case 216: case 217:
        HeroFlag(view, action - 214);
        break;
    case 258: case 259: case 260: case 261:
        // Continues the flags of actions 214 to 217, which are 0 to 3: action 258 gives flag 4 and
        // 261 gives flag 7.
        HeroFlag(view, action - 258 + 4);
        break;
    case 219:
        SendChildWord(view, CHILD_COMPASS, COMPASS_PARTY_FLAG, 0);
        break;
    case 218:
        if (CharCliIsPvpCharacter() && InOutpost())
            ToggleDialog(view, DLG_PVP_ITEM_CREATE);
        break;
    case 220: case 221: case 222:
        ToggleHeroCommander(action - 220);
        break;
    case 294: case 295: case 296: case 297:
        // Continues the slots of actions 220 to 222, which are 0 to 2: action 294 gives slot 3 and
        // 297 gives slot 6.
        ToggleHeroCommander(action - 294 + 3);
        break;
    case 227:
        AvSetManualAgent(0);
        break;
    case 150: case 151: case 152: case 153: case 154: case 155: case 156: case 157:
        GmViewSelectPartySlot(action - 150);
        break;
    case 198: case 199: case 200: case 201:
        // Party slots continue after actions 150 to 157, which cover 0 to 7: action 198 gives slot
        // 8 and 201 gives slot 11.
        GmViewSelectPartySlot(action - 198 + 8);
        break;
    case 159:
        GmViewSelectOwnParty();
        break;
    case 202:
    case 203:
        // Shift reverses either key: 202 passes true and 203 false, and with Shift held 202 passes
        // false and 203 true.
        GmViewStepPartyTarget((action == 202) != shift);
        break;
    case 223:
        GmViewTogglePetCommander(~0u);
        break;
    case 224: case 225: case 226:
        GmViewTogglePetCommander(action - 224);
        break;
    case 254: case 255: case 256: case 257:
        GmViewTogglePetCommander(action - 254 + 3);
        break;
    case 305:
        AvSelectRight(MaskM1());
        break;
    case 306:
        AvSelectLeft(MaskM1());
        break;
    case 228: ToggleDialog(view, DLG_HELP_GUIDE); break;
    case 253: ToggleDialog(view, DLG_PARTY_MINIONS); break;
    case 300:
        CycleTarget();
        break;
    case 301:
        LookAtTarget();
        break;
    case 302:
        // While a manual target is set the press clears the selection and leaves the dialogs
        // alone; closing them takes a press without a manual target.
        if (AvGetManualAgent())
            AvClearSelection();
        else
            CloseAllDialogs(view);
        break;
    case 303:
        SendChild(view, CHILD_START_MENU, START_MENU_TOGGLE, nullptr);
        break;
    case 304:
        // Sets both label flags whatever the preferences say, unlike 137 and 148, which turn their
        // labels to the opposite of the preference.
        GmViewChangeFlags(GM_VIEW_FLAG_LABELS_ALL | GM_VIEW_FLAG_LABELS_PLAYERS, 0);
        GmViewApplySelectionMask();
        break;
    default:
        // The offset of one is removed before splitting: action 271 gives 34, so 33 / 8 is
        // commander slot 4 and 33 % 8 is skill slot 1.
        if (uint32_t slot = HeroSkillSlot(action))
            GmViewUseHeroSkill((slot - 1) / 8, (slot - 1) % 8);
        break;
    }
}

void ConciseToggle(uint32_t view, bool engage) {
    LogMsg(1, engage ? "Engaging quick-toggle of concise skill descriptions."
                     : "Disengaging quick-toggle of concise skill descriptions.");
    // Press and release each flip the preference, so the pair restores whatever value it had
    // before. This holds only if every engage is followed by exactly one disengage, which the view
    // flag set below keeps track of.
    PrefSetFlag(PREF_FLAG_CONCISE_DESCRIPTIONS, !PrefGetFlag(PREF_FLAG_CONCISE_DESCRIPTIONS));
    // The key changes its registration while it is down so that its release is delivered, and goes
    // back to the exact Ctrl+Shift form afterwards.
    FrameUnregisterKey(view, DEV_KEY_CONCISE, engage ? KEY_FLAGS_DEVELOPER : KEY_FLAGS_DEV_HELD);
    FrameRegisterKey(view, DEV_KEY_CONCISE, engage ? KEY_FLAGS_DEV_HELD : KEY_FLAGS_DEVELOPER);
    GmViewChangeFlags(engage ? GM_VIEW_FLAG_CONCISE_TOGGLE : 0, engage ? 0 : GM_VIEW_FLAG_CONCISE_TOGGLE);
}

// Key 36: the developer sound dialog ("DlgDevSound", child 16, in the
// dialog class with style 65); key 37: the text style dialog ("DevText",
// child 17, the view's dialog form). Open: closed; closed: made.
void ToggleDeveloperWindow(uint32_t view, uint32_t key) {
    const uint32_t code = key == 36 ? CHILD_DEV_SOUND : CHILD_DEV_TEXT;
    if (uint32_t open = FrameGetChild(view, code)) {
        FrameDestroy(open);
        return;
    }
    uint32_t frame = key == 36 ? FrameCreate(view, 0, code, DlgDevSoundProc, nullptr, L"DlgDevSound")
                               : FrameCreate(view, 0, code, DlgDevTextProc, nullptr, L"DevText");
    if (!FrameIsValid(frame))
        return;
    if (key == 36)
        FrameSubclass(frame, UiCtlDlgProc, DEV_SOUND_DIALOG_STYLE);
    else
        FrameApplyForm(view, L"GmView-Dialog");
}

// Keys 26 and 27 step through the map's mission locations, wrapping at
// either end; a map without locations jumps nowhere.
void StepLocation(bool next) {
    uint32_t count = GmWalkGetLocationCount();
    if (!count)
        return;
    // An index left over from a longer list restarts at the first location without stepping: with
    // 3 locations, index 5 jumps to 0. Otherwise the index moves by one, so going back from 0
    // lands on 2. The zero test there keeps the unsigned index from wrapping below 0.
    if (s_locationIndex >= count)
        s_locationIndex = 0;
    else if (next)
        s_locationIndex = (s_locationIndex + 1) % count;
    else
        s_locationIndex = s_locationIndex ? s_locationIndex - 1 : count - 1;
    GmWalkTeleportToLocation(s_locationIndex);
}

// Key 34: models animate at full rate and impostors stay off while frozen.
void FlipAnimationFreeze() {
    s_animationFrozen = !s_animationFrozen;
    s_devOps->freezeAnimation(s_animationFrozen);
}

// Key 38: each press shows the next screen-effect preset at full amount;
// after the last, a flash, and the steps start over.
void StepScreenEffect() {
    // The step is used and then advanced, so a full round takes GM_SCREEN_PRESETS presses plus one
    // for the flash.
    if (s_screenEffectStep < GM_SCREEN_PRESETS)
        GmViewScreenEffect(s_screenEffectStep++, 1.0f);
    else {
        GmViewScreenEffect(0, 0.0f);
        s_screenEffectStep = 0;
    }
}

// Key 42: names the prop under the cursor, by archive file id or by file
// name.
void LogPropUnderCursor() {
    float    cursor[2] = {};
    MathVec3 start, direction;
    GmViewGetCursor(cursor);
    const wchar_t* name = nullptr;
    // The segment is built only after the cursor ray has succeeded, since start and direction have
    // no values before that. Its end is start plus direction times the reach: start x 100 with
    // direction x 0.5 ends at x 12600.
    if (!GmWalkGetCursorRay(cursor[0], cursor[1], &start, &direction) ||
        !s_devOps->propOnSegment(start,
                                 MathVec3{start.x + direction.x * PROP_RAY_REACH, start.y + direction.y * PROP_RAY_REACH,
                                          start.z + direction.z * PROP_RAY_REACH},
                                 &name)) {
        LogMsg(1, "No prop intersection found");
        return;
    }
    // A null name counts as id 0, as does a name that yields no archive id; both are logged by
    // name, a null one as empty text.
    if (uint32_t fileId = name ? ExtractArchiveFileId(name, nullptr) : 0)
        LogMsg(1, "Intersection with prop file 0x%x found", fileId);
    else
        LogMsg(1, "Intersection with prop file \"%ls\" found", name ? name : L"");
}

// Key 76: the skill log on or off.
void FlipSkillLog(uint32_t view) {
    bool on = !(GmViewGetFlags() & GM_VIEW_FLAG_SKILL_LOG);
    GmViewChangeFlags(on ? GM_VIEW_FLAG_SKILL_LOG : 0, on ? 0 : GM_VIEW_FLAG_SKILL_LOG);
    GmViewSetSkillLog(view, on);
}

// Key 86: the map's debug view goes to 1, or back to the value it had.
void FlipMapDebugView() {
    uint32_t value = s_devOps->getMapDebugView();
    // A view value of 3 is remembered and replaced by 1, and the next press brings 3 back. If the
    // view is already 1 at the first press, it goes to the initial 0.
    if (value == 1) {
        s_devOps->setMapDebugView(s_mapDebugOther);
    } else {
        s_mapDebugOther = value;
        s_devOps->setMapDebugView(1);
    }
}

// The map's debug command of a developer key; 0 for another key.
uint32_t MapDebugCommandOf(uint32_t key) {
    switch (key) {
        case 33: return GM_VIEW_MAP_DEBUG_TERRAIN_GRID;
        case 39: return GM_VIEW_MAP_DEBUG_PATH_TEXTURE;
        case 75: return GM_VIEW_MAP_DEBUG_PATH_WALLS;
        case 79: return GM_VIEW_MAP_DEBUG_VIS_DATA;
        case 80: return GM_VIEW_MAP_DEBUG_OCCLUDERS;
        default: return 0;
    }
}

// The developer keys of game masters, taken only with exactly Ctrl+Shift.
// The numbered model, agent and graphics debug commands are not in this
// build: their keys are taken without effect.
bool DeveloperKey(uint32_t view, const FrameKeyMsg& key) {
    // An exact comparison: a further modifier bit makes the test fail, and the press goes on
    // through the rest of GmViewKeyDown as an ordinary key.
    if (key.modifiers != (KEY_MOD_CTRL | KEY_MOD_SHIFT))
        return false;
    switch (key.key) {
    case 26:
    case 27:
        StepLocation(key.key == 27);
        return true;
    case 34:
        FlipAnimationFreeze();
        return true;
    case 36:
    case 37:
        ToggleDeveloperWindow(view, key.key);
        return true;
    case 38:
        StepScreenEffect();
        return true;
    case 41:
        CommCliSendChat(L"/.write", 0);
        return true;
    case 42:
        LogPropUnderCursor();
        return true;
    case 90:
        CommCliSendChat(L"/.hotkey 1 4", 0);
        return true;
    case 65:
        AvSaveLog();
        return true;
    case DEV_KEY_CONCISE:
        // Repeats are not filtered out before this point, so without the flag test a key held down
        // would flip the preference again and again.
        if (!(GmViewGetFlags() & GM_VIEW_FLAG_CONCISE_TOGGLE))
            ConciseToggle(view, true);
        return true;
    case DEV_KEY_FREE_CAMERA:
        // The mode request has to change before the keys are registered again, because
        // GmViewRegisterKeys asks FreeCamera whether to add the camera's own keys.
        GmCamSetModeRequest(GM_CAM_MODE_FREE, !FreeCamera());
        GmViewRegisterKeys(view);
        return true;
    case 76:
        FlipSkillLog(view);
        return true;
    case 84: {
        float cursor[2] = {};
        GmViewGetCursor(cursor);
        GmWalkTeleportToCursor(cursor[0], cursor[1]);
        return true;
    }
    case 86:
        FlipMapDebugView();
        return true;
    default:
        if (uint32_t command = MapDebugCommandOf(key.key)) {
            // The one entry that is tested for null; an installed table must fill in the others.
            // The key counts as taken either way.
            if (s_devOps->mapDebugCommand)
                s_devOps->mapDebugCommand(command);
            return true;
        }
        // Listed keys without a case of their own, such as 35 or 40, are still taken here, so they
        // do not go on to the free camera or the actions.
        for (uint32_t dev : s_developerKeys)
            if (dev == key.key)
                return true;
        return false;
    }
}

}  // namespace

// Null brings back the neutral table, so s_devOps always points to one. The pointer is stored, not
// the contents, so the table must stay alive while it is installed.
void GmViewSetDevOps(const GmViewDevOps* ops) { s_devOps = ops ? ops : &s_neutralDevOps; }

void GmViewRegisterKeys(uint32_t view) {
    // The set is rebuilt from nothing, so repeated calls do not pile up registrations. It depends
    // on observing, game master status and the free camera request, and must be built again when
    // one of them changes.
    FrameUnregisterAllKeys(view);
    if (!Observing()) {
        RegisterRanges(view, s_playerKeys, sizeof(s_playerKeys) / sizeof(s_playerKeys[0]));
        GmWalkRegisterKeys(view);
    }
    RegisterRanges(view, s_alwaysKeys, sizeof(s_alwaysKeys) / sizeof(s_alwaysKeys[0]));
    if (GmViewInputIsGameMaster()) {
        // If the keys are rebuilt while the concise key is down, it has to keep its held form:
        // otherwise its release might not arrive, and ConciseToggle would unregister it with flags
        // that do not match.
        bool engaged = (GmViewGetFlags() & GM_VIEW_FLAG_CONCISE_TOGGLE) != 0;
        for (uint32_t key : s_developerKeys)
            FrameRegisterKey(view, key, key == DEV_KEY_CONCISE && engaged ? KEY_FLAGS_DEV_HELD : KEY_FLAGS_DEVELOPER);
    }
    if (FreeCamera())
        GmCamRegisterKeys(view);
}

void GmViewKeyDown(uint32_t view, const FrameKeyMsg& key) {
    // Developer keys and then the free camera come before the cinematic test, so both still work
    // during a cinematic.
    if (GmViewInputIsGameMaster() && DeveloperKey(view, key))
        return;
    if (FreeCamera() && GmCamFreeKeyDown(key.key))
        return;
    uint32_t flags = GmViewGetFlags();
    if (flags & GM_VIEW_FLAG_CINEMATIC)
        return;
    if (StartMenuWithholds(key.key))
        return;
    // Tested before the check for a shown map, so the same key can close the map again while the
    // other actions are held back.
    if (key.key == ACTION_WORLD_MAP) {
        GmViewToggleWorldMap(view);
        return;
    }
    if (flags & GM_VIEW_FLAG_WORLD_MAP_SHOWN)
        return;
    // Walking sees repeated presses too, and a key it handles does not reach the action table. It
    // is skipped while observing or with the free camera on.
    if (!Observing() && !FreeCamera()) {
        bool handled = false;
        GmWalkKeyDown(key.key, &handled);
        if (handled)
            return;
    }
    // Repeats stop here; otherwise holding a dialog key would keep opening and closing the dialog.
    if (!key.repeat)
        Action(view, key.key, key.modifiers);
}

void GmViewKeyUp(uint32_t view, const FrameKeyMsg& key) {
    // Modifiers are not compared, since Ctrl or Shift may be let go before the key itself. The
    // flag ties this release to a press that engaged the toggle.
    if (GmViewInputIsGameMaster() && key.key == DEV_KEY_CONCISE && (GmViewGetFlags() & GM_VIEW_FLAG_CONCISE_TOGGLE))
        ConciseToggle(view, false);
    // Releases skip the cinematic, world map and start menu tests of GmViewKeyDown, so an action
    // begun before one of those states still ends when its key comes up.
    switch (key.key) {
    case 137:
        LabelsFollowPrefs(GM_VIEW_FLAG_LABELS_ALL);
        GmViewApplySelectionMask();
        break;
    case 144:
        GmCamSetReverse(0);
        break;
    case 148:
        LabelsFollowPrefs(GM_VIEW_FLAG_LABELS_PLAYERS);
        GmViewApplySelectionMask();
        break;
    case 176:
        GmCamSetLookKey(0);
        break;
    case 208:
        GmViewChangeFlags(0, GM_VIEW_FLAG_SUPPRESS_ACTIONS);
        break;
    case 304:
        LabelsFollowPrefs(GM_VIEW_FLAG_LABELS_ALL | GM_VIEW_FLAG_LABELS_PLAYERS);
        GmViewApplySelectionMask();
        break;
    default:
        break;
    }
    // The free camera gets the release even if it is off by now, and walking gets it even with the
    // free camera on, so a key held across a camera switch is still reported as released.
    GmCamFreeKeyUp(key.key);
    if (!Observing()) {
        bool handled = false;
        GmWalkKeyUp(key.key, &handled);
    }
}
