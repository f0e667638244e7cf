// Character actions: queueing, the global sequence and its deferred calls,
// the action step with its catch-up and congestion rules, the handlers of
// the codes, the triggers that complete waiting actions, and the flush.
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvProj.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvStreak.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"

#include <cmath>
#include <new>

using namespace IAgentView;

namespace {

// Seconds the head action may have been queued before ActionStep stops processing normally and
// catches up. A head queued 0.5 s ago gets one ordinary pass; one queued 3 s ago starts the
// catch-up loop.
constexpr float    CATCH_UP_AGE = 2.0f;
// Catch-up ends at a head younger than this. It lies far below CATCH_UP_AGE, so a view that has
// fallen behind is brought nearly up to date instead of hovering at the 2 s limit.
constexpr float    CATCH_UP_DONE_AGE = 0.05f;
// Measured on the first action still in the queue, not on the action it waits behind, which is on
// the sideline by then.
constexpr float    BLOCKED_GIVE_UP_AGE = 6.0f;
constexpr float    COMBAT_STANCE_SECONDS = 4.0f;
constexpr float    CONGESTION_AGE = 5.0f;
constexpr float    CONGESTION_CLOCK = 30.0f;
// Bounds both the catch-up loop and the actions one ProcessActions call runs, so that actions or
// triggers that keep adding work can't hold up the frame for good.
constexpr uint32_t PROCESS_ROUNDS = 500;
constexpr uint32_t FLUSH_ROUNDS = 100;
// The missile in hand (archive file id, tools/make-dev-archive.py).
constexpr uint32_t MISSILE_IN_HAND_FILE = 330122;
// The second point is asked for when the model has none of the first.
constexpr uint32_t LINK_POINT_HAND = 0xaff10225, LINK_POINT_HAND_OTHER = 0x5f19ea9b;
// Height above the ground that a projectile aims at. Up is negative z here, so it is subtracted:
// ground at 100 gives a target at 76.
constexpr float    TARGET_HEIGHT = 24.0f;
// A main-hand item of this type shooting this effect flies as its own model.
constexpr uint32_t ITEM_TYPE_OWN_PROJECTILE = 36, EFFECT_OWN_PROJECTILE = 143;
// Shots of this weapon set whoosh when they fly longer than this.
constexpr uint32_t WEAPON_SET_WHOOSH = 4;
constexpr float    LAUNCH_SOUND_FLIGHT = 0.25f;

// Indexed by action code: how an action waits when it reaches the head of a blocked queue.
// ProcessActions reads the bits; 0 means that it stays in the queue.
const uint8_t s_codeBits[CHAR_ACTION_CODES] = {
    5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0,
};

// Whether a flush fires (else cancels) a trigger of the type.
bool FiredByFlush(uint32_t type) {
    // Types listed here are cancelled, so their receivers don't run during a flush. Unlisted types
    // fire, which lets the actions hanging on them complete.
    switch (type) {
    case 0: case 9: case 10: case 11: case 12: case 17: case 20:
        return false;
    default:
        return true;
    }
}

// Map state: the global sequence and the binding pair. The pools live as
// long as the process, so that a view destroyed after the agent view's end
// can still free what it holds.
struct ActionState {
    // The queued actions of all views and the deferred calls, in queueing order. A deferred call
    // runs once nothing queued before it is left in this list.
    TList<ActionChar> sequence{ RtlMemberOffset(&ActionChar::sequenceLink) };
    // Code and agent of the latest action that set the binding; QueueAction maintains the pair and
    // AvCharGetBinding hands it out.
    uint32_t          bindCode = 0;
    uint32_t          bindAgent = 0;
    // INFINITY means that no override is set. Action 24 fills it, and the next activation to run
    // takes it and resets it.
    float             activationOverride = INFINITY;
    // Set by AvCharMarkAttack and used up by the next attack or skill attack queued, which carries
    // it in p[3].
    uint32_t          pendingAttack = 0;
    // Set while deferred calls run, since such a call can remove actions and so come back into
    // AvCharRunDeferredCalls.
    bool              runningDeferred = false;
};
ActionState s_state;

CBlockPool& ActionPool() {
    static CBlockPool pool;
    return pool;
}

// The triggers' clock, so action ages and trigger fire times can be compared directly.
float Clock() {
    return (float)AvTriggerGetClock();
}

// Profession gesture sequences by profession 1..10: {appearance flag 6,
// otherwise}.
const uint32_t s_gestures[10][2] = {
    { 0x3730e013, 0x3730e023 }, { 0x3730e013, 0x3730e013 }, { 0x4ef90442, 0x51a96ba6 },
    { 0x352ab742, 0x3730e013 }, { 0x4fa342d5, 0x352ab742 }, { 0x51a96bb6, 0x3730e013 },
    { 0x3730e015, 0x352ab742 }, { 0x3730e015, 0x3730e015 }, { 0xd18c4b39, 0xd18c4b3a },
    { 0xd559e6f2, 0xd559e6f2 },
};
// For a profession outside 1..10, including 0 when neither the record nor the shown data has one.
constexpr uint32_t GESTURE_DEFAULT = 0x3730e023;

// Gives 0 for agent 0 and while the game has set no profession callback; callers treat 0 as
// unknown.
uint32_t RecordProfession(uint32_t agentId) {
    return agentId && AvGame().charProfession ? AvGame().charProfession(agentId) : 0;
}
constexpr uint32_t SEQUENCE_DANCE = 0x43394f1d, SEQUENCE_DANCE_OTHER = 0x31939cbb;
// The dance prop's key among the type-1 link objects (the auras' are their
// ids).
constexpr uint32_t DANCE_PROP_KEY = 0xDA7CE;

}  // namespace

