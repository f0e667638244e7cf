// Timer-driven mixer feed.
#include "External/Src/Aural/win32/src/aural_output_timer.h"

#include <windows.h>
#include <mmsystem.h>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

namespace {

// Drives the mixer from a periodic multimedia timer: start() picks the period from the system's
// block length and rate and arms the timer, and each callback runs tick() under mTickLock. tick()
// mixes from the cursor mNextBlock up to the block the device is playing, reaching the device
// through the getPosition, lock and unlock entries of mDescription. stop() has to kill the timer
// before it frees the lock, because the callback enters that lock without testing it.
void CALLBACK TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    OutputTimer* output = (OutputTimer*)user;
    OsCriticalSectionEnter(output->mTickLock);
    output->tick();
    OsCriticalSectionLeave(output->mTickLock);
}

typedef HANDLE(WINAPI* AvSetProc)(LPCSTR task, LPDWORD index);

}  // namespace

void OsRegisterProAudioThread() {
    void* library = nullptr;
    if (OsLibraryLoad("avrt.dll", &library) != AURAL_RESULT_OK)
        return;
    void* address = nullptr;
    if (OsLibraryGetProcAddress(library, "AvSetMmThreadCharacteristicsA", &address) == AURAL_RESULT_OK && address) {
        // The index has to be 0 on a thread's first registration; the call writes the task index
        // back and it is not kept.
        DWORD index = 0;
        ((AvSetProc)address)("Pro Audio", &index);
    }
    OsLibraryFree(library);
}

OutputTimer::OutputTimer()
    : mPeriod(0.0f), mTimerId(0), mRunning(false), mSchedulerRegistered(false), mTickLock(nullptr), mNextBlock(0) {}

OutputTimer::~OutputTimer() {}

unsigned int OutputTimer::periodFor(unsigned int blockLength, int rate) {
    if (rate <= 0)
        return 1;
    // 512 samples at 48000 Hz last 10.67 ms, a third of that is 3.56, and the result is 3. 1024
    // samples last 21.3 ms and give 10.
    float period = (float)blockLength * 1000.0f / (float)rate;
    if (period >= 20.0f)
        return 10;
    period *= 0.33333334f;
    if (period < 1.0f)
        period = 1.0f;
    return (unsigned int)period;
}

AURAL_RESULT OutputTimer::start() {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    unsigned int length = 0;
    int          blocks = 0, rate = 0;
    AURAL_RESULT result = mSystem->getDSPBufferSize(&length, &blocks);
    if (result == AURAL_RESULT_OK)
        result = mSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    mPeriod  = (float)periodFor(length, rate);
    // Set before the timer is armed, since tick() returns at once while it is false.
    mRunning = true;
    // The lock must exist before timeSetEvent, as the first callback enters it.
    result   = OsCriticalSectionCreate(&mTickLock, false);
    if (result != AURAL_RESULT_OK)
        return result;
    mSchedulerRegistered = false;
    // Synchronous: once timeKillEvent returns no tick runs or is still to
    // come, so stop() can free what the ticks use.
    mTimerId = timeSetEvent((UINT)mPeriod, 0, TimerProc, (DWORD_PTR)this, TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    return mTimerId ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_INIT;
}

AURAL_RESULT OutputTimer::stop() {
    if (mTimerId)
        timeKillEvent(mTimerId);
    mRunning = false;
    mTimerId = 0;
    // Entering and leaving waits out any holder before the lock is freed.
    if (mTickLock) {
        OsCriticalSectionEnter(mTickLock);
        OsCriticalSectionLeave(mTickLock);
        OsCriticalSectionFree(mTickLock);
        mTickLock = nullptr;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT OutputTimer::tick() {
    if (!mRunning || !mSystem)
        return AURAL_RESULT_OK;
    // Registration applies to the calling thread, so it is done in the tick, on the timer's
    // thread, and not in start().
    if (!mSchedulerRegistered) {
        OsRegisterProAudioThread();
        mSchedulerRegistered = true;
    }
    mSystem->mMixerMeter.stampIn();
    unsigned int length = 0;
    int          blocks = 0, format = 0, channels = 0;
    AURAL_RESULT result = mSystem->getDSPBufferSize(&length, &blocks);
    if (result == AURAL_RESULT_OK)
        result = mSystem->getSoftwareFormat(nullptr, &format, &channels, nullptr, nullptr, nullptr);
    if (result == AURAL_RESULT_OK && (length == 0 || blocks <= 0))
        result = AURAL_RESULT_INTERNAL;
    unsigned int position = 0;
    if (result == AURAL_RESULT_OK && mDescription.getPosition)
        result = mDescription.getPosition(&mState, &position);
    if (result != AURAL_RESULT_OK)
        return result;
    // With 4 blocks of 1024, position 2500 is in block 2; a cursor at 3 then mixes 3, 0 and 1 and
    // stops before 2.
    int current = (int)((position / length) % (unsigned int)blocks);
    // Read after getPosition, which may move the cursor itself.
    if (mNextBlock < 0 || mNextBlock >= blocks)
        mNextBlock = 0;
    while (mNextBlock != current) {
        unsigned int bytes = 0, offset = 0;
        result = SamplesToBytes(length, &bytes, channels, format);
        if (result == AURAL_RESULT_OK)
            result = SamplesToBytes((unsigned int)mNextBlock * length, &offset, channels, format);
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        if (result == AURAL_RESULT_OK && mDescription.lock)
            result = mDescription.lock(&mState, offset, bytes, &p1, &p2, &l1, &l2);
        // The sample count comes from what lock granted, not from what was asked, so an empty
        // grant mixes nothing.
        unsigned int samples = 0;
        if (result == AURAL_RESULT_OK)
            result = BytesToSamples(l1, &samples, channels, format);
        if (result == AURAL_RESULT_OK)
            result = mix(p1, samples);
        if (result == AURAL_RESULT_OK && mDescription.unlock)
            result = mDescription.unlock(&mState, p1, p2, l1, l2);
        if (result != AURAL_RESULT_OK)
            return result;
        // The cursor moves after a successful unlock, so a block that failed is tried again on the
        // next tick.
        mNextBlock = mNextBlock + 1 == blocks ? 0 : mNextBlock + 1;
    }
    mSystem->mMixerMeter.stampOut(95);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
