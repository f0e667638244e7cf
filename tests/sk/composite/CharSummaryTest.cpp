// The character summary codec: version 6 round trips at its sizes, and every
// malformed or foreign byte string is refused or flagged.
#include "sk/composite/CharSummary.h"

#include <gtest/gtest.h>

#include <cstring>

// Packs known fields and unpacks them again to compare size and content, then hands the unpacker
// byte strings that it must refuse or mark as old. The return value tells whether the bytes were
// accepted, and the upgrade flag is separate from it.
TEST(CharSummary, PackedFieldsReadBackAtThirtySevenPlusFiveBytesAnItem) {
    CharSummaryFields f = {};
    f.appearance = 0x12345678;
    f.chapter    = 15;
    f.locationInstance[2] = 9;
    f.level      = 31;
    f.map        = 876;
    f.mapValue   = 0x6E657762;
    f.isPvp      = 1;
    f.secondaryProfession = 10;
    f.flag       = 1;
    for (uint32_t count : {0u, 1u, 5u}) {
        f.itemCount = count;
        for (uint32_t i = 0; i < count; ++i)
            f.items[i] = {1000 + i, 300 + i, 200 + i};
        uint8_t  bytes[CHAR_SUMMARY_MAX_BYTES];
        uint32_t size = CharSummaryPack(f, bytes);
        // 37 bytes without items, 42 with one and 62 with five.
        EXPECT_EQ(37 + 5 * count, size);
        CharSummaryFields back;
        // Starts at 7 so that the 0 expected below must have been written by the unpacker.
        uint32_t          upgrade = 7;
        ASSERT_TRUE(CharSummaryUnpack(size, bytes, &back, &upgrade));
        EXPECT_EQ(0u, upgrade);
        // Compares the whole struct, so the unpacker must also zero the item slots beyond the
        // count; back itself starts uninitialised.
        EXPECT_EQ(0, memcmp(&f, &back, sizeof(f))) << count << " items";
        EXPECT_FALSE(CharSummaryUnpack(size - 1, bytes, &back, &upgrade)) << "one byte short";
    }
}

TEST(CharSummary, ForeignAndShortStringsAreRefusedAndOlderOnesNeedAnUpgrade) {
    uint8_t           bytes[CHAR_SUMMARY_MAX_BYTES] = {6, 0};
    CharSummaryFields out;
    uint32_t          upgrade = 0;
    EXPECT_FALSE(CharSummaryUnpack(1, bytes, &out, &upgrade));
    EXPECT_FALSE(CharSummaryUnpack(0, nullptr, &out, &upgrade));
    bytes[32] = 6;  // six items
    EXPECT_FALSE(CharSummaryUnpack(64, bytes, &out, &upgrade));
    // Back to no items, so that the version is the one thing wrong in the next call.
    bytes[32] = 0;
    bytes[0]  = 7;
    EXPECT_FALSE(CharSummaryUnpack(64, bytes, &out, &upgrade)) << "a newer version";
    bytes[0] = 5;
    // Two bytes are enough here, though a version 6 string needs at least 37.
    EXPECT_TRUE(CharSummaryUnpack(2, bytes, &out, &upgrade));
    EXPECT_EQ(1u, upgrade) << "an older version";
}
