// Recording on the sound library's DirectSound output, from wine's capture
// device (the test run's only source is the null sink's monitor): the
// capture drivers, the capture buffer's size and format by record sound,
// and a played tone recorded back into a looping sample. (Wine's capture
// buffer wraps even when started without loop, so the end of a capture
// without loop is not seen here.)
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_output_dsound.h"
#include "AuralToneLevel.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Aural;

// Checks recording at two levels: directly through the record functions in the output's
// description, and through the system's recordStart and recordStop. For each test the fixture
// opens a fresh system on the DirectSound output and keeps a pointer to the output inside it.
// Recordings go into an empty sound made by Target, which the test releases itself after stopping
// the recording and before TearDown releases the system.
constexpr int OUTPUT_DSOUND = 6;

double Level(const int16_t* s, size_t n, double hz, double rate) {
    return AuralToneLevel(s, n, hz, rate);
}

class AuralDSoundRecord : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
        ASSERT_EQ(AURAL_RESULT_OK, handle->setOutput(OUTPUT_DSOUND));
        ASSERT_EQ(AURAL_RESULT_OK, handle->init(8, 0, nullptr)) << "wine's DirectSound did not open";
        // Read only after init has succeeded. The output belongs to the system, so TearDown
        // releases just the handle.
        output = ((SystemI*)handle)->mOutput;
        d = &output->mDescription;
    }
    void TearDown() override {
        // gtest runs TearDown even when an ASSERT in SetUp fails, so the handle may still be null
        // here.
        if (handle)
            handle->release();
    }
    // An empty sound of `frames` samples to record into.
    Sound* Target(int rate, int channels, AURAL_FORMAT format, unsigned int frames, bool loop) {
        AURAL_CREATESOUNDEXINFO info;
        // Fields not set below stay zero.
        memset(&info, 0, sizeof(info));
        info.size = (int)sizeof(info);
        // The length is wanted in bytes: 4800 mono float frames become 4800 * 1 * 4 = 19200.
        SamplesToBytes(frames, &info.length, channels, format);
        info.numChannels = channels;
        info.defaultFrequency = rate;
        info.format = format;
        Sound* sound = nullptr;
        // A failure is only reported here, and the null that is returned has to be checked by the
        // caller, which also owns the sound.
        EXPECT_EQ(AURAL_RESULT_OK,
                  handle->createSound(nullptr,
                                      AURAL_MODE_SOFTWARE | AURAL_MODE_2D | AURAL_MODE_OPEN_USER |
                                          (loop ? AURAL_MODE_LOOP_NORMAL : AURAL_MODE_LOOP_OFF),
                                      &info, &sound));
        return sound;
    }

    System*                  handle = nullptr;
    Output*                  output = nullptr;
    const OutputDescription* d = nullptr;
};

