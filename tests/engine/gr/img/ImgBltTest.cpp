// Converter registry, whole-image blit, copy, unpack and pack kernels, and
// inverse palettes.
#include <gtest/gtest.h>

#include "base/os/Mem.h"
#include "engine/gr/img/ImgBlt.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

// One pixel through the registered blitter of (dest, source, 0).
static uint32_t ConvertOne(EGrFormat dest, EGrFormat source, const void* pixel, const uint32_t* palette = nullptr,
                           const uint8_t* inverse = nullptr) {
    CImgBlitter* blitter = ImgBltFind(dest, source, 0);
    EXPECT_NE(nullptr, blitter) << dest << " from " << source;
    // ASSERT_ macros cannot be used in a function that returns a value, so a missing converter is
    // reported above and a conspicuous value is returned instead of calling through null.
    if (!blitter)
        return 0xDEADBEEF;
    uint8_t out[4] = {};
    // The output has room for the widest pixel, four bytes. For narrower sources the blitter reads
    // the first bytes at `pixel`, which on a little-endian machine are the low bytes of the
    // caller's uint32_t.
    blitter->Blt(out, nullptr, inverse, 4, (const uint8_t*)pixel, palette, 4, 1, 1);
    uint32_t v;
    memcpy(&v, out, 4);
    // Keeps only the bits of the destination format: 16 bits give the mask 0xFFFF. A 32-bit format
    // is handled apart because shifting 1u by 32 is undefined.
    return ImgFmtGetBitCount(dest) == 32 ? v : v & ((1u << ImgFmtGetBitCount(dest)) - 1);
}

