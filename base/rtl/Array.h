// Arrays, bit arrays and block pools.
//
// TArray<T> is the growable array: {m_data, m_alloc, m_count, m_chunk}. Its
// allocation follows ArrayCalcAlloc: it doubles while small, then grows by a
// chunk (64 elements to start with) that itself doubles at 16 chunks and more.
// TBaseArray<T> is the same without the chunk word and is always sized exactly.
// Blocks come from MemAlloc, which does not return on failure, so no operation
// here reports an error; index and count misuse fails an assertion.
//
// Elements of trivially copyable types are raw memory: growing leaves new
// elements uninitialised and blocks move by byte copy. Other element types are
// constructed in place when the count grows, moved element by element when the
// block moves, and destroyed last to first when the count shrinks.
//
// CBitArray is a bit set over TArray<uint32_t>; it never keeps a trailing zero
// word. CBlockPool hands out blocks of one size from geometrically growing
// chunks and gives memory back only in FreeAll.
//
// No locking inside: arrays and pools are guarded by their owners.
#pragma once
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// New allocation for a wish of n elements with a current allocation of a; may
// double *chunk. Keeps no state.
uint32_t ArrayCalcAlloc(uint32_t n, uint32_t a, uint32_t* chunk);
// Resizes block to bytes: null for 0 bytes; the same block when the heap can
// resize it in place; else a fresh block. When the result differs from block
// the caller copies the contents and frees block.
void* ArrayRealloc(void* block, size_t bytes);

template <class T>
class TBaseArray {
public:
    static constexpr bool PLAIN = std::is_trivially_copyable<T>::value;

    TBaseArray() : m_data(nullptr), m_alloc(0), m_count(0) {}
    TBaseArray(const TBaseArray& source) : TBaseArray() {
        SetAlloc(source.m_count, 0);
        CopyIn(source.m_data, source.m_count);
    }
    TBaseArray(TBaseArray&& source) noexcept : m_data(source.m_data), m_alloc(source.m_alloc), m_count(source.m_count) {
        source.m_data = nullptr;
        source.m_alloc = source.m_count = 0;
    }
    TBaseArray& operator=(const TBaseArray& source) {
        if (this != &source)
            AssignExact(source.m_data, source.m_count, nullptr);
        return *this;
    }
    ~TBaseArray() {
        Destroy(0, m_count);
        MemFree(m_data);
    }

    uint32_t Count() const { return m_count; }
    uint32_t AllocCount() const { return m_alloc; }
    uint32_t Bytes() const { return m_count * (uint32_t)sizeof(T); }
    T*       Ptr() { return m_data; }
    const T* Ptr() const { return m_data; }
    T*       begin() { return m_data; }
    T*       end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    T& operator[](uint32_t index) {
        ASSERT(index < m_count);
        return m_data[index];
    }
    const T& operator[](uint32_t index) const {
        ASSERT(index < m_count);
        return m_data[index];
    }
    T* Top() {
        ASSERT(m_count);
        return m_data + m_count - 1;
    }

    // Allocation exactly alloc, then count elements (count <= alloc).
    void SetAlloc(uint32_t alloc, uint32_t count) {
        ASSERT(count <= alloc);
        Realloc(alloc, count);
    }
    // Allocation exactly n and n elements; 0 frees the block.
    void SetCount(uint32_t n) { Realloc(n, n); }

    uint32_t Add(const T& value) { return AddWith(value, nullptr); }
    T*       New(uint32_t n) { return NewWith(n, nullptr); }
    uint32_t Append(const T* buffer, uint32_t n) { return AppendWith(buffer, n, nullptr); }
    void     Assign(const T* buffer, uint32_t n) { AssignExact(buffer, n, nullptr); }

