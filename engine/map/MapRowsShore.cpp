// The "Shore" row of the chunk table.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/shore/Shore.h"

// Manages the map's shore slot: an empty shore or an imported one, both laid out over the map's
// world rectangle. The import takes its names from the dependency list, and a null result fails
// the load.
void ShoreRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->shore);
    float rect[4];
    MapRowRect(map, rect);
    map->shore = ShoreCreate(rect);
}

void ShoreRowDestroy(uint32_t, MapData* map) {
    ShoreDestroy(map->shore);
    map->shore = nullptr;
}

bool ShoreRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                  MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->shore);
    float rect[4];
    MapRowRect(map, rect);
    map->shore = ShoreImport(rect, bytes, data, deps);
    return map->shore != nullptr;
}
