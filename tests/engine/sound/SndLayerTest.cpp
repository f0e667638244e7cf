// The sound layer on the mute device (and a recording device over it), with
// the program clock just below its 32-bit wrap.
#include "SndTestSupport.h"

#include "base/rtl/File.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the sound layer through start, play, frame and stop calls and checks what the layer
// reports, which calls reached the device and what was logged. The fixture resets the test support
// before and after each of its tests and registers the sound files; most tests then call Start and
// move time on with SndTestFrame, in milliseconds. Categories and recording devices are set up
// before Start, since the layer picks its device there. Misuse cases are disabled tests at the
// end, paired by name with the assertion each should fail.
typedef std::vector<std::wstring> Lines;
constexpr SndVector ORIGIN = {0, 0, 0};

class SndLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SndTestReset();
        SndTestAddFile(L"stereo.wav", SndTestFile{2, 44100, 176400});  // one second
        // One second as well: 22050 samples of 2 bytes on one channel.
        SndTestAddFile(L"mono.wav", SndTestFile{1, 22050, 44100});
        SndTestAddFile(L"loop.wav", SndTestFile{2, 44100, 176400});
        SndTestAddFile(L"empty.wav", SndTestFile{1, 22050, 0});
    }
    void TearDown() override { SndTestReset(); }

    // The setting has to be in place before SndStartup. The frame of 0 ms runs the layer's
    // per-frame work once without moving the clock.
    void Start(uint32_t setting = SND_DEVICE_MUTE) {
        SndSetDevice(setting);
        SndStartup(1);
        SndTestFrame(0);
    }
    static uint32_t Position(HSound h) {
        // A value no test expects, so a GetPosition that writes nothing fails the comparison
        // instead of passing as position 0.
        uint32_t position = 0xFFFFFFFF;
        SndGetDevice()->GetPosition(SndTestDeviceSound(h), &position);
        return position;
    }
};

TEST_F(SndLayerTest, VolumesAndQualityClamp) {
    Start();
    // The formula 2000 * log10(v) would give about -4602 here, but volumes this low drop to the
    // floor of -10000, while 0.01 still gets its computed -4000.
    EXPECT_EQ(-10000, ToMillibels(0.005f));
    EXPECT_EQ(-4000, ToMillibels(0.01f));
    // 2000 * log10(0.8) is -193.8; the fraction is cut off, not rounded.
    EXPECT_EQ(-193, ToMillibels(0.8f));
    EXPECT_EQ(0, ToMillibels(1.0f));
    SndSetVolume(1, 0.005f);
    EXPECT_EQ(-10000, SndGetTypeVolume(1) - 0);
    SndSetVolume(1, 0.8f);
    // The volume is kept in whole millibels, so it does not read back as 0.8: 10 ^ (-193 / 2000)
    // is 0.8008.
    EXPECT_NEAR(0.8008f, SndGetVolume(1), 0.0001f);
    SndSetVolume(1, 7.0f);  // clamped to 1
    EXPECT_EQ(1.0f, SndGetVolume(1));

    // Levels outside 0 to 4 move to the nearer end: 9 selects 4 and -3 selects 0, each with that
    // level's voice count.
    struct {
        int32_t  level;
        int32_t  selected;
        uint32_t voices;
    } cases[] = {{2, 2, 44}, {9, 4, 92}, {-3, 0, 28}, {3, 3, 60}};
    for (const auto& c : cases) {
        SndSetQuality(c.level);
        EXPECT_EQ(c.selected, SndGetQuality()) << c.level;
        EXPECT_EQ(c.voices, SndGetVoiceLimit()) << c.level;
    }
}

TEST_F(SndLayerTest, HardwareVoicesLimitTheVoicesOnlyWithHardware3d) {
    SndTestInstallDevice(SND_DEVICE_DSOUND);
    g_sndTestDevice.hardware2d = 40;
    g_sndTestDevice.hardware3d = 20;
    Start(SND_DEVICE_DSOUND);
    // Still the count of quality level 2: the device's 40 and 20 voices do not matter while
    // hardware 3D is off.
    EXPECT_EQ(44u, SndGetVoiceLimit());
    SndSetHardware3d(1);  // restarts the device in hardware mode
    EXPECT_EQ(DsDeviceGet(), SndGetDevice());
    // The lower of the quality level's 44 and the device's 20 hardware 3D voices.
    EXPECT_EQ(20u, SndGetVoiceLimit());
    EXPECT_TRUE(SndHasHardware3d());
    EXPECT_EQ(Lines{}, SndTestTakeLog());
}

