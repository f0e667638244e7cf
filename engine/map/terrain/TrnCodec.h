// Codecs of the stored terrain data.
//
// Bit stream: bits MSB first from bytes in order; past the end of the range
// the reader fills with zero bits and its count of valid bits falls to 0,
// which is how decoders see an exhausted stream.
//
// Height stream of one chunk (32 x 32 integer heights): base1 (16 bits,
// signed), width1 - 1 (4), base2 (16, signed), width2 - 1 (4), pad to a byte;
// the Huffman table: w (8 bits), per code length 1..18 the count in w + 1
// bits, then every symbol in canonical order in 10 bits; then 64 sub-blocks of
// 4 x 4 (row-major, 8 across): k[0] = width1-bit value + base1, k[1..15] one
// symbol each (1023: escape, a width2-bit value + base2; else s - 512); pad to
// a byte. The sub-block's heights are the inverse transform of k.
//
// Packed table: count n (8 bits); n > 0: width b (3 bits, not 0), n values of b
// bits; pad to a byte.
//
// Shadow run code: each 272-bit row as bytes of run lengths; b in 0..254 is b
// bits of the current value and a flip, 255 is 254 bits and no flip; each row
// starts with the value 0 and its runs add up to exactly the row length.
#pragma once
#include "base/rtl/Array.h"
#include "base/os/Err.h"
#include "engine/map/services/MapIter.h"

#include <cstdint>
#include <cstring>

namespace ITerrain {

// A position over the byte range: every read takes the eight bytes from the
// position's byte (zeros past the end), so a read is a load, a byte swap and
// a shift.
class CBitReader {
public:
    void Open(const uint8_t* data, uint32_t length) {
        m_data = data;
        m_length = length;
        m_pos = 0;
    }
    uint32_t Peek(uint32_t bitCount) const {  // bitCount <= 31; 0 gives 0
        ASSERT(bitCount < 8 * sizeof(uint32_t));
        return bitCount ? (uint32_t)(Window() >> (64 - bitCount)) : 0;
    }
    void Skip(uint32_t bitCount) {
        ASSERT(bitCount < 8 * sizeof(uint32_t));
        m_pos += bitCount;
    }
    uint32_t Read(uint32_t bitCount) {
        ASSERT(bitCount);
        uint32_t value = Peek(bitCount);
        Skip(bitCount);
        return value;
    }
    void AlignToByte() { m_pos = (m_pos + 7) & ~(uint64_t)7; }
    // Valid bits not yet consumed (0 once the stream is exhausted).
    uint32_t BitsLeft() const {
        uint64_t total = (uint64_t)m_length * 8;
        uint64_t left = m_pos < total ? total - m_pos : 0;
        return left < 0xFFFFFFFFu ? (uint32_t)left : 0xFFFFFFFFu;
    }
    uint32_t BytesConsumed() const { return (uint32_t)((m_pos + 7) / 8); }

    // For a decoder that keeps bits in a register: the position in bits, the
    // range's length in bits, and the 57 or more bits from a position, MSB
    // first, zeros past the end.
    uint64_t Position() const { return m_pos; }
    void     SetPosition(uint64_t pos) { m_pos = pos; }
    uint64_t TotalBits() const { return (uint64_t)m_length * 8; }
    uint64_t WindowAt(uint64_t pos) const {
        uint64_t byte = pos >> 3, w = 0;
        if (byte + 8 <= m_length) {
            memcpy(&w, m_data + byte, 8);
            w = __builtin_bswap64(w);
        } else {
            for (uint64_t i = 0; byte + i < m_length && i < 8; ++i)
                w |= (uint64_t)m_data[byte + i] << (56 - 8 * i);
        }
        return w << (pos & 7);
    }

private:
    uint64_t Window() const { return WindowAt(m_pos); }

