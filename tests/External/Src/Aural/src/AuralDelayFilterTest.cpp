// The delay effects, the filters and the comb reverb at their edges: line
// lengths seen as echo delays, saturation and wrapping of the 16-bit lines,
// channels passed through, the speaker mask clearing history, filter
// responses at their defining frequencies, and the reverb's modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_dsp_effects.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Drives single DSP units by calling their read callback directly on hand-made interleaved
// buffers, and compares the output with figures worked out from the unit's settings. A test gets a
// configured unit from make, feeds it through run and inspects the returned samples. The fixture
// holds one system and the units created on it, and both are torn down after a test or when a test
// asks for another sample rate. Units keep their history between reads, so the order of reads
// within a test is part of what is tested.
class DelayFilter : public testing::Test {
protected:
    void TearDown() override { close(); }
    // Units go before the system that created them. It also runs halfway through a test when make
    // changes rate, so it has to leave the fixture ready for reuse: an empty list and a null
    // system.
    void close() {
        for (DSPI* unit : mUnits)
            unit->release();
        mUnits.clear();
        if (mSystem) {
            // Checks the result rather than ignoring it, so a system that fails to shut down fails
            // the test that used it.
            EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        }
        mSystem = nullptr;
    }
    // Returns a unit owned by the fixture, with the (index, value) pairs applied in order. Asking
    // for a different rate releases every unit handed out before, so older pointers must not be
    // used after that. At an unchanged rate earlier units stay alive.
    DSPI* make(int type, std::vector<std::pair<int, float>> params = {}, int rate = 48000) {
        if (!mSystem || mRate != rate) {
            close();
            TestSystemSetup setup;
            setup.rate = mRate = rate;
            mSystem            = MakeTestSystem(setup);
        }
        DSPI* unit = nullptr;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // A failed creation is reported here and the caller gets null.
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->createDSPByType(type, &unit)) << type;
        if (!unit)
            return nullptr;
        mUnits.push_back(unit);
        for (const auto& p : params)
            EXPECT_EQ(AURAL_RESULT_OK, unit->setParameter(p.first, p.second)) << type << " " << p.first;
        return unit;
    }
    // Runs the unit over `in` in blocks of 512 frames.
    static std::vector<float> run(DSPI* unit, const std::vector<float>& in, int channels) {
        // The fill value -99 is far outside the signals used, so a frame the unit leaves unwritten
        // shows up in the comparisons.
        std::vector<float> out(in.size(), -99.0f);
        unsigned int       frames = (unsigned int)(in.size() / channels);
        for (unsigned int f = 0; f < frames; f += 512) {
            // The last block may be shorter: 1024 frames make two blocks of 512, while 64 frames
            // make one block of 64.
            unsigned int n        = std::min(512u, frames - f);
            // The callback is called with the unit's own state and no mixer in between, so the
            // instance pointer is set here before the read.
            unit->mState.instance = unit;
            EXPECT_EQ(AURAL_RESULT_OK, unit->mDescription.read(&unit->mState, (float*)&in[(size_t)f * channels],
                                                               &out[(size_t)f * channels], n, channels, channels));
        }
        return out;
    }
    static std::vector<float> pulse(unsigned int frames, int channels, int channel = 0) {
        std::vector<float> v((size_t)frames * channels, 0.0f);
        // Samples are interleaved, so index `channel` is that channel's sample in frame 0.
        v[channel]         = 1.0f;
        return v;
    }
    // The first frame after `from` whose sample of `channel` is not zero.
    static int firstEcho(const std::vector<float>& out, int channels, int channel, int from = 1) {
        for (size_t f = from; f < out.size() / channels; ++f)
            if (out[f * channels + channel] != 0.0f)
                return (int)f;
        return -1;
    }
    // Gain of a steady sine of `hz` through the unit (peak after settling).
    static float sineGain(DSPI* unit, float hz, int rate) {
        std::vector<float> in(rate / 2);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.25f * sinf(2.0f * 3.14159265f * hz * (float)i / (float)rate);
        std::vector<float> out  = run(unit, in, 1);
        float              peak = 0.0f;
        for (size_t i = in.size() / 2; i < in.size(); ++i)
            peak = std::max(peak, std::fabs(out[i]));
        return peak / 0.25f;
    }

    SystemI*           mSystem = nullptr;
    int                mRate   = 0;
    std::vector<DSPI*> mUnits;
};

