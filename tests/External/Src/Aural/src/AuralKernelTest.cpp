// Resampling kernels, sample format conversion and the speaker-level
// calculator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_resampler.h"
#include "External/Src/Aural/src/aural_speakerlevels.h"
#include "External/Src/Aural/src/aural_systemi.h"

using namespace Aural;

namespace {

// Source frames with four readable frames on both sides.
struct Source16 {
    // Allocates eight frames more than asked for, four at each end. The pattern is fixed and stays
    // within -30000 to 29999, so it fits 16 bits and each run sees the same samples.
    explicit Source16(int frames, int channels) : channels(channels), data((size_t)(frames + 8) * channels) {
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = (int16_t)((i * 2731 + 17) % 60000 - 30000);
    }
    // Skips the front margin, so frames -4 to -1 can be read too. The spline needs two frames
    // before its position and three after it.
    const int16_t* at() const { return data.data() + 4 * channels; }
    // The scale is a power of two, so the product is exact and can be compared with EXPECT_EQ.
    float          sample(int frame, int c) const { return (float)at()[frame * channels + c] * (1.0f / 32768.0f); }
    int                  channels;
    std::vector<int16_t> data;
};

// Bounded over 20 frames of 64 float channels and nothing around them, at
// 90 frames an output (a step's window too large: one output at a time),
// at 0.7 past the end and backwards past the start: what the spline gives
// over the same frames amid zeros.
TEST(Kernels, BoundedReadsGiveWhatZeroMarginsGive) {
    // The margin of 400 frames covers the furthest read: the last output of the first case sits at
    // frame 270 and the spline reaches three frames further.
    constexpr int channels = 64, frames = 20, pad = 400;
    std::vector<float> padded((size_t)(frames + 2 * pad) * channels, 0.0f);
    for (int i = 0; i < frames * channels; ++i)
        padded[(size_t)pad * channels + i] = (float)((i * 37) % 101) / 101.0f;
    // Holds exactly the 20 frames in an allocation of its own, so there are no margins to lean on.
    const std::vector<float> bare(padded.begin() + pad * channels, padded.begin() + (pad + frames) * channels);
    const struct {
        // Positions and speeds are 32.32 fixed point: 0x40000000 is a quarter of a frame. The
        // second case thus ends at 16.25 + 7 x 0.7 = 21.15.
        uint64_t     speed, start;
        unsigned int outputs;
    } cases[] = {{90 * kSpeedOne, 0x40000000, 4},                              // to frame 270
                 {(uint64_t)(0.7 * 4294967296.0), (16ull << 32) | 0x40000000, 8},  // to 21.15
                 {(uint64_t)0 - 3 * kSpeedOne, 19ull << 32, 8}};                    // down to -2
    for (const auto& c : cases) {
        // The result starts at -1, so an output that is never written differs from the expected
        // one.
        std::vector<float> want(8 * channels), got(8 * channels, -1.0f);
        uint64_t           a = c.start + ((uint64_t)pad << 32), b = c.start;
        resampleSpline(want.data(), c.outputs, padded.data(), AURAL_FORMAT_PCMFLOAT, &a, c.speed, channels);
        resampleBounded(resampleSpline, got.data(), c.outputs, bare.data(), AURAL_FORMAT_PCMFLOAT, &b, c.speed, channels,
                        frames);
        // Unsigned wrap makes this hold for negative positions too. The last case ends at 19 - 8 x
        // 3 = -5 and its padded twin at 395, and 395 - 400 wraps to the same bits.
        EXPECT_EQ(a - ((uint64_t)pad << 32), b) << c.speed;
        // Compared bit for bit, so the bounded path has to do the same arithmetic as the kernel
        // and not merely come close.
        EXPECT_EQ(0, memcmp(want.data(), got.data(), c.outputs * channels * sizeof(float))) << c.speed;
    }
}

TEST(Kernels, SpeedOneCopiesAndLinearWeights) {
    Source16 s(64, 1);
    float    out[32];
    uint64_t position = 0;
    // Speed 1.0 takes no interpolation whatever the method asks.
    resampleChoose(3, kSpeedOne)(out, 32, s.at(), AURAL_FORMAT_PCM16, &position, kSpeedOne, 1);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(s.sample(i, 0), out[i]);
    EXPECT_EQ(32ull << 32, position);
    // One unit above speed 1.0 is the smallest step that rules out the plain copy, so the method
    // decides. Method 7 ends up at linear.
    EXPECT_EQ(resampleLinear, resampleChoose(7, kSpeedOne + 1));
    EXPECT_EQ(resampleCubic, resampleChoose(2, kSpeedOne + 1));

    // t = 0 reproduces x0; fraction 0x80000000 gives the mean.
    position = 5ull << 32;
    // A speed of 0 leaves the position alone, so the single output depends only on the position
    // set above.
    resampleLinearScalar(out, 1, s.at(), AURAL_FORMAT_PCM16, &position, 0, 1);
    EXPECT_EQ(s.sample(5, 0), out[0]);
    position = (5ull << 32) | 0x80000000u;
    resampleLinearScalar(out, 1, s.at(), AURAL_FORMAT_PCM16, &position, 0, 1);
    EXPECT_FLOAT_EQ((s.sample(5, 0) + s.sample(6, 0)) * 0.5f, out[0]);

    // 32.32 positions carry fully: frames x speed.
    uint64_t speed = resampleSpeed(44100.0f, 48000);
    EXPECT_EQ((uint64_t)(44100.0 / 48000.0 * 4294967296.0), speed);
    // A negative rate gives the two's complement of the same step. Adding it wraps round 64 bits
    // and so moves the position back.
    EXPECT_EQ((uint64_t)0 - speed, resampleSpeed(-44100.0f, 48000));
    // The fraction starts with all bits set, so the first step already carries into the frame
    // number. The exact sum afterwards shows that no bit is lost over 31 steps.
    position = 0xFFFFFFFFull;
    resampleLinear(out, 31, s.at(), AURAL_FORMAT_PCM16, &position, speed, 1);
    EXPECT_EQ(0xFFFFFFFFull + 31 * speed, position);
    // A negative speed moves back.
    position = 10ull << 32;
    resampleNone(out, 3, s.at(), AURAL_FORMAT_PCM16, &position, (uint64_t)0 - kSpeedOne, 1);
    EXPECT_EQ(7ull << 32, position);
    // The outputs are taken at frames 10, 9 and 8 before the position comes to rest at 7.
    EXPECT_EQ(s.sample(8, 0), out[2]);
    // Unknown formats write nothing and leave the position.
    out[0]   = 42.0f;
    position = 0;
    resampleSpline(out, 4, s.at(), AURAL_FORMAT_ADPCM_14_8, &position, speed, 1);
    EXPECT_EQ(42.0f, out[0]);
    EXPECT_EQ(0u, position);
}

TEST(Kernels, CubicAndSplineFollowTheirFormulas) {
    Source16 s(32, 2);
    for (uint32_t fraction : {0u, 0x40000000u, 0xC0000000u}) {
        uint64_t position = (8ull << 32) | fraction;
        // The factor is 2 to the power of -32, so 0x40000000 becomes exactly 0.25 and 0xC0000000
        // exactly 0.75.
        float    t        = (float)fraction * 2.3283064365386963e-10f;
        for (int c = 0; c < 2; ++c) {
            // The names give the distance from frame 8, where the position lies: xm2 is two frames
            // before it and x3 three after.
            float xm2 = s.sample(6, c), xm1 = s.sample(7, c), x0 = s.sample(8, c), x1 = s.sample(9, c);
            float x2 = s.sample(10, c), x3 = s.sample(11, c);
            float a  = (x2 + 3.0f * (x0 - x1) - xm1) * 0.5f;
            float b  = 2.0f * x1 + xm1 - (5.0f * x0 + x2) * 0.5f;
            float cc = (x1 - xm1) * 0.5f;
            // At t = 0 this is x0. At t = 1 the terms add up to x1, so neighbouring segments meet
            // without a jump.
            float cubic = x0 + t * (t * (b + t * a) + cc);
            float d5 = 25.0f * (xm1 - x2) + 50.0f * (x1 - x0) + 5.0f * (x3 - xm2);
            float d4 = 126.0f * x0 - 124.0f * x1 + 61.0f * x2 - 64.0f * xm1 - 12.0f * x3 + 13.0f * xm2;
            float d3 = 66.0f * x1 - 70.0f * x0 - 33.0f * x2 + 39.0f * xm1 + 7.0f * x3 - 9.0f * xm2;
            float d2 = 16.0f * (xm1 + x1) - xm2 - 30.0f * x0 - x2;
            float d1 = 16.0f * (x1 - xm1) + 2.0f * (xm2 - x2);
            // The factor is 1/24. At t = 1 the five differences add up to 24 x (x1 - x0), so the
            // curve runs from x0 to x1 like the cubic but uses six frames.
            float spline = x0 + t * (d1 + t * (d2 + t * (d3 + t * (d4 + t * d5)))) * 0.0416666679f;
            float out[2];
            // Each kernel gets a fresh copy, since it writes the position back.
            uint64_t p = position;
            resampleCubic(out, 1, s.at(), AURAL_FORMAT_PCM16, &p, 0, 2);
            // An exact comparison: regrouping the terms here or in the kernel can change the last
            // bit and fail the test, even where the algebra is the same.
            EXPECT_EQ(cubic, out[c]);
            p = position;
            resampleSpline(out, 1, s.at(), AURAL_FORMAT_PCM16, &p, 0, 2);
            EXPECT_EQ(spline, out[c]);
        }
    }
}

TEST(Kernels, SourceFormatsConvertWithTheirScales) {
    // 24-bit: 00 00 80 is -1.0; FF FF 7F is 8388607 x 2^-23.
    uint8_t p24[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0};
    float   out[2];
    uint64_t position = 0;
    // Three bytes a frame, so an offset of 9 starts at the fourth frame and leaves three zero
    // frames before it.
    resampleNone(out, 2, p24 + 9, AURAL_FORMAT_PCM24, &position, kSpeedOne, 1);
    EXPECT_EQ(-1.0f, out[0]);
    EXPECT_EQ(8388607.0f / 8388608.0f, out[1]);
    int32_t p32[] = {0, 0, 0x40000000, -0x7FFFFFFF - 1, 0, 0};
    position      = 0;
    // The speed is just off 1.0 to force real interpolation. The first output still lies at
    // fraction 0 and is exact; the second has a tiny fraction and is not checked.
    resampleLinear(out, 2, p32 + 2, AURAL_FORMAT_PCM32, &position, kSpeedOne + 1, 1);
    EXPECT_EQ(0.5f, out[0]);
    int8_t p8[] = {0, 0, -128, 64, 0, 0};
    position    = 0;
    resampleCubic(out, 2, p8 + 2, AURAL_FORMAT_PCM8, &position, kSpeedOne + 1, 1);
    EXPECT_EQ(-1.0f, out[0]);
}

TEST(Kernels, VectorLinearPathsDifferOnlyInTheLastBits) {
    if (!cpuHasSSE())
        GTEST_SKIP() << "no SSE";
    for (int channels : {1, 2}) {
        Source16           s(2000, channels);
        // 1001 is one more than a multiple of four, so a path that works in fours has a remainder
        // to finish.
        std::vector<float> scalar(1001 * channels), vector(1001 * channels);
        uint64_t           speed = resampleSpeed(40123.0f, 48000);
        uint64_t           a = 3ull << 32, b = 3ull << 32;
        resampleLinearScalar(scalar.data(), 1001, s.at(), AURAL_FORMAT_PCM16, &a, speed, channels);
        resampleLinear(vector.data(), 1001, s.at(), AURAL_FORMAT_PCM16, &b, speed, channels);
        // The positions are integers and must agree exactly; only the samples may differ, by up to
        // 4e-7.
        EXPECT_EQ(a, b);
        for (size_t i = 0; i < scalar.size(); ++i)
            ASSERT_NEAR(scalar[i], vector[i], 4e-7f) << channels << " " << i;
    }
}

TEST(Conversion, TruncatesAndSaturates) {
    // Covers full scale, values beyond it, values just inside it and one tiny negative. In 16 bits
    // 1.0 scales to 32768 and is clamped to 32767, and -0.00002 gives -0.66, which truncates to 0
    // and not to -1.
    const float in[] = {1.0f, -1.0f, 1.5f, -1.5f, 0.99999f, -0.00002f, 0.5f, -0.25f, 2.0f, -2.0f};
    const int   n    = 10;
    int8_t      s8[n];
    int16_t     s16[n];
    uint8_t     s24[n * 3];
    int32_t     s32[n];
    float       f[n];
    ASSERT_EQ(AURAL_RESULT_OK, convertSamples(s8, in, AURAL_FORMAT_PCM8, AURAL_FORMAT_PCMFLOAT, n, 1, 1, 1.0f));
    ASSERT_EQ(AURAL_RESULT_OK, convertSamples(s16, in, AURAL_FORMAT_PCM16, AURAL_FORMAT_PCMFLOAT, n, 1, 1, 1.0f));
    ASSERT_EQ(AURAL_RESULT_OK, convertSamples(s24, in, AURAL_FORMAT_PCM24, AURAL_FORMAT_PCMFLOAT, n, 1, 1, 1.0f));
    ASSERT_EQ(AURAL_RESULT_OK, convertSamples(s32, in, AURAL_FORMAT_PCM32, AURAL_FORMAT_PCMFLOAT, n, 1, 1, 1.0f));
    ASSERT_EQ(AURAL_RESULT_OK, convertSamples(f, in, AURAL_FORMAT_PCMFLOAT, AURAL_FORMAT_PCMFLOAT, n, 1, 1, 1.0f));
    const int     e8[]  = {127, -128, 127, -128, 127, 0, 64, -32, 127, -128};
    const int     e16[] = {32767, -32768, 32767, -32768, 32767, 0, 16384, -8192, 32767, -32768};
    const int     e24[] = {8388607, -8388608, 8388607, -8388608, 8388524, -167, 4194304, -2097152, 8388607, -8388608};
    // The two negative limits differ in 32 bits: -1.0 itself gives the lowest value, while -1.5
    // and -2.0 are clamped one above it. In the narrower formats all three give the lowest value.
    const int32_t e32[] = {2147483647, -2147483647 - 1, 2147483647, -2147483647, 2147462144, -42949,
                           1073741824, -536870912, 2147483647, -2147483647};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(e8[i], s8[i]) << i;
        EXPECT_EQ(e16[i], s16[i]) << i;
        // Puts the three bytes together with the lowest first. The next check extends the sign by
        // flipping bit 23 and subtracting it: 0x800000 becomes 0 - 8388608, and 0x7FFFFF stays
        // 8388607.
        int v24 = (int)((uint32_t)s24[i * 3] | (uint32_t)s24[i * 3 + 1] << 8 | (uint32_t)s24[i * 3 + 2] << 16);
        EXPECT_EQ(e24[i], (v24 ^ 0x800000) - 0x800000) << i;
        EXPECT_EQ(e32[i], s32[i]) << i;
        EXPECT_EQ(in[i], f[i]) << i;  // float to float is scaled, not clamped
    }
    // Neither side is float here, and the converter refuses the pair.
    EXPECT_EQ(AURAL_RESULT_DSP_FORMAT, convertSamples(s24, s16, AURAL_FORMAT_PCM24, AURAL_FORMAT_PCM16, 1, 1, 1, 1.0f));
    // To float: scales per source format, with the gain.
    ASSERT_EQ(AURAL_RESULT_OK, convertSamples(f, s16, AURAL_FORMAT_PCMFLOAT, AURAL_FORMAT_PCM16, 2, 1, 1, 0.5f));
    // Uses the samples converted above: 32767 / 32768 times the gain of 0.5.
    EXPECT_EQ(32767.0f / 65536.0f, f[0]);
    EXPECT_EQ(-0.5f, f[1]);
    // The vector path (long runs) and the scalar one (strided) agree.
    std::vector<float> sweep(4099);
    // 4099 values leave three over after groups of eight, so the end of the run is covered as
    // well. With the gain of 0.7 the sweep spans about -0.91 to 0.91.
    for (size_t i = 0; i < sweep.size(); ++i)
        sweep[i] = -1.3f + 2.6f * (float)i / 4098.0f;
    std::vector<int16_t> a(sweep.size()), b(sweep.size() * 2);
    convertSamples(a.data(), sweep.data(), AURAL_FORMAT_PCM16, AURAL_FORMAT_PCMFLOAT, 4099, 1, 1, 0.7f);
    // The first stride belongs to the destination, so results land in every second element and are
    // read back at i * 2.
    convertSamples(b.data(), sweep.data(), AURAL_FORMAT_PCM16, AURAL_FORMAT_PCMFLOAT, 4099, 2, 1, 0.7f);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(b[i * 2], a[i]) << i;
}

