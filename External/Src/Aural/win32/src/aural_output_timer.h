// The mixer feed of the outputs that no polled mixer thread serves: a
// periodic multimedia timer whose every tick asks the back-end where its
// device plays and mixes each block of the mix ring from the feed's cursor up
// to the block being played, through the back-end's lock and unlock.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

struct OsCriticalSection;

class OutputTimer : public Output {
public:
    OutputTimer();
    ~OutputTimer() override;

    // Arms the periodic timer (periodFor the system's block length and rate).
    // AURAL_RESULT_OUTPUT_INIT when the timer cannot be set.
    AURAL_RESULT start();
    // Kills the timer and waits for a tick in progress; no tick runs after it.
    AURAL_RESULT stop();
    // One pass: mixes every block from the cursor up to the played block. Any
    // failing step ends the pass with its result; the rest is left for the
    // next tick.
    AURAL_RESULT tick();

    // Milliseconds between ticks: 10 for blocks of 20 ms or more, else a
    // third of a block, whole milliseconds, at least 1.
    static unsigned int periodFor(unsigned int blockLength, int rate);

    float              mPeriod;
    unsigned int       mTimerId;
    bool               mRunning;
    bool               mSchedulerRegistered;
    OsCriticalSection* mTickLock;
    int                mNextBlock;
};

// Registers the calling thread with the multimedia class scheduler as "Pro
// Audio" (avrt.dll from the system folder); nothing when it is not there.
void OsRegisterProAudioThread();

}  // namespace Aural
