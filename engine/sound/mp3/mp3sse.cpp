// SSE kernels: the transforms in single precision with the cosine tables laid
// out by output, the matrixing by a fast even/odd split, four time slots at
// once, and the window stage with conversion by round-to-nearest. They give
// the plain kernels' samples up to rounding. Their loops over registers are
// unrolled whole, so that arrays of registers stay in registers rather than
// going through the stack at every step.
#include "engine/sound/mp3/mp3priv.h"

#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

// 32-bit Windows guarantees only 4-byte stack alignment on entry.
#if defined(__i386__)
#define MP3_SSE_FUNC __attribute__((target("sse"), force_align_arg_pointer))
#else
#define MP3_SSE_FUNC
#endif

alignas(16) static float s_cos36[18][20];  // [k][row], rows z0..z8, z18..z26, two spare
alignas(16) static float s_cos12[6][12];   // [k][i]
// Scales 1 / (2 cos(pi (2k + 1) / 2N)) of the fast transform of size N at
// [N / 2 + k], k < N / 2 (N = 2, 4, 8, 16, 32).
static float s_dctScale[32];
// The long transform, four sub-bands at once, as an 18-point DCT-IV: inputs
// scaled by 2 cos(pi (2k + 1) / 72), an 18-point DCT-II split into two
// 9-point ones (odd half scaled by 1 / (2 cos(pi (2k + 1) / 36))), and the
// DCT-IV outputs from Y(n) = W(n) - Y(n - 1), Y(0) = W(0) / 2.
static float s_imdctPre[18], s_imdctSplit[9];
static float s_cos9[9][5];  // cos(pi m (2k + 1) / 18), k = 0..4
alignas(16) static float s_shortWindow[12];

void Mp3SseInit() {
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 18; ++k)
        for (int r = 0; r < 20; ++r)
            s_cos36[k][r] = r < 18 ? (float)std::cos(pi / 72 * (2 * Mp3ImdctRow(r) + 19) * (2 * k + 1)) : 0.0f;
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 12; ++i)
            s_cos12[k][i] = (float)std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1));
    for (int n = 2; n <= 32; n *= 2)
        for (int k = 0; k < n / 2; ++k)
            s_dctScale[n / 2 + k] = (float)(0.5 / std::cos(pi * (2 * k + 1) / (2 * n)));
    for (int k = 0; k < 18; ++k)
        s_imdctPre[k] = (float)(2 * std::cos(pi * (2 * k + 1) / 72));
    for (int k = 0; k < 9; ++k)
        s_imdctSplit[k] = (float)(0.5 / std::cos(pi * (2 * k + 1) / 36));
    for (int m = 0; m < 9; ++m)
        for (int k = 0; k < 5; ++k)
            s_cos9[m][k] = (float)std::cos(pi * m * (2 * k + 1) / 18);
    for (int i = 0; i < 12; ++i)
        s_shortWindow[i] = (float)std::sin(0.2617993950843811 * (i + 0.5));
}

// Four outputs at a time; an odd sub-band's odd outputs change sign (the
// sign bit flipped, as negation does).
MP3_SSE_FUNC static void Finish(const float* raw, int sb, float* out, float* overlap) {
    const __m128 flip =
        (sb & 1) ? _mm_castsi128_ps(_mm_setr_epi32(0, (int)0x80000000u, 0, (int)0x80000000u)) : _mm_setzero_ps();
#pragma GCC unroll 32
    for (int i = 0; i < 16; i += 4) {
        const __m128 o = _mm_add_ps(_mm_load_ps(raw + i), _mm_loadu_ps(overlap + i));
        _mm_storeu_ps(out + i, _mm_xor_ps(o, flip));
        _mm_storeu_ps(overlap + i, _mm_loadu_ps(raw + 18 + i));
    }
    for (int i = 16; i < 18; ++i) {
        const float o = raw[i] + overlap[i];
        out[i]        = (sb & 1) && (i & 1) ? -o : o;
        overlap[i]    = raw[18 + i];
    }
}

// Window and overlap-add of one sub-band's 18 distinct long-transform
// outputs (rows z0..z8, z18..z26).
MP3_SSE_FUNC static void LongFinish(const float* unique, int sb, float* out, float* overlap, const float* window) {
    alignas(16) float raw[36];
    Mp3ImdctUnfold(unique, raw);
    for (int v = 0; v < 9; ++v)
        _mm_store_ps(raw + 4 * v, _mm_mul_ps(_mm_load_ps(raw + 4 * v), _mm_loadu_ps(window + 4 * v)));
    Finish(raw, sb, out, overlap);
}

