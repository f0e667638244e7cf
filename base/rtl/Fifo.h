// Growable circular queue of plain values.
//
// Elements occupy [read, write) when that does not wrap, else [read, end)
// followed by [start, write). Growing first tries to extend the block in place
// (the wrapped front part then moves to the new end), else copies into a new
// block oldest first. The capacity doubles while small, then grows by a chunk
// of 256 bytes' worth of elements. The capacity never shrinks.
//
// No locking inside.
#pragma once
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
class TFifo {
    static_assert(std::is_trivially_copyable<T>::value, "a FIFO holds plain values");

public:
    static constexpr uint32_t CHUNK = 256 / sizeof(T) ? 256 / sizeof(T) : 1;

    TFifo() : m_count(0), m_alloc(0), m_chunk(0), m_start(nullptr), m_read(nullptr), m_write(nullptr), m_end(nullptr) {}
    TFifo(const TFifo&) = delete;
    TFifo& operator=(const TFifo&) = delete;
    ~TFifo() { MemFree(m_start); }

    uint32_t Count() const { return m_count; }
    uint32_t AllocCount() const { return m_alloc; }

    void Push(const T& value) {
        T copy = value;  // value may live in this FIFO
        Resize(m_count + 1, m_count);
        *m_write = copy;
        m_write = Advance(m_write, 1);
        ++m_count;
    }
    void Pop() {
        ASSERT(m_count);
        m_read = Advance(m_read, 1);
        --m_count;
    }
    T& Front() {
        ASSERT(m_count);
        return *m_read;
    }
    // The element index places after the oldest.
    T& operator[](uint32_t index) {
        ASSERT(index < m_count);
        return *Advance(m_read, index);
    }

    // Capacity at least wanted; then count elements: a smaller count drops the
    // oldest, a larger one adds elements of undefined value at the back.
    void Resize(uint32_t wanted, uint32_t count) {
        uint32_t capacity = CalcCapacity(wanted);
        if (count < m_count) {
            m_read = Advance(m_read, m_count - count);
            m_count = count;
        }
        if (capacity != m_alloc)
            Grow(capacity);
        if (count > m_count) {
            ASSERT(count <= m_alloc);
            m_write = Advance(m_write, count - m_count);
            m_count = count;
        }
    }

private:
    uint32_t CalcCapacity(uint32_t wanted) {
        uint32_t c = m_alloc;
        if (c >= wanted)
            return c;
        if (c == 0)
            return wanted;
        uint32_t d = m_chunk;
        uint32_t e = 2 * c;
        if (wanted >= (e > d ? e : d))
            return wanted;
        if (wanted >= CHUNK && d == 0)
            m_chunk = d = CHUNK;
        if (d)
            return c + d >= wanted ? c + d : (wanted + d - 1) / d * d;
        return e;
    }

    T* Advance(T* p, uint32_t n) const {
        if (!m_alloc)
            return p;
        uint32_t offset = (uint32_t)(p - m_start) + n % m_alloc;
        if (offset >= m_alloc)
            offset -= m_alloc;
        return m_start + offset;
    }

    void Grow(uint32_t capacity) {
        ASSERT(capacity > m_alloc);
        ASSERT((uint64_t)capacity * sizeof(T) < MAX_ALLOC);
        size_t bytes = (size_t)capacity * sizeof(T);
        uint32_t readIndex = (uint32_t)(m_read - m_start);
        bool wrapped = m_count && readIndex + m_count > m_alloc;
        T* block = m_start ? (T*)MemRealloc(m_start, bytes, MEM_FLAG_IN_PLACE, __FILE__, __LINE__) : nullptr;
        if (block) {
            // Same block, longer: the part up to the old end moves to the new end.
            uint32_t growth = capacity - m_alloc;
            if (wrapped) {
                uint32_t tail = m_alloc - readIndex;
                memmove((void*)(block + capacity - tail), block + readIndex, tail * sizeof(T));
                readIndex += growth;
            }
            m_start = block;
            m_alloc = capacity;
            m_end = m_start + capacity;
            m_read = m_start + readIndex;
            m_write = Advance(m_read, m_count);
            return;
        }
        block = (T*)MemAlloc(bytes, 0, __FILE__, __LINE__);
        if (m_count) {
            uint32_t first = wrapped ? m_alloc - readIndex : m_count;
            memcpy((void*)block, m_start + readIndex, first * sizeof(T));
            if (wrapped)
                memcpy((void*)(block + first), m_start, (m_count - first) * sizeof(T));
        }
        MemFree(m_start);
        m_start = m_read = block;
        m_alloc = capacity;
        m_end = m_start + capacity;
        m_write = Advance(m_read, m_count);
    }

    uint32_t m_count;
    uint32_t m_alloc;
    uint32_t m_chunk;
    T*       m_start;
    T*       m_read;   // oldest element
    T*       m_write;  // next free place
    T*       m_end;
};
