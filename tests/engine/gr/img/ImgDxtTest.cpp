// DXT block codec, precision tables and alpha tables.
#include <gtest/gtest.h>

#include "engine/gr/img/Img.h"

#include <cstdlib>
#include <cstring>

static uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
static uint32_t Ch(uint32_t p, uint32_t shift) { return (p >> shift) & 0xff; }

struct Encoded {
    uint32_t words[4];
    uint32_t count;
};

static Encoded Encode(const uint32_t source[16], EGrFormat format) {
    uint32_t alphaEnc, colorMode, pixels[16];
    ImgDxtGetFormatCoding(format, &alphaEnc, &colorMode);
    memcpy(pixels, source, sizeof(pixels));
    Encoded e = {};
    ImgDxtEncodeBlock(e.words, &e.count, pixels, alphaEnc, colorMode);
    return e;
}

static void Decode(uint32_t pixels[16], const Encoded& e, EGrFormat format) {
    uint32_t alphaEnc, colorMode;
    ImgDxtGetFormatCoding(format, &alphaEnc, &colorMode);
    ImgDxtDecodeBlock(pixels, e.words, alphaEnc, colorMode);
}

static uint32_t Code(const Encoded& e, uint32_t k) {
    uint64_t field = (uint64_t)(e.words[0] >> 16) | (uint64_t)e.words[1] << 16;
    return (uint32_t)(field >> (3 * k)) & 7;
}

TEST(ImgPrec, TablesHoldTheirRules) {
    EXPECT_EQ(255u, g_imgPrecTable[IMG_PREC_5TO8 + 31]);
    EXPECT_EQ(255u, g_imgPrecTable[IMG_PREC_6TO8 + 63]);
    EXPECT_EQ(8u, g_imgPrecTable[IMG_PREC_8TO4 + 127]);
    EXPECT_EQ(8u, g_imgPrecTable[IMG_PREC_8TO4 + 128]);
    EXPECT_EQ(4u, g_imgPrecTable[IMG_PREC_8TO5 + 28]);  // the rule, not the nearest value
    EXPECT_EQ(31u, g_imgPrecTable[IMG_PREC_6TO5 + 63]);
    EXPECT_EQ(14u, g_imgPrecTable[IMG_PREC_4TO5 + 7]);
    for (uint32_t v = 0; v < 32; ++v)
        EXPECT_EQ(v, g_imgPrecTable[IMG_PREC_8TO5 + g_imgPrecTable[IMG_PREC_5TO8 + v]]) << v;
    for (uint32_t v = 0; v < 64; ++v)
        EXPECT_EQ(v, g_imgPrecTable[IMG_PREC_8TO6 + g_imgPrecTable[IMG_PREC_6TO8 + v]]) << v;
}

TEST(ImgAlphaTables, BlendRowsAreComplementary) {
    for (uint32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(0u, g_alphaBlendTable[0][v]);
        EXPECT_EQ(v, g_alphaBlendTable[15][v]);
        for (uint32_t a = 0; a < 16; ++a)
            EXPECT_EQ(v, g_alphaBlendTable[a][v] + g_alphaBlendTable[15 - a][v]);
    }
    EXPECT_EQ(119u, g_alphaBlendTable[7][255]);
    EXPECT_EQ(136u, g_alphaBlendTable[8][255]);
    EXPECT_EQ(0u, g_alphaBlendTable[8][1]);
    EXPECT_EQ(0xFF000000u, g_alphaExpandTable[15]);
    EXPECT_EQ(0x11000000u, g_alphaExpandTable[1]);
}

TEST(ImgDxt, SolidColourGoldenBlocks) {
    struct Case {
        uint32_t color;
        bool     three;
        uint32_t endpoints;
        uint32_t indices;
    } cases[] = {
        {0xFFFFFF, false, 0xFFFEFFFFu, 0x00000000},
        {0xFFFFFF, true, 0xFFFFFFFFu, 0xAAAAAAAA},
        {0x000000, false, 0x00000001u, 0x55555555},
    };
    for (const Case& c : cases) {
        uint32_t block[2];
        ImgDxtEncodeSolid(block, c.color, c.three);
        EXPECT_EQ(c.endpoints, block[0]) << std::hex << c.color << " " << c.three;
        EXPECT_EQ(c.indices, block[1]) << std::hex << c.color << " " << c.three;
    }
}

