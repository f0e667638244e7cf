// Real channel base and the channel pool.
#include "External/Src/Aural/src/aural_channelreal.h"

#include <cmath>

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Supplies the default behaviour of a real channel and the fixed pool that hands such channels
// out. Many of the base operations only answer OK or "needs software"; the rest keep position,
// loop, mode and flag state, and turn speaker mixes and levels into the volume and pan calls a
// simpler output can follow. Volume and 3D factors are read from the parent ChannelI, so the
// parent's fields have to be current before a call is forwarded here. A channel enters the pool
// through setChannel, is reserved by allocateChannel, is counted as used by alloc or allocDSP, and
// is given back through stop. The flags are the shared state that ties the pool's search to the
// channel's own start and stop.
static const char kSrc[] = "External/Src/Aural/src/aural_channelreal";

static float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

ChannelReal::ChannelReal()
    : mSystem(nullptr), mRealChannelCount(1), mRealChannels(), mSubChannelIndex(0), mPool(nullptr),
      mParent(nullptr), mOutput(nullptr), mSound(nullptr), mDSP(nullptr), mMode(0), mFlags(0), mPoolIndex(0),
      mPosition(0), mDirection(0), mLoopCount(-1), mLoopStart(0), mLoopLength(0), mLength(0),
      mMaxFrequency((float)kMaxFrequency), mMinFrequency(100.0f), mSubSoundIndex(0) {}

ChannelReal::~ChannelReal() {}

