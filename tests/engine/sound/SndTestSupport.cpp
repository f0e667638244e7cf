// Fakes for the modules the sound layer calls but which are not built here.
#include "SndTestSupport.h"

#include "TestChild.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

// Stands in for the cache and the device getters that the sound layer calls, so that a test
// decides which files exist and what the device reports. A play request enters SndCachePlay, which
// records it, finds or builds an entry from the registered files and has the layer create and
// start a sound on that entry. The entry supplies device sounds through whichever device is
// current, and the test device hands buffer work on to the mute device. All state is global, so
// SndTestReset has to run first in a test: it opens the default archive and the log queue that
// other helpers use.
std::vector<SndTestPlay> g_sndTestPlays;
SndTestDevice            g_sndTestDevice;
uint32_t                 g_sndTestNow;

namespace {

// SndTestReset does not empty this, so a registered file stays known to later tests; adding the
// same name again replaces its format.
std::map<std::wstring, SndTestFile>    s_files;
HArchive  s_archive;  // the default archive, for category files by id
uint32_t  s_deviceKind;  // the setting the test device answers for (0: none)
LogQueue* s_log;

uint32_t TestClock() { return g_sndTestNow; }

// --- Cache entries ----------------------------------------------------------

class FakeEntry final : public CSndCache {
public:
    std::wstring         name;
    uint32_t             flags = 0;
    SndWaveFormat        format = {};
    uint32_t             bytes = 0;
    // False once the entry is marked unloaded, or from the start when no file is registered under
    // its name.
    bool                 usable = true;
    // Created on the first CreateDeviceSound and kept until DropEntries releases it; callers get
    // duplicates, not this one.
    SndDeviceSound*      master = nullptr;
    std::vector<CSound*> sounds;

    void AddSound(CSound* s) override { sounds.push_back(s); }
    // The sound must be in the list, because erasing the end iterator that a failed find returns
    // is undefined.
    void RemoveSound(CSound* s) override { sounds.erase(std::find(sounds.begin(), sounds.end(), s)); }
    void ReleaseStreamBytes() override {}
    const SndWaveFormat* GetFormat() override { return &format; }
    const wchar_t* GetName() override { return name.c_str(); }
    uint32_t GetFlags() override { return flags; }
    SndDeviceSound* CreateDeviceSound() override {
        if (!usable)
            return nullptr;
        SndDevice* device = SndGetDevice();
        if (!master) {
            master = device->CreateSound(flags, &format, bytes, nullptr);
            if (!master)
                return nullptr;
            void* p;
            uint32_t n;
            // Locks the whole buffer and hands it back without writing a sample. A lock from
            // offset 0 over the full size has no wrapped second part, hence the null pair.
            if (device->Lock(master, 0, bytes, &p, &n, nullptr, nullptr))
                device->Unlock(master, p, n, nullptr, 0);
        }
        return device->DuplicateSound(master);
    }
    HDecodeTask CreateDecodeTask() override { return nullptr; }
    bool PollDecodeTask(HDecodeTask, SndDeviceSound**) override { return false; }
    void MarkUnloaded() override { usable = false; }
    void AddStreamBytes() override {}
    void SetAnalyseTime(uint32_t) override {}
    float GetLevel() override { return 0.0f; }
    bool HasScript() override { return false; }
};

std::vector<FakeEntry*> s_entries;

// Releases each master through the device that is current at the time of the call. Clearing the
// list makes a repeated call do nothing, which matters because the reset, restart and shutdown
// paths all use this function.
void DropEntries() {
    for (FakeEntry* e : s_entries) {
        if (e->master)
            SndGetDevice()->ReleaseSound(e->master);
        delete e;
    }
    s_entries.clear();
}

// --- The recording device over the mute device --------------------------------

class TestDevice final : public SndDevice {
    SndDevice* M() { return MuteDeviceGet(); }

public:
    void AddRefSound(SndDeviceSound* s) override { M()->AddRefSound(s); }
    SndDeviceSound* CreateSound(uint32_t f, const SndWaveFormat* w, uint32_t b, const void* d) override {
        return M()->CreateSound(f, w, b, d);
    }
    void Shutdown() override { M()->Shutdown(); }
    SndDeviceSound* DuplicateSound(SndDeviceSound* s) override { return M()->DuplicateSound(s); }
    // Stays true from the moment a test sets the flag until ClearFailure or SndTestReset lowers
    // it.
    bool HasFailed() override { return g_sndTestDevice.failed; }
    int32_t GetHardwareSoundCount() override { return 0; }
    const char* GetDeviceName() override { return "Test Device"; }
    int32_t GetEaxVersion() override { return 0; }
    int32_t GetHardware2dChannels() override { return g_sndTestDevice.hardware2d; }
    int32_t GetHardware3dChannels() override { return g_sndTestDevice.hardware3d; }
    bool GetPosition(SndDeviceSound* s, uint32_t* p) override { return M()->GetPosition(s, p); }
    int32_t GetSpeakerMode() override { return 0; }
    const char* GetVendorName() override { return "Test Vendor"; }
    bool Init() override { return M()->Init(); }
    bool Lock(SndDeviceSound* s, uint32_t o, uint32_t b, void** p1, uint32_t* b1, void** p2, uint32_t* b2) override {
        return M()->Lock(s, o, b, p1, b1, p2, b2);
    }
    void Play(const SndPlayInfo* i, const SndWaveFormat* w, SndDeviceSound* s) override { M()->Play(i, w, s); }
    bool IsPlaying(SndDeviceSound* s) override { return M()->IsPlaying(s); }
    void ReleaseSound(SndDeviceSound* s) override { M()->ReleaseSound(s); }
    void SetMaxEaxVersion(int32_t) override {}
    void SetMaxHardwareSounds(int32_t) override {}
    void SetOptimizeStereo(uint32_t) override {}
    void Set3dSettings(float, float, float, float) override {}
    void ClearFailure() override { g_sndTestDevice.failed = false; }
    void EndLoop(SndDeviceSound* s) override { M()->EndLoop(s); }
    void Update() override {}
    void SetFrequency(SndDeviceSound*, uint32_t) override {}
    void UpdateListener(const SndVector& p, const SndVector& f) override { M()->UpdateListener(p, f); }
    void SetEnvironment(const SndEnvPreset*) override {}
    void SetPan(SndDeviceSound*, float) override {}
    void Set3dPosition(SndDeviceSound*, const SndVector&) override {}
    void SetSoundEaxProperties(SndDeviceSound*, const SndEnvSoundProps*) override {}
    // Kept in call order without the sound it was meant for, and not passed on to the mute device.
    void SetVolume(SndDeviceSound*, int32_t mb) override { g_sndTestDevice.volumes.push_back(mb); }
    void Unlock(SndDeviceSound* s, void* p1, uint32_t b1, void* p2, uint32_t b2) override {
        M()->Unlock(s, p1, b1, p2, b2);
    }
};

TestDevice s_testDevice;

}  // namespace

