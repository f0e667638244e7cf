// Bit stream, canonical Huffman code, height codec, packed tables and the
// shadow run code of the stored terrain data.
#include "engine/map/terrain/TrnCodec.h"

#include <cstring>
#include <memory>

#include <emmintrin.h>

namespace ITerrain {

// --- Bit stream ---------------------------------------------------------------

void CBitWriter::Open(uint8_t* buffer, uint32_t limit) {
    m_buffer = buffer;
    m_limit = limit;
    m_pos = 0;
    m_acc = 0;
    m_free = 32;
}

void CBitWriter::Put(uint32_t bitCount, uint32_t value) {
    ASSERT(bitCount < 8 * sizeof(uint32_t));
    ASSERT(!(value & ~((1u << bitCount) - 1)));
    if (bitCount <= m_free) {
        m_free -= bitCount;
        m_acc |= bitCount ? value << m_free : 0;
        if (!m_free) {
            for (int shift = 24; shift >= 0; shift -= 8)
                Store((uint8_t)(m_acc >> shift));
            m_acc = 0;
            m_free = 32;
        }
        return;
    }
    uint32_t high = bitCount - m_free;
    Put(m_free, value >> high);
    Put(high, value & ((1u << high) - 1));
}

void CBitWriter::Flush() {
    uint32_t used = 32 - m_free;
    for (uint32_t i = 0; i < (used + 7) / 8; ++i)
        Store((uint8_t)(m_acc >> (24 - 8 * i)));
    m_acc = 0;
    m_free = 32;
}

// --- Canonical Huffman code ---------------------------------------------------

bool CHuffmanTable::Read(CBitReader* reader, uint32_t wBits) {
    uint32_t w = reader->Read(wBits);
    if (w + 1 >= 32)
        return false;
    uint32_t total = 0;
    uint64_t kraft = 0;  // sum of 2^(max - l) over the codes
    count[0] = 0;
    for (uint32_t l = 1; l <= HUFFMAN_HEIGHT_MAX_LENGTH; ++l) {
        count[l] = reader->Read(w + 1);
        total += count[l];
        kraft += (uint64_t)count[l] << (HUFFMAN_HEIGHT_MAX_LENGTH - l);
        if (total > HUFFMAN_HEIGHT_ALPHABET)
            return false;
    }
    if (!reader->BitsLeft() || kraft > (1u << HUFFMAN_HEIGHT_MAX_LENGTH))
        return false;
    symbols.SetCount(total);
    for (uint32_t i = 0; i < total; ++i)
        symbols[i] = (uint16_t)reader->Read(10);
    return true;
}

void CHuffmanDecoder::Build(const CHuffmanTable& table) {
    memset(m_fast, 0, sizeof(m_fast));
    m_symbols = table.symbols;
    uint32_t code = 0, index = 0;
    m_firstIndex[0] = 0;
    m_firstCode[0] = 0;
    m_lastCode[0] = -1;
    for (uint32_t l = 1; l <= HUFFMAN_HEIGHT_MAX_LENGTH; ++l) {
        m_firstIndex[l] = index;
        m_firstCode[l] = (int32_t)code;
        m_lastCode[l] = table.count[l] ? (int32_t)(code + table.count[l] - 1) : -1;
        for (uint32_t i = 0; i < table.count[l]; ++i, ++index, ++code) {
            if (l > 8)
                continue;
            uint32_t first = code << (8 - l);
            for (uint32_t e = 0; e < (1u << (8 - l)); ++e)
                m_fast[first + e] = {table.symbols[index], (uint8_t)l};
        }
        code <<= 1;
    }
}

uint32_t CHuffmanDecoder::Decode(CBitReader* reader) const {
    uint32_t v = reader->Peek(8);
    if (m_fast[v].length) {
        reader->Skip(m_fast[v].length);
        return m_fast[v].symbol;
    }
    reader->Skip(8);
    for (uint32_t l = 9; l <= HUFFMAN_HEIGHT_MAX_LENGTH; ++l) {
        v = 2 * v + reader->Read(1);
        if (m_lastCode[l] != -1 && m_lastCode[l] >= (int32_t)v) {
            uint32_t index = m_firstIndex[l] + v - (uint32_t)m_firstCode[l];
            return (int32_t)v >= m_firstCode[l] && index < m_symbols.Count() ? m_symbols[index] : 0;
        }
    }
    return m_symbols.Count() ? m_symbols[0] : 0;
}

// --- Heights --------------------------------------------------------------------

static int32_t SignExtend16(uint32_t value) { return (int32_t)(int16_t)(uint16_t)value; }

// The inverse 4 x 4 transform of one sub-block (columns, then rows) and its
// heights as floats into four rows of the chunk, four lanes at a time.
static void InverseTransformStore(const int32_t k[16], float* row) {
    __m128i r0 = _mm_loadu_si128((const __m128i*)k), r1 = _mm_loadu_si128((const __m128i*)(k + 4));
    __m128i r2 = _mm_loadu_si128((const __m128i*)(k + 8)), r3 = _mm_loadu_si128((const __m128i*)(k + 12));
    __m128i s = _mm_sub_epi32(r0, r1), a = _mm_add_epi32(r0, r1);
    __m128i w[4] = {_mm_sub_epi32(s, r2), _mm_add_epi32(s, r2), _mm_sub_epi32(a, r3), _mm_add_epi32(a, r3)};
    auto transpose = [](__m128i* v) {
        __m128i t0 = _mm_unpacklo_epi32(v[0], v[1]), t1 = _mm_unpacklo_epi32(v[2], v[3]);
        __m128i t2 = _mm_unpackhi_epi32(v[0], v[1]), t3 = _mm_unpackhi_epi32(v[2], v[3]);
        v[0] = _mm_unpacklo_epi64(t0, t1), v[1] = _mm_unpackhi_epi64(t0, t1);
        v[2] = _mm_unpacklo_epi64(t2, t3), v[3] = _mm_unpackhi_epi64(t2, t3);
    };
    transpose(w);  // w[c]: column c of every row
    s = _mm_sub_epi32(w[0], w[1]), a = _mm_add_epi32(w[0], w[1]);
    __m128i h[4] = {_mm_sub_epi32(s, w[2]), _mm_add_epi32(s, w[2]), _mm_sub_epi32(a, w[3]), _mm_add_epi32(a, w[3])};
    transpose(h);  // back to rows
    for (int r = 0; r < 4; ++r)
        _mm_storeu_ps(row + r * CHUNK_BLOCK_ROW, _mm_cvtepi32_ps(h[r]));
}

// A sub-block's coefficients left in its place, as integers, for
// HeightTransformChunks.
static void StoreCoefficients(const int32_t k[16], float* row) {
    for (int r = 0; r < 4; ++r)
        memcpy(row + r * CHUNK_BLOCK_ROW, k + 4 * r, 16);
}

void HeightTransformChunks(float* heights, uint32_t chunks) {
    for (uint32_t c = 0; c < chunks; ++c, heights += 1024)
        for (uint32_t block = 0; block < 64; ++block) {
            float*  row = heights + (block / 8) * 4 * CHUNK_BLOCK_ROW + (block % 8) * 4;
            int32_t k[16];
            for (int r = 0; r < 4; ++r)
                memcpy(k + 4 * r, row + r * CHUNK_BLOCK_ROW, 16);
            InverseTransformStore(k, row);
        }
}

// A coefficient from the byte that starts it, for the codes of at most 8
// bits: its code length (0 for a longer code), the bits it takes in all
// (with an escape's value) and what is added to the escape's value (for any
// other symbol: the coefficient itself, with no value bits).
struct CoefEntry {
    int32_t add;
    uint8_t length, total, extra;
};

static void BuildCoefTable(const CHuffmanDecoder& decoder, uint32_t width2, int32_t base2, CoefEntry table[256]) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
        CHuffmanDecoder::Entry e = decoder.FastEntry(byte);
        bool                   escape = e.symbol == HUFFMAN_HEIGHT_ESCAPE;
        uint8_t                extra = escape && e.length ? (uint8_t)width2 : 0;
        table[byte] = {escape ? base2 : (int32_t)e.symbol - 512, e.length, (uint8_t)(e.length + extra), extra};
    }
}

