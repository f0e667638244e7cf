// Reverb sends of software channels, heard on the WavWriter's file: a short
// dry burst through a channel, then the reverb's tail after the burst has
// ended. Which reverb hears which channel (2D or 3D, with or without a 3D
// reverb in use), the channel's send and direct levels, the reverb's own
// decay and room, and sends kept right while units are switched on and
// made again. The renders stay in bin/aural/sends_*.wav.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_channel_software.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_reverbi.h"

using namespace Aural;
using namespace AuralTest;

namespace {

constexpr size_t kBurst      = 4096;  // frames of dry signal
constexpr int    kBlocks     = 16;    // updates of 1024 frames each
constexpr size_t kTailFrom   = 6144;  // well after the burst and its ramp
constexpr size_t kStereo     = 2;

// What a render holds, as RMS of the 16-bit frames: the burst's start
// before any reflection can arrive, the whole burst, and the tail.
struct Heard {
    double early = 0;
    double dry   = 0;
    double tail  = 0;
    double late  = 0;  // the last 4096 frames
};
constexpr size_t kEarlyFrom = 64, kEarlyTo = 320;  // after the ramp, before 7 ms

class Sends : public testing::Test {
protected:
    void start(const char* name) {
        mPath = std::string("aural/sends_") + name + ".wav";
        TestSystemSetup setup;
        setup.output = AURAL_OUTPUTTYPE_WAVWRITER_NRT;
        setup.file   = mPath.c_str();
        mSystem      = MakeTestSystem(setup);
        ASSERT_NE(nullptr, mSystem);
    }
    // A room that rings: the switched-off record with an environment and
    // full room level.
    static ReverbProperties Room(int instance = 0) {
        ReverbProperties p = kReverbPropertiesOff;
        p.instance         = instance;
        p.environment      = 0;
        p.room             = 0;
        p.roomHF           = 0;
        p.decayTime        = 2.0f;
        return p;
    }
    ChannelI* play(unsigned int mode) {
        mBurst.resize(kBurst);
        for (size_t i = 0; i < kBurst; ++i)
            mBurst[i] = (int16_t)(12000.0 * sin((double)i * 0.07));
        mSound = MakeRawSound(mSystem, mBurst.data(), (unsigned int)(kBurst * 2), 1, 48000, AURAL_FORMAT_PCM16,
                              mode | AURAL_MODE_LOOP_OFF);
        Channel* handle = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, mSound, true, &handle));
        ChannelI* channel = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, ChannelI::validate(handle, &channel));
        if (channel && (mode & AURAL_MODE_3D)) {
            const AURAL_VECTOR ahead = {0, 0, 0.5f}, zero = {0, 0, 0};
            EXPECT_EQ(AURAL_RESULT_OK, channel->set3DAttributes(&ahead, &zero));
        }
        return channel;
    }
    ChannelSoftware* voice(ChannelI* channel) { return (ChannelSoftware*)channel->mRealChannel[0]; }
    Heard finish() {
        for (int i = 0; i < kBlocks; ++i)
            EXPECT_EQ(AURAL_RESULT_OK, mSystem->update());
        if (mSound)
            mSound->release(true);
        mSound = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        mSystem                   = nullptr;
        std::vector<uint8_t> file = ReadFile(mPath);
        const int16_t*       pcm  = (const int16_t*)(file.data() + 68);
        size_t               frames = file.size() > 68 ? (file.size() - 68) / 2 / kStereo : 0;
        EXPECT_GE(frames, (size_t)kBlocks * 1024);
        Heard  heard;
        double early = 0, dry = 0, tail = 0, late = 0;
        for (size_t f = 0; f < frames; ++f) {
            double l = pcm[f * kStereo], r = pcm[f * kStereo + 1], e = l * l + r * r;
            if (f >= kEarlyFrom && f < kEarlyTo)
                early += e;
            if (f < kBurst)
                dry += e;
            else if (f >= kTailFrom)
                tail += e;
            if (f + 4096 >= frames)
                late += e;
        }
        heard.late  = sqrt(late / 4096.0);
        heard.early = sqrt(early / (double)(kEarlyTo - kEarlyFrom));
        heard.dry   = sqrt(dry / (double)kBurst);
        heard.tail = frames > kTailFrom ? sqrt(tail / (double)(frames - kTailFrom)) : 0;
        return heard;
    }
    void TearDown() override {
        if (mSystem)
            finish();
    }

    std::string          mPath;
    SystemI*             mSystem = nullptr;
    SoundI*              mSound  = nullptr;
    std::vector<int16_t> mBurst;
};

