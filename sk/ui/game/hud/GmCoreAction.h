// Core actions: what the player can do to an agent he points at (attack,
// approach, interact, pick up, trade, use, call it out), which one a click
// in the world does, and how each is carried out.
//
// Codes: 3 is the call action; the world actions are 24 + n for n below 6;
// 31 stands for no action in a menu. Lists are built on demand from the
// agent view, the character client and the mission client; nothing is kept
// between calls. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    CORE_ACTION_CALL        = 3,
    CORE_ACTION_WORLD_FIRST = 24,
    WORLD_ACTIONS           = 6,
    CORE_ACTION_WORLD_TERM  = 30,
    CORE_ACTIONS            = 31,
    CORE_ACTION_NONE        = 31,
};
enum : uint32_t {
    WORLD_ACTION_ATTACK   = 0,
    WORLD_ACTION_APPROACH = 1,
    WORLD_ACTION_INTERACT = 2,
    WORLD_ACTION_PICK_UP  = 3,
    WORLD_ACTION_TRADE    = 4,
    WORLD_ACTION_USE      = 5,
    WORLD_ACTION_NONE     = 6,
};
// The longest list: every world action and the call action.
constexpr uint32_t CORE_ACTION_LIST_MAX = WORLD_ACTIONS + 1;

// What the choice of actions looks at, gathered for one target.
struct GmCoreActionFacts {
    bool     valid;           // the target has a view
    bool     observing;       // the player observes a match
    bool     isControlled;    // the target is the player's own character
    bool     controlledDead;  // the player's own character is dead
    uint32_t type;            // the view's type (0xDB character, 0x200 gadget, 0x400 item)
    uint32_t allegiance;      // a character's allegiance, 1..6
    bool     dead;            // a character whose status has the dead bit
    bool     hasWeapon;       // GmCoreActionHasWeapon
    bool     outpost;         // the map is an outpost
    bool     canInteract;     // the character record's flag 0x10
    bool     playerControls;  // a player controls the target
};

// The choice itself, from facts (the real calls below gather them).
uint32_t GmCoreActionDefaultOf(const GmCoreActionFacts& facts);
// Writes the offered codes in menu order followed by code 3 into out
// (room for CORE_ACTION_LIST_MAX); returns the count (0: nothing offered).
uint32_t GmCoreActionListOf(const GmCoreActionFacts& facts, uint32_t* out);

void     GmCoreActionGatherFacts(uint32_t target, GmCoreActionFacts* out);
uint32_t GmCoreActionGetList(uint32_t target, uint32_t* out);
// World action 0..5, or 6 (none; also for a target without a view).
uint32_t GmCoreActionGetDefault(uint32_t target);
// Carries out world action n on the target; the call flag is set when the
// call-target key is held and suppressCall is false. An action out of range
// or a target without a view is logged and dropped.
void     GmCoreActionPerform(uint32_t n, uint32_t target, bool suppressCall);
// The callers' tests put their own default and perform in place (null:
// these).
struct GmCoreActionTestProcs {
    uint32_t (*getDefault)(uint32_t target);
    void (*perform)(uint32_t n, uint32_t target, bool suppressCall);
};
void GmCoreActionSetTestProcs(const GmCoreActionTestProcs* procs);
// The call action: interaction kind 0 for a dead character, else 10.
void     GmCoreActionCall(uint32_t target);
// The player's equipped weapon allows attacking: an item in equipment slot
// 0 whose data has flag 0x2000000, and no carried bundle.
bool     GmCoreActionHasWeapon();
// The menu text of a code (38889 for 31); 0 for a code without one.
uint32_t GmCoreActionText(uint32_t code, bool livingCharacter);

// The core-action menu of a status panel: child 0 is the game's drop menu,
// filled with the target's actions each time it opens. Class messages: 70
// the target agent (one without a view is logged and dropped), 71 the
// target's name (a changed, non-empty name is kept, cut to 19 characters),
// 72 and 73 two other target values; setting one kind of target clears the
// others, and each change asks the menu to refill.
enum : uint32_t {
    GM_CORE_ACTION_MSG_SET_AGENT  = 70,
    GM_CORE_ACTION_MSG_SET_NAME   = 71,
    GM_CORE_ACTION_MSG_SET_VALUE1 = 72,
    GM_CORE_ACTION_MSG_SET_VALUE2 = 73,
};
constexpr uint32_t GM_CORE_ACTION_NAME_CHARS = 20;   // with the terminator
uint32_t GmCoreActionProc(const FrameMsgHdr* hdr, void* param, void* result);
// The target the menu holds (0 none) and its stored name (empty: none).
uint32_t       GmCoreActionMenuTarget(uint32_t frameId);
const wchar_t* GmCoreActionMenuName(uint32_t frameId);