// Up to four coefficients from the next WIDE_BITS bits: those whose code
// (of at most 8 bits) and escape value lie wholly in them, in order, as long
// as each value fits 16 bits. Count 0: the first takes the one-coefficient
// path.
constexpr uint32_t WIDE_BITS = 10;
struct WideEntry {
    int16_t value[4];
    uint8_t end[4];  // bits taken by the first 1, 2, 3, 4 coefficients
    uint8_t count;
    uint8_t total;  // bits taken by all of them
    uint8_t pad[2];
};
static_assert(sizeof(WideEntry) == 16, "WideEntry is 16 bytes");

static void BuildWideTable(const CoefEntry coefs[256], WideEntry wide[1u << WIDE_BITS]) {
    const uint32_t mask = (1u << WIDE_BITS) - 1;
    for (uint32_t w = 0; w <= mask; ++w) {
        WideEntry e = {};
        uint32_t  used = 0;
        while (e.count < 4) {
            uint32_t         rest = (w << used) & mask;  // the bits left, from the top, zeros after them
            const CoefEntry& c = coefs[rest >> (WIDE_BITS - 8)];
            if (!c.length || c.total > WIDE_BITS - used)
                break;
            int32_t v = c.add;
            if (c.extra)
                v += (int32_t)((rest >> (WIDE_BITS - c.total)) & ((1u << c.extra) - 1));
            if (v < INT16_MIN || v > INT16_MAX)
                break;
            e.value[e.count] = (int16_t)v;
            used += c.total;
            e.end[e.count++] = (uint8_t)used;
        }
        e.total = (uint8_t)used;
        wide[w] = e;
    }
}