// Global reverb, ambient reverb, 2D and 3D channels, the 3D-reverb flag.
TEST_F(Sends, EachReverbHearsTheChannelsItsRuleAllows) {
    struct Case {
        const char*  name;
        unsigned int mode;
        bool         global, ambient, inUse;
        bool         wet;
    } cases[] = {
        {"2d_global", AURAL_MODE_2D, true, false, false, true},
        {"2d_global_in_use", AURAL_MODE_2D, true, false, true, true},
        {"2d_ambient", AURAL_MODE_2D, false, true, false, false},
        {"3d_global", AURAL_MODE_3D_WORLD_RELATIVE, true, false, false, true},
        {"3d_global_in_use", AURAL_MODE_3D_WORLD_RELATIVE, true, false, true, false},
        {"3d_ambient", AURAL_MODE_3D_WORLD_RELATIVE, false, true, false, true},
        {"dry", AURAL_MODE_2D, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.name);
        ReverbProperties room = Room();
        if (c.global) {
            ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&room));
        }
        if (c.ambient) {
            ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbAmbientProperties(&room));
        }
        if (c.inUse)
            mSystem->setReverbFlag(true);
        ChannelI* channel = play(c.mode);
        ASSERT_NE(nullptr, channel);
        ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
        Heard heard = finish();
        EXPECT_GT(heard.dry, 1000.0);
        if (c.wet) {
            EXPECT_GT(heard.tail, 20.0);
        } else {
            EXPECT_LT(heard.tail, 0.5);
        }
    }
}

// The send follows the room level of the channel's record (10^(mB / 2000)
// in amplitude) and its direct level only the dry path.
TEST_F(Sends, TheChannelRecordSetsSendAndDirectLevels) {
    struct Case {
        const char* name;
        int         direct, room;
    } cases[] = {{"full", 0, 0}, {"room_-2000", 0, -2000}, {"direct_-10000", -10000, 0}};
    Heard heard[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        start(cases[i].name);
        ReverbProperties room = Room();
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&room));
        ChannelI* channel = play(AURAL_MODE_2D);
        ASSERT_NE(nullptr, channel);
        EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, channel->getReverbProperties(nullptr));
        ReverbChannelProperties off = {0, 0, 0x10};  // instance 1 was never switched on
        EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, channel->getReverbProperties(&off));
        EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, channel->setReverbProperties(&off));
        ReverbChannelProperties send = {cases[i].direct, cases[i].room, 0};
        ASSERT_EQ(AURAL_RESULT_OK, channel->setReverbProperties(&send));
        ReverbChannelProperties back = {1, 1, 0};
        ASSERT_EQ(AURAL_RESULT_OK, channel->getReverbProperties(&back));
        EXPECT_EQ(cases[i].direct, back.direct);
        EXPECT_EQ(cases[i].room, back.room);
        ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
        heard[i] = finish();
    }
    ASSERT_GT(heard[0].tail, 20.0);
    EXPECT_NEAR(0.1, heard[1].tail / heard[0].tail, 0.01);
    EXPECT_NEAR(heard[0].early, heard[1].early, 1.0);
    ASSERT_GT(heard[0].early, 1000.0);
    EXPECT_LT(heard[2].early, 1.0);
    EXPECT_NEAR(heard[0].tail, heard[2].tail, heard[0].tail * 0.02);
}

