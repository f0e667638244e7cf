// Mip-map generation: averaging rules by value, level walks, the compressed
// sets against decode + rule + encode, and misuse.
#include <gtest/gtest.h>

#include "TestChild.h"
#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"
#include "engine/gr/img/ImgMip.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

// The parts are not masked, so a value above 255 would spill into the channel above it. Alpha
// lands in the top byte and blue in the lowest.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Shrinks a 2 x 2 (or 2 x 1) image of one packed format to one pixel.
uint32_t Shrink(EGrFormat format, const std::vector<uint32_t>& pixels, Coord2u dims) {
    // Holds for formats of whole bytes per pixel: level0 has room for four pixels of up to 4
    // bytes, level1 for one.
    uint32_t bytes = ImgFmtGetBitCount(format) / 8;
    uint8_t level0[16] = {}, level1[4] = {};
    // Takes the low bytes of each value, which come first in memory on a little-endian machine.
    for (size_t i = 0; i < pixels.size(); ++i)
        memcpy(level0 + i * bytes, &pixels[i], bytes);
    ImgLevel table[2] = {level0, level1};
    ImgMipGenerate(table, format, dims, nullptr, 1, 2);
    // Zeroed first, so the bytes that a narrower format leaves unwritten compare as 0 with the
    // expected value.
    uint32_t out = 0;
    memcpy(&out, level1, bytes);
    return out;
}

}  // namespace

TEST(ImgMip, PackedRulesGiveTheirValues) {
    // Plain means round: (1 + 2 + 2 + 2 + 2) / 4 = 2. Unequal alphas weight the colour and
    // truncate: (200 x 255 + 100 x 255) / 510 = 150 with alpha 510 / 4 = 127, so colours under
    // alpha 0 leave no trace. An alpha sum of 1 still yields the colour 9, 8, 7, although alpha
    // itself falls to 1 / 4 = 0. With one-bit alpha, half the group must be opaque: one of four
    // gives a clear bit, one of two a set bit, and (10 + 13) / 2 becomes 11.
    const struct {
        const char*           name;
        EGrFormat             format;
        std::vector<uint32_t> pixels;  // 2 x 2, or 2 x 1 when two
        uint32_t              expect;
    } cases[] = {
        {"equal alpha, plain mean", GR_FORMAT_ARGB8888,
         {Argb(0x80, 1, 0, 0), Argb(0x80, 2, 0, 0), Argb(0x80, 2, 0, 0), Argb(0x80, 2, 0, 0)}, Argb(0x80, 2, 0, 0)},
        {"alpha-weighted", GR_FORMAT_ARGB8888,
         {Argb(255, 200, 0, 0), Argb(255, 100, 0, 0), Argb(0, 50, 0, 0), Argb(0, 0, 0, 0)}, Argb(127, 150, 0, 0)},
        {"one nearly transparent pixel", GR_FORMAT_ARGB8888,
         {Argb(1, 9, 8, 7), Argb(0, 50, 50, 50), Argb(0, 60, 60, 60), Argb(0, 70, 70, 70)}, Argb(0, 9, 8, 7)},
        {"XRGB's X is alpha", GR_FORMAT_XRGB8888,
         {Argb(255, 200, 0, 0), Argb(255, 100, 0, 0), Argb(0, 50, 0, 0), Argb(0, 0, 0, 0)}, Argb(127, 150, 0, 0)},
        {"4-bit alpha mean", GR_FORMAT_ARGB4444, {0xF111, 0xF111, 0xF111, 0xE111}, 0xE111},
        {"one opaque of four", GR_FORMAT_ARGB1555, {0x8000 | 10 << 10, 31 << 10, 31 << 10, 31 << 10}, 10 << 10},
        {"two opaque of four", GR_FORMAT_ARGB1555, {0x8000 | 10, 0x8000 | 13, 31, 31}, 0x8000 | 11},
        {"opaque and transparent pair", GR_FORMAT_ARGB1555, {31, 0x8000 | 7}, 0x8000 | 7},
        {"565 green rounds up", GR_FORMAT_RGB565, {63 << 5, 62 << 5}, 63 << 5},
        {"555 writes bit 15 as 0", GR_FORMAT_RGB555, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0x7FFF},
        {"three bytes plain", GR_FORMAT_RGB888, {0x010203, 0x020304, 0x030405, 0x040506}, 0x030405},
        {"AL 88 weighted", GR_FORMAT_AL88, {0xFF64, 0xFF32, 0x0000, 0x0000}, 0x7F4B},
        {"AL 44 weighted", GR_FORMAT_AL44, {0xF8, 0xF4, 0x00, 0x00}, 0x76},
        {"one byte plain", GR_FORMAT_L8, {1, 2, 2, 2}, 2},
    };
    for (const auto& c : cases) {
        Coord2u dims = c.pixels.size() == 4 ? Coord2u{2, 2} : Coord2u{2, 1};
        EXPECT_EQ(c.expect, Shrink(c.format, c.pixels, dims)) << c.name;
    }
}

