// The developer keys' operations on the engine's models and map.
#include "sk/ui/game/GmViewDevOps.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"

#include <cmath>

namespace {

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

bool PropOnSegment(const MathVec3& start, const MathVec3& end, const wchar_t** fileName) {
    MathVec3 d = {end.x - start.x, end.y - start.y, end.z - start.z};
    float    distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    uint32_t prop = 0;
    if (!MapIntersectProps(start, end, &distance, &prop))
        return false;
    *fileName = MapGetPropModelName(prop);
    return true;
}

const GmViewDevOps s_engineOps = {FreezeAnimation, GetMapDebugView, SetMapDebugView, PropOnSegment};

}  // namespace

void GmViewUseEngineDevOps() { GmViewSetDevOps(&s_engineOps); }
