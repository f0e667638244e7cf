// Memory pool, per-thread usage tracker and shared buffer holder.
#include "External/Src/Aural/src/aural_memory.h"

#include <cstdio>
#include <cstring>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// A block is handed out as the address just behind its header, so realloc and free step back one
// header to find its size and thread slot. Allocating, resizing and freeing share one path: take
// the lock, call the installed heap callback with the header's size added, book the bytes through
// charge or discharge, and leave the lock. The counters, the thread table and the callbacks change
// under that lock. MemTracker takes differences of the per-thread counters, and SharedBuffer
// counts the users of one pool block; both reach the pool through gGlobal.
static const unsigned int kHeaderSize = sizeof(MemBlockHeader);

// The lock is created once even when several threads allocate first at the
// same time: one creates it, the others yield until it is ready. A failed
// creation is tried again by the next call.
bool MemPool::enterLock() {
    while (mLockState.load() != 2) {
        int expected = 0;
        if (mLockState.compare_exchange_strong(expected, 1)) {
            OsCriticalSection* lock = nullptr;
            if (OsCriticalSectionCreate(&lock, true) != AURAL_RESULT_OK) {
                mLockState.store(0);
                return false;
            }
            // The pointer is stored before state 2 is published, because a thread that sees 2 goes
            // straight on to enter mLock.
            mLock = lock;
            mLockState.store(2);
            break;
        }
        OsTimeSleep(0);
    }
    // alloc and realloc call threadSlot while they hold the lock, so one thread enters it twice:
    // the lock has to be re-entrant.
    OsCriticalSectionEnter(mLock);
    return true;
}

void MemPool::leaveLock() {
    OsCriticalSectionLeave(mLock);
}

// Callers leave the lock first, so the callback runs without it. The text lives on this stack
// frame and is gone when the callback returns.
void MemPool::reportFailure(unsigned int size, const char* file, int line) {
    AURAL_SYSTEM_CALLBACK callback = gGlobal->systemCallback;
    if (!callback)
        return;
    char text[256];
    snprintf(text, sizeof(text), "%s (%d)", file ? file : "", line);
    callback(nullptr, AURAL_SYSTEM_CALLBACKTYPE_MEMORYALLOCATIONFAILED, text, (void*)(uintptr_t)size);
}

void MemPool::charge(MemBlockHeader* header, unsigned int size, int slot) {
    header->size       = size;
    header->blocks     = 0;
    header->firstBlock = 0;
    header->threadSlot = (uint32_t)slot;
    mBytesInUse += (int)size;
    mThreadBytes[slot] += (int)size;
    if (mBytesInUse > mPeakBytes)
        mPeakBytes = mBytesInUse;
}

// The header itself is left unchanged, which lets realloc charge the same block again after a
// failure. A slot outside 1..32 changes the total alone.
void MemPool::discharge(const MemBlockHeader* header) {
    mBytesInUse -= (int)header->size;
    uint32_t slot = header->threadSlot;
    if (slot >= 1 && slot <= (uint32_t)kSharedSlot)
        mThreadBytes[slot] -= (int)header->size;
}

void* MemPool::alloc(unsigned int size, const char* file, int line, unsigned int type, bool clear) {
    if (!enterLock())
        return nullptr;
    MemBlockHeader* header = nullptr;
    // With a 16-byte header the largest size is 0xFFFFFFEF; 0xFFFFFFF0 + 16 would wrap to 0 and
    // yield a block too small for its own header. Larger sizes skip the callback and end as a
    // normal failure.
    if (size <= 0xFFFFFFFFu - kHeaderSize)
        header = (MemBlockHeader*)mAlloc(size + kHeaderSize, type & gGlobal->memoryTypeMask);
    if (!header) {
        leaveLock();
        reportFailure(size, file, line);
        return nullptr;
    }
    charge(header, size, threadSlot(0));
    void* block = header + 1;
    if (clear)
        memset(block, 0, size);
    leaveLock();
    return block;
}

void* MemPool::calloc(unsigned int size, const char* file, int line, unsigned int type) {
    return alloc(size, file, line, type, true);
}

