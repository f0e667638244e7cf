// Inverse transforms with overlap-add and frequency inversion, the polyphase
// synthesis filter bank and 16-bit conversion; the plain kernels (extended
// precision, single-precision results) and the choice of kernel set.
//
// Synthesis history per channel: 16 slots of the 64 matrixed values V0..V63
// of the standard, newest at synthPos; a slot's age a is at (synthPos + a)
// mod 16, and synthPos steps down by one per time slot.
#include "engine/sound/mp3/mp3priv.h"

#include <cmath>
#include <cpuid.h>
#include <cstring>

// Prototype filter h of the synthesis window in units of 2^-16, entries 0 to
// 256 (h is symmetric about 256); the window D adds the sign of each block of
// 64 (see Mp3SynthInit).
static const int32_t kWindowBase[257] = {
    0,     -1,    -1,    -1,    -1,    -1,    -1,    -2,    -2,    -2,    -2,    -3,    -3,    -4,    -4,    -5,
    -5,    -6,    -7,    -7,    -8,    -9,    -10,   -11,   -13,   -14,   -16,   -17,   -19,   -21,   -24,   -26,
    -29,   -31,   -35,   -38,   -41,   -45,   -49,   -53,   -58,   -63,   -68,   -73,   -79,   -85,   -91,   -97,
    -104,  -111,  -117,  -125,  -132,  -139,  -147,  -154,  -161,  -169,  -176,  -183,  -190,  -196,  -202,  -208,
    -213,  -218,  -222,  -225,  -227,  -228,  -228,  -227,  -224,  -221,  -215,  -208,  -200,  -189,  -177,  -163,
    -146,  -127,  -106,  -83,   -57,   -29,   2,     36,    72,    111,   153,   197,   244,   294,   347,   401,
    459,   519,   581,   645,   711,   779,   848,   919,   991,   1064,  1137,  1210,  1283,  1356,  1428,  1498,
    1567,  1634,  1698,  1759,  1817,  1870,  1919,  1962,  2001,  2032,  2057,  2075,  2085,  2087,  2080,  2063,
    2037,  2000,  1952,  1893,  1822,  1739,  1644,  1535,  1414,  1280,  1131,  970,   794,   605,   402,   185,
    -45,   -288,  -545,  -814,  -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
    -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
    -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    -6574, -5959, -5288, -4561, -3776, -2935, -2037, -1082, -70,   998,   2122,  3300,  4533,  5818,  7154,  8540,
    9975,  11455, 12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640,
    37489, 39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856, 74992,
    75038};

float        g_mp3BlockWindow[4][36];
float        g_mp3SynthWindow[512];
static float s_windowD[512];  // D itself (exact multiples of 2^-16)
static float s_shortWindow[12];
// Transform matrices of the plain kernels (double coefficients, sums in
// extended precision). Long transform rows z0..z8 and z18..z26; matrixing rows
// V0..V16 and V32..V48 on folded inputs.
static double s_cos36[18][18];
static double s_cos12[12][6];
static double s_cos32[34][16];

static uint32_t s_features;
static uint32_t s_allowed = ~0u;

uint32_t CpuGetFeatures() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !((d >> 23) & 1))
        return 0;
    uint32_t f = MP3_CPU_MMX;
    if ((d >> 25) & 1)
        f |= MP3_CPU_SSE;
    unsigned maxExt = __get_cpuid_max(0x80000000u, nullptr);
    if (maxExt > 0x80000000u && __get_cpuid(0x80000001u, &a, &b, &c, &d) && ((d >> 31) & 1))
        f |= MP3_CPU_3DNOW;
    return f;
}

void Mp3CpuAllow(uint32_t mask) { s_allowed = mask; }

uint32_t Mp3CpuFeatures() { return s_features & s_allowed; }

// The SSE path takes the wide window stage where the processor has AVX.
static bool s_avx;

