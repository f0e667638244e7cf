// The decode thread and its jobs.
//
// Jobs live on the job list while the thread runs them and move to the done
// list when their Run returns false; both lists are guarded by the decode
// lock, and a Run executes outside it. The game thread reads a job's results
// only after the thread set its done flag (a release store).
#include "engine/sound/sndthread.h"

#include "engine/sound/SndPrivate.h"
#include "engine/sound/artistry.h"
#include "engine/sound/mp3/mp3api.h"
#include "engine/sound/sndfilter.h"

#include "base/os/CritSect.h"
#include "base/os/win32/OsLibrary.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/rtl/Array.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/List.h"
#include "base/rtl/Log.h"

#include <cstring>

namespace {

constexpr uint32_t DECODE_KEY          = HandleKey("sdec");
constexpr uint32_t DECODE_INFINITE     = 0xFFFFFFFF;
// A size of exactly 0x40000 (262144) bytes is still decoded whole, because SndDecodeShouldStream
// streams only above this limit.
constexpr uint32_t DECODE_STREAM_LIMIT = 0x40000;
constexpr uint32_t DECODE_STEP_BYTES   = MP3_MAX_FRAME_BYTES;
constexpr uint32_t DECODE_RING_UNITS   = 152;
// Refill leaves at least this many bytes free behind the play position. Without the gap a full
// ring could end with the cursor equal to the position, which reads as no free space at all.
constexpr uint32_t DECODE_GAP_BYTES    = 32;
constexpr uint32_t DECODE_REAP_PERIOD  = 166;
constexpr uint32_t DECODE_LOOP_FLAGS   = SND_FLAG_LOOPING | SND_FLAG_DURATION;

// The optional header of a sound file's data: "AMP", then the 16-bit samples
// to drop at the start and at the end of the decoded data.
struct AmpHeader {
    uint32_t leading  = 0;
    uint32_t trailing = 0;
};

// Returns zero counts unless the tag and both counts could be read, so data without the header and
// data cut off inside it are treated alike: nothing is trimmed.
AmpHeader ReadAmpHeader(const void* data, uint32_t size) {
    AmpHeader  h;
    ByteReader in(data, size);
    char       tag[3];
    uint32_t   leading, trailing;
    // The short-circuit order matters: the tag is compared only after it was read, and h is filled
    // in only when all three reads worked.
    if (!in.Read(&tag) || memcmp(tag, "AMP", 3) != 0 || !in.Read(&leading) || !in.Read(&trailing))
        return h;
    h.leading  = leading;
    h.trailing = trailing;
    return h;
}

class CDecodeJob;

// The object behind an HDecodeTask.
SndWaveFormat FromMp3Format(const Mp3WaveFormat& w) {
    SndWaveFormat f;
    f.formatTag      = w.formatTag;
    f.channels       = w.channels;
    f.samplesPerSec  = w.samplesPerSec;
    f.avgBytesPerSec = w.avgBytesPerSec;
    f.blockAlign     = w.blockAlign;
    f.bitsPerSample  = w.bitsPerSample;
    f.extraSize      = w.extraSize;
    return f;
}

class CDecodeTask final : public CRefObject {
public:
    // Null once the job was deleted. ~CDecodeJob clears it under the lock, and SndDecodePollTask
    // takes a null here as finished without a sound.
    CDecodeJob* m_job = nullptr;
    ~CDecodeTask() override;
};

class CDecodeJob {
public:
    // The jobs, done and reaped lists all thread through this one link, so a job can be on only
    // one of them at a time.
    TLink<CDecodeJob> m_link;
    CDecodeTask*      m_task        = nullptr;  // cleared (under the lock) when the task goes
    uint32_t          m_flags       = 0;
    SndDeviceSound*   m_sound       = nullptr;
    // Set once the fields a poller reads (m_sound, m_bufferBytes, m_format) are final. For a
    // stream that is after the first fill, while the job goes on running.
    int32_t           m_done        = 0;
    uint32_t          m_bufferBytes = 0;
    SndWaveFormat     m_format      = {};
    SndLevelFilter*   m_filter      = nullptr;
    // Called from the destructor, so it fires when the job is deleted and not when its decoding
    // ends.
    void (*m_callback)(uintptr_t)   = nullptr;
    uintptr_t m_parameter           = 0;

