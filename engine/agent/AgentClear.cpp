// Clearing both worlds (its own file: the client's start-up tests put a
// recording in its place).
#include "engine/agent/AgentPrivate.h"
#include "base/os/Err.h"

void AgentClearAll(uint32_t advance) {
    AgentContext* context = AgentContextGet();
    if (advance)
        AgentAdvance(0);
    ++context->apiClearing;
    for (uint32_t world = 0; world < AGENT_WORLDS; ++world) {
        for (uint32_t id = context->ids.Prev(AGENT_ID_LIMIT); id; id = context->ids.Prev(id)) {
            CAgent* agent = AgentFind(world, id);
            if (agent && !agent->IsDestroying())
                agent->RemoveFromWorld();
        }
    }
    if (advance)
        AgentAdvance(0);
    ASSERT(context->apiClearing);
    --context->apiClearing;
}
