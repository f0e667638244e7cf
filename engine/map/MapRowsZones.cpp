// The "Zones" row of the chunk table, and the zones' props as obstacles for
// the path and sight builders of a bloat.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/path/PathData.h"
#include "engine/map/sight/Sight.h"
#include "engine/map/zones/Zones.h"

// The zones draw from the map's visibility and its terrain's light textures.
static void SetZonesHooks() { ZonesSetMapHooks({MapVisGetLevel, MapGetTerrainLight}); }

void ZonesRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->zones);
    SetZonesHooks();
    float rect[4];
    MapRowWorldRect(map->params, rect);
    map->zones = ZonesCreate(rect, map->params.flags);
}

void ZonesRowDestroy(uint32_t, MapData* map) {
    if (map->zones)
        ZonesDestroy(map->zones);
    map->zones = nullptr;
}

bool ZonesRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                  MsProgress* progress, MapData* map) {
    if (stage != MAP_STAGE_BLOATED) {
        ZonesRowCreate(0, 0, map->type, stage, progress, map);
        return true;
    }
    ASSERT(!map->zones);
    if (!data)
        return false;  // a dependency list without its data
    float rect[4];
    MapRowWorldRect(map->params, rect);
    SetZonesHooks();
    map->zones = ZonesImport(rect, map->params.flags, bytes, data, deps);
    return map->zones != nullptr;
}

// The bloated chunk, then the zones read back from it for the path and sight
// builders of the later kinds.
bool ZonesRowBloat(uint32_t stage, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                   MapBloatState* state, MsProgress*, TArray<uint8_t>* out) {
    if (stage != MAP_STAGE_BLOATED)
        return true;
    if (!data)
        return false;
    float rect[4];
    MapRowWorldRect(state->params, rect);
    uint32_t start = out->Count();
    if (!ZonesBloat(rect, state->params.flags, bytes, data, out))
        return false;
    ZonesRowDestroyBloatState(state);
    state->zones = ZonesImport(rect, state->params.flags, out->Count() - start, out->Ptr() + start, deps);
    return state->zones != nullptr;
}

void ZonesRowDestroyBloatState(MapBloatState* state) {
    if (state->zones)
        ZonesDestroy(state->zones);
    state->zones = nullptr;
}

// The placements of the zone props from a level on, over the bloat's terrain.
static void BloatPlacements(const MapBloatState& state, uint32_t minLevel, TArray<ZonePlacement>* placements) {
    ZonesSetTerrain(state.zones, state.terrain);
    ZonesGetPlacements(state.zones, minLevel, true, placements);
}

void PathGetObstacleCircles(const MapBloatState& state, TArray<IPath::Obstacle>* circles) {
    circles->SetCount(0);
    if (!state.zones)
        return;
    TArray<ZonePlacement> placements;
    BloatPlacements(state, 2, &placements);
    for (const ZonePlacement& p : placements)
        if (p.radius > 0)
            circles->Add({p.position[0], p.position[1], p.radius});
}

void ZonesRowSightRecords(const MapBloatState& state, std::vector<SightZoneRecord>* records) {
    if (!state.zones)
        return;
    TArray<ZonePlacement> placements;
    BloatPlacements(state, 1, &placements);
    for (const ZonePlacement& p : placements) {
        SightZoneRecord r;
        r.model = p.model;
        std::copy(p.position, p.position + 3, r.position);
        std::copy(p.forward, p.forward + 3, r.forward);
        std::copy(p.up, p.up + 3, r.up);
        r.radius = p.radius;
        r.scale = p.scale;
        records->push_back(r);
    }
}
