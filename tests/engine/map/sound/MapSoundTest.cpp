// The map's ambient sound: the "Sound" chunk's reading and rejections, and
// the two mixers' weights, volumes and the sounds they start and stop, on a
// recording sound layer.
#include "engine/map/sound/MapSound.h"
#include "engine/map/sound/SoundPrivate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A recording sound layer: every started sound gets a fake handle.
struct Played {
    std::wstring name;
    uint32_t     flags = 0;
    float        volume = -1;
    int32_t      stopFade = -1;  // -1: not stopped
    bool         closed = false;
};
std::vector<Played>       s_played;
std::vector<std::wstring> s_refused;  // names that fail to start

HSound Play(const wchar_t* name, uint32_t flags) {
    for (const std::wstring& r : s_refused)
        if (r == name)
            return nullptr;
    s_played.push_back({name, flags});
    return (HSound)(uintptr_t)s_played.size();
}
Played& Of(HSound h) { return s_played[(uintptr_t)h - 1]; }
void    Stop(HSound h, uint32_t fade) { Of(h).stopFade = (int32_t)fade; }
void    Volume(HSound h, float v) { Of(h).volume = v; }
void    Close(HSound h) { Of(h).closed = true; }
const MapSoundOps s_recording = {Play, Stop, Volume, Close};

class MapSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_played.clear();
        s_refused.clear();
        MapSoundSetOpsForTest(&s_recording);
    }
    void TearDown() override {
        MapSoundSetOpsForTest(nullptr);
        EXPECT_EQ(0u, MapSoundNameCountForTest());
    }
    // The playing sound of a name (the last started).
    const Played* Playing(const wchar_t* name) {
        for (size_t i = s_played.size(); i-- > 0;)
            if (s_played[i].name == name && !s_played[i].closed)
                return &s_played[i];
        return nullptr;
    }
};

struct Source {
    uint16_t sound1, sound2;
    float    x, y;
    uint32_t inner, middle, outer;
};

void Put(std::vector<uint8_t>& c, const void* p, size_t n) {
    c.insert(c.end(), (const uint8_t*)p, (const uint8_t*)p + n);
}

std::vector<uint8_t> Chunk(uint16_t default1, uint16_t default2, const std::vector<Source>& sources) {
    std::vector<uint8_t> c;
    uint32_t             head[2] = {MAP_SOUND_MAGIC, MAP_SOUND_VERSION};
    Put(c, head, 8);
    c.push_back(0);
    uint16_t defaults[2] = {default1, default2};
    Put(c, defaults, 4);
    c.push_back(1);
    uint16_t count = (uint16_t)sources.size();
    Put(c, &count, 2);
    for (const Source& s : sources) {
        MapSoundRecord r = {s.sound1, s.sound2, s.x, s.y, s.inner, s.outer, s.middle};
        Put(c, &r, sizeof(r));
    }
    c.push_back(255);
    return c;
}

// The dependency list: names, each terminated, and one more terminator. The
// sounds are archive files (pseudo paths of ids 1..6), but for the last
// name, a path on disk.
const wchar_t kNames[] = L"\x0100\x0100\0\x0101\x0100\0\x0102\x0100\0\x0103\x0100\0\x0104\x0100\0\x0105\x0100\0C:\\x.wav\0";
const wchar_t* const kAmb1 = L"\x0100\x0100", *const kAmb2 = L"\x0101\x0100", *const kBirds = L"\x0102\x0100",
                     *const kRiver = L"\x0103\x0100", *const kWind = L"\x0104\x0100", *const kCave = L"\x0105\x0100";
enum : uint16_t { AMB1, AMB2, BIRDS, RIVER, WIND, CAVE, ON_DISK, NONE = MAP_SOUND_NONE };

MapSound* Import(const std::vector<uint8_t>& c) { return MapSoundImport((uint32_t)c.size(), c.data(), kNames); }

MapSoundEntryInfo Entry(const MapSound* sound, uint32_t mixer, int32_t key) {
    MapSoundEntryInfo e[8];
    uint32_t          n = MapSoundGetEntries(sound, mixer, e, 8);
    for (uint32_t i = 0; i < n; ++i)
        if (e[i].key == key)
            return e[i];
    return {-2, nullptr, -1, false, false};
}

}  // namespace

