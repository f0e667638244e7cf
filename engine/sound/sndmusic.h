// Music streams.
#pragma once
#include <cstdint>

void SndMusicUpdate();
void SndMusicRefreshVolume();
// A music global changed (state, track value or mood).
void SndMusicNotifyGlobal(uint32_t key, int32_t value);
void SndMusicStopAll();
// Stops the streams' playback objects for a device restart.
void SndMusicStopPlayback();
void SndMusicDestroyAll();
