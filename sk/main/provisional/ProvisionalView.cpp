// Stand-ins for what the game view and its camera ask of modules that are
// not in the program yet. Each logs once the first time it is used.
//
// The agents' team waits for the agent view's module that keeps it.
// Whether the player moved lately and the eye inside the character are not
// kept by the character client yet, nor does the mission client know the
// chapter of the current mission. The observer's automatic-choice panel
// comes with its screen. Post-processing has no
// brightness fade or glow yet. The mission client does
// not keep the district the player is in yet.
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmHelpGuide.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/GmViewWorldMsg.h"

namespace {

bool Known(uint32_t agent) {
    uint32_t def = 0;
    void*    data = nullptr;
    return agent && AgentGetDef(agent, &def, &data);
}

uint32_t AgentTeam(uint32_t agent) {
    NOT_YET("the agents' team");
    return Known(agent) ? AgentGetTeamToken(agent) : 0;
}

bool MovedRecently(uint32_t) {
    NOT_YET("CharCliMovedRecently");
    return false;
}
void CameraInside(uint32_t) { NOT_YET("CharCliSetCameraInside"); }

bool Cinematic(float, MathVec3*, MathVec3*, float*, uint32_t*) {
    NOT_YET("CinematicCliGetCamera");
    return false;
}

void LocalMessage(const wchar_t*) { NOT_YET("GmCam local message"); }

}  // namespace

void MainCamWorldStandIns(GmCamWorld* world) {
    world->agentGetTeamToken = AgentTeam;
    world->charMovedRecently = MovedRecently;
    world->charSetCameraInside = CameraInside;
    world->cinematicGetCamera = Cinematic;
    world->showLocalMessage = LocalMessage;
}

// --- The mission's chapter ----------------------------------------------------------------

// The mission client does not know the chapters of missions yet: no mission
// is of chapter 5, so the skills of type 29 keep their type line.
bool MissionCliIsChapterFive() {
    NOT_YET("MissionCliIsChapterFive");
    return false;
}

// --- Post-processing's missing effects -------------------------------------------------------

void GmViewScreenBrightness(float, float) { NOT_YET("the brightness fade"); }
void GmViewScreenGlow(float, float, float) { NOT_YET("the glow"); }

// The mission client keeps no district yet (no server message read so far
// names it): no language and district 0 until it does.
uint32_t MissionCliGetDistrictLanguage() {
    NOT_YET("MissionCliGetDistrictLanguage");
    return 18;  // no language
}
uint32_t MissionCliGetDistrictInstance() {
    NOT_YET("MissionCliGetDistrictInstance");
    return 0;
}
