// Connection level matrices, ramps, the mix loop and the connection pool.
#include "External/Src/Aural/src/aural_dsp_connectioni.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

// Goes with __LINE__ to the memPool calls in close and addBlock, so that each block's allocation
// and release name their place in the source.
static const char kSrc[] = "External/Src/Aural/src/aural_dsp_connectioni";

// Turns a whole level change into its share per frame: a change of 0.5 over 64 frames moves
// 0.0078125 a frame.
static const float kRampStep      = 1.0f / DSPConnectionI::kRampFrames;
// Compared with the sum of all absolute per-frame steps of the matrix, not with the level change
// itself. A total change below about 0.000064 (64 x 0.000001) starts no ramp.
static const float kRampThreshold = 1e-6f;

// Moves the caller's cursor on by 3 x rowCount x mColumns floats as long as rowCount is at most
// 16, so successive connections take adjacent pieces of one block. Nothing is cleared here and the
// connection does not own the memory. It must run before reset, setUnity or any level call, since
// these loop over mRows and mColumns and write through the row pointers.
void DSPConnectionI::setLevelStorage(float** cursor, int rowCount, int inputCount) {
    mRows    = (int16_t)rowCount;
    // At least as many columns as rows, so that every row has a diagonal element: two rows and one
    // input still give two columns. addBlock sizes the level memory by the same rule, and the two
    // must stay in step or the cursor runs past the block.
    mColumns = (int16_t)(inputCount > rowCount ? inputCount : rowCount);
    for (int r = 0; r < kMaxRows; ++r) {
        if (r < rowCount) {
            mLevel[r] = *cursor;
            *cursor += mColumns;
            mLevelCurrent[r] = *cursor;
            *cursor += mColumns;
            mLevelDelta[r] = *cursor;
            *cursor += mColumns;
        } else {
            mLevel[r] = mLevelCurrent[r] = mLevelDelta[r] = nullptr;
        }
    }
}

// Leaves the storage layout and the unit pointers alone. As the current levels are zero too, the
// connection is silent until levels are set, and these then ramp up from zero.
void DSPConnectionI::reset() {
    mVolume    = 1.0f;
    mLevelsSet = 0;
    mRampCount = 0;
    for (int r = 0; r < mRows && r < kMaxRows; ++r) {
        memset(mLevel[r], 0, sizeof(float) * mColumns);
        memset(mLevelCurrent[r], 0, sizeof(float) * mColumns);
        memset(mLevelDelta[r], 0, sizeof(float) * mColumns);
    }
}

// Writes target and current together, so the identity applies from the next mixed frame without a
// ramp. mLevelsSet is left as it was.
void DSPConnectionI::setUnity() {
    for (int r = 0; r < mRows && r < kMaxRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            float v             = r == c ? 1.0f : 0.0f;
            mLevel[r][c]        = v;
            mLevelCurrent[r][c] = v;
            mLevelDelta[r][c]   = 0.0f;
        }
    }
    mRampCount = 0;
    mVolume    = 1.0f;
}

// Looks at the targets and the volume, not at the current levels, so it can report unity while a
// ramp towards unity is still running. Counts larger than the stored matrix are refused before any
// element is read.
AURAL_RESULT DSPConnectionI::checkUnity(int rowCount, int columnCount) const {
    if (mVolume != 1.0f || rowCount != columnCount || rowCount > mRows || columnCount > mColumns)
        return AURAL_RESULT_PAN;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            if (mLevel[r][c] != (r == c ? 1.0f : 0.0f))
                return AURAL_RESULT_PAN;
    return AURAL_RESULT_OK;
}

// Aims every element at volume x target, starting from the level applied now. A change in the
// middle of a ramp therefore carries on from the level already reached, without a jump, and takes
// a fresh 64 frames.
void DSPConnectionI::recalcRamp() {
    float sum = 0.0f;
    for (int r = 0; r < mRows && r < kMaxRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            float delta       = (mVolume * mLevel[r][c] - mLevelCurrent[r][c]) * kRampStep;
            mLevelDelta[r][c] = delta;
            sum += fabsf(delta);
        }
    }
    // Below the threshold the count stays as it is: an idle connection stays idle and keeps its
    // current levels, while a ramp already running goes on to its end with the new steps.
    if (sum >= kRampThreshold)
        mRampCount = kRampFrames;
}

