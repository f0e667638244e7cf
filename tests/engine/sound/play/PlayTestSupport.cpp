// The sound layer's tests on its real modules: the recording device, the test
// clock and the driven decode thread (PlayTestSupport.h).
#include "PlayTestSupport.h"

#include "TestChild.h"
#include "TestWait.h"
#include "base/os/CritSect.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/sound/sndthread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

// State shared by the whole test program; PlayStart resets both.
RecDevice g_rec;
uint32_t  g_playNow;

namespace {

// Made on first use and never freed, so it is valid whenever a thread calls the device, even late
// in the program's exit.
CCritSect* RecLock() {
    static CCritSect* cs = [] {
        CCritSect* c = new CCritSect();
        CritSectInit(c);
        return c;
    }();
    return cs;
}

// Time stands still between calls: only PlayStart, PlayFrame or a test writing g_playNow moves it.
uint32_t TestClock() { return g_playNow; }

HArchive  s_archive;
LogQueue* s_log;

}  // namespace

// Deletes released sounds too, so pointers a test kept from before are dead afterwards. It takes
// no lock; PlayStart shuts the layer down first so that nothing still uses them.
void RecDevice::Reset() {
    for (RecSound* s : sounds)
        delete s;
    sounds.clear();
    alive.clear();
    environments = 0;
    environmentRecords.clear();
    failLock = failCreate = false;
}

void RecDevice::AddRefSound(SndDeviceSound* sound) {
    CCritSectHold hold(RecLock());
    ASSERT(sound);
    ++Of(sound)->refCount;
}

SndDeviceSound* RecDevice::CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes,
                                       const void* data) {
    CCritSectHold hold(RecLock());
    if (failCreate)
        return nullptr;
    // The data are copied, and a buffer made without data starts as zeros. `sounds` keeps each one
    // until Reset, while `alive` drops it with its last reference.
    RecSound* s = new RecSound();
    s->flags = flags;
    s->format = *format;
    s->data.assign(bytes, 0);
    if (data)
        memcpy(s->data.data(), data, bytes);
    sounds.push_back(s);
    alive.push_back(s);
    return (SndDeviceSound*)s;
}

SndDeviceSound* RecDevice::DuplicateSound(SndDeviceSound* sound) {
    CCritSectHold hold(RecLock());
    RecSound* m = Of(sound);
    RecSound* s = new RecSound();
    s->flags = m->flags;
    s->format = m->format;
    // A duplicate of a duplicate points at the first buffer, so the chain is one step deep. The
    // reference added to the master keeps it alive until its last duplicate is released.
    s->master = m->master ? m->master : m;
    ++s->master->refCount;
    sounds.push_back(s);
    alive.push_back(s);
    return (SndDeviceSound*)s;
}

bool RecDevice::GetPosition(SndDeviceSound* sound, uint32_t* position) {
    CCritSectHold hold(RecLock());
    *position = Of(sound)->position;
    return Of(sound)->hasPosition;
}

bool RecDevice::Lock(SndDeviceSound* sound, uint32_t offset, uint32_t bytes, void** p1, uint32_t* b1, void** p2,
                     uint32_t* b2) {
    CCritSectHold hold(RecLock());
    if (failLock)
        return false;
    RecSound* s = Of(sound);
    std::vector<uint8_t>& d = s->Bytes();
    EXPECT_LE(bytes, d.size());
    EXPECT_LT(offset, d.size() ? d.size() : 1);
    // Recorded as the caller passed it, before the wrap below.
    s->lockOffsets.push_back(offset);
    uint32_t size = (uint32_t)d.size();
    offset %= size ? size : 1;
    // Splits at the ring's end: in 8192 bytes, a lock of 500 at offset 8000 gives 192 there and
    // 308 at the start.
    uint32_t first = std::min(bytes, size - offset);
    *p1 = d.data() + offset;
    *b1 = first;
    if (p2)
        *p2 = bytes > first ? d.data() : nullptr;
    if (b2)
        *b2 = bytes > first ? bytes - first : 0;
    return true;
}

// Appends the regions in ring order, so `written` is the stream as the layer wrote it across
// locks. Only the byte counts passed here are taken, not those that were locked.
void RecDevice::Unlock(SndDeviceSound* sound, void* p1, uint32_t b1, void* p2, uint32_t b2) {
    CCritSectHold hold(RecLock());
    RecSound* s = Of(sound);
    if (p1)
        s->written.insert(s->written.end(), (uint8_t*)p1, (uint8_t*)p1 + b1);
    if (p2)
        s->written.insert(s->written.end(), (uint8_t*)p2, (uint8_t*)p2 + b2);
}

void RecDevice::Play(const SndPlayInfo* info, const SndWaveFormat*, SndDeviceSound* sound) {
    CCritSectHold hold(RecLock());
    RecSound* s = Of(sound);
    s->playing = true;
    ++s->plays;
    s->lastPlay = *info;
    // The starting volume goes into the same list as later SetVolume calls, so it is the first
    // entry for a fresh sound.
    s->volumes.push_back(info->totalVolume);
}

bool RecDevice::IsPlaying(SndDeviceSound* sound) {
    CCritSectHold hold(RecLock());
    return Of(sound)->playing;
}

void RecDevice::ReleaseSound(SndDeviceSound* sound) {
    CCritSectHold hold(RecLock());
    RecSound* s = Of(sound);
    ASSERT(s->refCount > 0);
    // The object is only taken out of `alive`, so a test can still inspect it. A master whose own
    // reference is gone stays in the list until the last duplicate's release brings its count to
    // zero.
    if (--s->refCount == 0) {
        alive.erase(std::remove(alive.begin(), alive.end(), s), alive.end());
        if (s->master) {
            RecSound* m = s->master;
            if (--m->refCount == 0)
                alive.erase(std::remove(alive.begin(), alive.end(), m), alive.end());
        }
    }
}

