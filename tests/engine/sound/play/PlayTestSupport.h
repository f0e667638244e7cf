// Support of the sound layer's tests on its real modules: a recording device
// whose sounds hold their bytes, positions the test sets, and the calls it
// received; the test clock; the decode thread driven pass by pass; files of
// the scratch archive; the decoder's test streams.
#pragma once
#include "engine/sound/SndPrivate.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecSound {
    int32_t              refCount = 1;
    uint32_t             flags = 0;
    SndWaveFormat        format = {};
    std::vector<uint8_t> data;        // shared bytes of a master and its duplicates
    RecSound*            master = nullptr;
    std::vector<uint8_t> written;     // every unlocked byte, in order
    std::vector<uint32_t> lockOffsets;
    uint32_t             position = 0;
    bool                 hasPosition = true;
    bool                 playing = false;
    int32_t              endLoops = 0;
    int32_t              plays = 0;
    std::vector<int32_t> volumes;
    std::vector<float>   pans;
    std::vector<uint32_t> frequencies;
    SndPlayInfo          lastPlay;
    std::vector<uint8_t>& Bytes() { return master ? master->data : data; }
};

class RecDevice final : public SndDevice {
public:
    std::vector<RecSound*> sounds;     // every sound made (alive or not)
    std::vector<RecSound*> alive;
    int32_t                environments = 0;
    SndEnvPreset*          lastEnvironment = nullptr;
    std::vector<std::vector<uint8_t>> environmentRecords;
    bool                   failLock = false;
    bool                   failCreate = false;

    RecSound* Of(SndDeviceSound* s) { return (RecSound*)s; }
    void Reset();
    void AddRefSound(SndDeviceSound* sound) override;
    SndDeviceSound* CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes, const void* data) override;
    void Shutdown() override {}
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override;
    bool HasFailed() override { return false; }
    int32_t GetHardwareSoundCount() override { return 0; }
    const char* GetDeviceName() override { return "Recording Device"; }
    int32_t GetEaxVersion() override { return 0; }
    int32_t GetHardware2dChannels() override { return 0; }
    int32_t GetHardware3dChannels() override { return 0; }
    bool GetPosition(SndDeviceSound* sound, uint32_t* position) override;
    int32_t GetSpeakerMode() override { return 0; }
    const char* GetVendorName() override { return "Recording Vendor"; }
    bool Init() override { return true; }
    bool Lock(SndDeviceSound* sound, uint32_t offset, uint32_t bytes, void** p1, uint32_t* b1, void** p2,
              uint32_t* b2) override;
    void Play(const SndPlayInfo* info, const SndWaveFormat* format, SndDeviceSound* sound) override;
    bool IsPlaying(SndDeviceSound* sound) override;
    void ReleaseSound(SndDeviceSound* sound) override;
    void SetMaxEaxVersion(int32_t) override {}
    void SetMaxHardwareSounds(int32_t) override {}
    void SetOptimizeStereo(uint32_t) override {}
    void Set3dSettings(float, float, float, float) override {}
    void ClearFailure() override {}
    void EndLoop(SndDeviceSound* sound) override;
    void Update() override {}
    void SetFrequency(SndDeviceSound* sound, uint32_t hz) override;
    void UpdateListener(const SndVector&, const SndVector&) override {}
    void SetEnvironment(const SndEnvPreset* preset) override;
    void SetPan(SndDeviceSound* sound, float pan) override;
    void Set3dPosition(SndDeviceSound*, const SndVector&) override {}
    void SetSoundEaxProperties(SndDeviceSound*, const SndEnvSoundProps*) override {}
    void SetVolume(SndDeviceSound* sound, int32_t millibels) override;
    void Unlock(SndDeviceSound* sound, void* p1, uint32_t b1, void* p2, uint32_t b2) override;
};

extern RecDevice g_rec;
extern uint32_t  g_playNow;

// Starts the layer on the recording device with the decode thread off (the
// test runs its passes) and the clock at `now`.
void PlayStart(uint32_t now = 1000);
void PlayStop();
// One frame of ms: clock, listener at the origin, SndUpdate.
void PlayFrame(uint32_t ms);
// Decode passes until the job list is idle or `passes` ran; the period of the last.
uint32_t PlayPasses(uint32_t passes = 1);

// Frames and decode passes until no cache entry has sounds waiting for data
// and no whole-file decode remains (the archive reads on its own threads:
// waits with a generous deadline).
void PlaySettle();

// Files beside the test executable.
std::vector<uint8_t> PlayReadFile(const std::string& path);
// Writes bytes as file id of the scratch archive (the default archive) and
// returns its pseudo path.
std::wstring PlayArchiveFile(uint32_t fileId, const std::vector<uint8_t>& bytes);
// Every log line since the last call.
std::vector<std::wstring> PlayTakeLog();

// The decoder's output against the reference decoder's (16-bit samples):
// count samples from the start of both, at most 2 steps apart, RMS of the
// difference at most 0.6 steps.
void PlayExpectNearReference(const uint8_t* pcm, const uint8_t* ref, size_t samples);