// The wet tail is the reverb's: its decay time and room level shape it.
TEST_F(Sends, TheTailFollowsTheReverbsProperties) {
    struct Case {
        const char* name;
        float       decay;
        int         room;
    } cases[] = {{"decay_2s", 2.0f, 0}, {"decay_100ms", 0.1f, 0}, {"room_off", 2.0f, -10000}};
    double tail[3] = {};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        start(cases[i].name);
        ReverbProperties room = Room();
        room.decayTime        = cases[i].decay;
        room.room             = cases[i].room;
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&room));
        ChannelI* channel = play(AURAL_MODE_2D);
        ASSERT_NE(nullptr, channel);
        ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
        tail[i] = finish().late;
    }
    ASSERT_GT(tail[0], 20.0);
    EXPECT_LT(tail[1], tail[0] * 0.01);
    EXPECT_LT(tail[2], 0.5);
}

// A second instance switched on while the channel plays adds one send to
// it and none to the instance already heard; a unit made again after its
// release gets the playing channel's send anew.
TEST_F(Sends, SwitchingInstancesOnKeepsOneSendPerUnit) {
    start("reswitch");
    ReverbProperties room = Room();
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&room));
    ChannelI* channel = play(AURAL_MODE_2D);
    ASSERT_NE(nullptr, channel);
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    ReverbProperties second = Room(1);
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&second));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    ReverbI* global = mSystem->mReverbGlobal;
    for (int instance = 0; instance < 2; ++instance) {
        int inputs = -1;
        ASSERT_NE(nullptr, global->mInstance[instance].dsp);
        ASSERT_EQ(AURAL_RESULT_OK, global->mInstance[instance].dsp->getNumInputs(&inputs, true));
        EXPECT_EQ(1, inputs) << instance;
    }
    ASSERT_EQ(AURAL_RESULT_OK, global->releaseInstance(0));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&room));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    int inputs = -1;
    ASSERT_EQ(AURAL_RESULT_OK, global->mInstance[0].dsp->getNumInputs(&inputs, true));
    EXPECT_EQ(1, inputs);
    DSPConnectionI* send = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, global->getChannelProperties(0, channel->mIndex, nullptr, &send));
    ASSERT_NE(nullptr, send);
    float level = 0;
    ASSERT_EQ(AURAL_RESULT_OK, send->getMix(&level));
    EXPECT_FLOAT_EQ(1.0f, level);
    // Stopping lets every send go.
    ASSERT_EQ(AURAL_RESULT_OK, channel->stop());
    ASSERT_EQ(AURAL_RESULT_OK, global->getChannelProperties(0, channel->mIndex, nullptr, &send));
    EXPECT_EQ(nullptr, send);
}

// A reverb switched on while the channel plays reaches it at the level of
// the record the channel already had there.
TEST_F(Sends, AUnitSwitchedOnLaterHearsThePlayingChannelAtItsRecordedLevel) {
    start("later");
    ChannelI* channel = play(AURAL_MODE_2D);
    ASSERT_NE(nullptr, channel);
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    ReverbChannelProperties send = {0, -2000, 0};
    ASSERT_EQ(AURAL_RESULT_OK, channel->setReverbProperties(&send));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    ReverbProperties room = Room();
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&room));
    DSPConnectionI* connection = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->mReverbGlobal->getChannelProperties(0, channel->mIndex, nullptr, &connection));
    ASSERT_NE(nullptr, connection);
    float level = 0;
    ASSERT_EQ(AURAL_RESULT_OK, connection->getMix(&level));
    EXPECT_NEAR(0.1f, level, 1e-6f);
    Heard heard = finish();
    EXPECT_GT(heard.tail, 2.0);
}

}  // namespace