// One-bit alpha in 8-bit channels (the DXT1 set) and the plain mean of all
// four bytes (the DXTA and DXTL sets).
TEST(ImgMip, DxtGroupRulesGiveTheirValues) {
    // The 5s under alpha 0 expose a mean that lets them in: (30 + 60 + 91) / 3 truncates to 60,
    // while all four pixels would give (186 + 2) / 4 = 47.
    const uint32_t o1 = Argb(255, 30, 0, 0), o2 = Argb(255, 60, 0, 0), o3 = Argb(255, 91, 0, 0), t = Argb(0, 5, 5, 5);
    const struct {
        uint32_t px[4], expect;
    } opaque[] = {
        {{o1, o2, o3, t}, Argb(255, 60, 0, 0)},  // one transparent: mean of three
        {{o1, t, o3, t}, Argb(255, 60, 0, 0)},   // two: mean of two, (30 + 91) / 2
        {{t, t, o3, t}, Argb(0, 91, 0, 0)},      // three: transparent, the opaque colour
    };
    // The call needs its own parentheses, because the macro would otherwise split its arguments at
    // the comma in the template list.
    for (const auto& c : opaque)
        EXPECT_EQ(c.expect, (ImgMipCombine<IMG_MIP_ARGB_OPAQUE, 4>(c.px)));
    // One opaque pixel of two is enough for an opaque result, unlike one of four above.
    const uint32_t pair[2] = {t, o2};
    EXPECT_EQ(o2, (ImgMipCombine<IMG_MIP_ARGB_OPAQUE, 2>(pair)));
    // (255 + 255 + 2) / 4 = 128: this rule rounds alpha, where the weighted rule truncates the
    // same sum to 127.
    const uint32_t alphas[4] = {0, 0, 0xFF000000, 0xFF000000};
    EXPECT_EQ(0x80000000u, (ImgMipCombine<IMG_MIP_ARGB_PLAIN, 4>(alphas)));
    // Colours are scaled by 255 / alpha and stop at 255: red 200 x 255 / 136 = 375 is cut to 255.
    // Alpha 0 has no quotient, so that pixel comes back unchanged.
    EXPECT_EQ(Argb(255, 255, 255, 255), ImgMipUnpremultiply(Argb(255, 255, 255, 255)));
    EXPECT_EQ(Argb(136, 255, 127, 0), ImgMipUnpremultiply(Argb(136, 200, 68, 0)));  // 68 x 255 / 136 = 127.5
    EXPECT_EQ(Argb(0, 9, 9, 9), ImgMipUnpremultiply(Argb(0, 9, 9, 9)));
}

