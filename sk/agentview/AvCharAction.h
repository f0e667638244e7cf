// Character actions and effects: the queues behind what the server reports a
// character does and suffers.
//
// Every action of every character also sits on one global sequence in
// posting order; a deferred call (AvRunAfterActions) runs once everything
// posted before it has been shown. An action that waits for a moment of an
// animation (codes 0 and 17 at the hit with damage, 1 and 18 at the hit, 11
// and 22 at the release) blocks its character's queue until that trigger
// fires. An effect queued while the last binding action names an agent waits
// with that agent's newest action of the binding code, so that damage shows
// when the blow lands.
//
// Bounds instead of assertions: a burst of server messages may fill a queue
// faster than a frame shows it. One frame's processing stops after 500
// rounds (logged; the queue goes on next frame), and a flush fires and
// cancels at most 100 times before it drops what is left (logged). Game
// thread.
#pragma once
#include "sk/agentview/AvChar.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstdint>

// Action codes.
enum : uint32_t {
    CHAR_ACTION_WAIT_HIT_DAMAGE  = 0,
    CHAR_ACTION_WAIT_HIT         = 1,
    CHAR_ACTION_STOP             = 2,
    CHAR_ACTION_ATTACK           = 3,
    CHAR_ACTION_EMOTE            = 5,
    CHAR_ACTION_GESTURE          = 6,
    CHAR_ACTION_SEQUENCE         = 7,
    CHAR_ACTION_SEQUENCE_GHOST   = 8,
    CHAR_ACTION_EQUIP            = 9,
    CHAR_ACTION_LAUNCH           = 11,
    CHAR_ACTION_PROJECTILE_WAIT  = 12,
    CHAR_ACTION_PICK_UP          = 13,
    CHAR_ACTION_REFRESH          = 15,
    CHAR_ACTION_DEFERRED         = 16,
    CHAR_ACTION_SKILL_HIT_DAMAGE = 17,
    CHAR_ACTION_SKILL_HIT        = 18,
    CHAR_ACTION_CANCEL           = 19,
    CHAR_ACTION_KNOCK_DOWN       = 20,
    CHAR_ACTION_SKILL_ATTACK     = 21,
    CHAR_ACTION_SKILL_RELEASE    = 22,
    CHAR_ACTION_INTERRUPT        = 23,
    CHAR_ACTION_ACTIVATION_TIME  = 24,
    CHAR_ACTION_ACTIVATION       = 25,
    CHAR_ACTION_UNEQUIP          = 27,
    CHAR_ACTION_CODES            = 28,
};

// Effect codes.
enum : uint32_t {
    CHAR_EFFECT_AURA          = 0,
    CHAR_EFFECT_FLOURISH      = 1,
    CHAR_EFFECT_HEALTH        = 2,
    CHAR_EFFECT_CHAR_CODE     = 3,
    CHAR_EFFECT_GAIN          = 4,
    CHAR_EFFECT_GAIN_KIND     = 5,
    CHAR_EFFECT_LEVEL_UP      = 6,
    CHAR_EFFECT_BLOW          = 7,
    CHAR_EFFECT_ALLEGIANCE    = 8,
    CHAR_EFFECT_AIMED_GHOST   = 9,
    CHAR_EFFECT_GROUND_GHOST  = 10,
    CHAR_EFFECT_STAT          = 11,
    CHAR_EFFECT_STAT_FRACTION = 12,
    CHAR_EFFECT_NUMBER        = 13,
    CHAR_EFFECT_STAT_MAXIMUM  = 14,
    CHAR_EFFECT_STAT_REGEN    = 15,
    CHAR_EFFECT_ENERGY        = 16,
    CHAR_EFFECT_STATUS_SET    = 17,
    CHAR_EFFECT_STATUS_CHANGE = 18,
    CHAR_EFFECT_STUN          = 19,
    CHAR_EFFECT_CODES         = 20,
};

// Effect flags (p4 of a health change).
enum : uint32_t {
    CHAR_DAMAGE_CRITICAL       = 0x1,
    CHAR_DAMAGE_NO_CHANGE      = 0x2,  // a heal, or a number without a change
    CHAR_DAMAGE_LETHAL         = 0x10000,
    CHAR_DAMAGE_REACTION_SHOWN = 0x20000,
    CHAR_DAMAGE_SKILL          = 0x40000,
    CHAR_DAMAGE_PROJECTILE     = 0x80000,
};

