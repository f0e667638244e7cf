// The map interface's prop calls: props addressed by identifier, picking.
#include "engine/map/Map.h"
#include "base/rtl/Prop.h"
#include "engine/map/services/MapData.h"
#include "engine/map/props/Props.h"

#include <cmath>

namespace {

// Null both when no map is current and when the map holds no props, so callers need a single
// check.
MapProps* CurrentProps() {
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    return map ? map->props : nullptr;
}

// The prop index of an identifier; false when the map has no such prop.
bool FindProp(uint32_t propId, MapProps** props, uint32_t* index) {
    *props = CurrentProps();
    // Here index stays unset, so it may be read only after a true return.
    if (!*props)
        return false;
    *index = PropsFindIndex(*props, propId);
    return *index != PROPS_NO_INDEX;
}

// Calls act with the collection and the prop index when the prop exists.
template <class F>
void WithProp(uint32_t propId, F act) {
    // An unknown identifier is silently ignored. The call to act finishes before this returns,
    // which lets the callers below capture their arguments by reference.
    MapProps* props;
    uint32_t  index;
    if (FindProp(propId, &props, &index))
        act(props, index);
}

}  // namespace

// Tests the ray from start towards end against each prop, first its cylinder, then its model. The
// caller must set distance beforehand, as it is read as the starting bound; end gives only the
// direction. The result is a prop index, not an identifier, and is written only on a hit.
bool MapIntersectProps(const MathVec3& start, const MathVec3& end, float* distance, uint32_t* propIndex) {
    MapProps* props = CurrentProps();
    MathVec3  d = {end.x - start.x, end.y - start.y, end.z - start.z};
    float     length = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negation so that a NaN length is refused along with zero, before the division
    // below.
    if (!props || !(length > 0))
        return false;
    // From the origin to (3, 0, 4) the length is 5 and dir is (0.6, 0, 0.8).
    MathVec3 dir = {d.x / length, d.y / length, d.z / length};
    bool     hit = false;
    for (uint32_t i = 0; i < PropsGetCount(props); ++i) {
        // The cylinder test gets a copy, so that it cannot change the caller's distance when the
        // model is then missed.
        float bound = *distance;
        if (PropsIntersectCylinder(props, i, start, dir, &bound) && PropsIntersectModel(props, i, start, dir, distance)) {
            *propIndex = i;
            hit = true;
        }
    }
    return hit;
}

void MapPropUpdateBlitTexture(uint32_t propId, uint32_t blitTexId) {
    WithProp(propId, [&](MapProps* props, uint32_t index) { PropsUpdateBlitTexture(props, index, blitTexId); });
}

void MapPropPlaySequence(uint32_t propId, uint32_t id, uint32_t mode) {
    WithProp(propId, [&](MapProps* props, uint32_t index) { PropsPlaySequence(props, index, id, mode); });
}

void MapPropSetColorAdjust(uint32_t propId, const float values[5]) {
    WithProp(propId, [&](MapProps* props, uint32_t index) { PropsSetColorAdjust(props, index, values); });
}

void MapPropSetTextureCallback(uint32_t propId, MapPropTextureProc callback, uintptr_t user) {
    WithProp(propId, [&](MapProps* props, uint32_t index) { PropsSetTextureCallback(props, index, callback, user); });
}

void MapPropsCycleVisMode() {
    if (MapProps* props = CurrentProps())
        PropsCycleVisMode(props);
}

// Takes an index such as MapIntersectProps reports, and gives null when it is out of range or
// there are no props.
const wchar_t* MapGetPropModelName(uint32_t index) {
    MapProps* props = CurrentProps();
    return props && index < PropsGetCount(props) ? PropsGetModelName(props, index) : nullptr;
}
