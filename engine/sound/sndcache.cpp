// The sound file cache: one entry per sound file and flag group.
//
// An entry opens its file through the file layer, recognises a compiled sound
// script, decodes a small file once into a master device sound that every
// play duplicates, or marks a large one for streaming; idle entries (no
// sounds) wait in least-recently-idle order and are destroyed while the
// cache's bytes are at or above the budget. All game thread.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/sndfilter.h"

#include "base/os/win32/OsLibrary.h"
#include "base/rtl/File.h"
#include "base/rtl/Hash.h"
#include "base/rtl/List.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/services/Riff.h"

#include <new>

namespace {

// SndCachePlay finds or makes an entry, gives it a sound and calls Update at once. An entry that
// still waits for its file, its decode or a stream's first buffer stays on s_pending, and
// SndCacheUpdatePending calls Update on it again. Update and Load take the entry from open file to
// locked data, then to a script, a decoded master or a stream. AddSound and RemoveSound take the
// entry off and on s_lru, the list SndCacheTrim deletes from. s_cacheBytes is the sum of the
// entries' m_cacheBytes, so each change has to be made to both.
constexpr uint32_t CACHE_NAME_CHARS  = 260;
// Only these flags tell two entries of one file apart. The entry takes its other flags from the
// play that created it, and later plays that match share them.
constexpr uint32_t CACHE_KEY_FLAGS   = SND_FLAG_PAN | SND_FLAG_FREQUENCY | SND_FLAG_3D;
constexpr uint8_t  CACHE_SCRIPT_TYPE = 8;

// A lookup key that borrows its name pointer. The hash leaves the flags out, so entries of one
// name with different flags hash alike and operator== has to separate them.
struct CacheKey {
    const wchar_t* name;
    uint32_t       flags;
    uint32_t       GetHash() const { return StrHashI(name); }
};

}  // namespace

class CSndCacheImp final : public CSndCache {
public:
    THashLink<CSndCacheImp> m_hashLink;
    TList<CSound>           m_sounds;
    TLink<CSndCacheImp>     m_pendingLink;
    TLink<CSndCacheImp>     m_lruLink;
    HFile                   m_file                   = nullptr;
    // 0 once loading has failed or MarkUnloaded was called. CreateDeviceSound then returns null
    // and Update no longer tries to load.
    int32_t                 m_usable                 = 1;
    SndWaveFormat           m_format                 = {};
    uint32_t                m_flags                  = 0;
    SndDeviceSound*         m_master                 = nullptr;
    // This entry's share of s_cacheBytes; the destructor subtracts exactly this amount.
    uint32_t                m_cacheBytes             = 0;
    HSndScriptCode          m_script                 = nullptr;
    // Locked view of m_file, so the file must stay open while this is set. A streaming entry keeps
    // it until it is destroyed, because CreateDecodeTask passes it to every new task.
    const void*             m_data                   = nullptr;
    uint32_t                m_dataSize               = 0;
    // Filled in by the decode poll, and the amount that AddStreamBytes and ReleaseStreamBytes
    // charge and give back.
    uint32_t                m_bufferSize             = 0;
    HDecodeTask             m_task                   = nullptr;
    SndLevelFilter*         m_filter                 = nullptr;
    SndLevelFilter*         m_filterReading          = nullptr;
    float                   m_level                  = 0.0f;
    wchar_t                 m_name[CACHE_NAME_CHARS] = {};

    CSndCacheImp() : m_sounds(RtlMemberOffset(&CSound::m_entryLink)) {}
    virtual ~CSndCacheImp();

    void                 AddSound(CSound* sound) override;
    void                 RemoveSound(CSound* sound) override;
    void                 ReleaseStreamBytes() override;
    const SndWaveFormat* GetFormat() override { return &m_format; }
    const wchar_t*       GetName() override { return m_name; }
    uint32_t             GetFlags() override { return m_flags; }
    SndDeviceSound*      CreateDeviceSound() override;
    HDecodeTask          CreateDecodeTask() override;
    bool                 PollDecodeTask(HDecodeTask task, SndDeviceSound** sound) override;
    void                 MarkUnloaded() override { m_usable = 0; }
    void                 AddStreamBytes() override;
    void                 SetAnalyseTime(uint32_t ms) override;
    float                GetLevel() override { return m_level; }
    bool                 HasScript() override { return m_script != nullptr; }

