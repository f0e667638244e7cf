// The agent view's figure of an agent for the interface's dolls.
#include "sk/agentview/AgentView.h"

bool AvGetModel(uint32_t agentId, HModel* model, uintptr_t* composite) {
    return AvCreateCharPortrait(agentId, model, composite);
}