    virtual ~CDecodeJob();
    virtual bool     Run()    = 0;
    // The longest wait, in milliseconds, until the job wants to run again. Pass takes the smallest
    // value among the jobs that go on.
    virtual uint32_t Period() = 0;
    virtual bool     IsStream() { return false; }
    virtual bool     IsFileDecode() { return false; }

    bool IsDone() const { return __atomic_load_n(&m_done, __ATOMIC_ACQUIRE) != 0; }
    void SetDone() { __atomic_store_n(&m_done, 1, __ATOMIC_RELEASE); }
    // True while a task still refers to the job and no callback was set. A stream keeps refilling
    // only as long as this holds, and SndDecodeReap leaves such jobs alone.
    bool Awaited();
};

// Decode lock, wake event and lists: made before main, for the whole run.
struct DecodeState {
    CCritSect         lock;
    void*             wake      = nullptr;
    void*             thread    = nullptr;
    int32_t           running   = 0;
    bool              useThread = true;
    TList<CDecodeJob> jobs;
    TList<CDecodeJob> done;
    uint32_t          lastReap = 0;
    int32_t           decoding = 0;

    DecodeState() : jobs(RtlMemberOffset(&CDecodeJob::m_link)), done(RtlMemberOffset(&CDecodeJob::m_link)) {
        CritSectInit(&lock);
        wake = OsEventCreate(true);
    }
} s_decode;

bool IsRunning() { return __atomic_load_n(&s_decode.running, __ATOMIC_ACQUIRE) != 0; }

// Breaks the link from the job's side, so the job no longer counts as awaited: a stream stops
// after its next Run, and a finished job can be reaped.
CDecodeTask::~CDecodeTask() {
    CCritSectHold hold(&s_decode.lock);
    if (m_job)
        m_job->m_task = nullptr;
}

bool CDecodeJob::Awaited() {
    CCritSectHold hold(&s_decode.lock);
    return m_task && !m_callback;
}

// The derived destructor has already run and the filter and sound are released by the time the
// callback is called, so the callback sees none of the job's resources still held by it.
CDecodeJob::~CDecodeJob() {
    if (m_filter)
        m_filter->Release();
    if (m_sound)
        SndGetDevice()->ReleaseSound(m_sound);
    void (*callback)(uintptr_t) = nullptr;
    {
        // Both directions of the job and task link are cut under one lock, so whichever side goes
        // first, the other never keeps a pointer to it. The callback is copied out to be called
        // after the lock is left, which lets it use the interface functions here.
        CCritSectHold hold(&s_decode.lock);
        if (m_task)
            m_task->m_job = nullptr;
        m_task   = nullptr;
        callback = m_callback;
    }
    // SndDecodeStop clears the running flag before it deletes the jobs, so callbacks still pending
    // at shutdown are dropped.
    if (callback && IsRunning())
        callback(m_parameter);
}

// --- MP3 sources ----------------------------------------------------------

// Decodes whole frames into pieces of any size: a frame that does not fit is
// decoded into a frame buffer and handed out over the next pieces.
class CMp3Source {
public:
    Mp3Stream   m_stream;
    // Only the pointer is kept, and looping reads the data again from its start, so the data must
    // outlive the source. The jobs hold a duplicate of the file handle, when there is one, until
    // they are destroyed.
    const void* m_data = nullptr;
    uint32_t    m_size = 0;
    bool        m_open = false;
    uint8_t     m_frame[MP3_MAX_FRAME_BYTES];
    uint32_t    m_frameBytes = 0;
    uint32_t    m_frameRead  = 0;

