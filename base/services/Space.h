// Scratch buffer pool: temporary buffers from one process-wide pool that
// keeps released buffers of up to 64 KiB and hands them out again, largest
// first, growing one when a request is larger. Any thread may call; one lock
// serialises the pool. Every buffer must be freed before the process ends.
#pragma once
#include <cstdint>

// A buffer of at least bytes (> 0) bytes, zero-filled when zero is set.
void* SpaceAlloc(uint32_t bytes, bool zero);
// Returns a buffer from SpaceAlloc to the pool.
void  SpaceFree(void* buffer);
