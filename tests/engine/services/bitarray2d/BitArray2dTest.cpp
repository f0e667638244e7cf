// The 2D bit array: rows appended as wide as the first, widths grown in
// every row with zero words, values kept, and a row past the chain refused.
#include "engine/services/bitarray2d/BitArray2d.h"
#include "TestChild.h"

#include <gtest/gtest.h>

namespace {

// The agents' layout: a 2-bit value for the pair (i, j) in row i >> 4,
// word j, at bit 2 (i & 15).
void SetPair(CBitArray2d* a, uint32_t i, uint32_t j, uint32_t value) {
    a->EnsureRows(i >> 4);
    a->EnsureWidth(j);
    uint32_t& word = a->GetRow(i >> 4)[j];
    word = (word & ~(3u << 2 * (i & 15))) | value << 2 * (i & 15);
}
uint32_t Pair(const CBitArray2d& a, uint32_t i, uint32_t j) {
    return (a.GetRow(i >> 4)[j] >> 2 * (i & 15)) & 3;
}

TEST(BitArray2d, RowsAndWidthsGrowZeroAndKeepTheirWords) {
    CBitArray2d a;
    EXPECT_EQ(1u, a.RowCount());
    EXPECT_EQ(0u, a.GetRow(0).Count());
    a.EnsureWidth(2);
    a.GetRow(0)[2] = 0xABCDu;
    a.EnsureRows(2);
    ASSERT_EQ(3u, a.RowCount());
    for (uint32_t k = 1; k < 3; ++k) {
        ASSERT_EQ(3u, a.GetRow(k).Count()) << k;
        for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(0u, a.GetRow(k)[w]) << k;
    }
    a.EnsureRows(1);
    EXPECT_EQ(3u, a.RowCount());
    a.EnsureWidth(69);
    a.EnsureWidth(3);
    for (uint32_t k = 0; k < 3; ++k) {
        ASSERT_EQ(70u, a.GetRow(k).Count()) << k;
        EXPECT_EQ(0u, a.GetRow(k)[69]) << k;
    }
    EXPECT_EQ(0xABCDu, a.GetRow(0)[2]);

    CBitArray2d pairs;
    SetPair(&pairs, 37, 5, 2);
    SetPair(&pairs, 1, 5, 3);
    SetPair(&pairs, 37, 5, 1);
    EXPECT_EQ(3u, pairs.RowCount());
    EXPECT_EQ(1u, Pair(pairs, 37, 5));
    EXPECT_EQ(3u, Pair(pairs, 1, 5));
    EXPECT_EQ(0u, Pair(pairs, 36, 5));
    EXPECT_EQ(0u, Pair(pairs, 1, 4));
}

TEST(BitArray2dChild, DISABLED_RowPastTheChain) {
    CBitArray2d a;
    a.EnsureRows(1);
    a.GetRow(2);
}

TEST(BitArray2d, ARowPastTheChainFailsItsAssertion) {
    const TestAssertCase cases[] = {{"BitArray2dChild.DISABLED_RowPastTheChain", "array"}};
    TestExpectAssertions(cases);
}

}  // namespace