    // On failure m_open stays false, and Read then returns 0 at once. SndDecodeCreateTask relies
    // on this: it ignores the result, and the job finishes with no sound.
    bool Open(const void* data, uint32_t size, Mp3WaveFormat* format) {
        m_data       = data;
        m_size       = size;
        m_frameBytes = m_frameRead = 0;
        m_open                     = Mp3Open(&m_stream, data, size, format) != 0;
        return m_open;
    }
    // Bytes written to dest (all of bytes unless the data ended); with loop the
    // decoder starts again on the same data at the end.
    uint32_t Read(uint8_t* dest, uint32_t bytes, bool loop) {
        ASSERT(dest);
        uint32_t written   = 0;
        bool     restarted = false;
        while (written < bytes && m_open) {
            // Bytes left over from the last frame go out first. With a 4608-byte frame and a
            // request for 6000 bytes, the first frame gives 4608 and the second 1392; the other
            // 3216 wait in m_frame for the next call.
            if (m_frameRead < m_frameBytes) {
                uint32_t n = m_frameBytes - m_frameRead;
                if (n > bytes - written)
                    n = bytes - written;
                memcpy(dest + written, m_frame + m_frameRead, n);
                m_frameRead += n;
                written += n;
                continue;
            }
            uint8_t* out    = m_frame;
            uint32_t room   = sizeof(m_frame);
            int      result = Mp3Decode(&m_stream, &out, &room);
            if (result == 1) {
                // Mp3Decode lowers room by what it wrote, so the difference is the size of this
                // frame. Producing a frame also allows the next restart.
                m_frameBytes = sizeof(m_frame) - room;
                m_frameRead  = 0;
                restarted    = false;
                continue;
            }
            if (result == -2)
                continue;
            // The end: a looping stream starts over (once per frame produced,
            // so data without a frame cannot spin here).
            if (loop && !restarted) {
                restarted    = true;
                m_open       = Mp3Open(&m_stream, m_data, m_size, nullptr) != 0;
                m_frameBytes = m_frameRead = 0;
                continue;
            }
            // The end is remembered, so later calls return 0 without touching the decoder.
            m_open = false;
        }
        return written;
    }
};

// --- Whole-file job -----------------------------------------------------------

class CDecodeFileJob final : public CDecodeJob {
public:
    TArray<uint8_t> m_decoded;
    HFile           m_file = nullptr;
    const void*     m_data = nullptr;
    uint32_t        m_size = 0;
    CMp3Source      m_source;
    AmpHeader       m_amp;

    // The decoding count goes down here and not in Finish, so a decoded job still counts until it
    // is reaped.
    ~CDecodeFileJob() override {
        HandleCloseSafe(m_file);
        __atomic_sub_fetch(&s_decode.decoding, 1, __ATOMIC_ACQ_REL);
    }
    uint32_t Period() override { return 1; }
    bool     IsFileDecode() override { return true; }

    // One frame; false at the end of the data.
    bool Step() {
        uint32_t old = m_decoded.Count();
        m_decoded.Resize(0, old + DECODE_STEP_BYTES);
        // Ptr() is taken after the Resize, which may move the storage. Looping is off here, since
        // a looping source would never come up short and the job would not end.
        uint32_t n = m_source.Read(m_decoded.Ptr() + old, DECODE_STEP_BYTES, false);
        m_decoded.Resize(0, old + n);
        if (n == DECODE_STEP_BYTES)
            return true;
        DropAmpCounts();
        return false;
    }

    // The header's counts never reach beyond the decoded data.
    void DropAmpCounts() {
        uint64_t b      = m_format.bitsPerSample / 8;
        uint64_t length = m_decoded.Count();
        // The products are 64-bit because a count of 0xFFFFFFFF times 2 bytes does not fit 32
        // bits.
        uint64_t lead   = (uint64_t)m_amp.leading * b;
        uint64_t trail  = (uint64_t)m_amp.trailing * b;
        if (lead + trail == 0)
            return;
        if (lead > length)
            lead = length;
        // The lead is cut first and the trail gets what remains. With 1000 decoded bytes and 300
        // samples of 2 bytes on each side, lead is 600, trail drops from 600 to 400, and keep is
        // 0.
        if (trail > length - lead)
            trail = length - lead;
        uint32_t keep = (uint32_t)(length - lead - trail);
        // The ranges can overlap, so this has to be memmove.
        memmove(m_decoded.Ptr(), m_decoded.Ptr() + lead, keep);
        m_decoded.Resize(0, keep);
    }