    void RemoveAt(uint32_t index) {
        ASSERT(index < this->m_count);
        if (PLAIN) {
            memmove((void*)(m_data + index), m_data + index + 1, (m_count - index - 1) * sizeof(T));
        } else {
            for (uint32_t i = index; i + 1 < m_count; ++i)
                m_data[i] = std::move(m_data[i + 1]);
            Destroy(m_count - 1, m_count);
        }
        --m_count;
    }
    void Pop() {
        ASSERT(this->m_count);
        Destroy(m_count - 1, m_count);
        --m_count;
    }
    void Move(uint32_t destIndex, uint32_t sourceIndex, uint32_t count) {
        ASSERT(destIndex + count <= this->m_count);
        ASSERT(sourceIndex + count <= this->m_count);
        if (PLAIN) {
            memmove((void*)(m_data + destIndex), m_data + sourceIndex, count * sizeof(T));
        } else if (destIndex < sourceIndex) {
            std::move(m_data + sourceIndex, m_data + sourceIndex + count, m_data + destIndex);
        } else if (destIndex > sourceIndex) {
            std::move_backward(m_data + sourceIndex, m_data + sourceIndex + count, m_data + destIndex + count);
        }
    }
    void Zero(uint32_t index, uint32_t count) {
        ASSERT(index + count <= m_count);
        if (PLAIN) {
            memset((void*)(m_data + index), 0, count * sizeof(T));
        } else {
            for (uint32_t i = index; i < index + count; ++i)
                m_data[i] = T();
        }
    }
    // Takes over a block of count constructed elements from another array
    // (see Detach); the current contents are released first.
    void Attach(T* block, uint32_t count) {
        Destroy(0, m_count);
        MemFree(m_data);
        m_data = block;
        m_alloc = (uint32_t)(MemSize(block) / sizeof(T));
        m_count = count;
        ASSERT(m_alloc >= m_count);
    }
    // Gives the block away and leaves the array {null, 0, 0}.
    T* Detach() {
        T* block = m_data;
        m_data = nullptr;
        m_alloc = m_count = 0;
        return block;
    }
    void Trim(uint32_t count) {
        ASSERT(count <= this->m_count);
        Destroy(count, m_count);
        m_count = count;
    }

protected:
    // Growth for count wanted elements: exact without a chunk, else the policy.
    uint32_t GrowAlloc(uint32_t wanted, uint32_t* chunk) const {
        if (wanted <= m_alloc)
            return m_alloc;
        return chunk ? ArrayCalcAlloc(wanted, m_alloc, chunk) : wanted;
    }
    static uint32_t CountAdd(uint32_t count, uint32_t n) {
        ASSERT(n <= 0xFFFFFFFFu - count);
        return count + n;
    }
    uint32_t AddWith(const T& value, uint32_t* chunk) {
        uint32_t index = m_count;
        if (m_count < m_alloc) {
            new (m_data + index) T(value);
            ++m_count;
        } else {
            T copy(value);  // value may live in this array
            Realloc(GrowAlloc(CountAdd(m_count, 1), chunk), m_count);
            new (m_data + index) T(std::move(copy));
            ++m_count;
        }
        return index;
    }
    T* NewWith(uint32_t n, uint32_t* chunk) {
        uint32_t index = m_count;
        uint32_t count = CountAdd(m_count, n);
        Realloc(GrowAlloc(count, chunk), count);
        return m_data + index;
    }
    uint32_t AppendWith(const T* buffer, uint32_t n, uint32_t* chunk) {
        uint32_t index = m_count;
        if (!n)
            return index;
        if (Inside(buffer)) {
            // The source is part of this array: take a copy before the block moves.
            TBaseArray copy;
            copy.SetAlloc(n, 0);
            copy.CopyIn(buffer, n);
            return AppendWith(copy.m_data, n, chunk);
        }
        uint32_t count = CountAdd(m_count, n);
        Realloc(GrowAlloc(count, chunk), m_count);
        CopyIn(buffer, n);
        return index;
    }
    void AssignExact(const T* buffer, uint32_t n, uint32_t* chunk) {
        if (n && Inside(buffer)) {
            TBaseArray copy;
            copy.SetAlloc(n, 0);
            copy.CopyIn(buffer, n);
            AssignExact(copy.m_data, n, chunk);
            return;
        }
        Realloc(chunk ? GrowAlloc(n, chunk) : n, 0);
        CopyIn(buffer, n);
    }
    bool Inside(const T* p) const { return m_data && p >= m_data && p < m_data + m_alloc; }
    // Copy-constructs n elements at the end; the allocation must hold them.
    void CopyIn(const T* buffer, uint32_t n) {
        if (PLAIN) {
            if (n)
                memcpy((void*)(m_data + m_count), buffer, n * sizeof(T));
        } else {
            for (uint32_t i = 0; i < n; ++i)
                new (m_data + m_count + i) T(buffer[i]);
        }
        m_count += n;
    }
    void Destroy(uint32_t from, uint32_t to) {
        if (!PLAIN) {
            while (to > from)
                m_data[--to].~T();
        }
    }
    // Sets the allocation and the count: lower the count first, move the block
    // when it changes, then raise the count.
    void Realloc(uint32_t alloc, uint32_t count) {
        if (count < m_count) {
            Destroy(count, m_count);
            m_count = count;
        }
        if (alloc != m_alloc) {
            uint64_t bytes = (uint64_t)alloc * sizeof(T);
            ASSERT(bytes < MAX_ALLOC);
            T* block = (T*)ArrayRealloc(m_data, (size_t)bytes);
            if (block != m_data) {
                if (block && m_count)
                    MoveElements(block, m_data, m_count);
                MemFree(m_data);
                m_data = block;
            }
            m_alloc = alloc;
        }
        if (count > m_count) {
            if (!PLAIN) {
                for (uint32_t i = m_count; i < count; ++i)
                    new (m_data + i) T();
            }
            m_count = count;
        }
    }
    static void MoveElements(T* dest, T* source, uint32_t count) {
        ASSERT((dest + count <= source) || (source + count <= dest));
        if (PLAIN) {
            memcpy((void*)dest, source, count * sizeof(T));
        } else {
            for (uint32_t i = 0; i < count; ++i)
                new (dest + i) T(std::move(source[i]));
            for (uint32_t i = count; i > 0; --i)
                source[i - 1].~T();
        }
    }

