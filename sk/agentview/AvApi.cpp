// The agent view's start, stop and per-frame driver, and the disabling
// entry points.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

void AvStartup() {
    AvSeqRegisterFallbacks();
    ManagerStartup();
    AvMapStartup();
    AvDecalStartup();
    AvFootprintStartup();
    AvShadowStartup();
    AvCharStartup();
    AvSelectStartup();
    AvSoundStartup();
    AvMusicStartup();
    AvTriggerReset();
}

void AvShutdown() {
    AgentClearAll(1);
    AvFreeActionPoints();
    AvGhostShutdown();
    AvStreakShutdown();
    AvProjectileShutdown();
    AvMusicShutdown();
    AvSoundShutdown();
    AvTriggerShutdown();
    AvSelectShutdown();
    AvFlagShutdown();
    AvItemPendingShutdown();
    AvCharShutdown();
    AvMannequinShutdown();
    CharAnimShutdown();
    AvGadgetDropShutdown();
    AvShadowShutdown();
    AvFootprintShutdown();
    AvDecalShutdown();
    AvMapShutdown();
    AvActionPoolShutdown();
    ManagerShutdown();
}

void AvUpdate(float elapsedSeconds) {
    if (!(elapsedSeconds > 0.0f))
        return;
    AgentAdvance((uint32_t)lroundf(elapsedSeconds * 1000.0f));
    AvCharPendingGhostStep();
    AvDecalUpdate(elapsedSeconds);
    AvMusicUpdate();
    AvTriggerUpdate(elapsedSeconds);
    ManagerUpdate(elapsedSeconds);
    AvSelectUpdate();
    AvShadowUpdate();
}

void AvDisable() {
    ManagerDisable();
}

void AvEnable() {
    ManagerEnable();
}

void AvSetViewAgent(uint32_t agentId) {
    ManagerSetViewAgent(agentId);
    AvBroadcast(UI_MSG_VIEW_AGENT_CHANGED, &agentId);
}

uint32_t AvGetViewAgent() {
    return ManagerGetViewAgent();
}

bool AvValidate(uint32_t agentId) {
    return ManagerFindAgent(agentId) && AgentIsValid(agentId);
}

void AvGetMoveVector(MathVec2* out, uint32_t agentId) {
    *out = MathVec2{0.0f, 0.0f};
    if (IAgentView::CAgent* view = ManagerFindAgent(agentId)) {
        MathVec3 velocity;
        view->GetVelocity(&velocity);
        *out = MathVec2{velocity.x, velocity.y};
    }
}
