// Sound objects and categories.
//
// A sound object is one playing instance of a cache entry. Sounds that hold
// or wait for a voice sit in the active queue, keyed so that the least
// important one is on top (it is the one stolen above 256 sounds); scripted
// sounds sit in the script queue by due time. Looping 3D sounds take part in
// the periodic voice allocation: per category, the nearest ones up to the
// category's limit are real, the others virtual (no device sound). Started
// one-shot sounds are checked for their end one live sound per frame.
//
// Categories add their volume to their sounds and limit how many play at
// once, between MinSounds and MaxSounds as the voices fill; they come from
// the category init file, a text profile with one section per category.
#include "engine/sound/SndPrivate.h"

#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Log.h"
#include "base/services/Profile.h"
#include "base/rtl/Str.h"

#include <algorithm>
#include <cmath>

namespace {

// Active-queue keys: compared unsigned, the largest on top.
enum : uint32_t {
    // Cast to unsigned, -1 is the largest value, so KEY_OTHER comes to the top and is stolen
    // first, and KEY_LOOPING last. Rank expresses the same order the other way up: the key is
    // -(rank + 1), so dialogue is rank 5 and key -6. The two must change together.
    KEY_LOOPING   = (uint32_t)-7,
    KEY_DIALOGUE  = (uint32_t)-6,
    KEY_MUSIC     = (uint32_t)-5,
    KEY_INTERFACE = (uint32_t)-4,
    KEY_IMPORTANT = (uint32_t)-3,
    KEY_EFFECTS   = (uint32_t)-2,
    KEY_OTHER     = (uint32_t)-1,
};

uint32_t TypeOf(uint32_t flags) { return flags & SND_FLAG_TYPE_MASK; }

// Looping is tested before the type, so a looping effect gets the looping key. SND_FLAG_IMPORTANT
// counts just for the types that the switch lets through.
uint32_t QueueKey(uint32_t flags) {
    if (flags & SND_FLAG_LOOPING)
        return KEY_LOOPING;
    switch (TypeOf(flags)) {
    case SND_TYPE_DIALOGUE: return KEY_DIALOGUE;
    case SND_TYPE_MUSIC: return KEY_MUSIC;
    case SND_TYPE_INTERFACE: return KEY_INTERFACE;
    default: break;
    }
    if (flags & SND_FLAG_IMPORTANT)
        return KEY_IMPORTANT;
    return TypeOf(flags) == SND_TYPE_EFFECTS ? KEY_EFFECTS : KEY_OTHER;
}

// Higher means more worth keeping. Play compares ranks to decide whether a new sound may take the
// place of the queue's top.
uint32_t Rank(uint32_t flags) {
    if (flags & SND_FLAG_LOOPING)
        return 6;
    switch (TypeOf(flags)) {
    case SND_TYPE_DIALOGUE: return 5;
    case SND_TYPE_MUSIC: return 4;
    case SND_TYPE_INTERFACE: return 3;
    default: break;
    }
    if (flags & SND_FLAG_IMPORTANT)
        return 2;
    return TypeOf(flags) == SND_TYPE_EFFECTS ? 1 : 0;
}

// Takes 64 bits so that a sum of several volumes cannot overflow before it is limited. Positive
// values become 0, which is full volume.
int32_t ClampMillibels(int64_t v) { return v > 0 ? 0 : (v < SND_MIN_MILLIBELS ? SND_MIN_MILLIBELS : (int32_t)v); }

}  // namespace

// SndSoundCreate puts a sound into the active queue. StartScript moves it to the script queue, and
// MakeVirtual takes it out of the active queue while the allocation list still holds it. The queue
// and list nodes are members, and the loops that delete a queue's top until it is empty rely on a
// sound leaving its queues when it is deleted.
class CSoundImp final : public CSound {
public:
    CPrioritySize     m_activeNode;
    CPriorityTime     m_scriptNode;
    TLink<CSoundImp>  m_checkLink;
    TLink<CSoundImp>  m_allocLink;
    TLink<CSoundImp>  m_envelopeLink;
    SndPlayInfo       m_info;
    float             m_distanceSq   = 0.0f;
    // Points both ways with CSoundHandle::m_sound. Whichever side goes first must clear the
    // other's pointer.
    CSoundHandle*     m_handle       = nullptr;
    // Null for a scripted sound, for a stream that is not decoded yet and for a virtual sound that
    // is not streamed, so each use needs a test.
    SndDeviceSound*   m_buffer       = nullptr;
    HSndScriptContext m_context      = nullptr;
    CSndCache*        m_entry        = nullptr;
    uint32_t          m_startTime    = 0;
    uint32_t          m_envelopeTime = 0;
    uint32_t          m_analyseTime  = 0;
    HDecodeTask       m_task         = nullptr;
    int32_t           m_virtual      = 0;
    SndEnvSoundProps  m_props;
    CSndCategory*     m_category     = nullptr;
    int32_t           m_envNextTest  = 0;
    float             m_envOcclusion = 1.0f;

