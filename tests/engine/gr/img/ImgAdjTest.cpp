// Colour adjustment, alpha sampling and alpha unpacking.
#include <gtest/gtest.h>

#include "TestChild.h"
#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// No argument is masked, so each must be below 256 or it spills into the channel above. The result
// is the little-endian ARGB8888 word, with b in the first byte in memory.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// The builders work on top of what the matrix already holds, so a matrix has to start here before
// one of them is applied to it.
ImgAdjustMatrix Identity() {
    ImgAdjustMatrix m;
    ImgAdjustMatrixIdentity(&m);
    return m;
}

// Runs one pixel through ImgAdjust as a 1 x 1 level. The pixel is the low bytes of value, and out
// starts at zero with just the format's own bytes copied back, so a 16-bit result compares without
// stray upper bits.
uint32_t AdjustOne(EGrFormat format, uint32_t value, const ImgAdjustMatrix& m) {
    uint8_t px[4];
    memcpy(px, &value, 4);
    ImgLevel table[1] = {px};
    ImgAdjust(table, format, Coord2u{1, 1}, 1, &m);
    uint32_t out = 0;
    memcpy(&out, px, ImgFmtGetBitCount(format) / 8);
    return out;
}

}  // namespace

TEST(ImgAdjust, IdentityKeepsEveryValueOfEveryPackedFormat) {
    const struct {
        EGrFormat format;
        uint32_t  values;
        // RGB555 has no use for bit 15, and the result is expected to have it clear: 0xFFFF comes
        // back as 0x7FFF.
        uint32_t  keepMask;  // bits the identity must return
    } cases[] = {
        {GR_FORMAT_ARGB4444, 65536, 0xFFFF}, {GR_FORMAT_ARGB1555, 65536, 0xFFFF}, {GR_FORMAT_RGB565, 65536, 0xFFFF},
        {GR_FORMAT_RGB555, 65536, 0x7FFF},   {GR_FORMAT_AL88, 65536, 0xFFFF},     {GR_FORMAT_AL44, 256, 0xFF},
        {GR_FORMAT_AL8, 256, 0xFF},          {GR_FORMAT_L8, 256, 0xFF},
    };
    ImgAdjustMatrix m = Identity();
    for (const auto& c : cases) {
        uint32_t bytes = ImgFmtGetBitCount(c.format) / 8;
        std::vector<uint8_t> level(c.values * bytes);
        for (uint32_t v = 0; v < c.values; ++v)
            memcpy(&level[v * bytes], &v, bytes);
        ImgLevel table[1] = {level.data()};
        // The two dimensions multiply to the number of values, one pixel each: 256 x 256 for the
        // 16-bit formats, 1 x 256 for the 8-bit ones.
        ImgAdjust(table, c.format, Coord2u{c.values / 256, 256}, 1, &m);
        for (uint32_t v = 0; v < c.values; ++v) {
            uint32_t out = 0;
            memcpy(&out, &level[v * bytes], bytes);
            ASSERT_EQ(v & c.keepMask, out) << ImgFmtGetName(c.format) << " value " << v;
        }
    }
    // 32-bit pixels are too many to go through in full, so a few values with zero, full and mixed
    // channels stand for them.
    for (uint32_t v : {0u, 0x12345678u, 0xFFFFFFFFu, 0x80FF0001u})
        EXPECT_EQ(v, AdjustOne(GR_FORMAT_ARGB8888, v, m));
    EXPECT_EQ(0x563412u, AdjustOne(GR_FORMAT_RGB888, 0x563412, m));
}

