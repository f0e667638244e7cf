// The game view's input: the action keys it registers for and performs,
// the mouse over the world (selection, interaction, walking, the camera),
// drops onto the world and the notifications of the children that ask the
// view to act. Game thread; all of it runs inside GmViewProc.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/GmView.h"

#include <cstdint>

// View flags the input reads and writes (GmViewGetFlags).
constexpr uint32_t GM_VIEW_FLAG_MOUSE_MOVED = 0x1;
constexpr uint32_t GM_VIEW_FLAG_HOVER_LOCKED = 0x2;     // the hover pick holds on a name plate's agent
constexpr uint32_t GM_VIEW_FLAG_SKILL_LOG = 0x4;        // the game masters' skill log is on
constexpr uint32_t GM_VIEW_FLAG_EXAMINE = 0x8;
constexpr uint32_t GM_VIEW_FLAG_CINEMATIC_NAME = 0x20;
constexpr uint32_t GM_VIEW_FLAG_NAME_WAITS = 0x40;
constexpr uint32_t GM_VIEW_FLAG_PREF21_OFF = 0x80;      // flag preference 21 off
constexpr uint32_t GM_VIEW_FLAG_OVER_WORLD = 0x100;
constexpr uint32_t GM_VIEW_FLAG_DRAGGING = 0x200;
constexpr uint32_t GM_VIEW_FLAG_NO_CLICK_WALK = 0x400;    // flag preference 23 off
// (GM_VIEW_FLAG_LABELS_ALL and GM_VIEW_FLAG_LABELS_PLAYERS: GmView.h.)
constexpr uint32_t GM_VIEW_FLAG_SUPPRESS_ACTIONS = 0x10000;  // while action 208 is held
constexpr uint32_t GM_VIEW_FLAG_CONCISE_TOGGLE = 0x20000;  // the developers' concise-description toggle is engaged
constexpr uint32_t GM_VIEW_FLAG_WORLD_MAP_SHOWN = 0x80000;
constexpr uint32_t GM_VIEW_FLAG_CINEMATIC = 0x80000000;
void GmViewChangeFlags(uint32_t set, uint32_t clear);
// The cursor from the last mouse message, on the normalised screen (-1..1;
// 0, 0 before the view has a size).
void GmViewGetCursor(float out[2]);
// A drag over the world moves the cursor (view units) and marks the drag.
void GmViewSetCursorFromDrop(const float point[2]);

// The floating dialogs as the input asks for them (dialog numbers 0..56);
// a hook left null does nothing. The dialogs' registry sets them.
struct GmViewDialogHooks {
    void (*toggle)(uint32_t view, uint32_t dialog);
    void (*open)(uint32_t view, uint32_t dialog);
    bool (*isOpen)(uint32_t dialog);
    void (*closeAll)(uint32_t view);   // every one but the trade window
    void (*close)(uint32_t view, uint32_t dialog);
};
void GmViewSetDialogHooks(const GmViewDialogHooks* hooks);
const GmViewDialogHooks* GmViewGetDialogHooks();

// Resets the input's state for a new view (the last trade counts as 7.5 s
// ago) and registers its keys and UI messages.
void GmViewInputCreate(uint32_t view);
// Registers the view's keys: the player's actions unless observing, the
// ones every view has, walking's, the free camera's while it is on and, for
// game masters, the developer keys (only with exactly Ctrl+Shift).
void GmViewRegisterKeys(uint32_t view);
// Frame messages 30 and 32.
void GmViewKeyDown(uint32_t view, const FrameKeyMsg& key);
void GmViewKeyUp(uint32_t view, const FrameKeyMsg& key);
// Frame messages 34, 42, 43, 44 and 45 (x and y in the view's units).
void GmViewMouse(uint32_t view, uint32_t msgId, const FrameMouseMsg& mouse);
// Frame message 40: writes the drop kind through the record's accept word
// (0 when nothing fits). Frame message 38 performs the drop. The dragged
// value is read as u32 words: an item drag's first word is the item, a
// gold drag's first word the gold the character carries.
void GmViewDropQuery(uint32_t view, const FrameDragTargetMsg& drop);
void GmViewDrop(uint32_t view, const FrameDragTargetMsg& drop);
// Frame message 46 from a child.
void GmViewChildNotify(uint32_t view, const FrameNotifyMsg& notify);
// The UI messages the input takes; true when it was one of them.
bool GmViewInputOnUiMsg(uint32_t view, uint32_t msg, void* param);

// The map kind (MISSION_MAP_*), whether the player is a game master and the
// controlled agent, as the input reads them. The test seam replaces the
// mission and character clients' answers (null: theirs again).
struct GmViewInputSeam {
    uint32_t (*mapKind)();
    bool (*gameMaster)();
    uint32_t (*controlledAgent)();
};
uint32_t GmViewInputMapKind();
bool     GmViewInputIsGameMaster();
uint32_t GmViewInputControlledAgent();
void     GmViewSetInputSeamForTest(const GmViewInputSeam* seam);

// Interaction with an agent (action 128 and clicks): the agent's default
// core action unless friendly to a single click, actions are suppressed or
// the controlled agent is dead; force (action 204) turns a default of 0, 2,
// 3 or 5 into 1. A select word with FLAG_NO_INTERACT, or a double click not
// due to a click, is dropped with a log line.
void GmViewInteract(uint32_t agent, bool force, uint32_t selectFlags);
// The agent view's label display gets the mask of the held label keys.
void GmViewApplySelectionMask();

// Core actions on a target: the default action for the agent (6: none) and
// its performance.
uint32_t GmCoreActionGetDefault(uint32_t agent);
void     GmCoreActionPerform(uint32_t action, uint32_t agent, bool singleClick);
// The drop dialogs: the amount of gold (child 105), the quantity of a stack
// (child 106) and the confirmation of a single item (child 91, text 1111
// while trading, 1112 soon after a trade).
void GmViewOpenGoldDropDialog(uint32_t view, uint32_t gold);
void GmViewOpenSplitDialog(uint32_t view, uint32_t item, uint32_t quantity);
void GmViewOpenDropConfirm(uint32_t view, uint32_t item, uint32_t textId);
// The weapon bar (child 113): class message 70 selects the weapon set (u32
// 0..3), 71 cycles it (u32 1: forward).
uint32_t GmWeaponBarProc(const FrameMsgHdr* hdr, void* param, void* result);