// Bits a sub-block takes at most: a 16-bit first coefficient and fifteen of
// an 18-bit code with a 16-bit escape value.
constexpr uint64_t BLOCK_MAX_BITS = 16 + 15 * (HUFFMAN_HEIGHT_MAX_LENGTH + 16);

// The chunks' code tables and what is built from them, kept from chunk to
// chunk: a chunk with the same code and escape as the one before builds
// nothing, and a code used by two chunks in a row gets the wide table.
struct HeightDecoder {
    CHuffmanTable   table;
    CHuffmanDecoder decoder;
    uint32_t        count[HUFFMAN_HEIGHT_MAX_LENGTH + 1];  // of the built code
    TArray<uint16_t> symbols;
    uint32_t        width2 = 0;
    int32_t         base2 = 0;
    bool            built = false, wideBuilt = false;
    CoefEntry       coefs[256];
    WideEntry       wide[1u << WIDE_BITS];

    bool Same(uint32_t w2, int32_t b2) const {
        return built && w2 == width2 && b2 == base2 && !memcmp(count, table.count, sizeof(count)) &&
               symbols.Count() == table.symbols.Count() &&
               !memcmp(symbols.Ptr(), table.symbols.Ptr(), symbols.Count() * sizeof(uint16_t));
    }
    void Prepare(uint32_t w2, int32_t b2) {
        if (Same(w2, b2)) {
            if (!wideBuilt)
                BuildWideTable(coefs, wide), wideBuilt = true;
            return;
        }
        decoder.Build(table);
        BuildCoefTable(decoder, w2, b2, coefs);
        memcpy(count, table.count, sizeof(count));
        symbols = table.symbols;
        width2 = w2, base2 = b2, built = true, wideBuilt = false;
    }
};

// A coefficient of a code longer than 8 bits (or none) through the reader
// from window[0], the position; window[1] becomes the bits after it and
// window[2] how many of them are the stream's.
__attribute__((noinline)) static int32_t LongCoef(CBitReader* reader, const CHuffmanDecoder& decoder,
                                                  uint32_t width2, int32_t base2, uint64_t window[3]) {
    reader->SetPosition(window[0]);
    uint32_t s = decoder.Decode(reader);
    uint64_t pos = reader->Position(), bits = reader->WindowAt(pos);
    if (s == HUFFMAN_HEIGHT_ESCAPE) {
        int32_t k = (int32_t)(bits >> (64 - width2)) + base2;
        window[0] = pos + width2, window[1] = bits << width2, window[2] = 57 - width2;
        return k;
    }
    window[0] = pos, window[1] = bits, window[2] = 57;
    return (int32_t)s - 512;
}

