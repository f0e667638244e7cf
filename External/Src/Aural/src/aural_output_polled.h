// Three small services of the software mixer:
// - OutputPolled: the base of every back-end whose description sets polling.
//   Its "Aural mixer thread" watches the device's play position and refills
//   the device ring block by block through Output::mix.
// - SpeakerLevelsPool: speaker-level matrices for channels, reused instead of
//   allocated on every call.
// - TimeStamp: a CPU meter, the share of real time a thread's work takes.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_thread.h"

namespace Aural {

struct OsSemaphore;

class OutputPolled;

// The mixer thread: one refill pass per sleep period, or per wake-up in
// semaphore mode.
class OutputPolledThread : public Thread {
public:
    AURAL_RESULT threadFunc() override;
    OutputPolled* mOwner = nullptr;
};

class OutputPolled : public Output {
public:
    static constexpr unsigned int kSemaphoreModeFlag = 0x400000;  // system init flag

    OutputPolled();
    ~OutputPolled() override;

    // Starts the mixer thread: woken by the back-end through wake() when the
    // system was initialised with kSemaphoreModeFlag, else sleeping
    // sleepPeriod() after each pass.
    AURAL_RESULT start();
    // Lets the pass in progress finish, then ends the thread. Not from the
    // mixer thread itself.
    AURAL_RESULT stop();
    AURAL_RESULT wake();
    // One pass: fills every block from the next one to fill up to the block
    // the device position lies in, (position / block length) mod (blocks +
    // extra blocks). Any failing step ends the pass with its result.
    AURAL_RESULT refill();
    // Waits for the next signal of the mix-done semaphore (semaphore mode only).
    AURAL_RESULT waitMixDone();

    // Milliseconds the thread sleeps after a pass: 10 for blocks of 20 ms or
    // more, else a third of a block, at least 1.
    static unsigned int sleepPeriod(unsigned int blockLength, int rate);

    OutputPolledThread mThread;
    int                mNextBlock;
    bool               mSemaphoreMode;
    OsSemaphore*       mMixDone;
};

// One matrix per system channel, R x M floats: M = the system's maximum input
// channels, R = its output channels (6 in speaker mode 7).
class SpeakerLevelsPool {
public:
    constexpr SpeakerLevelsPool() : mEntries(nullptr), mNumEntries(0), mSystem(nullptr) {}

    void         init(SystemI* system) { mSystem = system; }
    // A zeroed matrix; the entry array is made on first use.
    // AURAL_RESULT_MEMORY when the array or a matrix cannot be allocated.
    AURAL_RESULT alloc(float** matrix);
    // Nothing for a matrix the pool does not hold.
    AURAL_RESULT free(float* matrix);
    AURAL_RESULT release();

private:
    struct Entry {
        bool   inUse;
        float* matrix;
    };
    unsigned int matrixFloats() const;

    Entry*   mEntries;
    int      mNumEntries;
    SystemI* mSystem;
};

// Times are 32-bit microsecond counts. stampIn/stampOut bracket the measured
// work; setPaused brackets parts of it that do not count.
class TimeStamp {
public:
    constexpr TimeStamp()
        : mStart(0), mEnd(0), mPauseStart(0), mPauseEnd(0), mLastEnd(0), mLastEndCopy(0), mRawUsage(0),
          mSmoothedInterval(0), mUsage(0), mPaused(false), mPausedTime(0), mPauseNesting(0), mStarted(false) {}

    void         init();
    void         stampIn();
    // `percent` of the old values is kept (95 for the mixer).
    void         stampOut(int percent);
    void         setPaused(bool paused);
    AURAL_RESULT getCPUUsage(float* usage) const;
    // The same with the time given, for callers with their own clock.
    void         stampInAt(unsigned int now);
    void         stampOutAt(int percent, unsigned int now);
    void         setPausedAt(bool paused, unsigned int now);

private:
    unsigned int mStart;
    unsigned int mEnd;
    unsigned int mPauseStart;
    unsigned int mPauseEnd;
    unsigned int mLastEnd;
    unsigned int mLastEndCopy;
    float        mRawUsage;
    float        mSmoothedInterval;
    float        mUsage;
    bool         mPaused;
    unsigned int mPausedTime;
    int          mPauseNesting;
    bool         mStarted;
};

}  // namespace Aural