// Thin images take the one-sided filters, and a provided chain is kept.
TEST(ImgMip, ThinImagesAndProvidedLevels) {
    const Coord2u sizes[] = {{256, 1}, {1, 4}};
    for (const Coord2u& dims : sizes) {
        uint32_t levels = ImgCalcLevelCount(dims);
        // A level count of 0 asks for the whole chain, 256 down to 1 in nine levels for the first
        // size. The single MemFree at the end of the loop releases it.
        ImgBits bits = ImgMemAlloc(GR_FORMAT_L8, dims, 0, nullptr);
        std::vector<uint32_t> expect(dims.x * dims.y);
        for (uint32_t i = 0; i < dims.x * dims.y; ++i)
            bits[0][i] = (uint8_t)(expect[i] = i);
        // Marks the levels to be generated, so that a write to them can be told from no write.
        for (uint32_t l = 1; l < levels; ++l)
            memset(bits[l], 0xEE, ImgCalcFormatLevelSize(GR_FORMAT_L8, dims, l));
        // With as many levels provided as there are in the table, nothing is left to generate and
        // the marker must survive. A generated first byte would be (0 + 1 + 1) / 2 = 1.
        ImgMipGenerate(bits, GR_FORMAT_L8, dims, nullptr, levels, levels);
        EXPECT_EQ(0xEE, bits[1][0]);
        ImgMipGenerate(bits, GR_FORMAT_L8, dims, nullptr, 1, levels);
        for (uint32_t l = 1; l < levels; ++l) {
            // Halves in place: entry i is written after entries 2i and 2i + 1 are read, and later
            // steps read further on. Each level comes from the rounded one before it, not from
            // level 0: 0, 1, 2, 3 gives 1, 3 and then (1 + 3 + 1) / 2 = 2.
            for (size_t i = 0; i < expect.size() / 2; ++i)
                expect[i] = (expect[2 * i] + expect[2 * i + 1] + 1) / 2;
            expect.resize(expect.size() / 2);
            for (size_t i = 0; i < expect.size(); ++i)
                ASSERT_EQ(expect[i], bits[l][i]) << dims.x << "x" << dims.y << " level " << l;
        }
        MemFree(bits);
    }
    EXPECT_TRUE(ImgMipHasFilter(GR_FORMAT_ARGB8888));
    EXPECT_TRUE(ImgMipHasFilter(GR_FORMAT_DXT5));
    // The query answers false even for GR_FORMATS, whereas ImgMipGenerate stops on a format it
    // cannot shrink, as the child tests show.
    for (EGrFormat f : {GR_FORMAT_R32F, GR_FORMAT_P8, GR_FORMAT_VU88, GR_FORMAT_DXTN, GR_FORMATS})
        EXPECT_FALSE(ImgMipHasFilter(f)) << f;
}

