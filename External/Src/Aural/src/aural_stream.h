// Streams: sounds decoded while they play.
//
// A Stream owns a small looping PCM sample, the ring, and one ChannelStream.
// The stream channel is the real channel a ChannelI holds while the stream
// plays; it drives the output's voices (each plays the ring, or one
// channel's part of it) and, on every pass of the stream thread, refills the
// part of the ring they have played, block by block. It keeps the playback
// position, the loops and the end of the stream.
//
// Sub-sounds: a stream over a codec with several sub-sounds holds one
// sub-stream that stands for each of them in turn (every slot of the
// sub-sound array points at it) and shares the stream's ring. Unless an
// initial sub-sound is asked for, the stream plays its sub-sounds as a
// sentence, 0, 1, 2 and so on; the stream's positions then count along the
// whole sentence.
//
// Locks: the stream thread updates a channel under the system's stream
// update lock, and holds the stream lock except around the decode itself. A
// seek from the caller's thread runs under the stream update lock with the
// voices paused.
#pragma once
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_soundi.h"

namespace Aural {

class Stream;

class ChannelStream : public ChannelReal {
public:
    ChannelStream();

    AURAL_RESULT update3DPan() override;
    bool         isStream() override { return true; }
    AURAL_RESULT setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) override;
    AURAL_RESULT alloc() override;
    AURAL_RESULT start() override;
    AURAL_RESULT update(int elapsedMs) override;
    AURAL_RESULT updateStream() override;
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
    AURAL_RESULT setLoopPoints(unsigned int start, unsigned int length) override;
    AURAL_RESULT setLoopCount(int count) override;
    AURAL_RESULT set3DAttributes() override;
    AURAL_RESULT set3DMinMaxDistance() override;
    AURAL_RESULT set3DOcclusion(float direct, float reverb) override;
    AURAL_RESULT setReverbProperties(const ReverbChannelProperties* properties) override;
    AURAL_RESULT getReverbProperties(ReverbChannelProperties* properties) override;
    // True until the stream has played out (or was stopped, or failed).
    AURAL_RESULT isPlaying(bool* playing, bool includeSilent = false) override;
    AURAL_RESULT getSpectrum(float* spectrum, int values, int channelOffset, int window) override;
    AURAL_RESULT getWaveData(float* data, int values, int channelOffset) override;
    AURAL_RESULT getDSPHead(DSPI** unit) override;
    AURAL_RESULT setMode(unsigned int mode) override;

    // Leaves the system's list of stream channels (nothing when not on it).
    void leaveList();

    Stream*        mStream;
    unsigned int   mPlayPosition;      // PCM samples within the stream
    unsigned int   mPreviousRing;      // where the first voice was at the last update
    unsigned int   mWriteCursor;       // ring offset of the next refill
    unsigned int   mPlayed;            // samples; wraps harmlessly
    unsigned int   mRefilled;          // samples; wraps harmlessly
    bool           mFinished;
    bool           mSeekPending;
    unsigned int   mPendingPosition;
    AURAL_TIMEUNIT mPendingUnit;
    unsigned int   mSkip;              // ring samples still to play before a deferred seek counts
    LinkedListNode mListNode;          // in the system's list of stream channels
};

class Stream : public SoundI {
public:
    Stream();

    bool         isStream() override { return true; }
    // Result 54 while opening; else the stream's and the sound's loop count
    // (the mode is not changed).
    AURAL_RESULT setLoopCount(int count) override;
    AURAL_RESULT release(bool freeThis) override;

    // Decodes `samples` into the ring from `offset`, following the loop
    // region unless `ignoreLoop`; what was not decoded is cleared.
    AURAL_RESULT fill(unsigned int offset, unsigned int samples, unsigned int* decoded, bool ignoreLoop);
    // The whole ring from offset 0.
    AURAL_RESULT flush();
    using SoundI::setPosition;
    using SoundI::getPosition;
    // Seeks the codec: PCM samples past the last one (or past the loop end
    // when looping) give 37; an unseekable file only goes back to 0 before
    // anything was decoded (else 20).
    AURAL_RESULT setPosition(unsigned int position, AURAL_TIMEUNIT unit);
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit);

    // The sub-sound index the codec is sought on (0 for a plain stream).
    int          codecSubSound() const;
    // Makes sentence entry `entry` (or the next one that is not empty) the
    // one decoded, from its start. False when none is left.
    bool         enterEntry(int entry);
    // The length of sentence entry `entry` in PCM samples and where it
    // starts along the sentence.
    unsigned int entryStart(int entry) const;

    Sample*       mRing;
    bool          mOwnsRing;          // a sub-stream uses its parent's
    int           mSentenceEntry;     // the entry being decoded
    unsigned int  mRingLength;        // samples
    unsigned int  mBlockSize;         // refill unit in samples
    ChannelStream mChannel;
    unsigned int  mPreviousPosition;  // decode position before the last read
    int           mStreamLoopCount;   // -1 forever, 0 no more loops
    unsigned int  mInitialPosition;   // PCM samples
    bool          mDecoded;           // something was read since the last seek to 0

private:
    AURAL_RESULT fillSentence(unsigned int offset, unsigned int samples, unsigned int* decoded, bool ignoreLoop);
    void         silence(unsigned int at, unsigned int samples);
};

}  // namespace Aural
