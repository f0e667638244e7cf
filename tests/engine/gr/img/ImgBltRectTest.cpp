// Rectangle blit with mip upkeep: which levels come from the source and which
// are rebuilt, clipping, and agreement with "blit level 0, regenerate".
#include <gtest/gtest.h>

#include "TestChild.h"
#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

// A source colour planted in the lower source levels. Finding it in the destination shows that the
// pixel came from the source's own level; a rebuilt pixel is computed from the random level above
// it.
const uint32_t MARKER = 0xFF00FF00;

// Owns one ImgMemAlloc block that holds the whole mip chain. Copying is deleted because two
// destructors would otherwise free the same block.
struct Image {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    ImgBits   bits;
    Image(EGrFormat f, Coord2u d) : format(f), dims(d), levels(ImgCalcLevelCount(d)) {
        bits = ImgMemAlloc(f, d, levels, nullptr);
    }
    ~Image() { MemFree(bits); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    uint32_t Bytes(uint32_t l) const { return ImgCalcFormatLevelSize(format, dims, l); }
    // Sides shrink by shifting and stop at 1. For 16 x 32 at level 5, 16 >> 5 is 0 and is raised
    // to 1, so the level is 1 x 1.
    Coord2u Dims(uint32_t l) const {
        Coord2u d = {dims.x >> l, dims.y >> l};
        return Coord2u{d.x ? d.x : 1, d.y ? d.y : 1};
    }
    // Valid for 32-bit formats only, with rows packed to the width of the level. The method is
    // const but still hands out a writable pixel, since constness covers the table pointer and not
    // the memory behind it.
    uint32_t& Px(uint32_t l, uint32_t x, uint32_t y) const { return ((uint32_t*)bits[l])[y * Dims(l).x + x]; }
    // Fills each level independently, so the levels do not match one another until Regenerate
    // runs. The fixed seed makes a failure repeatable.
    void Random(uint32_t seed) {
        std::mt19937 rng(seed);
        for (uint32_t l = 0; l < levels; ++l)
            for (uint32_t i = 0; i < Bytes(l); ++i)
                bits[l][i] = (uint8_t)rng();
    }
    // Overwrites level 1 and below from level 0, which stays as it is.
    void Regenerate() { ImgMipGenerate(bits, format, dims, nullptr, 1, levels); }
    void Fill(uint32_t l, uint32_t argb) {
        for (uint32_t i = 0; i < Dims(l).x * Dims(l).y; ++i)
            ((uint32_t*)bits[l])[i] = argb;
    }
    std::vector<uint8_t> Copy(uint32_t l) const { return std::vector<uint8_t>(bits[l], bits[l] + Bytes(l)); }
};

// The 1 x 1 result of shrinking the 2 x 2 pixels at (2x, 2y) of `above`.
uint32_t ShrunkPixel(const Image& img, uint32_t level, uint32_t x, uint32_t y) {
    // Needs level >= 1 and a level above that is at least 2 x 2, because it reads both columns and
    // both rows. Pixel (1, 0) reads (2, 0), (3, 0), (2, 1) and (3, 1).
    uint32_t in[4] = {img.Px(level - 1, 2 * x, 2 * y), img.Px(level - 1, 2 * x + 1, 2 * y),
                      img.Px(level - 1, 2 * x, 2 * y + 1), img.Px(level - 1, 2 * x + 1, 2 * y + 1)};
    uint32_t out = 0;
    // A hand-built two-level chain: the four pixels are level 0 and `out` receives level 1.
    // Running the real filter gives the expectation the same rounding as the blit's own rebuild.
    ImgLevel table[2] = {(uint8_t*)in, (uint8_t*)&out};
    ImgMipGenerate(table, GR_FORMAT_ARGB8888, Coord2u{2, 2}, nullptr, 1, 2);
    return out;
}

// Serves same-format blits, which take a single pass. Conversions that go through an intermediate
// format must call ImgBltRect directly, as the pass check here would fail.
void Blt(const Image& dest, Coord2u pos, const Image& source, ImgRect rect, uint32_t levels) {
    uint32_t passes = 0;
    ImgBltRect(dest.bits, nullptr, dest.format, pos, dest.dims, nullptr, source.bits, nullptr, source.format, rect,
               source.dims, nullptr, levels, 0, &passes);
    EXPECT_EQ(1u, passes);
}

}  // namespace

