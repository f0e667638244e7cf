// The "NavEngine" row of the chunk table: the outside library's mesh.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/navengine/PeApi.h"

// Keeps the map's navigation mesh slot, filled either with an empty object or from a bloated
// chunk, and reports a load as failed when the library returns null.
void NavEngineRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->navEngine);
    map->navEngine = PeCreate();
}

void NavEngineRowDestroy(uint32_t, MapData* map) {
    PeDestroy(map->navEngine);
    map->navEngine = nullptr;
}

bool NavEngineRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                      MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->navEngine);
    // The size is forced to 0 when there is no data, so a call with 64 bytes and a null pointer
    // reaches the library as an empty chunk.
    map->navEngine = PeLoad(data ? bytes : 0, data);
    return map->navEngine != nullptr;
}
