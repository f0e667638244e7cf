// The OpenAL output on the project's stand-in library (bin/openal/openal32.dll,
// found through the folders added to the library search): device enumeration,
// the init and start sequences, the mix ring's position, unlock and restart,
// the listener update, the driver caps by EAX level, the EAX environment of
// each level, and init failures that leave nothing open; the hardware voices
// (samples played on sources of their own: the refill, positions, gain,
// pitch, distances, EAX occlusion and reverb instances).
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_channel_openal.h"
#include "External/Src/Aural/win32/src/aural_openal.h"
#include "External/Src/Aural/win32/src/aural_output_openal.h"
#include "support/openalstandin/OpenAlStandIn.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Aural;

constexpr int OUTPUT_OPENAL = 8;

std::string Folder() {
    char  path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

class AuralOpenAL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string folder = Folder() + "openal";
        std::wstring wide(folder.begin(), folder.end());
        ASSERT_NE(nullptr, AddDllDirectory(wide.c_str()));
        s_module = LoadLibraryExA("openal32.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        ASSERT_NE(nullptr, s_module);
        auto get = (AlStandInStateProc)(void*)GetProcAddress(s_module, "AlStandInGetState");
        ASSERT_NE(nullptr, get) << "the library found is not the stand-in";
        s_state = get();
        s_forget = (AlStandInForgetProc)(void*)GetProcAddress(s_module, "AlStandInForgetProperties");
        ASSERT_NE(nullptr, s_forget);
    }
    void SetUp() override {
        ASSERT_NE(nullptr, s_state);
        memset(s_state, 0, sizeof(*s_state));
        s_state->sourceState = 0x1012;  // playing
        Device(0, "Stand-in One", 1, 1);
        Device(1, "Stand-in Broken", 1, 1)->failOpen = true;
        Device(2, "Stand-in Three", 1, 1);
        Device(3, "Stand-in Two Point Oh", 2, 0);
        s_state->deviceCount = 4;
        s_forget();
        OutputOpenALResetForTest();
    }
    void TearDown() override {
        if (handle)
            handle->release();
        handle = nullptr;
    }
    AlStandInDevice* Device(int i, const char* name, int major, int minor) {
        AlStandInDevice& d = s_state->devices[i];
        strcpy(d.name, name);
        d.major = major;
        d.minor = minor;
        return &d;
    }
    void Create() {
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
        ASSERT_EQ(AURAL_RESULT_OK, handle->setOutput(OUTPUT_OPENAL));
        output = ((SystemI*)handle)->mOutput;
        d = &output->mDescription;
    }
    // A system of C = 2, N = 4, L = 1024 on the first device; the timer feed
    // is stopped again so that the test drives the ring itself.
    AURAL_RESULT Open(bool keepFeed = false) {
        Create();
        EXPECT_EQ(AURAL_RESULT_OK, handle->setDSPBufferSize(1024, 4));
        AURAL_RESULT result = handle->init(8, 0, nullptr);
        if (result == AURAL_RESULT_OK && !keepFeed) {
            EXPECT_EQ(AURAL_RESULT_OK, d->stop(&output->mState));
        }
        return result;
    }
    std::vector<std::string> Calls(const char* prefix, int from = 0) const {
        std::vector<std::string> found;
        for (int i = from; i < s_state->callCount; ++i)
            if (strncmp(s_state->calls[i], prefix, strlen(prefix)) == 0)
                found.push_back(s_state->calls[i]);
        return found;
    }

    // A hardware sound of a second of 16-bit PCM, channel c at 2000 x (c + 1).
    Sound* Hardware(int channels, unsigned int mode = AURAL_MODE_2D, int frequency = 44100) {
        const unsigned int      frames = 44100;
        AURAL_CREATESOUNDEXINFO info;
        memset(&info, 0, sizeof(info));
        info.size = (int)sizeof(info);
        info.length = frames * (unsigned int)channels * 2;
        info.numChannels = channels;
        info.defaultFrequency = frequency;
        info.format = AURAL_FORMAT_PCM16;
        Sound* sound = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, handle->createSound(nullptr,
                                                       AURAL_MODE_HARDWARE | AURAL_MODE_OPEN_USER |
                                                           AURAL_MODE_LOOP_OFF | mode,
                                                       &info, &sound));
        if (!sound)
            return nullptr;
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        EXPECT_EQ(AURAL_RESULT_OK, sound->lock(0, info.length, &p1, &p2, &l1, &l2));
        for (unsigned int i = 0; i < l1 / 2; ++i)
            ((int16_t*)p1)[i] = (int16_t)(2000 * (i % channels + 1));
        EXPECT_EQ(AURAL_RESULT_OK, sound->unlock(p1, p2, l1, l2));
        return sound;
    }
    // The hardware voice that plays `sound`.
    ChannelOpenAL* Voice(Sound* sound) const {
        ChannelPool* pool = output->mChannelPool;
        for (int i = 0; pool && i < pool->mNumChannels; ++i) {
            ChannelOpenAL* c = (ChannelOpenAL*)pool->mChannels[i];
            if (c && c->mSound == (SoundI*)sound && c->mParent)
                return c;
        }
        return nullptr;
    }
    ChannelOpenAL* Play(Sound* sound, Channel** channel = nullptr, bool paused = false) {
        Channel* c = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, handle->playSound(AURAL_CHANNEL_FREE, sound, paused, &c));
        if (channel)
            *channel = c;
        return Voice(sound);
    }
    // Two mixed blocks: the output refills half of its channels per block.
    void MixRound() {
        std::vector<float> block(1024 * 8);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(AURAL_RESULT_OK, output->mix(block.data(), 1024));
    }
    int Count(const char* prefix, int from = 0) const { return (int)Calls(prefix, from).size(); }
    // The last EAX record set of `property` on `source`.
    const AlStandInEaxSet* LastEax(uint32_t property, uint32_t source) const {
        for (int i = s_state->eaxSetCount - 1; i >= 0; --i)
            if (s_state->eaxSets[i].property == property && s_state->eaxSets[i].source == source)
                return &s_state->eaxSets[i];
        return nullptr;
    }

    static AlStandInForgetProc s_forget;
    static HMODULE           s_module;
    static AlStandInState*   s_state;
    System*                  handle = nullptr;
    Output*                  output = nullptr;
    const OutputDescription* d = nullptr;
};