    // Both sides are masked because Load may add SND_FLAG_STREAMING to m_flags; an unmasked
    // compare would then miss the entry on the next play.
    bool operator==(const CacheKey& key) const {
        return !StrCmpI(m_name, key.name) && (m_flags & CACHE_KEY_FLAGS) == (key.flags & CACHE_KEY_FLAGS);
    }
    void UnlockData();
    void Load();
    void Update();

    static void* operator new(size_t bytes);
    static void  operator delete(void* block);
};

namespace {

// Entries and their lists: until SndCacheShutdown.
CBlockPool                         s_entryPool;
THashTable<CSndCacheImp, CacheKey> s_entries;
TList<CSndCacheImp>                s_pending(RtlMemberOffset(&CSndCacheImp::m_pendingLink));
TList<CSndCacheImp>                s_lru(RtlMemberOffset(&CSndCacheImp::m_lruLink));
uint32_t                           s_cacheBytes;
uint32_t                           s_budget = 0x1000000;

// The table is set up on first use, so code that may run before any play must go through here and
// not through s_entries.
THashTable<CSndCacheImp, CacheKey>& Entries() {
    if (s_entries.SlotCount() < 2)
        s_entries.Initialize(RtlMemberOffset(&CSndCacheImp::m_hashLink));
    return s_entries;
}

void AddBytes(CSndCacheImp* e, uint32_t bytes) {
    e->m_cacheBytes += bytes;
    s_cacheBytes += bytes;
}

}  // namespace

void* CSndCacheImp::operator new(size_t bytes) { return s_entryPool.Alloc((uint32_t)bytes, "CSndCacheImp"); }
void CSndCacheImp::operator delete(void* block) { s_entryPool.Free(block); }

// The entry must have no sounds left. It takes itself out of the table and both lists, so callers
// can simply delete it.
CSndCacheImp::~CSndCacheImp() {
    ASSERT(!m_sounds.Head());
    if (m_master)
        SndGetDevice()->ReleaseSound(m_master);
    ASSERT(s_cacheBytes >= m_cacheBytes);
    s_cacheBytes -= m_cacheBytes;
    // The view is unlocked before m_file is closed, since FileUnlock needs the handle.
    if (m_data) {
        ASSERT(m_file);
        UnlockData();
    }
    HandleCloseSafe(m_script);
    HandleCloseSafe(m_file);
    HandleCloseSafe(m_task);
    if (m_filter)
        m_filter->Release();
    if (m_filterReading)
        m_filterReading->Release();
    if (s_entries.IsLinked(this))
        s_entries.Unlink(this);
    m_pendingLink.Unlink();
    m_lruLink.Unlink();
}

void CSndCacheImp::UnlockData() {
    if (m_data)
        FileUnlock(m_file, m_data);
    m_data     = nullptr;
    m_dataSize = 0;
}

// An entry with a sound must not be on s_lru, or SndCacheTrim could delete it while in use.
void CSndCacheImp::AddSound(CSound* sound) {
    m_sounds.Link(sound, LIST_LINK_BEFORE, nullptr);
    m_lruLink.Unlink();
}

// When the last sound leaves, the entry goes to the tail of s_lru; trimming starts at the head, so
// the entry that has been idle longest goes first.
void CSndCacheImp::RemoveSound(CSound* sound) {
    m_sounds.Unlink(sound);
    if (!m_sounds.Head())
        s_lru.Link(this, LIST_LINK_BEFORE, nullptr);
}

SndDeviceSound* CSndCacheImp::CreateDeviceSound() {
    if (!m_usable || !m_master)
        return nullptr;
    ASSERT(!(m_flags & SND_FLAG_STREAMING));
    SndDevice*      device = SndGetDevice();
    SndDeviceSound* sound  = device->DuplicateSound(m_master);
    if (sound)
        return sound;
    // When the master cannot be duplicated it is given up, and its bytes leave both totals
    // together; clearing m_cacheBytes keeps the destructor from subtracting them again.
    device->ReleaseSound(m_master);
    ASSERT(s_cacheBytes >= m_cacheBytes);
    s_cacheBytes -= m_cacheBytes;
    m_cacheBytes = 0;
    m_master     = nullptr;
    return nullptr;
}

HDecodeTask CSndCacheImp::CreateDecodeTask() {
    return SndDecodeCreateTask(m_file, m_data, m_dataSize, m_flags, m_filter);
}

// The poll gets the address of a local copy, so a change it makes to the handle does not reach the
// caller's variable. Buffer size and format are written straight into the entry.
bool CSndCacheImp::PollDecodeTask(HDecodeTask task, SndDeviceSound** sound) {
    HDecodeTask handle = task;
    return SndDecodePollTask(&handle, sound, &m_bufferSize, &m_format);
}

