// The sound device interface: everything the sound layer does with audio
// hardware goes through one SndDevice.
//
// A device hands out device sounds: reference-counted buffers (count 1 at
// creation) that the layer fills through Lock/Unlock, plays, controls and
// releases; only the device that made a sound may be given it back, and every
// sound is released before the device's Shutdown. Volumes are millibels
// -10000..0, pans -1..1, frequencies Hz, offsets and lengths bytes. All calls
// come from the game thread, except GetPosition, Lock, Unlock, SetVolume,
// AddRefSound, ReleaseSound and EndLoop, which the decode thread also makes
// for the sounds it streams or fades. A device reports trouble through its
// results and HasFailed; it never ends the program for a device error.
//
// The null device does nothing (the layer never calls its Init); the mute
// device behaves like a working device that plays nothing, so that sound
// ends, scripts and streams run as with real output.
#pragma once
#include "engine/sound/Snd.h"

#include <cstdint>

// The 18-byte wave format record of the Windows multimedia API.
#pragma pack(push, 2)
struct SndWaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(SndWaveFormat) == 18, "wave format record");

constexpr uint16_t SND_WAVE_FORMAT_PCM = 1;

// Opaque to the layer: each device defines its own.
struct SndDeviceSound;
struct SndEnvPreset;
struct SndEnvSoundProps;

// Any of these flags makes a device sound loop.
constexpr uint32_t SND_DEVICE_LOOP_FLAGS = SND_FLAG_LOOPING | SND_FLAG_DURATION | SND_FLAG_STREAMING;

class SndDevice {
public:
    virtual void AddRefSound(SndDeviceSound* sound) = 0;
    // A buffer of bytes bytes in format; initialData (may be null) is copied in.
    virtual SndDeviceSound* CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes,
                                        const void* initialData)                       = 0;
    virtual void            Shutdown()                                                 = 0;
    virtual SndDeviceSound* DuplicateSound(SndDeviceSound* sound)                      = 0;
    virtual bool            HasFailed()                                                = 0;
    virtual int32_t         GetHardwareSoundCount()                                    = 0;
    virtual const char*     GetDeviceName()                                            = 0;
    virtual int32_t         GetEaxVersion()                                            = 0;
    virtual int32_t         GetHardware2dChannels()                                    = 0;
    virtual int32_t         GetHardware3dChannels()                                    = 0;
    virtual bool            GetPosition(SndDeviceSound* sound, uint32_t* bytePosition) = 0;
    virtual int32_t         GetSpeakerMode()                                           = 0;
    virtual const char*     GetVendorName()                                            = 0;
    virtual bool            Init()                                                     = 0;
    // A range that wraps the buffer's end comes back in two pieces; each out
    // pointer may be null.
    virtual bool Lock(SndDeviceSound* sound, uint32_t offset, uint32_t bytes, void** ptr1, uint32_t* bytes1,
                      void** ptr2, uint32_t* bytes2)                                                     = 0;
    virtual void Play(const SndPlayInfo* info, const SndWaveFormat* format, SndDeviceSound* sound)       = 0;
    virtual bool IsPlaying(SndDeviceSound* sound)                                                        = 0;
    virtual void ReleaseSound(SndDeviceSound* sound)                                                     = 0;
    virtual void SetMaxEaxVersion(int32_t level)                                                         = 0;
    virtual void SetMaxHardwareSounds(int32_t count)                                                     = 0;
    virtual void SetOptimizeStereo(uint32_t flag)                                                        = 0;
    virtual void Set3dSettings(float rolloff, float minFactor, float maxFactor, float distance)          = 0;
    virtual void ClearFailure()                                                                          = 0;
    virtual void EndLoop(SndDeviceSound* sound)                                                          = 0;
    virtual void Update()                                                                                = 0;
    virtual void SetFrequency(SndDeviceSound* sound, uint32_t hz)                                        = 0;
    virtual void UpdateListener(const SndVector& position, const SndVector& forward)                     = 0;
    virtual void SetEnvironment(const SndEnvPreset* preset)                                              = 0;
    virtual void SetPan(SndDeviceSound* sound, float pan)                                                = 0;
    virtual void Set3dPosition(SndDeviceSound* sound, const SndVector& position)                         = 0;
    virtual void SetSoundEaxProperties(SndDeviceSound* sound, const SndEnvSoundProps* props)             = 0;
    virtual void SetVolume(SndDeviceSound* sound, int32_t millibels)                                     = 0;
    virtual void Unlock(SndDeviceSound* sound, void* ptr1, uint32_t bytes1, void* ptr2, uint32_t bytes2) = 0;

protected:
    ~SndDevice() = default;
};

// The four devices, each one static instance for the whole run. The library
// and DirectSound devices answer null where they are not built in.
SndDevice* NullDeviceGet();
SndDevice* MuteDeviceGet();
SndDevice* AuralDeviceGet();
SndDevice* DsDeviceGet();

// The mute device's scratch buffer size (a debug hook for its tests).
uint32_t MuteDeviceGetScratchBytes();
