// Resampling kernels. Every kernel has a one-channel path producing four
// frames per step and a general path; the linear kernel also has two-channel
// paths and, with SSE, vector paths for 16-bit one- and two-channel sources.
#include "External/Src/Aural/src/aural_resampler.h"

#include <emmintrin.h>

#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_format.h"

namespace Aural {

// Interpolates audio between source frames. A public entry point goes through Dispatch, which
// picks the sample format once, to Run, which steps the 32.32 position and asks a kernel struct
// for one sample of one channel at a time through Source. The 16-bit mono and stereo linear paths
// do groups of frames with vectors and leave the remainder to Run. resampleBounded sits above them
// and takes a kernel as a function pointer, splitting the work so that reads past either end of
// the source come from a zero-padded copy. The caller's position is the one piece of state carried
// from call to call.
static const float kFraction = 2.3283064365386963e-10f;  // 2^-32

// Left undefined on purpose for the general case, so a format without a specialisation below fails
// to compile instead of reading samples with the wrong width.
template <int Format>
struct Source;

// Samples are signed and scaled by 1/128, so -128 becomes -1.0 and 127 becomes about 0.992. The
// other integer formats scale the same way by their own full range.
template <>
struct Source<AURAL_FORMAT_PCM8> {
    static float at(const void* s, int64_t i) { return (float)((const int8_t*)s)[i] * 0.0078125f; }
};
template <>
struct Source<AURAL_FORMAT_PCM16> {
    static float at(const void* s, int64_t i) { return (float)((const int16_t*)s)[i] * 3.0517578125e-05f; }
};
template <>
struct Source<AURAL_FORMAT_PCM24> {
    static float at(const void* s, int64_t i) {
        // Packed three-byte samples have no matching integer type, so the index counts bytes and
        // the value is assembled low byte first.
        const uint8_t* p = (const uint8_t*)s + i * 3;
        int32_t        v = (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16);
        // Flipping bit 23 and subtracting it again extends the sign: bytes FF FF FF give 0xFFFFFF,
        // then 0x7FFFFF, then -1. Values below 0x800000 come through unchanged.
        return (float)((v ^ 0x800000) - 0x800000) * 1.1920928955078125e-07f;
    }
};
template <>
struct Source<AURAL_FORMAT_PCM32> {
    static float at(const void* s, int64_t i) { return (float)((const int32_t*)s)[i] * 4.656612873077393e-10f; }
};
template <>
struct Source<AURAL_FORMAT_PCMFLOAT> {
    static float at(const void* s, int64_t i) { return ((const float*)s)[i]; }
};

// The high word is taken as signed, so a position that has moved backwards past the start yields a
// negative frame: 0xFFFFFFFF in the high word is frame -1, not a huge index.
static inline int64_t FrameOf(uint64_t position) {
    return (int64_t)(int32_t)(uint32_t)(position >> 32);
}

// Float has 24 bits of precision, so a fraction just below one can round up to a weight of exactly
// 1.0. The interpolating kernels then land on the next frame, which is where they would be heading
// anyway.
static inline float WeightOf(uint64_t position) {
    return (float)(uint32_t)position * kFraction;
}

// Takes the frame at or below the position and ignores the weight; position 2.9 still gives frame
// 2.
struct KernelNone {
    template <int F>
    static float at(const void* s, int64_t i, int c, int ch, float) {
        return Source<F>::at(s, i * ch + c);
    }
};

struct KernelLinear {
    template <int F>
    static float at(const void* s, int64_t i, int c, int ch, float t) {
        float x0 = Source<F>::at(s, i * ch + c);
        float x1 = Source<F>::at(s, (i + 1) * ch + c);
        return x0 * (1.0f - t) + x1 * t;
    }
};

// Third-order curve through x0 and x1, with the slope at each taken from its two neighbours. At t
// = 0 it gives x0, and at t = 1 the terms a, b and cc add up to x1 - x0, so adjoining segments
// meet without a step.
struct KernelCubic {
    template <int F>
    static float at(const void* s, int64_t i, int c, int ch, float t) {
        float xm1 = Source<F>::at(s, (i - 1) * ch + c);
        float x0  = Source<F>::at(s, i * ch + c);
        float x1  = Source<F>::at(s, (i + 1) * ch + c);
        float x2  = Source<F>::at(s, (i + 2) * ch + c);
        float a   = (x2 + 3.0f * (x0 - x1) - xm1) * 0.5f;
        float b   = 2.0f * x1 + xm1 - (5.0f * x0 + x2) * 0.5f;
        float cc  = (x1 - xm1) * 0.5f;
        return x0 + t * (t * (b + t * a) + cc);
    }
};

// Fifth-order curve over six frames. The coefficients d1 to d5 are kept 24 times too large so that
// they stay whole numbers, and the last factor, 1/24, scales them back. At t = 1 they sum to 24 *
// (x1 - x0), so the curve passes through x1 exactly apart from rounding.
struct KernelSpline {
    template <int F>
    static float at(const void* s, int64_t i, int c, int ch, float t) {
        float xm2 = Source<F>::at(s, (i - 2) * ch + c);
        float xm1 = Source<F>::at(s, (i - 1) * ch + c);
        float x0  = Source<F>::at(s, i * ch + c);
        float x1  = Source<F>::at(s, (i + 1) * ch + c);
        float x2  = Source<F>::at(s, (i + 2) * ch + c);
        float x3  = Source<F>::at(s, (i + 3) * ch + c);
        float d5  = 25.0f * (xm1 - x2) + 50.0f * (x1 - x0) + 5.0f * (x3 - xm2);
        float d4  = 126.0f * x0 - 124.0f * x1 + 61.0f * x2 - 64.0f * xm1 - 12.0f * x3 + 13.0f * xm2;
        float d3  = 66.0f * x1 - 70.0f * x0 - 33.0f * x2 + 39.0f * xm1 + 7.0f * x3 - 9.0f * xm2;
        float d2  = 16.0f * (xm1 + x1) - xm2 - 30.0f * x0 - x2;
        float d1  = 16.0f * (x1 - xm1) + 2.0f * (xm2 - x2);
        return x0 + t * (d1 + t * (d2 + t * (d3 + t * (d4 + t * d5)))) * 0.0416666679f;
    }
};

template <typename Kernel, int F>
static void Run(float* out, unsigned int frames, const void* s, uint64_t* position, uint64_t speed, int channels) {
    // The position is stepped in a local and written back once at the end, so the next call
    // continues where this one stops. At speed 1.5 from position 0 the outputs use frames 0, 1, 3,
    // 4 with weights 0, 0.5, 0, 0.5.
    uint64_t p = *position;
    if (channels == 1) {
        unsigned int f = 0;
        for (; f + 4 <= frames; f += 4) {
            out[f]     = Kernel::template at<F>(s, FrameOf(p), 0, 1, WeightOf(p));
            p += speed;
            out[f + 1] = Kernel::template at<F>(s, FrameOf(p), 0, 1, WeightOf(p));
            p += speed;
            out[f + 2] = Kernel::template at<F>(s, FrameOf(p), 0, 1, WeightOf(p));
            p += speed;
            out[f + 3] = Kernel::template at<F>(s, FrameOf(p), 0, 1, WeightOf(p));
            p += speed;
        }
        // Takes the up to three frames left over from the groups of four.
        for (; f < frames; ++f, p += speed)
            out[f] = Kernel::template at<F>(s, FrameOf(p), 0, 1, WeightOf(p));
    } else if (channels == 2) {
        for (unsigned int f = 0; f < frames; ++f, p += speed) {
            int64_t i = FrameOf(p);
            float   t = WeightOf(p);
            out[f * 2]     = Kernel::template at<F>(s, i, 0, 2, t);
            out[f * 2 + 1] = Kernel::template at<F>(s, i, 1, 2, t);
        }
    } else {
        for (unsigned int f = 0; f < frames; ++f, p += speed) {
            int64_t i = FrameOf(p);
            float   t = WeightOf(p);
            for (int c = 0; c < channels; ++c)
                out[(size_t)f * channels + c] = Kernel::template at<F>(s, i, c, channels, t);
        }
    }
    *position = p;
}

template <typename Kernel>
static void Dispatch(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                     uint64_t speed, int channels) {
    // Stops before Run, whose general path would write nothing for such a count but would still
    // advance the position.
    if (channels <= 0)
        return;
    switch (format) {
    case AURAL_FORMAT_PCM8: Run<Kernel, AURAL_FORMAT_PCM8>(out, frames, source, position, speed, channels); break;
    case AURAL_FORMAT_PCM16: Run<Kernel, AURAL_FORMAT_PCM16>(out, frames, source, position, speed, channels); break;
    case AURAL_FORMAT_PCM24: Run<Kernel, AURAL_FORMAT_PCM24>(out, frames, source, position, speed, channels); break;
    case AURAL_FORMAT_PCM32: Run<Kernel, AURAL_FORMAT_PCM32>(out, frames, source, position, speed, channels); break;
    case AURAL_FORMAT_PCMFLOAT:
        Run<Kernel, AURAL_FORMAT_PCMFLOAT>(out, frames, source, position, speed, channels);
        break;
    default: break;
    }
}

// Four frames per step: positions, weights (fraction >> 1) x 2^-31 and the
// sample pairs gathered into vectors; the rest one frame at a time.
static void LinearMono16SSE(float* out, unsigned int frames, const int16_t* s, uint64_t* position, uint64_t speed) {
    const __m128 scale = _mm_set1_ps(3.0517578125e-05f);
    // This is 2^-31 and not 2^-32, because the weights below have lost their lowest bit.
    const __m128 half  = _mm_set1_ps(4.656612873077393e-10f);
    const __m128 one   = _mm_set1_ps(1.0f);
    uint64_t     p     = *position;
    unsigned int f     = 0;
    for (; f + 4 <= frames; f += 4) {
        int64_t  i[4];
        uint32_t w[4];
        for (int k = 0; k < 4; ++k, p += speed) {
            i[k] = FrameOf(p);
            // The vector conversion reads its lanes as signed integers. Without the shift a
            // fraction of one half or more, such as 0x80000000, would turn into a negative weight.
            w[k] = (uint32_t)p >> 1;
        }
        // The set intrinsic lists the highest lane first, so the indices run backwards to put
        // output 0 at the lowest address when stored.
        __m128 x0 = _mm_set_ps(s[i[3]], s[i[2]], s[i[1]], s[i[0]]);
        __m128 x1 = _mm_set_ps(s[i[3] + 1], s[i[2] + 1], s[i[1] + 1], s[i[0] + 1]);
        __m128 t  = _mm_mul_ps(_mm_cvtepi32_ps(_mm_set_epi32((int)w[3], (int)w[2], (int)w[1], (int)w[0])), half);
        __m128 r  = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(x0, scale), _mm_sub_ps(one, t)), _mm_mul_ps(_mm_mul_ps(x1, scale), t));
        _mm_storeu_ps(out + f, r);
    }
    *position = p;
    // The position has to be written back before this call, since Run starts from it to finish the
    // last one to three frames.
    Run<KernelLinear, AURAL_FORMAT_PCM16>(out + f, frames - f, s, position, speed, 1);
}

