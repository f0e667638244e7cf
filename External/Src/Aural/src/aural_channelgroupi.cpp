// Channel groups.
#include "External/Src/Aural/src/aural_channelgroupi.h"

#include <new>

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Keeps the tree of channel groups and passes a group's settings down to its channels. addGroup
// relinks the child's node and DSP unit, then calls recompute, which multiplies volume and pitch
// from the parent downwards and re-sends them to channels that hold a real channel. Mute and pause
// have no cached result; they are looked up along mParent on demand. releaseInternal empties a
// group's lists before its memory goes back to the pool.
static const char kSrc[] = "External/Src/Aural/src/aural_channelgroupi";

ChannelGroupI::ChannelGroupI()
    : mNode(this), mSystem(nullptr), mHeadUnit(nullptr), mTargetUnit(nullptr), mParent(nullptr), mChildren(nullptr),
      mChildNode(this), mChannels(nullptr), mNumChannels(0), mName(nullptr), mVolume(1.0f), mEffectiveVolume(1.0f),
      mFactor1(1.0f), mFactor2(1.0f), mPitch(1.0f), mEffectivePitch(1.0f), mMute(false), mPaused(false) {}

bool ChannelGroupI::effectiveMute() const {
    for (const ChannelGroupI* g = this; g; g = g->mParent)
        if (g->mMute)
            return true;
    return false;
}

bool ChannelGroupI::effectivePaused() const {
    for (const ChannelGroupI* g = this; g; g = g->mParent)
        if (g->mPaused)
            return true;
    return false;
}

// Effective volume and pitch down the subtree; channels re-send what changed.
void ChannelGroupI::recompute() {
    // The parent's product must already be right, so children are visited last; 0.5 under a parent
    // at 0.5 gives 0.25.
    float volume = mVolume * (mParent ? mParent->mEffectiveVolume : 1.0f);
    float pitch  = mPitch * (mParent ? mParent->mEffectivePitch : 1.0f);
    bool  volumeChanged = volume != mEffectiveVolume;
    bool  pitchChanged  = pitch != mEffectivePitch;
    mEffectiveVolume    = volume;
    mEffectivePitch     = pitch;
    for (LinkedListNode* node = mChannels.next; node != &mChannels; node = node->next) {
        ChannelI* channel = (ChannelI*)node->owner;
        if (!channel->mRealChannel[0])
            continue;
        // The channel's own flag goes back in; the setter adds the state of the group chain.
        channel->setPaused((channel->mFlags & CHANNELI_PAUSED) != 0);
        channel->setMute((channel->mFlags & CHANNELI_MUTED) != 0);
        // Forced, because the channel's own volume is unchanged and its priority would otherwise
        // keep the old group volume.
        if (volumeChanged)
            channel->setVolume(channel->mVolume, true);
        if (pitchChanged)
            channel->setFrequency(channel->mFrequency);
    }
    for (LinkedListNode* node = mChildren.next; node != &mChildren; node = node->next)
        ((ChannelGroupI*)node->owner)->recompute();
}

AURAL_RESULT ChannelGroupI::addGroup(ChannelGroupI* child) {
    if (!child)
        return AURAL_RESULT_INVALID_PARAM;
    child->mChildNode.removeNode();
    if (child->mHeadUnit)
        child->mHeadUnit->disconnectAll(false, true);
    child->mChildNode.addAfter(mChildren.prev);
    if (child->mHeadUnit && mTargetUnit)
        mTargetUnit->addInputQueued(child->mHeadUnit, false, nullptr, nullptr);
    child->mParent = this;
    child->recompute();
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelGroupI::release() {
    if (mSystem && this == mSystem->mMasterChannelGroup)
        return AURAL_RESULT_INVALID_HANDLE;
    return releaseInternal();
}

AURAL_RESULT ChannelGroupI::releaseInternal() {
    SystemI*       system = mSystem;
    ChannelGroupI* master = system ? system->mMasterChannelGroup : nullptr;
    if (this != master) {
        while (!mChannels.isEmpty())
            ((ChannelI*)mChannels.next->owner)->setChannelGroup(master);
    }
    // Both pointers may name one unit, which must be released once.
    if (mTargetUnit && mTargetUnit != mHeadUnit)
        mTargetUnit->release(true);
    if (mHeadUnit)
        mHeadUnit->release(true);
    mTargetUnit = mHeadUnit = nullptr;
    if (mName)
        gGlobal->memPool->free(mName, kSrc, __LINE__);
    mName = nullptr;
    while (!mChildren.isEmpty()) {
        ChannelGroupI* child = (ChannelGroupI*)mChildren.next->owner;
        // addGroup unlinks the child from this list, which is what ends the loop.
        if (this != master && master) {
            master->addGroup(child);
        } else {
            child->mChildNode.removeNode();
            child->mParent = nullptr;
        }
    }
    mChildNode.removeNode();
    // Channels are still linked here when the master itself goes; they are left without a group.
    while (!mChannels.isEmpty()) {
        ChannelI* channel = (ChannelI*)mChannels.next->owner;
        channel->mGroupNode.removeNode();
        channel->mChannelGroup = nullptr;
    }
    if (system && system->mOutput && system->mOutput->mMusicChannelGroup == this)
        system->mOutput->mMusicChannelGroup = nullptr;
    mNode.removeNode();
    // The destructor runs by hand before the pool takes the memory; no member may be read after
    // this.
    this->~ChannelGroupI();
    gGlobal->memPool->free(this, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