HMODULE         AuralOpenAL::s_module = nullptr;
AlStandInForgetProc AuralOpenAL::s_forget = nullptr;
AlStandInState* AuralOpenAL::s_state = nullptr;

TEST_F(AuralOpenAL, DevicesThatOpenAndReportAtLeast11AreListed) {
    Create();
    int count = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getNumDrivers(&count));
    EXPECT_EQ(2, count) << "the broken second and the 2.0 fourth are left out";
    char name[64];
    ASSERT_EQ(AURAL_RESULT_OK, d->getDriverName(&output->mState, 0, name, sizeof(name)));
    EXPECT_STREQ("Stand-in One", name);
    ASSERT_EQ(AURAL_RESULT_OK, d->getDriverName(&output->mState, 1, name, 6));
    EXPECT_STREQ("Stand", name);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->getDriverName(&output->mState, 2, name, sizeof(name)));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->getNumDrivers(&output->mState, nullptr));
    EXPECT_EQ(0, s_state->openDevices);
    EXPECT_EQ(0, s_state->openContexts);
}

TEST_F(AuralOpenAL, InitMakesTheSourcesAndStartQueuesEveryMixBlock) {
    ASSERT_EQ(AURAL_RESULT_OK, Open(true));
    EXPECT_EQ(1u, Calls("alSpeedOfSound 340").size());
    // Eight voices without EAX: eight sources with four mono blocks of 2 x L.
    EXPECT_EQ(8u, Calls("alGenSources").size());
    int mono = 0, mix = 0;
    for (const std::string& c : Calls("alBufferData")) {
        mono += c.find(" 0x1101 2048 44100") != std::string::npos;
        mix += c.find(" 0x1103 4096 44100") != std::string::npos;
    }
    EXPECT_EQ(32, mono);
    EXPECT_EQ(4, mix) << "start fills the N blocks in the stereo format";
    // The mix source is the seventh: sources - C hardware channels come first.
    EXPECT_EQ(4u, Calls("alSourceQueueBuffers 7 1").size());
    EXPECT_EQ(1u, Calls("alSourcePlay 7").size());
    EXPECT_EQ(1u, Calls("alSourcei 7 0x1007 0").size());
    EXPECT_EQ(0u, Calls("EAX").size()) << "no EAX on this device";
    int rate = 0, format = 0;
    ASSERT_EQ(AURAL_RESULT_OK, ((SystemI*)handle)->getSoftwareFormat(&rate, &format, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(44100, rate);
    EXPECT_EQ(2, format);
    TearDown();
    EXPECT_EQ(0, s_state->openDevices);
    EXPECT_EQ(0, s_state->openContexts);
    EXPECT_EQ(8u, Calls("alDeleteSources").size());
}

TEST_F(AuralOpenAL, ThePositionFollowsTheProcessedBlocksAndAStarvedSourceRestarts) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    struct {
        int          processed;
        unsigned int position;
        bool         restart;
    } cases[] = {{0, 0, false}, {3, 3072, false}, {4, 0, true}, {1, 1024, false}};
    for (const auto& c : cases) {
        s_state->processed = c.processed;
        int          before = s_state->callCount;
        unsigned int position = 99;
        ASSERT_EQ(AURAL_RESULT_OK, d->getPosition(&output->mState, &position));
        EXPECT_EQ(c.position, position) << c.processed << " processed";
        EXPECT_EQ(c.restart, !Calls("alSourcePlay 7", before).empty()) << c.processed << " processed";
    }
    // Two blocks handed back: the head moves by 2 L and the source, stopped,
    // plays again.
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    ASSERT_EQ(AURAL_RESULT_OK, d->lock(&output->mState, 4096, 8192, &p1, &p2, &l1, &l2));
    EXPECT_EQ(8192u, l1);
    EXPECT_EQ(nullptr, p2);
    s_state->sourceState = 0x1014;  // stopped
    int before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, d->unlock(&output->mState, p1, p2, l1, l2));
    EXPECT_EQ(2u, Calls("alSourceUnqueueBuffers 7 1", before).size());
    EXPECT_EQ(2u, Calls("alBufferData 9000 0x1103 4096 44100", before).size());
    EXPECT_EQ(2u, Calls("alSourceQueueBuffers 7 1 9000", before).size());
    EXPECT_EQ(1u, Calls("alSourcePlay 7", before).size());
    s_state->processed = 3;
    unsigned int position = 0;
    ASSERT_EQ(AURAL_RESULT_OK, d->getPosition(&output->mState, &position));
    EXPECT_EQ((2048u + 3072u) % 4096u, position);
}

