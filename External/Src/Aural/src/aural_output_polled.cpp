// Polled output base with its mixer thread, the speaker-levels pool and the
// CPU meters.
#include "External/Src/Aural/src/aural_output_polled.h"

#include <cstring>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Keeps a device ring filled from a mixer thread, lends out speaker matrices and measures how busy
// a thread is. Each thread pass calls refill, which asks the output's description for the play
// position, locks each block that is due, mixes into it and unlocks it. The pass is bracketed by
// the system's mixer meter, whose smoothed result getCPUUsage returns. In semaphore mode a pass
// also signals waiters, so that semaphore must exist before the thread starts and outlive it.
static const char kSrc[] = "External/Src/Aural/src/aural_output_polled";

static const char kMixerThreadName[] = "Aural mixer thread";
static const int  kMixerThreadPriority = 3;  // time critical
static const int  kMixerThreadStack    = 16384;

AURAL_RESULT OutputPolledThread::threadFunc() {
    return mOwner ? mOwner->refill() : AURAL_RESULT_OK;
}

OutputPolled::OutputPolled() : mNextBlock(0), mSemaphoreMode(false), mMixDone(nullptr) {
    mThread.mOwner = this;
}

OutputPolled::~OutputPolled() {}

unsigned int OutputPolled::sleepPeriod(unsigned int blockLength, int rate) {
    if (rate <= 0)
        return 1;
    // The product is taken in 64 bits so that long blocks cannot overflow. At 48000 Hz, 1024
    // samples are 21 ms and give 10, 512 are 10 ms and give 3, and 128 are 2 ms, where the third
    // rounds to 0 and is raised to 1.
    unsigned int blockMs = (unsigned int)((uint64_t)blockLength * 1000u / (unsigned int)rate);
    if (blockMs >= 20)
        return 10;
    unsigned int period = blockMs / 3;
    return period < 1 ? 1 : period;
}

AURAL_RESULT OutputPolled::start() {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    mSemaphoreMode = (mSystem->mMixer.initFlags & kSemaphoreModeFlag) != 0;
    if (!mSemaphoreMode) {
        unsigned int period = sleepPeriod(mSystem->mMixer.blockLength, mSystem->mMixer.outputRate);
        return mThread.initThread(kMixerThreadName, nullptr, nullptr, kMixerThreadPriority, nullptr,
                                  kMixerThreadStack, false, (int)period);
    }
    OsSemaphore* done   = nullptr;
    AURAL_RESULT result = OsSemaphoreCreate(&done);
    if (result != AURAL_RESULT_OK)
        return result;
    // Published before the thread exists, because the first pass may run at once and refill
    // signals whatever mMixDone holds.
    mMixDone = done;
    result   = mThread.initThread(kMixerThreadName, nullptr, nullptr, kMixerThreadPriority, nullptr,
                                  kMixerThreadStack, true, 0);
    // Without a thread nobody would signal the semaphore, so it is withdrawn and waitMixDone goes
    // back to AURAL_RESULT_UNINITIALIZED.
    if (result != AURAL_RESULT_OK) {
        mMixDone = nullptr;
        OsSemaphoreFree(done);
    }
    return result;
}

AURAL_RESULT OutputPolled::stop() {
    // The thread must end before the semaphore is freed, as a pass still running would signal it.
    AURAL_RESULT result = mThread.closeThread();
    if (mMixDone) {
        OsSemaphoreFree(mMixDone);
        mMixDone = nullptr;
    }
    return result;
}

AURAL_RESULT OutputPolled::wake() {
    return mThread.wakeThread();
}

AURAL_RESULT OutputPolled::waitMixDone() {
    if (!mMixDone)
        return AURAL_RESULT_UNINITIALIZED;
    return OsSemaphoreWait(mMixDone);
}

