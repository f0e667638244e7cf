// Streams: the ring refills, loops, seeks and the end of a stream.
#include "External/Src/Aural/src/aural_stream.h"

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

namespace {

// Taken out of the mode handed to the voices: they loop over the ring, while the loop of the sound
// itself is followed by fill and updateStream.
const unsigned int kLoopBits = AURAL_MODE_LOOP_OFF | AURAL_MODE_LOOP_NORMAL | AURAL_MODE_LOOP_BIDI;
// Stands in mLength for a length not known in advance; length arithmetic must test for it before
// treating mLength as a real end.
const unsigned int kOpenEnded = 0xFFFFFFFFu;

// A null lock means no locking, which lets channels without a system run through the same code.
void Enter(OsCriticalSection* lock) {
    if (lock)
        OsCriticalSectionEnter(lock);
}

void Leave(OsCriticalSection* lock) {
    if (lock)
        OsCriticalSectionLeave(lock);
}

// Tells whether the caller runs on the thread recorded in mInitThread. Non-blocking sounds use it
// to put work off, or to skip a lock, instead of making that thread wait.
bool OnOwnThread(const SystemI* system) {
    unsigned int thread = 0;
    OsThreadGetCurrentId(&thread);
    return system && thread == system->mInitThread;
}

// Milliseconds or PCM bytes as PCM samples; other units unchanged.
unsigned int ToSamples(const SoundI* sound, unsigned int position, AURAL_TIMEUNIT unit) {
    // Uses the sound's default frequency, not the one a channel plays at now: 500 ms at 48000 Hz
    // is sample 24000. The product is formed in double so that large positions keep their
    // precision.
    if (unit == AURAL_TIMEUNIT_MS)
        return (unsigned int)((double)position * sound->mDefaultFrequency * 0.001);
    if (unit == AURAL_TIMEUNIT_PCMBYTES) {
        unsigned int samples = 0;
        BytesToSamples(position, &samples, sound->mChannels, sound->mFormat);
        return samples;
    }
    return position;
}

// A count of 0 stops looping even when the mode still asks for it; -1 and positive counts loop.
bool Loops(unsigned int mode, int count) {
    return (mode & AURAL_MODE_LOOP_NORMAL) && count != 0;
}

}  // namespace

Stream::Stream()
    : mRing(nullptr), mOwnsRing(true), mSentenceEntry(0), mRingLength(0), mBlockSize(1), mPreviousPosition(0),
      mStreamLoopCount(-1), mInitialPosition(0), mDecoded(false) {
    // The stream's channel reaches the ring, the sentence and the decode state through this
    // pointer.
    mChannel.mStream = this;
}

// Keeps the count twice: fill counts mStreamLoopCount down each time decoding jumps back, while
// mLoopCount keeps the value that was set. The mode is left alone.
AURAL_RESULT Stream::setLoopCount(int count) {
    if (mOpenState != AURAL_OPENSTATE_READY)
        return AURAL_RESULT_NOT_READY;
    mStreamLoopCount = count;
    mLoopCount       = count;
    return AURAL_RESULT_OK;
}

