// The null device (sound off) and the mute device (plays nothing, but keeps
// positions and ends like a working device).
//
// Mute sounds live on one list; positions move only in UpdateListener, by
// the frame's elapsed time at the sound's byte rate. All sounds share one
// scratch buffer for Lock: what is written is discarded. Reference counts
// are interlocked because the decode thread adds and drops references too.
#include "engine/sound/SndPrivate.h"

#include "base/os/Mem.h"
#include "base/rtl/List.h"

namespace {

// --- Null device ----------------------------------------------------------

// Every operation does nothing; the mute device builds on it.
class NullDevice : public SndDevice {
public:
    void            AddRefSound(SndDeviceSound*) override {}
    // A null handle means no sound exists on this device, so the per-sound operations have no
    // state to work on.
    SndDeviceSound* CreateSound(uint32_t, const SndWaveFormat*, uint32_t, const void*) override { return nullptr; }
    void            Shutdown() override {}
    SndDeviceSound* DuplicateSound(SndDeviceSound*) override { return nullptr; }
    bool            HasFailed() override { return false; }
    int32_t         GetHardwareSoundCount() override { return 0; }
    const char*     GetDeviceName() override { return "Unknown Device"; }
    int32_t         GetEaxVersion() override { return 0; }
    int32_t         GetHardware2dChannels() override { return 0; }
    int32_t         GetHardware3dChannels() override { return 0; }
    bool            GetPosition(SndDeviceSound*, uint32_t*) override { return false; }
    int32_t         GetSpeakerMode() override { return 0; }
    const char*     GetVendorName() override { return "Unknown Vendor"; }
    // Reports failure because nothing is set up; the mute device overrides this and returns true.
    bool            Init() override { return false; }
    // The false result leaves the caller's pointers and sizes unwritten, so they must not be read
    // after it.
    bool Lock(SndDeviceSound*, uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*) override { return false; }
    void Play(const SndPlayInfo*, const SndWaveFormat*, SndDeviceSound*) override {}
    bool IsPlaying(SndDeviceSound*) override { return false; }
    void ReleaseSound(SndDeviceSound*) override {}
    void SetMaxEaxVersion(int32_t) override {}
    void SetMaxHardwareSounds(int32_t) override {}
    void SetOptimizeStereo(uint32_t) override {}
    void Set3dSettings(float, float, float, float) override {}
    void ClearFailure() override {}
    void EndLoop(SndDeviceSound*) override {}
    void Update() override {}
    void SetFrequency(SndDeviceSound*, uint32_t) override {}
    void UpdateListener(const SndVector&, const SndVector&) override {}
    void SetEnvironment(const SndEnvPreset*) override {}
    void SetPan(SndDeviceSound*, float) override {}
    void Set3dPosition(SndDeviceSound*, const SndVector&) override {}
    void SetSoundEaxProperties(SndDeviceSound*, const SndEnvSoundProps*) override {}
    void SetVolume(SndDeviceSound*, int32_t) override {}
    void Unlock(SndDeviceSound*, void*, uint32_t, void*, uint32_t) override {}
};

// --- Mute device ----------------------------------------------------------

constexpr uint32_t MUTE_SCRATCH_BYTES = 4410000;

// Callers hold this as an opaque SndDeviceSound pointer, and Mute casts it back. Only pointers
// made by CreateSound below may be passed in.
struct MuteSound {
    int32_t          refCount;
    TLink<MuteSound> link;
    SndWaveFormat    format;
    uint32_t         flags;
    int32_t          playing;
    // Set from the creation flags and cleared by EndLoop; Play leaves it as it is.
    int32_t          looping;
    uint32_t         length;    // bytes
    // Stays below length while length is non-zero, and is 0 for an empty sound.
    uint32_t         position;  // bytes
};

TList<MuteSound> s_muteSounds(LIST_OFFSET(MuteSound, link));
void*            s_scratch;
uint32_t         s_scratchBytes;
// One flag for all sounds, since they share the scratch buffer: a second Lock before Unlock
// asserts, even for another sound.
int32_t          s_bufferLocked;

MuteSound* Mute(SndDeviceSound* sound) {
    ASSERT(sound);
    return (MuteSound*)sound;
}

// The product is taken in 64 bits: at 176400 bytes per second it would pass 32 bits after about 24
// seconds. A 10 ms step at that rate moves 1764 bytes; fractions of a byte are dropped.
void MuteAdvance(MuteSound* s, uint32_t elapsedMs) {
    uint64_t position = s->position + (uint64_t)elapsedMs * s->format.avgBytesPerSec / 1000;
    if (position < s->length) {
        s->position = (uint32_t)position;
    } else if (s->length == 0) {
        // Nothing to play: it has ended.
        s->playing  = 0;
        s->position = 0;
    } else if (s->looping) {
        // The overshoot carries into the next pass: with length 1000, position 990 and a step of
        // 20 bytes, the new position is 10. The modulo also covers a step longer than the whole
        // sound.
        s->position = (uint32_t)(position % s->length);
    } else {
        s->playing  = 0;
        // Rests on the last byte, so the position remains a valid offset: length 1000 ends at 999.
        s->position = s->length - 1;
    }
}

class MuteDevice final : public NullDevice {
public:
    void AddRefSound(SndDeviceSound* sound) override {
        __atomic_add_fetch(&Mute(sound)->refCount, 1, __ATOMIC_ACQ_REL);
    }
    SndDeviceSound* CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes, const void*) override {
        ASSERT(format);
        MuteSound* s = new MuteSound();
        // This first reference belongs to the caller and is dropped through ReleaseSound.
        s->refCount  = 1;
        s->format    = *format;
        s->flags     = flags;
        s->playing   = 0;
        s->looping   = (flags & SND_DEVICE_LOOP_FLAGS) ? 1 : 0;
        s->length    = bytes;
        s->position  = 0;
        s_muteSounds.Link(s, LIST_LINK_BEFORE, nullptr);
        return (SndDeviceSound*)s;
    }
    void Shutdown() override {
        MemFree(s_scratch);
        s_scratch      = nullptr;
        // With the size at zero, any later Lock allocates the buffer again.
        s_scratchBytes = 0;
    }
    // The duplicate is the same object with one more reference, so position, playing and looping
    // are shared, and Play on either restarts both. Each needs its own ReleaseSound.
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override {
        AddRefSound(sound);
        return sound;
    }
    bool GetPosition(SndDeviceSound* sound, uint32_t* bytePosition) override {
        if (bytePosition)
            *bytePosition = Mute(sound)->position;
        return true;
    }
    bool Init() override {
        Grow(MUTE_SCRATCH_BYTES);
        return true;
    }
    bool Lock(SndDeviceSound*, uint32_t, uint32_t bytes, void** ptr1, uint32_t* bytes1, void** ptr2,
              uint32_t* bytes2) override {
        ASSERT(!s_bufferLocked);
        s_bufferLocked = 1;
        // An exact fit grows too: a request of 4410000 bytes against the initial buffer allocates
        // 4414096. Growing frees the old block, so pointers from an earlier Lock become invalid.
        if (bytes >= s_scratchBytes)
            Grow(bytes + 4096);
        if (ptr1)
            *ptr1 = s_scratch;
        if (bytes1)
            *bytes1 = bytes;
        // The whole range fits in the first part, so the second is always empty.
        if (ptr2)
            *ptr2 = nullptr;
        if (bytes2)
            *bytes2 = 0;
        return true;
    }
    void Play(const SndPlayInfo*, const SndWaveFormat*, SndDeviceSound* sound) override {
        MuteSound* s = Mute(sound);
        s->position  = 0;
        s->playing   = 1;
    }
    bool IsPlaying(SndDeviceSound* sound) override { return Mute(sound)->playing != 0; }
    void ReleaseSound(SndDeviceSound* sound) override {
        MuteSound* s         = Mute(sound);
        // Uses the count from before the decrement, so exactly one caller sees 1 and deletes the
        // sound, even when two threads release together.
        int32_t    prevCount = __atomic_fetch_sub(&s->refCount, 1, __ATOMIC_ACQ_REL);
        ASSERT(prevCount);
        if (prevCount == 1) {
            s->link.Unlink();
            delete s;
        }
    }
    // The current pass plays on to its end, where MuteAdvance then stops the sound instead of
    // wrapping.
    void EndLoop(SndDeviceSound* sound) override { Mute(sound)->looping = 0; }
    void UpdateListener(const SndVector&, const SndVector&) override {
        // Read once, so all sounds advance by the same time. Ended sounds stay on the list until
        // their last release and are skipped here.
        uint32_t elapsed = SndElapsed();
        for (MuteSound* s = s_muteSounds.Head(); s; s = s_muteSounds.Next(s)) {
            if (s->playing)
                MuteAdvance(s, elapsed);
        }
    }
    void Unlock(SndDeviceSound*, void*, uint32_t, void*, uint32_t) override {
        ASSERT(s_bufferLocked);
        s_bufferLocked = 0;
    }

private:
    // The old contents are not copied, as nothing reads them back.
    static void Grow(uint32_t bytes) {
        MemFree(s_scratch);
        s_scratch      = MemAlloc(bytes, 0, __FILE__, __LINE__);
        s_scratchBytes = bytes;
    }
};

NullDevice s_nullDevice;
MuteDevice s_muteDevice;

}  // namespace

SndDevice* NullDeviceGet() { return &s_nullDevice; }
SndDevice* MuteDeviceGet() { return &s_muteDevice; }
// Zero before Init and after Shutdown, until a Lock allocates; larger than the initial size once a
// big Lock has grown the buffer.
uint32_t   MuteDeviceGetScratchBytes() { return s_scratchBytes; }
