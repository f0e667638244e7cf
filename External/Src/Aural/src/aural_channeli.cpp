// Channel handle validation. The channel's own work is not built yet: its
// operations answer AURAL_RESULT_UNSUPPORTED.
#include "External/Src/Aural/src/aural_channeli.h"

#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

AURAL_RESULT ChannelI::validate(Channel* channel, ChannelI** channelI) {
    if (!channelI)
        return AURAL_RESULT_INVALID_PARAM;
    *channelI       = nullptr;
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
    if (generation && handle != found->mHandleCurrent) {
        uint32_t behind = handleGeneration(found->mHandleCurrent) - generation;
        return behind < 2 ? AURAL_RESULT_INVALID_HANDLE : AURAL_RESULT_CHANNEL_STOLEN;
    }
    *channelI = found;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelI::stop() {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::setPaused(bool) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::setVolume(float) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::setFrequency(float) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::setPan(float) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::getPosition(unsigned int*, AURAL_TIMEUNIT) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::set3DAttributes(const AURAL_VECTOR*, const AURAL_VECTOR*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::set3DMinMaxDistance(float, float) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::isPlaying(bool*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT ChannelI::setLoopCount(int) {
    return AURAL_RESULT_UNSUPPORTED;
}

}  // namespace Aural