TEST_F(MapSoundTest, ChunkRejectionsAndPassedOverSources) {
    std::vector<uint8_t> good = Chunk(AMB1, NONE, {{BIRDS, NONE, 0, 0, 10, 20, 30}});
    MapSound*            sound = Import(good);
    ASSERT_TRUE(sound);
    EXPECT_EQ(1u, MapSoundGetSourceCount(sound));
    MapSoundDestroy(sound);

    // Every cut of the chunk is a rejection, never a read past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(MapSoundImport((uint32_t)n, cut.data(), kNames)) << n;
    }
    std::vector<uint8_t> badMagic = good, badVersion = good;
    badMagic[0] ^= 1;
    badVersion[4] = 3;
    EXPECT_FALSE(Import(badMagic));
    EXPECT_FALSE(Import(badVersion));
    EXPECT_FALSE(Import(Chunk(7, NONE, {})));                              // default past the names
    EXPECT_FALSE(Import(Chunk(NONE, NONE, {{BIRDS, 7, 0, 0, 10, 20, 30}})));  // source name past the names
    std::vector<uint8_t> wrongEnd = good;
    wrongEnd.back() = 2;
    EXPECT_FALSE(Import(wrongEnd));

    // Radii out of order, a zero inner radius or a position that is not a
    // number pass the record over.
    sound = Import(Chunk(NONE, NONE,
                         {{BIRDS, NONE, 0, 0, 30, 20, 40},
                          {BIRDS, NONE, 0, 0, 0, 20, 40},
                          {BIRDS, NONE, 0, 0, 10, 50, 40},
                          {BIRDS, NONE, NAN, 0, 10, 20, 40},
                          {RIVER, WIND, 5, 5, 10, 10, 10}}));
    ASSERT_TRUE(sound);
    EXPECT_EQ(1u, MapSoundGetSourceCount(sound));
    // One radius for all three: heard fully up to the rim.
    MapSoundUpdate(sound, {15, 5, 0});
    EXPECT_EQ(1.0f, Entry(sound, 0, 0).weight);
    MapSoundDestroy(sound);
}

TEST_F(MapSoundTest, MixerOneWeighsLinearlyInTheSquaredDistanceAndTopsUpTheDefault) {
    MapSound* sound = Import(Chunk(AMB1, NONE, {{BIRDS, NONE, 0, 0, 10, 15, 20}}));
    ASSERT_TRUE(sound);
    struct Case {
        float x, birds, amb1;
    } cases[] = {
        {0, 1, -1},                          // on the source: the default gets no weight
        {15, (400 - 225) / 300.0f, 1 - (400 - 225) / 300.0f},
        {25, -1, 1},                         // out of range: the default alone
    };
    for (const Case& c : cases) {
        MapSoundUpdate(sound, {c.x, 0, 0});
        EXPECT_NEAR(c.birds, Entry(sound, 0, 0).weight, 1e-5) << c.x;
        EXPECT_NEAR(c.amb1, Entry(sound, 0, -1).weight, 1e-5) << c.x;
    }
    // The default plays as type 0; a sound left without weight fades over a
    // second.
    const Played* amb1 = Playing(kAmb1);
    ASSERT_TRUE(amb1);
    EXPECT_EQ(0u, amb1->flags);
    ASSERT_EQ(kBirds, s_played[0].name);
    EXPECT_EQ(1000, s_played[0].stopFade);
    EXPECT_TRUE(s_played[0].closed);
    MapSoundDestroy(sound);
    EXPECT_TRUE(s_played.back().closed);
}

TEST_F(MapSoundTest, OverlappingSourcesNormaliseTheirVolumes) {
    // Weights 0.8 and 0.6 at the listener (outer 20, inner 10: d^2 = 160 and
    // 220).
    float     d1 = sqrtf(160), d2 = sqrtf(220);
    MapSound* sound = Import(Chunk(AMB1, NONE, {{BIRDS, NONE, d1, 0, 10, 15, 20}, {RIVER, NONE, -d2, 0, 10, 15, 20}}));
    ASSERT_TRUE(sound);
    MapSoundUpdate(sound, {0, 0, 0});
    EXPECT_NEAR(0.8f / 1.4f, Playing(kBirds)->volume, 1e-4);
    EXPECT_NEAR(0.6f / 1.4f, Playing(kRiver)->volume, 1e-4);
    EXPECT_FALSE(Playing(kAmb1));
    MapSoundDestroy(sound);
}

