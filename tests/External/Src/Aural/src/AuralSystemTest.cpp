// The system's settings, channel choice and handles, the update (clock,
// group fades, virtual voices, end delays) and the channels' 3D arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_channel_emulated.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// The millisecond clock the system reads through TestClock. It moves only where SetUp, tick() or a
// test writes it, so the intervals between updates are exact and no test here has to sleep.
unsigned int sNow = 0;
unsigned int TestClock() {
    return sNow;
}

// The device list as the tests see it: no audio devices to probe.
int NoDevices() {
    return 0;
}

// Fixture for a system driven by a hand-moved clock. A test builds mSystem with make() or by
// itself, adds sounds with tone(), starts them with play(), and advances time with tick().
// Whatever is left in mSounds and mSystem is released by TearDown, so a test that releases its
// system early has to empty both members.
class Sys : public testing::Test {
protected:
    void SetUp() override {
        sNow = 1000;
        // Both hooks go in before any system exists, so a system made by the test never sees the
        // real clock or real devices.
        SystemI::setClockForTest(TestClock);
        OsSetDeviceCountFunction(NoDevices);
    }
    void TearDown() override {
        // Sounds are released before the system they were created on; the other order would leave
        // these pointers to objects of a system that is gone.
        for (SoundI* s : mSounds) {
            s->release(true);
        }
        if (mSystem) {
            EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        }
        // The hooks are static and outlive the fixture. They are taken out after the release
        // above, which still runs with them in place.
        SystemI::setClockForTest(nullptr);
        OsSetDeviceCountFunction(nullptr);
    }
    void make(TestSystemSetup setup = TestSystemSetup()) { mSystem = MakeTestSystem(setup); }
    // Makes a mono 16-bit sound of constant value 1000, so its byte length is frames * 2. By
    // default it loops, which keeps a channel from ending on its own in tests that advance the
    // clock.
    SoundI* tone(unsigned int frames, unsigned int mode = AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL, int rate = 48000) {
        // Growing the outer vector moves the inner ones but not their heap buffers, so sample
        // addresses taken for earlier sounds stay valid.
        mData.emplace_back(frames, (int16_t)1000);
        SoundI* s = MakeRawSound(mSystem, mData.back().data(), frames * 2, 1, rate, AURAL_FORMAT_PCM16, mode);
        mSounds.push_back(s);
        return s;
    }
    Channel* play(SoundI* s, AURAL_CHANNELINDEX index = AURAL_CHANNEL_FREE) {
        Channel* handle = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(index, s, false, &handle));
        return handle;
    }
    // A Channel* is a packed number (system index, channel index, generation), not an address.
    // This resolves it to the object so that tests can read its fields. The result of validate is
    // dropped and c starts as null, so pass only handles that are still live.
    ChannelI* channelOf(Channel* handle) {
        ChannelI* c = nullptr;
        ChannelI::validate(handle, &c);
        return c;
    }
    // The clock moves before each update, so update sees an interval of ms; tick(0) is an update
    // in which no time passes. A failed ASSERT leaves tick only, not the calling test.
    void tick(unsigned int ms, int times = 1) {
        for (int i = 0; i < times; ++i) {
            sNow += ms;
            ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
        }
    }

    SystemI*                          mSystem = nullptr;
    std::vector<SoundI*>              mSounds;
    std::vector<std::vector<int16_t>> mData;
};