    // Decodes a limited number of steps per pass so that one long file does not hold up the stream
    // refills that share the thread. A look-ahead of 0 counts as 1, or the job would never
    // advance.
    bool Run() override {
        uint32_t steps = SndGetQualityRow().decodeLookAhead;
        if (!steps)
            steps = 1;
        for (uint32_t i = 0; i < steps; ++i) {
            if (!Step())
                return Finish();
        }
        return true;
    }

    bool Finish() {
        m_bufferBytes = m_decoded.Count();
        // With nothing decoded, or everything trimmed away, no sound is created; the poller then
        // gets a null sound and a closed handle.
        if (m_bufferBytes) {
            m_sound = SndGetDevice()->CreateSound(m_flags, &m_format, m_bufferBytes, m_decoded.Ptr());
            if (m_filter)
                m_filter->FeedChain(m_decoded.Ptr(), m_bufferBytes);
        }
        // Must come last, since a poller may read the sound, size and format as soon as it sees
        // the flag.
        SetDone();
        return false;
    }
};

// --- Stream jobs --------------------------------------------------------------

class CDecodeStreamJob : public CDecodeJob {
public:
    uint32_t m_cursor = 0;
    uint32_t m_unit   = 0;

    bool     IsStream() override { return true; }
    uint32_t Period() override { return 166; }

    // Format, unit and buffer size of the source; false when it cannot play.
    virtual bool OpenSource() = 0;
    // Bytes written into dest (the rest is zero-filled); *more is false once
    // the source has no more data.
    virtual uint32_t Fill(uint8_t* dest, uint32_t bytes, bool* more) = 0;

    // The first Run creates and fills the buffer, later ones top it up. The done flag is set even
    // when Open fails, so that a poller does not wait forever. The job ends on failure, at the end
    // of the data, or once nobody awaits it.
    bool Run() override {
        bool ok;
        if (!m_sound) {
            ok = Open();
            SetDone();
        } else {
            ok = Refill();
        }
        return ok && Awaited();
    }

    // Returns bytes and not the amount of real data, because the zero padding also takes up room
    // in the ring and the cursor has to move past it.
    uint32_t FillPiece(void* dest, uint32_t bytes, bool* more) {
        uint32_t n = Fill((uint8_t*)dest, bytes, more);
        if (n < bytes)
            memset((uint8_t*)dest + n, 0, bytes - n);
        if (m_filter)
            m_filter->FeedChain(dest, bytes);
        return bytes;
    }

    bool Open() {
        if (!OpenSource())
            return false;
        SndDevice* device = SndGetDevice();
        m_sound           = device->CreateSound(m_flags, &m_format, m_bufferBytes, nullptr);
        if (!m_sound)
            return false;
        if (m_filter)
            m_filter->Init(&m_format, m_bufferBytes);
        void*    p1 = nullptr;
        void*    p2 = nullptr;
        uint32_t b1 = 0, b2 = 0;
        if (!device->Lock(m_sound, 0, m_bufferBytes, &p1, &b1, &p2, &b2)) {
            // The pointer is cleared after the release because the destructor releases any sound
            // that is still set.
            device->ReleaseSound(m_sound);
            m_sound = nullptr;
            return false;
        }
        bool     more   = true;
        uint32_t filled = 0;
        if (p1 && b1) {
            filled = Fill((uint8_t*)p1, b1, &more);
            memset((uint8_t*)p1 + filled, 0, b1 - filled);
            if (m_filter && filled)
                m_filter->FeedChain(p1, filled);
        }
        if (p2 && b2)
            memset(p2, 0, b2);
        device->Unlock(m_sound, p1, b1, p2, b2);
        // A completely filled buffer gives cursor 0, level with a play position of 0, and Refill
        // reads equal values as no free space.
        m_cursor = m_bufferBytes ? filled % m_bufferBytes : 0;
        return true;
    }

