// The chunk-table row of the props layer: "Props".
#include "engine/map/MapRows.h"
#include "base/os/Err.h"
#include "engine/map/Map.h"
#include "engine/map/props/Props.h"

void MapRowWorldRect(const MapParams& params, float rect[4]) {
    rect[0] = params.x0;
    rect[1] = params.y0;
    rect[2] = params.x1;
    rect[3] = params.y1;
}

// Props take their cube textures from the current map (none while no map
// is current: a collection of a bloat draws nothing).
static HGrTextureCube NearestCube(const MathVec3& point) { return MapIsCreated() ? MapGetCubeMap(point) : nullptr; }
static void           SetPropsHooks() { PropsSetCubeMapProc(NearestCube); }

void PropsRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    SetPropsHooks();
    float rect[4];
    MapRowWorldRect(map->params, rect);
    map->props = PropsCreate(rect);
}

void PropsRowDestroy(uint32_t, MapData* map) {
    if (map->props)
        PropsDestroy(map->props);
    map->props = nullptr;
}

bool PropsRowLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                  MsProgress*, MapData* map) {
    ASSERT(!map->props);
    if (!data || !bytes)
        return false;
    SetPropsHooks();
    float rect[4];
    MapRowWorldRect(map->params, rect);
    map->props = PropsImport(rect, bytes, data, deps, false);
    return map->props != nullptr;
}

// The bloated chunk, then the collection read back from it for the path and
// sight builders of the later kinds.
bool PropsRowBloat(uint32_t stage, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                   MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out) {
    if (stage != MAP_STAGE_BLOATED)
        return true;
    if (!data || !bytes)
        return false;
    uint32_t start = out->Count();
    progress->Push(0.9f);
    bool ok = PropsBloat(bytes, data, deps, progress, out);
    progress->Pop();
    if (!ok)
        return false;
    float rect[4];
    MapRowWorldRect(state->params, rect);
    progress->Push(1.0f);
    PropsRowDestroyBloatState(state);
    state->props = PropsImport(rect, out->Count() - start, out->Ptr() + start, deps, true);
    progress->Pop();
    return state->props != nullptr;
}

void PropsRowDestroyBloatState(MapBloatState* state) {
    if (state->props)
        PropsDestroy(state->props);
    state->props = nullptr;
}
