// The sound layer's public face: device choice and start-up, preferences and
// faders, playing and controlling sounds through handles, the listener,
// global variables and callbacks, and the per-frame update.
//
// All game thread. The device is never null: the null device stands in while
// sound is off. A device that fails to open, or reports failure while
// running, turns sound off (SndShutdown) with one log line.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/sndmusic.h"
#include "engine/sound/artistry.h"

#include "base/os/win32/OsSysInfo.h"
#include "base/os/ExeClock.h"
#include "base/rtl/Array.h"
#include "base/rtl/Hash.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"

#include <cstring>

namespace {

// Requests from the game end up in two blocks of state: s_prefs holds what was asked for, s_frame
// what the running device and the current frame need. Changing a preference recomputes the voice
// mode first and then the voice limit, because the limit depends on the mode, and some changes
// restart the device. SndPlayEx turns a request into a handle and passes it to the cache; later
// calls reach the sound through that handle and do nothing once it has none. SndUpdate drives the
// rest from one clock reading: decoded data, scripts, voice allocation, envelopes, music, faders,
// and last the device. SndStartup must come before playing, and SndShutdown leaves the layer ready
// for another start.
constexpr uint32_t SND_NUM_QUALITY     = 5;
constexpr uint32_t SND_DEFAULT_QUALITY = 2;
// HandleCreate and HandleGetObject must be given the same key, so SndPlayEx and SoundOf share this
// one.
constexpr uint32_t SND_KEY_SOUND       = HandleKey("asnd");

// One row per quality level. The last two columns are the squared distance and the cosine that
// SndSetListener compares against. SetQualityLevel clamps the level, which keeps the index inside
// both this table and s_voiceTable.
const SndQuality s_qualityTable[SND_NUM_QUALITY] = {
    {6, 80, 200, 100, 4, 1296.0f, 0.97029573f}, {8, 60, 150, 50, 6, 900.0f, 0.97437006f},
    {10, 40, 100, 0, 8, 576.0f, 0.97814763f},   {12, 30, 50, 0, 10, 324.0f, 0.98162717f},
    {14, 20, 25, 0, 12, 144.0f, 0.98480773f},
};
const uint32_t s_voiceTable[SND_NUM_QUALITY] = {28, 36, 44, 60, 92};

// A global variable or a script callback.
struct KeyValue {
    // Globals use only value; callbacks use only fn and parameter. KeyValueAdd clears all three,
    // so the unused ones are zero or null.
    uint32_t            key;
    THashLink<KeyValue> link;
    int32_t             value;
    SndCallback         fn;
    uintptr_t           parameter;
    bool                operator==(uint32_t k) const { return key == k; }
};

// Preferences and device choice: for the whole run.
struct SndPrefs {
    uint32_t   deviceSetting         = SND_DEVICE_AUTO;
    void*      window                = nullptr;
    int32_t    volume[SND_NUM_TYPES] = {-193, -193, -193, -193, -193};
    int32_t    qualityLevel          = SND_DEFAULT_QUALITY;
    SndQuality quality               = s_qualityTable[SND_DEFAULT_QUALITY];
    // 2 means no hardware 3D. With hardware 3D it is 0 if the device reports at least 28 hardware
    // 2D channels, otherwise 1.
    uint32_t   voiceMode             = 2;
    uint32_t   voiceLimit            = 32;
    uint32_t   eax                   = 0;
    uint32_t   hardware3d            = 0;
    uint32_t   globalFocus           = 0;
    uint32_t   optimizeStereo        = 0;
    uint32_t   appActive             = 1;
} s_prefs;

// Frame state: kept across starts and stops of the device.
struct SndFrame {
    SndDevice*   device = nullptr;  // null: the null device
    SndTypeFader faders[SND_NUM_TYPES];
    float        categoryScale    = 1.0f;
    uint32_t     now              = 0;
    // Milliseconds since the previous SndUpdate, kept within 0 to 200.
    uint32_t     elapsed          = 0;
    bool         started          = false;  // now holds a previous frame's time
    uint32_t     lastAlloc        = 0;
    uint32_t     lastFade         = 0;
    // A request to allocate voices again. Except on the library device, it is served only once the
    // listener has been reported too.
    bool         allocationNeeded = false;
    bool         listenerReported = false;
    SndVector    listenerPosition = {0, 0, 0};
    SndVector    listenerForward  = {0, 1, 0};
    // Squared, so that it can be compared with a squared distance without a root.
    float        cullDistanceSq   = 0.0f;
} s_frame;

// Global variables and callbacks: until SndShutdown.
CBlockPool                     s_keyValuePool;
THashTable<KeyValue, uint32_t> s_globals;
THashTable<KeyValue, uint32_t> s_callbacks;
uint32_t (*s_clock)()      = nullptr;
// When set, it replaces the device that SndStartup or SndRestart would choose, except under
// SND_DEVICE_NONE, which returns earlier.
SndDevice* s_deviceForTest = nullptr;

uint32_t ReadClock() { return s_clock ? s_clock() : ExeTimeGetMs(); }

bool IsNullDevice() { return SndGetDevice() == NullDeviceGet(); }

THashTable<KeyValue, uint32_t>& Table(THashTable<KeyValue, uint32_t>& table) {
    // Fewer than two slots marks a table that has not been initialized. Going through here before
    // Find or Add lets the tables be set up on first use.
    if (table.SlotCount() < 2)
        table.Initialize(LIST_OFFSET(KeyValue, link));
    return table;
}

KeyValue* KeyValueAdd(THashTable<KeyValue, uint32_t>& table, uint32_t key) {
    // There is no check for an existing key: the caller must look first if the key has to be
    // unique, as SndSetGlobal does.
    KeyValue* kv = (KeyValue*)s_keyValuePool.Alloc(sizeof(KeyValue), "KeyValue");
    // The pool hands out raw memory, so the link must be constructed before Add can use it.
    new (kv) KeyValue();
    kv->key       = key;
    kv->value     = 0;
    kv->fn        = nullptr;
    kv->parameter = 0;
    Table(table).Add(kv, HashKeyU32(key));
    return kv;
}

void KeyValueFree(KeyValue* kv) {
    // Pool memory is not released with delete, so the destructor is called by hand. The entry must
    // already be unlinked, or the table would keep a pointer to freed memory.
    kv->~KeyValue();
    s_keyValuePool.Free(kv);
}

void KeyValueFreeAll(THashTable<KeyValue, uint32_t>& table) {
    // A table that was never used has no entries to free and is left uninitialized.
    if (table.SlotCount() < 2)
        return;
    while (KeyValue* kv = table.Head()) {
        table.Unlink(kv);
        KeyValueFree(kv);
    }
}


float DistanceSq(const SndVector& a, const SndVector& b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

CSound* SoundOf(HSound handle) {
    // The handle can outlive its sound. A null result is therefore normal, and callers must test
    // for it; a null handle is an error.
    ASSERT(handle);
    CSoundHandle* object = (CSoundHandle*)HandleGetObject(handle, SND_KEY_SOUND);
    return object->m_sound;
}

void RefreshType(uint32_t type) {
    SndCacheRefreshVolumes(type);
    SndMusicRefreshVolume(type);
}

void StoreVolume(uint32_t type, int32_t millibels) {
    // Storing the same value again would only repeat the refresh of every sound of the type.
    if (s_prefs.volume[type] == millibels)
        return;
    s_prefs.volume[type] = millibels;
    RefreshType(type);
}

void ComputeVoiceMode() {
    // Without hardware 3D the environment effects are switched off as well. With it, a device with
    // 32 hardware 2D channels gives mode 0 and one with 16 gives mode 1.
    if (!s_prefs.hardware3d) {
        s_prefs.voiceMode = 2;
        s_prefs.eax       = 0;
        SndEnvApplyDefault();
    } else {
        s_prefs.voiceMode = SndGetDevice()->GetHardware2dChannels() >= 28 ? 0 : 1;
    }
}

void ComputeVoiceLimit() {
    // At level 2 the table entry is 44. Mode 2 takes it as it is; mode 0 takes the smaller of it
    // and the hardware 3D channels, so 64 channels give 44 and 24 give 24. Mode 1 uses the lowest
    // entry, 28, at every level.
    uint32_t entry = s_voiceTable[s_prefs.qualityLevel];
    if (s_prefs.voiceMode == 2) {
        s_prefs.voiceLimit = entry;
    } else if (s_prefs.voiceMode == 0) {
        int32_t hw         = SndGetDevice()->GetHardware3dChannels();
        // The sign is tested before the cast: -1 as unsigned would be huge, and the full table
        // entry would win.
        s_prefs.voiceLimit = hw < 0 ? 0 : ((uint32_t)hw < entry ? (uint32_t)hw : entry);
    } else {
        s_prefs.voiceLimit = s_voiceTable[0];
    }
}

void SetQualityLevel(int32_t level) {
    if (level < 0)
        level = 0;
    if (level > (int32_t)SND_NUM_QUALITY - 1)
        level = SND_NUM_QUALITY - 1;
    // Must be stored before ComputeVoiceLimit, which indexes the voice table with it.
    s_prefs.qualityLevel = level;
    s_prefs.quality      = s_qualityTable[level];
    ComputeVoiceLimit();
}

// A preference that changes the voice layout reopens a running device.
void SetLayoutFlag(uint32_t* flag, uint32_t value) {
    uint32_t old = *flag;
    *flag        = value;
    // The flag has to be stored by now, since this reads hardware3d, and the restart after it
    // picks the device by the resulting mode. With the null device only the preferences change,
    // and the next SndStartup uses them.
    ComputeVoiceMode();
    if (!IsNullDevice() && old != value)
        SndRestart();
}

void StepCategoryScale() {
    // The target is the share of voices still free; a limit of zero counts as all free. The scale
    // follows it only when they differ by more than 0.1, so small changes in voice use do not make
    // it waver.
    float free = 1.0f;
    if (s_prefs.voiceLimit)
        free = 1.0f - (float)SndSoundVoicesInUse() / (float)s_prefs.voiceLimit;
    // More voices in use than the limit allows would make the share negative.
    free          = Clamp01(free);
    float s       = s_frame.categoryScale;
    float seconds = (float)s_frame.elapsed / 1000.0f;
    if (free > s + 0.1f) {
        float d = free - s;
        // Recovery is slow: with every voice free, going from 0 to 0.9 takes 30 seconds.
        s += (d < 0.03f ? d : 0.03f) * seconds;
    } else if (free < s - 0.1f) {
        float d = s - free;
        // Falling is faster, up to 0.5 per second. With 33 of 44 voices in use the free share is
        // 0.25; from a scale of 1.0 the gap of 0.75 is capped to 0.5, so a 20 ms frame lowers the
        // scale to 0.99.
        s -= (d < 0.5f ? d : 0.5f) * seconds;
    }
    s_frame.categoryScale = Clamp01(s);
    SndCategoryUpdateLimits();
}

// Opens the current device; false (logged, sound off) on failure.
bool OpenDevice(const char* initFailed, const char* threadFailed) {
    SndDevice* device = SndGetDevice();
    device->SetOptimizeStereo(s_prefs.optimizeStereo);
    if (!device->Init()) {
        LogMsg(2, "%s", initFailed);
        // This resets the current device to the null device and frees the globals and callbacks,
        // so a caller that gets false must return without further set-up.
        SndShutdown();
        return false;
    }
    if (!SndDecodeStart()) {
        LogMsg(2, "%s", threadFailed);
        SndShutdown();
        return false;
    }
    return true;
}

void PlaceDefaults() {
    // These go to the current device, so it must be open already. The cull distance becomes 100 *
    // 1080 = 108000 units.
    SndSet3dSettings(1.0f, 0.3f, 100.0f, 1080.0f);
    // This counts as a listener report, so the first SndUpdate can allocate voices before the game
    // has reported a listener.
    SndSetListener(SndVector{0, 0, 0}, SndVector{0, 1, 0});
    s_frame.allocationNeeded = true;
}

}  // namespace

// --- State for the other files ---------------------------------------------

SndDevice*        SndGetDevice() { return s_frame.device ? s_frame.device : NullDeviceGet(); }
// The time of the last frame or start-up, constant during a frame; SndReadClock gives the live
// clock.
uint32_t          SndNow() { return s_frame.now; }
uint32_t          SndElapsed() { return s_frame.elapsed; }
const SndQuality& SndGetQualityRow() { return s_prefs.quality; }
const SndVector&  SndGetListenerPosition() { return s_frame.listenerPosition; }
const SndVector&  SndGetListenerForward() { return s_frame.listenerForward; }
uint32_t          SndGetVoiceLimit() { return s_prefs.voiceLimit; }
void*             SndGetWindow() { return s_prefs.window; }
uint32_t          SndGetVoiceMode() { return s_prefs.voiceMode; }
float             SndGetCullDistanceSq() { return s_frame.cullDistanceSq; }
void              SndSetAllocationNeeded() { s_frame.allocationNeeded = true; }
float             SndGetCategoryScale() { return s_frame.categoryScale; }
void              SndSetClockHook(uint32_t (*clock)()) { s_clock = clock; }
uint32_t          SndReadClock() { return ReadClock(); }
void              SndSetDeviceForTest(SndDevice* device) { s_deviceForTest = device; }
bool              SndIsSilencedByFocus() { return !s_prefs.appActive && !s_prefs.globalFocus; }

int32_t SndGetTypeVolume(uint32_t type) {
    ASSERT(type < SND_NUM_TYPES);
    // Both parts are in millibels, so adding them multiplies the gains.
    return s_frame.faders[type].output + s_prefs.volume[type];
}

// --- Start-up and shutdown --------------------------------------------------

void SndSetDevice(uint32_t setting) { s_prefs.deviceSetting = setting; }
void SndSetWindow(void* window) { s_prefs.window = window; }

void SndStartup(uint32_t seed) {
    // Set before the faders are started below, because SndSetTypeScale uses it as their start
    // time.
    s_frame.now     = ReadClock();
    s_frame.started = false;  // frame times begin again with the next SndUpdate
    SndSetGlobal(SND_GLOBAL_STARTED, 0);
    // A nonzero seed is passed on unchanged, which makes runs repeatable; zero draws a random one.
    SndScriptSeed(seed ? seed : RandGetUnsigned());
    SndCacheSetBudget();
    for (uint32_t t = 0; t < SND_NUM_TYPES; ++t)
        SndSetTypeScale(t, 1.0f, 0);

    // An unknown setting keeps the device that was set before.
    SndDevice* chosen = s_frame.device;
    switch (s_prefs.deviceSetting) {
    // The mode comes from the preferences as they stand, since the device cannot be asked for its
    // channels until it is open.
    case SND_DEVICE_AUTO: chosen = s_prefs.voiceMode == 2 ? AuralDeviceGet() : DsDeviceGet(); break;
    case SND_DEVICE_LIBRARY: chosen = AuralDeviceGet(); break;
    case SND_DEVICE_DSOUND: chosen = DsDeviceGet(); break;
    case SND_DEVICE_MUTE: chosen = MuteDeviceGet(); break;
    // Leaves before anything is opened: the null device answers from here on, and SndPlayEx
    // returns handles without starting a sound.
    case SND_DEVICE_NONE: s_frame.device = nullptr; return;
    default: break;
    }
    s_frame.device = s_deviceForTest ? s_deviceForTest : chosen;
    if (!OpenDevice("Sound failed to init", "Sound decode thread failed to init"))
        return;

    // Needs the open device for its channel counts, and must run before ComputeVoiceLimit, which
    // reads the mode.
    ComputeVoiceMode();
    ComputeVoiceLimit();
    PlaceDefaults();

    SndDevice* device = SndGetDevice();
    OsSystemInfoSetSound(device->GetDeviceName(), device->GetVendorName(), (uint32_t)device->GetHardware2dChannels(),
                         (uint32_t)device->GetHardware3dChannels(), (uint32_t)device->GetEaxVersion());
    SndSetGlobal(SND_GLOBAL_MUSIC_STATE, 0);
    SndSetGlobal(SND_GLOBAL_MUSIC_TRACK, 0);
    SndSetGlobal(SND_GLOBAL_MUSIC_MOOD, 0);
}

void SndShutdown() {
    // The device stays current until near the end because the steps between still reach it through
    // SndGetDevice; destroying a music, for instance, releases its sound there.
    KeyValueFreeAll(s_callbacks);
    KeyValueFreeAll(s_globals);
    SndSoundDestroyAll();
    SndMusicDestroyAll();
    SndDevice* device = SndGetDevice();
    device->ClearFailure();
    SndDecodeStop();
    SndCacheShutdown();
    SndSoundAssertNoneWaiting();
    device->Shutdown();
    SndEnvShutdown();
    SndCategoryDestroyAll();
    s_frame.device = nullptr;
    // Both tables were emptied above; freeing the pool with entries still linked would leave the
    // tables pointing into freed memory.
    s_keyValuePool.FreeAll();
}

void SndRestart() {
    // Unlike SndShutdown, this keeps globals, callbacks and music objects. Playback has to let go
    // of the old device before that device is shut down and replaced.
    SndSoundResetForRestart();
    SndMusicStopPlayback();
    SndDevice* device = SndGetDevice();
    device->ClearFailure();
    SndDecodeStop();
    SndCacheDropForRestart();
    device->Shutdown();
    // Modes 0 and 1 need hardware voices and so always take the DirectSound device; mode 2 takes
    // it only when the setting names it.
    bool ds        = s_prefs.deviceSetting == SND_DEVICE_DSOUND || s_prefs.voiceMode != 2;
    s_frame.device = s_deviceForTest ? s_deviceForTest : ds ? DsDeviceGet() : AuralDeviceGet();
    if (!OpenDevice("Sound failed to re-initialize", "Sound decode thread failed to re-initialize"))
        return;
    // The new device may report other channel counts, which matter in mode 0.
    ComputeVoiceLimit();
    PlaceDefaults();
}

// --- Preferences ------------------------------------------------------------

void SndSetVolume(uint32_t type, float volume) {
    ASSERT(type < SND_NUM_TYPES);
    StoreVolume(type, ToMillibels(Clamp01(volume)));
}

float SndGetVolume(uint32_t type) {
    ASSERT(type < SND_NUM_TYPES);
    return Clamp01(FromMillibels(s_prefs.volume[type]));
}

void SndSetScaleAll(float scale) {
    scale = Clamp01(scale);
    for (SndTypeFader& f : s_frame.faders) {
        f.scale  = scale;
        // Marking the fader active makes the next fade pass in SndUpdate step it and refresh its
        // sounds; nothing changes before then.
        f.active = 1;
    }
}

void SndSetTypeScale(uint32_t type, float scale, uint32_t ms) {
    ASSERT(type < SND_NUM_TYPES);
    ASSERT(scale >= 0.0f && scale <= 1.0f);
    // The start is the frame time, not the live clock, because SndFaderStep is given frame times
    // too.
    SndFaderStart(&s_frame.faders[type], scale, ms, s_frame.now);
}

void SndSetQuality(int32_t level) {
    if (level == s_prefs.qualityLevel)
        return;
    SetQualityLevel(level);
}

int32_t SndGetQuality() { return s_prefs.qualityLevel; }

void SndSetEax(uint32_t flag) {
    s_prefs.eax = flag;
    // Switching off takes effect at once by applying the default environment; switching on only
    // stores the flag.
    if (!flag)
        SndEnvApplyDefault();
}

void SndSetHardware3d(uint32_t flag) { SetLayoutFlag(&s_prefs.hardware3d, flag); }
void SndSetOptimizeStereo(uint32_t flag) { SetLayoutFlag(&s_prefs.optimizeStereo, flag); }
void SndSetGlobalFocus(uint32_t flag) { s_prefs.globalFocus = flag; }

void SndSetAppActive(uint32_t active) {
    // Stored first, so that SndIsSilencedByFocus gives the new answer while the volumes are
    // refreshed.
    s_prefs.appActive = active;
    SndSoundRefreshAll();
    SndMusicRefreshVolume(SND_TYPE_MUSIC);
}

void SndResetDefaults() {
    s_prefs.globalFocus = 0;
    // The tests skip settings already at their default. If both layout flags were on, a running
    // device restarts twice, once for each.
    if (s_prefs.hardware3d)
        SetLayoutFlag(&s_prefs.hardware3d, 0);
    SndSetEax(0);
    if (s_prefs.qualityLevel != (int32_t)SND_DEFAULT_QUALITY)
        SetQualityLevel(SND_DEFAULT_QUALITY);
    if (s_prefs.optimizeStereo)
        SetLayoutFlag(&s_prefs.optimizeStereo, 0);
    for (uint32_t t = 0; t < SND_NUM_TYPES; ++t)
        StoreVolume(t, ToMillibels(0.8f));
}

uint32_t SndGetEax() { return s_prefs.eax; }
uint32_t SndGetHardware3d() { return s_prefs.hardware3d; }
uint32_t SndGetOptimizeStereo() { return s_prefs.optimizeStereo; }
uint32_t SndGetGlobalFocus() { return s_prefs.globalFocus; }
bool     SndHasEax() { return SndGetDevice()->GetEaxVersion() != 0; }
bool     SndHasHardware3d() { return SndGetDevice()->GetHardware3dChannels() > 15; }
int32_t  SndGetSpeakerMode() { return SndGetDevice()->GetSpeakerMode(); }
// The music plug-in's state: 1 found, 2 loaded, 3 playing (0 not installed).
uint32_t SndGetArtistryStatus() { return (uint32_t)SndPluginStatus(); }

// --- Sounds -----------------------------------------------------------------

HSound SndPlay(const wchar_t* filename, uint32_t flags) {
    ASSERT(!(flags & SND_NOT_ALLOWED));
    SndPlayInfo info;
    info.flags = flags;
    return SndPlayEx(filename, info);
}

HSound SndPlay3d(const wchar_t* filename, uint32_t flags, const SndVector& position, float distanceScale) {
    ASSERT(!(flags & SND_NOT_ALLOWED_3D));
    SndPlayInfo info;
    info.flags         = flags | SND_FLAG_3D | SND_FLAG_DISTANCE;
    info.position      = position;
    info.distanceScale = distanceScale;
    return SndPlayEx(filename, info);
}

HSound SndPlayEx(const wchar_t* filename, const SndPlayInfo& source) {
    ASSERT(filename);
    // A copy, because the flags are adjusted below and the caller's block is const.
    SndPlayInfo   info   = source;
    CSoundHandle* object = nullptr;
    HSound        handle = nullptr;
    if (info.flags & SND_FLAG_NO_HANDLE) {
        // Without a handle the caller could never pass a looping sound to SndStop.
        ASSERT((info.flags & SND_FLAG_LOOPING) == 0);
        info.flags |= SND_FLAG_NO_HANDLE_INTERNAL;
    } else {
        object = new CSoundHandle();
        handle = (HSound)HandleCreate(object, "HSound", SND_KEY_SOUND, nullptr, nullptr);
    }
    if (IsNullDevice())
        return handle;
    // A scale of zero means no distance handling, even where SndPlay3d set the flag.
    if ((info.flags & SND_FLAG_DISTANCE) && info.distanceScale == 0.0f)
        info.flags &= ~SND_FLAG_DISTANCE;
    // Pan and 3D placement exclude each other; pan wins.
    if ((info.flags & SND_FLAG_PAN) && (info.flags & SND_FLAG_3D))
        info.flags &= ~SND_FLAG_3D;
    SndCachePlay(filename, object, info.flags, info);
    return handle;
}

void SndStop(HSound handle, uint32_t fadeMs) {
    CSound* sound = SoundOf(handle);
    if (!sound)
        return;
    if (HSndScriptContext context = sound->GetScriptContext())
        SndScriptStop(context, fadeMs);
    // The fade must be handed to the decode side while the sound still exists. With fadeMs at zero
    // the sound is destroyed at once.
    if (fadeMs && sound->GetDeviceSound())
        SndDecodeFadeOut(sound->GetDeviceSound(), fadeMs, sound->GetVolume());
    SndSoundDestroy(sound);
}

void SndStopAll(uint32_t fadeMs) {
    // The fades are started before the objects are destroyed. fadeMs applies to sounds only: the
    // current music uses the fade stored in itself.
    SndSoundFadeOutAll(fadeMs);
    SndMusicStopAll();
    SndSoundDestroyAll();
    SndMusicDestroyAll();
}

bool SndIsPlaying(HSound handle) { return SoundOf(handle) != nullptr; }

void SndDetach(HSound handle) {
    if (CSound* sound = SoundOf(handle))
        sound->Detach();
}

void SndSetSoundVolume(HSound handle, float volume) {
    CSound* sound = SoundOf(handle);
    ASSERT(volume >= SND_MIN_VOLUME);
    ASSERT(volume <= SND_MAX_VOLUME);
    if (sound)
        sound->SetVolume(volume);
}

bool SndSetPosition(HSound handle, const SndVector& position) {
    CSound* sound = SoundOf(handle);
    if (!sound)
        return false;
    sound->SetPosition(position);
    return true;
}

void SndSetScriptValue(HSound handle, uint32_t key, int32_t value) {
    CSound* sound = SoundOf(handle);
    if (!sound)
        return;
    if (HSndScriptContext context = sound->GetScriptContext())
        SndScriptSetValue(context, key, value);
}

float SndGetLevel(HSound handle) {
    CSound* sound = SoundOf(handle);
    return sound ? sound->GetLevel() : 0.0f;
}

// --- Listener and 3D --------------------------------------------------------

void SndSetListener(const SndVector& position, const SndVector& forward) {
    // Set even if the move is too small to be taken over, since allocation waits for a report, not
    // for a change.
    s_frame.listenerReported = true;
    const SndVector& f       = s_frame.listenerForward;
    // The comparison is with the last accepted listener, not the last reported one, so slow
    // movement adds up. At level 2 the squared threshold is 576: moving 10 units per call gives
    // 100, 400, then 900, and the third call is accepted. Both vectors must have unit length for
    // the product to be a cosine.
    float            dot     = forward.x * f.x + forward.y * f.y + forward.z * f.z;
    // The signed product: a turn about (a reversed forward vector) is a change too.
    if (DistanceSq(position, s_frame.listenerPosition) > s_prefs.quality.moveThresholdSq ||
        dot < s_prefs.quality.angleCosine) {
        s_frame.listenerPosition = position;
        s_frame.listenerForward  = forward;
    }
}

void SndSet3dSettings(float rolloff, float minFactor, float maxFactor, float distance) {
    ASSERT(rolloff >= 0);
    ASSERT(rolloff <= 10);
    s_frame.allocationNeeded = true;
    // Beyond maxFactor times the base distance a sound counts as out of range.
    float cull               = maxFactor * distance;
    s_frame.cullDistanceSq   = cull * cull;
    SndGetDevice()->Set3dSettings(rolloff, minFactor, maxFactor, distance);
}

// --- Global variables and callbacks -----------------------------------------

void SndSetGlobal(uint32_t key, int32_t value) {
    KeyValue* kv = Table(s_globals).Find(key);
    if (!kv)
        kv = KeyValueAdd(s_globals, key);
    kv->value = value;
    // These three are also passed to the music code; the other globals are only stored.
    if (key == SND_GLOBAL_MUSIC_STATE || key == SND_GLOBAL_MUSIC_TRACK || key == SND_GLOBAL_MUSIC_MOOD)
        SndMusicNotifyGlobal(key, value);
}

int32_t SndGetGlobal(uint32_t key) {
    KeyValue* kv = Table(s_globals).Find(key);
    // A variable that was never set reads the same as one set to 0.
    return kv ? kv->value : 0;
}

int32_t SndGetMusicState() { return SndGetGlobal(SND_GLOBAL_MUSIC_STATE); }

void SndSetMusicState(int32_t state, int32_t value) {
    SndSetGlobal(SND_GLOBAL_MUSIC_STATE, state);
    SndSetGlobal(SND_GLOBAL_MUSIC_TRACK, value);
}

void SndSetMusicMood(int32_t value) { SndSetGlobal(SND_GLOBAL_MUSIC_MOOD, value); }

void SndRegisterCallback(SndCallback fn, uint32_t key, uintptr_t parameter) {
    ASSERT(fn);
    // Registering a key again adds a second entry instead of replacing the first.
    KeyValue* kv  = KeyValueAdd(s_callbacks, key);
    kv->fn        = fn;
    kv->parameter = parameter;
}

void SndUnregisterCallback(uint32_t key) {
    // Removes one entry, so a key registered twice needs two calls.
    if (KeyValue* kv = Table(s_callbacks).Find(key)) {
        s_callbacks.Unlink(kv);
        KeyValueFree(kv);
    }
}

void SndCallCallback(uint32_t key) {
    if (KeyValue* kv = Table(s_callbacks).Find(key))
        kv->fn(kv->parameter);
}

uint32_t SndGetStat(uint32_t index) {
    switch (index) {
    case 0: return SndSoundVoicesInUse();
    case 1: return SndSoundStreamCount();
    case 2: return SndSoundScriptCount();
    case 3: return SndCacheGetBytes();
    case 4: return SndCacheGetDecodedCount();
    default: return 0;
    }
}

// --- The frame --------------------------------------------------------------

void SndUpdate() {
    // Read once, so that the whole frame works with the same time.
    uint32_t now = ReadClock();
    if (!s_frame.started) {
        // The first frame has no predecessor to measure from, so its elapsed time is 0 and both
        // periods start now.
        s_frame.started   = true;
        s_frame.elapsed   = 0;
        s_frame.lastAlloc = now;
        s_frame.lastFade  = now;
    } else {
        // The signed test treats a clock that ran backwards as no time passed, while a wrap still
        // works: from 0xFFFFFFFB to 5 is 10 ms. The cap turns a 3000 ms stall into a step of 200.
        uint32_t elapsed = (int32_t)(now - s_frame.now) < 0 ? 0 : now - s_frame.now;
        s_frame.elapsed  = elapsed > 200 ? 200 : elapsed;
    }
    s_frame.now = now;

    SndDecodeReap();
    SndSoundCheckEnds();
    SndCacheUpdatePending();
    SndSoundRunScripts();

    int32_t sinceAlloc = (int32_t)(now - s_frame.lastAlloc);
    // In mode 2 at levels 0 and 1, requests made between periods are discarded, so only the period
    // triggers allocation. In the other cases a request stays until it is served.
    if (s_prefs.voiceMode == 2) {
        if (sinceAlloc >= (int32_t)s_prefs.quality.allocPeriod)
            s_frame.allocationNeeded = true;
        else if (s_prefs.qualityLevel <= 1)
            s_frame.allocationNeeded = false;
    } else if (sinceAlloc >= (int32_t)s_prefs.quality.allocPeriodHw) {
        s_frame.allocationNeeded = true;
    }

    SndDevice* device  = SndGetDevice();
    bool       library = device == AuralDeviceGet();
    // The library device is served every frame. Others wait for both a request and a listener
    // report since the last allocation.
    if (library || (s_frame.allocationNeeded && s_frame.listenerReported)) {
        device->UpdateListener(s_frame.listenerPosition, s_frame.listenerForward);
        SndEnvUpdateListener();
        SndAllocateVoices();
        s_frame.allocationNeeded = false;
        s_frame.listenerReported = false;
        s_frame.lastAlloc        = now;
    }

    SndSoundStepEnvelopes();
    SndSoundStepEnvironment();
    SndMusicUpdate();

    // Faders move at the period of the quality row, not every frame, because each step refreshes
    // every sound of its type.
    if ((int32_t)(now - s_frame.lastFade) >= (int32_t)s_prefs.quality.fadePeriod) {
        s_frame.lastFade = now;
        for (uint32_t t = 0; t < SND_NUM_TYPES; ++t) {
            if (!s_frame.faders[t].active)
                continue;
            SndFaderStep(&s_frame.faders[t], s_frame.now);
            RefreshType(t);
        }
    }

    SndCacheTrim();
    StepCategoryScale();

    device = SndGetDevice();
    device->Update();
    if (device->HasFailed()) {
        // SndShutdown puts the null device in place, so later frames run against it and this
        // message is not repeated.
        LogMsg(2, "A serious sound error occurred, turning off sound.");
        SndShutdown();
    }
}