    ~CSoundImp() override;
    void              Detach() override;
    void              SetPosition(const SndVector& position) override;
    void              SetVolume(float volume) override;
    HSndScriptContext GetScriptContext() override { return m_context; }
    SndDeviceSound*   GetDeviceSound() override { return m_buffer; }
    int32_t           GetVolume() override { return m_info.totalVolume; }
    int32_t           GetOwnVolume() override { return m_info.ownVolume; }
    bool              IsVirtual() override { return m_virtual != 0; }
    bool              StartStream() override;
    bool              Play() override;
    bool              IsAlive() override;
    void              StartScript(HSndScriptCode code) override;
    void              RefreshVolume(uint32_t type) override;
    int32_t           GetScriptVolume() override { return m_context ? SndScriptGetVolume(m_context) : 0; }
    float             GetLevel() override;
    void              ResetScript() override;

    void UpdateTotal();
    void SendEnvironment();
    void MakeVirtual();
    void MakeReal();
    void StepEnvelopes();

    static void* operator new(size_t bytes);
    static void  operator delete(void* block);
};

namespace {

// Sound objects: until SndShutdown (the pools are released there).
CBlockPool                          s_soundPool;
CBlockPool                          s_handlePool;
TPriQueue<CSoundImp, CPrioritySize> s_activeSounds(PRIQUEUE_OFFSET(CSoundImp, m_activeNode));
TPriQueue<CSoundImp, CPriorityTime> s_scriptQueue(PRIQUEUE_OFFSET(CSoundImp, m_scriptNode));
TList<CSoundImp>                    s_checkSnd(RtlMemberOffset(&CSoundImp::m_checkLink));
TList<CSoundImp>                    s_allocSounds(RtlMemberOffset(&CSoundImp::m_allocLink));
TList<CSoundImp>                    s_envelopeSounds(RtlMemberOffset(&CSoundImp::m_envelopeLink));
// Counts sounds that have both SND_FLAG_STREAMING and a device sound: StartStream adds one, the
// destructor takes it off.
uint32_t                            s_streamCount;
TArray<CSoundImp*>                  s_candidates;

SndDevice* Device() { return SndGetDevice(); }

void SetQueueKey(CSoundImp* s) {
    uint32_t key = QueueKey(s->m_info.flags);
    if (key == s->m_activeNode.m_size)
        return;
    // The queue orders by m_size, so a queued sound has to leave it before the key changes and
    // come back afterwards; changing it in place would break the order.
    bool queued = s->m_activeNode.IsLinked();
    if (queued)
        s_activeSounds.Remove(s);
    s->m_activeNode.m_size = key;
    if (queued)
        s_activeSounds.Add(s);
}

}  // namespace

void* CSoundImp::operator new(size_t bytes) { return s_soundPool.Alloc((uint32_t)bytes, "CSoundImp"); }
void CSoundImp::operator delete(void* block) { s_soundPool.Free(block); }
void* CSoundHandle::operator new(size_t bytes) { return s_handlePool.Alloc((uint32_t)bytes, "CSoundHandle"); }
void CSoundHandle::operator delete(void* block) { s_handlePool.Free(block); }

// The game closed its last handle: a looping or scripted sound stops at once,
// any other plays to its end.
CSoundHandle::~CSoundHandle() {
    CSound* sound = m_sound;
    // Null when the sound ended before its handle was closed; its destructor or Detach cleared the
    // pointer.
    if (!sound)
        return;
    CSoundImp* s = (CSoundImp*)sound;
    if (s->m_context || (s->m_info.flags & SND_FLAG_LOOPING))
        SndSoundDestroy(s);
    else
        s->Detach();
}

// --- Volume and audibility --------------------------------------------------

int32_t SndCalcVolume(const SndPlayInfo& info) {
    if (SndIsSilencedByFocus())
        return SND_MIN_MILLIBELS;
    // Summed wide: a category volume comes from a file and may be any number.
    int64_t v = (int64_t)SndGetTypeVolume(TypeOf(info.flags)) + info.ownVolume + info.volume;
    // An unknown category id counts with the default category's volume. The limits apply to the
    // sum alone, so a category of +300 can make up part of a type at -500, giving -200.
    if (info.flags & SND_FLAG_CATEGORY)
        v += SndCategoryFind(info.category)->GetVolume();
    return ClampMillibels(v);
}

