// Emulated channels: position and loop keeping of virtual voices.
#include "External/Src/Aural/src/aural_channel_emulated.h"

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_stream.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Without software mixing, or without the system's connection lock, mHead stays null and the
// channel only keeps time. The other methods test mHead for this reason. The unit is built in
// mHeadStorage, a member, so its memory lives as long as the channel.
AURAL_RESULT ChannelEmulated::init(int index, SystemI* system, Output* output, DSPI* groupHead) {
    AURAL_RESULT result = ChannelReal::init(index, system, output, groupHead);
    if (result != AURAL_RESULT_OK)
        return result;
    if (!(system->mInitFlags & SYSTEM_INIT_DISABLE_SOFTWARE) && system->mDSPConnectionLock) {
        DSPDescription description = DSPDescription();
        StrCopy(description.name, "EmulatedChannel DSPHead Unit");
        description.version = 0x00010100;
        description.type    = DSP_CATEGORY_SOUNDCARD;
        description.format  = 5;
        DSPI* unit          = &mHeadStorage;
        result              = DSPUnitCreate(system, &description, &unit);
        if (result != AURAL_RESULT_OK)
            return result;
        mHead = unit;
    }
    // A negative lower bound admits negative frequencies, which make update move the position
    // backwards.
    mMinFrequency = -mMaxFrequency;
    return AURAL_RESULT_OK;
}

static DSPI* GroupHead(ChannelGroupI* group) {
    return group ? group->mHeadUnit : nullptr;
}

AURAL_RESULT ChannelEmulated::alloc() {
    AURAL_RESULT result = ChannelReal::alloc();
    if (result != AURAL_RESULT_OK || !mHead)
        return result;
    mHead->disconnectAll(true, false);
    DSPI* head = mParent ? GroupHead(mParent->mChannelGroup) : nullptr;
    return head ? head->addInputQueued(mHead, false, nullptr, nullptr) : AURAL_RESULT_OK;
}

// Moves the head from the old group's unit to the new one's. A null group, or one without a head
// unit, is skipped on either side, so the head may end up connected to nothing.
AURAL_RESULT ChannelEmulated::setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) {
    if (oldGroup == newGroup || !mHead)
        return AURAL_RESULT_OK;
    if (GroupHead(oldGroup))
        GroupHead(oldGroup)->disconnectFrom(mHead);
    return GroupHead(newGroup) ? GroupHead(newGroup)->addInputQueued(mHead, false, nullptr, nullptr)
                               : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelEmulated::close() {
    AURAL_RESULT result = ChannelReal::close();
    if (mHead)
        mHead->release(false);
    mHead = nullptr;
    return result;
}

AURAL_RESULT ChannelEmulated::update(int elapsedMs) {
    ChannelI* parent = mParent;
    // The position stands still, and the call still succeeds, while the voice is paused, not
    // playing, being swapped, or waiting for the parent's start clock.
    if (!parent || (mFlags & CHANNELREAL_PAUSED) || !(mFlags & CHANNELREAL_PLAYING) ||
        (parent->mFlags & CHANNELI_VIRTUAL_SWAP) || (mMode & 0x80000000u) ||
        mSystem->mDSPClock < parent->mStartClock)
        return AURAL_RESULT_OK;
    // Rate is in samples per second. At 48000 Hz, pitch 0.5 and 20 ms, the advance is 24000 * 20 /
    // 1000 = 480 samples.
    int64_t rate    = (int64_t)(parent->mFrequency * parent->m3DPitch);
    int64_t advance = (int64_t)elapsedMs * rate / 1000;
    if ((mMode & AURAL_MODE_LOOP_BIDI) && mDirection)
        advance = -advance;
    int64_t position = (int64_t)mPosition + advance;
    if (position < 0)
        position = 0;
    if (mSound) {
        // A bidirectional loop with no repeats left counts as not looping and runs to the sound's
        // end. A normal loop with count 0 still enters the loop below, where it ends at the loop's
        // edge.
        bool    looping = (mMode & AURAL_MODE_LOOP_NORMAL) || ((mMode & AURAL_MODE_LOOP_BIDI) && mLoopCount != 0);
        int64_t start   = mLoopStart;
        int64_t end     = (int64_t)mLoopStart + mLoopLength;
        bool    backwards = advance < 0;
        if (looping && mLoopLength > 0) {
            while (backwards ? position < start : position >= end) {
                // Repeats are used up: the position is parked on an edge inside the loop and both
                // flags are cleared, which marks the voice as ended. A negative count never
                // reaches this and loops forever.
                if (mLoopCount == 0) {
                    position = backwards || rate < 0 ? start : end - 1;
                    mFlags &= ~(CHANNELREAL_PLAYING | CHANNELREAL_ALLOCATED);
                    break;
                }
                if (mMode & AURAL_MODE_LOOP_BIDI) {
                    mDirection = !mDirection;
                    // Reflects the overshoot at the edge. With start 100 and end 150, a forward
                    // position of 153 becomes 2 * 149 - 153 = 145; a normal loop would give 153 -
                    // 50 = 103.
                    position   = backwards ? 2 * start - position : 2 * (end - 1) - position;
                    backwards  = !backwards;
                } else {
                    position += backwards ? (int64_t)mLoopLength : -(int64_t)mLoopLength;
                }
                if (mLoopCount > 0)
                    --mLoopCount;
            }
        } else if (position >= (int64_t)mSound->mLength) {
            position = mSound->mLength;
            mFlags &= ~(CHANNELREAL_PLAYING | CHANNELREAL_ALLOCATED);
        }
    }
    mPosition = (unsigned int)position;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelEmulated::stopEx(bool first, bool reset, bool) {
    if (mSound && mSound->isStream())
        ((Stream*)mSound)->mChannel.mFinished = true;
    if (mHead) {
        mHead->setActive(false);
        mHead->disconnectAll(false, true);
    }
    return ChannelReal::stop(first, reset);
}

AURAL_RESULT ChannelEmulated::stop(bool first, bool reset) {
    return stopEx(first, reset, false);
}

// Levels are accepted and dropped, since a virtual voice has no output to apply them to.
AURAL_RESULT ChannelEmulated::setSpeakerLevels(int, const float*, int) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelEmulated::isVirtual(bool* isVirtual) {
    if (!isVirtual)
        return AURAL_RESULT_INVALID_PARAM;
    *isVirtual = true;
    return AURAL_RESULT_OK;
}

// The result can be OK with a null unit, when init made no head or close has released it.
AURAL_RESULT ChannelEmulated::getDSPHead(DSPI** unit) {
    if (!unit)
        return AURAL_RESULT_INVALID_PARAM;
    *unit = mHead;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