// The order matters: the loader must be done with the stream and its channels stopped before the
// ring goes, since the voices play from the ring. If stopping fails, the stream keeps its ring and
// the call can be repeated.
AURAL_RESULT Stream::release(bool freeThis) {
    if (mFlags & SOUND_FLAG_RELEASING)
        return AURAL_RESULT_INVALID_HANDLE;
    waitForLoader();
    if (mSystem) {
        AURAL_RESULT result = mSystem->stopSound(this);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    mChannel.leaveList();
    // A stream that uses another's ring has mOwnsRing false and just drops its pointer.
    if (mRing && mOwnsRing)
        mRing->release(true);
    mRing = nullptr;
    return releaseBase(freeThis);
}

// Decodes the given number of samples into the ring from offset on, in passes cut at the ring's
// end and at the end of the loop or data. Whatever could not be decoded is filled with silence,
// and the result is still AURAL_RESULT_OK. With ignoreLoop, as fillSentence uses it, reaching the
// end returns AURAL_RESULT_FILE_EOF instead, without silence and without marking the end of data.
AURAL_RESULT Stream::fill(unsigned int offset, unsigned int samples, unsigned int* decoded, bool ignoreLoop) {
    if (decoded)
        *decoded = 0;
    if (!mRing || mRingLength == 0)
        return AURAL_RESULT_INVALID_PARAM;
    if (offset >= mRingLength)
        offset %= mRingLength;
    if (mSentence)
        return fillSentence(offset, samples, decoded, ignoreLoop);
    unsigned int done       = 0;
    unsigned int at         = offset;
    bool         emptyLoop  = false;  // the last pass looped back without reading
    AURAL_RESULT result     = AURAL_RESULT_OK;
    while (!(mFlags & SOUND_FLAG_END_OF_DATA) && done < samples) {
        bool         looping = Loops(mMode, mStreamLoopCount) && !ignoreLoop && mLoopLength > 0;
        // The last sample still to be decoded, inclusive: a loop from 100 with length 50 ends at
        // 149. When the loop count runs out, this becomes the end of the whole sound and decoding
        // goes on past the loop.
        unsigned int end     = looping ? mLoopStart + mLoopLength - 1 : (mLength ? mLength - 1 : 0);
        unsigned int count   = samples - done;
        // Keeps the pass in one unbroken stretch of the ring, because data is read into the first
        // locked range and p2 gets none.
        if (count > mRingLength - at)
            count = mRingLength - at;
        // At position 140 with end 149 at most 10 samples are left. A position already past the
        // end reads nothing and goes straight to the loop or end handling below.
        if (mLength == 0 || mPosition > end)
            count = 0;
        else if (count > end - mPosition + 1)
            count = end - mPosition + 1;
        unsigned int read = 0;
        result            = AURAL_RESULT_OK;
        if (count > 0) {
            unsigned int byteOffset = 0, byteCount = 0;
            result = SamplesToBytes(at, &byteOffset, mChannels, mFormat);
            if (result == AURAL_RESULT_OK)
                result = SamplesToBytes(count, &byteCount, mChannels, mFormat);
            void *       p1 = nullptr, *p2 = nullptr;
            unsigned int l1 = 0, l2 = 0;
            if (result == AURAL_RESULT_OK)
                result = mRing->lock(byteOffset, byteCount, &p1, &p2, &l1, &l2);
            if (result != AURAL_RESULT_OK)
                return result;
            unsigned int before = mPosition, got = 0;
            result = p1 && l1 ? readData(p1, l1, &got) : AURAL_RESULT_OK;
            mRing->unlock(p1, p2, l1, l2);
            // The end of the file is not a failure: the samples that came with it count, and the
            // code below decides between looping and ending.
            if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
                return result;
            BytesToSamples(got, &read, mChannels, mFormat);
            if (read > count)
                read = count;
            mPreviousPosition = before;
            // Counted from the position saved before the read, by the samples that really arrived,
            // which may be fewer than asked for.
            mPosition         = before + read;
            mDecoded          = true;
        }
        at += read;
        if (at >= mRingLength)
            at = 0;
        done += read;
        if (read > 0)
            emptyLoop = false;
        if (mPosition <= end && result != AURAL_RESULT_FILE_EOF) {
            // Nothing came, yet the data has not ended. Leaving the loop avoids spinning on a
            // source that is behind; the gap gets silence and the next refill tries again.
            if (read == 0)
                break;
            continue;
        }
        // The caller continues at the sample after the last one decoded, so the rest of the range
        // must not be silenced here.
        if (ignoreLoop) {
            if (decoded)
                *decoded = done;
            return AURAL_RESULT_FILE_EOF;
        }
        // A jump back that followed an empty pass is remembered in emptyLoop. If the pass after it
        // is empty too, the data ends instead of looping forever on a region that yields nothing.
        if (looping && !emptyLoop) {
            emptyLoop = read == 0;
            mPosition = mLoopStart;
            // An open-ended stream just has its count moved back, and its codec reads on from
            // where it is.
            if (mLength != kOpenEnded && mCodec) {
                mCodec->reset();
                mCodec->setPosition(codecSubSound(), mLoopStart, AURAL_TIMEUNIT_PCM);
            }
            // With a count of 2 decoding jumps back twice, so the loop region is decoded three
            // times before it goes on. An endless -1 is left untouched.
            if (mStreamLoopCount > 0)
                --mStreamLoopCount;
            continue;
        }
        // An open-ended stream keeps how far it decoded: its channel
        // plays that much and ends.
        mFlags |= SOUND_FLAG_END_OF_DATA;
        if (mLength != kOpenEnded)
            mPosition = mLength;
        // A sub-sound takes its container to the end as well. A stream may be its own parent,
        // which is why that case is excluded.
        if (mParent && mParent != this && mParent->mLength != kOpenEnded)
            mParent->mPosition = mParent->mLength;
    }
    // The ring still holds audio from its last lap, and the voices would play it again if it were
    // not cleared.
    silence(at, samples - done);
    if (decoded)
        *decoded = done;
    return AURAL_RESULT_OK;
}

// Clears a range that may wrap: 300 samples at 900 in a ring of 1000 become 100 at 900 and 200 at
// 0. Both callers keep at below mRingLength, which the subtraction relies on.
void Stream::silence(unsigned int at, unsigned int samples) {
    while (samples > 0) {
        unsigned int piece = samples < mRingLength - at ? samples : mRingLength - at;
        mRing->clearData(at, piece);
        samples -= piece;
        at = at + piece >= mRingLength ? 0 : at + piece;
    }
}

// Containers and their parts address the codec by sub-sound index; a stream standing alone uses 0.
int Stream::codecSubSound() const {
    return mNumSubSounds > 0 || (mParent && mParent != this) ? mSubSoundIndex : 0;
}

// With lengths 100, 200 and 50, entry 2 starts at sample 300. An entry beyond the last gives the
// length of the whole sentence.
unsigned int Stream::entryStart(int entry) const {
    unsigned int start = 0;
    for (int i = 0; i < entry && i < mSentenceCount; ++i)
        start += mSentence[i].length;
    return start;
}

// Makes the first usable entry from the given one on current and rewinds its sub-sound. Entries
// without a sub-sound or with length 0 are passed over, so mSentenceEntry may end up higher than
// asked for, and callers that need the exact entry must look at it. When no entry is left, the
// current one stays as it was.
bool Stream::enterEntry(int entry) {
    for (; entry < mSentenceCount; ++entry) {
        int index = mSentence[entry].index;
        if (index < 0 || index >= mNumSubSounds || !mSubSound[index] || mSentence[entry].length == 0)
            continue;
        Stream* sub    = (Stream*)mSubSound[index];
        mSentenceEntry = entry;
        mSubSoundIndex = index;
        // Sub-sounds that read through the container's codec need it switched to their data first.
        // One with its own codec skips this step.
        if (mCodec && sub->mCodec == mCodec && sub->setSubSoundIndex(index) != AURAL_RESULT_OK)
            return false;
        // One object may stand for several sub-sounds, so it is told each time which one it is
        // now.
        sub->mSubSoundIndex = index;
        // A sub-sound can appear in a sentence more than once, and fill decodes nothing while this
        // flag remains from its last turn.
        sub->mFlags &= ~SOUND_FLAG_END_OF_DATA;
        sub->mPosition = 0;
        return sub->setPosition(0, AURAL_TIMEUNIT_PCM) == AURAL_RESULT_OK;
    }
    return false;
}

// Each entry's sub-sound decodes into the ring in turn, up to the sentence's
// end (or the loop's), then the loop starts again or the data ends.
AURAL_RESULT Stream::fillSentence(unsigned int offset, unsigned int samples, unsigned int* decoded,
                                  bool ignoreLoop) {
    unsigned int done = 0, at = offset;
    while (!(mFlags & SOUND_FLAG_END_OF_DATA) && done < samples) {
        bool         looping = Loops(mMode, mStreamLoopCount) && !ignoreLoop && mLoopLength > 0;
        unsigned int end     = looping ? mLoopStart + mLoopLength - 1 : (mLength ? mLength - 1 : 0);
        // Tested before each piece, so the loop and the end are handled in one place whichever way
        // the position got there.
        if (mLength == 0 || mPosition > end) {
            if (ignoreLoop) {
                if (decoded)
                    *decoded = done;
                return AURAL_RESULT_FILE_EOF;
            }
            if (looping) {
                // A jump through setPosition also selects the entry holding the loop start and the
                // offset within it, which setting mPosition alone would not do.
                AURAL_RESULT result = setPosition(mLoopStart, AURAL_TIMEUNIT_PCM);
                if (result != AURAL_RESULT_OK)
                    return result;
                if (mStreamLoopCount > 0)
                    --mStreamLoopCount;
                continue;
            }
            mFlags |= SOUND_FLAG_END_OF_DATA;
            mPosition = mLength;
            break;
        }
        SentenceEntry& entry  = mSentence[mSentenceEntry];
        Stream*        sub    = entry.index >= 0 && entry.index < mNumSubSounds ? (Stream*)mSubSound[entry.index]
                                                                                : nullptr;
        unsigned int   want   = samples - done;
        // An entry may reach beyond the loop end, so the piece is cut there: at position 250 with
        // end 299, at most 50 samples are taken.
        if (want > end - mPosition + 1)
            want = end - mPosition + 1;
        unsigned int   got    = 0;
        // The sub-sound writes to its own mRing at the container's offset, so both must refer to
        // the same ring. Passing true switches off its own loop, and its AURAL_RESULT_FILE_EOF is
        // the signal to move to the next entry. A missing sub-sound counts as an entry that is
        // finished.
        AURAL_RESULT   result = sub ? sub->fill(at, want, &got, true) : AURAL_RESULT_FILE_EOF;
        if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
            return result;
        if (got > want)
            got = want;
        at = (at + got) % mRingLength;
        done += got;
        mPreviousPosition = mPosition;
        mPosition += got;
        mDecoded = mDecoded || got > 0;
        if (result == AURAL_RESULT_FILE_EOF) {
            // Without another entry but with the position past the end, the top of the loop still
            // has to choose between looping and ending.
            if (enterEntry(mSentenceEntry + 1) || mPosition > end)
                continue;
            if (looping) {
                mPosition = 0;
                if (!enterEntry(0))
                    break;
                continue;
            }
            mFlags |= SOUND_FLAG_END_OF_DATA;
            mPosition = mLength;
        } else if (got == 0) {
            break;
        }
    }
    silence(at, samples - done);
    if (decoded)
        *decoded = done;
    return AURAL_RESULT_OK;
}

// Fills the whole ring from its start with data from the current decode position. The voices must
// therefore play from ring position 0 afterwards, which ChannelStream::setPosition arranges.
// Clearing the flag records that no refill has replaced this content yet.
AURAL_RESULT Stream::flush() {
    AURAL_RESULT result = fill(0, mRingLength, nullptr, false);
    if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
        return result;
    mFlags &= ~SOUND_FLAG_REFILLED;
    return AURAL_RESULT_OK;
}

// Moves decoding only; audio already in the ring stays until it is filled again. PCM positions are
// checked against the loop or the length here, while other units go to the codec as they are.
AURAL_RESULT Stream::setPosition(unsigned int position, AURAL_TIMEUNIT unit) {
    if (unit == AURAL_TIMEUNIT_PCM) {
        // Inclusive, and while the stream loops the loop end counts: with a loop from 100 of
        // length 50, position 149 is accepted and 150 refused.
        unsigned int last = Loops(mMode, mStreamLoopCount) && mLoopLength > 0 ? mLoopStart + mLoopLength - 1
                                                                            : (mLength ? mLength - 1 : 0);
        if (position > last)
            return AURAL_RESULT_INVALID_PARAM;
    }
    mFlags &= ~SOUND_FLAG_END_OF_DATA;
    File* file = mCodec ? mCodec->mState.file : nullptr;
    // A file that cannot seek accepts just one request: position 0 while nothing has been decoded,
    // when it is already there.
    if (file && !(file->mFlags & FILE_FLAG_SEEKABLE) && (position != 0 || mDecoded))
        return AURAL_RESULT_FILE_COULD_NOT_SEEK;
    if (!mCodec)
        return AURAL_RESULT_PLUGIN_MISSING;
    if (mSentence && unit == AURAL_TIMEUNIT_PCM) {
        // The entry whose range holds the position, sought to the offset
        // within it.
        unsigned int start = 0;
        int          entry = 0;
        for (; entry < mSentenceCount; ++entry) {
            if (position < start + mSentence[entry].length)
                break;
            start += mSentence[entry].length;
        }
        if (entry >= mSentenceCount || !enterEntry(entry))
            return AURAL_RESULT_INVALID_PARAM;
        if (mSentenceEntry != entry)  // an empty entry was skipped: its successor starts here
            start = entryStart(mSentenceEntry);
        Stream*      sub    = (Stream*)mSubSound[mSentence[mSentenceEntry].index];
        // enterEntry has already rewound the sub-sound, so a further seek is needed only inside
        // the entry. With lengths 100 and 200, position 150 selects entry 1, which starts at 100,
        // and seeks to 50.
        AURAL_RESULT result = position > start ? sub->setPosition(position - start, AURAL_TIMEUNIT_PCM)
                                               : AURAL_RESULT_OK;
        if (result != AURAL_RESULT_OK)
            return result;
    } else {
        mCodec->reset();
        AURAL_RESULT result = mCodec->setPosition(codecSubSound(), position, unit);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // Called after the codec has moved, with the position and unit as they were passed in.
    if (mPcmSetPosCallback)
        mPcmSetPosCallback((Sound*)mCallbackSound, 0, position, unit);
    mPosition = mPreviousPosition = unit == AURAL_TIMEUNIT_PCM ? position : 0;
    if (mPosition == 0)
        mDecoded = false;
    return AURAL_RESULT_OK;
}

// Reports where decoding is, which runs ahead of what is heard by the audio waiting in the ring.
// ChannelStream::getPosition answers for the played position.
AURAL_RESULT Stream::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    if (mOpenState != AURAL_OPENSTATE_READY)
        return AURAL_RESULT_NOT_READY;
    if (unit == AURAL_TIMEUNIT_BUFFERED_SENTENCE) {
        if (!mSentence)
            return AURAL_RESULT_INVALID_PARAM;
        *position = (unsigned int)mSentenceEntry;
        return AURAL_RESULT_OK;
    }
    if (!mCodec)
        return AURAL_RESULT_PLUGIN_MISSING;
    return mCodec->getPosition(position, unit);
}

// Begins as finished, so updateStream refills nothing and isPlaying says no until alloc has bound
// the voices.
ChannelStream::ChannelStream()
    : mStream(nullptr), mPlayPosition(0), mPreviousRing(0), mWriteCursor(0), mPlayed(0), mRefilled(0),
      mFinished(true), mSeekPending(false), mPendingPosition(0), mPendingUnit(0), mSkip(0), mListNode(this) {
    mRealChannelCount = 0;
}

void ChannelStream::leaveList() {
    // The channel has its own system pointer only after alloc, so the stream's serves before that.
    SystemI* system = mSystem ? mSystem : mStream ? mStream->mSystem : nullptr;
    if (!system) {
        if (!mListNode.isEmpty())
            mListNode.removeNode();
        return;
    }
    Enter(system->mStreamListLock);
    // The cursor belongs to a walk over the stream channels. Moving it on first keeps that walk
    // from standing on a node that has left the list.
    if (system->mStreamCursor == &mListNode)
        system->mStreamCursor = mListNode.next;
    if (!mListNode.isEmpty())
        mListNode.removeNode();
    Leave(system->mStreamListLock);
}

// Every voice gets the call; the last result is returned.
#define EACH_VOICE(call)                                    \
    AURAL_RESULT result = AURAL_RESULT_OK;                  \
    for (int i = 0; i < mRealChannelCount; ++i)             \
        if (mRealChannels[i])                               \
            result = mRealChannels[i]->call;                \
    return result

// With no voices attached, this and the calls below do nothing and return AURAL_RESULT_OK.
AURAL_RESULT ChannelStream::update3DPan() {
    EACH_VOICE(update3DPan());
}

AURAL_RESULT ChannelStream::setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) {
    EACH_VOICE(setChannelGroup(oldGroup, newGroup));
}

