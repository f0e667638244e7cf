// The music plug-in library: loaded from the folder its registry value names
// (an absolute local path only) through its eight entry points, and the calls
// that start, feed and stop its music.
#include "engine/sound/artistry.h"

#include "base/os/win32/OsLibrary.h"
#include "base/os/win32/OsReg.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"

#include <cstring>

namespace {

typedef int32_t(__cdecl* InitializeFn)();
typedef void(__cdecl* DestroyFn)();
typedef void(__cdecl* SetLoggingFn)(int32_t);
typedef int32_t(__cdecl* StartFn)(const SndPluginParams*);
typedef void(__cdecl* StopFn)();
typedef int32_t(__cdecl* GetFormatFn)(SndWaveFormat*);
typedef uint32_t(__cdecl* GetDataFn)(void*, uint32_t);
typedef int32_t(__cdecl* GetVolumeFn)(uint32_t);

const char* const s_names[8] = {"ArtistryInitialize", "ArtistryDestroy",   "ArtistrySetLogging", "ArtistryStart",
                                "ArtistryStop",       "ArtistryGetFormat", "ArtistryGetData",    "ArtistryGetVolume"};

struct PluginEntries {
    InitializeFn initialize;
    DestroyFn    destroy;
    SetLoggingFn setLogging;
    StartFn      start;
    StopFn       stop;
    GetFormatFn  getFormat;
    GetDataFn    getData;
    GetVolumeFn  getVolume;
};
static_assert(sizeof(PluginEntries) == 8 * sizeof(void*), "eight entry points");

// Loaded at the decode thread's start, unloaded at its stop.
struct PluginState {
    void*         module   = nullptr;
    PluginEntries entries  = {};
    uint32_t      instance = 0;
    int32_t       status   = SND_PLUGIN_NOT_INSTALLED;
} s_plugin;

}  // namespace

void SndPluginUnload() {
    if (s_plugin.entries.destroy)
        s_plugin.entries.destroy();
    s_plugin.entries  = PluginEntries{};
    s_plugin.instance = 0;
    OsLibraryFree(s_plugin.module);
    s_plugin.module = nullptr;
    if (s_plugin.status != SND_PLUGIN_INSTALLED)
        s_plugin.status = SND_PLUGIN_NOT_INSTALLED;
}

bool SndPluginLoad() {
    s_plugin.status = SND_PLUGIN_NOT_INSTALLED;
    wchar_t folder[512];
    OsRegGetProductString(L"Artistry", L"MusicPath", folder, 512);
    if (!folder[0])
        return false;
    s_plugin.status = SND_PLUGIN_INSTALLED;
    wchar_t path[512];
    PathJoin(path, folder, SND_PLUGIN_FILE, 512);
    // Only from an absolute local folder: a relative or network path could
    // name code that is not the installed plug-in.
    if (!OsPathIsAbsoluteLocal(path)) {
        LogMsg(2, L"Music plug-in folder '%s' is not an absolute local path", folder);
        SndPluginUnload();
        return false;
    }
    s_plugin.module = OsLibraryLoad(path);
    void** slots    = (void**)&s_plugin.entries;
    bool   found    = s_plugin.module != nullptr;
    for (uint32_t i = 0; found && i < 8; ++i) {
        slots[i] = OsLibraryGetProc(s_plugin.module, s_names[i]);
        found    = slots[i] != nullptr;
    }
    if (found && s_plugin.entries.initialize()) {
        s_plugin.status = SND_PLUGIN_LOADED;
        return true;
    }
    if (!found) {
        // An entry point is missing: the library may not be called at all.
        s_plugin.entries = PluginEntries{};
    }
    SndPluginUnload();
    return false;
}

int32_t SndPluginStatus() { return s_plugin.status; }

uint32_t SndPluginStart(const SndPluginParams* params) {
    if (!s_plugin.entries.start || !s_plugin.entries.start(params))
        return 0;
    uint32_t instance = s_plugin.instance + 1;
    if (!instance)
        instance = 1;
    s_plugin.instance = instance;
    s_plugin.status   = SND_PLUGIN_PLAYING;
    return instance;
}

void SndPluginStop(uint32_t instance) {
    if (!instance || instance != s_plugin.instance)
        return;
    ASSERT(s_plugin.entries.stop);
    s_plugin.entries.stop();
    s_plugin.instance = 0;
    s_plugin.status   = SND_PLUGIN_LOADED;
}

bool SndPluginGetFormat(uint32_t instance, SndWaveFormat* format) {
    if (!instance || instance != s_plugin.instance)
        return false;
    ASSERT(s_plugin.entries.getFormat);
    return s_plugin.entries.getFormat(format) != 0;
}

uint32_t SndPluginGetData(uint32_t instance, void* destination, uint32_t bytes) {
    if (!instance || instance != s_plugin.instance)
        return 0;
    ASSERT(s_plugin.entries.getData);
    uint32_t delivered = 0;
    while (delivered < bytes) {
        uint32_t n = s_plugin.entries.getData((uint8_t*)destination + delivered, bytes - delivered);
        if (!n)
            break;
        // The plug-in is outside code: never count more than was asked for.
        delivered += n > bytes - delivered ? bytes - delivered : n;
    }
    return delivered;
}

int32_t SndPluginGetVolume(uint32_t instance) {
    if (!instance || instance != s_plugin.instance)
        return 0;
    ASSERT(s_plugin.entries.getVolume);
    return s_plugin.entries.getVolume(instance);
}
