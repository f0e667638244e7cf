// Channels: handles, play and stop, settings forwarded to the real channels,
// 3D attenuation, Doppler and occlusion, audibility, the priority-sorted
// list and the move onto a virtual (emulated) voice.
#include "External/Src/Aural/src/aural_channeli.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output_software.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Drives one voice through its life: play or playDSP bind a sound or unit to the real channels,
// setters keep the voice's own value and forward it, and stopEx lets the real channels go. update
// does the periodic work: occlusion first, then distance, cone and Doppler, then panning, then
// priority. updatePriority turns audibility into a key for the system's sorted list and may call
// forceVirtual, which saves the state, stops, plays again on an emulated channel and restores.
// Real channels must be assigned before play, since a null mRealChannel[0] counts as an invalid
// handle.
static const unsigned int kRolloffBits =
    AURAL_MODE_3D_LOG_ROLLOFF | AURAL_MODE_3D_LINEAR_ROLLOFF | AURAL_MODE_3D_CUSTOM_ROLLOFF;

// A NaN fails both comparisons and comes back unchanged, so callers that must refuse it have to
// test for it themselves.
static float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// The first non-zero result of a call on every real channel.
template <typename Call>
static AURAL_RESULT EachReal(ChannelI* channel, Call call) {
    // A failure does not end the loop: the remaining real channels still get the call, so they
    // stay in step, and the first error is reported. With no real channel at all the result is OK.
    AURAL_RESULT first = AURAL_RESULT_OK;
    for (int i = 0; i < channel->mNumRealChannels; ++i) {
        ChannelReal* real = channel->mRealChannel[i];
        if (!real)
            continue;
        AURAL_RESULT result = call(real, i);
        if (first == AURAL_RESULT_OK)
            first = result;
    }
    return first;
}

// Resolves a public handle to its voice by system, index and generation, in that order. The output
// is nulled first, so a failed lookup leaves no stale pointer behind.
AURAL_RESULT ChannelI::validate(Channel* channel, ChannelI** channelI) {
    if (!channelI)
        return AURAL_RESULT_INVALID_PARAM;
    *channelI       = nullptr;
    // The pointer is not an address; its low 32 bits are the packed handle and it must not be
    // dereferenced.
    uint32_t handle = (uint32_t)(uintptr_t)channel;
    SystemI* system = nullptr;
    if (SystemI::getInstance((int)handleSystem(handle), &system) != AURAL_RESULT_OK)
        return AURAL_RESULT_INVALID_HANDLE;
    if (!system->mChannel)
        return AURAL_RESULT_UNINITIALIZED;
    uint32_t index = handleIndex(handle);
    if ((int)index >= system->mNumChannels)
        return AURAL_RESULT_INVALID_HANDLE;
    ChannelI* found      = &system->mChannel[index];
    uint32_t  generation = handleGeneration(handle);
    // A generation of zero skips the stale check and yields whatever voice sits at the index.
    if (generation && handle != found->mHandleCurrent) {
        // Tells a voice that has just ended from one that was reused. With the current generation
        // at 7, a handle of 6 is one behind and is invalid, while a handle of 5 is two behind and
        // counts as stolen.
        uint32_t behind = handleGeneration(found->mHandleCurrent) - generation;
        return behind < 2 ? AURAL_RESULT_INVALID_HANDLE : AURAL_RESULT_CHANNEL_STOLEN;
    }
    *channelI = found;
    return AURAL_RESULT_OK;
}

ChannelI::ChannelI()
    : mNode(this), mSortNode(this), mIndex(0), mHandlePlay(0), mSystem(nullptr), mNumRealChannels(1),
      mRealChannel(), mHandleCurrent(0), mFlags(0), mLevelMode(LEVEL_MODE_PAN), mPriority(128),
      mSortKey(0xFFFFFFFFu), mSyncCursor(nullptr), mSyncLastPosition(0), mChannelGroup(nullptr), mGroupNode(this),
      mFadeVolume(1.0f), mFadeTarget(1.0f), mEndDelay(0), mStartClock(0), mEndClock(0), mVolume(1.0f),
      mFrequency(44100.0f), mPan(0.0f), mLevels(nullptr), mDirectOcclusionInverse(1.0f), mReverbDirectGain(1.0f),
      m3DVolume(1.0f), m3DPitch(1.0f), mPosition3D(), mVelocity3D(), mDistance(0.0f), mMinDistance(1.0f),
      mMaxDistance(1000000000.0f), mConeVolume(1.0f), mConeInsideAngle(360.0f), mConeOutsideAngle(360.0f),
      mConeOutsideVolume(1.0f), mConeOrientation{0, 0, 1}, mDirectOcclusion(0), mReverbOcclusion(0),
      mDirectOcclusionTarget(0), mReverbOcclusionTarget(0), mRolloffPoints(nullptr), mNumRolloffPoints(0),
      mDopplerLevel(1.0f) {
    for (float& v : mSpeakerMix)
        v = 1.0f;
    for (float& v : mInputMix)
        v = 1.0f;
}

AURAL_RESULT ChannelI::init(int index, SystemI* system) {
    mIndex         = index;
    mSystem        = system;
    // Generations begin at 1 because validate treats 0 as "do not check".
    mHandleCurrent = makeHandle((uint32_t)system->mIndex, (uint32_t)index, 1);
    mHandlePlay    = mHandleCurrent;
    return AURAL_RESULT_OK;
}

// The first real channel's mode speaks for the voice; without a real channel the answer is false.
bool ChannelI::is3D() const {
    return mRealChannel[0] && (mRealChannel[0]->mMode & AURAL_MODE_3D);
}

// Starting a playback moves both handles on together. Ending one moves only mHandleCurrent, to one
// past mHandlePlay, so the two differ and isPlaying can see it. Because the step is taken from
// mHandlePlay, ending twice gives the same value: play at 5, end gives 6, a second end gives 6
// again.
void ChannelI::updateHandle(bool playing) {
    uint32_t g = handleGeneration(playing ? mHandleCurrent : mHandlePlay) + 1;
    // The generation wraps from 0xFFFF to 1, skipping the 0 that would switch off the check in
    // validate.
    if (g > 0xFFFF)
        g = 1;
    mHandleCurrent = makeHandle((uint32_t)mSystem->mIndex, (uint32_t)mIndex, g);
    if (playing)
        mHandlePlay = mHandleCurrent;
}

void ChannelI::returnToFreeList() {
    mSortNode.removeNode();
    mNode.removeNode();
    mNode.addAfter(&mSystem->mChannelFree);
}

// Moves the cursor past the sync points that playback has reached, in the direction of travel. The
// list head acts as the end mark: a cursor that arrives there has no points left.
void ChannelI::advanceSyncCursor(unsigned int position) {
    if (!mSyncCursor)
        return;
    SoundI* sound = nullptr;
    getCurrentSound(&sound);
    if (!sound)
        return;
    bool backwards = mFrequency < 0.0f;
    while (mSyncCursor != &sound->mSyncPoints) {
        SyncPoint* point = (SyncPoint*)mSyncCursor->owner;
        // A point exactly at the position counts as reached. With points at 100, 500 and 900 and
        // position 500, forward travel stops at 900 and backward travel stops at 100.
        if (backwards ? point->offset < position : point->offset > position)
            break;
        mSyncCursor = backwards ? mSyncCursor->prev : mSyncCursor->next;
    }
    mSyncLastPosition = position;
}

// Puts back the per-playback state that setDefaults does not cover. Volume, frequency, pan and
// priority are left for setDefaults, which takes them from the sound or unit.
void ChannelI::resetForPlay() {
    mFlags &= ~(CHANNELI_PAUSED | CHANNELI_MUTED | CHANNELI_SILENCED | CHANNELI_FORCE_VIRTUAL | CHANNELI_3D_CHANGED);
    for (float& v : mInputMix)
        v = 1.0f;
    mEndDelay   = 0;
    mEndClock   = 0;
    mStartClock = mSystem->mDSPClock;
    m3DVolume = m3DPitch = mConeVolume = mDirectOcclusionInverse = mReverbDirectGain = mDopplerLevel = 1.0f;
    mDistance = 0.0f;
}

// The flags change to playing only when no real channel reported an error; otherwise they stay as
// alloc left them and the caller gets the error.
AURAL_RESULT ChannelI::startReal() {
    AURAL_RESULT result = EachReal(this, [](ChannelReal* r, int) { return r->start(); });
    if (result != AURAL_RESULT_OK)
        return result;
    EachReal(this, [](ChannelReal* r, int) {
        r->mFlags &= ~(CHANNELREAL_STOPPED | CHANNELREAL_ALLOCATED);
        r->mFlags |= CHANNELREAL_PLAYING;
        return AURAL_RESULT_OK;
    });
    mFlags &= ~CHANNELI_END_DELAY;
    return AURAL_RESULT_OK;
}

