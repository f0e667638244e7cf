// The camera's world table in the program (and the sound environment's map
// queries): the agent view answers where the agents stand, their facing,
// height and status, the view agent, which agents pass a filter (or stand in
// a rectangle), and fades them; the map the rectangle, altitudes, the ground
// under a segment, the solids that cut the camera's (or a sound's) line of
// sight and the terrain's update budget; the
// character client its map markers; the mission client the mission; the
// preferences their flags; the character client keeps the camera direction.
// Game thread.
#include "sk/main/MainPrivate.h"
#include "base/rtl/Rand.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"
#include "engine/sound/sndenv.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmCam.h"

namespace {

// An agent without a view stands at the origin, facing along x, 100 high.
MathVec3 Position(uint32_t agent) {
    MathVec3 p = {};
    AvGetPosition(&p, agent);
    return p;
}

MathVec2 Facing(uint32_t agent) {
    MathVec2 f = {1, 0};
    AvGetDirection(&f, agent);
    return f;
}

float Height(uint32_t agent) {
    float h = 100.0f;
    AvGetHeight(&h, agent);
    return h;
}

bool Rect(float rect[4]) {
    if (!MapIsCreated()) {
        rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
        return false;
    }
    MapGetRect(rect);
    return true;
}

float Altitude(float x, float y) {
    return MapIsCreated() ? MapGetAltitude(PathPoint{x, y, 0, nullptr}, 1.0f) : 0.0f;
}

// The terrain alone, without a line for points off the map: the camera's
// clearance samples around its point, which may reach past the map's edge.
float TerrainAltitude(float x, float y) { return MapIsCreated() ? MapGetTerrainAltitude(x, y, 1.0f) : 0.0f; }

void Profile(const MathVec2& start, const MathVec2& end, TArray<MathVec3>* points) {
    if (!MapIsCreated() || !MapIntersectTerrainLine(start, end, points) || points->Count() < 2) {
        points->SetCount(0);
        points->Add(MathVec3{start.x, start.y, Altitude(start.x, start.y)});
        points->Add(MathVec3{end.x, end.y, Altitude(end.x, end.y)});
    }
}

// The camera's obstacle test is the map's line of sight with the camera's
// mask, a thin line (the camera gives no radius).
bool Segment(const MathVec3& start, const MathVec3& end, uint32_t mask, float* fraction) {
    return MapIsCreated() && MapTestLineOfSight(start, end, mask, fraction, 0.0f);
}

// The sound environment's occlusion test: the same line with its flags.
bool SoundSight(const SndVector& from, const SndVector& to, uint32_t flags, float* fraction) {
    return Segment(MathVec3{from.x, from.y, from.z}, MathVec3{to.x, to.y, to.z}, flags, fraction);
}

void UpdateTerrain(uint32_t budget) {
    if (MapIsCreated())
        MapUpdateTerrain(budget);
}

bool Marker(uint32_t id, MathVec2* point) {
    CharClient::Marker marker;
    if (!CharCliMarkerGet(id, &marker))
        return false;
    *point = {marker.point.x, marker.point.y};
    return true;
}

void SetDirection(float x, float y) { CharCliSetCameraDirection(CharClient::Vec2{x, y}); }

MathVec2 GetDirection() {
    CharClient::Vec2 d = CharCliGetCameraDirection();
    return {d.x, d.y};
}

bool Flag(uint32_t pref) { return PrefGetFlag(pref) != 0; }

void AgentsInRect(const float rect[4], uint32_t mask, TArray<uint32_t>* ids) {
    AvEnumAgentsInRect(AgentRect{rect[0], rect[1], rect[2], rect[3]}, mask, ids);
}

GmCamWorld MakeWorld() {
    GmCamWorld world = {};
    MainCamWorldStandIns(&world);
    world.agentIsValid = AvValidate;
    world.agentGetPosition = Position;
    world.agentGetFacing = Facing;
    world.agentGetHeight = Height;
    world.viewAgent = AvGetViewAgent;
    world.agentGetCharStatus = AvGetCharStatus;
    world.agentSetAlpha = AvSetAlphaLimit;
    world.agentEnum = AvEnumAgents;
    world.agentQueryRect = AgentsInRect;
    world.mapGetRect = Rect;
    world.mapGetAltitude = Altitude;
    world.mapGetTerrainAltitude = TerrainAltitude;
    world.mapIntersectSegment = Segment;
    world.mapGetTerrainProfile = Profile;
    world.mapUpdateTerrain = UpdateTerrain;
    world.charSetCameraDirection = SetDirection;
    world.charGetCameraDirection = GetDirection;
    world.charGetMarker = Marker;
    world.missionGetMission = MissionCliGetMission;
    world.prefGetFlag = Flag;
    world.random = RandGetFloat;
    return world;
}

}  // namespace

const GmCamWorld* MainCamWorld() {
    static const GmCamWorld world = MakeWorld();
    return &world;
}

const SndMapQueries* MainSoundMap() {
    static const SndMapQueries queries = {MapIsCreated, SoundSight};
    return &queries;
}
