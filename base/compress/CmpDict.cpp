// Dictionary coder: match finding, lazy parsing, block collection and the
// decoders of both methods.
//
// Symbols of the literal/length alphabet: 0-255 literal bytes, 256 + c a
// window match with length code c, 285 + c (method 1) a delta match with length
// code c. A window match is followed by its distance class (0-29); a delta
// match by its delta symbol (0-123: class = symbol / 2, odd = negative offset).
#include "base/compress/CmpDict.h"
#include "base/compress/CmpHuff.h"
#include "base/os/Mem.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Math.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

constexpr uint32_t MIN_LENGTH        = 3;     // window matches
constexpr uint32_t MIN_DELTA_LENGTH  = 6;
constexpr uint32_t MAX_LENGTH        = 258;
constexpr uint32_t MAX_DELTA_LENGTH  = 261;
constexpr uint32_t WINDOW_SIZE       = 0x8000;
constexpr uint32_t WINDOW_MASK       = WINDOW_SIZE - 1;
constexpr uint32_t WINDOW_HEAD_EMPTY = 0xFFFF7FFF;  // reads as out of the window
constexpr uint32_t OLD_HASH_SIZE     = 0x40000;
constexpr uint32_t CHAIN_END         = 0xFFFFFFFF;
constexpr uint32_t LENGTH_CODES      = 29;
constexpr uint32_t LIT_LEN_SYMBOLS   = 256 + LENGTH_CODES;
constexpr uint32_t LIT_LEN_DELTA     = 256 + 2 * LENGTH_CODES;
constexpr uint32_t WINDOW_DIST_CODES = 30;
constexpr uint32_t WINDOW_DIST_TABLE = 32;
constexpr uint32_t DELTA_DIST_CODES  = 124;
constexpr uint32_t BLOCK_GRAIN       = 4096;
constexpr uint32_t BLOCK_MAX         = 65536;
constexpr uint32_t SYMBOL_WINDOW     = 256;     // collector: 256 + (length - 3)
constexpr uint32_t SYMBOL_DELTA      = 512;     // collector: 512 + (length - 6)

static const uint8_t s_lengthBase[LENGTH_CODES] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 255,
};
static const uint8_t s_extraBitsLength[LENGTH_CODES] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0,
};

// Length (minus the minimum) to its code, and distance values below 32 to
// their class; built once from the tables above.
struct CodeMaps {
    uint8_t  codeLength[256];
    uint8_t  distClassSmall[32];
    uint32_t distBase[2 * 31];
    uint8_t  extraBitsDistance[2 * 31];
    // Extra bits behind each symbol of the decoder's three alphabets.
    uint8_t  litLenExtra[LIT_LEN_DELTA];
    uint8_t  windowExtra[WINDOW_DIST_TABLE];
    uint8_t  deltaExtra[DELTA_DIST_CODES];

    CodeMaps() {
        for (uint32_t c = 0; c < LENGTH_CODES; ++c)
            for (uint32_t v = s_lengthBase[c]; v < 256u && v < uint32_t(s_lengthBase[c]) + (1u << s_extraBitsLength[c]); ++v)
                codeLength[v] = static_cast<uint8_t>(c);
        for (uint32_t k = 0; k < arrsize(distBase); ++k) {
            distBase[k] = k < 4 ? k : (2u + (k & 1)) << (k / 2 - 1);
            extraBitsDistance[k] = static_cast<uint8_t>(k < 4 ? 0 : k / 2 - 1);
        }
        for (uint32_t k = 0; k < 10; ++k)
            for (uint32_t v = distBase[k]; v < distBase[k] + (1u << extraBitsDistance[k]); ++v)
                distClassSmall[v] = static_cast<uint8_t>(k);
        for (uint32_t s = 0; s < LIT_LEN_DELTA; ++s)
            litLenExtra[s] = s < 256 ? 0 : s_extraBitsLength[(s - 256) % LENGTH_CODES];
        for (uint32_t s = 0; s < WINDOW_DIST_TABLE; ++s)
            windowExtra[s] = s < WINDOW_DIST_CODES ? extraBitsDistance[s] : 0;
        for (uint32_t s = 0; s < DELTA_DIST_CODES; ++s)
            deltaExtra[s] = extraBitsDistance[s >> 1];
    }
};
static const CodeMaps s_maps;

static inline uint32_t DistClass(uint32_t value) {
    if (value < 32)
        return s_maps.distClassSmall[value];
    uint32_t high = MathHighBitPos(value);
    return 2 * high + ((value >> (high - 1)) & 1);
}