AURAL_RESULT ChannelStream::update(int elapsedMs) {
    EACH_VOICE(update(elapsedMs));
}

AURAL_RESULT ChannelStream::setFrequency(float frequency) {
    EACH_VOICE(setFrequency(frequency));
}

AURAL_RESULT ChannelStream::setDelay() {
    EACH_VOICE(setDelay());
}

AURAL_RESULT ChannelStream::setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                                          float sr) {
    EACH_VOICE(setSpeakerMix(fl, fr, c, lfe, bl, br, sl, sr));
}

AURAL_RESULT ChannelStream::setSpeakerLevels(int speaker, const float* levels, int count) {
    EACH_VOICE(setSpeakerLevels(speaker, levels, count));
}

AURAL_RESULT ChannelStream::set3DAttributes() {
    EACH_VOICE(set3DAttributes());
}

AURAL_RESULT ChannelStream::set3DMinMaxDistance() {
    EACH_VOICE(set3DMinMaxDistance());
}

AURAL_RESULT ChannelStream::set3DOcclusion(float direct, float reverb) {
    EACH_VOICE(set3DOcclusion(direct, reverb));
}

AURAL_RESULT ChannelStream::setReverbProperties(const ReverbChannelProperties* properties) {
    EACH_VOICE(setReverbProperties(properties));
}

