// Stages on hand-made granules, where the decoder departs from the
// standards on purpose: block-type-2 granules (mixed ones too) get no alias
// reduction, and a mixed granule keeps its first 36 lines in place.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Mp3TestUtil.h"
#include "engine/sound/mp3/mp3priv.h"

namespace {

Mp3Stream* MonoStream(int windowSwitching, int blockType, int mixed) {
    Mp3Startup();
    static Mp3Stream s;
    memset(&s, 0, sizeof(s));
    s.hdr.mpeg1        = 1;
    s.hdr.mode         = 3;
    s.channels         = 1;
    s.granules         = 2;
    Mp3GranuleInfo& g  = s.gi[0][0];
    g.windowSwitching  = windowSwitching;
    g.blockType        = blockType;
    g.mixedBlock       = mixed;
    s.nonZero[0]       = 576;
    return &s;
}

TEST(Mp3Stage, AliasReductionSkipsEveryShortGranule) {
    struct Case {
        int  windowSwitching, blockType, mixed;
        bool reduced;
    } cases[] = {{0, 0, 0, true}, {1, 1, 0, true}, {1, 3, 0, true}, {1, 2, 0, false}, {1, 2, 1, false}};
    for (const Case& c : cases) {
        Mp3Stream* s = MonoStream(c.windowSwitching, c.blockType, c.mixed);
        float      x[576], before[576];
        for (int i = 0; i < 576; ++i)
            x[i] = before[i] = (float)((i * 7) % 13) - 6.0f;
        Mp3AliasReduce(s, 0, 0, x);
        EXPECT_EQ(!c.reduced, memcmp(x, before, sizeof(x)) == 0) << c.blockType << " mixed " << c.mixed;
        // The boundary of sub-bands 0 and 1 follows the same rule.
        EXPECT_EQ(c.reduced, x[17] != before[17] || x[18] != before[18]);
    }
}

// Stereo processing and alias reduction stop at the channels' non-zero
// counts: a granule zero past them gives what the whole-granule pass gives,
// bit for bit, at and around every sub-band edge.
TEST(Mp3Stage, WorkStopsAtTheNonZeroCounts) {
    for (int left : {0, 1, 10, 17, 18, 19, 26, 27, 28, 100, 575, 576})
        for (int right : {0, 19, 300}) {
            Mp3Stream* s = MonoStream(0, 0, 0);
            s->hdr.mode = 1, s->hdr.modeExt = 2, s->channels = 2;
            float xr[2][576], hybrid[2][576];
            for (int i = 0; i < 576; ++i) {
                xr[0][i] = i < left ? (float)((i * 7) % 13) - 6.5f : 0.0f;
                xr[1][i] = i < right ? (float)((i * 5) % 11) - 5.5f : 0.0f;
            }
            float wantXr[2][576], want[2][576];
            memcpy(wantXr, xr, sizeof(xr));
            s->nonZero[0] = s->nonZero[1] = 576;
            Mp3ProcessStereo(s, 0, wantXr, want);
            for (int ch = 0; ch < 2; ++ch)
                Mp3AliasReduce(s, 0, ch, want[ch]);
            s->nonZero[0] = left, s->nonZero[1] = right;
            Mp3ProcessStereo(s, 0, xr, hybrid);
            for (int ch = 0; ch < 2; ++ch)
                Mp3AliasReduce(s, 0, ch, hybrid[ch]);
            EXPECT_EQ(0, memcmp(want, hybrid, sizeof(want))) << "left " << left << " right " << right;
        }
}

TEST(Mp3Stage, MonoMixedGranuleKeepsItsLongPartInPlace) {
    for (int mixed : {0, 1}) {
        Mp3Stream* s = MonoStream(1, 2, mixed);
        float      xr[2][576], hybrid[2][576];
        for (int i = 0; i < 576; ++i)
            xr[0][i] = (float)i;
        Mp3ProcessStereo(s, 0, xr, hybrid);
        const int16_t* perm = g_mp3Reorder[Mp3BandRow(s)];
        for (int i = 0; i < 576; ++i) {
            const int at = (mixed && i < 36) ? i : perm[i];
            ASSERT_EQ((float)i, hybrid[0][at]) << "mixed " << mixed << " line " << i;
        }
    }
}

}  // namespace

