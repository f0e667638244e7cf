// The history ring of a filter unit, the transform over it, and a software
// channel's wave data and spectrum read back while the WavWriter renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AuralMixerFixture.h"
#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_channel_software.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dsp_fft.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// The argument is in turns, not radians, so 0.5 is half a circle and gives -1. One quarter of the
// wave is stored in 8192 steps and the rest is folded onto it, which is why x and -x must agree
// exactly. A step is about 0.00019 radians, well within the 1e-3 allowed against std::cos.
TEST(AuralFFT, CosineComesFromTheQuarterTable) {
    std::unique_ptr<DSPFFT> fft(new DSPFFT());
    EXPECT_EQ(1.0f, fft->cosine(0.0f));
    EXPECT_EQ(-1.0f, fft->cosine(0.5f));
    EXPECT_EQ(1.0f, fft->cosine(1.0f));
    // A quarter turn lands one step short of the table's end, not on zero.
    EXPECT_EQ(-fft->mTable[8191], fft->cosine(0.25f));
    EXPECT_NEAR(-0.0001917f, fft->cosine(0.25f), 1e-6f);
    for (float x : {0.1f, 0.3f, 0.61f, 0.9f, 2.37f})
        EXPECT_EQ(fft->cosine(x), fft->cosine(-x)) << x;
    for (float x : {0.05f, 0.3f, 0.55f, 0.8f})
        EXPECT_NEAR(std::cos(x * 6.2831853f), fft->cosine(x), 1e-3f) << x;
}

struct WindowCase {
    int   window;
    float mean;  // the window's mean: bin 0 of a 0.4 constant
};

// Bins are scaled by 2.5, so a constant of 0.4 gives 0.4 * 2.5 = 1 in bin 0 without a window, and
// just the window's mean with one. Window numbers 9 and -1 are outside the known ones and behave
// like 0.
TEST(AuralFFT, AConstantGivesItsWindowsMeanInBinZero) {
    std::unique_ptr<DSPFFT> fft(new DSPFFT());
    std::vector<float>      history(1024, 0.4f);
    const WindowCase        cases[] = {{0, 1.0f},  {1, 0.5f},  {2, 0.54f},    {3, 0.5f},
                                       {4, 0.42f}, {5, 0.35875f}, {9, 1.0f}, {-1, 1.0f}};
    for (const WindowCase& c : cases) {
        // Filled with -1, which no bin can be, so that one left unwritten is noticed.
        std::vector<float> out(512, -1.0f);
        ASSERT_EQ(AURAL_RESULT_OK, fft->getSpectrum(history.data(), 0, 1024, out.data(), 1024, 0, 1, c.window));
        EXPECT_NEAR(c.mean, out[0], 2e-3f) << c.window;
        // Only without a window is a constant confined to bin 0; the others spread it into the
        // bins beside it.
        if (c.window == 0 || c.window == 9) {
            for (int i = 1; i < 512; ++i)
                ASSERT_NEAR(0.0f, out[i], 2e-4f) << i;
        }
    }
}

