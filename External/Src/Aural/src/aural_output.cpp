// Output base: the mix entry and the channel lookup.
#include "External/Src/Aural/src/aural_output.h"

#include <cstring>

#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_output";

Output::Output()
    : mNode(this), mGlobal(gGlobal), mState(), mChannelPool(nullptr), mEnumerated(false), mFlags2(0),
      mSystem(nullptr), mChannelPool3D(nullptr), mExtraBlocks(0), mMusicChannelGroup(nullptr), mNum2DChannels(0),
      mNum3DChannels(0), mTotalChannels(0), mRecordEnumerated(false), mRecording(false), mRecordWritePosition(0),
      mRecordLoop(false), mRecordFormat(0), mRecordReadPosition(0), mRecordRingLength(0), mRecordSound(nullptr),
      mRecordRate(0), mRecordResample(false), mRecordReader(nullptr), mDescription() {
    mState.readFromMixer = readFromMixer;
    mState.output        = this;
    mDescription.node.initNode();
}

Output::~Output() {}

void Output::attach(SystemI* system) {
    mSystem = system;
}

AURAL_RESULT Output::release(bool freeMemory) {
    mNode.removeNode();
    if (freeMemory) {
        this->~Output();
        gGlobal->memPool->free(this, kSrc, __LINE__);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Output::getFreeChannel(unsigned int mode, void** channels, int count, int, int* found,
                                    bool allowHeldBack) {
    if (!channels)
        return AURAL_RESULT_INVALID_PARAM;
    ChannelPool* pool = (mode & 0x10) ? mChannelPool3D : mChannelPool;
    if (!pool)
        return AURAL_RESULT_CHANNEL_ALLOC;
    return pool->allocateChannel((ChannelReal**)channels, -1, count, found, allowHeldBack);
}

AURAL_RESULT Output::readFromMixer(OutputState* state, void* buffer, unsigned int samples) {
    if (!state || !state->output)
        return AURAL_RESULT_INVALID_PARAM;
    return state->output->mix(buffer, samples);
}

AURAL_RESULT Output::mix(void* buffer, unsigned int samples) {
    SystemI* system = mSystem;
    if (!buffer || samples == 0 || !system || !system->mSoundCardUnit)
        return AURAL_RESULT_INVALID_PARAM;
    const MixerSettings& mixer     = system->mMixer;
    unsigned int         frameSize = 0;
    AURAL_RESULT result = SamplesToBytes(1, &frameSize, mixer.outputChannels, mixer.softwareFormat);
    if (result != AURAL_RESULT_OK)
        return result;

    system->flushDSPConnectionRequests();
    OsCriticalSectionEnter(system->mDSPLock);
    OsCriticalSectionEnter(system->mMixerLock);
    if (mRecording && mRecordReader)
        mRecordReader(this);
    DSPI*        root     = system->mSoundCardUnit;
    unsigned int produced = 0;
    while (produced < samples) {
        unsigned int n        = samples - produced;
        float*       position = (float*)((char*)buffer + (size_t)produced * frameSize);
        float*       out      = nullptr;
        int          channels = mixer.outputChannels;
        system->mInMix        = true;
        system->mScratchIndex = 0;
        result = root->execute(position, &out, &n, mixer.outputChannels, &channels, mixer.speakerMode);
        system->mInMix = false;
        if (result != AURAL_RESULT_OK || n == 0)
            break;
        if (out && out != position)
            memcpy(position, out, (size_t)n * frameSize);
        root->clearExecuted();
        produced += n;
    }
    if (mDescription.postMix)
        mDescription.postMix(&mState);
    OsCriticalSectionLeave(system->mMixerLock);
    OsCriticalSectionLeave(system->mDSPLock);

    system->mDSPClock += produced;
    if (mixer.outputRate > 0) {
        uint64_t blockMs = ((uint64_t)mixer.blockLength * 1000u << 32) / (uint64_t)mixer.outputRate;
        mGlobal->mixerClock += blockMs;
        OsTimeGetMs(&mGlobal->mixerClockStamp);
    }
    return result;
}

}  // namespace Aural