    // Tops up the ring from m_cursor, the next byte to write, towards the play position. True
    // means call again, also when the position could not be read or there is too little room yet.
    bool Refill() {
        SndDevice* device   = SndGetDevice();
        uint32_t   position = 0;
        if (!device->GetPosition(m_sound, &position))
            return true;
        uint32_t free = position - m_cursor;
        // The play position has wrapped and the cursor has not. With a 700416-byte ring, cursor
        // 691200 and position 10000, free is 10000 - 691200 + 700416 = 19216.
        if (position < m_cursor)
            free += m_bufferBytes;
        if (free <= m_unit + DECODE_GAP_BYTES)
            return true;
        // Rounds down to whole units after taking off the gap. With 19216 free and a unit of 4608,
        // (19216 - 32) / 4608 is 4, so chunk is 18432. m_unit cannot be 0, since OpenSource fails
        // in that case.
        uint32_t chunk = (free - DECODE_GAP_BYTES) / m_unit * m_unit;
        if (!chunk || chunk > m_bufferBytes)
            return true;
        void*    p1 = nullptr;
        void*    p2 = nullptr;
        uint32_t b1 = 0, b2 = 0;
        if (!device->Lock(m_sound, m_cursor, chunk, &p1, &b1, &p2, &b2))
            return false;
        bool     more   = true;
        uint32_t filled = 0;
        if (p1 && b1)
            filled += FillPiece(p1, b1, &more);
        // The second piece is the part of the chunk that wraps to the start of the ring. If the
        // source ended in the first piece, it only needs silence.
        if (p2 && b2) {
            if (more)
                filled += FillPiece(p2, b2, &more);
            else
                memset(p2, 0, b2);
        }
        device->Unlock(m_sound, p1, b1, p2, b2);
        // After the data ends, silence is written on later passes until a chunk reaches the end of
        // the ring. Only then is the loop ended, so the last real data still plays. In the example
        // above the cursor becomes (691200 + 18432) % 700416 = 9216.
        if (more || m_cursor + chunk < m_bufferBytes) {
            m_cursor = (m_cursor + filled) % m_bufferBytes;
            return true;
        }
        device->EndLoop(m_sound);
        return false;
    }
};

class CDecodeMp3StreamJob final : public CDecodeStreamJob {
public:
    HFile       m_file = nullptr;
    const void* m_data = nullptr;
    uint32_t    m_size = 0;
    CMp3Source  m_source;

    ~CDecodeMp3StreamJob() override { HandleCloseSafe(m_file); }

    bool OpenSource() override {
        Mp3WaveFormat w;
        if (!m_source.Open(m_data, m_size, &w))
            return false;
        m_format = FromMp3Format(w);
        m_flags |= SND_FLAG_STREAMING;
        m_unit        = Mp3GetFrameBytes(w.samplesPerSec, w.channels, 2);
        // For a unit of 4608 bytes this is 700416 bytes, just under 4 seconds at 176400 bytes per
        // second.
        m_bufferBytes = DECODE_RING_UNITS * m_unit;
        return m_unit != 0;
    }
    uint32_t Fill(uint8_t* dest, uint32_t bytes, bool* more) override {
        // When either loop flag is set the source restarts by itself, so the read comes up short
        // only if the restart fails or yields no frame.
        uint32_t n = m_source.Read(dest, bytes, (m_flags & DECODE_LOOP_FLAGS) != 0);
        if (n < bytes)
            *more = false;
        return n;
    }
};

class CDecodeMusicJob final : public CDecodeStreamJob {
public:
    uint32_t m_instance = 0;

    bool OpenSource() override {
        if (!SndPluginGetFormat(m_instance, &m_format) || !m_format.blockAlign)
            return false;
        // Four seconds of data. The product is 64-bit because rates above about 1 MB per second
        // times 4000 exceed 32 bits. At 176400 bytes per second the ring is 705600 bytes and the
        // unit 7056.
        m_bufferBytes = (uint32_t)((uint64_t)m_format.avgBytesPerSec * 4000 / 1000);
        m_bufferBytes -= m_bufferBytes % m_format.blockAlign;
        m_unit = m_bufferBytes / 100;
        return m_unit != 0;
    }
    uint32_t Fill(uint8_t* dest, uint32_t bytes, bool* more) override {
        ASSERT(dest);
        uint32_t n = SndPluginGetData(m_instance, dest, bytes);
        // Only an empty read ends the music. A short one is padded with silence by FillPiece and
        // the stream goes on.
        if (!n)
            *more = false;
        return n;
    }
};

// --- Fade job -------------------------------------------------------------------

class CDecodeFadeJob final : public CDecodeJob {
public:
    uint32_t m_fadeMs = 0;
    uint32_t m_start  = 0;
    int32_t  m_volume = 0;