static void LinearStereo16SSE(float* out, unsigned int frames, const int16_t* s, uint64_t* position,
                              uint64_t speed) {
    const __m128 scale = _mm_set1_ps(3.0517578125e-05f);
    const __m128 half  = _mm_set1_ps(4.656612873077393e-10f);
    const __m128 one   = _mm_set1_ps(1.0f);
    uint64_t     p     = *position;
    unsigned int f     = 0;
    for (; f + 2 <= frames; f += 2) {
        // Doubled to count samples instead of frames: the left sample is at a, the right at a + 1,
        // and the next frame's pair at a + 2 and a + 3.
        int64_t  a = FrameOf(p) * 2;
        uint32_t wa = (uint32_t)p >> 1;
        p += speed;
        int64_t  b = FrameOf(p) * 2;
        uint32_t wb = (uint32_t)p >> 1;
        p += speed;
        __m128 x0 = _mm_set_ps(s[b + 1], s[b], s[a + 1], s[a]);
        __m128 x1 = _mm_set_ps(s[b + 3], s[b + 2], s[a + 3], s[a + 2]);
        // Both channels of a frame share one weight, hence each is entered twice.
        __m128 t  = _mm_mul_ps(_mm_cvtepi32_ps(_mm_set_epi32((int)wb, (int)wb, (int)wa, (int)wa)), half);
        __m128 r  = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(x0, scale), _mm_sub_ps(one, t)), _mm_mul_ps(_mm_mul_ps(x1, scale), t));
        _mm_storeu_ps(out + f * 2, r);
    }
    *position = p;
    // At most one frame is left here.
    Run<KernelLinear, AURAL_FORMAT_PCM16>(out + f * 2, frames - f, s, position, speed, 2);
}