// Binds the sound to the real channels, starts them paused, and unpauses at the end if asked.
// Without `reset` the voice keeps its own volume, group, 3D values and fade, which is how
// forceVirtual moves a running voice to another real channel.
AURAL_RESULT ChannelI::play(SoundI* sound, bool paused, bool reset, bool startMuted) {
    if (!sound)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    // A sound that holds subsounds can be played itself only as a sentence with a length.
    if (sound->mNumSubSounds > 0 && (sound->mLength == 0 || !sound->mSentence))
        return AURAL_RESULT_SUBSOUNDS;
    if (reset) {
        setChannelGroupInternal(mSystem->mMasterChannelGroup, false);
        resetForPlay();
        mSyncCursor         = nullptr;
        mMinDistance        = sound->mMinDistance;
        mMaxDistance        = sound->mMaxDistance;
        mConeInsideAngle    = sound->mConeInsideAngle;
        mConeOutsideAngle   = sound->mConeOutsideAngle;
        mConeOutsideVolume  = sound->mConeOutsideVolume;
        mRolloffPoints      = sound->mRolloffPoints;
        mNumRolloffPoints   = sound->mNumRolloffPoints;
        mConeOrientation    = AURAL_VECTOR{0, 0, 1};
    }
    Sample* container = sound->isStream() ? nullptr : (Sample*)sound;
    for (int i = 0; i < mNumRealChannels; ++i) {
        ChannelReal* real = mRealChannel[i];
        if (!real)
            continue;
        // When a sample is split into parts, real channel i plays part i. A stream, a single real
        // channel, or an index past the last part gets the whole sound.
        SoundI* part = sound->isStream() || mNumRealChannels == 1 || !container || container->mNumParts <= i
                           ? sound
                           : container->mParts[i];
        real->mSubChannelIndex = i;
        real->mSound           = part;
        // A real channel carries either a sound or a unit; setDefaults and saveState look at the
        // sound first, so the other must be null.
        real->mDSP             = nullptr;
        real->mMode            = sound->mMode;
        real->mLoopStart       = sound->mLoopStart;
        real->mLoopLength      = sound->mLoopLength;
        real->mLoopCount       = sound->mLoopCount;
        real->mLength          = sound->mLength;
        real->mParent          = this;
        real->mSubSoundIndex   = 0;
        real->mFlags |= CHANNELREAL_OWNED;
        AURAL_RESULT result = real->alloc();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // Holds back update and updatePriority until the first unpause. Without it, setDefaults below
    // could sort the voice or make it virtual while it is only half set up.
    mFlags |= CHANNELI_FIRST_UNPAUSE;
    // Paused before the start, so the defaults and position are in place before anything is heard.
    setPaused(true);
    if (reset) {
        mFadeVolume = mFadeTarget = startMuted ? 0.0f : 1.0f;
        setDefaults();
        setPosition(0, AURAL_TIMEUNIT_PCM);
    }
    AURAL_RESULT result = startReal();
    if (result != AURAL_RESULT_OK)
        return result;
    ++sound->mPlayingChannels;
    // A sound group with something playing is moved to the system's active list. The list is
    // shared, so the move happens under the sound list lock when there is one; the master group
    // stays where it is.
    if (sound->mSoundGroup && sound->mSoundGroup != mSystem->mMasterSoundGroup) {
        OsCriticalSection* lock = gGlobal->soundListLock;
        if (lock)
            OsCriticalSectionEnter(lock);
        sound->mSoundGroup->mNode.removeNode();
        sound->mSoundGroup->mNode.addAfter(&mSystem->mSoundGroupsActive);
        if (lock)
            OsCriticalSectionLeave(lock);
    }
    if (reset) {
        // A 3D voice begins at the first listener with no velocity, until the caller gives it a
        // position.
        if (sound->mMode & AURAL_MODE_3D) {
            AURAL_VECTOR zero = {0, 0, 0};
            set3DAttributes(&mSystem->mListeners[0].position, &zero);
        }
        // The group was assigned above without applying it, so a muted master group has not
        // reached the real channels yet. Passing the voice's own flag keeps that flag unchanged
        // while the chain's mute takes effect.
        if (mSystem->mMasterChannelGroup && mSystem->mMasterChannelGroup->mMute)
            setMute((mFlags & CHANNELI_MUTED) != 0);
    }
    if (sound->mNumSyncPoints > 0)
        mSyncCursor = sound->mSyncPoints.next;
    // Last, because the first unpause sorts the voice and may already swap its real channel.
    if (!paused)
        setPaused(false);
    return AURAL_RESULT_OK;
}

// The counterpart of play for a DSP unit, which all real channels share. It leaves the channel
// group alone and does not set the first-unpause flag, so the setters it calls can sort the voice
// at once.
AURAL_RESULT ChannelI::playDSP(DSPI* dsp, bool paused, bool reset, bool startMuted) {
    if (!dsp)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (reset) {
        resetForPlay();
        mMinDistance       = 1.0f;
        mMaxDistance       = 10000.0f;
        mConeInsideAngle   = 360.0f;
        mConeOutsideAngle  = 360.0f;
        mConeOutsideVolume = 1.0f;
        mRolloffPoints     = nullptr;
        mNumRolloffPoints  = 0;
    }
    for (int i = 0; i < mNumRealChannels; ++i) {
        ChannelReal* real = mRealChannel[i];
        if (!real)
            continue;
        real->mSubChannelIndex = i;
        real->mSound           = nullptr;
        real->mDSP             = dsp;
        // A unit brings no length of its own, so the loop spans the largest 32-bit sample count.
        real->mLoopStart       = 0;
        real->mLoopLength      = 0xFFFFFFFFu;
        real->mLoopCount       = -1;
        real->mMode            = AURAL_MODE_2D | AURAL_MODE_SOFTWARE;
        real->mParent          = this;
        real->mFlags |= CHANNELREAL_OWNED;
        AURAL_RESULT result = real->allocDSP(dsp);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    setPaused(true);
    mFadeVolume = mFadeTarget = startMuted ? 0.0f : 1.0f;
    if (reset) {
        setDefaults();
        setPosition(0, AURAL_TIMEUNIT_PCM);
    }
    AURAL_RESULT result = startReal();
    if (result != AURAL_RESULT_OK)
        return result;
    if (reset && is3D()) {
        AURAL_VECTOR zero = {0, 0, 0};
        set3DAttributes(&mSystem->mListeners[0].position, &zero);
    }
    if (!paused)
        setPaused(false);
    return AURAL_RESULT_OK;
}

// Takes frequency, volume, pan and priority from the sound or, failing that, the unit, adds the
// sound's random variation and sends them through the normal setters, which clamp the result. With
// neither a sound nor a unit it changes nothing and returns OK.
AURAL_RESULT ChannelI::setDefaults() {
    SoundI* sound = mRealChannel[0] ? mRealChannel[0]->mSound : nullptr;
    // A part below a sample takes its defaults from the owning sample, so that all parts start
    // with the same values.
    if (sound && sound->mParent && sound->mParent != sound && !sound->mParent->isStream())
        sound = sound->mSampleOwner && sound->mSampleOwner != (Sample*)sound ? (SoundI*)sound->mSampleOwner : sound;
    DSPI*        dsp       = mRealChannel[0] ? mRealChannel[0]->mDSP : nullptr;
    float        frequency = 0, volume = 0, pan = 0, vf = 0, vv = 0, vp = 0;
    unsigned int speakerMap = 0;
    int          channels   = 1;
    if (sound) {
        frequency  = sound->mDefaultFrequency;
        volume     = sound->mDefaultVolume;
        pan        = sound->mDefaultPan;
        mPriority  = sound->mDefaultPriority;
        speakerMap = sound->mChannelMask;
        channels   = sound->mChannels;
        vf         = sound->mFrequencyVariation;
        vv         = sound->mVolumeVariation;
        vp         = sound->mPanVariation;
    } else if (dsp) {
        frequency = dsp->mDefaultFrequency;
        volume    = dsp->mDefaultVolume;
        pan       = dsp->mDefaultPan;
        mPriority = dsp->mDefaultPriority;
    } else {
        return AURAL_RESULT_OK;
    }
    // The targets are cleared with the values; otherwise update would start drifting towards the
    // occlusion of the previous playback.
    mDirectOcclusion = mReverbOcclusion = mDirectOcclusionTarget = mReverbOcclusionTarget = 0.0f;
    // The random factor runs from -1 to just under 1. A draw of 24576 gives 0.5, so a variation of
    // 1000 adds 500 Hz.
    if (vf > 0)
        frequency += ((float)(rand() % 32768) / 16384.0f - 1.0f) * vf;
    if (vv > 0)
        volume += ((float)(rand() % 32768) / 16384.0f - 1.0f) * vv;
    // The pan factor is twice as wide, -2 to just under 2, so the same draw of 24576 adds the
    // whole variation; setPan clamps the sum.
    if (vp > 0)
        pan += ((float)(rand() % 32768) / 8192.0f - 2.0f) * vp;
    setFrequency(frequency);
    setVolume(volume);
    // Only the low 20 bits of the mask choose a speaker mix. A two-channel sound with mask 3 gets
    // gains 1, 1 and then zeros; a mask with higher bits alone falls through to the pan.
    if (speakerMap & 0xFFFFF) {
        float mix[8] = {};
        int   next   = 0;
        for (int bit = 0; bit < channels && bit < 32 && next < 8; ++bit)
            if (speakerMap & (1u << bit))
                mix[next++] = 1.0f;
        return setSpeakerMix(mix[0], mix[1], mix[2], mix[3], mix[4], mix[5], mix[6], mix[7], true);
    }
    return setPan(pan, true);
}

AURAL_RESULT ChannelI::stop() {
    return stopEx(true, true, true, true, true, false, false);
}

// `free` puts the voice back on the free list and sets its sort key to all ones. That key in turn
// decides whether the real channel slots are emptied and, with `resetHandle`, the handle retired.
// forceVirtual passes false for both, so the caller's handle outlives the swap. A voice whose
// first real channel is already stopped is left as it is.
AURAL_RESULT ChannelI::stopEx(bool resetHandle, bool free, bool clear, bool stopReal, bool resetGroup, bool tail,
                              bool allowEndDelay) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (mRealChannel[0]->mFlags & CHANNELREAL_STOPPED)
        return AURAL_RESULT_OK;
    // With an end delay the stop is only noted. update counts the delay down, and a call made once
    // it has reached zero goes through.
    if (allowEndDelay && mEndDelay) {
        mFlags |= CHANNELI_END_DELAY;
        return AURAL_RESULT_OK;
    }
    // Looked up now because the real channels forget their sound further down, and the playing
    // count is lowered after that.
    SoundI* sound = nullptr;
    getCurrentSound(&sound);
    if (free) {
        // The cursor is brought up to the final position while the real channel can still report
        // it.
        unsigned int position = 0;
        mRealChannel[0]->getPosition(&position, AURAL_TIMEUNIT_PCM);
        advanceSyncCursor(position);
    }
    if (stopReal) {
        EachReal(this, [](ChannelReal* r, int) {
            r->mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_PAUSED | CHANNELREAL_PLAYING | CHANNELREAL_RESERVED);
            r->mFlags |= CHANNELREAL_STOPPED;
            return AURAL_RESULT_OK;
        });
    }
    if (resetGroup)
        setChannelGroupInternal(mSystem->mMasterChannelGroup, false);
    // Runs after the flags and the group have changed, so a real channel sees itself as stopped
    // and the voice in the master group.
    EachReal(this, [&](ChannelReal* r, int) { return r->stopEx(false, stopReal, tail); });
    if (sound && sound->mPlayingChannels > 0)
        --sound->mPlayingChannels;
    if (free) {
        mEndDelay   = 0;
        mStartClock = 0;
        returnToFreeList();
        mSortKey = 0xFFFFFFFFu;
        mFlags &= ~CHANNELI_VIRTUAL_SWAP;
    }
    mFlags &= ~CHANNELI_FIRST_UNPAUSE;
    // A real channel that still plays for this voice keeps its binding. That happens when
    // `stopReal` is false, since the flags above were then not cleared.
    EachReal(this, [&](ChannelReal* r, int) {
        if (r->mParent == this && (r->mFlags & CHANNELREAL_PLAYING))
            return AURAL_RESULT_OK;
        r->mSound  = nullptr;
        r->mDSP    = nullptr;
        r->mParent = nullptr;
        r->mFlags &= ~CHANNELREAL_OWNED;
        return AURAL_RESULT_OK;
    });
    // All ones means the voice is out of the priority order: `free` was given, or isPlaying found
    // that the sound had run out.
    if (mSortKey == 0xFFFFFFFFu) {
        for (ChannelReal*& r : mRealChannel)
            r = nullptr;
        if (clear)
            mSyncCursor = nullptr;
        if (resetHandle)
            updateHandle(false);
    }
    // The level matrix belongs to one playback; setSpeakerLevels takes another from the pool when
    // it is needed.
    if (mLevels) {
        mSystem->mSpeakerLevelsPool.free(mLevels);
        mLevels = nullptr;
    }
    return AURAL_RESULT_OK;
}