// The sub-blocks keep the next bits in a register, taken afresh from the
// stream when fewer are left than the next read may take (a first
// coefficient at most 16, any other at most 24 on the table's path); a code
// longer than 8 bits goes through the reader. The bits read and where the
// reader ends are the reader's own. A sub-block with all its bits in the
// stream checks no position; one near the end checks each coefficient's.
template <bool COEFFICIENTS>
static bool DecodeChunk(CBitReader* reader, HeightDecoder* hd, float* out) {
    int32_t  base1 = SignExtend16(reader->Read(16));
    uint32_t width1 = reader->Read(4) + 1;
    int32_t  base2 = SignExtend16(reader->Read(16));
    uint32_t width2 = reader->Read(4) + 1;
    reader->AlignToByte();
    if (!hd->table.Read(reader))
        return false;
    hd->Prepare(width2, base2);
    const CHuffmanDecoder& decoder = hd->decoder;
    const CoefEntry*       coefs = hd->coefs;
    const WideEntry*       wide = hd->wideBuilt ? hd->wide : nullptr;
    const uint64_t         total = reader->TotalBits();
    uint64_t               pos = reader->Position(), bits = reader->WindowAt(pos);
    uint32_t               avail = 57;
    auto                   take = [&](uint32_t n) __attribute__((always_inline)) {
        if (avail < 32)
            bits = reader->WindowAt(pos), avail = 57;
        uint32_t v = (uint32_t)(bits >> (64 - n));  // 1 <= n <= 16
        bits <<= n, avail -= n, pos += n;
        return v;
    };
    // One coefficient: by the byte table, else through the reader.
    auto one = [&]() __attribute__((always_inline)) {
        if (avail < 24)
            bits = reader->WindowAt(pos), avail = 64 - (uint32_t)(pos & 7);
        const CoefEntry& e = coefs[bits >> 56];
        if (e.length) {
            // The escape's value without a branch: 0 when extra is 0.
            int32_t k = e.add + (int32_t)(((bits << e.length) >> 1) >> (63 - e.extra));
            bits <<= e.total, avail -= e.total, pos += e.total;
            return k;
        }
        // The window lives in registers; the rare long code takes a copy.
        uint64_t window[3] = {pos, bits, avail};
        int32_t  k = LongCoef(reader, decoder, width2, base2, window);
        pos = window[0], bits = window[1], avail = (uint32_t)window[2];
        return k;
    };
    for (uint32_t block = 0; block < 64; ++block) {
        if (pos >= total)
            return false;
        int32_t k[16 + 3];  // room for a wide entry's four past the last
        k[0] = (int32_t)take(width1) + base1;
        if (pos + BLOCK_MAX_BITS > total) {  // also when the first coefficient ran past the end
            for (int i = 1; i < 16; ++i) {
                if (pos >= total)
                    return false;
                k[i] = one();
            }
        } else if (wide) {
            for (uint32_t i = 1; i < 16;) {
                if (avail < WIDE_BITS)  // the one-coefficient path tops up for itself
                    bits = reader->WindowAt(pos), avail = 64 - (uint32_t)(pos & 7);
                const WideEntry& e = wide[bits >> (64 - WIDE_BITS)];
                if (!e.count) {
                    k[i++] = one();
                    continue;
                }
                for (int j = 0; j < 4; ++j)
                    k[i + j] = e.value[j];
                uint32_t used = e.total, n = e.count;
                if (16 - i < n)  // the block ends inside the entry
                    n = 16 - i, used = e.end[n - 1];
                bits <<= used, avail -= used, pos += used, i += n;
            }
        } else {
            for (int i = 1; i < 16; ++i)
                k[i] = one();
        }
        float* row = out + (block / 8) * 4 * CHUNK_BLOCK_ROW + (block % 8) * 4;
        if (COEFFICIENTS)
            StoreCoefficients(k, row);
        else
            InverseTransformStore(k, row);
    }
    reader->SetPosition(pos);
    reader->AlignToByte();
    return true;
}