void SndTestAddFile(const std::wstring& name, const SndTestFile& file) { s_files[name] = file; }

std::wstring SndTestAddProfile(const std::wstring& name,
                               const std::vector<std::pair<std::wstring, std::map<std::wstring, int32_t>>>& sections) {
    // Starts the text with a byte order mark. With the two-byte wchar_t of Windows the file is
    // UTF-16, little endian.
    std::wstring text(1, (wchar_t)0xFEFF);
    for (const auto& section : sections) {
        text += L"[" + section.first + L"]\r\n";
        // Keys come out in the map's sorted order, whereas sections keep the order the caller
        // gave.
        for (const auto& key : section.second)
            text += key.first + L"=" + std::to_wstring(key.second) + L"\r\n";
    }
    // A name without an archive file id is a plain one and goes to the scratch folder; the others
    // are written through the file layer.
    if (!ExtractArchiveFileId(name.c_str(), nullptr)) {
        // Written at once: the file layer's writes end in the background.
        std::string path = TestTempDir("SndCategories") + "\\" + std::string(name.begin(), name.end());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write((const char*)text.data(), (std::streamsize)(text.size() * sizeof(wchar_t)));
        return std::wstring(path.begin(), path.end());
    }
    std::wstring path = name;
    uint32_t error = 0;
    HFile file = FileOpen(path.c_str(), FILE_OPEN_WRITE, &error);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is reported
    // and the path is still returned.
    EXPECT_NE(nullptr, file) << error;
    if (file) {
        FileWrite(file, text.data(), (uint32_t)(text.size() * sizeof(wchar_t)));
        HandleClose(file);
    }
    return path;
}

// Call it after SndTestReset, which sets the kind back to 0.
void SndTestInstallDevice(uint32_t kind) { s_deviceKind = kind; }