TEST_F(Sys, SettingsBeforeInitAndRefusedAfter) {
    System* handle = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    // Stored at once, so TearDown releases the system even if a later ASSERT ends the test.
    mSystem = (SystemI*)handle;
    // Each call is wrong in one argument only: a single buffer, then a block length of zero. The
    // pair 1024 and 4 is what MakeTestSystem uses.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->setDSPBufferSize(1024, 1));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->setDSPBufferSize(0, 4));
    EXPECT_EQ(AURAL_RESULT_PLUGIN_MISSING, mSystem->setOutput(3));
    EXPECT_EQ(AURAL_RESULT_UNINITIALIZED, mSystem->update());
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT));
    // A refused init has to leave the system ready for another try: 4096 channels are too many,
    // while zero channels are accepted on the next call.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->init(4096, 0, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->init(0, 0, nullptr));
    // The same arguments gave INVALID_PARAM before init. Now the answer is INITIALIZED, so the
    // state is checked before the arguments.
    EXPECT_EQ(AURAL_RESULT_INITIALIZED, mSystem->setDSPBufferSize(1024, 1));
    EXPECT_EQ(AURAL_RESULT_INITIALIZED, mSystem->setDSPBufferSize(0, 4));
    EXPECT_EQ(AURAL_RESULT_INITIALIZED, mSystem->getDriverCaps(0, nullptr, nullptr, nullptr, nullptr));
    bool playing = true;
    // With zero channels playSound has nothing to hand out, so a handle for index 0 is packed by
    // hand. The answer is UNINITIALIZED rather than an invalid handle.
    EXPECT_EQ(AURAL_RESULT_UNINITIALIZED, ((Channel*)(uintptr_t)ChannelI::makeHandle(mSystem->mIndex, 0, 0))->isPlaying(&playing));
    char name[32];
    EXPECT_EQ(AURAL_RESULT_OK, mSystem->getDriverInfo(0, name, sizeof(name), nullptr));
    EXPECT_STREQ("NoSound Driver", name);
    // Closing makes the settings changeable again, which the setOutput below needs.
    EXPECT_EQ(AURAL_RESULT_OK, mSystem->close());
    // The WavWriter's file cannot be made: init fails with file not found.
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setOutput(AURAL_OUTPUTTYPE_WAVWRITER_NRT));
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, mSystem->init(4, 0, (void*)"no/such/folder/out.wav"));
    EXPECT_FALSE(mSystem->mInitialised);
}

TEST_F(Sys, ChannelChoiceHandlesAndStealing) {
    TestSystemSetup setup;
    setup.channels = 128;
    make(setup);
    SoundI*  s     = tone(4800);
    Channel* first = play(s);
    // Of 128 free channels the last, index 127, is given out first. Its first play brings it to
    // generation 2, while channel 5, never played, still packs as generation 0 below.
    EXPECT_EQ(127u, ChannelI::handleIndex((uint32_t)(uintptr_t)first));
    EXPECT_EQ(2u, ChannelI::handleGeneration((uint32_t)(uintptr_t)first));
    Channel* slot = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->getChannel(5, &slot));
    EXPECT_EQ(ChannelI::makeHandle(mSystem->mIndex, 5, 0), (uint32_t)(uintptr_t)slot);
    // Valid indexes run from 0 to 127 here.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->getChannel(128, &slot));
    // Reusing a playing channel's handle restarts it there and keeps the handle.
    Channel* again = first;
    // With AURAL_CHANNEL_REUSE the handle argument is read as well as written, so it has to hold a
    // handle on entry.
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_REUSE, s, false, &again));
    EXPECT_EQ(first, again);
    // A stopped channel's handle is one behind; reused, two behind.
    ASSERT_EQ(AURAL_RESULT_OK, first->stop());
    bool playing = true;
    // The two error results tell a caller what happened: INVALID_HANDLE while the slot is merely
    // stopped, CHANNEL_STOLEN once another play has taken it, as checked after the next play.
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, first->isPlaying(&playing));
    Channel* next = play(s);
    EXPECT_EQ(127u, ChannelI::handleIndex((uint32_t)(uintptr_t)next));  // most recently freed first
    EXPECT_EQ(AURAL_RESULT_CHANNEL_STOLEN, first->isPlaying(&playing));
    mSystem->release();
    mSystem = nullptr;
    // These sounds belonged to the system just released. Without the clear, TearDown would release
    // them a second time.
    mSounds.clear();

    // Every channel playing: the least important is stolen.
    setup.channels = 4;
    make(setup);
    s = tone(4800);
    std::vector<Channel*> handles;
    for (int i = 0; i < 4; ++i)
        handles.push_back(play(s));
    // A larger number means less important, so 200 makes handles[1] the one to lose its channel
    // while the others keep the default priority.
    channelOf(handles[1])->setPriority(200);
    Channel* thief = play(s);
    EXPECT_EQ(ChannelI::handleIndex((uint32_t)(uintptr_t)handles[1]), ChannelI::handleIndex((uint32_t)(uintptr_t)thief));
    EXPECT_EQ(AURAL_RESULT_CHANNEL_STOLEN, handles[1]->isPlaying(&playing));
    EXPECT_EQ(AURAL_RESULT_OK, handles[0]->isPlaying(&playing));
}

