// The "Water" row of the chunk table.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/mapwater/MapWater.h"

// Looks after the map's water slot, filled with the default surface or from a bloated chunk and
// its dependency list.
void WaterRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->water);
    map->water = WaterCreate();
}

void WaterRowDestroy(uint32_t, MapData* map) {
    WaterDestroy(map->water);
    map->water = nullptr;
}

bool WaterRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                  MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->water);
    // The result is stored unchecked and the load still succeeds, so code that reads the slot
    // later has to allow for null.
    map->water = WaterImport(bytes, data, deps);
    return true;
}