// Starts and ends the map's global sequence and binding state. Deferred
// calls still waiting when the agent view ends are run then (what they wait
// for is gone).
void AvCharActionsStartup();
void AvCharActionsShutdown();

// A character action without a character (code 16) or with one: allocated
// with its code, the view's agent id and the trigger clock.
IAgentView::ActionChar* AvCharActionAlloc(uint32_t code, uint32_t agentId);
// Unbinds its effects (their action becomes null), unlinks it everywhere,
// frees it, then runs the deferred calls that reached the head.
void     AvCharActionRemove(IAgentView::ActionChar* action);
void     AvCharRunDeferredCalls();
// Runs proc at once when the global sequence is empty, else after every
// action posted before it.
void     AvRunAfterActions(void (*proc)());
uint32_t AvCharActionSequenceCount();

// The binding pair {code, agent} (agent 0: no binding).
void     AvCharGetBinding(uint32_t* code, uint32_t* agentId);
// The next attack (codes 3 and 21) takes the pending attack flag.
void     AvCharMarkAttack();
float    AvCharGetActivationOverride();
void     AvCharSetActivationOverride(float seconds);

// Per-code bits: 0x1 waits at the release (at the hit with damage with
// 0x4), 0x2 at the hit.
uint32_t AvCharActionWaitBits(uint32_t code);

// The stand-alone view's first projectile wait for key has its effects
// applied and is removed.
void AvCharReleaseProjectileWait(uint32_t key);

// Effects from their pool; Remove unlinks it from its action and its queue.
IAgentView::EffectChar* AvCharEffectAlloc(uint32_t code, uint32_t agentId);
void                    AvCharEffectRemove(IAgentView::EffectChar* effect);
// Applies the effects bound to the action, each in its own view's order.
void                    AvCharApplyActionEffects(IAgentView::ActionChar* action);

// The pain sound's chance of a damage amount (negative): min(1, -2a).
float AvCharPainChance(float amount);
// The pain sound kind of an amount: 2 above -0.25, 3 above -0.5, else 4.
uint32_t AvCharPainKind(float amount);

// Whether a number of a health change is shown at all: for the local
// player's own character, the watched view agent, or an own source.
bool AvCharNumberShown(bool victimOwn, bool watched, bool sourceOwn);
// Its colour: cyan for a heal, light red when watched or the victim is not
// hostile, else yellow.
uint32_t AvCharNumberColor(uint32_t flags, bool watched, uint32_t victimAllegiance);

// Effect ghosts (archive files of our own). The ghost of action 6 (choice
// 1..2, 0: none), 7 (level band (level - 3) / 3 clamped to 0..4) and 8
// (level 1..12, 0: none); 0 for other codes.
uint32_t AvCharActionGhostFile(uint32_t code, uint32_t level);
void     AvCharActionGhost(IAgentView::CChar* view, uint32_t code, uint32_t level);
// The hit spark of type 0..2: placed at the character moved half its height
// toward the other, at 0.45 of its height.
enum : uint32_t {
    CHAR_SPARK_HIT          = 0,
    CHAR_SPARK_BLOCK        = 1,
    CHAR_SPARK_HIT_CRITICAL = 2,
};
uint32_t AvCharSparkFile(uint32_t type);
MathVec3 AvCharSparkPoint(const IAgentView::CChar* at, const MathVec3& toward);
void     AvCharSpark(IAgentView::CChar* at, IAgentView::CChar* other, uint32_t type);
// The stat ghosts on a character, with ghost flags (GHOST_FLAG_*).
enum : uint32_t {
    CHAR_GHOST_LEVEL_UP = 0,
    CHAR_GHOST_HEAL     = 1,
    CHAR_GHOST_DAMAGE   = 2,
    CHAR_GHOST_ENERGY   = 3,
};
uint32_t AvCharStatGhostFile(uint32_t kind);
void     AvCharStatGhost(IAgentView::CChar* view, uint32_t kind, uint32_t ghostFlags);
// The dance's models: the dancer ghost of professions 7 and 8 (by the
// appearance flag 6), the dance prop of 9 and 10 (0 for the others); the
// emote prop of a profession (one for those without their own).
uint32_t AvCharDancerFile(uint32_t profession, bool appearanceFlag6);
uint32_t AvCharDancePropFile(uint32_t profession);
uint32_t AvCharEmotePropFile(uint32_t profession);
