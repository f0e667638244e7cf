// The bloat's output pinned byte for byte: stripped terrains of several
// shapes and sizes, the intensities of arbitrary heights and the height
// decoder on arbitrary bits, each against a hash taken from the plain
// one-vertex-at-a-time code. A faster path that changes one byte fails here;
// the light step is run with each instruction set and split over threads.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnCodec.h"
#include "engine/map/services/MapData.h"
#include "TestDigest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace ITerrain;

namespace {

// Multiplicative generator modulo 2^31 - 1, kept here so the bytes behind the pinned hashes are
// the same on any platform. The product needs 64 bits before the modulo. Starting from the small
// nonzero seeds used below, values run from 1 to 2147483646; a zero seed would stay zero.
struct Random {
    uint32_t seed;
    uint32_t Next() { return seed = (uint32_t)((uint64_t)seed * 48271 % 2147483647); }
};

// A height stream written into a buffer of the given room.
struct Bits : CBitWriter {
    std::vector<uint8_t> bytes;
    // The vector gets its full size before Open takes its address, so it must not grow while bits
    // are being written.
    explicit Bits(size_t capacity) : bytes(capacity) { Open(bytes.data(), (uint32_t)capacity); }
    std::vector<uint8_t> Done() {
        PadToByte();
        Flush();
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + BytesWritten());
    }
};

// Canonical codes as (symbol, length) in canonical order.
typedef std::vector<std::pair<uint32_t, uint32_t>> Code;

// 512 "0", 511 "100", 513 "101", 1023 "110", 510 "1110", 514 "1111".
const Code SHORT_CODE = {{512, 1}, {511, 3}, {513, 3}, {1023, 3}, {510, 4}, {514, 4}};

// Lengths 1 .. 17 once and 18 twice: codes past the 8-bit fast table.
Code LongCode() {
    Code code;
    const uint32_t symbols[19] = {512, 513, 511, 514, 510, 1023, 515, 509, 520, 500,
                                  600, 400, 700, 300, 800, 200, 900, 100, 0};
    // The lengths fill the code space exactly: 1/2 + 1/4 + ... + 1/2^17 leaves 1/2^17, which the
    // two 18-bit codes share. No bit pattern is left without a symbol.
    for (uint32_t l = 1; l <= 17; ++l)
        code.push_back({symbols[l - 1], l});
    code.push_back({symbols[17], 18});
    code.push_back({symbols[18], 18});
    return code;
}

// 512 "0", 513 "10"; "11" starts no code.
const Code INCOMPLETE_CODE = {{512, 1}, {513, 2}};

// Writes the code table: the count width less one, the number of codes of each length 1 to 18,
// then the symbols in 10 bits. Lengths are not stored per symbol, so the list must already be in
// canonical order. SHORT_CODE takes 8 + 18 * 5 + 6 * 10 = 158 bits.
void PutTable(Bits* b, const Code& code) {
    b->Put(8, 4);  // counts in 5 bits
    for (uint32_t l = 1; l <= 18; ++l) {
        uint32_t n = 0;
        for (auto& c : code)
            n += c.second == l;
        b->Put(5, n);
    }
    for (auto& c : code)
        b->Put(10, c.first);
}

// The canonical code word of entry i.
std::pair<uint32_t, uint32_t> CodeWord(const Code& code, uint32_t i) {
    // Codes of one length are consecutive numbers, and going one bit longer doubles the next free
    // one. Entry 2 of SHORT_CODE: "0" is taken at length 1, so the next word is 1, then 2 and 4
    // after two shifts; 511 takes 4 ("100") and 513 gets 5 ("101").
    uint32_t word = 0, k = 0;
    for (uint32_t l = 1; l <= 18; ++l) {
        for (auto& c : code) {
            if (c.second != l)
                continue;
            if (k++ == i)
                return {word, l};
            ++word;
        }
        word <<= 1;
    }
    // Reached when i is past the end of the code; a length of zero marks that there is no word.
    return {0, 0};
}

// The value also goes into the random seed in Stripped, so reordering the shapes changes the
// streams and their hashes.
enum Shape { FLAT, SMOOTH, STEEP, LONG_CODES };

