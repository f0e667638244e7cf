// Heap: the run-time library's heap with the caller's file and line on every
// request, and the thread-local pointer to the current property context.
#include "base/os/Mem.h"
#include "base/os/Err.h"

#include <windows.h>
#include <malloc.h>
#include <cstdlib>
#include <cstring>

static thread_local PropContext* s_propContext = nullptr;
static thread_local MemWatchProc s_watch = nullptr;

void MemSetWatchForTest(MemWatchProc proc) {
    s_watch = proc;
}

// Like every failure: the first one reports; another thread running out of
// memory meanwhile is parked (never ended, since it may hold a lock the
// report needs), and the reporting thread running out again ends the process.
void MemOutOfMemory(const char* file, int line) {
    ErrAssert("Out of memory", file, line);
}

void* MemAlloc(size_t bytes, uint32_t flags, const char* file, int line) {
    if (s_watch)
        s_watch(bytes);
    if (!(bytes < MAX_ALLOC))
        ErrAssert("bytes < MAX_ALLOC", file, line);
    void* block = malloc(bytes ? bytes : 1);
    if (!block) {
        if (flags & MEM_FLAG_MAY_FAIL)
            return nullptr;
        MemOutOfMemory(file, line);
    }
    if (flags & MEM_FLAG_ZERO)
        memset(block, 0, bytes);
    return block;
}

void* MemAllocCopy(const void* source, size_t bytes, uint32_t flags, const char* file, int line) {
    void* block = MemAlloc(bytes, flags & ~(MEM_FLAG_ZERO | MEM_FLAG_MAY_FAIL), file, line);
    if (bytes)
        memcpy(block, source, bytes);
    return block;
}

void* MemRealloc(void* block, size_t bytes, uint32_t flags, const char* file, int line) {
    if (!block)
        return MemAlloc(bytes, flags, file, line);
    if (s_watch)
        s_watch(bytes);
    if (!(bytes < MAX_ALLOC))
        ErrAssert("bytes < MAX_ALLOC", file, line);
    if (flags & MEM_FLAG_IN_PLACE) {
        void* same = _expand(block, bytes ? bytes : 1);
        if (!same || _msize(same) < bytes)
            return nullptr;
        return same;
    }
    // A resize to 0 keeps a minimal block; callers free blocks with MemFree.
    void* moved = realloc(block, bytes ? bytes : 1);
    if (!moved)
        MemOutOfMemory(file, line);
    return moved;
}

void MemFree(void* block) {
    if (block)
        free(block);
}

size_t MemSize(const void* block) {
    return block ? _msize(const_cast<void*>(block)) : 0;
}

void MemGetStatus(MemStatus* status) {
    MEMORYSTATUS ms;
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    status->totalPhys     = uint32_t(ms.dwTotalPhys >> 20);
    status->availPhys     = uint32_t(ms.dwAvailPhys >> 20);
    status->totalPageFile = uint32_t(ms.dwTotalPageFile >> 20);
    status->availPageFile = uint32_t(ms.dwAvailPageFile >> 20);
    status->totalVirtual  = uint32_t(ms.dwTotalVirtual >> 20);
    status->availVirtual  = uint32_t(ms.dwAvailVirtual >> 20);
    status->memoryLoad    = ms.dwMemoryLoad;
}

uint64_t MemHeapBytesInUse() {
    HANDLE             heap = (HANDLE)_get_heap_handle();
    PROCESS_HEAP_ENTRY entry = {};
    uint64_t           bytes = 0;
    if (!heap || !HeapLock(heap))
        return 0;
    while (HeapWalk(heap, &entry))
        bytes += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ? entry.cbData : 0;
    HeapUnlock(heap);
    return bytes;
}

PropContext* PropContextGet() {
    return s_propContext;
}

void PropContextSet(PropContext* context) {
    s_propContext = context;
}