TEST_F(AuralOpenAL, UpdateWritesTheListenerOnlyWhenSomethingChanged) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    int before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, handle->update());
    EXPECT_EQ(1u, Calls("alListener3f 0x1004 0 0 -0", before).size() + Calls("alListener3f 0x1004 0 0 0", before).size());
    EXPECT_EQ(1u, Calls("alListenerfv 0x100f 0 0 -1 0 1 -0", before).size()) << "forward and up, z negated";
    EXPECT_EQ(8u, Calls("alSourcef", before).size()) << "the roll-off factor on every source";
    EXPECT_EQ(1u, Calls("alDopplerFactor 1", before).size());
    before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, handle->update());
    EXPECT_EQ(0u, Calls("alListener", before).size()) << "nothing changed, nothing written";
    AURAL_VECTOR at = {1, 2, 3}, still = {0, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, handle->set3DListenerAttributes(0, &at, &still, nullptr, nullptr));
    before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, handle->update());
    EXPECT_EQ(1u, Calls("alListener3f 0x1004 1 2 -3", before).size());
}

TEST_F(AuralOpenAL, DriverCapsFollowTheEaxLevel) {
    struct {
        const char* extensions;
        int32_t     config;
        int         caps, voices, speakerMode;
    } cases[] = {{"EAX5.0 EAX4.0 ", 3, 0x800 | 0x11, 128, 5}, {"EAX5.0 ", 9, 0x800 | 0x11, 128, 2},
                 {"EAX4.0 EAX2.0 ", 0, 0x400 | 0x11, 64, -1}, {"EAX3.0 ", 0, 0x200 | 0x11, 64, -1},
                 {"EAX2.0 ", 0, 0x100 | 0x11, 32, -1},         {"", 0, 0x11, 8, -1}};
    Create();
    for (const auto& c : cases) {
        strcpy(s_state->extensions, c.extensions);
        s_state->speakerConfig = c.config;
        int caps = 0, minRate = 0, maxRate = 0, mode = -1, n2 = 0, n3 = 0, total = 0;
        ASSERT_EQ(AURAL_RESULT_OK,
                  d->getDriverCapsEx2(&output->mState, 0, &caps, &minRate, &maxRate, &mode, &n2, &n3, &total));
        EXPECT_EQ(c.caps, caps) << c.extensions;
        EXPECT_EQ(c.voices, total) << c.extensions;
        EXPECT_EQ(c.voices, n3) << c.extensions;
        EXPECT_EQ(c.speakerMode, mode) << c.extensions;
        EXPECT_EQ(44100, minRate);
    }
    EXPECT_EQ(0, s_state->openDevices);
}

