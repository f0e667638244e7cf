// Environments: presets from the init file mixed by the scripts that ask for
// them, the clamp of the mix, and the per-sound occlusion from line-of-sight
// tests against a stand-in map.
#include "PlayTestSupport.h"

#include "base/rtl/File.h"
#include "base/services/Riff.h"

#include <gtest/gtest.h>

namespace {

// Puts the byte order mark 0xFEFF first, then stores every character as two bytes, low byte first,
// so '[' becomes 5B 00. Bits above the sixteenth are dropped.
std::vector<uint8_t> Utf16(const std::wstring& text) {
    std::wstring t = std::wstring(1, (wchar_t)0xFEFF) + text;
    std::vector<uint8_t> out;
    for (wchar_t ch : t) {
        out.push_back((uint8_t)ch);
        out.push_back((uint8_t)(ch >> 8));
    }
    return out;
}

// A script that requests preset index and waits.
std::vector<uint8_t> EnvScript(int32_t index) {
    // Container type 8 is what makes the sound cache take the file for a script. Only the low byte
    // of index goes into the code, so it must lie in 0 to 255.
    HRiff riff = RiffCreate(8);
    const uint8_t code[] = {2, (uint8_t)index, 0, 0, 0, 29, 2, 0x20, 0x4e, 0, 0, 11, 9, 0, 0};
    RiffChunkBeginWrite(riff, 2)->Append(code, sizeof(code));
    RiffChunkEndWrite(riff, 2);
    TArray<uint8_t> bytes;
    RiffSerialize(riff, &bytes);
    HandleClose(riff);
    return std::vector<uint8_t>(&bytes[0], &bytes[0] + bytes.Count());
}

// What Sight answers, and how often it was asked. SetUp does not reset these, so a test sets them
// before the calls that depend on them.
bool s_blocked;
float s_fraction;
int s_tests;
bool MapHere() { return true; }
bool Sight(const SndVector&, const SndVector&, uint32_t flags, float* fraction) {
    EXPECT_EQ(0x1cu, flags);
    ++s_tests;
    *fraction = s_fraction;
    return s_blocked;
}
const SndMapQueries s_map = {MapHere, Sight};

class SndEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayStart();
        SndSetEax(1);
    }
    // The map, quality and EAX settings are put back here so that a test's choices do not carry
    // over to the next one.
    void TearDown() override {
        SndSetMapQueries(nullptr);
        SndSetQuality(2);
        SndSetEax(0);
        PlayStop();
    }
};

TEST_F(SndEnvTest, RequestedPresetsMixByTheirSoundsVolumes) {
    std::wstring file = PlayArchiveFile(0x7001, Utf16(L"[near]\r\nRoomEffect=-500\r\n[far]\r\nRoomEffect=-2000\r\n"
                                                      L"DecayTime=3.0\r\n[deep]\r\nRoomEffect=-12000\r\n"
                                                      L"ReverbPan=0.5,2.0,-3\r\n"));
    SndLoadEnvironments(file.c_str());
    ASSERT_EQ(3u, SndEnvPresetCount());
    // The first sound keeps its full volume. Expected values are offsets from a base room of -1000
    // and decay of 1.49, scaled by volume and summed: -1000 + 500 - 0.5 * 1000 = -1000, and -1500
    // with the second at full volume. The last row would give -12000 and is clamped to -10000.
    struct {
        int32_t first, second;
        float   secondVolume;
        int32_t room;
        float   decay;
    } cases[] = {
        {0, 1, 0.5f, -1000, 1.49f + 0.5f * (3.0f - 1.49f)},
        {0, 1, 1.0f, -1500, 3.0f},
        {2, -1, 1.0f, -10000, 1.49f},
    };
    int32_t sent = g_rec.environments;
    for (const auto& c : cases) {
        std::vector<HSound> sounds;
        for (int32_t index : {c.first, c.second}) {
            if (index < 0)
                continue;
            std::wstring name = PlayArchiveFile(0x7100 + (uint32_t)index, EnvScript(index));
            sounds.push_back(SndPlay(name.c_str(), SND_TYPE_EFFECTS));
        }
        if (sounds.size() > 1)
            SndSetSoundVolume(sounds[1], c.secondVolume);
        PlaySettle();
        PlayFrame(200);
        const SndEnvPreset& mix = SndEnvCurrent();
        EXPECT_NEAR(c.room, mix.room, 2) << c.first << " " << c.second;
        EXPECT_NEAR(c.decay, mix.decayTime, 0.01f);
        EXPECT_GT(g_rec.environments, sent);
        // The device must receive the current mix object itself, hence the comparison of
        // addresses.
        EXPECT_EQ(&mix, g_rec.lastEnvironment);
        sent = g_rec.environments;
        // Ends this case's requests, which would otherwise add to the next case's mix.
        for (HSound h : sounds)
            HandleClose(h);
        PlayFrame(20);
    }
    // The pan's three values, each clamped to -1..1.
    const SndEnvPreset& deep = SndEnvCurrent();
    // Relies on the mix still holding the last case's values after its sound was closed and a 20
    // ms frame ran.
    EXPECT_FLOAT_EQ(0.5f, deep.reverbPan[0]);
    EXPECT_FLOAT_EQ(1.0f, deep.reverbPan[1]);
    EXPECT_FLOAT_EQ(-1.0f, deep.reverbPan[2]);
}