AURAL_RESULT OutputPolled::refill() {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    const MixerSettings& mixer = mSystem->mMixer;
    unsigned int         L     = mixer.blockLength;
    int                  T     = mixer.numBlocks + mExtraBlocks;
    if (L == 0 || T <= 0)
        return AURAL_RESULT_INTERNAL;
    // Stays 0 for an output without getPosition, which makes block 0 the current one.
    unsigned int position = 0;
    AURAL_RESULT result   = AURAL_RESULT_OK;
    if (mDescription.getPosition)
        result = mDescription.getPosition(&mState, &position);
    if (result != AURAL_RESULT_OK)
        return result;
    if (!mDescription.lock)
        return AURAL_RESULT_UNSUPPORTED;
    // The earlier returns skip the meter altogether; from here on each path reaches stampOut, even
    // when a step fails.
    mSystem->mMixerMeter.stampIn();
    // With blocks of 1024 samples and T = 4, position 5000 lies in block 4, which wraps to 0.
    int current = (int)((position / L) % (unsigned int)T);
    // mNextBlock survives between passes. If T has shrunk since, an index at or above it could
    // step past the wrap test below and never meet current.
    if (mNextBlock < 0 || mNextBlock >= T)
        mNextBlock = 0;
    // Fills at most T - 1 blocks and stops before the current one. When the two are equal there is
    // nothing to do.
    while (mNextBlock != current) {
        // Writes land mExtraBlocks behind the index. With T = 5 and one extra block, index 3 fills
        // block 2 and index 0 wraps from -1 to 4.
        int block = mNextBlock - mExtraBlocks;
        if (block < 0)
            block += T;
        unsigned int offset = 0, length = 0;
        result = SamplesToBytes((unsigned int)block * L, &offset, mixer.outputChannels, mixer.softwareFormat);
        if (result == AURAL_RESULT_OK)
            result = SamplesToBytes(L, &length, mixer.outputChannels, mixer.softwareFormat);
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        if (result == AURAL_RESULT_OK)
            result = mDescription.lock(&mState, offset, length, &p1, &p2, &l1, &l2);
        if (result != AURAL_RESULT_OK)
            break;
        // Only the first part is mixed. Offsets are whole blocks below T, so a ring of T blocks
        // never splits one and p1 covers it all.
        unsigned int samples = 0;
        result               = BytesToSamples(l1, &samples, mixer.outputChannels, mixer.softwareFormat);
        if (result == AURAL_RESULT_OK)
            result = mix(p1, samples);
        // Runs even when mixing failed, so each successful lock is paired with an unlock. The
        // mixing error takes priority over the unlock result.
        AURAL_RESULT unlocked = mDescription.unlock ? mDescription.unlock(&mState, p1, p2, l1, l2) : AURAL_RESULT_OK;
        if (result == AURAL_RESULT_OK)
            result = unlocked;
        // Leaves mNextBlock on the failed block, so the next pass tries it again.
        if (result != AURAL_RESULT_OK)
            break;
        mNextBlock = mNextBlock + 1 == T ? 0 : mNextBlock + 1;
    }
    // A pass that broke out of the loop signals too, so a failed mix does not leave a waiter
    // blocked.
    if (mMixDone)
        OsSemaphoreSignal(mMixDone);
    mSystem->mMixerMeter.stampOut(95);
    return result;
}

// Entries do not record their size, so the speaker mode and channel counts must not change while
// the pool holds matrices; call release first. Mode 7 with 16 inputs needs 6 x 16 = 96 floats.
unsigned int SpeakerLevelsPool::matrixFloats() const {
    int rows = mSystem->mMixer.speakerMode == 7 ? 6 : mSystem->mMixer.outputChannels;
    return (unsigned int)(rows * mSystem->mMixer.maxInputChannels);
}

AURAL_RESULT SpeakerLevelsPool::alloc(float** matrix) {
    if (!matrix)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    // The capacity is the channel count at first use and stays so until release. Zeroed memory
    // makes each entry an unused slot without a matrix.
    if (!mEntries) {
        int count = mSystem->mNumChannels;
        if (count <= 0)
            return AURAL_RESULT_MEMORY;
        mEntries = (Entry*)gGlobal->memPool->calloc(sizeof(Entry) * (unsigned int)count, kSrc, __LINE__);
        if (!mEntries)
            return AURAL_RESULT_MEMORY;
        mNumEntries = count;
    }
    unsigned int floats = matrixFloats();
    Entry*       empty  = nullptr;
    for (int i = 0; i < mNumEntries; ++i) {
        Entry& entry = mEntries[i];
        // A returned matrix is preferred to a new allocation. It still holds its last user's
        // levels, so it is cleared here.
        if (!entry.inUse && entry.matrix) {
            memset(entry.matrix, 0, floats * sizeof(float));
            entry.inUse = true;
            *matrix     = entry.matrix;
            return AURAL_RESULT_OK;
        }
        if (!entry.matrix && !empty)
            empty = &entry;
    }
    // Every slot holds a matrix in use: the pool does not grow beyond its first size.
    if (!empty)
        return AURAL_RESULT_MEMORY;
    empty->matrix = (float*)gGlobal->memPool->calloc(floats * sizeof(float), kSrc, __LINE__);
    if (!empty->matrix)
        return AURAL_RESULT_MEMORY;
    empty->inUse = true;
    *matrix      = empty->matrix;
    return AURAL_RESULT_OK;
}