static inline uint32_t DeltaSymbol(uint32_t offset) {
    return static_cast<int32_t>(offset) > 0 ? 2 * DistClass(offset) : 2 * DistClass(0u - offset) + 1;
}

// Next old-data prediction after a delta match from source position S.
static inline uint32_t DeltaPredict(uint32_t predicted, uint32_t lastSource, uint32_t source, uint32_t length,
                                    uint32_t minDelta) {
    uint32_t forward = source - lastSource, backward = lastSource - source;
    uint32_t limit = minDelta + 255;
    return (forward > limit && backward > limit) ? predicted + length : source + length;
}

// A position's links: lane k (16 bits, k = 0..3) holds the distance back to
// the (k + 1)-th position down its hash chain. 0xFFFF stands for any distance
// from 0xFFFF on: out of the window for every later position, as is every
// position after it. LinksAfter writes the links of a position whose chain
// goes on at a position step bytes back (step <= WINDOW_SIZE), whose links
// are older, and returns the distance to the fourth.
constexpr uint64_t LINKS_OUT_OF_REACH = ~0ull;
static inline uint32_t LinksAfter(uint64_t* links, const uint64_t* older, uint32_t step) {
#if defined(__SSE2__)
    __m128i lanes = _mm_slli_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(older)), 16);
    lanes = _mm_adds_epu16(lanes, _mm_set1_epi16(static_cast<short>(step)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(links), lanes);
    return static_cast<uint32_t>(_mm_extract_epi16(lanes, 3));
#else
    uint64_t result = step;
    for (uint32_t k = 1; k < 4; ++k) {
        uint32_t d = uint32_t(*older >> (16 * (k - 1)) & 0xFFFF) + step;
        result |= uint64_t(d < 0xFFFF ? d : 0xFFFF) << (16 * k);
    }
    *links = result;
    return uint32_t(result >> 48);
#endif
}

//===========================================================================
// Encoder
//===========================================================================

namespace {

class CDictEncoder {
public:
    CDictEncoder(CmpBitWriter* writer, const uint8_t* source, uint32_t sourceBytes, const uint8_t* oldSource,
                 uint32_t oldSourceBytes, bool delta);
    ~CDictEncoder();
    void Encode();

private:
    uint32_t Hash3(uint32_t pos) const {
        return (HASH_BYTE_TABLE[m_src[pos]] + HASH_BYTE_TABLE[m_src[pos + 1]] + HASH_BYTE_TABLE[m_src[pos + 2]]) & WINDOW_MASK;
    }
    uint32_t Hash6(const uint8_t* data) const {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 6; ++i)
            sum += HASH_BYTE_TABLE[data[i]];
        return sum & (OLD_HASH_SIZE - 1);
    }
    void Insert(uint32_t pos) {
        if (pos + MIN_LENGTH > m_srcBytes)
            return;
        uint32_t h = Hash3(pos);
        uint32_t next = m_winHead[h];
        uint32_t step = pos - next;
        uint64_t* entry = m_winLinks + (pos & WINDOW_MASK);
        uint32_t fourth = 0xFFFF;
        if (step <= WINDOW_SIZE)
            fourth = LinksAfter(entry, m_winLinks + (next & WINDOW_MASK), step);
        else
            *entry = LINKS_OUT_OF_REACH;
        m_winHead[h] = pos;
        if (!m_prefetch)
            return;
        // The fourth's entry is another position's unless pos's own entry
        // just replaced it (at WINDOW_SIZE).
        uint32_t far = 0xFFFF;
        if (fourth < WINDOW_SIZE)
            far = std::min(0xFFFFu, fourth + uint32_t(m_winLinks[(pos - fourth) & WINDOW_MASK] >> 48));
        m_winFar[pos & WINDOW_MASK] = static_cast<uint16_t>(far);
    }
    __attribute__((noinline)) uint32_t FindWindow(uint32_t pos, uint32_t* distValue) const;
    template <bool WIDE>
    uint32_t WalkWindow(uint32_t pos, uint32_t* distValue) const;
    uint32_t FindDelta(uint32_t pos, uint32_t* oldPos) const;
    void EmitLiteral(uint8_t literal);
    void EmitWindow(uint32_t length, uint32_t distValue);
    void EmitDelta(uint32_t length, uint32_t oldPos);
    void EndSymbol();
    void WriteBlock();

    CmpBitWriter*  m_writer;
    const uint8_t* m_src;
    uint32_t       m_srcBytes;
    const uint8_t* m_old;
    uint32_t       m_oldBytes;
    bool           m_delta;