TEST(SpeakerGains, RulesByModeAndChannels) {
    float levels[256];
    int   columns = -1;
    // Fills the table with a recognisable bit pattern, so the check after the refused calls can
    // tell that they wrote nothing.
    memset(levels, 0x7F, sizeof(levels));
    for (int mode : {0, 8}) {
        speakerGainsToLevels(1, 1, 1, 1, 1, 1, 1, 1, mode, 1, 0, levels, &columns);
        // Zero columns is how the function reports a combination that it does not handle.
        EXPECT_EQ(0, columns);
    }
    for (int n : {3, 5, 7}) {
        speakerGainsToLevels(1, 1, 1, 1, 1, 1, 1, 1, 2, n, 0, levels, &columns);
        EXPECT_EQ(0, columns);
    }
    speakerGainsToLevels(1, 1, 1, 1, 1, 1, 1, 1, 7, 8, 0, levels, &columns);
    EXPECT_EQ(0, columns);
    uint32_t untouched = 0;
    // Copied out as raw bits, since the pattern is compared as an integer and not as a float.
    memcpy(&untouched, &levels[0], 4);
    EXPECT_EQ(0x7F7F7F7Fu, untouched);

    speakerGainsToLevels(1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 0, levels, &columns);
    EXPECT_EQ(1, columns);
    EXPECT_NEAR(1.3228756f, levels[0], 1e-6f);
    EXPECT_NEAR(1.3228756f, levels[1], 1e-6f);
    speakerGainsToLevels(1, 1, 1, 1, 1, 1, 1, 1, 7, 1, 0, levels, &columns);
    EXPECT_NEAR(0.345f, levels[0], 1e-6f);
    EXPECT_NEAR(3.069f, levels[1], 1e-6f);
    speakerGainsToLevels(0.3f, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, levels, &columns);
    EXPECT_EQ(1, columns);  // mono output hears only the left input

    speakerGainsToLevels(0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 2, 12, 0, levels, &columns);
    ASSERT_EQ(12, columns);
    // The table is laid out by rows of output speakers with one column per input, so levels[12 +
    // c] is the second speaker's row. Even inputs feed the first speaker with 0.5 and odd ones the
    // second with 0.25.
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(c % 2 ? 0.0f : 0.5f, levels[c]);
        EXPECT_EQ(c % 2 ? 0.25f : 0.0f, levels[12 + c]);
    }
    // With the last flag set to 1, the third gain alone fills row 2 for all three inputs and the
    // other five rows must be cleared.
    speakerGainsToLevels(0, 0, 0.8f, 0, 0, 0, 0, 0, 5, 3, 1, levels, &columns);
    ASSERT_EQ(3, columns);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(r == 2 ? 0.8f : 0.0f, levels[r * 3 + c]);
    // Reset from the 3 of the previous call, so the 0 below has to come from this one.
    columns = -1;
    speakerGainsToLevels(1, 1, 1, 1, 1, 1, 1, 1, 5, 0, 1, levels, &columns);
    EXPECT_EQ(0, columns);
    // 7.1 from a stereo source: the side rows take their own side.
    speakerGainsToLevels(1, 1, 0, 0, 0, 0, 0.5f, 0.75f, 6, 2, 0, levels, &columns);
    EXPECT_EQ(0.5f, levels[6 * 2 + 0]);
    EXPECT_EQ(0.75f, levels[7 * 2 + 1]);
}