// The eight-wide window stage gives the four-wide one's samples bit for bit,
// clipping and NaN included, at every ring position and both strides.
TEST(Mp3Stage, WideWindowGivesTheSseSamples) {
    Mp3Startup();
    if (!Mp3HasAvx())
        GTEST_SKIP() << "no AVX on this processor";
    std::vector<float> ring(16 * 64);
    uint32_t seed = 11;
    for (size_t i = 0; i < ring.size(); ++i) {
        seed = seed * 1664525 + 1013904223;
        ring[i] = ((int32_t)seed >> 8) * (1.0f / (1 << 23));  // -1 .. 1
    }
    ring[5] = 40.0f;      // sums far past full scale clip
    ring[64 + 40] = -40.0f;
    ring[7 * 64 + 9] = std::numeric_limits<float>::quiet_NaN();
    for (int stride : {1, 2}) {
        for (int pos = 0; pos < 16; ++pos) {
            int16_t narrow[64] = {}, wide[64] = {};
            g_mp3SseKernels.window(ring.data(), pos, narrow, stride);
            g_mp3AvxKernels.window(ring.data(), pos, wide, stride);
            EXPECT_EQ(0, memcmp(narrow, wide, sizeof(narrow))) << "pos " << pos << " stride " << stride;
        }
    }
    // The packed stores of stride 1 give the spread samples of stride 2, and
    // the interleaving of two channels puts them back in frames.
    for (const Mp3Kernels* k : {&g_mp3SseKernels, &g_mp3AvxKernels}) {
        int16_t packed[2][576] = {}, spread[64] = {}, frames[1152], plainFrames[1152];
        for (int pos = 0; pos < 16; ++pos) {
            k->window(ring.data(), pos, packed[0] + 32 * pos, 1);
            k->window(ring.data(), 15 - pos, packed[1] + 32 * pos, 1);
            k->window(ring.data(), pos, spread, 2);
            for (int j = 0; j < 32; ++j)
                ASSERT_EQ(spread[2 * j], packed[0][32 * pos + j]) << "pos " << pos << " sample " << j;
        }
        k->interleave(packed[0], packed[1], frames);
        g_mp3PlainKernels.interleave(packed[0], packed[1], plainFrames);
        EXPECT_EQ(0, memcmp(frames, plainFrames, sizeof(frames)));
        EXPECT_EQ(packed[1][100], frames[201]);
    }
}

// The vector slot expansion writes the scalar one's values, signs included.
TEST(Mp3Stage, VectorSlotExpansionGivesTheScalarSlot) {
    float v34[34];
    for (int i = 0; i < 34; ++i)
        v34[i] = (i % 3 ? 1.0f : -1.0f) * (i + 0.25f);
    v34[4] = 0.0f;
    v34[20] = -0.0f;
    float plain[64], vector[64];
    memset(vector, 0x7f, sizeof(vector));
    Mp3ExpandSlot(v34, v34 + 17, plain);
    g_mp3SseKernels.expand(v34, v34 + 17, vector);
    EXPECT_EQ(0, memcmp(plain, vector, sizeof(plain)));
}

namespace {

// Inputs of one transform call: silence, noise, full scale of one sign,
// alternating signs and a lone impulse, each band its own.
std::vector<float> TransformInput(int kind, size_t count, uint32_t seed) {
    std::vector<float> in(count);
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525 + 1013904223;
        const float noise = ((int32_t)seed >> 8) * (1.0f / (1 << 23));
        in[i] = kind == 0 ? 0.0f : kind == 1 ? noise : kind == 2 ? 1.0f : kind == 3 ? (i & 1 ? -1.0f : 1.0f)
                                                                                     : (i % 37 == 5 ? 1.0f : 0.0f);
    }
    return in;
}

