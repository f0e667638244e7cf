// The "Sight" row of the chunk table.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/sight/Sight.h"
#include "engine/model/ModelCollision.h"
#include "engine/model/ModelObject.h"

// Connects the sight layer to the map and, for a bloat, gathers what blocks the view: prop
// placements, zone records and the collision volumes of models. The builder reaches model data
// through a small table of callbacks, so it reads volumes only by calling back into this code.
// Props and zones come from the bloat state, which means their own bloats have to run before this
// one.
static bool ReadSolids(const wchar_t* model, TArray<uint32_t>* flags, TArray<uint32_t>* planeCounts,
                       TArray<float>* planes) {
    uint32_t error = 0;
    HFile    file = ModelOpenCollisionFile(model, &error);
    if (!file)
        return false;
    std::vector<uint32_t>            f, counts;
    std::vector<ModelCollisionPlane> p;
    ModelReadCollisionVolumes(file, &f, &counts, &p);
    HandleClose(file);
    // Flags and plane counts stay parallel, one entry of each per volume. The planes follow as a
    // flat run of four floats each, so 11 planes add 44 floats, and a reader needs the counts to
    // split them up again.
    for (uint32_t i = 0; i < f.size(); ++i) {
        flags->Add(f[i]);
        planeCounts->Add(counts[i]);
    }
    for (const ModelCollisionPlane& plane : p)
        planes->Append(plane.plane, 4);
    return !f.empty();
}

static const SightModelProcs s_modelProcs = {ReadSolids, ModelBuildPlacementRows};

static void SightRect(const MapParams& params, float rect[4]) {
    rect[0] = params.x0, rect[1] = params.y0, rect[2] = params.x1, rect[3] = params.y1;
}

void SightRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->sight);
    float rect[4];
    SightRect(map->params, rect);
    map->sight = SightCreate(map->params.guid, rect);
}

void SightRowDestroy(uint32_t, MapData* map) {
    SightDestroy(map->sight);
    map->sight = nullptr;
}

bool SightRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                  MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->sight);
    // Without data the slot stays null and the load fails.
    if (!data)
        return false;
    float rect[4];
    SightRect(map->params, rect);
    map->sight = SightImport(map->params.guid, rect, bytes, data);
    return map->sight != nullptr;
}

bool SightRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t*,
                   MapBloatState* state, MsProgress*, TArray<uint8_t>* out) {
    if (stage != MAP_STAGE_BLOATED)
        return true;
    if (type != MAP_TYPE_CLIENT && type != MAP_TYPE_CLIENT_EDITOR) {
        LogMsg(2, "Only servers can bloat server maps");
        return false;
    }
    if (!data)
        return false;
    SightBuildInput     input;
    const MapNavLayers* layers = MapGetNavLayers();
    // Props are added only when the navigation layers offer an export function; otherwise the
    // build goes on without them. Once the function exists, a state without props is an error,
    // because the result would lack obstacles.
    if (layers && layers->propsExportPlacements) {
        if (!state->props) {
            LogMsg(2, "Sight: the map has no props");
            return false;
        }
        layers->propsExportPlacements(state->props, &input.props);
    }
    // This call also points the state's zones at the state's terrain before reading placements, so
    // the terrain must be in place by now. A state without zones simply adds no records.
    ZonesRowSightRecords(*state, &input.zones);
    float rect[4];
    SightRect(state->params, rect);
    return SightBloat(rect, input, s_modelProcs, bytes, data, out);
}
