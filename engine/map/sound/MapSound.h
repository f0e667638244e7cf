// The map's ambient sound: sound sources placed on the ground plan, read from
// the map's "Sound" chunk, and two mixers fed every frame from the listener's
// point on the ground plan.
//
// "Sound" chunk, little-endian, without padding. Its sub-chunks keep the
// stripped framing ({u8 tag, body}) at every stage:
//   u32 magic 0x6D736E64 (the bytes "dnsm"), u32 version 2
//   tag 0   u16 name index of default sound 1, u16 of default sound 2
//   tag 1   u16 count, then count MapSoundRecord (24 bytes)
//   tag 255 the end
// A name index names a string of the chunk's dependency list; 0xFFFF means
// no sound. A source needs 0 < inner <= middle <= outer and a finite
// position, else it is passed over. A wrong header, an index past the names, a short body or a missing
// end rejects the chunk.
//
// Mixer 1 (sound type 0) adds up the first sound of every source in range,
// default sound 1 topping the sum up to 1. Mixer 2 (sound type 3) plays the
// second sound of the one source the listener is deepest in, cross-fading
// to default sound 2 between its middle and outer radius. A mixer keeps at
// most four sounds, whose volumes sum to at most 1; a sound that stops
// getting weight fades out over a second, and one that cannot be started is
// not tried again while its entry lives. The names come with a downloaded
// map: only archive files (pseudo paths) are played; any other name counts
// as a sound that cannot be started.
//
// Game thread only.
#pragma once
#include "base/rtl/Math.h"
#include "engine/sound/Snd.h"

#include <cstdint>

struct MapSound;

#pragma pack(push, 1)
struct MapSoundRecord {
    uint16_t sound1, sound2;  // name indices, 0xFFFF: none
    float    x, y;
    uint32_t inner, outer, middle;  // radii, in this order
};
#pragma pack(pop)
static_assert(sizeof(MapSoundRecord) == 24, "MapSoundRecord");

constexpr uint32_t MAP_SOUND_MAGIC   = 0x6D736E64;
constexpr uint32_t MAP_SOUND_VERSION = 2;
constexpr uint16_t MAP_SOUND_NONE    = 0xFFFF;

// An empty map sound: no defaults, no sources, both mixers on.
MapSound* MapSoundCreate();
// A map sound read from its chunk and the chunk's dependency list (names
// each zero-terminated, an empty name after the last); null when the chunk
// is rejected (with a log line).
MapSound* MapSoundImport(uint32_t bytes, const void* data, const wchar_t* names);
// Stops nothing by itself: closes every playing sound's handle. Null is
// allowed.
void MapSoundDestroy(MapSound* sound);
// Switches the mixers on or off; a mixer switched off fades its sounds out
// over 500 ms and forgets them.
void MapSoundEnable(MapSound* sound, bool mixer2, bool mixer1);
// One mixing step at the listener's point (x and y count).
void MapSoundUpdate(MapSound* sound, const MathVec3& listener);

// The sound layer's operations a map sound uses; tests record them.
struct MapSoundOps {
    HSound (*play)(const wchar_t* name, uint32_t flags);
    void (*stop)(HSound sound, uint32_t fadeMs);
    void (*setVolume)(HSound sound, float volume);
    void (*close)(HSound sound);
};
// Null restores the sound layer's own.
void MapSoundSetOpsForTest(const MapSoundOps* ops);

// Debug and tests: the sources kept, and a mixer's entries (mixer 0 or 1).
uint32_t MapSoundGetSourceCount(const MapSound* sound);
struct MapSoundEntryInfo {
    int32_t        key;  // source index, -1: the default sound
    const wchar_t* name;
    float          weight;
    bool           playing, failed;
};
uint32_t MapSoundGetEntries(const MapSound* sound, uint32_t mixer, MapSoundEntryInfo* out, uint32_t max);
