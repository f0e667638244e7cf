// Environment presets and per-sound environment properties.
#pragma once
#include "engine/sound/Snd.h"

#include <cstdint>

class CSound;

// A reverb environment: a preset of the environment init file, or the mix of
// the presets the playing scripts request.
struct SndEnvPreset {
    int32_t room;
    int32_t roomHf;
    int32_t roomLf;
    float   roomRolloffFactor;
    float   decayTime;
    float   decayHfRatio;
    float   decayLfRatio;
    int32_t reflections;
    float   reflectionsDelay;
    float   reflectionsPan[3];
    float   echoTime;
    float   echoDepth;
    float   modulationTime;
    float   modulationDepth;
    int32_t reverb;
    float   reverbDelay;
    float   reverbPan[3];
    float   environmentDiffusion;
    float   airAbsorptionHf;
};
static_assert(sizeof(SndEnvPreset) == 23 * 4, "23 fields of four bytes");

// What the environment asks of the map; until a map answers, "no map".
struct SndMapQueries {
    bool (*isCreated)();
    // Whether the segment from..to hits something; *fraction is where.
    bool (*testLineOfSight)(const SndVector& from, const SndVector& to, uint32_t flags, float* fraction);
};
// The map's queries (null: no map).
void SndSetMapQueries(const SndMapQueries* queries);

// Per-sound environment properties, sent with SndDevice::SetSoundEaxProperties.
struct SndEnvSoundProps {
    int32_t direct             = 0;
    int32_t directHf           = 0;
    int32_t room               = 0;
    int32_t roomHf             = 0;
    float   roomRolloff        = 0.0f;
    int32_t obstruction        = 0;
    float   obstructionLfRatio = 1.5f;
    float   occlusionLfRatio   = 0.25f;
    int32_t occlusion          = 0;
    float   occlusionRoomRatio = 0.25f;
    int32_t exclusion          = 0;
    float   exclusionLfRatio   = 1.0f;
};

// The current (mixed) environment.
const SndEnvPreset& SndEnvCurrent();
void                SndEnvApplyDefault();
uint32_t            SndEnvPresetCount();
// Fades the environment level to scale over ms.
void SndEnvFade(float scale, uint32_t ms);
// At every voice allocation: the listener's environment.
void SndEnvUpdateListener();
// Recomputes one sound's properties; occlusion and nextTest (program clock
// ms of the next line-of-sight test, 0 before the first) are the sound's own
// state for the computation.
void SndEnvSoundProperties(const SndVector& position, int32_t effects, SndEnvSoundProps* props, float* occlusion,
                           int32_t* nextTest);
// The list step, before the per-sound properties of a frame.
void SndEnvStepList();
// A scripted sound whose child sounds changed.
void SndEnvQueueSound(CSound* sound);
void SndEnvShutdown();
