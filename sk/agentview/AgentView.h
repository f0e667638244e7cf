// The game's view of the agents: one view per engine agent of the current
// map that has a picture, started with the map and updated every frame.
// Game thread.
#pragma once
#include "engine/agent/Agent.h"
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "engine/sound/Snd.h"

#include <cstdint>

// Starts the agent view on a new map (after the map exists and the agents'
// world dimensions are set) and stops it when the map is left.
void AvStartup();
void AvShutdown();
// The per-frame driver, with the frame's elapsed seconds.
void AvUpdate(float elapsedSeconds);

// Once a frame after the update: every view adds the graphics models it
// draws to the list, which keeps them until the next render. startCount
// gets the list's count before the views' models, addedCount how many they
// added.
void AvRender(float elapsedSeconds, TArray<HGrModel>* drawList, uint32_t* startCount, uint32_t* addedCount);

// Stops (and resumes) updating every agent view; nested.
void AvDisable();
void AvEnable();

// The agent the view is attached to: the camera and the view's own
// character follow it. AvSetViewAgent tells everyone
// (UI_MSG_VIEW_AGENT_CHANGED with the id); AvGetViewAgent answers 0 while
// that agent has no view.
void     AvSetViewAgent(uint32_t agentId);
uint32_t AvGetViewAgent();

// View preferences: 0 the shadow setting.
uint32_t AvGetPref(uint32_t pref);
void     AvSetPref(uint32_t pref, uint32_t value);

// The camera, as the game view hands it over each frame.
void      AvSetCameraSegment(const MathVec3& position, const MathVec3& target);
MathVec2  AvGetCameraLook();
MathVec3  AvGetCameraPosition();
float     AvGetCameraDistance(const MathVec3& point);

// True when the agent has a view and its engine agent is valid.
bool AvValidate(uint32_t agentId);
// The view's smoothed ground movement; (0, 0) without a view.
void AvGetMoveVector(MathVec2* out, uint32_t agentId);
// Shows the ground target cursor (a short-lived model) at the map point,
// replacing the previous one; nothing while the views are disabled.
void AvPlaceTargetCursor(float x, float y, uint32_t plane);

// Facts about the current map, taken when the agent view starts on it.
enum : uint32_t {
    AV_MAP_OUTPOST = 0,
    AV_MAP_GAME    = 1,
    AV_MAP_NONE    = 2,
};
uint32_t AvMapGetKind();
uint32_t AvMapGetRegion();
uint32_t AvMapGetFlags();
// The mission flag of a map of teams: characters wear their team's colours.
constexpr uint32_t AV_MAP_FLAG_TEAMS = 0x40000;

// Agent ids are below this; the interface's own codes (the HUD's child
// codes) start here. The views are kept in a table by id: an id from the
// server at or above it makes no view.
constexpr uint32_t AV_AGENT_ID_LIMIT = 0x1000000;

// Character views. The appearance word is the character client's record of
// the agent. A view already there (of any kind) gives way to the new one;
// agent 0 and calls before the agent view runs make none. Destroying
// reports the agent gone even when it had no view.
void AvCreateChar(uint32_t agentId, uint32_t appearance);
void AvCreatePlayerChar(uint32_t agentId, uint32_t appearance, uint32_t playerId);
void AvDestroyChar(uint32_t agentId);

// Where any view stands (z down), its unit facing and its height above the
// position; false, with the output untouched, for an agent without a view.
bool AvGetPosition(MathVec3* out, uint32_t agentId);
bool AvGetDirection(MathVec2* out, uint32_t agentId);
bool AvGetHeight(float* out, uint32_t agentId);

