// Canonical Huffman codes of the compressed stream.
//
// The encoder turns a block's symbol frequencies into code lengths of at most
// 31 bits, gives every used symbol its canonical code (codes count down from
// all ones at the shortest length) and writes the lengths with the fixed meta
// code. The decoder reads such a table back. A decoding table that is malformed
// (too many codes, runs past symbol 0) or a bit pattern that no code owns
// decodes as HUFF_SYMBOL_INVALID without consuming bits; callers treat that as
// corrupt data. Private to base/compress; all state lives in the tables.
#pragma once
#include <cstdint>

#include "base/compress/CmpIo.h"

constexpr uint32_t HUFF_MAX_SYMBOLS   = 314;   // largest alphabet of any table
constexpr uint32_t HUFF_MAX_BITS      = 31;
constexpr uint32_t HUFF_SYMBOL_INVALID = 0xFFFF;

struct HuffCode {
    uint32_t bitCount;
    uint32_t value;
};

struct HuffEncodeTable {
    uint32_t m_count;   // alphabet size actually used
    HuffCode m_codes[HUFF_MAX_SYMBOLS];
};

// Bits looked up at once; longer codes take a short search.
constexpr uint32_t HUFF_LOOKUP_BITS = 10;

struct HuffDecodeTable {
    struct LongCode {
        uint32_t limit;   // smallest code of the length, at the top of 32 bits
        uint32_t index;   // its owner's position in m_sorted
        uint32_t length;
    };
    // Entry: extra << 24 | symbol << 8 | bit count; all ones marks a longer
    // code (so an entry below 1 << 16 is a symbol below 256 and its length). extra is the count of extra bits that follow the symbol's
    // code (the caller's table given to HuffReadTable; 0 without one), so that
    // a decoder takes code and extra bits in one step.
    uint32_t m_lookup[1u << HUFF_LOOKUP_BITS];
    uint32_t m_longCount;
    LongCode m_long[HUFF_MAX_BITS - HUFF_LOOKUP_BITS];
    uint16_t m_sorted[HUFF_MAX_SYMBOLS];
};

// Computes lengths and codes for the used symbols of freq (alphabetSize
// entries) and, with a writer, writes the table.
void HuffBuildTable(HuffEncodeTable* table, uint32_t alphabetSize, const uint32_t* freq, CmpBitWriter* writer);

// Code lengths only (Huffman tree limited to 31 bits); lengths[] gets
// alphabetSize entries, 0 for unused symbols. Exposed for tests.
void HuffComputeLengths(uint32_t alphabetSize, const uint32_t* freq, uint8_t* lengths);

// Writes a table: 16 bits count, then the lengths from symbol count - 1 down
// in runs of at most 8, each a meta symbol (length | (run - 1) << 5).
void HuffWriteLengths(const uint8_t* lengths, uint32_t count, CmpBitWriter* writer);

inline void HuffWriteSymbol(const HuffEncodeTable* table, CmpBitWriter* writer, uint32_t symbol) {
    ASSERT(symbol < table->m_count);
    writer->Write(table->m_codes[symbol].bitCount, table->m_codes[symbol].value);
}

// Reads a table. Returns false when its alphabet size is beyond maxSymbols
// (corrupt stream); a malformed length list still returns true and leaves a
// table that decodes every symbol as invalid. extraBits, when given, has
// maxSymbols entries (each below 256) that go into the lookup entries.
bool HuffReadTable(HuffDecodeTable* table, CmpBitReader* reader, uint32_t maxSymbols,
                   const uint8_t* extraBits = nullptr);

// Symbol of a code longer than the lookup at the top of window; *bitCount
// gets its length (0 for a pattern no code owns).
uint32_t HuffDecodeLong(const HuffDecodeTable* table, uint32_t window, uint32_t* bitCount);

// The next symbol, or HUFF_SYMBOL_INVALID. The reader stays with the caller
// (nothing here keeps its address), so a local reader lives in registers.
inline uint32_t HuffDecodeSymbol(const HuffDecodeTable* table, CmpBitReader* reader) {
    uint32_t window = reader->Peek();
    uint32_t entry = table->m_lookup[reader->PeekBits(HUFF_LOOKUP_BITS)];
    uint32_t bits = entry & 0xFF;
    uint32_t symbol = (entry >> 8) & 0xFFFF;
    if (bits == 0xFF)
        symbol = HuffDecodeLong(table, window, &bits);
    reader->Consume(bits);
    return symbol;
}