namespace {

// Reference of one compressed set: decode every source block, average the
// 2 x 2 group of each destination pixel, encode each destination block.
void ReferenceDxtLevel(EGrFormat format, const uint8_t* source, Coord2u prev, uint8_t* dest) {
    uint32_t alphaEnc, colorMode;
    ImgDxtGetFormatCoding(format, &alphaEnc, &colorMode);
    // 16 pixels of 4 bits fill 8 bytes; the other sets use 16 bytes per block.
    uint32_t blockBytes = ImgFmtGetBitCount(format) == 4 ? 8 : 16;
    // Sides round up to whole blocks, and px keeps the full blocks, so its rows are bw x 4 pixels
    // wide even where the image is narrower.
    uint32_t bw = (prev.x + 3) / 4, bh = (prev.y + 3) / 4;
    std::vector<uint32_t> px(bw * 4 * bh * 4);
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            uint32_t block[16];
            // Premultiplied sets are decoded as plain colour too; the division by alpha follows as
            // a separate step, before any averaging.
            uint32_t decodeMode = colorMode == IMG_DXT_COLOR_NONE ? colorMode : IMG_DXT_COLOR_PLAIN;
            ImgDxtDecodeBlock(block, source + (by * bw + bx) * blockBytes, alphaEnc, decodeMode);
            for (uint32_t k = 0; k < 16; ++k) {
                uint32_t p = block[k];
                if (colorMode == IMG_DXT_COLOR_PREMULT)
                    p = ImgMipUnpremultiply(p);
                // With bw = 2, pixel 6 of block (1, 1) is row 5, column 6, so index 5 x 8 + 6 =
                // 46.
                px[(by * 4 + k / 4) * bw * 4 + bx * 4 + k % 4] = p;
            }
        }
    }
    // There is no clamp to 1, so both sides must be even and at least 2; a side of 1 would give 0
    // and write no block.
    Coord2u next = {prev.x / 2, prev.y / 2};
    uint32_t nbw = (next.x + 3) / 4;
    for (uint32_t Y = 0; Y < next.y; Y += 4) {
        for (uint32_t X = 0; X < next.x; X += 4) {
            uint32_t out[16];
            for (uint32_t k = 0; k < 16; ++k) {
                // Pixels outside the next level repeat the block's top-left part.
                uint32_t x = k % 4, y = k / 4;
                // For a next level 2 wide, columns 0 1 2 3 read 0 1 0 1. The padding pixels take
                // part in the block's encoding, so they must match for the bytes to match.
                uint32_t sx = X + x < next.x ? X + x : X + x % 2, sy = Y + y < next.y ? Y + y : Y + y % 2;
                const uint32_t* row0 = &px[(2 * sy) * bw * 4 + 2 * sx];
                const uint32_t* row1 = row0 + bw * 4;
                uint32_t group[4] = {row0[0], row0[1], row1[0], row1[1]};
                // A group counts as equal when its four alphas agree; opaque counts the pixels
                // whose alpha is not 0.
                uint32_t sumA = 0, opaque = 0, c[4] = {};
                bool equal = true;
                for (uint32_t i = 0; i < 4; ++i) {
                    uint32_t a = group[i] >> 24;
                    sumA += a, opaque += a != 0, equal = equal && a == group[0] >> 24;
                }
                for (uint32_t ch = 0; ch < 3; ++ch) {
                    // Three sums per channel: s of all values, w weighted by alpha, o over pixels
                    // with nonzero alpha.
                    uint32_t s = 0, w = 0, o = 0;
                    for (uint32_t i = 0; i < 4; ++i) {
                        uint32_t v = (group[i] >> (8 * ch)) & 0xff, a = group[i] >> 24;
                        s += v, w += v * a, o += a ? v : 0;
                    }
                    // No branch divides by 0: DXT1 divides by opaque only when it is 1 to 3, and
                    // four zero alphas are equal, so w / sumA is reached with sumA above 0.
                    if (format == GR_FORMAT_DXT1)
                        c[ch] = opaque == 0 || opaque == 4 ? (s + 2) / 4 : o / opaque;
                    else if (format == GR_FORMAT_DXTA || format == GR_FORMAT_DXTL || equal)
                        c[ch] = (s + 2) / 4;
                    else
                        c[ch] = w / sumA;
                }
                // For alphas 255, 255, 0, 0, DXT1 gives 255 since two are opaque, DXTA and DXTL
                // give 512 / 4 = 128, and the weighted sets 510 / 4 = 127.
                if (format == GR_FORMAT_DXT1)
                    c[3] = opaque == 0 || opaque == 4 ? group[0] >> 24 : opaque >= 2 ? 255 : 0;
                else if (format == GR_FORMAT_DXTA || format == GR_FORMAT_DXTL)
                    c[3] = (sumA + 2) / 4;
                else
                    c[3] = equal ? group[0] >> 24 : sumA / 4;
                out[k] = c[3] << 24 | c[2] << 16 | c[1] << 8 | c[0];
            }
            uint32_t words[4], count;
            ImgDxtEncodeBlock(words, &count, out, alphaEnc, colorMode == IMG_DXT_COLOR_SCALED ? 0 : colorMode);
            // The encoder reports its output in 32-bit words, hence the factor of 4.
            memcpy(dest + ((Y / 4) * nbw + X / 4) * blockBytes, words, count * 4);
        }
    }
}

}  // namespace

TEST(ImgMip, CompressedSetsEqualDecodeRuleEncode) {
    const EGrFormat formats[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT4,
                                 GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL};
    // 4 x 4 shrinks to 2 x 2, less than one block, and 4 x 16 to 2 x 8, two blocks that are
    // partial in width alone.
    const Coord2u sizes[] = {{16, 16}, {8, 8}, {4, 4}, {4, 16}};
    // The standard fixes the output of mt19937, so seed 3 gives the same blocks on each run. The
    // generator lives outside the loops, so the cases draw different bytes.
    std::mt19937 rng(3);
    for (EGrFormat format : formats) {
        for (const Coord2u& dims : sizes) {
            ImgBits bits = ImgMemAlloc(format, dims, 2, nullptr);
            uint32_t bytes0 = ImgCalcFormatLevelSize(format, dims, 0);
            uint32_t bytes1 = ImgCalcFormatLevelSize(format, dims, 1);
            // Random endpoints come in both orders, which in DXT1 chooses between four colours and
            // three plus transparent.
            for (uint32_t i = 0; i < bytes0; ++i)
                bits[0][i] = (uint8_t)rng();
            ImgMipGenerate(bits, format, dims, nullptr, 1, 2);
            std::vector<uint8_t> expect(bytes1);
            ReferenceDxtLevel(format, bits[0], dims, expect.data());
            // Compares encoded bytes, so a block that merely decodes to similar pixels does not
            // pass.
            EXPECT_EQ(0, memcmp(expect.data(), bits[1], bytes1)) << ImgFmtGetName(format) << " " << dims.x << "x"
                                                                  << dims.y;
            MemFree(bits);
        }
    }
}