#undef EACH_VOICE

AURAL_RESULT ChannelStream::setPaused(bool paused) {
    // The channel records the pause for itself as well as for its voices. When updateStream pauses
    // voices at the end of the data, it goes to them directly and leaves this state alone.
    ChannelReal::setPaused(paused);
    AURAL_RESULT result = AURAL_RESULT_OK;
    for (int i = 0; i < mRealChannelCount; ++i)
        if (mRealChannels[i])
            result = mRealChannels[i]->setPaused(paused);
    return result;
}

AURAL_RESULT ChannelStream::getReverbProperties(ReverbChannelProperties* properties) {
    // Settings go to all voices, but queries like this one are answered by the first alone.
    return mRealChannels[0] ? mRealChannels[0]->getReverbProperties(properties) : AURAL_RESULT_INVALID_HANDLE;
}

AURAL_RESULT ChannelStream::getSpectrum(float* spectrum, int values, int channelOffset, int window) {
    return mRealChannels[0] ? mRealChannels[0]->getSpectrum(spectrum, values, channelOffset, window)
                            : AURAL_RESULT_INVALID_HANDLE;
}

AURAL_RESULT ChannelStream::getWaveData(float* data, int values, int channelOffset) {
    return mRealChannels[0] ? mRealChannels[0]->getWaveData(data, values, channelOffset)
                            : AURAL_RESULT_INVALID_HANDLE;
}

