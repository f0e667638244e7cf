// Heap: the run-time library's heap with the caller's file and line on every
// request, the census of the process's committed memory by owner, and the
// thread-local pointer to the current property context.
#include "base/os/Mem.h"
#include "base/os/Err.h"

#include <windows.h>
#include <malloc.h>
#include <algorithm>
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

namespace {

constexpr uint32_t CENSUS_HEAPS = 64;
constexpr uint32_t CENSUS_ALLOCATIONS = 2048;  // heap allocations told apart; more count as the rest

enum : uint8_t { OWNER_NONE, OWNER_RUNTIME, OWNER_HEAP };

struct HeapAllocation {
    uintptr_t base;
    uint8_t   owner;
};

// The allocations of one heap's blocks and regions, noted without touching
// any heap (the walk holds the heap's lock); the bytes of its busy blocks.
uint64_t WalkHeap(HANDLE heap, uint8_t owner, HeapAllocation* found, uint32_t* count) {
    PROCESS_HEAP_ENTRY entry = {};
    uint64_t           inUse = 0;
    uintptr_t          low = 0, high = 0;  // the region of the entry before
    if (!HeapLock(heap))
        return 0;
    while (HeapWalk(heap, &entry)) {
        inUse += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ? entry.cbData : 0;
        const uintptr_t at = (uintptr_t)entry.lpData;
        MEMORY_BASIC_INFORMATION info;
        if ((at >= low && at < high) || VirtualQuery(entry.lpData, &info, sizeof(info)) != sizeof(info))
            continue;
        low = (uintptr_t)info.BaseAddress;
        high = low + info.RegionSize;
        const uintptr_t base = (uintptr_t)info.AllocationBase;
        if (*count && found[*count - 1].base == base)
            continue;
        if (*count < CENSUS_ALLOCATIONS)
            found[(*count)++] = {base, owner};
    }
    HeapUnlock(heap);
    return inUse;
}

uint8_t OwnerOf(const HeapAllocation* found, uint32_t count, uintptr_t base) {
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (found[mid].base < base)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && found[lo].base == base ? found[lo].owner : (uint8_t)OWNER_NONE;
}

void CountAllocation(MemCensus* c, uint8_t owner, bool guarded, uint64_t bytes) {
    if (owner != OWNER_NONE)
        c->heapBytes += bytes;
    if (owner == OWNER_RUNTIME)
        c->runtimeBytes += bytes;
    else if (owner == OWNER_NONE && guarded)
        c->stackBytes += bytes;
    else if (owner == OWNER_NONE) {
        c->otherBytes += bytes;
        c->otherLargest = bytes > c->otherLargest ? bytes : c->otherLargest;
    }
}

}  // namespace

void MemGetCensus(MemCensus* census) {
    MemCensus c = {};
    HANDLE    heaps[CENSUS_HEAPS];
    DWORD     listed = GetProcessHeaps(CENSUS_HEAPS, heaps);
    const HANDLE runtime = (HANDLE)_get_heap_handle();
    HeapAllocation found[CENSUS_ALLOCATIONS];  // on the stack: noted while the heaps are locked
    uint32_t       count = 0;
    for (DWORD i = 0; i < listed && i < CENSUS_HEAPS; ++i) {
        const uint8_t  owner = heaps[i] == runtime ? OWNER_RUNTIME : OWNER_HEAP;
        const uint64_t inUse = WalkHeap(heaps[i], owner, found, &count);
        c.heapInUse += inUse;
        c.runtimeInUse += owner == OWNER_RUNTIME ? inUse : 0;
        ++c.heaps;
    }
    std::sort(found, found + count, [](const HeapAllocation& a, const HeapAllocation& b) { return a.base < b.base; });
    MEMORY_BASIC_INFORMATION info;
    uintptr_t                base = 0;
    uint64_t                 group = 0;
    bool                     guarded = false;
    for (const uint8_t* at = nullptr; VirtualQuery(at, &info, sizeof(info)) == sizeof(info);) {
        if ((uintptr_t)info.AllocationBase != base) {
            CountAllocation(&c, OwnerOf(found, count, base), guarded, group);
            base = (uintptr_t)info.AllocationBase;
            group = 0;
            guarded = false;
        }
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
            c.privateBytes += info.RegionSize;
            group += info.RegionSize;
            guarded = guarded || (info.Protect & PAGE_GUARD);
        }
        const uint8_t* next = (const uint8_t*)info.BaseAddress + info.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    CountAllocation(&c, OwnerOf(found, count, base), guarded, group);
    *census = c;
}

PropContext* PropContextGet() {
    return s_propContext;
}

void PropContextSet(PropContext* context) {
    s_propContext = context;
}