    // Window chains: the latest position of each hash, and for each position
    // the distances down its chain to the next four positions (LinksAfter):
    // the walk reads one entry per four candidates. An entry is only read for
    // a position inside the window, whose entry no later position has
    // overwritten.
    // m_winFar: the distance to the eighth position down the chain (0xFFFF
    // when out of reach), only for prefetching the entry two groups ahead,
    // and only kept (m_prefetch) for sources longer than the window: the
    // entries of a shorter one stay in the cache anyway.
    uint32_t* m_winHead;
    uint64_t* m_winLinks;
    uint16_t* m_winFar;
    bool      m_prefetch;
    uint32_t* m_oldHead;
    uint32_t* m_oldPrev;

    // The block being collected.
    uint16_t* m_symbols;
    uint16_t* m_distances;
    uint32_t* m_offsets;
    uint32_t  m_symbolCount;
    uint32_t  m_distanceCount;
    uint32_t  m_offsetCount;
    uint32_t  m_matches;
    uint32_t  m_matchesChecked;
    uint32_t  m_litLenFreq[LIT_LEN_DELTA];
    uint32_t  m_distWindowFreq[WINDOW_DIST_TABLE];
    uint32_t  m_distDeltaFreq[DELTA_DIST_CODES];

    // Old-data prediction, tracked exactly as the decoder will.
    uint32_t m_predicted;
    uint32_t m_lastSource;

    HuffEncodeTable m_tables[3];
};

CDictEncoder::CDictEncoder(CmpBitWriter* writer, const uint8_t* source, uint32_t sourceBytes,
                           const uint8_t* oldSource, uint32_t oldSourceBytes, bool delta)
    : m_writer(writer), m_src(source), m_srcBytes(sourceBytes), m_old(oldSource), m_oldBytes(oldSourceBytes),
      m_delta(delta), m_oldHead(nullptr), m_oldPrev(nullptr), m_symbolCount(0), m_distanceCount(0),
      m_offsetCount(0), m_matches(0), m_matchesChecked(0), m_predicted(0), m_lastSource(0) {
    // A source within the window uses only its own positions' entries.
    m_prefetch = sourceBytes > WINDOW_SIZE;
    const size_t slots = std::min(WINDOW_SIZE, sourceBytes);
    m_winHead = static_cast<uint32_t*>(MEMALLOC(WINDOW_SIZE * sizeof(uint32_t) + slots * sizeof(uint64_t) +
                                                    (m_prefetch ? WINDOW_SIZE * sizeof(uint16_t) : 0),
                                                0));
    m_winLinks = reinterpret_cast<uint64_t*>(m_winHead + WINDOW_SIZE);
    m_winFar = reinterpret_cast<uint16_t*>(m_winLinks + slots);
    std::fill(m_winHead, m_winHead + WINDOW_SIZE, WINDOW_HEAD_EMPTY);
    // A links or far entry is read only for a position already inserted,
    // which wrote it: the arrays need no initial values.
    // A block holds at most one symbol per source byte.
    uint32_t capacity = std::min(BLOCK_MAX, sourceBytes);
    m_symbols = static_cast<uint16_t*>(MEMALLOC(size_t(capacity) * (2 * sizeof(uint16_t) + sizeof(uint32_t)), 0));
    m_distances = m_symbols + capacity;
    m_offsets = reinterpret_cast<uint32_t*>(m_distances + capacity);
    memset(m_litLenFreq, 0, sizeof(m_litLenFreq));
    memset(m_distWindowFreq, 0, sizeof(m_distWindowFreq));
    memset(m_distDeltaFreq, 0, sizeof(m_distDeltaFreq));
    if (delta) {
        // Chains over every old position with 6 bytes left, latest first.
        m_oldHead = static_cast<uint32_t*>(MEMALLOC(OLD_HASH_SIZE * sizeof(uint32_t), 0));
        m_oldPrev = static_cast<uint32_t*>(MEMALLOC((size_t(oldSourceBytes) + 1) * sizeof(uint32_t), 0));
        std::fill(m_oldHead, m_oldHead + OLD_HASH_SIZE, CHAIN_END);
        for (uint32_t o = 0; oldSourceBytes >= MIN_DELTA_LENGTH && o <= oldSourceBytes - MIN_DELTA_LENGTH; ++o) {
            uint32_t h = Hash6(m_old + o);
            m_oldPrev[o] = m_oldHead[h];
            m_oldHead[h] = o;
        }
    }
}

CDictEncoder::~CDictEncoder() {
    MemFree(m_winHead);
    MemFree(m_symbols);
    MemFree(m_oldHead);
    MemFree(m_oldPrev);
}