bool SndIsAudible(const SndPlayInfo& info, float* distanceSq) {
    if (!(info.flags & SND_FLAG_3D))
        return true;
    const SndVector& l  = SndGetListenerPosition();
    float            dx = info.position.x - l.x, dy = info.position.y - l.y, dz = info.position.z - l.z;
    // Compared as squares, which saves the root. The scale must therefore be squared as well: a
    // distanceScale of 2 multiplies the limit by 4.
    float            d = dx * dx + dy * dy + dz * dz;
    // Written just for 3D sounds; for others the function has already returned and the caller's
    // value is untouched.
    if (distanceSq)
        *distanceSq = d;
    float limit = SndGetCullDistanceSq();
    if ((info.flags & SND_FLAG_DISTANCE) && info.distanceScale != 0.0f)
        limit *= info.distanceScale * info.distanceScale;
    return d < limit;
}

// --- Creation and destruction -----------------------------------------------

CSound* SndSoundCreate(CSndCache* entry, CSoundHandle* handle, const SndPlayInfo& info, uint32_t flags) {
    ASSERT(entry);
    CSoundImp* s    = new CSoundImp();
    s->m_entry      = entry;
    s->m_info       = info;
    // The flags parameter replaces the flags that came with info.
    s->m_info.flags = flags;
    if (handle) {
        handle->m_sound = s;
        s->m_handle     = handle;
    }
    entry->AddSound(s);

    SndPlayInfo& i = s->m_info;
    // From here on every sound has a category, so the volume sum, the limits and the effects level
    // need no case without one.
    if (!(i.flags & SND_FLAG_CATEGORY)) {
        i.flags |= SND_FLAG_CATEGORY;
        i.category = SND_CATEGORY_DEFAULT;
    }
    // A volume given without its flag is ignored.
    if (!(i.flags & SND_FLAG_VOLUME))
        i.volume = 0;
    // Links the sound for SndSoundStepEnvelopes. Stepping by zero takes the starting values now,
    // so the sound does not begin with the caller's values and jump at the first real step.
    if (i.flags & (SND_FLAG_ANALYSE | SND_FLAG_ENVELOPES)) {
        s_envelopeSounds.Link(s, LIST_LINK_BEFORE, nullptr);
        if ((i.flags & SND_FLAG_FREQUENCY_ENVELOPE) && i.frequencyEnvelope.m_keys.Count())
            i.frequencyScale = i.frequencyEnvelope.Step(0);
        if ((i.flags & SND_FLAG_PAN_ENVELOPE) && i.panEnvelope.m_keys.Count())
            i.pan = i.panEnvelope.Step(0);
        if ((i.flags & SND_FLAG_VOLUME_ENVELOPE) && i.volumeEnvelope.m_keys.Count())
            i.volume = i.volumeEnvelope.Step(0);
    }
    s->m_category = SndCategoryFind(i.category);
    // A sound without a type takes its category's. This must come before UpdateTotal and
    // SetQueueKey, which both read the type from the flags.
    if (!TypeOf(i.flags))
        i.flags |= (uint32_t)s->m_category->GetSoundType() & SND_FLAG_TYPE_MASK;
    s->UpdateTotal();
    // The key is set before the sound enters the queue, so it is sorted in at its right place.
    SetQueueKey(s);
    s_activeSounds.Add(s);
    return s;
}

CSoundImp::~CSoundImp() {
    if (m_handle)
        m_handle->m_sound = nullptr;
    // The flag is set as soon as decoding starts, but the counts are raised when the device sound
    // arrives. Testing both keeps a stream dropped in between from lowering counts it never
    // raised.
    if ((m_info.flags & SND_FLAG_STREAMING) && m_buffer) {
        m_entry->ReleaseStreamBytes();
        --s_streamCount;
    }
    m_entry->RemoveSound(this);
    if (m_buffer)
        Device()->ReleaseSound(m_buffer);
    // Set just for sounds that Play counted. A sound that was refused, or a looping 3D sound,
    // which Play returns for earlier, must not lower the category's number.
    if (m_info.flags & SND_FLAG_COUNTED) {
        ASSERT(m_category->GetNumPlaying());
        m_category->RemovePlaying();
    }
    HandleCloseSafe(m_context);
    HandleCloseSafe(m_task);
}

void SndSoundDestroy(CSound* sound) { delete (CSoundImp*)sound; }

void SndSoundDestroyAll() {
    while (s_scriptQueue.Count())
        delete s_scriptQueue.Top();
    while (s_activeSounds.Count())
        delete s_activeSounds.Top();
    // What is left by now are the virtual sounds, which sit in neither queue.
    while (CSoundImp* s = s_allocSounds.Head())
        delete s;
    s_streamCount = 0;
    s_candidates.SetCount(0);
}

