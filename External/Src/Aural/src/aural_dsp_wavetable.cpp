// The wave table unit: a software sample's data resampled with loops,
// sentences, backwards playback, start and end clocks and the sound's end.
#include <cstring>

#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_resampler.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Plays a software sample into float blocks, keeping a 32.32 position that counts frames across
// the whole sentence. setFrequency turns a rate into mSpeed and mDirection, which read uses to
// advance the position. Each read silences what lies outside the start and end clocks, then works
// in runs: it finds how many frames fit before the next loop end, entry end or sound end,
// resamples them and handles that event before the next run. The channel supplies the loop
// settings and the current sentence entry, and read writes the entry index and loop count back to
// it.
AURAL_RESULT DSPWaveTable::alloc(const DSPDescription* description) {
    AURAL_RESULT result = DSPI::alloc(description);
    if (result != AURAL_RESULT_OK)
        return result;
    mFrequency     = 0.0f;
    mReferenceRate = mSystem ? mSystem->mSoftwareRate : 48000;
    mDirection     = 0;
    return AURAL_RESULT_OK;
}

// A negative rate means backwards, and mSpeed keeps only the magnitude. In a bidirectional loop a
// positive rate leaves mDirection alone, because read flips it at the loop ends and a mere pitch
// change must not undo the turn.
AURAL_RESULT DSPWaveTable::setFrequency(float frequency) {
    if (frequency < 0.0f) {
        mDirection = 1;
        frequency  = -frequency;
    } else if (!mChannel || !(mChannel->mMode & AURAL_MODE_LOOP_BIDI)) {
        mDirection = 0;
    }
    mFrequency = frequency;
    mSpeed     = resampleSpeed(frequency, mReferenceRate);
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPWaveTable::setPositionCallback(DSPState* state, unsigned int position) {
    DSPWaveTable* unit = state ? (DSPWaveTable*)state->instance : nullptr;
    if (!unit || !unit->mSound)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int length = unit->mSound->mLength;
    unit->mPosition     = (uint64_t)(position < length ? position : length) << 32;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPWaveTable::parameterCallback(DSPState*, int, float) {
    return AURAL_RESULT_INVALID_PARAM;
}

AURAL_RESULT DSPWaveTable::getParameterCallback(DSPState*, int, float*, char*) {
    return AURAL_RESULT_INVALID_PARAM;
}

// The sentence entry a channel's index names: the sub-sound, its length and
// the frames of the entries before it.
static SoundI* Entry(SoundI* sound, int index, unsigned int* length, uint64_t* before) {
    *before = 0;
    if (!sound->mSentence) {
        *length = sound->mLength;
        return sound;
    }
    if (index < 0 || index >= sound->mSentenceCount)
        return nullptr;
    // With entry lengths 100, 200 and 300, index 2 gives before = 300.
    for (int e = 0; e < index; ++e)
        *before += sound->mSentence[e].length;
    *length        = sound->mSentence[index].length;
    int sub        = sound->mSentence[index].index;
    return sound->mSubSound && sub >= 0 && sub < sound->mNumSubSounds ? sound->mSubSound[sub] : nullptr;
}

AURAL_RESULT DSPWaveTable::read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                                int* outChannels, int) {
    mFlags &= ~DSP_FLAG_NOOUTPUT;
    float* target = mOutputBuffer ? mOutputBuffer : scratch;
    *outBuffer    = target;
    *outChannels  = mSound ? mSound->mChannels : wantedChannels;
    // Already read in this pass: the position must not advance a second time.
    if (mFlags & DSP_FLAG_EXECUTED)
        return AURAL_RESULT_OK;
    unsigned int n = *length;
    if (mSystem && n > mSystem->mMixer.blockLength)
        n = mSystem->mMixer.blockLength;
    *length = n;
    if (!mSound || !mChannel) {
        memset(target, 0, sizeof(float) * (size_t)n * (size_t)*outChannels);
        mFlags |= DSP_FLAG_FINISHED;
        return AURAL_RESULT_OK;
    }
    ChannelReal* channel     = mChannel;
    SoundI*      sound       = mSound;
    bool         sentence    = sound->mSentence != nullptr;
    unsigned int entryLength = 0;
    uint64_t     before      = 0;
    SoundI*      entry       = Entry(sound, channel->mSubSoundIndex, &entryLength, &before);
    if (!entry)
        return AURAL_RESULT_INVALID_PARAM;
    int   channels = entry->mChannels > 0 ? entry->mChannels : 1;
    void* data     = entry->sampleData();
    *outChannels   = channels;
    float* out     = target;
    if (!data) {
        memset(out, 0, sizeof(float) * (size_t)n * channels);
        mFlags |= DSP_FLAG_FINISHED;
        return AURAL_RESULT_OK;
    }
    uint64_t clock = mSystem ? mSystem->mDSPClock : 0;
    bool     finished = false;
    // An end clock of 0 means none. At clock 1000 with 512 frames and an end of 1200, 200 frames
    // are kept and the other 312 zeroed.
    if (mEndClock && clock + n > mEndClock) {
        unsigned int keep = mEndClock > clock ? (unsigned int)(mEndClock - clock) : 0;
        memset(out + (size_t)keep * channels, 0, sizeof(float) * (size_t)(n - keep) * channels);
        n        = keep;
        finished = true;
    }
    // The wait is written as silence without moving mPosition, so playback starts on the exact
    // frame: clock 1000 and start 1100 skip 100 frames.
    if (mStartClock > clock) {
        uint64_t     wait = mStartClock - clock;
        unsigned int skip = wait < n ? (unsigned int)wait : n;
        memset(out, 0, sizeof(float) * (size_t)skip * channels);
        out += (size_t)skip * channels;
        n -= skip;
    }
    const uint64_t total = (uint64_t)sound->mLength;
    int            method = mSystem ? mSystem->mResampleMethod : 1;
    while (n > 0) {
        bool     looping = (channel->mMode & (AURAL_MODE_LOOP_NORMAL | AURAL_MODE_LOOP_BIDI)) && channel->mLoopCount != 0;
        uint64_t loopStart = (uint64_t)channel->mLoopStart << 32;
        uint64_t loopEnd   = ((uint64_t)channel->mLoopStart + channel->mLoopLength) << 32;
        uint64_t entryStart = before << 32;
        uint64_t entryEnd   = (before + entryLength) << 32;
        unsigned int frames = n;
        int          event  = 0;
        // At a speed near zero no boundary is looked for and the whole run is resampled, which
        // also keeps a speed of 0 out of the divisions.
        if (mSpeed > 256) {
            bool     entryEvent = false;
            uint64_t needed     = 0;
            // Backwards, position 5 with boundary 2 and speed 1 plays frames 5, 4, 3 and 2, so
            // needed is (5 - 2) / 1 + 1 = 4.
            if (mDirection) {
                uint64_t boundary = looping && mPosition >= loopStart ? loopStart : 0;
                if (sentence && boundary < entryStart) {
                    boundary   = entryStart;
                    entryEvent = before > 0;
                }
                // Frames while the position stays at or above the boundary.
                needed = (int64_t)mPosition < (int64_t)boundary ? 0 : (mPosition - boundary) / mSpeed + 1;
            } else {
                uint64_t edge     = looping ? loopEnd : total << 32;
                uint64_t distance = mPosition >= edge ? 0 : edge - mPosition;
                if (sentence && entryEnd < mPosition + distance) {
                    distance   = entryEnd > mPosition ? entryEnd - mPosition : 0;
                    entryEvent = true;
                }
                // Rounds up: a distance of 10 frames at speed 3 takes 4 output frames, which
                // leaves the position 2 frames past the edge.
                needed = (distance + mSpeed - 1) / mSpeed;
            }
            if (needed <= n) {
                frames = (unsigned int)needed;
                event  = entryEvent && sentence ? 3 : 2;
            }
        }
        // The kernel works on the entry's own data, so the position is made relative to the entry
        // and turned back afterwards.
        uint64_t relative = mPosition - entryStart;
        uint64_t speed    = mDirection ? (uint64_t)0 - mSpeed : mSpeed;
        RESAMPLE_FUNCTION kernel = resampleChoose(method, speed);
        // Without margins around the data, resampleBounded is used and is also given the entry's
        // length.
        if (entry->sampleDataHasMargins())
            kernel(out, frames, data, entry->mFormat, &relative, speed, channels);
        else
            resampleBounded(kernel, out, frames, data, entry->mFormat, &relative, speed, channels, entry->mLength);
        mPosition = relative + entryStart;
        out += (size_t)frames * channels;
        n -= frames;
        if (event == 2) {
            if ((channel->mMode & AURAL_MODE_LOOP_BIDI) && channel->mLoopCount != 0) {
                // A backwards run ends below its boundary, and below frame 0 the unsigned position
                // has wrapped; seen as signed it is negative.
                if ((int64_t)mPosition < 0)
                    mPosition = 0;
                mDirection = !mDirection;
            } else if (!(channel->mMode & AURAL_MODE_LOOP_NORMAL) || channel->mLoopCount == 0) {
                mPosition = entryEnd;
                memset(out, 0, sizeof(float) * (size_t)n * channels);
                finished = true;
                break;
            } else {
                uint64_t span = loopEnd - loopStart;
                // A zero span would keep the wrapping loops below from ever ending.
                if (span == 0) {
                    finished = true;
                    memset(out, 0, sizeof(float) * (size_t)n * channels);
                    break;
                }
                if (mDirection) {
                    while ((int64_t)mPosition < (int64_t)loopStart)
                        mPosition += span;
                } else {
                    // Subtracting whole spans keeps the overshoot and its fraction: in a loop from
                    // 100 to 200, position 203.5 becomes 103.5.
                    while (mPosition >= loopEnd)
                        mPosition = mPosition >= span ? mPosition - span : 0;
                }
                // A negative count is never lowered, so such a loop goes on without limit.
                if (channel->mLoopCount > 0)
                    --channel->mLoopCount;
                if (sentence) {
                    int e = 0;
                    // Finds the entry the wrapped position falls in; with lengths 100, 200 and
                    // 300, position 150 gives entry 1.
                    for (uint64_t sum = 0; e < sound->mSentenceCount - 1; ++e) {
                        if ((mPosition >> 32) < sum + sound->mSentence[e].length)
                            break;
                        sum += sound->mSentence[e].length;
                    }
                    channel->mSubSoundIndex = e;
                }
            }
        } else if (event == 3) {
            if (mDirection) {
                if (channel->mSubSoundIndex <= 0) {
                    finished = true;
                    memset(out, 0, sizeof(float) * (size_t)n * channels);
                    break;
                }
                --channel->mSubSoundIndex;
                if (mPosition >= entryStart)
                    mPosition = entryStart - kSpeedOne + (uint32_t)mPosition;
            } else {
                // The position counts over the whole sentence, so the overshoot carries into the
                // next entry as it is.
                ++channel->mSubSoundIndex;
            }
        }
        if (event != 0 && sentence) {
            entry = Entry(sound, channel->mSubSoundIndex, &entryLength, &before);
            if (!entry || !entry->sampleData()) {
                memset(out, 0, sizeof(float) * (size_t)n * channels);
                finished = true;
                break;
            }
            data = entry->sampleData();
        }
    }
    // DSPFilter::read does not pull an input that carries this flag.
    if (finished)
        mFlags |= DSP_FLAG_FINISHED;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
