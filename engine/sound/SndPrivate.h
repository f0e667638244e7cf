// What the sound layer's own files share: module state of the interface,
// sound objects and categories.
#pragma once
#include "base/rtl/Hash.h"
#include "base/rtl/List.h"
#include "base/rtl/PriQueue.h"
#include "engine/sound/Snd.h"
#include "engine/sound/SndDevice.h"
#include "engine/sound/sndcache.h"
#include "engine/sound/sndenv.h"
#include "engine/sound/sndscript.h"
#include "engine/sound/sndthread.h"

#include <cstdint>

// One row of the quality table.
struct SndQuality {
    uint32_t decodedEntryLimit;
    uint32_t fadePeriod;     // ms
    uint32_t allocPeriod;    // ms, voice mode 2
    uint32_t allocPeriodHw;  // ms, voice modes 0 and 1
    uint32_t decodeLookAhead;
    float    moveThresholdSq;
    float    angleCosine;
};

constexpr uint32_t SND_MAX_ACTIVE_SOUNDS = 256;
constexpr int32_t  SND_MIN_MILLIBELS     = -10000;

// --- Faders and helpers (sndutility) --------------------------------------
// A volume scale moving from its start to its end value over time; output is
// the scaled value in millibels.
struct SndTypeFader {
    float    scale      = 1.0f;
    float    startValue = 1.0f;
    float    endValue   = 1.0f;
    uint32_t startTime  = 0;
    uint32_t endTime    = 0;
    int32_t  output     = 0;
    int32_t  active     = 0;
};
// A fade from the current output to value over ms from now.
void  SndFaderStart(SndTypeFader* fader, float value, uint32_t ms, uint32_t now);
void  SndFaderStep(SndTypeFader* fader, uint32_t now);
float Clamp01(float v);
// A sound file's name for a log line: the name, or its archive file id as
// "%#08x" written into buffer (16 characters).
const wchar_t* SndNameForLog(const wchar_t* name, wchar_t* buffer);

// --- Interface state (sndmain) -------------------------------------------
SndDevice*        SndGetDevice();
uint32_t          SndNow();
uint32_t          SndElapsed();
const SndQuality& SndGetQualityRow();
const SndVector&  SndGetListenerPosition();
const SndVector&  SndGetListenerForward();
uint32_t          SndGetVoiceLimit();
// The hardware voice mode: 0 hardware voices, 1 hardware 3D voices, 2 none.
uint32_t SndGetVoiceMode();
// The game window the devices open on (SndSetWindow).
void*   SndGetWindow();
float   SndGetCullDistanceSq();
void    SndSetAllocationNeeded();
int32_t SndGetTypeVolume(uint32_t type);
bool    SndIsSilencedByFocus();
float   SndGetCategoryScale();
// Test seam: the program clock (null: the real one).
void SndSetClockHook(uint32_t (*clock)());
// Test seam: the device SndStartup and SndRestart open whatever the device
// setting (but SND_DEVICE_NONE); null: the chosen one.
void SndSetDeviceForTest(SndDevice* device);
// The program clock through the hook: any thread.
uint32_t SndReadClock();

// --- Sound objects (sndsound) --------------------------------------------
class CSoundImp;

// The object behind an HSound.
class CSoundHandle : public CRefObject {
public:
    CSound* m_sound = nullptr;  // null once the sound ended or was detached
    ~CSoundHandle() override;
    static void* operator new(size_t bytes);
    static void  operator delete(void* block);
};

class CSound {
public:
    TLink<CSound> m_entryLink;  // the cache entry's list of sounds
    TLink<CSound> m_envLink;    // the scripts that requested an environment