TEST(ImgBltRegistry, HoldsEveryKeyInRegistrationOrder) {
// Pastes the format prefix to keep the rows short; it is undefined again right after the table.
#define F(name) GR_FORMAT_##name
    // One row per registered converter, in registration order: destination, source, flags. A new
    // converter needs a row at its own position, and the totals at the end of the test change with
    // it.
    static const struct {
        uint32_t dest, source, flags;
    } raw[] = {
        {F(ARGB8888), F(ARGB8888), 0}, {F(XRGB8888), F(XRGB8888), 0}, {F(ARGB4444), F(ARGB4444), 0},
        {F(ARGB1555), F(ARGB1555), 0}, {F(RGB888), F(RGB888), 0}, {F(RGB565), F(RGB565), 0}, {F(RGB555), F(RGB555), 0},
        {F(R32F), F(R32F), 0}, {F(AL88), F(AL88), 0}, {F(AL44), F(AL44), 0}, {F(AL8), F(AL8), 0}, {F(L8), F(L8), 0},
        {F(A8), F(A8), 0}, {F(P8), F(P8), 0}, {F(VU88), F(VU88), 0}, {F(DXT1), F(DXT1), 0}, {F(DXT2), F(DXT2), 0},
        {F(DXT3), F(DXT3), 0}, {F(DXT3), F(DXT3), 4}, {F(DXT4), F(DXT4), 0}, {F(DXT5), F(DXT5), 0},
        {F(DXT5), F(DXT5), 4}, {F(DXTA), F(DXTA), 0}, {F(DXTL), F(DXTL), 0}, {F(DXTN), F(DXTN), 0},
        {F(ARGB8888), F(ARGB4444), 0}, {F(ARGB8888), F(ARGB1555), 0}, {F(ARGB8888), F(RGB888), 0},
        {F(ARGB8888), F(RGB565), 0}, {F(ARGB8888), F(RGB555), 0}, {F(ARGB8888), F(AL88), 0}, {F(ARGB8888), F(AL44), 0},
        {F(ARGB8888), F(AL8), 0}, {F(ARGB8888), F(L8), 0}, {F(ARGB8888), F(A8), 0}, {F(ARGB8888), F(R32F), 0},
        {F(ARGB8888), F(P8), 0}, {F(ARGB8888), F(VU88), 0}, {F(ARGB8888), F(DXT1), 0}, {F(ARGB8888), F(DXT2), 0},
        {F(ARGB8888), F(DXT3), 0}, {F(ARGB8888), F(DXT4), 0}, {F(ARGB8888), F(DXT5), 0}, {F(ARGB8888), F(DXTA), 0},
        {F(ARGB8888), F(DXTL), 0}, {F(ARGB8888), F(DXTN), 0}, {F(XRGB8888), F(ARGB8888), 0},
        {F(ARGB4444), F(ARGB8888), 0}, {F(ARGB1555), F(ARGB8888), 0}, {F(RGB888), F(ARGB8888), 0},
        {F(RGB565), F(ARGB8888), 0}, {F(RGB555), F(ARGB8888), 0}, {F(AL88), F(ARGB8888), 0}, {F(AL44), F(ARGB8888), 0},
        {F(AL8), F(ARGB8888), 0}, {F(L8), F(ARGB8888), 0}, {F(A8), F(ARGB8888), 0}, {F(P8), F(ARGB8888), 0},
        {F(DXT1), F(ARGB8888), 0}, {F(DXT2), F(ARGB8888), 0}, {F(DXT3), F(ARGB8888), 0}, {F(DXT4), F(ARGB8888), 0},
        {F(DXT5), F(ARGB8888), 0}, {F(DXTA), F(ARGB8888), 0}, {F(DXTL), F(ARGB8888), 0}, {F(DXT3), F(ARGB8888), 4},
        {F(DXT5), F(ARGB8888), 4}, {F(DXTN), F(ARGB8888), 0}, {F(DXT1), F(ARGB8888), 4}, {F(DXT1), F(ARGB8888), 2},
        {F(VU88), F(ARGB8888), 0}, {F(RGB888), F(P8), 0}, {F(RGB565), F(DXT1), 0}, {F(L8), F(DXT1), 0},
        {F(ARGB4444), F(A8), 0}, {F(DXT5), F(DXT1), 0}, {F(DXT1), F(DXT3), 0}, {F(DXT3), F(DXT5), 0},
        {F(DXT1), F(DXT1), 4}, {F(DXT3), F(DXTA), 4}, {F(DXT5), F(DXTA), 4}, {F(DXT1), F(DXTL), 0},
        {F(RGB565), F(L8), 0}, {F(A8), F(DXT1), 0}, {F(ARGB1555), F(DXT1), 0}, {F(ARGB4444), F(DXT2), 0},
        {F(ARGB4444), F(DXT3), 0}, {F(ARGB4444), F(DXT4), 0}, {F(ARGB4444), F(DXT5), 0}, {F(DXT3), F(DXT1), 0},
        {F(DXT5), F(DXTA), 0}, {F(RGB565), F(DXTL), 0}, {F(ARGB4444), F(DXTA), 0}, {F(ARGB8888), F(XRGB8888), 0},
        {F(ARGB8888), F(ARGB8888), 1}, {F(XRGB8888), F(XRGB8888), 1}, {F(ARGB4444), F(ARGB4444), 1},
        {F(ARGB1555), F(ARGB1555), 1}, {F(RGB888), F(RGB888), 1}, {F(RGB565), F(RGB565), 1}, {F(RGB555), F(RGB555), 1},
        {F(AL88), F(AL88), 1}, {F(AL44), F(AL44), 1}, {F(AL8), F(AL8), 1}, {F(L8), F(L8), 1}, {F(A8), F(A8), 1},
        {F(P8), F(P8), 1}, {F(VU88), F(VU88), 1}, {F(DXT1), F(DXT1), 1}, {F(DXT1), F(DXT1), 3}, {F(DXT2), F(DXT2), 1},
        {F(DXT2), F(DXT2), 3}, {F(DXT3), F(DXT3), 1}, {F(DXT3), F(DXT3), 3}, {F(DXT4), F(DXT4), 1},
        {F(DXT4), F(DXT4), 3}, {F(DXT5), F(DXT5), 1}, {F(DXT5), F(DXT5), 3}, {F(DXT5), F(DXT5), 5},
        {F(DXTA), F(DXTA), 1}, {F(DXTL), F(DXTL), 1}, {F(XRGB8888), F(ARGB8888), 1}, {F(ARGB4444), F(ARGB8888), 1},
        {F(ARGB1555), F(ARGB8888), 1}, {F(RGB888), F(ARGB8888), 1}, {F(RGB565), F(ARGB8888), 1},
        {F(RGB555), F(ARGB8888), 1}, {F(AL88), F(ARGB8888), 1}, {F(AL44), F(ARGB8888), 1}, {F(AL8), F(ARGB8888), 1},
        {F(L8), F(ARGB8888), 1}, {F(A8), F(ARGB8888), 1}, {F(P8), F(ARGB8888), 1}, {F(DXT1), F(ARGB8888), 1},
        {F(DXT2), F(ARGB8888), 1}, {F(DXT3), F(ARGB8888), 1}, {F(DXT4), F(ARGB8888), 1}, {F(DXT5), F(ARGB8888), 1},
        {F(DXTA), F(ARGB8888), 1}, {F(DXTL), F(ARGB8888), 1}, {F(DXT1), F(ARGB8888), 3}, {F(DXT2), F(ARGB8888), 3},
        {F(DXT3), F(ARGB8888), 3}, {F(DXT4), F(ARGB8888), 3}, {F(DXT5), F(ARGB8888), 3}, {F(DXTA), F(ARGB8888), 3},
        {F(DXTL), F(ARGB8888), 3}, {F(DXT3), F(DXT2), 1}, {F(DXT3), F(DXT2), 3}, {F(DXT1), F(DXT2), 1},
        {F(DXT1), F(DXT3), 1}, {F(DXT1), F(DXT5), 3}, {F(DXT5), F(ARGB4444), 0}, {F(DXT5), F(ARGB4444), 1},
    };
#undef F
    const ImgBltTable& table = ImgBltGetRegistry();
    // Collects distinct kernels, since several blitters may share one.
    std::set<ImgBltKernel> kernels;
    size_t i = 0;
    for (CImgBlitter* b = table.Head(); b; b = table.Next(b), ++i) {
        // Stops before `raw` is read past its end if the registry holds more entries than the
        // table.
        ASSERT_LT(i, sizeof(raw) / sizeof(raw[0]));
        EXPECT_EQ(raw[i].dest, (uint32_t)b->m_destFormat) << "row " << i + 1;
        EXPECT_EQ(raw[i].source, (uint32_t)b->m_sourceFormat) << "row " << i + 1;
        EXPECT_EQ(raw[i].flags, b->m_flags) << "row " << i + 1;
        // Looking up an entry's own key must return that same entry. If two entries shared a key,
        // the lookup would give one answer for both and one of them would fail.
        EXPECT_EQ(b, ImgBltFind(b->m_destFormat, b->m_sourceFormat, b->m_flags));
        // The cast is unchecked: it relies on registered blitters being CImgKernelBlitter objects.
        kernels.insert(static_cast<CImgKernelBlitter*>(b)->Kernel());
    }
    // Catches a registry that ends early, which the loop alone would accept.
    EXPECT_EQ(154u, i);
    // Copies, the luminance pack, the 32-bit blend and the alpha-block
    // transfer serve several keys each.
    EXPECT_EQ(126u, kernels.size());
}

