// Canonical Huffman coder: code lengths from frequencies (two-queue tree,
// limited to 31 bits), canonical codes counting down, the table written as
// run-length coded lengths with the fixed meta code, and table-driven decoding.
#include "base/compress/CmpHuff.h"

#include <algorithm>

constexpr uint32_t MAX_POSSIBLE_BITS = 48;
constexpr uint32_t META_SYMBOLS      = 256;
constexpr uint32_t META_RUN_MAX      = 8;
constexpr uint32_t LONG_ENTRY        = 0xFFFFFFFF;  // bit count 0xFF, and above every short entry
constexpr uint32_t INVALID_ENTRY     = HUFF_SYMBOL_INVALID << 8;

// The fixed meta code: symbols by code length; the 160 symbols not listed
// have length 16.
static const uint8_t s_metaLen3[]  = {8, 9, 10};
static const uint8_t s_metaLen4[]  = {0, 7, 11, 12};
static const uint8_t s_metaLen5[]  = {6, 41, 42, 224};
static const uint8_t s_metaLen6[]  = {4, 5, 32, 40, 43, 44, 64, 74};
static const uint8_t s_metaLen7[]  = {3, 13, 37, 38, 39, 72, 73};
static const uint8_t s_metaLen8[]  = {36, 71, 75, 76, 105, 106};
static const uint8_t s_metaLen9[]  = {35, 70, 96, 99, 103, 104, 136, 137, 160, 232};
static const uint8_t s_metaLen10[] = {1, 2, 45, 67, 68, 69, 101, 102, 128, 135, 138, 168, 169, 192, 201, 233};
static const uint8_t s_metaLen11[] = {14, 77, 100, 107, 108, 132, 133, 139, 164, 165, 170, 200, 229};
static const uint8_t s_metaLen12[] = {131, 134, 166, 167, 199, 202, 231};
static const uint8_t s_metaLen13[] = {34, 46, 140, 196, 228, 230};
static const uint8_t s_metaLen14[] = {78, 109, 198, 236};
static const uint8_t s_metaLen15[] = {15, 16, 17, 141, 171, 172, 204, 234};

struct MetaLengthRow {
    uint32_t       length;
    const uint8_t* symbols;
    uint32_t       count;
};
#define META_ROW(n) {n, s_metaLen##n, sizeof(s_metaLen##n)}
static const MetaLengthRow s_metaRows[] = {
    META_ROW(3),  META_ROW(4),  META_ROW(5),  META_ROW(6),  META_ROW(7),  META_ROW(8),  META_ROW(9),
    META_ROW(10), META_ROW(11), META_ROW(12), META_ROW(13), META_ROW(14), META_ROW(15),
};
#undef META_ROW

// Canonical codes for lengths[0..count): within each length the symbols in
// increasing order take e, e - 1, ...; e = 2e + 1 on each step to a longer
// length. Returns false when the lengths over-fill the code space.
static bool AssignCodes(const uint8_t* lengths, uint32_t count, HuffCode* codes) {
    uint32_t perLength[HUFF_MAX_BITS + 1] = {};
    for (uint32_t s = 0; s < count; ++s)
        ++perLength[lengths[s]];
    int64_t next[HUFF_MAX_BITS + 1];
    int64_t e = 0;
    for (uint32_t len = 1; len <= HUFF_MAX_BITS; ++len) {
        e = 2 * e + 1;
        next[len] = e;
        e -= perLength[len];
        if (e < -1)
            return false;
    }
    for (uint32_t s = 0; s < count; ++s) {
        uint32_t len = lengths[s];
        codes[s].bitCount = len;
        codes[s].value = len ? static_cast<uint32_t>(next[len]--) : 0;
    }
    return true;
}

struct MetaCode {
    HuffCode        encode[META_SYMBOLS];
    HuffDecodeTable decode;

    MetaCode() {
        uint8_t lengths[META_SYMBOLS];
        std::fill(lengths, lengths + META_SYMBOLS, uint8_t(16));
        for (const MetaLengthRow& row : s_metaRows)
            for (uint32_t i = 0; i < row.count; ++i)
                lengths[row.symbols[i]] = static_cast<uint8_t>(row.length);
        bool complete = AssignCodes(lengths, META_SYMBOLS, encode);
        ASSERT(complete);
        uint16_t symbols[META_SYMBOLS];
        for (uint32_t s = 0; s < META_SYMBOLS; ++s)
            symbols[s] = static_cast<uint16_t>(s);
        BuildDecode(&decode, lengths, symbols, META_SYMBOLS, nullptr);
    }
    static void BuildDecode(HuffDecodeTable* table, const uint8_t* lengths, const uint16_t* symbols, uint32_t count,
                            const uint8_t* extraBits);
};

static const MetaCode& Meta() {
    static const MetaCode s_meta;
    return s_meta;
}

static void ClearDecode(HuffDecodeTable* table) {
    std::fill(table->m_lookup, table->m_lookup + (1u << HUFF_LOOKUP_BITS), INVALID_ENTRY);
    table->m_longCount = 0;
}