// The environment by EAX level: the mix sources' sends off once, each FX
// slot prepared once (the system's init sets every instance), then the
// environment record (index -1 sent as 0).
TEST_F(AuralOpenAL, TheReverbEnvironmentIsSetByEaxLevel) {
    struct {
        const char* extensions;
        int         instance;
        uint32_t    muteProperty;
        int         prepared;  // FX slots prepared (the system's init sets every instance)
        uint32_t    size;      // of the environment record
        uint32_t    slotWord;  // first word of the set's GUID
    } cases[] = {{"EAX5.0 ", 0, 7, 4, 112, 0x91f9590f}, {"EAX5.0 ", 3, 7, 4, 112, 0xe2eb0eaa},
                 {"EAX4.0 ", 3, 7, 2, 112, 0xc4d79f1e}, {"EAX4.0 ", 1, 7, 2, 112, 0x1d433b88},
                 {"EAX3.0 ", 2, 7, 0, 112, 0xa8fa6882}, {"EAX2.0 ", 0, 4, 0, 56, 0x0306a6a8}};
    for (const auto& c : cases) {
        SetUp();
        strcpy(s_state->extensions, c.extensions);
        ASSERT_EQ(AURAL_RESULT_OK, Open()) << c.extensions;
        ReverbProperties p = kReverbPropertiesOff;
        p.instance = c.instance;
        p.environment = -1;
        p.flags = 0x1234;
        ASSERT_EQ(AURAL_RESULT_OK, d->setReverbProperties(&output->mState, &p)) << c.extensions << c.instance;
        int mutes = 0, prepared = 0;
        for (int i = 0; i < s_state->eaxSetCount; ++i) {
            const AlStandInEaxSet& set = s_state->eaxSets[i];
            mutes += set.property == c.muteProperty && set.size == 4 && *(int32_t*)set.data == -10000;
            if (set.property == 0x10001) {
                ++prepared;
                EXPECT_EQ(c.extensions[3] == '5' ? 36u : 28u, set.size);
            }
        }
        EXPECT_EQ(2, mutes) << c.extensions << " instance " << c.instance;
        EXPECT_EQ(c.prepared, prepared) << c.extensions << " instance " << c.instance;
        const AlStandInEaxSet& last = s_state->eaxSets[s_state->eaxSetCount - 1];
        EXPECT_EQ(1u, last.property);
        EXPECT_EQ(c.size, last.size);
        EXPECT_EQ(c.slotWord, *(uint32_t*)last.guid) << c.extensions << " instance " << c.instance;
        uint32_t environment = c.size == 112 ? *(uint32_t*)last.data : *(uint32_t*)(last.data + 36);
        EXPECT_EQ(0u, environment) << "-1 is sent as 0";
        EXPECT_EQ(0x34u, *(uint32_t*)(last.data + c.size - 4)) << "the flags' low byte";
        int before = s_state->eaxSetCount;
        ASSERT_EQ(AURAL_RESULT_OK, d->setReverbProperties(&output->mState, &p));
        EXPECT_EQ(before + 1, s_state->eaxSetCount) << "again: only the environment";
        TearDown();
    }
}

TEST_F(AuralOpenAL, EnvironmentErrorsHaveTheirResults) {
    strcpy(s_state->extensions, "EAX5.0 ");
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    ReverbProperties p = kReverbPropertiesOff;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->setReverbProperties(&output->mState, nullptr));
    OutputOpenALResetForTest();  // the slots are prepared again
    s_state->slotLocked = 1;     // locked with no reverb in it
    EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, d->setReverbProperties(&output->mState, &p));
    s_state->slotLocked = 0;
    s_state->failEaxProperty = 1;
    EXPECT_EQ(AURAL_RESULT_OUTPUT_DRIVER_CALL, d->setReverbProperties(&output->mState, &p));
}

TEST_F(AuralOpenAL, AFailedInitLeavesNothingOpen) {
    struct {
        int maxSources;
        int result;
    } cases[] = {{1, AURAL_RESULT_OUTPUT_INIT}};  // one source for a stereo mix
    for (const auto& c : cases) {
        s_state->maxSources = c.maxSources;
        EXPECT_EQ(c.result, Open()) << c.maxSources << " sources";
        EXPECT_EQ(0, s_state->openDevices);
        EXPECT_EQ(0, s_state->openContexts);
        TearDown();
    }
    s_state->deviceCount = 0;
    EXPECT_EQ(AURAL_RESULT_OUTPUT_INIT, Open()) << "no device";
}

// A system that only listed the devices and was released lets the library
// go, so the next binding loads the library asked for.
TEST_F(AuralOpenAL, ALibraryWithoutTheEntryPointsIsRefused) {
    Create();
    int count = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getNumDrivers(&count));
    TearDown();
    OpenALEntries table;
    EXPECT_FALSE(OpenALLoad(nullptr, nullptr));
    EXPECT_FALSE(OpenALLoad("no-such-library.dll", &table));
    std::string other = Folder() + "asio\\AsioStandIn.dll";
    EXPECT_FALSE(OpenALLoad(other.c_str(), &table)) << "a library without the names";
}

