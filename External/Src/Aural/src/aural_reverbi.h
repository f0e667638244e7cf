// The reverb property record: the values of one reverb instance (I3DL2 and
// environmental-extension fields), as the system hands them to an output
// that reverberates in hardware.
#pragma once
#include <cstdint>

namespace Aural {

struct ReverbProperties {
    int32_t  instance;     // 0..3
    int32_t  environment;  // -1..25, -1 off
    float    environmentSize;
    float    environmentDiffusion;
    int32_t  room;
    int32_t  roomHF;
    int32_t  roomLF;
    float    decayTime;
    float    decayHFRatio;
    float    decayLFRatio;
    int32_t  reflections;
    float    reflectionsDelay;
    float    reflectionsPan[3];
    int32_t  reverb;
    float    reverbDelay;
    float    reverbPan[3];
    float    echoTime;
    float    echoDepth;
    float    modulationTime;
    float    modulationDepth;
    float    airAbsorptionHF;
    float    hfReference;
    float    lfReference;
    float    roomRolloffFactor;
    float    diffusion;
    float    density;
    uint32_t flags;
};
static_assert(sizeof(ReverbProperties) == 124, "the reverb property record");

}  // namespace Aural