TEST(ImgDxt, SolidEncodesReachAFixedPoint) {
    srand(7);
    for (uint32_t n = 0; n < 300; ++n) {
        uint32_t color = (uint32_t)rand() << 12 ^ (uint32_t)rand(), first = color & 0xFFFFFF;
        for (int three = 0; three < 2; ++three) {
            uint32_t c = first, previous = 0xFFFFFFFF;
            for (uint32_t round = 0; round < 8 && c != previous; ++round) {
                uint32_t block[2], pixels[16];
                ImgDxtEncodeSolid(block, c, three != 0);
                ImgDxtDecodeBlock(pixels, block, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
                previous = c;
                c = pixels[5] & 0xFFFFFF;
                EXPECT_EQ(0xFFu, pixels[5] >> 24);
                for (uint32_t s = 0; s < 24; s += 8)
                    EXPECT_LE(std::abs((int)Ch(c, s) - (int)Ch(first, s)), 4) << std::hex << first;
            }
            EXPECT_EQ(previous, c) << std::hex << first << " three " << three;
        }
    }
}

TEST(ImgDxt, IdenticalOpaquePixelsGiveFourColourBlockWithOneIndex) {
    uint32_t pixels[16];
    for (uint32_t& p : pixels)
        p = Argb(255, 90, 160, 30);
    Encoded e = Encode(pixels, GR_FORMAT_DXT1);
    ASSERT_EQ(2u, e.count);
    EXPECT_GT(e.words[0] & 0xFFFF, e.words[0] >> 16);
    uint32_t first = e.words[1] & 3;
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(first, (e.words[1] >> (2 * k)) & 3);
    uint32_t out[16];
    Decode(out, e, GR_FORMAT_DXT1);
    for (uint32_t s = 0; s < 24; s += 8)
        EXPECT_LE(std::abs((int)Ch(out[0], s) - (int)Ch(pixels[0], s)), 4);
}

TEST(ImgDxt, Dxt1TransparentPixelsTakeIndexThree) {
    uint32_t pixels[16];
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = Argb(100, 200, 10, 10);
    Encoded e = Encode(pixels, GR_FORMAT_DXT1);
    EXPECT_LT(e.words[0] & 0xFFFF, e.words[0] >> 16);
    EXPECT_EQ(0xFFFFFFFFu, e.words[1]);
    uint32_t out[16];
    Decode(out, e, GR_FORMAT_DXT1);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(0u, out[k] >> 24);

    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = k % 3 ? Argb(255, 16 * k, 255 - 16 * k, 40) : Argb(20, 0, 0, 0);
    e = Encode(pixels, GR_FORMAT_DXT1);
    EXPECT_LT(e.words[0] & 0xFFFF, e.words[0] >> 16);
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t index = (e.words[1] >> (2 * k)) & 3;
        if (k % 3)
            EXPECT_LT(index, 3u) << k;
        else
            EXPECT_EQ(3u, index) << k;
    }
}

TEST(ImgDxt, GradientEncodesCloselyInEveryColourFormat) {
    uint32_t pixels[16];
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = Argb(255, 100 + 3 * k, 150 - 2 * k, 60 + k);
    for (EGrFormat f : {GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_FORMAT_DXT5, GR_FORMAT_DXT2, GR_FORMAT_DXT4}) {
        Encoded e = Encode(pixels, f);
        EXPECT_EQ(f == GR_FORMAT_DXT1 ? 2u : 4u, e.count);
        uint32_t out[16];
        Decode(out, e, f);
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_EQ(255u, out[k] >> 24);
            for (uint32_t s = 0; s < 24; s += 8)
                EXPECT_LE(std::abs((int)Ch(out[k], s) - (int)Ch(pixels[k], s)), 12) << f << " " << k;
        }
    }
}

