// Music streams.
//
// A music object moves through opening (the plug-in's stream or the music
// file), loading (the decode task's first buffer), playing, stopping (the
// decode task ends) and stopped. Only the first music of the queue advances;
// when it is gone, the newest queued music becomes current and the others are
// dropped. HMusic handles point at their music; closing one stops and drops
// its music (a fade keeps its own reference to the device sound).
#include "engine/sound/SndPrivate.h"
#include "engine/sound/artistry.h"
#include "engine/sound/sndmusic.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/os/Mem.h"
#include "base/rtl/Str.h"
#include "base/services/Riff.h"

#include <new>

namespace {

// Keeps a queue of musics and moves its head forward by at most one state per SndMusicUpdate,
// through Step. Open obtains a source, Load turns it into a decode task and then a device sound,
// and playing applies the volume envelope until the sound ends or Stop is called. Step answers
// false when the music is finished or cannot go on, and the update then destroys it. Each SndMusic
// owns its task, file, locked data, sound and plug-in instance, and Destroy releases them; it and
// its handle point at each other without owning, so whichever goes first must clear the link.
constexpr uint32_t MUSIC_KEY           = HandleKey("amus");
constexpr uint32_t MUSIC_FADE          = 1000;
constexpr uint32_t MUSIC_MAX_FADE      = 3500;
// A step needs more than this many milliseconds, so at least 50.
constexpr uint32_t MUSIC_ENVELOPE_STEP = 49;
// Set on the current music, it keeps SndMusicPlay from stopping it; the new music then waits until
// the current one ends.
constexpr uint32_t MUSIC_KEEPS_CURRENT = 0x8000;
constexpr uint8_t  MUSIC_SCRIPT_TYPE   = 8;

enum MusicState : uint32_t { MUSIC_OPENING, MUSIC_LOADING, MUSIC_PLAYING, MUSIC_STOPPING, MUSIC_STOPPED };

class CMusicHandle;

}  // namespace

struct SndMusic {
    TLink<SndMusic> m_link;
    CMusicHandle*   m_handle = nullptr;
    HDecodeTask     m_task   = nullptr;
    SndPlayInfo     m_info;
    SndDeviceSound* m_sound    = nullptr;
    uint32_t        m_state    = MUSIC_OPENING;
    HFile           m_file     = nullptr;
    // The locked contents of m_file; must be unlocked before the file is closed.
    const void*     m_data     = nullptr;
    uint32_t        m_dataSize = 0;
    uint32_t        m_lastStep = 0;
    uint32_t        m_fade     = MUSIC_FADE;
    // Zero when the music does not come from the plug-in.
    uint32_t        m_instance = 0;
    wchar_t*        m_name     = nullptr;

    // False asks the caller to destroy the music.
    bool Step();
    bool Open();
    bool Load();
    void Stop();
    void SendVolume();
};

namespace {

class CMusicHandle final : public CRefObject {
public:
    SndMusic* m_music = nullptr;
    ~CMusicHandle() override;
};

// The queue (first = current) and the plug-in's parameter block: the run.
TList<SndMusic> s_queue(RtlMemberOffset(&SndMusic::m_link));
// Word 1 holds the music state, word 2 the mood, words 3 to 5 the values from
// SndMusicSetPluginValues. Open passes the block to the plug-in when it starts.
SndPluginParams s_params;

void Destroy(SndMusic* m) {
    // The handle may live on; from here it reads as not playing.
    if (m->m_handle)
        m->m_handle->m_music = nullptr;
    if (m->m_data)
        FileUnlock(m->m_file, m->m_data);
    if (m->m_task) {
        // The callback holds a pointer to this music, so it is removed before the task is closed
        // and the music deleted.
        SndDecodeSetCallback(m->m_task, nullptr, 0);
        HandleClose(m->m_task);
    }
    HandleCloseSafe(m->m_file);
    if (m->m_sound)
        SndGetDevice()->ReleaseSound(m->m_sound);
    if (m->m_instance)
        SndPluginStop(m->m_instance);
    MemFree(m->m_name);
    // The loops in SndMusicUpdate and SndMusicDestroyAll rely on this also taking the music out of
    // the queue, through its link.
    delete m;
}

CMusicHandle::~CMusicHandle() {
    if (m_music) {
        // Stop comes first to start the fade of a playing sound; Destroy alone would cut it off.
        m_music->Stop();
        Destroy(m_music);
    }
}

SndMusic* MusicOf(HMusic handle) {
    ASSERT(handle);
    return ((CMusicHandle*)HandleGetObject(handle, MUSIC_KEY))->m_music;
}

void StoppedCallback(uintptr_t parameter) {
    SndMusic* m = (SndMusic*)parameter;
    // Only marks the state; the next SndMusicUpdate sees it and destroys the music.
    if (m == s_queue.Head() && m->m_state == MUSIC_STOPPING)
        m->m_state = MUSIC_STOPPED;
}

}  // namespace

