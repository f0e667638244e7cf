// The sound library's memory pool: every block of the library comes from here.
//
// A 16-byte header sits in front of every block handed out (requested size,
// pool blocks, first pool block, thread slot), on both pointer sizes, so blocks
// stay 16-byte aligned when the heap's are. The pool counts the bytes in use in
// total, per thread and at their peak; a free charges the thread slot recorded
// in the block, so a block freed on another thread moves its bytes between the
// threads' counters. Threads own slots 1..31 of the table; slot 32 is shared
// by every further thread.
//
// Failure never ends the program: the caller gets null (and turns it into
// AURAL_RESULT_MEMORY) and the system callback, when installed, is told with
// type 1, the text "file (line)" and the requested size. Every operation runs
// under the pool's own lock, created on first use, so any thread may call.
#pragma once
#include <atomic>
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

struct OsCriticalSection;

typedef void* (*MEMORY_ALLOC_CALLBACK)(unsigned int size, unsigned int type);
typedef void* (*MEMORY_REALLOC_CALLBACK)(void* ptr, unsigned int size, unsigned int type);
typedef void (*MEMORY_FREE_CALLBACK)(void* ptr, unsigned int type);

// The platform heap (malloc, realloc, free); the type is ignored.
void* MemDefaultAlloc(unsigned int size, unsigned int type);
void* MemDefaultRealloc(void* ptr, unsigned int size, unsigned int type);
void  MemDefaultFree(void* ptr, unsigned int type);

struct MemBlockHeader {
    uint32_t size;        // requested size without the header
    uint32_t blocks;      // pool blocks occupied (0: the block came from the callbacks)
    uint32_t firstBlock;  // first pool block
    uint32_t threadSlot;  // slot of the allocating thread, 1..32; 0 once freed
};
static_assert(sizeof(MemBlockHeader) == 16, "block header is 16 bytes");

class MemPool {
public:
    static constexpr int kThreadTableSize = 31;  // slots 1..31 belong to one thread each
    static constexpr int kSharedSlot      = 32;  // every further thread

    constexpr MemPool()
        : mAlloc(MemDefaultAlloc), mRealloc(MemDefaultRealloc), mFree(MemDefaultFree), mLock(nullptr),
          mLockState(0), mBytesInUse(0), mThreadBytes(), mThreadTable(), mPeakBytes(0) {}

    // Null on failure (see above). `clear` zero-fills the requested size.
    void* alloc(unsigned int size, const char* file, int line, unsigned int type = 0, bool clear = false);
    void* calloc(unsigned int size, const char* file, int line, unsigned int type = 0);
    // A null block allocates without clearing. On failure the old block stays
    // allocated and counted, and null is returned.
    void* realloc(void* ptr, unsigned int size, const char* file, int line, unsigned int type = 0);
    // `ptr` must not be null.
    AURAL_RESULT free(void* ptr, const char* file, int line, unsigned int type = 0);

    // Slot of the thread (0: the calling thread), registering it in the first
    // free table entry with its counter reset; kSharedSlot once the table is full.
    int  threadSlot(unsigned int threadId);
    void unregisterThread(unsigned int threadId);

    // Replaces the heap callbacks; null restores the platform heap. Only
    // while no block of the old callbacks is live.
    void setCallbacks(MEMORY_ALLOC_CALLBACK alloc, MEMORY_REALLOC_CALLBACK realloc, MEMORY_FREE_CALLBACK free);

    int bytesInUse();
    int peakBytes();
    int threadBytes(int slot);  // slot 1..32

private:
    bool  enterLock();
    void  leaveLock();
    void  reportFailure(unsigned int size, const char* file, int line);
    void  charge(MemBlockHeader* header, unsigned int size, int slot);
    void  discharge(const MemBlockHeader* header);
    int   findSlot(unsigned int threadId) const;

    MEMORY_ALLOC_CALLBACK   mAlloc;
    MEMORY_REALLOC_CALLBACK mRealloc;
    MEMORY_FREE_CALLBACK    mFree;
    OsCriticalSection*      mLock;
    std::atomic<int>        mLockState;  // 0 none, 1 being created, 2 ready
    int                     mBytesInUse;
    int                     mThreadBytes[kSharedSlot + 1];  // index 1..32
    unsigned int            mThreadTable[kThreadTableSize];  // slot = index + 1; 0 marks a free entry
    int                     mPeakBytes;
};

// Per-thread usage since init: bytes the calling thread allocated minus those
// it freed.
class MemTracker {
public:
    void init();
    int  getUsed();

private:
    int mStart = 0;
};

// A block shared by several users: the first acquire allocates it, the last
// release frees it.
class SharedBuffer {
public:
    // Null when the allocation failed; the reference is counted all the same.
    void*        acquire(unsigned int size, const char* file, int line);
    AURAL_RESULT release(const char* file, int line);

private:
    void* mBuffer   = nullptr;
    int   mRefCount = 0;
};

}  // namespace Aural