// (0, 0)-(4, 4) to (2, 2) of 8 x 8: levels 0 and 1 direct, level 2 and below
// rebuilt, since at level 2 the destination starts half a pixel in.
TEST(ImgBltRect, HalfPixelPhaseStopsDirectConversion) {
    Image source(GR_FORMAT_ARGB8888, Coord2u{4, 4}), dest(GR_FORMAT_ARGB8888, Coord2u{8, 8});
    source.Random(1);
    dest.Random(2);
    // Level 0 stays random while the lower source levels become the marker, so copied and rebuilt
    // pixels can be told apart.
    for (uint32_t l = 1; l < source.levels; ++l)
        source.Fill(l, MARKER);
    Blt(dest, Coord2u{2, 2}, source, ImgRect{0, 0, 4, 4}, dest.levels);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(source.Px(0, x, y), dest.Px(0, x + 2, y + 2));
    // The destination rectangle (2, 2)-(6, 6) halves to (1, 1)-(3, 3), whole pixels on both sides,
    // so these four come straight from source level 1.
    for (uint32_t y = 1; y < 3; ++y)
        for (uint32_t x = 1; x < 3; ++x)
            EXPECT_EQ(MARKER, dest.Px(1, x, y));
    // At level 2 the rectangle spans 0.5 to 1.5 on both axes and touches all four pixels, so the
    // whole level must be rebuilt. The expectation reads the destination after the blit, so it
    // includes the marker pixels of level 1.
    for (uint32_t l = 2; l < 4; ++l)
        for (uint32_t y = 0; y < dest.Dims(l).y; ++y)
            for (uint32_t x = 0; x < dest.Dims(l).x; ++x)
                EXPECT_EQ(ShrunkPixel(dest, l, x, y), dest.Px(l, x, y)) << l;
}

// (1, 0)-(5, 4) to (1, 0): at level 1 both start at 0.5; column 1 comes from
// the source, columns 0 and 2 are rebuilt, column 3 is left alone.
TEST(ImgBltRect, PartlyCoveredBordersAreRebuilt) {
    Image source(GR_FORMAT_ARGB8888, Coord2u{8, 8}), dest(GR_FORMAT_ARGB8888, Coord2u{8, 8});
    source.Random(3);
    dest.Random(4);
    for (uint32_t l = 1; l < source.levels; ++l)
        source.Fill(l, MARKER);
    // Taken before the blit, which writes in place, to recognise pixels that must keep their old
    // value.
    std::vector<uint8_t> before = dest.Copy(1);
    Blt(dest, Coord2u{1, 0}, source, ImgRect{1, 0, 5, 4}, dest.levels);
    for (uint32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(MARKER, dest.Px(1, 1, y));
        // Column 0 shrinks level 0 columns 0 and 1, of which only column 1 was written; column 2
        // is likewise half covered by column 4.
        EXPECT_EQ(ShrunkPixel(dest, 1, 0, y), dest.Px(1, 0, y));
        EXPECT_EQ(ShrunkPixel(dest, 1, 2, y), dest.Px(1, 2, y));
        // Column 3 covers level 0 columns 6 and 7, beyond the rectangle's right edge at 5.
        EXPECT_EQ(((uint32_t*)before.data())[y * 4 + 3], dest.Px(1, 3, y));
    }
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(((uint32_t*)before.data())[2 * 4 + x], dest.Px(1, x, 2)) << "row 2 untouched";
    // At level 2 the rectangle spans 0.25 to 1.25 in x, so both pixels of row 0 are partly covered
    // and rebuilt.
    EXPECT_EQ(ShrunkPixel(dest, 2, 0, 0), dest.Px(2, 0, 0));
    EXPECT_EQ(ShrunkPixel(dest, 2, 1, 0), dest.Px(2, 1, 0));
}

TEST(ImgBltRect, RectangleIsClippedToTheDestination) {
    Image source(GR_FORMAT_ARGB8888, Coord2u{8, 8}), dest(GR_FORMAT_ARGB8888, Coord2u{8, 8});
    source.Random(5);
    dest.Random(6);
    std::vector<uint8_t> before = dest.Copy(0);
    // Placed at x = 4, the 8 wide rectangle would reach x = 12; only its left four columns fit.
    Blt(dest, Coord2u{4, 0}, source, ImgRect{0, 0, 8, 4}, 1);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Pixel (5, 1) expects source (1, 1), while (3, 1) lies left of the rectangle and
            // keeps its old value.
            uint32_t expect = x >= 4 && y < 4 ? source.Px(0, x - 4, y) : ((uint32_t*)before.data())[y * 8 + x];
            EXPECT_EQ(expect, dest.Px(0, x, y)) << x << "," << y;
        }
    }
}

