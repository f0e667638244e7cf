// Software channels and their 3D panner.
#include "External/Src/Aural/src/aural_channel_software.h"

#include <cmath>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dsp_fft.h"
#include "External/Src/Aural/src/aural_dsp_lowpass.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_speakerlevels.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// The cutoff that counts as fully open in updateDirectMix, where the filter is bypassed if nothing
// asks for less. It is fixed and does not follow the system's mixing rate.
static const float kNyquist = 22050.0f;

// The speakers whose rows a speaker mode's output has, in row order.
static int SpeakerRows(int mode, int* speakers) {
    // The index in each table is the row of the level matrix and the value is the speaker. In
    // quad, row 2 belongs to speaker 4, because centre and LFE have no row. Modes without a table
    // return 0 rows and leave the output array untouched.
    static const int kStereo[]   = {0, 1};
    static const int kQuad[]     = {0, 1, 4, 5};
    static const int kSurround[] = {0, 1, 2, 4, 5};
    static const int kFive[]     = {0, 1, 2, 3, 4, 5};
    static const int kSeven[]    = {0, 1, 2, 3, 4, 5, 6, 7};
    const int*       rows        = nullptr;
    int              count       = 0;
    switch (mode) {
    case AURAL_SPEAKERMODE_STEREO: rows = kStereo, count = 2; break;
    case AURAL_SPEAKERMODE_QUAD: rows = kQuad, count = 4; break;
    case AURAL_SPEAKERMODE_SURROUND: rows = kSurround, count = 5; break;
    case AURAL_SPEAKERMODE_5POINT1:
    case AURAL_SPEAKERMODE_PROLOGIC: rows = kFive, count = 6; break;
    case AURAL_SPEAKERMODE_7POINT1: rows = kSeven, count = 8; break;
    default: break;
    }
    for (int i = 0; i < count; ++i)
        speakers[i] = rows[i];
    return count;
}

// The angle of an earlier play must not lower the filter cutoff of a new one before update3DPan
// has computed its own.
AURAL_RESULT ChannelPanner3D::alloc() {
    mSourceAngle = 0.0f;
    return ChannelReal::alloc();
}