TEST_F(Sys, SoundGroupLimits) {
    make();
    SoundI*      s     = tone(4800);
    SoundGroupI* group = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createSoundGroup("limited", &group));
    ASSERT_EQ(AURAL_RESULT_OK, s->setSoundGroup(group));
    int playingCount = -1;
    group->getNumPlaying(&playingCount);
    EXPECT_EQ(0, playingCount);
    group->mMaxAudible = 1;
    play(s);
    // Starts as a non-null value so that the null afterwards proves a refused play overwrites the
    // caller's handle.
    Channel* refused = (Channel*)1;
    EXPECT_EQ(AURAL_RESULT_MAX_AUDIBLE, mSystem->playSound(AURAL_CHANNEL_FREE, s, false, &refused));
    EXPECT_EQ(nullptr, refused);

    // Behaviour 1: the least important of three fades out over the fade time.
    group->mMaxAudible = 2;
    group->mBehavior   = SOUNDGROUP_BEHAVIOR_MUTE;
    // A fade time of one second, so a 16 ms update changes the fade volume by 16 / 1000 = 0.016.
    group->mFadeSpeed  = 1.0f;
    // One channel is already playing, so b fills the limit of 2 and c goes over it.
    Channel*  b        = play(s);
    Channel*  c        = play(s);
    ChannelI* quiet    = channelOf(c);
    // The larger number keeps c the least important of the three, so later updates go on muting it
    // and leave b at full volume.
    quiet->setPriority(250);
    EXPECT_EQ(0.0f, quiet->mFadeVolume);  // started muted: the group was full
    tick(16);
    tick(16);
    EXPECT_EQ(0.0f, quiet->mFadeTarget);
    EXPECT_EQ(1.0f, channelOf(b)->mFadeVolume);
    // Another stops: the quiet one fades in by 16 / 1000 per 16 ms update.
    b->stop();
    tick(16);
    EXPECT_EQ(1.0f, quiet->mFadeTarget);
    EXPECT_NEAR(0.016f, quiet->mFadeVolume, 1e-6f);
    tick(16);
    EXPECT_NEAR(0.032f, quiet->mFadeVolume, 1e-6f);
    // The fixture keeps track of sounds only, so the group is released by the test.
    group->release();
}

TEST_F(Sys, UpdateIntervalsAndListeners) {
    make();
    SoundI*   s       = tone(480000, AURAL_MODE_3D_WORLD_RELATIVE | AURAL_MODE_LOOP_NORMAL);
    Channel*  handle  = play(s);
    ChannelI* channel = channelOf(handle);
    ASSERT_EQ(AURAL_RESULT_OK, channel->setDelay(0, 500, 0));
    // Sets the last update time to the present clock before the jump below.
    tick(0);
    sNow = 0xFFFFFFF0u;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    sNow = 5;  // the clock wrapped: the interval is the clock itself
    // Read before update, which overwrites it: 0xFFFFFFF0 here, 5 afterwards.
    unsigned int before = mSystem->mLastUpdateMs;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    EXPECT_EQ(0xFFFFFFF0u, before);
    EXPECT_EQ(5u, mSystem->mLastUpdateMs);

    // A zero distance factor and a NaN are refused without changing the stored values, hence the
    // 1.0 read back below. A Doppler scale of zero is accepted.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->set3DSettings(1, 0, 1));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->set3DSettings(NAN, 1, 1));
    float doppler = 0, distance = 0;
    mSystem->get3DSettings(&doppler, &distance, nullptr);
    EXPECT_EQ(1.0f, distance);
    EXPECT_EQ(AURAL_RESULT_OK, mSystem->set3DSettings(0, 2, 1));
    AURAL_VECTOR same = {0, 0, 0};
    // The listener already stands at the origin, so setting the same position does not mark it as
    // moved. A real change sets the flag, and the next update clears it.
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->set3DListenerAttributes(0, &same, nullptr, nullptr, nullptr));
    EXPECT_FALSE(mSystem->mListeners[0].moved);
    AURAL_VECTOR moved = {1, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->set3DListenerAttributes(0, &moved, nullptr, nullptr, nullptr));
    EXPECT_TRUE(mSystem->mListeners[0].moved);
    tick(10);
    EXPECT_FALSE(mSystem->mListeners[0].moved);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->set3DListenerAttributes(4, &moved, nullptr, nullptr, nullptr));
}

