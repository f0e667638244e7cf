// The CRC: the check value, piecewise continuation and the reference library.
#include <gtest/gtest.h>
#include "base/rtl/Crc.h"

#include <zlib.h>

#include <random>
#include <vector>

TEST(Crc, CheckValueAndPiecewiseContinuation) {
    EXPECT_EQ(0xCBF43926u, CrcCompute(0, "123456789", 9));
    EXPECT_EQ(0xCBF43926u, CrcCompute(CrcCompute(0, "1234", 4), "56789", 5));
    EXPECT_EQ(0x12345678u, CrcCompute(0x12345678, nullptr, 0));
    EXPECT_EQ(0u, CrcCompute(0, "", 0));
}

// Every length from 0 to 300 (the 8-byte rounds, the 16- and 64-byte pieces
// of the carry-less path and the tails), odd start addresses, seeds and large
// buffers against the reference, on the carry-less and the portable path.
TEST(Crc, MatchesReferenceOnRandomBuffers) {
    std::mt19937 rng(99);
    std::vector<uint8_t> buf(1 << 20);
    for (auto& b : buf)
        b = uint8_t(rng());
    for (bool carryless : {true, false}) {
        CrcAllowCarryless(carryless);
        for (uint32_t len = 0; len <= 300; ++len)
            for (uint32_t start = 0; start < 8; ++start)
                ASSERT_EQ(uint32_t(crc32(len, buf.data() + start, len)), CrcCompute(len, buf.data() + start, len))
                    << len << " at " << start << (carryless ? "" : ", portable");
        for (int i = 0; i < 50; ++i) {
            uint32_t start = rng() % 4096, len = rng() % (uint32_t(buf.size()) - 4096);
            uint32_t seed = rng();
            ASSERT_EQ(uint32_t(crc32(seed, buf.data() + start, len)), CrcCompute(seed, buf.data() + start, len));
        }
    }
    CrcAllowCarryless(true);
}
