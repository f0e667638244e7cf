// Bit writer and reader of the compressed stream.
//
// The stream is a sequence of 32-bit words stored least significant byte
// first. Bits go from the most significant bit of a word down to bit 0, then
// on to the next word; a field of n bits is written most significant bit first.
// The writer drops whole words once its room is used up (the caller then stores
// the data instead); the reader ignores trailing bytes that do not make a whole
// word and reads zero bits past the last word, counting them: a stream that
// used any of them was cut short. Shared by base/compress and the image
// library's own texture container.
#pragma once
#include <cstdint>
#include <cstring>

#include "base/os/Err.h"

class CmpBitWriter {
public:
    // Room is bytes rounded down to a multiple of 4.
    void Init(void* data, uint32_t bytes) {
        m_start = m_cursor = static_cast<uint8_t*>(data);
        m_end = m_start + (bytes & ~3u);
        m_rack = 0;
        m_free = 32;
        m_overflow = false;
    }

    // Writes the low bitCount bits of value (bitCount < 32).
    void Write(uint32_t bitCount, uint32_t value) {
        ASSERT(bitCount < 8 * sizeof(value));
        ASSERT(!(value & ~((1u << bitCount) - 1)));
        if (!bitCount)
            return;
        if (bitCount <= m_free) {
            m_free -= bitCount;
            m_rack |= value << m_free;
            if (!m_free)
                StoreRack();
            return;
        }
        uint32_t rest = bitCount - m_free;
        m_rack |= value >> rest;
        StoreRack();
        m_free = 32 - rest;
        m_rack = value << m_free;
    }

    // Writes a partly filled last word whole; returns the bytes written.
    uint32_t Flush() {
        if (m_free < 32)
            StoreRack();
        return static_cast<uint32_t>(m_cursor - m_start);
    }

    // True once a word did not fit.
    bool Overflowed() const { return m_overflow; }

private:
    void StoreRack() {
        if (m_cursor < m_end) {
            uint8_t bytes[4] = {uint8_t(m_rack), uint8_t(m_rack >> 8), uint8_t(m_rack >> 16), uint8_t(m_rack >> 24)};
            memcpy(m_cursor, bytes, 4);
            m_cursor += 4;
        } else {
            m_overflow = true;
        }
        m_rack = 0;
        m_free = 32;
    }

    uint8_t* m_start;
    uint8_t* m_cursor;
    uint8_t* m_end;
    uint32_t m_rack;
    uint32_t m_free;
    bool     m_overflow;
};

// The reader keeps the next bits left-aligned in a 64-bit rack with at least
// 32 valid bits, so the top 32 bits are always the window of the next bits.
class CmpBitReader {
public:
    void Init(const void* data, uint32_t bytes) {
        m_start = m_cursor = static_cast<const uint8_t*>(data);
        m_end = m_cursor + (bytes & ~3u);
        m_rack = 0;
        m_valid = 0;
        m_phantom = 0;
        Refill();
    }

    // True once bits past the last word were consumed.
    bool Overran() const { return m_phantom > m_valid; }

    // Bits taken so far. Data after the stream starts at word
    // ceil(BitsConsumed() / 32), whatever the reader has prefetched.
    uint64_t BitsConsumed() const { return uint64_t(m_cursor - m_start) * 8 + m_phantom - m_valid; }

    // The next 32 bits of the stream, the next bit at the top.
    uint32_t Peek() const { return static_cast<uint32_t>(m_rack >> 32); }

    // The next bitCount bits (1 to 32) as a number: Peek() >> (32 - bitCount)
    // in one step, for table lookups on the decoder's critical path.
    uint32_t PeekBits(uint32_t bitCount) const { return static_cast<uint32_t>(m_rack >> (64 - bitCount)); }

    // Drops bitCount bits (at most 32).
    void Consume(uint32_t bitCount) {
        m_rack <<= bitCount;
        m_valid -= bitCount;
        if (m_valid < 32)
            Refill();
    }

    // Reads a field of bitCount bits (at most 31; 0 reads nothing).
    uint32_t Read(uint32_t bitCount) {
        uint32_t value = static_cast<uint32_t>((uint64_t(Peek()) << bitCount) >> 32);
        Consume(bitCount);
        return value;
    }

private:
    void Refill() {
        uint32_t word = 0;
        if (m_cursor < m_end) {
            memcpy(&word, m_cursor, 4);  // words are little-endian, as this platform
            m_cursor += 4;
        } else {
            m_phantom += 32;
        }
        m_rack |= uint64_t(word) << (32 - m_valid);
        m_valid += 32;
    }

    const uint8_t* m_start;
    const uint8_t* m_cursor;
    const uint8_t* m_end;
    uint64_t       m_rack;
    uint32_t       m_valid;
    uint32_t       m_phantom; // zero bits added past the last word
};
