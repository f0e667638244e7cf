// The ground's answers: the map's while one is loaded.
#include "sk/agentview/AvGround.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"

namespace {

// Answers ground queries through one table of functions in use at a time, with PathOf turning an
// agent's point into the path point that the map calls take.
PathPoint PathOf(const AgentPoint& p) {
    return { p.x, p.y, p.plane, nullptr };
}

// Each entry asks MapIsCreated on every call, so the table can stay in place while maps come and
// go.
const AvGroundProcs s_mapGround = {
    [](float rect[4]) {
        if (MapIsCreated()) {
            MapGetRect(rect);
        } else {
            rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
        }
    },
    [](const AgentPoint& p) { return MapIsCreated() ? MapGetAltitude(PathOf(p), 0.0f) : 0.0f; },
    [](const AgentPoint& p) {
        MathVec3 normal = { 0.0f, 0.0f, -1.0f };
        if (MapIsCreated())
            MapGetGroundNormal(PathOf(p), 0.0f, &normal);
        return normal;
    },
    [](const AgentPoint& p) { return MapIsCreated() ? MapGetSurface(PathOf(p)) : 0u; },
    [](const MathVec2& start, const MathVec2& end, TArray<MathVec3>* samples) {
        return MapIsCreated() && MapIntersectTerrainLine(start, end, samples);
    },
    [] { return MapIsCreated() ? MapGetId() : 0u; },
};
// Process state: the table in use.
const AvGroundProcs* s_ground = &s_mapGround;

}  // namespace

void AvSetGroundProcs(const AvGroundProcs* procs) {
    // Keeps the pointer and not a copy, so a caller's table has to outlive its use here.
    s_ground = procs ? procs : &s_mapGround;
}

const AvGroundProcs& AvGround() {
    return *s_ground;
}
