// Stand-ins for what the game view and its camera ask of modules that are
// not in the program yet. Each logs once the first time it is used.
//
// The camera reads the agents through the agent view, whose character views
// are not built yet: until then it reads the engine agents themselves (their
// position on the ground, a standing height of 100). Whether the player moved
// lately and the eye inside the character are not kept by the character
// client yet. The skill windows' type texts come with their screens.
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"
#include "sk/agentview/AgentView.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmSk.h"

namespace {

constexpr float STANDING_HEIGHT = 100.0f;

bool Known(uint32_t agent) {
    uint32_t def = 0;
    void*    data = nullptr;
    return agent && AgentGetDef(agent, &def, &data);
}

bool AgentValid(uint32_t agent) {
    NOT_YET("AvValidate");
    return Known(agent);
}

MathVec3 AgentPosition(uint32_t agent) {
    AgentPoint p = {};
    if (Known(agent))
        AgentGetPosition(agent, &p);
    float z = MapIsCreated() ? MapGetAltitude(PathPoint{p.x, p.y, p.plane, nullptr}, 1.0f) : 0.0f;
    return {p.x, p.y, z};
}

MathVec2 AgentFacing(uint32_t agent) {
    AgentVec2 v = {1, 0};
    if (Known(agent))
        AgentGetDirection(agent, &v);
    return {v.x, v.y};
}

float    AgentHeight(uint32_t) { return STANDING_HEIGHT; }
uint32_t AgentStatus(uint32_t) { return 0; }
uint32_t AgentTeam(uint32_t agent) { return Known(agent) ? AgentGetTeamToken(agent) : 0; }
void     AgentAlpha(uint32_t, uint8_t) { NOT_YET("AvSetAlpha"); }
void     AgentEnum(uint32_t, TArray<uint32_t>*) { NOT_YET("AvEnumAgents"); }
void     AgentsInRect(const float*, uint32_t, TArray<uint32_t>*) { NOT_YET("AvQueryAgentsInRect"); }

bool Segment(const MathVec3&, const MathVec3&, uint32_t, float*) {
    NOT_YET("MapIntersectSegment");
    return false;
}

bool MovedRecently(uint32_t) { return false; }
void CameraInside(uint32_t) {}

bool Cinematic(float, MathVec3*, MathVec3*, float*, uint32_t*) {
    NOT_YET("CinematicCliGetCamera");
    return false;
}

void LocalMessage(const wchar_t*) { NOT_YET("GmCam local message"); }

}  // namespace

void MainCamWorldStandIns(GmCamWorld* world) {
    world->agentIsValid = AgentValid;
    world->agentGetPosition = AgentPosition;
    world->agentGetFacing = AgentFacing;
    world->agentGetHeight = AgentHeight;
    world->agentGetCharStatus = AgentStatus;
    world->agentGetTeamToken = AgentTeam;
    world->viewAgent = AvGetViewAgent;
    world->agentSetAlpha = AgentAlpha;
    world->agentEnum = AgentEnum;
    world->agentQueryRect = AgentsInRect;
    world->mapIntersectSegment = Segment;
    world->charMovedRecently = MovedRecently;
    world->charSetCameraInside = CameraInside;
    world->cinematicGetCamera = Cinematic;
    world->showLocalMessage = LocalMessage;
}

// --- The skill windows --------------------------------------------------------------------

uint32_t GmSkGetTypeTextId(uint32_t, uint32_t) {
    NOT_YET("GmSkGetTypeTextId");
    return 1;
}

// --- The agent view's picking and selection ----------------------------------------------

// Nothing is under the cursor until the agent view picks its views.
uint32_t AvPickAgent(uint32_t, const MathVec2&) {
    NOT_YET("AvPickAgent");
    return 0;
}
void AvSetHoverAgent(uint32_t) { NOT_YET("AvSetHoverAgent"); }
