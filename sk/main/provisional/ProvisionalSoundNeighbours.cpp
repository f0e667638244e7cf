// Stand-ins for the sound layer's neighbours that the program does not have
// yet: environments and music. Each does nothing
// and succeeds. The sound layer's tests link this file too. Each block is
// deleted when its module lands.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/sndmusic.h"

// --- Environments ---------------------------------------------------------------

void SndLoadEnvironments(const wchar_t*) {}
void SndEnvApplyDefault() {}
uint32_t SndEnvPresetCount() { return 0; }
void SndEnvFade(float, uint32_t) {}
void SndEnvUpdateListener() {}
void SndEnvSoundProperties(const SndVector&, int32_t, SndEnvSoundProps*, float*, int32_t*) {}
void SndEnvStepList() {}
void SndEnvQueueSound(CSound*) {}
void SndEnvShutdown() {}

// --- Music ----------------------------------------------------------------------

HMusic SndMusicPlay(const wchar_t*, const SndPlayInfo&) { return nullptr; }
bool SndMusicIsPlaying(HMusic) { return false; }
void SndMusicSetVolume(HMusic, float) {}
int32_t SndMusicGetTrack() { return 0; }
void SndMusicSetPluginValues(int32_t, int32_t, int32_t) {}
void SndMusicStopAll(uint32_t) {}
void SndMusicUpdate() {}
void SndMusicRefreshVolume() {}
void SndMusicNotifyGlobal(uint32_t, int32_t) {}
void SndMusicStopAll() {}
void SndMusicStopPlayback() {}
void SndMusicDestroyAll() {}
