// Pixel format tables, masks and one-pixel conversion.
#include <gtest/gtest.h>

#include "engine/gr/img/Img.h"

TEST(ImgFmt, ClassFlagsFollowTheirRules) {
    for (uint32_t f = 0; f < GR_FORMATS; ++f) {
        uint32_t flags = ImgFmtClassify((EGrFormat)f);
        // Flags may use only the low 11 bits.
        EXPECT_EQ(0u, flags & ~0x7FFu) << f;
        // The general alpha flag must come with exactly one of the two kinds, and without it
        // neither may be set.
        uint32_t kinds = !!(flags & IMG_FMT_ALPHA_1BIT) + !!(flags & IMG_FMT_ALPHA_MULTIBIT);
        EXPECT_EQ((flags & IMG_FMT_ALPHA) ? 1u : 0u, kinds) << f;
        Coord2u block = ImgFmtGetBlockSize((EGrFormat)f);
        // Compressed formats work in 4 x 4 blocks; for the others a block is one pixel.
        uint32_t side = (flags & IMG_FMT_COMPRESSED) ? 4 : 1;
        EXPECT_EQ(side, block.x) << f;
        EXPECT_EQ(side, block.y) << f;
    }
    // The numeric values are pinned, so renumbering a flag fails here even if the rules above
    // still hold.
    EXPECT_EQ(0xb2u, ImgFmtClassify(GR_FORMAT_ARGB8888));
    EXPECT_EQ(0x78u, ImgFmtClassify(GR_FORMAT_P8));
    EXPECT_EQ(0x201u, ImgFmtClassify(GR_FORMAT_DXTN));
    EXPECT_EQ(8u, ImgFmtGetAlphaBits(GR_FORMAT_XRGB8888));
    EXPECT_EQ(1u, ImgFmtGetAlphaBits(GR_FORMAT_P8));
    EXPECT_EQ(4u, ImgFmtGetBitCount(GR_FORMAT_DXT1));
    EXPECT_EQ(24u, ImgFmtGetBitCount(GR_FORMAT_RGB888));
    EXPECT_STREQ(L"ARGB 8888", ImgFmtGetName(GR_FORMAT_ARGB8888));
    EXPECT_STREQ(L"DXTN", ImgFmtGetName(GR_FORMAT_DXTN));
}

// Masks are listed blue, green, red, alpha. Luminance is kept in the red mask, and in AL8 the same
// byte serves as red and alpha. Float, paletted and compressed formats have no masks and give
// zeros.
TEST(ImgFmt, MasksOfPackedFormats) {
    struct Case {
        EGrFormat   format;
        ImgFmtMasks masks;
    } cases[] = {
        {GR_FORMAT_RGB565, {0x1f, 0x7e0, 0xf800, 0}},
        {GR_FORMAT_ARGB1555, {0x1f, 0x3e0, 0x7c00, 0x8000}},
        {GR_FORMAT_AL44, {0, 0, 0xf, 0xf0}},
        {GR_FORMAT_AL8, {0, 0, 0xff, 0xff}},
        {GR_FORMAT_VU88, {0, 0xff00, 0xff, 0}},
        {GR_FORMAT_ARGB8888, {0xff, 0xff00, 0xff0000, 0xff000000}},
        {GR_FORMAT_R32F, {0, 0, 0, 0}},
        {GR_FORMAT_P8, {0, 0, 0, 0}},
        {GR_FORMAT_DXT5, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ImgFmtMasks m = ImgFmtGetMasks(c.format);
        EXPECT_EQ(c.masks.blue, m.blue) << c.format;
        EXPECT_EQ(c.masks.green, m.green) << c.format;
        EXPECT_EQ(c.masks.red, m.red) << c.format;
        EXPECT_EQ(c.masks.alpha, m.alpha) << c.format;
    }
}

// GR_FORMATS stands for no match. The luminance flag picks the family: a lone red mask of 0xff is
// L8 with the flag and nothing without it. The masks of VU88 are refused both ways, so that format
// cannot be found from its masks.
TEST(ImgFmt, FormatFromMasksTakesTheFirstMatchOfTheFamily) {
    struct Case {
        ImgFmtMasks masks;
        bool        luminance;
        EGrFormat   expected;
    } cases[] = {
        {{0xff, 0xff00, 0xff0000, 0}, false, GR_FORMAT_XRGB8888},
        {{0xff, 0xff00, 0xff0000, 0xff000000}, false, GR_FORMAT_ARGB8888},
        {{0, 0, 0xff, 0xff}, true, GR_FORMAT_AL8},
        {{0, 0, 0xff, 0}, true, GR_FORMAT_L8},
        {{0, 0, 0xff, 0}, false, GR_FORMATS},
        {{0, 0, 0, 0xff}, false, GR_FORMAT_A8},
        {{0, 0xff00, 0xff, 0}, false, GR_FORMATS},
        {{0, 0xff00, 0xff, 0}, true, GR_FORMATS},
        {{0x1f, 0x7e0, 0xf800, 0}, false, GR_FORMAT_RGB565},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ImgFmtFromMasks(c.masks, c.luminance)) << c.masks.red << " " << c.luminance;
}

// Green 0x7F becomes 8 in ARGB4444, not the truncated 7, but alpha 0x7F becomes 0 in ARGB1555,
// where the bit is set from 0x80 up. Narrow channels widen to the full range: 4-bit 0xA gives
// 0xAA. A source without alpha reads as opaque, and A8 gives white. Luminance of 0x10, 0x20, 0x30
// is 0x20, which the usual weighted luma (about 0x1D) would not give.
TEST(ImgFmt, ConvertPixel) {
    struct Case {
        EGrFormat dest;
        EGrFormat source;
        uint32_t  value;
        uint32_t  expected;
    } cases[] = {
        {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0x80FF7F00, 0x8F80},
        {GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0xFF102030, 0x20},
        {GR_FORMAT_ARGB8888, GR_FORMAT_L8, 0x40, 0xFF404040},
        {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 0xFFFF, 0xFFFFFFFF},
        {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 0, 0xFF000000},
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x7F000000, 0x0000},
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x80000000, 0x8000},
        {GR_FORMAT_RGB565, GR_FORMAT_A8, 0x12, 0xFFFF},
        {GR_FORMAT_ARGB8888, GR_FORMAT_AL8, 0x40, 0x40404040},
        {GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0x80030609, 0x8006},
        {GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0xFF123456, 0x123456},
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB4444, 0xF0A5, 0xFF00AA55},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ImgFmtConvertPixel(c.dest, c.source, c.value)) << c.dest << " from " << c.source;
}