TEST_F(SndEnvTest, PresetFileWithoutSectionsSendsNothing) {
    std::wstring file = PlayArchiveFile(0x7002, Utf16(L"; nothing\r\n"));
    SndLoadEnvironments(file.c_str());
    EXPECT_EQ(0u, SndEnvPresetCount());
    int32_t sent = g_rec.environments;
    PlayFrame(200);
    EXPECT_EQ(sent, g_rec.environments);
    wchar_t missing[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(0x7003, 0, missing);
    SndLoadEnvironments(missing);
    // Exactly one line also proves that the load of the file without sections logged nothing.
    std::vector<std::wstring> log = PlayTakeLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(L"Sound: Failed to load eax init file 0x007003")) << log[0];
}

TEST_F(SndEnvTest, BlockedSoundsAreOccludedByDistanceAndMoveThereSlowly) {
    SndSetMapQueries(&s_map);
    SndSetQuality(3);
    PlayFrame(200);
    // 3000 units from the lowered listener.
    SndVector at = {0, 0, 2880};
    // 9000000 is the squared distance, so the factor is about 0.4 - 0.2 * 0.25 = 0.35.
    const float factor = 0.4f - 0.2f * 9000000.0f / 35942400.0f;
    struct {
        int32_t quality;
        bool    blocked;
        float   fraction;
        float   expect;
    } cases[] = {{3, true, 0.5f, factor}, {3, true, 0.8f, 1.0f}, {3, false, 0.5f, 1.0f}, {2, true, 0.5f, 1.0f}};
    for (const auto& c : cases) {
        SndSetQuality(c.quality);
        s_blocked = c.blocked;
        s_fraction = c.fraction;
        SndEnvSoundProps props;
        float occlusion = 1.0f;
        // Zero marks a sound not tested yet: its result reaches props at once instead of in steps.
        int32_t next = 0;
        SndEnvSoundProperties(at, -300, &props, &occlusion, &next);
        EXPECT_NEAR(c.expect, occlusion, 1e-4f) << c.quality << c.blocked << c.fraction;
        EXPECT_EQ(ToMillibels(c.expect), props.occlusion);
        EXPECT_EQ(-300, props.room);
    }

    // Near sounds are not tested; the counter allows three tests a frame.
    SndSetQuality(3);
    s_tests = 0;
    SndEnvSoundProps props;
    float occlusion = 1.0f;
    int32_t next = 0;
    SndEnvSoundProperties(SndVector{0, 0, 100}, 0, &props, &occlusion, &next);
    EXPECT_EQ(0, s_tests);
    PlayFrame(20);
    s_tests = 0;
    for (int i = 0; i < 5; ++i) {
        int32_t n = 0;
        SndEnvSoundProperties(at, 0, &props, &occlusion, &n);
    }
    EXPECT_EQ(5, s_tests);  // first tests always run
    // Each sound keeps its own next test time here. The first round fills them in, and the 2100 ms
    // frame lets them expire, so the second round falls under the limit per frame.
    int32_t tested[5] = {};
    for (int i = 0; i < 5; ++i)
        SndEnvSoundProperties(at, 0, &props, &occlusion, &tested[i]);
    PlayFrame(2100);
    s_tests = 0;
    for (int i = 0; i < 5; ++i)
        SndEnvSoundProperties(at, 0, &props, &occlusion, &tested[i]);
    EXPECT_EQ(3, s_tests);

    // From clear to blocked: down by at most 0.5 a second of frame time.
    s_blocked = false;
    occlusion = 1.0f;
    next = 0;
    // Fresh props matter because the gradual change starts from the occlusion stored there.
    props = SndEnvSoundProps();
    SndEnvSoundProperties(at, 0, &props, &occlusion, &next);
    EXPECT_EQ(0, props.occlusion);
    s_blocked = true;
    PlayFrame(2100);  // frame time counts at most 200 ms
    SndEnvSoundProperties(at, 0, &props, &occlusion, &next);
    // The target arrives in occlusion at once, while props lags: 200 ms at 0.5 a second takes it
    // from 1.0 to 0.9.
    EXPECT_NEAR(factor, occlusion, 1e-4f);
    EXPECT_EQ(ToMillibels(0.9f), props.occlusion);

    // SoundEax off: no tests, rooms silent.
    SndSetEax(0);
    s_tests = 0;
    // A zero time would force a test if EAX were on, so a count of zero shows that the switch
    // prevents it. Occlusion, still near 0.35, must also return to 1.0.
    next = 0;
    SndEnvSoundProperties(at, -300, &props, &occlusion, &next);
    EXPECT_EQ(0, s_tests);
    EXPECT_EQ(-10000, props.room);
    EXPECT_EQ(1.0f, occlusion);
}

}  // namespace
