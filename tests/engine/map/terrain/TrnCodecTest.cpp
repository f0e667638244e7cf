// The stored-data codecs: bit stream, Huffman code, height sub-blocks,
// packed tables and shadow runs, with the streams that must fail.
#include "engine/map/terrain/TrnCodec.h"

#include "TestChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ITerrain;

namespace {

// A height stream of one chunk: a code of the given (symbol, length) pairs in
// canonical order, then the 64 sub-blocks' coefficients.
struct HeightWriter {
    // The writer holds a pointer into this buffer, so the vector must not be resized and the
    // object must not be copied while writing. 64 KB is far more than the streams here need.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64 * 1024);
    CBitWriter           writer;
    HeightWriter() { writer.Open(bytes.data(), (uint32_t)bytes.size()); }

    // Two pairs of a 16-bit base and a 4-bit width. Negative bases are stored in two's complement,
    // -3 as 0xFFFD, and widths as one less, so 4 is stored as 3. The fields fill 40 bits, and the
    // code table starts at byte 5.
    void Fields(int32_t base1, uint32_t width1, int32_t base2, uint32_t width2) {
        Put(16, (uint32_t)base1 & 0xffff);
        Put(4, width1 - 1);
        Put(16, (uint32_t)base2 & 0xffff);
        Put(4, width2 - 1);
        Align();
    }
    void Align() {
        while (bits % 8)
            Put(1, 0);
    }
    // All writing goes through here, because the count of bits is what Align and Done work from.
    // The value must fit in n bits, or the writer asserts.
    void Put(uint32_t n, uint32_t v) {
        writer.Put(n, v);
        bits += n;
    }
    // Writes w, then how many codes have each length from 1 to 18, then the symbols. The codes
    // themselves are not stored: the reader derives them from the counts, so the pairs must be
    // sorted by length. Each count takes w + 1 bits and must fit; with w = 0 there can be at most
    // one code of a length.
    void Table(uint32_t w, const std::vector<std::pair<uint32_t, uint32_t>>& code) {
        Put(8, w);
        for (uint32_t l = 1; l <= 18; ++l) {
            uint32_t n = 0;
            for (auto& c : code)
                n += c.second == l;
            Put(w + 1, n);
        }
        for (auto& c : code)
            Put(10, c.first);
    }
    // Alignment makes the bit count a multiple of eight, and the flush brings bits still held by
    // the writer into the buffer; the bytes can be copied out after both.
    std::vector<uint8_t> Done() {
        Align();
        writer.Flush();
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + bits / 8);
    }
    uint32_t bits = 0;
};

// Code 512 -> "0", 1023 -> "10", 513 -> "110", 0 -> "111".
const std::vector<std::pair<uint32_t, uint32_t>> CODE = {{512, 1}, {1023, 2}, {513, 3}, {0, 3}};

TEST(TrnCodec, BitReaderIsMsbFirstAndFillsWithZeros) {
    const uint8_t data[] = {0xA5, 0x3C, 0xFF};
    CBitReader    reader;
    reader.Open(data, 3);
    EXPECT_EQ(24u, reader.BitsLeft());
    // 0xA5 is 101 00101. The first three bits give 5; the remaining 00101 followed by 0x3C gives
    // 0x053C. Peek leaves the position alone, so Skip is needed to move on, and 3 + 13 bits make
    // two whole bytes.
    EXPECT_EQ(0x5u, reader.Read(3));
    EXPECT_EQ(0x053Cu, reader.Peek(13));
    reader.Skip(13);
    EXPECT_EQ(2u, reader.BytesConsumed());
    EXPECT_EQ(0xFF0u, reader.Read(12));  // four zero bits past the end
    EXPECT_EQ(0u, reader.BitsLeft());
    // Reading past the end yields zeros and is no error in itself, and the count of bits left
    // stays at zero. Decoders therefore have to detect a short stream themselves.
    EXPECT_EQ(0u, reader.Read(20));
    reader.Open(data, 3);
    reader.Skip(1);
    reader.AlignToByte();
    EXPECT_EQ(0x3Cu, reader.Read(8));
}

