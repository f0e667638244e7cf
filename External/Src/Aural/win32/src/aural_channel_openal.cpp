// OpenAL hardware voices: the channel's own unit chain, its sources, the
// refill that feeds them, and the EAX source records of each level.
#include "External/Src/Aural/win32/src/aural_channel_openal.h"

#include <cmath>
#include <cstring>

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dsp_lowpass.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_eax.h"

namespace Aural {

namespace {

const char kSrc[] = "External/Src/Aural/win32/src/aural_channel_openal";

// Each buffer is queued at this rate and the wave table takes it as its reference, so changes of
// playing speed go through AL_PITCH and leave the block size alone.
constexpr int kRate = 44100;
// A lower number is a newer EAX version; an eaxLevel of 0 means none, and the functions below test
// for it before they choose a record.
constexpr int kEax5 = 1, kEax4 = 2, kEax3 = 3, kEax2 = 4;
constexpr ALuint kSourceFlags = 22;
constexpr ALuint kSpeakerLevels = 29;

// The EAX 5.0 source record: the EAX 3.0 one and one word more.
struct Eax5Source {
    // It stands first so that the same storage also serves as the 72-byte record of the EAX 4.0
    // and 3.0 levels; the EAX 2.0 code casts the start of it to Eax2Buffer.
    Eax3Buffer base;
    float      extra;
};
// eaxRecord passes the literal size 76 for this record, so padding or a new member would make the
// two disagree.
static_assert(sizeof(Eax5Source) == 76, "EAX 5.0 source record");

struct SpeakerLevel {
    int32_t speaker, level;
};
static_assert(sizeof(SpeakerLevel) == 8, "EAX 5.0 speaker level pair");

const GUID kNoSlot = {};

// Level 0 would fall through to the EAX 2.0 set, which is why the callers of eaxRecord turn that
// level away first.
const GUID& SourceSet(int level) {
    return level == kEax5 ? kEax5Source : level == kEax4 ? kEax4Source : level == kEax3 ? kEax3Buffer : kEax2Buffer;
}

// Gain to hundredths of a decibel, truncated toward zero: 1.0 gives 0, 0.5 gives -602, 0.1 gives
// about -2000. The floor keeps log10f away from zero and negative gains and bounds the result near
// -10000.
int Millibels(float gain) {
    return (int)(2000.0f * log10f(gain > 0.00001f ? gain : 0.00001f));
}

// Serves levels 5.0, 4.0 and 3.0; fields not set here stay zero. EAX 2.0 has another layout, and
// initEAX spells its record out.
Eax3Buffer DefaultRecord(int level) {
    Eax3Buffer r = {};
    r.occlusionLfRatio = 0.25f;
    r.occlusionRoomRatio = 1.5f;
    r.occlusionDirectRatio = 1.0f;
    r.exclusionLfRatio = 1.0f;
    r.dopplerFactor = level == kEax3 ? 0.0f : 1.0f;
    r.airAbsorptionFactor = level == kEax3 ? 1.0f : 0.0f;
    r.flags = level == kEax5 ? 0x17 : 0x7;
    return r;
}

}  // namespace

// Fills ids with the OpenAL names of the held sources for the calls that take an array. The array
// must have room for mSourceCount entries; callers size it with kOpenALChannelSources.
int ChannelOpenAL::sourceIds(ALuint* ids) const {
    for (int k = 0; k < mSourceCount; ++k)
        ids[k] = mSources[k]->source;
    return mSourceCount;
}

// True when distance has to be worked into the gain because OpenAL's own model can't express the
// curve. set3DAttributes then places the source at distance 1, and setVolume passes the answer on
// to hardwareGain.
bool ChannelOpenAL::ownAttenuation() const {
    return (mMode & (AURAL_MODE_3D_LINEAR_ROLLOFF | AURAL_MODE_3D_CUSTOM_ROLLOFF)) ||
           (mSystem && mSystem->mRolloffCallback);
}

// Builds what lasts for the channel's life, the units and the conversion block. Sources are not
// taken here but for each play, in takeSources.
AURAL_RESULT ChannelOpenAL::init(int index, SystemI* system, Output* output, DSPI* groupHeadUnit) {
    AURAL_RESULT result = ChannelReal::init(index, system, output, groupHeadUnit);
    if (result != AURAL_RESULT_OK)
        return result;
    result = createUnits(system, 1, 5);
    if (result != AURAL_RESULT_OK)
        return result;
    mHead->mDescription.category = DSP_CATEGORY_SOUNDCARD;
    mWaveTable->mReferenceRate = kRate;
    // A range symmetric about zero admits negative frequencies. allocDSP raises the lower bound to
    // 0, so alloc sets this again for the next sound.
    mMinFrequency = -mMaxFrequency;
    mSourceCount = 0;
    memset(mSources, 0, sizeof(mSources));
    if (!mVoices || mVoices->blockLength <= 0)
        return AURAL_RESULT_INTERNAL;
    // Two bytes for each sample of one mono block. refill uses this one block for each source in
    // turn, since alBufferData copies the data out before it returns.
    mBlock16 = (int16_t*)gGlobal->memPool->calloc((unsigned int)(2 * mVoices->blockLength), kSrc, __LINE__);
    return mBlock16 ? AURAL_RESULT_OK : AURAL_RESULT_MEMORY;
}

// The block is freed whatever the base class returned, and that result is still handed back.
// Clearing the pointer makes a second close skip the free.
AURAL_RESULT ChannelOpenAL::close() {
    AURAL_RESULT result = ChannelSoftware::close();
    if (mBlock16)
        gGlobal->memPool->free(mBlock16, kSrc, __LINE__);
    mBlock16 = nullptr;
    return result;
}

// Claims one mono source for each channel to be played, at most as many as the speaker mode has
// outputs. A stereo sound on 5.1 speakers takes 2 of the 6 possible, and a six-channel sound on
// stereo speakers also takes 2. When too few are free the channel keeps what it got; with none,
// refill does nothing.
void ChannelOpenAL::takeSources() {
    int wanted = 2;
    switch (mSystem->mSpeakerMode) {
    case AURAL_SPEAKERMODE_MONO: wanted = 1; break;
    case AURAL_SPEAKERMODE_QUAD: wanted = 4; break;
    case AURAL_SPEAKERMODE_5POINT1: wanted = 6; break;
    case AURAL_SPEAKERMODE_7POINT1: wanted = 8; break;
    default: break;
    }
    int channels = mSound ? mSound->mChannels : mDSP ? mDSP->mDescription.channels : 0;
    if (channels < wanted)
        wanted = channels;
    mSourceCount = 0;
    for (int i = 0; mVoices && i < mVoices->sourceCount && mSourceCount < wanted; ++i) {
        OpenALSourceRecord* s = &mVoices->sources[i];
        if (s->inUse)
            continue;
        // The record stays claimed until stopEx clears the mark, so a path that drops mSources
        // without stopEx would take the source out of use.
        s->inUse = 1;
        mSources[mSourceCount++] = s;
    }
    // The sources come from a pool shared by the voices, so whatever EAX state the last user left
    // is overwritten before this play.
    initEAX();
}

// Prepares the channel for a sound: links head, optional filter and wave table in that order,
// rewinds the wave table and claims the sources. The units stay inactive until start.
AURAL_RESULT ChannelOpenAL::alloc() {
    DSPI* units[3] = {mHead, mFilter, mWaveTable};
    if (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) {
        for (DSPI* u : units)
            if (u)
                u->disconnectAllInternal(true, true);
        return AURAL_RESULT_FORMAT;
    }
    if (!mWaveTable || !mHead)
        return AURAL_RESULT_INTERNAL;
    // The channel is used again and again; links left by an earlier sound or DSP must go before
    // the new ones are made.
    for (DSPI* u : units)
        if (u)
            u->disconnectAllInternal(true, true);
    AURAL_RESULT result = AURAL_RESULT_OK;
    if (mFilter) {
        result = mHead->addInputInternal(mFilter, false, nullptr, true, nullptr);
        if (result == AURAL_RESULT_OK)
            result = mFilter->addInputInternal(mWaveTable, false, nullptr, true, nullptr);
    } else {
        result = mHead->addInputInternal(mWaveTable, false, nullptr, true, nullptr);
    }
    if (result != AURAL_RESULT_OK)
        return result;
    if (mSound && mSound->mLength > 0) {
        result = setLoopPoints(mSound->mLoopStart, mSound->mLoopLength);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    mMinFrequency = -mMaxFrequency;
    mWaveTable->mChannel = this;
    mWaveTable->mSound = mSound;
    mWaveTable->mPosition = 0;
    mWaveTable->mDirection = 0;
    for (DSPI* u : units) {
        if (!u)
            continue;
        u->setFinished(false, false);
        u->setActive(false);
    }
    // Claimed after the linking and the loop points, so the error returns above leave no source
    // marked as in use.
    takeSources();
    return mWaveTable->setFrequency(mSound ? mSound->mDefaultFrequency : (float)kRate);
}

// Prepares the channel for a DSP unit instead of a sound. The chain is head, resampler, dsp; the
// filter and the wave table are disconnected and take no part. The resampler is made here for each
// play and released in stopEx.
AURAL_RESULT ChannelOpenAL::allocDSP(DSPI* dsp) {
    if (!dsp || !mHead || !mWaveTable)
        return AURAL_RESULT_INVALID_PARAM;
    AURAL_RESULT result = createResampler();
    if (result != AURAL_RESULT_OK)
        return result;
    mResampler->setOwner(this);
    mMinFrequency = 0.0f;
    DSPI* chain[3] = {mHead, mFilter, mWaveTable};
    for (DSPI* u : chain)
        if (u)
            u->disconnectAllInternal(true, true);
    result = mHead->addInputInternal(mResampler, false, nullptr, true, nullptr);
    if (result == AURAL_RESULT_OK)
        result = mResampler->addInputInternal(dsp, false, nullptr, true, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    // The resampler stands where the wave table would be, so it needs the channel's length, loop
    // and mode values itself.
    mResampler->mLength = mLength;
    mResampler->mLoopStart = mLoopStart;
    mResampler->mLoopLength = mLoopLength;
    mResampler->mLoopCount = mLoopCount;
    mResampler->mMode = mMode;
    mWaveTable->mSound = nullptr;
    DSPI* played[3] = {mHead, mResampler, dsp};
    for (DSPI* u : played) {
        u->setFinished(false, false);
        u->setActive(false);
    }
    takeSources();
    // A sound's default frequency wins over the DSP's; zero or a negative value falls back to
    // 44100.
    float frequency = mSound ? mSound->mDefaultFrequency : dsp->mDefaultFrequency;
    return mResampler->setFrequency(frequency > 0 ? frequency : (float)kRate);
}

// Sets the claimed sources to a known state and activates the chain, but queues no sound: the
// first refill fills the buffers and starts the sources. alloc or allocDSP must have run before.
AURAL_RESULT ChannelOpenAL::start() {
    if (!mSound && !mDSP)
        return AURAL_RESULT_INVALID_PARAM;
    // Tells the next refill that nothing is queued yet, so it takes the buffers from the source
    // record instead of unqueueing them.
    mJustStarted = true;
    // Points around a listener at the origin in OpenAL's frame, where -z is ahead. (-0.5, 0,
    // -0.866) lies 30 degrees to the left at distance 1; an all-zero entry sits on the listener
    // and has no direction.
    static const float kFront[2][3] = {{-0.5f, 0, -0.866f}, {0.5f, 0, -0.866f}};
    static const float kSix[8][3] = {{-0.5f, 0, -0.866f}, {0.5f, 0, -0.866f}, {0, 0, -1}, {0, 0, 0},
                                     {-0.5f, 0, 0.866f},  {0.5f, 0, 0.866f},  {-1, 0, 0}, {1, 0, 0}};
    static const float kQuad[4][3] = {{-0.5f, 0, -0.866f}, {0.5f, 0, -0.866f}, {-0.5f, 0, 0.866f}, {0.5f, 0, 0.866f}};
    OpenALEntries& al = *mVoices->al;
    int            channels = channelCount();
    bool           is3D = mSound ? (mSound->mMode & AURAL_MODE_3D) != 0 : (mMode & AURAL_MODE_3D) != 0;
    for (int k = 0; k < mSourceCount; ++k) {
        ALuint s = mSources[k]->source;
        if (is3D) {
            al.alSourcei(s, AL_SOURCE_RELATIVE, 0);
        } else {
            // The position is taken relative to the listener, so a 2D sound doesn't move when the
            // listener does. Reference and maximum distance of 1 match the unit radius of the
            // tables and replace distances left by a 3D sound.
            al.alSourcei(s, AL_SOURCE_RELATIVE, 1);
            al.alSourcef(s, AL_REFERENCE_DISTANCE, 1.0f);
            al.alSourcef(s, AL_MAX_DISTANCE, 1.0f);
            // Other channel counts, mono among them, leave p null and put the source at the
            // listener itself.
            const float* p = nullptr;
            if (channels == 2 && k < 2)
                p = kFront[k];
            else if (channels == 4 && k < 4)
                p = kQuad[k];
            else if (channels == 6 && k < 6)
                p = kSix[k];
            else if (channels == 8 && k < 8)
                p = kSix[k];
            al.alSource3f(s, AL_POSITION, p ? p[0] : 0.0f, p ? p[1] : 0.0f, p ? p[2] : 0.0f);
        }
        // The source must run through its queue once: a looping one would repeat the queued blocks
        // and never report them as processed, and refill would stall. Loops are made in the unit
        // chain.
        al.alSourcei(s, AL_LOOPING, 0);
        al.alSourcef(s, AL_PITCH, 1.0f);
    }
    // A channel started while paused keeps its head inactive, and setPaused(false) activates it
    // later.
    if (!(mFlags & CHANNELREAL_PAUSED))
        mHead->setActive(true);
    activateChain();
    // The frequency and group pitch set before the start stay in force.
    if (mParent)
        setFrequency(mParent->mFrequency);
    return AURAL_RESULT_OK;
}

// Pulls blocks of L samples through the unit chain, splits them into one mono stream per source
// and queues them. It must be called often enough that the N buffers don't run out between calls.
AURAL_RESULT ChannelOpenAL::refill() {
    if (mSourceCount < 1 || mSourceCount > 15 || (mFlags & CHANNELREAL_PAUSED) || !mVoices || !mHead)
        return AURAL_RESULT_OK;
    OpenALEntries& al = *mVoices->al;
    const int      N = mVoices->buffers;
    const int      L = mVoices->blockLength;
    int            blocks = N;
    if (!mJustStarted) {
        for (int k = 0; k < mSourceCount; ++k) {
            ALint processed = 0;
            al.alGetSourcei(mSources[k]->source, AL_BUFFERS_PROCESSED, &processed);
            // The library's count is bounded by the buffers it was given.
            if (processed < 0)
                processed = 0;
            // The smallest count over the sources decides, so that all of them advance together:
            // with 3 and 2 buffers processed, 2 blocks are made. Each source then has a buffer to
            // unqueue for every block.
            if (processed < blocks)
                blocks = processed;
        }
    }
    // Indexed by the number of sources: 1, 2, 4, 6 and 8 have a speaker layout of their own, the
    // rest run as raw channels.
    static const int kModes[9] = {AURAL_SPEAKERMODE_RAW,   AURAL_SPEAKERMODE_MONO,    AURAL_SPEAKERMODE_STEREO,
                                  AURAL_SPEAKERMODE_RAW,   AURAL_SPEAKERMODE_QUAD,    AURAL_SPEAKERMODE_RAW,
                                  AURAL_SPEAKERMODE_5POINT1, AURAL_SPEAKERMODE_RAW, AURAL_SPEAKERMODE_7POINT1};
    int mode = mSourceCount <= 8 ? kModes[mSourceCount] : AURAL_SPEAKERMODE_RAW;
    for (int j = 0; j < blocks; ++j) {
        float*       out = nullptr;
        unsigned int length = (unsigned int)L;
        int          channels = mSourceCount;
        mSystem->mInMix = true;
        mSystem->mScratchIndex = 0;
        AURAL_RESULT result = mHead->execute(mVoices->scratch, &out, &length, mSourceCount, &channels, mode);
        // Cleared before the result is looked at, so that a failing unit doesn't leave the system
        // marked as mixing.
        mSystem->mInMix = false;
        mHead->clearExecuted();
        if (result != AURAL_RESULT_OK)
            return result;
        // execute can change length, and mBlock16 holds only L samples; a larger value would write
        // past its end.
        if (length > (unsigned int)L)
            length = (unsigned int)L;
        for (int k = 0; k < mSourceCount; ++k) {
            // The full block is queued each time, so silence fills in when the chain gives no
            // output, a short one, or fewer channels than there are sources.
            memset(mBlock16, 0, (size_t)L * 2);
            if (out && k < channels && length > 0) {
                // The mix is interleaved and the output is not, hence the steps 1 and channels: of
                // a stereo mix, source 1 reads out[1], out[3], out[5] and so on.
                result = convertSamples(mBlock16, out + k, AURAL_FORMAT_PCM16, AURAL_FORMAT_PCMFLOAT, length, 1,
                                        channels, 1.0f);
                if (result != AURAL_RESULT_OK)
                    return result;
            }
            OpenALSourceRecord* s = mSources[k];
            ALuint              buffer = 0;
            // On the first fill, block j goes into the record's buffer j. Later the oldest
            // processed buffer is taken off the queue, filled again and put at its end.
            if (mJustStarted)
                buffer = s->buffers[j];
            else
                al.alSourceUnqueueBuffers(s->source, 1, &buffer);
            al.alBufferData(buffer, AL_FORMAT_MONO16, mBlock16, 2 * L, kRate);
            al.alSourceQueueBuffers(s->source, 1, &buffer);
        }
    }
    // All N buffers were refilled either because the channel has just started or because each
    // source had used up its queue and stopped. Both need a play call, and one call for all the
    // sources starts them together.
    if (blocks == N) {
        ALuint ids[kOpenALChannelSources];
        al.alSourcePlayv(sourceIds(ids), ids);
    }
    mJustStarted = false;
    return AURAL_RESULT_OK;
}

// Takes the channel out of play and returns its sources to the pool. The resampler belongs to the
// channel and is released; the DSP being played is only disconnected.
AURAL_RESULT ChannelOpenAL::stopEx(bool first, bool, bool) {
    if (mHead) {
        mHead->setFinished(true, true);
        mHead->setActive(false);
        mHead->disconnectAllInternal(false, true);
    }
    if (mResampler) {
        mResampler->setFinished(true, true);
        mResampler->setActive(false);
        mResampler->release(true);
        mResampler = nullptr;
    }
    if (mWaveTable) {
        mWaveTable->setFinished(true, true);
        mWaveTable->setActive(false);
    }
    if (mDSP)
        mDSP->disconnectAllInternal(false, true);
    if (mSystem && mSystem->mDSPLock)
        OsCriticalSectionEnter(mSystem->mDSPLock);
    for (int k = 0; k < mSourceCount; ++k) {
        if (mVoices) {
            mVoices->al->alSourceStop(mSources[k]->source);
            // OpenAL accepts a change of AL_BUFFER only on a source that isn't playing or paused,
            // so the stop comes first. Setting 0 empties the queue, which frees the buffers for
            // the next play's first fill.
            mVoices->al->alSourcei(mSources[k]->source, AL_BUFFER, 0);
        }
        // From here another channel may claim the source, so it must already be silent and without
        // buffers.
        mSources[k]->inUse = 0;
        mSources[k] = nullptr;
    }
    mSourceCount = 0;
    if (mSystem && mSystem->mDSPLock)
        OsCriticalSectionLeave(mSystem->mDSPLock);
    return ChannelReal::stop(first, true);
}

AURAL_RESULT ChannelOpenAL::stop(bool first, bool reset) {
    return ChannelReal::stop(first, reset);
}

AURAL_RESULT ChannelOpenAL::setPaused(bool paused) {
    if (mHead)
        mHead->setActive(!paused);
    // Read before the base class is called below. Only a real change reaches the sources, because
    // alSourcePlayv on a source that is already playing would start its queue from the beginning.
    bool   was = (mFlags & CHANNELREAL_PAUSED) != 0;
    ALuint ids[kOpenALChannelSources];
    int    n = sourceIds(ids);
    if (n > 0 && mVoices && paused && !was)
        mVoices->al->alSourcePausev(n, ids);
    else if (n > 0 && mVoices && !paused && was)
        mVoices->al->alSourcePlayv(n, ids);
    return ChannelReal::setPaused(paused);
}

AURAL_RESULT ChannelOpenAL::setVolume(float volume) {
    // Without EAX the gain is also the route by which set3DOcclusion takes effect, as that
    // function calls back here at level 0.
    float v = hardwareGain(volume, !mVoices || mVoices->eaxLevel == 0, ownAttenuation());
    for (int k = 0; mVoices && k < mSourceCount; ++k)
        mVoices->al->alSourcef(mSources[k]->source, AL_GAIN, v);
    return AURAL_RESULT_OK;
}

// The blocks are rendered for the sound's default frequency, so OpenAL only needs the ratio to it:
// a sound of 22050 Hz set to 44100 with a group pitch of 1 gets pitch 2. A channel that plays a
// DSP has no sound and is left alone.
AURAL_RESULT ChannelOpenAL::setFrequency(float frequency) {
    if (!mSound || mSound->mDefaultFrequency <= 0 || !mVoices)
        return AURAL_RESULT_OK;
    ChannelGroupI* group = mParent ? mParent->mChannelGroup : nullptr;
    float          pitch = frequency * (group ? group->mEffectivePitch : 1.0f) / mSound->mDefaultFrequency;
    for (int k = 0; k < mSourceCount; ++k)
        mVoices->al->alSourcef(mSources[k]->source, AL_PITCH, pitch);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelOpenAL::setPan(float pan, float) {
    if (mSound && (mSound->mMode & AURAL_MODE_3D))
        return AURAL_RESULT_INVALID_PARAM;
    // Full pan is 30 degrees: -1 gives (-0.5, 0, -0.866), the front left point that start uses,
    // and 0 gives straight ahead. 3D sounds are refused above because their position comes from
    // set3DAttributes.
    float a = pan * 0.5235988f;
    for (int k = 0; mVoices && k < mSourceCount; ++k)
        mVoices->al->alSource3f(mSources[k]->source, AL_POSITION, sinf(a), 0.0f, -cosf(a));
    return AURAL_RESULT_OK;
}

// The EAX 5.0 source flags with bit 0x20 following the voice's 3D mode.
AURAL_RESULT ChannelOpenAL::speakerFlags(uint32_t* flags) {
    *flags = 0;
    // The first source is read so that its other flag bits survive when the callers write the
    // value to all sources. At least one source must be held, which both callers check beforehand.
    AURAL_RESULT result = eaxCall(false, &kEax5Source, kSourceFlags, mSources[0]->source, flags, sizeof(*flags));
    if (mMode & AURAL_MODE_3D)
        *flags |= 0x20;
    else
        *flags &= ~0x20u;
    return result;
}

AURAL_RESULT ChannelOpenAL::setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                                          float sr) {
    if (!mVoices || mVoices->eaxLevel != kEax5 || mSourceCount == 0)
        return ChannelReal::setSpeakerMix(fl, fr, c, lfe, bl, br, sl, sr);
    // Pairs of speaker number and level, the same eight for each source: fl 1.0 and c 0.5 become
    // {1, 0} and {2, -602}.
    SpeakerLevel pairs[8] = {{1, Millibels(fl)}, {2, Millibels(c)},  {3, Millibels(fr)}, {4, Millibels(sr)},
                             {5, Millibels(br)}, {7, Millibels(bl)}, {8, Millibels(sl)}, {9, Millibels(lfe)}};
    uint32_t     flags = 0;
    AURAL_RESULT result = speakerFlags(&flags);
    for (int k = 0; k < mSourceCount && result == AURAL_RESULT_OK; ++k) {
        result = eaxCall(true, &kEax5Source, kSourceFlags, mSources[k]->source, &flags, sizeof(flags));
        if (result == AURAL_RESULT_OK)
            result = eaxCall(true, &kEax5Source, kSpeakerLevels, mSources[k]->source, pairs, sizeof(pairs));
    }
    return result;
}

// EAX 5.0 only: source k takes levels[k] on the speaker; the other levels
// have no per-source speaker levels.
AURAL_RESULT ChannelOpenAL::setSpeakerLevels(int speaker, const float* levels, int count) {
    if (!mVoices || mVoices->eaxLevel != kEax5)
        return AURAL_RESULT_OK;
    // Maps the speaker index to the EAX speaker number. The first eight entries follow the
    // parameter order of setSpeakerMix and must agree with the numbers in its pairs.
    static const int32_t kSpeakerIds[11] = {1, 3, 2, 9, 7, 5, 8, 4, 1, 1, 6};
    if (!levels || speaker < 0 || speaker > 10)
        return AURAL_RESULT_INVALID_PARAM;
    // Levels beyond the sources held are ignored.
    if (count > mSourceCount)
        count = mSourceCount;
    if (count <= 0)
        return AURAL_RESULT_OK;
    uint32_t     flags = 0;
    AURAL_RESULT result = speakerFlags(&flags);
    for (int k = 0; k < count && result == AURAL_RESULT_OK; ++k) {
        SpeakerLevel pair = {kSpeakerIds[speaker], Millibels(levels[k])};
        result = eaxCall(true, &kEax5Source, kSourceFlags, mSources[k]->source, &flags, sizeof(flags));
        if (result == AURAL_RESULT_OK)
            result = eaxCall(true, &kEax5Source, kSpeakerLevels, mSources[k]->source, &pair, sizeof(pair));
    }
    return result;
}

// Converts the parent's position and velocity to OpenAL's frame and writes them to all sources,
// along with the distances that control OpenAL's rolloff.
AURAL_RESULT ChannelOpenAL::set3DAttributes() {
    if (!(mMode & AURAL_MODE_3D) || !mVoices || !mParent)
        return AURAL_RESULT_INVALID_PARAM;
    int          listeners = 0;
    AURAL_RESULT result = mSystem->get3DNumListeners(&listeners);
    if (result != AURAL_RESULT_OK)
        return result;
    // With any number of listeners but one, no single direction is right, so only the distance is
    // kept, on the z axis and without velocity.
    AURAL_VECTOR p = {0, 0, mParent->mDistance}, v = {0, 0, 0};
    if (listeners == 1) {
        p = mParent->mPosition3D;
        v = mParent->mVelocity3D;
    }
    bool rightHanded = (mSystem->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED) != 0;
    // OpenAL's axes are right-handed. Positions kept left-handed get their z negated, and the
    // listener's position below must be turned the same way or the direction between them would be
    // wrong.
    if (!rightHanded) {
        p.z = -p.z;
        v.z = -v.z;
    }
    float r = mParent->mMinDistance, m = mParent->mMaxDistance;
    if (ownAttenuation()) {
        r = m = 1.0f;
        // The listener in OpenAL's frame: where the output put it.
        AURAL_VECTOR lp = {0, 0, 0};
        if (listeners == 1) {
            lp = mSystem->mListeners[0].position;
            if (!rightHanded)
                lp.z = -lp.z;
        }
        AURAL_VECTOR d = {p.x - lp.x, p.y - lp.y, p.z - lp.z};
        float        len = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
        // The direction is kept and the distance becomes 1: with the listener at the origin, (0,
        // 0, -10) turns into (0, 0, -1). As r and m are 1 too, OpenAL adds no rolloff to the one
        // in the gain. A source exactly at the listener stays there, which avoids a division by
        // zero.
        p = len > 0 ? AURAL_VECTOR{lp.x + d.x / len, lp.y + d.y / len, lp.z + d.z / len} : lp;
        setVolume(mParent->mVolume);
    } else if (mParent->mConeInsideAngle < 360.0f || mParent->mConeOutsideAngle < 360.0f) {
        // The cone's share of the gain changes as the source or listener moves, so the gain is set
        // again with each update.
        setVolume(mParent->mVolume);
    }
    OpenALEntries& al = *mVoices->al;
    for (int k = 0; k < mSourceCount; ++k) {
        ALuint s = mSources[k]->source;
        al.alSource3f(s, AL_POSITION, p.x, p.y, p.z);
        al.alSource3f(s, AL_VELOCITY, v.x, v.y, v.z);
        al.alSourcef(s, AL_REFERENCE_DISTANCE, r);
        al.alSourcef(s, AL_MAX_DISTANCE, m);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelOpenAL::set3DMinMaxDistance() {
    if (!(mMode & AURAL_MODE_3D) || !mVoices || !mParent)
        return AURAL_RESULT_INVALID_PARAM;
    for (int k = 0; k < mSourceCount; ++k) {
        mVoices->al->alSourcef(mSources[k]->source, AL_REFERENCE_DISTANCE, mParent->mMinDistance);
        mVoices->al->alSourcef(mSources[k]->source, AL_MAX_DISTANCE, mParent->mMaxDistance);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelOpenAL::eaxCall(bool set, const void* guid, ALuint property, ALuint source, void* data,
                                    ALuint size) {
    if (!mVoices)
        return AURAL_RESULT_UNINITIALIZED;
    EAXSetProc proc = set ? mVoices->eaxSet : mVoices->eaxGet;
    if (!proc)
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    // Drops an error left by an earlier OpenAL call, which would otherwise be reported as a
    // failure of this one.
    mVoices->al->alGetError();
    ALenum error = proc(guid, property, source, data, size);
    // A failure can show in the return value or in OpenAL's error state, and either one counts.
    if (error == AL_NO_ERROR)
        error = mVoices->al->alGetError();
    return error == AL_NO_ERROR ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_DRIVER_CALL;
}

// Reads or writes the whole source record at the current level. record must have room for an
// Eax5Source. A read asks only the first source, since writes go to all of them; without sources
// it succeeds and leaves record untouched. A failed write may already have changed the earlier
// sources.
AURAL_RESULT ChannelOpenAL::eaxRecord(void* record, bool write) {
    int    level = mVoices ? mVoices->eaxLevel : 0;
    ALuint size = level == kEax5 ? 76 : level == kEax2 ? 52 : 72;
    if (mSourceCount == 0)
        return AURAL_RESULT_OK;
    if (!write)
        return eaxCall(false, &SourceSet(level), kEaxAllParameters, mSources[0]->source, record, size);
    for (int k = 0; k < mSourceCount; ++k) {
        AURAL_RESULT result = eaxCall(true, &SourceSet(level), kEaxAllParameters, mSources[k]->source, record, size);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelOpenAL::initEAX() {
    int level = mVoices ? mVoices->eaxLevel : 0;
    if (level == 0)
        return AURAL_RESULT_OK;
    Eax3Buffer defaults = DefaultRecord(level);
    for (int k = 0; k < mSourceCount; ++k) {
        ALuint       s = mSources[k]->source;
        AURAL_RESULT result = AURAL_RESULT_OK;
        if (level == kEax5) {
            // All speaker levels start at -10000, the same bottom that Millibels reaches for a
            // gain of 0, so none of an earlier user's levels remain.
            SpeakerLevel off[8] = {{1, -10000}, {2, -10000}, {3, -10000}, {4, -10000},
                                   {5, -10000}, {7, -10000}, {8, -10000}, {9, -10000}};
            GUID         slots[4] = {kEax5FxSlot[0], kNoSlot, kNoSlot, kNoSlot};
            Eax5Source   record = {defaults, 1.0f};
            result = eaxCall(true, &kEax5Source, kSpeakerLevels, s, off, sizeof(off));
            if (result == AURAL_RESULT_OK)
                result = eaxCall(true, &kEax5Source, kEax4ActiveSlots, s, slots, sizeof(slots));
            if (result == AURAL_RESULT_OK)
                result = eaxCall(true, &kEax5Source, kEaxAllParameters, s, &record, sizeof(record));
        } else if (level == kEax4) {
            GUID slots[2] = {kOpenALEax4Slot[0], kNoSlot};
            result = eaxCall(true, &kEax4Source, kEax4ActiveSlots, s, slots, sizeof(slots));
            if (result == AURAL_RESULT_OK)
                result = eaxCall(true, &kEax4Source, kEaxAllParameters, s, &defaults, sizeof(defaults));
        } else if (level == kEax3) {
            result = eaxCall(true, &kEax3Buffer, kEaxAllParameters, s, &defaults, sizeof(defaults));
        } else {
            // This record has its own field order, so the defaults built above can't be passed
            // here.
            Eax2Buffer r = {0, 0, 0, 0, 0.0f, 0, 0.0f, 0, 0.25f, 0.5f, 0, 1.0f, 0x7};
            result = eaxCall(true, &kEax2Buffer, kEaxAllParameters, s, &r, sizeof(r));
        }
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

// The active FX slots of an EAX 5.0 or 4.0 source from the instance bits of
// the channel's flags (0x8 instance 0, 0x10 1, 0x20 2, 0x40 3 on EAX 5.0).
AURAL_RESULT ChannelOpenAL::eaxSlots(unsigned int flags) {
    bool         eax5 = mVoices->eaxLevel == kEax5;
    const int    instances = eax5 ? 4 : 3;
    GUID         active[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
    int          used = 0;
    for (int i = 0; i < instances; ++i) {
        // Flags 0x18 select slots 0 and 1. With 0x38 the third bit finds both places taken, and
        // the call fails before any source has been changed.
        if (!(flags & (0x8u << i)))
            continue;
        if (used == 2)
            return AURAL_RESULT_UNSUPPORTED;
        active[used++] = eax5 ? kEax5FxSlot[i] : kOpenALEax4Slot[i];
    }
    if (used == 0)
        active[0] = eax5 ? kEax5FxSlot[0] : kOpenALEax4Slot[0];
    // The size covers four GUIDs of 16 bytes on EAX 5.0 and two on EAX 4.0; as at most two are
    // filled, nothing chosen is cut off.
    ALuint size = eax5 ? 64 : 32;
    for (int k = 0; k < mSourceCount; ++k) {
        AURAL_RESULT result =
            eaxCall(true, eax5 ? &kEax5Source : &kEax4Source, kEax4ActiveSlots, mSources[k]->source, active, size);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelOpenAL::reverbLevel(const void* record, int* level) const {
    if (!record)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mVoices)
        return AURAL_RESULT_UNINITIALIZED;
    *level = mVoices->eaxLevel;
    if (*level == 0)
        return (mMode & AURAL_MODE_2D) ? AURAL_RESULT_NEEDS_3D : AURAL_RESULT_UNSUPPORTED;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelOpenAL::setReverbProperties(const ReverbChannelProperties* properties) {
    int          level = 0;
    AURAL_RESULT check = reverbLevel(properties, &level);
    if (check != AURAL_RESULT_OK)
        return check;
    // The bits from 0x8 up select slots and are not part of the source record. This runs first so
    // that an unsupported choice leaves the record unchanged.
    if (level == kEax5 || level == kEax4) {
        AURAL_RESULT result = eaxSlots(properties->flags);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // The channel record carries the direct and room levels and the flags;
    // the rest of the source's record stays as it is.
    Eax5Source record = {};
    AURAL_RESULT result = eaxRecord(&record, false);
    if (result != AURAL_RESULT_OK)
        return result;
    if (level == kEax2) {
        Eax2Buffer* r = (Eax2Buffer*)&record;
        r->direct = properties->direct;
        r->room = properties->room;
        r->flags = properties->flags;
    } else {
        record.base.direct = properties->direct;
        record.base.room = properties->room;
        // Only the low three bits come from the caller: a record with 0x17 and properties with 0x5
        // give 0x15.
        record.base.flags = (record.base.flags & ~0x7u) | (properties->flags & 0x7u);
        if (level == kEax5)
            record.extra = 1.0f;
    }
    return eaxRecord(&record, true);
}

AURAL_RESULT ChannelOpenAL::getReverbProperties(ReverbChannelProperties* properties) {
    int          level = 0;
    AURAL_RESULT check = reverbLevel(properties, &level);
    if (check != AURAL_RESULT_OK)
        return check;
    // Starts as zeros, which is what the caller gets back when the channel holds no source.
    Eax5Source   record = {};
    AURAL_RESULT result = eaxRecord(&record, false);
    if (result != AURAL_RESULT_OK)
        return result;
    memset(properties, 0, sizeof(*properties));
    if (level == kEax2) {
        const Eax2Buffer* r = (const Eax2Buffer*)&record;
        properties->direct = r->direct;
        properties->room = r->room;
        properties->flags = r->flags;
        return AURAL_RESULT_OK;
    }
    properties->direct = record.base.direct;
    properties->room = record.base.room;
    properties->flags = level == kEax3 ? record.base.flags : record.base.flags & 0x7u;
    // EAX 3.0 has no slots to report, and without a source there is nothing to ask.
    if (level == kEax3 || mSourceCount == 0)
        return AURAL_RESULT_OK;
    bool eax5 = level == kEax5;
    GUID active[4] = {};
    result = eaxCall(false, eax5 ? &kEax5Source : &kEax4Source, kEax4ActiveSlots, mSources[0]->source, active,
                     eax5 ? 64 : 32);
    if (result != AURAL_RESULT_OK)
        return result;
    unsigned int bits = 0;
    // Two entries are enough because eaxSlots never fills more. Slots 0 and 2 give 0x8 and 0x20,
    // together 0x28.
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < (eax5 ? 4 : 3); ++i)
            if (!memcmp(&active[a], eax5 ? &kEax5FxSlot[i] : &kOpenALEax4Slot[i], sizeof(GUID)))
                bits |= 0x8u << i;
    properties->flags |= bits ? bits : 0x8u;
    return AURAL_RESULT_OK;
}

// Stores the occlusion in the parent, then applies it through the gain when there is no EAX, or
// else through the source record. setReverbProperties writes the same direct and room fields, so
// the later of the two calls decides them.
AURAL_RESULT ChannelOpenAL::set3DOcclusion(float direct, float reverb) {
    if (!mParent)
        return AURAL_RESULT_OK;
    mParent->mDirectOcclusion = direct;
    mParent->mReverbOcclusion = reverb;
    mParent->mDirectOcclusionInverse = 1.0f - direct;
    if (!mVoices || mVoices->eaxLevel == 0)
        return setVolume(mParent->mVolume);
    ChannelGroupI* group = mParent->mChannelGroup;
    int            D = Millibels((1.0f - direct) * (group ? group->mFactor1 : 1.0f));
    int            R = Millibels((1.0f - reverb) * (group ? group->mFactor2 : 1.0f));
    Eax5Source     record = {};
    AURAL_RESULT   result = eaxRecord(&record, false);
    if (result != AURAL_RESULT_OK)
        return result;
    if (mVoices->eaxLevel == kEax2) {
        Eax2Buffer* r = (Eax2Buffer*)&record;
        // The overall level gets a quarter of the loss and the high frequencies all of it, so an
        // occluded sound grows duller more than quieter. For direct 0.5 and a factor of 1, D is
        // -602 and the shift gives -151.
        r->direct = D >> 2;
        r->directHf = D;
        r->room = R;
    } else {
        record.base.direct = D >> 2;
        record.base.directHf = D;
        record.base.room = R;
    }
    return eaxRecord(&record, true);
}

}  // namespace Aural
