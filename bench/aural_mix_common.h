// Pieces the sound-library benchmarks share: a system with its mixer side,
// leaf units that copy a fixed stereo block, and a polled fake device.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output_polled.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace AuralBench {

using namespace Aural;

const int kRate = 48000;

// Stereo source data from a fixed seed, one block long.
inline std::vector<float> MakeSource(unsigned int frames, uint32_t seed) {
    std::vector<float> data(frames * 2);
    uint32_t           x = seed * 2654435761u + 1;
    for (float& v : data) {
        x = x * 1664525u + 1013904223u;
        v = (float)(x >> 8) / 16777216.0f - 0.5f;
    }
    return data;
}

// A leaf that plays its source block: one copy per block.
inline AURAL_RESULT CopyRead(DSPState* state, float*, float* out, unsigned int length, int, int outChannels) {
    const float* source = (const float*)state->pluginData;
    memcpy(out, source, (size_t)length * (size_t)outChannels * sizeof(float));
    return AURAL_RESULT_OK;
}

inline MixerSettings Settings(unsigned int blockLength, int maxChannels, unsigned int flags = 0) {
    MixerSettings settings       = {};
    settings.outputRate          = kRate;
    settings.outputChannels      = 2;
    settings.maxInputChannels    = 2;
    settings.speakerMode         = 2;
    settings.softwareFormat      = AURAL_FORMAT_PCMFLOAT;
    settings.blockLength         = blockLength;
    settings.numBlocks           = 4;
    settings.maxSoftwareChannels = maxChannels;
    settings.initFlags           = flags;
    return settings;
}

inline SystemI* MakeSystem(const MixerSettings& settings) {
    System* handle = nullptr;
    if (System_Create(&handle) != AURAL_RESULT_OK)
        return nullptr;
    SystemI* system = (SystemI*)handle;
    if (system->initMixer(settings) != AURAL_RESULT_OK) {
        system->release();
        return nullptr;
    }
    return system;
}

inline void FreeSystem(SystemI* system) {
    system->closeMixer();
    system->release();
}

inline DSPI* MakeLeaf(SystemI* system, const float* source) {
    DSPDescription description = DSPDescription();
    description.channels       = 2;
    description.read           = CopyRead;
    DSPI* unit                 = nullptr;
    if (system->createDSP(&description, &unit) != AURAL_RESULT_OK)
        return nullptr;
    unit->mState.pluginData = (void*)source;
    unit->setActive(true);
    return unit;
}

// Steady gain on a stereo connection, no ramp.
inline void SetGain(DSPConnectionI* connection, float gain) {
    const float identity[4] = {1, 0, 0, 1};
    connection->setLevels(identity, 2);
    connection->setMix(gain);
    connection->finishRamp();
}

// N mixer units of M leaves each under the root; leaf connections at `gain`.
inline bool BuildGraph(SystemI* system, int units, int inputs, const std::vector<float>& source, float gain) {
    for (int n = 0; n < units; ++n) {
        DSPI* unit = nullptr;
        if (system->createDSPByType(DSP_TYPE_MIXER, &unit) != AURAL_RESULT_OK)
            return false;
        unit->setActive(true);
        for (int m = 0; m < inputs; ++m) {
            DSPI*           leaf       = MakeLeaf(system, source.data());
            DSPConnectionI* connection = nullptr;
            if (!leaf || unit->addInputInternal(leaf, true, nullptr, true, &connection) != AURAL_RESULT_OK)
                return false;
            SetGain(connection, gain);
        }
        if (system->mSoundCardUnit->addInputInternal(unit, true, nullptr, true, nullptr) != AURAL_RESULT_OK)
            return false;
    }
    return true;
}

}  // namespace AuralBench
