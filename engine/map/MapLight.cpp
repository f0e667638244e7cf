// The "Light" chunk: static omni lights handed to the graphics core.
#include "engine/map/MapLight.h"
#include "base/os/Err.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Log.h"
#include "engine/map/MapRows.h"

#include <cstring>

namespace {

// Reads the light chunk into a MapLight set and creates one graphics light for each record. The
// LightRow functions tie a set to a map: create and load both need map->light to be null, and
// destroy makes it null again. The set owns its light handles until MapLightSetDestroy closes
// them.
constexpr uint8_t  LIGHT_SIGNATURE[4] = {'L', 'I', 'T', 'E'};
constexpr uint8_t  LIGHT_VERSION = 2;
constexpr uint32_t LIGHT_HEAD = 7;
// Code 0 gives -30, code 128 gives 0 and code 255 gives 29.765625.
constexpr float    INTENSITY_STEP = 0.234375f;
constexpr float    INTENSITY_BASE = 30.0f;

MapLightInfo Convert(const MapLightRecord& r) {
    MapLightInfo info;
    info.position[0] = (float)r.x;
    info.position[1] = (float)r.y;
    info.position[2] = (float)r.z;
    // The copy below fills three of the four bytes, so the last one has to be cleared first.
    info.color = 0;
    memcpy(&info.color, r.color, 3);
    info.intensity = r.intensity * INTENSITY_STEP - INTENSITY_BASE;
    info.nearDist = (float)r.nearDist;
    info.farDist = (float)r.farDist;
    return info;
}

}  // namespace

MapLight* MapLightSetCreate() { return new MapLight; }

bool MapLightSetLoad(MapLight* set, uint32_t bytes, const void* data) {
    ByteReader in(data, bytes);
    uint8_t    signature[4], version;
    uint16_t   count;
    if (!in.Read(&signature) || !in.Read(&version) || !in.Read(&count) ||
        memcmp(signature, LIGHT_SIGNATURE, 4) || version != LIGHT_VERSION)
        return false;
    static_assert(sizeof(signature) + sizeof(version) + sizeof(count) == LIGHT_HEAD, "the head's size");
    // Checking the whole array up front means the reads in the loop cannot run short and no
    // half-filled set is left. Two records, for example, need 48 bytes after the 7-byte head.
    if (!in.FitsArray(count, sizeof(MapLightRecord))) {
        LogMsg(2, "Map lights: %u records do not fit in %u bytes", count, bytes);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        MapLightRecord r;
        in.Read(&r);
        MapLightInfo info = Convert(r);
        set->lights.Add(info);
        HGrLight light = GrLightCreate(GR_LIGHT_OMNI, &info.color, info.intensity);
        // Handles are added in step with the infos, so both arrays share one index.
        set->handles.Add(light);
        GrLightSetColor(light, &info.color, info.intensity);
        GrLightSetPosition(light, {info.position[0], info.position[1], info.position[2]}, false);
        GrLightSetRange(light, info.nearDist, info.farDist);
    }
    return true;
}

void MapLightSetDestroy(MapLight* set) {
    if (!set)
        return;
    for (HGrLight light : set->handles)
        HandleCloseSafe(light);
    delete set;
}

void LightRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->light);
    map->light = MapLightSetCreate();
}

void LightRowDestroy(uint32_t, MapData* map) {
    MapLightSetDestroy(map->light);
    map->light = nullptr;
}

bool LightRowLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*, MsProgress*,
                  MapData* map) {
    ASSERT(!map->light);
    map->light = MapLightSetCreate();
    if (MapLightSetLoad(map->light, bytes, data))
        return true;
    // A refused chunk leaves map->light null rather than pointing at an empty set.
    LightRowDestroy(0, map);
    return false;
}
