// Interface sounds: short sounds of the archive played without a handle.
#pragma once
#include <cstdint>

// Plays the sound file; flag non-zero keeps it playing while the interface
// is hidden.
void UiSoundPlay(const wchar_t* name, uint32_t flag);
// The same for an archive file id.
void UiSoundPlayFile(uint32_t fileId, uint32_t flag);
