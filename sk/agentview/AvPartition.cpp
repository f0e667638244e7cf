// The agent views' partition: a list of circles.
#include "sk/agentview/AvPartition.h"
#include "sk/agentview/AvAgent.h"
#include "base/os/Err.h"

// Stores one circle per placed view in an unordered array, and each view holds its own array
// index, with 0xFFFFFFFF for not placed. Placing, removing and clearing keep index and array in
// step. Create empties the array without resetting those indices, so placed views must be let go
// first through Clear or Destroy.
void CAvPartition::Create(const AgentRect& bounds, uint32_t) {
    m_bounds = bounds;
    m_tags.SetCount(0);
}

void CAvPartition::PlaceTagCircle(IAgentView::CAgent* view, float x, float y, float radius) {
    if (view->m_partitionIndex == 0xFFFFFFFF)
        view->m_partitionIndex = m_tags.Add({ view, x, y, radius });
    else
        m_tags[view->m_partitionIndex] = { view, x, y, radius };
}

void CAvPartition::RemoveTag(IAgentView::CAgent* view) {
    uint32_t index = view->m_partitionIndex;
    if (index == 0xFFFFFFFF)
        return;
    ASSERT(m_tags[index].view == view);
    // The last tag fills the gap, so its view needs the new index. When the removed tag is itself
    // the last, this rewrites its own index, which is why the reset to 0xFFFFFFFF comes
    // afterwards.
    m_tags[index] = m_tags[m_tags.Count() - 1];
    m_tags[index].view->m_partitionIndex = index;
    m_tags.Pop();
    view->m_partitionIndex = 0xFFFFFFFF;
}

void CAvPartition::Gather(const AgentRect& rect, TArray<IAgentView::CAgent*>* views) const {
    for (const Tag& tag : m_tags) {
        if (tag.x + tag.radius >= rect.x0 && tag.x - tag.radius <= rect.x1 && tag.y + tag.radius >= rect.y0 &&
            tag.y - tag.radius <= rect.y1)
            views->Add(tag.view);
    }
}

int32_t CAvPartition::MarkVisible() {
    ++m_frameStamp;
    for (const Tag& tag : m_tags)
        tag.view->m_visStamp[0] = m_frameStamp;
    return m_frameStamp;
}

void CAvPartition::Clear() {
    for (const Tag& tag : m_tags)
        tag.view->m_partitionIndex = 0xFFFFFFFF;
    m_tags.SetCount(0);
}

void CAvPartition::Destroy() {
    Clear();
    m_bounds = {};
}
