// SSE kernels: the transforms and the matrixing in single precision with the
// cosine tables laid out by output, and the window stage with conversion by
// round-to-nearest. They give the plain kernels' samples up to rounding.
#include "engine/sound/mp3/mp3priv.h"

#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

// 32-bit Windows guarantees only 4-byte stack alignment on entry.
#if defined(__i386__)
#define MP3_SSE_FUNC __attribute__((target("sse"), force_align_arg_pointer))
#else
#define MP3_SSE_FUNC
#endif

alignas(16) static float s_cos36[18][20];  // [k][row], rows z0..z8, z18..z26, two spare
alignas(16) static float s_cos12[6][12];   // [k][i]
// Matrixing on folded inputs (sums for even n, differences for odd n):
// [k][column], the columns listing the rows of each parity.
alignas(16) static float s_cosEven[16][20];
alignas(16) static float s_cosOdd[16][16];
static int s_evenRow[18], s_oddRow[16];    // column -> row of V0..V16, V32..V48
alignas(16) static float s_shortWindow[12];

void Mp3SseInit() {
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 18; ++k)
        for (int r = 0; r < 20; ++r)
            s_cos36[k][r] = r < 18 ? (float)std::cos(pi / 72 * (2 * Mp3ImdctRow(r) + 19) * (2 * k + 1)) : 0.0f;
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 12; ++i)
            s_cos12[k][i] = (float)std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1));
    int even = 0, odd = 0;
    for (int r = 0; r < 34; ++r) {
        const int n = r < 17 ? r : 32 + (r - 17);
        if (n & 1)
            s_oddRow[odd++] = r;
        else
            s_evenRow[even++] = r;
    }
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 20; ++c) {
            const int n      = c < 18 ? (s_evenRow[c] < 17 ? s_evenRow[c] : 15 + s_evenRow[c]) : 0;
            s_cosEven[k][c] = c < 18 ? (float)std::cos((16 + n) * (2 * k + 1) * pi / 64) : 0.0f;
        }
        for (int c = 0; c < 16; ++c) {
            const int n     = s_oddRow[c] < 17 ? s_oddRow[c] : 15 + s_oddRow[c];
            s_cosOdd[k][c] = (float)std::cos((16 + n) * (2 * k + 1) * pi / 64);
        }
    }
    for (int i = 0; i < 12; ++i)
        s_shortWindow[i] = (float)std::sin(0.2617993950843811 * (i + 0.5));
}

// Four outputs at a time; an odd sub-band's odd outputs change sign (the
// sign bit flipped, as negation does).
MP3_SSE_FUNC static void Finish(const float* raw, int sb, float* out, float* overlap) {
    const __m128 flip = (sb & 1) ? _mm_castsi128_ps(_mm_setr_epi32(0, (int)0x80000000u, 0, (int)0x80000000u)) : _mm_setzero_ps();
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

MP3_SSE_FUNC static void Imdct36Sse(float* in, int sb, float* out, float* overlap, const float* window) {
    __m128 acc[5];
    for (int v = 0; v < 5; ++v)
        acc[v] = _mm_setzero_ps();
    for (int k = 0; k < 18; ++k) {
        const __m128 x = _mm_set1_ps(in[k]);
        for (int v = 0; v < 5; ++v)
            acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(x, _mm_load_ps(&s_cos36[k][4 * v])));
    }
    alignas(16) float unique[20], raw[36];
    for (int v = 0; v < 5; ++v)
        _mm_store_ps(unique + 4 * v, acc[v]);
    Mp3ImdctUnfold(unique, raw);
    for (int v = 0; v < 9; ++v)
        _mm_store_ps(raw + 4 * v, _mm_mul_ps(_mm_load_ps(raw + 4 * v), _mm_loadu_ps(window + 4 * v)));
    Finish(raw, sb, out, overlap);
}