// A pulse in frame 0 comes back at the delay length, which turns milliseconds into a countable
// frame. 1 ms at 44100 is 44.1 frames and gives 44; 10 ms at 48000 gives 480. For the 40 ms chorus
// the line is 3840 frames and the tap lies 1920 in.
TEST_F(DelayFilter, DelayLinesGiveTheirEchoesAtTheirLengths) {
    struct Case {
        const char* name;
        int         type, rate;
        std::vector<std::pair<int, float>> params;
        int         expected;  // frames
    } cases[] = {
        {"echo 1 ms at 44100", DSP_TYPE_ECHO, 44100, {{0, 1.0f}}, 44},
        {"echo 10 ms", DSP_TYPE_ECHO, 48000, {{0, 10.0f}}, 480},
        {"IT echo 5 ms", DSP_TYPE_ITECHO, 48000, {{2, 5.0f}}, 240},
        // The chorus line is twice the delay and its tap half a line ahead.
        {"chorus 40 ms", DSP_TYPE_CHORUS, 48000, {{0, 0.0f}, {2, 0.0f}, {3, 0.0f}, {6, 0.0f}}, 1920},
        {"chorus 0 ms: 4 frames", DSP_TYPE_CHORUS, 48000, {{0, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.0f}, {6, 0.0f}}, 2},
    };
    for (const Case& c : cases) {
        DSPI* unit = make(c.type, c.params, c.rate);
        ASSERT_NE(nullptr, unit) << c.name;
        // 4096 frames leave room for the longest expected echo, at 1920.
        std::vector<float> out = run(unit, pulse(4096, 2), 2);
        EXPECT_EQ(c.expected, firstEcho(out, 2, 0)) << c.name;
    }
}

TEST_F(DelayFilter, EchoSaturatesItsLineWhereTheFlangeWraps) {
    std::vector<float> full(4096 * 2, 1.0f);
    // Decay 1 on a full-scale input: the line holds 32767 and the echo adds
    // a whole 1.0 to the dry signal.
    std::vector<float> echo = run(make(DSP_TYPE_ECHO, {{0, 10.0f}, {1, 1.0f}}), full, 2);
    // Frame 2000 lies well past the 480-frame delay, so the line is full of input by then. The
    // tolerance of 1e-4 covers the one 16-bit step, about 3e-5, lost by holding 32767.
    EXPECT_NEAR(2.0f, echo[2000 * 2], 1e-4f);
    // The flange stores 1.0 as -32768: dry 0.45 minus wet 0.55.
    std::vector<float> flange = run(make(DSP_TYPE_FLANGE, {{3, 0.0f}}), full, 2);
    // The sign tells the two behaviours apart: wrapping gives -0.10, while a saturating line would
    // give about 1.0.
    EXPECT_NEAR(0.45f - 0.55f, flange[2000 * 2], 1e-4f);
}

TEST_F(DelayFilter, ChannelsBeyondWhatTheEffectHandlesPassUnchanged) {
    std::vector<float> six(2048 * 6);
    // Repeatable pseudo-noise from -0.5 to about 0.49. The step 7919 is 41 modulo 101, so the
    // values jump about and repeat after 101 samples. Other tests build their noise the same way.
    for (size_t i = 0; i < six.size(); ++i)
        six[i] = (float)((i * 7919) % 101) / 101.0f - 0.5f;
    // The echo's line has the output's two channels.
    std::vector<float> echo = run(make(DSP_TYPE_ECHO, {{0, 10.0f}}), six, 6);
    // A bytewise comparison: the samples must be copied, not scaled by 1 or delayed.
    EXPECT_EQ(0, memcmp(six.data(), echo.data(), six.size() * sizeof(float)));
    // The IT echo works on the first two of four.
    std::vector<float> four(2048 * 4);
    for (size_t i = 0; i < four.size(); ++i)
        four[i] = six[i];
    std::vector<float> it = run(make(DSP_TYPE_ITECHO, {{2, 5.0f}}), four, 4);
    for (size_t f = 0; f < 2048; ++f) {
        ASSERT_EQ(four[f * 4 + 2], it[f * 4 + 2]) << f;
        ASSERT_EQ(four[f * 4 + 3], it[f * 4 + 3]) << f;
    }
    // Guards against a unit that passes everything through. Frame 300 is after the first echo at
    // 240, so channel 0 must differ from its input there.
    EXPECT_NE(four[300 * 4], it[300 * 4]);
}

