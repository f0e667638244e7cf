// Clearing both worlds (its own file: the client's start-up tests put a
// recording in its place).
#include "engine/agent/AgentPrivate.h"
#include "base/os/win32/exe/Err.h"

void AgentClearAll(uint32_t advance) {
    AgentContext* context = AgentContextGet();
    if (advance)
        AgentAdvance(0);
    ++context->apiClearing;
    for (uint32_t world = 0; world < AGENT_WORLDS; ++world) {
        TArray<CAgent*>& agents = context->world[world].agentArray;
        for (uint32_t id = agents.Count(); id-- > 0;) {
            if (id < agents.Count() && agents[id] && !agents[id]->IsDestroying())
                agents[id]->RemoveFromWorld();
        }
    }
    if (advance)
        AgentAdvance(0);
    ASSERT(context->apiClearing);
    --context->apiClearing;
}