TEST(TrnCodec, SubBlocksDecodeThroughTheCodeAndTheTransform) {
    HeightWriter w;
    // The first coefficient of a sub-block is a 4-bit value plus -3. An escaped coefficient is a
    // 5-bit value plus 100. The others are a symbol minus 512, so symbol 513 stands for 1, and
    // symbol 1023 announces an escape.
    w.Fields(-3, 4, 100, 5);
    w.Table(0, {{512, 1}, {1023, 2}, {513, 3}, {0, 4}});  // w = 0: each count in 1 bit
    // Sub-block 0: k[0] = 7, everything else 0 -> sixteen 7s.
    w.Put(4, 10);
    for (int i = 1; i < 16; ++i)
        w.Put(1, 0);
    // Sub-block 1: k[0] = 0, k[4] = 1 (symbol 513), others 0.
    w.Put(4, 3);
    for (int i = 1; i < 16; ++i) {
        if (i == 4)
            w.Put(3, 6);
        else
            w.Put(1, 0);
    }
    // Sub-block 2: k[0] = 0, k[1] = escape 100 + 5, k[2] = symbol 0 (-512).
    w.Put(4, 3);
    w.Put(2, 2), w.Put(5, 5);
    w.Put(4, 14);
    for (int i = 3; i < 16; ++i)
        w.Put(1, 0);
    // A chunk is 8 x 8 sub-blocks of 4 x 4 heights, so the other 61 must be present even though
    // they are all zero.
    for (int b = 3; b < 64; ++b) {
        w.Put(4, 3);
        for (int i = 1; i < 16; ++i)
            w.Put(1, 0);
    }
    std::vector<uint8_t> bytes = w.Done();
    const uint8_t*       cursor = bytes.data();
    TArray<float>        out;
    ASSERT_TRUE(HeightStreamDecode({32, 32}, &cursor, bytes.data() + bytes.size(), &out));
    // The cursor has to stop exactly behind the stream, since further data may follow it in a
    // chunk.
    EXPECT_EQ(bytes.data() + bytes.size(), cursor);
    ASSERT_EQ(1024u, out.Count());
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(7.0f, out[r * 32 + c]);
            // Sub-block 1 lies to the right of sub-block 0, in columns 4 to 7. Its single
            // coefficient in k[4] works along the columns: it is subtracted in the upper two rows
            // and added in the lower two.
            EXPECT_EQ(r < 2 ? -1.0f : 1.0f, out[r * 32 + 4 + c]);
        }
    }
    // k[1] = 105, k[2] = -512 with k[0] = 0: columns give w[0] = -105 + 512...
    int32_t k[16] = {0, 105, -512};
    int32_t wv[16], h[16];
    for (int c = 0; c < 4; ++c) {
        int32_t s = k[c], d1 = k[4 + c], d2 = k[8 + c], d3 = k[12 + c];
        wv[c] = s - d1 - d2, wv[4 + c] = s - d1 + d2, wv[8 + c] = s + d1 - d3, wv[12 + c] = s + d1 + d3;
    }
    for (int r = 0; r < 4; ++r) {
        int32_t s = wv[4 * r], d1 = wv[4 * r + 1], d2 = wv[4 * r + 2], d3 = wv[4 * r + 3];
        h[4 * r] = s - d1 - d2, h[4 * r + 1] = s - d1 + d2, h[4 * r + 2] = s + d1 - d3, h[4 * r + 3] = s + d1 + d3;
    }
    EXPECT_EQ(-105 + 512, h[0]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((float)h[i], out[(i / 4) * 32 + 8 + i % 4]) << i;
}

TEST(TrnCodec, MalformedHeightStreamsFail) {
    struct Case {
        const char*                                    name;
        uint32_t                                       w;
        std::vector<std::pair<uint32_t, uint32_t>>     code;
        uint32_t                                       extraSymbols;
        uint32_t                                       blocks;
    };
    // With w = 31 a count would be 32 bits wide. In the second case three codes of one bit are
    // claimed, where two exist. The third has 10 of 64 sub-blocks; zeros read past its end would
    // decode as the valid code "0", so the shortage has to be noticed by counting bits.
    const Case cases[] = {
        {"w + 1 = 32", 31, CODE, 0, 64},
        {"over-subscribed", 3, {{512, 1}, {1, 1}, {2, 1}}, 0, 64},
        {"exhausted", 3, CODE, 0, 10},
    };
    for (const Case& c : cases) {
        HeightWriter w;
        w.Fields(0, 4, 0, 4);
        if (c.w == 31) {
            w.Put(8, 31);
            // Each 32-bit count goes out as two halves, high half first, because a shift by 32 is
            // undefined in the writer's range check.
            for (int l = 1; l <= 18; ++l)
                w.Put(16, 0), w.Put(16, l == 1);
            w.Put(10, 512);
        } else {
            w.Table(c.w, c.code);
        }
        for (uint32_t b = 0; b < c.blocks; ++b) {
            w.Put(4, 0);
            for (int i = 1; i < 16; ++i)
                w.Put(1, 0);
        }
        std::vector<uint8_t> bytes = w.Done();
        const uint8_t*       cursor = bytes.data();
        TArray<float>        out;
        EXPECT_FALSE(HeightStreamDecode({32, 32}, &cursor, bytes.data() + bytes.size(), &out)) << c.name;
        // A refused stream leaves the caller's cursor where it was and the output empty, so a
        // failure has no partial result.
        EXPECT_EQ(bytes.data(), cursor) << c.name;
        EXPECT_EQ(0u, out.Count()) << c.name;
    }
    // More than 1024 symbols.
    HeightWriter w;
    w.Fields(0, 4, 0, 4);
    // Counts of 11 bits can hold 1025, and 18-bit codes leave ample room for that many, so the
    // number of symbols is the one thing wrong with this table.
    w.Put(8, 10);
    for (int l = 1; l <= 18; ++l)
        w.Put(11, l == 18 ? 1025 : 0);
    std::vector<uint8_t> bytes = w.Done();
    // 1025 symbols of 10 bits need 1282 bytes. The padding supplies them, so the table cannot fail
    // merely for want of data.
    bytes.resize(bytes.size() + 2000);
    CBitReader reader;
    reader.Open(bytes.data() + 5, (uint32_t)bytes.size() - 5);
    CHuffmanTable table;
    EXPECT_FALSE(table.Read(&reader));
}

