// The library device: the sound layer's device over the sound library. It is
// the only code of the game that calls the library, and it makes every call
// under one lock, because the game thread and the decode thread both use it.
//
// A device sound is an AuralSound: the library channel of its play and a
// shared AuralSample holding the library sound, so that duplicates play the
// same data on channels of their own. Sounds are made from memory as raw
// 16-bit PCM; a sound without initial data starts from silence.
#include "engine/sound/auraldev.h"
#include "engine/sound/SndPrivate.h"

#include "External/Src/Aural/src/aural.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Size of the device and vendor name buffers, terminator included; snprintf cuts a longer name to
// 47 characters.
constexpr uint32_t NAME_CHARS           = 48;
// Largest silent sound that is made from the shared scratch block; CreateSound allocates a block
// of its own for anything bigger.
constexpr uint32_t SCRATCH_BYTES        = 1411200;
constexpr int      SOFTWARE_CHANNELS    = 128;
constexpr int      MAX_CHANNELS         = 128;
constexpr unsigned BUFFER_SAMPLES       = 1024;
constexpr int      OUTPUT_WINMM         = 7;
constexpr int      OUTPUT_ASIO          = 10;
constexpr int      SAMPLE_FORMAT_PCM16  = 2;
constexpr unsigned TIMEUNIT_PCMBYTES    = 4;
constexpr unsigned CAPS_HARDWARE_MIXING = 0x2;
constexpr unsigned CAPS_EAX2            = 0x100;
constexpr unsigned CAPS_EAX3            = 0x200;
constexpr unsigned CAPS_EAX4            = 0x400;
// Mode words, added (not ORed): 2D + 2D is the 3D bit.
constexpr unsigned MODE_ONE_SHOT = 0x1849;
// Added to MODE_ONE_SHOT this gives 0x81851: the two 0x8 bits carry into 0x10. An OR would leave
// 0x8 set and never produce 0x10.
constexpr unsigned MODE_3D_PART  = 0x80008;
// The same set as SND_DEVICE_LOOP_FLAGS in the device interface. The two must stay equal, or this
// device would loop other sounds than the layer expects.
constexpr uint32_t LOOP_FLAGS    = SND_FLAG_LOOPING | SND_FLAG_DURATION | SND_FLAG_STREAMING;

// The data shared by a sound and its duplicates. The count is the number of AuralSounds pointing
// here, not the number of references the layer holds; ReleaseSound frees the library sound and
// this record with the last of them.
struct AuralSample {
    std::atomic<int32_t> count{1};
    Aural::Sound*        sound = nullptr;
};

// What the layer holds as a SndDeviceSound. Its count follows AddRefSound and ReleaseSound, and is
// atomic because both threads change it. The channel belongs to the library: it is null until a
// Play succeeds, and it is stopped but never deleted here.
struct AuralSound {
    std::atomic<int32_t> count{1};
    AuralSample*         sample  = nullptr;
    Aural::Channel*      channel = nullptr;

    Aural::Sound*   GetSound() const { return sample ? sample->sound : nullptr; }
    Aural::Channel* GetChannel() const { return channel; }
};

// SndDeviceSound has no definition in this device, so the pointer is only a disguised AuralSound.
// A sound made by another device would be read as the wrong type.
AuralSound* AsSound(SndDeviceSound* sound) { return reinterpret_cast<AuralSound*>(sound); }

// Everything the device remembers. A null system means the device is not running, and the methods
// that need the library test for that. Shutdown clears only system and scratch; the caps, 3D
// factors and stereo setting stay for the next Init.
struct AuralState {
    Aural::System* system                 = nullptr;
    char           deviceName[NAME_CHARS] = "Unknown Device";
    char           vendorName[NAME_CHARS] = "Unknown Vendor";
    int32_t        eaxDetected            = 0;
    // What the layer is told: the lower of the detected level and eaxCap.
    int32_t        eaxReported            = 0;
    int32_t        eaxCap                 = 3;
    int32_t        hardware2d             = 0;
    int32_t        hardware3d             = 0;
    int32_t        driverCount            = 0;
    int32_t        speakerCode            = 0;
    uint32_t       optimizeStereo         = 0;
    float          minFactor              = 0.15f;
    float          maxFactor              = 15.0f;
    float          defaultDistance        = 600.0f;
    float          rolloff                = 1.0f;
    bool           reportWritten          = false;
    bool           failed                 = false;
    // An output type that Init selects for tests; 0 leaves the choice to the settings and the
    // library.
    int            outputForTest          = 0;
    int            outputType             = 0;
    int            bufferCount            = 0;
    // Zeroed source for sounds without data, allocated at the first such CreateSound and freed by
    // Shutdown.
    uint8_t*       scratch                = nullptr;
    CCritSect      lock;
    bool           lockReady = false;
};