// Only counts. The sound goes on playing until the test clears `playing` itself.
void RecDevice::EndLoop(SndDeviceSound* sound) {
    CCritSectHold hold(RecLock());
    ++Of(sound)->endLoops;
}

void RecDevice::SetFrequency(SndDeviceSound* sound, uint32_t hz) {
    CCritSectHold hold(RecLock());
    Of(sound)->frequencies.push_back(hz);
}

void RecDevice::SetEnvironment(const SndEnvPreset* preset) {
    CCritSectHold hold(RecLock());
    ++environments;
    // Keeps the pointer, not a copy, so the preset must outlive any check that reads it.
    lastEnvironment = (SndEnvPreset*)preset;
}

void RecDevice::SetPan(SndDeviceSound* sound, float pan) {
    CCritSectHold hold(RecLock());
    Of(sound)->pans.push_back(pan);
}

void RecDevice::SetVolume(SndDeviceSound* sound, int32_t millibels) {
    CCritSectHold hold(RecLock());
    Of(sound)->volumes.push_back(millibels);
}

// --- The layer --------------------------------------------------------------

void PlayStart(uint32_t now) {
    // Opened once and shared by later starts, so files written by one test remain for the next.
    if (!s_archive) {
        std::string dir = TestTempDir("SndPlayArchive");
        uint32_t error = 0;
        s_archive = ArchiveOpen((std::wstring(dir.begin(), dir.end()) + L"\\Play.arc").c_str(),
                                FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        EXPECT_NE(nullptr, s_archive) << error;
        ArchiveSetDefault(s_archive);
        TestCloseArchiveAtEnd(&s_archive);
    }
    if (!s_log)
        s_log = LogQueueOpen(0);
    // The old layer goes down before Reset deletes the sounds it may hold. The clock, device and
    // decode settings are then put in place ahead of SndStartup.
    SndShutdown();
    g_rec.Reset();
    g_playNow = now;
    SndSetClockHook(TestClock);
    SndSetDeviceForTest(&g_rec);
    SndDecodeSetThreadForTest(false);
    SndSetDevice(SND_DEVICE_AUTO);
    SndResetDefaults();
    for (uint32_t t = 0; t < SND_NUM_TYPES; ++t)
        SndSetVolume(t, 1.0f);
    SndLoadCategories(L"");
    SndStartup(1);
    // Discards what the start logged, so a test reads only its own lines.
    PlayTakeLog();
}

void PlayStop() {
    SndShutdown();
    SndSetDeviceForTest(nullptr);
    SndDecodeSetThreadForTest(true);
    SndSetClockHook(nullptr);
}

// The clock moves first, so SndUpdate already sees the new time.
void PlayFrame(uint32_t ms) {
    g_playNow += ms;
    SndSetListener(SndVector{0, 0, 0}, SndVector{0, 1, 0});
    SndUpdate();
}

// Returns the last pass's period, or 0 when no pass was asked for.
uint32_t PlayPasses(uint32_t passes) {
    uint32_t period = 0;
    for (uint32_t i = 0; i < passes; ++i)
        period = SndDecodePassForTest();
    return period;
}

void PlaySettle() {
    // Passes and frames until the archive's reading threads have delivered
    // every pending file (a generous deadline on a loaded machine).
    TestWaitFor([] {
        PlayPasses();
        PlayFrame(20);
        return !SndCacheIsPendingForTest() && !SndDecodeGetDecodingCount();
    });
    // One more update after the last decode has ended, so the layer can act on it. The number of
    // frames before this varies, so tests can't count on an exact clock value afterwards.
    PlayFrame(20);
}

// A file that can't be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> PlayReadFile(const std::string& path) {
    std::vector<uint8_t> data;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
            data.insert(data.end(), buf, buf + n);
        fclose(f);
    }
    return data;
}

std::wstring PlayArchiveFile(uint32_t fileId, const std::vector<uint8_t>& bytes) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    uint32_t error = 0;
    HFile file = FileOpen(path, FILE_OPEN_WRITE, &error);
    EXPECT_NE(nullptr, file) << error;
    if (file) {
        FileWrite(file, bytes.data(), (uint32_t)bytes.size());
        HandleClose(file);
    }
    return path;
}

// Reading consumes the lines: a second call returns only what was logged since. PlayStart must
// have opened the queue.
std::vector<std::wstring> PlayTakeLog() {
    std::vector<std::wstring> lines;
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(s_log, &severity))
        lines.push_back(text);
    return lines;
}

// `samples` counts 16-bit values, not frames. Both limits matter: differences of 0, 0, 1 and 1
// stay within 2, but their RMS of 0.71 exceeds 0.6.
void PlayExpectNearReference(const uint8_t* pcm, const uint8_t* ref, size_t samples) {
    int maxErr = 0;
    double sq = 0;
    for (size_t i = 0; i < samples; ++i) {
        int16_t a, b;
        memcpy(&a, pcm + 2 * i, 2);
        memcpy(&b, ref + 2 * i, 2);
        int d = std::abs(a - b);
        maxErr = std::max(maxErr, d);
        sq += (double)d * d;
    }
    EXPECT_LE(maxErr, 2);
    EXPECT_LE(samples ? std::sqrt(sq / (double)samples) : 0.0, 0.6);
}