TEST(TrnCodec, PackedTables) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool                 ok;
        std::vector<uint8_t> values;
        uint32_t             consumed;
    };
    // n = 3, b = 2: values 1, 2, 3 -> 00000011 010 01 10 11 -> 0x03 0x4D 0x80
    const Case cases[] = {
        {{0x00}, true, {}, 1},
        {{0x03, 0x4D, 0x80}, true, {1, 2, 3}, 3},
        {{0x03, 0x4D}, false, {}, 0},        // short
        {{0x03, 0x00, 0x00}, false, {}, 0},  // width 0
    };
    // The width takes 3 bits behind the count, so three values of 2 bits need 8 + 3 + 6 = 17 bits
    // and use up three bytes; two bytes are one bit short. A count of zero ends the table after
    // its first byte, with no width behind it.
    for (const Case& c : cases) {
        CBitReader reader;
        reader.Open(c.bytes.data(), (uint32_t)c.bytes.size());
        TArray<uint8_t> values;
        EXPECT_EQ(c.ok, PackedTableDecode(&reader, c.bytes.data(), c.bytes.data() + c.bytes.size(), &values));
        if (c.ok) {
            EXPECT_EQ(c.values, std::vector<uint8_t>(values.begin(), values.end()));
            EXPECT_EQ(c.consumed, reader.BytesConsumed());
        }
    }
}

// Builds a row of 272 bits from alternating runs, most significant bit first. The first run is
// zeros, so a row that begins with ones starts with a run of 0. Runs of 3 and 5 give the first
// byte 0x1F.
std::vector<uint8_t> RowOfRuns(const std::vector<uint32_t>& runs) {
    std::vector<uint8_t> row(34);
    uint32_t             bit = 0, value = 0;
    for (uint32_t run : runs) {
        for (uint32_t i = 0; i < run; ++i, ++bit)
            if (value)
                row[bit / 8] |= 0x80 >> (bit % 8);
        value ^= 1;
    }
    return row;
}

// Runs are stored as bytes. A byte of 255 stands for 254 bits and says that the same run goes on,
// so 272 becomes 254 + 18 and is stored as 255, 18. A run of exactly 254 needs no second byte,
// while 255 becomes 255, 1.
TEST(TrnCodec, ShadowRowsRoundTrip) {
    struct Case {
        const char*          name;
        std::vector<uint8_t> row;
        std::vector<uint8_t> code;
    };
    const Case cases[] = {
        {"zeros", RowOfRuns({272}), {255, 18}},
        {"ones", RowOfRuns({0, 272}), {0, 255, 18}},
        {"run of 254", RowOfRuns({254, 18}), {254, 18}},
        {"run of 255", RowOfRuns({255, 17}), {255, 1, 17}},
        {"mixed", RowOfRuns({3, 5, 264}), {3, 5, 255, 10}},
    };
    for (const Case& c : cases) {
        uint8_t  code[64];
        uint32_t bytes = 0;
        ASSERT_TRUE(ShadowEncode(c.row.data(), 272, 34, 1, code, sizeof(code), &bytes));
        EXPECT_EQ(c.code, std::vector<uint8_t>(code, code + bytes)) << c.name;
        // Filled with a pattern, so a decoder that skipped the zero bits instead of writing them
        // would be caught.
        std::vector<uint8_t> back(34, 0xEE);
        EXPECT_TRUE(ShadowDecode(code, bytes, back.data(), 272, 34, 1)) << c.name;
        EXPECT_EQ(c.row, back) << c.name;
    }
    uint8_t row[34];
    // The runs must fill the row exactly: 254 + 19 = 273 is one bit too many, and 254 + 17 = 271
    // further down is one too few.
    const uint8_t tooLong[] = {255, 19};
    EXPECT_FALSE(ShadowDecode(tooLong, 2, row, 272, 34, 1));
    const uint8_t tooShort[] = {255, 17};
    EXPECT_FALSE(ShadowDecode(tooShort, 2, row, 272, 34, 1));
    uint8_t  small[3];
    uint32_t bytes = 0;
    std::vector<uint8_t> ones = RowOfRuns({0, 272});
    // The code of the first row, 0, 255, 18, already fills the three bytes. Reaching the limit is
    // not reported as a failure; the caller sees it from the byte count.
    ASSERT_TRUE(ShadowEncode(ones.data(), 272, 34, 2, small, 3, &bytes));
    EXPECT_EQ(3u, bytes);  // stops at the limit
}