bool HeightStreamDecodeInto(Dims dims, const uint8_t** cursor, const uint8_t* end, float* heights,
                            HeightRowsDone rowsDone, void* user, bool coefficients) {
    ASSERT(dims.x % CHUNK_BLOCK_ROW == 0);
    ASSERT(dims.y % CHUNK_BLOCK_ROW == 0);
    uint32_t                       chunks = (dims.x / CHUNK_BLOCK_ROW) * (dims.y / CHUNK_BLOCK_ROW);
    CBitReader                     reader;
    std::unique_ptr<HeightDecoder> hd(new HeightDecoder);
    reader.Open(*cursor, (uint32_t)(end - *cursor));
    const uint32_t                 rowChunks = dims.x / CHUNK_BLOCK_ROW;
    for (uint32_t i = 0; i < chunks; ++i) {
        float* out = heights + (size_t)i * 1024;
        if (!(coefficients ? DecodeChunk<true>(&reader, hd.get(), out) : DecodeChunk<false>(&reader, hd.get(), out)))
            return false;
        if (rowsDone && (i + 1) % rowChunks == 0)
            rowsDone(user, (i + 1) / rowChunks);
    }
    *cursor += reader.BytesConsumed();
    return true;
}

bool HeightStreamDecode(Dims dims, const uint8_t** cursor, const uint8_t* end, TArray<float>* output) {
    uint32_t chunks = (dims.x / CHUNK_BLOCK_ROW) * (dims.y / CHUNK_BLOCK_ROW);
    uint32_t first = output->Count();
    output->Resize(first + chunks * 1024, first + chunks * 1024);
    if (!HeightStreamDecodeInto(dims, cursor, end, output->Ptr() + first)) {
        output->SetCount(first);
        return false;
    }
    return true;
}

// --- Packed tables --------------------------------------------------------------

bool PackedTableDecode(CBitReader* reader, const uint8_t* tableStart, const uint8_t* end, TArray<uint8_t>* values) {
    values->SetCount(0);
    uint32_t n = reader->Read(8);
    if (!n)
        return true;
    uint32_t b = reader->Read(3);
    if (!b)
        return false;
    if ((uint64_t)(end - tableStart) < (b * n + 18) / 8)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        values->Add((uint8_t)reader->Read(b));
    reader->AlignToByte();
    return true;
}

// --- Shadows ----------------------------------------------------------------------

static uint32_t EmitRun(uint32_t run, uint8_t* output, uint32_t limit, uint32_t pos) {
    while (run > 254) {
        if (pos < limit)
            output[pos++] = 255;
        run -= 254;
    }
    if (run && pos < limit)
        output[pos++] = (uint8_t)run;
    return pos;
}

bool ShadowEncode(const uint8_t* bitmap, uint32_t rowBits, uint32_t stride, uint32_t rows, uint8_t* output,
                  uint32_t limit, uint32_t* bytes) {
    uint32_t pos = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        CBitReader reader;
        reader.Open(bitmap + r * stride, (rowBits + 7) / 8);
        uint32_t value = reader.Peek(1);
        if (value && pos < limit)
            output[pos++] = 0;
        uint32_t run = 0;
        for (uint32_t i = 0; i < rowBits; ++i) {
            uint32_t bit = reader.Read(1);
            if (bit != value) {
                pos = EmitRun(run, output, limit, pos);
                value = bit;
                run = 0;
            }
            ++run;
        }
        pos = EmitRun(run, output, limit, pos);
    }
    *bytes = pos;
    return true;
}

bool ShadowDecode(const uint8_t* code, uint32_t codeLength, uint8_t* bitmap, uint32_t rowBits, uint32_t stride,
                  uint32_t rows) {
    uint32_t pos = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        CBitWriter writer;
        writer.Open(bitmap + r * stride, (rowBits + 7) / 8);
        uint32_t value = 0, total = 0;
        while (total < rowBits) {
            if (pos >= codeLength)
                return false;
            uint8_t  b = code[pos++];
            uint32_t run = b == 255 ? 254 : b;
            if (total + run > rowBits)
                return false;
            total += run;
            for (uint32_t left = run; left;) {
                uint32_t piece = left < 31 ? left : 31;
                writer.Put(piece, value ? (1u << piece) - 1 : 0);
                left -= piece;
            }
            if (b != 255)
                value ^= 1;
        }
        writer.Flush();
    }
    return true;
}

}  // namespace ITerrain