TEST(ImgBltRegistry, LookupsCompareAllThreeFields) {
    // The two preserve flags select different converters for the same pair of formats.
    EXPECT_NE(nullptr, ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_RGB));
    EXPECT_NE(nullptr, ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_ALPHA));
    EXPECT_NE(ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_RGB),
              ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_ALPHA));
    // The table has rows for this pair with flags 0, 1, 2, 3 and 4 but none with 6, and a lookup
    // does not fall back to a near match.
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 6));
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_R32F, GR_FORMAT_ARGB8888, GR_BLT_BLEND));
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_DXTN, GR_FORMAT_ARGB8888, GR_BLT_BLEND));
    // Keys whose hashes collide with registered ones find nothing.
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 6));
    // R32F is registered as a source for ARGB8888 but not as a target from it, so swapping
    // destination and source must not match.
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_R32F, GR_FORMAT_ARGB8888, 0));
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_XRGB8888, GR_FORMAT_ARGB4444, 0));
    // Two keys, two blitter objects, one kernel: this sharing is why the registry counts fewer
    // kernels than entries.
    auto* al8 = static_cast<CImgKernelBlitter*>(ImgBltFind(GR_FORMAT_AL8, GR_FORMAT_ARGB8888, 0));
    auto* l8 = static_cast<CImgKernelBlitter*>(ImgBltFind(GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0));
    ASSERT_TRUE(al8 && l8);
    EXPECT_NE(al8, l8);
    EXPECT_EQ(al8->Kernel(), l8->Kernel());
}