// Turns the parent's 3D position into a gain for each speaker and input channel, then applies
// frequency, levels and volume in that order. 2D voices and channels without a parent are left
// alone.
AURAL_RESULT ChannelPanner3D::update3DPan() {
    if (!(mMode & AURAL_MODE_3D) || !mParent)
        return AURAL_RESULT_OK;
    int channels = channelCount();
    if (channels <= 0)
        return AURAL_RESULT_INVALID_HANDLE;
    SystemI* system = mSystem;
    float    x = 0.0f, z = 0.0f;
    int      angle = 0;
    // Direction is only worked out for exactly one listener. Otherwise x and z stay 0, which
    // selects the even spread further down, and mSourceAngle keeps its previous value.
    if (system->mNumListeners == 1) {
        const Listener& listener = system->mListeners[0];
        AURAL_VECTOR    rel, forward, right;
        // A head-relative position is already given in the listener's own axes, so fixed forward
        // and right vectors replace the listener's.
        if (mMode & AURAL_MODE_3D_HEAD_RELATIVE) {
            rel     = mParent->mPosition3D;
            forward = AURAL_VECTOR{0, 0, 1};
            right   = AURAL_VECTOR{1, 0, 0};
        } else {
            rel     = AURAL_VECTOR{mParent->mPosition3D.x - listener.position.x,
                                   mParent->mPosition3D.y - listener.position.y,
                                   mParent->mPosition3D.z - listener.position.z};
            forward = listener.forward;
            right   = listener.right;
        }
        if (system->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED) {
            forward.z = -forward.z;
            rel.z     = -rel.z;
        }
        float d = sqrtf(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
        // A source exactly at the listener has no direction. The zero vector avoids a division by
        // zero and leads to the even spread.
        AURAL_VECTOR n = d > 0.0f ? AURAL_VECTOR{rel.x / d, rel.y / d, rel.z / d} : AURAL_VECTOR{0, 0, 0};
        x = n.x * right.x + n.y * right.y + n.z * right.z;
        z = n.x * forward.x + n.y * forward.y + n.z * forward.z;
        // The tolerance of 0.01 absorbs rounding in the dot products. Writing the tests as negated
        // ranges also rejects NaN, which would fail a plain comparison with either limit and slip
        // through.
        if (!(x >= -1.01f && x <= 1.01f) || !(z >= -1.01f && z <= 1.01f))
            return AURAL_RESULT_INVALID_VECTOR;
        angle        = SystemI::SpeakerAngleFromXY((int)(x * 256.0f), (int)(z * 256.0f));
        // acosf is undefined outside -1 to 1, and the check above lets 1.005 pass, hence the
        // clamp. The factor converts radians to degrees: z = 1 gives 0 straight ahead, z = 0 gives
        // 90, z = -1 gives 180.
        mSourceAngle = acosf(z < -1.0f ? -1.0f : z > 1.0f ? 1.0f : z) * 57.295776f;
    }
    // The parent's frequency is passed unscaled; setFrequency multiplies in the current 3D pitch,
    // so a changed pitch takes effect here.
    setFrequency(mParent->mFrequency);
    int mode = system->mSpeakerMode;
    if (mode != AURAL_SPEAKERMODE_RAW && mode != AURAL_SPEAKERMODE_MONO) {
        int panning = 0;
        // The number of speakers that take part in panning. The LFE is not counted, so 5.1 has 5.
        // It divides the gains of a centred source and limits the walk over speaker pairs.
        switch (mode) {
        case AURAL_SPEAKERMODE_STEREO: panning = 2; break;
        case AURAL_SPEAKERMODE_QUAD: panning = 4; break;
        case AURAL_SPEAKERMODE_SURROUND:
        case AURAL_SPEAKERMODE_5POINT1:
        case AURAL_SPEAKERMODE_PROLOGIC: panning = 5; break;
        default: panning = 7; break;
        }
        // Indexed by speaker first and input channel second. Inputs beyond 16 get no gains.
        float G[8][16] = {};
        // The LFE level comes from the parent's speaker mix and does not depend on direction.
        float lfe      = system->mSpeakers[3].active ? mParent->mSpeakerMix[3] : 0.0f;
        int   subs     = channels < 16 ? channels : 16;
        for (int i = 0; i < subs; ++i) {
            G[3][i] = lfe;
            // A source with no horizontal direction goes equally to the active speakers other than
            // the LFE. The gain is 1.414 divided by the count: 0.707 each in stereo, 0.354 in
            // quad.
            if (x == 0.0f && z == 0.0f) {
                static const int kRows[7] = {0, 1, 2, 4, 5, 6, 7};
                for (int r : kRows)
                    G[r][i] = system->mSpeakers[r].active ? 1.4142135f / (float)panning : 0.0f;
                continue;
            }
            int count = system->mNumSpeakerOrder;
            if (count == 1) {
                G[system->mSpeakerOrder[0]][i] = 1.0f;
                continue;
            }
            // Finds the two neighbouring speakers whose angles enclose the source. The walk relies
            // on mSpeakerOrder being sorted by rising angle. The last pair joins the last speaker
            // to the first, so the first one's angle is raised by 360 there, and a source angle
            // below the pair's start is raised likewise.
            for (int k = 0; k < count && k < panning; ++k) {
                int   A  = system->mSpeakerOrder[k];
                int   B  = system->mSpeakerOrder[(k + 1) % count];
                float aA = (float)system->mSpeakers[A].angle;
                float aB = (float)system->mSpeakers[B].angle + (k + 1 == count ? 360.0f : 0.0f);
                float a  = (float)angle;
                if (a < aA)
                    a += 360.0f;
                // Two speakers at the same angle enclose nothing, and using them would divide by
                // zero in the next step.
                if (aA == aB || !(aA <= a && a < aB))
                    continue;
                // Crossfades with constant power, as the squares of both gains add up to 1. With
                // speakers at 330 and 30 and a source at 10, the angles become 330, 390 and 370,
                // so r = 40 / 60 and the gains are 0.577 and 0.816.
                float r  = (a - aA) / (aB - aA);
                G[A][i]  = sqrtf(1.0f - r);
                G[B][i]  = sqrtf(r);
                break;
            }
        }
        // A single input needs only one gain per speaker, which setSpeakerMix takes directly. More
        // inputs are written one speaker row at a time, so that each input keeps its own gain.
        if (channels == 1) {
            setSpeakerMix(G[0][0], G[1][0], G[2][0], mParent->mSpeakerMix[3], G[4][0], G[5][0], G[6][0], G[7][0]);
        } else {
            // Pro Logic carries the surround image in two channels. Each input's gains are folded
            // into a left and a right level, and the centre, back and side gains are cleared so
            // they are not sent a second time.
            if (mode == AURAL_SPEAKERMODE_PROLOGIC) {
                for (int i = 0; i < subs; ++i) {
                    float levels[16] = {};
                    int   columns    = 0;
                    speakerGainsToLevels(G[0][i], G[1][i], G[2][i], G[3][i], G[4][i], G[5][i], G[6][i], G[7][i],
                                         mode, 1, 0, levels, &columns);
                    G[0][i] = levels[0];
                    G[1][i] = levels[1];
                    G[2][i] = G[4][i] = G[5][i] = G[6][i] = G[7][i] = 0.0f;
                }
            }
            int speakers[8];
            int rows = SpeakerRows(mode, speakers);
            for (int r = 0; r < rows; ++r)
                setSpeakerLevels(speakers[r], G[speakers[r]], subs);
        }
    }
    // A silenced channel gets volume 0 in the mix while the parent's own volume is kept, so the
    // next update after the silence ends restores it.
    return setVolume((mParent->mFlags & CHANNELI_SILENCED) ? 0.0f : mParent->mVolume);
}

DSPI* ChannelSoftware::groupHead() const {
    return mParent && mParent->mChannelGroup ? mParent->mChannelGroup->mHeadUnit : nullptr;
}

// Tells the level conversion how to read the sound's channels. Bit 0x10000000 gives 1 and wins if
// both bits are set; without a sound or either bit the result is 0.
int ChannelSoftware::speakerMap() const {
    if (!mSound)
        return 0;
    unsigned int mask = mSound->mChannelMask;
    return (mask & 0x10000000u) ? 1 : (mask & 0x20000000u) ? 2 : 0;
}

// Builds the units that live as long as the channel. The head and the wave table use storage
// inside this object, while the optional filter is created by the system. On failure the units
// made so far stay in their members, where close releases them.
AURAL_RESULT ChannelSoftware::createUnits(SystemI* system, int waveChannels, int waveFormat) {
    DSPDescription head = DSPDescription();
    StrCopy(head.name, "Aural Channel DSPHead Unit");
    head.version = 0x00010100;
    head.format  = 5;
    DSPI* unit   = &mHeadStorage;
    AURAL_RESULT result = DSPUnitCreate(system, &head, &unit);
    if (result != AURAL_RESULT_OK)
        return result;
    mHead = unit;
    // Without either flag mFilter stays null. The chain then links the wave table straight to the
    // head, and updateDirectMix turns occlusion into plain gain.
    if (system->mInitFlags & (SYSTEM_INIT_OCCLUSION_LOWPASS | SYSTEM_INIT_HRTF_LOWPASS)) {
        result = system->createDSPByType(DSP_TYPE_LOWPASS_SIMPLE, &mFilter);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    DSPDescription wave = DSPDescription();
    StrCopy(wave.name, "Aural WaveTable Unit");
    wave.version      = 0x00010100;
    wave.channels     = waveChannels;
    wave.format       = waveFormat;
    wave.category     = DSP_CATEGORY_WAVETABLE;
    wave.type         = DSP_CATEGORY_WAVETABLE;
    wave.setPosition  = DSPWaveTable::setPositionCallback;
    wave.setParameter = DSPWaveTable::parameterCallback;
    wave.getParameter = DSPWaveTable::getParameterCallback;
    unit              = &mWaveTableStorage;
    result            = DSPUnitCreate(system, &wave, &unit);
    if (result != AURAL_RESULT_OK)
        return result;
    mWaveTable           = &mWaveTableStorage;
    // The wave table needs the way back to its channel, as its callbacks work on the unit.
    mWaveTable->mChannel = this;
    return AURAL_RESULT_OK;
}

// A resampler is made for each played unit, not once per channel. DSPUnitCreate gets a null
// pointer instead of member storage, which is why stopEx and close release this unit with true.
AURAL_RESULT ChannelSoftware::createResampler() {
    DSPDescription description = DSPDescription();
    StrCopy(description.name, "Aural Resampler Unit");
    description.version  = 0x00010100;
    description.category = DSP_CATEGORY_RESAMPLER;
    description.type     = DSP_CATEGORY_RESAMPLER;
    DSPI*        unit    = nullptr;
    AURAL_RESULT result  = DSPUnitCreate(mSystem, &description, &unit);
    if (result != AURAL_RESULT_OK)
        return result;
    mResampler                 = (DSPResamplerUnit*)unit;
    DSPI* head                 = groupHead();
    // Uses the rate of the group the channel plays into, and the system's rate when there is no
    // group head.
    mResampler->mReferenceRate = head ? (int)head->mDefaultFrequency : mSystem->mSoftwareRate;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelSoftware::init(int index, SystemI* system, Output* output, DSPI* groupHeadUnit) {
    AURAL_RESULT result = ChannelPanner3D::init(index, system, output, groupHeadUnit);
    if (result != AURAL_RESULT_OK)
        return result;
    // The wave table produces the channel count and format that the group head expects, so both
    // are taken from it.
    result = createUnits(system, groupHeadUnit ? groupHeadUnit->mDescription.channels : 0,
                         groupHeadUnit ? groupHeadUnit->mDescription.format : 5);
    if (result != AURAL_RESULT_OK)
        return result;
    // Both units begin as finished because nothing plays yet. The alloc methods clear this when a
    // play is prepared.
    mHead->setFinished(true, true);
    mWaveTable->setFinished(true, true);
    mWaveTable->mReferenceRate = groupHeadUnit ? (int)groupHeadUnit->mDefaultFrequency : system->mSoftwareRate;
    mMinFrequency              = -mMaxFrequency;
    return AURAL_RESULT_OK;
}

// Cuts the link to the old group before linking to the new one, so the voice is not mixed into
// both.
AURAL_RESULT ChannelSoftware::setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) {
    if (oldGroup == newGroup || !mHead)
        return AURAL_RESULT_OK;
    if (oldGroup && oldGroup->mHeadUnit)
        oldGroup->mHeadUnit->disconnectFrom(mHead);
    if (!newGroup || !newGroup->mHeadUnit)
        return AURAL_RESULT_OK;
    DSPConnectionI* connection = nullptr;
    AURAL_RESULT    result     = newGroup->mHeadUnit->addInputQueued(mHead, false, mGroupConnection, &connection);
    // Volume and speaker levels are written through this connection, so it has to follow the voice
    // to its new group. It is replaced only if the link was made.
    if (result == AURAL_RESULT_OK)
        mGroupConnection = connection;
    return result;
}

// Units in member storage are released with false, and the separately created resampler and filter
// with true. All pointers are cleared afterwards, so a second close finds nothing left to release.
AURAL_RESULT ChannelSoftware::close() {
    AURAL_RESULT result = ChannelPanner3D::close();
    if (mWaveTable)
        mWaveTable->release(false);
    if (mHead)
        mHead->release(false);
    if (mResampler)
        mResampler->release(true);
    if (mFilter)
        mFilter->release(true);
    mWaveTable = nullptr;
    mHead      = nullptr;
    mResampler = nullptr;
    mFilter    = nullptr;
    return result;
}

// The pointer is cleared first so that, without a group head, the volume and level methods see
// null and skip their writes rather than use the connection of an earlier play.
void ChannelSoftware::connectGroup() {
    DSPI* head = groupHead();
    mGroupConnection = nullptr;
    if (head)
        head->addInputQueued(mHead, false, nullptr, &mGroupConnection);
}

// Prepares the channel to play a sound. The chain runs from the wave table through the optional
// filter into the head and on to the group head. Old links are dropped first, reverb sends are
// added, and the units are left inactive until start.
AURAL_RESULT ChannelSoftware::alloc() {
    AURAL_RESULT result = ChannelPanner3D::alloc();
    if (result != AURAL_RESULT_OK)
        return result;
    if (!mWaveTable || !mHead)
        return AURAL_RESULT_INTERNAL;
    mHead->disconnectAll(true, true);
    if (mFilter)
        mFilter->disconnectAll(true, true);
    mWaveTable->disconnectAll(true, true);
    // Compressed samples are refused here, after the old links are gone and before new ones are
    // made.
    if (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE)
        return AURAL_RESULT_FORMAT;
    connectGroup();
    if (mFilter) {
        mHead->addInputQueued(mFilter, false, nullptr, nullptr);
        mFilter->addInputQueued(mWaveTable, false, nullptr, nullptr);
    } else {
        mHead->addInputQueued(mWaveTable, false, nullptr, nullptr);
    }
    // The tail is the unit the reverbs take their input from. With the wave table as tail the
    // sends branch off before the filter, so direct occlusion and the angle cutoff do not dull the
    // reverb. With the flag set they branch off after it.
    mTail  = (mSystem->mInitFlags & SYSTEM_INIT_REVERB_FROM_HEAD) ? mHead : (DSPI*)mWaveTable;
    result = connectReverbs(mTail);
    if (result != AURAL_RESULT_OK)
        return result;
    // Takes over the sound's own loop through the base class. The loop points of an empty sound
    // may be rejected, and that error is dropped so that a sound of length 0 can still be
    // allocated.
    result = mSound ? ChannelReal::setLoopPoints(mSound->mLoopStart, mSound->mLoopLength) : AURAL_RESULT_OK;
    if (result != AURAL_RESULT_OK && mSound && mSound->mLength == 0)
        result = AURAL_RESULT_OK;
    if (result != AURAL_RESULT_OK)
        return result;
    mMinFrequency             = -mMaxFrequency;
    // The wave table is reused between plays, so position, speed, clocks and direction must all be
    // reset. Start and end clocks set earlier are lost here, and setDelay copies them in again.
    mWaveTable->mPosition     = 0;
    mWaveTable->mSpeed        = 0;
    mWaveTable->mStartClock   = 0;
    mWaveTable->mEndClock     = 0;
    mWaveTable->mDirection    = 0;
    mWaveTable->mChannel      = this;
    mWaveTable->mSound        = mSound;
    DSPI* units[3]            = {mHead, mFilter, mWaveTable};
    for (DSPI* unit : units) {
        if (!unit)
            continue;
        unit->setFinished(false, false);
        unit->setActive(false);
    }
    return AURAL_RESULT_OK;
}

// Prepares the channel to play a unit instead of a sound. The resampler takes the wave table's
// place, and the chain is played unit, resampler, head, group head. The filter is unlinked and not
// put back, so it does not affect such a play.
AURAL_RESULT ChannelSoftware::allocDSP(DSPI* dsp) {
    AURAL_RESULT result = ChannelPanner3D::alloc();
    if (result != AURAL_RESULT_OK)
        return result;
    if (!dsp || !mHead)
        return AURAL_RESULT_INVALID_PARAM;
    result = createResampler();
    if (result != AURAL_RESULT_OK)
        return result;
    // A played unit cannot run backwards: setFrequency clamps negative values to 0 with this
    // bound. The other alloc restores the full range for sounds.
    mMinFrequency = 0.0f;
    mHead->disconnectAll(true, true);
    if (mFilter)
        mFilter->disconnectAll(true, true);
    mWaveTable->disconnectAll(true, true);
    mHead->addInputQueued(mResampler, false, nullptr, nullptr);
    mResampler->addInputQueued(dsp, false, nullptr, nullptr);
    connectGroup();
    mTail                    = (mSystem->mInitFlags & SYSTEM_INIT_REVERB_FROM_HEAD) ? mHead : (DSPI*)mResampler;
    result                   = connectReverbs(mTail);
    if (result != AURAL_RESULT_OK)
        return result;
    // The resampler works on its own copies of length, loop and mode, so they are handed over
    // before it runs.
    mResampler->mLength      = mLength;
    mResampler->mLoopStart   = mLoopStart;
    mResampler->mLoopLength  = mLoopLength;
    mResampler->mLoopCount   = mLoopCount;
    mResampler->mMode        = mMode;
    mResampler->mStartClock  = 0;
    mResampler->mEndClock    = 0;
    mWaveTable->mSound       = nullptr;
    DSPI* units[3]           = {mHead, mResampler, dsp};
    for (DSPI* u : units) {
        u->setFinished(false, false);
        u->setActive(false);
    }
    return AURAL_RESULT_OK;
}

// Activates the sources but leaves out the head, because start decides on that from the paused
// flag.
void ChannelSoftware::activateChain() {
    if (mSound && mWaveTable)
        mWaveTable->setActive(true);
    if (mResampler)
        mResampler->setActive(true);
    if (mFilter)
        mFilter->setActive(true);
    if (mDSP)
        mDSP->setActive(true);
}

// A voice started while paused keeps its head inactive. The tail is switched off after
// activateChain, which would otherwise turn it on again. setPaused(false) later activates both.
AURAL_RESULT ChannelSoftware::start() {
    activateChain();
    if (mFlags & CHANNELREAL_PAUSED) {
        if (mTail)
            mTail->setActive(false);
    } else if (mHead) {
        mHead->setActive(true);
    }
    return AURAL_RESULT_OK;
}

// Takes the chain apart. The reset argument is ignored and the base class is always told to reset.
// The tail argument only affects how the head is finished.
AURAL_RESULT ChannelSoftware::stopEx(bool first, bool, bool tail) {
    if (mHead) {
        mHead->setFinished(true, tail);
        mHead->setActive(false);
        mHead->disconnectAll(false, true);
    }
    mGroupConnection = nullptr;
    // The resampler belongs to one play and ends with it. allocDSP creates the next one.
    if (mResampler) {
        mResampler->setFinished(true, false);
        mResampler->setActive(false);
        mResampler->release(true);
        mResampler = nullptr;
    }
    if (mWaveTable) {
        // At once: the voice is free for the next play of the same update.
        mWaveTable->setFinished(true, true);
        mWaveTable->setActive(false);
        mWaveTable->disconnectAll(false, true);
        mWaveTable->mFlags &= ~DSP_FLAG_EXECUTED;
    }
    // The played unit is only unlinked, not released, since this channel did not create it.
    if (mDSP)
        mDSP->disconnectAll(false, true);
    // The links themselves are already cut above, but the reverbs still hold them in their channel
    // records. connectReverbs skips a reverb with a recorded connection, so without this the next
    // play would get no sends.
    forgetReverbSends();
    mTail = nullptr;
    return ChannelReal::stop(first, true);
}

AURAL_RESULT ChannelSoftware::stop(bool first, bool reset) {
    return stopEx(first, reset, false);
}

// The tail is switched along with the head because reverbs pull from it directly. Pausing only the
// head would leave the voice sounding in the reverb.
AURAL_RESULT ChannelSoftware::setPaused(bool paused) {
    if (mHead)
        mHead->setActive(!paused);
    if (mTail)
        mTail->setActive(!paused);
    return ChannelPanner3D::setPaused(paused);
}

// Sets the level of the link to the group head, the dry path, as the product of the volumes that
// apply to the voice. Without a group connection there is nothing to set and the call succeeds.
AURAL_RESULT ChannelSoftware::updateDirectMix(float volume) {
    if (!mParent || !mGroupConnection)
        return AURAL_RESULT_OK;
    ChannelGroupI* group = mParent->mChannelGroup;
    float gain = volume * mParent->mFadeVolume * mParent->mReverbDirectGain * mParent->m3DVolume *
                 (group ? group->mEffectiveVolume : 1.0f) * mParent->mConeVolume;
    if (mSound && mSound->mSoundGroup)
        gain *= mSound->mSoundGroup->mVolume;
    // What occlusion lets through, from 1 for unobstructed to 0 for fully blocked. It lowers the
    // filter's cutoff if there is a filter, and otherwise scales the gain.
    float direct = (group ? group->mFactor1 : 1.0f) * mParent->mDirectOcclusionInverse;
    if (mFilter) {
        float cutoff = kNyquist;
        if (mSystem->mInitFlags & SYSTEM_INIT_HRTF_LOWPASS) {
            // The limits are full cone angles, so they are halved to compare with the angle off
            // the forward axis. Between them the cutoff falls in a straight line from 22050 to F.
            // With limits 180 and 360 and F = 4000, a source at 135 degrees gets 4000 + 0.5 *
            // 18050 = 13025. The tests on both ends guarantee that M - m is not zero when it
            // divides.
            float s  = mSourceAngle > 180.0f ? 360.0f - mSourceAngle : mSourceAngle;
            float m  = mSystem->mLowpassMinAngle * 0.5f, M = mSystem->mLowpassMaxAngle * 0.5f;
            float F  = mSystem->mLowpassFrequency;
            cutoff   = s <= m ? kNyquist : s >= M ? F : F + (1.0f - (s - m) / (M - m)) * (kNyquist - F);
        }
        // With nothing to remove the filter is bypassed, and it must be switched back on as soon
        // as either cause lowers the cutoff.
        if (direct >= 1.0f && cutoff >= kNyquist) {
            mFilter->setBypass(true);
        } else {
            mFilter->setBypass(false);
            // Squaring makes the cutoff drop faster than the level: direct = 0.5 gives 5512.5. The
            // lower of the two cutoffs wins.
            float occluded = direct * direct * kNyquist;
            mFilter->setParameter(0, cutoff < occluded ? cutoff : occluded);
        }
    } else {
        gain *= direct;
    }
    return mGroupConnection->setMix(gain);
}

// Each reverb a volume change reaches: the global one, the system 3D one
// and the user 3D reverbs with a unit of their own (blended ones are heard
// through the system 3D reverb).
template <typename F>
static AURAL_RESULT EachOwnUserReverb(SystemI* system, F f) {
    // The list is circular with its head inside the system, so reaching the head again ends the
    // walk. The first failing call stops it and its result is returned.
    for (LinkedListNode* node = system->mReverbs.next; node && node != &system->mReverbs; node = node->next) {
        ReverbI* reverb = (ReverbI*)node->owner;
        if (reverb->mMode != REVERB_MODE_OWN)
            continue;
        AURAL_RESULT result = f(reverb);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

// Applies a volume to the dry path first and then to the reverb sends. Only subchannel 0 sets the
// mix; for the others the call succeeds without effect.
AURAL_RESULT ChannelSoftware::setVolume(float volume) {
    if (mSubChannelIndex != 0)
        return AURAL_RESULT_OK;
    AURAL_RESULT result = updateDirectMix(volume);
    if (result != AURAL_RESULT_OK)
        return result;
    ReverbI* system[2] = {mSystem->mReverbGlobal, mSystem->mReverb3D};
    for (ReverbI* reverb : system) {
        if (!reverb)
            continue;
        result = updateReverbMix(reverb, volume);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return EachOwnUserReverb(mSystem, [&](ReverbI* r) { return updateReverbMix(r, volume); });
}

// Sets how much of the voice each instance of a reverb receives. The cone volume and the direct
// reverb gain are left out, as they shape only the dry path.
AURAL_RESULT ChannelSoftware::updateReverbMix(ReverbI* reverb, float volume) {
    if (!reverb)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mParent)
        return AURAL_RESULT_OK;
    const int      index  = mParent->mIndex;
    ChannelGroupI* group  = mParent->mChannelGroup;
    const bool     is3D   = (mMode & AURAL_MODE_3D) != 0;
    const float    groupV = group ? group->mEffectiveVolume : 1.0f;
    const float    soundV = mSound && mSound->mSoundGroup ? mSound->mSoundGroup->mVolume : 1.0f;
    for (int i = 0; i < ReverbI::kInstances; ++i) {
        if (!reverb->mInstance[i].dsp)
            continue;
        ReverbChannelRecord record     = {};
        DSPConnectionI*     connection = nullptr;
        AURAL_RESULT        result     = reverb->getChannelProperties(i, index, &record, &connection);
        if (result != AURAL_RESULT_OK)
            return result;
        if (!connection)
            return AURAL_RESULT_OK;
        // Room is in hundredths of a decibel: 0 gives 1.0, -600 about 0.5 and -2000 gives 0.1.
        float g = powf(10.0f, (float)record.room * 0.0005f);
        // A user reverb is also scaled by its own level or the channel's presence in it, whichever
        // is larger. The global and system 3D reverbs are not.
        if (reverb != mSystem->mReverbGlobal && reverb != mSystem->mReverb3D) {
            float presence = 0.0f;
            reverb->getChannelPresence(0, index, &presence);
            g *= reverb->mLevel > presence ? reverb->mLevel : presence;
        }
        float f      = (1.0f - mParent->mReverbOcclusion) * (group ? group->mFactor2 : 1.0f);
        float wet3D  = g * f * mParent->mFadeVolume * mParent->m3DVolume * groupV * volume * soundV;
        float level  = 0.0f;
        // 2D voices are heard only in the global reverb. A 3D voice goes to the global reverb only
        // while the system's reverb flag is off; once it is on, the 3D reverbs carry the voice and
        // the global send is set to 0, which prevents doubled reverb.
        if (reverb == mSystem->mReverbGlobal) {
            bool inUse = false;
            mSystem->getReverbFlag(&inUse);
            level = is3D ? (inUse ? 0.0f : wet3D) : g * groupV * volume;
        } else {
            level = is3D ? wet3D : 0.0f;
        }
        result = connection->setMix(level);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

// Links the given unit to the reverbs as an extra input: to the global one in each of its
// instances, to the others in instance 0. It can be repeated, because a reverb that already
// records a connection for this channel is skipped.
AURAL_RESULT ChannelSoftware::connectReverbs(DSPI* unit) {
    if (!unit || !mParent)
        return AURAL_RESULT_OK;
    const int index   = mParent->mIndex;
    auto      connect = [&](ReverbI* reverb, int instance) -> AURAL_RESULT {
        DSPI*           dsp      = reverb ? reverb->mInstance[instance].dsp : nullptr;
        DSPConnectionI* existing = nullptr;
        if (!dsp || reverb->getChannelProperties(instance, index, nullptr, &existing) != AURAL_RESULT_OK ||
            existing)
            return AURAL_RESULT_OK;
        DSPConnectionI* send   = nullptr;
        AURAL_RESULT    result = dsp->addInputQueued(unit, false, nullptr, &send);
        if (result != AURAL_RESULT_OK)
            return result;
        // The record must hold the new connection, since updateReverbMix finds the send through it
        // and a later call recognises it as already linked. The level itself is not set here.
        reverb->setChannelProperties(instance, index, nullptr, send);
        reverb->setChannelPresence(instance, index, 1.0f);
        return AURAL_RESULT_OK;
    };
    for (int i = 0; i < ReverbI::kInstances; ++i) {
        AURAL_RESULT result = connect(mSystem->mReverbGlobal, i);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    AURAL_RESULT result = connect(mSystem->mReverb3D, 0);
    if (result != AURAL_RESULT_OK)
        return result;
    for (LinkedListNode* node = mSystem->mReverbs.next; node && node != &mSystem->mReverbs; node = node->next) {
        result = connect((ReverbI*)node->owner, 0);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

// Covers the user reverbs whatever their mode, matching connectReverbs, which links them without
// looking at the mode.
void ChannelSoftware::forgetReverbSends() {
    if (!mParent || !mSystem)
        return;
    ReverbI* system[2] = {mSystem->mReverbGlobal, mSystem->mReverb3D};
    for (ReverbI* reverb : system)
        if (reverb)
            reverb->forgetChannelSends(mParent->mIndex);
    for (LinkedListNode* node = mSystem->mReverbs.next; node && node != &mSystem->mReverbs; node = node->next)
        ((ReverbI*)node->owner)->forgetChannelSends(mParent->mIndex);
}

// Applies the 3D and group pitch first and clamps the product, so the limits hold for the rate
// actually played. A resampler takes precedence, as it exists only while a unit is played.
AURAL_RESULT ChannelSoftware::setFrequency(float frequency) {
    if (!mParent)
        return AURAL_RESULT_OK;
    ChannelGroupI* group = mParent->mChannelGroup;
    float f = frequency * mParent->m3DPitch * (group ? group->mEffectivePitch : 1.0f);
    f       = f < mMinFrequency ? mMinFrequency : f > mMaxFrequency ? mMaxFrequency : f;
    if (mResampler)
        return mResampler->setFrequency(f);
    return mWaveTable ? mWaveTable->setFrequency(f) : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelSoftware::setPan(float pan, float) {
    int channels = channelCount();
    if (channels <= 0)
        return AURAL_RESULT_INVALID_HANDLE;
    // Maps pan from -1..1 to 0..1. A mono source is panned with constant power: pan 0 gives 0.707
    // on both sides.
    float e = (pan + 1.0f) * 0.5f;
    if (channels == 1)
        return setSpeakerMix(sqrtf(1.0f - e), sqrtf(e), 0, 0, 0, 0, 0, 0);
    // For several channels pan works as a balance: the near side stays at full level and only the
    // far side drops. Pan 0.5 gives e = 0.75, so left is 0.5 and right 1.
    float left  = e > 0.5f ? 2.0f * (1.0f - e) : 1.0f;
    float right = e > 0.5f ? 1.0f : 2.0f * e;
    bool  mono  = mSound && (mSound->mChannelMask & 0x10000000u);
    if (channels == 2 && !mono)
        return setSpeakerMix(left, right, 0, 0, 0, 0, 0, 0);
    // Left and right gains are repeated for the back and side speakers, while centre and LFE stay
    // at full level.
    return setSpeakerMix(left, right, 1, 1, left, right, left, right);
}

// Hands the parent's start and end clocks to the unit that produces the samples. It has to run
// after an alloc, which sets these clocks to 0.
AURAL_RESULT ChannelSoftware::setDelay() {
    if (!mParent)
        return AURAL_RESULT_OK;
    if (mWaveTable) {
        mWaveTable->mStartClock = mParent->mStartClock;
        mWaveTable->mEndClock   = mParent->mEndClock;
    }
    if (mResampler) {
        mResampler->mStartClock = mParent->mStartClock;
        mResampler->mEndClock   = mParent->mEndClock;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelSoftware::setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl,
                                            float sr) {
    if (mSubChannelIndex != 0)
        return AURAL_RESULT_OK;
    int channels = channelCount();
    if (channels <= 0)
        return AURAL_RESULT_INVALID_HANDLE;
    // Room for 16 rows of 16 columns, which is why the input count is capped at 16.
    float levels[256];
    int   columns = 0;
    int   n       = channels < 16 ? channels : 16;
    speakerGainsToLevels(fl, fr, c, lfe, bl, br, sl, sr, mSystem->mSpeakerMode, n, speakerMap(), levels, &columns);
    if (columns <= 0 || !mGroupConnection)
        return AURAL_RESULT_OK;
    return mGroupConnection->setLevels(levels, columns);
}

AURAL_RESULT ChannelSoftware::setSpeakerLevels(int speaker, const float* levels, int count) {
    if (mSubChannelIndex != 0 || !mGroupConnection || !levels)
        return AURAL_RESULT_OK;
    int speakers[8];
    int rows = SpeakerRows(mSystem->mSpeakerMode, speakers);
    int row  = speaker;
    // Translates the speaker number into a matrix row, for example speaker 4 into row 2 in quad.
    // In modes without a table the number is used as the row.
    for (int r = 0; r < rows; ++r)
        if (speakers[r] == speaker)
            row = r;
    if (row < 0 || row >= mGroupConnection->mRows || row >= 16)
        return AURAL_RESULT_INVALID_SPEAKER;
    // The connection takes its levels as a whole matrix, so the present one is read, one row is
    // changed and all of it is written back. Rows are 16 floats apart regardless of how many
    // inputs are in use.
    float matrix[16 * 16];
    mGroupConnection->getLevels(matrix, 16);
    for (int i = 0; i < count && i < 16; ++i)
        matrix[row * 16 + i] = levels[i] * (mParent ? mParent->mInputMix[i] : 1.0f);
    return mGroupConnection->setLevels(matrix, 16);
}

// Converts the position to samples, checks it against the sound and passes it to the unit that
// plays. A channel with neither a sound nor a resampler has no rate to convert with and fails.
AURAL_RESULT ChannelSoftware::setPosition(unsigned int position, AURAL_TIMEUNIT unit) {
    if (mSubChannelIndex != 0)
        return AURAL_RESULT_OK;
    if (unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_PCMBYTES)
        return AURAL_RESULT_FORMAT;
    float frequency = 0;
    int   channels = 0, format = AURAL_FORMAT_PCMFLOAT;
    if (mSound) {
        frequency = mSound->mDefaultFrequency;
        channels  = mSound->mChannels;
        format    = mSound->mFormat;
    } else if (mResampler) {
        frequency = mResampler->mFrequency;
        channels  = mResampler->mRingChannels;
    } else {
        return AURAL_RESULT_INVALID_HANDLE;
    }
    unsigned int samples = position;
    // For example, 1500 ms at 44100 Hz is sample 66150.
    if (unit == AURAL_TIMEUNIT_MS)
        samples = (unsigned int)((double)position * frequency * 0.001);
    else if (unit == AURAL_TIMEUNIT_PCMBYTES && BytesToSamples(position, &samples, channels, format) != AURAL_RESULT_OK)
        return AURAL_RESULT_INVALID_PARAM;
    if (mSound) {
        // The last valid sample: the end of the sound without a loop, the end of the loop with
        // one, since playback would not reach anything behind it. An empty sound makes the
        // subtraction wrap around, so its length is tested before the result is used.
        uint64_t last = (mMode & AURAL_MODE_LOOP_OFF) ? (uint64_t)mSound->mLength - 1
                                                      : (uint64_t)mLoopStart + mLoopLength - 1;
        if (mSound->mLength == 0 || samples > last)
            return AURAL_RESULT_INVALID_PARAM;
    }
    mPosition = samples;
    if (mResampler)
        return mResampler->setPosition(samples, true);
    return mWaveTable ? mWaveTable->DSPI::setPosition(samples, false) : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelSoftware::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    if (!mWaveTable && !mResampler)
        return AURAL_RESULT_INVALID_HANDLE;
    // The wave table keeps a fixed-point position with whole samples in the upper 32 bits. Copying
    // it here brings mPosition up to date before the base class converts it.
    if (mSound && mWaveTable)
        mPosition = (unsigned int)(mWaveTable->mPosition >> 32);
    // For a sound with a sentence, this unit asks for the place within the sentence. The unit
    // tested next asks for the index of the subsound at that place: at place 2 of a sentence 5, 3,
    // 9 the two answers are 2 and 9.
    if (unit == 0x80000) {
        if (!position)
            return AURAL_RESULT_INVALID_PARAM;
        if (!mSound || !mSound->mSentence)
            return AURAL_RESULT_INVALID_PARAM;
        *position = (unsigned int)mSubSoundIndex;
        return AURAL_RESULT_OK;
    }
    if (unit == 0x100000) {
        if (!position)
            return AURAL_RESULT_INVALID_PARAM;
        if (!mSound || !mSound->mSentence || mSubSoundIndex < 0 || mSubSoundIndex >= mSound->mSentenceCount)
            return AURAL_RESULT_INVALID_PARAM;
        *position = (unsigned int)mSound->mSentence[mSubSoundIndex].index;
        return AURAL_RESULT_OK;
    }
    if (!mSound && mResampler && position) {
        if (unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCMBYTES)
            return AURAL_RESULT_FORMAT;
        *position = mPosition;
        return AURAL_RESULT_OK;
    }
    return ChannelPanner3D::getPosition(position, unit);
}

AURAL_RESULT ChannelSoftware::set3DOcclusion(float direct, float reverb) {
    if (mSubChannelIndex != 0 || !mParent)
        return AURAL_RESULT_OK;
    // The values are kept in the parent, so later volume changes go on applying them. The inverse
    // is stored as well because the dry mix multiplies by it: occlusion 0.25 leaves 0.75.
    mParent->mDirectOcclusion        = direct;
    mParent->mReverbOcclusion        = reverb;
    mParent->mDirectOcclusionInverse = 1.0f - direct;
    AURAL_RESULT result              = updateDirectMix(mParent->mVolume);
    if (result != AURAL_RESULT_OK)
        return result;
    return EachOwnUserReverb(mSystem, [&](ReverbI* r) { return updateReverbMix(r, mParent->mVolume); });
}

// The instance a channel record names by its flags.
static int ReverbInstance(unsigned int flags) {
    // The lowest set bit decides, so 0x30 gives instance 1. Without any of the three bits it is
    // instance 0.
    return (flags & 0x10) ? 1 : (flags & 0x20) ? 2 : (flags & 0x40) ? 3 : 0;
}

// Stores the record for the channel in one instance of a reverb, connects
// the sends when that instance has a unit the channel does not reach yet,
// and sets the send levels.
AURAL_RESULT ChannelSoftware::sendTo(ReverbI* reverb, int instance, const ReverbChannelProperties* properties) {
    if (!reverb)
        return AURAL_RESULT_OK;
    const int           index  = mParent->mIndex;
    // The present record is read first so that fields other than direct, room and flags keep their
    // values when it is written back.
    ReverbChannelRecord record = {};
    AURAL_RESULT        result = reverb->getChannelProperties(instance, index, &record, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    record.direct = properties->direct;
    record.room   = properties->room;
    record.flags  = properties->flags;
    result        = reverb->setChannelProperties(instance, index, &record, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    DSPConnectionI* send = nullptr;
    reverb->getChannelProperties(instance, index, nullptr, &send);
    if (reverb->mInstance[instance].dsp && !send) {
        // Chooses the tail again by the rules of the alloc methods, so the new sends branch off at
        // the same point of the chain as those made at the start of the play.
        mTail  = (mSystem->mInitFlags & SYSTEM_INIT_REVERB_FROM_HEAD) ? mHead
                 : mResampler                                         ? (DSPI*)mResampler
                                                                      : (DSPI*)mWaveTable;
        result = connectReverbs(mTail);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return updateReverbMix(reverb, mParent->mVolume);
}

// Applies a channel's reverb settings to the dry path and then to the reverbs. The flags pick the
// instance only for the global reverb; the others use instance 0.
AURAL_RESULT ChannelSoftware::setReverbProperties(const ReverbChannelProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mParent)
        return AURAL_RESULT_OK;
    // Direct is in hundredths of a decibel, like room: -1000 gives 0.316. The dry mix is
    // recomputed only if this gain has changed.
    float g = powf(10.0f, (float)properties->direct * 0.0005f);
    if (g != mParent->mReverbDirectGain) {
        mParent->mReverbDirectGain = g;
        updateDirectMix(mParent->mVolume);
    }
    AURAL_RESULT result = sendTo(mSystem->mReverbGlobal, ReverbInstance(properties->flags), properties);
    if (result == AURAL_RESULT_OK)
        result = sendTo(mSystem->mReverb3D, 0, properties);
    if (result != AURAL_RESULT_OK)
        return result;
    return EachOwnUserReverb(mSystem, [&](ReverbI* r) { return sendTo(r, 0, properties); });
}

// The flags are input as well as output: on entry they select the instance to read, and on success
// they are overwritten with the recorded ones.
AURAL_RESULT ChannelSoftware::getReverbProperties(ReverbChannelProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mParent || !mSystem->mReverbGlobal)
        return AURAL_RESULT_UNINITIALIZED;
    ReverbChannelRecord record = {};
    AURAL_RESULT        result =
        mSystem->mReverbGlobal->getChannelProperties(ReverbInstance(properties->flags), mParent->mIndex, &record,
                                                     nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    properties->direct = record.direct;
    properties->room   = record.room;
    properties->flags  = record.flags;
    return AURAL_RESULT_OK;
}

// A unit whose finish is still deferred counts as running, so a voice is not reported as ended too
// early.
static bool Finished(const DSPI* unit) {
    return (unit->mFlags & DSP_FLAG_FINISHED) && !*unit->mFinishedDeferred;
}

AURAL_RESULT ChannelSoftware::isPlaying(bool* playing, bool) {
    if (!playing)
        return AURAL_RESULT_INVALID_PARAM;
    // A channel that is reserved but not yet started counts as playing, whatever its units say.
    if (mFlags & CHANNELREAL_ALLOCATED) {
        *playing = true;
        return AURAL_RESULT_OK;
    }
    bool result = false;
    // A played unit is judged by the resampler's inputs: one unfinished input keeps the voice
    // alive. If the input list is empty, the played unit itself is asked.
    if (mResampler) {
        for (LinkedListNode* node = mResampler->mInputHead.next; node != &mResampler->mInputHead; node = node->next) {
            DSPI* input = ((DSPConnectionI*)node->owner)->mInputUnit;
            if (input && !Finished(input))
                result = true;
        }
        if (mResampler->mInputHead.isEmpty() && mDSP && !Finished(mDSP))
            result = true;
    } else if (mWaveTable && mWaveTable->mSound) {
        result = !Finished(mWaveTable);
    }
    // The query also updates state: a voice found to have ended loses its flags here.
    if (!result)
        mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_PLAYING);
    *playing = result;
    return AURAL_RESULT_OK;
}

namespace {

// The length of the history requested from the head, and so the most frames that getWaveData can
// return if the head grants just that.
const unsigned int kHistoryFrames = 16384;

// One transform object for every software channel, built on first use.
DSPFFT* SharedFFT() {
    // The static is initialised once, so a failed allocation is not retried: the pointer stays
    // null and getSpectrum keeps returning the memory error.
    static DSPFFT* fft = new (std::nothrow) DSPFFT();
    return fft;
}

}  // namespace

// The channel count of what the channel plays, or 0 with neither a sound nor
// a played unit.
int ChannelSoftware::playedChannels() const {
    if (mSound)
        return mSound->mChannels;
    if (mResampler)
        return mResampler->mRingChannels;
    return 0;
}

// Starts the head's history when needed and hands it back with the stride
// that the readers use; 37 when that stride does not fit the ring's frames.
AURAL_RESULT ChannelSoftware::history(int channelOffset, HistoryView* view) {
    if (!mHead)
        return AURAL_RESULT_INITIALIZATION;
    int channels = playedChannels();
    if (channels <= 0)
        return AURAL_RESULT_INVALID_HANDLE;
    if (channelOffset < 0 || channelOffset >= channels)
        return AURAL_RESULT_INVALID_PARAM;
    DSPFilter*   head   = static_cast<DSPFilter*>(mHead);
    // Recording is requested on each read, so it begins only when someone first asks for data.
    // Voices that are never inspected do not pay for it.
    AURAL_RESULT result = head->startBuffering(kHistoryFrames);
    if (result != AURAL_RESULT_OK)
        return result;
    head->getHistoryBuffer(&view->ring, &view->position, &view->length);
    // The readers index frame * channels + offset. If channels is at most the ring's own channel
    // count, even the last frame stays within the buffer.
    if (!view->ring || channels > head->mHistoryChannels || view->length == 0)
        return AURAL_RESULT_INVALID_PARAM;
    view->stride = channels;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelSoftware::getSpectrum(float* spectrum, int values, int channelOffset, int window) {
    DSPFFT* fft = SharedFFT();
    if (!mHead)
        return AURAL_RESULT_INITIALIZATION;
    if (!fft)
        return AURAL_RESULT_MEMORY;
    // A transform of n samples yields n / 2 values, so 512 values need 1024 frames. The length
    // must be a power of two, which the test with length - 1 checks. The error differs by whether
    // anything is being played.
    int length = values * 2;
    if (values <= 0 || length < 128 || length > DSPFFT::kMaxLength || (length & (length - 1)) != 0)
        return playedChannels() > 0 ? AURAL_RESULT_INVALID_PARAM : AURAL_RESULT_INVALID_HANDLE;
    if (!spectrum)
        return AURAL_RESULT_INVALID_PARAM;
    HistoryView  view;
    AURAL_RESULT result = history(channelOffset, &view);
    if (result != AURAL_RESULT_OK)
        return result;
    if (view.length < (unsigned int)length)
        return AURAL_RESULT_INVALID_PARAM;
    // Starts the window so that it ends just before the write position. The ring length is added
    // first because the subtraction is unsigned: position 100, ring 16384 and length 1024 give
    // 15460 rather than a wrapped value.
    unsigned int start = (view.position + view.length - (unsigned int)length) % view.length;
    return fft->getSpectrum(view.ring, start, view.length, spectrum, length, channelOffset, view.stride, window);
}

// Copies the newest frames of one channel, oldest first. Asking for 0 values is allowed, even with
// a null buffer, while more than the ring holds is an error.
AURAL_RESULT ChannelSoftware::getWaveData(float* data, int values, int channelOffset) {
    HistoryView  view;
    AURAL_RESULT result = history(channelOffset, &view);
    if (result != AURAL_RESULT_OK)
        return result;
    if (values < 0 || (unsigned int)values > view.length || (values > 0 && !data))
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int frame = (view.position + view.length - (unsigned int)values) % view.length;
    for (int i = 0; i < values; ++i) {
        data[i] = view.ring[(size_t)frame * (size_t)view.stride + (size_t)channelOffset];
        // The frame index wraps to the start of the ring, as the newest frames may lie across its
        // end.
        if (++frame >= view.length)
            frame = 0;
    }
    return AURAL_RESULT_OK;
}

// Hands out the channel's own pointer, which is null after close although the call succeeds.
AURAL_RESULT ChannelSoftware::getDSPHead(DSPI** unit) {
    if (!unit)
        return AURAL_RESULT_INVALID_PARAM;
    *unit = mHead;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