// Builds the lookup and the long-code list from the (length, symbol) pairs,
// symbols in increasing order. A length list that over-fills the code space
// leaves a table that decodes nothing.
void MetaCode::BuildDecode(HuffDecodeTable* table, const uint8_t* lengths, const uint16_t* symbols, uint32_t count,
                           const uint8_t* extraBits) {
    uint32_t perLength[HUFF_MAX_BITS + 1] = {};
    for (uint32_t i = 0; i < count; ++i)
        ++perLength[lengths[i]];
    // The share of the code space the lengths take, in units of 2^-31 (a
    // length of 0, the lone symbol of a one-symbol table, takes all of it).
    // A full space fills every lookup slot, so the table needs no clearing.
    uint64_t space = 0;
    for (uint32_t len = 0; len <= HUFF_MAX_BITS; ++len)
        space += uint64_t(perLength[len]) << (HUFF_MAX_BITS - len);
    if (space != uint64_t(1) << HUFF_MAX_BITS)
        ClearDecode(table);
    if (space > uint64_t(1) << HUFF_MAX_BITS)
        return;
    table->m_longCount = 0;
    uint32_t start[HUFF_MAX_BITS + 2];
    start[0] = 0;
    for (uint32_t len = 0; len <= HUFF_MAX_BITS; ++len)
        start[len + 1] = start[len] + perLength[len];
    uint16_t byLength[HUFF_MAX_SYMBOLS > META_SYMBOLS ? HUFF_MAX_SYMBOLS : META_SYMBOLS];
    ASSERT(count <= sizeof(byLength) / sizeof(byLength[0]));
    uint32_t fill[HUFF_MAX_BITS + 1];
    std::copy(start, start + HUFF_MAX_BITS + 1, fill);
    for (uint32_t i = 0; i < count; ++i)
        byLength[fill[lengths[i]]++] = symbols[i];

    int64_t e = 0;
    uint32_t sortedCount = 0;
    for (uint32_t len = 0; len <= HUFF_MAX_BITS; ++len) {
        if (len)
            e = 2 * e + 1;
        for (uint32_t i = start[len]; i < start[len + 1]; ++i, --e) {
            if (e < 0) {
                ClearDecode(table);
                return;
            }
            uint32_t code = static_cast<uint32_t>(e);
            uint32_t symbol = byLength[i];
            if (len <= HUFF_LOOKUP_BITS) {
                uint32_t first = code << (HUFF_LOOKUP_BITS - len);
                uint32_t span = 1u << (HUFF_LOOKUP_BITS - len);
                uint32_t extra = extraBits ? extraBits[symbol] : 0;
                std::fill(table->m_lookup + first, table->m_lookup + first + span, extra << 24 | symbol << 8 | len);
            } else {
                uint32_t hashSlot = code >> (len - HUFF_LOOKUP_BITS);
                ASSERT(hashSlot < (1u << HUFF_LOOKUP_BITS));
                table->m_lookup[hashSlot] = LONG_ENTRY;
                table->m_sorted[sortedCount++] = static_cast<uint16_t>(symbol);
            }
        }
        if (len > HUFF_LOOKUP_BITS && perLength[len]) {
            HuffDecodeTable::LongCode& rec = table->m_long[table->m_longCount++];
            rec.limit = static_cast<uint32_t>(e + 1) << (32 - len);
            rec.index = sortedCount - 1;
            rec.length = len;
        }
    }
}

uint32_t HuffDecodeLong(const HuffDecodeTable* table, uint32_t window, uint32_t* bitCount) {
    for (uint32_t i = 0; i < table->m_longCount; ++i) {
        const HuffDecodeTable::LongCode& rec = table->m_long[i];
        if (window >= rec.limit) {
            *bitCount = rec.length;
            return table->m_sorted[rec.index - ((window - rec.limit) >> (32 - rec.length))];
        }
    }
    *bitCount = 0;
    return HUFF_SYMBOL_INVALID;
}