// Writes one chunk of 32 x 32 heights as 64 sub-blocks, each a raw first coefficient and fifteen
// coded ones. The generator is shared by the chunks of a terrain, so the number and order of draws
// here are part of the pinned input.
void PutChunk(Bits* h, Shape shape, uint32_t c, Random* r) {
    // The conditional makes a temporary copy, which the reference keeps alive to the end of the
    // function.
    const Code& code = shape == LONG_CODES ? LongCode() : SHORT_CODE;
    uint32_t    width1 = shape == STEEP ? 16 : 10, width2 = shape == STEEP ? 16 : 7;
    // The mask keeps the low 16 bits of the negative values. Widths are stored less one, so 16
    // still fits in four bits.
    h->Put(16, (uint32_t)(shape == STEEP ? -30000 : -1000) & 0xffff), h->Put(4, width1 - 1);
    h->Put(16, (uint32_t)(shape == STEEP ? -32768 : -64) & 0xffff), h->Put(4, width2 - 1);
    h->PadToByte();
    PutTable(h, code);
    // The search has no end check: the code must hold symbol 1023. It is entry 3 of the short code
    // and entry 5 of the long one.
    uint32_t escape = 0;
    while (code[escape].first != 1023)
        ++escape;
    for (uint32_t b = 0; b < 64; ++b) {
        // The non-steep values stay within ten bits: 800 + 63 = 863 at most. The c * 7 term starts
        // neighbouring chunks at different points of the ramp.
        h->Put(width1, shape == FLAT ? 700 : shape == STEEP ? r->Next() & 0xffff : 800 + (c * 7 + b) % 64);
        for (uint32_t i = 1; i < 16; ++i) {
            // An index into the code, not a symbol; entry 0 is 512 in both codes used here.
            uint32_t pick = 0;  // symbol 512: no change
            if (shape == SMOOTH)
                pick = r->Next() % 10 < 6 ? 0 : r->Next() % (uint32_t)code.size();
            else if (shape == STEEP)
                pick = r->Next() % 2 ? escape : r->Next() % (uint32_t)code.size();
            else if (shape == LONG_CODES)
                pick = r->Next() % (uint32_t)code.size();
            auto word = CodeWord(code, pick);
            h->Put(word.second, word.first);
            // The escape symbol is followed by width2 raw bits in place of a coded value.
            if (pick == escape)
                h->Put(width2, r->Next() & ((1u << width2) - 1));
        }
    }
    h->PadToByte();
}

void Put32(std::vector<uint8_t>* out, uint32_t v) { out->insert(out->end(), (uint8_t*)&v, (uint8_t*)&v + 4); }

std::vector<uint8_t> Stripped(uint32_t dimsX, uint32_t dimsY, Shape shape, uint8_t angle) {
    uint32_t             chunks = (dimsX / 32) * (dimsY / 32);
    std::vector<uint8_t> out;
    Put32(&out, 0x87821134);
    Put32(&out, 17);
    out.push_back(0);
    // Sizes are stored in chunks less one, a byte for each axis, so both must be multiples of 32
    // up to 8192: 8192 / 32 - 1 = 255.
    Put32(&out, 5 | 0x80 | 96 << 8 | (dimsY / 32 - 1) << 16 | (dimsX / 32 - 1) << 24);
    out.insert(out.end(), {angle, 0x34, 0x12, 70, 89});
    out.push_back(1);
    // Room for the worst case: a steep chunk has at most 64 * (16 + 15 * 19) bits of coefficients,
    // which with header and table is 2433 bytes.
    Bits   h(chunks * 6000 + 64);
    Random r{11 + (uint32_t)shape};
    for (uint32_t c = 0; c < chunks; ++c)
        PutChunk(&h, shape, c, &r);
    std::vector<uint8_t> heights = h.Done();
    // No length precedes the heights, so a reader learns where the next record starts by decoding
    // them.
    out.insert(out.end(), heights.begin(), heights.end());
    out.push_back(2);
    for (uint32_t i = 0; i < dimsX * dimsY; ++i)
        out.push_back((uint8_t)(i % 5 == 0));
    out.insert(out.end(), {4, 0x02, 0x28});
    out.insert(out.end(), {5, 0x02, 0x28});
    out.push_back(3);
    for (uint32_t i = 0; i < dimsX * dimsY / 4; ++i)
        out.push_back((uint8_t)i);
    out.push_back(7);
    for (uint32_t c = 0; c < chunks; ++c) {
        // Two counted bytes, then 128 bytes that do not belong to the count.
        Put32(&out, 2);
        out.insert(out.end(), {(uint8_t)c, 3});
        out.insert(out.end(), 128, (uint8_t)(c * 3));
    }
    out.push_back(3);
    out.insert(out.end(), 17, 9);
    out.push_back(255);
    return out;
}