// The view's type word (AV_TYPE_*), 0 without a view; a character's
// allegiance (1..6, 3 hostile), 7 without a character view.
constexpr uint32_t AV_TYPE_CHAR   = 0xDB;
constexpr uint32_t AV_TYPE_GADGET = 0x200;
constexpr uint32_t AV_TYPE_ITEM   = 0x400;
uint32_t AvGetType(uint32_t agentId);
uint32_t AvGetAllegiance(uint32_t agentId);
// The colour (0xAARRGGBB) of an agent's dot on the compass and the maps,
// pinned by its allegiance: 1 own side green 0xFF40E048, 2 neutral creature
// grey 0xFFC8C8C8, 3 hostile red 0xFFF03C28, 4 non-combatant of the own team
// blue 0xFF50A0FF, 5 own-team monster pale green 0xFF90F0A0, 6 neutral team
// yellow 0xFFF0D23C; any view without a character's allegiance (gadgets,
// items, an agent without a view) white 0xFFFFFFFF.
uint32_t AvGetAgentColor(uint32_t agentId);
// The allegiances a character view answers: none known, and hostile.
constexpr uint32_t AV_ALLEGIANCE_UNKNOWN = 0;
constexpr uint32_t AV_ALLEGIANCE_HOSTILE = 3;
// A character view's player (0: not a player's character, or no view) and
// its shown status word (AV_CHAR_STATUS_DEAD; 0 without a view).
uint32_t AvGetCharPlayer(uint32_t agentId);
uint32_t AvGetCharStatus(uint32_t agentId);
constexpr uint32_t AV_CHAR_STATUS_DEAD = 0x10;
// The agent under a point of the game view (normalised: -1..1 across,
// +y up) whose view passes the filter mask, 0 for none. Never one nearer
// the camera than 0.9 times the view agent's distance.
uint32_t AvPickAgent(uint32_t mask, const MathVec2& point);

// The selection: the manual agent (chosen by the player), the automatic
// one (the view's own pick), the hover agent (under the pointer) and the
// target: the manual agent, else the automatic one (0: none). Setting an
// agent without a view, or an id of the interface's own range
// (0x1000000 and above), is refused with a log line. Every change of the
// manual or automatic agent is broadcast as UI_MSG_AGENT_SELECTION_CHANGED
// with an AvSelectionChange.
struct AvSelectionChange {
    uint32_t shownAgent, shownChanged;
    uint32_t autoAgent, autoChanged;
    uint32_t manualAgent, manualChanged;
};
static_assert(sizeof(AvSelectionChange) == 24, "selection change record");
uint32_t AvGetTargetAgent();
uint32_t AvGetAutoAgent();
uint32_t AvGetHoverAgent();
uint32_t AvGetManualAgent();
void     AvSetManualAgent(uint32_t agent);
void     AvSetHoverAgent(uint32_t agentId);
// Target cycling around the view agent among the views that pass the
// filter: the nearest (angle and distance), the next and previous in the
// remembered order, or sideways on the screen. The result (0: none)
// becomes the manual agent and is returned.
uint32_t AvSelectNearest(uint32_t mask);
uint32_t AvSelectNext(uint32_t mask);
uint32_t AvSelectPrevious(uint32_t mask);
uint32_t AvSelectRight(uint32_t mask);
uint32_t AvSelectLeft(uint32_t mask);
// Starts the cycle over and clears the manual and hover agents.
void     AvClearSelection();
// The two rules of the automatic target (non-null: on): hostile characters
// scored by distance and facing; things lying within reach.
void     AvSetAutoTargetScoring(const void* on);
void     AvSetAutoTargetItems(const void* on);

// Views seen from a map marker instead of an agent (observing): the marker
// of the character client's list; an unknown marker is refused with a log
// line. Tells the windows (UI_MSG_AGENT_INIT_REPORTING with the marker id
// and the marker's point {x, y, plane, reserved}); 0 while an agent is
// viewed.
void     AvSetViewMarker(uint32_t markerId);
uint32_t AvGetViewMarker();
// The map markers as the character client keeps them; without the table no
// marker exists.
struct AvMarker {
    float    x, y;
    uint32_t plane, reserved;
};
static_assert(sizeof(AvMarker) == 16, "marker point");
void AvSetMarkerProc(bool (*getMarker)(uint32_t markerId, AvMarker* out));