    const uint8_t* m_data;
    uint32_t       m_length;
    uint64_t       m_pos;  // bits consumed, also past the end
};

class CBitWriter {
public:
    void     Open(uint8_t* buffer, uint32_t limit);
    void     Put(uint32_t bitCount, uint32_t value);
    void     Flush();
    // Zeros up to the next byte boundary, as the reader's AlignToByte skips.
    void     PadToByte() {
        if ((32 - m_free) % 8)
            Put(8 - (32 - m_free) % 8, 0);
    }
    uint32_t BytesWritten() const { return m_pos; }

private:
    void Store(uint8_t byte) {
        if (m_pos < m_limit)
            m_buffer[m_pos++] = byte;
    }
    uint8_t* m_buffer;
    uint32_t m_limit;
    uint32_t m_pos;
    uint32_t m_acc;
    uint32_t m_free;
};

constexpr uint32_t CHUNK_BLOCK_ROW = 32;  // heights a chunk row
constexpr uint32_t HUFFMAN_HEIGHT_ALPHABET = 1024;
constexpr uint32_t HUFFMAN_HEIGHT_MAX_LENGTH = 18;
constexpr uint32_t HUFFMAN_HEIGHT_ESCAPE = 1023;

class CHuffmanTable {
public:
    // False when the stream runs out, a count does not fit its width, the
    // code is over-subscribed or holds more symbols than the alphabet.
    bool Read(CBitReader* reader, uint32_t wBits = 8);

    uint32_t         count[HUFFMAN_HEIGHT_MAX_LENGTH + 1];
    TArray<uint16_t> symbols;
};

class CHuffmanDecoder {
public:
    void     Build(const CHuffmanTable& table);
    uint32_t Decode(CBitReader* reader) const;

    // The symbol of the codes of at most 8 bits that start the byte; length 0
    // when a longer code (or none) starts with it.
    struct Entry {
        uint16_t symbol;
        uint8_t  length;
    };
    Entry FastEntry(uint32_t byte) const { return m_fast[byte]; }

private:
    Entry            m_fast[256];
    uint32_t         m_firstIndex[HUFFMAN_HEIGHT_MAX_LENGTH + 1];
    int32_t          m_firstCode[HUFFMAN_HEIGHT_MAX_LENGTH + 1];
    int32_t          m_lastCode[HUFFMAN_HEIGHT_MAX_LENGTH + 1];
    TArray<uint16_t> m_symbols;
};

// Decodes (dims.x / 32) x (dims.y / 32) chunk streams and appends their
// heights, chunk after chunk, each as 32 rows of 32; the cursor moves by the
// bytes consumed. False for an exhausted or malformed stream.
bool HeightStreamDecode(Dims dims, const uint8_t** cursor, const uint8_t* end, TArray<float>* output);
// The same into dims.x x dims.y floats at heights; on failure their values
// are undefined. rowsDone, when given, hears after each chunk row how many
// chunk rows are final. With coefficients, each sub-block's place holds its
// sixteen coefficients (int32, row-major) instead, for HeightTransformChunks
// to turn into its heights: the same floats, on any thread.
typedef void (*HeightRowsDone)(void* user, uint32_t chunkRows);
bool HeightStreamDecodeInto(Dims dims, const uint8_t** cursor, const uint8_t* end, float* heights,
                            HeightRowsDone rowsDone = nullptr, void* user = nullptr, bool coefficients = false);
void HeightTransformChunks(float* heights, uint32_t chunks);

// A packed table: false when it is short or malformed.
bool PackedTableDecode(CBitReader* reader, const uint8_t* tableStart, const uint8_t* end, TArray<uint8_t>* values);

// Encodes rows of a bitmap; output stops silently at the limit.
bool ShadowEncode(const uint8_t* bitmap, uint32_t rowBits, uint32_t stride, uint32_t rows, uint8_t* output,
                  uint32_t limit, uint32_t* bytes);
// False when the code runs out or a row's runs do not add up to its length.
bool ShadowDecode(const uint8_t* code, uint32_t codeLength, uint8_t* bitmap, uint32_t rowBits, uint32_t stride,
                  uint32_t rows);

}  // namespace ITerrain

namespace ITerrain {

// Compressed-texture operations of the tile blending, on 4 x 4 texel blocks.
// A DXT1 block is {u16 c0, u16 c1 (RGB565), u32 indices (2 bits a texel,
// texel 0 lowest)}; a DXT3 block is 64 bits of 4-bit alphas followed by a
// DXT1 colour block. Colours stay in 5:6:5 precision throughout.
//
// Composes three DXT3 layers (bottom, middle, top) into one DXT1 block.
void DxtBlendLayers(const uint8_t bottom[16], const uint8_t middle[16], const uint8_t top[16], uint8_t out[8]);
// One DXT1 block from the 2 x 2 reduction of the blocks at (x, y),
// (x + 1, y), (x, y + 1) and (x + 1, y + 1).
void DxtReduce(const uint8_t* const blocks[4], uint8_t out[8]);

}  // namespace ITerrain