TEST(AuralFFT, ASineOnABinPeaksThereAndLoudBinsAreClamped) {
    std::unique_ptr<DSPFFT> fft(new DSPFFT());
    const int               n = 2048;
    std::vector<float>      history(n);
    // The sine makes exactly 37 turns in n samples, so all of it falls into bin 37 and the others
    // stay near zero.
    for (int i = 0; i < n; ++i)
        history[i] = 0.2f * (float)std::sin(6.283185307 * 37.0 * i / n);
    std::vector<float> out(n / 2);
    ASSERT_EQ(AURAL_RESULT_OK, fft->getSpectrum(history.data(), 0, n, out.data(), n, 0, 1, 0));
    EXPECT_NEAR(0.25f, out[37], 2e-3f);  // half the amplitude, times 2.5
    for (int i = 0; i < n / 2; ++i)
        ASSERT_TRUE(i == 37 || out[i] < 2e-3f) << i << " " << out[i];

    // Any signal: every bin as a direct transform in double gives it.
    for (int i = 0; i < n; ++i)
        history[i] = LeafSample(3, (uint64_t)i, 0) * 0.8f;
    ASSERT_EQ(AURAL_RESULT_OK, fft->getSpectrum(history.data(), 0, n, out.data(), n, 0, 1, 0));
    // The reference is the plain sum over all samples, divided by n, with the same scale of 2.5
    // and the same limit of 1. It costs n steps for each bin, so every seventh bin is checked.
    for (int k = 0; k < n / 2; k += 7) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            re += history[i] * std::cos(6.283185307179586 * k * i / n) / n;
            im -= history[i] * std::sin(6.283185307179586 * k * i / n) / n;
        }
        ASSERT_NEAR(std::min(1.0, std::sqrt(re * re + im * im) * 2.5), out[k], 2e-4) << k;
    }

    // 0.9 * 2.5 = 2.25 in bin 0, which has to come out as 1.
    std::vector<float> loud(n, 0.9f);
    ASSERT_EQ(AURAL_RESULT_OK, fft->getSpectrum(loud.data(), 0, n, out.data(), n, 0, 1, 0));
    EXPECT_EQ(1.0f, out[0]);
    for (float v : out)
        ASSERT_LE(v, 1.0f);
}

TEST(AuralFFT, EveryLengthOrdersItsBinsAsADirectTransform) {
    std::unique_ptr<DSPFFT> fft(new DSPFFT());
    // The bit order of the transform depends on its length, so each power of two from 128 up to
    // the maximum is tried.
    for (int n = 128; n <= DSPFFT::kMaxLength; n *= 2) {
        std::vector<float> history(n), out(n / 2);
        for (int i = 0; i < n; ++i)
            history[i] = LeafSample(5, (uint64_t)i, 0) * 0.8f;
        ASSERT_EQ(AURAL_RESULT_OK, fft->getSpectrum(history.data(), 0, n, out.data(), n, 0, 1, 0));
        // Bins near both ends and odd ones between, where a wrong bit order shows.
        for (int k : {0, 1, 2, 3, n / 8 + 1, n / 4 - 1, n / 4 + 3, n / 2 - 2, n / 2 - 1}) {
            double re = 0, im = 0;
            for (int i = 0; i < n; ++i) {
                re += history[i] * std::cos(6.283185307179586 * k * i / n) / n;
                im -= history[i] * std::sin(6.283185307179586 * k * i / n) / n;
            }
            ASSERT_NEAR(std::min(1.0, std::sqrt(re * re + im * im) * 2.5), out[k], 2e-4) << n << " " << k;
        }
    }
}

TEST(AuralFFT, ReadsOneChannelOfInterleavedFramesAcrossTheRingsEnd) {
    std::unique_ptr<DSPFFT> fft(new DSPFFT());
    // Two channels, 3000 frames; the 1024 read start 100 frames before the
    // end. Channel 1 holds 0.4 there, everything else is loud junk.
    const unsigned int length = 3000;
    std::vector<float> history(length * 2, 0.9f);
    for (unsigned int f = length - 100; f < length; ++f)
        history[f * 2 + 1] = 0.4f;
    for (unsigned int f = 0; f < 924; ++f)
        history[f * 2 + 1] = 0.4f;
    std::vector<float> out(512);
    // Reading starts at frame 2900 of 3000: 100 frames up to the end, then 924 from frame 0 on,
    // 1024 in all. The 1 and 2 select the second of two interleaved channels.
    ASSERT_EQ(AURAL_RESULT_OK, fft->getSpectrum(history.data(), length - 100, length, out.data(), 1024, 1, 2, 0));
    EXPECT_NEAR(1.0f, out[0], 1e-5f);
    // A single stray 0.9 among the 0.4s would add 0.5 / 1024 * 2.5, about 0.0012, to each of these
    // bins, six times the tolerance.
    for (int i = 1; i < 512; ++i)
        ASSERT_NEAR(0.0f, out[i], 2e-4f) << i;
}

class AuralHistory : public MixerTest {};