// Eight voices without EAX: sources 1 to 6 are hardware voices, 7 and 8 the
// mix's. A stereo sample takes sources 1 and 2 at the front left and right;
// the first refill queues all four blocks on both and starts them with one
// call; later refills replace what both have played, and restart them only
// when they had run dry.
TEST_F(AuralOpenAL, AStereoSampleStreamsThroughTwoSourcesStartedTogether) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    int num2D = 0, num3D = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getHardwareChannels(&num2D, &num3D, nullptr));
    EXPECT_EQ(6, num2D);
    Sound* sound = Hardware(2);
    ASSERT_NE(nullptr, sound);
    EXPECT_TRUE(((SoundI*)sound)->mMode & AURAL_MODE_HARDWARE);
    int            from = s_state->callCount;
    Channel*       channel = nullptr;
    ChannelOpenAL* voice = Play(sound, &channel);
    ASSERT_NE(nullptr, voice);
    ASSERT_EQ(2, voice->mSourceCount);
    EXPECT_EQ(1u, voice->mSources[0]->source);
    EXPECT_EQ(2u, voice->mSources[1]->source);
    EXPECT_EQ(1, Count("alSourcei 1 0x202 1", from)) << "2D: relative to the listener";
    EXPECT_EQ(1, Count("alSource3f 1 0x1004 -0.5 0 -0.866", from));
    EXPECT_EQ(1, Count("alSource3f 2 0x1004 0.5 0 -0.866", from));
    EXPECT_EQ(0, Count("alSourceQueueBuffers 1 ", from)) << "the first refill queues the blocks";

    struct {
        int  processed;
        int  blocks;  // per source
        bool restarted;
    } rounds[] = {{0, 4, true}, {2, 2, false}, {0, 0, false}, {4, 4, true}};
    for (const auto& r : rounds) {
        s_state->processed = r.processed;
        from = s_state->callCount;
        MixRound();
        for (unsigned int source = 1; source <= 2; ++source) {
            std::string queued = "alSourceQueueBuffers " + std::to_string(source) + " 1";
            EXPECT_EQ(r.blocks, Count(queued.c_str(), from)) << "processed " << r.processed;
        }
        int silent = 0, data = 0;
        for (const std::string& c : Calls("alBufferData", from)) {
            data += c.find(" 0x1101 2048 44100 peak ") != std::string::npos;
            silent += c.find(" peak 0") != std::string::npos;
        }
        EXPECT_EQ(2 * r.blocks, data) << "mono 16-bit blocks of L samples at 44100 Hz";
        EXPECT_EQ(0, silent) << "every block carries the sample";
        EXPECT_EQ(r.restarted ? 1 : 0, Count("alSourcePlayv 2 1 2", from)) << "processed " << r.processed;
        if (r.processed > 0 && r.blocks > 0) {
            EXPECT_EQ(r.blocks, Count("alSourceUnqueueBuffers 1 1", from));
        }
    }

    from = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, channel->stop());
    EXPECT_EQ(1, Count("alSourceStop 1", from));
    EXPECT_EQ(1, Count("alSourcei 2 0x1009 0", from)) << "the queue is dropped";
    Sound* mono = Hardware(1);
    ChannelOpenAL* next = Play(mono);
    ASSERT_NE(nullptr, next);
    ASSERT_EQ(1, next->mSourceCount);
    EXPECT_EQ(1u, next->mSources[0]->source) << "the stopped voice gave its sources back";
    sound->release();
    mono->release();
}

// Sources by the speaker mode (stereo: at most two) and 2D positions by the
// sound's channel count; pan moves every source.
TEST_F(AuralOpenAL, SourcesFollowTheSpeakerModeAndPanMovesThem) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    struct {
        int         channels;
        int         sources;
        const char* first;  // position of the first source
    } cases[] = {{6, 2, "alSource3f 1 0x1004 -0.5 0 -0.866"}, {1, 1, "alSource3f 1 0x1004 0 0 0"}};
    for (const auto& c : cases) {
        Sound* sound = Hardware(c.channels);
        int    from = s_state->callCount;
        Channel*       channel = nullptr;
        ChannelOpenAL* voice = Play(sound, &channel);
        ASSERT_NE(nullptr, voice) << c.channels;
        EXPECT_EQ(c.sources, voice->mSourceCount) << c.channels << " channels";
        EXPECT_EQ(1, Count(c.first, from)) << c.channels << " channels";
        from = s_state->callCount;
        EXPECT_EQ(AURAL_RESULT_OK, channel->setPan(1.0f));
        EXPECT_EQ(c.sources, Count("alSource3f", from));
        EXPECT_EQ(1, Count("alSource3f 1 0x1004 0.5 0 -0.866", from));
        channel->stop();
        sound->release();
    }
}

