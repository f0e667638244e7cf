// Channel groups: channels whose volume, pitch, mute and pause apply
// together, mixed into one DSP unit of the group. Groups form a tree under
// the system's master group "Aural master group"; a channel's effective
// volume, pitch, mute and pause follow the chain of its group's ancestors.
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class SystemI;
class DSPI;
class ChannelI;

class ChannelGroupI {
public:
    ChannelGroupI();

    // The master group: AURAL_RESULT_INVALID_HANDLE.
    AURAL_RESULT release();
    // Moves the channels and children to the master group, releases the
    // units and frees the group.
    AURAL_RESULT releaseInternal();
    // Makes `child` a child of this group.
    AURAL_RESULT addGroup(ChannelGroupI* child);

    // Along the parent chain.
    bool  effectiveMute() const;
    bool  effectivePaused() const;
    void  recompute();

    LinkedListNode mNode;  // in the system's group list
    SystemI*       mSystem;
    DSPI*          mHeadUnit;    // feeds the parent
    DSPI*          mTargetUnit;  // the group's channels and children feed it
    ChannelGroupI* mParent;
    LinkedListNode mChildren;
    LinkedListNode mChildNode;   // in the parent's child list
    LinkedListNode mChannels;
    int            mNumChannels;
    char*          mName;
    float          mVolume;
    float          mEffectiveVolume;
    float          mFactor1;  // nothing in the library changes the two factors
    float          mFactor2;
    float          mPitch;
    float          mEffectivePitch;
    bool           mMute;
    bool           mPaused;
};

}  // namespace Aural
