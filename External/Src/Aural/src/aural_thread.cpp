// Worker thread of the sound library.
#include "External/Src/Aural/src/aural_thread.h"

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_thread";

Thread::Thread()
    : mName(), mHandle(nullptr), mRunning(false), mUserData(nullptr), mAllocatedBlock(nullptr),
      mWakeSemaphore(nullptr), mDoneSemaphore(nullptr), mFunction(nullptr), mSleepMs(0) {}

Thread::~Thread() {}

AURAL_RESULT Thread::threadFunc() {
    return AURAL_RESULT_OK;
}

AURAL_RESULT Thread::initThread(const char* name, THREAD_CALLBACK function, void* userData, int priority,
                                void* reserved, int stackSize, bool useWakeSemaphore, int sleepMs) {
    if (priority < -2 || priority > 3)
        return AURAL_RESULT_INVALID_PARAM;
    mFunction = function;
    mUserData = userData;
    mSleepMs  = (unsigned int)sleepMs;
    mRunning  = false;
    if (useWakeSemaphore) {
        AURAL_RESULT result = OsSemaphoreCreate(&mWakeSemaphore);
        if (result != AURAL_RESULT_OK) {
            mWakeSemaphore = nullptr;
            return result;
        }
    }
    if (name) {
        StrCopyN(mName, name, sizeof(mName) - 1);
        mName[sizeof(mName) - 1] = 0;
    } else {
        StrCopy(mName, "?????");
    }
    AURAL_RESULT result = OsThreadCreate(mName, threadEntry, this, priority, reserved, stackSize, &mHandle);
    if (result != AURAL_RESULT_OK) {
        mHandle = nullptr;
        if (mWakeSemaphore) {
            OsSemaphoreFree(mWakeSemaphore);
            mWakeSemaphore = nullptr;
        }
        return result;
    }
    while (!mRunning)
        OsTimeSleep(1);
    return AURAL_RESULT_OK;
}

AURAL_RESULT Thread::closeThread() {
    if (!mRunning)
        return AURAL_RESULT_OK;
    AURAL_RESULT result = OsSemaphoreCreate(&mDoneSemaphore);
    if (result != AURAL_RESULT_OK) {
        mDoneSemaphore = nullptr;
        return result;
    }
    mRunning = false;
    if (mWakeSemaphore)
        OsSemaphoreSignal(mWakeSemaphore);
    OsSemaphoreWait(mDoneSemaphore);
    OsSemaphoreFree(mDoneSemaphore);
    mDoneSemaphore = nullptr;
    if (mWakeSemaphore) {
        OsSemaphoreFree(mWakeSemaphore);
        mWakeSemaphore = nullptr;
    }
    // The thread still runs its exit after the last signal: a thread left
    // ending here could outlive its owner, or the process's own exit.
    OsThreadJoin(mHandle);
    mHandle = nullptr;
    if (mAllocatedBlock) {
        gGlobal->memPool->free(mAllocatedBlock, kSrc, __LINE__, 0);
        mAllocatedBlock = nullptr;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Thread::wakeThread(bool) {
    if (mWakeSemaphore)
        return OsSemaphoreSignal(mWakeSemaphore);
    return AURAL_RESULT_OK;
}

unsigned long __stdcall Thread::threadEntry(void* param) {
    ((Thread*)param)->threadLoop();
    return 0;
}

void Thread::threadLoop() {
    unsigned int id = 0;
    OsThreadGetCurrentId(&id);
    gGlobal->memPool->threadSlot(id);
    mRunning = true;
    do {
        if (mWakeSemaphore)
            OsSemaphoreWait(mWakeSemaphore);
        if (!mRunning)
            break;
        if (mFunction)
            mFunction(mUserData);
        else
            threadFunc();
        if (mSleepMs)
            OsTimeSleep(mSleepMs);
    } while (mRunning);
    gGlobal->memPool->unregisterThread(id);
    OsSemaphoreSignal(mDoneSemaphore);
}

}  // namespace Aural
