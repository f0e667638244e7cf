// The bounded byte reader: reads at and past the end, sizes near 2^32 and
// 2^64 that must not wrap, the sticky failure and nested sub-ranges.
#include <gtest/gtest.h>
#include "base/rtl/ByteReader.h"

#include <cstdint>
#include <vector>

namespace {

const uint8_t kBytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr uint64_t k2e32 = 1ull << 32;
constexpr uint64_t kMax = ~0ull;

enum Op { SKIP, TAKE, TAKE_ARRAY, COPY, READ_U32, SEEK, SKIP_TO };

struct Case {
    const char* name;
    uint64_t    start;    // skipped first
    Op          op;
    uint64_t    n;        // bytes, count or offset
    uint64_t    record;   // record bytes of TAKE_ARRAY
    bool        ok;
    uint64_t    pos;      // after the read
};

bool RunCase(ByteReader* r, const Case& c, uint8_t* copy) {
    const uint8_t* at = nullptr;
    switch (c.op) {
    case SKIP: return r->Skip(c.n);
    case TAKE: return r->Take(c.n, &at) && at == kBytes + c.start;
    case TAKE_ARRAY: return r->TakeArray(c.n, c.record, &at) && at == kBytes + c.start;
    case COPY: return r->Copy(copy, c.n);
    case READ_U32: return r->Get<uint32_t>() != 0;
    case SEEK: return r->Seek(c.n);
    case SKIP_TO: return r->SkipTo(r->Here() + (int64_t)c.n);
    }
    return false;
}

}  // namespace

TEST(ByteReader, ReadsFitOnlyBeforeTheEndAndNeverWrap) {
    const Case cases[] = {
        {"nothing at the end", 12, SKIP, 0, 0, true, 12},
        {"the last byte", 11, SKIP, 1, 0, true, 12},
        {"one past the end", 11, SKIP, 2, 0, false, 11},
        {"a word ending at the end", 8, READ_U32, 0, 0, true, 12},
        {"a word one byte past", 9, READ_U32, 0, 0, false, 9},
        {"a word at the end", 12, READ_U32, 0, 0, false, 12},
        {"a take of all", 0, TAKE, 12, 0, true, 12},
        {"a take of 2^32", 0, TAKE, k2e32, 0, false, 0},
        {"a take of 2^32 + 4 (4 when cut to 32 bits)", 0, TAKE, k2e32 + 4, 0, false, 0},
        {"a skip of 2^64 - 1 after 4", 4, SKIP, kMax, 0, false, 4},
        {"a skip of 2^64 - 4 (4 more when wrapped)", 4, SKIP, kMax - 3, 0, false, 4},
        {"3 records of 4", 0, TAKE_ARRAY, 3, 4, true, 12},
        {"4 records of 4", 0, TAKE_ARRAY, 4, 4, false, 0},
        {"2^32 records of 2^32 (0 when multiplied)", 0, TAKE_ARRAY, k2e32, k2e32, false, 0},
        {"2^62 + 1 records of 4 (4 when multiplied)", 0, TAKE_ARRAY, (1ull << 62) + 1, 4, false, 0},
        {"2^32 - 1 records of 2^32 + 1", 0, TAKE_ARRAY, k2e32 - 1, k2e32 + 1, false, 0},
        {"2^64 - 1 records of no bytes", 12, TAKE_ARRAY, kMax, 0, true, 12},
        {"a copy of 8 at 4", 4, COPY, 8, 0, true, 12},
        {"a copy of 9 at 4", 4, COPY, 9, 0, false, 4},
        {"a seek to the end", 3, SEEK, 12, 0, true, 12},
        {"a seek past the end", 3, SEEK, 13, 0, false, 3},
        {"a seek to 2^64 - 1", 3, SEEK, kMax, 0, false, 3},
        {"a codec's stop at the end", 3, SKIP_TO, 9, 0, true, 12},
        {"a codec's stop where it started", 3, SKIP_TO, 0, 0, true, 3},
        {"a codec's stop one past the end", 3, SKIP_TO, 10, 0, false, 3},
        {"a codec's stop one before the start", 3, SKIP_TO, kMax, 0, false, 3},
    };
    for (const Case& c : cases) {
        ByteReader r(kBytes, sizeof(kBytes));
        ASSERT_TRUE(r.Skip(c.start)) << c.name;
        uint8_t copy[12] = {0xEE};
        EXPECT_EQ(c.ok, RunCase(&r, c, copy)) << c.name;
        EXPECT_EQ(c.pos, r.pos) << c.name;
        EXPECT_EQ(c.ok, r.Ok()) << c.name;
        if (!c.ok && c.op == COPY) {
            EXPECT_EQ(0, copy[0]) << c.name << ": a failed copy hands out zeros";
        }
    }
}