// Puts back only part of what the constructor sets. mPool, mParent, mDSP, the loop points and the
// frequency limits keep their values, which is why setChannel can store mPool before it calls
// this. The DSP argument is not used here.
AURAL_RESULT ChannelReal::init(int index, SystemI* system, Output* output, DSPI*) {
    mLoopCount        = -1;
    mSound            = nullptr;
    mMode             = 0;
    mFlags            = 0;
    mPosition         = 0;
    mDirection        = 0;
    mRealChannelCount = 1;
    mOutput           = output;
    mSystem           = system;
    mPoolIndex        = index;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::update3DPan() {
    return AURAL_RESULT_OK;
}

// Multiplies the given volume by every factor that applies; a missing parent, group or sound group
// counts as 1. For example, volume 0.8 with a group mFactor1 of 0.5 and a parent occlusion inverse
// of 0.5 gives 0.2 when the other factors are 1. The two switches let a caller leave out occlusion
// or distance when it handles them elsewhere.
float ChannelReal::hardwareGain(float volume, bool occlusion, bool distance) const {
    float v = volume;
    if (mParent) {
        ChannelGroupI* group = mParent->mChannelGroup;
        // Occlusion is applied without a look at the 3D mode, so a 2D channel depends on setMode
        // having set the inverse back to 1.
        if (occlusion)
            v *= (group ? group->mFactor1 : 1.0f) * mParent->mDirectOcclusionInverse;
        v *= group ? group->mEffectiveVolume : 1.0f;
        if (mMode & AURAL_MODE_3D) {
            if (distance)
                v *= mParent->m3DVolume;
            v *= mParent->mConeVolume;
        }
        v *= mParent->mFadeVolume;
    }
    if (mSound && mSound->mSoundGroup)
        v *= mSound->mSoundGroup->mVolume;
    return v;
}

AURAL_RESULT ChannelReal::setChannelGroup(ChannelGroupI*, ChannelGroupI*) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::close() {
    return stop(true, true);
}

// The pool's used count rises here and in alloc, not in allocateChannel: a channel that is merely
// reserved is not yet counted. stop takes the count down again.
AURAL_RESULT ChannelReal::allocDSP(DSPI*) {
    mPosition = 0;
    if (mPool)
        ++mPool->mChannelsUsed;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::alloc() {
    mPosition = 0;
    if (mPool)
        ++mPool->mChannelsUsed;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::start() {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::update(int) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::updateStream() {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::stopEx(bool first, bool reset, bool) {
    return stop(first, reset);
}

// The first argument is ignored. Without reset only the pool's count changes and the flags stay as
// they are; with reset the channel also stops reporting itself as playing. CHANNELREAL_RESERVED is
// not cleared in either case, and the search in allocateChannel passes over a channel that still
// has it.
AURAL_RESULT ChannelReal::stop(bool, bool reset) {
    if (mPool && mPool->mChannelsUsed > 0)
        --mPool->mChannelsUsed;
    if (reset) {
        mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_PAUSED | CHANNELREAL_PLAYING);
        mFlags |= CHANNELREAL_STOPPED;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setPaused(bool paused) {
    if (paused)
        mFlags |= CHANNELREAL_PAUSED;
    else
        mFlags &= ~CHANNELREAL_PAUSED;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::getPaused(bool* paused) {
    if (!paused)
        return AURAL_RESULT_INVALID_PARAM;
    *paused = (mFlags & CHANNELREAL_PAUSED) != 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setVolume(float) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setFrequency(float) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setPan(float, float) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setDelay() {
    return AURAL_RESULT_OK;
}

// A sub-sound answers with the channel count of its parent sound, and the test against mSound
// itself covers a sound that is its own parent. The sound is asked before the DSP. With neither
// the answer is 0, which setSpeakerMix handles like mono.
int ChannelReal::channelCount() const {
    if (mSound)
        return mSound->mParent && mSound->mParent != mSound ? mSound->mParent->mChannels : mSound->mChannels;
    if (mDSP)
        return mDSP->mDescription.channels;
    return 0;
}

AURAL_RESULT ChannelReal::setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                                        float sr) {
    float parentVolume = mParent ? mParent->mVolume : 1.0f;
    if (channelCount() < 2) {
        // One source has to stand for eight speaker gains, so they fold into a volume, a
        // left/right pan and a front/back value. With fl 0.25 and fr 0.5 the total is 0.75, pan is
        // 0.25 and front/back is 0.75. Centre and LFE do not move the pan, and LFE and the sides
        // do not move front/back. A total above 1 is capped.
        float total    = fl + fr + c + lfe + bl + br + sl + sr;
        float pan      = Clamp((fr + br + sr) - (fl + bl + sl), -1.0f, 1.0f);
        float frontBack = Clamp((fl + fr + c) - bl - br, -1.0f, 1.0f);
        setVolume(parentVolume * (total > 1.0f ? 1.0f : total));
        setPan(pan, frontBack);
        return AURAL_RESULT_OK;
    }
    const float gains[8] = {fl, fr, c, lfe, bl, br, sl, sr};
    if (mSubChannelIndex < 0 || mSubChannelIndex > 7)
        return AURAL_RESULT_OK;
    // Each sub-channel of a multichannel sound has its own real channel, so it is placed hard to
    // one side: even indices left, odd indices right. Indices past the eight gains were turned
    // away above with OK.
    setPan(mSubChannelIndex % 2 ? 1.0f : -1.0f, 1.0f);
    setVolume(gains[mSubChannelIndex]);
    return AURAL_RESULT_OK;
}

// The arguments are not used: the volume and pan are worked out from the parent's mLevels table,
// so the new levels must already be stored there.
AURAL_RESULT ChannelReal::setSpeakerLevels(int, const float*, int) {
    return mParent ? setVolumeFromLevels(mParent->mVolume) : AURAL_RESULT_OK;
}

// Reduces this sub-channel's column of the parent's level table to one volume and one pan. With
// levels 0.5 on speaker 0 and 1.0 on speaker 1, the total 1.5 is capped at 1 and the balance is
// 0.5, so a volume of 0.8 is sent as 0.8 with pan 0.5.
AURAL_RESULT ChannelReal::setVolumeFromLevels(float volume) {
    if (!mParent || !mParent->mLevels || !mSystem)
        return AURAL_RESULT_OK;
    float total = 0.0f, balance = 0.0f;
    // Rows are output speakers, and each row is as wide as the system's maximum input channels,
    // not as the sound's own channel count. Another stride would read a different speaker's
    // levels.
    int   stride = mSystem->mMaxInputChannels;
    for (int s = 0; s < mSystem->mOutputChannels; ++s) {
        // The absolute value makes a negative, phase-inverted level add to the loudness instead of
        // cancelling another speaker.
        float a = fabsf(mParent->mLevels[s * stride + mSubChannelIndex]);
        total += a;
        // Speakers 0, 4 and 6 pull left and 1, 5 and 7 pull right; the others add to the total
        // only.
        if (s == 0 || s == 4 || s == 6)
            balance -= a;
        else if (s == 1 || s == 5 || s == 7)
            balance += a;
    }
    setVolume((total > 1.0f ? 1.0f : total) * volume);
    setPan(Clamp(balance, -1.0f, 1.0f), 1.0f);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setPosition(unsigned int position, AURAL_TIMEUNIT unit) {
    // An unsupported unit is refused even when no sound is set, while a valid unit without a sound
    // is accepted and ignored.
    if (unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_PCMBYTES)
        return AURAL_RESULT_FORMAT;
    if (!mSound)
        return AURAL_RESULT_OK;
    unsigned int length = 0;
    AURAL_RESULT result = mSound->getLength(&length, AURAL_TIMEUNIT_PCM);
    if (result != AURAL_RESULT_OK)
        return result;
    // mPosition is held in PCM samples, so other units are converted first: 1500 ms at 44100 Hz
    // becomes sample 66150. A position past the end is pulled back to the length, not refused.
    unsigned int samples = position;
    if (unit == AURAL_TIMEUNIT_MS)
        samples = (unsigned int)((double)position * mSound->mDefaultFrequency * 0.001);
    else if (unit == AURAL_TIMEUNIT_PCMBYTES)
        BytesToSamples(position, &samples, mSound->mChannels, mSound->mFormat);
    mPosition = samples < length ? samples : length;
    return AURAL_RESULT_OK;
}

// A sentence position: the walk over the entries from the first one.
static void SentenceWalk(const SoundI* sound, unsigned int* position, int* entry) {
    // Takes whole entries off the position until it falls inside one. With entries of 1000 and 500
    // samples, position 1200 becomes entry 1 with 200 left; 1000 exactly is already the start of
    // entry 1. Past the last entry, the entry equals mSentenceCount and the surplus stays in the
    // position. An entry whose sub-sound is missing or out of range ends the walk there.
    int e = 0;
    while (e < sound->mSentenceCount) {
        int index = sound->mSentence[e].index;
        const SoundI* sub = sound->mSubSound && index >= 0 && index < sound->mNumSubSounds ? sound->mSubSound[index]
                                                                                          : nullptr;
        if (!sub || *position < sub->mLength)
            break;
        *position -= sub->mLength;
        ++e;
    }
    *entry = e;
}

AURAL_RESULT ChannelReal::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    if (!position || !mSound)
        return AURAL_RESULT_INVALID_PARAM;
    // This bit is dropped before any comparison, so a unit gives the same answer with or without
    // it.
    unit &= ~0x10000000u;
    unsigned int p        = mPosition;
    bool         sentence = unit == 0x10000 || unit == 0x20000 || unit == 0x40000 || unit == 0x80000 ||
                    unit == 0x100000;
    if (sentence) {
        if (!mSound->mSentence)
            return AURAL_RESULT_INVALID_PARAM;
        int entry = 0;
        SentenceWalk(mSound, &p, &entry);
        // These two units ask for the entry number itself; the other sentence units go on with the
        // offset inside that entry, converted with the format and frequency of the whole sound.
        if (unit == 0x80000 || unit == 0x100000) {
            *position = (unsigned int)entry;
            return AURAL_RESULT_OK;
        }
        unit = unit == 0x10000 ? AURAL_TIMEUNIT_MS : unit == 0x20000 ? AURAL_TIMEUNIT_PCM : AURAL_TIMEUNIT_PCMBYTES;
    }
    switch (unit) {
    case AURAL_TIMEUNIT_PCM: *position = p; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCMBYTES: return SamplesToBytes(p, position, mSound->mChannels, mSound->mFormat);
    case AURAL_TIMEUNIT_MS:
        *position = mSound->mDefaultFrequency != 0.0f
                        ? (unsigned int)((double)p / mSound->mDefaultFrequency * 1000.0)
                        : 0;
        return AURAL_RESULT_OK;
    default: return AURAL_RESULT_FORMAT;
    }
}

AURAL_RESULT ChannelReal::setLoopPoints(unsigned int start, unsigned int length) {
    // Start must lie inside the sound and the loop may end exactly at its length. The sum is made
    // in 64 bits because start 16 with length 0xFFFFFFFF would wrap to 15 in 32 bits and pass the
    // test.
    if (!mSound || start >= mSound->mLength || (uint64_t)start + length > mSound->mLength)
        return AURAL_RESULT_INVALID_PARAM;
    mLoopStart  = start;
    mLoopLength = length;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::setLoopCount(int count) {
    mLoopCount = count;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::set3DAttributes() {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::set3DMinMaxDistance() {
    return AURAL_RESULT_OK;
}

// The occlusion values are not read from the arguments: hardwareGain takes them from the parent,
// so sending the volume again is what brings them into effect. The parent must have stored them
// first.
AURAL_RESULT ChannelReal::set3DOcclusion(float, float) {
    return mParent ? setVolume(mParent->mVolume) : AURAL_RESULT_OK;
}

// No reverb objects exist in this library: per-channel reverb properties
// have nowhere to be stored.
AURAL_RESULT ChannelReal::setReverbProperties(const ReverbChannelProperties* properties) {
    return properties ? AURAL_RESULT_OK : AURAL_RESULT_INVALID_PARAM;
}

AURAL_RESULT ChannelReal::getReverbProperties(ReverbChannelProperties* properties) {
    return properties ? AURAL_RESULT_OK : AURAL_RESULT_INVALID_PARAM;
}

// An allocated channel counts as playing before it has been started, so it is not mistaken for an
// idle one in between.
AURAL_RESULT ChannelReal::isPlaying(bool* playing, bool) {
    if (!playing)
        return AURAL_RESULT_INVALID_PARAM;
    *playing = (mFlags & (CHANNELREAL_ALLOCATED | CHANNELREAL_PLAYING)) != 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::isVirtual(bool* isVirtual) {
    if (!isVirtual)
        return AURAL_RESULT_INVALID_PARAM;
    *isVirtual = false;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelReal::getSpectrum(float*, int, int, int) {
    return AURAL_RESULT_NEEDS_SOFTWARE;
}

AURAL_RESULT ChannelReal::getWaveData(float*, int, int) {
    return AURAL_RESULT_NEEDS_SOFTWARE;
}

AURAL_RESULT ChannelReal::getDSPHead(DSPI** unit) {
    // The output is cleared although the call fails, so a caller is not left with an old pointer.
    if (unit)
        *unit = nullptr;
    return AURAL_RESULT_NEEDS_SOFTWARE;
}

// Merges the request into the stored mode by groups: loop, relative position and rolloff each
// change only when the request names one of their bits, and then exactly one bit of the group
// remains. If several are given, the first one tested wins, so LOOP_OFF beats LOOP_NORMAL and 2D
// beats 3D.
AURAL_RESULT ChannelReal::setMode(unsigned int mode) {
    const unsigned int loop    = AURAL_MODE_LOOP_OFF | AURAL_MODE_LOOP_NORMAL | AURAL_MODE_LOOP_BIDI;
    const unsigned int rolloff = AURAL_MODE_3D_LOG_ROLLOFF | AURAL_MODE_3D_LINEAR_ROLLOFF | AURAL_MODE_3D_CUSTOM_ROLLOFF;
    if (mode & loop) {
        unsigned int one = (mode & AURAL_MODE_LOOP_OFF)      ? AURAL_MODE_LOOP_OFF
                           : (mode & AURAL_MODE_LOOP_NORMAL) ? AURAL_MODE_LOOP_NORMAL
                                                             : AURAL_MODE_LOOP_BIDI;
        mMode = (mMode & ~loop) | one;
    }
    if (mode & AURAL_MODE_3D_HEAD_RELATIVE)
        mMode = (mMode & ~AURAL_MODE_3D_WORLD_RELATIVE) | AURAL_MODE_3D_HEAD_RELATIVE;
    else if (mode & AURAL_MODE_3D_WORLD_RELATIVE)
        mMode = (mMode & ~AURAL_MODE_3D_HEAD_RELATIVE) | AURAL_MODE_3D_WORLD_RELATIVE;
    if (mode & AURAL_MODE_3D_LOG_ROLLOFF)
        mMode = (mMode & ~rolloff) | AURAL_MODE_3D_LOG_ROLLOFF;
    else if (mode & AURAL_MODE_3D_LINEAR_ROLLOFF)
        mMode = (mMode & ~rolloff) | AURAL_MODE_3D_LINEAR_ROLLOFF;
    else if (mode & AURAL_MODE_3D_CUSTOM_ROLLOFF)
        mMode = (mMode & ~rolloff) | AURAL_MODE_3D_CUSTOM_ROLLOFF;
    // Unlike the groups above, leaving this bit out of the request clears it.
    if (mode & AURAL_MODE_3D_IGNORE_GEOMETRY)
        mMode |= AURAL_MODE_3D_IGNORE_GEOMETRY;
    else
        mMode &= ~AURAL_MODE_3D_IGNORE_GEOMETRY;
    // The stored mode is tested, not the request: a hardware channel takes the changes above but
    // keeps its 2D or 3D state.
    if (mMode & AURAL_MODE_HARDWARE)
        return AURAL_RESULT_OK;
    if (mode & AURAL_MODE_2D) {
        if (mParent) {
            mMode = (mMode & ~AURAL_MODE_3D) | AURAL_MODE_2D;
            // The 3D results are neutralised on the parent, because later gain calculations would
            // otherwise keep using the last distance, cone and occlusion values.
            mParent->m3DVolume = mParent->mDirectOcclusionInverse = mParent->mReverbDirectGain = 1.0f;
            mParent->mConeVolume = mParent->m3DPitch = 1.0f;
        }
    } else if (mode & AURAL_MODE_3D) {
        mMode = (mMode & ~AURAL_MODE_2D) | AURAL_MODE_3D;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelPool::init(SystemI* system, Output* output, int count) {
    if (count < 0)
        return AURAL_RESULT_INVALID_PARAM;
    if (count > 0) {
        // The zeroed table matters: slots that setChannel has not filled yet are null, and
        // allocateChannel and release skip or refuse them on that basis.
        mChannels = (ChannelReal**)gGlobal->memPool->calloc(sizeof(ChannelReal*) * (unsigned int)count, kSrc,
                                                            __LINE__);
        if (!mChannels)
            return AURAL_RESULT_INVALID_PARAM;
    }
    mNumChannels = count;
    mSystem      = system;
    mOutput      = output;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelPool::setChannel(int index, ChannelReal* channel, DSPI* groupHead) {
    if (!channel || index < 0 || index >= mNumChannels)
        return AURAL_RESULT_INVALID_PARAM;
    mChannels[index] = channel;
    channel->mPool   = this;
    return channel->init(index, mSystem, mOutput, groupHead);
}

// An empty slot is not an error: the call answers OK and hands back null.
AURAL_RESULT ChannelPool::getChannel(int index, ChannelReal** channel) {
    if (!channel || index < 0 || index >= mNumChannels)
        return AURAL_RESULT_INVALID_PARAM;
    *channel = mChannels[index];
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelPool::getNumChannels(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mNumChannels;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelPool::getChannelsUsed(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mChannelsUsed;
    return AURAL_RESULT_OK;
}

// Reserves count channels, all or none, or one particular channel when index is not negative. out
// needs room for count entries. If two are wanted and one is idle, found is 1, that channel's
// flags are put back and the answer is AURAL_RESULT_CHANNEL_ALLOC; out[0] has been written but is
// no longer reserved for the caller.
AURAL_RESULT ChannelPool::allocateChannel(ChannelReal** out, int index, int count, int* found, bool allowHeldBack) {
    if (!out) {
        if (found)
            *found = 0;
        return AURAL_RESULT_INVALID_PARAM;
    }
    // A named channel is taken without a check of whether it is in use or held back, so that
    // decision lies with the caller. Only one can be asked for this way.
    if (index >= 0) {
        if (index >= mNumChannels || count > 1 || !mChannels[index])
            return AURAL_RESULT_CHANNEL_ALLOC;
        ChannelReal* channel = mChannels[index];
        channel->mFlags |= CHANNELREAL_ALLOCATED | CHANNELREAL_RESERVED;
        channel->mFlags &= ~CHANNELREAL_STOPPED;
        out[0] = channel;
        if (found)
            *found = 1;
        return AURAL_RESULT_OK;
    }
    // What a taken channel's state was, to put it back when the call ends short.
    unsigned int before[16] = {};
    int          taken      = 0;
    for (int i = 0; i < mNumChannels && taken < count; ++i) {
        ChannelReal* channel = mChannels[i];
        // Flags are checked first, then the channel itself is asked. A held-back channel is passed
        // over unless the caller allows it, and one whose isPlaying fails is treated as busy.
        if (!channel || (channel->mFlags & (CHANNELREAL_ALLOCATED | CHANNELREAL_RESERVED)) ||
            ((channel->mFlags & CHANNELREAL_HELDBACK) && !allowHeldBack))
            continue;
        bool playing = true;
        if (channel->isPlaying(&playing, true) != AURAL_RESULT_OK || playing)
            continue;
        if (taken < 16)
            before[taken] = channel->mFlags;
        channel->mFlags |= CHANNELREAL_ALLOCATED | CHANNELREAL_RESERVED;
        channel->mFlags &= ~(CHANNELREAL_STOPPED | CHANNELREAL_HELDBACK);
        out[taken++] = channel;
    }
    // A count of 0 also ends here, with OK and nothing taken.
    if (taken == count) {
        if (found)
            *found = count;
        return AURAL_RESULT_OK;
    }
    for (int i = 0; i < taken; ++i) {
        // The exact flags, held-back mark included, are known for the first 16 channels, as many
        // as one ChannelI can hold. Any beyond that are simply marked stopped and free.
        if (i < 16) {
            out[i]->mFlags = before[i];
        } else {
            out[i]->mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_RESERVED);
            out[i]->mFlags |= CHANNELREAL_STOPPED;
        }
    }
    if (found)
        *found = taken;
    return AURAL_RESULT_CHANNEL_ALLOC;
}

// Closing comes first because stop still updates the used count in this pool. The channel objects
// are not freed here, only the table and the pool. The pool ends its own life with an explicit
// destructor call and a free, so it must come from memPool, and the caller's pointer is dead
// afterwards.
AURAL_RESULT ChannelPool::release() {
    for (int i = 0; i < mNumChannels; ++i)
        if (mChannels[i])
            mChannels[i]->close();
    if (mChannels)
        gGlobal->memPool->free(mChannels, kSrc, __LINE__);
    mChannels = nullptr;
    this->~ChannelPool();
    gGlobal->memPool->free(this, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
