// The sound library's built-in effects: nanoseconds per stereo frame at
// 48 kHz in 1024-frame blocks, each effect with its default parameters on
// noise (the SFX reverb also as a hall). Shown for information: no
// reference library is measured beside them yet.
#include <cstdio>
#include <random>
#include <vector>

#include "BenchTime.h"
#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_systemi.h"

using namespace Aural;

static const unsigned int kBlock = 1024;

static double NsPerFrame(DSPI* unit, const std::vector<float>& in, std::vector<float>& out) {
    unit->mState.instance = unit;
    double rate = Rate([&] { unit->mDescription.read(&unit->mState, (float*)in.data(), out.data(), kBlock, 2, 2); });
    return 1e9 / (rate * kBlock);
}

int main() {
    System* handle = nullptr;
    System_Create(&handle);
    SystemI* system = (SystemI*)handle;
    system->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat(48000, AURAL_FORMAT_PCM16, 6);
    system->setDSPBufferSize(kBlock, 4);
    if (system->init(32, 0, nullptr) != AURAL_RESULT_OK) {
        printf("aural_effects: the sound system does not start\n");
        return 1;
    }
    std::mt19937                          gen(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float>                    in(kBlock * 2), out(kBlock * 2);
    for (float& x : in)
        x = noise(gen);

    printf("%-24s %10s\n", "effect", "ns/frame");
    int count = 0;
    system->mPluginFactory->getNumDSPs(&count);
    for (int i = 0; i < count; ++i) {
        DSPDescription* d = nullptr;
        if (system->mPluginFactory->getDSP(i, &d) != AURAL_RESULT_OK || d->type == 0 || d->channels != 0)
            continue;
        DSPI* unit = nullptr;
        if (system->createDSPByType(d->type, &unit) != AURAL_RESULT_OK)
            continue;
        printf("%-24s %10.2f\n", d->name, NsPerFrame(unit, in, out));
        if (d->type == DSP_TYPE_SFXREVERB) {
            const float hall[][2] = {{1, -1000}, {2, -100}, {4, 1.49f}, {6, -2602}, {8, 200}};
            for (const auto& p : hall)
                unit->setParameter((int)p[0], p[1]);
            printf("%-24s %10.2f\n", "SFX Reverb (hall)", NsPerFrame(unit, in, out));
        }
        unit->release();
    }
    system->release();
    return 0;
}
