// The worlds' timer queues and the notification queue.
//
// A timer queue is a heap of agent timers ordered by target time (signed
// difference) then key, with the world's time. Advancing fires every timer
// that falls due, in order, flushing the notification queue before each
// look at the heap; a timer that fires must leave the head (an agent
// reschedules itself or leaves the queue).
//
// Notifications collect in the current of two buffers and are handed to the
// agents' callbacks by Flush, in at most two rounds: records that callbacks
// queue meanwhile wait for the next flush. After a callback for a removal,
// both worlds' objects of that id are deleted.
#include "engine/agent/AgentPrivate.h"
#include "base/os/Err.h"

CAgentTimerQueue::CAgentTimerQueue() {
    m_heap.SetLinkOffset(PRIQUEUE_BASE_OFFSET(CAgentTimer, CAgentPriority));
}

void CAgentTimerQueue::Insert(CAgentTimer* timer) {
    if (timer->IsLinked())
        m_heap.Remove(timer);
    m_heap.Add(timer);
    ASSERT((int32_t)(timer->GetTargetMs() - m_time) >= 0);
    ASSERT(!m_errorRepsAtTime || ((int32_t)(timer->GetTargetMs() - m_time) > 0));
}

int32_t CAgentTimerQueue::Advance(uint32_t elapsedMs) {
    ASSERT((int32_t)elapsedMs >= 0);
    ASSERT(!m_advancing);
    m_advancing = 1;
    // A timer that keeps firing at the same time is a fault. The limits grow
    // with the queue as the time is reached, so that however many agents
    // the server makes, each may fire a few times at one time.
    uint32_t repsAtTime = 0;
    uint32_t slack = 4 * m_heap.Count();
    AgentContext* context = AgentContextGet();
    for (;;) {
        context->notifyQueue.Flush();
        CAgentTimer* timer = m_heap.Top();
        if (!timer)
            break;
        uint32_t delay = timer->GetTargetMs() - m_time;
        if (!delay) {
            ++repsAtTime;
            if (repsAtTime > m_peakRepsAtTime)
                m_peakRepsAtTime = repsAtTime;
            m_errorRepsAtTime = repsAtTime >= 0xC00 + slack;
            ASSERT(repsAtTime < 0x1000 + slack);
            timer->Fire();
            continue;
        }
        ASSERT((int32_t)delay >= 0);
        if (delay > elapsedMs)
            break;
        m_time += delay;
        elapsedMs -= delay;
        repsAtTime = 0;
        slack = 4 * m_heap.Count();
        m_errorRepsAtTime = 0;
        timer->Fire();
    }
    if (elapsedMs) {
        m_time += elapsedMs;
        m_errorRepsAtTime = 0;
    }
    m_advancing = 0;
    CAgentTimer* next = m_heap.Top();
    if (!next)
        return -1;
    uint32_t delay = next->GetTargetMs() - m_time;
    ASSERT(delay);
    return (int32_t)delay;
}

void CAgentTimerQueue::SetTime(uint32_t time) {
    uint32_t shift = time - m_time;
    for (uint32_t i = 0; i < m_heap.Count(); ++i)
        m_heap[i]->m_targetMs += shift;
    m_time = time;
}

// --- Notifications ---------------------------------------------------------------

void CAgentNotifyQueue::Register(uint32_t slot, AgentNotifyProc func, void* defData) {
    ASSERT(func);
    AgentGrowTo(&m_entries, slot);
    m_entries[slot] = { func, defData };
}

void CAgentNotifyQueue::Unregister(uint32_t slot) {
    if (slot < m_entries.Count())
        m_entries[slot] = { nullptr, nullptr };
}

const AgentNotifyEntry* CAgentNotifyQueue::Entry(uint32_t slot) const {
    return slot < m_entries.Count() ? &m_entries[slot] : nullptr;
}

void CAgentNotifyQueue::Queue(uint32_t kind, const CAgent* agent, const CAgent* other, uint32_t value) {
    ASSERT(agent);
    const CAgent* sync = AgentFind(WORLD_SYNC, agent->GetId());
    if (sync && sync->IsDestroying())
        return;
    if (other) {
        const CAgent* otherSync = AgentFind(WORLD_SYNC, other->GetId());
        if (otherSync && otherSync->IsDestroying())
            return;
    }
    const AgentNotifyEntry* entry = Entry(agent->m_slot);
    ASSERT(entry && entry->func);
    Record record = {};
    record.func = entry->func;
    record.notify.kind = kind;
    record.notify.agentId = agent->GetId();
    record.notify.agentDef = agent->GetDef();
    record.notify.defData = entry->defData;
    if (other) {
        const AgentNotifyEntry* otherEntry = Entry(other->m_slot);
        record.notify.otherId = other->GetId();
        record.notify.otherDef = other->GetDef();
        record.notify.otherDefData = otherEntry ? otherEntry->defData : nullptr;
    }
    record.notify.value = value;
    m_buffers[m_current].Add(record);
}

void CAgentNotifyQueue::Deliver(uint32_t buffer) {
    TArray<Record>& records = m_buffers[buffer];
    // A flush nested inside a callback goes on where this one is.
    while (m_delivered[buffer] < records.Count()) {
        Record record = records[m_delivered[buffer]++];
        record.func(&record.notify);
        if (record.notify.kind == AGENT_NOTIFY_REMOVED) {
            // Each object leaves its world's table as it is deleted.
            for (uint32_t world = 0; world < AGENT_WORLDS; ++world) {
                CAgent* agent = AgentFind(world, record.notify.agentId);
                ASSERT(agent);
                delete agent;
            }
        }
    }
    records.Trim(0);
    m_delivered[buffer] = 0;
}

void CAgentNotifyQueue::Flush() {
    Deliver(m_current ^ 1);
    if (m_buffers[m_current].Count()) {
        m_current ^= 1;
        Deliver(m_current ^ 1);
    }
}

// --- Visibility levels --------------------------------------------------------------

uint32_t CAgentVisibility::Level(uint32_t observer, uint32_t other) const {
    if (observer >= m_rows.Count())
        return 0;
    const TArray<uint32_t>& row = m_rows[observer];
    uint32_t word = other >> 4;
    return word < row.Count() ? (row[word] >> ((other & 15) * 2)) & 3 : 0;
}

void CAgentVisibility::SetLevel(uint32_t observer, uint32_t other, uint32_t level) {
    ASSERT(level <= 3);
    if (!level && !Level(observer, other))
        return;
    if (observer >= m_rows.Count())
        m_rows.Resize(observer + 1, observer + 1);
    TArray<uint32_t>& row = m_rows[observer];
    uint32_t word = other >> 4;
    AgentGrowTo(&row, word);
    uint32_t shift = (other & 15) * 2;
    row[word] = (row[word] & ~(3u << shift)) | (level << shift);
}

void CAgentVisibility::Clear(uint32_t slot) {
    if (slot < m_rows.Count())
        m_rows[slot].SetCount(0);
    for (uint32_t observer = 0; observer < m_rows.Count(); ++observer)
        SetLevel(observer, slot, 0);
}