void CSndCacheImp::AddStreamBytes() { AddBytes(this, m_bufferSize); }

void CSndCacheImp::ReleaseStreamBytes() {
    ASSERT(s_cacheBytes >= m_bufferSize);
    ASSERT(m_cacheBytes >= m_bufferSize);
    s_cacheBytes -= m_bufferSize;
    m_cacheBytes -= m_bufferSize;
}

void CSndCacheImp::SetAnalyseTime(uint32_t ms) {
    if (m_filter)
        m_filter->SetReadStep(ms);
    if (m_filterReading)
        m_filterReading->GetLevel(&m_level);
}

// The file's data are read: a script, data to decode or stream, or nothing.
void CSndCacheImp::Load() {
    uint32_t size = 0;
    m_data        = FileLock(m_file, &size);
    m_dataSize    = size;
    if (RiffGetType(size, m_data) == CACHE_SCRIPT_TYPE) {
        // The RIFF reads the locked view in place, so it has to be closed before UnlockData. A
        // script entry needs no file afterwards and is charged the file's size, even if no script
        // code came out of it.
        HRiff riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, size, m_data);
        if (riff) {
            m_script = SndScriptCreateCode(m_name, riff);
            HandleClose(riff);
        }
        AddBytes(this, size);
        UnlockData();
        HandleClose(m_file);
        m_file = nullptr;
        if (!m_script)
            m_usable = 0;
        return;
    }
    uint32_t type = m_flags & SND_FLAG_TYPE_MASK;
    // Looping sounds, music and dialogue are loaded regardless of load. Others need an audible
    // type volume and a free decode slot: with a volume of 0.005 the file is closed again and no
    // master is made.
    bool     load = (m_flags & SND_FLAG_LOOPING) || type == SND_TYPE_MUSIC || type == SND_TYPE_DIALOGUE ||
                (SndGetVolume(type) >= 0.01f && SndDecodeGetDecodingCount() < SndGetQualityRow().decodedEntryLimit);
    if (load && m_data && size) {
        if (m_flags & SND_FLAG_ANALYSE) {
            // Both pointers name one filter, hence the second reference; the destructor releases
            // each. The filter must exist before the decode task, which is given it.
            m_filter        = SndFilterCreate(0);
            m_filterReading = m_filter;
            m_filterReading->AddRef();
        }
        // A streaming entry returns with file and view still open, because its sounds create their
        // own decode tasks from them.
        if (SndDecodeShouldStream(m_data, size, m_flags)) {
            m_flags |= SND_FLAG_STREAMING;
            return;
        }
        m_task = SndDecodeCreateTask(m_file, m_data, size, m_flags, m_filter);
        if (m_task)
            return;
    }
    UnlockData();
    HandleClose(m_file);
    m_file = nullptr;
}

void CSndCacheImp::Update() {
    // Loading is tried only while the entry has no result yet. An early return leaves the entry on
    // s_pending, so the next pass resumes here.
    if (!m_master && !m_script && !(m_flags & SND_FLAG_STREAMING) && m_usable) {
        if (!m_task) {
            // No task and no file means the open failed or an earlier Load closed the file without
            // a result, so there is nothing left to wait for.
            if (!m_file) {
                m_usable = 0;
            } else if (!FileIsReady(m_file)) {
                return;
            } else {
                Load();
            }
        }
        // Not an else branch: a task that Load has just created is polled in the same call.
        if (m_task) {
            SndDeviceSound* sound = nullptr;
            if (!SndDecodePollTask(&m_task, &sound, &m_bufferSize, &m_format))
                return;
            // A finished task with a null sound makes the entry unusable. File and view are
            // dropped either way, since a decoded master no longer needs them.
            m_master = sound;
            m_usable = sound ? 1 : 0;
            AddBytes(this, m_bufferSize);
            UnlockData();
            HandleCloseSafe(m_file);
            m_file = nullptr;
        }
    }

    bool    waiting = false;
    CSound* next;
    for (CSound* s = m_sounds.Head(); s; s = next) {
        // The next sound is fetched first because SndSoundDestroy may remove s from the list.
        // Sounds that already have a device sound or script context, or are virtual, are passed
        // over, so repeated updates do not start them twice.
        next = m_sounds.Next(s);
        if (s->GetDeviceSound() || s->GetScriptContext() || s->IsVirtual())
            continue;
        // A stream plays once its task has delivered the first buffer.
        if ((m_flags & SND_FLAG_STREAMING) && !s->StartStream()) {
            waiting = true;
            continue;
        }
        if (m_script)
            s->StartScript(m_script);
        else if (!s->Play())
            SndSoundDestroy(s);
    }
    // Only streams that have not started keep the entry pending. The link test keeps an entry that
    // is already listed from being linked again.
    if (!waiting)
        m_pendingLink.Unlink();
    else if (!m_pendingLink.IsLinked())
        s_pending.Link(this, LIST_LINK_BEFORE, nullptr);
}

