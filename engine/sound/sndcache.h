// Sound file cache: one entry per sound file and flag group.
//
// The sound layer reaches the cache through these calls; the cache creates
// the sound objects of its entries (SndSoundCreate) and starts them through
// CSound::Play, CSound::StartStream and CSound::StartScript. All game thread.
#pragma once
#include "engine/sound/SndDevice.h"
#include "engine/sound/sndthread.h"

#include <cstdint>

class CSound;
class CSoundHandle;

// One cache entry, as its sounds see it.
class CSndCache {
public:
    virtual void                 AddSound(CSound* sound)    = 0;
    virtual void                 RemoveSound(CSound* sound) = 0;
    virtual void                 ReleaseStreamBytes()       = 0;
    virtual const SndWaveFormat* GetFormat()                = 0;
    virtual const wchar_t*       GetName()                  = 0;
    virtual uint32_t             GetFlags()                 = 0;
    // A device sound on the entry's decoded data, or null.
    virtual SndDeviceSound* CreateDeviceSound() = 0;
    virtual HDecodeTask     CreateDecodeTask()  = 0;
    // True once the task is ready; *sound is then its device sound (may be null).
    virtual bool  PollDecodeTask(HDecodeTask task, SndDeviceSound** sound) = 0;
    virtual void  MarkUnloaded()                                           = 0;
    virtual void  AddStreamBytes()                                         = 0;
    virtual void  SetAnalyseTime(uint32_t ms)                              = 0;
    virtual float GetLevel()                                               = 0;
    virtual bool  HasScript()                                              = 0;

protected:
    ~CSndCache() = default;
};

// Finds or loads the entry of name and makes a sound object for it with the
// handle object (may be null).
void SndCachePlay(const wchar_t* name, CSoundHandle* handle, uint32_t flags, const SndPlayInfo& info);
void SndCacheUpdatePending();
void SndCacheTrim();
// The budget from the machine's physical memory: below 272 MiB 16 MiB, below
// 400 MiB 32 MiB, else 64 MiB.
void     SndCacheSetBudget();
void     SndCacheSetBudgetForMemory(uint32_t physicalMb);
uint32_t SndCacheGetBudget();
// Test seam: the budget in bytes.
void SndCacheSetBudgetForTest(uint32_t bytes);
// Test seam: whether an entry has sounds waiting for its data.
bool SndCacheIsPendingForTest();
void SndCacheDropForRestart();
void SndCacheShutdown();
// CSound::RefreshVolume(type) for every sound of every entry.
void     SndCacheRefreshVolumes(uint32_t type);
uint32_t SndCacheGetBytes();
uint32_t SndCacheGetDecodedCount();