// Scripted sounds survive a restart and begin their scripts again; the others are deleted. The
// scripts are reset first, which closes their children's handles while the children still exist.
void SndSoundResetForRestart() {
    for (uint32_t i = 0; i < s_scriptQueue.Count(); ++i)
        s_scriptQueue[i]->ResetScript();
    while (s_activeSounds.Count())
        delete s_activeSounds.Top();
    while (CSoundImp* s = s_allocSounds.Head())
        delete s;
}

void SndSoundAssertNoneWaiting() { ASSERT(!s_checkSnd.Head()); }

// --- Operations -------------------------------------------------------------

void CSoundImp::UpdateTotal() {
    int32_t total = SndCalcVolume(m_info);
    if (m_context)
        total = ClampMillibels((int64_t)total + GetScriptVolume());
    // The total is kept even without a device sound, and the device is called just when it
    // changes.
    if (total == m_info.totalVolume)
        return;
    m_info.totalVolume = total;
    if (m_buffer)
        Device()->SetVolume(m_buffer, total);
}

void CSoundImp::SendEnvironment() {
    SndEnvSoundProperties(m_info.position, m_category->GetEffects(), &m_props, &m_envOcclusion, &m_envNextTest);
    if (m_buffer)
        Device()->SetSoundEaxProperties(m_buffer, &m_props);
}

// Parts the sound from its handle without stopping it. Clearing both pointers keeps either side
// from reaching the other after it is gone.
void CSoundImp::Detach() {
    if (m_handle)
        m_handle->m_sound = nullptr;
    m_handle = nullptr;
}

void CSoundImp::SetPosition(const SndVector& p) {
    if (!(m_info.flags & SND_FLAG_MOVING))
        return;
    const SndVector& o  = m_info.position;
    float            dx = p.x - o.x, dy = p.y - o.y, dz = p.z - o.z;
    // Small moves are ignored, but they are measured from the last accepted position and so add
    // up. With a threshold of 4 (distance 2), a first step of 1 gives 1 and is dropped; a second
    // one in the same direction gives 4 and is taken.
    if (dx * dx + dy * dy + dz * dz < SndGetQualityRow().moveThresholdSq)
        return;
    m_info.position = p;
    // The distance to the listener decides which looping sounds are real, so a move can change the
    // choice.
    SndSetAllocationNeeded();
    if (m_buffer)
        Device()->Set3dPosition(m_buffer, p);
    if (m_context)
        SndScriptSetPosition(m_context, p);
}

void CSoundImp::SetVolume(float volume) {
    // Kept apart from m_info.volume, which the volume envelope writes, so neither overwrites the
    // other.
    m_info.ownVolume = ToMillibels(volume);
    UpdateTotal();
    if (m_context)
        SndScriptSetVolume(m_context, volume);
}

void CSoundImp::RefreshVolume(uint32_t type) {
    if (TypeOf(m_info.flags) == type)
        UpdateTotal();
}

// Virtual and scripted sounds are not in the active queue and are passed over here; MakeReal
// brings a virtual sound's total up to date.
void SndSoundRefreshAll() {
    for (uint32_t i = 0; i < s_activeSounds.Count(); ++i)
        s_activeSounds[i]->UpdateTotal();
}

float CSoundImp::GetLevel() {
    if (m_context)
        return SndScriptGetLevel(m_context);
    return m_entry ? m_entry->GetLevel() : 0.0f;
}

void CSoundImp::ResetScript() {
    if (m_context)
        SndScriptReset(m_context);
}

// A virtual sound counts as alive though it plays nothing, and a scripted one until its script
// ends and the sound is deleted.
bool CSoundImp::IsAlive() { return m_virtual || m_context || (m_buffer && Device()->IsPlaying(m_buffer)); }

// The sound must be in the active queue. It frees its place there but stays in the allocation
// list, from which SndAllocateVoices can bring it back. A stream keeps its device sound.
void CSoundImp::MakeVirtual() {
    m_virtual = 1;
    s_activeSounds.Remove(this);
    if (m_buffer && !(m_info.flags & SND_FLAG_STREAMING)) {
        Device()->ReleaseSound(m_buffer);
        m_buffer = nullptr;
    }
}

void CSoundImp::MakeReal() {
    m_virtual = 0;
    s_activeSounds.Add(this);
    if (m_buffer) {
        Device()->IsPlaying(m_buffer);
        return;
    }
    m_buffer = m_entry->CreateDeviceSound();
    if (!m_buffer)
        return;
    // Volumes may have changed while the sound was virtual, so the total is computed again before
    // the device gets m_info.
    UpdateTotal();
    SendEnvironment();
    SndSetAllocationNeeded();
    Device()->Play(&m_info, m_entry->GetFormat(), m_buffer);
}

// --- Starting ---------------------------------------------------------------