TEST_F(AuralHistory, BlocksFillTheRingAndWrapAtItsEnd) {
    DSPI* mixer = makeMixer();
    DSPI* leaf  = makeLeaf(7, 2);
    link(root(), mixer);
    link(mixer, leaf);
    DSPFilter* unit = static_cast<DSPFilter*>(mixer);
    // The ring's length and position count frames; with two channels, frame f is at ring[f * 2].
    ASSERT_EQ(AURAL_RESULT_OK, unit->startBuffering(1000));
    mixFrames(768);
    float*       ring     = nullptr;
    unsigned int position = 1, length = 0;
    ASSERT_EQ(AURAL_RESULT_OK, unit->getHistoryBuffer(&ring, &position, &length));
    EXPECT_EQ(768u, position);
    EXPECT_EQ(1000u, length);
    mixFrames(512);  // 232 frames to the end, 280 from frame 0 on
    ASSERT_EQ(AURAL_RESULT_OK, unit->getHistoryBuffer(&ring, &position, nullptr));
    EXPECT_EQ(280u, position);
    // After 768 + 512 = 1280 frames the ring holds the last 1000, times 280 to 1279. Frames below
    // the write position 280 are the newest, at time 1000 + f, and the rest still hold time f from
    // the first lap.
    for (unsigned int f = 0; f < 1000; ++f) {
        uint64_t t = f < 280 ? 1000 + f : f;
        ASSERT_EQ(LeafSample(7, t, 0), ring[f * 2]) << f;
        ASSERT_EQ(LeafSample(7, t, 1), ring[f * 2 + 1]) << f;
    }

    // The same length keeps ring and contents; another one starts afresh.
    ASSERT_EQ(AURAL_RESULT_OK, unit->startBuffering(1000));
    float* same = nullptr;
    unit->getHistoryBuffer(&same, &position, &length);
    EXPECT_EQ(ring, same);
    EXPECT_EQ(280u, position);
    EXPECT_EQ(LeafSample(7, 1000, 0), same[0]);
    ASSERT_EQ(AURAL_RESULT_OK, unit->startBuffering(500));
    unit->getHistoryBuffer(&ring, &position, &length);
    EXPECT_EQ(0u, position);
    EXPECT_EQ(500u, length);
    // 500 frames of two channels are 1000 floats. They are zeroed, so a reader gets silence and
    // not old data before the ring fills.
    for (unsigned int i = 0; i < 1000; ++i)
        ASSERT_EQ(0.0f, ring[i]) << i;

    ASSERT_EQ(AURAL_RESULT_OK, unit->stopBuffering());
    unit->getHistoryBuffer(&ring, nullptr, nullptr);
    EXPECT_EQ(nullptr, ring);
    mixFrames(256);  // no ring: nothing is appended
}

// What a playing software channel reports, on a WavWriter render.
class AuralChannelHistory : public testing::Test {
protected:
    // With this output the test drives the mix itself through update().
    void SetUp() override {
        TestSystemSetup setup;
        setup.output = AURAL_OUTPUTTYPE_WAVWRITER_NRT;
        setup.file   = "aural/render_history.wav";
        mSystem      = MakeTestSystem(setup);
    }
    void TearDown() override {
        // The sound goes before the system that made it, and may be null if a test never played
        // one.
        if (mSound)
            mSound->release(true);
        mSystem->release();
    }
    // The sound loops, so the channel doesn't run out of data during the updates. Returns the real
    // channel behind the handle, or null if the handle doesn't validate, which the callers check
    // first.
    ChannelReal* play(const std::vector<int16_t>& data, int channels) {
        mSound = MakeRawSound(mSystem, data.data(), (unsigned int)(data.size() * 2), channels, 48000,
                              AURAL_FORMAT_PCM16, AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL);
        Channel* handle = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, mSound, false, &handle));
        ChannelI* channel = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, ChannelI::validate(handle, &channel));
        return channel ? channel->mRealChannel[0] : nullptr;
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    }

    SystemI* mSystem = nullptr;
    SoundI*  mSound  = nullptr;
};