// The flange is expected to still play the pulse after the mask has changed, and the other three
// are expected to have dropped it.
TEST_F(DelayFilter, ASpeakerMaskChangeClearsHistoryExceptInTheFlange) {
    struct Case {
        int                                type;
        std::vector<std::pair<int, float>> params;
        bool                               clears;
    } cases[] = {
        {DSP_TYPE_ECHO, {{0, 10.0f}}, true},
        {DSP_TYPE_ITECHO, {{2, 10.0f}, {3, 10.0f}}, true},
        {DSP_TYPE_CHORUS, {{0, 0.0f}, {4, 10.0f}, {6, 0.0f}}, true},
        {DSP_TYPE_FLANGE, {{0, 0.0f}, {3, 0.0f}}, false},
    };
    for (const Case& c : cases) {
        DSPI* unit = make(c.type, c.params);
        ASSERT_NE(nullptr, unit);
        // A pulse into the line, then silence read with bit 0 switched off
        // and on again before the echo is due.
        std::vector<float> in = pulse(16, 2), out(32, 0.0f), silence(256 * 2, 0.0f), tail(256 * 2, 0.0f);
        unit->mState.instance = unit;
        unit->mDescription.read(&unit->mState, in.data(), out.data(), 16, 2, 2);
        // Bit 0 belongs to channel 0, the one that carries the pulse. A single frame is read with
        // it off, so 17 frames have gone by when it is switched on again. A surviving 480-frame
        // echo would then appear at frame 463 of the 1024 read next.
        unit->mState.speakerMask = 0xFFFE;
        unit->mDescription.read(&unit->mState, silence.data(), tail.data(), 1, 2, 2);
        unit->mState.speakerMask = 0xFFFF;
        std::vector<float> rest = run(unit, std::vector<float>(1024 * 2, 0.0f), 2);
        bool heard = false;
        for (size_t f = 0; f < 1024; ++f)
            heard |= rest[f * 2] != 0.0f;
        // Checked both ways: an effect that clears must be silent, and the flange must be heard.
        EXPECT_EQ(!c.clears, heard) << c.type;
    }
}

// Measures steady gain with one sine per case. With ParamEQ G at 2 the centre gain is 2 * 2 = 4,
// and at 0.5 it is 0.25. The lowpass case sets no resonance, so its -3 dB figure, 0.7071, also
// depends on the default.
TEST_F(DelayFilter, FilterResponsesAtTheirDefiningFrequencies) {
    struct Case {
        const char* name;
        int         type;
        std::vector<std::pair<int, float>> params;
        float       hz, gain, tolerance;
    } cases[] = {
        {"ParamEQ G 2 at the centre: G squared", DSP_TYPE_PARAMEQ, {{0, 1000.0f}, {2, 2.0f}}, 1000.0f, 4.0f, 0.02f},
        {"ParamEQ G 0.5 at the centre", DSP_TYPE_PARAMEQ, {{0, 1000.0f}, {2, 0.5f}}, 1000.0f, 0.25f, 0.01f},
        {"ParamEQ G 1 is flat", DSP_TYPE_PARAMEQ, {{0, 1000.0f}, {2, 1.0f}}, 3000.0f, 1.0f, 0.005f},
        {"highpass Q 4 at the cutoff: Q", DSP_TYPE_HIGHPASS, {{0, 2000.0f}, {1, 4.0f}}, 2000.0f, 4.0f, 0.05f},
        {"highpass far below", DSP_TYPE_HIGHPASS, {{0, 5000.0f}}, 100.0f, 0.0f, 0.01f},
        {"lowpass at the cutoff: -3 dB", DSP_TYPE_LOWPASS, {{0, 2000.0f}}, 2000.0f, 0.7071f, 0.01f},
        {"IT lowpass far below the cutoff", DSP_TYPE_ITLOWPASS, {{0, 8000.0f}}, 200.0f, 1.0f, 0.02f},
    };
    for (const Case& c : cases) {
        DSPI* unit = make(c.type, c.params);
        ASSERT_NE(nullptr, unit) << c.name;
        EXPECT_NEAR(c.gain, sineGain(unit, c.hz, 48000), c.tolerance) << c.name;
    }
}