// Only clears the in-use flag and keeps the memory for the next alloc. Null may match an empty
// slot, whose flag is already false, so nothing changes.
AURAL_RESULT SpeakerLevelsPool::free(float* matrix) {
    for (int i = 0; mEntries && i < mNumEntries; ++i) {
        if (mEntries[i].matrix == matrix) {
            mEntries[i].inUse = false;
            break;
        }
    }
    return AURAL_RESULT_OK;
}

// Frees matrices still in use as well, so callers must have dropped their pointers. The system
// pointer stays, and the next alloc builds a new array.
AURAL_RESULT SpeakerLevelsPool::release() {
    if (mEntries) {
        for (int i = 0; i < mNumEntries; ++i)
            if (mEntries[i].matrix)
                gGlobal->memPool->free(mEntries[i].matrix, kSrc, __LINE__);
        gGlobal->memPool->free(mEntries, kSrc, __LINE__);
    }
    mEntries    = nullptr;
    mNumEntries = 0;
    return AURAL_RESULT_OK;
}

void TimeStamp::init() {
    *this = TimeStamp();
}

static unsigned int NowUs() {
    unsigned int now = 0;
    OsTimeGetUs(&now);
    return now;
}

void TimeStamp::stampIn() {
    stampInAt(NowUs());
}

void TimeStamp::stampOut(int percent) {
    stampOutAt(percent, NowUs());
}

void TimeStamp::setPaused(bool paused) {
    setPausedAt(paused, NowUs());
}

void TimeStamp::stampInAt(unsigned int now) {
    mStart   = now;
    mStarted = true;
}

// Keeps two decaying sums, one of intervals between stamps and one of busy percentages. At 95
// percent, steady passes 20000 us apart with 5000 us of work settle at a smoothed interval of
// 400000, so the denominator is 20000. Each pass adds 25, the raw sum settles at 500, and 0.05 of
// that reports 25 percent.
void TimeStamp::stampOutAt(int percent, unsigned int now) {
    float k           = (float)percent * 0.01f;
    mEnd              = now;
    float interval    = now > mLastEnd ? (float)(now - mLastEnd) : 0.0f;
    mSmoothedInterval = interval + k * mSmoothedInterval;
    mRawUsage         = k * mRawUsage;
    float denominator = (1.0f - k) * mSmoothedInterval;
    // When the clock has wrapped since stampIn, or the denominator is 0 as with percent 100, the
    // pass adds nothing and the old usage just decays.
    if (now > mStart && denominator > 0.0f)
        mRawUsage += (float)(now - mPausedTime - mStart) * 100.0f / denominator;
    mLastEnd      = now;
    mLastEndCopy  = now;
    mPausedTime   = 0;
    mPauseNesting = 0;
    mStarted      = false;
    mUsage        = (1.0f - k) * mRawUsage;
}

void TimeStamp::setPausedAt(bool paused, unsigned int now) {
    // Pauses count only between stampIn and stampOut.
    if (!mStarted)
        return;
    if (paused) {
        if (mPauseNesting == 0)
            mPauseStart = now;
        ++mPauseNesting;
    } else if (mPauseNesting > 0) {
        // Only the outermost pair is measured: pauses at 100 and 150 with resumes at 200 and 260
        // add 160. A pause still open at stampOut has added nothing, so its time counts as work.
        if (--mPauseNesting == 0) {
            mPauseEnd = now;
            if (mPauseEnd > mPauseStart)
                mPausedTime += mPauseEnd - mPauseStart;
        }
    }
    mPaused = paused;
}

AURAL_RESULT TimeStamp::getCPUUsage(float* usage) const {
    if (!usage)
        return AURAL_RESULT_INVALID_PARAM;
    *usage = mUsage;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
