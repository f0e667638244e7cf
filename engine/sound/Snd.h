// The game's sound layer.
#pragma once
#include <cstdint>

enum SndDeviceKind : uint32_t {
    SND_DEVICE_AUTO    = 0,
    SND_DEVICE_LIBRARY = 1,
    SND_DEVICE_DSOUND  = 2,
    SND_DEVICE_MUTE    = 3,
    SND_DEVICE_NONE    = 4,
};

// Hashes of the sound layer's global variable names.
constexpr uint32_t SND_GLOBAL_OUTPUT_ASIO  = 0x30027bea;
constexpr uint32_t SND_GLOBAL_OUTPUT_WINMM = 0x30311cd0;
constexpr uint32_t SND_GLOBAL_FAST_BUFFER  = 0x636fff0f;

void SndSetDeviceKind(uint32_t kind);
void SndSetGlobal(uint32_t nameHash, uint32_t value);
// Read the category settings / the reverb presets from a text profile.
void SndLoadCategories(const wchar_t* path);
void SndLoadEnvironments(const wchar_t* path);
// Starts the chosen device (seed 0: a seed of its own). A failure is logged
// and leaves the game without sound.
void SndStartup(uint32_t seed);
void SndSetFocus(uint32_t focused);
void SndShutdown();