// Settings at or past the ends of the range, where a filter must copy, go silent or stay bounded
// instead of following its usual response.
TEST_F(DelayFilter, FilterLimitsPassSilenceOrClamp) {
    std::vector<float> noise(2048);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (float)((i * 7919) % 101) / 101.0f - 0.5f;
    // Highpass below 2 Hz passes exactly; at 22000 Hz it is silent.
    std::vector<float> low = run(make(DSP_TYPE_HIGHPASS, {{0, 1.0f}}), noise, 1);
    EXPECT_EQ(0, memcmp(noise.data(), low.data(), noise.size() * sizeof(float)));
    for (float v : run(make(DSP_TYPE_HIGHPASS, {{0, 22000.0f}}), noise, 1))
        ASSERT_EQ(0.0f, v);
    // IT lowpass at 1 Hz: its coefficients collapse and it goes silent.
    for (float v : run(make(DSP_TYPE_ITLOWPASS, {{0, 1.0f}}), noise, 1))
        ASSERT_EQ(0.0f, v);
    // ParamEQ's centre stays 100 Hz below half the rate.
    DSPI* eq = make(DSP_TYPE_PARAMEQ, {{0, 22000.0f}}, 44100);
    float centre = 0;
    ASSERT_EQ(AURAL_RESULT_OK, eq->getParameter(0, &centre, nullptr, 0));
    // 44100 / 2 - 100 = 21950. The getter reports the limited value, not the 22000 that was set.
    EXPECT_EQ(21950.0f, centre);
    // The lowpass asked for a cutoff above half a 32 kHz rate stays stable.
    DSPI*              lowpass = make(DSP_TYPE_LOWPASS, {{0, 22000.0f}, {1, 2.5f}}, 32000);
    std::vector<float> loud    = run(lowpass, noise, 1);
    float              cutoff = 0, resonance = 0;
    ASSERT_EQ(AURAL_RESULT_OK, lowpass->getParameter(0, &cutoff, nullptr, 0));
    ASSERT_EQ(AURAL_RESULT_OK, lowpass->getParameter(1, &resonance, nullptr, 0));
    EXPECT_EQ(22000.0f, cutoff);  // what the caller set
    EXPECT_EQ(2.5f, resonance);
    float peak = 0;
    for (float v : loud)
        peak = std::max(peak, std::fabs(v));
    // The input stays within 0.5, so a peak of 4 leaves room for resonance while a filter that
    // keeps growing would exceed it.
    EXPECT_TRUE(peak < 4.0f) << peak;
}

TEST_F(DelayFilter, HighpassJumpOf1000HzClearsItsHistory) {
    // The two targets sit on either side of the limit: 5000 to 6000 is a jump of exactly 1000 and
    // clears, 5000 to 5999 is 999 and does not.
    for (float to : {6000.0f, 5999.0f}) {
        DSPI* unit = make(DSP_TYPE_HIGHPASS, {{0, 5000.0f}});
        std::vector<float> noise(512);
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = (float)((i * 7919) % 101) / 101.0f - 0.5f;
        // Loads the filter's history. With silence fed afterwards, whatever comes out in the first
        // sample can come only from that history.
        run(unit, noise, 1);
        ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(0, to));
        std::vector<float> after = run(unit, std::vector<float>(64, 0.0f), 1);
        EXPECT_EQ(to == 6000.0f, std::fabs(after[0]) < 1e-15f) << to;
    }
}

