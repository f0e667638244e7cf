// The DirectSound output: a polled output whose software mix goes into one
// looping secondary buffer that the mixer thread refills behind its cursor.
// "dsound.dll" is loaded at run time. Samples created on this output live in
// DirectSound buffers (SampleDSound).
#pragma once
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_soundi.h"

struct IDirectSoundBuffer;
struct IDirectSound3DBuffer;
struct IKsPropertySet;

namespace Aural {

OutputDescription* OutputDSound_GetDescription();

// A sample whose PCM lives in a DirectSound buffer. 8-bit data are signed in
// the library and unsigned in DirectSound: unlock converts.
class SampleDSound : public Sample {
public:
    AURAL_RESULT release(bool freeThis) override;
    AURAL_RESULT lockInternal(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                              unsigned int* len2) override;
    AURAL_RESULT unlockInternal(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) override;

    IDirectSoundBuffer*   mBuffer   = nullptr;
    IDirectSound3DBuffer* mBuffer3D = nullptr;
    bool                  mSoftwareVoice = false;
    unsigned int          mBytes    = 0;
    Output*               mOwner    = nullptr;
};

// A hardware voice: plays a sample through its own duplicate of the
// sample's DirectSound buffer (or the buffer itself for a sample made with
// kModeFixedBuffer), mapping the parent channel's state onto DirectSound.
class ChannelDSound : public ChannelReal {
public:
    AURAL_RESULT init(int index, SystemI* system, Output* output, DSPI* groupHead) override;
    AURAL_RESULT alloc() override;
    AURAL_RESULT start() override;
    AURAL_RESULT stop(bool first, bool reset) override;
    AURAL_RESULT setPaused(bool paused) override;
    AURAL_RESULT setVolume(float volume) override;
    AURAL_RESULT setFrequency(float frequency) override;
    AURAL_RESULT setPan(float pan, float frontBack) override;
    AURAL_RESULT setPosition(unsigned int position, AURAL_TIMEUNIT unit) override;
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit) override;
    AURAL_RESULT set3DAttributes() override;
    AURAL_RESULT set3DMinMaxDistance() override;
    AURAL_RESULT set3DOcclusion(float direct, float reverb) override;
    // EAX voices only (else the base operations): the buffer's EAX record.
    AURAL_RESULT setReverbProperties(const ReverbChannelProperties* properties) override;
    AURAL_RESULT getReverbProperties(ReverbChannelProperties* properties) override;
    AURAL_RESULT isPlaying(bool* playing, bool includeSilent = false) override;
    AURAL_RESULT setMode(unsigned int mode) override;

    SampleDSound*         sample() const;
    // Deferred while the channel plays, at once while it is being set up.
    unsigned long         apply() const;
    AURAL_RESULT          play();
    bool                  customRolloff() const;
    AURAL_RESULT          frameBytes(unsigned int* bytes) const;

    IDirectSoundBuffer*   mVoice = nullptr;
    IDirectSound3DBuffer* mVoice3D = nullptr;
    bool                  mSoftwareVoice = false;
    int                   mEax = 0;  // the output's EAX level on a 3D voice, else 0
    IKsPropertySet*       mProperties = nullptr;

private:
    IKsPropertySet*       propertySet();
    // The buffer's EAX record of the voice's level: read, or write.
    AURAL_RESULT          eaxBuffer(void* record, bool write);
    // EAX 4.0: the FX slots the flags' reverb instances name become the
    // source's active ones (more than two: 78; refused: 69).
    AURAL_RESULT          eax4Slots(unsigned int flags);
};

// Every EAX probe and EAX voice of the DirectSound output uses this property
// set (wine's DirectSound has none), and the driver counts as one whose 3D
// voices are hardware for the probes. Null restores the drivers' own.
void OutputDSoundSetPropertySetForTest(IKsPropertySet* set);

// The capture buffer of a DirectSound output that records: its size in bytes
// and whether it holds floats. False for another output or without one.
bool OutputDSoundRecordBufferForTest(Output* output, unsigned int* bytes, bool* isFloat);

// The ring of mixer blocks: the requested count, raised until the ring holds
// at least 500 ms. Returns the blocks added.
int DSoundExtraBlocks(unsigned int blockLength, int blocks, int rate);

// A pan of -1..1 as DirectSound's pan in millibels (positive to the right):
// -1 gives -10000, 0 gives 0, +1 gives 10000.
long DSoundPanMillibels(float pan);

}  // namespace Aural
