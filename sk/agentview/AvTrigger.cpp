// Agent-view triggers and the pool of the actions they carry.
#include "sk/agentview/AvTrigger.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"

#include <new>

using namespace IAgentView;

namespace {

// Map state: from the agent view's start on a map to its end.
struct TriggerState {
    double                                  clock = 0.0;
    TPriQueue<CTrigger, CPriorityFireTime>  queue{ PRIQUEUE_BASE_OFFSET(CTrigger, CPriorityFireTime) };
    CBlockPool                              pool;
    CBlockPool                              actions;
};
TriggerState* s_state;

TriggerState& State() {
    // The state is made on first use, so a call after AvTriggerShutdown, even one that just reads
    // the clock, starts a new state with the clock at 0 and empty pools.
    if (!s_state)
        s_state = new TriggerState;
    return *s_state;
}

void Free(CTrigger* trigger) {
    // Triggers are built by placement new in pool memory, so the destructor has to run by hand
    // before the block goes back to the pool.
    trigger->~CTrigger();
    State().pool.Free(trigger);
}

void Deliver(CTrigger* trigger) {
    // An agent id takes precedence over a callback. If the agent's view can no longer be found,
    // the event is dropped without a log line, and the trigger is still freed by the caller.
    if (trigger->m_agentId) {
        if (CAgent* view = ManagerFindAgent(trigger->m_agentId))
            view->TriggerFired(trigger);
    } else if (trigger->m_callback) {
        trigger->m_callback(trigger);
    }
}

// Marks, delivers, takes out of the queue and the owner's list, frees.
void FireAndFree(CTrigger* trigger) {
    // Set before delivery, so that a receiver calling AvTriggerCancel on this same trigger unlinks
    // it but does not free it; the free below stays the single one.
    trigger->m_fired = 1;
    Deliver(trigger);
    State().queue.Remove(trigger);
    trigger->m_ownerLink.Unlink();
    Free(trigger);
}

}  // namespace

namespace IAgentView {

CTrigger::CTrigger() = default;

CTrigger::~CTrigger() {
    while (ActionChar* action = m_actions.Head())
        m_actions.Unlink(action);
    m_ownerLink.Unlink();
}

}  // namespace IAgentView

ActionChar* AvActionCreate(uint32_t code, uint32_t sequence) {
    ActionChar* action = new (State().actions.Alloc(sizeof(ActionChar), "IAgentView::ActionChar")) ActionChar;
    action->code = code;
    action->sequence = sequence;
    return action;
}

void AvActionFree(ActionChar* action) {
    action->~ActionChar();
    State().actions.Free(action);
}

void AvTriggerStartup() {
    State().clock = 0.0;
}

void AvTriggerShutdown() {
    TriggerState& state = State();
    // Free leaves the queue to the destructor. The loop ends just because each destroyed trigger
    // gives up its place at the top.
    while (CTrigger* trigger = state.queue.Top())
        Free(trigger);
    delete s_state;
    s_state = nullptr;
}

CTrigger* AvTriggerCreate(uint32_t type, float delay, uint32_t value, void* object, uint32_t agentId) {
    TriggerState& state = State();
    CTrigger* trigger = new (state.pool.Alloc(sizeof(CTrigger), "IAgentView::CTrigger")) CTrigger;
    // The sum is rounded to float, so its steps widen as the clock grows: near 100000 seconds they
    // are 1/128 of a second apart.
    trigger->m_fireTime = (float)state.clock + delay;
    trigger->m_type = type;
    trigger->m_value = value;
    trigger->m_object = object;
    trigger->m_agentId = agentId;
    state.queue.Add(trigger);
    return trigger;
}

CTrigger* AvTriggerCreateCallback(uint32_t type, float delay, uint32_t value, void* object,
                                  CTrigger::Callback callback) {
    CTrigger* trigger = AvTriggerCreate(type, delay, value, object, 0);
    trigger->m_callback = callback;
    return trigger;
}

void AvTriggerUpdate(float elapsedSeconds) {
    TriggerState& state = State();
    state.clock += elapsedSeconds;
    // The top is read again on each pass because a receiver may have queued or cancelled triggers
    // meanwhile.
    while (CTrigger* trigger = state.queue.Top()) {
        // A trigger due exactly at the clock fires now. The queue is ordered by fire time, so the
        // first later one ends the pass.
        if ((double)trigger->m_fireTime > state.clock)
            break;
        FireAndFree(trigger);
    }
}

void AvTriggerFire(CTrigger* trigger) {
    FireAndFree(trigger);
}

void AvTriggerCancel(CTrigger* trigger) {
    State().queue.Remove(trigger);
    trigger->m_ownerLink.Unlink();
    if (!trigger->m_fired)
        Free(trigger);
}

double AvTriggerGetClock() {
    return State().clock;
}