bool CSoundImp::Play() {
    ASSERT(m_category);
    uint32_t now = SndNow();
    m_startTime = m_envelopeTime = m_analyseTime = now;
    // A sound with more than one channel is played without a position. This comes first because
    // the tests below depend on SND_FLAG_3D: a looping stereo sound goes through the ordinary
    // start, not the allocation.
    if ((m_info.flags & (SND_FLAG_3D | SND_FLAG_MOVING)) && m_entry->GetFormat()->channels > 1)
        m_info.flags &= ~(SND_FLAG_3D | SND_FLAG_MOVING);
    // Takes no device sound and is not counted in its category here. It waits as virtual until
    // SndAllocateVoices finds it near enough.
    if ((m_info.flags & SND_FLAG_3D) && (m_info.flags & SND_FLAG_LOOPING)) {
        s_allocSounds.Link(this, LIST_LINK_BEFORE, nullptr);
        MakeVirtual();
        return true;
    }
    if ((m_info.flags & SND_FLAG_3D) && !(m_info.flags & SND_FLAG_STREAMING) && !SndIsAudible(m_info, nullptr))
        return false;
    // The queue already contains this sound, so the top may be the sound itself, in which case
    // nothing less important is there. Otherwise the new sound needs a strictly higher rank:
    // dialogue (5) removes an effect (1), but an effect does not remove another effect.
    if (s_activeSounds.Count() >= SND_MAX_ACTIVE_SOUNDS) {
        CSoundImp* top = s_activeSounds.Top();
        if (top == this || Rank(m_info.flags) <= Rank(top->m_info.flags))
            return false;
        delete top;
    }
    // Checked after the steal, so a stolen sound of the same category has already given back its
    // place.
    if (m_category->GetNumPlaying() >= m_category->GetLimit())
        return false;
    // A streamed entry's device sound comes from StartStream; other entries create theirs here.
    // Either way it may be missing, and the sound is then refused.
    if (!(m_entry->GetFlags() & SND_FLAG_STREAMING)) {
        ASSERT(!m_buffer);
        m_buffer = m_entry->CreateDeviceSound();
    }
    if (!m_buffer)
        return false;
    m_info.flags |= SND_FLAG_COUNTED;
    m_category->AddPlaying();
    // A looping sound has no end of its own to look for.
    if (!(m_info.flags & SND_FLAG_LOOPING))
        s_checkSnd.Link(this, LIST_LINK_BEFORE, nullptr);
    UpdateTotal();
    if (m_info.flags & SND_FLAG_3D) {
        SendEnvironment();
        SndSetAllocationNeeded();
    }
    Device()->Play(&m_info, m_entry->GetFormat(), m_buffer);
    return true;
}

// Called repeatedly. The first call starts the decoding, later ones poll it, and true means that
// the wait is over, not that it succeeded: after a failure m_buffer is null.
bool CSoundImp::StartStream() {
    if (!m_task) {
        ASSERT(!(m_info.flags & SND_FLAG_STREAMING));
        m_task = m_entry->CreateDecodeTask();
        m_info.flags |= SND_FLAG_STREAMING;
        return false;
    }
    SndDeviceSound* sound = nullptr;
    if (!m_entry->PollDecodeTask(m_task, &sound))
        return false;
    m_buffer = sound;
    if (!sound) {
        m_entry->MarkUnloaded();
        return true;
    }
    // Raised together with s_streamCount; the destructor lowers both under the same condition.
    m_entry->AddStreamBytes();
    ++s_streamCount;
    return true;
}

void CSoundImp::StartScript(HSndScriptCode code) {
    ASSERT(!m_buffer);
    ASSERT(!m_context);
    m_context = SndScriptCreateContext(code, m_info.position, m_info.distanceScale, m_info.flags);
    s_activeSounds.Remove(this);
    // Due at once, so the next SndSoundRunScripts gives it its first run. The time is set before
    // the sound is added because the queue sorts by it.
    m_scriptNode.m_time = SndNow();
    s_scriptQueue.Add(this);
}

// --- Per-frame steps ----------------------------------------------------------

void SndSoundCheckEnds() {
    uint32_t now = SndNow();
    while (CSoundImp* s = s_checkSnd.Head()) {
        // A sound with a duration ends by the clock, whether or not the device still plays it. The
        // unsigned difference holds across a wrap of the counter: a start at 0xFFFFFFF0 and a now
        // of 0x10 give 32 ms.
        bool alive = (s->m_info.flags & SND_FLAG_DURATION) ? now - s->m_startTime < s->m_info.duration : s->IsAlive();
        if (!alive) {
            delete s;
            continue;
        }
        // The live sound goes to the back, so the next call looks at another one. Without the
        // break, a list of live sounds would be walked for ever.
        s_checkSnd.Link(s, LIST_LINK_BEFORE, nullptr);
        break;
    }
}