// A voice without a group counts as neither paused nor muted from above.
static bool GroupChainPaused(const ChannelGroupI* group) {
    return group && group->effectivePaused();
}

static bool GroupChainMuted(const ChannelGroupI* group) {
    return group && group->effectiveMute();
}

// mFlags records the voice's own pause, while the real channels get that pause combined with the
// group chain's. Keeping them apart lets a group be unpaused without waking a voice that was
// paused by itself; getPaused reports the voice's own state.
AURAL_RESULT ChannelI::setPaused(bool paused) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (paused) {
        mFlags |= CHANNELI_PAUSED;
    } else {
        mFlags &= ~CHANNELI_PAUSED;
        if (mFlags & CHANNELI_FIRST_UNPAUSE) {
            // Cleared first, because updatePriority and update return at once while it is set. A
            // 3D voice is then updated so its distance and cone factors are known before it is
            // heard.
            mFlags &= ~CHANNELI_FIRST_UNPAUSE;
            updatePriority();
            if (is3D())
                update(0);
        }
    }
    // Read after the block above, since the first unpause may have replaced the real channels that
    // the loop below addresses.
    bool effective = (mFlags & CHANNELI_PAUSED) || GroupChainPaused(mChannelGroup);
    return EachReal(this, [&](ChannelReal* r, int) {
        AURAL_RESULT result = r->setPaused(effective);
        if (effective)
            r->mFlags |= CHANNELREAL_PAUSED;
        else
            r->mFlags &= ~CHANNELREAL_PAUSED;
        return result;
    });
}

AURAL_RESULT ChannelI::getPaused(bool* paused) {
    if (!paused)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    *paused = (mFlags & CHANNELI_PAUSED) != 0;
    return AURAL_RESULT_OK;
}

// Stores the clamped volume even while the voice is silenced, so that lifting the mute can bring
// it back. `force` is for callers that changed another factor of the audibility, such as the group
// or the mode, while this volume stayed equal.
AURAL_RESULT ChannelI::setVolume(float volume, bool force) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    volume        = Clamp(volume, 0.0f, 1.0f);
    bool changed  = volume != mVolume;
    mVolume       = volume;
    float sent    = (mFlags & CHANNELI_SILENCED) ? 0.0f : volume;
    // With several real channels and a level matrix, the volume has to be applied through the
    // matrix rather than as one plain gain.
    bool  byLevel = mNumRealChannels > 1 && mLevels;
    AURAL_RESULT result =
        EachReal(this, [&](ChannelReal* r, int) { return byLevel ? r->setVolumeFromLevels(sent) : r->setVolume(sent); });
    // Priority depends on audibility, so an unchanged volume skips the sorting unless it is
    // forced.
    if (changed || force)
        updatePriority();
    return result;
}

AURAL_RESULT ChannelI::getVolume(float* volume) {
    if (!volume)
        return AURAL_RESULT_INVALID_PARAM;
    *volume = mVolume;
    return AURAL_RESULT_OK;
}

// The range comes from the first real channel, so one must be assigned. A negative frequency means
// playing backwards.
AURAL_RESULT ChannelI::setFrequency(float frequency) {
    ChannelReal* first = mRealChannel[0];
    if (!first)
        return AURAL_RESULT_INVALID_HANDLE;
    frequency        = Clamp(frequency, first->mMinFrequency, first->mMaxFrequency);
    // Compared before mFrequency is overwritten, as the old sign is needed to see a change of
    // direction.
    bool reversed    = (frequency < 0.0f) != (mFrequency < 0.0f);
    mFrequency       = frequency;
    AURAL_RESULT result = EachReal(this, [&](ChannelReal* r, int) { return r->setFrequency(frequency); });
    // On a change of direction the cursor restarts at the end where travel begins: the last point
    // for backwards, the first for forwards. The next update then moves it past the points already
    // behind.
    if (reversed && mSyncCursor) {
        SoundI* sound = nullptr;
        getCurrentSound(&sound);
        if (sound)
            mSyncCursor = frequency < 0.0f ? sound->mSyncPoints.prev : sound->mSyncPoints.next;
    }
    return result;
}

AURAL_RESULT ChannelI::getFrequency(float* frequency) {
    if (!frequency)
        return AURAL_RESULT_INVALID_PARAM;
    *frequency = mFrequency;
    return AURAL_RESULT_OK;
}

// The pan is always remembered as the current level mode, but a 3D voice does not send it, because
// its gains come from its position. applyLevels sends it if the voice later turns 2D.
AURAL_RESULT ChannelI::setPan(float pan, bool apply) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    mPan       = Clamp(pan, -1.0f, 1.0f);
    mLevelMode = LEVEL_MODE_PAN;
    if (is3D() || !apply)
        return AURAL_RESULT_OK;
    SoundI* sound    = mRealChannel[0]->mSound;
    // When the real channels form left and right pairs, even ones go hard left and odd ones hard
    // right, and the voice's pan is not sent. Four real channels get -1, 1, -1, 1.
    bool    pairwise = mNumRealChannels > 1 &&
                    (mNumRealChannels == 2 || (sound && sound->mChannelMask == 0x20000000u));
    return EachReal(this, [&](ChannelReal* r, int i) { return r->setPan(pairwise ? (i % 2 ? 1.0f : -1.0f) : mPan, 1.0f); });
}

