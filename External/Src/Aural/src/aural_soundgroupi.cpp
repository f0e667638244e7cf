// Sound groups.
#include "External/Src/Aural/src/aural_soundgroupi.h"

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_soundgroupi";

SoundGroupI::SoundGroupI()
    : mNode(this), mSystem(nullptr), mSoundHead(nullptr), mName(nullptr), mMaxAudible(-1), mBehavior(0),
      mPlayCount(0), mFadeSpeed(0.0f), mVolume(1.0f) {}

AURAL_RESULT SoundGroupI::release() {
    if (mName)
        gGlobal->memPool->free(mName, kSrc, __LINE__);
    mName = nullptr;
    OsCriticalSection* lock = gGlobal->soundListLock;
    if (lock)
        OsCriticalSectionEnter(lock);
    mNode.removeNode();
    while (!mSoundHead.isEmpty()) {
        SoundI* sound = (SoundI*)mSoundHead.next->owner;
        sound->mSoundGroupNode.removeNode();
        sound->mSoundGroup = nullptr;
    }
    if (lock)
        OsCriticalSectionLeave(lock);
    this->~SoundGroupI();
    gGlobal->memPool->free(this, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundGroupI::getNumPlaying(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    int total = 0;
    for (LinkedListNode* node = mSoundHead.next; node != &mSoundHead; node = node->next)
        total += ((SoundI*)node->owner)->mPlayingChannels;
    *count = total;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