MP3_SSE_FUNC static void Imdct36Sse(float* in, int sb, float* out, float* overlap, const float* window) {
    __m128 acc[5];
#pragma GCC unroll 32
    for (int v = 0; v < 5; ++v)
        acc[v] = _mm_setzero_ps();
#pragma GCC unroll 32
    for (int k = 0; k < 18; ++k) {
        const __m128 x = _mm_set1_ps(in[k]);
#pragma GCC unroll 32
        for (int v = 0; v < 5; ++v)
            acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(x, _mm_load_ps(&s_cos36[k][4 * v])));
    }
    alignas(16) float unique[20];
#pragma GCC unroll 32
    for (int v = 0; v < 5; ++v)
        _mm_store_ps(unique + 4 * v, acc[v]);
    LongFinish(unique, sb, out, overlap, window);
}

// 9-point DCT-II, each lane its own: rows of even m take the sums of mirrored
// inputs and the middle one, rows of odd m their differences.
MP3_SSE_FUNC static inline void Dct9Lanes(const __m128* x, __m128* X) {
    __m128 sum[4], diff[4];
#pragma GCC unroll 32
    for (int k = 0; k < 4; ++k) {
        sum[k]  = _mm_add_ps(x[k], x[8 - k]);
        diff[k] = _mm_sub_ps(x[k], x[8 - k]);
    }
#pragma GCC unroll 32
    for (int m = 0; m < 9; ++m) {
        const __m128* f   = (m & 1) ? diff : sum;
        __m128        acc = (m & 1) ? _mm_setzero_ps() : _mm_mul_ps(x[4], _mm_set1_ps(s_cos9[m][4]));
#pragma GCC unroll 32
        for (int k = 0; k < 4; ++k)
            acc = _mm_add_ps(acc, _mm_mul_ps(f[k], _mm_set1_ps(s_cos9[m][k])));
        X[m] = acc;
    }
}

// Lane j's two values to dst + stride j and the float after it.
MP3_SSE_FUNC static inline void StorePairs(float* dst, int stride, __m128 first, __m128 second) {
    const __m128 lo = _mm_unpacklo_ps(first, second), hi = _mm_unpackhi_ps(first, second);
    _mm_storel_pi((__m64*)dst, lo);
    _mm_storeh_pi((__m64*)(dst + stride), lo);
    _mm_storel_pi((__m64*)(dst + 2 * stride), hi);
    _mm_storeh_pi((__m64*)(dst + 3 * stride), hi);
}

