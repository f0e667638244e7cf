// The map's render passes: which layers add their models to a frame, in
// which order, and the occluders handed to the graphics culling. Layers that
// the map does not hold are passed over: props, zones, overlays, shore, path
// and the environment's sky and water join here with their modules.
#include "engine/map/Map.h"
#include "base/rtl/Array.h"
#include "base/rtl/Prop.h"
#include "engine/map/MapData.h"
#include "engine/map/occluders/Occluders.h"
#include "engine/map/terrain/Terrain.h"

namespace {

MapData* RenderMap() {
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map);
    return map;
}

// The occluders within reach of the eye, to the graphics culling.
void SetOccluders(MapData* map) {
    if (!map->occluders)
        return;
    TArray<MathVec3> points;
    uint32_t         count = 0;
    OccludersGetPlanes(map->occluders, map->eye, &points, &count);
    GrTransformStateSetOccluders(count, (const GrVec3(*)[4])points.Ptr());
}

}  // namespace

void MapRenderReflection(float, uint32_t, const HGrModel*) {
    MapData* map = RenderMap();
    // The reflection is drawn into the water surface, which the environment
    // reports; without it there is nothing to reflect into.
    if (!(map->renderFlags & MAP_RENDER_WATER) || !map->environment)
        return;
}

void MapRender(float, TArray<HGrModel>* models, const TArray<HGrModel>* second, uint32_t* clear,
               uint32_t* clearColor) {
    ASSERT(models);
    ASSERT(!clear || clearColor);
    MapData* map = RenderMap();
    if (map->terrain)
        TerrainCollectModels(map->terrain, models);
    SetOccluders(map);
    GrModelArrayCaptureTransforms(models->Count(), models->Ptr());
    if (second && second->Count())
        GrModelArrayCaptureTransforms(second->Count(), second->Ptr());
    // The clear colour is the environment's fog over visible water.
    if (clear)
        *clear = 0;
}