void SndSoundRunScripts() {
    uint32_t now = SndNow();
    while (CSoundImp* s = s_scriptQueue.Top()) {
        // The signed difference keeps the order right when the millisecond counter wraps.
        if ((int32_t)(s->m_scriptNode.m_time - now) > 0)
            break;
        bool     changed = false;
        uint32_t delay   = SndScriptRun(s->m_context, &changed);
        if (changed)
            SndEnvQueueSound(s);
        // Zero means that the code has ended and no child or music is left.
        if (!delay) {
            delete s;
            continue;
        }
        // Due times compare by signed difference: a longer delay would be due at once.
        if (delay > (uint32_t)INT32_MAX)
            delay = (uint32_t)INT32_MAX;
        // The sound leaves the queue before its time changes, as the queue is sorted by it. now is
        // read once and the delay is at least 1, so a script does not run twice in one pass.
        s_scriptQueue.Remove(s);
        s->m_scriptNode.m_time = now + delay;
        s_scriptQueue.Add(s);
    }
}

// Decides which looping 3D sounds get a device sound. Those out of hearing become virtual straight
// away; the rest compete within their category.
void SndAllocateVoices() {
    s_candidates.SetCount(0);
    for (CSoundImp* s = s_allocSounds.Head(); s; s = s_allocSounds.Next(s)) {
        float distanceSq = 0.0f;
        if (!SndIsAudible(s->m_info, &distanceSq)) {
            if (!s->m_context && !s->m_virtual)
                s->MakeVirtual();
            continue;
        }
        s->m_distanceSq = distanceSq;
        s_candidates.Add(s);
    }
    // Groups the sounds by category with the nearest first, so the loop below can count through
    // each group in one pass.
    std::sort(s_candidates.begin(), s_candidates.end(), [](const CSoundImp* a, const CSoundImp* b) {
        if (a->m_info.category != b->m_info.category)
            return a->m_info.category < b->m_info.category;
        return a->m_distanceSq < b->m_distanceSq;
    });
    int32_t  count    = 0;
    uint32_t category = 0;
    for (uint32_t i = 0; i < s_candidates.Count(); ++i) {
        CSoundImp* s = s_candidates[i];
        // The test for the first entry is needed because the starting category 0 stands for no
        // group yet.
        if (i == 0 || s->m_info.category != category) {
            category = s->m_info.category;
            count    = 0;
        }
        // With a limit of 2 and squared distances 4, 9 and 25, the first two become or stay real
        // and the third becomes virtual. A sound that is already real takes up a place too.
        if (count < s->m_category->GetLimit()) {
            if (s->m_virtual && !s->m_context)
                s->MakeReal();
            ++count;
        } else if (!s->m_virtual && !s->m_context) {
            s->MakeVirtual();
        }
    }
}

void CSoundImp::StepEnvelopes() {
    uint32_t now = SndNow();
    uint32_t dt  = now - m_envelopeTime;
    // Returning before m_envelopeTime moves lets short frames add up: the next step that runs gets
    // the whole time since the last one.
    if (dt < SndGetQualityRow().fadePeriod || !m_buffer)
        return;
    m_envelopeTime = now;
    SndPlayInfo& i = m_info;
    if ((i.flags & SND_FLAG_VOLUME_ENVELOPE) && i.volumeEnvelope.m_keys.Count()) {
        int32_t v = i.volumeEnvelope.Step(dt);
        if (v != i.volume) {
            i.volume = v;
            UpdateTotal();
        }
        // The flag goes after the last value was applied. Once no envelope or analyse flag is
        // left, SndSoundStepEnvelopes unlinks the sound.
        if (i.volumeEnvelope.AtLastKey())
            i.flags &= ~SND_FLAG_VOLUME_ENVELOPE;
    }
    if ((i.flags & SND_FLAG_FREQUENCY_ENVELOPE) && i.frequencyEnvelope.m_keys.Count()) {
        float f = i.frequencyEnvelope.Step(dt);
        if (f != i.frequencyScale) {
            i.frequencyScale = f;
            float hz         = f * (float)m_entry->GetFormat()->samplesPerSec;
            // The scale turns into a rate, so 1.5 at 22050 Hz gives 33075. Zero or less is sent as
            // 0, since a negative float has no defined unsigned value.
            Device()->SetFrequency(m_buffer, hz > 0.0f ? (uint32_t)hz : 0);
        }
        if (i.frequencyEnvelope.AtLastKey())
            i.flags &= ~SND_FLAG_FREQUENCY_ENVELOPE;
    }
    if ((i.flags & SND_FLAG_PAN_ENVELOPE) && i.panEnvelope.m_keys.Count()) {
        float p = i.panEnvelope.Step(dt);
        if (p != i.pan) {
            i.pan = p;
            Device()->SetPan(m_buffer, p);
        }
        if (i.panEnvelope.AtLastKey())
            i.flags &= ~SND_FLAG_PAN_ENVELOPE;
    }
}