// --- One music ----------------------------------------------------------------------

void SndMusic::SendVolume() {
    // Computed even without a sound, since Stop later passes it to the fade as the starting
    // volume.
    m_info.totalVolume = SndCalcVolume(m_info);
    if (m_sound)
        SndGetDevice()->SetVolume(m_sound, m_info.totalVolume);
}

bool SndMusic::Open() {
    if (!(m_info.flags & SND_FLAG_SCRIPT_MUSIC)) {
        // The plug-in is tried first unless the flag forbids it. If it gives no instance, the name
        // is opened as a file.
        m_instance = SndPluginStart(&s_params);
        if (m_instance) {
            m_task        = SndDecodeCreateMusicTask(m_instance);
            // The plug-in's volume replaces the one given to SndMusicPlay.
            m_info.volume = SndPluginGetVolume(m_instance);
            m_state       = MUSIC_LOADING;
            return true;
        }
    }
    uint32_t error = 0;
    m_file         = FileOpen(m_name, FILE_OPEN_READ, &error);
    if (!m_file) {
        wchar_t id[16];
        LogMsg(2, L"Music '%s' failed to open (%d)", SndNameForLog(m_name, id), (int32_t)error);
        return false;
    }
    m_state = MUSIC_LOADING;
    return true;
}

bool SndMusic::Load() {
    // Runs once per frame while loading; returning true without a state change means try again. A
    // plug-in music has its task from Open, while a file music first passes through the lower
    // half, which creates one.
    if (m_task) {
        SndDeviceSound* sound  = nullptr;
        uint32_t        bytes  = 0;
        SndWaveFormat   format = {};
        if (!SndDecodePollTask(&m_task, &sound, &bytes, &format))
            return true;
        // The task has delivered its result but no sound, so the music is given up.
        if (!sound)
            return false;
        m_sound            = sound;
        m_info.totalVolume = SndCalcVolume(m_info);
        SndGetDevice()->Play(&m_info, &format, m_sound);
        m_lastStep = SndNow();
        m_state    = MUSIC_PLAYING;
        return true;
    }
    if (!FileIsReady(m_file))
        return true;
    uint32_t size = 0;
    m_data        = FileLock(m_file, &size);
    m_dataSize    = size;
    // Empty files and script files are refused. The lock is already recorded in m_data, so Destroy
    // undoes it.
    if (!m_data || !size || RiffGetType(size, m_data) == MUSIC_SCRIPT_TYPE)
        return false;
    m_task = SndDecodeCreateTask(m_file, m_data, size, m_info.flags, nullptr);
    ASSERT(m_task);
    return true;
}

bool SndMusic::Step() {
    switch (m_state) {
    case MUSIC_OPENING: return Open();
    case MUSIC_LOADING: return Load();
    case MUSIC_PLAYING: {
        if (!m_sound)
            return true;
        // The whole elapsed time goes into the envelope, so uneven frames do not make it drift.
        uint32_t now     = SndNow();
        uint32_t elapsed = now - m_lastStep;
        if (elapsed > MUSIC_ENVELOPE_STEP) {
            m_lastStep = now;
            if ((m_info.flags & SND_FLAG_VOLUME_ENVELOPE) && m_info.volumeEnvelope.m_keys.Count()) {
                int32_t v = m_info.volumeEnvelope.Step(elapsed);
                if (v != m_info.volume) {
                    m_info.volume = v;
                    SendVolume();
                }
                if (m_info.volumeEnvelope.AtLastKey())
                    m_info.flags &= ~SND_FLAG_VOLUME_ENVELOPE;
            }
            if (!SndGetDevice()->IsPlaying(m_sound))
                Stop();
        }
        return true;
    }
    case MUSIC_STOPPING: return true;
    case MUSIC_STOPPED: return false;
    default: ASSERT_NO_CASE(m_state); return false;
    }
}

void SndMusic::Stop() {
    // A second Stop changes nothing, so a fade under way keeps its length.
    if (m_state == MUSIC_STOPPING || m_state == MUSIC_STOPPED)
        return;
    SndDevice* device = SndGetDevice();
    if (m_sound) {
        // The fade has to be started before the release below, while this music still holds the
        // sound.
        if (device->IsPlaying(m_sound))
            SndDecodeFadeOut(m_sound, m_fade, m_info.totalVolume);
        device->ReleaseSound(m_sound);
        m_sound = nullptr;
    }
    if (m_task) {
        // Set before the callback is registered, because StoppedCallback ignores a music in any
        // other state.
        m_state = MUSIC_STOPPING;
        SndDecodeSetCallback(m_task, StoppedCallback, (uintptr_t)this);
    } else {
        m_state = MUSIC_STOPPED;
    }
}

// --- Interface --------------------------------------------------------------------

