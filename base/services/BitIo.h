// Bit reader and writer: fields of 0 to 32 bits packed without gaps into a
// byte stream, least significant bit first (the first bit of the stream is
// bit 0 of the first byte).
//
// Reading past the end is not fatal: the error flag is set, the missing bits
// read as 0, and the caller checks Error() after decoding. Misuse of the
// writer (a value wider than its count, no target) is an assertion. Neither
// object owns its bytes.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

class CBitReader {
public:
    CBitReader();
    void Init(const TArray<uint8_t>& data);
    void Init(const void* data, uint32_t bytes);

    // The next bitCount (0..32) bits as an unsigned value.
    uint32_t Read(uint32_t bitCount);
    // Bytes taken into the rack so far.
    uint32_t BytesRead() const { return (uint32_t)(m_curr - m_first); }
    // True when the rack is empty and every byte has been taken.
    bool     AtEnd() const { return !m_rackBitCount && m_curr == m_end; }
    bool     Error() const { return m_error != 0; }

private:
    uint32_t       m_error;
    uint32_t       m_rackBitCount;
    uint64_t       m_rackData;
    const uint8_t* m_curr;
    const uint8_t* m_first;
    const uint8_t* m_end;
};

class CBitWriter {
public:
    CBitWriter();
    void Init(TArray<uint8_t>* target);

    // Appends the low bitCount (0..32) bits of value; value must fit.
    void Write(uint32_t bitCount, uint32_t value);
    // Appends the bits still held as one last byte, its high bits 0.
    void Flush();

private:
    uint32_t         m_rackBitCount;
    uint32_t         m_reserved;
    uint64_t         m_rackData;
    TArray<uint8_t>* m_targetArray;
};