    uint32_t Period() override { return 50; }
    bool     Run() override {
        // A fade of no time is silent at once (no division by zero).
        float f = 0.0f;
        // The unsigned difference stays right when the clock wraps. With a fade of 200 ms and 50
        // ms gone, f is 0.75.
        if (m_fadeMs)
            f = 1.0f - (float)(SndReadClock() - m_start) / (float)m_fadeMs;
        if (f < 0.0f)
            f = 0.0f;
        if (f > 1.0f)
            f = 1.0f;
        // Millibels add where gains multiply, so the fade starts from the sound's own volume: -600
        // from the fade and -1000 from m_volume give -1600. The sum is 64-bit so it cannot
        // overflow before the clamps.
        int64_t mb = (int64_t)ToMillibels(f) + m_volume;
        if (mb < SND_MIN_MILLIBELS)
            mb = SND_MIN_MILLIBELS;
        if (mb > 0)
            mb = 0;
        SndGetDevice()->SetVolume(m_sound, (int32_t)mb);
        // Silence is set in the same Run that ends the job, so the sound is never left at a faint
        // last step.
        return f != 0.0f;
    }
};

// A placeholder that Pass links into the job list to separate jobs already run from those still to
// run. It is never run itself.
class CDecodeMarker final : public CDecodeJob {
public:
    bool     Run() override { return false; }
    uint32_t Period() override { return DECODE_INFINITE; }
};

// --- The thread -----------------------------------------------------------------

void Submit(CDecodeJob* job) {
    {
        CCritSectHold hold(&s_decode.lock);
        s_decode.jobs.Link(job, LIST_LINK_BEFORE, nullptr);
    }
    // Wakes the thread, which may be waiting without a time limit when no jobs were left.
    OsEventSet(s_decode.wake);
}

HDecodeTask MakeTask(CDecodeJob* job) {
    CDecodeTask* task = new CDecodeTask();
    task->m_job       = job;
    job->m_task       = task;
    return (HDecodeTask)HandleCreate(task, "HDecodeTask", DECODE_KEY, nullptr, nullptr);
}

CDecodeJob* JobOf(HDecodeTask handle) {
    CDecodeTask* task = (CDecodeTask*)HandleGetObject(handle, DECODE_KEY);
    return task ? task->m_job : nullptr;
}

// Runs each job after the marker once and puts those that go on in front of it, so none is run
// twice in a pass. Jobs submitted meanwhile join at the tail and still get their turn. Returns how
// long the thread may wait, or DECODE_INFINITE when no job goes on.
uint32_t Pass() {
    CDecodeMarker marker;
    uint32_t      period = DECODE_INFINITE;
    CritSectEnter(&s_decode.lock);
    s_decode.jobs.Link(&marker, LIST_LINK_AFTER, nullptr);
    while (CDecodeJob* job = s_decode.jobs.Next(&marker)) {
        // While it runs outside the lock the job is on neither list, so SndDecodeReap cannot find
        // and delete it.
        s_decode.jobs.Unlink(job);
        CritSectLeave(&s_decode.lock);
        bool again = job->Run();
        CritSectEnter(&s_decode.lock);
        if (!again) {
            // From here on the job may be deleted by the reaper as soon as the lock is free, so it
            // is not touched again.
            s_decode.done.Link(job, LIST_LINK_BEFORE, nullptr);
        } else {
            s_decode.jobs.Link(job, LIST_LINK_BEFORE, &marker);
            uint32_t p = job->Period();
            if (p < period)
                period = p;
        }
    }
    s_decode.jobs.Unlink(&marker);
    CritSectLeave(&s_decode.lock);
    return period;
}

uint32_t ThreadProc(ExeThreadRec*) {
    bool com = OsComInitialize();
    OsThreadSetAboveNormal();
    uint32_t wait = DECODE_INFINITE;
    for (;;) {
        OsEventWait(s_decode.wake, wait);
        if (!IsRunning() || SndGetDevice()->HasFailed())
            break;
        wait = Pass();
    }
    if (com)
        OsComUninitialize();
    return 0;
}

// Takes one job at a time and deletes it outside the lock, since the job's destructor enters the
// lock itself.
void DestroyList(TList<CDecodeJob>& list) {
    for (;;) {
        CDecodeJob* job;
        {
            CCritSectHold hold(&s_decode.lock);
            job = list.Head();
            if (job)
                list.Unlink(job);
        }
        if (!job)
            break;
        delete job;
    }
}

}  // namespace

