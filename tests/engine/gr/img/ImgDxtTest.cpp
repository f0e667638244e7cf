// DXT block codec, precision tables and alpha tables.
#include <gtest/gtest.h>

#include "engine/gr/img/Img.h"
#include "engine/gr/img/ImgDxtBlock.h"
#include "TestDigest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

static uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
static uint32_t Ch(uint32_t p, uint32_t shift) { return (p >> shift) & 0xff; }

struct Encoded {
    // Blocks of count 4 hold the alpha part in words 0 and 1 and the colour part in 2 and 3. With
    // count 2 the single part starts at word 0: colour for DXT1, alpha for DXTA.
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
    // The 16 three-bit codes follow the two alpha ends: 16 bits from the top of word 0, then the
    // 32 of word 1. Code 5 takes bits 15 to 17 and so spans both words, which is why they are
    // joined in 64 bits first.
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
    // Widening and narrowing again must return the start value, or a block's endpoints would drift
    // when its decoded colours are encoded again.
    for (uint32_t v = 0; v < 32; ++v)
        EXPECT_EQ(v, g_imgPrecTable[IMG_PREC_8TO5 + g_imgPrecTable[IMG_PREC_5TO8 + v]]) << v;
    for (uint32_t v = 0; v < 64; ++v)
        EXPECT_EQ(v, g_imgPrecTable[IMG_PREC_8TO6 + g_imgPrecTable[IMG_PREC_6TO8 + v]]) << v;
}

TEST(ImgAlphaTables, BlendRowsAreComplementary) {
    for (uint32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(0u, g_alphaBlendTable[0][v]);
        EXPECT_EQ(v, g_alphaBlendTable[15][v]);
        // The two weights must give back v exactly, or blending a colour with itself would change
        // it.
        for (uint32_t a = 0; a < 16; ++a)
            EXPECT_EQ(v, g_alphaBlendTable[a][v] + g_alphaBlendTable[15 - a][v]);
    }
    EXPECT_EQ(119u, g_alphaBlendTable[7][255]);
    EXPECT_EQ(136u, g_alphaBlendTable[8][255]);
    // 8 / 15 would round to 1; the table has 0 here, and by the sum rule above [7][1] then holds
    // 1.
    EXPECT_EQ(0u, g_alphaBlendTable[8][1]);
    EXPECT_EQ(0xFF000000u, g_alphaExpandTable[15]);
    EXPECT_EQ(0x11000000u, g_alphaExpandTable[1]);
}