// Gain and pitch go to every source (the group's pitch too, from the start
// on); pausing pauses them together.
TEST_F(AuralOpenAL, VolumePitchAndPauseReachEverySource) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    Sound*   sound = Hardware(2);
    Channel* channel = nullptr;
    ((SystemI*)handle)->mMasterChannelGroup->mEffectivePitch = 0.5f;
    ASSERT_NE(nullptr, Play(sound, &channel));
    std::vector<std::string> pitches = Calls("alSourcef 1 0x1003");
    ASSERT_FALSE(pitches.empty());
    EXPECT_EQ("alSourcef 1 0x1003 0.5", pitches.back()) << "the start keeps the group's pitch";
    ((SystemI*)handle)->mMasterChannelGroup->mEffectivePitch = 1.0f;
    int from = s_state->callCount;
    EXPECT_EQ(AURAL_RESULT_OK, channel->setFrequency(22050.0f));
    EXPECT_EQ(1, Count("alSourcef 1 0x1003 0.5", from)) << "22050 Hz of a 44100 Hz sound";
    EXPECT_EQ(1, Count("alSourcef 2 0x1003 0.5", from));
    EXPECT_EQ(AURAL_RESULT_OK, channel->setVolume(0.25f));
    EXPECT_EQ(1, Count("alSourcef 1 0x100a 0.25", from));
    EXPECT_EQ(1, Count("alSourcef 2 0x100a 0.25", from));
    EXPECT_EQ(AURAL_RESULT_OK, channel->setPaused(true));
    EXPECT_EQ(1, Count("alSourcePausev 2 1 2", from));
    int before = s_state->callCount;
    MixRound();
    EXPECT_EQ(0, Count("alBufferData", before)) << "a paused voice is not refilled";
    EXPECT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    EXPECT_EQ(1, Count("alSourcePlayv 2 1 2", before));
    sound->release();
}

// Six hardware sources: three stereo sounds take them all; a fourth plays on
// a voice without sources, silently, and its refills do nothing.
TEST_F(AuralOpenAL, WithEverySourceTakenASoundPlaysSilently) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    Sound* sounds[4] = {};
    for (Sound*& s : sounds)
        s = Hardware(2);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(nullptr, Play(sounds[i]));
    Channel*       channel = nullptr;
    ChannelOpenAL* silent = Play(sounds[3], &channel);
    ASSERT_NE(nullptr, silent);
    EXPECT_EQ(0, silent->mSourceCount);
    bool playing = false;
    EXPECT_EQ(AURAL_RESULT_OK, channel->isPlaying(&playing));
    EXPECT_TRUE(playing);
    int from = s_state->callCount;
    MixRound();
    EXPECT_EQ(3 * 2 * 4, Count("alBufferData", from)) << "only the three voices with sources";
    EXPECT_EQ(AURAL_RESULT_OK, silent->refill());
    for (Sound* s : sounds)
        s->release();
}

// A 3D voice with inverse rolloff leaves the distance to OpenAL (the
// parent's minimum and maximum); with linear rolloff the voice attenuates
// itself: both distances 1 and the source one unit from the listener.
TEST_F(AuralOpenAL, ThreeDVoicesTakeTheirDistancesByRolloff) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    Sound*         inverse = Hardware(1, AURAL_MODE_3D);
    Channel*       channel = nullptr;
    int            from = s_state->callCount;
    ChannelOpenAL* voice = Play(inverse, &channel);
    ASSERT_NE(nullptr, voice);
    EXPECT_EQ(1, Count("alSourcei 1 0x202 0", from)) << "3D: in the world";
    from = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, channel->set3DMinMaxDistance(2.0f, 50.0f));
    EXPECT_EQ(1, Count("alSourcef 1 0x1020 2", from));
    EXPECT_EQ(1, Count("alSourcef 1 0x1023 50", from));
    AURAL_VECTOR position = {0, 0, 10}, velocity = {0, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, channel->set3DAttributes(&position, &velocity));
    from = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, voice->set3DAttributes());
    EXPECT_EQ(1, Count("alSource3f 1 0x1004 0 0 -10", from)) << "z turned for OpenAL";
    EXPECT_EQ(1, Count("alSourcef 1 0x1020 2", from));
    channel->stop();

    Sound* linear = Hardware(1, AURAL_MODE_3D | AURAL_MODE_3D_LINEAR_ROLLOFF);
    voice = Play(linear, &channel);
    ASSERT_NE(nullptr, voice);
    ASSERT_EQ(AURAL_RESULT_OK, channel->set3DAttributes(&position, &velocity));
    from = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, voice->set3DAttributes());
    EXPECT_EQ(1, Count("alSource3f 1 0x1004 0 0 -1", from));
    EXPECT_EQ(1, Count("alSourcef 1 0x1020 1", from));
    EXPECT_EQ(1, Count("alSourcef 1 0x1023 1", from));
    EXPECT_EQ(1, Count("alSourcef 1 0x100a", from)) << "the gain carries the attenuation";
    Channel* flat = nullptr;
    Sound*   plain = Hardware(1);
    ChannelOpenAL* voice2D = Play(plain, &flat);
    ASSERT_NE(nullptr, voice2D);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, voice2D->set3DAttributes()) << "a 2D sound";
    EXPECT_EQ(AURAL_RESULT_NEEDS_3D, flat->set3DMinMaxDistance(1.0f, 2.0f));
    inverse->release();
    linear->release();
    plain->release();
}