const Mp3Kernels* Mp3ActiveKernels() {
    if (!(Mp3CpuFeatures() & MP3_CPU_SSE))
        return &g_mp3PlainKernels;
    return s_avx ? &g_mp3AvxKernels : &g_mp3SseKernels;
}

void Mp3SynthInit() {
    s_features        = CpuGetFeatures();
    s_avx             = (s_features & MP3_CPU_SSE) && Mp3HasAvx();
    const double pi36 = 0.0872664600610733, pi12 = 0.2617993950843811;
    memset(g_mp3BlockWindow, 0, sizeof(g_mp3BlockWindow));
    for (int i = 0; i < 36; ++i)
        g_mp3BlockWindow[0][i] = (float)std::sin(pi36 * (i + 0.5));
    for (int i = 0; i < 18; ++i) {
        g_mp3BlockWindow[1][i]      = g_mp3BlockWindow[0][i];
        g_mp3BlockWindow[3][18 + i] = g_mp3BlockWindow[0][18 + i];
    }
    for (int i = 18; i < 24; ++i)
        g_mp3BlockWindow[1][i] = 1.0f;
    for (int i = 24; i < 30; ++i)
        g_mp3BlockWindow[1][i] = (float)std::sin(pi12 * (i - 18 + 0.5));
    for (int i = 6; i < 12; ++i)
        g_mp3BlockWindow[3][i] = (float)std::sin(pi12 * (i - 6 + 0.5));
    for (int i = 12; i < 18; ++i)
        g_mp3BlockWindow[3][i] = 1.0f;
    for (int i = 0; i < 12; ++i)
        s_shortWindow[i] = (float)std::sin(pi12 * (i + 0.5));

    // D[i] = h[i] x (-1)^(i div 64), with the prototype h symmetric about 256.
    for (int i = 0; i < 512; ++i) {
        const float h = (float)kWindowBase[i <= 256 ? i : 512 - i] / 65536.0f;
        s_windowD[i]  = ((i / 64) & 1) ? -h : h;
    }
    for (int i = 0; i < 512; ++i)
        g_mp3SynthWindow[i] = (float)((double)s_windowD[i] * 32767.0);

    const long double pi = 3.14159265358979323846264338327950288L;
    for (int r = 0; r < 18; ++r)
        for (int k = 0; k < 18; ++k)
            s_cos36[r][k] = (double)cosl(pi / 72 * (2 * Mp3ImdctRow(r) + 19) * (2 * k + 1));
    for (int r = 0; r < 34; ++r) {
        const int n = r < 17 ? r : 32 + (r - 17);
        for (int k = 0; k < 16; ++k)
            s_cos32[r][k] = (double)cosl((16 + n) * (2 * k + 1) * pi / 64);
    }
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 6; ++k)
            s_cos12[i][k] = (double)cosl(pi / 24 * (2 * i + 7) * (2 * k + 1));
}

// Plain kernels --------------------------------------------------------------------

static void FinishBlock(const long double* raw, int sb, float* out, float* overlap) {
    for (int i = 0; i < 18; ++i) {
        long double o = raw[i] + overlap[i];
        out[i]        = (float)((sb & 1) && (i & 1) ? -o : o);
        overlap[i]    = (float)raw[18 + i];
    }
}

// The 36 outputs of the long transform follow from 18 of them:
// z(17 - i) = -z(i) for i = 0..8 and z(35 - i) = z(18 + i) for i = 0..8.
void Mp3ImdctUnfold(const float* unique, float* z) {
    for (int i = 0; i < 9; ++i) {
        z[i]      = unique[i];
        z[17 - i] = -unique[i];
        z[18 + i] = unique[9 + i];
        z[35 - i] = unique[9 + i];
    }
}