    T*       m_data;
    uint32_t m_alloc;
    uint32_t m_count;
};

template <class T>
class TArray : public TBaseArray<T> {
public:
    TArray() : m_chunk(64) {}
    TArray(const TArray& source) : TBaseArray<T>(source), m_chunk(64) {}
    TArray(TArray&& source) noexcept : TBaseArray<T>(std::move(source)), m_chunk(source.m_chunk) {}
    TArray& operator=(const TArray& source) {
        if (this != &source)
            this->AssignExact(source.m_data, source.m_count, &m_chunk);
        return *this;
    }

    uint32_t Chunk() const { return m_chunk; }
    // Allocation at least minAlloc (and count) by the growth policy, never
    // shrinking; then count elements.
    void Resize(uint32_t minAlloc, uint32_t count) {
        uint32_t wanted = minAlloc > count ? minAlloc : count;
        this->Realloc(this->GrowAlloc(wanted, &m_chunk), count);
    }
    // Room for extra more elements; the count is unchanged.
    void Reserve(uint32_t extra) {
        this->Realloc(this->GrowAlloc(this->CountAdd(this->m_count, extra), &m_chunk), this->m_count);
    }
    uint32_t Add(const T& value) { return this->AddWith(value, &m_chunk); }
    T*       New(uint32_t n) { return this->NewWith(n, &m_chunk); }
    uint32_t Append(const T* buffer, uint32_t n) { return this->AppendWith(buffer, n, &m_chunk); }
    void     Assign(const T* buffer, uint32_t n) { this->AssignExact(buffer, n, &m_chunk); }

protected:
    uint32_t m_chunk;
};

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(TBaseArray<int>) == 12, "data, alloc, count");
static_assert(sizeof(TArray<int>) == 16, "data, alloc, count, chunk");
#endif

// Bit set: bit i is bit (i mod 32) of word i / 32. No trailing zero word is kept,
// so two sets holding the same bits hold the same words.
class CBitArray : public TArray<uint32_t> {
public:
    uint32_t Words() const { return m_count; }
    // False for any bit beyond the words held.
    bool BitTest(uint32_t bit) const {
        uint32_t word = bit >> 5;
        return word < m_count && ((m_data[word] >> (bit & 31)) & 1);
    }
    // Writes the low count bits (1..32) of value at bit position pos. The set
    // grows only to hold a set bit: clearing bits past its end leaves it as it is.
    void SetBits(uint32_t pos, uint32_t count, uint32_t value);
    void SetBit(uint32_t bit, bool on) { SetBits(bit, 1, on ? 1 : 0); }
    // Copies bytes over the start of the set (little-endian bit order).
    void SetBytes(const void* buffer, uint32_t bytes);
    void Or(const CBitArray& other);
    // Index of the lowest set (clear) bit at or after word, the first word
    // masked by mask; -1 when none.
    int32_t FindNextSet(uint32_t word, uint32_t mask) const;
    int32_t FindNextClear(uint32_t word, uint32_t mask) const;
    // Drops trailing zero words among the first count words.
    void Trim(uint32_t count);

private:
    void GrowWords(uint32_t words);
};

// Fixed-size blocks from chunks that grow geometrically. The block size is
// given to every Alloc; one pool serves one size. Free trusts its argument.
class CBlockPool {
public:
    CBlockPool() : m_free(nullptr), m_chunks(nullptr), m_blocksPerChunk(0) {}
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;
    ~CBlockPool() { FreeAll(); }

    void*    Alloc(uint32_t blockSize, const char* file);
    void     Free(void* block);
    void     FreeAll();
    uint32_t BlocksPerChunk() const { return m_blocksPerChunk; }

private:
    struct FreeBlock { FreeBlock* next; };
    struct Chunk { Chunk* prev; };
    FreeBlock* m_free;
    Chunk*     m_chunks;
    uint32_t   m_blocksPerChunk;
};