// The EAX source records: occlusion in millibels (direct D >> 2, rounded
// down), at most two reverb instances, the FX slot of an instance by level,
// and an EAX error of the library as 57.
TEST_F(AuralOpenAL, EaxVoicesSetOcclusionAndReverbInstances) {
    struct {
        const char* extensions;
        int         occlusionSize;
        uint32_t    slot3Word;  // the active slot instance 3 gives (0: no property 27)
    } cases[] = {{"EAX5.0 ", 76, 0xe2eb0eaa}, {"EAX4.0 ", 72, 0xc4d79f1e}, {"EAX3.0 ", 72, 0}};
    for (const auto& c : cases) {
        SetUp();
        strcpy(s_state->extensions, c.extensions);
        s_state->maxSources = 6;  // four hardware voices
        ASSERT_EQ(AURAL_RESULT_OK, Open()) << c.extensions;
        Sound*         sound = Hardware(1, AURAL_MODE_3D);
        ChannelOpenAL* voice = Play(sound);
        ASSERT_NE(nullptr, voice) << c.extensions;
        const AlStandInEaxSet* defaults = LastEax(1, 1);
        ASSERT_NE(nullptr, defaults) << c.extensions << ": the source's defaults";
        EXPECT_EQ((uint32_t)c.occlusionSize, defaults->size);
        EXPECT_FLOAT_EQ(0.25f, ((const float*)defaults->data)[7]) << "occlusion LF ratio";

        ASSERT_EQ(AURAL_RESULT_OK, voice->set3DOcclusion(0.5f, 0.0f)) << c.extensions;
        const AlStandInEaxSet* occluded = LastEax(1, 1);
        ASSERT_NE(nullptr, occluded);
        const int32_t* words = (const int32_t*)occluded->data;
        EXPECT_EQ(-151, words[0]) << c.extensions << ": direct, -602 >> 2";
        EXPECT_EQ(-602, words[1]) << "direct HF";
        EXPECT_EQ(0, words[2]) << "room";

        ReverbChannelProperties three = {0, 0, 0x8 | 0x10 | 0x20};
        ReverbChannelProperties last = {-100, -200, 0x40};
        if (c.slot3Word) {
            EXPECT_EQ(AURAL_RESULT_UNSUPPORTED, voice->setReverbProperties(&three)) << c.extensions;
            ASSERT_EQ(AURAL_RESULT_OK, voice->setReverbProperties(&last)) << c.extensions;
            const AlStandInEaxSet* slots = LastEax(27, 1);
            ASSERT_NE(nullptr, slots);
            EXPECT_EQ(c.slot3Word, *(const uint32_t*)slots->data) << c.extensions;
            ReverbChannelProperties back = {};
            ASSERT_EQ(AURAL_RESULT_OK, voice->getReverbProperties(&back));
            EXPECT_EQ(-100, back.direct);
            EXPECT_EQ(-200, back.room);
            EXPECT_EQ(c.extensions[3] == '5' ? 0x40u : 0x8u, back.flags & 0x78u);
        }
        const float half = 0.5f;
        ASSERT_EQ(AURAL_RESULT_OK, voice->setSpeakerLevels(1, &half, 4));
        if (c.extensions[3] == '5') {
            const AlStandInEaxSet* level = LastEax(29, 1);
            ASSERT_NE(nullptr, level);
            EXPECT_EQ(8u, level->size) << "one pair for the one source";
            EXPECT_EQ(3, ((const int32_t*)level->data)[0]) << "speaker 1 is front right";
            EXPECT_EQ(-602, ((const int32_t*)level->data)[1]);
            const AlStandInEaxSet* flags = LastEax(22, 1);
            ASSERT_NE(nullptr, flags);
            EXPECT_EQ(0x20u, *(const uint32_t*)flags->data & 0x20u) << "a 3D voice";
            EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, voice->setSpeakerLevels(11, &half, 1));
        }
        s_state->failEaxProperty = 1;
        EXPECT_EQ(AURAL_RESULT_OUTPUT_DRIVER_CALL, voice->set3DOcclusion(0.25f, 0.0f)) << c.extensions;
        s_state->failEaxProperty = 0;
        sound->release();
        TearDown();
    }
    SetUp();
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    Sound*         sound = Hardware(1);
    ChannelOpenAL* voice = Play(sound);
    ASSERT_NE(nullptr, voice);
    ReverbChannelProperties p = {0, 0, 0x8};
    EXPECT_EQ(AURAL_RESULT_NEEDS_3D, voice->setReverbProperties(&p)) << "no EAX, a 2D voice";
    int from = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, voice->set3DOcclusion(0.5f, 0.0f));
    EXPECT_EQ(1, Count("alSourcef 1 0x100a 0.5", from)) << "without EAX the occlusion is in the gain";
    EXPECT_EQ(0, Count("EAX", from));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, voice->setReverbProperties(nullptr));
    sound->release();
}