TEST_F(MapSoundTest, MixerTwoPlaysTheDeepestSourceAndCrossFadesToItsDefault) {
    MapSound* sound = Import(Chunk(NONE, AMB2, {{NONE, CAVE, 0, 0, 10, 20, 40}, {NONE, WIND, 100, 0, 10, 20, 40}}));
    ASSERT_TRUE(sound);
    struct Case {
        float   x;
        int32_t key;
        float   weight;
    } cases[] = {
        {5, 0, 1},                              // inside the inner radius
        {15, 0, (400 - 225) / 300.0f},          // between inner and middle
        {30, -1, (900 - 400) / 1200.0f},        // between middle and outer: the default only
        {50, -1, 1},                            // no source in range
        {90, 1, 1},                             // the other source
    };
    for (const Case& c : cases) {
        MapSoundUpdate(sound, {c.x, 0, 0});
        MapSoundEntryInfo e = Entry(sound, 1, c.key);
        EXPECT_NEAR(c.weight, e.weight, 1e-5) << c.x;
        MapSoundEntryInfo all[8];
        uint32_t          n = MapSoundGetEntries(sound, 1, all, 8);
        uint32_t          current = 0;
        for (uint32_t i = 0; i < n; ++i)
            current += all[i].key == c.key;
        EXPECT_EQ(1u, current) << c.x;
    }
    EXPECT_EQ(3u, Playing(kWind)->flags);
    // A cinematic switches mixer 2 off: its sounds fade over 500 ms.
    MapSoundEnable(sound, false, true);
    EXPECT_EQ(500, s_played.back().stopFade);
    EXPECT_TRUE(s_played.back().closed);
    MapSoundUpdate(sound, {90, 0, 0});
    MapSoundEntryInfo none[8];
    EXPECT_EQ(0u, MapSoundGetEntries(sound, 1, none, 8));
    MapSoundEnable(sound, true, true);
    MapSoundUpdate(sound, {90, 0, 0});
    EXPECT_TRUE(Playing(kWind));
    MapSoundDestroy(sound);
}

TEST_F(MapSoundTest, AMixerKeepsFourSoundsStaleOnesFirstAndNeverRetriesAFailedStart) {
    // Five sources around the origin with weights 0.9 .. 0.5, and a sixth
    // heard only at the first update (the stale entry).
    std::vector<Source> sources;
    const float         weights[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    for (uint32_t i = 0; i < 5; ++i) {
        float d = sqrtf(400 - weights[i] * 300);
        sources.push_back({(uint16_t)i, NONE, d, 0, 10, 15, 20});
    }
    sources.push_back({CAVE, NONE, 1000, 0, 10, 15, 20});
    MapSound* sound = Import(Chunk(NONE, NONE, sources));
    ASSERT_TRUE(sound);
    MapSoundUpdate(sound, {995, 0, 0});  // only the cave
    ASSERT_TRUE(Playing(kCave));
    MapSoundUpdate(sound, {0, 0, 0});
    // The stale cave goes and the last entry (0.5) takes its slot: kept with
    // 0.9, 0.8 and 0.7, while 0.6 is stopped.
    EXPECT_FALSE(Playing(kCave));
    for (const wchar_t* name : {kAmb1, kAmb2, kBirds, kWind})
        EXPECT_TRUE(Playing(name)) << name;
    EXPECT_FALSE(Playing(kRiver));
    EXPECT_NEAR(0.9f / 2.9f, Playing(kAmb1)->volume, 1e-4);

    // A start that fails is marked and not tried again while its entry lives.
    MapSoundDestroy(sound);
    s_played.clear();
    s_refused = {kBirds};
    sound = Import(Chunk(NONE, NONE, {{BIRDS, NONE, 0, 0, 10, 15, 20}}));
    MapSoundUpdate(sound, {0, 0, 0});
    MapSoundUpdate(sound, {0, 0, 0});
    EXPECT_TRUE(Entry(sound, 0, 0).failed);
    EXPECT_TRUE(s_played.empty());
    MapSoundDestroy(sound);
    // A name on disk is never played: it counts as a failed start.
    sound = Import(Chunk(ON_DISK, NONE, {}));
    MapSoundUpdate(sound, {0, 0, 0});
    EXPECT_TRUE(Entry(sound, 0, -1).failed);
    EXPECT_TRUE(s_played.empty());
    MapSoundDestroy(sound);
}
