// Cinematic mode, and the character entry points of the team colour, the
// level and the alert refresh.
// Game thread.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"

using IAgentView::CChar;

namespace {

// Blob shadows only while a cinematic runs.
constexpr uint32_t CINEMATIC_SHADOW_PREF = 1;

// The shadow setting in force when the cinematic began.
uint32_t s_savedShadowPref = 3;

template <typename F>
void ForEachChar(F f) {
    for (uint32_t id = 1; id < ManagerGetCount(); ++id) {
        if (CChar* view = static_cast<CChar*>(AvFindChar(id)))
            f(view);
    }
}

}  // namespace

uint32_t AvCharClientWeapon(uint32_t agentId, uint32_t slot) {
    const AvGameProcs& game = AvGame();
    return game.charProperty ? game.charProperty(agentId, slot) : 0;
}

void AvBeginCinematic() {
    ManagerSetFlags(AV_MANAGER_CINEMATIC);
    ManagerDisable();
    s_savedShadowPref = AvShadowGetPref();
    AvShadowSetPref(CINEMATIC_SHADOW_PREF);
}

void AvEndCinematic() {
    ManagerClearFlags(AV_MANAGER_CINEMATIC);
    ManagerEnable();
    ForEachChar([](CChar* view) {
        view->LeaveScripted();
        uint32_t agentId = view->GetAgentId();
        for (uint32_t slot = 0; slot < 2; ++slot) {
            if (uint32_t item = AvCharClientWeapon(agentId, slot))
                AvCharSetWeaponSet(agentId, slot, item);
        }
    });
    AvShadowSetPref(s_savedShadowPref);
}

bool AvIsCinematic() {
    return ManagerTestFlags(AV_MANAGER_CINEMATIC) != 0;
}

void AvRefreshCharAlert(uint32_t agentId) {
    if (AvMapGetKind() == AV_MAP_OUTPOST)
        return;
    if (CChar* view = static_cast<CChar*>(AvFindChar(agentId)))
        view->RecomputePartyFlag();
}

void AvRefreshAllCharAlerts() {
    if (AvMapGetKind() == AV_MAP_OUTPOST)
        return;
    ForEachChar([](CChar* view) { view->RecomputePartyFlag(); });
}
