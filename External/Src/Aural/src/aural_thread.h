// Worker thread of the sound library: a loop that runs one pass of work,
// optionally waiting on a wake semaphore before each pass and sleeping after
// it. Every thread of the library is one of these.
//
// A thread is started by initThread and stopped by closeThread, which lets
// the pass in progress finish and returns once the thread has ended; it can
// then be started again. closeThread must
// not be called from the thread itself. With a wake semaphore a pass runs once
// per wakeThread: wake-ups given during a pass are counted, none is lost.
#pragma once
#include <atomic>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

struct OsSemaphore;

typedef AURAL_RESULT (*THREAD_CALLBACK)(void* userData);

class Thread {
public:
    Thread();
    // The work of one pass when no function was given.
    virtual AURAL_RESULT threadFunc();
    // Does not stop the thread: its owner calls closeThread first.
    virtual ~Thread();

    // Priority -2..3 (else AURAL_RESULT_INVALID_PARAM, nothing started);
    // `reserved` is 0; the stack size is accepted and not used. A null name
    // becomes "?????". Returns once the thread runs.
    AURAL_RESULT initThread(const char* name, THREAD_CALLBACK function, void* userData, int priority,
                            void* reserved, int stackSize, bool useWakeSemaphore, int sleepMs);
    // Nothing when not running.
    AURAL_RESULT closeThread();
    AURAL_RESULT wakeThread(bool unused = false);

    bool isRunning() const { return mRunning.load(); }
    const char* name() const { return mName; }

private:
    static unsigned long __stdcall threadEntry(void* param);
    void threadLoop();

    char              mName[256];
    void*             mHandle;
    std::atomic<bool> mRunning;
    void*             mUserData;
    void*             mAllocatedBlock;  // freed by closeThread when set
    OsSemaphore*      mWakeSemaphore;
    OsSemaphore*      mDoneSemaphore;
    THREAD_CALLBACK   mFunction;
    unsigned int      mSleepMs;
};

}  // namespace Aural