AuralState s_aural;

// Creates the lock at its first use. The first library call of Init goes through here, so no
// separate setup step is needed.
CCritSect* Lock() {
    if (!s_aural.lockReady) {
        CritSectInit(&s_aural.lock);
        s_aural.lockReady = true;
    }
    return &s_aural.lock;
}

// One library call under the library lock.
template <typename Call>
AURAL_RESULT Locked(Call call) {
    // The hold ends with this one call. A series of Locked calls, such as the one in Play, is
    // therefore not a single unit: a call from the other thread can run between two of them.
    CCritSectHold hold(Lock());
    return call();
}

// Null for a sound that has not been played, so every caller has to test the result before using
// the channel.
Aural::Channel* ChannelOf(SndDeviceSound* sound) {
    AuralSound* s = AsSound(sound);
    ASSERT(s);
    return s ? s->GetChannel() : nullptr;
}

// Turns the library's speaker mode into the layer's code: 4, 5 and 6 become 2, 3 and 4, and any
// other mode, stereo's 2 included, becomes 0.
int32_t SpeakerCode(int mode) {
    switch (mode) {
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
    }
}

// Tests the highest level first, because a driver may set several of these bits: one with both the
// EAX 2 and the EAX 4 bit gives 4. Level 1 is never returned.
int32_t EaxLevel(unsigned caps) {
    if (caps & CAPS_EAX4)
        return 4;
    if (caps & CAPS_EAX3)
        return 3;
    if (caps & CAPS_EAX2)
        return 2;
    return 0;
}

// The number of mixing buffers of BUFFER_SAMPLES each. More buffers ride out longer stalls but add
// delay: quality 1 gives 8 * 1024 = 8192 samples, quality 3 gives 4096. The hardware mixing test
// comes first, so on such a driver neither the fast buffer setting nor the quality matters.
int BufferCount(unsigned caps) {
    if (caps & CAPS_HARDWARE_MIXING)
        return 10;
    if (SndGetGlobal(SND_GLOBAL_FAST_BUFFER))
        return 4;
    switch (SndGetQuality()) {
    case 0:
    case 1: return 8;
    case 2: return 6;
    default: return 4;
    }
}

// The device's name and EAX level: the first driver after "Primary Sound
// Driver" with the same caps as the primary one.
void FindDevice(Aural::System* system) {
    struct Caps {
        AURAL_CAPS caps    = 0;
        int        minimum = 0, maximum = 0;
        int        speaker = 2;
        bool       operator==(const Caps& o) const {
                  return caps == o.caps && minimum == o.minimum && maximum == o.maximum && speaker == o.speaker;
        }
    } reference;
    for (int i = 0; i < s_aural.driverCount; ++i) {
        char name[128] = {};
        // A driver that cannot be described is skipped, and the search goes on with the next one.
        if (Locked([&] { return system->getDriverInfo(i, name, (int)sizeof(name), nullptr); }) != AURAL_RESULT_OK)
            continue;
        Caps caps;
        Locked([&] { return system->getDriverCaps(i, &caps.caps, &caps.minimum, &caps.maximum, &caps.speaker); });
        if (!strcmp(name, "Primary Sound Driver")) {
            // The primary entry only lends its caps for comparison; its generic name is not the
            // one to report. Drivers listed before it are compared with the default caps above.
            reference = caps;
            continue;
        }
        // Without a match the loop runs out, and the name stays "Unknown Device" and both EAX
        // levels 0, as Init set them.
        if (caps == reference) {
            snprintf(s_aural.deviceName, NAME_CHARS, "%s", name);
            s_aural.eaxDetected = EaxLevel(caps.caps);
            // With the default cap of 3, a driver detected at level 4 is reported as 3. The cap is
            // read only here, so a new one counts from the next Init.
            s_aural.eaxReported = s_aural.eaxDetected < s_aural.eaxCap ? s_aural.eaxDetected : s_aural.eaxCap;
            break;
        }
    }
}