TEST(ImgBltRegistry, SelectFallsBackToTwoPassesThroughArgb) {
    CImgBlitter *one, *two;
    // The table has no row from AL88 to RGB565, so the first blitter unpacks to ARGB8888 and the
    // second packs from it.
    ImgBltSelect(GR_FORMAT_RGB565, GR_FORMAT_AL88, 0, true, &one, &two);
    EXPECT_EQ(ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_AL88, 0), one);
    EXPECT_EQ(ImgBltFind(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0), two);
    // A direct P8 copy is registered, but with `false` it is not chosen: the pixels go through
    // ARGB8888 and are indexed again. With `true` below, the direct copy is used and the second
    // blitter is null.
    ImgBltSelect(GR_FORMAT_P8, GR_FORMAT_P8, 0, false, &one, &two);
    EXPECT_EQ(ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_P8, 0), one);
    EXPECT_EQ(ImgBltFind(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 0), two);
    ImgBltSelect(GR_FORMAT_P8, GR_FORMAT_P8, 0, true, &one, &two);
    EXPECT_EQ(ImgBltFind(GR_FORMAT_P8, GR_FORMAT_P8, 0), one);
    EXPECT_EQ(nullptr, two);
}

TEST(ImgBltKernels, UnpackIntoArgb) {
    // Narrow channels widen by repeating their bits: ARGB4444 0xF0A5 becomes FF, 00, AA, 55, and
    // AL44 0x3C becomes alpha 33 and grey CC. Formats without alpha come out opaque, so the top
    // bit of RGB555 0x8000 is ignored, while AL8 puts its one value in all four channels. VU88
    // bytes are offset by 128: in 0x8000 the low byte 0x00 gives red 0x80 and the high byte 0x80
    // gives green 0x00.
    struct Case {
        EGrFormat source;
        uint32_t  value;
        uint32_t  expected;
    } cases[] = {
        {GR_FORMAT_ARGB4444, 0xF0A5, 0xFF00AA55}, {GR_FORMAT_ARGB1555, 0x7FFF, 0x00FFFFFF},
        {GR_FORMAT_ARGB1555, 0x8000, 0xFF000000}, {GR_FORMAT_RGB565, 0x07E0, 0xFF00FF00},
        {GR_FORMAT_RGB555, 0x8000, 0xFF000000},   {GR_FORMAT_AL88, 0x80FF, 0x80FFFFFF},
        {GR_FORMAT_AL44, 0x3C, 0x33CCCCCC},       {GR_FORMAT_AL8, 0x40, 0x40404040},
        {GR_FORMAT_L8, 0x40, 0xFF404040},         {GR_FORMAT_A8, 0x40, 0x40FFFFFF},
        {GR_FORMAT_VU88, 0x8000, 0xFF8000FF},     {GR_FORMAT_RGB888, 0x123456, 0xFF123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertOne(GR_FORMAT_ARGB8888, c.source, &c.value)) << c.source;

    // Only entry 7 is set, so a wrong index would read 0. The ARGB8888 result keeps the entry's
    // alpha 0x80, and the RGB888 result drops it.
    uint32_t palette[256] = {};
    palette[7] = 0x80112233;
    uint8_t index = 7;
    EXPECT_EQ(0x80112233u, ConvertOne(GR_FORMAT_ARGB8888, GR_FORMAT_P8, &index, palette));
    EXPECT_EQ(0x112233u, ConvertOne(GR_FORMAT_RGB888, GR_FORMAT_P8, &index, palette));
}

TEST(ImgBltKernels, UnpackFloatClampsWhatTheConversionCannotTake) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The value is scaled by 255 and truncated: 0.5 gives 127.5 and so 0x7F. 2.0 gives 510, or
    // 0x1FE, whose low byte is 0xFE. Negative values and NaN end at 0, and values too large for an
    // integer at 0xFF; converting those to an integer without a clamp is undefined in C++.
    struct Case {
        float    value;
        uint32_t expected;
    } cases[] = {
        {1.0f, 0xFFFFFFFF}, {0.5f, 0xFF7F7F7F}, {0.0f, 0xFF000000}, {2.0f, 0xFFFEFEFE},  // wraps above 1
        {-1.0f, 0xFF000000}, {nan, 0xFF000000}, {-inf, 0xFF000000}, {1e30f, 0xFFFFFFFF}, {inf, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertOne(GR_FORMAT_ARGB8888, GR_FORMAT_R32F, &c.value)) << c.value;
}

TEST(ImgBltKernels, PackFromArgb) {
    // Packing to four bits rounds: 0x7F becomes 8 where truncation would give 7. The one-bit alpha
    // of ARGB1555 is 0 for 0x7F and 1 for 0xFF. Luminance is weighted, so pure blue gives 18 and
    // not the plain average 85. AL8 stores luminance and ignores alpha, as the row with alpha 0
    // shows. A8 to ARGB4444 makes white with the given alpha, and L8 0x80 becomes 16, 32, 16 in
    // RGB565, which is 0x8410.
    struct Case {
        EGrFormat dest;
        EGrFormat source;
        uint32_t  value;
        uint32_t  expected;
    } cases[] = {
        {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0x80FF7F00, 0x8F80},
        {GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0xFFFFFFFF, 0xFFFF},
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0xFFFFFFFF, 0xFFFF},
        {GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, 0xFFFFFFFF, 0x7FFF},
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x7FFFFFFF, 0x7FFF},
        {GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0xFF808080, 0x80},
        {GR_FORMAT_AL8, GR_FORMAT_ARGB8888, 0x00808080, 0x80},
        {GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0xFF808080, 0xFF80},
        {GR_FORMAT_AL44, GR_FORMAT_ARGB8888, 0x80FFFFFF, 0x8F},
        {GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0xFF0000FF, 18},
        {GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, 0x00123456, 0x00123456},
        {GR_FORMAT_VU88, GR_FORMAT_ARGB8888, 0xFF80FF00, 0x7F00},
        {GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0x80123456, 0x123456},
        {GR_FORMAT_A8, GR_FORMAT_ARGB8888, 0x9A123456, 0x9A},
        {GR_FORMAT_ARGB4444, GR_FORMAT_A8, 0x00, 0x0FFF},
        {GR_FORMAT_ARGB4444, GR_FORMAT_A8, 0xFF, 0xFFFF},
        {GR_FORMAT_RGB565, GR_FORMAT_L8, 0x80, 0x8410},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertOne(c.dest, c.source, &c.value)) << c.dest << " from " << c.source;
}