AURAL_RESULT ChannelI::setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl, float sr,
                                     bool apply) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    const float gains[8] = {fl, fr, c, lfe, bl, br, sl, sr};
    // Gains up to 5 are accepted, so a mix can amplify; the level matrix below stops at 1.
    for (int i = 0; i < 8; ++i)
        mSpeakerMix[i] = Clamp(gains[i], 0.0f, 5.0f);
    mLevelMode = LEVEL_MODE_SPEAKER_MIX;
    if (is3D() || !apply)
        return AURAL_RESULT_OK;
    const float* m = mSpeakerMix;
    return EachReal(this, [&](ChannelReal* r, int) { return r->setSpeakerMix(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]); });
}

// Stores one output speaker's gains for the sound's input channels and makes the matrix the
// current level mode. Speakers that the system's speaker mode does not have are refused with
// INVALID_SPEAKER, which applyLevels relies on.
AURAL_RESULT ChannelI::setSpeakerLevels(int speaker, const float* levels, int count, bool apply) {
    if (!levels)
        return AURAL_RESULT_INVALID_PARAM;
    if (count > mSystem->mMaxInputChannels)
        return AURAL_RESULT_TOO_MANY_CHANNELS;
    if (speaker < 0 || speaker >= mSystem->mOutputChannels)
        return AURAL_RESULT_INVALID_PARAM;
    int row = speaker;
    switch (mSystem->mSpeakerMode) {
    case AURAL_SPEAKERMODE_MONO:
        if (speaker != 0)
            return AURAL_RESULT_INVALID_SPEAKER;
        break;
    case AURAL_SPEAKERMODE_STEREO:
        if (speaker > 1)
            return AURAL_RESULT_INVALID_SPEAKER;
        break;
    case AURAL_SPEAKERMODE_QUAD:
        if (speaker == 2 || speaker == 3 || speaker > 5)
            return AURAL_RESULT_INVALID_SPEAKER;
        if (speaker >= 4)
            row = speaker - 2;
        break;
    case AURAL_SPEAKERMODE_SURROUND:
        if (speaker == 3 || speaker > 5)
            return AURAL_RESULT_INVALID_SPEAKER;
        break;
    case AURAL_SPEAKERMODE_5POINT1:
    case AURAL_SPEAKERMODE_PROLOGIC:
        if (speaker > 5)
            return AURAL_RESULT_INVALID_SPEAKER;
        break;
    default: break;
    }
    // The matrix is taken from the pool on first use, so voices that never set levels hold none.
    if (!mLevels && mSystem->mSpeakerLevelsPool.alloc(&mLevels) != AURAL_RESULT_OK)
        return AURAL_RESULT_MEMORY;
    // Rows are output speakers and columns are input channels. With 16 input channels, row 2
    // starts at element 32.
    float* rowLevels = mLevels + (size_t)row * (size_t)mSystem->mMaxInputChannels;
    for (int i = 0; i < count; ++i)
        rowLevels[i] = Clamp(levels[i], 0.0f, 1.0f);
    mLevelMode = LEVEL_MODE_SPEAKER_LEVELS;
    if (is3D() || !apply)
        return AURAL_RESULT_OK;
    return EachReal(this, [&](ChannelReal* r, int) { return r->setSpeakerLevels(speaker, rowLevels, count); });
}

AURAL_RESULT ChannelI::getSpeakerLevels(int speaker, float* levels, int count) {
    if (!levels || count <= 0 || speaker < 0 || speaker >= mSystem->mOutputChannels)
        return AURAL_RESULT_INVALID_PARAM;
    int stride = mSystem->mMaxInputChannels;
    // Without a matrix, or past its last column, a level reads as zero rather than failing.
    for (int i = 0; i < count; ++i)
        levels[i] = mLevels && i < stride ? mLevels[speaker * stride + i] : 0.0f;
    return AURAL_RESULT_OK;
}

// Sends again whichever of pan, speaker mix or level matrix was set last. It is needed after a
// change that left the real channels without those levels, such as a switch from 3D to 2D or a new
// group.
AURAL_RESULT ChannelI::applyLevels() {
    switch (mLevelMode) {
    case LEVEL_MODE_SPEAKER_MIX: {
        const float* m = mSpeakerMix;
        return setSpeakerMix(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], true);
    }
    case LEVEL_MODE_SPEAKER_LEVELS: {
        if (!mLevels)
            return AURAL_RESULT_OK;
        int   rows = mSystem->mOutputChannels, stride = mSystem->mMaxInputChannels;
        // A copy of the row, because setSpeakerLevels writes into the same matrix it would be
        // reading from. At most 16 input channels are carried over.
        float row[16];
        AURAL_RESULT result = AURAL_RESULT_OK;
        for (int s = 0; s < rows && result == AURAL_RESULT_OK; ++s) {
            memcpy(row, mLevels + s * stride, sizeof(float) * (size_t)(stride < 16 ? stride : 16));
            result = setSpeakerLevels(s, row, stride < 16 ? stride : 16, true);
            // A speaker that the mode lacks, such as 3 in surround mode, must not end the loop
            // before the later speakers.
            if (result == AURAL_RESULT_INVALID_SPEAKER)
                result = AURAL_RESULT_OK;
        }
        return result;
    }
    default: return setPan(mPan, true);
    }
}

// Two flags are kept: MUTED is what the caller asked for and getMute reports, SILENCED is the
// outcome together with the group chain. mVolume is not touched, so unmuting restores the former
// level.
AURAL_RESULT ChannelI::setMute(bool mute) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (mute)
        mFlags |= CHANNELI_MUTED;
    else
        mFlags &= ~CHANNELI_MUTED;
    bool effective = GroupChainMuted(mChannelGroup) || mute;
    if (!effective) {
        // Cleared before setVolume, which sends zero as long as the flag is set.
        mFlags &= ~CHANNELI_SILENCED;
        return setVolume(mVolume);
    }
    mFlags |= CHANNELI_SILENCED;
    // Goes straight to the real channels, because setVolume(0) would overwrite the stored volume.
    return EachReal(this, [](ChannelReal* r, int) { return r->setVolume(0.0f); });
}

AURAL_RESULT ChannelI::getMute(bool* mute) {
    if (!mute)
        return AURAL_RESULT_INVALID_PARAM;
    *mute = (mFlags & CHANNELI_MUTED) != 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::setPriority(int priority) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    // Lower numbers sort nearer the head of the list, so 0 is the most important and 256 the
    // least.
    mPriority = priority < 0 ? 0 : priority > 256 ? 256 : priority;
    return updatePriority();
}

AURAL_RESULT ChannelI::setDelay(int type, unsigned int high, unsigned int low) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    switch (type) {
    // The end delay is in milliseconds, uses `high` alone and is counted by the voice itself, so
    // nothing is forwarded.
    case 0: mEndDelay = high; return AURAL_RESULT_OK;
    // The clock is 64 bits wide and arrives in two halves: high 1 and low 0 make 4294967296.
    case 1: mStartClock = (uint64_t)high << 32 | low; break;
    case 2: mEndClock = (uint64_t)high << 32 | low; break;
    default: return AURAL_RESULT_INVALID_PARAM;
    }
    return EachReal(this, [](ChannelReal* r, int) { return r->setDelay(); });
}

