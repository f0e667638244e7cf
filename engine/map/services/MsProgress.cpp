// Load progress ranges.
#include "engine/map/services/MsProgress.h"

// Keeps a stack of ranges over one shared base: a push carves its range upwards from the base and
// a pop advances the base to that range's end, so successive pushes lie end to end.
void MsProgress::Init(MsProgressProc callback, uintptr_t user) {
    m_callback = callback;
    m_user = user;
    m_value = m_base = m_lastReported = 0;
    m_tasks.SetCount(0);
    m_tasks.Add({0, 1});
}

void MsProgress::Push(float cost) {
    ASSERT(cost <= 1.0f);
    ASSERT(m_tasks.Count());
    const MsProgressRange& top = *m_tasks.Top();
    float span = top.end - top.start;
    // After Push(0.5) and Pop, another Push(0.5) covers 0.5..1.
    m_tasks.Add({m_base, m_base + cost * span});
}

void MsProgress::Pop() {
    ASSERT(m_tasks.Count() > 1);
    m_value = m_base = m_tasks.Top()->end;
    m_tasks.Pop();
    if (m_callback) {
        m_lastReported = m_value;
        m_callback(m_user, m_value);
    }
}

void MsProgress::Rewind() {
    ASSERT(m_tasks.Count());
    m_value = m_base = m_tasks.Top()->start;
    if (m_callback) {
        m_lastReported = m_value;
        m_callback(m_user, m_value);
    }
}
