// Sample format conversion. Conversions to integers truncate toward zero and
// saturate; the vector form of float to 16-bit gives the scalar results.
#include <emmintrin.h>
#include <cpuid.h>

#include <cstdint>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_format.h"

namespace Aural {

// Tests the SSE bit, bit 25 of EDX in CPUID leaf 1. The static initialiser runs the instruction
// once and later calls return the stored answer; a processor without that leaf counts as having no
// SSE.
bool cpuHasSSE() {
    static const bool has = [] {
        unsigned int a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(1, &a, &b, &c, &d) && (d & (1u << 25)) != 0;
    }();
    return has;
}

static int32_t Read24(const uint8_t* p) {
    int32_t v = (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16);
    // Extends the sign from bit 23 without a branch: 0xFFFFFF becomes 0x7FFFFF, minus 0x800000 is
    // -1, while 0x7FFFFF becomes 0xFFFFFF and ends as 8388607.
    return (v ^ 0x800000) - 0x800000;
}

// Truncates and saturates to [lo, hi]; NaN gives hi.
static int32_t Saturate(float f, float lo, float hi) {
    // Written as a negated comparison so that NaN, for which every comparison is false, lands
    // here. Testing against hi + 1 lets 32767.9 truncate to 32767 by the normal path.
    if (!(f < hi + 1.0f))
        return (int32_t)hi;
    if (f <= lo)
        return (int32_t)lo;
    return (int32_t)f;
}

// Converts eight samples per pass and leaves the rest to the scalar loop: with a count of 19, 16
// go through the vectors and 3 through Saturate.
static void FloatTo16SSE(int16_t* out, const float* in, unsigned int count, float gain) {
    const __m128 g  = _mm_set1_ps(gain);
    const __m128 s  = _mm_set1_ps(32768.0f);
    // The clamp must come before the integer conversion, which turns anything too large into the
    // most negative int. The limits may lie one outside the 16-bit range because the saturating
    // pack brings 32768 to 32767 and -32769 to -32768.
    const __m128 hi = _mm_set1_ps(32768.0f);
    const __m128 lo = _mm_set1_ps(-32769.0f);
    unsigned int i  = 0;
    for (; i + 8 <= count; i += 8) {
        // The operand order matters: _mm_min_ps returns its second operand when one is NaN, so NaN
        // becomes hi and ends as 32767, as in Saturate.
        __m128  a  = _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(in + i), g), s), hi), lo);
        __m128  b  = _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(in + i + 4), g), s), hi), lo);
        __m128i ia = _mm_cvttps_epi32(a);
        __m128i ib = _mm_cvttps_epi32(b);
        _mm_storeu_si128((__m128i*)(out + i), _mm_packs_epi32(ia, ib));
    }
    for (; i < count; ++i)
        out[i] = (int16_t)Saturate(in[i] * gain * 32768.0f, -32768.0f, 32767.0f);
}

// Converts any listed format to float, or float to any integer format; integer to integer is
// refused. Strides count samples, not bytes, so one channel of interleaved stereo uses a stride of
// 2.
AURAL_RESULT convertSamples(void* destination, const void* source, int destinationFormat, int sourceFormat,
                            unsigned int count, int destinationStride, int sourceStride, float gain) {
    if (destinationFormat == AURAL_FORMAT_PCMFLOAT) {
        float*         out = (float*)destination;
        const uint8_t* in  = (const uint8_t*)source;
        for (unsigned int i = 0; i < count; ++i) {
            float  v = 0.0f;
            size_t k = (size_t)i * (size_t)sourceStride;
            switch (sourceFormat) {
            // Each integer format is divided by its negative full scale, so 16-bit -32768 gives
            // -1.0 and 16384 gives 0.5. Gain is applied afterwards without clamping.
            case AURAL_FORMAT_PCM8: v = (float)(int8_t)in[k] * (1.0f / 128.0f); break;
            case AURAL_FORMAT_PCM16: v = (float)((const int16_t*)source)[k] * (1.0f / 32768.0f); break;
            case AURAL_FORMAT_PCM24: v = (float)Read24(in + k * 3) * (1.0f / 8388608.0f); break;
            case AURAL_FORMAT_PCM32: v = (float)((const int32_t*)source)[k] * (1.0f / 2147483648.0f); break;
            case AURAL_FORMAT_PCMFLOAT: v = ((const float*)source)[k]; break;
            default: return AURAL_RESULT_OK;
            }
            out[(size_t)i * (size_t)destinationStride] = v * gain;
        }
        return AURAL_RESULT_OK;
    }
    if (sourceFormat != AURAL_FORMAT_PCMFLOAT)
        return AURAL_RESULT_DSP_FORMAT;
    const float* in = (const float*)source;
    uint8_t*     out = (uint8_t*)destination;
    // The vector routine handles only contiguous samples; other strides take the loop below.
    if (destinationFormat == AURAL_FORMAT_PCM16 && destinationStride == 1 && sourceStride == 1 && cpuHasSSE()) {
        FloatTo16SSE((int16_t*)destination, in, count, gain);
        return AURAL_RESULT_OK;
    }
    for (unsigned int i = 0; i < count; ++i) {
        float  x = in[(size_t)i * (size_t)sourceStride] * gain;
        size_t k = (size_t)i * (size_t)destinationStride;
        switch (destinationFormat) {
        case AURAL_FORMAT_PCM8: out[k] = (uint8_t)(int8_t)Saturate(x * 128.0f, -128.0f, 127.0f); break;
        case AURAL_FORMAT_PCM16: ((int16_t*)destination)[k] = (int16_t)Saturate(x * 32768.0f, -32768.0f, 32767.0f); break;
        case AURAL_FORMAT_PCM24: {
            int32_t v = Saturate(x * 8388608.0f, -8388608.0f, 8388607.0f);
            // Stored low byte first, the order Read24 expects.
            out[k * 3]     = (uint8_t)v;
            out[k * 3 + 1] = (uint8_t)(v >> 8);
            out[k * 3 + 2] = (uint8_t)(v >> 16);
            break;
        }
        case AURAL_FORMAT_PCM32: {
            float   e = x * 2147483648.0f;
            // Saturate does not fit here: 2147483647 has no exact float and rounds up to
            // 2147483648, which overflows when cast back. NaN fails the second comparison and
            // gives the maximum.
            int32_t v = e < -2147483648.0f ? -2147483647 : !(e < 2147483648.0f) ? 2147483647 : (int32_t)e;
            ((int32_t*)destination)[k] = v;
            break;
        }
        case AURAL_FORMAT_PCMFLOAT:
            ((float*)destination)[k] = x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x;
            break;
        default: return AURAL_RESULT_DSP_FORMAT;
        }
    }
    return AURAL_RESULT_OK;
}

}  // namespace Aural