void HuffComputeLengths(uint32_t alphabetSize, const uint32_t* freq, uint8_t* lengths) {
    ASSERT(alphabetSize <= HUFF_MAX_SYMBOLS);
    std::fill(lengths, lengths + alphabetSize, uint8_t(0));
    // Used symbols by decreasing frequency, equal ones by increasing number.
    uint16_t order[HUFF_MAX_SYMBOLS];
    uint32_t n = 0;
    for (uint32_t s = 0; s < alphabetSize; ++s)
        if (freq[s])
            order[n++] = static_cast<uint16_t>(s);
    if (n < 2)
        return;
    std::stable_sort(order, order + n, [freq](uint16_t a, uint16_t b) { return freq[a] > freq[b]; });

    // Two queues: leaves by increasing frequency, merged nodes in creation
    // order. Node i is a leaf (child[i] < 0) or the merge of nodes child[i]
    // and child[i] + 1.
    uint64_t weight[2 * HUFF_MAX_SYMBOLS];
    int32_t  child[2 * HUFF_MAX_SYMBOLS];
    uint32_t nodeCount = 0, oldest = 0, leaf = 0;
    const uint32_t total = 2 * n - 2;
    auto leafWeight = [&](uint32_t k) -> uint64_t { return freq[order[n - 1 - k]]; };
    while (nodeCount < total) {
        bool pair = nodeCount - oldest >= 2;
        if (!pair || (leaf < n && weight[oldest] + weight[oldest + 1] >= leafWeight(leaf))) {
            ASSERT(leaf < n);
            weight[nodeCount] = leafWeight(leaf++);
            child[nodeCount++] = -1;
        } else {
            weight[nodeCount] = weight[oldest] + weight[oldest + 1];
            child[nodeCount++] = static_cast<int32_t>(oldest);
            oldest += 2;
        }
    }
    ASSERT(oldest == total - 2);

    uint32_t groupCount[MAX_POSSIBLE_BITS] = {};
    uint8_t  depth[2 * HUFF_MAX_SYMBOLS];
    depth[total - 1] = depth[total - 2] = 1;
    for (uint32_t i = total; i-- > 0;) {
        uint32_t bitCount = depth[i];
        ASSERT(bitCount < MAX_POSSIBLE_BITS);
        if (child[i] < 0) {
            ++groupCount[bitCount];
        } else {
            depth[child[i]] = depth[child[i] + 1] = static_cast<uint8_t>(bitCount + 1);
        }
    }

    // Limit to 31 bits: a pair at the deepest level moves up under a leaf
    // that becomes a node.
    for (uint32_t g = MAX_POSSIBLE_BITS - 1; g > HUFF_MAX_BITS; --g) {
        while (groupCount[g]) {
            uint32_t r = g - 2;
            while (!groupCount[r])
                --r;
            groupCount[g] -= 2;
            groupCount[g - 1] += 1;
            groupCount[r + 1] += 2;
            groupCount[r] -= 1;
        }
    }
    ASSERT(!groupCount[0]);

    uint32_t k = 0;
    for (uint32_t len = 1; len <= HUFF_MAX_BITS; ++len)
        for (uint32_t i = 0; i < groupCount[len]; ++i)
            lengths[order[k++]] = static_cast<uint8_t>(len);
    ASSERT(k == n);
}

void HuffWriteLengths(const uint8_t* lengths, uint32_t count, CmpBitWriter* writer) {
    ASSERT(count <= 0xFFFF);
    writer->Write(16, count);
    const HuffCode* meta = Meta().encode;
    uint32_t c = count;
    while (c > 0) {
        uint32_t bitCount = lengths[c - 1];
        uint32_t run = 1;
        while (run < META_RUN_MAX && run < c && lengths[c - 1 - run] == bitCount)
            ++run;
        ASSERT(run - 1 <= 7);
        ASSERT(bitCount <= 0x1f);
        const HuffCode& code = meta[bitCount | (run - 1) << 5];
        writer->Write(code.bitCount, code.value);
        c -= run;
    }
}

void HuffBuildTable(HuffEncodeTable* table, uint32_t alphabetSize, const uint32_t* freq, CmpBitWriter* writer) {
    ASSERT(alphabetSize <= HUFF_MAX_SYMBOLS);
    uint32_t count = alphabetSize;
    while (count && !freq[count - 1])
        --count;
    uint8_t lengths[HUFF_MAX_SYMBOLS];
    HuffComputeLengths(count, freq, lengths);
    bool fits = AssignCodes(lengths, count, table->m_codes);
    ASSERT(fits);
    table->m_count = count;
    if (writer)
        HuffWriteLengths(lengths, count, writer);
}

bool HuffReadTable(HuffDecodeTable* table, CmpBitReader* reader, uint32_t maxSymbols, const uint8_t* extraBits) {
    ASSERT(maxSymbols <= HUFF_MAX_SYMBOLS);
    uint32_t count = reader->Read(16);
    if (count > maxSymbols)
        return false;
    uint8_t  lengths[HUFF_MAX_SYMBOLS];
    uint16_t symbols[HUFF_MAX_SYMBOLS];
    uint32_t placed = 0;
    const HuffDecodeTable* meta = &Meta().decode;
    // Runs go downward from the highest symbol; collect the symbols with a
    // code in increasing order by filling from the top of the arrays.
    uint32_t c = count;
    while (c > 0) {
        uint32_t t = HuffDecodeSymbol(meta, reader);
        uint32_t run = (t >> 5) + 1;
        if (run > c) {
            ClearDecode(table);
            return true;
        }
        uint32_t bitCount = t & 31;
        if (bitCount || count < 2) {
            for (uint32_t i = 0; i < run; ++i) {
                ++placed;
                lengths[HUFF_MAX_SYMBOLS - placed] = static_cast<uint8_t>(bitCount);
                symbols[HUFF_MAX_SYMBOLS - placed] = static_cast<uint16_t>(c - 1 - i);
            }
        }
        c -= run;
    }
    if (count && !placed) {
        placed = 1;
        lengths[HUFF_MAX_SYMBOLS - 1] = 0;
        symbols[HUFF_MAX_SYMBOLS - 1] = static_cast<uint16_t>(count - 1);
    }
    MetaCode::BuildDecode(table, lengths + HUFF_MAX_SYMBOLS - placed, symbols + HUFF_MAX_SYMBOLS - placed, placed,
                          extraBits);
    return true;
}
