// The chunk-table rows of the cube-map samples, the occluders and VisData.
#include "engine/map/MapRows.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/cubemap/CubeMap.h"
#include "engine/map/occluders/Occluders.h"

// Three small slots of the map are kept here: cube-map samples, occluders and VisData. The first
// two can be created empty or imported, and a null import fails their load. VisData has no empty
// form and comes only from its chunk.
void CubeMapRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->cubeMap);
    map->cubeMap = CubeMapCreate();
}

void CubeMapRowDestroy(uint32_t, MapData* map) {
    CubeMapDestroy(map->cubeMap);
    map->cubeMap = nullptr;
}

bool CubeMapRowLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                    MsProgress*, MapData* map) {
    ASSERT(!map->cubeMap);
    map->cubeMap = CubeMapImport(bytes, data);
    return map->cubeMap != nullptr;
}

void OccludersRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->occluders);
    map->occluders = OccludersCreate();
}

void OccludersRowDestroy(uint32_t, MapData* map) {
    OccludersDestroy(map->occluders);
    map->occluders = nullptr;
}

bool OccludersRowLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                      MsProgress*, MapData* map) {
    ASSERT(!map->occluders);
    map->occluders = OccludersImport(bytes, data);
    return map->occluders != nullptr;
}

// The slot can be null here even after a load that reported success, as VisDataRowLoad does not
// check what it stored.
void VisDataRowDestroy(uint32_t, MapData* map) {
    MapVisDataDestroy(map->visData);
    map->visData = nullptr;
}

bool VisDataRowLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*, MsProgress*,
                    MapData* map) {
    // The map's parameters go along with the bytes, so they must be set before this row loads.
    map->visData = MapVisDataLoad(map->params, bytes, data);
    return true;
}