void WriteReport(Aural::System* system) {
    // One report per run: a device opened again later adds no second section.
    if (s_aural.reportWritten)
        return;
    s_aural.reportWritten = true;
    int driver            = 0;
    Locked([&] { return system->getDriver(&driver); });
    // Indexed by the detected level, not the capped one. EaxLevel gives 0, 2, 3 or 4, so the index
    // stays inside the table; a new level there needs an entry here.
    static const char* const names[] = {"None", "EAX 1", "EAX 2", "EAX 3", "EAX 4", "EAX 5"};
    char                     text[256];
    snprintf(text, sizeof(text), "3D channels  = %i\r\n2D channels  = %i\r\nEAX support  = %s\r\nDevice count = %i\r\n",
             s_aural.hardware3d, s_aural.hardware2d, names[s_aural.eaxDetected], s_aural.driverCount);
    ErrReportSection("DirectSound Device Info", text);
}

// Configures the library and then starts it; the channel count, speaker mode, buffers and output
// are all set before init. On false the system is left half configured, and Init releases it.
bool InitSystem(Aural::System* system) {
    if (Locked([&] { return system->setSoftwareChannels(SOFTWARE_CHANNELS); }) != AURAL_RESULT_OK)
        return false;
    AURAL_CAPS caps    = 0;
    int        speaker = 0;
    if (Locked([&] { return system->getDriverCaps(0, &caps, nullptr, nullptr, &speaker); }) != AURAL_RESULT_OK)
        return false;
    // Keeps the driver's own speaker setup even when the stereo setting below forces mode 2, so
    // GetSpeakerMode reports the speakers and not the mix.
    s_aural.speakerCode = SpeakerCode(speaker);
    int mode            = s_aural.optimizeStereo ? 2 : speaker;
    if (Locked([&] { return system->setSpeakerMode(mode); }) != AURAL_RESULT_OK)
        return false;
    int buffers = BufferCount(caps);
    if (Locked([&] { return system->setDSPBufferSize(BUFFER_SAMPLES, buffers); }) != AURAL_RESULT_OK)
        return false;
    int output = 0;
    if (SndGetGlobal(SND_GLOBAL_OUTPUT_WINMM)) {
        output  = OUTPUT_WINMM;
        // This output gets 10 buffers whatever BufferCount chose, so the buffer size set above is
        // replaced. Unlike ASIO it has no fallback: if either call fails, the device does not
        // open.
        buffers = 10;
        if (Locked([&] { return system->setOutput(OUTPUT_WINMM); }) != AURAL_RESULT_OK ||
            Locked([&] { return system->setDSPBufferSize(BUFFER_SAMPLES, buffers); }) != AURAL_RESULT_OK)
            return false;
    } else if (SndGetGlobal(SND_GLOBAL_OUTPUT_ASIO)) {
        // A library without the ASIO output keeps its own choice of output.
        if (Locked([&] { return system->setOutput(OUTPUT_ASIO); }) == AURAL_RESULT_OK)
            output = OUTPUT_ASIO;
        else
            LogMsg(2, "Aural has no ASIO output; sound plays on the default output.");
    }
    s_aural.outputType  = output;
    s_aural.bufferCount = buffers;
    AURAL_RESULT started = Locked([&] { return system->init(MAX_CHANNELS, 0, nullptr); });
    if (started != AURAL_RESULT_OK && output == OUTPUT_ASIO) {
        // No usable ASIO driver: the library's own choice of output plays.
        LogMsg(2, "Aural's ASIO output did not start (result %d); sound plays on the default output.", (int)started);
        // Output 0 hands the choice back to the library, and init is tried a second time with the
        // buffers already set. If setOutput fails, started keeps the first error and the function
        // returns false below.
        s_aural.outputType = 0;
        if (Locked([&] { return system->setOutput(0); }) == AURAL_RESULT_OK)
            started = Locked([&] { return system->init(MAX_CHANNELS, 0, nullptr); });
    }
    if (started != AURAL_RESULT_OK)
        return false;
    int total = 0;
    // Asked only once the system runs. WriteReport prints both counts, so it has to come after
    // this function. The total is not kept.
    Locked([&] { return system->getHardwareChannels(&s_aural.hardware2d, &s_aural.hardware3d, &total); });
    return true;
}