// --- Interface ------------------------------------------------------------------

void SndCachePlay(const wchar_t* name, CSoundHandle* handle, uint32_t flags, const SndPlayInfo& info) {
    wchar_t copy[CACHE_NAME_CHARS];
    // Lookup, hash and stored name all use this bounded copy, so an overlong name still matches
    // its own entry on the next play.
    StrCopy(copy, name, CACHE_NAME_CHARS);
    CacheKey      key = {copy, flags};
    CSndCacheImp* e   = Entries().Find(key);
    if (e) {
        // A unique sound that already has an instance is not started again, and handle is left
        // untouched.
        if ((flags & SND_FLAG_UNIQUE) && e->m_sounds.Head())
            return;
    } else {
        e          = new CSndCacheImp();
        e->m_flags = flags;
        StrCopy(e->m_name, copy, CACHE_NAME_CHARS);
        s_entries.Add(e, key.GetHash());
        uint32_t error = 0;
        e->m_file      = FileOpen(e->m_name, FILE_OPEN_READ, &error);
        // The entry of a missing file is kept with m_usable 0, so later plays find it and do not
        // try to open the file again while it lives.
        if (!e->m_file) {
            wchar_t id[16];
            LogMsg(2, L"Sound '%s' not found", SndNameForLog(e->m_name, id));
            e->m_usable = 0;
        }
        // The entry must be listed before Update runs, because Update returns early without
        // linking it when the file is not ready.
        s_pending.Link(e, LIST_LINK_BEFORE, nullptr);
    }
    SndSoundCreate(e, handle, info, flags);
    e->Update();
}

void SndCacheUpdatePending() {
    CSndCacheImp* next;
    for (CSndCacheImp* e = s_pending.Head(); e; e = next) {
        next = s_pending.Next(e);
        e->Update();
    }
}

void SndCacheTrim() {
    // Reaching the budget exactly already trims. Entries with sounds are not on s_lru, so the
    // total can stay above the budget once the idle ones are gone.
    while (s_cacheBytes >= s_budget) {
        CSndCacheImp* e = s_lru.Head();
        if (!e)
            break;
        delete e;
    }
}

void SndCacheSetBudget() {
    OsMemoryStatusRecord status;
    OsMemoryStatus(&status);
    SndCacheSetBudgetForMemory(status.totalPhysMb);
}

void SndCacheSetBudgetForMemory(uint32_t physicalMb) {
    s_budget = physicalMb < 272 ? 0x1000000 : physicalMb < 400 ? 0x2000000 : 0x4000000;
}

uint32_t SndCacheGetBudget() { return s_budget; }
void     SndCacheSetBudgetForTest(uint32_t bytes) { s_budget = bytes; }
bool     SndCacheIsPendingForTest() { return s_pending.Head() != nullptr; }

// Script entries survive with their parsed code. The others are deleted whatever the budget, so
// their sounds must be gone first.
void SndCacheDropForRestart() {
    CSndCacheImp* next;
    for (CSndCacheImp* e = Entries().Head(); e; e = next) {
        next = s_entries.Next(e);
        if (!e->m_script)
            delete e;
    }
}

void SndCacheShutdown() {
    // Each delete unlinks the entry from the table, which is what moves Head on. The destructors
    // must all have run before FreeAll takes the pool's memory back.
    while (CSndCacheImp* e = Entries().Head())
        delete e;
    s_entryPool.FreeAll();
    ASSERT(!s_pending.Head());
    ASSERT(!s_lru.Head());
    s_cacheBytes = 0;
}

void SndCacheRefreshVolumes(uint32_t type) {
    for (CSndCacheImp* e = Entries().Head(); e; e = s_entries.Next(e)) {
        for (CSound* s = e->m_sounds.Head(); s; s = e->m_sounds.Next(s))
            s->RefreshVolume(type);
    }
}

uint32_t SndCacheGetBytes() { return s_cacheBytes; }
uint32_t SndCacheGetDecodedCount() { return SndDecodeGetDecodingCount(); }
