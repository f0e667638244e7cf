// Plain memory operations over the heap and the C library.
#include "base/rtl/MemOps.h"
#include "base/os/Mem.h"

#include <cstring>

// Thin wrappers hand allocation to the heap and copying and filling to the C library, while
// comparison and wiping run their own loops.
void* MemAllocPlain(size_t bytes) {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}

void MemFreePlain(void* block) {
    MemFree(block);
}

int MemCmp(const void* a, const void* b, size_t bytes) {
    const uint8_t* pa = (const uint8_t*)a;
    const uint8_t* pb = (const uint8_t*)b;
    size_t i = 0;
    // Skip equal words first, then find the byte.
    for (; i + 4 <= bytes; i += 4) {
        uint32_t wa, wb;
        memcpy(&wa, pa + i, 4);
        memcpy(&wb, pb + i, 4);
        // A mismatch only ends the loop with i unchanged; the byte loop finds the order, since a
        // little-endian word would rank its last byte highest.
        if (wa != wb)
            break;
    }
    for (; i < bytes; ++i) {
        if (pa[i] != pb[i])
            return pa[i] > pb[i] ? 1 : -1;
    }
    return 0;
}

void MemCopy(void* dst, const void* src, size_t bytes) { memcpy(dst, src, bytes); }
// The ranges may overlap here, which memcpy in MemCopy does not allow.
void MemMove(void* dst, const void* src, size_t bytes) { memmove(dst, src, bytes); }
void MemSet(void* dst, int value, size_t bytes) { memset(dst, value, bytes); }
void MemZero(void* dst, size_t bytes) { memset(dst, 0, bytes); }

void MemWipe(void* dst, size_t bytes) {
    volatile uint8_t* p = (volatile uint8_t*)dst;
    while (bytes--)
        *p++ = 0;
}
