// Bit I/O: the bit order, mixed widths, reads past the end and misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/services/BitIo.h"

#include <string>

// Checks that CBitWriter and CBitReader share one bit order, in which each value takes the lowest
// free bits of the current byte. The writer appends to the array given to Init, and Flush must
// follow the last Write to put out a partly filled byte. The reader returns the same values only
// when asked for the same widths in the same order.
TEST(BitIo, PacksLeastSignificantBitFirst) {
    TArray<uint8_t> bytes;
    CBitWriter      w;
    w.Init(&bytes);
    w.Write(3, 5);
    w.Write(5, 0x1F);
    ASSERT_EQ(1u, bytes.Count());
    // 5 takes bits 0 to 2 and 0x1F bits 3 to 7: 5 + 0xF8 = 0xFD. A full byte appears without
    // Flush.
    EXPECT_EQ(0xFD, bytes[0]);
    w.Write(12, 0xABC);
    w.Flush();
    ASSERT_EQ(3u, bytes.Count());
    EXPECT_EQ(0xBC, bytes[1]);
    EXPECT_EQ(0x0A, bytes[2]);

    CBitReader r;
    r.Init(bytes);
    EXPECT_EQ(5u, r.Read(3));
    EXPECT_EQ(0x1Fu, r.Read(5));
    EXPECT_EQ(0xABCu, r.Read(12));
    EXPECT_FALSE(r.AtEnd()); // four padding bits remain in the rack
    EXPECT_EQ(0u, r.Read(4));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.Error());
}

TEST(BitIo, RoundTripOfMixedWidths) {
    TArray<uint8_t> bytes;
    CBitWriter      w;
    w.Init(&bytes);
    uint32_t x = 1;
    for (uint32_t k = 0; k < 200; ++k) {
        uint32_t n = k % 33;
        x = x * 1664525 + 1013904223;
        // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined.
        w.Write(n, n == 32 ? x : x & ((1u << n) - 1));
    }
    w.Flush();
    CBitReader r;
    r.Init(bytes.Ptr(), bytes.Count());
    // Restarting from 1 replays the same values.
    x = 1;
    for (uint32_t k = 0; k < 200; ++k) {
        uint32_t n = k % 33;
        x = x * 1664525 + 1013904223;
        ASSERT_EQ(n == 32 ? x : x & ((1u << n) - 1), r.Read(n)) << k;
    }
    EXPECT_FALSE(r.Error());
    EXPECT_EQ(bytes.Count(), r.BytesRead());
}

TEST(BitIo, ReadingPastTheEndSetsTheErrorFlag) {
    const uint8_t one = 0xA7;
    CBitReader    r;
    r.Init(&one, 1);
    EXPECT_EQ(0u, r.Read(0));
    EXPECT_EQ(7u, r.Read(4));
    // The byte counts as read although four of its bits are still waiting.
    EXPECT_EQ(1u, r.BytesRead());
    EXPECT_FALSE(r.AtEnd());
    EXPECT_EQ(0xAu, r.Read(8)); // high four bits of the byte, zeros above
    EXPECT_TRUE(r.Error());
    EXPECT_TRUE(r.AtEnd());

    CBitReader empty;
    empty.Init(nullptr, 0);
    EXPECT_EQ(0u, empty.Read(0));
    EXPECT_FALSE(empty.Error());
    EXPECT_EQ(0u, empty.Read(1));
    EXPECT_TRUE(empty.Error());
}

TEST(BitIoChild, DISABLED_ValueWiderThanCount) {
    TArray<uint8_t> bytes;
    CBitWriter      w;
    w.Init(&bytes);
    // 8 needs four bits.
    w.Write(3, 8);
}

TEST(BitIoChild, DISABLED_NoTarget) {
    CBitWriter w;
    w.Write(3, 1);
}

TEST(BitIo, WriterMisuseFailsItsAssertion) {
    TestExpectAssertions({{"BitIoChild.DISABLED_ValueWiderThanCount", "!(value & ~MathBitMaskCreate(bitCount))"},
                          {"BitIoChild.DISABLED_NoTarget", "m_targetArray"}});
}