TEST(ImgMip, PitchedLevelsKeepTheirRowGaps) {
    // A 4 x 4 ARGB image inside rows of 8 pixels; level 1 inside rows of 8 too.
    std::vector<uint32_t> level0(8 * 4, 0xDEADBEEF), level1(8 * 2, 0xDEADBEEF);
    // Red runs from 0 to 60 in steps of 4; columns 4 to 7 keep the filler.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            level0[y * 8 + x] = Argb(255, 4 * (y * 4 + x), 0, 0);
    ImgLevel table[2] = {(uint8_t*)level0.data(), (uint8_t*)level1.data()};
    // Pitches count bytes, one per level: 8 pixels x 4 bytes.
    const uint32_t pitches[2] = {32, 32};
    ImgMipGenerate(table, GR_FORMAT_ARGB8888, Coord2u{4, 4}, pitches, 1, 2);
    EXPECT_EQ(Argb(255, 10, 0, 0), level1[0]);  // (0 + 4 + 16 + 20 + 2) / 4
    // Index 9 is row 1, column 1 at 8 pixels per row; with tight rows it would be index 3.
    EXPECT_EQ(Argb(255, 50, 0, 0), level1[9]);  // (40 + 44 + 56 + 60 + 2) / 4
    // The first pixel past the two that level 1 has in its row, so still filler.
    EXPECT_EQ(0xDEADBEEFu, level1[2]);
}

// gtest skips DISABLED_ tests unless told to run them; MisuseStopsWithItsRule names this one and
// the three below.
TEST(ImgMipChild, DISABLED_NoFilter) {
    uint8_t level[64] = {};
    ImgLevel table[2] = {level, level + 32};
    ImgMipGenerate(table, GR_FORMAT_DXTN, Coord2u{4, 4}, nullptr, 1, 2);
}
TEST(ImgMipChild, DISABLED_NothingProvided) {
    uint8_t level[64] = {};
    ImgLevel table[2] = {level, level + 32};
    ImgMipGenerate(table, GR_FORMAT_L8, Coord2u{4, 4}, nullptr, 0, 2);
}
TEST(ImgMipChild, DISABLED_OddSide) {
    // Three levels are needed to reach the rule: the step from 6 to 3 starts from an even side,
    // and the next starts from 3, which is neither even nor 1.
    ImgBits bits = ImgMemAlloc(GR_FORMAT_L8, Coord2u{6, 6}, 3, nullptr);
    ImgMipGenerate(bits, GR_FORMAT_L8, Coord2u{6, 6}, nullptr, 1, 3);
}
// P8 has no filter either, but the stop must come from the palette rule, not from the one that
// DXTN meets.
TEST(ImgMipChild, DISABLED_Paletted) {
    uint8_t level[64] = {};
    ImgLevel table[2] = {level, level + 32};
    ImgMipGenerate(table, GR_FORMAT_P8, Coord2u{4, 4}, nullptr, 1, 2);
}

TEST(ImgMipMisuse, MisuseStopsWithItsRule) {
    // Pairs a child test with text expected from its failed condition, so stopping on a different
    // rule does not count. A renamed child test must be renamed here too.
    const TestAssertCase cases[] = {
        {"ImgMipChild.DISABLED_NoFilter", "shrink"},
        {"ImgMipChild.DISABLED_NothingProvided", "levelsProvided"},
        {"ImgMipChild.DISABLED_OddSide", "(prev.x == 1) || !(prev.x & 1)"},
        {"ImgMipChild.DISABLED_Paletted", "IMG_FMT_PALETTED"},
    };
    TestExpectAssertions(cases);
}