TEST(ImgAdjust, FixedPointTruncatesClampsAndNeverWraps) {
    ImgAdjustMatrix offset = Identity(), almost = Identity(), grey = Identity(), bright = Identity(),
                    hsv = Identity(), wide = Identity(), huge = Identity(), negative = Identity();
    // Each row of four holds three coefficients and then an offset in channel units. Row 0
    // produces the lowest byte, which is why the cases for m[0] and m[3] change the last Argb
    // argument.
    offset.m[3] = -1;
    almost.m[0] = 0.9999f;
    ImgAdjustMatrixBrightnessContrast(0, 0, &grey);
    ImgAdjustMatrixBrightnessContrast(0.5f, 1, &bright);
    // Each weight is 21845/65536, slightly under a third. One full channel gives 255 * 21845 /
    // 65536 = 84.998, cut to 84, and white gives 254.996, cut to 254.
    ImgAdjustMatrixHsv(0, 0, 1, &hsv);
    // White sums to 3 * 255 * 50 = 38250, or 2506752000 with 16 fraction bits. That exceeds the
    // signed 32-bit maximum of 2147483647, so a narrow sum would turn negative and clamp to 0
    // instead of 255.
    for (uint32_t i = 0; i < 12; ++i)
        wide.m[i] = i % 4 == 3 ? 0 : 50;  // 32-bit sums of these wrap
    huge.m[0] = 1e12f;
    negative.m[0] = -1e12f;
    const struct {
        const char*      name;
        ImgAdjustMatrix* m;
        uint32_t         in, out;
    } cases[] = {
        {"offset -1 on 0", &offset, Argb(9, 0, 0, 0), Argb(9, 0, 0, 0)},
        {"offset -1 on 255", &offset, Argb(9, 0, 0, 255), Argb(9, 0, 0, 254)},
        {"0.9999 drops the fraction", &almost, Argb(0, 0, 0, 255), Argb(0, 0, 0, 254)},
        {"contrast 0 is mid-grey", &grey, Argb(1, 0, 77, 255), Argb(1, 128, 128, 128)},
        {"brightness 0.5 adds 128", &bright, Argb(2, 100, 200, 0), Argb(2, 228, 255, 128)},
        {"no saturation, blue", &hsv, Argb(3, 255, 0, 0), Argb(3, 84, 84, 84)},
        {"no saturation, white", &hsv, Argb(3, 255, 255, 255), Argb(3, 254, 254, 254)},
        {"coefficients of 50", &wide, Argb(4, 255, 255, 255), Argb(4, 255, 255, 255)},
        {"huge coefficient", &huge, Argb(5, 0, 0, 1), Argb(5, 0, 0, 255)},
        {"huge negative coefficient", &negative, Argb(5, 0, 0, 255), Argb(5, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, AdjustOne(GR_FORMAT_ARGB8888, c.in, *c.m)) << c.name;

    // Luminance formats: AL 8's byte is its alpha too; AL 88 and AL 44 keep theirs.
    EXPECT_EQ(228u, AdjustOne(GR_FORMAT_AL8, 100, bright));
    // The high byte 0x37 is alpha and stays. The low byte 0x64 is 100, and 100 + 128 = 228 = 0xE4.
    EXPECT_EQ(0x37E4u, AdjustOne(GR_FORMAT_AL88, 0x3764, bright));
    // Luminance 6 of 15 is about 102 of 255; adding 128 gives 230, which is 0xE in four bits. The
    // alpha nibble 5 stays.
    EXPECT_EQ(0x5Eu, AdjustOne(GR_FORMAT_AL44, 0x56, bright));
    // Red 20 of 31 is about 165 and clamps to 31 after adding 128. Green and blue go from 0 to
    // 128, which is 16 in five bits, and the alpha bit stays set.
    EXPECT_EQ(0x8000u | 31u << 10 | 16u << 5 | 16u, AdjustOne(GR_FORMAT_ARGB1555, 0x8000 | 20 << 10, bright));
}

TEST(ImgAdjust, BuildersComposeInCallOrder) {
    ImgAdjustMatrix m = Identity();
    ImgAdjustMatrixScale(2, 3, 4, &m);
    // The offset must come out as 128, not 3 * 128 = 384: the later call acts on the result of the
    // earlier scale.
    ImgAdjustMatrixBrightnessContrast3(0, 0.5f, 0, 1, &m);
    const float expect[12] = {2, 0, 0, 0, 0, 3, 0, 128, 0, 0, 4, 0};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(expect[i], m.m[i]) << i;
    ImgAdjustMatrix hsv = Identity();
    ImgAdjustMatrixHsv(0, 0, 1, &hsv);
    // The cast truncates 21845.33. Three such weights add up to 65535, one short of 1.0, which is
    // why unsaturated white loses a step.
    EXPECT_EQ(21845, (int)(hsv.m[0] * 65536.0));
    ImgAdjustMatrix turn = Identity();
    ImgAdjustMatrixHsv(2 * 3.14159265f, 1, 1, &turn);  // a full turn changes nothing
    // Indices 0, 5 and 10 are the diagonal. The tolerance is needed because a float cannot hold a
    // full turn exactly.
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_NEAR(i % 5 == 0 && i < 11 ? 1.0f : 0.0f, turn.m[i], 1e-4) << i;
}

TEST(ImgAdjust, DxtEndpointsKeepTheirModeAndIndices) {
    ImgAdjustMatrix invert = Identity(), grey = Identity();
    // With the offsets of 255 set below, each channel becomes 255 - c, which reverses the order of
    // the endpoints.
    for (uint32_t i : {0u, 5u, 10u})
        invert.m[i] = -1;
    invert.m[3] = invert.m[7] = invert.m[11] = 255;
    ImgAdjustMatrixBrightnessContrast(0, 0, &grey);
    const struct {
        const char*      name;
        ImgAdjustMatrix* m;
        // The low half of endpoints is colour 0 and the high half colour 1; DXT1 has four colours
        // when colour 0 is larger, otherwise three and a transparent index 3. Index byte 0xE4
        // reads 0, 1, 2, 3 from the low bits. After a swap, four-colour blocks exchange 0 with 1
        // and 2 with 3 (0xB1), while three-colour blocks leave the midpoint 2 and transparent 3
        // alone (0xE1). Equal endpoints select three-colour mode, so the indices must become 0 or
        // index 3 would turn transparent.
        uint32_t         endpoints, indices, outEndpoints, outIndices;
    } cases[] = {
        {"four colours made equal", &grey, 0x0000FFFF, 0xE4E4E4E4, 0x84108410, 0},
        {"three colours swapped: 0 and 1 only", &invert, 0xFFFF0000, 0xE4E4E4E4, 0xFFFF0000, 0xE1E1E1E1},
        {"four colours swapped: 0 <-> 1, 2 <-> 3", &invert, 0x0000FFFF, 0xE4E4E4E4, 0x0000FFFF, 0xB1B1B1B1},
    };
    for (const auto& c : cases) {
        uint32_t block[2] = {c.endpoints, c.indices};
        ImgLevel table[1] = {(uint8_t*)block};
        ImgAdjust(table, GR_FORMAT_DXT1, Coord2u{4, 4}, 1, c.m);
        EXPECT_EQ(c.outEndpoints, block[0]) << c.name;
        EXPECT_EQ(c.outIndices, block[1]) << c.name;
    }
    // DXT5: the alpha half is never touched; the larger endpoint goes first.
    uint32_t block[4] = {0x12345678, 0x9ABCDEF0, 0x0000FFFF, 0xE4E4E4E4};
    ImgLevel table[1] = {(uint8_t*)block};
    ImgAdjust(table, GR_FORMAT_DXT5, Coord2u{4, 4}, 1, &invert);
    EXPECT_EQ(0x12345678u, block[0]);
    EXPECT_EQ(0x9ABCDEF0u, block[1]);
    EXPECT_EQ(0x0000FFFFu, block[2]);
    EXPECT_EQ(0xB1B1B1B1u, block[3]);
}

TEST(ImgAdjust, DxtlIsDecodedAdjustedAndEncoded) {
    uint32_t px[16], words[4], count;
    for (uint32_t k = 0; k < 16; ++k)
        px[k] = Argb(255, 16 * k, 200, 255 - 16 * k);
    ImgDxtEncodeBlock(words, &count, px, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED);
    ImgAdjustMatrix grey = Identity();
    ImgAdjustMatrixBrightnessContrast(0, 0, &grey);
    ImgLevel table[1] = {(uint8_t*)words};
    ImgAdjust(table, GR_FORMAT_DXTL, Coord2u{4, 4}, 1, &grey);
    ImgDxtDecodeBlock(px, words, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED);
    // The block is encoded twice on the way, so the colours are compared with a tolerance.
    for (uint32_t k = 0; k < 16; ++k) {
        for (uint32_t shift : {0u, 8u, 16u})
            EXPECT_NEAR(128, (int)((px[k] >> shift) & 0xff), 3) << k;
    }
}

TEST(ImgAdjust, EveryLevelIsAdjustedDownToOnePixel) {
    uint8_t l0[2] = {10, 20}, l1[1] = {30}, l2[1] = {40};
    ImgLevel table[3] = {l0, l1, l2};
    ImgAdjustMatrix bright = Identity();
    ImgAdjustMatrixBrightnessContrast(0.25f, 1, &bright);
    // Halving 2 x 1 gives 1 x 1, and the third level stays at 1 x 1 instead of shrinking to
    // nothing. Brightness 0.25 adds 64 to each texel.
    ImgAdjust(table, GR_FORMAT_L8, Coord2u{2, 1}, 3, &bright);
    EXPECT_EQ(74, l0[0]);
    EXPECT_EQ(84, l0[1]);
    EXPECT_EQ(94, l1[0]);
    EXPECT_EQ(104, l2[0]);
}

TEST(ImgSample, NearestTexelAlpha) {
    // An 8 x 8 DXT5 level: block b has alpha0 = 10 b, alpha1 = 255, and codes
    // 0 everywhere except texel 5 (code 1).
    std::vector<uint8_t> level(4 * 16, 0);
    for (uint32_t b = 0; b < 4; ++b) {
        level[b * 16] = (uint8_t)(10 * b + 10);
        level[b * 16 + 1] = 255;
        level[b * 16 + 3] = 1 << 7;  // texel 5: bits 15..17, bit 15 is bit 7 of byte 3
    }
    const Coord2u dims = {8, 8};
    EXPECT_EQ(10u, ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, dims, 0, 0));
    EXPECT_EQ(40u, ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, dims, 1, 1));
    // Coordinates scale by size - 1 and truncate: 0.5 * 7 = 3.5 is column 3, still in the first
    // block. Scaling by 8 would give column 4 and the alpha of the next block.
    EXPECT_EQ(10u, ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, dims, 0.5f, 0));  // column 3
    EXPECT_EQ(20u, ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, dims, 4.0f / 7, 0));
    EXPECT_EQ(255u, ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, dims, 1.0f / 7, 1.0f / 7));

    // Interpolated codes, with the rounding constant 3.
    const struct {
        // With a0 > a1, code 2 is (6 * 200 + 100 + 3) / 7 = 186; without the 3 it would be 185.
        // Otherwise the steps are fifths: (4 * 100 + 200 + 3) / 5 = 120.
        uint8_t a0, a1;
        uint32_t expect;
    } values[] = {{200, 100, 186}, {100, 200, 120}};
    for (const auto& v : values) {
        uint8_t block[16] = {v.a0, v.a1, 2};  // texel 0 has code 2
        EXPECT_EQ(v.expect, ImgSampleAlpha(block, GR_FORMAT_DXT5, Coord2u{4, 4}, 0, 0));
    }
    // A level two texels wide still has rows of one block: (1, 7) is in block 1.
    uint8_t thin[32] = {};
    // Byte 16 is alpha0 of the second block. Rounding the width of 2 down to zero blocks would
    // read the first block and return 0.
    thin[16] = 77;
    EXPECT_EQ(77u, ImgSampleAlpha(thin, GR_FORMAT_DXT5, Coord2u{2, 8}, 1, 1));
}