// Holds no data of its own; all state is in s_aural and in the sounds. The calls on a sound do
// nothing, or answer false or null, when it has no channel or library sound.
class AuralDevice final : public SndDevice {
public:
    // Adds a holder to this one sound. DuplicateSound instead makes a second sound that can play
    // at the same time and shares only the sample.
    void AddRefSound(SndDeviceSound* sound) override {
        AuralSound* s = AsSound(sound);
        ASSERT(s);
        if (s)
            ++s->count;
    }

    SndDeviceSound* CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes,
                                const void* data) override {
        Aural::System* system = s_aural.system;
        if (!system || !format)
            return nullptr;
        AURAL_CREATESOUNDEXINFO info;
        memset(&info, 0, sizeof(info));
        info.size             = (int)sizeof(info);
        info.length           = bytes;
        info.numChannels      = format->channels;
        info.defaultFrequency = (int)format->samplesPerSec;
        // Only the channel count and sample rate are taken from the format. Its tag and bit depth
        // are not looked at, so the data must already be 16-bit PCM.
        info.format           = SAMPLE_FORMAT_PCM16;
        unsigned mode         = MODE_ONE_SHOT;
        if (flags & SND_FLAG_3D)
            mode += MODE_3D_PART;
        // Added, not ORed: 0x1849 + 1 = 0x184a moves the low bit up to the next one, while an OR
        // with 1 would change nothing. A looping 3D sound ends up as 0x81852.
        if (flags & LOOP_FLAGS)
            mode += 1;
        // Without data the sound starts from silence: the shared scratch
        // source, or a zeroed buffer of its own when larger (the library
        // copies memory data, so it lives only for the call).
        void* silence = nullptr;
        if (!data) {
            // A sound of exactly 1411200 bytes still uses the shared block; one byte more gets its
            // own.
            if (bytes > SCRATCH_BYTES) {
                silence = calloc(bytes, 1);
                if (!silence)
                    return nullptr;
                data = silence;
            } else {
                if (!s_aural.scratch)
                    s_aural.scratch = (uint8_t*)calloc(SCRATCH_BYTES, 1);
                if (!s_aural.scratch)
                    return nullptr;
                // Clears just the part this sound reads, not the whole block.
                memset(s_aural.scratch, 0, bytes);
                data = s_aural.scratch;
            }
        }
        Aural::Sound* created = nullptr;
        AURAL_RESULT  result  = Locked([&] { return system->createSound((const char*)data, mode, &info, &created); });
        // Freed before the result is tested, so that no path leaks it; for the other two sources
        // it is null and free does nothing.
        free(silence);
        if (result != AURAL_RESULT_OK || !created)
            return nullptr;
        AuralSample* sample = new (std::nothrow) AuralSample;
        AuralSound*  sound  = new (std::nothrow) AuralSound;
        // Both allocations are tested together, since deleting a null pointer is harmless. No
        // record owns the library sound yet, so it has to be released here.
        if (!sample || !sound) {
            delete sample;
            delete sound;
            Locked([&] { return created->release(); });
            return nullptr;
        }
        sample->sound = created;
        sound->sample = sample;
        return reinterpret_cast<SndDeviceSound*>(sound);
    }

    // A second call finds no system and returns. Releasing the system comes before clearing the
    // pointer, and with scratch set to null a later Init can start afresh.
    void Shutdown() override {
        if (!s_aural.system)
            return;
        Aural::System* system = s_aural.system;
        Locked([&] { return system->release(); });
        s_aural.system = nullptr;
        free(s_aural.scratch);
        s_aural.scratch = nullptr;
    }

    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override {
        AuralSound* s = AsSound(sound);
        ASSERT(s);
        if (!s)
            return nullptr;
        AuralSound* copy = new (std::nothrow) AuralSound;
        if (!copy)
            return nullptr;
        copy->sample = s->sample;
        // Counts the copy as a user of the sample. Without this the first of the two to be
        // released would free the data under the other. The copy starts with a count of 1 and no
        // channel, whatever the original is playing.
        ++s->sample->count;
        return reinterpret_cast<SndDeviceSound*>(copy);
    }

    bool        HasFailed() override { return s_aural.failed; }
    void        ClearFailure() override { s_aural.failed = false; }
    int32_t     GetHardwareSoundCount() override { return 0; }
    const char* GetDeviceName() override { return s_aural.deviceName; }
    const char* GetVendorName() override { return s_aural.vendorName; }
    int32_t     GetEaxVersion() override { return s_aural.eaxReported; }
    int32_t     GetHardware2dChannels() override { return s_aural.hardware2d; }
    int32_t     GetHardware3dChannels() override { return s_aural.hardware3d; }
    int32_t     GetSpeakerMode() override { return s_aural.speakerCode; }

    bool GetPosition(SndDeviceSound* sound, uint32_t* bytePosition) override {
        Aural::Channel* channel = ChannelOf(sound);
        if (!channel)
            return false;
        unsigned position = 0;
        // Asks for the position in PCM bytes, the unit of the offsets Lock takes. On failure
        // *bytePosition is left untouched, so the caller must look at the result first.
        if (Locked([&] { return channel->getPosition(&position, TIMEUNIT_PCMBYTES); }) != AURAL_RESULT_OK)
            return false;
        if (bytePosition)
            *bytePosition = position;
        return true;
    }

    bool Init() override;

    // Within the class this name hides the free Lock() above; Locked is a free function and still
    // reaches that one.
    bool Lock(SndDeviceSound* sound, uint32_t offset, uint32_t bytes, void** ptr1, uint32_t* bytes1, void** ptr2,
              uint32_t* bytes2) override {
        AuralSound* s = AsSound(sound);
        ASSERT(s && s->GetSound());
        Aural::Sound* library = s ? s->GetSound() : nullptr;
        if (!library)
            return false;
        void*    p1 = nullptr;
        void*    p2 = nullptr;
        unsigned l1 = 0, l2 = 0;
        // The library takes both pointers and then both lengths, while the device interface pairs
        // each pointer with its length. Unlock reorders its arguments in the same way. The out
        // values are written only after a successful lock.
        if (Locked([&] { return library->lock(offset, bytes, &p1, &p2, &l1, &l2); }) != AURAL_RESULT_OK)
            return false;
        if (ptr1)
            *ptr1 = p1;
        if (bytes1)
            *bytes1 = l1;
        if (ptr2)
            *ptr2 = p2;
        if (bytes2)
            *bytes2 = l2;
        return true;
    }

    void Unlock(SndDeviceSound* sound, void* ptr1, uint32_t bytes1, void* ptr2, uint32_t bytes2) override {
        AuralSound* s = AsSound(sound);
        ASSERT(s && s->GetSound());
        Aural::Sound* library = s ? s->GetSound() : nullptr;
        if (library)
            Locked([&] { return library->unlock(ptr1, ptr2, bytes1, bytes2); });
    }

    // Starts the sound paused, applies volume, loop count, pan, frequency and 3D placement, and
    // unpauses last, so that nothing is heard with the library's default settings.
    void Play(const SndPlayInfo* info, const SndWaveFormat* format, SndDeviceSound* sound) override {
        AuralSound* s = AsSound(sound);
        ASSERT(s && s->GetSound());
        Aural::System* system = s_aural.system;
        if (!s || !s->GetSound() || !system || !info)
            return;
        Aural::Channel* channel = nullptr;
        Aural::Sound*   library = s->GetSound();
        if (Locked([&] { return system->playSound(AURAL_CHANNEL_FREE, library, true, &channel); }) != AURAL_RESULT_OK ||
            !channel)
            return;
        // Must be stored before SetVolume, which finds the channel through the sound.
        s->channel = channel;
        SetVolume(sound, info->totalVolume);
        // -1 loops without end, until EndLoop. A sound with only SND_FLAG_DURATION was created in
        // the looping mode but has its count left alone here.
        if (info->flags & (SND_FLAG_LOOPING | SND_FLAG_STREAMING))
            Locked([&] { return channel->setLoopCount(-1); });
        if (info->flags & SND_FLAG_PAN)
            Locked([&] { return channel->setPan(info->pan); });
        // The scale applies to the format's rate: 22050 Hz at 1.5 plays at 33075 Hz. Without a
        // format the sound keeps the rate it was created with.
        if ((info->flags & SND_FLAG_FREQUENCY) && format)
            Locked([&] { return channel->setFrequency((float)format->samplesPerSec * info->frequencyScale); });
        if (info->flags & SND_FLAG_3D) {
            // The sound's own distance or the default one is multiplied by both factors. With the
            // initial settings, 600 gives a minimum of 90 and a maximum of 9000; a sound with
            // distance 200 gets 30 and 3000.
            float        d        = (info->flags & SND_FLAG_DISTANCE) ? info->distanceScale : s_aural.defaultDistance;
            AURAL_VECTOR position = {info->position.x, info->position.y, info->position.z};
            AURAL_VECTOR still    = {0, 0, 0};
            Locked([&] { return channel->set3DMinMaxDistance(d * s_aural.minFactor, d * s_aural.maxFactor); });
            Locked([&] { return channel->set3DAttributes(&position, &still); });
        }
        Locked([&] { return channel->setPaused(false); });
    }

    // A sound whose play failed has no channel: it is not playing, and the
    // channel calls below do nothing for it.
    bool IsPlaying(SndDeviceSound* sound) override {
        Aural::Channel* channel = ChannelOf(sound);
        if (!channel)
            return false;
        // Stays false when the library call fails without an answer, so a channel that is no
        // longer valid counts as ended.
        bool playing = false;
        Locked([&] { return channel->isPlaying(&playing); });
        return playing;
    }

    // Drops one reference, and with the last one stops the channel and deletes the sound. Take a
    // sound and its duplicate, sample count 2: releasing the duplicate lowers that to 1 and leaves
    // the data alone; releasing the original then frees the library sound and the sample. A sound
    // that AddRefSound raised to 2 only drops to 1 and plays on.
    void ReleaseSound(SndDeviceSound* sound) override {
        AuralSound* s = AsSound(sound);
        ASSERT(s);
        if (!s)
            return;
        AuralSample* sample = s->sample;
        // True only for the last reference to the last sound on the sample; in any other case
        // something still needs the library sound.
        if (s->count.load() == 1 && sample && sample->count.load() == 1 && sample->sound) {
            Aural::Sound* library = sample->sound;
            Locked([&] { return library->release(); });
            sample->sound = nullptr;
        }
        if (--s->count != 0)
            return;
        if (sample) {
            // The value before the decrement decides, so of several sounds leaving the sample just
            // the one that took it from 1 to 0 deletes it.
            int32_t prevCount = sample->count--;
            ASSERT(prevCount);
            if (prevCount == 1)
                delete sample;
        }
        if (Aural::Channel* channel = s->channel)
            Locked([&] { return channel->stop(); });
        delete s;
    }

    void SetMaxEaxVersion(int32_t level) override { s_aural.eaxCap = level; }
    void SetMaxHardwareSounds(int32_t) override {}
    // Read by InitSystem only, so a change takes effect when the device is next opened.
    void SetOptimizeStereo(uint32_t flag) override { s_aural.optimizeStereo = flag; }

    // The rolloff goes to the library at once and for all sounds. The factors and the distance are
    // only stored for later Plays; sounds already playing keep their range. Init does not pass the
    // rolloff on, so this has to be called after it.
    void Set3dSettings(float rolloff, float minFactor, float maxFactor, float distance) override {
        Aural::System* system = s_aural.system;
        ASSERT(system);
        s_aural.rolloff         = rolloff;
        s_aural.minFactor       = minFactor;
        s_aural.maxFactor       = maxFactor;
        s_aural.defaultDistance = distance;
        if (system)
            Locked([&] { return system->set3DSettings(1.0f, 0.0254f, rolloff); });
    }

    void EndLoop(SndDeviceSound* sound) override {
        // Undoes the endless count Play set: the sound is not cut off but gets no further passes.
        if (Aural::Channel* channel = ChannelOf(sound))
            Locked([&] { return channel->setLoopCount(0); });
    }

    void Update() override {
        Aural::System* system = s_aural.system;
        ASSERT(system);
        if (system)
            Locked([&] { return system->update(); });
    }

    // An absolute rate, which replaces the one Play worked out from the format and frequencyScale.
    void SetFrequency(SndDeviceSound* sound, uint32_t hz) override {
        if (Aural::Channel* channel = ChannelOf(sound))
            Locked([&] { return channel->setFrequency((float)hz); });
    }

    void UpdateListener(const SndVector& position, const SndVector& forward) override {
        Aural::System* system = s_aural.system;
        ASSERT(system);
        if (!system)
            return;
        AURAL_VECTOR p  = {position.x, position.y, position.z};
        // Listener and sounds are all given zero velocity, so movement causes no Doppler shift.
        AURAL_VECTOR v  = {0, 0, 0};
        AURAL_VECTOR f  = {forward.x, forward.y, forward.z};
        AURAL_VECTOR up = {0, 0, -1};
        Locked([&] { return system->set3DListenerAttributes(0, &p, &v, &f, &up); });
    }

    void SetEnvironment(const SndEnvPreset*) override {}
    void SetSoundEaxProperties(SndDeviceSound*, const SndEnvSoundProps*) override {}

    void SetPan(SndDeviceSound* sound, float pan) override {
        if (Aural::Channel* channel = ChannelOf(sound))
            Locked([&] { return channel->setPan(pan); });
    }

    // Moves a playing sound only. The position of a sound not yet played comes from the play info,
    // and the distance range Play chose stays as it is.
    void Set3dPosition(SndDeviceSound* sound, const SndVector& position) override {
        ASSERT(s_aural.system);
        if (Aural::Channel* channel = ChannelOf(sound)) {
            AURAL_VECTOR p = {position.x, position.y, position.z};
            AURAL_VECTOR v = {0, 0, 0};
            Locked([&] { return channel->set3DAttributes(&p, &v); });
        }
    }

    void SetVolume(SndDeviceSound* sound, int32_t millibels) override {
        Aural::Channel* channel = ChannelOf(sound);
        if (!channel)
            return;
        // Volumes outside -10000..0 are clamped before the conversion: -12000 becomes -10000 and
        // 300 becomes 0, so a sum of several volumes cannot amplify the sound.
        if (millibels < SND_MIN_MILLIBELS)
            millibels = SND_MIN_MILLIBELS;
        if (millibels > 0)
            millibels = 0;
        float volume = FromMillibels(millibels);
        Locked([&] { return channel->setVolume(volume); });
    }
};