// DXT positions 4 apart: level 0 is converted, level 1 and below rebuilt; a
// single level rebuilds nothing.
TEST(ImgBltRect, BlockPhaseAndSingleLevel) {
    Image source(GR_FORMAT_DXT1, Coord2u{16, 16}), dest(GR_FORMAT_DXT1, Coord2u{16, 16});
    source.Random(7);
    dest.Random(8);
    // Makes the chain consistent outside the rectangle too, so that the last check can compare
    // whole levels with a full regeneration.
    dest.Regenerate();
    Image marked(GR_FORMAT_DXT1, Coord2u{16, 16});
    marked.Random(9);
    // A wrong direct copy of a lower level would leave these bytes in the destination.
    for (uint32_t l = 1; l < marked.levels; ++l)
        memset(marked.bits[l], 0xAB, marked.Bytes(l));

    std::vector<uint8_t> level1 = dest.Copy(1);
    // With one level, level 0 changes but level 1 keeps its bytes, although it no longer matches.
    Blt(dest, Coord2u{0, 0}, marked, ImgRect{4, 0, 12, 8}, 1);
    EXPECT_EQ(level1, dest.Copy(1));

    Blt(dest, Coord2u{0, 0}, marked, ImgRect{4, 0, 12, 8}, dest.levels);
    // A DXT1 block takes 8 bytes, so a row of four blocks is 32. Source x = 4 is the second block,
    // hence offset 8, and the 8 pixel width is two blocks or 16 bytes.
    for (uint32_t row = 0; row < 2; ++row)
        EXPECT_EQ(0, memcmp(dest.bits[0] + row * 32, marked.bits[0] + row * 32 + 8, 16));
    Image expect(GR_FORMAT_DXT1, Coord2u{16, 16});
    memcpy(expect.bits[0], dest.bits[0], dest.Bytes(0));
    expect.Regenerate();
    for (uint32_t l = 1; l < dest.levels; ++l)
        EXPECT_EQ(expect.Copy(l), dest.Copy(l)) << l;
    (void)source;
}

// With both chains made by the mip filter, the result is that of blitting
// level 0 and regenerating every level below.
TEST(ImgBltRect, RandomRectanglesEqualBlitThenRegenerate) {
    // One seeded generator drives both the rectangles and the image contents, so the trials repeat
    // from run to run. Adding a draw changes all trials after it.
    std::mt19937 rng(11);
    for (EGrFormat format : {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, GR_FORMAT_DXT1, GR_FORMAT_DXT5}) {
        uint32_t block = ImgFmtGetBlockSize(format).x;
        for (uint32_t trial = 0; trial < 40; ++trial) {
            Image source(format, Coord2u{32, 16}), dest(format, Coord2u{16, 32});
            source.Random(rng());
            dest.Random(rng());
            // The equality holds only if the source's lower levels are what the filter makes of
            // its level 0.
            source.Regenerate();
            dest.Regenerate();
            uint32_t w = block * (1 + rng() % (16 / block)), h = block * (1 + rng() % (16 / block));
            // Keeps the rectangle inside the source: for w = 12 and 4 pixel blocks, sx has (32 -
            // 12) / 4 + 1 = 6 choices, 0 to 20.
            uint32_t sx = block * (rng() % ((32 - w) / block + 1)), sy = block * (rng() % ((16 - h) / block + 1));
            // The position may let the rectangle hang over the right or bottom edge. With dx = 12
            // and w = 8, cw becomes 4.
            uint32_t dx = block * (rng() % (16 / block)), dy = block * (rng() % (32 / block));
            uint32_t cw = w < 16 - dx ? w : 16 - dx, ch = h < 32 - dy ? h : 32 - dy;

            Image expect(format, dest.dims);
            for (uint32_t l = 0; l < dest.levels; ++l)
                memcpy(expect.bits[l], dest.bits[l], dest.Bytes(l));
            uint32_t bytesPerBlock = ImgFmtGetBitCount(format) * block * block / 8;
            for (uint32_t row = 0; row < ch / block; ++row) {
                // Offsets count blocks, 16 / block per destination row and 32 / block per source
                // row. With 4 pixel blocks, dy = 8 and dx = 4 give block 2 * 4 + 1 = 9 for row 0.
                memcpy(expect.bits[0] + ((dy / block + row) * (16 / block) + dx / block) * bytesPerBlock,
                       source.bits[0] + ((sy / block + row) * (32 / block) + sx / block) * bytesPerBlock,
                       cw / block * bytesPerBlock);
            }
            expect.Regenerate();

            Blt(dest, Coord2u{dx, dy}, source, ImgRect{sx, sy, sx + w, sy + h}, dest.levels);
            for (uint32_t l = 0; l < dest.levels; ++l) {
                ASSERT_EQ(expect.Copy(l), dest.Copy(l)) << ImgFmtGetName(format) << " level " << l << " rect "
                                                        << sx << "," << sy << " " << w << "x" << h << " at " << dx
                                                        << "," << dy;
            }
        }
    }
}

