// Decode thread: whole-file decodes, stream refills and fades of device sounds.
#pragma once
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HDecodeTask);
struct SndDeviceSound;

// False when the thread cannot start.
bool SndDecodeStart();
void SndDecodeStop();
// Collects the finished jobs (game thread, once per frame).
void SndDecodeCollect();
// Takes a reference on sound and fades it from volume (millibels) to silence
// over ms, then releases it.
void SndDecodeFadeOut(SndDeviceSound* sound, uint32_t ms, int32_t volume);
