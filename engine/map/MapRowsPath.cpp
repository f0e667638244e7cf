// The chunk-table rows of the navigation layers: "Path".
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/path/Path.h"

// Creates, loads, releases and bloats the path layer, using the map's guid for both an empty path
// and an imported one. The bloat works on the state shared by the rows of one run and needs the
// terrain that the terrain bloat stores there, so it has to come after it.
void PathRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->path);
    MathVec2 origin = {0, 0};
    map->path = PathCreate(map->params.guid, 1, &origin);
    ASSERT(map->path);
}

void PathRowDestroy(uint32_t, MapData* map) {
    ASSERT(map->path);
    PathDestroy(map->path);
    map->path = nullptr;
}

bool PathRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                 MsProgress* progress, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->path);
    // A chunk without data fails the load and leaves the slot null.
    if (!data)
        return false;
    map->path = PathImport(map->params.guid, bytes, data, progress);
    return map->path != nullptr;
}

bool PathRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t*,
                  MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out) {
    if (stage != MAP_STAGE_BLOATED)
        return true;
    if (type != MAP_TYPE_CLIENT && type != MAP_TYPE_CLIENT_EDITOR) {
        LogMsg(2, "Only servers can bloat server maps");
        return false;
    }
    // The path is built over the bloated terrain, so a missing terrain fails this row before
    // anything is written to the output.
    if (!state->terrain || !data)
        return false;
    return PathBloat(state, progress, bytes, data, out);
}
