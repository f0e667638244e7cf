// The "Collision" and "Locations" rows of the chunk table.
#include "engine/map/MapRows.h"
#include "base/rtl/Log.h"
#include "engine/map/collision/Collision.h"
#include "engine/map/locations/Locations.h"

// Two layers share this code: collision and locations, each with an empty creation, a load into
// the map and a bloat that writes the chunk for the client. Loads expect the bloated stage and an
// empty slot, while bloats let other stages pass with nothing written. The collision bloat also
// leaves its shapes in the bloat state, which is why it has a release function of its own; the
// locations bloat leaves nothing there.
void CollisionRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->collision);
    map->collision = CollisionCreate();
    ASSERT(map->collision);
}

void CollisionRowDestroy(uint32_t, MapData* map) {
    ASSERT(map->collision);
    CollisionDestroy(map->collision);
    map->collision = nullptr;
}

// The client keeps no collision shapes after loading.
bool CollisionRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                      MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->collision);
    map->collision = CollisionCreateFromData(bytes, data, false);
    return true;
}

// The bytes are carried over unchanged; the shapes go to the bloat state.
bool CollisionRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t*,
                       MapBloatState* state, MsProgress*, TArray<uint8_t>* out) {
    // Other stages count as success and leave both the output and the bloat state untouched.
    if (stage != MAP_STAGE_BLOATED)
        return true;
    if (type != MAP_TYPE_CLIENT && type != MAP_TYPE_CLIENT_EDITOR) {
        LogMsg(2, "Cannot bloat server collision data");
        return false;
    }
    // Null data appends nothing but does not end the bloat here; the outcome then depends on
    // whether shapes can still be built below.
    if (data)
        out->Append((const uint8_t*)data, bytes);
    // Shapes left by an earlier bloat into the same state are released first, since the next line
    // overwrites the only pointer to them held here.
    CollisionDestroy(state->collision);
    state->collision = CollisionCreateFromData(bytes, data, true);
    return state->collision != nullptr;
}

// The pointer is cleared because CollisionRowBloat destroys whatever the state holds before it
// stores new shapes; a stale pointer would be freed twice.
void CollisionRowDestroyBloatState(MapBloatState* state) {
    CollisionDestroy(state->collision);
    state->collision = nullptr;
}

void LocationsRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->locations);
    map->locations = MapLocationsCreate();
    ASSERT(map->locations);
}

void LocationsRowDestroy(uint32_t, MapData* map) {
    MapLocationsDestroy(map->locations);
    map->locations = nullptr;
}

bool LocationsRowLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                      MsProgress*, MapData* map) {
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    ASSERT(!map->locations);
    map->locations = MapLocationsLoad(bytes, data);
    return map->locations != nullptr;
}

bool LocationsRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t*,
                       MapBloatState*, MsProgress*, TArray<uint8_t>* out) {
    if (stage != MAP_STAGE_BLOATED)
        return true;
    // Only the server type is refused here, whereas the collision bloat accepts just the two
    // client types and refuses everything else.
    if (type == MAP_TYPE_SERVER) {
        LogMsg(2, "Only servers can bloat server maps");
        return false;
    }
    return MapLocationsBloat(bytes, data, out);
}