// One reverb unit goes through all the steps, so their order matters: the mode loop ends in
// FREEZE, which the pulse test relies on, and the mode and mask are set back before the later
// steps.
TEST_F(DelayFilter, CombReverbModesMaskAndMonoInput) {
    DSPI* unit = make(DSP_TYPE_REVERB);
    ASSERT_NE(nullptr, unit);
    struct {
        float       set;
        float       value;
        const char* text;
    } modes[] = {{0.4f, 0.0f, "NORMAL"}, {0.5f, 1.0f, "FREEZE"}};
    for (const auto& m : modes) {
        ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(5, m.set));
        float value = -1;
        char  text[32];
        ASSERT_EQ(AURAL_RESULT_OK, unit->getParameter(5, &value, text, 32));
        EXPECT_EQ(m.value, value);
        EXPECT_STREQ(m.text, text);
    }
    float dry = 0;
    char  text[32];
    ASSERT_EQ(AURAL_RESULT_OK, unit->getParameter(3, &dry, text, 32));
    EXPECT_NEAR(0.66f, dry, 1e-6f);
    EXPECT_STREQ("0.66", text);
    // Frozen: new input is not heard in the (empty) tail, only the dry path.
    std::vector<float> in = pulse(4096, 2);
    std::vector<float> frozen = run(unit, in, 2);
    // The dry path applies twice the parameter: 2 * 0.66 = 1.32 for a pulse of 1.0.
    EXPECT_NEAR(1.32f, frozen[0], 1e-6f);
    for (size_t f = 1; f < 4096; ++f)
        ASSERT_EQ(0.0f, frozen[f * 2]) << f;
    ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(5, 0.0f));
    // Only bit 1: the left channel is the input copied.
    unit->mState.speakerMask = 0x2;
    std::vector<float> noise(2048 * 2);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (float)((i * 7919) % 101) / 101.0f - 0.5f;
    std::vector<float> right = run(unit, noise, 2);
    // The noise has energy in both channels, so any reverb leaking into the left one would break
    // the exact equality.
    for (size_t f = 0; f < 2048; ++f)
        ASSERT_EQ(noise[f * 2], right[f * 2]) << f;
    // Mono: one channel written, nothing past the block.
    unit->mState.speakerMask = 0xFFFF;
    // One element longer than the 256 frames read. The last one holds -7 as a marker that must
    // survive.
    std::vector<float> mono(257, 0.0f), out(257, -7.0f);
    mono[0]               = 1.0f;
    unit->mState.instance = unit;
    ASSERT_EQ(AURAL_RESULT_OK, unit->mDescription.read(&unit->mState, mono.data(), out.data(), 256, 1, 1));
    // The tight tolerance also shows that nothing of the noise run before is mixed into the first
    // mono sample.
    EXPECT_NEAR(1.32f, out[0], 1e-6f);
    EXPECT_EQ(-7.0f, out[256]);
}