// Any view: its smoothed ground velocity and vertical speed (false, the
// output untouched, without a view) and its alpha limit; the ids of the
// views that pass a filter (in the partition's cells over a rectangle),
// appended in ascending order; the name-tag masks; the display context.
bool AvGetVelocity(MathVec3* out, uint32_t agentId);
void AvSetAlphaLimit(uint32_t agentId, uint8_t alpha);
void AvEnumAgents(uint32_t mask, TArray<uint32_t>* ids);
void AvEnumAgentsInRect(const AgentRect& rect, uint32_t mask, TArray<uint32_t>* ids);
void AvSetNameTagMask(uint32_t mask);
void AvSetNearNameTagMask(uint32_t mask);
void AvSetDisplayContext(void* context);
// Logs that the log was saved; nothing is written.
void AvSaveLog();

// A character's level (255 unknown), professions, whether its record is
// flagged or it is a player's, whether the agent is a character at all;
// from the view, else from the character data record (never made by
// reading).
uint32_t AvGetCharLevel(uint32_t agentId);
void     AvGetProfessions(uint32_t agentId, uint32_t* primary, uint32_t* secondary);
bool     AvIsCharFlagged(uint32_t agentId);
bool     AvIsPlayerChar(uint32_t agentId);
bool     AvIsCharacter(uint32_t agentId);
namespace IAgentView {
class CChar;
}
IAgentView::CChar* AvGetCharView(uint32_t agentId);
// A stat as the bars show it: the fraction (0..1), maximum, regeneration,
// the value still to come (not below 0) and the status flags. Dead: fraction
// and regeneration 0 (pending 1 with a view). Neither view nor record: a
// full bar.
struct AvCharStat {
    float    fraction;
    uint32_t maximum;
    float    regeneration;
    float    pending;
    uint32_t status;
};
void AvGetEnergy(uint32_t agentId, AvCharStat* out);
void AvGetHealth(uint32_t agentId, AvCharStat* out);
// The character data record back to its defaults.
void AvResetCharData(uint32_t agentId);

// Whether the agent's view passes the filter mask (false without a view).
bool AvMatchesFilter(uint32_t agentId, uint32_t mask);
// A character's name colour (0xAARRGGBB) and team colour id; without a
// character view (it may just have gone) grey 0xffa0a0a0 and 0.
uint32_t* AvGetCharColor(uint32_t* out, uint32_t agentId);
uint32_t  AvGetCharTeamColor(uint32_t agentId);

// --- Gadgets, items, mannequins, flags and music ---------------------------------

// Gadget views. A gadget view follows an engine agent of the gadget
// definitions; its model, kind word and scale come from the gadget's row in
// the gadget client (AvSetSessionProcs, AvGadget.h). A second create for an
// agent that already has a view, or a destroy of an agent without a gadget
// view, is logged and dropped.
void     AvCreateGadget(uint32_t agentId, uint32_t gadgetIndex);
void     AvDestroyGadget(uint32_t agentId);
// Flags: bit 1 clear adds 3 to the play flags of the action, bit 2 clear
// to those of the idle; bit 3 clear adds 4 (loop).
void     AvGadgetPlayAction(uint32_t agentId, uint32_t flags);
void     AvGadgetEndAction(uint32_t agentId, uint32_t flags);
// The second word of the gadget's record (bits 2 and 4: targetable); 0
// without a gadget view.
uint32_t AvGetGadgetKind(uint32_t agentId);
// A projectile of the effect's model from the gadget to the map point, in
// flightSeconds, at the launch animation's execute trigger (at once without
// one); extra is handed back with the impact.
void     AvGadgetLaunchAt(uint32_t agentId, const AgentPoint& target, float flightSeconds, uint32_t effectId,
                          uint32_t extra);
void     AvGadgetTrigger(uint32_t agentId, uint32_t a, uint32_t b);
void     AvGadgetLaunch(uint32_t agentId);
void     AvSetGadgetColor(uint32_t agentId, uint32_t teamColorId);
void     AvSetGadgetParty(uint32_t agentId, uint32_t partyIndex);
void     AvSetGadgetUntargetable(uint32_t agentId, bool on);

