// Collision prediction: the obstacle and contact events of moving agents.
#include "engine/agent/AgentPrivate.h"

bool CAgent::ObstacleCheck(uint32_t, const AgentPoint&) {
    m_timeObstacleEvent = 0;
    return false;
}

bool CAgent::ContactCheck(uint32_t, const AgentPoint&, bool, bool) {
    m_timeRadiusEvent = 0;
    return false;
}

void CAgent::NeighbourUpdate(uint32_t, const AgentPoint&, bool, bool) {}

bool CAgent::WayClear(const AgentPoint&, const AgentPoint&) {
    return true;
}