TEST(ImgDxt, InterpolatedAlphaModes) {
    uint32_t pixels[16];
    // Only 0 and 255: six-value mode 254/255 with codes 6 and 7.
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = (k & 1) ? 0xFF000000 : 0x00000000;
    Encoded e = Encode(pixels, GR_FORMAT_DXT5);
    EXPECT_EQ(254u, e.words[0] & 0xff);
    EXPECT_EQ(255u, (e.words[0] >> 8) & 0xff);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ((k & 1) ? 7u : 6u, Code(e, k));

    // One inner value, with 0 and 255 beside it: alpha0 = v, alpha1 = v + 1, v exact.
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = (k == 0 ? 0u : k == 1 ? 255u : 77u) << 24;
    e = Encode(pixels, GR_FORMAT_DXT5);
    EXPECT_EQ(77u, e.words[0] & 0xff);
    EXPECT_EQ(78u, (e.words[0] >> 8) & 0xff);
    uint32_t out[16];
    Decode(out, e, GR_FORMAT_DXT5);
    EXPECT_EQ(0u, out[0] >> 24);
    EXPECT_EQ(255u, out[1] >> 24);
    for (uint32_t k = 2; k < 16; ++k)
        EXPECT_EQ(77u, out[k] >> 24);

    // A spread of inner values: eight-value mode, max first, each value close.
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = (10 + 15 * k) << 24;
    e = Encode(pixels, GR_FORMAT_DXT5);
    EXPECT_EQ(235u, e.words[0] & 0xff);
    EXPECT_EQ(10u, (e.words[0] >> 8) & 0xff);
    Decode(out, e, GR_FORMAT_DXT5);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_LE(std::abs((int)(out[k] >> 24) - (int)(10 + 15 * k)), 16) << k;

    // The stand-alone alpha coder agrees, and its decoder keeps the colour.
    uint8_t block[8];
    ImgDxtEncodeAlpha(block, pixels);
    EXPECT_EQ(0, memcmp(block, e.words, 8));
    for (uint32_t& p : out)
        p = 0x00123456;
    ImgDxtDecodeAlpha(out, block);
    EXPECT_EQ(0x123456u, out[3] & 0xFFFFFF);
    EXPECT_EQ((uint32_t)(e.words[0] >> 8 & 0xff), out[0] >> 24);

    ImgDxtEncodeSolidAlpha(block, 0x42);
    EXPECT_EQ(0x42u, block[0]);
    EXPECT_EQ(0x42u, block[1]);
    Decode(out, Encoded{{block[0] | (uint32_t)block[1] << 8, 0}, 2}, GR_FORMAT_DXTA);
    EXPECT_EQ(0x42000000u, out[9]);
}

TEST(ImgDxt, ExplicitAlphaQuantisesToSixteenLevels) {
    uint32_t pixels[16], alpha[16];
    for (uint32_t k = 0; k < 16; ++k) {
        alpha[k] = k * 16 + (k & 1) * 7;
        pixels[k] = Argb(alpha[k], 50, 60, 70);
    }
    Encoded e = Encode(pixels, GR_FORMAT_DXT3);
    uint32_t out[16];
    Decode(out, e, GR_FORMAT_DXT3);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ((alpha[k] * 15 + 128) / 255 * 17, out[k] >> 24) << k;
}

TEST(ImgDxt, ThreeColourIndexThreeIsTheMidpointWithAlphaZero) {
    // endpoint0 < endpoint1: red 0 and red 31; every index 3.
    uint32_t block[4] = {0x0000FFFF, 0, 0xF8000000u, 0xFFFFFFFF};
    uint32_t out[16];
    ImgDxtDecodeBlock(out, block, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
    EXPECT_EQ(0xFF800000u, out[0]);  // midpoint red, alpha from the alpha part (all 255)
    ImgDxtDecodeBlock(out, block + 2, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
    EXPECT_EQ(0x00800000u, out[0]);
}

TEST(ImgDxt, ScaledLuminanceBlockOfOneColour) {
    uint32_t pixels[16];
    for (uint32_t& p : pixels)
        p = Argb(255, 40, 80, 200);
    Encoded e = Encode(pixels, GR_FORMAT_DXTL);
    ASSERT_EQ(4u, e.count);
    EXPECT_EQ(200u, e.words[0] & 0xff);
    EXPECT_EQ(201u, (e.words[0] >> 8) & 0xff);
    uint32_t solid[2];
    ImgDxtEncodeSolid(solid, Argb(0, 51, 102, 255), false);
    uint32_t expect[16], out[16];
    ImgDxtDecodeBlock(expect, solid, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
    Decode(out, e, GR_FORMAT_DXTL);
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(255u, out[k] >> 24);
        for (uint32_t s = 0; s < 24; s += 8)
            EXPECT_LE(std::abs((int)Ch(out[k], s) - (int)Ch(pixels[k], s)), 3) << k;
    }
    // The colour part decodes near (51, 102, 255) scaled by 200 / 255.
    uint32_t colour[16];
    ImgDxtDecodeBlock(colour, &e.words[2], IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
    EXPECT_EQ((Ch(colour[0], 16) * 200 + 128) / 255, Ch(out[0], 16));
    EXPECT_EQ((Ch(colour[0], 0) * 200 + 128) / 255, Ch(out[0], 0));
    EXPECT_LE(std::abs((int)Ch(colour[0], 16) - 51), 4);
}

TEST(ImgDxt, PremultipliedFormatsRestoreColour) {
    uint32_t pixels[16];
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = Argb(k < 8 ? 255 : 0, 200, 100, 50);
    Encoded e = Encode(pixels, GR_FORMAT_DXT4);
    uint32_t out[16];
    Decode(out, e, GR_FORMAT_DXT4);
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(255u, out[k] >> 24);
        EXPECT_LE(std::abs((int)Ch(out[k], 16) - 200), 8) << k;
    }
    for (uint32_t k = 8; k < 16; ++k)
        EXPECT_EQ(0u, out[k] >> 24);
}
