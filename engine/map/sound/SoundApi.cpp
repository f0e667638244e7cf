// The map sound's mixers: the weights heard at the listener and the sounds
// they start, fade and stop.
#include "engine/map/sound/SoundPrivate.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

#include <algorithm>

namespace {

constexpr uint32_t MIXER_SOUNDS    = 4;
constexpr uint32_t FADE_OUT_MS     = 1000;  // an entry no longer given weight
constexpr uint32_t DISABLE_FADE_MS = 500;   // a mixer switched off
constexpr uint32_t MIXER_FLAGS[2]  = {0, 3};  // the sound types of the mixers

void CloseHandle(HSound sound) { HandleCloseSafe(sound); }

const MapSoundOps s_soundOps = {SndPlay, SndStop, SndSetSoundVolume, CloseHandle};
const MapSoundOps* s_ops = &s_soundOps;

void ReleaseEntry(MapSoundEntry& e, uint32_t fadeMs) {
    if (e.handle) {
        s_ops->stop(e.handle, fadeMs);
        s_ops->close(e.handle);
        e.handle = nullptr;
    }
}

void Clear(MapSoundMixer& mixer, uint32_t fadeMs) {
    for (MapSoundEntry& e : mixer.entries)
        ReleaseEntry(e, fadeMs);
    mixer.entries.clear();
}

// Gives the entry of key weight w in this update: set at its first weight in
// this update, added to after.
void Add(MapSoundMixer& mixer, int32_t key, const wchar_t* name, float w) {
    if (!mixer.enabled)
        return;
    for (MapSoundEntry& e : mixer.entries) {
        if (e.key != key)
            continue;
        e.weight = e.counter == mixer.counter ? e.weight + w : w;
        e.counter = mixer.counter;
        return;
    }
    MapSoundEntry e;
    e.counter = mixer.counter;
    e.key = key;
    e.name = name;
    e.weight = w;
    mixer.entries.push_back(e);
}

// Stale entries first, then the heaviest: the first four current ones are
// kept (a removal moves the last entry into the freed slot, so the kept four
// are not always the heaviest).
void Mix(MapSoundMixer& mixer, uint32_t flags) {
    std::vector<MapSoundEntry>& entries = mixer.entries;
    if (!mixer.enabled || entries.empty())
        return;
    if (entries.size() >= 2) {
        std::stable_sort(entries.begin(), entries.end(), [](const MapSoundEntry& a, const MapSoundEntry& b) {
            if (a.counter != b.counter)
                return a.counter < b.counter;
            return a.weight > b.weight;
        });
    }
    float  total = 0;
    size_t kept = 0;
    for (size_t slot = 0; slot < entries.size();) {
        MapSoundEntry& e = entries[slot];
        if (e.counter != mixer.counter || kept == MIXER_SOUNDS) {
            ReleaseEntry(e, FADE_OUT_MS);
            e = entries.back();
            entries.pop_back();
            continue;
        }
        ++kept;
        total += e.weight;
        if (!e.handle && !e.failed) {
            // Names come with the map: only files of the archive are played.
            if (ExtractArchiveFileId(e.name, nullptr))
                e.handle = s_ops->play(e.name, flags);
            else
                LogMsg(2, "Map sound: a name that is not an archive file is not played");
            e.failed = !e.handle;
        }
        ++slot;
    }
    total = std::max(total, 1.0f);
    for (MapSoundEntry& e : entries) {
        if (e.handle)
            s_ops->setVolume(e.handle, e.weight / total);
    }
}

// The source whose second sound mixer 2 plays: the lowest zone (0 inside
// the inner radius, 1 inside the middle one, 2 beyond), then the nearest,
// then the later one.
struct Candidate {
    int32_t  index = -1;
    uint32_t zone = 0;
    float    d = 0;
};

void Consider(Candidate& best, int32_t index, const MapSoundSource& s, float d) {
    uint32_t zone = d <= s.inner2 ? 0 : d <= s.middle2 ? 1 : 2;
    if (best.index < 0 || zone < best.zone || (zone == best.zone && d <= best.d))
        best = {index, zone, d};
}

void FeedMixer2(MapSound* sound, const Candidate& best) {
    MapSoundMixer& mixer = sound->mixers[1];
    if (best.index < 0) {
        if (sound->default2)
            Add(mixer, -1, sound->default2, 1);
        return;
    }
    const MapSoundSource& q = sound->sources[(size_t)best.index];
    float                 d = best.d;
    if (d > q.middle2) {
        if (sound->default2)
            Add(mixer, -1, sound->default2, (d - q.middle2) / (q.outer2 - q.middle2));
        return;
    }
    float w = d <= q.inner2 ? 1 : (q.middle2 - d) / (q.middle2 - q.inner2);
    Add(mixer, best.index, q.sound2, w);
}

}  // namespace