// Computes the levels afresh from volume and target rather than trusting the sum of 64 float
// additions, so a ramp ends on the exact value. That matters to isDiagonal, which tests for
// exactly zero, and to the tests that skip silent levels.
void DSPConnectionI::finishRamp() {
    for (int r = 0; r < mRows && r < kMaxRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            mLevelCurrent[r][c] = mVolume * mLevel[r][c];
            mLevelDelta[r][c]   = 0.0f;
        }
    }
    mRampCount = 0;
}

// The volume is not multiplied into the targets; recalcRamp and finishRamp apply it. Setting 0 and
// later 1 thus brings the old matrix back. Negative values invert the phase.
AURAL_RESULT DSPConnectionI::setMix(float volume) {
    if (volume > 1.0f)
        volume = 1.0f;
    if (volume < -1.0f)
        volume = -1.0f;
    // An unchanged volume returns early, so repeated calls do not stretch a running ramp by
    // restarting its 64 frames.
    if (volume == mVolume)
        return AURAL_RESULT_OK;
    mVolume = volume;
    recalcRamp();
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPConnectionI::getMix(float* volume) const {
    if (!volume)
        return AURAL_RESULT_INVALID_PARAM;
    *volume = mVolume;
    return AURAL_RESULT_OK;
}

// `levels` is row-major with countPerRow floats for each of the connection's mRows rows, so the
// caller must supply mRows x countPerRow of them. Columns past countPerRow become zero, and values
// past mColumns are skipped. With countPerRow 1 and two rows, levels[0] and levels[1] land in
// [0][0] and [1][0].
AURAL_RESULT DSPConnectionI::setLevels(const float* levels, int countPerRow) {
    if (!levels)
        return AURAL_RESULT_INVALID_PARAM;
    if (countPerRow <= 0)
        return AURAL_RESULT_OK;
    for (int r = 0; r < mRows && r < kMaxRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            mLevel[r][c] = c < countPerRow ? levels[r * countPerRow + c] : 0.0f;
    mLevelsSet = 1;
    recalcRamp();
    return AURAL_RESULT_OK;
}

// Returns the targets without the volume and regardless of a ramp in progress. The buffer needs
// mRows x countPerRow floats; columns the matrix does not have read as zero.
AURAL_RESULT DSPConnectionI::getLevels(float* levels, int countPerRow) const {
    if (!levels)
        return AURAL_RESULT_INVALID_PARAM;
    for (int r = 0; r < mRows && r < kMaxRows; ++r)
        for (int c = 0; c < countPerRow; ++c)
            levels[r * countPerRow + c] = c < mColumns ? mLevel[r][c] : 0.0f;
    return AURAL_RESULT_OK;
}

// Speaker mode 2 ("stereo") and 1000 (stereo with a linear mono pan) share the
// multichannel fold-downs; the 5.1 and 7.1 rows mix the centre at 0.707 and
// the back and side pairs at 0.872 / 0.49.
AURAL_RESULT DSPConnectionI::setPan(float pan, int rowCount, int columnCount, int speakerMode) {
    // The connection has to be attached to an input unit that belongs to a system before it can be
    // panned.
    if (!mInputUnit || !mInputUnit->mSystem)
        return AURAL_RESULT_INTERNAL;
    if (rowCount > mRows)
        rowCount = mRows;
    if (columnCount > mColumns)
        columnCount = mColumns;
    // Only the requested area is cleared. Elements outside it keep their earlier targets.
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            mLevel[r][c] = 0.0f;
    // Maps pan -1..1 to e 0..1. L and Rt form a balance in which the nearer side stays at 1 and
    // the other falls in a straight line: pan 0.5 gives e 0.75, L 0.5 and Rt 1, while pan 0 gives
    // 1 for both.
    float e  = (pan + 1.0f) * 0.5f;
    float L  = e > 0.5f ? 2.0f * (1.0f - e) : 1.0f;
    float Rt = e > 0.5f ? 1.0f : 2.0f * e;
    // Writes outside the requested counts are dropped, which lets the cases below address row 1
    // even when there is a single output row.
    auto  set = [&](int r, int c, float v) {
        if (r < rowCount && c < columnCount)
            mLevel[r][c] = v;
    };
    auto identity = [&]() {
        for (int r = 0; r < rowCount && r < columnCount; ++r)
            mLevel[r][r] = 1.0f;
    };
    // One input is spread with constant power: at the centre both levels are sqrt(0.5), about
    // 0.707, and their squares add up to 1. Two inputs are balanced instead, with no crossfeed.
    // With more inputs the pan has no effect.
    auto stereoPair = [&]() {
        if (columnCount == 1) {
            set(0, 0, sqrtf(1.0f - e));
            set(1, 0, sqrtf(e));
        } else if (columnCount == 2) {
            set(0, 0, L);
            set(1, 1, Rt);
        } else {
            identity();
        }
    };
    switch (speakerMode) {
    case 0: identity(); break;
    // Every input goes into the first output at full level; the pan is not used.
    case 1:
        for (int c = 0; c < columnCount; ++c)
            set(0, c, 1.0f);
        break;
    case 2:
    case 1000: {
        static const float kRow0[8] = {1, 0, 0.707f, 0, -0.872f, -0.49f, 1, 0};
        static const float kRow1[8] = {0, 1, 0.707f, 0, 0.49f, 0.872f, 0, 1};
        // The linear law keeps the sum of the two levels at 1, so the centre gives 0.5 and 0.5
        // where the constant power law gives 0.707 and 0.707.
        if (columnCount == 1 && speakerMode == 1000) {
            set(0, 0, 1.0f - e);
            set(1, 0, e);
        } else if (columnCount == 1 || columnCount == 2) {
            stereoPair();
        } else if (columnCount == 4 || columnCount == 6 || columnCount == 8) {
            // The tables hold one fold-down gain per input for the left and the right output. Each
            // row is scaled as a whole by L or Rt, so the pan acts as a balance of the folded
            // pair.
            for (int c = 0; c < columnCount; ++c) {
                float a = kRow0[c], b = kRow1[c];
                // With four inputs the last one has its own gain in place of the table's fourth
                // entry, which is zero for the six and eight input layouts.
                if (columnCount == 4 && c == 3) {
                    a = -0.707f;
                    b = -0.707f;
                }
                set(0, c, a * L);
                set(1, c, b * Rt);
            }
        } else {
            identity();
        }
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: stereoPair(); break;
    // Any other mode keeps the cleared matrix, so the requested outputs ramp to silence.
    default: break;
    }
    mLevelsSet = 1;
    recalcRamp();
    return AURAL_RESULT_OK;
}

// Takes over the ramp state along with the levels, so a ramp in progress goes on in the copy from
// the same point. Only the area both matrices share is copied; the rest of a larger destination
// keeps its values. List nodes and unit pointers are not touched.
void DSPConnectionI::copyFrom(const DSPConnectionI* other) {
    mVolume    = other->mVolume;
    mRampCount = other->mRampCount;
    mLevelsSet = other->mLevelsSet;
    int rows   = mRows < other->mRows ? mRows : other->mRows;
    int cols   = mColumns < other->mColumns ? mColumns : other->mColumns;
    for (int r = 0; r < rows; ++r) {
        memcpy(mLevel[r], other->mLevel[r], sizeof(float) * cols);
        memcpy(mLevelCurrent[r], other->mLevelCurrent[r], sizeof(float) * cols);
        memcpy(mLevelDelta[r], other->mLevelDelta[r], sizeof(float) * cols);
    }
}

template <int OutStride, int InStride>
static void AddScaledFixed(float* out, const float* in, float level, unsigned int frames) {
    for (unsigned int f = 0; f < frames; ++f)
        out[f * OutStride] += in[f * InStride] * level;
}

// out[f * outStride] += in[f * inStride] x level for every frame; the usual
// strides are spelled out so the compiler can keep them in registers.
static void AddScaled(float* out, int outStride, const float* in, int inStride, float level, unsigned int frames) {
    if (outStride == 2 && inStride == 2)
        return AddScaledFixed<2, 2>(out, in, level, frames);
    if (outStride == 2 && inStride == 1)
        return AddScaledFixed<2, 1>(out, in, level, frames);
    if (outStride == 1 && inStride == 1)
        return AddScaledFixed<1, 1>(out, in, level, frames);
    for (unsigned int f = 0; f < frames; ++f)
        out[(size_t)f * outStride] += in[(size_t)f * inStride] * level;
}

// out[i] += in[i] x gains[i mod channels] over frames x channels samples.
// With `Replace` the output is overwritten instead (the caller's buffer needs
// no clearing first).
template <bool Replace>
static void AddDiagonal(float* __restrict out, const float* __restrict in, const float* gains, int channels,
                        unsigned int frames) {
    size_t n = (size_t)frames * (size_t)channels;
    // For these counts the gain pattern repeats within four samples, so the unrolled loop can use
    // four fixed gains: two channels give g0 to g3 = gains[0], gains[1], gains[0], gains[1].
    if (channels == 1 || channels == 2 || channels == 4) {
        const float g0 = gains[0], g1 = gains[1 % channels], g2 = gains[2 % channels], g3 = gains[3 % channels];
        size_t      i  = 0;
        for (; i + 4 <= n; i += 4) {
            // The 0.0f is added even when replacing. It turns a product of -0.0 into +0.0, just as
            // adding into a cleared buffer would, so both ways give the same bits.
            out[i]     = (Replace ? 0.0f : out[i]) + in[i] * g0;
            out[i + 1] = (Replace ? 0.0f : out[i + 1]) + in[i + 1] * g1;
            out[i + 2] = (Replace ? 0.0f : out[i + 2]) + in[i + 2] * g2;
            out[i + 3] = (Replace ? 0.0f : out[i + 3]) + in[i + 3] * g3;
        }
        // i is a multiple of four here and so starts on channel 0; i mod channels still picks the
        // right gain.
        for (; i < n; ++i)
            out[i] = (Replace ? 0.0f : out[i]) + in[i] * gains[i % (size_t)channels];
        return;
    }
    for (size_t i = 0; i < n; i += (size_t)channels)
        for (int c = 0; c < channels; ++c)
            out[i + c] = (Replace ? 0.0f : out[i + c]) + in[i + c] * gains[c];
}

// Mono into stereo: out[2f] += in[f] x left and out[2f + 1] += in[f] x right,
// both outputs in one pass; with `Replace` the output is overwritten.
template <bool Replace>
static void AddMonoToStereo(float* __restrict out, const float* __restrict in, float left, float right,
                            unsigned int frames) {
    for (size_t f = 0; f < frames; ++f) {
        out[2 * f]     = (Replace ? 0.0f : out[2 * f]) + in[f] * left;
        out[2 * f + 1] = (Replace ? 0.0f : out[2 * f + 1]) + in[f] * right;
    }
}

#if defined(__i386__)
// 32-bit callers may keep the stack aligned less strictly than these functions need for 256-bit
// spills, so the stack is realigned on entry.
#define AURAL_AVX_FUNC __attribute__((target("avx"), force_align_arg_pointer))
#else
#define AURAL_AVX_FUNC __attribute__((target("avx")))
#endif

// The same sums eight samples a register: each sample is one product and one
// sum, in that order, never a fused multiply-add, so the result is the
// portable loop's bit for bit. Channel counts that divide eight only.
template <bool Replace>
AURAL_AVX_FUNC static void AddDiagonalAvx(float* __restrict out, const float* __restrict in, const float* gains,
                                          int channels, unsigned int frames) {
    size_t n = (size_t)frames * (size_t)channels;
    float  lanes[8];
    // Repeats the gains across eight lanes, which lines up with every register only if channels
    // divides eight: four channels give 0 1 2 3 0 1 2 3. With three, the second register would
    // begin on channel 2 but get the gain of channel 0.
    for (int l = 0; l < 8; ++l)
        lanes[l] = gains[l % channels];
    const __m256 g = _mm256_loadu_ps(lanes);
    size_t       i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256 a = _mm256_mul_ps(_mm256_loadu_ps(in + i), g);
        __m256 b = _mm256_mul_ps(_mm256_loadu_ps(in + i + 8), g);
        __m256 x = Replace ? _mm256_setzero_ps() : _mm256_loadu_ps(out + i);
        __m256 y = Replace ? _mm256_setzero_ps() : _mm256_loadu_ps(out + i + 8);
        _mm256_storeu_ps(out + i, _mm256_add_ps(x, a));
        _mm256_storeu_ps(out + i + 8, _mm256_add_ps(y, b));
    }
    if (i + 8 <= n) {
        __m256 x = Replace ? _mm256_setzero_ps() : _mm256_loadu_ps(out + i);
        _mm256_storeu_ps(out + i, _mm256_add_ps(x, _mm256_mul_ps(_mm256_loadu_ps(in + i), g)));
        i += 8;
    }
    // i has only moved in steps of eight, so i & 7 starts at lane 0 and keeps gain and channel in
    // step.
    for (; i < n; ++i)
        out[i] = (Replace ? 0.0f : out[i]) + in[i] * lanes[i & 7];
}

template <bool Replace>
AURAL_AVX_FUNC static void AddMonoToStereoAvx(float* __restrict out, const float* __restrict in, float left,
                                              float right, unsigned int frames) {
    const __m256 g = _mm256_setr_ps(left, right, left, right, left, right, left, right);
    size_t       f = 0;
    for (; f + 4 <= frames; f += 4) {
        __m128 x     = _mm_loadu_ps(in + f);
        // Doubles each mono sample: x0 x1 x2 x3 becomes x0 x0 x1 x1 in the low half and x2 x2 x3
        // x3 in the high half, which matches the alternating left and right gains.
        __m256 twice = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(x, x)), _mm_unpackhi_ps(x, x), 1);
        __m256 o     = Replace ? _mm256_setzero_ps() : _mm256_loadu_ps(out + 2 * f);
        _mm256_storeu_ps(out + 2 * f, _mm256_add_ps(o, _mm256_mul_ps(twice, g)));
    }
    for (; f < frames; ++f) {
        out[2 * f]     = (Replace ? 0.0f : out[2 * f]) + in[f] * left;
        out[2 * f + 1] = (Replace ? 0.0f : out[2 * f + 1]) + in[f] * right;
    }
}