TEST(ImgDxt, SolidColourGoldenBlocks) {
    struct Case {
        uint32_t color;
        bool     three;
        // The low half is endpoint 0. Four-colour mode needs it above endpoint 1, so white pairs
        // 0xFFFF with 0xFFFE and points all indices at endpoint 0, while black has to use 1 and 0
        // and index 1. Three-colour mode allows equal endpoints; index 2 is then the midpoint, the
        // same white.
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
        // rand is sure of 15 bits at least, and the shift by 12 stretches two calls over the 24
        // colour bits.
        uint32_t color = (uint32_t)rand() << 12 ^ (uint32_t)rand(), first = color & 0xFFFFFF;
        for (int three = 0; three < 2; ++three) {
            // previous starts above any 24-bit colour, so the first round runs. The loop ends when
            // a decoded colour equals the one encoded, or after eight rounds.
            uint32_t c = first, previous = 0xFFFFFFFF;
            for (uint32_t round = 0; round < 8 && c != previous; ++round) {
                uint32_t block[2], pixels[16];
                ImgDxtEncodeSolid(block, c, three != 0);
                ImgDxtDecodeBlock(pixels, block, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
                previous = c;
                c = pixels[5] & 0xFFFFFF;
                EXPECT_EQ(0xFFu, pixels[5] >> 24);
                // The distance is taken from the first colour and not from the last round's, so
                // small steps cannot add up unseen.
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
    // Endpoint 0 above endpoint 1 selects four colours, where no index is transparent; equal
    // endpoints would put an opaque block in the other mode.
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

    // Pixels 0, 3, 6, 9, 12 and 15 are transparent. They force three-colour mode and take index 3,
    // which leaves 0 to 2 for the opaque ones; an opaque pixel with index 3 would decode with
    // alpha 0.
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
    // A first alpha end not above the second selects six values, where codes 6 and 7 are exactly 0
    // and 255.
    EXPECT_EQ(254u, e.words[0] & 0xff);
    EXPECT_EQ(255u, (e.words[0] >> 8) & 0xff);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ((k & 1) ? 7u : 6u, Code(e, k));

    // One inner value, with 0 and 255 beside it: alpha0 = v, alpha1 = v + 1, v exact.
    for (uint32_t k = 0; k < 16; ++k)
        pixels[k] = (k == 0 ? 0u : k == 1 ? 255u : 77u) << 24;
    e = Encode(pixels, GR_FORMAT_DXT5);
    // 77 below 78 keeps the six-value mode, so code 0 gives 77 exactly while 0 and 255 keep codes
    // of their own. Eight values from 255 down to 0 would miss 77: they lie about 36 apart, with
    // 73 the nearest.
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
    // 235 above 10 selects eight values about 225 / 7 = 32 apart, so the nearest is at most some
    // 16 away, the bound used below.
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
    // Just the two end bytes are passed on and the codes are set to 0, which picks the first end
    // for all pixels. DXTA has no colour part, so colour decodes as 0.
    Decode(out, Encoded{{block[0] | (uint32_t)block[1] << 8, 0}, 2}, GR_FORMAT_DXTA);
    EXPECT_EQ(0x42000000u, out[9]);
}

TEST(ImgDxt, ExplicitAlphaQuantisesToSixteenLevels) {
    uint32_t pixels[16], alpha[16];
    for (uint32_t k = 0; k < 16; ++k) {
        // Odd pixels sit 7 above a multiple of 16, so rounding is tested too. Pixel 1 has 23: (23
        // * 15 + 128) / 255 is 1, decoded as 1 * 17 = 17; pixel 15 has 247 and becomes 255.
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
    // Word 0 has both alpha ends at 255 and the codes are all 0, so alpha is 255. Endpoint 0 is 0
    // and endpoint 1 is 0xF800; halfway, red is 0x80.
    ImgDxtDecodeBlock(out, block, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
    EXPECT_EQ(0xFF800000u, out[0]);  // midpoint red, alpha from the alpha part (all 255)
    // block + 2 skips the alpha part. Read alone, index 3 keeps the midpoint colour and sets alpha
    // to 0, so a transparent pixel is not all zero here.
    ImgDxtDecodeBlock(out, block + 2, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
    EXPECT_EQ(0x00800000u, out[0]);
}

TEST(ImgDxt, ScaledLuminanceBlockOfOneColour) {
    uint32_t pixels[16];
    for (uint32_t& p : pixels)
        p = Argb(255, 40, 80, 200);
    Encoded e = Encode(pixels, GR_FORMAT_DXTL);
    ASSERT_EQ(4u, e.count);
    // The block's largest channel, 200, goes into the alpha part, with 201 beside it as in the
    // six-value mode. The colour part holds the pixel scaled by 255 / 200: 40, 80, 200 become 51,
    // 102, 255.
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
    // With alpha 255 the stored colour can be divided back. For pixels 8 to 15 alpha 0 has
    // multiplied the colour away, so alpha is all that can be checked.
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(255u, out[k] >> 24);
        EXPECT_LE(std::abs((int)Ch(out[k], 16) - 200), 8) << k;
    }
    for (uint32_t k = 8; k < 16; ++k)
        EXPECT_EQ(0u, out[k] >> 24);
}

// Pictures made with integers only: a photo-like one (smooth fields with
// grain and soft alpha) and interface art (flat panels with borders, a
// gradient band, glyph dots, and panels that are half or fully transparent).
static std::vector<uint32_t> FixturePicture(bool interfaceArt, uint32_t side) {
    std::vector<uint32_t> p(side * side);
    uint32_t seed = interfaceArt ? 4242 : 20261217;
    auto next = [&seed] {
        // The low bits of a generator modulo 2^32 repeat after short periods, so the low eight are
        // dropped, leaving 24. The order and number of draws fix the picture: an extra call shifts
        // all that follow and changes the digests below.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    if (!interfaceArt) {
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x) {
                uint32_t grain = next() % 11;
                p[y * side + x] = Argb((x * 3 + y * 2) % 256, (x * 5 + grain) % 256, (y * 4 + grain + 40) % 256,
                                       (x + y + grain * 2 + 90) % 256);
            }
        return p;
    }
    std::fill(p.begin(), p.end(), 0xFF202830u);
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t color) {
        for (uint32_t y = y0; y < y0 + h && y < side; ++y)
            for (uint32_t x = x0; x < x0 + w && x < side; ++x)
                p[y * side + x] = color;
    };
    for (int panel = 0; panel < 24; ++panel) {
        uint32_t x = next() % side, y = next() % side, w = 12 + next() % 60, h = 10 + next() % 40;
        // The inner draw happens only when the first is a multiple of three, so the choice also
        // moves the sequence. About two thirds of the panels come out opaque.
        uint32_t alpha = (next() % 3 == 0) ? (next() % 2 ? 0x80u : 0u) : 0xFFu;
        uint32_t color = alpha << 24 | (next() & 0xFFFFFF);
        fill(x, y, w, h, 0xFF000000 | (~color & 0xFFFFFF));
        fill(x + 2, y + 2, w - 4, h - 4, color);
        for (uint32_t gy = 0; gy < 8; ++gy)
            fill(x + 4, y + 4 + gy, w / 2, 1, alpha << 24 | (gy * 30) << 16 | (gy * 20) << 8 | 200);
        // Glyph cells are 7 pixels apart, 4 wide and 5 high, with one bit of the draw per dot; the
        // dots are opaque on any panel.
        for (uint32_t gx = x + 6; gx + 6 < x + w - 4; gx += 7) {
            uint32_t glyph = next();
            for (uint32_t b = 0; b < 20; ++b)
                if (glyph >> b & 1)
                    fill(gx + b % 4, y + 14 + b / 4, 1, 1, 0xFFF0F0E0);
        }
    }
    return p;
}

// Today's blocks, pinned byte for byte for every format on both pictures:
// the encoder may get faster, but the blocks it writes never change.
TEST(ImgDxt, BlocksStayByteForByte) {
    // The order matches the columns of expected. DXT5 and DXTN share a digest, as they write the
    // same blocks for these pictures.
    static const EGrFormat formats[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT4,
                                        GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL, GR_FORMAT_DXTN};
    static const uint64_t expected[2][8] = {
        {0xf98416b0413e6b38ull, 0x80caf9e824137ffdull, 0x41685204acea09f9ull, 0xd66b5bce5e51b2d9ull,
         0x19088e9fd93ac025ull, 0xa9088c9d7b54cdb5ull, 0x9b994c5032ac1f2eull, 0x19088e9fd93ac025ull},
        {0xefbf37f54a66ab27ull, 0xd661726998ce3786ull, 0x5dbc31b687ba97a9ull, 0x7329de66989f194cull,
         0x6d9f4d10d2411680ull, 0x1737ebcbb587fdaaull, 0xf3d0a67a3f29abb9ull, 0x6d9f4d10d2411680ull},
    };
    const uint32_t side = 128;
    for (int art = 0; art < 2; ++art) {
        std::vector<uint32_t> picture = FixturePicture(art == 1, side);
        for (uint32_t f = 0; f < 8; ++f) {
            uint64_t digest = TestDigest(nullptr, 0);
            for (uint32_t by = 0; by < side; by += 4)
                for (uint32_t bx = 0; bx < side; bx += 4) {
                    uint32_t block[16];
                    for (uint32_t y = 0; y < 4; ++y)
                        memcpy(block + 4 * y, &picture[(by + y) * side + bx], 16);
                    Encoded e = Encode(block, formats[f]);
                    // The digest runs on from block to block, so their order counts, and it takes
                    // just the words in use: 8 bytes or 16.
                    digest = TestDigest(e.words, e.count * 4, digest);
                }
            EXPECT_EQ(expected[art][f], digest) << (art ? "interface art" : "photo") << ", format " << f << ": "
                                                << TestDigestText(digest);
        }
    }
}

// Random blocks in every coding, with the orders that choose each mode: the
// colour endpoints above, equal and below (four or three colours), the alpha
// ends likewise (eight or six values).
static std::vector<uint32_t> ModeBlocks(uint32_t count) {
    std::vector<uint32_t> words((size_t)count * 4);
    uint32_t seed = 0x2545F491u;
    for (uint32_t& w : words) {
        // This xorshift step maps 0 to 0, so the seed must not be zero.
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        w = seed;
    }
    for (uint32_t b = 0; b < count; ++b) {
        uint32_t* w = &words[(size_t)b * 4];
        for (uint32_t part = 0; part < 2; ++part) {
            // Alpha cycles with b and colour with b / 3, so nine blocks in a row meet all pairings
            // of the three orders.
            uint32_t e0 = w[2 * part] & 0xffff, e1 = w[2 * part] >> 16, mode = (b / (part ? 3 : 1)) % 3;
            uint32_t hi = e0 > e1 ? e0 : e1, lo = e0 > e1 ? e1 : e0;
            if (part == 0) {
                // The alpha part's two bytes: a0 > a1, a0 == a1, a0 < a1.
                hi &= 0xff, lo = (w[0] >> 8) & 0xff;
                // hi and lo now hold two bytes of word 0, which need sorting afresh: the order of
                // the 16-bit halves says nothing about them.
                uint32_t x = hi > lo ? hi : lo, y = hi > lo ? lo : hi;
                uint32_t a0 = mode == 0 ? x : mode == 1 ? x : y, a1 = mode == 0 ? y : x;
                w[0] = (w[0] & 0xffff0000) | a0 | a1 << 8;
            } else {
                uint32_t first = mode == 0 ? hi : mode == 1 ? hi : lo, second = mode == 0 ? lo : hi;
                w[2] = first | second << 16;
            }
        }
    }
    return words;
}

TEST(ImgDxt, DecodedPixelsStayByteForByteInEveryCoding) {
    // Digests of the pixels before the decoders were vectorised.
    static const uint64_t expected[3][4] = {
        {0x7d1b2ed77312c81bull, 0x7d1b2ed77312c81bull, 0x4751ea6c50db09f8ull, 0x9ebf9a6ec921bb25ull},
        {0xc5349fa4838cb7d1ull, 0x0574c65e52771717ull, 0x094874bb92569739ull, 0x9c82bea692f62dcbull},
        {0xb371adfa9569509aull, 0xde623eec3ee87c57ull, 0xad08fb3b6134589eull, 0x0d96688e4789eb68ull},
    };
    std::vector<uint32_t> words = ModeBlocks(3000);
    for (uint32_t alphaEnc = IMG_DXT_ALPHA_1BIT; alphaEnc <= IMG_DXT_ALPHA_INTERP; ++alphaEnc)
        for (uint32_t colorMode = IMG_DXT_COLOR_PLAIN; colorMode <= IMG_DXT_COLOR_NONE; ++colorMode) {
            uint64_t digest = TestDigest(nullptr, 0);
            for (uint32_t b = 0; b < 3000; ++b) {
                uint32_t pixels[16];
                const uint32_t* w = &words[(size_t)b * 4];
                // One-bit alpha means a colour block alone, so the decoder is handed the colour
                // half at w + 2; the other codings start at the alpha half.
                ImgDxtDecodeBlock(pixels, alphaEnc == IMG_DXT_ALPHA_1BIT ? w + 2 : w, alphaEnc, colorMode);
                digest = TestDigest(pixels, sizeof(pixels), digest);
            }
            EXPECT_EQ(expected[alphaEnc - 1][colorMode], digest)
                << "alpha " << alphaEnc << ", colour " << colorMode << ": " << TestDigestText(digest);
        }
}

// The vector decoders of both instruction sets against the scalar decoder:
// the mode blocks, then every endpoint against one above and one below it and
// every pair of alpha ends, each with random indices.
TEST(ImgDxt, VectorDecodersGiveTheScalarPixels) {
    std::vector<uint32_t> words = ModeBlocks(3000);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (uint32_t v = 0; v < 0x10000; ++v) {
        uint32_t other = next() & 0xffff;
        uint32_t colour = v > other ? v | other << 16 : other | v << 16;
        // Over the loop the low 16 bits of the first word run through all 65536 pairs of alpha
        // ends. Two blocks are added per v, so 131072 join the 3000. The braces fix the order of
        // the next calls.
        const uint32_t sweep[8] = {(v & 0xff) | (v >> 8) << 8 | next() << 16, next(), colour, next(),
                                   v | other << 16, next(), other | v << 16, next()};
        words.insert(words.end(), sweep, sweep + 8);
    }
    const uint32_t count = (uint32_t)(words.size() / 4);
    for (uint32_t alphaEnc : {IMG_DXT_ALPHA_1BIT, IMG_DXT_ALPHA_INTERP}) {
        for (bool ssse3 : {false, true}) {
            uint32_t mismatches = 0;
            // Five mismatches end a pass, since one wrong rule in a decoder could otherwise print
            // a failure for thousands of the 134072 blocks.
            for (uint32_t b = 0; b < count && mismatches < 5; ++b) {
                const uint32_t* block = &words[(size_t)b * 4] + (alphaEnc == IMG_DXT_ALPHA_1BIT ? 2 : 0);
                uint32_t expect[16], vector[16], table[16];
                imgdxt::DecodeBlockScalar(expect, block, alphaEnc, IMG_DXT_COLOR_PLAIN);
                if (!imgdxt::DecodeVectorForTest(vector, block, alphaEnc, ssse3))
                    break;  // no SSSE3 here
                // The public entry point is compared too, so whichever decoder it picks has to
                // agree with the scalar one.
                ImgDxtDecodeBlock(table, block, alphaEnc, IMG_DXT_COLOR_PLAIN);
                bool same = !memcmp(expect, vector, sizeof(expect)) && !memcmp(expect, table, sizeof(expect));
                mismatches += !same;
                EXPECT_TRUE(same) << "alpha " << alphaEnc << (ssse3 ? " SSSE3" : " SSE2") << ", block " << b
                                  << std::hex << ": " << block[0] << " " << block[1];
            }
        }
    }
}
