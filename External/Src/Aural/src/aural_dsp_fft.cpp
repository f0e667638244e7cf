/*
 * Turns a stretch of a sample ring into magnitudes with a Fourier transform that takes its sines
 * and cosines from a table. The constructor fills that table first, since the twiddle factors and
 * the cosine windows read it. getSpectrum windows and scales the samples into mWork, process
 * transforms them in place, and getSpectrum then picks the lower half of the bins out of the
 * result. Each call overwrites mWork, so one object can work on only one spectrum at a time.
 */
#include "External/Src/Aural/src/aural_dsp_fft.h"

#include <cmath>

namespace Aural {

namespace {

int Log2(int length) {
    int bits = 0;
    while ((1 << bits) < length)
        ++bits;
    return bits;
}

}  // namespace

DSPFFT::DSPFFT() {
    const float step = 0.0001917476f;  // a turn in 32768 steps
    for (int k = 0; k < kTableSize; ++k)
        mTable[k] = (float)std::cos((double)((float)k * step));
    for (Complex& value : mWork)
        value = Complex{0.0f, 0.0f};
}

float DSPFFT::cosine(float x) const {
    int64_t  whole = (int64_t)(x * 32768.0f);
    int32_t  low   = (int32_t)(uint32_t)(uint64_t)whole;
    // Dropping the sign is allowed because cosine is even; negating as unsigned also holds for the
    // lowest int32.
    uint32_t index = low < 0 ? (uint32_t)0 - (uint32_t)low : (uint32_t)low;
    unsigned int b = index & 0x7FFFu;
    // The top two bits pick the quarter. Quarters 1 and 3 read the table backwards, so the index
    // stays within 0 to 8191. For x = 0.5, b is 16384, quarter 2, and the result is -mTable[0] =
    // -1.
    switch (b >> 13) {
    case 0:  return mTable[b];
    case 1:  return -mTable[16383 - b];
    case 2:  return -mTable[b - 16384];
    default: return mTable[32767 - b];
    }
}

void DSPFFT::process(int bits) {
    int length = 1 << bits;
    int half   = length / 2;
    int groups = 1;
    for (int stage = 0; stage < bits; ++stage) {
        // Group g turns by the bit reversal of 2g over `bits` bits, which is
        // g reversed over bits - 1: counted along with g.
        unsigned int r = 0;
        for (int g = 0; g < groups; ++g) {
            int          start = g * 2 * half;
            // For length 8 the last stage has r = 0, 2, 1, 3: turns of 0, 1/4, 1/8 and 3/8.
            float        x     = (float)r / (float)length;
            float        c     = cosine(x);
            float        d     = sine(x);
            unsigned int bit   = (unsigned int)length >> 2;
            while (bit && (r & bit)) {
                r ^= bit;
                bit >>= 1;
            }
            r |= bit;
            for (int k = start; k < start + half; ++k) {
                Complex p = mWork[k];
                Complex q = mWork[k + half];
                // q times (c - i d), the forward direction.
                Complex t = {c * q.re + d * q.im, c * q.im - d * q.re};
                mWork[k]        = Complex{p.re + t.re, p.im + t.im};
                mWork[k + half] = Complex{p.re - t.re, p.im - t.im};
            }
        }
        half /= 2;
        groups *= 2;
    }
}

AURAL_RESULT DSPFFT::getSpectrum(const float* history, unsigned int startFrame, unsigned int historyLength,
                                 float* magnitudes, int length, int channelOffset, int stride, int window) {
    int          bits  = Log2(length);
    float        scale = 1.0f / (float)length;
    unsigned int frame = startFrame;
    for (int i = 0; i < length; ++i) {
        // startFrame has to be below historyLength, as the wrap is tested only after a sample is
        // read.
        float v = history[(size_t)channelOffset + (size_t)stride * frame];
        float u = (float)i / (float)length;
        float w = 1.0f;
        switch (window) {
        case DSP_FFT_WINDOW_TRIANGLE: w = 1.0f - std::fabs(2.0f * u - 1.0f); break;
        case DSP_FFT_WINDOW_HAMMING:  w = 0.54f - 0.46f * cosine(u); break;
        case DSP_FFT_WINDOW_HANNING:  w = 0.5f * (1.0f - cosine(u)); break;
        case DSP_FFT_WINDOW_BLACKMAN: w = 0.42f - 0.5f * cosine(u) + 0.08f * cosine(2.0f * u); break;
        case DSP_FFT_WINDOW_BLACKMANHARRIS:
            w = 0.35875f - 0.48829f * cosine(u) + 0.14128f * cosine(2.0f * u) - 0.01168f * cosine(3.0f * u);
            break;
        default: break;
        }
        mWork[i] = Complex{w * v * scale, 1e-8f};
        if (++frame >= historyLength)
            frame = 0;
    }
    process(bits);
    // The bins come out in bit-reversed order: the reversed index is
    // counted along with i instead of reversed afresh for every bin.
    unsigned int reversed = 0;
    for (int i = 0; i < length / 2; ++i) {
        const Complex& x         = mWork[reversed];
        // An unwindowed full-scale sine centred on a bin reaches 0.5 here, so 2.5 lifts it to 1.25
        // and the clamp cuts it to 1.
        float          magnitude = std::sqrt(x.re * x.re + x.im * x.im) * 2.5f;
        magnitudes[i]            = magnitude > 1.0f ? 1.0f : magnitude;
        unsigned int bit = (unsigned int)length >> 1;
        while (reversed & bit) {
            reversed ^= bit;
            bit >>= 1;
        }
        reversed |= bit;
    }
    return AURAL_RESULT_OK;
}

}  // namespace Aural