void resampleNone(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                  uint64_t speed, int channels) {
    Dispatch<KernelNone>(out, frames, source, format, position, speed, channels);
}

void resampleLinearScalar(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                          uint64_t speed, int channels) {
    Dispatch<KernelLinear>(out, frames, source, format, position, speed, channels);
}

void resampleLinear(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                    uint64_t speed, int channels) {
    // Vectors are chosen at run time and for 16-bit mono or stereo; anything else falls through to
    // the scalar kernel.
    if (format == AURAL_FORMAT_PCM16 && cpuHasSSE()) {
        if (channels == 1)
            return LinearMono16SSE(out, frames, (const int16_t*)source, position, speed);
        if (channels == 2)
            return LinearStereo16SSE(out, frames, (const int16_t*)source, position, speed);
    }
    Dispatch<KernelLinear>(out, frames, source, format, position, speed, channels);
}

void resampleCubic(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                   uint64_t speed, int channels) {
    Dispatch<KernelCubic>(out, frames, source, format, position, speed, channels);
}

void resampleSpline(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                    uint64_t speed, int channels) {
    Dispatch<KernelSpline>(out, frames, source, format, position, speed, channels);
}

// The widest kernel's reach around a frame (the spline's), the outputs a
// vector path takes at a time, and the largest window copied for a step.
static const int64_t      kReachBefore = 2, kReachAfter = 3;
// Matches the mono vector group and is twice the stereo one, so splitting the work in fours leaves
// the grouping of outputs inside a kernel as it was.
static const unsigned int kStep        = 4;
// At 4 bytes a frame this is 16384 frames. Four outputs span three speeds plus six frames, so
// 16-bit stereo passes the limit at a speed of roughly 5460.
static const int64_t      kWindowBytes = 65536;