// A conversion through ARGB 8888 reports two passes and still rebuilds.
TEST(ImgBltRect, TwoPassConversionKeepsTheChain) {
    Image source(GR_FORMAT_RGB565, Coord2u{8, 8}), dest(GR_FORMAT_DXT5, Coord2u{16, 16});
    source.Random(12);
    dest.Random(13);
    uint32_t passes = 0;
    ImgBltRect(dest.bits, nullptr, dest.format, Coord2u{4, 4}, dest.dims, nullptr, source.bits, nullptr,
               source.format, ImgRect{0, 0, 8, 8}, source.dims, nullptr, dest.levels, 0, &passes);
    EXPECT_EQ(2u, passes);
    Image expect(GR_FORMAT_DXT5, dest.dims);
    memcpy(expect.bits[0], dest.bits[0], dest.Bytes(0));
    // Level 1 is taken as the blit left it, so the check covers the rebuild from level 2 down.
    // Those levels are one block each and lie under the rectangle, so no random bytes may remain
    // in them.
    memcpy(expect.bits[1], dest.bits[1], dest.Bytes(1));
    ImgMipGenerate(expect.bits, expect.format, expect.dims, nullptr, 2, expect.levels);
    for (uint32_t l = 2; l < dest.levels; ++l)
        EXPECT_EQ(expect.Copy(l), dest.Copy(l)) << l;
}

// Chains longer than twelve levels are served like any other.
TEST(ImgBltRect, LongChainsAreAccepted) {
    Image source(GR_FORMAT_A8, Coord2u{4, 4}), dest(GR_FORMAT_A8, Coord2u{8192, 1});
    memset(source.bits[0], 0x40, 16);
    memset(dest.bits[0], 0, dest.Bytes(0));
    dest.Regenerate();
    // Must hold before bits[13] is read below.
    ASSERT_EQ(14u, dest.levels);
    ImgBltRect(dest.bits, nullptr, dest.format, Coord2u{4096, 0}, dest.dims, nullptr, source.bits, nullptr,
               source.format, ImgRect{0, 0, 4, 1}, source.dims, nullptr, dest.levels, 0, nullptr);
    EXPECT_EQ(0x40, dest.bits[0][4099]);
    // The written pixels 4096 to 4099 shrink to the single pixel 4096 / 4 = 1024 at level 2 and
    // keep their value.
    EXPECT_EQ(0x40, dest.bits[2][1024]);
    EXPECT_EQ(0x01, dest.bits[13][0]);  // halved with rounding up at every level
}

// The DISABLED_ prefix keeps these tests out of a normal run. Each breaks one rule of ImgBltRect;
// here x0 equals x1, so the width is 0.
TEST(ImgBltRectChild, DISABLED_EmptyRectangle) {
    Image source(GR_FORMAT_ARGB8888, Coord2u{4, 4}), dest(GR_FORMAT_ARGB8888, Coord2u{4, 4});
    Blt(dest, Coord2u{0, 0}, source, ImgRect{2, 0, 2, 4}, 1);
}
TEST(ImgBltRectChild, DISABLED_SideNotPowerOfTwo) {
    Image source(GR_FORMAT_ARGB8888, Coord2u{4, 4}), dest(GR_FORMAT_ARGB8888, Coord2u{6, 4});
    Blt(dest, Coord2u{0, 0}, source, ImgRect{0, 0, 4, 4}, 1);
}
TEST(ImgBltRectChild, DISABLED_UnalignedBlockEdge) {
    Image source(GR_FORMAT_DXT1, Coord2u{8, 8}), dest(GR_FORMAT_DXT1, Coord2u{8, 8});
    // Destination x = 2 falls inside a 4 pixel block.
    Blt(dest, Coord2u{2, 0}, source, ImgRect{0, 0, 4, 4}, 1);
}

TEST(ImgBltRectMisuse, MisuseStopsWithItsRule) {
    // Pairs a test's full name with text expected from its assertion. Renaming a child test or
    // rewording the checked condition means changing the row here too.
    const TestAssertCase cases[] = {
        {"ImgBltRectChild.DISABLED_EmptyRectangle", "Assertion: level"},
        {"ImgBltRectChild.DISABLED_SideNotPowerOfTwo", "MathIsPow2(destDims.x)"},
        {"ImgBltRectChild.DISABLED_UnalignedBlockEdge", "!(destRect.x0 & dg.maskX)"},
    };
    TestExpectAssertions(cases);
}