static void Imdct36Plain(float* in, int sb, float* out, float* overlap, const float* window) {
    float unique[18], z[36];
    for (int r = 0; r < 18; ++r) {
        long double a = 0, b = 0;
        for (int k = 0; k < 18; k += 2) {
            a += in[k] * (long double)s_cos36[r][k];
            b += in[k + 1] * (long double)s_cos36[r][k + 1];
        }
        unique[r] = (float)(a + b);
    }
    Mp3ImdctUnfold(unique, z);
    long double raw[36];
    for (int i = 0; i < 36; ++i)
        raw[i] = (long double)z[i] * window[i];
    FinishBlock(raw, sb, out, overlap);
}

static void Imdct36x4Plain(float* in, int sb, float* out, float* overlap, const float* window) {
    for (int i = 0; i < 4; ++i)
        Imdct36Plain(in + 18 * i, sb + i, out + 18 * i, overlap + 18 * i, window);
}

static void Imdct12Plain(float* in, int sb, float* out, float* overlap) {
    long double raw[36] = {};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) {
            long double y = 0;
            for (int k = 0; k < 6; ++k)
                y += in[6 * w + k] * s_cos12[i][k];
            raw[6 + 6 * w + i] += y * s_shortWindow[i];
        }
    FinishBlock(raw, sb, out, overlap);
}

// Expands the 34 distinct matrixed values into V0..V63:
// V(16 + m) = -V(16 - m) and V(48 + m) = V(48 - m).
void Mp3ExpandSlot(const float* a, const float* b, float* slot) {
    for (int j = 0; j <= 16; ++j) {
        slot[j]      = a[j];
        slot[32 + j] = b[j];
    }
    for (int j = 17; j < 32; ++j) {
        slot[j]      = -a[32 - j];
        slot[32 + j] = b[32 - j];
    }
}

// Matrix rows for n and 31 - k differ by (-1)^n: even rows take the sums of
// mirrored inputs, odd rows their differences.
static void Dct32Plain(const float* bands, float* v34) {
    for (int t = 0; t < 4; ++t) {
        // Sums and differences of two floats are exact in double precision
        // (up to exponent gaps far below the output's resolution).
        double fold[2][16];
        for (int k = 0; k < 16; ++k) {
            const float a = bands[18 * k + t], b = bands[18 * (31 - k) + t];
            fold[0][k] = (double)a + b;
            fold[1][k] = (double)a - b;
        }
        float* v = v34 + 34 * t;
        for (int r = 0; r < 34; ++r) {
            const double* f = fold[(r < 17 ? r : r - 17) & 1];
            long double   a = 0, b = 0;
            for (int k = 0; k < 16; k += 2) {
                a += (long double)f[k] * s_cos32[r][k];
                b += (long double)f[k + 1] * s_cos32[r][k + 1];
            }
            v[r] = (float)(a + b);
        }
    }
}

static int16_t ToPcmPlain(long double x) {
    if (x != x)
        return 0;
    if (x >= 32767.0L)
        return 32767;
    if (x <= -32768.0L)
        return -32768;
    return (int16_t)lrintl(x);
}

static void WindowPlain(const float* ring, int pos, int16_t* dst, int stride) {
    const float* slots[16];
    for (int a = 0; a < 16; ++a)
        slots[a] = ring + ((pos + a) & 15) * 64;
    for (int j = 0; j < 32; ++j) {
        // Four chains (scalars, so they stay in registers).
        long double e0 = 0, o0 = 0, e1 = 0, o1 = 0;
        for (int i = 0; i < 8; i += 2) {
            e0 += (long double)slots[2 * i][j] * s_windowD[64 * i + j];
            o0 += (long double)slots[2 * i + 1][32 + j] * s_windowD[64 * i + 32 + j];
            e1 += (long double)slots[2 * i + 2][j] * s_windowD[64 * i + 64 + j];
            o1 += (long double)slots[2 * i + 3][32 + j] * s_windowD[64 * i + 96 + j];
        }
        dst[j * stride] = ToPcmPlain((e0 + o0 + e1 + o1) * 32767.0L);
    }
}

