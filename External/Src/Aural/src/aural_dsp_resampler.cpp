// Resampler unit family: the ring of source blocks and its read loop, and
// the resampler unit that plays its inputs at a chosen frequency.
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_resampler.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Streams source audio through a ring of two blocks and resamples it into mixer blocks. A read
// method settles flags and length, then resampleRing tops up the ring through fetchBlock, runs a
// kernel to the next edge and repeats, and trackPlayed moves the position in the source.
// DSPResampler pulls from the description's read callback, obeys start and end clocks and can
// finish; DSPResamplerUnit pulls from its first input and plays silence while that input is idle.
// Both share the ring state, with positions and speed in 32.32 fixed point, and need a successful
// alloc before a read.
static const char kSrc[] = "External/Src/Aural/src/aural_dsp_resampler";

AURAL_RESULT DSPResampler::alloc(const DSPDescription* description) {
    AURAL_RESULT result = DSPFilter::alloc(description);
    if (result != AURAL_RESULT_OK)
        return result;
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    mReferenceRate = mSystem->mSoftwareRate;
    int channels   = 0;
    if (mDescription.blockLength > 0) {
        mBlockLength = mDescription.blockLength;
        channels     = mDescription.channels;
    } else {
        mBlockLength = (int)mSystem->mDSPBufferLength;
        channels     = mSystem->mMaxInputChannels;
    }
    if (channels <= 0)
        channels = 1;
    // Two blocks, so one can be refilled while the kernel still reads across the edge into the
    // other. Blocks of 1024 frames give a ring of 2048.
    mRingLength = 2 * mBlockLength;
    if (mDescription.format == 0)
        mDescription.format = AURAL_FORMAT_PCMFLOAT;
    unsigned int frameBytes = 0;
    result                  = SamplesToBytes(1, &frameBytes, channels, AURAL_FORMAT_PCMFLOAT);
    if (result != AURAL_RESULT_OK)
        return result;
    // Summed in 64 bits so that a huge block length meets the limit below instead of wrapping in
    // the 32-bit call. The four margins cover one in front of the ring, the two copyMargin writes
    // behind it, and slack for the alignment.
    uint64_t bytes = ((uint64_t)mRingLength + 4 * kMargin) * frameBytes + 16;
    if (bytes > 0x7FFFFFF0u)
        return AURAL_RESULT_MEMORY;
    mRingMemory = gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__);
    if (!mRingMemory)
        return AURAL_RESULT_MEMORY;
    uintptr_t base = ((uintptr_t)mRingMemory + 15) & ~(uintptr_t)15;
    // The ring starts one margin into the memory, on a 16-byte boundary, so the frames just before
    // position 0 can be read; calloc makes them silence.
    mRing          = (float*)((base + (uintptr_t)kMargin * frameBytes + 15) & ~(uintptr_t)15);
    mRingChannels  = channels;
    mEndMarker     = -1;
    mPlayedPosition = mRingPosition = 0;
    mWritePosition                  = 0;
    // Both halves are empty, so two blocks are read before the kernel first runs.
    mBlocksToRead                   = 2;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPResampler::release(bool freeMemory) {
    // False keeps the object's memory, because the ring is still to be freed through its members.
    AURAL_RESULT result = DSPFilter::release(false);
    if (mRingMemory)
        gGlobal->memPool->free(mRingMemory, kSrc, __LINE__);
    mRingMemory = nullptr;
    mRing       = nullptr;
    if (freeMemory) {
        // The object lives in pool memory, so it is destroyed by hand and handed back. No member
        // may be touched after this; result is a local and survives.
        this->~DSPResampler();
        gGlobal->memPool->free(this, kSrc, __LINE__);
    }
    return result;
}

