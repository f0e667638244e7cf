// Blend kernels of the uncompressed formats and the XRGB 8888 unpack.
#include <gtest/gtest.h>

#include "engine/gr/img/ImgBlt.h"

#include <cstring>

// Runs single pixels through registered blend kernels, then short paletted runs through ImgBlt,
// and last one pixel through the plain XRGB unpack. The first test is a table: a kernel is looked
// up by destination format, source format and flags, blends one pixel in place, and the result is
// compared with exact bits. The paletted test goes through ImgBlt because its results depend on
// the palettes passed with the call.
TEST(ImgBltBlend, OnePixelCases) {
    // The expected values follow from source alpha rounded to a level of 0 to 15. Alpha 0x80 gives
    // level 8, so red is 255 x 8 / 15 = 136 (0x88) and the blue beneath keeps 255 x 7 / 15 = 119
    // (0x77). Alpha 8 rounds to level 0 and 247 to level 15. Result alpha is the larger of the
    // two, not a mix.
    static const struct {
        const char* what;
        EGrFormat dest, source;
        uint32_t source_, dest_, expect;
    } cases[] = {
        {"half red over blue", GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x80FF0000, 0xFF0000FF, 0xFF880077},
        {"transparent source", GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x00123456, 0x40ABCDEF, 0x40ABCDEF},
        {"opaque source", GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0xFF123456, 0x40ABCDEF, 0xFF123456},
        {"alpha 8 only raises alpha", GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x08FFFFFF, 0x00000000, 0x08000000},
        {"alpha 247 replaces colour", GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0xF7123456, 0xFFABCDEF, 0xFF123456},
        {"XRGB fourth byte is alpha", GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 0x00FFFFFF, 0x12345678, 0x12345678},
        {"ARGB into XRGB", GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, 0x80FF0000, 0xFF0000FF, 0xFF880077},
        {"ARGB 4444 level 8", GR_FORMAT_ARGB4444, GR_FORMAT_ARGB4444, 0x8F00, 0xF00F, 0xF807},
        {"ARGB into ARGB 4444", GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0x80FF0000, 0xF00F, 0xF807},
        {"ARGB 1555 clear source", GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, 0x7FFF, 0x1234, 0x1234},
        {"ARGB 1555 opaque source", GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, 0x8000, 0x1234, 0x8000},
        {"ARGB into ARGB 1555", GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x80FFFFFF, 0x0000, 0xC631},
        {"ARGB into RGB 888", GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0x80FF0000, 0x0000FF, 0x880077},
        {"ARGB into RGB 565", GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0x80FF0000, 0x001F, 0x880F},
        {"ARGB into RGB 555", GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, 0x80FF0000, 0x801F, 0x440F},
        {"AL 88 grey stays exact", GR_FORMAT_AL88, GR_FORMAT_AL88, 0x80FF, 0x00FF, 0x80FF},
        {"ARGB into AL 88", GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0xFF808080, 0x20FF, 0xFF80},
        {"AL 44", GR_FORMAT_AL44, GR_FORMAT_AL44, 0x8F, 0x20, 0x88},
        {"ARGB into AL 44", GR_FORMAT_AL44, GR_FORMAT_ARGB8888, 0x80FFFFFF, 0x20, 0x88},
        {"AL 8", GR_FORMAT_AL8, GR_FORMAT_AL8, 0xFF, 0x10, 0xFF},
        {"ARGB into AL 8", GR_FORMAT_AL8, GR_FORMAT_ARGB8888, 0x00FFFFFF, 0x10, 0x10},
        {"ARGB into L 8", GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0x80FFFFFF, 0x00, 0x88},
        {"A 8 keeps the larger", GR_FORMAT_A8, GR_FORMAT_A8, 0x30, 0x40, 0x40},
        {"ARGB into A 8", GR_FORMAT_A8, GR_FORMAT_ARGB8888, 0x80000000, 0x40, 0x80},
    };
    for (const auto& c : cases) {
        uint8_t src[4], dst[4];
        memcpy(src, &c.source_, 4);
        memcpy(dst, &c.dest_, 4);
        CImgBlitter* blitter = ImgBltFind(c.dest, c.source, GR_BLT_BLEND);
        // A missing kernel ends the whole test here, before the pointer is used.
        ASSERT_NE(nullptr, blitter) << c.what;
        blitter->Blt(dst, nullptr, nullptr, 4, src, nullptr, 4, 1, 1);
        uint32_t bits = ImgFmtGetBitCount(c.dest), out;
        memcpy(&out, dst, 4);
        // Narrow formats occupy only the low bits, so the rest is masked off. 32 bits is handled
        // apart because shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(c.expect, bits == 32 ? out : out & ((1u << bits) - 1)) << c.what;
    }
}

TEST(ImgBltBlend, PalettedPixelsGoThroughTheInversePalette) {
    // Entries 0 and 1 are the same green, 2 is transparent, 3 opaque red.
    uint32_t palette[IMG_PALETTE_ENTRIES] = {0xFF00FF00, 0xFF00FF00, 0x00000000, 0xFFFF0000};
    // Opaque greys from 0x040404 upwards, so no later entry repeats the green, the red or the
    // transparent one.
    for (uint32_t i = 4; i < IMG_PALETTE_ENTRIES; ++i)
        palette[i] = 0xFF000000 | i * 0x010101;
    uint8_t source[3] = {2, 3, 2}, dest[3] = {1, 1, 3};
    ImgLevel sourceBits = source, destBits = dest;
    Coord2u dims = {3, 1};
    ImgBlt(&destBits, palette, GR_FORMAT_P8, nullptr, &sourceBits, palette, GR_FORMAT_P8, nullptr, dims, 1,
           GR_BLT_BLEND, nullptr);
    // A transparent source keeps the colour but re-indexes it.
    EXPECT_EQ(0, dest[0]);
    // Opaque red replaces the green, giving entry 3.
    EXPECT_EQ(3, dest[1]);
    EXPECT_EQ(3, dest[2]);

    uint32_t argb[2] = {0x80FF0000, 0x10FFFFFF};
    uint8_t into[2] = {3, 2};
    ImgLevel argbBits = (ImgLevel)argb, intoBits = into;
    dims = {2, 1};
    ImgBlt(&intoBits, palette, GR_FORMAT_P8, nullptr, &argbBits, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1,
           GR_BLT_BLEND, nullptr);
    EXPECT_EQ(3, into[0]);  // red over red
    // Alpha 16 is level 1, so white adds 255 / 15 = 17 per channel: 0x10111111. An opaque grey can
    // match that colour, but its alpha of 255 is far off.
    EXPECT_EQ(2, into[1]);  // result alpha 16: the transparent entry
}

TEST(ImgBltBlend, UnpackXrgbSetsAlpha) {
    // The fourth byte is 0 on both sides, so an alpha of 0xFF can only come from the kernel.
    // Blending, by contrast, reads that byte as alpha.
    uint32_t in = 0x00123456, out = 0;
    ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 0)->Blt((uint8_t*)&out, nullptr, nullptr, 4,
                                                              (const uint8_t*)&in, nullptr, 4, 1, 1);
    EXPECT_EQ(0xFF123456u, out);
}
