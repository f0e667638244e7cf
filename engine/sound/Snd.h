// The game's sound layer.
//
// Everything here runs on the game thread. The layer owns one sound device for
// the whole run (SndDevice.h): the device chosen by SndSetDevice opens at
// SndStartup; the null device stands in whenever sound is off, and every play
// call then returns a handle without a sound. Volumes inside the layer are
// millibels (-10000..0); the calls below take linear values 0..1. Arguments
// out of range are assertion failures; a device that fails at run time turns
// sound off with one log line and the game goes on silent.
//
// Times are the program clock's milliseconds, compared by signed difference
// (the clock wraps).
#pragma once
#include "base/rtl/Handle.h"
#include "engine/sound/sndenvelope.h"

#include <cstdint>

HANDLE_DECLARE(HSound);

// Device settings for SndSetDevice.
enum SndDeviceKind : uint32_t {
    SND_DEVICE_AUTO    = 0,  // the library device in voice mode 2, else the DirectSound device
    SND_DEVICE_LIBRARY = 1,
    SND_DEVICE_DSOUND  = 2,
    SND_DEVICE_MUTE    = 3,
    SND_DEVICE_NONE    = 4,
};

// Keys of the sound layer's global variables (SndSetGlobal).
constexpr uint32_t SND_GLOBAL_OUTPUT_ASIO  = 0x30027bea;
constexpr uint32_t SND_GLOBAL_OUTPUT_WINMM = 0x30311cd0;
constexpr uint32_t SND_GLOBAL_FAST_BUFFER  = 0x636fff0f;
constexpr uint32_t SND_GLOBAL_STARTED      = 0x30001f5e;
constexpr uint32_t SND_GLOBAL_MUSIC_STATE  = 0x4dd95b92;
constexpr uint32_t SND_GLOBAL_MUSIC_TRACK  = 0x9735747c;
constexpr uint32_t SND_GLOBAL_MUSIC_MOOD   = 0x9f0460ba;

// Sound types: the low four bits of the play flags.
enum SndType : uint32_t {
    SND_TYPE_BACKGROUND = 0,  // 0 in the flags: the category's type is taken
    SND_TYPE_EFFECTS    = 1,
    SND_TYPE_INTERFACE  = 2,
    SND_TYPE_MUSIC      = 3,
    SND_TYPE_DIALOGUE   = 4,
    SND_NUM_TYPES       = 5,
};

// Play flags.
enum : uint32_t {
    SND_FLAG_TYPE_MASK          = 0xf,
    SND_FLAG_LOOPING            = 0x10,
    SND_FLAG_UNIQUE             = 0x20,    // not when the same file already has a sound
    SND_FLAG_NO_HANDLE          = 0x40,    // the caller wants no handle (SndPlay returns 0)
    SND_FLAG_VOLUME             = 0x80,    // info.volume is given
    SND_FLAG_PAN                = 0x100,   // info.pan is given (2D pan)
    SND_FLAG_FREQUENCY          = 0x200,   // info.frequencyScale is given
    SND_FLAG_3D                 = 0x400,   // positioned sound
    SND_FLAG_MOVING             = 0x800,   // SndSetPosition moves it
    SND_FLAG_DISTANCE           = 0x1000,  // info.distanceScale is given
    SND_FLAG_IMPORTANT          = 0x2000,
    SND_FLAG_DURATION           = 0x4000,   // loops until info.duration ms have passed
    SND_FLAG_ANALYSE            = 0x10000,  // the level filter reads it (SndGetLevel)
    SND_FLAG_CATEGORY           = 0x40000,  // info.category is given
    SND_FLAG_VOLUME_ENVELOPE    = 0x80000,
    SND_FLAG_FREQUENCY_ENVELOPE = 0x100000,
    SND_FLAG_PAN_ENVELOPE       = 0x200000,
    SND_FLAG_SCRIPT_MUSIC       = 0x10000000,  // internal: a script plays this child as music
    SND_FLAG_COUNTED            = 0x20000000,  // internal: counted in its category
    SND_FLAG_STREAMING          = 0x40000000,  // internal: streams through a decode task
    SND_FLAG_NO_HANDLE_INTERNAL = 0x80000000,  // internal: played without a handle
};
constexpr uint32_t SND_FLAG_ENVELOPES = SND_FLAG_VOLUME_ENVELOPE | SND_FLAG_FREQUENCY_ENVELOPE | SND_FLAG_PAN_ENVELOPE;
constexpr uint32_t SND_NOT_ALLOWED    = 0xf0001f80;  // flags SndPlay refuses
constexpr uint32_t SND_NOT_ALLOWED_3D = 0xf0000380;  // flags SndPlay3d refuses