// --- Interface ------------------------------------------------------------------

bool SndDecodeStart() {
    Mp3Startup();
    SndPluginLoad();
    s_decode.lastReap = SndReadClock();
    // Has to be set before the thread is created, because ThreadProc exits as soon as it wakes and
    // finds it clear.
    __atomic_store_n(&s_decode.running, 1, __ATOMIC_RELEASE);
    ASSERT(!s_decode.thread);
    if (s_decode.useThread)
        s_decode.thread = ExeThreadCreate(ThreadProc, nullptr, L"DsDecodeThread");
    return true;
}

void SndDecodeStop() {
    if (s_decode.thread) {
        // The flag is cleared before the wake, or the thread could wake, still see it set and go
        // back to waiting.
        __atomic_store_n(&s_decode.running, 0, __ATOMIC_RELEASE);
        OsEventSet(s_decode.wake);
        ExeThreadWait(s_decode.thread);
        s_decode.thread = nullptr;
    }
    __atomic_store_n(&s_decode.running, 0, __ATOMIC_RELEASE);
    // The lists are emptied only after the thread has ended, since a job in the middle of its Run
    // would be on neither. The plugin goes last because music jobs use it.
    DestroyList(s_decode.jobs);
    DestroyList(s_decode.done);
    SndPluginUnload();
}

void     SndDecodeSetThreadForTest(bool run) { s_decode.useThread = run; }
uint32_t SndDecodePassForTest() { return Pass(); }

bool SndDecodeShouldStream(const void* data, uint32_t size, uint32_t flags) {
    if (size <= DECODE_STREAM_LIMIT)
        return false;
    AmpHeader h = ReadAmpHeader(data, size);
    // Trimming is done only by the whole-file job, so a large file with counts to drop is decoded
    // whole when it loops or has a duration. Without those flags it is streamed despite its
    // header.
    return (h.leading == 0 && h.trailing == 0) || !(flags & DECODE_LOOP_FLAGS);
}

HDecodeTask SndDecodeCreateTask(HFile file, const void* data, uint32_t size, uint32_t flags, SndLevelFilter* filter) {
    ASSERT(data);
    CDecodeJob* job;
    if (flags & SND_FLAG_STREAMING) {
        CDecodeMp3StreamJob* stream = new CDecodeMp3StreamJob();
        stream->m_data              = data;
        stream->m_size              = size;
        stream->m_file              = file ? (HFile)HandleDuplicate(file) : nullptr;
        job                         = stream;
    } else {
        CDecodeFileJob* decode = new CDecodeFileJob();
        __atomic_add_fetch(&s_decode.decoding, 1, __ATOMIC_ACQ_REL);
        decode->m_data  = data;
        decode->m_size  = size;
        decode->m_file  = file ? (HFile)HandleDuplicate(file) : nullptr;
        Mp3WaveFormat w = {};
        decode->m_source.Open(data, size, &w);
        decode->m_format = FromMp3Format(w);
        // The guess is 16 decoded bytes per input byte. Capping size at 0x1000000 keeps the
        // product at 0x10000000 or less, where a large size would overflow 32 bits.
        decode->m_decoded.Reserve((size > 0x1000000 ? 0x1000000 : size) * 16);
        decode->m_amp = ReadAmpHeader(data, size);
        if (filter)
            filter->Init(&decode->m_format, size);
        job = decode;
    }
    job->m_flags = flags;
    if (filter) {
        filter->AddRef();
        job->m_filter = filter;
    }
    // The task is attached before Submit. In the other order the thread could run a stream first,
    // find it not awaited and end it after one fill.
    HDecodeTask handle = MakeTask(job);
    Submit(job);
    return handle;
}