TEST_F(SndLayerTest, DeviceSettingsWithoutTheirDevices) {
    struct {
        uint32_t setting;
        bool     logged;
        bool     mute;
    } cases[] = {{0, true, false}, {1, true, false}, {2, true, false}, {3, false, true}, {4, false, false}};
    // Each setting starts from a reset layer, so neither the device nor the log of the row before
    // can leak into the next.
    for (const auto& c : cases) {
        SndTestReset();
        Start(c.setting);
        EXPECT_EQ(c.mute ? MuteDeviceGet() : NullDeviceGet(), SndGetDevice()) << c.setting;
        // Settings 0 to 2 ask for a device that is not there and report it; 4 ends on the null
        // device too, but as a valid choice, so nothing is logged.
        EXPECT_EQ(c.logged ? Lines{L"Sound failed to init"} : Lines{}, SndTestTakeLog()) << c.setting;
        HSound h = SndPlay(L"stereo.wav", 1);
        EXPECT_EQ(c.mute, SndIsPlaying(h)) << c.setting;
        HandleClose(h);
    }
}

// Hardware3d is applied while the null device (no voices) is current, so the
// first start in setting 0 follows it: on, the DirectSound device; off, the
// library device.
TEST_F(SndLayerTest, FirstStartFollowsHardware3d) {
    SndTestInstallDevice(SND_DEVICE_DSOUND);
    SndSetHardware3d(1);
    Start(SND_DEVICE_AUTO);
    EXPECT_EQ(DsDeviceGet(), SndGetDevice());
    EXPECT_EQ(28u, SndGetVoiceLimit());  // mode 1: the device reports too few 2D voices
    // The second start must begin from a stopped layer like the first, so that the changed
    // hardware setting is what picks the device.
    SndShutdown();
    SndSetHardware3d(0);
    Start(SND_DEVICE_AUTO);
    // The DirectSound device is the one installed here, so the library device cannot start and the
    // null device takes its place.
    EXPECT_EQ(NullDeviceGet(), SndGetDevice());
    EXPECT_EQ((Lines{L"Sound failed to init"}), SndTestTakeLog());
}

TEST_F(SndLayerTest, ListenerMovesAndTurnsPastTheThresholds) {
    Start();
    // The rows build on each other: a refused row leaves the listener where it was. Row 2 is
    // therefore a move of 24.1 from the origin, not 0.1 from row 1, and the 13 degrees of the last
    // row count from row 3, not from the refused row 4.
    struct {
        SndVector position;
        SndVector forward;
        bool      accepted;
    } cases[] = {
        {{24, 0, 0}, {0, 1, 0}, false},                         // exactly the threshold distance
        {{24.1f, 0, 0}, {0, 1, 0}, true},
        {{24.1f, 0, 0}, {0, -1, 0}, true},                      // turned about
        {{24.1f, 0, 0}, {0.0872f, -0.9962f, 0}, false},         // 5 degrees more
        {{24.1f, 0, 0}, {0.2250f, -0.9744f, 0}, true},          // 13 degrees more
    };
    for (const auto& c : cases) {
        SndVector before = SndGetListenerPosition();
        SndVector forwardBefore = SndGetListenerForward();
        SndSetListener(c.position, c.forward);
        // Comparing x and y is enough, since each row that moves changes x and each row that turns
        // changes the forward y.
        bool changed = SndGetListenerPosition().x != before.x || SndGetListenerForward().y != forwardBefore.y;
        EXPECT_EQ(c.accepted, changed) << c.position.x << " " << c.forward.y;
    }
}