// Item views. An existing view of another kind gives way (logged). An item
// dropped by a character or gadget view stays hidden until the dropper's
// animation reaches the drop; a character picker takes it at its pick-up
// trigger (AvItemPickUpDone), others at once.
void     AvCreateItem(uint32_t agentId, uint32_t itemId);
void     AvDestroyItem(uint32_t agentId);
void     AvRefreshItemModel(uint32_t agentId);
void     AvDropItem(uint32_t itemAgentId, uint32_t dropperAgentId);
void     AvPickUpItem(uint32_t itemAgentId, uint32_t pickerAgentId);
void     AvSetItemOwner(uint32_t itemAgentId, uint32_t ownerAgentId);
uint32_t AvGetItemId(uint32_t agentId);
// The character view's pick-up trigger: every item this picker waits for
// goes, with its pick-up sound and UI_MSG_ITEM_ACQUIRED when the picker is
// the view agent.
void     AvItemPickUpDone(uint32_t pickerAgentId);
// The character view's drop trigger: the items the character dropped show
// with their drop animation (one whose view is not made yet is made shown).
void     AvItemShowDrop(uint32_t itemAgentId, bool animate);

// Mannequins: dressed player figures at fixed spots, index 0..63 (others
// are logged and dropped). The record is the composite module's.
constexpr uint32_t AV_MANNEQUINS = 64;
void AvCreateMannequin(uint32_t index, const void* compositeRecord, uint32_t count, const uint32_t* itemIds,
                       const uint32_t* firstValues, const uint32_t* lastValues);
void AvSetMannequinPlacement(uint32_t index, const MathVec3& position, const MathVec2& forward);
void AvDestroyMannequin(uint32_t index);

// Flags: up to AV_FLAGS effect models standing at map points (index 0..7;
// others are logged and dropped).
constexpr uint32_t AV_FLAGS = 8;
void AvSetFlag(uint32_t flag, const AgentPoint& point);
void AvClearFlag(uint32_t flag);

// Cinematic mode: the views stop updating (nested with AvDisable) and
// shadows are blobs only; leaving it brings the characters out of their
// scripted sequences, dresses them again with the weapons the character
// client reports and restores the shadow setting.
void AvBeginCinematic();
void AvEndCinematic();
bool AvIsCinematic();
// A character's team colour id (the constant team table): the data record
// keeps it, the name tag and the selection marks follow a change.
void AvSetCharTeamColor(uint32_t agentId, uint32_t colorId);
// A character's level, kept in its data record and shown at once
// (UI_MSG_AGENT_CHAR_DATA_CHANGED {agent, level}).
void AvSetCharLevel(uint32_t agentId, uint32_t level);
// Outside outposts: whether the character counts as alerted (in the local
// party and in combat stance) is evaluated again, and the alert count that
// the combat music follows moves with it.
void AvRefreshCharAlert(uint32_t agentId);
void AvRefreshAllCharAlerts();

// Music cues of the game (0..22; others do nothing).
void AvPlayMusicCue(uint32_t cue);
// Resets the combat clock: an attack involving an alerted character.
void AvMusicResetClock();


// Character actions, queued on the character view and shown in turn (0, 1,
// 17, 18: wait for the swing's hit; 11, 22: for the release; 3 and 21
// attacks; 5 emotes; 9 and 27 equipment). Nothing happens without a
// character view; agent ids from 0x1000000 on are refused.
void AvCharAction0(uint32_t agentId);
void AvCharAction1(uint32_t agentId);
void AvCharAction2(uint32_t agentId);
void AvCharAction3(uint32_t agentId, uint32_t target, uint32_t variant);
void AvCharAction5(uint32_t agentId, uint32_t hash, uint32_t variant, uint32_t flags);
void AvCharAction6(uint32_t agentId, uint32_t a, uint32_t b);
void AvCharAction7(uint32_t agentId, uint32_t a, uint32_t b);
void AvCharAction8(uint32_t agentId, uint32_t a, uint32_t b);
void AvCharSetWeaponSet(uint32_t agentId, uint32_t slot, uint32_t item);
void AvCharAction11(uint32_t agentId, const AgentPoint& target, float seconds, uint32_t effect, uint32_t projectile);
void AvCharAction12(uint32_t agentId, uint32_t projectile, uint32_t b);
void AvCharAction13(uint32_t agentId, uint32_t item);
void AvCharAction15(uint32_t agentId);
void AvCharAction17(uint32_t agentId);
void AvCharAction18(uint32_t agentId);
void AvCharAction19(uint32_t agentId);
void AvCharAction21(uint32_t agentId, uint32_t target, uint32_t skill);
void AvCharAction22(uint32_t agentId);
void AvCharAction23(uint32_t agentId);
void AvCharAction24(uint32_t agentId, float seconds);
void AvCharAction25(uint32_t agentId, uint32_t target, uint32_t skill);
void AvCharAction27(uint32_t agentId, uint32_t slot);
// Seconds per attack and its modifier (each above 0 and below 60).
void AvCharSetAnimSpeed(uint32_t agentId, float base, float modifier);
// The agent's next attack is the pending one.
void AvCharMarkAttack(uint32_t agentId);
// Calls proc once every action posted before it has been shown (at once
// when none waits).
void AvRunAfterActions(void (*proc)());