MapSound* MapSoundCreate() { return new MapSound; }

void MapSoundDestroy(MapSound* sound) {
    if (!sound)
        return;
    MapSoundNameRelease(sound->default1);
    MapSoundNameRelease(sound->default2);
    for (const MapSoundSource& s : sound->sources) {
        MapSoundNameRelease(s.sound1);
        MapSoundNameRelease(s.sound2);
    }
    for (MapSoundMixer& mixer : sound->mixers) {
        for (MapSoundEntry& e : mixer.entries) {
            if (e.handle)
                s_ops->close(e.handle);
        }
    }
    delete sound;
}

void MapSoundEnable(MapSound* sound, bool mixer2, bool mixer1) {
    if (!sound)
        return;
    const bool on[2] = {mixer1, mixer2};
    for (uint32_t i = 0; i < 2; ++i) {
        sound->mixers[i].enabled = on[i];
        if (!on[i])
            Clear(sound->mixers[i], DISABLE_FADE_MS);
    }
}

void MapSoundUpdate(MapSound* sound, const MathVec3& listener) {
    if (!sound)
        return;
    ++sound->mixers[0].counter;
    ++sound->mixers[1].counter;
    float     sum = 0;
    Candidate best;
    for (size_t i = 0; i < sound->sources.size(); ++i) {
        const MapSoundSource& s = sound->sources[i];
        float dx = listener.x - s.x, dy = listener.y - s.y;
        float d = dx * dx + dy * dy;
        if (d > s.outer2)
            continue;
        // A source whose radii are all one is heard fully up to its rim.
        float w = d < s.inner2 || s.outer2 <= s.inner2 ? 1 : (s.outer2 - d) / (s.outer2 - s.inner2);
        if (s.sound1) {
            Add(sound->mixers[0], (int32_t)i, s.sound1, w);
            sum += w;
        }
        if (s.sound2)
            Consider(best, (int32_t)i, s, d);
    }
    if (sum < 1 && sound->default1)
        Add(sound->mixers[0], -1, sound->default1, 1 - sum);
    FeedMixer2(sound, best);
    Mix(sound->mixers[0], MIXER_FLAGS[0]);
    Mix(sound->mixers[1], MIXER_FLAGS[1]);
}

void MapSoundSetOpsForTest(const MapSoundOps* ops) { s_ops = ops ? ops : &s_soundOps; }

uint32_t MapSoundGetSourceCount(const MapSound* sound) { return sound ? (uint32_t)sound->sources.size() : 0; }

uint32_t MapSoundGetEntries(const MapSound* sound, uint32_t mixer, MapSoundEntryInfo* out, uint32_t max) {
    if (!sound || mixer > 1)
        return 0;
    const std::vector<MapSoundEntry>& entries = sound->mixers[mixer].entries;
    uint32_t n = 0;
    for (; n < entries.size() && n < max; ++n) {
        const MapSoundEntry& e = entries[n];
        out[n] = {e.key, e.name, e.weight, e.handle != nullptr, e.failed};
    }
    return n;
}