// The light step's instruction sets (AVX2 where present, SSE2) and thread
// counts (as chosen, one, three).
struct LightConfig {
    bool     wide;
    uint32_t threads;
};
// Every entry is held to the same hash, so neither the instruction set nor the split over threads
// may show in the output.
const LightConfig LIGHT_CONFIGS[] = {{true, 0}, {false, 0}, {true, 1}, {false, 3}, {true, 3}};

std::string Describe(const LightConfig& l) {
    return std::string(l.wide ? " wide" : " sse2") + " threads " + std::to_string(l.threads);
}

TEST(TerrainBloatBytes, BloatedChunksOfEveryShapeAreUnchanged) {
    struct Case {
        const char* name;
        uint32_t    x, y;
        Shape       shape;
        uint8_t     angle;
        uint64_t    hash;
    };
    const Case cases[] = {
        {"flat, one chunk", 32, 32, FLAT, 100, 0x7d6fde258aa71e8full},
        {"flat, sun overhead", 64, 32, FLAT, 254, 0x0a055e30eed96475ull},
        {"smooth, chunk edges", 96, 64, SMOOTH, 100, 0x14832c77db91232cull},
        {"smooth, sun on the horizon", 64, 96, SMOOTH, 0, 0x16ab0d1216a2fef4ull},
        {"steep", 64, 64, STEEP, 60, 0x1002e70989f5f8ccull},
        {"long codes", 64, 32, LONG_CODES, 200, 0x5270f68cb8801c2full},
        {"widest", 8192, 32, SMOOTH, 120, 0xe52392878366ba23ull},
        {"tallest", 32, 8192, STEEP, 30, 0x1cb38c90a25f6f67ull},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> stripped = Stripped(c.x, c.y, c.shape, c.angle);
        for (const LightConfig& l : LIGHT_CONFIGS) {
            TerrainIntensityConfigForTest(l.wide, l.threads);
            MapBloatState state = {};
            state.params = {0, 0, c.x * 96.0f, c.y * 96.0f, 0x3000000, {}};
            TArray<uint8_t> out;
            MsProgress      progress;
            ASSERT_TRUE(TerrainDataBloat(&state, (uint32_t)stripped.size(), stripped.data(), &progress, &out))
                << c.name;
            // 44 in all cases: the heights' offset in the output depends on neither size nor
            // shape.
            EXPECT_EQ(8u + 5 + 26 + 5, state.heightOffset) << c.name;
            EXPECT_EQ(c.hash, TestDigest(out.Ptr(), out.Count())) << c.name << Describe(l);
        }
    }
    // The setting outlives the test, so the default is put back for those that follow.
    TerrainIntensityConfigForTest(true, 0);
}