static void InterleavePlain(const int16_t* left, const int16_t* right, int16_t* dst) {
    for (int i = 0; i < 576; ++i) {
        dst[2 * i]     = left[i];
        dst[2 * i + 1] = right[i];
    }
}

const Mp3Kernels g_mp3PlainKernels = {Imdct36Plain,  Imdct36x4Plain, Imdct12Plain,    Dct32Plain,     WindowPlain,
                                      Mp3ExpandSlot, Mp3AliasEdges,  Mp3DequantLines, InterleavePlain};

// One granule ----------------------------------------------------------------------

static bool IsShort(const Mp3GranuleInfo* g) { return g->windowSwitching && g->blockType == 2; }

void Mp3Synthesize(Mp3Stream* s, int gr, float hybrid[2][576]) {
    const Mp3Kernels* k     = Mp3ActiveKernels();
    const int         nch   = s->channels;
    int               limit = 1;
    for (int ch = 0; ch < nch; ++ch) {
        if (IsShort(&s->gi[gr][ch]))
            limit = 32;
        // Alias reduction carries the last non-zero sub-band into the next one.
        const int nz    = s->nonZero[ch];
        int       bands = nz ? (nz - 1) / 18 + 2 : 1;
        if (bands > 32)
            bands = 32;
        if (bands > limit)
            limit = bands;
    }
    int16_t channelPcm[2][576];
    for (int ch = 0; ch < nch; ++ch) {
        const Mp3GranuleInfo* g = &s->gi[gr][ch];
        // Four spare samples: the last four-slot matrixing reads two slots
        // past the end (their results are not used).
        float out[32 * 18 + 4];
        memset(out + 32 * 18, 0, sizeof(float) * 4);
        // Long window row of a sub-band, or -1 for a short block.
        auto longRow = [g](int sb) {
            if (g->blockType == 2 && g->windowSwitching && (sb >= 2 || !g->mixedBlock))
                return -1;
            return (g->windowSwitching && !(sb < 2 && g->mixedBlock)) ? (int)g->blockType : 0;
        };
        for (int sb = 0; sb < 32;) {
            float*    in  = hybrid[ch] + 18 * sb;
            float*    ov  = s->overlap[ch][sb];
            float*    o   = out + 18 * sb;
            const int row = longRow(sb);
            if (sb >= limit) {
                // A silent sub-band outputs its overlap, with the frequency
                // inversion of odd sub-bands like every other output.
                for (int i = 0; i < 18; ++i)
                    o[i] = (sb & 1) && (i & 1) ? -ov[i] : ov[i];
                memset(ov, 0, sizeof(float) * 18);
            } else if (row < 0) {
                k->imdct12(in, sb, o, ov);
            } else if (sb + 4 <= limit && longRow(sb + 1) == row && longRow(sb + 2) == row && longRow(sb + 3) == row) {
                k->imdct36x4(in, sb, o, ov, g_mp3BlockWindow[row]);
                sb += 4;
                continue;
            } else {
                k->imdct36(in, sb, o, ov, g_mp3BlockWindow[row]);
            }
            ++sb;
        }
        // Each channel's samples in a row of their own, interleaved below.
        float*   ring = s->synth + ch * 16 * 64;
        int16_t* pcm  = nch == 1 ? s->pcm + gr * 576 : channelPcm[ch];
        int&     pos  = s->synthPos[ch];
        for (int t = 0; t < 18; t += 4) {
            float v34[4 * 34];
            k->dct32x4(out + t, v34);
            for (int n = 0; n < 4 && t + n < 18; ++n) {
                k->expand(v34 + 34 * n, v34 + 34 * n + 17, ring + pos * 64);
                k->window(ring, pos, pcm + (t + n) * 32, 1);
                pos = (pos + 15) & 15;
            }
        }
    }
    if (nch == 2)
        k->interleave(channelPcm[0], channelPcm[1], s->pcm + gr * 576 * 2);
}
