// The agents' dot colours (AgentView.h), by the allegiance of their
// character views.
#include "sk/agentview/AgentView.h"

uint32_t AvGetAgentColor(uint32_t agentId) {
    static const uint32_t s_colors[8] = {0xFFFFFFFF, 0xFF40E048, 0xFFC8C8C8, 0xFFF03C28,
                                         0xFF50A0FF, 0xFF90F0A0, 0xFFF0D23C, 0xFFFFFFFF};
    const uint32_t allegiance = AvGetAllegiance(agentId);
    return s_colors[allegiance < 8 ? allegiance : 0];
}
