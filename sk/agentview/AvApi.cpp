// The agent view's start, stop and per-frame driver, and the disabling
// entry points.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvTrigger.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

// Drives the agent view's modules in a fixed order and answers questions about an agent from the
// view found under its id. Each query looks the view up anew, and without one the bool getters
// leave their output untouched while the others return a fixed default. Creating a character
// replaces whatever view holds the id and broadcasts only afterwards. AvStartup has to run first,
// because creation does nothing until AvCharStartup has made the stand-alone view.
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
    AvTriggerStartup();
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
    // Deletes the stand-alone view, whose destructor still calls AvShadowClose, so this comes
    // before AvShadowShutdown.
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
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(elapsedSeconds > 0.0f))
        return;
    // Agents advance in whole milliseconds, the modules below in float seconds: 0.0167 s becomes
    // 17 ms here, and a step under half a millisecond becomes 0.
    AgentAdvance((uint32_t)lroundf(elapsedSeconds * 1000.0f));
    AvCharPendingGhostStep();
    AvDecalUpdate(elapsedSeconds);
    AvMusicUpdate(elapsedSeconds);
    AvTriggerUpdate(elapsedSeconds);
    ManagerUpdate(elapsedSeconds);
    AvSelectUpdate(elapsedSeconds);
    AvShadowUpdate();
}

bool AvGetPosition(MathVec3* out, uint32_t agentId) {
    IAgentView::CAgent* view = ManagerFindAgent(agentId);
    if (view)
        *out = view->GetPosition();
    return view != nullptr;
}

bool AvGetDirection(MathVec2* out, uint32_t agentId) {
    IAgentView::CAgent* view = ManagerFindAgent(agentId);
    if (view)
        *out = view->GetFacing();
    return view != nullptr;
}

bool AvGetHeight(float* out, uint32_t agentId) {
    IAgentView::CAgent* view = ManagerFindAgent(agentId);
    if (view)
        *out = view->GetHeight();
    return view != nullptr;
}

uint32_t AvGetType(uint32_t agentId) {
    IAgentView::CAgent* view = ManagerFindAgent(agentId);
    return view ? view->GetType() : 0;
}

uint32_t AvGetAllegiance(uint32_t agentId) {
    IAgentView::CAgent* view = AvFindChar(agentId);
    // 7 stands for no character view; it lies just past the 1 to 6 that CChar::FilterTest has bits
    // for.
    return view ? ((IAgentView::CChar*)view)->GetAllegiance() : 7;
}

uint32_t AvGetCharPlayer(uint32_t agentId) {
    IAgentView::CAgent* view = AvFindChar(agentId);
    return view ? ((IAgentView::CChar*)view)->GetPlayerNumber() : 0;
}

uint32_t AvGetCharStatus(uint32_t agentId) {
    IAgentView::CAgent* view = AvFindChar(agentId);
    // Reads the view's own copy, so an agent with a pooled record but no view gives 0.
    return view ? ((IAgentView::CChar*)view)->GetDataVisible().status : 0;
}

void AvRender(float elapsedSeconds, TArray<HGrModel>* drawList, uint32_t* startCount, uint32_t* addedCount) {
    *startCount = drawList->Count();
    *addedCount = ManagerRender(elapsedSeconds, drawList);
}

void AvDisable() {
    ManagerDisable();
}

void AvEnable() {
    ManagerEnable();
}

void AvSetViewAgent(uint32_t agentId) {
    ManagerSetViewAgent(agentId);
    // Sent after the change, so a listener that calls AvGetViewAgent gets the new id.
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

// --- Character views ----------------------------------------------------------------

namespace {

void CreateChar(uint32_t agentId, uint32_t appearance, uint32_t playerId) {
    if (!agentId || !AvCharGetStandAlone())
        return;
    if (agentId >= AV_AGENT_ID_LIMIT) {
        LogMsg(2, "AvCreateChar: %#x is not an agent id", agentId);
        return;
    }
    // The old view goes before the new one is built: a character's destructor may reset the pooled
    // record of this id, which the new constructor reads.
    if (IAgentView::CAgent* old = ManagerFindAgent(agentId))
        ManagerDestroyAgent(old);
    ManagerAddAgent(new IAgentView::CChar(agentId, appearance, AvGame().charAllegiance(agentId), playerId));
    AvSelectRestoreAgent(agentId);
    AvBroadcast(UI_MSG_AGENT_CHAR_CREATED, &agentId);
}

}  // namespace

void AvCreateChar(uint32_t agentId, uint32_t appearance) {
    CreateChar(agentId, appearance, 0);
}

void AvCreatePlayerChar(uint32_t agentId, uint32_t appearance, uint32_t playerId) {
    CreateChar(agentId, appearance, playerId);
}

void AvDestroyChar(uint32_t agentId) {
    if (IAgentView::CAgent* view = AvFindChar(agentId))
        ManagerDestroyAgent(view);
    // Sent even when no character view was found, so listeners must accept ids they do not know.
    AvBroadcast(UI_MSG_AGENT_REMOVED, &agentId);
}