// Turns the four sentence units into a sample position over the whole sentence and checks other
// units against the sound's length. It then seeks every real channel and rebuilds the sync cursor.
// A played unit has no sound, so its position is passed on unchecked.
AURAL_RESULT ChannelI::setPosition(unsigned int position, AURAL_TIMEUNIT unit) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    SoundI* sound = mRealChannel[0]->mSound;
    bool sentenceUnit = unit == 0x10000 || unit == 0x20000 || unit == 0x40000 || unit == 0x100000;
    if (sentenceUnit) {
        if (!sound || !sound->mSentence)
            return AURAL_RESULT_INVALID_PARAM;
        uint64_t before = 0;
        // Here the position is the number of a sentence entry. With entries of 1000, 2000 and 500
        // samples, entry 2 starts at sample 3000.
        if (unit == 0x100000) {
            if ((int)position >= sound->mSentenceCount)
                return AURAL_RESULT_INVALID_PARAM;
            for (unsigned int e = 0; e < position; ++e)
                before += sound->mSentence[e].length;
            position = (unsigned int)before;
        } else {
            // The other sentence units count from the start of the entry playing now. With entries
            // of 1000 and 2000 samples and playback at 1500, `before` becomes 1000, and an offset
            // of 250 samples seeks to 1250.
            unsigned int current = 0;
            mRealChannel[0]->getPosition(&current, AURAL_TIMEUNIT_PCM);
            int e = 0;
            for (; e < sound->mSentenceCount && current >= sound->mSentence[e].length; ++e) {
                current -= sound->mSentence[e].length;
                before += sound->mSentence[e].length;
            }
            const SoundI* entry = e < sound->mSentenceCount && sound->mSubSound ? sound->mSubSound[sound->mSentence[e].index] : nullptr;
            unsigned int  samples = position;
            // Milliseconds use the entry's own rate, as entries may differ from the sentence: 500
            // ms at 44100 Hz is 22050 samples. When no entry is found the sentence's rate is used.
            if (unit == 0x10000)
                samples = (unsigned int)((double)position * (entry ? entry->mDefaultFrequency : sound->mDefaultFrequency) * 0.001);
            else if (unit == 0x40000)
                BytesToSamples(position, &samples, sound->mChannels, sound->mFormat);
            position = (unsigned int)(before + samples);
        }
        unit = AURAL_TIMEUNIT_PCM;
    } else if (sound) {
        unsigned int length = 0;
        AURAL_RESULT result = sound->getLength(&length, unit);
        if (result != AURAL_RESULT_OK)
            return result;
        // The length is in the caller's unit, so no conversion is needed. The end itself is
        // refused, and with it position 0 of a sound of length 0.
        if (position >= length)
            return AURAL_RESULT_INVALID_PARAM;
    }
    // Finds the entry that holds the position and tells the real channels before the seek. With
    // entries of 1000, 2000 and 500, position 1200 is in entry 1. The search stops at the last
    // entry, so the index stays in range.
    if (sound && sound->mSentence && unit == AURAL_TIMEUNIT_PCM) {
        unsigned int p = position;
        int          e = 0;
        for (; e < sound->mSentenceCount - 1 && p >= sound->mSentence[e].length; ++e)
            p -= sound->mSentence[e].length;
        EachReal(this, [&](ChannelReal* r, int) {
            r->mSubSoundIndex = e;
            return AURAL_RESULT_OK;
        });
    }
    // INVALID_PARAM from a single real channel does not fail the seek, while any other error does.
    AURAL_RESULT result = EachReal(this, [&](ChannelReal* r, int) {
        AURAL_RESULT one = r->setPosition(position, unit);
        return one == AURAL_RESULT_INVALID_PARAM ? AURAL_RESULT_OK : one;
    });
    if (result != AURAL_RESULT_OK)
        return result;
    // A seek can jump either way, so the cursor restarts at the first point in the direction of
    // travel and catches up with the position that the real channel reports.
    if (sound && sound->mNumSyncPoints > 0) {
        unsigned int pcm = 0;
        mRealChannel[0]->getPosition(&pcm, AURAL_TIMEUNIT_PCM);
        mSyncCursor = mFrequency < 0.0f ? sound->mSyncPoints.prev : sound->mSyncPoints.next;
        advanceSyncCursor(pcm);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    return mRealChannel[0]->getPosition(position, unit);
}

AURAL_RESULT ChannelI::setLoopCount(int loopCount) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    return EachReal(this, [&](ChannelReal* r, int) { return r->setLoopCount(loopCount); });
}

AURAL_RESULT ChannelI::getLoopCount(int* loopCount) {
    if (!loopCount)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    *loopCount = mRealChannel[0]->mLoopCount;
    return AURAL_RESULT_OK;
}

// Converts at the sound's default rate, not the voice's current frequency, so a changed pitch does
// not shift loop points: 500 ms at 48000 Hz is 24000 samples.
static AURAL_RESULT UnitToSamples(const SoundI* sound, unsigned int value, AURAL_TIMEUNIT unit, unsigned int* out) {
    switch (unit) {
    case AURAL_TIMEUNIT_PCM: *out = value; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_MS:
        *out = (unsigned int)((double)value * sound->mDefaultFrequency * 0.001);
        return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCMBYTES: return BytesToSamples(value, out, sound->mChannels, sound->mFormat);
    default: return AURAL_RESULT_FORMAT;
    }
}

// Both ends are converted to samples before they are compared, so they may come in different
// units. Units are checked first, so an unknown one reports FORMAT even when the voice has no
// sound.
AURAL_RESULT ChannelI::setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                                     AURAL_TIMEUNIT endUnit) {
    auto known = [](AURAL_TIMEUNIT u) {
        return u == AURAL_TIMEUNIT_MS || u == AURAL_TIMEUNIT_PCM || u == AURAL_TIMEUNIT_PCMBYTES;
    };
    if (!known(startUnit) || !known(endUnit))
        return AURAL_RESULT_FORMAT;
    SoundI* sound = mRealChannel[0] ? mRealChannel[0]->mSound : nullptr;
    if (!sound)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int s = 0, e = 0;
    AURAL_RESULT result = UnitToSamples(sound, start, startUnit, &s);
    if (result == AURAL_RESULT_OK)
        result = UnitToSamples(sound, end, endUnit, &e);
    if (result != AURAL_RESULT_OK)
        return result;
    // The end must lie after the start, which makes the shortest loop two samples long.
    if (s >= e)
        return AURAL_RESULT_INVALID_PARAM;
    // The end is inclusive while the real channel wants a length: 100 to 199 becomes start 100,
    // length 100.
    return EachReal(this, [&](ChannelReal* r, int) { return r->setLoopPoints(s, e - s + 1); });
}

// The reverse of setLoopPoints: a stored start of 100 and length of 100 read back as 100 and 199.
// Either output may be null, and its unit is then not looked at.
AURAL_RESULT ChannelI::getLoopPoints(unsigned int* start, AURAL_TIMEUNIT startUnit, unsigned int* end,
                                     AURAL_TIMEUNIT endUnit) {
    ChannelReal* first = mRealChannel[0];
    if (!first)
        return AURAL_RESULT_INVALID_HANDLE;
    SoundI* sound = first->mSound;
    auto    from  = [&](unsigned int samples, AURAL_TIMEUNIT unit, unsigned int* out) -> AURAL_RESULT {
        if (!out)
            return AURAL_RESULT_OK;
        switch (unit) {
        case AURAL_TIMEUNIT_PCM: *out = samples; return AURAL_RESULT_OK;
        // The product is formed in 64 bits because samples times 1000 can exceed 32. The fraction
        // is cut off: 22050 samples at 44100 Hz give 500 ms.
        case AURAL_TIMEUNIT_MS:
            *out = sound && sound->mDefaultFrequency > 0
                       ? (unsigned int)((uint64_t)samples * 1000u / (uint64_t)sound->mDefaultFrequency)
                       : 0;
            return AURAL_RESULT_OK;
        case AURAL_TIMEUNIT_PCMBYTES:
            return sound ? SamplesToBytes(samples, out, sound->mChannels, sound->mFormat) : AURAL_RESULT_INVALID_PARAM;
        default: return AURAL_RESULT_FORMAT;
        }
    };
    AURAL_RESULT result = from(first->mLoopStart, startUnit, start);
    if (result == AURAL_RESULT_OK)
        result = from(first->mLoopStart + first->mLoopLength - 1, endUnit, end);
    return result;
}

// Changes the mode on the real channels, then re-sends what the old mode had withheld. Whether the
// voice was 3D has to be read before the change.
AURAL_RESULT ChannelI::setMode(unsigned int mode) {
    ChannelReal* first = mRealChannel[0];
    if (!first)
        return AURAL_RESULT_INVALID_HANDLE;
    bool was3D  = is3D();
    AURAL_RESULT result = EachReal(this, [&](ChannelReal* r, int) { return r->setMode(mode); });
    bool now3D  = is3D();
    if (first->mMode & AURAL_MODE_SOFTWARE) {
        // The 3D factors no longer apply and pan or levels set while in 3D were only stored, so
        // both are sent now.
        if (was3D && !now3D) {
            setVolume(mVolume, true);
            applyLevels();
        } else if (!was3D && now3D) {
            AURAL_VECTOR position = mPosition3D;
            // Moves the stored position aside so that set3DAttributes sees a difference and marks
            // the voice as changed. The same call puts the real position back.
            mPosition3D.x += 1.0f;
            set3DAttributes(&position, nullptr);
        }
    } else if (now3D && ((first->mMode & kRolloffBits) || mSystem->mRolloffCallback)) {
        AURAL_VECTOR position = mPosition3D;
        set3DAttributes(&position, nullptr);
        // Set by hand, since the position just passed equals the stored one and raises no change.
        // Without it update would skip the distance work when the listener is still.
        mFlags |= CHANNELI_3D_CHANGED;
        update(0);
        setVolume(mVolume, true);
    }
    return result;
}