TEST_F(Sys, DistanceConeAndDopplerArithmetic) {
    make();
    SoundI*   s       = tone(48000, AURAL_MODE_3D_WORLD_RELATIVE | AURAL_MODE_LOOP_NORMAL);
    Channel*  handle  = nullptr;
    // Started paused, so the position can be set before anything is heard.
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, s, true, &handle));
    ChannelI*    c    = channelOf(handle);
    AURAL_VECTOR zero = {0, 0, 0};
    // Puts the source on the z axis, z units from the listener at the origin, and runs the 3D
    // calculation directly, without an update. It returns the distance volume; cone volume and
    // pitch are left in c for the caller to read.
    auto at = [&](float z, float vz = 0.0f) {
        AURAL_VECTOR p = {0, 0, z}, v = {0, 0, vz};
        c->set3DAttributes(&p, &v);
        c->calculate3D(1000);
        return c->m3DVolume;
    };
    // Paused, then unpaused: the attenuation is known before the first sample.
    AURAL_VECTOR two = {0, 0, 2};
    c->set3DAttributes(&two, &zero);
    c->setPaused(false);
    // The values follow 1 / (1 + rolloff * (distance - 1)) for a minimum distance of 1: 0.5 at 2
    // units, 0.1 at 10, and 1 anywhere inside the minimum. With the rolloff at 2, distance 2 gives
    // 1 / 3.
    EXPECT_FLOAT_EQ(0.5f, c->m3DVolume);
    EXPECT_FLOAT_EQ(0.1f, at(10));
    EXPECT_FLOAT_EQ(1.0f, at(0.5f));
    mSystem->set3DSettings(1, 1, 2);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, at(2));
    mSystem->set3DSettings(1, 1, 1);
    ASSERT_EQ(AURAL_RESULT_OK, c->setMode(AURAL_MODE_3D_LINEAR_ROLLOFF));
    // Equal minimum and maximum leave a linear ramp of zero width, where dividing by max - min
    // would fail. The volume has to be 1 on both sides of 10.
    ASSERT_EQ(AURAL_RESULT_OK, c->set3DMinMaxDistance(10, 10));
    EXPECT_FLOAT_EQ(1.0f, at(3));
    EXPECT_FLOAT_EQ(1.0f, at(300));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, c->set3DMinMaxDistance(5, 2));
    ASSERT_EQ(AURAL_RESULT_OK, c->setMode(AURAL_MODE_3D_LOG_ROLLOFF));
    c->mConeInsideAngle = 90, c->mConeOutsideAngle = 180, c->mConeOutsideVolume = 0.2f;
    at(5);  // the source faces +z; the listener is behind it
    EXPECT_FLOAT_EQ(0.2f, c->mConeVolume);
    at(-5);
    EXPECT_FLOAT_EQ(1.0f, c->mConeVolume);
    // Doppler with distance factor 0.1: 34 units/s away gives the floor, toward doubles the pitch.
    mSystem->set3DSettings(1, 0.1f, 1);
    // The speed of sound is 340 * 0.1 = 34 units per second. Moving away at 34 gives (34 - 34) /
    // 34 = 0, raised to the floor of 1e-6; moving closer gives (34 + 34) / 34 = 2.
    at(100, 34);
    EXPECT_FLOAT_EQ(1e-6f, c->m3DPitch);
    at(100, -34);
    EXPECT_FLOAT_EQ(2.0f, c->m3DPitch);
    // A 2D channel refuses 3D calls.
    SoundI*   flat = tone(4800);
    ChannelI* d    = channelOf(play(flat));
    EXPECT_EQ(AURAL_RESULT_NEEDS_3D, d->set3DAttributes(&zero, &zero));
}