HDecodeTask SndDecodeCreateMusicTask(uint32_t instance) {
    ASSERT(instance);
    CDecodeMusicJob* job = new CDecodeMusicJob();
    job->m_instance      = instance;
    job->m_flags         = SND_FLAG_STREAMING;
    HDecodeTask handle   = MakeTask(job);
    Submit(job);
    return handle;
}

// False means still working. True with a null sound means the job failed, gave no data or is gone.
// With a sound, the caller receives a reference of its own.
bool SndDecodePollTask(HDecodeTask* handle, SndDeviceSound** sound, uint32_t* bytes, SndWaveFormat* format) {
    ASSERT(handle && *handle);
    if (sound)
        *sound = nullptr;
    if (bytes)
        *bytes = 0;
    CDecodeJob* job = JobOf(*handle);
    if (!job) {
        HandleClose(*handle);
        *handle = nullptr;
        return true;
    }
    if (!job->IsDone())
        return false;
    if (job->m_sound) {
        SndGetDevice()->AddRefSound(job->m_sound);
        if (sound)
            *sound = job->m_sound;
        if (bytes)
            *bytes = job->m_bufferBytes;
        ASSERT(format);
        *format = job->m_format;
    }
    // A playing stream keeps its handle, because closing it would end the refills. In the other
    // cases the handle is closed and the caller's copy cleared.
    if (!(job->IsStream() && job->m_sound)) {
        HandleClose(*handle);
        *handle = nullptr;
    }
    return true;
}

void SndDecodeSetCallback(HDecodeTask handle, void (*fn)(uintptr_t), uintptr_t parameter) {
    ASSERT(handle);
    {
        // Lookup and store share one lock hold, so the destructor either sees the new callback or
        // has already detached the job, in which case fn is called directly below.
        CCritSectHold hold(&s_decode.lock);
        CDecodeJob*   job = JobOf(handle);
        if (job) {
            job->m_callback  = fn;
            job->m_parameter = parameter;
            return;
        }
    }
    if (fn)
        fn(parameter);
}

void SndDecodeFadeOut(SndDeviceSound* sound, uint32_t ms, int32_t volume) {
    ASSERT(sound);
    CDecodeFadeJob* job = new CDecodeFadeJob();
    job->m_fadeMs       = ms;
    job->m_start        = SndReadClock();
    job->m_volume       = volume;
    // The job takes its own reference, given back by its destructor, so the caller may release the
    // sound while it fades. No task is made, so the finished job is reaped without being polled.
    SndGetDevice()->AddRefSound(sound);
    job->m_sound = sound;
    Submit(job);
}

void SndDecodeReap() {
    uint32_t now = SndReadClock();
    if (now - s_decode.lastReap < DECODE_REAP_PERIOD)
        return;
    s_decode.lastReap = now;
    TList<CDecodeJob> reaped(RtlMemberOffset(&CDecodeJob::m_link));
    {
        CCritSectHold hold(&s_decode.lock);
        CDecodeJob*   next;
        for (CDecodeJob* job = s_decode.done.Head(); job; job = next) {
            // Read before the job is relinked, since that changes its neighbours.
            next = s_decode.done.Next(job);
            if (job->m_task && !job->m_callback) {
                // An awaited job moves to the tail and ends the scan. With A awaited and B not,
                // this call only rotates A; the next one, at least 166 ms later, starts with B.
                s_decode.done.Link(job, LIST_LINK_BEFORE, nullptr);
                break;
            }
            reaped.Link(job, LIST_LINK_BEFORE, nullptr);
        }
    }
    // Deletion happens outside the lock because the destructors take it and may run callbacks, so
    // callbacks arrive on the thread that called this.
    while (CDecodeJob* job = reaped.Head()) {
        reaped.Unlink(job);
        delete job;
    }
}

uint32_t SndDecodeGetDecodingCount() {
    int32_t n = __atomic_load_n(&s_decode.decoding, __ATOMIC_ACQUIRE);
    return n > 0 ? (uint32_t)n : 0;
}