    virtual ~CSound()                                                = default;
    virtual void              Detach()                               = 0;
    virtual void              SetPosition(const SndVector& position) = 0;
    virtual void              SetVolume(float volume)                = 0;
    virtual HSndScriptContext GetScriptContext()                     = 0;
    virtual SndDeviceSound*   GetDeviceSound()                       = 0;
    virtual int32_t           GetVolume()                            = 0;
    // SndSetSoundVolume's volume, millibels.
    virtual int32_t GetOwnVolume()                   = 0;
    virtual bool    IsVirtual()                      = 0;
    virtual bool    StartStream()                    = 0;
    virtual bool    Play()                           = 0;
    virtual bool    IsAlive()                        = 0;
    virtual void    StartScript(HSndScriptCode code) = 0;
    virtual void    RefreshVolume(uint32_t type)     = 0;
    virtual int32_t GetScriptVolume()                = 0;
    virtual float   GetLevel()                       = 0;
    virtual void    ResetScript()                    = 0;
};

// Makes and queues a sound of entry (called by the cache).
CSound*  SndSoundCreate(CSndCache* entry, CSoundHandle* handle, const SndPlayInfo& info, uint32_t flags);
void     SndSoundDestroy(CSound* sound);
void     SndSoundDestroyAll();
void     SndSoundResetForRestart();
void     SndSoundRefreshAll();
void     SndSoundFadeOutAll(uint32_t fadeMs);
void     SndSoundCheckEnds();
void     SndSoundRunScripts();
void     SndAllocateVoices();
void     SndSoundStepEnvelopes();
void     SndSoundStepEnvironment();
uint32_t SndSoundVoicesInUse();
uint32_t SndSoundStreamCount();
uint32_t SndSoundScriptCount();
void     SndSoundAssertNoneWaiting();
int32_t  SndCalcVolume(const SndPlayInfo& info);
bool     SndIsAudible(const SndPlayInfo& info, float* distanceSq);

// --- Categories (sndsound) -----------------------------------------------
// The category init file: one section per category, named by up to seven
// letters (longer names are skipped with a log line; characters beyond ASCII
// pack as non-letters). A SoundType outside 0..4 is logged and read as 0, since
// it is ORed into the play flags' type bits.
constexpr uint32_t SND_CATEGORY_DEFAULT = 0xd2fa8d3f;
constexpr uint32_t SND_CATEGORY_MUSIC   = 0x300a2b5b;

class CSndCategory {
public:
    uint32_t                m_id = 0;
    THashLink<CSndCategory> m_hashLink;
    int32_t                 m_volume     = 0;
    int32_t                 m_effects    = 0;
    int32_t                 m_numPlaying = 0;
    int32_t                 m_maxSounds  = 0;
    int32_t                 m_limit      = 0;
    int32_t                 m_minSounds  = 0;
    int32_t                 m_soundType  = 0;
    int32_t                 m_3dMode     = 0;
    int32_t                 m_solo       = 0;
    int32_t                 m_mute       = 0;
    char                    m_name[8]    = {};

    virtual ~CSndCategory() = default;
    virtual int32_t     GetVolume() { return m_volume; }
    virtual int32_t     GetEffects() { return m_effects; }
    virtual int32_t     GetLimit() { return m_limit; }
    virtual int32_t     GetNumPlaying() { return m_numPlaying; }
    virtual void        AddPlaying() { ++m_numPlaying; }
    virtual void        RemovePlaying() { --m_numPlaying; }
    virtual int32_t     GetSoundType() { return m_soundType; }
    virtual int32_t     Get3dMode() { return m_3dMode; }
    virtual int32_t     GetSolo() { return m_solo; }
    virtual int32_t     GetMute() { return m_mute; }
    virtual const char* GetName() { return m_name; }

    bool operator==(uint32_t id) const { return m_id == id; }
};

// Packs a name of up to seven letters into a key: lower-case letters count,
// anything else packs as 0 with weight 1 (no case folding).
uint32_t      SndCategoryPack(const char* name);
CSndCategory* SndCategoryGet(uint32_t id);
CSndCategory* SndCategoryFind(uint32_t id);
void          SndCategoryUpdateLimits();
void          SndCategoryDestroyAll();