AURAL_RESULT ChannelI::getMode(unsigned int* mode) {
    if (!mode)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    *mode = mRealChannel[0]->mMode;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::setChannelGroup(ChannelGroupI* group) {
    return setChannelGroupInternal(group, true);
}

// Moves the voice between group lists and keeps both counts in step; a null group stands for the
// master. play and stopEx pass false for `apply`, which changes the membership without telling the
// real channels.
AURAL_RESULT ChannelI::setChannelGroupInternal(ChannelGroupI* group, bool apply) {
    if (!group)
        group = mSystem->mMasterChannelGroup;
    ChannelGroupI* old = mChannelGroup;
    if (old && mGroupNode.next == &mGroupNode)
        return AURAL_RESULT_OK;
    if (old) {
        mGroupNode.removeNode();
        --old->mNumChannels;
    }
    mChannelGroup = group;
    if (group) {
        mGroupNode.addAfter(&group->mChannels);
        ++group->mNumChannels;
    }
    if (!apply)
        return AURAL_RESULT_OK;
    // The real channels get both groups, so they can leave the old one and join the new.
    EachReal(this, [&](ChannelReal* r, int) { return r->setChannelGroup(old, group); });
    if (!mRealChannel[0])
        return AURAL_RESULT_OK;
    // Mute, pause, volume and frequency all depend on the group, so the voice's own values are
    // sent again. The volume is forced because the group's share of the audibility may differ even
    // though the voice's has not.
    setMute((mFlags & CHANNELI_MUTED) != 0);
    setPaused((mFlags & CHANNELI_PAUSED) != 0);
    setVolume(mVolume, true);
    if (!is3D())
        applyLevels();
    return setFrequency(mFrequency);
}

// More than a query: finding that a voice has run out also takes it out of the priority order. One
// real channel that still plays is enough for a yes. A voice whose handles differ has ended and
// reports CHANNEL_STOLEN.
AURAL_RESULT ChannelI::isPlaying(bool* isPlaying) {
    if (!isPlaying)
        return AURAL_RESULT_INVALID_PARAM;
    *isPlaying = false;
    if (mHandleCurrent != mHandlePlay)
        return AURAL_RESULT_CHANNEL_STOLEN;
    ChannelReal* first = mRealChannel[0];
    if (!first)
        return AURAL_RESULT_INVALID_HANDLE;
    if (first->mFlags & CHANNELREAL_STOPPED)
        return AURAL_RESULT_OK;
    for (int i = 0; i < mNumRealChannels; ++i) {
        bool playing = false;
        if (mRealChannel[i] && mRealChannel[i]->isPlaying(&playing) == AURAL_RESULT_OK && playing) {
            *isPlaying = true;
            return AURAL_RESULT_OK;
        }
    }
    // The sound is over but its end delay is not. The voice still counts as playing, and the flag
    // lets update start counting the delay down.
    if (mEndDelay) {
        mFlags |= CHANNELI_END_DELAY;
        *isPlaying = true;
        return AURAL_RESULT_OK;
    }
    // The all-ones key sends the voice to the tail of the list and makes the next stopEx empty its
    // real channel slots.
    mSortKey = 0xFFFFFFFFu;
    mSortNode.removeNode();
    mSortNode.addAfter(mSystem->mChannelSorted.prev);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::isVirtual(bool* isVirtual) {
    if (!isVirtual)
        return AURAL_RESULT_INVALID_PARAM;
    *isVirtual = false;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    return mRealChannel[0]->isVirtual(isVirtual);
}

// Reports the owning sample rather than the part that a real channel plays. A voice without a
// sound yields null and OK, so callers must test the pointer and not just the result.
AURAL_RESULT ChannelI::getCurrentSound(SoundI** sound) {
    if (!sound)
        return AURAL_RESULT_INVALID_PARAM;
    *sound          = nullptr;
    ChannelReal* r  = mRealChannel[0];
    if (!r || !r->mSound)
        return AURAL_RESULT_OK;
    SoundI* s = r->mSound;
    if (s->mSampleOwner && s->mSampleOwner != (Sample*)s)
        s = s->mSampleOwner;
    *sound = s;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::getCurrentDSP(DSPI** dsp) {
    if (!dsp)
        return AURAL_RESULT_INVALID_PARAM;
    *dsp = mRealChannel[0] ? mRealChannel[0]->mDSP : nullptr;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::getDSPHead(DSPI** unit) {
    if (!unit)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    return mRealChannel[0]->getDSPHead(unit);
}

AURAL_RESULT ChannelI::setReverbProperties(const ReverbChannelProperties* properties) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    return EachReal(this, [&](ChannelReal* r, int) { return r->setReverbProperties(properties); });
}

AURAL_RESULT ChannelI::getReverbProperties(ReverbChannelProperties* properties) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    return mRealChannel[0]->getReverbProperties(properties);
}

// Stores the values and marks the voice only if they differ; the distance work itself waits for
// the next update. A null argument leaves that value alone.
AURAL_RESULT ChannelI::set3DAttributes(const AURAL_VECTOR* pos, const AURAL_VECTOR* vel) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (!is3D())
        return AURAL_RESULT_NEEDS_3D;
    auto differs = [](const AURAL_VECTOR& a, const AURAL_VECTOR& b) { return a.x != b.x || a.y != b.y || a.z != b.z; };
    if (pos) {
        if (differs(*pos, mPosition3D))
            mFlags |= CHANNELI_3D_CHANGED;
        mPosition3D = *pos;
    }
    if (vel) {
        if (differs(*vel, mVelocity3D))
            mFlags |= CHANNELI_3D_CHANGED;
        mVelocity3D = *vel;
    }
    return EachReal(this, [](ChannelReal* r, int) { return r->set3DAttributes(); });
}

AURAL_RESULT ChannelI::set3DMinMaxDistance(float minDistance, float maxDistance) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (!is3D())
        return AURAL_RESULT_NEEDS_3D;
    // Written as negated comparisons so that NaN is refused too, which a plain test for less than
    // zero would let through. Equal distances are allowed.
    if (!(minDistance >= 0.0f) || !(maxDistance >= 0.0f) || minDistance > maxDistance)
        return AURAL_RESULT_INVALID_PARAM;
    if (minDistance == mMinDistance && maxDistance == mMaxDistance)
        return AURAL_RESULT_OK;
    mMinDistance = minDistance;
    mMaxDistance = maxDistance;
    // With one of these modes or a callback the attenuation is worked out here, so it is refreshed
    // at once. Otherwise the real channels are told of the new distances.
    if ((mRealChannel[0]->mMode & kRolloffBits) || mSystem->mRolloffCallback) {
        mFlags |= CHANNELI_3D_CHANGED;
        update(0);
        return setVolume(mVolume, true);
    }
    AURAL_RESULT result = EachReal(this, [](ChannelReal* r, int) { return r->set3DMinMaxDistance(); });
    mFlags |= CHANNELI_3D_CHANGED;
    return result;
}

// Applies occlusion at once. update passes false for `alsoTargets` because it moves step by step
// towards the targets; overwriting them would end the move after its first step.
AURAL_RESULT ChannelI::set3DOcclusion(float direct, float reverb, bool alsoTargets) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (!is3D())
        return AURAL_RESULT_NEEDS_3D;
    mDirectOcclusion = Clamp(direct, 0.0f, 1.0f);
    mReverbOcclusion = Clamp(reverb, 0.0f, 1.0f);
    if (alsoTargets) {
        mDirectOcclusionTarget = mDirectOcclusion;
        mReverbOcclusionTarget = mReverbOcclusion;
    }
    // Stored as what still gets through, ready to be multiplied: an occlusion of 0.25 leaves 0.75.
    mDirectOcclusionInverse = 1.0f - mDirectOcclusion;
    AURAL_RESULT result     = EachReal(this, [&](ChannelReal* r, int) { return r->set3DOcclusion(mDirectOcclusion, mReverbOcclusion); });
    updatePriority();
    return result;
}

AURAL_RESULT ChannelI::getAudibility(float* audibility, bool includeFade) {
    if (!audibility)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    float groupVolume = mChannelGroup ? mChannelGroup->mEffectiveVolume : 1.0f;
    float a           = groupVolume;
    if (is3D())
        a = groupVolume * (mChannelGroup ? mChannelGroup->mFactor1 : 1.0f) * mConeVolume * m3DVolume *
            mReverbDirectGain * mDirectOcclusionInverse;
    a *= mVolume;
    if (includeFade)
        a *= mFadeVolume;
    *audibility = a;
    return AURAL_RESULT_OK;
}