// --- The global sequence -------------------------------------------------------------

void AvCharActionsStartup() {
    s_state.bindCode = s_state.bindAgent = 0;
    s_state.activationOverride = INFINITY;
    s_state.pendingAttack = 0;
}

void AvCharActionsShutdown() {
    // The views' actions leave with their views; what waits behind them
    // runs now.
    while (ActionChar* head = s_state.sequence.Head()) {
        if (head->code == CHAR_ACTION_DEFERRED) {
            AvCharActionRemove(head);
        } else {
            // Just the global link goes. The action still belongs to its view's queue or sideline,
            // which frees it later.
            head->sequenceLink.Unlink();
        }
    }
    AvCharActionsStartup();
}

// Defined here rather than with the trigger pool: the views' actions have
// their own.
void AvActionPoolShutdown() {
    AvCharActionsShutdown();
}

// The new action is in no list yet; the caller links it. It lives in the block pool, so it must
// end through AvCharActionRemove or the same destructor-and-Free pair, not through delete.
ActionChar* AvCharActionAlloc(uint32_t code, uint32_t agentId) {
    ActionChar* action = new (ActionPool().Alloc(sizeof(ActionChar), "IAgentView::ActionChar")) ActionChar;
    action->code = code;
    action->sequence = 0;
    action->agentId = agentId;
    action->time = Clock();
    return action;
}

// Runs the deferred calls at the front of the global sequence and stops at the first real action.
// With A, D1, D2, B queued, removing A runs D1 and D2, while a call behind B goes on waiting.
void AvCharRunDeferredCalls() {
    if (s_state.runningDeferred)
        return;
    s_state.runningDeferred = true;
    while (ActionChar* head = s_state.sequence.Head()) {
        if (head->code != CHAR_ACTION_DEFERRED)
            break;
        // The function pointer is copied out and the record freed before the call, because the
        // call may queue or remove actions and change the list.
        void (*proc)() = head->function;
        head->sequenceLink.Unlink();
        head->~ActionChar();
        ActionPool().Free(head);
        if (proc)
            proc();
    }
    s_state.runningDeferred = false;
}

// Ends an action wherever it is: queue or sideline, global sequence and trigger list. Its effects
// are unbound, not freed; they stay in their views' queues with a null action. To have them shown
// at this moment, call AvCharApplyActionEffects first.
void AvCharActionRemove(ActionChar* action) {
    while (EffectChar* effect = action->effects.Head()) {
        action->effects.Unlink(effect);
        effect->action = nullptr;
    }
    action->queueLink.Unlink();
    action->sequenceLink.Unlink();
    action->m_triggerLink.Unlink();
    action->~ActionChar();
    ActionPool().Free(action);
    // This comes last because the action may have been what held deferred calls back. Those calls
    // can change any list, so callers that loop read the list head anew after each removal.
    AvCharRunDeferredCalls();
}

void AvRunAfterActions(void (*proc)()) {
    if (!proc)
        return;
    // An empty sequence alone is not enough: while a deferred call runs, its own record is already
    // unlinked. A call requested from inside it is queued, and the running loop picks it up in
    // order.
    if (!s_state.sequence.Head() && !s_state.runningDeferred) {
        proc();
        return;
    }
    ActionChar* action = AvCharActionAlloc(CHAR_ACTION_DEFERRED, 0);
    action->function = proc;
    s_state.sequence.Link(action, LIST_LINK_BEFORE, nullptr);
}

uint32_t AvCharActionSequenceCount() {
    uint32_t count = 0;
    for (ActionChar* a = s_state.sequence.Head(); a; a = s_state.sequence.Next(a))
        ++count;
    return count;
}

// True when the oldest entry of the global sequence has waited over 5 s and the clock is past 30
// s. A head queued at 40 counts as congested at 46; at clock 20 nothing does, however long it has
// waited.
bool AvCharIsCongested() {
    ActionChar* head = s_state.sequence.Head();
    return head && Clock() - head->time > CONGESTION_AGE && Clock() > CONGESTION_CLOCK;
}

void AvCharGetBinding(uint32_t* code, uint32_t* agentId) {
    *code = s_state.bindCode;
    *agentId = s_state.bindAgent;
}

void AvCharMarkAttack() {
    s_state.pendingAttack = 1;
}

float AvCharGetActivationOverride() {
    return s_state.activationOverride;
}

void AvCharSetActivationOverride(float seconds) {
    s_state.activationOverride = seconds;
}

// Codes beyond the table give 0, that is, no waiting.
uint32_t AvCharActionWaitBits(uint32_t code) {
    return code < CHAR_ACTION_CODES ? s_codeBits[code] : 0;
}

// Looks in the stand-alone view's main queue for a projectile wait that has not run yet; one that
// has run is on the sideline behind its arrival trigger and is not found here.
void AvCharReleaseProjectileWait(uint32_t key) {
    CChar* view = AvCharGetStandAlone();
    if (!view)
        return;
    for (ActionChar* a = view->GetActionQueue().Head(); a; a = view->GetActionQueue().Next(a)) {
        if (a->code == CHAR_ACTION_PROJECTILE_WAIT && a->p[0] == key) {
            // Effects are applied before the removal, which would unbind them. The function then
            // returns at once, as the list has changed under the loop.
            AvCharApplyActionEffects(a);
            AvCharActionRemove(a);
            return;
        }
    }
}

