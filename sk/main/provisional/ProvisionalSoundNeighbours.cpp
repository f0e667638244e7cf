// Stand-ins for the sound layer's neighbours that the program does not have
// yet: scripts, environments and music. Each does nothing
// and succeeds. The sound layer's tests link this file too. Each block is
// deleted when its module lands.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/sndmusic.h"

// --- Scripts --------------------------------------------------------------------

void SndScriptSeed(uint32_t) {}
HSndScriptContext SndScriptCreateContext(HSndScriptCode, const SndVector&, float, uint32_t) { return nullptr; }
uint32_t SndScriptRun(HSndScriptContext, bool*) { return 0; }
void SndScriptStop(HSndScriptContext, uint32_t) {}
void SndScriptReset(HSndScriptContext) {}
void SndScriptSetValue(HSndScriptContext, uint32_t, int32_t) {}
void SndScriptSetVolume(HSndScriptContext, float) {}
void SndScriptSetPosition(HSndScriptContext, const SndVector&) {}
float SndScriptGetLevel(HSndScriptContext) { return 0.0f; }
int32_t SndScriptGetVolume(HSndScriptContext) { return 0; }

// --- Environments ---------------------------------------------------------------

void SndLoadEnvironments(const wchar_t*) {}
void SndEnvApplyDefault() {}
void SndEnvUpdateListener() {}
void SndEnvSoundProperties(const SndVector&, int32_t, SndEnvSoundProps*, float*, int32_t*) {}
void SndEnvStepList() {}
void SndEnvQueueSound(CSound*) {}
void SndEnvShutdown() {}

// --- Music ----------------------------------------------------------------------

void SndMusicUpdate() {}
void SndMusicRefreshVolume() {}
void SndMusicNotifyGlobal(uint32_t, int32_t) {}
void SndMusicStopAll() {}
void SndMusicStopPlayback() {}
void SndMusicDestroyAll() {}