// At pitch 1 the unit should act as a pure delay with a fixed gain. A size of 1024 gives a latency
// of 768 samples; 300 is read back as 512 and gives 384.
TEST_F(DelayFilter, PitchOneDelaysByThreeQuartersOfTheFrame) {
    struct Case {
        float size;
        int   n;
    } cases[] = {{1024, 1024}, {300, 512}};
    for (const Case& c : cases) {
        DSPI* unit = make(DSP_TYPE_PITCHSHIFT, {{1, c.size}});
        ASSERT_NE(nullptr, unit);
        float n = 0;
        ASSERT_EQ(AURAL_RESULT_OK, unit->getParameter(1, &n, nullptr, 0));
        EXPECT_EQ((float)c.n, n);
        const int          latency = 3 * c.n / 4;
        std::vector<float> in(16384);
        // 1000 Hz at 48000 is 48 samples a cycle, so the latencies of 768 and 384 are 16 and 8
        // whole cycles. The delayed sine lines up with the input, which lets the crossing counts
        // be compared for equality.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * sinf(2.0f * 3.14159265f * 1000.0f * (float)i / 48000.0f);
        std::vector<float> out = run(unit, in, 1);
        auto peak = [&](size_t from, size_t to) {
            float p = 0;
            for (size_t i = from; i < to; ++i)
                p = std::max(p, std::fabs(out[i]));
            return p;
        };
        int crossingsIn = 0, crossingsOut = 0;
        for (size_t i = 8001; i < in.size(); ++i) {
            // Testing for below zero counts an exact zero as positive, so a sample landing on zero
            // does not count twice.
            crossingsIn += (in[i - 1] < 0.0f) != (in[i] < 0.0f);
            crossingsOut += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
        }
        // Silent while the queues fill, half level within a frame after.
        EXPECT_LT(peak(0, latency - c.n / 8), 0.01f) << c.n;
        size_t half = 0;
        // 0.375 is half the steady peak of 0.5 * 1.5 = 0.75. If the level is never reached, half
        // ends at the buffer size and fails the upper bound below.
        while (half < out.size() && std::fabs(out[half]) < 0.375f)
            ++half;
        EXPECT_GE(half, (size_t)latency) << c.n;
        EXPECT_LE(half, (size_t)(latency + c.n)) << c.n;
        // Same pitch; the Hann windows overlapping four times sum to 1.5.
        EXPECT_EQ(crossingsIn, crossingsOut) << c.n;
        EXPECT_NEAR(0.75f, peak(8000, in.size()), 0.01f) << c.n;
    }
}

TEST_F(DelayFilter, PitchTwoDoublesTheFrequency) {
    DSPI* unit = make(DSP_TYPE_PITCHSHIFT, {{0, 2.0f}});
    ASSERT_NE(nullptr, unit);
    std::vector<float> in(48000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * sinf(2.0f * 3.14159265f * 440.0f * (float)i / 48000.0f);
    std::vector<float> out = run(unit, in, 1);
    int crossings = 0;
    // Counts over the second half of the one-second buffer, after start-up. An unshifted 440 Hz
    // would give about 440 crossings, far outside the tolerance of 20.
    for (size_t i = 24001; i < out.size(); ++i)
        crossings += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
    EXPECT_NEAR(880.0, crossings, 20.0);  // two per cycle over half a second
}

// Both settings are asked for above their limits and read back limited: frame size 5000 as 4096,
// overlap 8 as 4.
TEST_F(DelayFilter, PitchSettingsAndPassThrough) {
    DSPI* unit = make(DSP_TYPE_PITCHSHIFT, {{1, 5000.0f}, {2, 8.0f}});
    ASSERT_NE(nullptr, unit);
    float n = 0, overlap = 0;
    char  text[32];
    ASSERT_EQ(AURAL_RESULT_OK, unit->getParameter(1, &n, text, 32));
    EXPECT_EQ(4096.0f, n);
    EXPECT_STREQ("4096", text);
    ASSERT_EQ(AURAL_RESULT_OK, unit->getParameter(2, &overlap, nullptr, 0));
    EXPECT_EQ(4.0f, overlap);
    // A quiet block comes out as exact zeros.
    std::vector<float> quiet(512, 1e-6f);
    for (float v : run(unit, quiet, 1))
        ASSERT_EQ(0.0f, v);
    // Two channel states and six channels: passed through.
    ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(3, 2.0f));
    std::vector<float> six(1024 * 6);
    for (size_t i = 0; i < six.size(); ++i)
        six[i] = (float)((i * 7919) % 101) / 101.0f - 0.5f;
    std::vector<float> out = run(unit, six, 6);
    // Comparing at the same offset also shows that pass-through adds none of the delay the shifted
    // signal has.
    EXPECT_EQ(0, memcmp(six.data(), out.data(), six.size() * sizeof(float)));
}

}  // namespace