TEST_F(AuralChannelHistory, WaveDataIsTheLastFramesTheChannelPlayed) {
    const size_t         frames = 5000;
    std::vector<int16_t> source(frames * 2);
    // The right channel is -3 * f, at most 14997 in size, so it doesn't repeat within the 5000
    // frames and a value names one frame only. The left channel differs, so reading the wrong one
    // shows.
    for (size_t f = 0; f < frames; ++f) {
        source[f * 2]     = (int16_t)(f * 7 % 30000);
        source[f * 2 + 1] = (int16_t)(-(int)(f * 3 % 30000));
    }
    ChannelReal* real = play(source, 2);
    ASSERT_NE(nullptr, real);
    std::vector<float> wave(700);
    ASSERT_EQ(AURAL_RESULT_OK, real->getWaveData(wave.data(), 700, 1));  // starts the history
    updates(3);
    ASSERT_EQ(AURAL_RESULT_OK, real->getWaveData(wave.data(), 700, 1));
    // A contiguous run of the right channel, ending where the mix stopped.
    size_t end = 0;
    // How far the mix got is not assumed but searched for: the run's last and first values must
    // both match, 699 frames apart. The search starts at 700 because a shorter run has no 700
    // frames before its end. Dividing a 16-bit value by 32768 is exact in float, so equality is
    // the right test.
    for (size_t f = 700; f <= frames && !end; ++f)
        if ((float)source[(f - 1) * 2 + 1] / 32768.0f == wave[699] &&
            (float)source[(f - 700) * 2 + 1] / 32768.0f == wave[0])
            end = f;
    ASSERT_NE(0u, end);
    for (size_t i = 0; i < 700; ++i)
        ASSERT_EQ((float)source[(end - 700 + i) * 2 + 1] / 32768.0f, wave[i]) << i;
}

TEST_F(AuralChannelHistory, SpectrumOfAConstantAndTheArgumentChecks) {
    // 13107 / 32768 is 0.39999, and times 2.5 gives 1 in bin 0. Since the data is constant, the
    // point where the loop starts again leaves no trace in the spectrum.
    std::vector<int16_t> source(4096, (int16_t)13107);  // 0.4 in mono
    ChannelReal*         real = play(source, 1);
    ASSERT_NE(nullptr, real);
    std::vector<float> out(8192, -1.0f);
    // The first call starts the history, so it is made before the updates whose frames the second
    // call analyses.
    ASSERT_EQ(AURAL_RESULT_OK, real->getSpectrum(out.data(), 512, 0, 0));
    updates(2);
    ASSERT_EQ(AURAL_RESULT_OK, real->getSpectrum(out.data(), 512, 0, 0));
    EXPECT_NEAR(1.0f, out[0], 1e-3f);
    EXPECT_NEAR(0.0f, out[5], 1e-3f);

    struct Case {
        int          values, offset;
        AURAL_RESULT spectrum;
    };
    // Counts must be powers of two from 64 to 8192, which is also the size of out. Offset 1 is
    // refused because the sound is mono and has only channel 0.
    const Case cases[] = {{32, 0, AURAL_RESULT_INVALID_PARAM},   {64, 0, AURAL_RESULT_OK},
                          {100, 0, AURAL_RESULT_INVALID_PARAM},  {8192, 0, AURAL_RESULT_OK},
                          {16384, 0, AURAL_RESULT_INVALID_PARAM}, {0, 0, AURAL_RESULT_INVALID_PARAM},
                          {-64, 0, AURAL_RESULT_INVALID_PARAM},   {512, 1, AURAL_RESULT_INVALID_PARAM},
                          {512, -1, AURAL_RESULT_INVALID_PARAM}};
    for (const Case& c : cases)
        EXPECT_EQ(c.spectrum, real->getSpectrum(out.data(), c.values, c.offset, 0)) << c.values << " " << c.offset;

    std::vector<float> wave(16384);
    // Wave data has its own limit of 16384 values and needs no power of two. The channel offset is
    // checked as for the spectrum.
    EXPECT_EQ(AURAL_RESULT_OK, real->getWaveData(wave.data(), 16384, 0));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, real->getWaveData(wave.data(), 16385, 0));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, real->getWaveData(wave.data(), 10, 1));
}

}  // namespace