TEST(ImgBltKernels, CopiesRespectPitches) {
    // A 3 x 2 sub-rectangle of 16-bit pixels: the bytes between rows stay.
    uint8_t source[2][10], dest[2][12];
    // Different fill values show which bytes were written. The rows are 10 bytes apart in the
    // source and 12 in the destination, so mixing up the two pitches would misplace row 1.
    memset(source, 0x11, sizeof(source));
    memset(dest, 0xEE, sizeof(dest));
    ImgBltFind(GR_FORMAT_RGB565, GR_FORMAT_RGB565, 0)->Blt(&dest[0][0], nullptr, nullptr, 12, &source[0][0],
                                                          nullptr, 10, 3, 2);
    // Three 16-bit pixels are 6 bytes, so bytes 6 to 11 of each destination row must keep 0xEE.
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 12; ++x)
            EXPECT_EQ(x < 6 ? 0x11 : 0xEE, dest[y][x]) << y << " " << x;
    }
    // A 2 x 2 DXT5 level is one whole block.
    uint8_t block[20], out[20];
    // Byte 16 of the source is 16 while the output starts as zeros, so a copy that runs past the
    // 16 byte block shows up in out[16].
    for (uint32_t i = 0; i < 20; ++i)
        block[i] = (uint8_t)i;
    memset(out, 0, sizeof(out));
    ImgBltFind(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 0)->Blt(out, nullptr, nullptr, 16, block, nullptr, 16, 2, 2);
    EXPECT_EQ(0, memcmp(out, block, 16));
    EXPECT_EQ(0, out[16]);
}

// Two images of one size; levels filled with a pattern by format.
struct Image {
    EGrFormat format;
    ImgBits   bits;
    uint32_t* palette;
    // A level count of 0 asks for the full chain. ImgMemAlloc stores the address of the palette
    // through the last argument.
    Image(EGrFormat f, Coord2u dims, uint32_t levels) : format(f), palette(nullptr) {
        bits = ImgMemAlloc(f, dims, levels, &palette);
        // Relies on the level table ending in a null pointer. Zeroing gives the tests known
        // contents before they set single pixels.
        for (uint32_t i = 0; bits[i]; ++i)
            memset(bits[i], 0, ImgCalcFormatLevelSize(f, dims, i));
    }
    // Only `bits` is freed; the palette came from the same allocation call and has no release of
    // its own.
    ~Image() { MemFree(bits); }
};