// Eight bytes of alpha, four bits to a pixel, so 0x88 gives each pixel alpha 8 of 15. Both end
// colours are the same and the indices are zero, which makes the block one flat colour.
std::vector<uint8_t> Dxt3(uint8_t alpha, uint16_t colour) {
    std::vector<uint8_t> block(8, alpha);
    block.push_back((uint8_t)colour), block.push_back((uint8_t)(colour >> 8));
    block.push_back((uint8_t)colour), block.push_back((uint8_t)(colour >> 8));
    block.insert(block.end(), 4, 0);
    return block;
}

std::vector<uint8_t> Dxt1(uint16_t c0, uint16_t c1, uint32_t indices) {
    std::vector<uint8_t> block(8);
    memcpy(block.data(), &c0, 2), memcpy(block.data() + 2, &c1, 2), memcpy(block.data() + 4, &indices, 4);
    return block;
}

TEST(TrnCodec, DxtBlocksBlendAndReduceInFiveSixFive) {
    const uint16_t white = 0xFFFF, black = 0, red = 0xF800;
    std::vector<uint8_t> out(8);
    struct Case {
        const char*          name;
        std::vector<uint8_t> bottom, middle, top, expect;
    };
    // Alpha 8 of 15 is 136 of 255. Five-bit white gives 31 * 136 / 255 = 16.5 and six-bit white 63
    // * 136 / 255 = 33.6, both cut down to whole numbers.
    const uint16_t half = 16 << 11 | 33 << 5 | 16;  // white at alpha 8 (136 of 255) over black
    const Case cases[] = {
        {"opaque top", Dxt3(0xff, black), Dxt3(0xff, red), Dxt3(0xff, white), Dxt1(white, white, 0)},
        {"transparent top, opaque middle", Dxt3(0xff, black), Dxt3(0xff, red), Dxt3(0, white), Dxt1(red, red, 0)},
        {"nothing above the bottom", Dxt3(0xff, black), Dxt3(0, red), Dxt3(0, white), Dxt1(black, black, 0)},
        {"half top over an opaque middle", Dxt3(0xff, red), Dxt3(0xff, black), Dxt3(0x88, white),
         Dxt1(half, half, 0)},
    };
    for (const Case& c : cases) {
        DxtBlendLayers(c.bottom.data(), c.middle.data(), c.top.data(), out.data());
        EXPECT_EQ(c.expect, out) << c.name;
    }
    // Top blocks white, bottom blocks black: the top two rows white.
    std::vector<uint8_t> w = Dxt1(white, white, 0), b = Dxt1(black, black, 0);
    const uint8_t*       blocks[4] = {w.data(), w.data(), b.data(), b.data()};
    DxtReduce(blocks, out.data());
    // Each pixel has a two-bit index, with the top row in the lowest byte. The low half, 0x0000,
    // selects white for the upper two rows; the high half, 0x5555, selects index 1, black, for the
    // lower two.
    EXPECT_EQ(Dxt1(white, black, 0x55550000), out);
    const uint8_t* same[4] = {b.data(), b.data(), b.data(), b.data()};
    DxtReduce(same, out.data());
    EXPECT_EQ(Dxt1(black, black, 0), out);  // one colour: c0 = c1, every index 0
}

// The value 8 needs four bits, so Put asserts. The DISABLED_ prefix keeps an ordinary run from
// executing this test and stopping there; MisuseIsAnAssertion names it together with the assertion
// text it expects.
TEST(TrnCodecChild, DISABLED_PutTooWide) {
    uint8_t    buffer[4];
    CBitWriter writer;
    writer.Open(buffer, 4);
    writer.Put(3, 8);
}

TEST(TrnCodec, MisuseIsAnAssertion) {
    const TestAssertCase cases[] = {
        {"TrnCodecChild.DISABLED_PutTooWide", "!(value & ~((1u << bitCount) - 1))"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