TEST_F(Sys, VirtualChannelsWinVoicesBackMostImportantFirst) {
    TestSystemSetup setup;
    // Eight channels share two software voices, so a third playing channel has to be virtual.
    setup.softwareChannels = 2;
    setup.channels         = 8;
    make(setup);
    SoundI* s         = tone(48000);
    Channel* a        = play(s);
    Channel* b        = play(s);
    channelOf(b)->setPriority(200);
    SoundI* important = tone(48000);
    // Set before the play, so the channel starts as the most important one.
    important->mDefaultPriority = 0;
    Channel* c        = play(important);
    bool     isVirtual = false;
    channelOf(c)->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);  // no software voice was free
    // Voices are not taken over inside playSound; the exchange happens in update, where c at
    // priority 0 displaces b at 200.
    tick(20);
    channelOf(c)->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);  // it took the least important channel's voice
    channelOf(b)->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    bool playing = false;
    EXPECT_EQ(AURAL_RESULT_OK, b->isPlaying(&playing));
    EXPECT_TRUE(playing);  // going on silently, same handle
    a->stop();
    tick(20);
    channelOf(b)->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);  // back on a real voice once one freed up
}

TEST_F(Sys, VirtualVoicesKeepTimeAndEndDelaysHoldTheEnd) {
    TestSystemSetup setup;
    // No software voices at all: the channel is never mixed, and its position can come only from
    // the time counted by update.
    setup.softwareChannels = 0;
    make(setup);
    SoundI*  s      = tone(44100, AURAL_MODE_2D | AURAL_MODE_LOOP_OFF, 44100);
    Channel* handle = play(s);
    bool     isVirtual = false, playing = false;
    channelOf(handle)->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    tick(0);
    // 44100 frames at 44100 Hz last 1000 ms. Nine steps reach 900 ms, still playing; the tenth
    // reaches the end.
    tick(100, 9);
    EXPECT_EQ(AURAL_RESULT_OK, handle->isPlaying(&playing));
    EXPECT_TRUE(playing);
    tick(100);
    EXPECT_NE(AURAL_RESULT_OK, handle->isPlaying(&playing));  // ended after 1000 ms

    // An end delay keeps a sound reported playing after its end.
    handle = play(s);
    ASSERT_EQ(AURAL_RESULT_OK, channelOf(handle)->setDelay(0, 500, 0));
    tick(0);
    // The sound ends at 1000 ms and the 500 ms delay begins. After 250 ms more it still counts as
    // playing; after another 300 ms, 550 in all, the delay has run out.
    tick(1000);
    EXPECT_EQ(AURAL_RESULT_OK, handle->isPlaying(&playing));
    EXPECT_TRUE(playing);
    tick(250);
    EXPECT_EQ(AURAL_RESULT_OK, handle->isPlaying(&playing));
    tick(300);
    EXPECT_NE(AURAL_RESULT_OK, handle->isPlaying(&playing));
}

TEST(ChannelPoolAlloc, ShortRequestsTakeNothing) {
    ChannelPool pool;
    ASSERT_EQ(AURAL_RESULT_OK, pool.init(nullptr, nullptr, 4));
    ChannelEmulated channels[4];
    for (int i = 0; i < 4; ++i)
        pool.mChannels[i] = &channels[i];
    // An allocated channel and a playing one both count as taken, which leaves 1 and 3 free.
    channels[0].mFlags = CHANNELREAL_ALLOCATED;
    channels[2].mFlags = CHANNELREAL_PLAYING;
    ChannelReal* out[4] = {};
    int          found  = 0;
    // Three are wanted and two are free. The call reports the two it found but must put their
    // flags back to 0, or a failed request would use up channels.
    EXPECT_EQ(AURAL_RESULT_CHANNEL_ALLOC, pool.allocateChannel(out, -1, 3, &found, false));
    EXPECT_EQ(2, found);
    EXPECT_EQ((unsigned)CHANNELREAL_ALLOCATED, channels[0].mFlags);
    EXPECT_EQ(0u, channels[1].mFlags);
    EXPECT_EQ((unsigned)CHANNELREAL_PLAYING, channels[2].mFlags);
    EXPECT_EQ(0u, channels[3].mFlags);
    // Index -1 lets the pool choose; the free channels come out in rising order. The request at
    // index 1 below then fails, since channel 1 has just been taken.
    EXPECT_EQ(AURAL_RESULT_OK, pool.allocateChannel(out, -1, 2, &found, false));
    EXPECT_EQ(&channels[1], out[0]);
    EXPECT_EQ(&channels[3], out[1]);
    EXPECT_EQ(AURAL_RESULT_CHANNEL_ALLOC, pool.allocateChannel(out, 1, 2, &found, false));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, pool.allocateChannel(nullptr, -1, 1, &found, false));
    // Only the pointer array is freed, because the channels themselves are locals of this test.
    gGlobal->memPool->free(pool.mChannels, __FILE__, __LINE__);
    pool.mChannels = nullptr;
}