// AVX in the processor with its registers saved by the system (the
// compiler's run-time checks both). Also right from a static initializer.
static bool DetectAvx() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

// Set once during static initialization and read without a lock afterwards. Mixing that ran before
// it would see false and take the portable loops, which give the same samples.
static const bool s_mixAvx = DetectAvx();

bool MixHasAvx() {
    return s_mixAvx;
}

AURAL_AVX_FUNC static void ZeroAvx(float* out, size_t floats) {
    const __m256 z = _mm256_setzero_ps();
    size_t       i = 0;
    for (; i + 16 <= floats; i += 16) {
        _mm256_storeu_ps(out + i, z);
        _mm256_storeu_ps(out + i + 8, z);
    }
    for (; i < floats; ++i)
        out[i] = 0.0f;
}

void MixZero(float* out, size_t floats) {
    if (s_mixAvx)
        ZeroAvx(out, floats);
    else
        memset(out, 0, floats * sizeof(float));
}

void MixDiagonal(bool avx, float* out, const float* in, const float* gains, int channels, unsigned int frames,
                 bool replace) {
    // The count test keeps AddDiagonalAvx to its precondition; other counts, such as six channels,
    // take the portable loop even when AVX is there.
    if (avx && (channels == 1 || channels == 2 || channels == 4 || channels == 8)) {
        if (replace)
            AddDiagonalAvx<true>(out, in, gains, channels, frames);
        else
            AddDiagonalAvx<false>(out, in, gains, channels, frames);
    } else if (replace) {
        AddDiagonal<true>(out, in, gains, channels, frames);
    } else {
        AddDiagonal<false>(out, in, gains, channels, frames);
    }
}

