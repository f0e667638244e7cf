// Environment presets and per-sound environment properties.
#pragma once
#include "engine/sound/Snd.h"

#include <cstdint>

class CSound;

// Per-sound environment properties, sent with SndDevice::SetSoundEaxProperties.
struct SndEnvSoundProps {
    int32_t direct = 0;
    int32_t directHf = 0;
    int32_t room = 0;
    int32_t roomHf = 0;
    float   roomRolloff = 0.0f;
    int32_t obstruction = 0;
    float   obstructionLfRatio = 1.5f;
    float   occlusionLfRatio = 0.25f;
    int32_t occlusion = 0;
    float   occlusionRoomRatio = 0.25f;
    int32_t exclusion = 0;
    float   exclusionLfRatio = 1.0f;
};

void SndEnvApplyDefault();
uint32_t SndEnvPresetCount();
// Fades the environment level to scale over ms.
void SndEnvFade(float scale, uint32_t ms);
// At every voice allocation: the listener's environment.
void SndEnvUpdateListener();
// Recomputes one sound's properties; occlusion and nextTest are the sound's
// own state for the computation.
void SndEnvSoundProperties(const SndVector& position, int32_t effects, SndEnvSoundProps* props, float* occlusion,
                           int32_t* nextTest);
// The list step, before the per-sound properties of a frame.
void SndEnvStepList();
// A scripted sound whose child sounds changed.
void SndEnvQueueSound(CSound* sound);
void SndEnvShutdown();
