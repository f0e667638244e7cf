// The object behind a public channel handle: its current handle value (system
// index, channel index, generation) and the operations the public layer
// forwards to, which answer AURAL_RESULT_UNSUPPORTED until channels are built.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

class ChannelI {
public:
    // Handle fields.
    static uint32_t handleSystem(uint32_t handle) { return handle >> 28; }
    static uint32_t handleIndex(uint32_t handle) { return (handle >> 16) & 0xFFF; }
    static uint32_t handleGeneration(uint32_t handle) { return handle & 0xFFFF; }
    static uint32_t makeHandle(uint32_t system, uint32_t index, uint32_t generation) {
        return (system << 28) | ((index & 0xFFF) << 16) | (generation & 0xFFFF);
    }

    // Target null: AURAL_RESULT_INVALID_PARAM, else cleared first. No system of
    // that index or an index past its channels: AURAL_RESULT_INVALID_HANDLE;
    // the system not initialised: AURAL_RESULT_UNINITIALIZED; a generation one
    // behind the channel's: INVALID_HANDLE, two or more: AURAL_RESULT_CHANNEL_STOLEN.
    // Generation 0 matches any.
    static AURAL_RESULT validate(Channel* channel, ChannelI** channelI);

    AURAL_RESULT stop();
    AURAL_RESULT setPaused(bool paused);
    AURAL_RESULT setVolume(float volume);
    AURAL_RESULT setFrequency(float frequency);
    AURAL_RESULT setPan(float pan);
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit);
    AURAL_RESULT set3DAttributes(const AURAL_VECTOR* pos, const AURAL_VECTOR* vel);
    AURAL_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    AURAL_RESULT isPlaying(bool* isPlaying);
    AURAL_RESULT setLoopCount(int loopCount);

    uint32_t mHandleCurrent = 0;  // the handle playSound last gave out for this channel
};

}  // namespace Aural
