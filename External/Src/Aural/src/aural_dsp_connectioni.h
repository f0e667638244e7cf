// Connections of the DSP graph and the pool they come from.
//
// A connection carries one unit's output into another unit's input mix
// through a level matrix: one row per output channel of the receiving side,
// one column per incoming channel, each element a linear gain. Changes of the
// matrix or the volume are ramped over 64 frames. Levels are indexed
// [output channel][input channel].
//
// The pool hands out connections whose level memory is carved in advance, so
// that nothing is allocated while mixing. Every operation of the pool runs
// under the owning system's connection lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class DSPI;
class SystemI;

class DSPConnectionI {
public:
    static constexpr int   kMaxRows    = 16;
    static constexpr int   kRampFrames = 64;

    // Rows = rowCount, columns = max(inputCount, rowCount); the three arrays
    // of each row are taken from the cursor one after another (target,
    // current, delta). Rows from 16 on get null.
    void         setLevelStorage(float** cursor, int rowCount, int inputCount);
    // Volume 1, every level 0, levels not set, no ramp.
    void         reset();
    // Identity over rows x columns, no ramp, volume 1.
    void         setUnity();
    // 0 when the volume is exactly 1, the counts are equal and the target is
    // the identity over them; AURAL_RESULT_PAN otherwise.
    AURAL_RESULT checkUnity(int rowCount, int columnCount) const;
    // Clamped to -1..1.
    AURAL_RESULT setMix(float volume);
    AURAL_RESULT getMix(float* volume) const;
    AURAL_RESULT setLevels(const float* levels, int countPerRow);
    AURAL_RESULT getLevels(float* levels, int countPerRow) const;
    AURAL_RESULT setPan(float pan, int rowCount, int columnCount, int speakerMode);
    void         copyFrom(const DSPConnectionI* other);
    // Adds `frames` frames of `in` (inChannels interleaved) through the
    // current levels into `out` (outChannels interleaved); ramps first. With
    // `replace` the output is treated as zero beforehand, whatever it holds.
    void         mix(float* out, const float* in, int outChannels, int inChannels, unsigned int frames,
                     bool replace = false);
    // Ends a pending ramp at once: current = volume x target.
    void         finishRamp();

    AURAL_RESULT getInput(DSPI** unit) const;
    AURAL_RESULT getOutput(DSPI** unit) const;

    LinkedListNode mInputNode;   // in the output unit's input list
    LinkedListNode mOutputNode;  // in the input unit's output list
    LinkedListNode mPoolNode;    // in the pool's free or used list
    int16_t        mRows;
    int16_t        mColumns;
    float*         mLevel[kMaxRows];         // target
    float*         mLevelCurrent[kMaxRows];  // applied now, volume included
    float*         mLevelDelta[kMaxRows];    // per-frame step while ramping
    DSPI*          mInputUnit;
    DSPI*          mOutputUnit;
    int16_t        mRampCount;
    int16_t        mLevelsSet;
    float          mVolume;

private:
    void recalcRamp();
    // No current level off the diagonal of the first `channels` rows and columns.
    bool isDiagonal(int channels) const;
    // Of a two-column matrix: every level but [0][0] and [1][1] below `limit`.
    bool crossTermsBelow(int outChannels, float limit) const;
};

// The loops under DSPConnectionI::mix and the graph's buffer clears. The AVX
// forms (`avx`, only where MixHasAvx says the processor and the system have
// it) take eight samples a register and give the portable loops' samples bit
// for bit: each sample is one product and one sum, never a fused multiply-add.
// `in` and `out` never overlap.
bool MixHasAvx();
// Zeroes `floats` floats (AVX where there is AVX).
void MixZero(float* out, size_t floats);
// The steady diagonal mix: out[i] = (replace ? 0 : out[i]) + in[i] x
// gains[i mod channels] over frames x channels samples; the AVX form takes
// 1, 2, 4 and 8 channels (other counts run the portable loop).
void MixDiagonal(bool avx, float* out, const float* in, const float* gains, int channels, unsigned int frames,
                 bool replace);
// Mono into stereo: out[2f] = (replace ? 0 : out[2f]) + in[f] x left and
// out[2f + 1] likewise with right.
void MixMonoToStereo(bool avx, float* out, const float* in, float left, float right, unsigned int frames,
                     bool replace);

class DSPConnectionPool {
public:
    static constexpr int kMaxBlocks = 128;

    constexpr DSPConnectionPool()
        : mSystem(nullptr), mBlocks(), mBlockMemory(), mNumBlocks(0), mPerBlock(0), mOutputChannels(0),
          mInputChannels(0), mFree(), mUsed() {}

    // Connections per block = ((count + 128) / 128) x 128. Builds the first
    // block (AURAL_RESULT_MEMORY when it cannot be allocated).
    AURAL_RESULT init(SystemI* system, int count, int outputChannels, int inputChannels);
    AURAL_RESULT close();
    // A new block when the free list is empty; AURAL_RESULT_INTERNAL when all
    // 128 block slots are used, AURAL_RESULT_MEMORY when a block cannot be made.
    AURAL_RESULT alloc(DSPConnectionI** connection);
    AURAL_RESULT free(DSPConnectionI* connection);

    int perBlock() const { return mPerBlock; }
    int numBlocks() const { return mNumBlocks; }

private:
    AURAL_RESULT addBlock();

    SystemI*         mSystem;
    DSPConnectionI*  mBlocks[kMaxBlocks];
    void*            mBlockMemory[kMaxBlocks];  // what the pool allocated for each block
    int              mNumBlocks;
    int              mPerBlock;
    int              mOutputChannels;
    int              mInputChannels;
    LinkedListNode   mFree;
    LinkedListNode   mUsed;
};

}  // namespace Aural
