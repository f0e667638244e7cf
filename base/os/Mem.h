// Heap and the per-thread property context.
//
// Every allocation goes through MemAlloc, MemRealloc and MemFree with the
// caller's source file and line, so running out of memory is reported at the
// place that asked. Requests must be strictly below MAX_ALLOC. None of these
// returns null except a failed in-place MemRealloc and a MemAlloc given
// MEM_FLAG_MAY_FAIL. Safe on every thread.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t MAX_ALLOC = 0x7FFFFFFF;

enum : uint32_t {
    MEM_FLAG_IN_PLACE = 1, // MemRealloc: resize without moving, or return null
    MEM_FLAG_ZERO     = 2, // zero-fill a newly allocated block
    MEM_FLAG_MAY_FAIL = 4, // MemAlloc: null when the heap has no such block (a size read from outside)
};

void*  MemAlloc(size_t bytes, uint32_t flags, const char* file, int line);
void*  MemAllocCopy(const void* source, size_t bytes, uint32_t flags, const char* file, int line);
void*  MemRealloc(void* block, size_t bytes, uint32_t flags, const char* file, int line);
// Null is allowed and does nothing.
void   MemFree(void* block);
// Usable size in bytes of a block from this heap.
size_t MemSize(const void* block);

#define MEMALLOC(bytes, flags)          MemAlloc((bytes), (flags), __FILE__, __LINE__)
#define MEMREALLOC(block, bytes, flags) MemRealloc((block), (bytes), (flags), __FILE__, __LINE__)

// Memory figures in MB (byte counts shifted right by 20) and the load in percent.
struct MemStatus {
    uint32_t totalPhys;
    uint32_t availPhys;
    uint32_t totalPageFile;
    uint32_t availPageFile;
    uint32_t totalVirtual;
    uint32_t availVirtual;
    uint32_t memoryLoad;
};
void MemGetStatus(MemStatus* status);

// The bytes of the blocks in use in the run-time heap (this heap's and those
// of whatever else allocates from it); 0 when the heap cannot be read. Walks
// the whole heap under its lock: for reports, not for every frame.
uint64_t MemHeapBytesInUse();

// The process's committed private memory by owner, from a walk of every
// heap (under its lock) and of the address space: for reports, not for every
// frame. A heap owns the allocations its blocks and regions lie in (its
// large blocks' own allocations among them); an allocation with a guard page
// is a thread's stack; the rest is what the system and the libraries
// allocate for themselves (the graphics driver's buffers among them).
struct MemCensus {
    uint64_t privateBytes;  // committed private bytes of the whole address space
    uint64_t heapBytes;     // of them, the allocations of the process's heaps
    uint64_t heapInUse;     // the bytes of the blocks in use in those heaps
    uint64_t runtimeBytes;  // of the heaps' bytes, the run-time heap's allocations
    uint64_t runtimeInUse;  // and the bytes of its blocks in use (MemHeapBytesInUse)
    uint64_t stackBytes;    // allocations with a guard page
    uint64_t otherBytes;    // the rest
    uint64_t otherLargest;  // the most any one of the rest holds
    uint32_t heaps;         // heaps walked
};
void MemGetCensus(MemCensus* census);

// The calling thread's current property context; null on a new thread.
struct PropContext;
PropContext* PropContextGet();
void         PropContextSet(PropContext* context);

// Test hook: the out-of-memory report, as the heap raises it when the run-time
// heap fails. Does not return.
[[noreturn]] void MemOutOfMemory(const char* file, int line);

// Test hook: a procedure told the size of every MemAlloc and MemRealloc
// request of the calling thread before the heap sees it (null: none, the
// start). It may throw to refuse the request; the heap is then unchanged.
typedef void (*MemWatchProc)(size_t bytes);
void MemSetWatchForTest(MemWatchProc proc);