void SndSoundStepEnvelopes() {
    uint32_t   now = SndNow();
    CSoundImp* next;
    for (CSoundImp* s = s_envelopeSounds.Head(); s; s = next) {
        // Fetched before the work, because s may be unlinked below and its link then leads
        // nowhere.
        next = s_envelopeSounds.Next(s);
        if (s->m_info.flags & SND_FLAG_ENVELOPES)
            s->StepEnvelopes();
        if ((s->m_info.flags & SND_FLAG_ANALYSE) && s->IsAlive()) {
            uint32_t ms = now - s->m_analyseTime;
            // Two calls within the same millisecond would give 0; at least 1 is passed.
            s->m_entry->SetAnalyseTime(ms ? ms : 1);
            s->m_analyseTime = now;
        }
        if (!(s->m_info.flags & (SND_FLAG_ENVELOPES | SND_FLAG_ANALYSE)))
            s_envelopeSounds.Unlink(s);
    }
}

void SndSoundStepEnvironment() {
    SndEnvStepList();
    for (uint32_t i = 0; i < s_activeSounds.Count(); ++i) {
        CSoundImp* s = s_activeSounds[i];
        if (s->m_buffer)
            s->SendEnvironment();
    }
}

// A zero fade releases the device sounds with their objects at once.
void SndSoundFadeOutAll(uint32_t fadeMs) {
    if (!fadeMs)
        return;
    for (uint32_t i = 0; i < s_activeSounds.Count(); ++i) {
        CSoundImp* s = s_activeSounds[i];
        // The fade starts from the sound's present total volume.
        if (!s->m_virtual && s->m_buffer)
            SndDecodeFadeOut(s->m_buffer, fadeMs, s->m_info.totalVolume);
    }
}

uint32_t SndSoundVoicesInUse() { return s_activeSounds.Count() - s_streamCount; }
uint32_t SndSoundStreamCount() { return s_streamCount; }
uint32_t SndSoundScriptCount() { return s_scriptQueue.Count(); }

// --- Categories ---------------------------------------------------------------

namespace {

// Categories: from the init file or their first use until SndShutdown.
THashTable<CSndCategory, uint32_t> s_categories;
bool                               s_soloActive;
bool                               s_categoryDefaults = true;  // no init file read: new categories get 4/8/12

// Sets up the table on first use, told by fewer than two slots. Code that uses s_categories
// directly must have come through here first.
THashTable<CSndCategory, uint32_t>& Categories() {
    if (s_categories.SlotCount() < 2)
        s_categories.Initialize(RtlMemberOffset(&CSndCategory::m_hashLink));
    return s_categories;
}

// Letters a..z share 23 codes (j/k, q/v, x/z alike); anything else is 0.
uint32_t PackCode(char c) {
    // For example 'v' starts at 21, loses 1 for being past 'k' and 1 for reaching 'v', then 4
    // more, and ends at 15, the same as 'q' (16 less 1). The codes run from 0 to 22.
    if (c < 'a' || c > 'z')
        return 0;
    int32_t code = c - 'a';
    if (c >= 'k')
        code -= 1;
    if (c >= 'v')
        code -= 1;
    if (c == 'v')
        code -= 4;
    if (c >= 'z')
        code -= 1;
    if (c == 'z')
        code -= 1;
    return (uint32_t)code;
}

// Letters have 23 codes, so they shift by 23. Other characters use 1 and add no place, so the
// unused end of a short name leaves the id alone.
uint32_t PackWeight(char c) { return (c >= 'a' && c <= 'z') ? 23 : 1; }

void UpdateLimit(CSndCategory* c) {
    // A limit of 0 refuses new sounds of the category in Play and makes its looping 3D sounds
    // virtual at the next allocation. One solo category silences those that are not solo.
    if ((s_soloActive && !c->m_solo) || c->m_mute) {
        c->m_limit = 0;
        return;
    }
    double  span  = (double)c->m_maxSounds - (double)c->m_minSounds;
    // Lies between the two bounds: 4 and 12 with a scale of 0.5 give 8.
    int32_t value = (int32_t)std::lround((double)c->m_minSounds + span * SndGetCategoryScale());
    int64_t diff  = (int64_t)value - c->m_limit;
    // A change of one is ignored, so small swings of the scale do not start and stop sounds: from
    // 8, a value of 9 leaves 8, while 10 is taken. The difference has 64 bits because the bounds
    // come from a file.
    if (diff > 1 || diff < -1)
        c->m_limit = value;
}

void LoadFailed(const wchar_t* path) {
    uint32_t id = ExtractArchiveFileId(path, nullptr);
    if (id)
        LogMsg(2, L"Sound: Failed to load category init file %#08x", id);
    else
        LogMsg(2, L"Sound: Failed to load category init file %s", path);
    s_categoryDefaults = true;
}

void LoadSection(HProfile profile, const wchar_t* section) {
    size_t length = StrLen(section);
    // Seven characters and the terminator fill name, and SndCategoryPack uses no more than seven.
    if (length > 7) {
        LogMsg(2, L"Sound: Category name '%s' is longer than seven characters", section);
        return;
    }
    char name[8] = {};
    for (size_t i = 0; i < length; ++i)
        name[i] = section[i] < 0x80 ? (char)section[i] : '?';
    int32_t soundType = ProfileGetInt(profile, section, L"SoundType", 0, 0);
    if (soundType < 0 || soundType >= (int32_t)SND_NUM_TYPES) {
        LogMsg(2, L"Sound: Category '%s' has an invalid SoundType %d", section, soundType);
        soundType = 0;
    }
    // Returns the existing category if there is one, so a section also updates a category that was
    // in use before the file was read.
    CSndCategory* c = SndCategoryGet(SndCategoryPack(name));
    c->m_volume     = ProfileGetInt(profile, section, L"Volume", 0, 0);
    c->m_effects    = ProfileGetInt(profile, section, L"Effects", -10000, 0);
    c->m_minSounds  = ProfileGetInt(profile, section, L"MinSounds", 4, 0);
    c->m_maxSounds  = ProfileGetInt(profile, section, L"MaxSounds", 8, 0);
    // Starts at the maximum so that UpdateLimit measures its change from there: with 4 and 8 and a
    // scale of 0.8 the value is 7, one less, and the limit stays 8.
    c->m_limit      = c->m_maxSounds;
    c->m_soundType  = soundType;
    c->m_3dMode     = ProfileGetInt(profile, section, L"3DMode", 0, 0);
    c->m_solo       = ProfileGetInt(profile, section, L"Solo", 0, 0);
    c->m_mute       = ProfileGetInt(profile, section, L"Mute", 0, 0);
    // Sections read earlier keep their limits until SndCategoryUpdateLimits runs; just this
    // category is updated below.
    if (c->m_solo)
        s_soloActive = true;
    StrCopy(c->m_name, name, sizeof(c->m_name));
    UpdateLimit(c);
}

}  // namespace