void MixMonoToStereo(bool avx, float* out, const float* in, float left, float right, unsigned int frames,
                     bool replace) {
    if (avx && replace)
        AddMonoToStereoAvx<true>(out, in, left, right, frames);
    else if (avx)
        AddMonoToStereoAvx<false>(out, in, left, right, frames);
    else if (replace)
        AddMonoToStereo<true>(out, in, left, right, frames);
    else
        AddMonoToStereo<false>(out, in, left, right, frames);
}

// Reads the current levels of columns 0 and 1 and needs at least two rows. A level exactly at the
// limit already fails.
bool DSPConnectionI::crossTermsBelow(int outChannels, float limit) const {
    if (fabsf(mLevelCurrent[0][1]) >= limit || fabsf(mLevelCurrent[1][0]) >= limit)
        return false;
    for (int j = 2; j < outChannels; ++j)
        if (fabsf(mLevelCurrent[j][0]) >= limit || fabsf(mLevelCurrent[j][1]) >= limit)
            return false;
    return true;
}

bool DSPConnectionI::isDiagonal(int channels) const {
    for (int j = 0; j < channels; ++j)
        for (int k = 0; k < channels; ++k)
            if (j != k && mLevelCurrent[j][k] != 0.0f)
                return false;
    return true;
}

// Mixes in two stages: first the frames still under a ramp, one at a time, then the remaining
// frames with fixed levels through the cheapest loop that fits the matrix. A long buffer can pass
// through both stages in one call, and a ramp longer than the buffer carries on in the next call.
void DSPConnectionI::mix(float* out, const float* in, int outChannels, int inChannels, unsigned int frames,
                         bool replace) {
    if (frames == 0)
        return;
    // These cases either leave early or add into the output while ramping, so the buffer is
    // cleared first and the rest of the call simply adds. A missing input with `replace` thus
    // yields silence instead of old samples.
    if (replace && (!in || mRampCount > 0 || mVolume == 0.0f)) {
        memset(out, 0, (size_t)frames * (size_t)outChannels * sizeof(float));
        replace = false;
    }
    if (!in)
        return;
    if (outChannels > mRows)
        outChannels = mRows;
    if (inChannels > mColumns)
        inChannels = mColumns;
    if (mRampCount > 0) {
        // A ramp of 64 frames met by a buffer of 40 uses 40 and leaves 24 for the next call. With
        // a buffer of 100, the other 36 frames go through the steady loops.
        unsigned int n = frames < (unsigned int)mRampCount ? frames : (unsigned int)mRampCount;
        for (unsigned int f = 0; f < n; ++f) {
            for (int j = 0; j < outChannels; ++j) {
                float  sum     = 0.0f;
                float* current = mLevelCurrent[j];
                float* delta   = mLevelDelta[j];
                for (int k = 0; k < inChannels; ++k) {
                    // The level is used before it is stepped. A ramp from 0 to 1 plays its first
                    // frame at 0 and its 64th at 63/64, and finishRamp then sets exactly 1 for the
                    // frame after.
                    sum += in[k] * current[k];
                    current[k] += delta[k];
                }
                out[j] += sum;
            }
            out += outChannels;
            in += inChannels;
        }
        mRampCount = (int16_t)(mRampCount - n);
        if (mRampCount == 0)
            finishRamp();
        frames -= n;
    }
    // At volume 0 every finished level is zero, so nothing is left to add. With `replace` the
    // output has already been cleared above.
    if (frames == 0 || mVolume == 0.0f)
        return;
    // Equal counts with nothing off the diagonal need one multiplication per sample, whatever the
    // number of channels.
    if (outChannels == inChannels && isDiagonal(outChannels)) {
        float gains[kMaxRows];
        for (int c = 0; c < outChannels; ++c)
            gains[c] = mLevelCurrent[c][c];
        MixDiagonal(s_mixAvx, out, in, gains, outChannels, frames, replace);
        return;
    }
    // Stereo into stereo with cross terms below 0.0001 (as below): the two
    // diagonal levels in one pass.
    if (inChannels == 2 && outChannels == 2 && crossTermsBelow(2, 0.0001f)) {
        const float gains[2] = {mLevelCurrent[0][0], mLevelCurrent[1][1]};
        MixDiagonal(s_mixAvx, out, in, gains, 2, frames, replace);
        return;
    }
    // Mono into stereo with both levels non-zero: both outputs in one pass.
    if (inChannels == 1 && outChannels == 2 && mLevelCurrent[0][0] != 0.0f && mLevelCurrent[1][0] != 0.0f) {
        MixMonoToStereo(s_mixAvx, out, in, mLevelCurrent[0][0], mLevelCurrent[1][0], frames, replace);
        return;
    }
    // The paths from here on add level by level, so a buffer to be replaced must start at zero.
    // The paths above write each sample themselves and skip this cost.
    if (replace)
        memset(out, 0, (size_t)frames * (size_t)outChannels * sizeof(float));
    // Stereo into 6 or 8 outputs (into 2 above): cross terms below 0.0001
    // count as zero, and then only the two diagonal levels are applied.
    if (inChannels == 2 && (outChannels == 6 || outChannels == 8) &&
        crossTermsBelow(outChannels, 0.0001f)) {
        AddScaled(out, outChannels, in, 2, mLevelCurrent[0][0], frames);
        AddScaled(out + 1, outChannels, in + 1, 2, mLevelCurrent[1][1], frames);
        return;
    }
    // Steady levels: one pass per non-zero level, a zero level adds nothing.
    for (int j = 0; j < outChannels; ++j) {
        for (int k = 0; k < inChannels; ++k) {
            float level = mLevelCurrent[j][k];
            if (level != 0.0f)
                AddScaled(out + j, outChannels, in + k, inChannels, level, frames);
        }
    }
}