// Character effects, shown in turn; one queued right after a waiting action
// shows when that action's trigger fires.
void     AvCharEffect0(uint32_t agentId, uint32_t aura, uint32_t on);
void     AvCharEffect1(uint32_t agentId);
void     AvCharEffect4(uint32_t agentId, uint32_t number);
void     AvCharEffect5(uint32_t agentId, uint32_t kind, uint32_t number);
void     AvCharEffect7(uint32_t agentId, uint32_t other, uint32_t outcome);
void     AvCharEffect8(uint32_t agentId, uint32_t allegiance);
void     AvCharEffect9(uint32_t agentId, uint32_t target, uint32_t effect);
void     AvCharEffect13(uint32_t agentId, uint32_t a, uint32_t number);
void     AvCharEffect19(uint32_t agentId, float seconds);
// An effect on the ground of no character: the constant effect's model at
// the point on the ground for seconds (0: its sequence's length, at most
// 255), playing its sequence of the kind extra; a ghost of the stand-alone
// view's queue, shown at once unless it waits for a bound action. a is kept.
struct AvGroundPoint {
    float    x, y;
    uint32_t plane;
};
void     AvCharEffect10(const AvGroundPoint& point, uint32_t a, uint32_t effectId, uint32_t seconds, uint32_t extra);
void     AvCharLevelChange(uint32_t agentId, uint32_t level);
void     AvSetCharCode(uint32_t agentId, uint32_t code);
uint32_t AvGetCharCode(uint32_t agentId);
// Health and stats (group 0 energy, 1 health): the pooled record changes at
// once, the view when the effect's turn comes. Damage is negative; a
// positive amount needs the heal flag 0x2.
void AvCharChangeHealth(uint32_t agentId, uint32_t source, float amount, uint32_t skill, uint32_t flags);
void AvCharChangeStat(uint32_t agentId, uint32_t source, uint32_t group, float amount, uint32_t skill,
                      uint32_t flags);
void AvSetCharStatFraction(uint32_t agentId, uint32_t group, float fraction, float rate);
void AvSetCharStatCap(uint32_t agentId, uint32_t group, float fraction);
void AvSetCharStatMax(uint32_t agentId, uint32_t group, uint32_t maximum);
void AvSetCharStatRegen(uint32_t agentId, uint32_t group, float regeneration);
void AvChangeCharEnergy(uint32_t agentId, uint32_t stat, float amount);
// The status word (AV_CHAR_STATUS_DEAD): set, or changed.
void AvSetCharStatus(uint32_t agentId, uint32_t status);
void AvChangeCharStatus(uint32_t agentId, uint32_t status);

// --- Character looks, sequences and voice ----------------------------------------

