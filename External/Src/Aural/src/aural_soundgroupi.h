// Sound groups: sounds that share a limit on how many of them are heard at
// once. The policy that applies the limit is the system's (playSound and
// the update's fades).
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class SystemI;

enum {
    SOUNDGROUP_BEHAVIOR_FAIL      = 0,
    SOUNDGROUP_BEHAVIOR_MUTE      = 1,  // the least important fades out
    SOUNDGROUP_BEHAVIOR_STEALLOWEST = 2,
};

class SoundGroupI {
public:
    SoundGroupI();

    // Frees the name, unlinks the group and frees it; its sounds keep playing.
    AURAL_RESULT release();
    // The channels playing the group's sounds.
    AURAL_RESULT getNumPlaying(int* count);

    LinkedListNode mNode;  // in the system's active or inactive list
    SystemI*       mSystem;
    LinkedListNode mSoundHead;
    char*          mName;
    int            mMaxAudible;  // -1: no limit
    int            mBehavior;
    int            mPlayCount;  // of the current update
    float          mFadeSpeed;  // seconds
    float          mVolume;
};

}  // namespace Aural
