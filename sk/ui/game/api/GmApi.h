// The game view's free functions that other parts of the interface call:
// camera settings from the options, display times of floating texts, item
// type texts, the value-preference choice tables, and what the texts over
// agents and the HUD windows ask of the view, its chat and its walking. They are declared here, below the
// windows that call them; their code is the game view's. Game thread.
#pragma once
#include "base/rtl/Math.h"
#include "engine/text/Text.h"

#include <cstdint>

// Field of view in degrees; rotation speed as a factor (1 = normal).
void GmApiSetCameraFov(float degrees);
void GmApiSetCameraRotationSpeed(float factor);
// The camera overlooking a map point {x, y} from the yaw (radians): 400
// units away, 0.224 rad above the horizontal, looking at 80 above the ground.
void GmApiGetOverviewCameraPose(const float point[2], float yaw, float eye[3], float target[3]);
// The camera's pose (eye and look-at point, game units) and view vector
// (look-at point minus eye); reversed picks the reversed camera.
void GmApiGetCameraPose(MathVec3* eye, MathVec3* look);
void GmApiGetCameraViewVector(MathVec3* vector, uint32_t reversed);
// The local map's zoom, kept by the interface's context for the run (1.0
// without a context); setting it without a context does nothing.
float GmApiGetMapZoom();
void  GmApiSetMapZoom(float zoom);
// The battle guide's remembered battle type (11: none, also without a
// context) and the name typed into it per kind of battle outpost (region
// type 4 or 15; another region has none): empty without a context, and
// setting either without a context does nothing.
uint32_t       GmApiGetBattleGuideType();
void           GmApiSetBattleGuideType(uint32_t type);
const wchar_t* GmApiGetBattleGuideName(uint32_t regionType);
void           GmApiSetBattleGuideName(uint32_t regionType, const wchar_t* name);
// The party search window's last list (0 also without a context).
uint32_t GmApiGetPartySearchTab();
void     GmApiSetPartySearchTab(uint32_t list);
// Whether the start menu offers the item (GmStartMenuIsItemAvailable).
bool GmApiIsStartMenuItemAvailable(uint32_t item);
// Seconds a floating text stays: 1 + 0.075 x its length in characters.
float GmApiGetTextDisplayTime(const wchar_t* text);
// The choice pairs of a value preference (16, 17, 18); any other gives no
// table and count 0.
void GmApiGetValuePrefChoices(uint32_t pref, const uint32_t (**table)[2], uint32_t* count);
// The text id naming an item type with its flags; GM_ITEM_NO_TEXT for none.
constexpr uint32_t GM_ITEM_NO_TEXT = 100298;
uint32_t GmItemGetTypeTextId(uint32_t type, uint32_t flags);
// Whether selecting the agent or the player may watch it: anyone while
// observing, the own character and player, and the own party's players,
// heroes and henchmen while the own character is dead. Agent or player 0:
// false.
bool GmViewCanWatchAgent(uint32_t agent);
bool GmViewCanWatchPlayer(uint32_t player);

// The world map's icon kind of a mission: its client data's icon column, or
// GM_MAP_ICON_LOCKED while the icon is locked. Mission 38's icon is kind 5
// once the character holds missions 116, 117 and 118 (each in the first
// mode's or the alternative mode's bit set), else locked. Another mission of kind 4 or 5 with the world-map lock flag is
// locked while the character holds no bits for it and the account lacks its
// required unlock (AccountCliUnlockTest; none is set before the account
// module stores them). A mission beyond the table is kind 0.
constexpr uint32_t GM_MAP_ICON_LOCKED = 10;
uint32_t GmMissionGetMapIconKind(uint32_t mission);

// --- What the texts over agents and the HUD windows ask of the view ---------------

// The view's size for the texts over agents.
void     GmViewGetSize(float size[2]);
// The world point through the camera's view and projection, {x, y, z, w}
// (the texts over agents divide by w); false before the camera has a pose.
bool     GmViewProjectPoint(const MathVec3& world, float clip[4]);
// The current mission's flag word (0 for none).
uint32_t GmViewGetMissionFlags();
// 1 when the player does not observe and a key bound to the call-target
// action is held.
bool     GmChatIsCallTargetHeld();
// Walks to a point for an action on an agent; keyboard state does not
// override the move until a walking key, the axis or the mouse takes over.
void     GmWalkMoveToPoint(float x, float y, uint32_t plane, uint32_t word);

// The flag word of UI_MSG_SELECT_AGENT and UI_MSG_SELECT_PLAYER, whose record
// is {flags, agent or player}. A double click is always due to a click.
namespace UiMsgGameSelect {
constexpr uint32_t FLAG_DBL_CLICK = 1;
constexpr uint32_t FLAG_DUE_TO_CLICK = 2;
constexpr uint32_t FLAG_NO_INTERACT = 4;
}
struct GmViewSelectRecord {
    uint32_t flags;
    uint32_t id;
};
static_assert(sizeof(GmViewSelectRecord) == 8, "selection message record");

// UI_MSG_AGENT_COMMANDER_IS_OPEN's record.
struct GmAgentCommanderIsOpenMsg {
    uint32_t  agent;
    uint32_t* isOpen;   // set to 1 by the window of the agent
};