// Each finds the character view and hands the request to it, doing nothing
// without one unless said; agent 0 and ids from 0x1000000 on are refused
// with a log line. Level, professions, team colour and pose are kept in the
// pooled record too (for a view made later); level and professions are
// broadcast as the immediate setters do.
void AvSetCharLevel(uint32_t agentId, uint32_t level);
void AvSetProfessions(uint32_t agentId, uint32_t primary, uint32_t secondary);
void AvSetCharTeamColor(uint32_t agentId, uint32_t colorId);
// The index (1..5) of the held status-0x1000 pose; a view holding the pose
// takes the new one at once.
void AvSetCharPose(uint32_t agentId, uint32_t pose);
// The bang over the head: the marker table's model of the row (0 clears).
void AvCharSetBang(uint32_t agentId, uint32_t bang);
void AvCharClearBang(uint32_t agentId);
// A glow of the glow colour row (an unknown row glows white); it stays when
// the team colour goes.
void AvCharSetGlow(uint32_t agentId, uint32_t glow);
void AvCharSetTeamColorHidden(uint32_t agentId, bool hidden);
// A scripted sequence of the model by hash, looping or once; false when the
// model lacks it or the current animation may not be interrupted. Ending
// returns a looping one to the idle.
bool AvCharPlaySequence(uint32_t agentId, uint32_t sequenceHash, bool loop);
void AvCharEndSequence(uint32_t agentId);
// The character shown as another model (a character number; 0 ends it).
void AvCharTransform(uint32_t agentId, uint32_t modelId);
// Rebuilds the composite with its slot items and plays the idle.
void AvCharRefreshAppearance(uint32_t agentId);
// A separate model of the character for a portrait; the caller closes the
// model and the composite (the composite table's close). False, both outs
// null, without a view.
bool AvCreateCharPortrait(uint32_t agentId, HModel* model, uintptr_t* composite);
// The figure a doll shows of an agent: a portrait as above, the doll's own,
// so that what the doll does to it (capes, hidden slots, items) never
// reaches the agent in the world. The caller closes both.
bool AvGetModel(uint32_t agentId, HModel* model, uintptr_t* composite);
// Fades to the alpha fraction (within 0..1) over the milliseconds (0: at once).
void AvCharFadeTo(uint32_t agentId, float fraction, uint32_t milliseconds);
// An archive file linked to the character as a link object of the type
// (0..11), once per file; file 0, an id past the archive's largest or another
// type is refused with a log line.
bool AvCharAttachFile(uint32_t agentId, uint32_t fileId, uint32_t linkType);
// A line the character speaks (one at a time; flag 0x10000 moves the mouth)
// and the mouth following another sound.
void AvCharPlayVoice(uint32_t agentId, const wchar_t* fileName, uint32_t flags);
void AvCharSetLipSync(uint32_t agentId, HSound sound);
void AvCharStopLipSync(uint32_t agentId);
// A character shown or hidden (hidden: not drawn, no automatic name tag).
void AvSetCharVisible(uint32_t agentId, bool visible);
// The data record's byte 7 (the pose index) and word 0 (the guild id, 16
// bits): the pooled record and the view's copy; the data word refreshes the
// name tag when it changed, its view form (nothing without a view) always.
void AvSetCharByte7(uint32_t agentId, uint32_t value);
void AvSetCharDataWord(uint32_t agentId, uint32_t value);
void AvSetCharDataWordView(uint32_t agentId, uint32_t value);
// A guild's cape changed (guild id, non-zero): every character view that
// shows that guild puts its cape on again.
void AvCharRefreshGuildCapes(uint32_t guildId);
// A sequence driven by its hash on the character's model itself: started
// (looping or once), stopped, given a value.
void AvCharPlayModelSequence(uint32_t agentId, uint32_t sequenceHash, bool loop);
void AvCharStopModelSequence(uint32_t agentId, uint32_t sequenceHash);
void AvCharSetModelSequenceValue(uint32_t agentId, uint32_t sequenceHash, float value);
// The character model made again (the value is kept by no one), or made
// again with its composite's slot items; the hands' items emptied (clear)
// or taken again from the character client.
void AvCharRebuildModel(uint32_t agentId, uint32_t value);
void AvCharReloadModel(uint32_t agentId);
void AvCharRefreshWeaponSets(uint32_t agentId, bool clear);
// Where characters walked on the current map: one word per 1152-unit cell
// (width columns from the west, height rows from the north), 0 not visited,
// else the first point in it (bits 0..5 x, 6..11 y from the north edge, in
// 63rds of the cell). Null with 0 x 0 before the first footprint.
const uint16_t* AvGetFootprintGrid(uint32_t* width, uint32_t* height);