void SndTestReset() {
    // Opened once per process and shared by all later resets.
    if (!s_archive) {
        std::string dir = TestTempDir("SndArchive");
        uint32_t error = 0;
        s_archive = ArchiveOpen((std::wstring(dir.begin(), dir.end()) + L"\\Sound.arc").c_str(),
                                FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        EXPECT_NE(nullptr, s_archive) << error;
        ArchiveSetDefault(s_archive);
        TestCloseArchiveAtEnd(&s_archive);
    }
    // The layer's sounds were created on these entries, so it is shut down before they are
    // deleted.
    SndShutdown();
    DropEntries();
    // The clock reaches 0 after 451 ms. With frames of 100 ms the fifth one reads 49, so time
    // differences have to survive the wrap.
    g_sndTestNow = 0xFFFFFFFFu - 450;
    SndSetClockHook(TestClock);
    SndSetDevice(SND_DEVICE_MUTE);
    SndResetDefaults();
    for (uint32_t t = 0; t < SND_NUM_TYPES; ++t)
        SndSetVolume(t, 1.0f);
    SndLoadCategories(L"");
    // Cleared after the set-up calls above, so that a test starts with empty records.
    g_sndTestPlays.clear();
    g_sndTestDevice = SndTestDevice();
    s_deviceKind = 0;
    if (!s_log)
        s_log = LogQueueOpen(0);
    // Discards lines left by the previous test or by this reset.
    SndTestTakeLog();
}

void SndTestFrame(uint32_t ms, const SndVector& listener) {
    // Moved before SndUpdate so that the update already sees the new time; the unsigned addition
    // wraps by design of the type.
    g_sndTestNow += ms;
    SndSetListener(listener, SndVector{0, 1, 0});
    SndUpdate();
}

// The handle must be live, since the object is used without a null check.
SndDeviceSound* SndTestDeviceSound(HSound handle) {
    CSoundHandle* object = (CSoundHandle*)HandleGetObject(handle, HandleKey("asnd"));
    return object->m_sound ? object->m_sound->GetDeviceSound() : nullptr;
}

std::vector<std::wstring> SndTestTakeLog() {
    std::vector<std::wstring> lines;
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(s_log, &severity))
        lines.push_back(text);
    return lines;
}

// --- The layer's neighbours ---------------------------------------------------------

SndDevice* AuralDeviceGet() { return s_deviceKind == SND_DEVICE_LIBRARY ? &s_testDevice : nullptr; }
SndDevice* DsDeviceGet() { return s_deviceKind == SND_DEVICE_DSOUND ? &s_testDevice : nullptr; }

void SndCachePlay(const wchar_t* name, CSoundHandle* handle, uint32_t flags, const SndPlayInfo& info) {
    // Recorded before any early return, so requests that end up making no sound are listed too.
    g_sndTestPlays.push_back(SndTestPlay{name, handle != nullptr, flags});
    FakeEntry* entry = nullptr;
    for (FakeEntry* e : s_entries) {
        // Flags 0x100 and 0x200 give two entries for one name, while 0x100 and 0x101 share one,
        // which keeps the flags of its first request.
        if (e->name == name && (e->flags & 0x700) == (flags & 0x700))
            entry = e;
    }
    // A unique request is dropped while the entry still has a sound attached.
    if (entry && (flags & SND_FLAG_UNIQUE) && !entry->sounds.empty())
        return;
    if (!entry) {
        entry = new FakeEntry();
        entry->name = name;
        entry->flags = flags;
        auto file = s_files.find(name);
        if (file == s_files.end()) {
            // The unusable entry is stored as well, so registering the file later has no effect on
            // it until the entries are dropped.
            entry->usable = false;
        } else {
            SndWaveFormat& w = entry->format;
            w.formatTag = SND_WAVE_FORMAT_PCM;
            w.channels = file->second.channels;
            w.samplesPerSec = file->second.rate;
            w.bitsPerSample = 16;
            // Two bytes per channel: stereo at 44100 Hz gives 4 bytes a frame and 176400 bytes a
            // second.
            w.blockAlign = (uint16_t)(2 * w.channels);
            w.avgBytesPerSec = w.samplesPerSec * w.blockAlign;
            entry->bytes = file->second.bytes;
        }
        s_entries.push_back(entry);
    }
    CSound* sound = SndSoundCreate(entry, handle, info, flags);
    // A sound that does not start is destroyed here; after a successful start this function no
    // longer touches it.
    if (!sound->Play())
        SndSoundDestroy(sound);
}

void SndCacheUpdatePending() {}
void SndCacheTrim() {}
void SndCacheSetBudget() {}
void SndCacheDropForRestart() { DropEntries(); }
void SndCacheShutdown() { DropEntries(); }
void SndCacheRefreshVolumes(uint32_t type) {
    for (FakeEntry* e : s_entries) {
        // RefreshVolume must not attach or detach sounds, as that would invalidate this loop.
        for (CSound* s : e->sounds)
            s->RefreshVolume(type);
    }
}
uint32_t SndCacheGetBytes() { return 0; }
uint32_t SndCacheGetDecodedCount() { return 0; }
