// SSE kernels: the transforms and the matrixing in single precision with the
// cosine tables laid out by output, and the window stage with conversion by
// round-to-nearest. They give the plain kernels' samples up to rounding.
#include "engine/sound/mp3/mp3priv.h"

#include <cmath>
#include <xmmintrin.h>

// 32-bit Windows guarantees only 4-byte stack alignment on entry.
#if defined(__i386__)
#define MP3_SSE_FUNC __attribute__((target("sse"), force_align_arg_pointer))
#else
#define MP3_SSE_FUNC
#endif

alignas(16) static float s_cos36[18][36];  // [k][i]
alignas(16) static float s_cos12[6][12];   // [k][i]
alignas(16) static float s_cos32[32][36];  // [k][row], rows V0..V16, V32..V48, two spare
alignas(16) static float s_shortWindow[12];

void Mp3SseInit() {
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 18; ++k)
        for (int i = 0; i < 36; ++i)
            s_cos36[k][i] = (float)std::cos(pi / 72 * (2 * i + 19) * (2 * k + 1));
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 12; ++i)
            s_cos12[k][i] = (float)std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1));
    for (int k = 0; k < 32; ++k)
        for (int r = 0; r < 36; ++r) {
            const int n    = r < 17 ? r : 32 + (r - 17);
            s_cos32[k][r] = r < 34 ? (float)std::cos((16 + n) * (2 * k + 1) * pi / 64) : 0.0f;
        }
    for (int i = 0; i < 12; ++i)
        s_shortWindow[i] = (float)std::sin(0.2617993950843811 * (i + 0.5));
}

MP3_SSE_FUNC static void Finish(const float* raw, int sb, float* out, float* overlap) {
    for (int i = 0; i < 18; ++i) {
        const float o = raw[i] + overlap[i];
        out[i]        = (sb & 1) && (i & 1) ? -o : o;
        overlap[i]    = raw[18 + i];
    }
}

MP3_SSE_FUNC static void Imdct36Sse(float* in, int sb, float* out, float* overlap, const float* window) {
    __m128 acc[9];
    for (int v = 0; v < 9; ++v)
        acc[v] = _mm_setzero_ps();
    for (int k = 0; k < 18; ++k) {
        const __m128 x = _mm_set1_ps(in[k]);
        for (int v = 0; v < 9; ++v)
            acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(x, _mm_load_ps(&s_cos36[k][4 * v])));
    }
    alignas(16) float raw[36];
    for (int v = 0; v < 9; ++v)
        _mm_store_ps(raw + 4 * v, _mm_mul_ps(acc[v], _mm_loadu_ps(window + 4 * v)));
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
    __m128 acc[9];
    for (int v = 0; v < 9; ++v)
        acc[v] = _mm_setzero_ps();
    for (int k = 0; k < 32; ++k) {
        const __m128 x = _mm_set1_ps(in[k]);
        for (int v = 0; v < 9; ++v)
            acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(x, _mm_load_ps(&s_cos32[k][4 * v])));
    }
    alignas(16) float v34[36];
    for (int v = 0; v < 9; ++v)
        _mm_store_ps(v34 + 4 * v, acc[v]);
    Mp3ExpandSlot(v34, v34 + 17, slot);
}

MP3_SSE_FUNC static void WindowSse(const float* ring, int pos, int16_t* dst, int stride) {
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    for (int j = 0; j < 32; j += 4) {
        __m128 acc = _mm_setzero_ps();
        for (int i = 0; i < 8; ++i) {
            const float* even = ring + ((pos + 2 * i) & 15) * 64;
            const float* odd  = ring + ((pos + 2 * i + 1) & 15) * 64;
            acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(even + j), _mm_loadu_ps(g_mp3SynthWindow + 64 * i + j)));
            acc = _mm_add_ps(acc,
                             _mm_mul_ps(_mm_loadu_ps(odd + 32 + j), _mm_loadu_ps(g_mp3SynthWindow + 64 * i + 32 + j)));
        }
        // NaN gives 0; infinities and large values clip.
        acc = _mm_and_ps(acc, _mm_cmpord_ps(acc, acc));
        acc = _mm_min_ps(_mm_max_ps(acc, lo), hi);
        alignas(16) float v[4];
        _mm_store_ps(v, acc);
        for (int n = 0; n < 4; ++n)
            dst[(j + n) * stride] = (int16_t)_mm_cvtss_si32(_mm_set_ss(v[n]));
    }
}

const Mp3Kernels g_mp3SseKernels = {Imdct36Sse, Imdct12Sse, Dct32Sse, WindowSse};