constexpr float SND_MIN_VOLUME = 0.0f;
constexpr float SND_MAX_VOLUME = 1.0f;

struct SndVector {
    float x, y, z;
};

// The description of one play. Fields other than flags are read only when
// their flag says so.
struct SndPlayInfo {
    uint32_t             flags          = 0;
    int32_t              volume         = 0;     // millibels; driven by the volume envelope
    int32_t              ownVolume      = 0;     // millibels, SndSetSoundVolume
    int32_t              totalVolume    = 0;     // millibels, last value sent to the device
    float                pan            = 0.0f;  // -1..1
    float                frequencyScale = 0.0f;
    float                distanceScale  = 0.0f;
    uint32_t             duration       = 0;  // ms, SND_FLAG_DURATION
    SndVector            position       = {0, 0, 0};
    uint32_t             category       = 0;
    SndEnvelope<int32_t> volumeEnvelope;
    SndEnvelope<float>   frequencyEnvelope;
    SndEnvelope<float>   panEnvelope;
};

// Start-up and shutdown.
// The device the next SndStartup opens (SndDeviceKind).
void SndSetDevice(uint32_t setting);
// The game window the devices open on; before SndStartup.
void SndSetWindow(void* window);
// Category and environment init files (text profiles); before SndStartup.
void SndLoadCategories(const wchar_t* path);
void SndLoadEnvironments(const wchar_t* path);
// Opens the chosen device (seed 0: a random seed for the script machine). A
// failure is logged and leaves the game without sound.
void SndStartup(uint32_t seed);
void SndShutdown();
// Reopens the device after a preference change.
void SndRestart();
// Once per frame.
void SndUpdate();

// Preferences.
void    SndSetVolume(uint32_t type, float volume);
float   SndGetVolume(uint32_t type);
void    SndSetScaleAll(float scale);
void    SndSetTypeScale(uint32_t type, float scale, uint32_t ms);
void    SndSetQuality(int32_t level);
int32_t SndGetQuality();
void    SndSetEax(uint32_t flag);
void    SndSetHardware3d(uint32_t flag);
void    SndSetOptimizeStereo(uint32_t flag);
void    SndSetGlobalFocus(uint32_t flag);
// Window activation (1) and deactivation (0).
void     SndSetAppActive(uint32_t active);
void     SndResetDefaults();
uint32_t SndGetEax();
uint32_t SndGetHardware3d();
uint32_t SndGetOptimizeStereo();
uint32_t SndGetGlobalFocus();
bool     SndHasEax();
bool     SndHasHardware3d();
int32_t  SndGetSpeakerMode();
// The state of the optional music plug-in: 1, 2 or 3 while one is loaded,
// 0 when there is none.
uint32_t SndGetArtistryStatus();

// Sounds. The returned handle is the caller's to close with HandleClose; it
// stays valid after its sound ended (SndIsPlaying then answers false).
HSound SndPlay(const wchar_t* filename, uint32_t flags);
HSound SndPlay3d(const wchar_t* filename, uint32_t flags, const SndVector& position, float distanceScale);
HSound SndPlayEx(const wchar_t* filename, const SndPlayInfo& info);
void   SndStop(HSound sound, uint32_t fadeMs);
void   SndStopAll(uint32_t fadeMs);
bool   SndIsPlaying(HSound sound);
// The sound plays to its end on its own; the handle no longer controls it.
void  SndDetach(HSound sound);
void  SndSetSoundVolume(HSound sound, float volume);
bool  SndSetPosition(HSound sound, const SndVector& position);
void  SndSetScriptValue(HSound sound, uint32_t key, int32_t value);
float SndGetLevel(HSound sound);

// Listener and 3D.
void SndSetListener(const SndVector& position, const SndVector& forward);
void SndSet3dSettings(float rolloff, float minFactor, float maxFactor, float distance);

// Global variables and script callbacks.
void    SndSetGlobal(uint32_t key, int32_t value);
int32_t SndGetGlobal(uint32_t key);
int32_t SndGetMusicState();
void    SndSetMusicState(int32_t state, int32_t value);
void    SndSetMusicMood(int32_t value);
typedef void (*SndCallback)(uintptr_t parameter);
void SndRegisterCallback(SndCallback fn, uint32_t key, uintptr_t parameter);
void SndUnregisterCallback(uint32_t key);
void SndCallCallback(uint32_t key);

// Debug display: 0 voices in use, 1 streaming sounds, 2 scheduled scripts,
// 3 cache bytes, 4 decoded cache entries; 0 for any other index.
uint32_t SndGetStat(uint32_t index);

// Volume conversion: linear 0..1 to millibels (below 0.01: -10000) and back.
int32_t ToMillibels(float volume);
float   FromMillibels(int32_t millibels);
