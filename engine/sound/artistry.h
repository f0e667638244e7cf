// The optional music plug-in: an outside library that generates the game's
// music. It is loaded from the folder its installer writes to the registry
// (value "MusicPath" of "Software\Artistry"), only when that folder is an
// absolute path on a local drive, and by wide path.
//
// Load, Unload, Start and Stop run on the game thread; GetFormat, GetData and
// GetVolume come from the decode thread too. Each call but Load and Unload
// acts only for the instance the last Start returned.
#pragma once
#include "engine/sound/SndDevice.h"

#include <cstdint>

enum SndPluginState : int32_t {
    SND_PLUGIN_NOT_INSTALLED = 0,
    SND_PLUGIN_INSTALLED     = 1,  // found but not loaded
    SND_PLUGIN_LOADED        = 2,
    SND_PLUGIN_PLAYING       = 3,
};

// Six words handed to the plug-in's start: 0, the music state, the mood and
// three values a sound script sets.
struct SndPluginParams {
    int32_t words[6];
};
static_assert(sizeof(SndPluginParams) == 24, "plug-in parameter block");

bool    SndPluginLoad();
void    SndPluginUnload();
int32_t SndPluginStatus();
// The new instance (a counter value), or 0 when the plug-in does not start.
uint32_t SndPluginStart(const SndPluginParams* params);
void     SndPluginStop(uint32_t instance);
bool     SndPluginGetFormat(uint32_t instance, SndWaveFormat* format);
// Bytes delivered (at most bytes).
uint32_t SndPluginGetData(uint32_t instance, void* destination, uint32_t bytes);
int32_t  SndPluginGetVolume(uint32_t instance);

// The library's file name, beside which the tests build a stand-in.
constexpr const wchar_t* SND_PLUGIN_FILE = L"ds_Skarnhold.dll";