HMusic SndMusicPlay(const wchar_t* name, const SndPlayInfo& info) {
    ASSERT(!(info.flags & SND_FLAG_NO_HANDLE));
    CMusicHandle* object = new CMusicHandle();
    HMusic        handle = (HMusic)HandleCreate(object, "HMusic", MUSIC_KEY, nullptr, nullptr);
    // With the null device the handle has no music, and SndMusicIsPlaying returns false.
    if (SndGetDevice() == NullDeviceGet())
        return handle;
    SndMusic* m = new SndMusic();
    m->m_info   = info;
    m->m_info.flags |= SND_FLAG_STREAMING | SND_FLAG_CATEGORY;
    m->m_info.category = SND_CATEGORY_MUSIC;
    m->m_name          = StrDup(name);
    m->m_handle        = object;
    object->m_music    = m;
    SndMusic* current  = s_queue.Head();
    if (current && !(current->m_info.flags & MUSIC_KEEPS_CURRENT))
        current->Stop();
    // Added at the tail; it stays in the opening state until it becomes the head.
    s_queue.Link(m, LIST_LINK_BEFORE, nullptr);
    return handle;
}

bool SndMusicIsPlaying(HMusic handle) { return MusicOf(handle) != nullptr; }

void SndMusicSetVolume(HMusic handle, float volume) {
    SndMusic* m = MusicOf(handle);
    if (!m)
        return;
    m->m_info.ownVolume = ToMillibels(volume);
    m->SendVolume();
}

void SndMusicRefreshVolume(uint32_t type) {
    // Only the head can have a sound; queued musics compute their volume when they start.
    SndMusic* m = s_queue.Head();
    if (type == SND_TYPE_MUSIC && m)
        m->SendVolume();
}

int32_t SndMusicGetTrack() { return SndGetGlobal(SND_GLOBAL_MUSIC_TRACK); }

void SndMusicSetPluginValues(int32_t a, int32_t b, int32_t c) {
    s_params.words[3] = a;
    s_params.words[4] = b;
    s_params.words[5] = c;
}

void SndMusicNotifyGlobal(uint32_t key, int32_t value) {
    // The track has no word in the block, so it changes nothing here.
    if (key == SND_GLOBAL_MUSIC_STATE)
        s_params.words[1] = value;
    else if (key == SND_GLOBAL_MUSIC_MOOD)
        s_params.words[2] = value;
}

void SndMusicUpdate() {
    SndMusic* current = s_queue.Head();
    if (!current || current->Step())
        return;
    Destroy(current);
    // With A current and B and C queued, the end of A destroys B as well and leaves C, which opens
    // on the next update. If A was alone, head and tail are both null and the loop does not run.
    SndMusic* newest = s_queue.Tail();
    while (s_queue.Head() != newest)
        Destroy(s_queue.Head());
}

void SndMusicStopAll(uint32_t fadeMs) {
    SndMusic* current = s_queue.Head();
    if (!current)
        return;
    // Queued musics go first, or one of them would start when the current one is gone.
    while (SndMusic* queued = s_queue.Next(current))
        Destroy(queued);
    // A request of 5000 ms becomes 3500.
    current->m_fade = fadeMs < MUSIC_MAX_FADE ? fadeMs : MUSIC_MAX_FADE;
    current->Stop();
}

void SndMusicStopAll() {
    if (SndMusic* current = s_queue.Head())
        SndMusicStopAll(current->m_fade);
}

void SndMusicStopPlayback() {
    // Puts live musics back to opening, keeping handle, name and settings, so that Step opens them
    // again on the new device. It must run while the old device is still current, because the
    // sounds are released there. Musics already stopping are left alone.
    for (SndMusic* m = s_queue.Head(); m; m = s_queue.Next(m)) {
        if (m->m_state != MUSIC_OPENING && m->m_state != MUSIC_LOADING && m->m_state != MUSIC_PLAYING)
            continue;
        if (m->m_sound)
            SndGetDevice()->ReleaseSound(m->m_sound);
        m->m_sound = nullptr;
        if (m->m_task) {
            SndDecodeSetCallback(m->m_task, nullptr, 0);
            HandleClose(m->m_task);
            // Cleared so that Load takes the file path again and Destroy does not close the task
            // twice; the fields below are reset for the same reason.
            m->m_task = nullptr;
        }
        if (m->m_data)
            FileUnlock(m->m_file, m->m_data);
        m->m_data = nullptr;
        HandleCloseSafe(m->m_file);
        m->m_file = nullptr;
        if (m->m_instance)
            SndPluginStop(m->m_instance);
        m->m_instance = 0;
        m->m_state    = MUSIC_OPENING;
    }
}

void SndMusicDestroyAll() {
    // No fade is started here; SndStopAll calls SndMusicStopAll beforehand to get one.
    while (SndMusic* m = s_queue.Head())
        Destroy(m);
}
