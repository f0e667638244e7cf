// Shared routines of the arrays (growth policy, block reallocation), the bit
// array and the block pool.
#include "base/rtl/Array.h"

static const char ARRAY_SOURCE[] = "base/rtl/Array.cpp";

uint32_t ArrayCalcAlloc(uint32_t n, uint32_t a, uint32_t* chunk) {
    if (!a)
        return n;
    uint64_t c = *chunk;
    uint64_t twice = 2 * (uint64_t)a;
    if (n >= (twice > c ? twice : c))
        return n;
    if (n < c)
        return (uint32_t)(twice > n ? twice : n);
    if ((uint64_t)n >= a + c) {
        uint64_t rounded = (n + c - 1) / c * c;
        return rounded > 0xFFFFFFFFu ? n : (uint32_t)rounded;
    }
    if ((uint64_t)n >= 16 * c) {
        c *= 2;
        *chunk = (uint32_t)c;
    }
    uint64_t grown = a + c;
    return grown > 0xFFFFFFFFu ? n : (uint32_t)grown;
}

void* ArrayRealloc(void* block, size_t bytes) {
    if (!bytes)
        return nullptr;
    if (block) {
        if (void* same = MemRealloc(block, bytes, MEM_FLAG_IN_PLACE, ARRAY_SOURCE, __LINE__))
            return same;
    }
    return MemAlloc(bytes, 0, ARRAY_SOURCE, __LINE__);
}

void CBitArray::GrowWords(uint32_t words) {
    if (words <= m_count)
        return;
    uint32_t old = m_count;
    Resize(words, words);
    memset(m_data + old, 0, (words - old) * sizeof(uint32_t));
}

void CBitArray::SetBits(uint32_t pos, uint32_t count, uint32_t value) {
    ASSERT((count >= 1) && (count <= 32));
    ASSERT((count == 8 * sizeof(value)) || !(value >> count));
    ASSERT(pos <= 0xFFFFFFFFu - (count - 1));
    // Bits past the words held read 0 already: only the value's significant
    // bits may grow the set, so clearing past the end never grows it.
    uint64_t held = (uint64_t)m_count * 32;
    if (pos + (uint64_t)count > held) {
        uint32_t significant = 0;
        while (significant < count && (value >> significant))
            ++significant;
        uint32_t inside = pos < held ? (uint32_t)(held - pos) : 0;
        count = significant > inside ? significant : inside;
        if (!count)
            return;
    }
    uint32_t lastWord = (pos + count - 1) >> 5;
    GrowWords(lastWord + 1);
    while (count) {
        uint32_t word = pos >> 5;
        uint32_t offset = pos & 31;
        uint32_t k = 32 - offset < count ? 32 - offset : count;
        uint32_t mask = (uint32_t)((2u << (k - 1)) - 1);
        m_data[word] = (m_data[word] & ~(mask << offset)) | ((value & mask) << offset);
        value = k == 32 ? 0 : value >> k;
        pos += k;
        count -= k;
    }
    if (lastWord + 1 == m_count)
        Trim(m_count);
}

void CBitArray::SetBytes(const void* buffer, uint32_t bytes) {
    ASSERT(bytes <= 0x1FFFFFFFu);
    GrowWords((bytes * 8 + 31) / 32);
    ASSERT(Bytes() >= bytes);
    if (bytes)
        memcpy(m_data, buffer, bytes);
    Trim(m_count);
}

void CBitArray::Or(const CBitArray& other) {
    GrowWords(other.m_count);
    for (uint32_t i = 0; i < other.m_count; ++i)
        m_data[i] |= other.m_data[i];
    Trim(m_count);
}

static int32_t BitFindNext(const uint32_t* words, uint32_t count, uint32_t word, uint32_t mask, uint32_t flip) {
    for (; word < count; ++word, mask = 0xFFFFFFFFu) {
        uint32_t x = (words[word] ^ flip) & mask;
        if (x) {
            uint32_t bit = 0;
            while (!((x >> bit) & 1))
                ++bit;
            return (int32_t)(word * 32 + bit);
        }
    }
    return -1;
}

int32_t CBitArray::FindNextSet(uint32_t word, uint32_t mask) const {
    return BitFindNext(m_data, m_count, word, mask, 0);
}

int32_t CBitArray::FindNextClear(uint32_t word, uint32_t mask) const {
    return BitFindNext(m_data, m_count, word, mask, 0xFFFFFFFFu);
}

void CBitArray::Trim(uint32_t count) {
    ASSERT(count <= this->m_count);
    while (count && !m_data[count - 1])
        --count;
    m_count = count;
}

void* CBlockPool::Alloc(uint32_t blockSize, const char* file) {
    // Every block must hold the free-list pointer and keep the next one aligned.
    uint32_t size = (blockSize + (uint32_t)sizeof(void*) - 1) & ~(uint32_t)(sizeof(void*) - 1);
    if (size < sizeof(FreeBlock))
        size = sizeof(FreeBlock);
    if (!m_free) {
        uint32_t n = 2 * m_blocksPerChunk;
        uint32_t lo = 256 / size;
        if (lo < 1)
            lo = 1;
        uint32_t hi = 32768 / size;
        if (hi < 512)
            hi = 512;
        if (n < lo)
            n = lo;
        else if (n > hi)
            n = hi;
        m_blocksPerChunk = n;
        uint64_t bytes = 8 + (uint64_t)size * n;
        ASSERT(bytes < MAX_ALLOC);
        static_assert(sizeof(Chunk) <= 8, "chunk header is 8 bytes");
        Chunk* chunk = (Chunk*)MemAlloc((size_t)bytes, 0, file, 0);
        chunk->prev = m_chunks;
        m_chunks = chunk;
        uint8_t* first = (uint8_t*)chunk + 8;
        for (uint32_t i = 0; i < n; ++i) {
            FreeBlock* b = (FreeBlock*)(first + (size_t)i * size);
            b->next = m_free;
            m_free = b;
        }
    }
    FreeBlock* block = m_free;
    m_free = block->next;
    return block;
}

void CBlockPool::Free(void* block) {
    FreeBlock* b = (FreeBlock*)block;
    b->next = m_free;
    m_free = b;
}

void CBlockPool::FreeAll() {
    while (Chunk* chunk = m_chunks) {
        m_chunks = chunk->prev;
        MemFree(chunk);
    }
    m_free = nullptr;
    m_blocksPerChunk = 0;
}