// Four neighbouring long sub-bands sharing one window.
MP3_SSE_FUNC static void Imdct36x4Sse(float* in, int sb, float* out, float* overlap, const float* window) {
    __m128 x[18];
#pragma GCC unroll 32
    for (int j = 0; j < 4; ++j) {
        __m128 r0 = _mm_loadu_ps(in + 4 * j), r1 = _mm_loadu_ps(in + 18 + 4 * j);
        __m128 r2 = _mm_loadu_ps(in + 36 + 4 * j), r3 = _mm_loadu_ps(in + 54 + 4 * j);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        x[4 * j] = r0, x[4 * j + 1] = r1, x[4 * j + 2] = r2, x[4 * j + 3] = r3;
    }
#pragma GCC unroll 32
    for (int k = 16; k < 18; ++k)
        x[k] = _mm_setr_ps(in[k], in[18 + k], in[36 + k], in[54 + k]);
#pragma GCC unroll 32
    for (int k = 0; k < 18; ++k)
        x[k] = _mm_mul_ps(x[k], _mm_set1_ps(s_imdctPre[k]));
    __m128 u[9], v[9], U[9], V[9];
#pragma GCC unroll 32
    for (int k = 0; k < 9; ++k) {
        u[k] = _mm_add_ps(x[k], x[17 - k]);
        v[k] = _mm_mul_ps(_mm_sub_ps(x[k], x[17 - k]), _mm_set1_ps(s_imdctSplit[k]));
    }
    Dct9Lanes(u, U);
    Dct9Lanes(v, V);
    __m128 y[18];
    y[0] = _mm_mul_ps(U[0], _mm_set1_ps(0.5f));
#pragma GCC unroll 32
    for (int n = 1; n < 18; ++n) {
        const __m128 w = (n & 1) ? (n < 17 ? _mm_add_ps(V[n / 2], V[n / 2 + 1]) : V[8]) : U[n / 2];
        y[n]           = _mm_sub_ps(w, y[n - 1]);
    }
    // Rows z0..z8 are Y(9..17), rows z18..z26 are -Y(8..0); the other
    // outputs mirror them as Mp3ImdctUnfold does. Window, overlap-add and
    // frequency inversion run on the lanes, the overlap and the outputs
    // turned to lanes and back four columns at a time, then the last two.
    const __m128 zero = _mm_setzero_ps(), sign = _mm_set1_ps(-0.0f);
    auto         z = [&](int q) {
        return q < 9    ? y[9 + q]
                       : q < 18 ? _mm_xor_ps(y[26 - q], sign)
                       : q < 27 ? _mm_sub_ps(zero, y[26 - q])
                                : _mm_sub_ps(zero, y[q - 27]);
    };
    // Lane j is sub-band sb + j: odd sub-bands flip their odd outputs.
    const __m128 flip   = _mm_castsi128_ps(_mm_slli_epi32(
          _mm_and_si128(_mm_add_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(sb)), _mm_set1_epi32(1)), 31));
    auto         column = [&](int i, __m128 ov, __m128* o, __m128* n) {
        *o = _mm_add_ps(_mm_mul_ps(z(i), _mm_set1_ps(window[i])), ov);
        if (i & 1)
            *o = _mm_xor_ps(*o, flip);
        *n = _mm_mul_ps(z(18 + i), _mm_set1_ps(window[18 + i]));
    };
#pragma GCC unroll 32
    for (int c = 0; c < 16; c += 4) {
        __m128 o[4], n[4];
        __m128 ov0 = _mm_loadu_ps(overlap + c), ov1 = _mm_loadu_ps(overlap + 18 + c);
        __m128 ov2 = _mm_loadu_ps(overlap + 36 + c), ov3 = _mm_loadu_ps(overlap + 54 + c);
        _MM_TRANSPOSE4_PS(ov0, ov1, ov2, ov3);
        column(c, ov0, &o[0], &n[0]);
        column(c + 1, ov1, &o[1], &n[1]);
        column(c + 2, ov2, &o[2], &n[2]);
        column(c + 3, ov3, &o[3], &n[3]);
        _MM_TRANSPOSE4_PS(o[0], o[1], o[2], o[3]);
        _MM_TRANSPOSE4_PS(n[0], n[1], n[2], n[3]);
#pragma GCC unroll 32
        for (int j = 0; j < 4; ++j) {
            _mm_storeu_ps(out + 18 * j + c, o[j]);
            _mm_storeu_ps(overlap + 18 * j + c, n[j]);
        }
    }
    // Columns 16 and 17: two floats a band.
    auto         load2 = [](const float* p) { return _mm_castpd_ps(_mm_load_sd((const double*)p)); };
    const __m128 ab    = _mm_unpacklo_ps(load2(overlap + 16), load2(overlap + 34));
    const __m128 cd    = _mm_unpacklo_ps(load2(overlap + 52), load2(overlap + 70));
    __m128       o16, o17, n16, n17;
    column(16, _mm_movelh_ps(ab, cd), &o16, &n16);
    column(17, _mm_movehl_ps(cd, ab), &o17, &n17);
    StorePairs(out + 16, 18, o16, o17);
    StorePairs(overlap + 16, 18, n16, n17);
}

MP3_SSE_FUNC static void Imdct12Sse(float* in, int sb, float* out, float* overlap) {
    alignas(16) float raw[36] = {};
#pragma GCC unroll 32
    for (int w = 0; w < 3; ++w) {
        __m128 acc[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
#pragma GCC unroll 32
        for (int k = 0; k < 6; ++k) {
            const __m128 x = _mm_set1_ps(in[6 * w + k]);
#pragma GCC unroll 32
            for (int v = 0; v < 3; ++v)
                acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(x, _mm_load_ps(&s_cos12[k][4 * v])));
        }
#pragma GCC unroll 32
        for (int v = 0; v < 3; ++v) {
            float* dst = raw + 6 + 6 * w + 4 * v;
            _mm_storeu_ps(dst, _mm_add_ps(_mm_loadu_ps(dst), _mm_mul_ps(acc[v], _mm_load_ps(s_shortWindow + 4 * v))));
        }
    }
    Finish(raw, sb, out, overlap);
}

