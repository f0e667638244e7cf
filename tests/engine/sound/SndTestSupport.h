// Test support for the sound layer: a fake file cache serving 16-bit PCM
// entries, a recording device over the mute device, category init files and
// the test clock.
#pragma once
#include "engine/sound/SndPrivate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A file the fake cache serves: PCM of this many channels, rate and bytes.
struct SndTestFile {
    uint16_t channels;
    uint32_t rate;
    uint32_t bytes;
};
void SndTestAddFile(const std::wstring& name, const SndTestFile& file);

// What SndCachePlay received, newest last.
struct SndTestPlay {
    std::wstring name;
    bool         hasHandle;
    uint32_t     flags;
};
extern std::vector<SndTestPlay> g_sndTestPlays;

// Writes a category init file (sections in order, key -> value) and returns
// the path to load it by: a plain name becomes a file in a scratch folder, a
// pseudo path a file of the scratch archive (the default archive, opened by
// SndTestReset).
std::wstring SndTestAddProfile(const std::wstring& name,
                               const std::vector<std::pair<std::wstring, std::map<std::wstring, int32_t>>>& sections);

// The recording device: behaves as the mute device, reports the voices set
// here and records volume calls; AuralDeviceGet (SND_DEVICE_LIBRARY) or
// DsDeviceGet (SND_DEVICE_DSOUND) answers it while installed as that kind.
struct SndTestDevice {
    int32_t              hardware2d = 0;
    int32_t              hardware3d = 0;
    bool                 failed = false;
    std::vector<int32_t> volumes;
};
extern SndTestDevice g_sndTestDevice;
void SndTestInstallDevice(uint32_t kind);

// The program clock as the layer reads it.
extern uint32_t g_sndTestNow;

// Resets the layer, the fakes and the clock (just below the 32-bit wrap).
void SndTestReset();
// One frame: the clock moves on by ms, the listener is reported, SndUpdate.
void SndTestFrame(uint32_t ms, const SndVector& listener = SndVector{0, 0, 0});
// The device sound of a handle's sound, or null.
SndDeviceSound* SndTestDeviceSound(HSound handle);
// Every log line since the last call.
std::vector<std::wstring> SndTestTakeLog();
