// The "Terrain" row of the chunk table.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/zones/Zones.h"

// Owns the map's terrain and keeps the zones pointed at it: they learn of a new terrain when it is
// created or loaded, and lose it before it is destroyed. A bloat converts the chunk, then imports
// its own output again and leaves that terrain in the bloat state for later rows such as path and
// sight.
static TerrainRect MapRect(const MapParams& params) { return {params.x0, params.y0, params.x1, params.y1}; }

void TerrainRowCreate(float, float, uint32_t type, uint32_t, MsProgress*, MapData* map) {
    if (type != MAP_TYPE_CLIENT)
        ErrAssert("Client cannot create server maps", __FILE__, __LINE__);
    ASSERT(!map->terrain);
    map->terrain = TerrainCreate(MapRect(map->params), map->params.flags);
    ASSERT(map->terrain);
    if (map->zones)
        ZonesSetTerrain(map->zones, map->terrain);
}

void TerrainRowDestroy(uint32_t, MapData* map) {
    ASSERT(map->terrain);
    // The zones have to let go first, or they would keep a pointer to freed terrain.
    if (map->zones)
        ZonesSetTerrain(map->zones, nullptr);
    TerrainDestroy(map->terrain);
    map->terrain = nullptr;
}

bool TerrainRowLoad(uint32_t stage, const wchar_t*, uint32_t type, uint32_t bytes, const void* data,
                    const wchar_t* deps, MsProgress* progress, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    // Loading takes the plain client type alone, while the bloat below also accepts the client
    // editor type.
    if (type != MAP_TYPE_CLIENT)
        ErrAssert("Clients cannot create server maps", __FILE__, __LINE__);
    ASSERT(!map->terrain);
    if (!data || !bytes)
        return false;  // a dependency list without its data
    map->terrain = TerrainImport(map->params, bytes, data, deps ? deps : L"", progress);
    // After a refused import this passes null, so the zones hold no terrain, just like the map.
    if (map->zones)
        ZonesSetTerrain(map->zones, map->terrain);
    return map->terrain != nullptr;
}

bool TerrainRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                     MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out) {
    if (stage != MAP_STAGE_BLOATED)
        return true;
    if (type != MAP_TYPE_CLIENT && type != MAP_TYPE_CLIENT_EDITOR) {
        LogMsg(2, "Clients cannot bloat server maps");
        return false;
    }
    if (!data || !bytes)
        return false;
    // Converting and importing again each take half of this row's progress, and every Push is
    // matched by a Pop before a failure can return.
    progress->Push(0.5f);
    bool ok = TerrainDataBloat(state, bytes, data, progress, out);
    progress->Pop();
    if (!ok)
        return false;
    progress->Push(0.5f);
    // The import reads the output from its first byte to its last, so at this point it must hold
    // the terrain chunk and nothing else. A null dependency list becomes an empty string.
    state->terrain = TerrainImport(state->params, out->Count(), out->Ptr(), deps ? deps : L"", progress);
    progress->Pop();
    return state->terrain != nullptr;
}

// Clearing the pointer makes a second call harmless.
void TerrainRowDestroyBloatState(MapBloatState* state) {
    if (state->terrain)
        TerrainDestroy(state->terrain);
    state->terrain = nullptr;
}