// DCT-II X[m] = sum of x[k] cos(pi m (2k + 1) / 2N) by even/odd splitting,
// each lane a separate transform: X[2m] is the half-size transform of
// x[k] + x[N-1-k], and X[2m+1] = W[m] + W[m+1] with W the half-size transform
// of (x[k] - x[N-1-k]) / (2 cos(pi (2k + 1) / 2N)) and W[N/2] = 0.
template <int N>
MP3_SSE_FUNC static inline void DctLanes(const __m128* x, __m128* X) {
    if constexpr (N == 1) {
        X[0] = x[0];
    } else {
        __m128 u[N / 2], v[N / 2], U[N / 2], W[N / 2];
#pragma GCC unroll 32
        for (int k = 0; k < N / 2; ++k) {
            u[k] = _mm_add_ps(x[k], x[N - 1 - k]);
            v[k] = _mm_mul_ps(_mm_sub_ps(x[k], x[N - 1 - k]), _mm_set1_ps(s_dctScale[N / 2 + k]));
        }
        DctLanes<N / 2>(u, U);
        DctLanes<N / 2>(v, W);
#pragma GCC unroll 32
        for (int m = 0; m < N / 2; ++m) {
            X[2 * m]     = U[m];
            X[2 * m + 1] = m + 1 < N / 2 ? _mm_add_ps(W[m], W[m + 1]) : W[m];
        }
    }
}

// V(n) = X(16 + n) for n = 0..16 (X(32) = 0) and V(32 + j) = -X(16 - j) for
// j = 0..16: the matrixing is the 32-point DCT-II of the sub-band samples.
MP3_SSE_FUNC static void Dct32Sse(const float* bands, float* v34) {
    __m128 x[32], X[32];
#pragma GCC unroll 32
    for (int sb = 0; sb < 32; ++sb)
        x[sb] = _mm_loadu_ps(bands + 18 * sb);
    DctLanes<32>(x, X);
    // Slot t's values, four rows at a time turned from lanes to memory.
    const __m128 zero = _mm_setzero_ps();
    auto         row  = [&](int r) { return r < 16 ? X[16 + r] : r == 16 ? zero : _mm_sub_ps(zero, X[33 - r]); };
#pragma GCC unroll 32
    for (int j = 0; j < 32; j += 4) {
        __m128 a = row(j), b = row(j + 1), c = row(j + 2), d = row(j + 3);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        _mm_storeu_ps(v34 + j, a);
        _mm_storeu_ps(v34 + 34 + j, b);
        _mm_storeu_ps(v34 + 68 + j, c);
        _mm_storeu_ps(v34 + 102 + j, d);
    }
    StorePairs(v34 + 32, 34, row(32), row(33));
}

MP3_SSE_FUNC static void WindowSse(const float* ring, int pos, int16_t* dst, int stride) {
    __m128 acc[8];
#pragma GCC unroll 32
    for (int g = 0; g < 8; ++g)
        acc[g] = _mm_setzero_ps();
#pragma GCC unroll 32
    for (int i = 0; i < 8; ++i) {
        const float* even = ring + ((pos + 2 * i) & 15) * 64;
        const float* odd  = ring + ((pos + 2 * i + 1) & 15) * 64 + 32;
        const float* w    = g_mp3SynthWindow + 64 * i;
#pragma GCC unroll 32
        for (int g = 0; g < 8; ++g) {
            acc[g] = _mm_add_ps(acc[g], _mm_mul_ps(_mm_loadu_ps(even + 4 * g), _mm_loadu_ps(w + 4 * g)));
            acc[g] = _mm_add_ps(acc[g], _mm_mul_ps(_mm_loadu_ps(odd + 4 * g), _mm_loadu_ps(w + 32 + 4 * g)));
        }
    }
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    __m128i      pcm[8];
#pragma GCC unroll 32
    for (int g = 0; g < 8; ++g) {
        // NaN gives 0; infinities and large values clip.
        __m128 x = _mm_and_ps(acc[g], _mm_cmpord_ps(acc[g], acc[g]));
        x        = _mm_min_ps(_mm_max_ps(x, lo), hi);
        // Four conversions at once, rounding as one at a time does.
        pcm[g] = _mm_cvtps_epi32(x);
    }
    // The values are in range: packing narrows them as the casts do.
    if (stride == 1) {
#pragma GCC unroll 32
        for (int g = 0; g < 8; g += 2)
            _mm_storeu_si128((__m128i*)(dst + 4 * g), _mm_packs_epi32(pcm[g], pcm[g + 1]));
        return;
    }
#pragma GCC unroll 32
    for (int g = 0; g < 8; ++g) {
        alignas(16) int32_t v[4];
        _mm_store_si128((__m128i*)v, pcm[g]);
#pragma GCC unroll 32
        for (int n = 0; n < 4; ++n)
            dst[(4 * g + n) * stride] = (int16_t)v[n];
    }
}

