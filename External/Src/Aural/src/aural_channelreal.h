// Real channels: the voices that actually produce sound (software channels,
// emulated channels of virtual voices, and the hardware outputs' channels),
// and the pool an output hands them out from.
//
// A ChannelI (what the application holds) drives one real channel per
// sub-channel of what it plays. The parent calls, over a channel's life:
// alloc (or allocDSP), the settings, setPaused, start; each update
// update3DPan then update; stopEx at the end; close when the output shuts
// down. The base class gives every operation a derived class does not
// replace.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class SystemI;
class Output;
class SoundI;
class DSPI;
class ChannelI;
class ChannelGroupI;
class ChannelPool;

enum {
    CHANNELREAL_ALLOCATED = 0x10,
    CHANNELREAL_PAUSED    = 0x20,
    CHANNELREAL_PLAYING   = 0x40,
    CHANNELREAL_STOPPED   = 0x80,
    CHANNELREAL_RESERVED  = 0x100,
    CHANNELREAL_HELDBACK  = 0x1000,
    CHANNELREAL_OWNED     = 0x2000,  // a parent channel drives it
};

// Per-channel reverb properties (the parts the channels read).
struct ReverbChannelProperties {
    int          direct;  // millibels
    int          room;    // millibels
    unsigned int flags;   // 0x10, 0x20, 0x40: instances 1, 2, 3
};

class ChannelReal {
public:
    ChannelReal();
    virtual ~ChannelReal();

    virtual AURAL_RESULT init(int index, SystemI* system, Output* output, DSPI* groupHead);
    virtual AURAL_RESULT update3DPan();
    virtual bool         isStream() { return false; }
    virtual AURAL_RESULT setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup);
    virtual AURAL_RESULT close();
    virtual AURAL_RESULT allocDSP(DSPI* dsp);
    virtual AURAL_RESULT alloc();
    virtual AURAL_RESULT start();
    virtual AURAL_RESULT update(int elapsedMs);
    virtual AURAL_RESULT updateStream();
    virtual AURAL_RESULT stopEx(bool first, bool reset, bool tail);
    virtual AURAL_RESULT stop(bool first, bool reset);
    virtual AURAL_RESULT setPaused(bool paused);
    virtual AURAL_RESULT getPaused(bool* paused);
    virtual AURAL_RESULT setVolume(float volume);
    virtual AURAL_RESULT setFrequency(float frequency);
    virtual AURAL_RESULT setPan(float pan, float frontBack);
    virtual AURAL_RESULT setDelay();
    virtual AURAL_RESULT setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                                       float sr);
    virtual AURAL_RESULT setSpeakerLevels(int speaker, const float* levels, int count);
    virtual AURAL_RESULT setVolumeFromLevels(float volume);
    virtual AURAL_RESULT setPosition(unsigned int position, AURAL_TIMEUNIT unit);
    virtual AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit);
    virtual AURAL_RESULT setLoopPoints(unsigned int start, unsigned int length);
    virtual AURAL_RESULT setLoopCount(int count);
    virtual AURAL_RESULT set3DAttributes();
    virtual AURAL_RESULT set3DMinMaxDistance();
    virtual AURAL_RESULT set3DOcclusion(float direct, float reverb);
    virtual AURAL_RESULT setReverbProperties(const ReverbChannelProperties* properties);
    virtual AURAL_RESULT getReverbProperties(ReverbChannelProperties* properties);
    virtual AURAL_RESULT isPlaying(bool* playing, bool includeSilent = false);
    virtual AURAL_RESULT isVirtual(bool* isVirtual);
    virtual AURAL_RESULT getSpectrum(float* spectrum, int values, int channelOffset, int window);
    virtual AURAL_RESULT getWaveData(float* data, int values, int channelOffset);
    virtual AURAL_RESULT getDSPHead(DSPI** unit);
    virtual AURAL_RESULT setMode(unsigned int mode);

    // Channels of the sound played (of its parent when it is a sub-sound),
    // else of the played unit; 0 when neither.
    int channelCount() const;
    // The gain of a hardware voice: the volume times the group's volume, the
    // parent's fade, cone (3D) and sound group, with the direct occlusion
    // when the device does not take it, and with the parent's distance
    // attenuation (3D) when the device does not attenuate by distance.
    float hardwareGain(float volume, bool occlusion, bool distance) const;

    SystemI*     mSystem;
    int          mRealChannelCount;
    ChannelReal* mRealChannels[16];
    int          mSubChannelIndex;
    ChannelPool* mPool;
    ChannelI*    mParent;
    Output*      mOutput;
    SoundI*      mSound;
    DSPI*        mDSP;
    unsigned int mMode;
    unsigned int mFlags;
    int          mPoolIndex;
    unsigned int mPosition;
    int          mDirection;
    int          mLoopCount;
    unsigned int mLoopStart;
    unsigned int mLoopLength;
    unsigned int mLength;
    float        mMaxFrequency;
    float        mMinFrequency;
    int          mSubSoundIndex;
};

// A fixed array of real channels of one output.
class ChannelPool {
public:
    ChannelPool() = default;

    AURAL_RESULT init(SystemI* system, Output* output, int count);
    // Stores the channel, points it back at the pool and runs its init.
    AURAL_RESULT setChannel(int index, ChannelReal* channel, DSPI* groupHead);
    AURAL_RESULT getChannel(int index, ChannelReal** channel);
    AURAL_RESULT getNumChannels(int* count);
    AURAL_RESULT getChannelsUsed(int* count);
    // index -1: `count` free channels (neither allocated, reserved nor held
    // back unless allowed, nor playing); short: nothing stays taken and
    // AURAL_RESULT_CHANNEL_ALLOC with *found the number there were. An index
    // of 0 or more takes that one channel without a test.
    AURAL_RESULT allocateChannel(ChannelReal** out, int index, int count, int* found, bool allowHeldBack);
    // Closes every channel, frees the array and the pool.
    AURAL_RESULT release();

    int           mNumChannels  = 0;
    int           mChannelsUsed = 0;
    SystemI*      mSystem       = nullptr;
    Output*       mOutput       = nullptr;
    ChannelReal** mChannels     = nullptr;
};

}  // namespace Aural
