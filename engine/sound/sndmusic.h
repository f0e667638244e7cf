// Music streams: one stream at a time, a music file streamed by the decode
// thread or the music plug-in's stream. New music queues behind the current
// one, which fades out; only the newest queued music follows. All game thread.
#pragma once
#include "base/rtl/Handle.h"
#include "engine/sound/Snd.h"

#include <cstdint>

HANDLE_DECLARE(HMusic);

// Queues music behind the current one, which fades out; only the newest
// queued music follows. The handle is the caller's; closing it stops the music.
HMusic SndMusicPlay(const wchar_t* name, const SndPlayInfo& info);
bool   SndMusicIsPlaying(HMusic music);
void   SndMusicSetVolume(HMusic music, float volume);
// The track global.
int32_t SndMusicGetTrack();
// The three script values of the plug-in's parameter block.
void SndMusicSetPluginValues(int32_t a, int32_t b, int32_t c);
// Fades the current music over fadeMs (at most 3500) and drops the queued ones.
void SndMusicStopAll(uint32_t fadeMs);

void SndMusicUpdate();
// The current music's volume after a change of type's volume.
void SndMusicRefreshVolume(uint32_t type);
// A music global changed (state, track value or mood).
void SndMusicNotifyGlobal(uint32_t key, int32_t value);
// The current music with its own fade time; the queued ones dropped.
void SndMusicStopAll();
// Stops the streams' playback objects for a device restart.
void SndMusicStopPlayback();
void SndMusicDestroyAll();