// The first and last frames the kernel reads for `count` outputs from p.
static void Reach(uint64_t p, unsigned int count, uint64_t speed, int64_t* first, int64_t* last) {
    *first = *last = FrameOf(p);
    // Both ends are tracked because a negative speed walks the frames downwards. A count of 0
    // still reports the frames around p, so callers must test for it themselves.
    for (unsigned int k = 1; k < count; ++k) {
        p += speed;
        int64_t i = FrameOf(p);
        *first    = i < *first ? i : *first;
        *last     = i > *last ? i : *last;
    }
    *first -= kReachBefore;
    *last += kReachAfter;
}

// `count` outputs from frames first..last copied into a window, zero outside
// the source's `length` frames.
static void Windowed(RESAMPLE_FUNCTION kernel, float* out, unsigned int count, const uint8_t* source, int format,
                     uint64_t* position, uint64_t speed, int channels, unsigned int length, int64_t first,
                     int64_t last, size_t frameBytes, std::vector<uint8_t>* window) {
    // Cleared in full on each use, since the vector is shared between steps and the copy below may
    // cover just part of it.
    window->assign((size_t)(last - first + 1) * frameBytes, 0);
    // With first = -2 and last = 6 in a long source, frames 0 to 6 are copied two frames into the
    // window. If nothing overlaps, from exceeds to and the window stays silent.
    int64_t from = first > 0 ? first : 0, to = last < (int64_t)length - 1 ? last : (int64_t)length - 1;
    if (from <= to)
        memcpy(window->data() + (size_t)(from - first) * frameBytes, source + (size_t)from * frameBytes,
               (size_t)(to - from + 1) * frameBytes);
    // Moves the position into window coordinates by whole frames, leaving the fraction alone:
    // frame 0 with first = -2 becomes frame 2. Unsigned wraparound cancels when the same amount is
    // added back afterwards.
    uint64_t local = *position - ((uint64_t)first << 32);
    kernel(out, count, window->data(), format, &local, speed, channels);
    *position = local + ((uint64_t)first << 32);
}

