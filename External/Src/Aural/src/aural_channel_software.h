// Software channels: the real channels of the software mixer.
//
// A software channel plays a sound by building a chain in the DSP graph:
//   wave table -> (low-pass, when the system has one per channel) -> head
//     -> the parent's channel group head, through the group connection
// or, for a played DSP unit: unit -> resampler unit -> head -> group head.
// Volume and 3D attenuation become the group connection's volume, pan and
// speaker mix its level matrix, frequency the source unit's speed, position
// the source unit's position. Only sub-channel 0 owns the connection.
//
// Reverb sends: every reverb unit of the system also reads the channel's
// tail (the source unit, or the head with SYSTEM_INIT_REVERB_FROM_HEAD)
// through a send connection that the reverb object records per channel
// index; the channel's volume sets the sends' levels too. Stopping drops
// the sends with the tail's outputs.
//
// ChannelPanner3D is the layer below: it turns the parent's 3D position into
// speaker gains around the listener on every update.
#pragma once
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_dsp_units.h"

namespace Aural {

class DSPConnectionI;
class ReverbI;

class ChannelPanner3D : public ChannelReal {
public:
    AURAL_RESULT update3DPan() override;
    AURAL_RESULT alloc() override;

    float mSourceAngle = 0.0f;  // degrees 0..180 between the listener's forward axis and the source
};

class ChannelSoftware : public ChannelPanner3D {
public:
    AURAL_RESULT init(int index, SystemI* system, Output* output, DSPI* groupHead) override;
    AURAL_RESULT setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) override;
    AURAL_RESULT close() override;
    AURAL_RESULT allocDSP(DSPI* dsp) override;
    AURAL_RESULT alloc() override;
    AURAL_RESULT start() override;
    AURAL_RESULT stopEx(bool first, bool reset, bool tail) override;
    AURAL_RESULT stop(bool first, bool reset) override;
    AURAL_RESULT setPaused(bool paused) override;
    AURAL_RESULT setVolume(float volume) override;
    AURAL_RESULT setFrequency(float frequency) override;
    AURAL_RESULT setPan(float pan, float frontBack) override;
    AURAL_RESULT setDelay() override;
    AURAL_RESULT setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                               float sr) override;
    AURAL_RESULT setSpeakerLevels(int speaker, const float* levels, int count) override;
    AURAL_RESULT setPosition(unsigned int position, AURAL_TIMEUNIT unit) override;
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit) override;
    AURAL_RESULT set3DOcclusion(float direct, float reverb) override;
    AURAL_RESULT setReverbProperties(const ReverbChannelProperties* properties) override;
    AURAL_RESULT getReverbProperties(ReverbChannelProperties* properties) override;
    AURAL_RESULT isPlaying(bool* playing, bool includeSilent = false) override;
    AURAL_RESULT getSpectrum(float* spectrum, int values, int channelOffset, int window) override;
    AURAL_RESULT getWaveData(float* data, int values, int channelOffset) override;
    AURAL_RESULT getDSPHead(DSPI** unit) override;

    // The group connection's volume from the channel's volume and every
    // factor of its parent; the low-pass takes the occlusion when present.
    AURAL_RESULT updateDirectMix(float volume);
    // The send level to each switched-on instance of a reverb from the
    // channel's reverb record there (its room level), the parent's factors
    // and the rule of the reverb's kind: the global reverb hears a 2D
    // channel always and a 3D channel only while no 3D reverb is in use; the
    // system and user 3D reverbs hear 3D channels only. Null: INVALID_PARAM.
    AURAL_RESULT updateReverbMix(ReverbI* reverb, float volume);
    // Connects `unit` as an input of every reverb unit of the system (each
    // instance of the global reverb, instance 0 of the 3D ones) that the
    // channel does not send to yet, and records the sends.
    AURAL_RESULT connectReverbs(DSPI* unit);

protected:
    // The head (in the channel's storage), the low-pass when the system asks
    // for one, and the wave table of `waveChannels` channels (in the
    // channel's storage, owned by this channel).
    AURAL_RESULT createUnits(SystemI* system, int waveChannels, int waveFormat);
    // The resampler of a played unit, at the rate of the parent's group head
    // (the software rate without one).
    AURAL_RESULT createResampler();
    // The units below the head start running: the wave table (with a sound),
    // the resampler, the low-pass and the played unit.
    void         activateChain();

public:
    DSPFilter         mHeadStorage;
    DSPI*             mHead = nullptr;
    DSPWaveTable      mWaveTableStorage;
    DSPWaveTable*     mWaveTable = nullptr;
    DSPResamplerUnit* mResampler = nullptr;
    DSPI*             mFilter    = nullptr;
    DSPI*             mTail      = nullptr;
    DSPConnectionI*   mGroupConnection = nullptr;

private:
    void  forgetReverbSends();
    AURAL_RESULT sendTo(ReverbI* reverb, int instance, const ReverbChannelProperties* properties);
    DSPI* groupHead() const;
    void  connectGroup();
    int   playedChannels() const;
    struct HistoryView {
        float*       ring     = nullptr;
        unsigned int position = 0;
        unsigned int length   = 0;
        int          stride   = 0;
    };
    AURAL_RESULT history(int channelOffset, HistoryView* view);
    int   speakerMap() const;
};

}  // namespace Aural
