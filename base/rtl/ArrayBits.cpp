// Bits in a plain word array.
#include "base/rtl/ArrayBits.h"

#include <cstring>

// Sets one bit, growing the array first when needed: bit 37 in a one-word array adds a zeroed word
// 1 and returns 32.
uint32_t BitArraySet(TArray<uint32_t>& array, uint32_t bit) {
    const uint32_t word = bit >> 5;
    const uint32_t needed = word + 1;
    const uint32_t old = array.Count();
    if (old < needed) {
        array.Resize(needed, needed);
        memset(array.Ptr() + old, 0, (needed - old) * sizeof(uint32_t));
    }
    ASSERT(word < array.Count() && "index < m_count");
    array[word] |= 1u << (bit & 31);
    return array[word];
}