AURAL_RESULT ChannelStream::getDSPHead(DSPI** unit) {
    if (!mRealChannels[0]) {
        if (unit)
            *unit = nullptr;
        return AURAL_RESULT_INVALID_HANDLE;
    }
    return mRealChannels[0]->getDSPHead(unit);
}

AURAL_RESULT ChannelStream::isPlaying(bool* playing, bool) {
    if (!playing)
        return AURAL_RESULT_INVALID_PARAM;
    *playing = !mFinished;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelStream::setVolume(float volume) {
    // Levels set on the parent matter here only when the sound is split over several voices; a
    // single voice takes the plain volume.
    bool levels = mRealChannelCount > 1 && mParent && mParent->mLevels;
    AURAL_RESULT result = AURAL_RESULT_OK;
    for (int i = 0; i < mRealChannelCount; ++i)
        if (mRealChannels[i])
            result = levels ? mRealChannels[i]->setVolumeFromLevels(volume) : mRealChannels[i]->setVolume(volume);
    return result;
}

AURAL_RESULT ChannelStream::setPan(float pan, float frontBack) {
    // Voices forming stereo pairs are pinned to their sides, even ones at -1 and odd ones at 1,
    // and the pan passed in is not applied to them. The front-back value still is.
    bool pairs = mRealChannelCount > 1 &&
                 (mRealChannelCount == 2 || (mStream && mStream->mChannelMask == 0x20000000u));
    AURAL_RESULT result = AURAL_RESULT_OK;
    for (int i = 0; i < mRealChannelCount; ++i)
        if (mRealChannels[i])
            result = mRealChannels[i]->setPan(pairs ? (i % 2 ? 1.0f : -1.0f) : pan, frontBack);
    return result;
}

AURAL_RESULT ChannelStream::setLoopPoints(unsigned int start, unsigned int length) {
    AURAL_RESULT result = ChannelReal::setLoopPoints(start, length);
    if (result != AURAL_RESULT_OK || !mStream || length == 0)
        return result;
    // The stream takes an inclusive end, so start 100 with length 50 becomes 100 to 149. A length
    // of 0 has returned above, as it would put the end before the start.
    mStream->setLoopPoints(start, AURAL_TIMEUNIT_PCM, start + length - 1, AURAL_TIMEUNIT_PCM);
    return AURAL_RESULT_OK;
}

// Channel and stream count loops separately: the stream's count falls when decoding jumps back,
// the channel's when playback does, which is later by what the ring holds.
AURAL_RESULT ChannelStream::setLoopCount(int count) {
    ChannelReal::setLoopCount(count);
    if (mStream)
        mStream->setLoopCount(count);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelStream::setMode(unsigned int mode) {
    AURAL_RESULT result = ChannelReal::setMode(mode);
    if (result != AURAL_RESULT_OK)
        return result;
    if (mStream)
        mStream->setMode(mode);
    for (int i = 0; i < mRealChannelCount; ++i)
        if (mRealChannels[i])
            result = mRealChannels[i]->setMode(mode & ~kLoopBits);
    return result;
}

// Binds each voice to the ring and resets the position counters. The voices must already be in
// mRealChannels, and the stream must have its ring. The channel joins the system's stream list
// last, so a voice that fails to allocate leaves it out.
AURAL_RESULT ChannelStream::alloc() {
    Stream* stream = mStream;
    if (!stream || !stream->mRing)
        return AURAL_RESULT_INVALID_PARAM;
    mFlags &= ~CHANNELREAL_STOPPED;
    mSystem       = stream->mSystem;
    mFinished     = false;
    mPreviousRing = 0;
    mWriteCursor  = 0;
    // For a part of a container, the starting position is kept by the container.
    SoundI* owner = stream->mParent && stream->mParent != stream ? stream->mParent : stream;
    mPlayPosition = ((Stream*)owner)->mInitialPosition;
    mSeekPending  = false;
    mSkip         = 0;
    mPlayed = mRefilled = 0;
    if (mRealChannels[0]) {
        mMinFrequency = mRealChannels[0]->mMinFrequency < 100.0f ? 100.0f : mRealChannels[0]->mMinFrequency;
        mMaxFrequency = mRealChannels[0]->mMaxFrequency;
    }
    Sample* ring = stream->mRing;
    for (int i = 0; i < mRealChannelCount; ++i) {
        ChannelReal* voice = mRealChannels[i];
        if (!voice)
            continue;
        // A ring made of several parts gives each voice the part with its own number; otherwise
        // all voices share the one ring.
        voice->mSound           = ring->mNumParts > i ? (SoundI*)ring->mParts[i] : (SoundI*)ring;
        voice->mDSP             = nullptr;
        voice->mSubChannelIndex = i;
        // The voice sees nothing but an endless loop as long as the ring. It cannot tell when the
        // sound ends, so updateStream has to pause it.
        voice->mMode            = (mMode & ~kLoopBits) | AURAL_MODE_LOOP_NORMAL;
        voice->mLoopStart       = 0;
        voice->mLoopLength      = stream->mRingLength;
        voice->mLength          = stream->mRingLength;
        voice->mLoopCount       = -1;
        voice->mParent          = mParent;
        voice->mFlags |= CHANNELREAL_OWNED;
        AURAL_RESULT result = voice->alloc();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    if (mSystem) {
        Enter(mSystem->mStreamListLock);
        // A channel allocated again may still be linked, and it must leave its old place before
        // joining the end.
        if (!mListNode.isEmpty())
            mListNode.removeNode();
        mListNode.addAfter(mSystem->mStreamChannels.prev);
        Leave(mSystem->mStreamListLock);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelStream::start() {
    if (mRealChannelCount == 0)
        return AURAL_RESULT_INVALID_HANDLE;
    for (int i = 0; i < mRealChannelCount; ++i) {
        if (!mRealChannels[i])
            continue;
        AURAL_RESULT result = mRealChannels[i]->start();
        if (result != AURAL_RESULT_OK)
            return result;
        // Done per voice once it has started: if a later voice fails, the earlier ones stay marked
        // as playing.
        mRealChannels[i]->mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_STOPPED);
        mRealChannels[i]->mFlags |= CHANNELREAL_PLAYING;
    }
    return AURAL_RESULT_OK;
}

// One step of the streaming: apply a waiting seek, read how far the first voice has moved in the
// ring, refill the blocks already played, then advance the play position and handle loop and end.
// The first voice speaks for all of them. What is played between two steps is refilled in the next
// one, because mPlayed grows at the end.
AURAL_RESULT ChannelStream::updateStream() {
    Stream* stream = mStream;
    if (!stream)
        return AURAL_RESULT_OK;
    if (stream->mOpenState != AURAL_OPENSTATE_READY)
        return AURAL_RESULT_NOT_READY;
    OsCriticalSection* lock = mSystem ? mSystem->mStreamLock : nullptr;
    Enter(lock);
    stream->mFlags |= SOUND_FLAG_STREAM_SEEN;
    if (mFinished || mRealChannelCount == 0 || !mRealChannels[0]) {
        stream->mFlags |= SOUND_FLAG_END_OF_DATA;
        Leave(lock);
        return AURAL_RESULT_OK;
    }
    // Carries out the seek that setPosition put off. The ring still holds a lap of older audio, so
    // the play position waits at the target until mSkip samples have gone by; with a ring of 16000
    // that is 16000 samples.
    if (mSeekPending) {
        stream->setPosition(mPendingPosition, mPendingUnit);
        mPlayPosition = ToSamples(stream, mPendingPosition, mPendingUnit);
        mSeekPending  = false;
        mSkip         = stream->mRingLength;
    }
    AURAL_RESULT result = mRealChannels[0]->updateStream();
    unsigned int ring   = 0;
    if (result == AURAL_RESULT_OK)
        result = mRealChannels[0]->getPosition(&ring, AURAL_TIMEUNIT_PCM);
    if (result != AURAL_RESULT_OK) {
        Leave(lock);
        return result;
    }
    unsigned int block = stream->mBlockSize ? stream->mBlockSize : 1;
    // With 5000 samples played, none refilled and a block of 4000, one block is filled and the
    // remaining 1000 wait for a later step.
    while ((mPlayed > mRefilled ? mPlayed - mRefilled : mRefilled - mPlayed) >= block) {
        unsigned int count = block;
        if (mWriteCursor >= stream->mRingLength)
            count = 0;
        else if (count > stream->mRingLength - mWriteCursor)
            count = stream->mRingLength - mWriteCursor;
        // The lock is given up while the codec works, so others can take it without waiting for
        // the decoding. State guarded by it may have changed afterwards, so the voices are tested
        // again before use.
        Leave(lock);
        result = stream->fill(mWriteCursor, count, nullptr, false);
        Enter(lock);
        if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF) {
            // Without new data the voices would repeat the old ring, so they are paused. The error
            // state makes later steps return at the top.
            for (int i = 0; i < mRealChannelCount; ++i)
                if (mRealChannels[i])
                    mRealChannels[i]->setPaused(true);
            stream->mOpenState  = AURAL_OPENSTATE_ERROR;
            stream->mOpenResult = result;
            mFinished          = true;
            Leave(lock);
            return result;
        }
        stream->mFlags |= SOUND_FLAG_REFILLED;
        mWriteCursor += count;
        if (mWriteCursor >= stream->mRingLength)
            mWriteCursor = 0;
        mRefilled += count;
        if (count == 0)
            break;
    }
    // Distance played since the last step, allowing for one wrap: from 900 to 50 in a ring of 1000
    // is 150. A full lap between two steps cannot be seen, so steps must come more often than
    // that.
    int64_t d = (int64_t)ring - (int64_t)mPreviousRing;
    if (d < 0)
        d += stream->mRingLength;
    if (d < 0)
        d = 0;
    unsigned int length = stream->mLength;
    // Cuts a loop that reaches past the sound: start 100 and length 500 in a sound of 400 leave
    // 300. The sum is made in 64 bits so that it cannot wrap.
    if (length != kOpenEnded && (uint64_t)mLoopStart + mLoopLength > length)
        mLoopLength = mLoopStart < length ? length - mLoopStart : 0;
    bool         looping = Loops(mMode, mLoopCount) && mLoopLength > 0;
    unsigned int end     = looping ? mLoopStart + mLoopLength - 1 : (length ? length - 1 : 0);
    if (mSkip > 0)
        mSkip = (int64_t)mSkip > d ? mSkip - (unsigned int)d : 0;
    else
        mPlayPosition += (unsigned int)d;
    if (mPlayPosition > end) {
        if ((looping || length == kOpenEnded) && mLoopLength > 0) {
            // Keeps the overshoot: in a loop from 100 of length 50, position 155 becomes 105.
            mPlayPosition -= mLoopLength;
            if (mLoopCount > 0)
                --mLoopCount;
        } else if (stream->mFlags & SOUND_FLAG_END_OF_DATA) {
            mPlayPosition = length;
            for (int i = 0; i < mRealChannelCount; ++i)
                if (mRealChannels[i])
                    mRealChannels[i]->setPaused(true);
            mFinished = true;
        }
    }
    if (length == kOpenEnded && (stream->mFlags & SOUND_FLAG_END_OF_DATA) && !mFinished &&
        mPlayPosition >= stream->mPosition) {
        // The file said where the data end: all of it has played.
        for (int i = 0; i < mRealChannelCount; ++i)
            if (mRealChannels[i])
                mRealChannels[i]->setPaused(true);
        mFinished = true;
    }
    mPlayed += (unsigned int)d;
    mPreviousRing = ring;
    Leave(lock);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelStream::stopEx(bool first, bool reset, bool tail) {
    // Set before the locks are taken, so an updateStream that gets the lock first finds the
    // channel finished and refills nothing.
    mFinished        = true;
    SystemI* system  = mSystem;
    // A non-blocking channel stopped from the system's own thread skips the update lock, so that
    // thread does not wait behind an update holding it.
    bool     noWait  = (mMode & AURAL_NONBLOCKING) && OnOwnThread(system);
    OsCriticalSection* update = system && !noWait ? system->mStreamUpdateLock : nullptr;
    OsCriticalSection* lock   = system ? system->mStreamLock : nullptr;
    // The update lock is taken before the stream lock and given back after it. Other code that
    // needs both must keep this order, or the two can block each other.
    Enter(update);
    Enter(lock);
    for (int i = 0; i < mRealChannelCount; ++i) {
        ChannelReal* voice = mRealChannels[i];
        if (!voice)
            continue;
        if (reset) {
            voice->mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_PAUSED | CHANNELREAL_PLAYING |
                               CHANNELREAL_RESERVED);
            voice->mFlags |= CHANNELREAL_STOPPED;
        }
        voice->stopEx(first, true, tail);
        // Cuts the voice loose from the ring and the parent before it is forgotten here, so
        // nothing in it refers to a stream that may soon be released.
        voice->mSound  = nullptr;
        voice->mDSP    = nullptr;
        voice->mParent = nullptr;
        voice->mFlags &= ~CHANNELREAL_OWNED;
        mRealChannels[i] = nullptr;
    }
    mRealChannelCount = 0;
    Leave(lock);
    Leave(update);
    // Comes after both locks are given back, since it takes the list lock itself.
    leaveList();
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelStream::stop(bool first, bool reset) {
    return stopEx(first, reset, false);
}

// Works in PCM samples whatever the unit given. The seek is either noted for updateStream, when a
// non-blocking stream is sought from the system's own thread, or done here at once with the voices
// paused.
AURAL_RESULT ChannelStream::setPosition(unsigned int position, AURAL_TIMEUNIT unit) {
    if (mFlags & CHANNELREAL_STOPPED)
        return AURAL_RESULT_INVALID_HANDLE;
    Stream* stream = mStream;
    if (!stream)
        return AURAL_RESULT_INVALID_PARAM;
    if (unit == AURAL_TIMEUNIT_SENTENCE) {
        if (!stream->mSentence || position >= (unsigned int)stream->mSentenceCount)
            return AURAL_RESULT_INVALID_PARAM;
        position = stream->entryStart((int)position);
        unit     = AURAL_TIMEUNIT_PCM;
    }
    if (unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_PCMBYTES)
        return AURAL_RESULT_FORMAT;
    position = ToSamples(stream, position, unit);
    unit     = AURAL_TIMEUNIT_PCM;
    bool notPlaying = !(mFlags & CHANNELREAL_PLAYING) || (mParent && (mParent->mFlags & CHANNELI_VIRTUAL_SWAP));
    if (!(stream->mFlags & SOUND_FLAG_REFILLED) && notPlaying)
        return AURAL_RESULT_OK;
    if ((stream->mMode & AURAL_NONBLOCKING) && OnOwnThread(mSystem)) {
        mPendingPosition = position;
        mPendingUnit     = unit;
        // Raised after position and unit are stored, as updateStream reads them when it finds this
        // set.
        mSeekPending     = true;
        bool paused      = false;
        if (getPaused(&paused) == AURAL_RESULT_OK && paused)
            stream->mRing->clearData(0, stream->mRingLength);
        return AURAL_RESULT_OK;
    }
    OsCriticalSection* update = mSystem ? mSystem->mStreamUpdateLock : nullptr;
    Enter(update);
    bool wasPaused = false;
    if (mRealChannels[0])
        mRealChannels[0]->getPaused(&wasPaused);
    // The voices stand still while the ring is rewritten under them, and their earlier pause state
    // is put back at the end whether or not the seek worked.
    for (int i = 0; i < mRealChannelCount; ++i)
        if (mRealChannels[i])
            mRealChannels[i]->setPaused(true);
    AURAL_RESULT result = stream->setPosition(position, unit);
    if (result == AURAL_RESULT_OK) {
        // The flush writes from the start of the ring, so the voices and all counters must start
        // there too. If the stream refused the seek, none of this happens and playback goes on
        // where it was.
        for (int i = 0; i < mRealChannelCount; ++i)
            if (mRealChannels[i])
                mRealChannels[i]->setPosition(0, AURAL_TIMEUNIT_PCM);
        mPlayPosition = position;
        mPreviousRing = mWriteCursor = mPlayed = mRefilled = 0;
        mSkip         = 0;
        result        = stream->flush();
    }
    for (int i = 0; i < mRealChannelCount; ++i)
        if (mRealChannels[i])
            mRealChannels[i]->setPaused(wasPaused);
    Leave(update);
    return result;
}

// Gives the position that is heard, counted by updateStream. Units not handled here are passed to
// the stream, which answers for decoding.
AURAL_RESULT ChannelStream::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    Stream* stream = mStream;
    if (!position || !stream)
        return AURAL_RESULT_INVALID_PARAM;
    switch (unit) {
    case AURAL_TIMEUNIT_PCM: *position = mPlayPosition; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_MS:
        *position = stream->mDefaultFrequency > 0.0f
                        ? (unsigned int)((double)mPlayPosition / stream->mDefaultFrequency * 1000.0)
                        : 0;
        return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCMBYTES: return SamplesToBytes(mPlayPosition, position, stream->mChannels, stream->mFormat);
    case AURAL_TIMEUNIT_SENTENCE_MS:
    case AURAL_TIMEUNIT_SENTENCE_PCM:
    case AURAL_TIMEUNIT_SENTENCE_PCMBYTES:
    case AURAL_TIMEUNIT_SENTENCE:
    case AURAL_TIMEUNIT_SENTENCE_SUBSOUND: break;
    default: return stream->getPosition(position, unit);
    }
    if (!stream->mSentence || stream->mSentenceCount <= 0)
        return AURAL_RESULT_INVALID_PARAM;
    // The entry playing and the samples played of it.
    int          entry  = 0;
    unsigned int within = mPlayPosition;
    // With lengths 100 and 200, play position 150 gives entry 1 and 50 samples within it. The last
    // entry is not left, so a position at the very end still belongs to it.
    while (entry < stream->mSentenceCount - 1 && within >= stream->mSentence[entry].length)
        within -= stream->mSentence[entry++].length;
    switch (unit) {
    case AURAL_TIMEUNIT_SENTENCE_MS:
        *position = stream->mDefaultFrequency > 0.0f
                        ? (unsigned int)((double)within / stream->mDefaultFrequency * 1000.0)
                        : 0;
        return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_SENTENCE_PCM: *position = within; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_SENTENCE_PCMBYTES:
        return SamplesToBytes(within, position, stream->mChannels, stream->mFormat);
    case AURAL_TIMEUNIT_SENTENCE: *position = (unsigned int)entry; return AURAL_RESULT_OK;
    default: *position = (unsigned int)stream->mSentence[entry].index; return AURAL_RESULT_OK;
    }
}

}  // namespace Aural