TEST(SpeakerGains, AnglesAndTheSortedSpeakers) {
    // Angles run clockwise from +y in whole degrees: +x is 90, -y is 180 and the upper left
    // diagonal is 315. The origin has no direction and gives 0.
    EXPECT_EQ(90, SystemI::SpeakerAngleFromXY(256, 0));
    EXPECT_EQ(180, SystemI::SpeakerAngleFromXY(0, -256));
    EXPECT_EQ(315, SystemI::SpeakerAngleFromXY(-256, 256));
    EXPECT_EQ(0, SystemI::SpeakerAngleFromXY(0, 0));
    System* handle = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    SystemI* system = (SystemI*)handle;
    ASSERT_EQ(AURAL_RESULT_OK, system->setSpeakerMode(AURAL_SPEAKERMODE_PROLOGIC));
    // Only two channels go out in this mode, yet five speakers are placed and sorted below, so the
    // two counts must not be mixed up.
    EXPECT_EQ(2, system->mOutputChannels);
    const int order[] = {2, 1, 5, 4, 0};
    // Asserted before the loop, so the loop compares only entries that are in use. Speaker 3 does
    // not appear in the order.
    ASSERT_EQ(5, system->mNumSpeakerOrder);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(order[i], system->mSpeakerOrder[i]);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, system->set3DSpeakerPosition(8, 0, 0, true));
    system->release();
}

}  // namespace
