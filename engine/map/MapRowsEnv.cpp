// The "Environment" row of the chunk table.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/environment/Env.h"
#include "engine/map/zones/Zones.h"

// Fills, loads and clears the environment slot of the map, and passes a new environment on to the
// zones when those already exist. Both ways of building it start from the map's world rectangle.
// The load also hands over the terrain and water pointers as they stand at that moment, so those
// slots have to be filled earlier to count.
void EnvironmentRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->environment);
    float rect[4];
    MapRowRect(map, rect);
    map->environment = EnvCreate(rect);
    if (map->zones)
        ZonesSetEnvironment(map->zones, map->environment);
}

void EnvironmentRowDestroy(uint32_t, MapData* map) {
    EnvDestroy(map->environment);
    map->environment = nullptr;
}

bool EnvironmentRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data,
                        const wchar_t* deps, MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->environment);
    float rect[4];
    MapRowRect(map, rect);
    map->environment = EnvImport(bytes, data, deps, rect, map->terrain, map->water);
    // The zones are told before the result is checked, so a refused chunk gives them null.
    if (map->zones)
        ZonesSetEnvironment(map->zones, map->environment);
    return map->environment != nullptr;
}
