// The OpenAL output's hardware voices and samples.
//
// A ChannelOpenAL plays a sample through OpenAL sources of its own: it keeps
// a short chain of units (wave table -> optional low-pass -> head) outside
// the system's mixing graph, and each refill pulls the head for one block,
// splits it by channel, converts it to 16-bit and queues one mono buffer per
// sound channel on the source that carries that channel. OpenAL then places,
// attenuates and pitches the sources; with EAX the channel also writes the
// sources' reverb sends and occlusion.
//
// The sources belong to the output (OpenALVoices); a channel takes free ones
// at alloc and gives them back at stopEx. Running out of sources is no error:
// the channel plays silently. A SampleOpenAL keeps its PCM in memory exactly
// as a software sample does.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural_channel_software.h"
#include "External/Src/Aural/src/aural_sample_software.h"
#include "External/Src/Aural/win32/src/aural_openal.h"

namespace Aural {

constexpr int kOpenALChannelSources = 16;

// One generated OpenAL source and its N buffer names.
struct OpenALSourceRecord {
    uint8_t inUse;
    ALuint  source;
    ALuint* buffers;
};

// What the output shares with its channels; owned by the output, valid from
// its init to its close.
struct OpenALVoices {
    OpenALEntries*      al;
    OpenALSourceRecord* sources;
    int                 sourceCount;  // hardware sources only: the mix's are not offered
    int                 buffers;      // N
    int                 blockLength;  // L
    int                 eaxLevel;     // 1 EAX 5.0, 2 EAX 4.0, 3 EAX 3.0, 4 EAX 2.0, 0 none
    EAXSetProc          eaxSet;
    EAXGetProc          eaxGet;
    float*              scratch;  // L x 16 floats a refill executes into (under the DSP lock)
};

class ChannelOpenAL : public ChannelSoftware {
public:
    AURAL_RESULT init(int index, SystemI* system, Output* output, DSPI* groupHead) override;
    AURAL_RESULT close() override;
    AURAL_RESULT alloc() override;
    AURAL_RESULT allocDSP(DSPI* dsp) override;
    AURAL_RESULT start() override;
    AURAL_RESULT stopEx(bool first, bool reset, bool tail) override;
    AURAL_RESULT stop(bool first, bool reset) override;
    AURAL_RESULT setPaused(bool paused) override;
    AURAL_RESULT setVolume(float volume) override;
    AURAL_RESULT setFrequency(float frequency) override;
    AURAL_RESULT setPan(float pan, float frontBack) override;
    AURAL_RESULT setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                               float sr) override;
    AURAL_RESULT setSpeakerLevels(int speaker, const float* levels, int count) override;
    AURAL_RESULT set3DAttributes() override;
    AURAL_RESULT set3DMinMaxDistance() override;
    AURAL_RESULT set3DOcclusion(float direct, float reverb) override;
    AURAL_RESULT setReverbProperties(const ReverbChannelProperties* properties) override;
    AURAL_RESULT getReverbProperties(ReverbChannelProperties* properties) override;
    // The channel is never connected to a group, pans nothing itself and has
    // no start or end clocks: the base operations.
    AURAL_RESULT update3DPan() override { return ChannelReal::update3DPan(); }
    AURAL_RESULT setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) override {
        return ChannelReal::setChannelGroup(oldGroup, newGroup);
    }
    AURAL_RESULT setDelay() override { return ChannelReal::setDelay(); }

    // The EAX defaults of a newly taken source set; 0 without EAX.
    virtual AURAL_RESULT initEAX();
    // Pulls as many blocks as the held sources have played (all N after
    // start) and queues one per source; restarts the sources together when
    // they had run dry. Called by the output after each mixed block, under
    // the system's DSP and mixer locks.
    AURAL_RESULT refill();

    OpenALVoices* mVoices       = nullptr;
    int           mSourceCount  = 0;
    OpenALSourceRecord* mSources[kOpenALChannelSources] = {};
    int16_t*      mBlock16      = nullptr;  // L samples
    float*        mBlockFloat   = nullptr;  // L samples
    bool          mJustStarted  = false;

private:
    void         takeSources();
    bool         ownAttenuation() const;
    // Every held source's id, in order; the count.
    int          sourceIds(ALuint* ids) const;
    AURAL_RESULT eaxCall(bool set, const void* guid, ALuint property, ALuint source, void* data, ALuint size);
    // The EAX source record of the channel's level (72, 76 or 52 bytes): read
    // from the first source, or written to every source.
    AURAL_RESULT eaxRecord(void* record, bool write);
    AURAL_RESULT eaxSlots(unsigned int flags);
    AURAL_RESULT speakerFlags(uint32_t* flags);
    // The output's EAX level for a reverb record: null record 37, no output
    // 77, no EAX 47 on a 2D voice and 78 on a 3D one.
    AURAL_RESULT reverbLevel(const void* record, int* level) const;
};

// The OpenAL output's sample: the software sample's data block, loop area,
// lock and release as they are (the refill reads it through the wave table).
class SampleOpenAL : public SampleSoftware {};

}  // namespace Aural
