// Sound-script machine: compiled scripts that some sounds carry.
#pragma once
#include "base/rtl/Handle.h"
#include "base/services/Riff.h"
#include "engine/sound/Snd.h"

#include <cstdint>

HANDLE_DECLARE(HSndScriptCode);
HANDLE_DECLARE(HSndScriptContext);

// The code of a script file's container, its children's base folder taken
// from name (none for an archive file id). The cache owns the handle.
HSndScriptCode    SndScriptCreateCode(const wchar_t* name, HRiff riff);
void              SndScriptSeed(uint32_t seed);
HSndScriptContext SndScriptCreateContext(HSndScriptCode code, const SndVector& position, float distanceScale,
                                         uint32_t flags);
// Runs the script once; returns the delay in ms to its next run (0: it ended).
// *envRequested (may be null) tells whether the run requested an environment.
uint32_t SndScriptRun(HSndScriptContext context, bool* envRequested);
void     SndScriptStop(HSndScriptContext context, uint32_t fadeMs);
void     SndScriptReset(HSndScriptContext context);
void     SndScriptSetValue(HSndScriptContext context, uint32_t key, int32_t value);
void     SndScriptSetVolume(HSndScriptContext context, float volume);
void     SndScriptSetPosition(HSndScriptContext context, const SndVector& position);
// The first nonzero level of the script's child sounds.
float SndScriptGetLevel(HSndScriptContext context);
// Scripted volume, millibels.
int32_t SndScriptGetVolume(HSndScriptContext context);
// The preset index the script requested last.
int32_t SndScriptGetEnvValue(HSndScriptContext context);
// Whether an environment was requested since the last call.
bool SndScriptTakeEnvRequest(HSndScriptContext context);
