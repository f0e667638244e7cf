// The sound library's WinMM and WASAPI outputs on wine's devices: a tone
// played through the library's mix comes back through the output's record
// ring (the test run's only recording source is the null sink's monitor),
// and through the system's recording into a sample; the ring arithmetic of
// the wave output's lock and record lock.
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "AuralToneLevel.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Aural;

constexpr int OUTPUT_WINMM = 7;
constexpr int OUTPUT_WASAPI = 9;

double Level(const int16_t* s, size_t n, double hz, double rate) {
    return AuralToneLevel(s, n, hz, rate);
}

class AuralRecord : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
        ASSERT_EQ(AURAL_RESULT_OK, handle->setOutput(GetParam()));
        ASSERT_EQ(AURAL_RESULT_OK, handle->init(8, 0, nullptr)) << "wine's output " << GetParam() << " did not open";
        system = (SystemI*)handle;
        output = system->mOutput;
    }
    void TearDown() override {
        if (handle)
            handle->release();
    }
    static AURAL_CREATESOUNDEXINFO MonoSecond(int rate) {
        AURAL_CREATESOUNDEXINFO info;
        memset(&info, 0, sizeof(info));
        info.size = (int)sizeof(info);
        info.length = (unsigned int)rate * 2;
        info.numChannels = 1;
        info.defaultFrequency = rate;
        info.format = AURAL_FORMAT_PCM16;
        return info;
    }
    // A second of 330 Hz, 16-bit mono, playing in a loop; null on failure.
    Sound* PlayTone(int rate) {
        tone.resize((size_t)rate);
        for (int i = 0; i < rate; ++i)
            tone[i] = (int16_t)std::lround(16000 * std::sin(2 * 3.14159265358979323846 * 330.0 * i / rate));
        AURAL_CREATESOUNDEXINFO info = MonoSecond(rate);
        Sound* sound = nullptr;
        Channel* channel = nullptr;
        if (handle->createSound((const char*)tone.data(),
                                AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW | AURAL_MODE_SOFTWARE | AURAL_MODE_2D |
                                    AURAL_MODE_LOOP_NORMAL,
                                &info, &sound) != AURAL_RESULT_OK ||
            handle->playSound(AURAL_CHANNEL_FREE, sound, false, &channel) != AURAL_RESULT_OK)
            return nullptr;
        return sound;
    }
    AURAL_RESULT Lock(bool record, unsigned int offset, unsigned int length) {
        auto lock = record ? output->mDescription.recordLock : output->mDescription.lock;
        return lock(&output->mState, offset, length, &p1, &p2, &l1, &l2);
    }

    std::vector<int16_t> tone;
    System*      handle = nullptr;
    SystemI*     system = nullptr;
    Output*      output = nullptr;
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
};

using AuralWinMM = AuralRecord;

TEST_P(AuralWinMM, RingRegionsSplitAtTheEnd) {
    unsigned int ring = 1024 * 4 * 4;  // the default mixer ring, 16-bit stereo
    ASSERT_EQ(AURAL_RESULT_OK, Lock(false, 0, 4));
    uint8_t* start = (uint8_t*)p1;
    ASSERT_EQ(AURAL_RESULT_OK, Lock(false, ring - 100, 300));
    EXPECT_EQ(start + ring - 100, p1);
    EXPECT_EQ(100u, l1);
    EXPECT_EQ(start, p2);
    EXPECT_EQ(200u, l2);
    ASSERT_EQ(AURAL_RESULT_OK, Lock(false, ring + 10, 5));
    EXPECT_EQ(start + 10, p1);
    EXPECT_EQ(5u, l1);
    EXPECT_EQ(nullptr, p2);
    int position = 0;
    EXPECT_EQ(AURAL_RESULT_INTERNAL, output->mDescription.recordGetPosition(&output->mState, &position))
        << "no recording yet";
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, output->mDescription.recordStart(&output->mState, 0, nullptr, false));
}

INSTANTIATE_TEST_SUITE_P(Wave, AuralWinMM, ::testing::Values(OUTPUT_WINMM));

