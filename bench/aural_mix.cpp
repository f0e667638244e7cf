// Sound-library mixing speed: blocks per second of 1024 stereo float frames
// for N mixer units of M leaf inputs each, pulled through Output::mix, beside
// the same copies and multiply-adds written as plain loops (goal >= 0.7), and
// the same work through SDL2's audio mixer, SDL_MixAudioFormat, built from
// Debian's libsdl2 source package by tools/build-sdl2-ref.sh (goal >= 0.5).
// Figures are ratios to the references of the same run: above 1 is faster.
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchGoal.h"
#include "aural_mix_common.h"

#if defined(SK_REF_SDL2)
#include <SDL2/SDL_audio.h>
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
        BenchFail("graph could not be built");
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

#if defined(SK_REF_SDL2)
// The same work through SDL2's audio mixer: every leaf's copy mixed into its
// unit's sum at the gain (SDL's volume 64 of 128 is exactly 0.5), every unit's
// sum mixed into the output at full volume. SDL clamps each sum to [-1, 1],
// so its checksum may differ from ours where sums grow past that.
static double RunSdl(int units, int inputs, const std::vector<float>& source, float* checksum) {
    const size_t       n = kBlock * 2;
    const Uint32       bytes = (Uint32)(n * sizeof(float));
    const int          volume = (int)(kGain * SDL_MIX_MAXVOLUME);
    std::vector<float> leaf(n), unit(n), mix(n), device(n);
    double rate = BlocksPerSecond([&] {
        memset(mix.data(), 0, bytes);
        for (int u = 0; u < units; ++u) {
            memset(unit.data(), 0, bytes);
            for (int m = 0; m < inputs; ++m) {
                memcpy(leaf.data(), source.data(), bytes);
                SDL_MixAudioFormat((Uint8*)unit.data(), (const Uint8*)leaf.data(), AUDIO_F32SYS, bytes, volume);
            }
            SDL_MixAudioFormat((Uint8*)mix.data(), (const Uint8*)unit.data(), AUDIO_F32SYS, bytes,
                               SDL_MIX_MAXVOLUME);
        }
        memcpy(device.data(), mix.data(), bytes);
    });
    *checksum = device[7];
    return rate;
}
#endif

int main() {
    const int configs[][2] = {{16, 1}, {128, 1}, {16, 8}};
    std::vector<float> source = MakeSource(kBlock, 1);
    printf("mix of 1024 stereo float frames at %d Hz, gain %.2f (blocks/s; ratio = ours / reference)\n", kRate,
           kGain);
#if !defined(SK_REF_SDL2)
    BenchFail("SDL2 reference not built (tools/build-sdl2-ref.sh, run by make bench)");
#endif
    for (const auto& config : configs) {
        int   units = config[0], inputs = config[1];
        float ours = 0, plainSum = 0;
        double aural = RunAural(units, inputs, source, &ours);
        double plain = RunPlain(units, inputs, source, &plainSum);
        printf("%3d units x %d inputs: graph %9.0f  plain loops %9.0f  ", units, inputs, aural, plain);
        BenchRatio(aural / plain, 0.7);
        printf("\n");
        if (ours != plainSum)
            printf("  sums differ: %g vs %g\n", ours, plainSum);
#if defined(SK_REF_SDL2)
        float  sdlSum = 0;
        double sdl    = RunSdl(units, inputs, source, &sdlSum);
        printf("%22s SDL2 mixer %9.0f  ", "", sdl);
        BenchRatio(aural / sdl, 0.5);
        printf("\n");
#endif
    }
    return BenchGoalSummary();
}