namespace {

// The cancel ghost follows the character, sized by its height.
void CancelGhost(CChar* view) {
    AvPendingGhostSubmit(view->GetAgentId(), CharPropPath(CHAR_PROP_CANCEL).text, 0, 0.0f,
                         AV_GHOST_PLACE_FOLLOW | AV_GHOST_PLACE_SCALE, view->GetPosition(), 0);
}

}  // namespace

namespace IAgentView {

void CChar::SkillInterrupted() {
    CancelGhost(this);
    uint32_t msg[2] = { m_agentId, m_currentSkill };
    // Sent before the skill is cleared, so receivers that ask the view still find the interrupted
    // skill.
    AvBroadcast(UI_MSG_SKILL_INTERRUPTED, msg);
    m_currentSkill = 0;
    m_attackResult = 0;
}

// --- Queueing --------------------------------------------------------------------------

ActionChar* CChar::QueueAction(uint32_t code) {
    // The action joins two lists: this view's queue, which decides when it is shown, and the
    // global sequence, which holds back deferred calls. The caller fills in the parameters after
    // the return.
    ActionChar* action = AvCharActionAlloc(code, m_agentId);
    m_actionQueue.Link(action, LIST_LINK_BEFORE, nullptr);
    s_state.sequence.Link(action, LIST_LINK_BEFORE, nullptr);
    switch (code) {
    // These codes and 12 make this action the binding. The group from 3 to 27 below zeroes the
    // binding's agent, and the remaining codes leave the pair as it was.
    case 0: case 1: case 11: case 17: case 18: case 22:
        s_state.bindCode = code;
        s_state.bindAgent = m_agentId;
        break;
    case 12:
        s_state.bindCode = code;
        s_state.bindAgent = m_agentId;
        break;
    case 3: case 5: case 6: case 7: case 8: case 9: case 13: case 15: case 21: case 25: case 27:
        s_state.bindAgent = 0;
        break;
    default:
        break;
    }
    // The mark serves one attack: it moves into p[3] and is cleared. RunAction reads p[3] later,
    // so a caller that fills in the parameters must leave it alone.
    if (code == CHAR_ACTION_ATTACK || code == CHAR_ACTION_SKILL_ATTACK) {
        action->p[3] = s_state.pendingAttack;
        s_state.pendingAttack = 0;
    }
    return action;
}

// Moves an action from the queue to the sideline, so that the queue's head is the next one. With
// leaveSequence it also stops holding back deferred calls; without it those calls wait until the
// action is removed.
void CChar::Sideline(ActionChar* action, bool leaveSequence) {
    if (!action->queueLink.IsLinked())
        return;
    action->queueLink.Unlink();
    m_actionSidelineQueue.Link(action, LIST_LINK_BEFORE, nullptr);
    if (leaveSequence && action->sequenceLink.IsLinked()) {
        action->sequenceLink.Unlink();
        AvCharRunDeferredCalls();
    }
}

// Passes over triggers already marked fired, so a receiver that looks for a type while one of that
// type is firing doesn't get the one being handled.
CTrigger* CChar::FirstUnfired(uint32_t type, uint32_t key, bool keyed) const {
    for (CTrigger* t = m_triggerList.Head(); t; t = m_triggerList.Next(t)) {
        if (t->GetType() == type && !t->m_fired && (!keyed || t->m_value == key))
            return t;
    }
    return nullptr;
}

// Hangs the action on the pending trigger of the type and blocks the queue. When that trigger
// fires, ActionTriggerFired completes the action or, from a pre-release, passes it on to the
// release.
void CChar::WaitAtTrigger(ActionChar* action, uint32_t type) {
    CTrigger* trigger = FirstUnfired(type, 0, false);
    // With no such moment ahead, a trigger without delay is armed, so the action still completes
    // through the same path instead of waiting for something that won't come.
    if (!trigger)
        trigger = Arm(type, 0.0f, 0);
    // An action can hang on one trigger at a time.
    action->m_triggerLink.Unlink();
    trigger->m_actions.Link(action, LIST_LINK_BEFORE, nullptr);
    EnterCombatStance();
    Sideline(action, false);
    m_animationFlags |= CHAR_ANIM_FLAG_QUEUE_BLOCKED;
}

// --- Combat stance -------------------------------------------------------------------

void CChar::EnterCombatStance() {
    if (!(m_viewFlags & CHAR_VIEW_COMBAT)) {
        if (m_baseAnimation == 2 || m_baseAnimation == 6)
            PlayNumber(3);
        SetCombatStance(true);
    }
    // Agent 0 gets no end trigger, so its stance doesn't time out.
    if (!m_agentId)
        return;
    if (CTrigger* old = FirstUnfired(CHAR_TRIGGER_STANCE_END, 0, false))
        AvTriggerCancel(old);
    Arm(CHAR_TRIGGER_STANCE_END, COMBAT_STANCE_SECONDS, 0);
}

// When the end trigger itself is the caller it is already firing, so there is nothing to cancel.
// Any other caller must cancel it, or it would later cut short a stance entered anew.
void CChar::LeaveCombatStance(bool byTrigger) {
    if (!byTrigger) {
        if (CTrigger* old = FirstUnfired(CHAR_TRIGGER_STANCE_END, 0, false))
            AvTriggerCancel(old);
    }
    if (!(m_viewFlags & CHAR_VIEW_COMBAT))
        return;
    SetCombatStance(false);
    if (m_baseAnimation == 3 || m_baseAnimation == 7)
        PlayNumber(2);
}

// --- The action step -----------------------------------------------------------------

void CChar::ActionStep() {
    // A pending death comes before all queued actions. The block is lifted first, so that
    // ReleaseHook can run the queue straight away, and the pending bit is cleared so that this
    // happens once.
    if (m_viewFlags & CHAR_VIEW_DEATH_PENDING) {
        m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
        m_viewFlags &= ~CHAR_VIEW_DEATH_PENDING;
        LeaveCombatStance(false);
        SetViewFlag(CHAR_VIEW_DEAD, true);
        RefreshNameTag(m_flags, m_flags, true);
        ReleaseHook();
        SetAlignGround(true);
        // Played after the flush, because flushed actions and triggers may start animations of
        // their own.
        PlayNumber(62);
        return;
    }
    ActionChar* head = m_actionQueue.Head();
    if (!head)
        return;
    float now = Clock();
    // While blocked, the queue waits for its trigger. After 6 s the block is dropped, and as the
    // head is then well over 2 s old, the catch-up below follows.
    if (IsQueueBlocked()) {
        if (now - head->time <= BLOCKED_GIVE_UP_AGE)
            return;
        AvLog(2, "ActionChar queue congestion");
        m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
    }
    if (now - head->time < CATCH_UP_AGE) {
        ProcessActions();
        return;
    }
    // Catch-up: the triggers fire early until the queue holds only what
    // came in lately.
    for (uint32_t round = 0; round < PROCESS_ROUNDS; ++round) {
        head = m_actionQueue.Head();
        if (!head || now - head->time < CATCH_UP_DONE_AGE)
            return;
        // Firing the triggers ahead of time completes waiting actions and lifts the block, so the
        // queue can move on without the animations' real timing.
        FireTriggersOnce(false);
        ProcessActions();
        // The same head behind a queue that is still blocked means that this round made no
        // progress; the rest waits for a later step.
        if (m_actionQueue.Head() == head && IsQueueBlocked())
            return;
    }
    AvLog(2, "Agent %u: catch-up stopped after %u rounds", m_agentId, PROCESS_ROUNDS);
}

// Fires (a flush: or cancels) the triggers present when it starts, in
// list order; the ones their receivers add wait for the next round.
void CChar::FireTriggersOnce(bool flush) {
    uint32_t count = 0;
    for (CTrigger* t = m_triggerList.Head(); t; t = m_triggerList.Next(t))
        ++count;
    for (uint32_t i = 0; i < count; ++i) {
        // The head is read anew since a receiver may cancel other triggers, leaving fewer than
        // were counted.
        CTrigger* t = m_triggerList.Head();
        if (!t)
            break;
        if (!flush || FiredByFlush(t->GetType()))
            AvTriggerFire(t);
        else
            AvTriggerCancel(t);
    }
}

// Runs actions until the queue is empty or blocked at an action that can't join a wait.
void CChar::ProcessActions() {
    for (uint32_t round = 0;; ++round) {
        if (round >= PROCESS_ROUNDS) {
            AvLog(2, "Agent %u: %u actions this frame, the rest wait", m_agentId, PROCESS_ROUNDS);
            return;
        }
        ActionChar* action = m_actionQueue.Head();
        if (!action)
            return;
        // The action is either freed or on the sideline after this, so it must not be touched
        // again.
        RunAction(action);
        while (IsQueueBlocked()) {
            ActionChar* head = m_actionQueue.Head();
            if (!head)
                return;
            // Actions with wait bits join the wait even while the queue is blocked, so the results
            // of one swing complete together. Bits 5 (0x1 and 0x4) wait for the pre-release, 1 for
            // the release and 2 for the second contact. A head without bits ends the pass and
            // stays queued.
            uint32_t bits = AvCharActionWaitBits(head->code);
            if (bits & 0x1)
                WaitAtTrigger(head, (bits & 0x4) ? CHAR_TRIGGER_PRE_RELEASE : CHAR_TRIGGER_RELEASE);
            else if (bits & 0x2)
                WaitAtTrigger(head, CHAR_TRIGGER_SECOND_CONTACT);
            else
                return;
        }
    }
}

// Drops the swing's pending triggers and the attack state. idleFrom names the one animation to
// leave for movement or idle; 0 stands for the attacks, 35 and 41..44. Any other animation plays
// on.
void CChar::StopActions(uint32_t idleFrom) {
    s_state.activationOverride = INFINITY;
    for (uint32_t type : { (uint32_t)CHAR_TRIGGER_ATTACK_START, (uint32_t)CHAR_TRIGGER_MISSILE,
                           (uint32_t)CHAR_TRIGGER_SWING_SOUND, (uint32_t)CHAR_TRIGGER_PRE_RELEASE,
                           (uint32_t)CHAR_TRIGGER_RELEASE, (uint32_t)CHAR_TRIGGER_SECOND_CONTACT })
        CancelTriggers(type);
    bool attacking = idleFrom ? m_baseAnimation == idleFrom
                              : m_baseAnimation == 35 || (m_baseAnimation >= 41 && m_baseAnimation <= 44);
    if (attacking)
        PlayMovementOrIdle();
    m_currentSkill = 0;
    m_attackResult = 0;
}

// Carries out one action. Cases that return have parked the action, which must survive; cases that
// break are finished and are freed at the end.
void CChar::RunAction(ActionChar* action) {
    const uint32_t* p = action->p;
    switch (action->code) {
    case CHAR_ACTION_WAIT_HIT_DAMAGE:
    case CHAR_ACTION_SKILL_HIT_DAMAGE:
        WaitAtTrigger(action, CHAR_TRIGGER_PRE_RELEASE);
        return;
    case CHAR_ACTION_WAIT_HIT:
    case CHAR_ACTION_SKILL_HIT:
        WaitAtTrigger(action, CHAR_TRIGGER_SECOND_CONTACT);
        return;
    case CHAR_ACTION_LAUNCH:
    case CHAR_ACTION_SKILL_RELEASE:
        WaitAtTrigger(action, CHAR_TRIGGER_RELEASE);
        return;
    case CHAR_ACTION_PROJECTILE_WAIT: {
        // Leaves the global sequence too, so a projectile in flight doesn't hold back deferred
        // calls. The queue is not blocked either: later actions are shown while it flies.
        Sideline(action, true);
        // Matched by p[0], the key under which LaunchProjectile arms the arrival. If none is
        // pending, one without delay takes its place and the wait ends shortly.
        CTrigger* trigger = FirstUnfired(CHAR_TRIGGER_ARRIVAL, p[0], true);
        if (!trigger)
            trigger = Arm(CHAR_TRIGGER_ARRIVAL, 0.0f, p[0]);
        trigger->m_actions.Link(action, LIST_LINK_BEFORE, nullptr);
        return;
    }
    case CHAR_ACTION_STOP:
        StopActions(0);
        break;
    case CHAR_ACTION_CANCEL: {
        // Unlike a plain stop, a cancel leaves animation 45 and then shows the cancel ghost and
        // sends the interruption message.
        StopActions(45);
        SkillInterrupted();
        break;
    }
    case CHAR_ACTION_INTERRUPT: {
        s_state.activationOverride = INFINITY;
        CancelTriggers(CHAR_TRIGGER_ACTIVATION);
        CancelTriggers(CHAR_TRIGGER_RELEASE);
        if (m_animationFlags & 0x1)
            PlayMovementOrIdle();
        SkillInterrupted();
        break;
    }
    case CHAR_ACTION_ATTACK: {
        // First match wins: the mark in p[3] gives 42, then p[2] gives 43, then animation flag
        // 0x20 gives 44, otherwise 41. With p[3] 0 and p[2] 1 the result is 43, whatever the flag.
        uint32_t animation = p[3] ? 42 : p[2] ? 43 : (m_animationFlags & 0x20) ? 44 : 41;
        Attack(animation, p[3] != 0);
        if (CChar* target = p[0] ? (CChar*)AvFindChar(p[0]) : nullptr)
            target->EnterCombatStance();
        break;
    }
    case CHAR_ACTION_SKILL_ATTACK:
        SkillAttack(p[2], p[0], p[3] != 0);
        break;
    case CHAR_ACTION_EMOTE:
        Emote(action);
        break;
    case CHAR_ACTION_GESTURE: {
        // The gesture is the record's profession's (the shown one while the
        // record has none).
        uint32_t profession = RecordProfession(m_agentId);
        if (!profession)
            profession = m_dataVisible.primary;
        bool     flag6 = (m_viewFlags & CHAR_VIEW_FOOTPRINTS) != 0;
        uint32_t hash = profession >= 1 && profession <= 10 ? s_gestures[profession - 1][flag6 ? 0 : 1]
                                                            : GESTURE_DEFAULT;
        // A model without the sequence, or no model, skips the animation; the action's ghost is
        // still asked for.
        uint32_t index = m_model ? ModelFindSequence(m_model, hash, 0) : SEQ_NONE;
        if (index != SEQ_NONE)
            Play(12, hash, (int32_t)index, INFINITY);
        AvCharActionGhost(this, action->code, p[1]);
        break;
    }
    case CHAR_ACTION_SEQUENCE:
    case CHAR_ACTION_SEQUENCE_GHOST: {
        uint32_t index = m_model ? ModelFindSequence(m_model, p[0], 0) : SEQ_NONE;
        if (index != SEQ_NONE)
            Play(12, p[0], (int32_t)index, INFINITY);
        AvCharActionGhost(this, action->code, p[1]);
        break;
    }
    case CHAR_ACTION_EQUIP:
        Equip(p[0], p[1]);
        break;
    case CHAR_ACTION_UNEQUIP:
        Unequip(p[0]);
        break;
    case CHAR_ACTION_PICK_UP: {
        // Animation 33 doesn't displace one of priority 80 or more. The time below is then taken
        // from whichever sequence is playing.
        if (m_baseAnimation >= CHAR_ANIMATIONS || CHAR_ANIM_TABLE[m_baseAnimation].priority < 80)
            PlayNumber(33);
        float at = m_sequenceIndex != SEQ_INDEX_UNDEFINED
                       ? AvSeqTriggerTime(m_model, (uint32_t)m_sequenceIndex, 1) : INFINITY;
        // Sequence time becomes real time through the playing speed: a mark at 0.6 s at speed 1.5
        // gives 0.4 s. Without a mark, or at speed 0, the pick-up completes without delay.
        float delay = at < INFINITY && m_animationSpeed > 0.0f ? at / m_animationSpeed : 0.0f;
        Arm(CHAR_TRIGGER_PICK_UP, delay, p[0]);
        break;
    }
    case CHAR_ACTION_KNOCK_DOWN:
        if (m_baseAnimation >= CHAR_ANIMATIONS || CHAR_ANIM_TABLE[m_baseAnimation].priority <= 272)
            PlayNumber(40);
        break;
    case CHAR_ACTION_ACTIVATION_TIME: {
        float seconds;
        // The parameter carries the bits of a float, so they are copied rather than converted as a
        // number.
        memcpy(&seconds, &p[0], sizeof seconds);
        s_state.activationOverride = seconds;
        break;
    }
    case CHAR_ACTION_ACTIVATION:
        // The time set by action 24 serves this activation only.
        if (s_state.activationOverride < INFINITY)
            SetActivationOverride(s_state.activationOverride);
        s_state.activationOverride = INFINITY;
        // The skill is in p[1] here but in p[2] for a skill attack; the target is p[0] in both.
        SkillActivation(p[1], p[0]);
        EnterCombatStance();
        break;
    case CHAR_ACTION_REFRESH:
        break;
    default:
        AvLog(2, "Agent %u: action code %u has no handler; dropped", m_agentId, action->code);
        break;
    }
    // Effects bound to a finished action are just unbound here; they remain queued in their views
    // and are not applied by this call.
    AvCharActionRemove(action);
}

void CChar::Emote(ActionChar* action) {
    uint32_t hash = action->p[0], flags = action->p[1], variant = action->p[2];
    // An emote gives way to any animation of priority above 32 and is then dropped.
    if (m_baseAnimation < CHAR_ANIMATIONS && CHAR_ANIM_TABLE[m_baseAnimation].priority > 32)
        return;
    uint32_t animation = (flags & 0x10) ? 13 : 12;
    // A held emote with the keep bit 0x8 that already plays this very sequence goes on
    // undisturbed.
    if ((flags & 0x10) && (flags & 0x8) && hash == m_sequenceHash && m_baseAnimation == 13)
        return;
    if (!(flags & 0x8) && (m_viewFlags & CHAR_VIEW_DANCER))
        AvCharDancerRemove(m_agentId);
    // The dance stays for the professions that dance it: 7 and 8 with bit
    // 0x2 beside their dancer, 9 and 10 with bit 0x4 with their prop; the
    // others dance the common one. Bit 0x1 brings an emote's prop.
    uint32_t profession = m_dataVisible.primary ? m_dataVisible.primary : RecordProfession(m_agentId);
    // A transformed character gets neither a dancer nor props.
    bool     plain = !m_transformId, flag6 = (m_viewFlags & CHAR_VIEW_FOOTPRINTS) != 0;
    bool     props = (m_viewFlags & CHAR_VIEW_DANCE_PROPS) != 0;
    if (hash == SEQUENCE_DANCE) {
        bool dances = false;
        if ((flags & 0x2) && plain && AvCharDancerFile(profession, flag6)) {
            if (!(m_viewFlags & CHAR_VIEW_DANCER))
                StartDancer(AvCharDancerFile(profession, flag6));
            dances = true;
        } else if ((flags & 0x4) && plain && AvCharDancePropFile(profession)) {
            if (!props && AttachLinkObject(CHAR_LINK_AURA, DANCE_PROP_KEY,
                                           CharPropPath(AvCharDancePropFile(profession)).text, 1.0f, 0))
                m_viewFlags |= CHAR_VIEW_DANCE_PROPS;
            // The profession's dance is kept even when the prop could not be attached.
            dances = true;
        }
        if (!dances)
            hash = SEQUENCE_DANCE_OTHER;
    } else if ((flags & 0x1) && plain && !props &&
               AttachLinkObject(CHAR_LINK_EMOTE_PROP, 0, CharPropPath(AvCharEmotePropFile(profession)).text, 1.0f,
                                0)) {
        m_viewFlags |= CHAR_VIEW_DANCE_PROPS;
    }
    uint32_t index = m_model ? ModelFindSequence(m_model, hash, variant) : SEQ_NONE;
    // The model lacks the sequence: a dead character returns to 61, others to their default idle.
    if (index == SEQ_NONE) {
        PlayNumber((m_viewFlags & CHAR_VIEW_DEAD) ? 61 : DefaultIdle());
        return;
    }
    Play(animation, hash, (int32_t)index, INFINITY);
    // A held emote asked again without "keep" starts over, even when that
    // very sequence loops already.
    if ((flags & 0x10) && !(flags & 0x8))
        m_viewFlags |= CHAR_VIEW_SEQ_RESTART;
}

// The dancer dances beside the character, facing its way, until the dance
// ends.
void CChar::StartDancer(uint32_t fileId) {
    HGhost dancer = AvGhostCreate(CharPropPath(fileId).text, SEQUENCE_DANCE, INFINITY, m_position,
                                  GHOST_FLAG_NO_PRELOAD);
    if (!dancer) {
        AvLog(2, "Character %u: no dancer", m_agentId);
        return;
    }
    AvGhostSetFacing(dancer, m_facing);
    AvCharDancerAdd(m_agentId, dancer);
}

void CChar::LaunchProjectile(ActionChar* action) {
    const uint32_t* p = action->p;
    float flight;
    memcpy(&flight, &p[1], sizeof flight);
    MathVec3 start = m_position;
    // Without a hand point the shot leaves from half the character's height above its position; z
    // falls upwards.
    start.z -= GetHeight() * 0.5f;
    if (m_model) {
        TArray<MathVec3> points;
        AvModel().getLinkPoints(m_model, LINK_POINT_HAND, &points);
        if (!points.Count())
            AvModel().getLinkPoints(m_model, LINK_POINT_HAND_OTHER, &points);
        if (points.Count())
            start = points[0];
    }
    // Keeps the start at least 1 above the ground: with ground at 100, a start at 99.5 becomes 99.
    if (start.z > m_groundZ - 1.0f)
        start.z = m_groundZ - 1.0f;
    MathVec3 target;
    memcpy(&target.x, &p[3], sizeof(float));
    memcpy(&target.y, &p[4], sizeof(float));
    target.z = GroundQuery(AgentPoint{ target.x, target.y, p[5], 0 }) - TARGET_HEIGHT;
    // Written as a negated range so that NaN fails as well. Such a flight becomes 0: no projectile
    // is made and the arrival is armed without delay.
    if (!(flight > 0.0f && flight < 60.0f))
        flight = 0.0f;
    // The projectile is the effect's model (a thrown weapon's shot is the
    // weapon's own); an effect without one flies unseen, and its arrival
    // still comes at the flight time.
    uint32_t fileId = ProjectileFile(p[2]);
    if (!fileId && flight > 0.0f)
        AvLog(2, "Character %u: effect %u has no model", m_agentId, p[2]);
    wchar_t name[32];
    if (fileId)
        EmbedArchiveFileId(fileId, 0, name);
    HProjectile projectile = fileId && flight > 0.0f ? AvProjCreate(name, start, target, flight, 0) : nullptr;
    if (projectile)
        AvProjSetStreak(projectile, m_attackResult);
    if (m_weaponSet == WEAPON_SET_WHOOSH && flight > LAUNCH_SOUND_FLIGHT)
        AvSoundWhoosh(flight, start, target, (m_viewFlags & CHAR_VIEW_OWN) != 0);
    // The projectile wait with the same p[0] hangs itself on this trigger.
    Arm(CHAR_TRIGGER_ARRIVAL, flight, p[0]);
}

uint32_t CChar::ProjectileFile(uint32_t effectId) const {
    AvItemData item;
    // Composite items are excluded here; for them, and whenever the item has no data or model
    // file, the effect's own file is used.
    if (effectId == EFFECT_OWN_PROJECTILE && m_mainHandType == ITEM_TYPE_OWN_PROJECTILE && m_mainHandId &&
        AvSession().itemData(m_mainHandId, &item) && item.modelFileId && !(item.flags & AV_ITEM_FLAG_COMPOSITE))
        return item.modelFileId;
    return AvSession().effectFile(effectId);
}

// --- Triggers ------------------------------------------------------------------------

bool CChar::ActionTriggerFired(CTrigger* trigger) {
    uint32_t type = trigger->GetType();
    switch (type) {
    case CHAR_TRIGGER_STANCE_END:
        LeaveCombatStance(true);
        return true;
    case CHAR_TRIGGER_RELEASE: {
        // Unblocked before the actions are completed, so the queue can go on at its next step.
        m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
        bool any = false;
        while (ActionChar* action = trigger->m_actions.Head()) {
            any = true;
            if (action->code == CHAR_ACTION_WAIT_HIT_DAMAGE) {
                RemoveLinkObjects(CHAR_LINK_MISSILE, 0);
            } else if (action->code == CHAR_ACTION_LAUNCH) {
                LaunchProjectile(action);
            } else if (action->code == CHAR_ACTION_SKILL_HIT_DAMAGE || action->code == CHAR_ACTION_SKILL_RELEASE) {
                uint32_t msg[2] = { m_agentId, m_currentSkill };
                AvBroadcast(UI_MSG_SKILL_EXECUTED, msg);
            }
            // Applied first, since removal cuts the effects loose from the action.
            AvCharApplyActionEffects(action);
            AvCharActionRemove(action);
        }
        // With a second contact still to come, the skill and attack result must last until then.
        // The actions above, such as a launch, read both, so they are cleared after the loop.
        if (any && !FirstUnfired(CHAR_TRIGGER_SECOND_CONTACT, 0, false)) {
            m_currentSkill = 0;
            m_attackResult = 0;
        }
        return true;
    }
    case CHAR_TRIGGER_SECOND_CONTACT:
        // The value is the victim's agent id, stored by the pre-release. The lethal flag is passed
        // so that this contact brings the blow's sound without a second flinch.
        if (trigger->m_value) {
            if (CChar* victim = (CChar*)AvFindChar(trigger->m_value))
                HitReaction(victim, CHAR_DAMAGE_LETHAL);
        }
        m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
        [[fallthrough]];
    case CHAR_TRIGGER_ARRIVAL:
        // Shared by second contact and arrival, but an arrival leaves the queue's block as it is,
        // since a projectile wait never set it.
        while (ActionChar* action = trigger->m_actions.Head()) {
            AvCharApplyActionEffects(action);
            AvCharActionRemove(action);
        }
        return true;
    case CHAR_TRIGGER_PRE_RELEASE: {
        // Shows the victim's reaction slightly before the damage: the first waiting action with a
        // health effect supplies victim and flags, and later actions are not looked at.
        for (ActionChar* a = trigger->m_actions.Head(); a; a = trigger->m_actions.Next(a)) {
            EffectChar* health = nullptr;
            bool        death = false;
            for (EffectChar* e = a->effects.Head(); e; e = a->effects.Next(e)) {
                if (e->code == CHAR_EFFECT_HEALTH && !health)
                    health = e;
                // A status effect with the dead bit in the same action makes the blow lethal, and
                // that must be known before HitReaction chooses whether the victim flinches.
                if ((e->code == CHAR_EFFECT_STATUS_CHANGE || e->code == CHAR_EFFECT_STATUS_SET) &&
                    (e->p[0] & AV_CHAR_STATUS_DEAD))
                    death = true;
            }
            if (!health)
                continue;
            if (death)
                health->p[4] |= CHAR_DAMAGE_LETHAL;
            if (CChar* victim = (CChar*)AvFindChar(health->agentId)) {
                HitReaction(victim, health->p[4]);
                if (CTrigger* hit = FirstUnfired(CHAR_TRIGGER_SECOND_CONTACT, 0, false))
                    hit->m_value = health->agentId;
            }
            // Marks the health effect so that whoever applies it later can tell that the reaction
            // has been dealt with.
            health->p[4] |= CHAR_DAMAGE_REACTION_SHOWN;
            break;
        }
        if (trigger->m_actions.Head()) {
            CTrigger* release = FirstUnfired(CHAR_TRIGGER_RELEASE, 0, false);
            if (!release)
                release = Arm(CHAR_TRIGGER_RELEASE, 0.0f, 0);
            // The actions move on to the release, where their effects are applied. The queue stays
            // blocked until then.
            while (ActionChar* action = trigger->m_actions.Head()) {
                action->m_triggerLink.Unlink();
                release->m_actions.Link(action, LIST_LINK_BEFORE, nullptr);
            }
        }
        return true;
    }
    case CHAR_TRIGGER_HIT_FLASH_END:
        m_viewFlags &= ~0x2000u;
        if (m_model)
            AvModel().removeEffect(m_model, 8);
        return true;
    case CHAR_TRIGGER_SWING_SOUND:
        if (m_flags & AV_FLAG_RENDERED)
            AvSoundPlayModelKey(m_model, 5, m_position, (m_viewFlags & CHAR_VIEW_OWN) != 0);
        return true;
    case CHAR_TRIGGER_STUN:
        if ((m_animationFlags & 0x10) && m_baseAnimation < CHAR_ANIMATIONS &&
            CHAR_ANIM_TABLE[m_baseAnimation].priority <= 513) {
            // The trigger's value holds the stun's seconds as float bits.
            float seconds;
            memcpy(&seconds, &trigger->m_value, sizeof seconds);
            PlayNumber(58, seconds);
        } else {
            PlayMovementOrIdle();
        }
        return true;
    case CHAR_TRIGGER_PICK_UP:
        AvItemPickUpDone(m_agentId);
        return true;
    case CHAR_TRIGGER_MISSILE:
        // The missile in hand until the swing's release.
        AttachLinkObject(CHAR_LINK_MISSILE, 0, CharPropPath(MISSILE_IN_HAND_FILE).text, 1.0f,
                         CHAR_LINK_ONCE | CHAR_LINK_NO_WAIT);
        return true;
    default:
        return false;
    }
}

// The wind-up is over: the attack animation (value bits 0..15) plays, and
// with a streak class (bits 16..22) a visible weapon streaks until the
// release.
void CChar::AttackAfterWindUp(uint32_t value, float firedAt) {
    // The value packs both parts: 0x0003002A is animation 42 with streak class 3.
    PlayNumber(value & 0xFFFF);
    uint32_t streakClass = (value >> 16) & 0x7F;
    if (!streakClass)
        return;
    // The streak lasts for the time left: a release due at 12.5 and a wind-up ended at 12.1 give
    // 0.4 s. Without a pending release there is no streak.
    if (CTrigger* release = FirstUnfired(CHAR_TRIGGER_RELEASE, 0, false))
        WeaponStreak(streakClass, release->GetFireTime() - firedAt);
}

// --- The flush -------------------------------------------------------------------------

void CChar::ReleaseHook() {
    // Runs what can run first, so that the triggers those actions arm are there for the loop below
    // to fire.
    if (!IsQueueBlocked())
        ProcessActions();
    uint32_t round = 0;
    // Fired triggers complete waits and free the queue; the actions run next may arm new triggers,
    // hence the repeated rounds. The cap ends a chain that keeps renewing itself.
    while (m_triggerList.Head() || m_actionQueue.Head()) {
        if (round++ >= FLUSH_ROUNDS) {
            AvLog(2, "Agent %u: flush stopped after %u rounds; the rest is dropped", m_agentId, FLUSH_ROUNDS);
            break;
        }
        FireTriggersOnce(true);
        m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
        ProcessActions();
    }
    FireTriggersOnce(true);
    while (ActionChar* action = m_actionQueue.Head())
        AvCharActionRemove(action);
    // The effects bound to them stay queued with their views, unbound.
    while (ActionChar* action = m_actionSidelineQueue.Head())
        AvCharActionRemove(action);
    while (CTrigger* trigger = m_triggerList.Head())
        AvTriggerCancel(trigger);
    m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
    // Last, when no action is left for an effect to wait on, so all the view's remaining effects
    // can be applied in queue order.
    while (EffectChar* effect = m_effectQueue.Head()) {
        ApplyEffect(effect);
        AvCharEffectRemove(effect);
    }
}

// Unlike the flush, nothing is shown or fired: effects and actions are discarded. Removing the
// actions can still run deferred calls, and effects of other views bound to them stay queued,
// unbound.
void CChar::DropActionsAndEffects() {
    while (EffectChar* effect = m_effectQueue.Head())
        AvCharEffectRemove(effect);
    for (TList<ActionChar>* queue : { &m_actionQueue, &m_actionSidelineQueue }) {
        while (ActionChar* action = queue->Head())
            AvCharActionRemove(action);
    }
}

}  // namespace IAgentView
