// Sound-library resampling kernels: output Msamples/s of the linear,
// cubic and spline kernels on a mono float source at speeds 0.5, 0.918 and
// 2 (source frames per output frame), beside, when
// tools/build-samplerate-ref.sh has built it, the linear converter of
// libsamplerate on the same source and ratios. Ratio = ours / reference
// (target for the linear kernel >= 1). The 16-bit linear kernel, the one the
// mixer runs on game sounds, is shown for information.
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchGoal.h"
#include "BenchTime.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_resampler.h"

#if defined(SK_REF_SAMPLERATE)
#include <samplerate.h>
#endif

using namespace Aural;

static const unsigned int kOut    = 4096;
static const unsigned int kFrames = 1 << 16;

// Output frames per second of one kernel looping over the source.
static double RunKernel(RESAMPLE_FUNCTION kernel, const void* source, int format, double speedValue,
                        float* checksum) {
    std::vector<float> out(kOut);
    uint64_t           speed    = (uint64_t)(speedValue * 4294967296.0);
    uint64_t           position = 4ull << 32;
    uint64_t           limit    = (uint64_t)(kFrames - 8) << 32;
    double rate = Rate([&] {
        if (position + speed * kOut >= limit)
            position = 4ull << 32;
        kernel(out.data(), kOut, source, format, &position, speed, 1);
    });
    *checksum = out[kOut / 2];
    return rate * kOut;
}

#if defined(SK_REF_SAMPLERATE)
static double RunSamplerate(const std::vector<float>& source, double speedValue, float* checksum) {
    int        error = 0;
    SRC_STATE* state = src_new(SRC_LINEAR, 1, &error);
    if (!state)
        return 0;
    std::vector<float> out(kOut);
    size_t             at = 4;
    double rate = Rate([&] {
        size_t need = (size_t)(kOut * speedValue) + 16;
        if (at + need >= kFrames - 8) {
            at = 4;
            src_reset(state);
        }
        SRC_DATA data      = {};
        data.data_in       = source.data() + at;
        data.input_frames  = (long)need;
        data.data_out      = out.data();
        data.output_frames = kOut;
        data.src_ratio     = 1.0 / speedValue;
        src_process(state, &data);
        at += (size_t)data.input_frames_used;
    });
    *checksum = out[kOut / 2];
    src_delete(state);
    return rate * kOut;
}
#endif

int main() {
    std::vector<float>   floats(kFrames);
    std::vector<int16_t> shorts(kFrames);
    for (unsigned int i = 0; i < kFrames; ++i) {
        floats[i] = (float)(0.5 * sin(i * 0.013) + 0.2 * sin(i * 0.27));
        shorts[i] = (int16_t)(floats[i] * 30000.0f);
    }
    printf("mono kernels, Msamples/s of output (ratio = ours / libsamplerate linear)\n");
    for (double speed : {0.5, 0.918, 2.0}) {
        float  c1 = 0, c2 = 0, c3 = 0, c4 = 0;
        double linear = RunKernel(resampleLinear, floats.data(), AURAL_FORMAT_PCMFLOAT, speed, &c1);
        double cubic  = RunKernel(resampleCubic, floats.data(), AURAL_FORMAT_PCMFLOAT, speed, &c2);
        double spline = RunKernel(resampleSpline, floats.data(), AURAL_FORMAT_PCMFLOAT, speed, &c3);
        double pcm16  = RunKernel(resampleLinear, shorts.data(), AURAL_FORMAT_PCM16, speed, &c4);
        printf("speed %.3f: linear %7.1f  cubic %7.1f  spline %7.1f  linear 16-bit %7.1f", speed, linear / 1e6,
               cubic / 1e6, spline / 1e6, pcm16 / 1e6);
#if defined(SK_REF_SAMPLERATE)
        float  c5        = 0;
        double reference = RunSamplerate(floats, speed, &c5);
        if (reference > 0) {
            double ratio = linear / reference;
            printf("  libsamplerate linear %7.1f  ", reference / 1e6);
            BenchRatio(ratio, 1.0);
        } else {
            BenchFail("the libsamplerate reference did not run");
        }
#endif
        printf("\n");
    }
#if !defined(SK_REF_SAMPLERATE)
    BenchFail("the libsamplerate reference is not built (tools/build-samplerate-ref.sh)");
#endif
    return BenchGoalSummary();
}