TEST_F(AuralDSoundRecord, CaptureDriversAreListedWithNamesAndIdentifiers) {
    // Starts at a value no valid count has, so a call that leaves it untouched fails the check
    // below.
    int count = -1;
    ASSERT_EQ(AURAL_RESULT_OK, d->recordGetNumDrivers(&output->mState, &count));
    ASSERT_GE(count, 1) << "wine offers no capture device";
    EXPECT_LE(count, 32);
    char       name[256] = {};
    AURAL_GUID guid = {};
    ASSERT_EQ(AURAL_RESULT_OK, d->recordGetDriverInfo(&output->mState, 0, name, sizeof(name), &guid));
    EXPECT_NE(0u, strlen(name));
    // Filled without a terminator, so the comparison also needs the driver to write one in the
    // last byte: a name such as "Monitor" has to come back as "Mon".
    char cut[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(AURAL_RESULT_OK, d->recordGetDriverInfo(&output->mState, 0, cut, sizeof(cut), nullptr));
    EXPECT_EQ(std::string(name).substr(0, 3), std::string(cut)) << "the name is cut to length - 1";
    // Valid indices run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->recordGetDriverInfo(&output->mState, count, name, sizeof(name), &guid));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->recordGetDriverInfo(&output->mState, -1, name, sizeof(name), &guid));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->recordStart(&output->mState, 0, nullptr, false));
    // Asked before any recordStart, so the call has to fail.
    int position = 5;
    EXPECT_EQ(AURAL_RESULT_OUTPUT_DRIVER_CALL, d->recordGetPosition(&output->mState, &position))
        << "no capture buffer yet";
}

// The capture buffer holds the whole record sound, in its format.
TEST_F(AuralDSoundRecord, TheCaptureBufferIsAsLargeAsTheRecordSound) {
    // The expected bytes are frames * channels * sample size: 44100 * 2 * 2 = 176400, 4800 * 1 * 4
    // = 19200 and 2205 * 2 * 4 = 17640.
    struct {
        int          rate, channels;
        AURAL_FORMAT format;
        unsigned int frames, bytes;
        bool         isFloat;
    } cases[] = {{44100, 2, AURAL_FORMAT_PCM16, 44100, 176400, false},
                 {48000, 1, AURAL_FORMAT_PCMFLOAT, 4800, 19200, true},
                 {22050, 2, AURAL_FORMAT_PCMFLOAT, 2205, 17640, true}};
    for (const auto& c : cases) {
        Sound* target = Target(c.rate, c.channels, c.format, c.frames, true);
        ASSERT_NE(nullptr, target);
        ASSERT_EQ(AURAL_RESULT_OK, handle->recordStart(0, target, true)) << c.rate << " Hz " << c.format;
        unsigned int bytes = 0;
        // Seeded with the opposite of the expected value, so that a query which does not write it
        // is noticed.
        bool         isFloat = !c.isFloat;
        ASSERT_TRUE(OutputDSoundRecordBufferForTest(output, &bytes, &isFloat));
        EXPECT_EQ(c.bytes, bytes) << c.rate << " Hz " << c.format;
        EXPECT_EQ(c.isFloat, isFloat) << c.rate << " Hz " << c.format;
        // The ring length counts frames, not bytes.
        EXPECT_EQ(c.frames, output->mRecordRingLength);
        EXPECT_EQ(c.rate, output->mRecordRate);
        // Stopped before the target is released, and so that the next case starts without a
        // capture buffer.
        EXPECT_EQ(AURAL_RESULT_OK, handle->recordStop());
        EXPECT_FALSE(OutputDSoundRecordBufferForTest(output, &bytes, &isFloat)) << "stop released the buffer";
        EXPECT_EQ(AURAL_RESULT_OK, target->release());
    }
}

TEST_F(AuralDSoundRecord, APlayedToneIsRecordedIntoALoopingSample) {
    const int            rate = 44100;
    std::vector<int16_t> tone((size_t)rate);
    // One second holds exactly 330 periods, so the loop joins without a jump. The peak of 16000 is
    // about half the 16-bit range.
    for (int i = 0; i < rate; ++i)
        tone[i] = (int16_t)std::lround(16000 * std::sin(2 * 3.14159265358979323846 * 330.0 * i / rate));
    AURAL_CREATESOUNDEXINFO info;
    memset(&info, 0, sizeof(info));
    info.size = (int)sizeof(info);
    // In bytes: 44100 mono samples of two bytes each.
    info.length = (unsigned int)rate * 2;
    info.numChannels = 1;
    info.defaultFrequency = rate;
    info.format = AURAL_FORMAT_PCM16;
    Sound*   sound = nullptr;
    Channel* channel = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, handle->createSound((const char*)tone.data(),
                                                   AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                                       AURAL_MODE_SOFTWARE | AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL,
                                                   &info, &sound));
    ASSERT_EQ(AURAL_RESULT_OK, handle->playSound(AURAL_CHANNEL_FREE, sound, false, &channel));

    // Half a second, 22050 samples, so the recording wraps around in the target if the wait takes
    // longer.
    Sound* target = Target(rate, 1, AURAL_FORMAT_PCM16, (unsigned int)rate / 2, true);
    ASSERT_NE(nullptr, target);
    ASSERT_EQ(AURAL_RESULT_OK, handle->recordStart(0, target, true));
    // Kept outside the lambda so that the checks after the wait see the values of the last poll.
    double level = 0, other = 0;
    bool   heard = TestWaitFor([&] {
        handle->update();
        void *       q1 = nullptr, *q2 = nullptr;
        unsigned int m1 = 0, m2 = 0;
        // The length is in bytes: 44100 covers all 22050 samples of the target, the number being
        // equal to the rate only because the sound lasts half a second.
        if (target->lock(0, rate, &q1, &q2, &m1, &m2) != AURAL_RESULT_OK)
            return false;
        level = Level((const int16_t*)q1, m1 / 2, 330.0, rate);
        // A frequency that is not played, measured over the same samples, shows that the level
        // comes from the tone and not from broad noise.
        other = Level((const int16_t*)q1, m1 / 2, 523.0, rate);
        target->unlock(q1, q2, m1, m2);
        return level > 500.0;
    });
    EXPECT_TRUE(heard) << "the tone never came back; last level " << level;
    // With a level of 600, for example, the other frequency must stay below 60.
    EXPECT_LT(other, level / 10);
    bool recording = false;
    EXPECT_EQ(AURAL_RESULT_OK, handle->isRecording(&recording));
    EXPECT_TRUE(recording) << "a looping recording goes on";
    EXPECT_EQ(AURAL_RESULT_OK, handle->recordStop());
    EXPECT_EQ(AURAL_RESULT_OK, target->release());
    EXPECT_EQ(AURAL_RESULT_OK, sound->release());
}

}  // namespace