static float Length(const AURAL_VECTOR& v) {
    return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Works out distance volume, cone volume and Doppler pitch in the locals V, C and P. They are
// stored only at the end, so an early return leaves the former factors in force.
AURAL_RESULT ChannelI::calculate3D(int elapsedMs) {
    float V = 1.0f, C = 1.0f, P = 1.0f;
    bool  computed = false;
    for (int i = 0; i < mNumRealChannels; ++i) {
        ChannelReal* real = mRealChannel[i];
        if (!real || (real->mMode & AURAL_MODE_2D) || mSystem->mNumListeners < 1)
            continue;
        float nearest = 1000000000.0f;
        for (int l = 0; l < mSystem->mNumListeners; ++l) {
            const Listener& listener = mSystem->mListeners[l];
            if (!(mFlags & CHANNELI_3D_CHANGED) && !listener.moved)
                return AURAL_RESULT_OK;
            computed      = true;
            float doppler = mSystem->mDopplerScale * mDopplerLevel;
            bool  head    = (real->mMode & AURAL_MODE_3D_HEAD_RELATIVE) != 0;
            // A head-relative position is already measured from the listener, so nothing is
            // subtracted.
            AURAL_VECTOR r = head ? mPosition3D
                                  : AURAL_VECTOR{mPosition3D.x - listener.position.x, mPosition3D.y - listener.position.y,
                                                 mPosition3D.z - listener.position.z};
            // Flipping z brings a right-handed position into the left-handed frame. It does not
            // affect the distance, but it does affect the cone, whose orientation is flipped in
            // the same way.
            if (mSystem->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED)
                r.z = -r.z;
            float dist = Length(r);
            // With several listeners the nearest one decides volume and cone.
            if (dist < nearest) {
                mDistance = nearest = dist;
                if (mSystem->mRolloffCallback) {
                    // The callback replaces the built-in curves entirely; its result is still
                    // clamped to 0..1 below.
                    V = mSystem->mRolloffCallback((Channel*)(uintptr_t)mHandleCurrent, dist);
                } else if (real->mMode & AURAL_MODE_3D_CUSTOM_ROLLOFF) {
                    // Points hold the distance in x and the volume in y, and must be in rising
                    // order of x. Past the last point its volume holds.
                    if (!mRolloffPoints || mNumRolloffPoints <= 0) {
                        V = 1.0f;
                    } else if (dist >= mRolloffPoints[mNumRolloffPoints - 1].x) {
                        V = mRolloffPoints[mNumRolloffPoints - 1].y;
                    } else {
                        // Blends linearly inside the matching segment: between (10, 1.0) and (20,
                        // 0.5), a distance of 15 gives 0.75. Nearer than the first point no
                        // segment matches and V keeps its value.
                        for (int j = 1; j < mNumRolloffPoints; ++j) {
                            const AURAL_VECTOR& a = mRolloffPoints[j - 1];
                            const AURAL_VECTOR& b = mRolloffPoints[j];
                            if (a.x <= dist && dist < b.x) {
                                float t = (dist - a.x) / (b.x - a.x);
                                V       = (1.0f - t) * a.y + t * b.y;
                                break;
                            }
                        }
                    }
                } else {
                    // Clamping first gives full volume inside the minimum distance, given that it
                    // is above zero, and a constant volume beyond the maximum.
                    float D = Clamp(dist, mMinDistance, mMaxDistance);
                    if (real->mMode & AURAL_MODE_3D_LINEAR_ROLLOFF) {
                        // Falls in a straight line to zero at the maximum: from 10 to 110, a
                        // distance of 60 gives 0.5. Equal distances would divide by zero, so they
                        // give full volume.
                        V = mMaxDistance > mMinDistance ? (mMaxDistance - D) / (mMaxDistance - mMinDistance) : 1.0f;
                    } else {
                        // The scale stretches only the stretch beyond the minimum distance. With
                        // minimum 1, distance 5 and scale 2, D becomes 9 and the volume 1/9
                        // instead of 1/5.
                        if (D > mMinDistance && mSystem->mRolloffScale != 1.0f)
                            D = mMinDistance + (D - mMinDistance) * mSystem->mRolloffScale;
                        // Prevents a division of zero by zero when the minimum distance is 0; such
                        // a voice comes out silent.
                        if (D < 1e-6f)
                            D = 1e-6f;
                        V = mMinDistance / D;
                    }
                }
                V = Clamp(V, 0.0f, 1.0f);
                if (mConeInsideAngle < 360.0f || mConeOutsideAngle < 360.0f) {
                    // At the listener's own position there is no direction, so the angle stays 0,
                    // which counts as straight ahead.
                    float A = 0.0f;
                    if (mDistance != 0.0f) {
                        AURAL_VECTOR o = mConeOrientation;
                        if (mSystem->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED)
                            o.z = -o.z;
                        // r points from the listener to the source, hence the minus sign. The
                        // clamp absorbs rounding and an orientation longer than one.
                        float c = -(o.x * r.x + o.y * r.y + o.z * r.z) / dist;
                        c       = Clamp(c, -1.0f, 1.0f);
                        // Cone angles are full widths: a listener ahead gives 0, at the side 180,
                        // behind 360. In between the value follows the cosine, so 60 degrees off
                        // axis gives 90.
                        A       = (1.0f - c) * 180.0f;
                    }
                    if (A < mConeInsideAngle) {
                        C = 1.0f;
                    } else if (A >= mConeOutsideAngle) {
                        C = mConeOutsideVolume;
                    } else {
                        // Fades from full volume to the outside volume between the two angles.
                        // Inside 90, outside 270 and an angle of 180 give t 0.5, so an outside
                        // volume of 0.2 yields 0.6.
                        float t = (A - mConeInsideAngle) / (mConeOutsideAngle - mConeInsideAngle);
                        C       = t * mConeOutsideVolume + (1.0f - t);
                    }
                }
            }
            // Doppler needs one unambiguous listener, so with more of them the pitch stays at 1.
            if (doppler > 0.0f && mSystem->mNumListeners == 1) {
                // A zero or overlong interval is replaced by one second, which keeps the division
                // below defined when update is called with 0.
                float dt = elapsedMs > 0 && elapsedMs <= 1000 ? (float)elapsedMs * 0.001f : 1.0f;
                // The earlier position is rebuilt from the velocities, not remembered, so a voice
                // moved without a velocity has no Doppler shift.
                AURAL_VECTOR previous = {mPosition3D.x - mVelocity3D.x * dt, mPosition3D.y - mVelocity3D.y * dt,
                                         mPosition3D.z - mVelocity3D.z * dt};
                if (!head) {
                    previous.x -= listener.position.x - listener.velocity.x * dt;
                    previous.y -= listener.position.y - listener.velocity.y * dt;
                    previous.z -= listener.position.z - listener.velocity.z * dt;
                }
                float prev = Length(previous);
                float s    = mSystem->mDistanceFactor * 340.0f;
                // The change in distance per second is set against the speed of sound. At factor
                // 1, closing in from 134 to 100 in one second gives 374/340, a pitch of 1.1;
                // moving away at the same speed gives 0.9.
                P          = (s - doppler * (mDistance - prev) / dt) / s;
            }
            // Receding at or above the speed of sound would give zero or a negative pitch, so it
            // is held just above zero.
            if (P < 1e-6f)
                P = 1e-6f;
        }
    }
    if (computed) {
        m3DVolume  = V;
        mConeVolume = C;
        m3DPitch   = P;
    }
    return AURAL_RESULT_OK;
}

// Advances the voice by the elapsed milliseconds; callers in this class pass 0 to refresh the 3D
// values without advancing time. Nothing happens before the first unpause.
AURAL_RESULT ChannelI::update(int elapsedMs) {
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    if (mFlags & CHANNELI_FIRST_UNPAUSE)
        return AURAL_RESULT_OK;
    const Listener& listener = mSystem->mListeners[0];
    for (int i = 0; i < mNumRealChannels; ++i) {
        ChannelReal* real = mRealChannel[i];
        if (!real)
            continue;
        // A voice that is paused jumps to its occlusion target, as there is no sound in which a
        // step could be heard.
        bool snap = (real->mFlags & CHANNELREAL_PLAYING) && (real->mFlags & CHANNELREAL_PAUSED);
        if ((real->mMode & AURAL_MODE_3D) && !(real->mMode & AURAL_MODE_3D_IGNORE_GEOMETRY) &&
            ((mFlags & CHANNELI_3D_CHANGED) || listener.moved || mSystem->mGeometry.changed || snap) &&
            mSystem->mGeometry.hasTree) {
            AURAL_VECTOR p = mPosition3D;
            // The line test runs between two world positions, so a head-relative position is first
            // moved to where the listener stands.
            if (real->mMode & AURAL_MODE_3D_HEAD_RELATIVE) {
                p.x += listener.position.x;
                p.y += listener.position.y;
                p.z += listener.position.z;
            }
            // Only the targets are written here; the block below moves the audible values towards
            // them.
            mSystem->mGeometry.lineTestAll(&listener.position, &p, &mDirectOcclusionTarget, &mReverbOcclusionTarget);
        }
        if ((mDirectOcclusion != mDirectOcclusionTarget || mReverbOcclusion != mReverbOcclusionTarget) &&
            elapsedMs > 0 && is3D()) {
            float direct = mDirectOcclusion, reverb = mReverbOcclusion;
            if (snap) {
                direct = mDirectOcclusionTarget;
                reverb = mReverbOcclusionTarget;
            } else {
                // The step is 0.002 per millisecond, so going from 0 to 1 takes half a second and
                // 20 ms moves by 0.04. The lambda stops at the target instead of overshooting.
                float step = (float)elapsedMs * 0.002f;
                auto  move = [&](float value, float target) {
                    return value < target ? (value + step > target ? target : value + step)
                                          : (value - step < target ? target : value - step);
                };
                direct = move(direct, mDirectOcclusionTarget);
                reverb = move(reverb, mReverbOcclusionTarget);
            }
            set3DOcclusion(direct, reverb, false);
        }
    }
    // The delay is unsigned, so it is compared before subtracting: 30 ms left and 50 ms elapsed
    // give 0 and not a huge number.
    if ((mFlags & CHANNELI_END_DELAY) && mEndDelay)
        mEndDelay = (unsigned int)elapsedMs >= mEndDelay ? 0 : mEndDelay - (unsigned int)elapsedMs;
    // Comes before panning, so the real channels work with the distance and cone factors of this
    // update.
    calculate3D(elapsedMs);
    EachReal(this, [](ChannelReal* r, int) { return r->update3DPan(); });
    unsigned int position = 0;
    if (mSyncCursor && mRealChannel[0]->getPosition(&position, AURAL_TIMEUNIT_PCM) == AURAL_RESULT_OK)
        advanceSyncCursor(position);
    if (mRealChannel[0]->mFlags & CHANNELREAL_STOPPED)
        return AURAL_RESULT_OK;
    EachReal(this, [&](ChannelReal* r, int) { return r->update(elapsedMs); });
    // The flag is cleared last, because the geometry test and calculate3D both read it during this
    // update.
    if ((mFlags & CHANNELI_3D_CHANGED) || listener.moved) {
        updatePriority();
        mFlags &= ~CHANNELI_3D_CHANGED;
    }
    return AURAL_RESULT_OK;
}

// Decides whether the voice is loud enough to keep a real channel and gives it its place in the
// sorted list, lowest key first. Before the first unpause it does nothing, and without a real
// channel there is no audibility to sort by.
AURAL_RESULT ChannelI::updatePriority() {
    if (mFlags & CHANNELI_FIRST_UNPAUSE)
        return AURAL_RESULT_OK;
    if (!mSystem)
        return AURAL_RESULT_INVALID_HANDLE;
    float a = 0.0f;
    if (getAudibility(&a, false) != AURAL_RESULT_OK)
        return AURAL_RESULT_OK;
    // Quiet voices become virtual only if the system was initialised for it. The comparison
    // includes the threshold itself, so silence qualifies at a threshold of 0.
    bool makeVirtual = a <= mSystem->mVirtualThreshold && (mSystem->mInitFlags & SYSTEM_INIT_VOL0_BECOMES_VIRTUAL);
    // A voice whose direct path is fully blocked has audibility 0 but can still be heard through
    // reverb, so it keeps its real channel.
    if (mDirectOcclusionInverse == 0.0f && (1.0f - mReverbOcclusion) > 0.0f)
        makeVirtual = false;
    forceVirtual(makeVirtual);
    // Priority comes first and loudness breaks ties. Priority 128 at audibility 0.25 gives 128128
    // - 250 + 1000 = 128878. One priority spans 1001 keys for audibilities from 0 to 1, so a
    // silent 128 at 129128 still precedes the loudest 129 at 129129.
    uint32_t key = (uint32_t)(mPriority * 1001 - (int)(a * 1000.0f) + 1000);
    if (key == mSortKey && !mSortNode.isEmpty())
        return AURAL_RESULT_OK;
    mSortKey = key;
    mSortNode.removeNode();
    LinkedListNode* head = &mSystem->mChannelSorted;
    LinkedListNode* at   = head->next;
    // Equal keys are stepped over, so the newcomer goes behind voices that already had this key.
    while (at != head && ((ChannelI*)at->owner)->mSortKey <= key)
        at = at->next;
    mSortNode.addAfter(at->prev);
    return AURAL_RESULT_OK;
}

// Moves a playing voice onto one emulated channel while its handle and settings stay. Passing
// false only clears the flag and does not move the voice.
AURAL_RESULT ChannelI::forceVirtual(bool makeVirtual) {
    if (!makeVirtual) {
        mFlags &= ~CHANNELI_FORCE_VIRTUAL;
        return AURAL_RESULT_OK;
    }
    if (mFlags & CHANNELI_FORCE_VIRTUAL)
        return AURAL_RESULT_OK;
    bool already = false;
    if (mRealChannel[0])
        mRealChannel[0]->isVirtual(&already);
    // Set before the swap, because the setters used to restore the voice can lead back here
    // through updatePriority; the flag makes such a nested call return at once.
    mFlags |= CHANNELI_FORCE_VIRTUAL;
    if (already || !mRealChannel[0] || !mSystem->mEmulated)
        return AURAL_RESULT_OK;
    bool         firstUnpause = (mFlags & CHANNELI_FIRST_UNPAUSE) != 0;
    ChannelReal* emulated     = nullptr;
    int          found        = 0;
    AURAL_RESULT result =
        mSystem->mEmulated->getFreeChannel(mRealChannel[0]->mMode, (void**)&emulated, 1, 0, &found, false);
    if (result != AURAL_RESULT_OK)
        return result;
    ChannelState state;
    // Has to come before the stop, which makes the real channel forget its sound, unit and parent.
    // The group is kept as well, since the stop moves the voice to the master group.
    saveState(&state);
    ChannelGroupI* group = mChannelGroup;
    stopEx(false, false, false, true, true, false, false);
    // The stop was told not to free the voice, so it may leave these slots filled. All are
    // emptied, as the emulated voice uses just the first.
    for (ChannelReal*& r : mRealChannel)
        r = nullptr;
    mNumRealChannels = 1;
    mRealChannel[0]  = emulated;
    // Started paused and without a reset, so nothing is heard early and the voice keeps its
    // volume, fade and 3D values.
    if (state.sound)
        play(state.sound, true, false, false);
    else if (state.dsp)
        playDSP(state.dsp, true, false, false);
    setChannelGroup(group);
    restoreState(&state);
    // play has set this flag again; it is cleared so that setPaused does not treat the swap as a
    // first start.
    mFlags &= ~CHANNELI_FIRST_UNPAUSE;
    setPaused(state.paused);
    if (firstUnpause)
        mFlags |= CHANNELI_VIRTUAL_SWAP;
    return AURAL_RESULT_OK;
}

// Collects what lives on the real channel and would be lost in a swap: mode, position, loop, sound
// or unit, and reverb. Volume, frequency, pan and 3D values are members of the voice and need no
// saving.
AURAL_RESULT ChannelI::saveState(ChannelState* state) {
    if (!state)
        return AURAL_RESULT_INVALID_PARAM;
    memset(state, 0, sizeof(*state));
    ChannelReal* first = mRealChannel[0];
    state->realChannel = first;
    state->levels      = mLevels;
    if (!first)
        return AURAL_RESULT_INVALID_HANDLE;
    state->mode = first->mMode;
    first->getPosition(&state->position, AURAL_TIMEUNIT_PCM);
    state->loopStart = first->mLoopStart;
    // Stored as an inclusive end; restoreState adds the 1 back when it forms the length.
    state->loopEnd   = first->mLoopStart + first->mLoopLength - 1;
    getCurrentSound(&state->sound);
    // The unit matters only without a sound, so the caller can test the sound first.
    if (!state->sound)
        state->dsp = first->mDSP;
    state->loopCount = first->mLoopCount;
    state->mute      = (mFlags & CHANNELI_MUTED) != 0;
    state->paused    = (mFlags & CHANNELI_PAUSED) != 0;
    first->getReverbProperties(&state->reverb);
    return AURAL_RESULT_OK;
}

// Sends the saved state and the voice's own values to the newly assigned real channels. Mode goes
// first, because it decides whether pan and levels are sent or the 3D attributes are.
AURAL_RESULT ChannelI::restoreState(const ChannelState* state) {
    if (!state)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mRealChannel[0])
        return AURAL_RESULT_INVALID_HANDLE;
    EachReal(this, [&](ChannelReal* r, int) { return r->setMode(state->mode); });
    setVolume(mVolume, true);
    setFrequency(mFrequency);
    if (mLevelMode == LEVEL_MODE_SPEAKER_LEVELS && state->levels) {
        // The saved matrix may be the one the pool hands out again (zeroed).
        int   rows = mSystem->mOutputChannels, stride = mSystem->mMaxInputChannels;
        float saved[16 * 16];
        // The buffer holds 16 rows of 16, whatever the system's own row width is, so both counts
        // are cut to fit.
        if (rows > 16)
            rows = 16;
        if (stride > 16)
            stride = 16;
        for (int s = 0; s < rows; ++s)
            memcpy(saved + s * 16, state->levels + s * mSystem->mMaxInputChannels, sizeof(float) * (size_t)stride);
        for (int s = 0; s < rows; ++s)
            setSpeakerLevels(s, saved + s * 16, stride, true);
        mLevelMode = LEVEL_MODE_SPEAKER_LEVELS;
    } else if (mLevelMode != LEVEL_MODE_SPEAKER_LEVELS) {
        applyLevels();
    }
    // These are the stored values themselves, so the voice is not marked as changed; the call just
    // hands them to the new real channels.
    if (is3D())
        set3DAttributes(&mPosition3D, &mVelocity3D);
    EachReal(this, [](ChannelReal* r, int) { return r->setDelay(); });
    EachReal(this, [&](ChannelReal* r, int) { return r->setPosition(state->position, AURAL_TIMEUNIT_PCM); });
    // Loops shorter than two samples are not sent, the same lower limit that setLoopPoints keeps.
    if (state->sound && state->loopEnd > state->loopStart)
        EachReal(this, [&](ChannelReal* r, int) { return r->setLoopPoints(state->loopStart, state->loopEnd - state->loopStart + 1); });
    setLoopCount(state->loopCount);
    // After the volume, so that a mute by the voice or its groups has the last word on what is
    // sent.
    setMute(state->mute);
    setReverbProperties(&state->reverb);
    return update(0);
}

}  // namespace Aural