void resampleBounded(RESAMPLE_FUNCTION kernel, float* out, unsigned int frames, const void* source, int format,
                     uint64_t* position, uint64_t speed, int channels, unsigned int length) {
    int bits = 0;
    // Without a usable frame size no bounds can be worked out, so the kernel gets the call
    // unchanged; those in this file do nothing for a channel count of zero or less.
    if (channels <= 0 || FormatGetBits(format, &bits) != AURAL_RESULT_OK || bits <= 0)
        return kernel(out, frames, source, format, position, speed, channels);
    const size_t         frameBytes = (size_t)(bits / 8) * (size_t)channels;
    const uint8_t*       bytes      = (const uint8_t*)source;
    std::vector<uint8_t> window;
    unsigned int         done = 0;
    while (done < frames) {
        // The stretch of steps from here whose reads stay inside, if any.
        unsigned int run = 0;
        // A scout copy: the caller's position must stay at the start of the stretch, because the
        // kernel advances it itself.
        uint64_t     p   = *position;
        for (;;) {
            unsigned int n = frames - done - run < kStep ? frames - done - run : kStep;
            int64_t      first = 0, last = 0;
            Reach(p, n, speed, &first, &last);
            // A step counts as inside only if all its outputs do, with the spline's reach used for
            // any kernel. For 100 outputs at speed 1.0 from frame 0 of a 100-frame source, outputs
            // 0 to 3 use a window, 4 to 95 read the source directly and 96 to 99 use a window
            // again.
            if (!n || first < 0 || last >= (int64_t)length)
                break;
            run += n;
            p += (uint64_t)n * speed;
        }
        if (run) {
            kernel(out + (size_t)done * channels, run, source, format, position, speed, channels);
            done += run;
            continue;
        }
        // A step that reads outside, from a window; one output at a time
        // where the step's window would be too large (speeds far above
        // ordinary ones).
        unsigned int n = frames - done < kStep ? frames - done : kStep;
        int64_t      first = 0, last = 0;
        Reach(*position, n, speed, &first, &last);
        if ((last - first + 1) * (int64_t)frameBytes > kWindowBytes) {
            // One output spans six frames whatever the speed, so the window stops growing with it.
            n = 1;
            Reach(*position, n, speed, &first, &last);
        }
        Windowed(kernel, out + (size_t)done * channels, n, bytes, format, position, speed, channels, length, first,
                 last, frameBytes, &window);
        done += n;
    }
}

// At exactly 1.0 the fraction stays constant, and any fraction already in the position is dropped.
// A speed of -1.0 is a different number and goes by the method.
RESAMPLE_FUNCTION resampleChoose(int method, uint64_t speed) {
    if (speed == kSpeedOne)
        return resampleNone;
    switch (method) {
    case 0: return resampleNone;
    case 2: return resampleCubic;
    case 3: return resampleSpline;
    default: return resampleLinear;
    }
}

uint64_t resampleSpeed(float frequency, int rate) {
    if (rate <= 0)
        return 0;
    // Worked out in double, as float would lose the low bits of the 32-bit fraction. 22050 Hz at a
    // rate of 44100 gives 0x80000000, half a frame per output.
    double   magnitude = (frequency < 0 ? -(double)frequency : (double)frequency) / (double)rate * 4294967296.0;
    // Converting a double of 2^64 (about 1.845e19) or more to a 64-bit integer is undefined, so
    // the speed saturates a little below that.
    uint64_t speed     = magnitude >= 1.8e19 ? ~0ull : (uint64_t)magnitude;
    // For -1.0 this is 0xFFFFFFFF00000000; adding it lowers the frame index by one and leaves the
    // fraction unchanged.
    return frequency < 0 ? (uint64_t)0 - speed : speed;
}

}  // namespace Aural