// Mp3ExpandSlot four values at a time: the mirrored runs are reversed
// loads, negated by their sign bits as the scalar minus does.
MP3_SSE_FUNC static void ExpandSlotSse(const float* a, const float* b, float* slot) {
    const __m128 sign = _mm_set1_ps(-0.0f);
#pragma GCC unroll 32
    for (int j = 0; j < 16; j += 4) {
        _mm_storeu_ps(slot + j, _mm_loadu_ps(a + j));
        _mm_storeu_ps(slot + 32 + j, _mm_loadu_ps(b + j));
    }
    slot[16] = a[16];
    slot[48] = b[16];
// slot[17 + m] = -a[15 - m] and slot[49 + m] = b[15 - m], m = 0..11.
#pragma GCC unroll 32
    for (int m = 0; m < 12; m += 4) {
        __m128 ra = _mm_shuffle_ps(_mm_loadu_ps(a + 12 - m), _mm_loadu_ps(a + 12 - m), 0x1B);
        __m128 rb = _mm_shuffle_ps(_mm_loadu_ps(b + 12 - m), _mm_loadu_ps(b + 12 - m), 0x1B);
        _mm_storeu_ps(slot + 17 + m, _mm_xor_ps(ra, sign));
        _mm_storeu_ps(slot + 49 + m, rb);
    }
#pragma GCC unroll 32
    for (int j = 29; j < 32; ++j) {
        slot[j]      = -a[32 - j];
        slot[32 + j] = b[32 - j];
    }
}

// Mp3AliasEdges with the eight butterflies of an edge in two registers a
// side, the lower side's lines reversed: the same products and sums.
MP3_SSE_FUNC static void AliasSse(float* x, int last) {
    const __m128 cs0 = _mm_loadu_ps(g_mp3AliasCs), cs1 = _mm_loadu_ps(g_mp3AliasCs + 4);
    const __m128 ca0 = _mm_loadu_ps(g_mp3AliasCa), ca1 = _mm_loadu_ps(g_mp3AliasCa + 4);
    auto         reverse = [](__m128 v) { return _mm_shuffle_ps(v, v, 0x1B); };
    for (int sb = 1; sb <= last; ++sb) {
        float*       edge = x + 18 * sb;
        const __m128 u0 = reverse(_mm_loadu_ps(edge - 4)), u1 = reverse(_mm_loadu_ps(edge - 8));
        const __m128 d0 = _mm_loadu_ps(edge), d1 = _mm_loadu_ps(edge + 4);
        _mm_storeu_ps(edge - 4, reverse(_mm_sub_ps(_mm_mul_ps(u0, cs0), _mm_mul_ps(d0, ca0))));
        _mm_storeu_ps(edge - 8, reverse(_mm_sub_ps(_mm_mul_ps(u1, cs1), _mm_mul_ps(d1, ca1))));
        _mm_storeu_ps(edge, _mm_add_ps(_mm_mul_ps(d0, cs0), _mm_mul_ps(u0, ca0)));
        _mm_storeu_ps(edge + 4, _mm_add_ps(_mm_mul_ps(d1, cs1), _mm_mul_ps(u1, ca1)));
    }
}

