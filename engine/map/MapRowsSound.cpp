// The "Sound" row of the chunk table.
#include "engine/map/MapRows.h"
#include "base/os/Err.h"
#include "engine/map/sound/MapSound.h"

// Holds the map's sound slot, created empty or imported from the chunk and its dependency list;
// loading accepts whatever stage it is given and fails only when the import returns null.
void SoundRowCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    ASSERT(!map->sound);
    map->sound = MapSoundCreate();
}

void SoundRowDestroy(uint32_t, MapData* map) {
    MapSoundDestroy(map->sound);
    map->sound = nullptr;
}

bool SoundRowLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t* deps,
                  MsProgress*, MapData* map) {
    ASSERT(!map->sound);
    map->sound = MapSoundImport(bytes, data, deps);
    return map->sound != nullptr;
}
