// Spectrum analysis over a unit's history ring: an in-place radix-2
// transform with its own quarter-period cosine table and six windows.
// The work array and the table live in the object; a spectrum allocates
// nothing and calls no maths routine.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

enum DSP_FFT_WINDOW {
    DSP_FFT_WINDOW_RECT            = 0,
    DSP_FFT_WINDOW_TRIANGLE        = 1,
    DSP_FFT_WINDOW_HAMMING         = 2,
    DSP_FFT_WINDOW_HANNING         = 3,
    DSP_FFT_WINDOW_BLACKMAN        = 4,
    DSP_FFT_WINDOW_BLACKMANHARRIS  = 5,
};

class DSPFFT {
public:
    static const int kMaxLength = 16384;
    static const int kTableSize = 8192;

    DSPFFT();

    // x in turns; cos(2*pi*x) from the table.
    float cosine(float x) const;
    float sine(float x) const { return cosine(x - 0.25f); }

    // N = `length` frames of channel `channelOffset` (frames `stride` floats
    // apart) from `startFrame` on, wrapping at `historyLength`, windowed and
    // transformed; `length` / 2 magnitudes, scaled by 2.5 and clamped to 1.
    // The caller checks that `length` is a power of two from 128 to 16384
    // and that the history holds at least that many frames.
    AURAL_RESULT getSpectrum(const float* history, unsigned int startFrame, unsigned int historyLength,
                             float* magnitudes, int length, int channelOffset, int stride, int window);

    // The transform over the first 2^bits values: natural order in,
    // bit-reversed order out.
    void process(int bits);

    struct Complex {
        float re;
        float im;
    };
    Complex mWork[kMaxLength];
    float   mTable[kTableSize];
};

static_assert(sizeof(DSPFFT::Complex) == 8, "a complex value is two floats");

}  // namespace Aural