void ExpectNear(const float* want, const float* got, size_t count, float tolerance, const char* what) {
    for (size_t i = 0; i < count; ++i)
        ASSERT_NEAR(want[i], got[i], tolerance) << what << " at " << i;
}

}  // namespace

// The vector transforms give the plain ones' values up to single-precision
// rounding: four long blocks at once and one alone under every block window
// and both sub-band parities, short blocks, alias reduction up to several
// edges, and the matrixing of four slots; requantisation bit for bit.
TEST(Mp3Stage, VectorTransformsFollowThePlainOnes) {
    Mp3Startup();
    const Mp3Kernels* kernels[2] = {&g_mp3SseKernels, &g_mp3AvxKernels};
    for (const Mp3Kernels* k : kernels) {
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE(kind);
            const float tol = 4e-5f;
            for (int row = 0; row < 4; ++row)
                for (int sb : {0, 1, 6}) {
                    std::vector<float> in = TransformInput(kind, 72, 7 + sb), inPlain = in;
                    std::vector<float> ov = TransformInput(kind == 0 ? 0 : 1, 72, 3), ovPlain = ov;
                    std::vector<float> out(72, 9.0f), outPlain(72, 9.0f);
                    g_mp3PlainKernels.imdct36x4(inPlain.data(), sb, outPlain.data(), ovPlain.data(),
                                                g_mp3BlockWindow[row]);
                    k->imdct36x4(in.data(), sb, out.data(), ov.data(), g_mp3BlockWindow[row]);
                    ExpectNear(outPlain.data(), out.data(), 72, tol, "imdct36x4 out");
                    ExpectNear(ovPlain.data(), ov.data(), 72, tol, "imdct36x4 overlap");
                    g_mp3PlainKernels.imdct36(inPlain.data(), sb, outPlain.data(), ovPlain.data(),
                                              g_mp3BlockWindow[row]);
                    k->imdct36(in.data(), sb, out.data(), ov.data(), g_mp3BlockWindow[row]);
                    ExpectNear(outPlain.data(), out.data(), 18, tol, "imdct36 out");
                    ExpectNear(ovPlain.data(), ov.data(), 18, tol, "imdct36 overlap");
                    if (row == 0) {
                        g_mp3PlainKernels.imdct12(inPlain.data(), sb, outPlain.data(), ovPlain.data());
                        k->imdct12(in.data(), sb, out.data(), ov.data());
                        ExpectNear(outPlain.data(), out.data(), 18, tol, "imdct12 out");
                        ExpectNear(ovPlain.data(), ov.data(), 18, tol, "imdct12 overlap");
                    }
                }
            std::vector<float> lines = TransformInput(kind, 576, 9), linesPlain = lines;
            for (int last : {1, 17, 31}) {
                g_mp3PlainKernels.alias(linesPlain.data(), last);
                k->alias(lines.data(), last);
                ExpectNear(linesPlain.data(), lines.data(), 576, tol, "alias");
            }
            if (kind == 0) {
                // Requantisation: silence, the largest magnitude, sign marks
                // on zero and non-zero values, every remainder of four.
                const int16_t values[11] = {0, 1, 0x4001, 8206, 0x4000 | 8206, 0x4000, 15, 0x4000 | 15, 2, 7, 0};
                for (int count = 0; count <= 11; ++count) {
                    float want[11] = {}, got[11] = {};
                    g_mp3PlainKernels.dequant(values, count, 1.0f / 4096, want);
                    k->dequant(values, count, 1.0f / 4096, got);
                    EXPECT_EQ(0, memcmp(want, got, sizeof(want))) << "dequant count " << count;
                }
            }
            std::vector<float> bands = TransformInput(kind, 32 * 18 + 4, 5);
            for (int t = 0; t < 18; t += 4) {
                float want[4 * 34], got[4 * 34];
                g_mp3PlainKernels.dct32x4(bands.data() + t, want);
                k->dct32x4(bands.data() + t, got);
                // Slots past the granule's 18 are not used.
                ExpectNear(want, got, 34 * (t + 4 <= 18 ? 4 : 18 - t), 32 * tol, "dct32x4");
            }
        }
    }
}
