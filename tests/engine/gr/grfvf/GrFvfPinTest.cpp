// The bytes of the four most used grouped conversions, pinned: inputs made
// from a fixed integer generator (no library distribution), outputs hashed.
// Any change of the conversion code must leave these hashes as they are.
#include "engine/gr/grfvf/GrFvfInt.h"
#include "TestDigest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct SplitMix {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t Word() { return (uint32_t)(Next() >> 32); }
    // A float of either sign with magnitude in 2^-6 .. 4, every mantissa bit
    // random; now and then a signed zero.
    float Float() {
        uint32_t r = Word();
        uint32_t bits = (r & 0x80000000u) | ((121 + (r >> 23) % 8) << 23) | (Word() & 0x7FFFFF);
        if ((r & 0x3F) == 0)
            bits &= 0x80000000u;
        float f;
        memcpy(&f, &bits, 4);
        return f;
    }
};

// Group words: runs of 1-9 vertices on one group, the first runs covering
// every group of 0 .. groups - 1 once, random bits above the low byte.
std::vector<uint8_t> Vertices(SplitMix& rng, GrFvf fvf, uint32_t count, uint32_t groups) {
    uint32_t size = GrFvfGetVertexSize(fvf);
    std::vector<uint8_t> bytes((size_t)size * count);
    uint32_t group = 0, runLeft = 0, runs = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* v = &bytes[(size_t)i * size];
        for (uint32_t offset = 0; offset < size; offset += 4) {
            float f = rng.Float();
            memcpy(v + offset, &f, 4);
        }
        if (!runLeft) {
            runLeft = 1 + rng.Word() % 9;
            group = runs < groups ? (runs * 167 + 11) % groups : rng.Word() % groups;
            ++runs;
        }
        --runLeft;
        uint32_t word = (rng.Word() & 0xFFFFFF00u) | group;
        memcpy(v + 12, &word, 4);
    }
    return bytes;
}

}  // namespace

TEST(GrFvfPinned, GroupedConversionsKeepTheirBytes) {
    struct {
        GrFvf    source, dest;
        uint32_t groups, count;
        uint64_t hash;
    } const cases[] = {
        {0x107, 0x105, 1, 333, 0x26298144AE41A712ull},
        {0x107, 0x105, 7, 77, 0xE04BAD68B30F3339ull},
        {0x107, 0x105, 256, 2049, 0x73BCD767E30E55A2ull},
        {0x307, 0x305, 1, 333, 0x1D0C1C75525428EAull},
        {0x307, 0x305, 7, 77, 0x86F5E00254C020EEull},
        {0x307, 0x305, 256, 2049, 0x4EDFE5E8D29B6806ull},
        {0x337, 0x341, 1, 333, 0x194742987DE00039ull},
        {0x337, 0x341, 7, 77, 0xF796D21AEF73E046ull},
        {0x337, 0x341, 256, 2049, 0xF4E7F7E3410586ull},
        {0xF37, 0xF41, 1, 333, 0x6DBBFA15296578BFull},
        {0xF37, 0xF41, 7, 77, 0x56C7352713C11872ull},
        {0xF37, 0xF41, 256, 2049, 0x8151C687F93254CBull},
        {0x107, 0x105, 7, 45, 0x41E7C5D64AF0FEA2ull},
        {0xF37, 0xF41, 5, 63, 0x173DECCD08E2227Eull},
    };
    SplitMix rng{52};
    std::vector<GrMatrix> matrices(256);
    for (GrMatrix& m : matrices) {
        for (auto& row : m.m) {
            for (float& f : row)
                f = rng.Float();
        }
        m.flags = GR_MATRIX_ROTATION | GR_MATRIX_SCALE | GR_MATRIX_SHEAR;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.source << " -> 0x" << c.dest << std::dec << ", "
                                        << c.groups << " groups, " << c.count << " vertices");
        std::vector<uint8_t> source = Vertices(rng, c.source, c.count, c.groups);
        // Only as many matrices as the groups used: nothing past them is read.
        std::vector<GrMatrix> used(matrices.begin(), matrices.begin() + c.groups);
        std::vector<uint8_t> out((size_t)GrFvfGetVertexSize(c.dest) * c.count);
        ConvertFvf(out.data(), 0, c.dest, source.data(), c.source, c.count, used.data(), true);
        EXPECT_EQ(c.hash, TestDigest(out.data(), out.size())) << TestDigestText(TestDigest(out.data(), out.size()));
        std::vector<uint8_t> general(out.size());
        IGrFvfConvertGeneric(general.data(), c.dest, source.data(), c.source, c.count, used.data(), true);
        EXPECT_EQ(c.hash, TestDigest(general.data(), general.size())) << "general path";
    }
}
