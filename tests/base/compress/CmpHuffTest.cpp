// The compressor's bit I/O and Huffman tables: canonical codes, length limits,
// written tables and malformed ones.
#include <gtest/gtest.h>
#include "base/compress/CmpHuff.h"
#include "base/compress/CmpIo.h"

#include <random>
#include <string>
#include <vector>

// Bits of a buffer as '0'/'1' text in stream order.
static std::string StreamBits(const uint8_t* data, uint32_t bytes, uint32_t bitCount) {
    std::string s;
    for (uint32_t i = 0; i < bitCount && i / 8 < bytes; ++i) {
        uint32_t word = i / 32, bit = 31 - i % 32;
        uint32_t byte = word * 4 + bit / 8;
        s += (data[byte] >> (bit % 8)) & 1 ? '1' : '0';
    }
    return s;
}

TEST(CmpBits, WordsAreLittleEndianReadFromTheTopBit) {
    uint8_t buf[12] = {};
    CmpBitWriter w;
    w.Init(buf, sizeof(buf));
    w.Write(4, 0xA);
    w.Write(31, 0x12345678);  // crosses into the second word
    w.Write(3, 5);
    EXPECT_EQ(8u, w.Flush());
    // First word: 1010 then the top 28 of the 31-bit value.
    uint32_t first = buf[0] | buf[1] << 8 | buf[2] << 16 | uint32_t(buf[3]) << 24;
    EXPECT_EQ((0xAu << 28) | (0x12345678u >> 3), first);

    CmpBitReader r;
    r.Init(buf, 11);  // a trailing partial word is ignored...
    EXPECT_EQ(0xAu, r.Read(4));
    EXPECT_EQ(0x12345678u, r.Read(31));
    EXPECT_EQ(5u, r.Read(3));
    EXPECT_EQ(0u, r.Read(24));
    EXPECT_EQ(0u, r.Read(31));  // ...and past the end come zero bits
}

TEST(CmpBits, WriterDropsWordsPastItsRoom) {
    uint8_t buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    CmpBitWriter w;
    w.Init(buf, 7);  // room rounds down to one word
    w.Write(16, 0xFFFF);
    w.Write(16, 0x1);
    EXPECT_FALSE(w.Overflowed());
    w.Write(8, 0xFF);
    EXPECT_EQ(4u, w.Flush());
    EXPECT_TRUE(w.Overflowed());
    EXPECT_EQ(0xEE, buf[4]);
}

static void Build(HuffEncodeTable* t, const std::vector<uint32_t>& freq, CmpBitWriter* w = nullptr) {
    HuffBuildTable(t, uint32_t(freq.size()), freq.data(), w);
}

TEST(CmpHuff, SmallFrequenciesGiveCanonicalCodesCountingDown) {
    HuffEncodeTable t;
    Build(&t, {1, 1, 2});
    ASSERT_EQ(3u, t.m_count);
    EXPECT_EQ(2u, t.m_codes[0].bitCount);
    EXPECT_EQ(1u, t.m_codes[0].value);  // 01
    EXPECT_EQ(2u, t.m_codes[1].bitCount);
    EXPECT_EQ(0u, t.m_codes[1].value);  // 00
    EXPECT_EQ(1u, t.m_codes[2].bitCount);
    EXPECT_EQ(1u, t.m_codes[2].value);  // 1
}

TEST(CmpHuff, FibonacciFrequenciesAreLimitedTo31BitsAndStayComplete) {
    std::vector<uint32_t> freq(45);
    freq[0] = freq[1] = 1;
    for (size_t i = 2; i < freq.size(); ++i)
        freq[i] = freq[i - 1] + freq[i - 2];
    uint8_t unlimited[45];
    HuffComputeLengths(45, freq.data(), unlimited);
    uint64_t kraft = 0;  // in units of 2^-31
    uint32_t longest = 0;
    for (uint8_t len : unlimited) {
        ASSERT_GE(len, 1);
        ASSERT_LE(len, 31);
        longest = std::max<uint32_t>(longest, len);
        kraft += uint64_t(1) << (31 - len);
    }
    EXPECT_EQ(31u, longest);
    EXPECT_EQ(uint64_t(1) << 31, kraft);
}

// The meta code: 224 (eight zero lengths) is 01000, 32 (two zero lengths) is
// 001101. A block using only literal 65 writes N = 66 and all lengths 0.
TEST(CmpHuff, SingleSymbolTableWritesAllZeroLengthsAndDecodesWithoutBits) {
    std::vector<uint32_t> freq(285, 0);
    freq[65] = 10;
    uint8_t buf[64] = {};
    CmpBitWriter w;
    w.Init(buf, sizeof(buf));
    HuffEncodeTable t;
    Build(&t, freq, &w);
    EXPECT_EQ(66u, t.m_count);
    EXPECT_EQ(0u, t.m_codes[65].bitCount);
    w.Write(5, 0x15);  // a marker after the table
    uint32_t bytes = w.Flush();
    std::string expect = "0000000001000010";
    for (int i = 0; i < 8; ++i)
        expect += "01000";
    expect += "001101";
    expect += "10101";
    EXPECT_EQ(expect, StreamBits(buf, bytes, uint32_t(expect.size())));

    CmpBitReader r;
    r.Init(buf, bytes);
    HuffDecodeTable d;
    ASSERT_TRUE(HuffReadTable(&d, &r, 285));
    EXPECT_EQ(65u, HuffDecodeSymbol(&d, &r));
    EXPECT_EQ(65u, HuffDecodeSymbol(&d, &r));
    EXPECT_EQ(0x15u, r.Read(5));
}