uint32_t SndCategoryPack(const char* name) {
    char c[8] = {};
    for (uint32_t i = 0; i < 8 && name[i]; ++i)
        c[i] = name[i];
    uint32_t id = 0;
    // Works from the last character to the first, so the first one is the lowest digit: for "ab",
    // 'b' gives 1, then 'a' gives 0 + 23 * 1, and the id is 0x30000017. Seven letters stay below
    // 23 to the power of 7, so the sum with the base fits in 32 bits.
    for (int32_t i = 6; i >= 0; --i)
        id = (i == 6) ? PackCode(c[6]) : PackCode(c[i]) + PackWeight(c[i]) * id;
    return 0x30000000u + id;
}

// Creates a category that does not exist yet, so the result is not null. Use SndCategoryFind where
// an unknown id should not add one.
CSndCategory* SndCategoryGet(uint32_t id) {
    CSndCategory* c = Categories().Find(id);
    if (c)
        return c;
    c       = new CSndCategory();
    c->m_id = id;
    if (s_categoryDefaults) {
        c->m_minSounds = 4;
        c->m_limit     = 8;
        c->m_maxSounds = 12;
    }
    s_categories.Add(c, HashKeyU32(id));
    return c;
}

// An unknown id gives the default category, created if needed, so callers can use the result
// without a test.
CSndCategory* SndCategoryFind(uint32_t id) {
    CSndCategory* c = Categories().Find(id);
    return c ? c : SndCategoryGet(SND_CATEGORY_DEFAULT);
}

void SndCategoryUpdateLimits() {
    for (CSndCategory* c = Categories().Head(); c; c = s_categories.Next(c))
        UpdateLimit(c);
}

// Sounds keep plain pointers to their category and use them in their destructor, so they must be
// destroyed before this runs.
void SndCategoryDestroyAll() {
    while (CSndCategory* c = Categories().Head()) {
        s_categories.Unlink(c);
        delete c;
    }
    s_soloActive = false;
}

void SndLoadCategories(const wchar_t* path) {
    // Switched off before reading so that new categories take their numbers from the file; a
    // missing path or a failed load switches it back on.
    s_categoryDefaults = false;
    if (!path || !*path) {
        s_categoryDefaults = true;
        return;
    }
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, path)) {
        LoadFailed(path);
        HandleClose(profile);
        return;
    }
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t* section = ProfileSectionEnumNext(sections))
        LoadSection(profile, section);
    HandleClose(sections);
    HandleClose(profile);
}