TEST_F(SndLayerTest, PlayFlagRules) {
    Start();
    struct {
        uint32_t flags;
        float    distanceScale;
        uint32_t dropped;
        uint32_t kept;
    } cases[] = {
        {SND_FLAG_PAN | SND_FLAG_3D | 1, 0, SND_FLAG_3D, SND_FLAG_PAN},  // plays as 2D panned
        {SND_FLAG_3D | SND_FLAG_DISTANCE | 1, 0.0f, SND_FLAG_DISTANCE, SND_FLAG_3D},  // default distances
        {SND_FLAG_3D | SND_FLAG_DISTANCE | 1, 2.0f, 0, SND_FLAG_3D | SND_FLAG_DISTANCE},
    };
    for (const auto& c : cases) {
        SndPlayInfo info;
        info.flags = c.flags;
        info.distanceScale = c.distanceScale;
        HSound h = SndPlayEx(L"mono.wav", info);
        ASSERT_FALSE(g_sndTestPlays.empty());
        // These are the flags as the layer passed them on, after its own rules, not the ones the
        // caller set.
        uint32_t sent = g_sndTestPlays.back().flags;
        EXPECT_EQ(0u, sent & c.dropped) << std::hex << c.flags;
        EXPECT_EQ(c.kept, sent & c.kept) << std::hex << c.flags;
        HandleClose(h);
    }
    HSound h3d = SndPlay3d(L"mono.wav", 1, ORIGIN, 0.0f);
    EXPECT_EQ(SND_FLAG_3D, g_sndTestPlays.back().flags & (SND_FLAG_3D | SND_FLAG_DISTANCE));
    HandleClose(h3d);
    // The one-shots above still count after their handles are closed, so the test below looks for
    // a rise of one and not for a fixed number.
    uint32_t voices = SndGetStat(0);  // closed one-shots play to their ends
    HSound none = SndPlay(L"stereo.wav", SND_FLAG_NO_HANDLE | 1);
    EXPECT_EQ(nullptr, none);
    EXPECT_FALSE(g_sndTestPlays.back().hasHandle);
    EXPECT_NE(0u, g_sndTestPlays.back().flags & SND_FLAG_NO_HANDLE_INTERNAL);
    EXPECT_EQ(voices + 1, SndGetStat(0));  // it still plays
}

TEST_F(SndLayerTest, MuteSoundsEndAndWrapAcrossTheClockWrap) {
    Start();
    HSound once = SndPlay(L"stereo.wav", 1);
    HSound loop = SndPlay(L"loop.wav", 1 | SND_FLAG_LOOPING);
    // Nine frames make 900 ms; at 176400 bytes a second that is byte 158760 for both sounds.
    for (int i = 0; i < 9; ++i)
        SndTestFrame(100);
    EXPECT_EQ(158760u, Position(once));
    EXPECT_EQ(158760u, Position(loop));
    SndTestFrame(100);
    // At exactly one second the one-shot stays on its last byte, 176400 - 1, while the loop wraps
    // to 0.
    EXPECT_EQ(176399u, Position(once));
    // The device already knows the sound has ended, but the layer learns of it in the next frame's
    // end check, hence the extra frame before SndIsPlaying is asked.
    EXPECT_FALSE(SndGetDevice()->IsPlaying(SndTestDeviceSound(once)));
    EXPECT_EQ(0u, Position(loop));
    EXPECT_TRUE(SndGetDevice()->IsPlaying(SndTestDeviceSound(loop)));
    SndTestFrame(100);  // the end check finds it
    EXPECT_FALSE(SndIsPlaying(once));
    EXPECT_TRUE(SndIsPlaying(loop));
    // 1100 ms have passed since a start just below 2^32, so a value this small can come only from
    // a wrapped clock.
    EXPECT_LT(g_sndTestNow, 1000u);  // the clock wrapped on the way
    HandleClose(once);
    HandleClose(loop);
}

TEST_F(SndLayerTest, DurationEndsALoopingDeviceSound) {
    Start();
    SndPlayInfo info;
    // SND_FLAG_LOOPING is not set: the duration alone makes the one-second file repeat until 3000
    // ms are over.
    info.flags = SND_FLAG_DURATION | 1;
    info.duration = 3000;
    HSound h = SndPlayEx(L"mono.wav", info);  // one second of data, looped by the device
    SndTestFrame(1000);
    SndTestFrame(1000);
    EXPECT_TRUE(SndIsPlaying(h));
    SndTestFrame(1000);
    EXPECT_FALSE(SndIsPlaying(h));
    HandleClose(h);
}

TEST_F(SndLayerTest, StereoFilesPlayPositionedSoundsAs2d) {
    Start();
    // Both sounds are placed far out of range. The stereo one plays as 2D, so its position is not
    // used to cull it; the mono one is dropped at once.
    SndVector far = {1.0e6f, 0, 0};  // beyond the culling distance
    HSound stereo = SndPlay3d(L"stereo.wav", 1, far, 0.0f);
    HSound mono = SndPlay3d(L"mono.wav", 1, far, 0.0f);
    EXPECT_TRUE(SndIsPlaying(stereo));
    EXPECT_FALSE(SndIsPlaying(mono));
    HandleClose(stereo);
    HandleClose(mono);
}