void* MemPool::realloc(void* ptr, unsigned int size, const char* file, int line, unsigned int type) {
    if (!ptr)
        return alloc(size, file, line, type, false);
    if (!enterLock())
        return nullptr;
    MemBlockHeader* old = (MemBlockHeader*)ptr - 1;
    // Done before the callback runs, since a successful mRealloc may move or release the old
    // header.
    discharge(old);
    MemBlockHeader* header = nullptr;
    if (size <= 0xFFFFFFFFu - kHeaderSize)
        header = (MemBlockHeader*)mRealloc(old, size + kHeaderSize, type & gGlobal->memoryTypeMask);
    if (!header) {
        // The old block is still live: it is counted again where it was.
        charge(old, old->size, (int)old->threadSlot);
        leaveLock();
        reportFailure(size, file, line);
        return nullptr;
    }
    // The whole block now belongs to the calling thread. If slot 1 allocated 100 bytes and slot 2
    // grows them to 150, slot 1 loses 100 and slot 2 gains 150.
    charge(header, size, threadSlot(0));
    leaveLock();
    return header + 1;
}

AURAL_RESULT MemPool::free(void* ptr, const char*, int, unsigned int type) {
    if (!enterLock())
        return AURAL_RESULT_MEMORY;
    MemBlockHeader* header = (MemBlockHeader*)ptr - 1;
    discharge(header);
    // Written before mFree, as the header must not be touched afterwards.
    header->threadSlot = 0;
    mFree(header, type & gGlobal->memoryTypeMask);
    leaveLock();
    return AURAL_RESULT_OK;
}

// Callers keep thread id 0 out: it marks a free entry and would match the first of them.
int MemPool::findSlot(unsigned int threadId) const {
    for (int i = 0; i < kThreadTableSize; ++i)
        if (mThreadTable[i] == threadId)
            return i + 1;
    return 0;
}

int MemPool::threadSlot(unsigned int threadId) {
    if (!threadId)
        OsThreadGetCurrentId(&threadId);
    // Without the lock the table cannot be read, so the thread is treated like one that found no
    // free entry.
    if (!enterLock())
        return kSharedSlot;
    int slot = findSlot(threadId);
    if (!slot) {
        slot = kSharedSlot;
        for (int i = 0; i < kThreadTableSize; ++i) {
            if (!mThreadTable[i]) {
                mThreadTable[i]     = threadId;
                slot                = i + 1;
                mThreadBytes[slot]  = 0;
                break;
            }
        }
    }
    leaveLock();
    return slot;
}

void MemPool::unregisterThread(unsigned int threadId) {
    if (!enterLock())
        return;
    int slot = threadId ? findSlot(threadId) : 0;
    if (slot) {
        mThreadTable[slot - 1] = 0;
        mThreadBytes[slot]     = 0;
    }
    leaveLock();
}

void MemPool::setCallbacks(MEMORY_ALLOC_CALLBACK alloc, MEMORY_REALLOC_CALLBACK realloc,
                           MEMORY_FREE_CALLBACK free) {
    if (!enterLock())
        return;
    mAlloc   = alloc ? alloc : MemDefaultAlloc;
    mRealloc = realloc ? realloc : MemDefaultRealloc;
    mFree    = free ? free : MemDefaultFree;
    leaveLock();
}

int MemPool::bytesInUse() {
    return mBytesInUse;
}

int MemPool::peakBytes() {
    return mPeakBytes;
}

int MemPool::threadBytes(int slot) {
    return slot >= 1 && slot <= kSharedSlot ? mThreadBytes[slot] : 0;
}

void MemTracker::init() {
    MemPool* pool = gGlobal->memPool;
    mStart        = pool->threadBytes(pool->threadSlot(0));
}

// Must run on the thread that called init. With 1000 bytes at init, 300 allocated and 100 freed
// since, the result is 1200 - 1000 = 200; it goes negative when the thread frees more than it
// allocates.
int MemTracker::getUsed() {
    MemPool* pool = gGlobal->memPool;
    return pool->threadBytes(pool->threadSlot(0)) - mStart;
}

// The size counts for the first user alone; later ones get the existing block whatever they ask
// for. After a failed allocation they get null too, until the count is back at 0.
void* SharedBuffer::acquire(unsigned int size, const char* file, int line) {
    if (mRefCount == 0)
        mBuffer = gGlobal->memPool->alloc(size, file, line, 0, false);
    ++mRefCount;
    return mBuffer;
}

// Each acquire needs one release, even one that returned null. An extra call leaves the count at 0
// and returns OK.
AURAL_RESULT SharedBuffer::release(const char* file, int line) {
    if (mRefCount > 0)
        --mRefCount;
    if (mRefCount == 0 && mBuffer) {
        AURAL_RESULT result = gGlobal->memPool->free(mBuffer, file, line, 0);
        mBuffer             = nullptr;
        return result;
    }
    return AURAL_RESULT_OK;
}

}  // namespace Aural