// The pointer may come back null with an OK result: alloc and free clear both units of a
// connection.
AURAL_RESULT DSPConnectionI::getInput(DSPI** unit) const {
    if (!unit)
        return AURAL_RESULT_INVALID_PARAM;
    *unit = mInputUnit;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPConnectionI::getOutput(DSPI** unit) const {
    if (!unit)
        return AURAL_RESULT_INVALID_PARAM;
    *unit = mOutputUnit;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPConnectionPool::init(SystemI* system, int count, int outputChannels, int inputChannels) {
    mSystem         = system;
    // Always rounds up past the count, even from an exact multiple: 0 to 127 give 128, while 128
    // gives 256.
    mPerBlock       = (count + 128) / 128 * 128;
    mOutputChannels = outputChannels;
    mInputChannels  = inputChannels;
    mNumBlocks      = 0;
    mFree.initNode();
    mUsed.initNode();
    return addBlock();
}

// Releases whole blocks, so every connection handed out becomes invalid, whether or not it was
// freed. The list heads are set up again because the nodes they linked lived in that memory.
AURAL_RESULT DSPConnectionPool::close() {
    for (int i = 0; i < mNumBlocks; ++i) {
        gGlobal->memPool->free(mBlockMemory[i], kSrc, __LINE__);
        mBlocks[i]      = nullptr;
        mBlockMemory[i] = nullptr;
    }
    mNumBlocks = 0;
    mFree.initNode();
    mUsed.initNode();
    return AURAL_RESULT_OK;
}

// One allocation per block: the connection records (16-byte aligned), then
// every connection's level memory.
AURAL_RESULT DSPConnectionPool::addBlock() {
    if (mNumBlocks >= kMaxBlocks)
        return AURAL_RESULT_INTERNAL;
    // At least two rows, so a mono output still has room for stereo levels such as the [1][0] that
    // mix reads.
    int rows = mOutputChannels > 2 ? mOutputChannels : 2;
    if (rows > DSPConnectionI::kMaxRows)
        rows = DSPConnectionI::kMaxRows;
    int      cols        = mInputChannels > rows ? mInputChannels : rows;
    // Three arrays of rows x cols floats for each connection: two outputs and two inputs need 12
    // floats, or 48 bytes. The sums are done in 64 bits so that large channel counts cannot wrap
    // before the size check below.
    uint64_t levelFloats = (uint64_t)3 * rows * cols;
    uint64_t recordBytes = ((uint64_t)sizeof(DSPConnectionI) + 15) & ~(uint64_t)15;
    // The extra 16 bytes leave room to move the start up to a 16-byte boundary.
    uint64_t bytes       = (recordBytes + levelFloats * sizeof(float)) * (uint64_t)mPerBlock + 16;
    if (bytes >= 0x80000000u)
        return AURAL_RESULT_MEMORY;
    void* memory = gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    char*  base    = (char*)(((uintptr_t)memory + 15) & ~(uintptr_t)15);
    float* cursor  = (float*)(base + recordBytes * (uint64_t)mPerBlock);
    // Keeps the address as allocated, since close must free that one and not the aligned base.
    mBlockMemory[mNumBlocks] = memory;
    mBlocks[mNumBlocks]      = (DSPConnectionI*)base;
    for (int i = 0; i < mPerBlock; ++i) {
        // Records are stepped by recordBytes, not by sizeof, so each starts on a 16-byte boundary.
        // mBlocks can therefore be indexed as an array only if the two sizes are equal.
        DSPConnectionI* connection = new (base + recordBytes * (uint64_t)i) DSPConnectionI();
        // The lists link bare nodes; the owner pointer is the way back from a node to its
        // connection, as alloc uses it.
        connection->mInputNode.owner  = connection;
        connection->mOutputNode.owner = connection;
        connection->mPoolNode.owner   = connection;
        connection->setLevelStorage(&cursor, rows, mInputChannels);
        connection->reset();
        // Appends at the tail while alloc takes from the head, so connections are handed out in
        // memory order at first, and later the one that has been free longest goes first.
        connection->mPoolNode.addAfter(mFree.prev);
    }
    ++mNumBlocks;
    return AURAL_RESULT_OK;
}

// Only the unit pointers are cleared on the way out. Levels, volume and ramp state of a reused
// connection are those its last user left, so a caller that needs a fresh one has to reset it.
AURAL_RESULT DSPConnectionPool::alloc(DSPConnectionI** connection) {
    if (!connection)
        return AURAL_RESULT_INVALID_PARAM;
    if (mFree.isEmpty()) {
        AURAL_RESULT result = addBlock();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    LinkedListNode* node = mFree.next;
    node->removeNode();
    node->addAfter(mUsed.prev);
    DSPConnectionI* taken = (DSPConnectionI*)node->owner;
    taken->mInputUnit     = nullptr;
    taken->mOutputUnit    = nullptr;
    *connection           = taken;
    return AURAL_RESULT_OK;
}

// Moves just the pool node. The input and output nodes are not unlinked here, so the connection
// must already be out of its units' lists.
AURAL_RESULT DSPConnectionPool::free(DSPConnectionI* connection) {
    if (!connection)
        return AURAL_RESULT_INVALID_PARAM;
    connection->mPoolNode.removeNode();
    connection->mPoolNode.addAfter(mFree.prev);
    connection->mInputUnit  = nullptr;
    connection->mOutputUnit = nullptr;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
