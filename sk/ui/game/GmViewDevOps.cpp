// The developer keys' operations on the engine's models and map.
#include "sk/ui/game/GmViewDevOps.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"
#include "engine/model/Model.h"

#include <cmath>

namespace {

// Wraps the engine's model and map calls in five small functions and hands them to GmViewSetDevOps
// as one static table, which lives as long as the program and so meets the table's lifetime rule.
constexpr uint32_t MAP_PREF_DEBUG_VIEW = 0;

void FreezeAnimation(bool on) {
    ModelForceFullAnimRate(on ? 1 : 0);
    ModelSuspendAnimation(on ? 1 : 0);
}

uint32_t GetMapDebugView() { return MapGetPref(MAP_PREF_DEBUG_VIEW); }

void SetMapDebugView(uint32_t value) {
    MapSetPref(MAP_PREF_DEBUG_VIEW, value);
    MapApplyPrefs();
}

// The segment's length goes in through distance: (0,0,0) to (3,4,0) passes 5. On a miss *fileName
// is left untouched, so callers must test the result first.
bool PropOnSegment(const MathVec3& start, const MathVec3& end, const wchar_t** fileName) {
    MathVec3 d = {end.x - start.x, end.y - start.y, end.z - start.z};
    float    distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    uint32_t prop = 0;
    if (!MapIntersectProps(start, end, &distance, &prop))
        return false;
    *fileName = MapGetPropModelName(prop);
    return true;
}

// The path walls show in opaque red.
constexpr uint32_t PATH_WALL_COLOUR = 0xFFFF0000;

void MapDebugCommand(uint32_t command) {
    // Every command below acts on the current map, hence the early return without one.
    if (!MapIsCreated())
        return;
    switch (command) {
        case GM_VIEW_MAP_DEBUG_TERRAIN_GRID: MapToggleTerrainGrid(); break;
        case GM_VIEW_MAP_DEBUG_PATH_TEXTURE: MapTogglePathTexture(); break;
        case GM_VIEW_MAP_DEBUG_PATH_WALLS: MapTogglePathDebug(PATH_WALL_COLOUR); break;
        case GM_VIEW_MAP_DEBUG_VIS_DATA: MapToggleVisDebug(); break;
        case GM_VIEW_MAP_DEBUG_OCCLUDERS: MapShowOcclusionPlanes(); break;
        default: break;
    }
}

// Filled by position, so the order must follow the members of GmViewDevOps.
const GmViewDevOps s_engineOps = {FreezeAnimation, GetMapDebugView, SetMapDebugView, PropOnSegment,
                                  MapDebugCommand};

}  // namespace

void GmViewUseEngineDevOps() { GmViewSetDevOps(&s_engineOps); }