// Mp3DequantLines four values a register: the table's four entries, one
// multiply, the sign marks moved to the sign bits.
MP3_SSE_FUNC static void DequantSse(const int16_t* v, int count, float mult, float* xr) {
    const __m128  m    = _mm_set1_ps(mult);
    const __m128i mark = _mm_set1_epi32(0x4000);
    int           i    = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128  p    = _mm_setr_ps(g_mp3Pow43[v[i] & 0x3FFF], g_mp3Pow43[v[i + 1] & 0x3FFF],
                                         g_mp3Pow43[v[i + 2] & 0x3FFF], g_mp3Pow43[v[i + 3] & 0x3FFF]);
        const __m128i w    = _mm_unpacklo_epi16(_mm_loadl_epi64((const __m128i*)(v + i)), _mm_setzero_si128());
        const __m128  sign = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(w, mark), 17));
        _mm_storeu_ps(xr + i, _mm_xor_ps(_mm_mul_ps(p, m), sign));
    }
    for (; i < count; ++i)
        xr[i] = Mp3Dequant(v[i], mult);
}

MP3_SSE_FUNC static void InterleaveSse(const int16_t* left, const int16_t* right, int16_t* dst) {
    for (int i = 0; i < 576; i += 8) {
        const __m128i l = _mm_loadu_si128((const __m128i*)(left + i)), r = _mm_loadu_si128((const __m128i*)(right + i));
        _mm_storeu_si128((__m128i*)(dst + 2 * i), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128((__m128i*)(dst + 2 * i + 8), _mm_unpackhi_epi16(l, r));
    }
}

const Mp3Kernels g_mp3SseKernels = {Imdct36Sse,    Imdct36x4Sse, Imdct12Sse, Dct32Sse,     WindowSse,
                                    ExpandSlotSse, AliasSse,     DequantSse, InterleaveSse};

// The window stage eight samples a register: each sample takes the same
// products and sums in the same order as in WindowSse (separate multiply and
// add, no fused form), so the samples are the same bit for bit.
#if defined(__i386__)
#define MP3_AVX_FUNC __attribute__((target("avx"), force_align_arg_pointer))
#else
#define MP3_AVX_FUNC __attribute__((target("avx")))
#endif

MP3_AVX_FUNC static void WindowAvx(const float* ring, int pos, int16_t* dst, int stride) {
    __m256 acc[4];
#pragma GCC unroll 32
    for (int g = 0; g < 4; ++g)
        acc[g] = _mm256_setzero_ps();
#pragma GCC unroll 32
    for (int i = 0; i < 8; ++i) {
        const float* even = ring + ((pos + 2 * i) & 15) * 64;
        const float* odd  = ring + ((pos + 2 * i + 1) & 15) * 64 + 32;
        const float* w    = g_mp3SynthWindow + 64 * i;
#pragma GCC unroll 32
        for (int g = 0; g < 4; ++g) {
            acc[g] = _mm256_add_ps(acc[g], _mm256_mul_ps(_mm256_loadu_ps(even + 8 * g), _mm256_loadu_ps(w + 8 * g)));
            acc[g] =
                _mm256_add_ps(acc[g], _mm256_mul_ps(_mm256_loadu_ps(odd + 8 * g), _mm256_loadu_ps(w + 32 + 8 * g)));
        }
    }
    const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
    __m256i      pcm[4];
#pragma GCC unroll 32
    for (int g = 0; g < 4; ++g) {
        __m256 x = _mm256_and_ps(acc[g], _mm256_cmp_ps(acc[g], acc[g], _CMP_ORD_Q));
        x        = _mm256_min_ps(_mm256_max_ps(x, lo), hi);
        pcm[g]   = _mm256_cvtps_epi32(x);
    }
    if (stride == 1) {
#pragma GCC unroll 32
        for (int g = 0; g < 4; ++g)
            _mm_storeu_si128((__m128i*)(dst + 8 * g),
                             _mm_packs_epi32(_mm256_castsi256_si128(pcm[g]), _mm256_extractf128_si256(pcm[g], 1)));
        return;
    }
#pragma GCC unroll 32
    for (int g = 0; g < 4; ++g) {
        int32_t v[8];
        _mm256_storeu_si256((__m256i*)v, pcm[g]);
#pragma GCC unroll 32
        for (int n = 0; n < 8; ++n)
            dst[(8 * g + n) * stride] = (int16_t)v[n];
    }
}

const Mp3Kernels g_mp3AvxKernels = {Imdct36Sse,    Imdct36x4Sse, Imdct12Sse, Dct32Sse,     WindowAvx,
                                    ExpandSlotSse, AliasSse,     DequantSse, InterleaveSse};

// AVX in the processor with its registers saved by the system (the
// compiler's run-time check covers both).
bool Mp3HasAvx() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
