// Sound-library mixing speed: blocks per second of 1024 stereo float frames
// for N mixer units of M leaf inputs each, pulled through Output::mix, beside
// the same copies and multiply-adds written as plain loops and, when the
// reference is built, an OpenAL Soft loopback device mixing N x M sources at
// the same rate and gain (direct channels). Figures are ratios to the
// references of the same run: above 1 is faster.
#include <chrono>
#include <cstdio>
#include <vector>

#include "aural_mix_common.h"

#if defined(SK_REF_OPENAL)
#define AL_LIBTYPE_STATIC
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

using namespace AuralBench;

static const unsigned int kBlock   = 1024;
static const float        kGain    = 0.5f;
static const double       kSeconds = 0.5;

typedef std::chrono::steady_clock Clock;

template <typename F>
static double BlocksPerSecond(F&& block) {
    for (int i = 0; i < 20; ++i)
        block();
    long        blocks = 0;
    Clock::time_point start = Clock::now();
    double      elapsed     = 0;
    do {
        for (int i = 0; i < 20; ++i)
            block();
        blocks += 20;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < kSeconds);
    return blocks / elapsed;
}

// A polled output stand-in: only the mix entry is used.
class BenchOutput : public Output {
public:
    explicit BenchOutput(SystemI* system) { attach(system); }
};

static double RunAural(int units, int inputs, const std::vector<float>& source, float* checksum) {
    SystemI* system = MakeSystem(Settings(kBlock, units * inputs + units));
    if (!system || !BuildGraph(system, units, inputs, source, kGain)) {
        printf("  graph could not be built\n");
        return 0;
    }
    BenchOutput        output(system);
    std::vector<float> device(kBlock * 2);
    double             rate = BlocksPerSecond([&] { output.mix(device.data(), kBlock); });
    *checksum               = device[7];
    FreeSystem(system);
    return rate;
}

// The same work: every leaf copies its block, is scaled into its unit's sum,
// every unit's sum is added into the output.
static double RunPlain(int units, int inputs, const std::vector<float>& source, float* checksum) {
    const size_t       n = kBlock * 2;
    std::vector<float> leaf(n), unit(n), mix(n), device(n);
    double rate = BlocksPerSecond([&] {
        for (size_t i = 0; i < n; ++i)
            mix[i] = 0.0f;
        for (int u = 0; u < units; ++u) {
            for (size_t i = 0; i < n; ++i)
                unit[i] = 0.0f;
            for (int m = 0; m < inputs; ++m) {
                memcpy(leaf.data(), source.data(), n * sizeof(float));
                for (size_t i = 0; i < n; ++i)
                    unit[i] += leaf[i] * kGain;
            }
            for (size_t i = 0; i < n; ++i)
                mix[i] += unit[i];
        }
        memcpy(device.data(), mix.data(), n * sizeof(float));
    });
    *checksum = device[7];
    return rate;
}

#if defined(SK_REF_OPENAL)
static double RunOpenAL(int sources, const std::vector<float>& source, float* checksum) {
    LPALCLOOPBACKOPENDEVICESOFT openLoopback =
        (LPALCLOOPBACKOPENDEVICESOFT)alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT");
    LPALCRENDERSAMPLESSOFT render = (LPALCRENDERSAMPLESSOFT)alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    if (!openLoopback || !render)
        return 0;
    ALCdevice* device = openLoopback(nullptr);
    if (!device)
        return 0;
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, kRate, ALC_MONO_SOURCES, 0, ALC_STEREO_SOURCES, sources,
                           ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return 0;
    }
    alcMakeContextCurrent(context);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, source.data(), (ALsizei)(source.size() * sizeof(float)), kRate);
    std::vector<ALuint> ids(sources);
    alGenSources(sources, ids.data());
    for (ALuint id : ids) {
        alSourcei(id, AL_BUFFER, (ALint)buffer);
        alSourcef(id, AL_GAIN, kGain);
        alSourcei(id, AL_LOOPING, AL_TRUE);
        alSourcei(id, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    alSourcePlayv(sources, ids.data());
    std::vector<float> out(kBlock * 2);
    double             rate = alGetError() == AL_NO_ERROR
                                  ? BlocksPerSecond([&] { render(device, out.data(), (ALCsizei)kBlock); })
                                  : 0;
    *checksum = out[7];
    alSourceStopv(sources, ids.data());
    alDeleteSources(sources, ids.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return rate;
}
#endif

int main() {
    const int configs[][2] = {{16, 1}, {128, 1}, {16, 8}};
    std::vector<float> source = MakeSource(kBlock, 1);
    printf("mix of 1024 stereo float frames at %d Hz, gain %.2f (blocks/s; ratio = ours / reference)\n", kRate,
           kGain);
    int failures = 0;
    for (const auto& config : configs) {
        int   units = config[0], inputs = config[1];
        float ours = 0, plainSum = 0;
        double aural = RunAural(units, inputs, source, &ours);
        double plain = RunPlain(units, inputs, source, &plainSum);
        printf("%3d units x %d inputs: graph %9.0f  plain loops %9.0f  ratio %.2f (target >= 0.70)%s\n", units,
               inputs, aural, plain, aural / plain, aural / plain >= 0.7 ? "" : "  BELOW");
        failures += aural / plain >= 0.7 ? 0 : 1;
        if (ours != plainSum)
            printf("  sums differ: %g vs %g\n", ours, plainSum);
#if defined(SK_REF_OPENAL)
        float  alSum  = 0;
        double openal = RunOpenAL(units * inputs, source, &alSum);
        if (openal > 0) {
            printf("%22s OpenAL Soft %9.0f  ratio %.2f (target >= 0.50)%s\n", "", openal, aural / openal,
                   aural / openal >= 0.5 ? "" : "  BELOW");
            failures += aural / openal >= 0.5 ? 0 : 1;
        } else {
            printf("%22s OpenAL Soft loopback device not available\n", "");
        }
#else
        if (&config == &configs[0])
            printf("%22s (OpenAL Soft reference not built: tools/ref-openal.sh)\n", "");
#endif
    }
    return failures ? 1 : 0;
}
