// The map sound's reader: the "Sound" chunk into sources, and the interned
// sound names.
#include "engine/map/sound/SoundPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <unordered_map>

namespace {

// Names by text; the key's buffer is the interned pointer, which stays put
// while the entry lives (node-based map).
std::unordered_map<std::wstring, uint32_t>& Names() {
    static std::unordered_map<std::wstring, uint32_t> s_names;
    return s_names;
}

// One import: the chunk's reader, the dependency names and the sound built.
struct Import {
    ByteReader                  in;
    std::vector<const wchar_t*> names;
    MapSound*                   sound;
};

bool Reject(const char* why) {
    LogMsg(2, "Map sound chunk rejected: %s", why);
    return false;
}

// A name index: none, or a string of the dependency list (interned).
bool ResolveName(const Import& r, uint16_t index, const wchar_t** name) {
    *name = nullptr;
    if (index == MAP_SOUND_NONE)
        return true;
    if (index >= r.names.size())
        return Reject("a name index is past the names");
    *name = MapSoundNameIntern(r.names[index]);
    return true;
}

bool ReadDefaults(Import& r) {
    uint16_t index[2];
    if (!MsChunkRead(MAP_STAGE_STRIP, &r.in, 0, nullptr) || !r.in.Read(&index))
        return Reject("the defaults are missing or short");
    return ResolveName(r, index[0], &r.sound->default1) && ResolveName(r, index[1], &r.sound->default2);
}

bool ReadSources(Import& r) {
    uint16_t count;
    if (!MsChunkRead(MAP_STAGE_STRIP, &r.in, 1, nullptr) || !r.in.Read(&count))
        return Reject("the sources are missing or short");
    if (!r.in.FitsArray(count, sizeof(MapSoundRecord)))
        return Reject("the source records run past the chunk");
    r.sound->sources.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        MapSoundRecord rec;
        r.in.Read(&rec);
        if (!rec.inner || rec.inner > rec.middle || rec.middle > rec.outer)
            continue;
        if (!std::isfinite(rec.x) || !std::isfinite(rec.y)) {
            LogMsg(2, "Map sound source %u passed over: its position is not a number", i);
            continue;
        }
        MapSoundSource source;
        // Each name is interned as it is resolved, so the source is kept
        // before the second can fail and both are released with the sound.
        if (!ResolveName(r, rec.sound1, &source.sound1))
            return false;
        r.sound->sources.push_back(source);
        MapSoundSource& kept = r.sound->sources.back();
        if (!ResolveName(r, rec.sound2, &kept.sound2))
            return false;
        kept.x = rec.x;
        kept.y = rec.y;
        kept.inner2 = (float)rec.inner * (float)rec.inner;
        kept.middle2 = (float)rec.middle * (float)rec.middle;
        kept.outer2 = (float)rec.outer * (float)rec.outer;
    }
    return true;
}

}  // namespace

const wchar_t* MapSoundNameIntern(const wchar_t* name) {
    if (!name)
        return nullptr;
    auto it = Names().try_emplace(name, 0).first;
    ++it->second;
    return it->first.c_str();
}

void MapSoundNameRelease(const wchar_t* name) {
    if (!name)
        return;
    auto it = Names().find(name);
    ASSERT(it != Names().end() && it->first.c_str() == name);
    ASSERT(it->second);
    if (--it->second == 0)
        Names().erase(it);
}

uint32_t MapSoundNameCountForTest() { return (uint32_t)Names().size(); }

MapSound* MapSoundImport(uint32_t bytes, const void* data, const wchar_t* names) {
    Import r;
    r.in = ByteReader(data, bytes);
    for (const wchar_t* s = names; s && *s; s += wcslen(s) + 1)
        r.names.push_back(s);
    r.sound = MapSoundCreate();
    bool ok = MsChunkReadHeader(&r.in, MAP_SOUND_MAGIC, MAP_SOUND_VERSION)
                  ? ReadDefaults(r) && ReadSources(r)
                  : Reject("wrong magic or version");
    if (ok && !MsChunkRead(MAP_STAGE_STRIP, &r.in, MS_CHUNK_END_TAG, nullptr))
        ok = Reject("the end is missing");
    if (ok)
        return r.sound;
    MapSoundDestroy(r.sound);
    return nullptr;
}
