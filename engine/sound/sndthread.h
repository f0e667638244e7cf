// Decode thread "DsDecodeThread": whole-file MP3 decodes into a master device
// sound, looping device buffers kept filled from the MP3 decoder or the music
// plug-in, and fades of stopped sounds.
//
// The game thread creates jobs and polls their results through HDecodeTask
// handles; the thread runs every job of its list once per pass and moves the
// finished ones to the done list, which the game thread reaps (SndDecodeReap,
// first in every SndUpdate). Closing a task's last handle detaches its job,
// which then ends at its next run. Device calls of jobs (create, lock,
// unlock, position, volume, end loop, references) come from the decode
// thread.
#pragma once
#include "base/rtl/Handle.h"
#include "engine/sound/SndDevice.h"

#include <cstdint>

HANDLE_DECLARE(HDecodeTask);
HANDLE_DECLARE(HFile);
class SndLevelFilter;

// Starts the MP3 decoder, loads the music plug-in and starts the thread. True.
bool SndDecodeStart();
// Ends the thread, destroys every job and unloads the music plug-in.
void SndDecodeStop();
// Collects the finished jobs nobody waits for (game thread, once per frame,
// at most every 166 ms).
void SndDecodeReap();
// Whether data of size bytes should stream rather than decode whole: above
// 262144 bytes, unless the sound loops (SND_FLAG_LOOPING or
// SND_FLAG_DURATION) and the data carry a nonzero "AMP" header.
bool SndDecodeShouldStream(const void* data, uint32_t size, uint32_t flags);
// A whole-file decode (or, with SND_FLAG_STREAMING, a stream) of data, which
// stay locked in file until the task is done; the job holds its own reference
// to file. filter (may be null) is fed the decoded data.
HDecodeTask SndDecodeCreateTask(HFile file, const void* data, uint32_t size, uint32_t flags, SndLevelFilter* filter);
// A stream of the music plug-in's instance.
HDecodeTask SndDecodeCreateMusicTask(uint32_t instance);
// True when the task is done; then *sound (a reference for the caller, or
// null), *bytes and *format are its results. The handle is closed and set to
// 0 unless the task is a stream that delivered a device sound (it keeps
// refilling until the handle is closed). *handle must not be 0.
bool SndDecodePollTask(HDecodeTask* handle, SndDeviceSound** sound, uint32_t* bytes, SndWaveFormat* format);
// Called once the job is gone (at once when it already is); a stream with a
// callback ends at its next run.
void SndDecodeSetCallback(HDecodeTask handle, void (*fn)(uintptr_t), uintptr_t parameter);
// Takes a reference on sound and fades it from volume (millibels) to silence
// over ms, then releases it.
void SndDecodeFadeOut(SndDeviceSound* sound, uint32_t ms, int32_t volume);

// Whole-file decodes whose task still exists (the cache's statistic).
uint32_t SndDecodeGetDecodingCount();
// Test seam: runs one pass of the thread's loop on the calling thread while
// the thread is not started (SndDecodeStart with the thread off); returns the
// pass's period.
void     SndDecodeSetThreadForTest(bool run);
uint32_t SndDecodePassForTest();
