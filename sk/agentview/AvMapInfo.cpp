// Facts about the current map: its kind and its mission's constant row.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"

#include <cmath>

namespace {

// Map state: from AvMapStartup to AvMapShutdown.
struct MapInfo {
    uint32_t        kind = AV_MAP_NONE;
    const uint32_t* mission = nullptr;  // the mission's client data row, or none
} s_map;

const AvMapProcs s_noMap = {
    [] { return INFINITY; },
    [](uint32_t kind, AvLight* light) {
        *light = kind ? AvLight{ 1.0471976f, 0xFFFFFFFF, 1.0f, 0.0f, 0xFFFFFFFF }
                      : AvLight{ 0.0f, 0xFFC0C0C0, 1.0f, 0.0f, 0xFFFFFFFF };
    },
};
// Process state: the map's answers in use.
const AvMapProcs* s_mapProcs = &s_noMap;

}  // namespace

void AvSetMapProcs(const AvMapProcs* procs) {
    s_mapProcs = procs ? procs : &s_noMap;
}

const AvMapProcs& AvMap() {
    return *s_mapProcs;
}

void AvMapStartup() {
    s_map.kind = AvGame().mapKind();
    s_map.mission = AvGame().missionClientData(AvGame().mission());
}

void AvMapShutdown() {
    s_map.kind = AV_MAP_NONE;
    s_map.mission = nullptr;
}

uint32_t AvMapGetKind() {
    return s_map.kind;
}

// The row's third word is the region type, its fifth the flag word (the
// mission module's MISSION_CLIENT_DATA_FLAGS).
constexpr uint32_t ROW_REGION_TYPE = 2, ROW_FLAGS = 4;

uint32_t AvMapGetRegion() {
    return s_map.mission ? s_map.mission[ROW_REGION_TYPE] : 0;
}

uint32_t AvMapGetFlags() {
    return s_map.mission ? s_map.mission[ROW_FLAGS] : 0;
}
