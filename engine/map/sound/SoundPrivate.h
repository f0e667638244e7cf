// What the map sound's reader and its mixers share.
#pragma once
#include "engine/map/sound/MapSound.h"

#include <vector>

// Interned sound names: one process-wide table, each name counted; the same
// text always gives the same pointer.
const wchar_t* MapSoundNameIntern(const wchar_t* name);
void           MapSoundNameRelease(const wchar_t* name);
uint32_t       MapSoundNameCountForTest();

struct MapSoundSource {
    const wchar_t* sound1 = nullptr;  // interned, or null
    const wchar_t* sound2 = nullptr;
    float          x = 0, y = 0;
    float          inner2 = 0, middle2 = 0, outer2 = 0;  // radii squared
};

struct MapSoundEntry {
    bool           failed = false;
    uint32_t       counter = 0;  // the update that last gave it weight
    int32_t        key = -1;     // source index, -1: the default sound
    const wchar_t* name = nullptr;
    HSound         handle = nullptr;
    float          weight = 0;
};

struct MapSoundMixer {
    bool                       enabled = true;
    uint32_t                   counter = 0;
    std::vector<MapSoundEntry> entries;
};

struct MapSound {
    const wchar_t*              default1 = nullptr;  // interned, or null
    const wchar_t*              default2 = nullptr;
    std::vector<MapSoundSource> sources;
    MapSoundMixer               mixers[2];
};