TEST_F(Sys, SpeakerSettingsOfAChannel) {
    make();
    ChannelI* c = channelOf(play(tone(4800)));
    ASSERT_EQ(AURAL_RESULT_OK, c->setSpeakerMix(7, 1, 0, 0, 0, 0, 0, 0));
    // Levels are clamped rather than refused: 7 becomes 5 in the speaker mix, and 3.0 becomes 1.0
    // in the speaker levels below.
    EXPECT_EQ(5.0f, c->mSpeakerMix[0]);
    const float loud[2] = {3.0f, 0.5f};
    ASSERT_EQ(AURAL_RESULT_OK, c->setSpeakerLevels(1, loud, 2));
    float back[2] = {};
    c->getSpeakerLevels(1, back, 2);
    EXPECT_EQ(1.0f, back[0]);
    EXPECT_EQ(0.5f, back[1]);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, c->setSpeakerLevels(3, loud, 2));  // past the two outputs
    EXPECT_EQ(AURAL_RESULT_TOO_MANY_CHANNELS, c->setSpeakerLevels(0, loud, 7));
}

}  // namespace

namespace {

int OneChannel(OutputState*, unsigned int, int) {
    return 1;
}

// An output whose samples hold one channel: a stereo sample becomes a
// container of two mono parts; a lock interleaves them in the shared buffer.
TEST_F(Sys, StereoOnAMonoOutputSplitsIntoParts) {
    make();
    // The description is changed on the running system, so the next createSample asks OneChannel
    // and has to split the stereo data.
    mSystem->mOutput->mDescription.getSampleMaxChannels = OneChannel;
    mSystem->mOutput->mNum2DChannels                   = 8;
    CodecWaveFormat w = {};
    w.format          = AURAL_FORMAT_PCM16;
    w.channels        = 2;
    w.frequency       = 44100;
    w.lengthPcm       = 100;
    Sample* sample    = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createSample(AURAL_MODE_HARDWARE | AURAL_MODE_2D, &w, &sample));
    ASSERT_EQ(2, sample->mNumParts);
    EXPECT_EQ(1, sample->mParts[0]->mChannels);
    EXPECT_EQ(sample, sample->mParts[1]->mSampleOwner);
    EXPECT_NE(nullptr, sample->mSharedBuffer);
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // 100 stereo frames of 16 bits are 400 bytes in the shared buffer and 200 bytes in each mono
    // part.
    ASSERT_EQ(AURAL_RESULT_OK, sample->lock(0, 400, &p1, &p2, &l1, &l2));
    EXPECT_EQ(sample->mSharedBuffer, p1);
    int16_t* frames = (int16_t*)p1;
    for (int i = 0; i < 100; ++i) {
        frames[i * 2]     = (int16_t)i;
        frames[i * 2 + 1] = (int16_t)-i;
    }
    ASSERT_EQ(AURAL_RESULT_OK, sample->unlock(p1, p2, l1, l2));
    // Locks the second part directly, past the container. Its frame 57 holds -57 only if unlock
    // has separated the interleaved channels.
    ASSERT_EQ(AURAL_RESULT_OK, sample->mParts[1]->lockInternal(0, 200, &p1, &p2, &l1, &l2));
    EXPECT_EQ(-57, ((int16_t*)p1)[57]);
    EXPECT_EQ(AURAL_RESULT_OK, sample->release(true));
}

}  // namespace