// Length of the common run of a and b, from start up to limit bytes.
static inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t start, uint32_t limit) {
    uint32_t length = start;
    while (length + 8 <= limit) {
        uint64_t x, y;
        memcpy(&x, a + length, 8);
        memcpy(&y, b + length, 8);
        if (x != y)
            return length + (static_cast<uint32_t>(__builtin_ctzll(x ^ y)) >> 3);
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

static inline uint32_t Load16(const uint8_t* p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

static inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

static inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

// Chain walks are bounded: at most 255 candidates, and a walk whose best is
// already long gives up after 63, 127 or 191. A walk stops at once when its
// best takes every byte it may. Only candidates that match the bytes at the
// end of the best so far and its first bytes are measured: no other one can
// be longer. With 8 bytes left the first bytes are compared as one word
// (up to best + 1 of them), otherwise the first 3.
uint32_t CDictEncoder::FindWindow(uint32_t pos, uint32_t* distValue) const {
    if (m_srcBytes - pos < MIN_LENGTH)
        return 0;
    return m_srcBytes - pos >= 8 ? WalkWindow<true>(pos, distValue) : WalkWindow<false>(pos, distValue);
}

template <bool WIDE>
uint32_t CDictEncoder::WalkWindow(uint32_t pos, uint32_t* distValue) const {
    // Locals: the walk keeps everything in registers.
    const uint64_t* const links = m_winLinks;
    const uint16_t* const far = m_winFar;
    const bool prefetch = m_prefetch;
    const uint8_t* const here = m_src + pos;
    // Every byte read below lies before the end: a candidate lies before pos,
    // pos + 3 <= m_srcBytes (pos + 8 when WIDE), and best < maxLength <=
    // m_srcBytes - pos.
    const uint32_t maxLength = std::min(MAX_LENGTH, m_srcBytes - pos);
    const uint32_t head = uint32_t(here[0]) | uint32_t(here[1]) << 8 | uint32_t(here[2]) << 16;
    const uint64_t head8 = WIDE ? Load64(here) : 0;
    uint32_t best = MIN_LENGTH - 1;
    uint32_t skipBits = 64 - 8 * MIN_LENGTH;  // shifts out all but the first best + 1 bytes (at most 8)
    uint32_t tail = Load16(here + best - 1);
    // Stretches end after candidates 63, 127, 191 and 255: the third
    // candidate of groups 15, 31, 47 and 63.
    uint32_t group = 0;
    // The walk goes down the chain four candidates per links entry: base is
    // the distance back to the first of them, whose entry holds the
    // distances to the other three and to the next base.
    uint32_t base = pos - m_winHead[Hash3(pos)];
    while (base <= WINDOW_SIZE) {
        const uint32_t at = pos - base;
        const uint64_t l = links[at & WINDOW_MASK];
        if (prefetch) {
            const uint32_t ahead = (at - far[at & WINDOW_MASK]) & WINDOW_MASK;
            __builtin_prefetch(links + ahead);
            __builtin_prefetch(far + ahead);
        }
#pragma GCC unroll 4
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t dist = k ? base + (uint32_t(l >> (16 * (k - 1))) & 0xFFFF) : base;
            if (k && dist > WINDOW_SIZE)
                goto done;
            const uint8_t* there = here - dist;
            uint32_t length = 0;
            if (WIDE) {
                uint64_t x = Load64(there) ^ head8;
                if (((x << skipBits) | (Load16(there + best - 1) ^ tail)) == 0)
                    length = x ? uint32_t(__builtin_ctzll(x)) >> 3 : MatchLength(there, here, 8, maxLength);
            } else if (Load16(there + best - 1) == tail && (Load32(there) & 0xFFFFFF) == head) {
                length = MatchLength(there, here, MIN_LENGTH, maxLength);
            }
            if (length > best) {
                best = length;
                *distValue = dist - 1;
                if (best == maxLength)
                    goto done;
                tail = Load16(here + best - 1);
                skipBits = best >= 7 ? 0 : 56 - 8 * best;
            }
            if (k == 2 && (group & 15) == 15 && (best > 9 || group == 63))
                goto done;
        }
        base += uint32_t(l >> 48);
        ++group;
    }
done:
    return best >= MIN_LENGTH ? best : 0;
}

uint32_t CDictEncoder::FindDelta(uint32_t pos, uint32_t* oldPos) const {
    if (m_srcBytes - pos < MIN_DELTA_LENGTH)
        return 0;
    const uint8_t* here = m_src + pos;
    const uint32_t avail = m_srcBytes - pos;
    const uint32_t limit = std::min(m_oldBytes, m_srcBytes);
    uint32_t best = MIN_DELTA_LENGTH - 1;
    uint32_t examined = 0;
    uint32_t cand = m_oldHead[Hash6(here)];
    for (uint32_t stretchEnd = 63;; stretchEnd += 64) {
        for (; examined < stretchEnd; ++examined) {
            if (cand == CHAIN_END)
                return best >= MIN_DELTA_LENGTH ? best : 0;
            const uint8_t* there = m_old + cand;
            if (cand + best < limit && there[best] == here[best] && memcmp(there, here, MIN_DELTA_LENGTH) == 0) {
                uint32_t maxLength = std::min(std::min(MAX_DELTA_LENGTH, m_oldBytes - cand), avail);
                uint32_t length = MatchLength(there, here, MIN_DELTA_LENGTH, maxLength);
                if (length > best) {
                    best = length;
                    *oldPos = cand;
                    if (best == MAX_DELTA_LENGTH || best >= avail)
                        return best;
                }
            }
            cand = m_oldPrev[cand];
        }
        if (best > 12 || examined == 255)
            break;
    }
    return best >= MIN_DELTA_LENGTH ? best : 0;
}

void CDictEncoder::EmitLiteral(uint8_t literal) {
    ASSERT(literal < arrsize(m_litLenFreq));
    m_symbols[m_symbolCount++] = literal;
    ++m_litLenFreq[literal];
    ++m_predicted;
    EndSymbol();
}

void CDictEncoder::EmitWindow(uint32_t length, uint32_t distValue) {
    uint32_t value = length - MIN_LENGTH;
    ASSERT(value < arrsize(s_maps.codeLength));
    uint32_t litLenCode = 256 + s_maps.codeLength[value];
    ASSERT(litLenCode < arrsize(m_litLenFreq));
    uint32_t distCode = DistClass(distValue);
    ASSERT(distCode < arrsize(m_distWindowFreq));
    m_symbols[m_symbolCount++] = static_cast<uint16_t>(SYMBOL_WINDOW + value);
    m_distances[m_distanceCount++] = static_cast<uint16_t>(distValue);
    ++m_litLenFreq[litLenCode];
    ++m_distWindowFreq[distCode];
    ++m_matches;
    m_predicted += length;
    EndSymbol();
}

void CDictEncoder::EmitDelta(uint32_t length, uint32_t oldPos) {
    uint32_t value = length - MIN_DELTA_LENGTH;
    ASSERT(value < arrsize(s_maps.codeLength));
    uint32_t litLenCode = 256 + LENGTH_CODES + s_maps.codeLength[value];
    ASSERT(litLenCode < arrsize(m_litLenFreq));
    uint32_t offset = oldPos - m_predicted;
    uint32_t distCode = DeltaSymbol(offset);
    ASSERT(distCode < arrsize(m_distDeltaFreq));
    m_symbols[m_symbolCount++] = static_cast<uint16_t>(SYMBOL_DELTA + value);
    m_offsets[m_offsetCount++] = offset;
    ++m_litLenFreq[litLenCode];
    ++m_distDeltaFreq[distCode];
    ++m_matches;
    m_predicted = DeltaPredict(m_predicted, m_lastSource, oldPos, length, MIN_DELTA_LENGTH);
    m_lastSource = oldPos;
    EndSymbol();
}

// A block ends only on a multiple of 4096 symbols: always at 65536, earlier
// when matches keep coming faster than before.
void CDictEncoder::EndSymbol() {
    if (m_symbolCount % BLOCK_GRAIN)
        return;
    if (m_symbolCount == BLOCK_MAX || 2 * m_matches - m_matchesChecked > 5119)
        WriteBlock();
    else
        m_matchesChecked = m_matches;
}

void CDictEncoder::WriteBlock() {
    HuffEncodeTable* litLen = &m_tables[0];
    HuffEncodeTable* window = &m_tables[1];
    HuffEncodeTable* delta = &m_tables[2];
    HuffBuildTable(litLen, m_delta ? LIT_LEN_DELTA : LIT_LEN_SYMBOLS, m_litLenFreq, m_writer);
    HuffBuildTable(window, WINDOW_DIST_TABLE, m_distWindowFreq, m_writer);
    if (m_delta)
        HuffBuildTable(delta, DELTA_DIST_CODES, m_distDeltaFreq, m_writer);
    uint32_t totalCode = (m_symbolCount + BLOCK_GRAIN - 1) / BLOCK_GRAIN - 1;
    ASSERT(totalCode < 0x10);
    m_writer->Write(4, totalCode);

    const uint16_t* distance = m_distances;
    const uint32_t* offset = m_offsets;
    for (uint32_t i = 0; i < m_symbolCount; ++i) {
        uint32_t symbol = m_symbols[i];
        if (symbol < SYMBOL_WINDOW) {
            HuffWriteSymbol(litLen, m_writer, symbol);
            continue;
        }
        bool isDelta = symbol >= SYMBOL_DELTA;
        uint32_t value = symbol - (isDelta ? SYMBOL_DELTA : SYMBOL_WINDOW);
        uint32_t code = s_maps.codeLength[value];
        HuffWriteSymbol(litLen, m_writer, 256 + (isDelta ? LENGTH_CODES : 0) + code);
        m_writer->Write(s_extraBitsLength[code], value - s_lengthBase[code]);
        if (!isDelta) {
            uint32_t v = *distance++;
            uint32_t k = DistClass(v);
            ASSERT(k < arrsize(s_maps.extraBitsDistance));
            HuffWriteSymbol(window, m_writer, k);
            m_writer->Write(s_maps.extraBitsDistance[k], v - s_maps.distBase[k]);
        } else {
            uint32_t o = *offset++;
            uint32_t w = DeltaSymbol(o);
            ASSERT(w < DELTA_DIST_CODES);
            uint32_t magnitude = (w & 1) ? 0u - o : o;
            HuffWriteSymbol(delta, m_writer, w);
            m_writer->Write(s_maps.extraBitsDistance[w >> 1], magnitude - s_maps.distBase[w >> 1]);
        }
    }

    m_symbolCount = m_distanceCount = m_offsetCount = 0;
    m_matches = m_matchesChecked = 0;
    memset(m_litLenFreq, 0, sizeof(m_litLenFreq));
    memset(m_distWindowFreq, 0, sizeof(m_distWindowFreq));
    memset(m_distDeltaFreq, 0, sizeof(m_distDeltaFreq));
}

// Lazy evaluation: a match found at p waits one position; when p + 1 offers a
// longer one, p goes out as a literal instead.
void CDictEncoder::Encode() {
    m_writer->Write(4, MIN_LENGTH - 1);
    if (m_delta)
        m_writer->Write(4, MIN_DELTA_LENGTH - 1);

    uint32_t pendingLength = 0, pendingValue = 0;
    bool pendingDelta = false;
    uint32_t pos = 0;
    while (pos < m_srcBytes) {
        // A stream that no longer fits is stored instead: stop early.
        if (m_writer->Overflowed())
            return;
        uint32_t distValue = 0, oldPos = 0;
        uint32_t length = FindWindow(pos, &distValue);
        bool isDelta = false;
        if (m_delta) {
            uint32_t deltaLength = FindDelta(pos, &oldPos);
            if (deltaLength > length) {
                length = deltaLength;
                isDelta = true;
            }
        }
        ASSERT(!length || length >= MIN_LENGTH);
        if (!pendingLength) {
            if (length) {
                pendingLength = length;
                pendingValue = isDelta ? oldPos : distValue;
                pendingDelta = isDelta;
            } else {
                EmitLiteral(m_src[pos]);
            }
            Insert(pos);
            ++pos;
        } else if (pendingLength >= length) {
            if (pendingDelta)
                EmitDelta(pendingLength, pendingValue);
            else
                EmitWindow(pendingLength, pendingValue);
            for (uint32_t p = pos; p <= pos + pendingLength - 2; ++p)
                Insert(p);
            pos += pendingLength - 1;
            pendingLength = 0;
        } else {
            EmitLiteral(m_src[pos - 1]);
            pendingLength = length;
            pendingValue = isDelta ? oldPos : distValue;
            pendingDelta = isDelta;
            Insert(pos);
            ++pos;
        }
    }
    if (pendingLength) {
        if (pendingDelta)
            EmitDelta(pendingLength, pendingValue);
        else
            EmitWindow(pendingLength, pendingValue);
    }
    if (m_symbolCount)
        WriteBlock();
}

}  // namespace

void CmpDictEncode(CmpBitWriter* writer, const void* source, uint32_t sourceBytes) {
    CDictEncoder encoder(writer, static_cast<const uint8_t*>(source), sourceBytes, nullptr, 0, false);
    encoder.Encode();
}

void CmpDictEncodeDelta(CmpBitWriter* writer, const void* source, uint32_t sourceBytes, const void* oldSource,
                        uint32_t oldSourceBytes) {
    CDictEncoder encoder(writer, static_cast<const uint8_t*>(source), sourceBytes,
                         static_cast<const uint8_t*>(oldSource), oldSourceBytes, true);
    encoder.Encode();
}

//===========================================================================
// Decoder
//===========================================================================

// Copies a window match; overlapping copies repeat the pattern. With slack
// behind the match, whole 16- or 8-byte pieces are copied (the overshoot is rewritten
// by later output).
static inline void CopyMatch(uint8_t* out, const uint8_t* end, uint32_t distance, uint32_t length) {
    const uint8_t* from = out - distance;
    if (distance >= 16 && uint32_t(end - out) >= length + 16) {
        uint8_t* stop = out + length;
        do {
            uint8_t chunk[16];
            memcpy(chunk, from, 16);
            memcpy(out, chunk, 16);
            out += 16;
            from += 16;
        } while (out < stop);
    } else if (distance >= 8 && uint32_t(end - out) >= length + 8) {
        uint8_t* stop = out + length;
        do {
            uint64_t word;
            memcpy(&word, from, 8);
            memcpy(out, &word, 8);
            out += 8;
            from += 8;
        } while (out < stop);
    } else if (distance == 1 && length > 32) {
        memset(out, *from, length);
    } else {
        for (uint32_t i = 0; i < length; ++i)
            out[i] = from[i];
    }
}

// A symbol and the extra bits behind it: with both inside the 32 bits the
// reader shows, one step takes them (the reader ends in the same state as
// taking them one after the other). The lookup entry carries the count of
// extra bits, so that the step waits on no further load.
struct CodeAndExtra {
    uint32_t symbol;
    uint32_t bits;    // the code's length; 0 for a pattern no code owns
    uint32_t extra;   // extra bits behind the code
    uint32_t window;  // the 32 bits the code starts
};

// extraBits: the table's extra bit counts, for codes beyond the lookup.
// Symbols at or past limit (no valid symbol of the alphabet) get none.
static inline CodeAndExtra DecodeEntry(const HuffDecodeTable* table, uint32_t window, uint32_t entry,
                                       const uint8_t* extraBits, uint32_t limit) {
    CodeAndExtra c;
    c.window = window;
    c.bits = entry & 0xFF;
    c.symbol = (entry >> 8) & 0xFFFF;
    c.extra = entry >> 24;
    if (c.bits == 0xFF) {
        uint32_t bits;  // kept apart so that c stays in registers
        c.symbol = HuffDecodeLong(table, c.window, &bits);
        c.bits = bits;
        c.extra = c.symbol < limit ? extraBits[c.symbol] : 0;
    }
    return c;
}

static inline uint32_t LookupEntry(const HuffDecodeTable* table, const CmpBitReader* reader) {
    return table->m_lookup[reader->PeekBits(HUFF_LOOKUP_BITS)];
}

static inline CodeAndExtra DecodeCode(const HuffDecodeTable* table, const CmpBitReader* reader,
                                      const uint8_t* extraBits, uint32_t limit) {
    return DecodeEntry(table, reader->Peek(), LookupEntry(table, reader), extraBits, limit);
}

static inline uint32_t TakeExtra(const CodeAndExtra& c, CmpBitReader* reader) {
    if (c.bits + c.extra <= 32) {
        reader->Consume(c.bits + c.extra);
        return static_cast<uint32_t>(uint64_t(c.window << c.bits) >> (32 - c.extra));
    }
    reader->Consume(c.bits);
    return reader->Read(c.extra);
}

template <bool DELTA>
static bool DictDecode(uint8_t* output, uint32_t outputBytes, CmpBitReader* stream, const uint8_t* old,
                       uint32_t oldBytes) {
    // A local copy of the reader stays in registers.
    CmpBitReader local = *stream;
    CmpBitReader* reader = &local;
    uint32_t minLength = reader->Read(4) + 1;
    uint32_t minDelta = DELTA ? reader->Read(4) + 1 : 0;
    uint8_t* out = output;
    uint8_t* const end = output + outputBytes;
    uint32_t predicted = 0, lastSource = 0;

    HuffDecodeTable litLen, window, delta;
    const uint32_t litLenSymbols = DELTA ? LIT_LEN_DELTA : LIT_LEN_SYMBOLS;
    while (out < end) {
        // A stream that ran out of bits is cut short, whatever zeros decode to.
        if (reader->Overran())
            return false;
        if (!HuffReadTable(&litLen, reader, litLenSymbols, s_maps.litLenExtra) ||
            !HuffReadTable(&window, reader, WINDOW_DIST_TABLE, s_maps.windowExtra) ||
            (DELTA && !HuffReadTable(&delta, reader, DELTA_DIST_CODES, s_maps.deltaExtra)))
            return false;
        uint32_t symbols = (reader->Read(4) + 1) * BLOCK_GRAIN;
        // The block's symbols on a copy of the reader whose address no call
        // takes, so that it lives in registers.
        CmpBitReader blockReader = local;
        reader = &blockReader;
        // A literal takes one symbol and one byte, so the output position
        // where the block's symbols run out moves only with matches.
        uint64_t symbolsEnd = uint64_t(out - output) + symbols;
        uint8_t* stop = output + std::min<uint64_t>(symbolsEnd, outputBytes);
        while (out < stop) {
            uint32_t entry = LookupEntry(&litLen, reader);
            if (entry < (1u << 16)) {  // a literal whose code the lookup holds
                reader->Consume(entry & 0xFF);
                *out++ = static_cast<uint8_t>(entry >> 8);
                if (DELTA)
                    ++predicted;
                continue;
            }
            CodeAndExtra c = DecodeEntry(&litLen, reader->Peek(), entry, s_maps.litLenExtra, litLenSymbols);
            if (c.symbol < 256) {
                reader->Consume(c.bits);
                *out++ = static_cast<uint8_t>(c.symbol);
                if (DELTA)
                    ++predicted;
                continue;
            }
            uint32_t code = c.symbol - 256;
            if (code < LENGTH_CODES) {
                uint32_t length, distance;
                uint32_t lengthBits = c.bits + c.extra;
                uint32_t rest = c.window << (lengthBits & 31);
                uint32_t dEntry = window.m_lookup[rest >> (32 - HUFF_LOOKUP_BITS)];
                uint32_t dBits = dEntry & 0xFF, dExtra = dEntry >> 24;
                if (lengthBits <= 16 && dBits != 0xFF && lengthBits + dBits + dExtra <= 32) {
                    // Length and distance with their extra bits within the
                    // 32 bits the reader shows: one step takes them all.
                    uint32_t dSymbol = (dEntry >> 8) & 0xFFFF;
                    if (dSymbol >= WINDOW_DIST_CODES)
                        return false;
                    length = s_lengthBase[code] + uint32_t(uint64_t(c.window << c.bits) >> (32 - c.extra)) + minLength;
                    distance = s_maps.distBase[dSymbol] + uint32_t(uint64_t(rest << dBits) >> (32 - dExtra)) + 1;
                    reader->Consume(lengthBits + dBits + dExtra);
                } else {
                    length = s_lengthBase[code] + TakeExtra(c, reader) + minLength;
                    CodeAndExtra d = DecodeCode(&window, reader, s_maps.windowExtra, WINDOW_DIST_TABLE);
                    if (d.symbol >= WINDOW_DIST_CODES)
                        return false;
                    distance = s_maps.distBase[d.symbol] + TakeExtra(d, reader) + 1;
                }
                if (distance > uint32_t(out - output) || length > uint32_t(end - out))
                    return false;
                CopyMatch(out, end, distance, length);
                out += length;
                if (DELTA)
                    predicted += length;
                symbolsEnd += length - 1;
                stop = output + std::min<uint64_t>(symbolsEnd, outputBytes);
                continue;
            }
            code -= LENGTH_CODES;
            if (!DELTA || code >= LENGTH_CODES)
                return false;
            uint32_t length = s_lengthBase[code] + TakeExtra(c, reader) + minDelta;
            CodeAndExtra d = DecodeCode(&delta, reader, s_maps.deltaExtra, DELTA_DIST_CODES);
            if (d.symbol >= DELTA_DIST_CODES)
                return false;
            uint32_t w = d.symbol;
            uint32_t value = s_maps.distBase[w >> 1] + TakeExtra(d, reader);
            uint32_t source = predicted + ((w & 1) ? 0u - value : value);
            if (source > oldBytes || length > oldBytes - source || length > uint32_t(end - out))
                return false;
            memcpy(out, old + source, length);
            out += length;
            predicted = DeltaPredict(predicted, lastSource, source, length, minDelta);
            lastSource = source;
            symbolsEnd += length - 1;
            stop = output + std::min<uint64_t>(symbolsEnd, outputBytes);
        }
        local = blockReader;
        reader = &local;
    }
    if (reader->Overran())
        return false;
    *stream = local;
    return true;
}

bool CmpDictDecode(void* output, uint32_t outputBytes, CmpBitReader* reader) {
    return DictDecode<false>(static_cast<uint8_t*>(output), outputBytes, reader, nullptr, 0);
}

bool CmpDictDecodeDelta(void* output, uint32_t outputBytes, CmpBitReader* reader, const void* oldSource,
                        uint32_t oldSourceBytes) {
    return DictDecode<true>(static_cast<uint8_t*>(output), outputBytes, reader,
                            static_cast<const uint8_t*>(oldSource), oldSourceBytes);
}