TEST(ImgUnpack, HalvesMapToTheWholeRange) {
    const uint32_t in[] = {0, 1, 127, 128, 129, 255};
    // Twice the input, clamped: 127 gives 254 and 128 gives 255.
    const uint32_t lower[] = {0, 2, 254, 255, 255, 255};
    // Twice the input less 256, clamped at 0: 129 gives 2, and 255 reaches 254 rather than 255.
    const uint32_t upper[] = {0, 0, 0, 0, 2, 254};
    for (uint32_t half : {IMG_UNPACK_LOWER, IMG_UNPACK_UPPER}) {
        // Three levels of a 4 x 4 image: 16 + 4 + 1 pixels.
        std::vector<uint32_t> level0(16, 0x00123456), level1(4, 0x00123456), level2(1, 0x00123456);
        for (uint32_t i = 0; i < 6; ++i)
            level0[i] |= in[i] << 24;
        level1[3] |= 128u << 24;
        level2[0] |= 127u << 24;
        ImgLevel table[3] = {(uint8_t*)level0.data(), (uint8_t*)level1.data(), (uint8_t*)level2.data()};
        ImgUnpack(table, GR_FORMAT_ARGB8888, Coord2u{4, 4}, 3, half);
        const uint32_t* expect = half == IMG_UNPACK_LOWER ? lower : upper;
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(expect[i] << 24 | 0x123456, level0[i]) << half << " " << in[i];
        // Entries 3 and 2 are the results for inputs 128 and 127, the alphas placed in the smaller
        // levels.
        EXPECT_EQ(expect[3] << 24 | 0x123456, level1[3]);
        EXPECT_EQ(expect[2] << 24 | 0x123456, level2[0]);
    }

    // DXT5: the alpha part is mapped; a block whose alpha0 is 0 stays as it is.
    uint32_t px[16], words[4], count;
    for (uint32_t k = 0; k < 16; ++k)
        px[k] = Argb(k < 8 ? 60 : 100, 1, 2, 3);
    ImgDxtEncodeBlock(words, &count, px, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
    // The lowest byte of the first word is alpha0, here 0. The other bytes are nonzero in places
    // so that a rewrite of the block would show.
    uint32_t zero[4] = {0x00FF0000 | 0x2400, 0x12345678, 0xAAAA5555, 0x12121212};
    uint32_t blocks[8];
    memcpy(blocks, words, 16);
    memcpy(blocks + 4, zero, 16);
    ImgLevel table[1] = {(uint8_t*)blocks};
    ImgUnpack(table, GR_FORMAT_DXT5, Coord2u{8, 4}, 1, IMG_UNPACK_LOWER);
    EXPECT_EQ(0, memcmp(blocks + 4, zero, 16));
    EXPECT_EQ(words[2], blocks[2]);
    EXPECT_EQ(words[3], blocks[3]);
    ImgDxtDecodeBlock(px, blocks, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
    // Both alphas double without clamping, 60 to 120 and 100 to 200.
    EXPECT_EQ(120u, px[0] >> 24);
    EXPECT_EQ(200u, px[15] >> 24);
}

// gtest skips DISABLED_ tests in a normal run; this one and the three after it each make a call
// that is expected to stop on an assertion.
TEST(ImgAdjustChild, DISABLED_R32f) {
    ImgAdjustMatrix m = Identity();
    uint8_t px[4] = {};
    ImgLevel table[1] = {px};
    ImgAdjust(table, GR_FORMAT_R32F, Coord2u{1, 1}, 1, &m);
}
TEST(ImgAdjustChild, DISABLED_A8) {
    ImgAdjustMatrix m = Identity();
    uint8_t px[4] = {};
    ImgLevel table[1] = {px};
    ImgAdjust(table, GR_FORMAT_A8, Coord2u{1, 1}, 1, &m);
}
// The coordinate is just past the closed range 0 to 1; exactly 1 is valid and selects the last
// texel.
TEST(ImgAdjustChild, DISABLED_SampleOutside) {
    uint8_t block[16] = {};
    ImgSampleAlpha(block, GR_FORMAT_DXT5, Coord2u{4, 4}, 1.0001f, 0);
}
TEST(ImgAdjustChild, DISABLED_UnpackOther) {
    uint8_t px[4] = {};
    ImgLevel table[1] = {px};
    ImgUnpack(table, GR_FORMAT_DXT3, Coord2u{1, 1}, 1, 0);
}

// Pairs each disabled test with text from the assertion expected to stop it. The names are plain
// strings, so renaming a test or rewording its assertion means changing this table too.
TEST(ImgAdjustMisuse, MisuseStopsWithItsRule) {
    const TestAssertCase cases[] = {
        {"ImgAdjustChild.DISABLED_R32f", "adj"},
        {"ImgAdjustChild.DISABLED_A8", "IMG_FMT_COLOR | IMG_FMT_LUMINANCE"},
        {"ImgAdjustChild.DISABLED_SampleOutside", "u >= 0 && u <= 1"},
        {"ImgAdjustChild.DISABLED_UnpackOther", "unpack"},
    };
    TestExpectAssertions(cases);
}