TEST(ImgBlt, PassCountsOfWholeImages) {
    const Coord2u dims = {8, 4};
    Image a(GR_FORMAT_RGB565, dims, 0), b(GR_FORMAT_RGB565, dims, 0);
    uint16_t* pixels = (uint16_t*)b.bits[0];
    // The largest value, 31 * 2047 = 63457, fits in 16 bits, so all 32 pixels differ and a
    // misplaced one is noticed.
    for (uint32_t i = 0; i < 32; ++i)
        pixels[i] = (uint16_t)(i * 2047);
    uint32_t passes = 0;
    ImgBlt(a.bits, nullptr, a.format, nullptr, b.bits, nullptr, b.format, nullptr, dims, 4, 0, &passes);
    EXPECT_EQ(1u, passes);
    EXPECT_EQ(0, memcmp(a.bits[0], b.bits[0], 64));

    Image p(GR_FORMAT_P8, dims, 1), q(GR_FORMAT_P8, dims, 1);
    for (uint32_t i = 0; i < 256; ++i) {
        // The palettes hold the same greys in opposite order: index 8 is grey 8 in p and grey 247
        // in q. Copying the indices unchanged would therefore give wrong colours.
        p.palette[i] = 0xFF000000 | i * 0x010101;
        q.palette[255 - i] = 0xFF000000 | i * 0x010101;
    }
    for (uint32_t i = 0; i < 32; ++i)
        q.bits[0][i] = (uint8_t)(i * 8);
    // The palettes differ, so the indices go through ARGB8888 and are looked up again, in two
    // passes.
    ImgBlt(p.bits, p.palette, p.format, nullptr, q.bits, q.palette, q.format, nullptr, dims, 1, 0, &passes);
    EXPECT_EQ(2u, passes);
    for (uint32_t i = 0; i < 32; ++i)  // nearly the same grey (through RGB 565) under the other palette
        EXPECT_LE(std::abs((int)(p.palette[p.bits[0][i]] & 0xFF) - (int)(255 - i * 8)), 8) << i;
    // Both sides now use p.palette, so an index means the same colour on each and the bytes are
    // copied in one pass.
    ImgBlt(p.bits, p.palette, p.format, nullptr, q.bits, p.palette, q.format, nullptr, dims, 1, 0, &passes);
    EXPECT_EQ(1u, passes);
    EXPECT_EQ(0, memcmp(p.bits[0], q.bits[0], 32));

    ImgBlt(a.bits, nullptr, a.format, nullptr, b.bits, nullptr, GR_FORMAT_RGB565, nullptr, dims, 0, 0, &passes);
    EXPECT_EQ(1u, passes);
    Image al(GR_FORMAT_AL88, dims, 0);
    // The pass count is reported for a level count of 0 as well; AL88 to RGB565 has no direct
    // converter and needs two.
    ImgBlt(a.bits, nullptr, a.format, nullptr, al.bits, nullptr, al.format, nullptr, dims, 0, 0, &passes);
    EXPECT_EQ(2u, passes);
}

TEST(ImgBlt, ConvertsEveryLevelOfAFullChain) {
    // 4096 x 1 has 13 levels, one more than the old level limit.
    const Coord2u dims = {4096, 1};
    Image source(GR_FORMAT_AL88, dims, 0), dest(GR_FORMAT_RGB565, dims, 0);
    // The table holds 13 levels, 0 to 12, and ends with null at index 13. Both checks are fatal
    // because the loops below write through these pointers.
    ASSERT_EQ(nullptr, source.bits[13]);
    ASSERT_NE(nullptr, source.bits[12]);
    // Sets only the low byte of the AL88 pixel, its luminance, and leaves alpha at 0. RGB565 has
    // no alpha, so the result is still full white, 0xFFFF.
    for (uint32_t i = 0; i < 13; ++i)
        source.bits[i][0] = 0xFF;  // first pixel white
    uint32_t passes = 0;
    ImgBlt(dest.bits, nullptr, dest.format, nullptr, source.bits, nullptr, source.format, nullptr, dims, 13, 0,
           &passes);
    EXPECT_EQ(2u, passes);
    // Each level is checked, so a conversion that stops before the 1 x 1 level fails here.
    for (uint32_t i = 0; i < 13; ++i)
        EXPECT_EQ(0xFFFF, *(uint16_t*)dest.bits[i]) << i;
}

