// The spatial partition of the agent views: tags placed as circles, gathered
// by rectangle, and marked visible once a frame. Until the map's partition
// and its visibility maps are drawn, every tag counts as visible in the main
// view and none in the reflection. Game thread.
#pragma once
#include "engine/agent/Agent.h"
#include "base/rtl/Array.h"

#include <cstdint>

namespace IAgentView {
class CAgent;
}

class CAvPartition {
public:
    void    Create(const AgentRect& bounds, uint32_t chunkTileSize);
    // Places (or moves) a view's tag.
    void    PlaceTagCircle(IAgentView::CAgent* view, float x, float y, float radius);
    void    RemoveTag(IAgentView::CAgent* view);
    // The views whose circles touch the rectangle, each once.
    void    Gather(const AgentRect& rect, TArray<IAgentView::CAgent*>* views) const;
    // Advances the frame stamp and stamps the views of the visible cells;
    // returns the new stamp.
    int32_t MarkVisible();
    void    Clear();
    void    Destroy();

private:
    struct Tag {
        IAgentView::CAgent* view;
        float               x, y, radius;
    };
    TArray<Tag> m_tags;
    AgentRect   m_bounds = {};
    int32_t     m_frameStamp = 0;
};