// Opens the library: create, probe the drivers, configure and start, then publish the system. It
// needs the game window to be set. On failure it logs and returns false, and the caller may try
// another device.
bool AuralDevice::Init() {
    Aural::System* system = nullptr;
    if (!SndGetWindow() || Locked([&] { return Aural::System_Create(&system); }) != AURAL_RESULT_OK || !system) {
        LogMsg(2, "Unable to initialize Aural.");
        return false;
    }
    // Reset before the search, so that a device found by an earlier Init is not reported again
    // when FindDevice finds nothing.
    snprintf(s_aural.deviceName, NAME_CHARS, "Unknown Device");
    snprintf(s_aural.vendorName, NAME_CHARS, "Unknown Vendor");
    s_aural.eaxDetected = 0;
    s_aural.eaxReported = 0;
    s_aural.driverCount = 0;
    if (s_aural.outputForTest)
        Locked([&] { return system->setOutput(s_aural.outputForTest); });
    Locked([&] { return system->getNumDrivers(&s_aural.driverCount); });
    FindDevice(system);
    if (!InitSystem(system)) {
        // The system is still held only by the local pointer, so it must be released here;
        // Shutdown would not find it.
        Locked([&] { return system->release(); });
        LogMsg(2, "Unable to initialize Aural.");
        return false;
    }
    // Set only once the library runs, so no other method uses a system that is still being
    // configured.
    s_aural.system = system;
    if (s_aural.outputForTest)
        s_aural.outputType = s_aural.outputForTest;
    WriteReport(system);
    return true;
}

AuralDevice s_device;

}  // namespace

SndDevice* AuralDeviceGet() { return &s_device; }

// Takes effect at the next Init; 0 turns the override off.
void AuralDeviceSetOutputForTest(int outputType) { s_aural.outputForTest = outputType; }
// The output chosen by the last Init that got that far, 0 for the library's own choice. Shutdown
// does not reset it.
int  AuralDeviceGetOutputType() { return s_aural.outputType; }
int  AuralDeviceGetBufferCount() { return s_aural.bufferCount; }