TEST(ImgBlt, PitchesCoverWholeBlocks) {
    uint32_t pitches[4];
    // Widths are 8, 4, 2 and 1. The first needs two 8 byte DXT1 blocks, and the others still take
    // one whole block each.
    ImgBltCalcPitches(GR_FORMAT_DXT1, 8, 4, pitches);
    EXPECT_EQ(16u, pitches[0]);
    EXPECT_EQ(8u, pitches[1]);
    EXPECT_EQ(8u, pitches[2]);
    EXPECT_EQ(8u, pitches[3]);
    // Widths 5, 2 and 1 at 3 bytes a pixel give 15, 6 and 3, so rows are not padded to a multiple
    // of 4. Three levels are asked for, and the fourth slot is not checked.
    ImgBltCalcPitches(GR_FORMAT_RGB888, 5, 3, pitches);
    EXPECT_EQ(15u, pitches[0]);
    EXPECT_EQ(6u, pitches[1]);
    EXPECT_EQ(3u, pitches[2]);
}

TEST(ImgPal, InverseOfIdenticalColours) {
    uint32_t palette[256];
    // With 256 equal entries, each colour is equally far from all of them, so the checks below pin
    // down how ties are settled.
    for (uint32_t& c : palette)
        c = 0xFF808080;
    EXPECT_FALSE(ImgPalHasAlpha(palette));
    // The table is indexed by RGB565 colour, with a further cell at IMG_INVERSE_TRANSPARENT for
    // transparent pixels. The caller releases it with ImgPalFreeInverse.
    uint8_t* inverse = ImgPalCreateInverse(palette);
    EXPECT_EQ(0u, inverse[IMG_INVERSE_TRANSPARENT]);
    // 0x80 per channel packs to 16, 32, 16, which is 0x8410. This exact match takes the first
    // entry, while the far cells below take the last.
    EXPECT_EQ(0u, inverse[0x8410]);   // the colour itself
    EXPECT_EQ(255u, inverse[0x0000]); // a far cell
    EXPECT_EQ(255u, inverse[0xFFFF]);
    ImgPalFreeInverse(inverse);
}

TEST(ImgPal, TranslucentEntriesServeOnlyTransparentPixels) {
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000 | (i * 0x010101);
    // Entry 7 keeps its grey but loses its alpha. By colour alone it would be the best match for
    // some dark greys, so the scan below would find it if alpha were ignored.
    palette[7] = 0x00070707;
    EXPECT_TRUE(ImgPalHasAlpha(palette));
    uint8_t* inverse = ImgPalCreateInverse(palette);
    EXPECT_EQ(7u, inverse[IMG_INVERSE_TRANSPARENT]);
    // Stops at the first wrong cell; a non-fatal check could report thousands of them.
    for (uint32_t c = 0; c < IMG_INVERSE_TRANSPARENT; ++c) {
        if (inverse[c] == 7)
            FAIL() << c;
    }
    // Grey colours map to the entry of their own grey.
    for (uint32_t i = 0; i < 256; i += 17) {
        // Entry i is grey i, so index and grey can be compared directly. The tolerance is needed
        // because one RGB565 cell spans 8 values of red and blue, so neighbouring greys share a
        // cell.
        uint32_t argb = 0xFF000000 | i * 0x010101;
        uint32_t index = ConvertOne(GR_FORMAT_P8, GR_FORMAT_ARGB8888, &argb, nullptr, inverse);
        if (i != 7) {
            EXPECT_LE(std::abs((int)index - (int)i), 4) << i;
        }
    }
    // White with alpha 0x7F: its colour alone would lead to a bright entry, but the low alpha
    // sends it to the transparent index 7.
    uint32_t clear = 0x7FFFFFFF;
    EXPECT_EQ(7u, ConvertOne(GR_FORMAT_P8, GR_FORMAT_ARGB8888, &clear, nullptr, inverse));
    ImgPalFreeInverse(inverse);

    // Without opaque entries every colour takes the transparent index.
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = (i == 9 ? 0x10u : 0x40u) << 24;
    // All entries are translucent, and entry 9 has the lowest alpha, 0x10 against 0x40, so it
    // becomes the transparent index.
    inverse = ImgPalCreateInverse(palette);
    // Runs over the whole table this time, including the transparent cell, since all of them must
    // hold 9.
    for (uint32_t c = 0; c < IMG_INVERSE_PALETTE_BYTES; ++c) {
        if (inverse[c] != 9)
            FAIL() << c;
    }
    ImgPalFreeInverse(inverse);
}