// After one read that does not fit, every read fails, zero-byte ones too, and
// hands out zeros without moving; so a run of reads is checked once.
TEST(ByteReader, FailureIsStickyAndReadsAsZeros) {
    ByteReader r(kBytes, sizeof(kBytes));
    EXPECT_EQ(0x04030201u, r.Get<uint32_t>());
    EXPECT_EQ(0x0C0B0A0908070605u, r.Get<uint64_t>());
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.Skip(5));
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(12u, r.pos);
    EXPECT_EQ(0u, r.Left());
    EXPECT_FALSE(r.Fits(0));
    EXPECT_FALSE(r.Skip(0));
    const uint8_t* at = kBytes;
    EXPECT_FALSE(r.Take(0, &at));
    EXPECT_EQ(nullptr, at);
    EXPECT_EQ(nullptr, r.Take(0));
    EXPECT_EQ(nullptr, r.TakeArray(0, 4));
    uint64_t offset = 7;
    EXPECT_FALSE(r.TakeOffset(0, &offset));
    EXPECT_EQ(0u, offset);
    uint16_t value = 0xFFFF;
    EXPECT_FALSE(r.Read(&value));
    EXPECT_EQ(0u, value);
    EXPECT_FALSE(r.Seek(0));
    ByteReader sub(kBytes, 4);
    EXPECT_FALSE(r.Sub(0, &sub));
    EXPECT_FALSE(sub.Ok());
    EXPECT_EQ(0u, sub.size);
    EXPECT_EQ(12u, r.pos);

    ByteReader checked(kBytes, sizeof(kBytes));
    EXPECT_EQ(kBytes, checked.Take(0));
    EXPECT_EQ(kBytes, checked.TakeArray(3, 0));
    uint32_t a = checked.Get<uint32_t>(), b = checked.Get<uint32_t>(), c = checked.Get<uint32_t>();
    EXPECT_TRUE(checked.Ok() && checked.AtEnd());
    EXPECT_EQ(0x0C0B0A09u, c);
    EXPECT_EQ(0u, checked.Get<uint8_t>());
    EXPECT_FALSE(checked.Ok());
    EXPECT_EQ(0x04030201u, a);
    EXPECT_EQ(0x08070605u, b);
    EXPECT_FALSE(ByteReader(kBytes, 4).Fail());
}

// Sub-ranges nest: each reads only its own bytes, fails on its own and
// leaves the reader around it going; its size may come from outside.
TEST(ByteReader, NestedSubRangesStayInsideTheirBytes) {
    ByteReader outer(kBytes, sizeof(kBytes));
    ByteReader mid, inner, past;
    ASSERT_TRUE(outer.Skip(1));
    ASSERT_TRUE(outer.Sub(8, &mid));
    EXPECT_EQ(9u, outer.pos);
    EXPECT_EQ(kBytes + 1, mid.data);
    ASSERT_TRUE(mid.Skip(2));
    ASSERT_TRUE(mid.Sub(4, &inner));
    EXPECT_EQ(0x07060504u, inner.Get<uint32_t>());
    EXPECT_TRUE(inner.AtEnd());
    EXPECT_EQ(0u, inner.Get<uint8_t>());
    EXPECT_FALSE(inner.Ok());
    EXPECT_TRUE(mid.Ok());
    EXPECT_EQ(2u, mid.Left());
    EXPECT_FALSE(mid.Sub(3, &past));
    EXPECT_FALSE(mid.Sub(k2e32 + 1, &past));
    EXPECT_FALSE(past.Ok());
    EXPECT_TRUE(outer.Ok());
    EXPECT_EQ(0x0B0Au, outer.Get<uint16_t>());
    EXPECT_EQ(1u, outer.Left());
}

// A size past 4 GiB (no bytes behind it are read): positions above 2^32 keep
// their high half, and 2^64 - 1 bytes of null data are none.
TEST(ByteReader, SizesPast32BitsKeepTheirHighHalf) {
    ByteReader big(kBytes, k2e32 + 12);
    ASSERT_TRUE(big.Skip(k2e32));
    EXPECT_EQ(k2e32, big.pos);
    EXPECT_EQ(12u, big.Left());
    EXPECT_FALSE(big.Fits(13));
    EXPECT_TRUE(big.FitsArray(3, 4));
    EXPECT_FALSE(big.FitsArray(k2e32 + 3, 4));
    ByteReader none(nullptr, kMax);
    EXPECT_EQ(0u, none.size);
    EXPECT_FALSE(none.Skip(1));
}

// A read at an offset moves nothing and fails nothing; it reads nothing past
// the end, at offsets near 2^64, or once the reader has failed.
TEST(ByteReader, ReadsAtOffsetsLeaveThePositionAlone) {
    const struct {
        uint64_t offset;
        bool     ok;
    } cases[] = {{0, true}, {8, true}, {9, false}, {12, false}, {13, false}, {kMax - 2, false}, {kMax, false}};
    for (const auto& c : cases) {
        ByteReader r(kBytes, sizeof(kBytes));
        ASSERT_TRUE(r.Skip(5));
        uint32_t value = 0xEEEEEEEE;
        EXPECT_EQ(c.ok, r.ReadAt(c.offset, &value)) << c.offset;
        EXPECT_EQ(c.ok ? kBytes[c.offset] : 0u, value & 0xFF) << c.offset;
        EXPECT_EQ(5u, r.pos);
        EXPECT_TRUE(r.Ok());
    }
    ByteReader failed(kBytes, sizeof(kBytes));
    failed.Fail();
    uint8_t byte = 1;
    EXPECT_FALSE(failed.ReadAt(0, &byte));
    EXPECT_EQ(0u, byte);
}