TEST(CmpHuff, EmptyTableIsSixteenZeroBitsAndDecodesNothing) {
    std::vector<uint32_t> freq(32, 0);
    uint8_t buf[8];
    memset(buf, 0xFF, sizeof(buf));
    CmpBitWriter w;
    w.Init(buf, sizeof(buf));
    HuffEncodeTable t;
    Build(&t, freq, &w);
    w.Write(16, 0xFFFF);
    EXPECT_EQ(4u, w.Flush());
    EXPECT_EQ("00000000000000001111111111111111", StreamBits(buf, 4, 32));
    CmpBitReader r;
    r.Init(buf, 4);
    HuffDecodeTable d;
    ASSERT_TRUE(HuffReadTable(&d, &r, 32));
    EXPECT_EQ(HUFF_SYMBOL_INVALID, HuffDecodeSymbol(&d, &r));
}

// Every used symbol reads back with its code, for tables with short codes,
// codes longer than the lookup, and the 31-bit limit.
TEST(CmpHuff, WrittenTablesDecodeEverySymbolBack) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint32_t>> cases;
    cases.push_back({5, 0, 9, 1});
    {
        std::vector<uint32_t> fib(45);
        fib[0] = fib[1] = 1;
        for (size_t i = 2; i < fib.size(); ++i)
            fib[i] = fib[i - 1] + fib[i - 2];
        cases.push_back(fib);
    }
    for (int k = 0; k < 20; ++k) {
        std::vector<uint32_t> f(1 + rng() % 314);
        for (auto& x : f)
            x = (rng() % 3) ? 0 : (1u << (rng() % 16)) + rng() % 7;
        cases.push_back(f);
    }
    for (const auto& freq : cases) {
        HuffEncodeTable t;
        std::vector<uint8_t> buf(64 * 1024);
        CmpBitWriter w;
        w.Init(buf.data(), uint32_t(buf.size()));
        Build(&t, freq, &w);
        std::vector<uint32_t> used;
        for (uint32_t s = 0; s < freq.size(); ++s)
            if (freq[s])
                used.push_back(s);
        for (uint32_t s : used)
            HuffWriteSymbol(&t, &w, s);
        uint32_t bytes = w.Flush();
        CmpBitReader r;
        r.Init(buf.data(), bytes);
        HuffDecodeTable d;
        ASSERT_TRUE(HuffReadTable(&d, &r, uint32_t(freq.size())));
        for (uint32_t s : used)
            ASSERT_EQ(s, HuffDecodeSymbol(&d, &r)) << "alphabet " << freq.size();
    }
}

// Tables that no writer makes: each decodes as invalid instead of inventing
// symbols, and a count past the alphabet is refused. Each is read over a
// table of a full code that owned the probed pattern, so none of the old
// entries may survive.
TEST(CmpHuff, MalformedTablesDecodeAsInvalid) {
    struct Case {
        const char*          name;
        std::vector<uint8_t> lengths;
        uint32_t             probe;  // 32 bits to decode from
    } cases[] = {
        {"over-full", {1, 1, 1}, 0x00000000},
        {"incomplete, unowned pattern", {0, 1}, 0x00000000},
        {"incomplete long code", {12, 1}, 0x7FC00000},
    };
    for (const Case& c : cases) {
        uint8_t buf[64] = {};
        CmpBitWriter w;
        w.Init(buf, sizeof(buf));
        const uint8_t full[] = {1, 1};
        HuffWriteLengths(full, 2, &w);
        HuffWriteLengths(c.lengths.data(), uint32_t(c.lengths.size()), &w);
        w.Write(16, c.probe >> 16);
        w.Write(16, c.probe & 0xFFFF);
        CmpBitReader r;
        r.Init(buf, w.Flush());
        HuffDecodeTable d;
        ASSERT_TRUE(HuffReadTable(&d, &r, 32)) << c.name;
        ASSERT_TRUE(HuffReadTable(&d, &r, 32)) << c.name;
        EXPECT_EQ(HUFF_SYMBOL_INVALID, HuffDecodeSymbol(&d, &r)) << c.name;
    }

    uint8_t buf[8] = {};
    CmpBitWriter w;
    w.Init(buf, sizeof(buf));
    w.Write(16, 33);
    CmpBitReader r;
    r.Init(buf, w.Flush());
    HuffDecodeTable d;
    EXPECT_FALSE(HuffReadTable(&d, &r, 32));
}
