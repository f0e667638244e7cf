// The emulated channel: the real channel of a virtual voice. It plays
// nothing but keeps its position, loops and end exactly as a playing voice
// would, so the channel can become audible again at the right place. Its DSP
// head unit keeps effects added to a virtual channel connected.
#pragma once
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_dspi.h"

namespace Aural {

class ChannelEmulated : public ChannelReal {
public:
    AURAL_RESULT init(int index, SystemI* system, Output* output, DSPI* groupHead) override;
    AURAL_RESULT setChannelGroup(ChannelGroupI* oldGroup, ChannelGroupI* newGroup) override;
    AURAL_RESULT close() override;
    AURAL_RESULT alloc() override;
    AURAL_RESULT update(int elapsedMs) override;
    AURAL_RESULT stopEx(bool first, bool reset, bool tail) override;
    AURAL_RESULT stop(bool first, bool reset) override;
    AURAL_RESULT setSpeakerLevels(int speaker, const float* levels, int count) override;
    AURAL_RESULT isVirtual(bool* isVirtual) override;
    AURAL_RESULT getDSPHead(DSPI** unit) override;

    DSPFilter mHeadStorage;
    DSPI*     mHead = nullptr;
};

}  // namespace Aural
