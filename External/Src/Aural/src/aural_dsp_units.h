// The unit classes the plug-in factory builds by description category, and
// the sample format conversion the sound card unit and the outputs share.
//
// - DSPSoundCard ("Aural SoundCard Unit", category 5): the root of a system's
//   graph. Reading it reads the whole graph in 32-bit float and converts the
//   block to the output's sample format; that conversion is the only place
//   in the chain where samples are saturated.
#pragma once
#include "External/Src/Aural/src/aural_dspi.h"

namespace Aural {

class DSPSoundCard : public DSPFilter {
public:
    AURAL_RESULT execute(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                         int* outChannels, int speakerMode) override;
    AURAL_RESULT alloc(const DSPDescription* description) override;
    AURAL_RESULT release(bool freeMemory = true) override;

    float* mFloatBuffer = nullptr;  // null when the unit's format is float
    void*  mFloatBlock  = nullptr;
};

class SoundI;
class ChannelReal;

// A unit that plays a source arriving block by block at another rate than
// the mixer's: a ring of two blocks of source frames (with four readable
// frames before it and copied past its end), refilled through the read
// callback and resampled to the mixer rate.
class DSPResampler : public DSPFilter {
public:
    static constexpr int kMargin = 4;

    AURAL_RESULT read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                      int* outChannels, int speakerMode) override;
    AURAL_RESULT alloc(const DSPDescription* description) override;
    // Positions every input first with `recurse`; then the ring restarts.
    AURAL_RESULT setPosition(unsigned int position, bool recurse) override;
    AURAL_RESULT release(bool freeMemory = true) override;
    AURAL_RESULT setFrequency(float frequency);

    uint64_t     mPlayedPosition = 0;  // 32.32
    uint64_t     mSpeed          = 0;  // 32.32, negative as the complement
    float        mFrequency      = 0.0f;
    int          mReferenceRate  = 0;
    uint64_t     mRingPosition   = 0;  // 32.32
    void*        mRingMemory     = nullptr;
    float*       mRing           = nullptr;
    int          mRingChannels   = 0;
    int          mBlockLength    = 0;
    int          mRingLength     = 0;
    int          mWritePosition  = 0;
    int          mEndMarker      = -1;
    int          mBlocksToRead   = 2;
    unsigned int mLength         = 0;
    unsigned int mLoopStart      = 0;
    unsigned int mLoopLength     = 0;
    int          mLoopCount      = 0;
    unsigned int mMode           = 0;
    uint64_t     mStartClock     = 0;
    uint64_t     mEndClock       = 0;

protected:
    // Reads one block of source frames into `destination`; true at the end
    // of the source.
    virtual bool fetchBlock(float* destination, unsigned int frames, int* channels, AURAL_RESULT* result);
    // Resamples `frames` frames from the ring; `honourEnd` stops at the end
    // marker.
    unsigned int resampleRing(float* out, unsigned int frames, bool honourEnd, bool* finished);
    void         copyMargin();
    void         trackPlayed(unsigned int frames);
};

// "Aural Resampler Unit": plays its inputs, read through the graph, at a
// chosen frequency.
class DSPResamplerUnit : public DSPResampler {
public:
    AURAL_RESULT read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                      int* outChannels, int speakerMode) override;
    AURAL_RESULT addInputAndRestart(DSPI* input);

protected:
    bool fetchBlock(float* destination, unsigned int frames, int* channels, AURAL_RESULT* result) override;
};

// "Aural WaveTable Unit": plays a software sample's data with loops,
// sentences, backwards playback and start and end clocks.
class DSPWaveTable : public DSPI {
public:
    AURAL_RESULT read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                      int* outChannels, int speakerMode) override;
    AURAL_RESULT alloc(const DSPDescription* description) override;
    AURAL_RESULT setFrequency(float frequency);
    // The description's set-position callback: fraction 0, frame
    // min(position, length); no sound: AURAL_RESULT_INVALID_PARAM.
    static AURAL_RESULT setPositionCallback(DSPState* state, unsigned int position);
    static AURAL_RESULT parameterCallback(DSPState* state, int index, float value);
    static AURAL_RESULT getParameterCallback(DSPState* state, int index, float* value, char* text);

    uint64_t     mPosition      = 0;  // 32.32, frames across the whole sentence
    uint64_t     mSpeed         = 0;  // magnitude, 32.32
    int          mDirection     = 0;  // 1 backwards
    float        mFrequency     = 0.0f;
    int          mReferenceRate = 0;
    ChannelReal* mChannel       = nullptr;
    SoundI*      mSound         = nullptr;
    uint64_t     mStartClock    = 0;
    uint64_t     mEndClock      = 0;
};

// Bytes of the class of a category; 0 for a category without a class.
unsigned int DSPUnitSize(int category);
// Constructs the category's class in `memory` (DSPUnitSize bytes, zeroed).
DSPI*        DSPUnitConstruct(int category, void* memory);
// Builds a unit of the description's category (in `*dsp` when one is passed
// in), links it into the system's list and runs its create callback. On
// failure a unit made here is freed. Categories 1 to 3: AURAL_RESULT_FORMAT.
AURAL_RESULT DSPUnitCreate(SystemI* system, const DSPDescription* description, DSPI** dsp);

// Converts `count` samples between formats 1..5 (strides in samples).
// Destination float: any source scaled by 1/128, 2^-15, 2^-23, 2^-31 or 1,
// times the gain. Any other destination takes float only (else
// AURAL_RESULT_DSP_FORMAT) and truncates and saturates.
AURAL_RESULT convertSamples(void* destination, const void* source, int destinationFormat, int sourceFormat,
                            unsigned int count, int destinationStride, int sourceStride, float gain);

// Whether the processor has SSE (identification leaf 1, EDX bit 25).
bool cpuHasSSE();

}  // namespace Aural
