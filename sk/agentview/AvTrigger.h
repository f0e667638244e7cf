// Agent-view triggers: one-shot timed events on the trigger clock, handed at
// their fire time to an agent's view (its TriggerFired slot) or to a
// function. All triggers sit in one priority queue ordered by fire time; the
// clock starts at 0 with the agent view and advances with every frame.
// Game thread.
#pragma once
#include "base/rtl/List.h"
#include "base/rtl/Offset.h"
#include "base/rtl/PriQueue.h"

#include <cstdint>

namespace IAgentView {

struct ActionChar;

// A queued change of what a character shows (AvCharAction.h): on the
// character's effect queue and, while it waits for an action's trigger, on
// that action's effect list.
struct EffectChar {
    uint32_t          code = 0;
    uint32_t          agentId = 0;
    ActionChar*       action = nullptr;
    TLink<EffectChar> queueLink;
    TLink<EffectChar> effectLink;
    uint32_t          p[6] = {};
    uint8_t           extra[2] = {};
};

// A queued action as a trigger carries it: the character view's actions and
// the ghosts' sequence changes. A trigger does not own its actions. The
// character's actions (AvCharAction.h) also sit on its queue and on the
// global sequence, and carry the effects bound to them.
struct ActionChar {
    TLink<ActionChar> m_triggerLink;
    uint32_t          code;
    uint32_t          sequence;
    uint32_t          agentId = 0;
    float             time = 0.0f;
    TLink<ActionChar> queueLink;
    TLink<ActionChar> sequenceLink;
    TList<EffectChar> effects{ RtlMemberOffset(&EffectChar::effectLink) };
    uint32_t          p[6] = {};
    void            (*function)() = nullptr;
};

// The fire-time record of a trigger.
class CPriorityFireTime : public CPriority {
public:
    float m_fireTime = 0.0f;
    static bool Before(const CPriorityFireTime& a, const CPriorityFireTime& b) { return a.m_fireTime < b.m_fireTime; }
};

class CTrigger : public CPriorityFireTime {
public:
    typedef void (*Callback)(CTrigger* trigger);

    CTrigger();
    // Unlinks the actions (without freeing them), the owner link and the
    // queue place.
    ~CTrigger() override;

    uint32_t GetType() const { return m_type; }
    float    GetFireTime() const { return m_fireTime; }

    TLink<CTrigger>  m_ownerLink;
    uint32_t         m_agentId = 0;
    uint32_t         m_fired = 0;
    uint32_t         m_type = 0;
    Callback         m_callback = nullptr;
    uint32_t         m_value = 0;
    void*            m_object = nullptr;
    TList<ActionChar> m_actions{ RtlMemberOffset(&ActionChar::m_triggerLink) };
};

}  // namespace IAgentView

// The receivers' trigger types of the ghosts.
enum : uint32_t {
    TRIGGER_TYPE_GHOST_DESTROY_FINAL = 11,
    TRIGGER_TYPE_GHOST_DESTROY_START = 12,
    TRIGGER_TYPE_SEQUENCE_CHANGE     = 17,
};

// Action code of a ghost's sequence change.
constexpr uint32_t ACTION_GHOST_CHANGE_SEQUENCE = 28;

// Actions from the agent view's pool.
IAgentView::ActionChar* AvActionCreate(uint32_t code, uint32_t sequence);
void                    AvActionFree(IAgentView::ActionChar* action);

void AvTriggerStartup();
// Destroys every queued trigger and releases the pool.
void AvTriggerShutdown();
// Queued at clock + delay (in single precision). The caller links it into
// its own list (m_ownerLink) when it may cancel it.
IAgentView::CTrigger* AvTriggerCreate(uint32_t type, float delay, uint32_t value, void* object, uint32_t agentId);
IAgentView::CTrigger* AvTriggerCreateCallback(uint32_t type, float delay, uint32_t value, void* object,
                                              IAgentView::CTrigger::Callback callback);
// Advances the clock and delivers every trigger that is due, including those
// its receivers queue on the way.
void AvTriggerUpdate(float elapsedSeconds);
// Delivers at once and frees the trigger.
void AvTriggerFire(IAgentView::CTrigger* trigger);
// Frees a trigger that has not fired; one being delivered is left to its
// delivery, which frees it afterwards.
void   AvTriggerCancel(IAgentView::CTrigger* trigger);
double AvTriggerGetClock();