TEST_F(SndLayerTest, MuteDeviceScratchDuplicatesAndEmptySounds) {
    Start();
    SndDevice* d = SndGetDevice();
    EXPECT_EQ(4410000u, MuteDeviceGetScratchBytes());
    void* p = nullptr;
    uint32_t n = 0;
    // A lock without a sound hands out the mute device's shared scratch memory, which has to grow
    // beyond its first 4410000 bytes for this request.
    ASSERT_TRUE(d->Lock(nullptr, 0, 5000000, &p, &n, nullptr, nullptr));
    d->Unlock(nullptr, p, n, nullptr, 0);
    // The new size is the request plus 4096 bytes: 5000000 + 4096.
    EXPECT_EQ(5004096u, MuteDeviceGetScratchBytes());
    EXPECT_EQ(5000000u, n);

    SndWaveFormat format = {SND_WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    SndDeviceSound* first = d->CreateSound(0, &format, 44100, nullptr);
    // The duplicate is never played itself. It reports the first sound's progress, 44100 bytes a
    // second for 100 ms or 4410 bytes, and must go on doing so after the first is released.
    SndDeviceSound* second = d->DuplicateSound(first);
    // Looping with no data is the edge case: there is no length to wrap within, so the device must
    // treat it as ended despite the flag.
    SndDeviceSound* empty = d->CreateSound(SND_FLAG_LOOPING, &format, 0, nullptr);
    d->Play(nullptr, &format, first);
    d->Play(nullptr, &format, empty);
    SndTestFrame(100);
    d->ReleaseSound(first);
    uint32_t position = 0;
    EXPECT_TRUE(d->GetPosition(second, &position));
    EXPECT_EQ(4410u, position);
    EXPECT_TRUE(d->IsPlaying(second));
    EXPECT_FALSE(d->IsPlaying(empty));  // a zero-length sound has ended
    d->ReleaseSound(second);
    d->ReleaseSound(empty);
}

// The queue's count includes the sound being started: 255 playing sounds and
// a new one make the 256 at which stealing begins.
TEST_F(SndLayerTest, StealingAtTwoHundredFiftySixSounds) {
    // Limits of 400 keep the category out of the way, so that the total of 256 is what decides.
    SndLoadCategories(SndTestAddProfile(L"cat.ini", {{L"big", {{L"MinSounds", 400}, {L"MaxSounds", 400}}}}).c_str());
    Start();
    SndPlayInfo info;
    info.flags = SND_FLAG_CATEGORY;  // background
    info.category = SndCategoryPack("big");
    std::vector<HSound> handles;
    for (int i = 0; i < 255; ++i)
        handles.push_back(SndPlayEx(L"stereo.wav", info));
    EXPECT_EQ(255u, SndGetStat(0));
    // The 256th sound is of the same type as the others and finds none it may replace, so it is
    // refused and the count stays at 255.
    HSound background = SndPlayEx(L"stereo.wav", info);
    EXPECT_FALSE(SndIsPlaying(background));
    // The effects type outranks background, so this sound gets in by stopping one of the 255.
    info.flags |= SND_TYPE_EFFECTS;
    HSound effect = SndPlayEx(L"stereo.wav", info);
    EXPECT_TRUE(SndIsPlaying(effect));
    int stopped = 0;
    for (HSound h : handles)
        stopped += SndIsPlaying(h) ? 0 : 1;
    EXPECT_EQ(1, stopped);
    // One stopped and one started: 255 - 1 + 1.
    EXPECT_EQ(255u, SndGetStat(0));
    for (HSound h : handles)
        HandleClose(h);
    HandleClose(background);
    HandleClose(effect);
}

TEST_F(SndLayerTest, LimitOneCategorySwapsLoopingSoundsAsTheListenerMoves) {
    SndLoadCategories(SndTestAddProfile(L"cat.ini", {{L"duo", {{L"MinSounds", 1}, {L"MaxSounds", 1}}}}).c_str());
    Start();
    SndPlayInfo info;
    info.flags = SND_FLAG_CATEGORY | SND_FLAG_LOOPING | SND_FLAG_3D | 1;
    info.category = SndCategoryPack("duo");
    info.position = SndVector{100, 0, 0};
    HSound far = SndPlayEx(L"mono.wav", info);
    info.position = SndVector{50, 0, 0};
    HSound near = SndPlayEx(L"mono.wav", info);
    // Starting a looping 3D sound in a full category gives no voice yet; the next frame hands the
    // single voice to the nearer one.
    EXPECT_EQ(nullptr, SndTestDeviceSound(far));  // both wait virtual
    EXPECT_EQ(nullptr, SndTestDeviceSound(near));
    SndTestFrame(100);
    EXPECT_EQ(nullptr, SndTestDeviceSound(far));
    EXPECT_NE(nullptr, SndTestDeviceSound(near));
    // With the listener at 110 the distances are 10 and 60, where they were 100 and 50, so the
    // voice changes hands.
    SndTestFrame(100, SndVector{110, 0, 0});
    EXPECT_NE(nullptr, SndTestDeviceSound(far));
    EXPECT_EQ(nullptr, SndTestDeviceSound(near));
    // Losing the device sound does not end a looping sound; it stays alive as virtual and can win
    // the voice back.
    EXPECT_TRUE(SndIsPlaying(near));
    HandleClose(far);
    HandleClose(near);
    // This differs from one-shots, which play on to their ends after their handles are closed.
    EXPECT_EQ(0u, SndGetStat(0));  // closing a looping sound's handle stops it
}

TEST_F(SndLayerTest, VolumeEnvelopeStepsAndEnds) {
    SndTestInstallDevice(SND_DEVICE_LIBRARY);
    Start(SND_DEVICE_LIBRARY);
    SndPlayInfo info;
    info.flags = SND_FLAG_LOOPING | SND_FLAG_VOLUME_ENVELOPE | 1;
    // Keys are a value and a time in ms: 10000 millibels over 1000 ms is a step of 2500 for each
    // 250 ms frame.
    info.volumeEnvelope.AddKey(-10000, 0);
    info.volumeEnvelope.AddKey(0, 1000);
    HSound h = SndPlayEx(L"stereo.wav", info);
    // Drops the volume set when the sound started, so the list holds just what the envelope sends.
    g_sndTestDevice.volumes.clear();
    for (int i = 0; i < 6; ++i)
        SndTestFrame(250);
    // Six frames give four entries: the last key is reached at 1000 ms, and the two frames after
    // it send nothing.
    EXPECT_EQ((std::vector<int32_t>{-7500, -5000, -2500, 0}), g_sndTestDevice.volumes);
    HandleClose(h);
}

TEST(SndEnvelope, EqualTimesAndTimesBeforeTheFirstKey) {
    SndEnvelope<float> e;
    e.AddKey(5.0f, 100);
    e.AddKey(9.0f, 100);  // a jump
    e.AddKey(1.0f, 300);
    // Step takes the time passed since the last call, not an absolute time; these four calls reach
    // 50, 100, 200 and 700 ms.
    EXPECT_EQ(5.0f, e.Step(50));   // before the first key
    EXPECT_EQ(9.0f, e.Step(50));   // the later of two keys at one time
    // 200 ms lies midway between 9 at 100 ms and 1 at 300 ms, which gives 5. Past the last key its
    // value holds.
    EXPECT_EQ(5.0f, e.Step(100));  // half way to the last key
    EXPECT_EQ(1.0f, e.Step(500));
    EXPECT_TRUE(e.AtLastKey());
}

TEST_F(SndLayerTest, CategoryFiles) {
    EXPECT_EQ(0x3000030eu, SndCategoryPack("amb"));
    EXPECT_EQ(0x300a2b5bu, SndCategoryPack("music"));
    EXPECT_EQ(SndCategoryPack("a"), SndCategoryPack("aB"));  // a capital packs as code 0, weight 1

    // No file: categories come into being with 4/8/12.
    CSndCategory* c = SndCategoryGet(SndCategoryPack("x"));
    EXPECT_EQ(4, c->m_minSounds);
    EXPECT_EQ(8, c->GetLimit());
    EXPECT_EQ(12, c->m_maxSounds);

    // A missing archive file.
    SndCategoryDestroyAll();
    wchar_t pseudo[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(0x2ac58, 0, pseudo);
    SndLoadCategories(pseudo);
    EXPECT_EQ((Lines{L"Sound: Failed to load category init file 0x02ac58"}), SndTestTakeLog());
    // A failed load leaves things as with no file at all: an unknown id still creates a category
    // with the default maximum of 12.
    EXPECT_EQ(12, SndCategoryGet(7)->m_maxSounds);

    SndCategoryDestroyAll();
    EmbedArchiveFileId(0x2ac59, 0, pseudo);
    // One fault or extreme per section. The faulty ones are logged and must not stop the sections
    // after them from loading.
    SndTestAddProfile(pseudo, {{L"ninechars", {{L"MaxSounds", 3}}},
                               {L"amb", {{L"Volume", -300}, {L"MinSounds", 2}, {L"MaxSounds", 10}}},
                               {L"quiet", {{L"Mute", 1}}},
                               {L"bad", {{L"SoundType", 99}}},
                               {L"loud", {{L"Volume", INT32_MAX}}},
                               {L"hush", {{L"Volume", INT32_MIN}}}});
    SndLoadCategories(pseudo);
    EXPECT_EQ((Lines{L"Sound: Category name 'ninechars' is longer than seven characters",
                     L"Sound: Category 'bad' has an invalid SoundType 99"}),
              SndTestTakeLog());
    CSndCategory* amb = SndCategoryFind(0x3000030e);
    EXPECT_EQ(-300, amb->GetVolume());
    EXPECT_EQ(10, amb->GetLimit());
    // Muting works through the limit: a category that may hold 0 sounds plays none.
    EXPECT_EQ(0, SndCategoryFind(SndCategoryPack("quiet"))->GetLimit());
    // The invalid 99 is logged and not stored; the type stays 0.
    EXPECT_EQ(0, SndCategoryFind(SndCategoryPack("bad"))->GetSoundType());
    SndPlayInfo info;  // extreme volumes from the file still sum to millibels
    info.flags = SND_FLAG_CATEGORY;
    info.category = SndCategoryPack("loud");
    // INT32_MAX must be brought into range before or while it is summed, or the addition would
    // overflow; the result ends at full volume, 0.
    EXPECT_EQ(0, SndCalcVolume(info));
    info.category = SndCategoryPack("hush");
    EXPECT_EQ(-10000, SndCalcVolume(info));
    // An id the file does not define resolves to the default category, which plays nothing.
    CSndCategory* fallback = SndCategoryFind(SndCategoryPack("nothere"));
    EXPECT_EQ(SND_CATEGORY_DEFAULT, fallback->m_id);
    EXPECT_EQ(0, fallback->GetLimit());

    // A computed limit replaces the current one only when they differ by more than 1.
    struct {
        // The computed limit is amb's MaxSounds, 10. From 9 or 11 the difference is 1 and the old
        // limit stays; from 8 it is 2 and the limit moves.
        int32_t current;
        int32_t after;
    } moves[] = {{9, 9}, {11, 11}, {8, 10}, {4, 10}};
    for (const auto& m : moves) {
        // Written directly, so that each row starts from its own value and not from the result of
        // the row before.
        amb->m_limit = m.current;
        SndCategoryUpdateLimits();  // at scale 1: MaxSounds
        EXPECT_EQ(m.after, amb->GetLimit()) << m.current;
    }

    SndCategoryDestroyAll();
    SndLoadCategories(SndTestAddProfile(L"solo.ini", {{L"one", {{L"Solo", 1}}}, {L"two", {}}}).c_str());
    // The solo category has no limits of its own in the file and keeps the default 8, while the
    // other one is silenced with 0.
    EXPECT_EQ(8, SndCategoryFind(SndCategoryPack("one"))->GetLimit());
    EXPECT_EQ(0, SndCategoryFind(SndCategoryPack("two"))->GetLimit());
}

TEST_F(SndLayerTest, AFailingDeviceTurnsSoundOff) {
    SndTestInstallDevice(SND_DEVICE_LIBRARY);
    Start(SND_DEVICE_LIBRARY);
    HSound a = SndPlay(L"stereo.wav", 1 | SND_FLAG_LOOPING);
    HSound b = SndPlay(L"mono.wav", 1);
    // A file that cannot be found fails this one sound; the device and the other sounds carry on.
    HSound missing = SndPlay(L"missing.wav", 1);
    EXPECT_TRUE(SndIsPlaying(a));
    EXPECT_TRUE(SndIsPlaying(b));
    EXPECT_FALSE(SndIsPlaying(missing));
    // The failure is noticed in the next frame, which logs it, switches to the null device and
    // ends the playing sounds.
    g_sndTestDevice.failed = true;
    SndTestFrame(100);
    EXPECT_EQ((Lines{L"A serious sound error occurred, turning off sound."}), SndTestTakeLog());
    EXPECT_EQ(NullDeviceGet(), SndGetDevice());
    EXPECT_FALSE(SndIsPlaying(a));
    EXPECT_FALSE(SndIsPlaying(b));
    HSound later = SndPlay(L"stereo.wav", 1);
    EXPECT_FALSE(SndIsPlaying(later));
    // The handles outlive the device switch and still have to be closed, including those of sounds
    // that never played.
    for (HSound h : {a, b, missing, later})
        HandleClose(h);
}

TEST_F(SndLayerTest, FadersAndFocusReachTheDevice) {
    SndTestInstallDevice(SND_DEVICE_LIBRARY);
    Start(SND_DEVICE_LIBRARY);
    HSound h = SndPlay(L"loop.wav", SND_TYPE_EFFECTS | SND_FLAG_LOOPING);
    // Emptied so that the entries checked below come from the fade and not from the start of the
    // sound.
    g_sndTestDevice.volumes.clear();
    SndSetTypeScale(SND_TYPE_EFFECTS, 0.5f, 400);
    // 500 ms of frames carry the 400 ms fade past its end, so the last volume sent is the target:
    // 2000 * log10(0.5), cut to -602.
    for (int i = 0; i < 5; ++i)
        SndTestFrame(100);
    ASSERT_FALSE(g_sndTestDevice.volumes.empty());
    EXPECT_EQ(ToMillibels(0.5f), g_sndTestDevice.volumes.back());
    EXPECT_EQ(-602, SndGetTypeVolume(SND_TYPE_EFFECTS));
    SndSetAppActive(0);
    // Losing focus reaches the device inside the call, with no frame in between; the type's own
    // volume is not what changes.
    EXPECT_EQ(-10000, g_sndTestDevice.volumes.back());
    SndSetGlobalFocus(1);
    SndSetAppActive(0);
    // With global focus on, an inactive program is no longer silenced and the faded volume
    // returns.
    EXPECT_EQ(-602, g_sndTestDevice.volumes.back());
    SndSetAppActive(1);
    HandleClose(h);
}

TEST_F(SndLayerTest, StopAllWithoutFadeReleasesAtOnce) {
    Start();
    HSound a = SndPlay(L"stereo.wav", 1 | SND_FLAG_LOOPING);
    SndStopAll(0);
    // No frame runs after SndStopAll and the sound loops, so it can have ended only through that
    // call.
    EXPECT_FALSE(SndIsPlaying(a));
    EXPECT_EQ(0u, SndGetStat(0));
    HandleClose(a);
}

// The DISABLED_ prefix keeps these tests out of a normal run, where a failed assertion would
// disturb the rest. They do not use the fixture, so this one sets up its own device.
TEST(SndLayerChild, DISABLED_NoHandleLooping) {
    SndTestReset();
    SndSetDevice(SND_DEVICE_MUTE);
    SndStartup(1);
    SndPlay(L"x.wav", SND_FLAG_NO_HANDLE | SND_FLAG_LOOPING);
}
// Called without any startup, so the flag check has to come before anything that needs a running
// device.
TEST(SndLayerChild, DISABLED_ForbiddenFlag) { SndPlay(L"x.wav", SND_FLAG_STREAMING); }
// SND_NUM_TYPES is the first value past the valid types, so it tests the exact edge of the range.
TEST(SndLayerChild, DISABLED_TypeOutOfRange) { SndSetVolume(SND_NUM_TYPES, 0.5f); }

TEST(SndLayer, MisuseFailsItsAssertion) {
    // Each row pairs a disabled test's full name with the text of the condition it should fail on;
    // renaming the test or rewording that condition needs the same change here.
    static const TestAssertCase cases[] = {
        {"SndLayerChild.DISABLED_NoHandleLooping", "(info.flags & SND_FLAG_LOOPING) == 0"},
        {"SndLayerChild.DISABLED_ForbiddenFlag", "!(flags & SND_NOT_ALLOWED)"},
        {"SndLayerChild.DISABLED_TypeOutOfRange", "type < SND_NUM_TYPES"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