MP3_SSE_FUNC static void Imdct12Sse(float* in, int sb, float* out, float* overlap) {
    alignas(16) float raw[36] = {};
    for (int w = 0; w < 3; ++w) {
        __m128 acc[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (int k = 0; k < 6; ++k) {
            const __m128 x = _mm_set1_ps(in[6 * w + k]);
            for (int v = 0; v < 3; ++v)
                acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(x, _mm_load_ps(&s_cos12[k][4 * v])));
        }
        for (int v = 0; v < 3; ++v) {
            float* dst = raw + 6 + 6 * w + 4 * v;
            _mm_storeu_ps(dst, _mm_add_ps(_mm_loadu_ps(dst), _mm_mul_ps(acc[v], _mm_load_ps(s_shortWindow + 4 * v))));
        }
    }
    Finish(raw, sb, out, overlap);
}

MP3_SSE_FUNC static void Dct32Sse(const float* in, float* slot) {
    __m128 even[5], odd[4];
    for (int v = 0; v < 5; ++v)
        even[v] = _mm_setzero_ps();
    for (int v = 0; v < 4; ++v)
        odd[v] = _mm_setzero_ps();
    for (int k = 0; k < 16; ++k) {
        const __m128 sum = _mm_set1_ps(in[k] + in[31 - k]), diff = _mm_set1_ps(in[k] - in[31 - k]);
        for (int v = 0; v < 5; ++v)
            even[v] = _mm_add_ps(even[v], _mm_mul_ps(sum, _mm_load_ps(&s_cosEven[k][4 * v])));
        for (int v = 0; v < 4; ++v)
            odd[v] = _mm_add_ps(odd[v], _mm_mul_ps(diff, _mm_load_ps(&s_cosOdd[k][4 * v])));
    }
    alignas(16) float e[20], o[16], v34[34];
    for (int v = 0; v < 5; ++v)
        _mm_store_ps(e + 4 * v, even[v]);
    for (int v = 0; v < 4; ++v)
        _mm_store_ps(o + 4 * v, odd[v]);
    for (int c = 0; c < 18; ++c)
        v34[s_evenRow[c]] = e[c];
    for (int c = 0; c < 16; ++c)
        v34[s_oddRow[c]] = o[c];
    Mp3ExpandSlot(v34, v34 + 17, slot);
}

MP3_SSE_FUNC static void WindowSse(const float* ring, int pos, int16_t* dst, int stride) {
    __m128 acc[8];
    for (int g = 0; g < 8; ++g)
        acc[g] = _mm_setzero_ps();
    for (int i = 0; i < 8; ++i) {
        const float* even = ring + ((pos + 2 * i) & 15) * 64;
        const float* odd  = ring + ((pos + 2 * i + 1) & 15) * 64 + 32;
        const float* w    = g_mp3SynthWindow + 64 * i;
        for (int g = 0; g < 8; ++g) {
            acc[g] = _mm_add_ps(acc[g], _mm_mul_ps(_mm_loadu_ps(even + 4 * g), _mm_loadu_ps(w + 4 * g)));
            acc[g] = _mm_add_ps(acc[g], _mm_mul_ps(_mm_loadu_ps(odd + 4 * g), _mm_loadu_ps(w + 32 + 4 * g)));
        }
    }
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    for (int g = 0; g < 8; ++g) {
        // NaN gives 0; infinities and large values clip.
        __m128 x = _mm_and_ps(acc[g], _mm_cmpord_ps(acc[g], acc[g]));
        x        = _mm_min_ps(_mm_max_ps(x, lo), hi);
        // Four conversions at once, rounding as one at a time does.
        alignas(16) int32_t v[4];
        _mm_store_si128((__m128i*)v, _mm_cvtps_epi32(x));
        for (int n = 0; n < 4; ++n)
            dst[(4 * g + n) * stride] = (int16_t)v[n];
    }
}

const Mp3Kernels g_mp3SseKernels = {Imdct36Sse, Imdct12Sse, Dct32Sse, WindowSse};