AURAL_RESULT DSPResampler::setFrequency(float frequency) {
    mFrequency = frequency;
    mSpeed     = resampleSpeed(frequency, mReferenceRate);
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPResampler::setPosition(unsigned int position, bool recurse) {
    AURAL_RESULT result = DSPI::setPosition(position, recurse);
    if (result != AURAL_RESULT_OK)
        return result;
    // Buffered audio is dropped without clearing it: with two blocks due, both halves are refilled
    // before the kernel runs again.
    mEndMarker      = -1;
    mRingPosition   = 0;
    mWritePosition  = 0;
    mBlocksToRead   = 2;
    // The upper 32 bits hold the whole frame, the lower 32 the fraction.
    mPlayedPosition = (uint64_t)position << 32;
    return AURAL_RESULT_OK;
}

bool DSPResampler::fetchBlock(float* destination, unsigned int frames, int* channels, AURAL_RESULT*) {
    *channels = mRingChannels;
    if (!mDescription.read)
        return true;
    mState.instance = this;
    // A callback result other than OK means the source has ended. The block it was asked to fill
    // still plays, since resampleRing puts the end marker behind it.
    return mDescription.read(&mState, nullptr, destination, frames, mRingChannels, mRingChannels) != AURAL_RESULT_OK;
}

void DSPResampler::copyMargin() {
    // Repeats the first two margins of the ring behind its end, so the kernel can run over the end
    // in one piece. This has to follow a write to the first half, or the wrap would interpolate
    // into old audio.
    memcpy(mRing + (size_t)mRingLength * mRingChannels, mRing, sizeof(float) * (size_t)(2 * kMargin * mRingChannels));
}

// Resamples up to `frames` frames in passes that stop at block boundaries
// (so the next block can be read) and, with `honourEnd`, at the end marker.
// Returns the frames produced; *finished when the end was reached.
unsigned int DSPResampler::resampleRing(float* out, unsigned int frames, bool honourEnd, bool* finished) {
    unsigned int done = 0;
    *finished         = false;
    while (done < frames) {
        AURAL_RESULT ignored = AURAL_RESULT_OK;
        // The count carries over between calls: a boundary met on the last frame of one call is
        // served at the start of the next.
        while (mBlocksToRead > 0) {
            float* destination = mRing + (size_t)mWritePosition * mRingChannels;
            // Once the end is known and honoured, the source is not asked again; silence goes in
            // instead, so the kernel has frames to read beyond the marker.
            if (mEndMarker < 0 || !honourEnd) {
                int  channels = mRingChannels;
                bool ended    = fetchBlock(destination, (unsigned int)mBlockLength, &channels, &ignored);
                if (channels > 0 && channels != mRingChannels && channels <= DSPConnectionI::kMaxRows)
                    mRingChannels = channels;
                if (ended && mEndMarker < 0) {
                    // The marker is the end of the block that reported it. With 1024-frame blocks
                    // that is 1024 for the first half and 2048 for the second, not 0, because the
                    // position reaches 2048 before it wraps.
                    int next   = mWritePosition + mBlockLength;
                    mEndMarker = next >= mRingLength ? mRingLength : next;
                }
            } else {
                memset(destination, 0, sizeof(float) * (size_t)mBlockLength * mRingChannels);
            }
            if (mWritePosition == 0)
                copyMargin();
            mWritePosition += mBlockLength;
            if (mWritePosition >= mRingLength)
                mWritePosition = 0;
            --mBlocksToRead;
        }
        unsigned int remaining = frames - done;
        unsigned int pass      = remaining;
        bool         boundary  = false, end = false;
        // Tiny speeds skip the edge search, which also keeps zero out of the division below.
        if ((int64_t)mSpeed > 256) {
            int64_t ip = (int64_t)(mRingPosition >> 32);
            // The edge lies one margin past a block's end, where the block behind can be
            // overwritten. With 1024-frame blocks, positions below 1024 + kMargin stop there and
            // later ones at 2048 + kMargin.
            int64_t edge = kMargin + (int64_t)mBlockLength * ((ip - kMargin) / mBlockLength + 1);
            uint64_t distance = ((uint64_t)edge << 32) - mRingPosition;
            bool     toEnd    = false;
            // The end counts only if it lies ahead and no farther than the edge. A marker behind
            // the position belongs to the half that comes round after the wrap.
            if (honourEnd && mEndMarker >= 0 && ((uint64_t)mEndMarker << 32) >= mRingPosition &&
                ((uint64_t)mEndMarker << 32) - mRingPosition <= distance) {
                distance = ((uint64_t)mEndMarker << 32) - mRingPosition;
                toEnd    = true;
            }
            // Rounded up to the first output frame that reaches the target: 4 source frames at
            // speed 1.5 take 3 output frames.
            uint64_t needed = (distance + mSpeed - 1) / mSpeed;
            if (needed <= remaining) {
                pass     = (unsigned int)needed;
                boundary = !toEnd;
                end      = toEnd;
            }
        }
        RESAMPLE_FUNCTION kernel = resampleChoose(mSystem ? mSystem->mResampleMethod : 1, mSpeed);
        kernel(out + (size_t)done * mRingChannels, pass, mRing, AURAL_FORMAT_PCMFLOAT, &mRingPosition, mSpeed,
               mRingChannels);
        done += pass;
        // The wrap waits until one margin past the end, so the position lands at kMargin or later
        // and still has valid earlier frames in front of it.
        if ((int64_t)(mRingPosition >> 32) >= mRingLength + kMargin)
            mRingPosition -= (uint64_t)mRingLength << 32;
        if (end) {
            *finished = true;
            break;
        }
        if (boundary)
            ++mBlocksToRead;
    }
    return done;
}

void DSPResampler::trackPlayed(unsigned int frames) {
    // A loop running past the source is cut short: start 900 and length 200 in a source of 1000
    // frames loops over 100.
    unsigned int loopLength = mLoopLength;
    if ((uint64_t)mLoopStart + loopLength > mLength)
        loopLength = mLength > mLoopStart ? mLength - mLoopStart : 0;
    bool     looping = (mMode & AURAL_MODE_LOOP_NORMAL) && mLoopCount != 0;
    // The last frame still inside the range. A loop of 50 frames at 100 ends at 149, and reaching
    // 150 steps back to 100.
    uint64_t endPoint = looping ? (uint64_t)mLoopStart + loopLength - 1 : (uint64_t)mLength - 1;
    mPlayedPosition += (uint64_t)frames * mSpeed;
    if ((mPlayedPosition >> 32) > endPoint) {
        if (looping || mLength == 0xFFFFFFFFu)
            mPlayedPosition -= (uint64_t)loopLength << 32;
        else
            mPlayedPosition = (uint64_t)mLength << 32;
    }
}

AURAL_RESULT DSPResampler::read(float* scratch, float** outBuffer, unsigned int* length, int, int* outChannels,
                                int) {
    *outBuffer   = mOutputBuffer ? mOutputBuffer : scratch;
    *outChannels = mRingChannels;
    if (mFlags & DSP_FLAG_FINISHED)
        return AURAL_RESULT_OK;
    mFlags &= ~DSP_FLAG_NOOUTPUT;
    if (mFlags & DSP_FLAG_EXECUTED)
        return AURAL_RESULT_OK;
    unsigned int n = *length;
    if (mSystem && n > mSystem->mMixer.blockLength)
        n = mSystem->mMixer.blockLength;
    *length      = n;
    float*   out = *outBuffer;
    uint64_t clock = mSystem ? mSystem->mDSPClock : 0;
    bool     finished = false;
    // The length was reported before this cut, so the caller still gets a full block with a silent
    // tail. At clock 1000 with 512 frames and an end at 1200, 200 frames remain and 312 are
    // zeroed. An end clock of 0 means no end.
    if (mEndClock && clock + n > mEndClock) {
        unsigned int before = mEndClock > clock ? (unsigned int)(mEndClock - clock) : 0;
        memset(out + (size_t)before * mRingChannels, 0, sizeof(float) * (size_t)(n - before) * mRingChannels);
        n        = before;
        finished = true;
    }
    unsigned int skip = 0;
    // Until the start clock, silence is written and no source is used up: a start at 1100 in a
    // block at clock 1000 skips 100 frames.
    if (mStartClock > clock) {
        uint64_t wait = mStartClock - clock;
        skip          = wait < n ? (unsigned int)wait : n;
        memset(out, 0, sizeof(float) * (size_t)skip * mRingChannels);
    }
    bool         ended = false;
    unsigned int done  = resampleRing(out + (size_t)skip * mRingChannels, n - skip, true, &ended);
    if (ended) {
        memset(out + (size_t)(skip + done) * mRingChannels, 0, sizeof(float) * (size_t)(n - skip - done) * mRingChannels);
        finished = true;
    }
    // Only resampled frames move the played position, not the silence around them.
    trackPlayed(done);
    *outChannels = mRingChannels;
    if (finished)
        mFlags |= DSP_FLAG_FINISHED;
    return AURAL_RESULT_OK;
}

bool DSPResamplerUnit::fetchBlock(float* destination, unsigned int frames, int* channels, AURAL_RESULT* result) {
    *channels = mRingChannels;
    if (!mSystem || mInputHead.isEmpty()) {
        memset(destination, 0, sizeof(float) * (size_t)frames * mRingChannels);
        return false;
    }
    DSPConnectionI* connection = (DSPConnectionI*)mInputHead.next->owner;
    DSPI*           input      = connection->mInputUnit;
    // An idle or finished input gives silence and returns false, so the unit itself does not end
    // and picks the input up once it is active again.
    if (!input || !(input->mFlags & DSP_FLAG_ACTIVE) || (input->mFlags & DSP_FLAG_FINISHED)) {
        memset(destination, 0, sizeof(float) * (size_t)frames * mRingChannels);
        return false;
    }
    int          index   = mSystem->mScratchIndex;
    float*       scratch = mSystem->mScratch[1 - index];
    float*       got     = nullptr;
    unsigned int length  = frames;
    int          inChannels = mRingChannels;
    // The index stays flipped during the call, so a resampler unit further down picks the opposite
    // scratch buffer from this one. It must be restored before returning to the caller.
    mSystem->mScratchIndex  = 1 - index;
    AURAL_RESULT read = input->read(scratch, &got, &length, mRingChannels, &inChannels, mSystem->mMixer.speakerMode);
    mSystem->mScratchIndex = index;
    input->mFlags |= DSP_FLAG_EXECUTED;
    if (read != AURAL_RESULT_OK || !got || inChannels <= 0 || inChannels > DSPConnectionI::kMaxRows) {
        memset(destination, 0, sizeof(float) * (size_t)frames * mRingChannels);
        mEndMarker = mWritePosition;
        *result    = read != AURAL_RESULT_OK ? read : AURAL_RESULT_INTERNAL;
        return false;
    }
    // The ring holds at most the system's maximum input channels per frame.
    if (inChannels > mSystem->mMaxInputChannels)
        inChannels = mSystem->mMaxInputChannels;
    *channels    = inChannels;
    mRingChannels = inChannels;
    memmove(destination, got, sizeof(float) * (size_t)length * inChannels);
    if (length < frames)
        memset(destination + (size_t)length * inChannels, 0, sizeof(float) * (size_t)(frames - length) * inChannels);
    return false;
}

AURAL_RESULT DSPResamplerUnit::read(float* scratch, float** outBuffer, unsigned int* length, int, int* outChannels,
                                    int) {
    *outBuffer   = mOutputBuffer ? mOutputBuffer : scratch;
    *outChannels = mRingChannels;
    if (mFlags & DSP_FLAG_FINISHED)
        return AURAL_RESULT_OK;
    // Raised until there is output, so the exit for a missing output buffer leaves it set.
    mFlags |= DSP_FLAG_NOOUTPUT;
    if (mFlags & DSP_FLAG_EXECUTED) {
        mFlags &= ~DSP_FLAG_NOOUTPUT;
        return AURAL_RESULT_OK;
    }
    if (!mOutputBuffer)
        return AURAL_RESULT_INTERNAL;
    unsigned int n = *length;
    if (n > mSystem->mMixer.blockLength)
        n = mSystem->mMixer.blockLength;
    *length = n;
    bool         ended = false;
    // With honourEnd false the end marker cannot stop the pass, so done equals n and ended stays
    // false.
    unsigned int done = resampleRing(mOutputBuffer, n, false, &ended);
    trackPlayed(done);
    mFlags &= ~DSP_FLAG_NOOUTPUT;
    *outChannels = mRingChannels;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPResamplerUnit::addInputAndRestart(DSPI* input) {
    AURAL_RESULT result = addInputQueued(input, true, nullptr, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    // The restart comes after the connection succeeds; a failure leaves playback where it was.
    mRingPosition   = 0;
    mWritePosition  = 0;
    mBlocksToRead   = 2;
    mPlayedPosition = 0;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