TEST_P(AuralRecord, APlayedToneIsRecordedBack) {
    const int rate = 44100;
    Sound*    sound = PlayTone(rate);
    ASSERT_NE(nullptr, sound);

    // The record target: one second of 16-bit mono.
    SoundI target;
    target.mLength = rate;
    target.mFormat = AURAL_FORMAT_PCM16;
    target.mChannels = 1;
    target.mDefaultFrequency = (float)rate;
    ASSERT_EQ(AURAL_RESULT_OK, output->mDescription.recordStart(&output->mState, 0, &target, true));
    output->mRecording = true;
    ASSERT_EQ(AURAL_RESULT_OK, Lock(true, 0, 0xFFFFFFFFu));
    const unsigned int total = l1;  // the whole ring
    ASSERT_GE(total, (unsigned int)rate / 4);
    // Half a second of blocks went round, with the tone in them.
    std::vector<int16_t> heard(total / 2);
    int                  laps = 0, last = 0;
    bool ok = TestWaitFor([&] {
        handle->update();
        int position = 0;
        if (output->mDescription.recordGetPosition(&output->mState, &position) != AURAL_RESULT_OK)
            return false;
        laps += position < last;
        last = position;
        if (laps < 2)
            return false;
        EXPECT_EQ(AURAL_RESULT_OK, Lock(true, 0, total));
        memcpy(heard.data(), p1, l1);
        return Level(heard.data(), heard.size(), 330.0, rate) > 500.0;
    });
    EXPECT_TRUE(ok) << "the tone never came back; last level " << Level(heard.data(), heard.size(), 330.0, rate);
    EXPECT_LT(Level(heard.data(), heard.size(), 523.0, rate), Level(heard.data(), heard.size(), 330.0, rate) / 10);

    // Record lock: an offset at the ring's end is refused.
    EXPECT_EQ(AURAL_RESULT_OK, Lock(true, total - 40, 100));
    EXPECT_EQ(40u, l1);
    EXPECT_EQ(60u, l2);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, Lock(true, total, 1));
    EXPECT_EQ(nullptr, p1);
    EXPECT_EQ(0u, l1 + l2);
    output->mRecording = false;
    EXPECT_EQ(AURAL_RESULT_OK, output->mDescription.recordStop(&output->mState));
    EXPECT_EQ(AURAL_RESULT_OK, sound->release());
}

TEST_P(AuralRecord, TheSystemRecordsAPlayedToneIntoASample) {
    const int rate  = 44100;
    Sound*    sound = PlayTone(rate);
    ASSERT_NE(nullptr, sound);
    // An empty second of 16-bit mono to record into.
    AURAL_CREATESOUNDEXINFO info = MonoSecond(rate);
    Sound*                  target = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, handle->createSound(nullptr,
                                                   AURAL_MODE_SOFTWARE | AURAL_MODE_2D | AURAL_MODE_OPEN_USER |
                                                       AURAL_MODE_LOOP_OFF,
                                                   &info, &target));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, handle->recordStart(0, nullptr, false));
    // One second recorded into the sample; the level of 330 Hz and of 523 Hz
    // in its second half.
    double level = 0, other = 0;
    auto   recordOnce = [&] {
        if (handle->recordStart(0, target, false) != AURAL_RESULT_OK)
            return false;
        bool recording = false;
        EXPECT_EQ(AURAL_RESULT_OK, handle->isRecording(&recording));
        EXPECT_TRUE(recording);
        // Without loop the recording ends by itself once the sample is full.
        EXPECT_TRUE(TestWaitFor([&] {
            handle->update();
            return handle->isRecording(&recording) == AURAL_RESULT_OK && !recording;
        })) << "the recording never filled the sample";
        unsigned int position = 0;
        EXPECT_EQ(AURAL_RESULT_OK, handle->getRecordPosition(&position));
        EXPECT_EQ((unsigned int)rate, position);
        void *       q1 = nullptr, *q2 = nullptr;
        unsigned int m1 = 0, m2 = 0;
        if (target->lock(0, rate * 2, &q1, &q2, &m1, &m2) != AURAL_RESULT_OK)
            return false;
        EXPECT_EQ((unsigned int)rate * 2, m1);
        const int16_t* heard = (const int16_t*)q1 + rate / 2;
        level = m1 == (unsigned int)rate * 2 ? Level(heard, rate / 2, 330.0, rate) : 0;
        other = m1 == (unsigned int)rate * 2 ? Level(heard, rate / 2, 523.0, rate) : 0;
        target->unlock(q1, q2, m1, m2);
        return true;
    };
    ASSERT_TRUE(recordOnce());
    // The tone reaches the device once the output has started, which a loaded
    // machine can stretch past half a second: the sample is recorded again
    // until its second half holds the tone.
    EXPECT_TRUE(TestWaitFor([&] { return level > 500.0 || (recordOnce() && level > 500.0); }))
        << "the tone never came back; last level " << level;
    EXPECT_LT(other, level / 10);
    EXPECT_EQ(AURAL_RESULT_OK, target->release());
    EXPECT_EQ(AURAL_RESULT_OK, sound->release());
}

INSTANTIATE_TEST_SUITE_P(Outputs, AuralRecord, ::testing::Values(OUTPUT_WINMM, OUTPUT_WASAPI));

}  // namespace