TEST(TerrainBloatBytes, IntensityOfArbitraryHeightsIsUnchanged) {
    const uint32_t     X = 96, Y = 64;
    std::vector<float> heights(X * Y);
    Random             r{5};
    for (uint32_t i = 0; i < X * Y; ++i) {
        // Two draws are made whatever the kind, so changing one formula leaves the other heights
        // as they are.
        uint32_t kind = r.Next() % 8, v = r.Next();
        // Draws stay below 2^31, so the cliffs reach from 0 to about 2.1 million. The remainders
        // become float before the subtraction, since unsigned arithmetic would wrap below zero.
        heights[i] = kind == 0   ? (float)(int32_t)v * 1e-3f               // cliffs
                     : kind == 1 ? 0.0f                                    // ties
                     : kind == 2 ? -0.0f
                     : kind == 3 ? (float)(v % 1000) / 7.0f                // fractions
                     : kind == 4 ? (float)(int32_t)(v % 200000) - 100000  // wide integers
                                 : (float)(v % 9) - 4;                    // small steps
    }
    struct Case {
        float    elevation;
        uint64_t hash;
    };
    // From a light along the horizon to one overhead; at 1.5707964 the cosine is a tiny negative
    // number and not exactly zero.
    const Case cases[] = {
        {0.0f, 0xc468988f207e663dull}, {0.3f, 0x096b721921b90589ull},       {0.6981317f, 0x80c4e72118ec856eull},
        {1.2f, 0x8b5bb813bed02f5aull}, {1.5707964f, 0xf623dcbb5cbfec7eull},
    };
    for (const Case& c : cases) {
        for (const LightConfig& l : LIGHT_CONFIGS) {
            TerrainIntensityConfigForTest(l.wide, l.threads);
            TArray<uint8_t> out;
            out.Add(77);  // appended after what is there
            TerrainComputeIntensity({X, Y}, {cosf(c.elevation), 0, sinf(c.elevation)}, heights.data(), &out);
            ASSERT_EQ(1 + X * Y, out.Count());
            EXPECT_EQ(77, out[0]);
            EXPECT_EQ(c.hash, TestDigest(out.Ptr(), out.Count())) << c.elevation << Describe(l);
        }
    }
    TerrainIntensityConfigForTest(true, 0);
}

TEST(TerrainBloatBytes, HeightDecodeOfArbitraryBitsIsUnchanged) {
    // A valid chunk header and code, then random bits: what the decoder makes
    // of them, where it stops and whether it fails stay as they were.
    struct Case {
        const char* name;
        Code        code;
        uint32_t    randomBytes;
        uint64_t    hash;
    };
    // "runs out" has 1600 bits for 1024 heights, about 1.6 each, while the short code averages
    // over two bits on random input.
    const Case cases[] = {
        {"short code", SHORT_CODE, 3000, 0x55e4eb4456dcf4c8ull},
        {"long code", LongCode(), 3000, 0x6c82f2b2230ea02eull},
        {"incomplete code", INCOMPLETE_CODE, 3000, 0xed06103931fa9cd3ull},
        {"runs out", SHORT_CODE, 200, 0x6c216827d376a33dull},
    };
    for (const Case& c : cases) {
        // One running hash covers the eight seeds, so a mismatch names the code but not the seed.
        uint64_t hash = TestDigest(nullptr, 0);
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            Bits   b(8192);
            Random r{seed * 977};
            // Any value is valid in these fields: the stored widths 0 to 15 mean 1 to 16 bits.
            // They fill 40 bits, a whole number of bytes.
            b.Put(16, r.Next() & 0xffff), b.Put(4, r.Next() % 16), b.Put(16, r.Next() & 0xffff), b.Put(4, r.Next() % 16);
            b.PadToByte();
            PutTable(&b, c.code);
            for (uint32_t i = 0; i < c.randomBytes; ++i)
                b.Put(8, r.Next() & 0xff);
            std::vector<uint8_t> bytes = b.Done();
            const uint8_t*       cursor = bytes.data();
            TArray<float>        out;
            // A height already in the array makes the hash cover what the decoder does with
            // earlier contents.
            out.Add(1.5f);
            bool ok = HeightStreamDecode({32, 32}, &cursor, bytes.data() + bytes.size(), &out);
            uint32_t consumed = (uint32_t)(cursor - bytes.data());
            // Result, stopping point and heights are hashed even when the decode fails, so partial
            // output is pinned too.
            hash = TestDigest(&ok, 1, hash);
            hash = TestDigest(&consumed, 4, hash);
            hash = TestDigest(out.Ptr(), out.Bytes(), hash);
        }
        EXPECT_EQ(c.hash, hash) << c.name;
    }
}

}  // namespace