// Hardware samples: data of no bits per sample is refused, a lock past the
// end wraps to the start; fewer sources than the voices give fewer channels.
TEST_F(AuralOpenAL, SamplesAndTheChannelCountFollowWhatTheLibraryGives) {
    s_state->maxSources = 5;
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    int num2D = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getHardwareChannels(&num2D, nullptr, nullptr));
    EXPECT_EQ(3, num2D) << "five sources, two for the mix";
    CodecWaveFormat wave;
    memset(&wave, 0, sizeof(wave));
    wave.format = AURAL_FORMAT_COMPRESSED_9;
    wave.channels = 1;
    wave.lengthPcm = 100;
    void* sample = nullptr;
    EXPECT_EQ(AURAL_RESULT_FORMAT, d->createSample(&output->mState, AURAL_MODE_HARDWARE, &wave, &sample));
    EXPECT_EQ(nullptr, sample);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->createSample(&output->mState, 0, &wave, nullptr));
    Sound*       sound = Hardware(1);
    const unsigned int bytes = 44100 * 2;
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    ASSERT_EQ(AURAL_RESULT_OK, sound->lock(bytes - 50, 100, &p1, &p2, &l1, &l2));
    EXPECT_EQ(50u, l1);
    EXPECT_EQ(50u, l2);
    EXPECT_EQ((uint8_t*)p1 + 50 - bytes, (uint8_t*)p2);
    EXPECT_EQ(AURAL_RESULT_OK, sound->unlock(p1, p2, l1, l2));
    sound->release();
}

// In 5.1 a six-channel sound takes six sources, one per channel: each gets
// its own channel of the sample, and the 2D positions of the 5.1 layout.
TEST_F(AuralOpenAL, ASixChannelSoundIn51SplitsItsChannelsOverSixSources) {
    strcpy(s_state->extensions, "EAX4.0 ");
    s_state->maxSources = 14;  // eight hardware sources beside the six of the mix
    Create();
    ASSERT_EQ(AURAL_RESULT_OK, handle->setSpeakerMode(AURAL_SPEAKERMODE_5POINT1));
    ASSERT_EQ(AURAL_RESULT_OK, handle->setDSPBufferSize(1024, 4));
    ASSERT_EQ(AURAL_RESULT_OK, handle->init(8, 0, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, d->stop(&output->mState));
    Sound*         sound = Hardware(6);
    int            from = s_state->callCount;
    ChannelOpenAL* voice = Play(sound);
    ASSERT_NE(nullptr, voice);
    ASSERT_EQ(6, voice->mSourceCount);
    static const char* const kPositions[6] = {"-0.5 0 -0.866", "0.5 0 -0.866", "0 0 -1",
                                              "0 0 0",         "-0.5 0 0.866", "0.5 0 0.866"};
    for (int k = 0; k < 6; ++k) {
        std::string              call = "alSource3f " + std::to_string(voice->mSources[k]->source) + " 0x1004 ";
        std::vector<std::string> moves = Calls(call.c_str(), from);
        ASSERT_FALSE(moves.empty()) << "source " << k;
        EXPECT_EQ(call + kPositions[k], moves.back()) << "the start places source " << k;
    }
    from = s_state->callCount;
    MixRound();
    for (int k = 0; k < 6; ++k) {
        const OpenALSourceRecord* s = voice->mSources[k];
        for (int j = 0; j < 4; ++j) {
            std::string call = "alBufferData " + std::to_string(s->buffers[j]) + " 0x1101 2048 44100 peak ";
            std::vector<std::string> found = Calls(call.c_str(), from);
            ASSERT_EQ(1u, found.size()) << "source " << k << " block " << j;
            int peak = atoi(found[0].c_str() + call.size());
            EXPECT_NEAR(2000 * (k + 1), peak, 2) << "source " << k << " carries channel " << k;
        }
    }
    EXPECT_EQ(1, Count("alSourcePlayv 6", from)) << "all six together";
    sound->release();
}

}  // namespace
