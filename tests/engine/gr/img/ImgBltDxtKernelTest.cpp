// DXT decode and encode kernels, one-pass decoders, blends into and between
// DXT blocks, transcoding and alpha transfer.
#include <gtest/gtest.h>

#include "engine/gr/img/ImgBlt.h"
#include "TestDigest.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

uint32_t BlockBytes(EGrFormat format) { return ImgFmtGetBitCount(format) * 2; }
uint32_t BytesPerPixel(EGrFormat format) { return ImgFmtGetBitCount(format) / 8; }

// Runs the registered kernel of the key over an area; block pitches cover the
// area's blocks, pixel pitches its width.
void RunKernel(EGrFormat dest, EGrFormat source, uint32_t flags, uint8_t* destBytes, const uint8_t* sourceBytes,
         uint32_t width, uint32_t height) {
    CImgBlitter* blitter = ImgBltFind(dest, source, flags);
    ASSERT_NE(nullptr, blitter) << dest << " from " << source << " flags " << flags;
    auto pitch = [&](EGrFormat f) {
        return ImgFmtClassify(f) & IMG_FMT_COMPRESSED ? (width + 3) / 4 * BlockBytes(f) : width * BytesPerPixel(f);
    };
    blitter->Blt(destBytes, nullptr, nullptr, pitch(dest), sourceBytes, nullptr, pitch(source), width, height);
}

// An 8-byte colour block or alpha part from its words.
void Put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
Bytes ColorBlock(uint32_t e0, uint32_t e1, uint32_t indices) {
    Bytes b(8);
    Put32(b.data(), e0 | e1 << 16);
    Put32(b.data() + 4, indices);
    return b;
}
Bytes AlphaPart(uint32_t a0, uint32_t a1, uint64_t codes) {
    Bytes b(8);
    uint64_t v = a0 | a1 << 8 | codes << 16;
    memcpy(b.data(), &v, 8);
    return b;
}
Bytes Cat(const Bytes& a, const Bytes& b) {
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}
uint64_t Codes(uint32_t code) {
    uint64_t c = 0;
    for (uint32_t k = 0; k < 16; ++k)
        c |= (uint64_t)code << (3 * k);
    return c;
}

// The 16 ARGB pixels of one block through the decode kernel.
std::vector<uint32_t> Decode(EGrFormat format, const Bytes& block) {
    std::vector<uint32_t> px(16);
    RunKernel(GR_FORMAT_ARGB8888, format, 0, (uint8_t*)px.data(), block.data(), 4, 4);
    return px;
}

const uint32_t INDICES_0123 = 0xE4E4E4E4;  // pixel k has index k % 4

}  // namespace

TEST(ImgBltDxtDecode, PalettesAndAlphaOfEachFormat) {
    std::vector<uint32_t> px = Decode(GR_FORMAT_DXT1, ColorBlock(0xFFFF, 0x0000, INDICES_0123));
    EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFAAAAAA, 0xFF555555}),
              std::vector<uint32_t>(px.begin(), px.begin() + 4));
    px = Decode(GR_FORMAT_DXT1, ColorBlock(0x0000, 0xFFFF, INDICES_0123));
    EXPECT_EQ(0xFF808080u, px[2]);
    EXPECT_EQ(0x00808080u, px[3]);  // transparent, but the mid colour
    px = Decode(GR_FORMAT_DXT1, ColorBlock(0x1234, 0x1234, INDICES_0123));
    EXPECT_EQ(px[0], px[2]);
    EXPECT_EQ(px[0] & 0xffffff, px[3]);

    // Interpolated alpha in both modes (codes 0..7 on pixels 0..7).
    uint64_t ramp = 0;
    for (uint32_t k = 0; k < 8; ++k)
        ramp |= (uint64_t)k << (3 * k);
    const uint32_t eight[8] = {255, 0, 219, 182, 146, 109, 73, 36}, six[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    std::vector<uint32_t> a = Decode(GR_FORMAT_DXTA, AlphaPart(255, 0, ramp));
    std::vector<uint32_t> b = Decode(GR_FORMAT_DXTA, AlphaPart(0, 255, ramp));
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(eight[k] << 24 | 0xffffff, a[k]) << k;  // DXTA decodes white
        EXPECT_EQ(six[k] << 24 | 0xffffff, b[k]) << k;
    }

    // Premultiplied colour: blue 66 (endpoint 8) at alpha 128 becomes
    // (66 x 255 + 64) / 128 = 131; blue 206 (endpoint 25) clamps at 255; alpha
    // 0 keeps the colour. Scaled colour: 255 at scale 128 is 128, opaque.
    px = Decode(GR_FORMAT_DXT4, Cat(AlphaPart(128, 128, 0), ColorBlock(8, 25, 0x40000000)));
    EXPECT_EQ(0x80000083u, px[0]);
    EXPECT_EQ(0x800000FFu, px[15]);
    px = Decode(GR_FORMAT_DXT2, Cat(AlphaPart(0, 0, 0), ColorBlock(8, 8, 0)));
    EXPECT_EQ(0x00000042u, px[0]);
    px = Decode(GR_FORMAT_DXTL, Cat(AlphaPart(128, 128, 0), ColorBlock(0xFFFF, 0xFFFF, 0)));
    EXPECT_EQ(0xFF808080u, px[0]);
    // Normal maps: the alpha part is red, the colour block's red is dropped.
    px = Decode(GR_FORMAT_DXTN, Cat(AlphaPart(0x37, 0x37, 0), ColorBlock(0xFFFF, 0xFFFF, 0)));
    EXPECT_EQ(0xFF37FFFFu, px[0]);
}

// Every one-pass decoder equals its decode kernel followed by the pack kernel,
// and writes nothing outside the area.
TEST(ImgBltDxtDecode, OnePassEqualsDecodeThenPack) {
    static const struct {
        EGrFormat dest, source;
    } cases[] = {
        {GR_FORMAT_RGB565, GR_FORMAT_DXT1},   {GR_FORMAT_L8, GR_FORMAT_DXT1},
        {GR_FORMAT_A8, GR_FORMAT_DXT1},       {GR_FORMAT_ARGB1555, GR_FORMAT_DXT1},
        {GR_FORMAT_ARGB4444, GR_FORMAT_DXT2}, {GR_FORMAT_ARGB4444, GR_FORMAT_DXT3},
        {GR_FORMAT_ARGB4444, GR_FORMAT_DXT4}, {GR_FORMAT_ARGB4444, GR_FORMAT_DXT5},
        {GR_FORMAT_RGB565, GR_FORMAT_DXTL},   {GR_FORMAT_ARGB4444, GR_FORMAT_DXTA},
    };
    static const Coord2u areas[] = {{12, 8}, {6, 5}, {2, 2}, {1, 1}, {5, 11}};
    std::mt19937 rng(27);
    for (const auto& c : cases) {
        for (const Coord2u& area : areas) {
            uint32_t blocks = (area.x + 3) / 4 * ((area.y + 3) / 4);
            Bytes source(blocks * BlockBytes(c.source));
            for (uint8_t& b : source)
                b = (uint8_t)rng();
            uint32_t bpp = BytesPerPixel(c.dest);
            // Room for whole blocks: only the area may change.
            uint32_t paddedW = (area.x + 3) & ~3u, paddedH = (area.y + 3) & ~3u;
            Bytes direct(paddedW * paddedH * bpp, 0xA5), twoPass(direct);
            std::vector<uint32_t> argb(paddedW * paddedH, 0x5A5A5A5A);
            CImgBlitter* one = ImgBltFind(c.dest, c.source, 0);
            CImgBlitter* decode = ImgBltFind(GR_FORMAT_ARGB8888, c.source, 0);
            CImgBlitter* pack = ImgBltFind(c.dest, GR_FORMAT_ARGB8888, 0);
            ASSERT_TRUE(one && decode && pack);
            uint32_t sourcePitch = (area.x + 3) / 4 * BlockBytes(c.source);
            one->Blt(direct.data(), nullptr, nullptr, paddedW * bpp, source.data(), nullptr, sourcePitch, area.x,
                     area.y);
            decode->Blt((uint8_t*)argb.data(), nullptr, nullptr, paddedW * 4, source.data(), nullptr, sourcePitch,
                        area.x, area.y);
            pack->Blt(twoPass.data(), nullptr, nullptr, paddedW * bpp, (const uint8_t*)argb.data(), nullptr,
                      paddedW * 4, area.x, area.y);
            EXPECT_EQ(twoPass, direct) << c.dest << " from " << c.source << " area " << area.x << "x" << area.y;
        }
    }
}

TEST(ImgBltDxtDecode, PartialBlocksWriteOnlyTheArea) {
    std::vector<uint32_t> out(8 * 4, 0x12345678);
    Bytes blocks = Cat(ColorBlock(0xFFFF, 0, 0), ColorBlock(0xFFFF, 0, 0));
    RunKernel(GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 0, (uint8_t*)out.data(), blocks.data(), 6, 2);
    // The destination pitch of Run is 6 pixels: rows 0 and 1 are out[0..11].
    for (uint32_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(i < 12 ? 0xFFFFFFFFu : 0x12345678u, out[i]) << i;
}

// ---------------------------------------------------------------------------
// Encoding

// The block ImgDxtEncodeBlock makes of 16 pixels with a format's coding.
Bytes EncodeRef(EGrFormat format, std::vector<uint32_t> px) {
    uint32_t alphaEnc, colorMode, words[4], count;
    ImgDxtGetFormatCoding(format, &alphaEnc, &colorMode);
    ImgDxtEncodeBlock(words, &count, px.data(), alphaEnc, colorMode);
    Bytes b(count * 4);
    memcpy(b.data(), words, b.size());
    return b;
}

TEST(ImgBltDxtEncode, PartialBlocksRepeatTheLastPixelRead) {
    const uint32_t p00 = 0xFF102030, p10 = 0x80C0B0A0, p01 = 0x40405060, p11 = 0xFF00FF00;
    const uint32_t area[4] = {p00, p10, p01, p11};
    std::vector<uint32_t> gathered = {p00, p10, p10, p10, p01, p11, p11, p11, p11, p11, p11, p11, p11, p11, p11, p11};
    static const EGrFormat formats[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT4,
                                        GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL};
    for (EGrFormat f : formats) {
        Bytes out(BlockBytes(f));
        RunKernel(f, GR_FORMAT_ARGB8888, 0, out.data(), (const uint8_t*)area, 2, 2);
        EXPECT_EQ(EncodeRef(f, gathered), out) << f;
    }
    // A 1x1 area is a block of 16 copies.
    Bytes one(8);
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 0, one.data(), (const uint8_t*)&p01, 1, 1);
    EXPECT_EQ(EncodeRef(GR_FORMAT_DXT1, std::vector<uint32_t>(16, p01)), one);
    // ARGB 4444 into DXT5 gathers the same way from widened pixels.
    const uint16_t narrow[4] = {0xF123, 0x8ABC, 0x4567, 0xF0F0};
    std::vector<uint32_t> wide(16);
    const uint32_t order[16] = {0, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    for (uint32_t k = 0; k < 16; ++k)
        wide[k] = ImgBltFromArgb4444(narrow[order[k]]);
    Bytes dxt5(16);
    RunKernel(GR_FORMAT_DXT5, GR_FORMAT_ARGB4444, 0, dxt5.data(), (const uint8_t*)narrow, 2, 2);
    EXPECT_EQ(EncodeRef(GR_FORMAT_DXT5, wide), dxt5);
}

TEST(ImgBltDxtEncode, NormalMapsCarryRedInTheAlphaPart) {
    std::vector<uint32_t> px(16, 0x11C04020);
    Bytes block(16);
    RunKernel(GR_FORMAT_DXTN, GR_FORMAT_ARGB8888, 0, block.data(), (const uint8_t*)px.data(), 4, 4);
    EXPECT_EQ(0xC0, block[0]);  // alpha0 of a one-value block
    std::vector<uint32_t> back = Decode(GR_FORMAT_DXTN, block);
    EXPECT_EQ(0xFFC0u, back[0] >> 16);
    // The colour block was made from red 0x80.
    std::vector<uint32_t> colour = Decode(GR_FORMAT_DXT5, block);
    EXPECT_NEAR(0x80, (int)((colour[0] >> 16) & 0xff), 4);
}

TEST(ImgBltDxtEncode, ReencodersKeepTheOtherHalf) {
    std::mt19937 rng(5);
    std::vector<uint32_t> src(16);
    for (uint32_t& p : src)
        p = rng();
    for (EGrFormat f : {GR_FORMAT_DXT3, GR_FORMAT_DXT5}) {
        Bytes block(16);
        for (uint8_t& b : block)
            b = (uint8_t)rng();
        Bytes before = block;
        RunKernel(f, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_RGB, block.data(), (const uint8_t*)src.data(), 4, 4);
        EXPECT_EQ(Bytes(before.begin() + 8, before.end()), Bytes(block.begin() + 8, block.end())) << f;
        Bytes ref = EncodeRef(f, src);
        EXPECT_EQ(Bytes(ref.begin(), ref.begin() + 8), Bytes(block.begin(), block.begin() + 8)) << f;
    }
    // DXT1 keeping alpha over a block transparent everywhere stays transparent.
    Bytes dxt1 = ColorBlock(0x0000, 0x1234, 0xFFFFFFFF);
    std::vector<uint32_t> white(16, 0xFFFFFFFF);
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_ALPHA, dxt1.data(), (const uint8_t*)white.data(),
              4, 4);
    for (uint32_t p : Decode(GR_FORMAT_DXT1, dxt1))
        EXPECT_EQ(0u, p >> 24);
    // DXT1 keeping colour takes alpha from the source: transparent where the
    // source alpha is below 128, the old colour elsewhere.
    Bytes red = ColorBlock(0xF800, 0xF800, 0);
    std::vector<uint32_t> alpha(16, 0xFF000000);
    alpha[5] = 0x7F000000;
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_RGB, red.data(), (const uint8_t*)alpha.data(), 4,
              4);
    std::vector<uint32_t> px = Decode(GR_FORMAT_DXT1, red);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(k == 5 ? 0u : 0xFFFF0000u, k == 5 ? px[k] >> 24 : px[k]) << k;
}

TEST(ImgBltDxtEncode, DxtaAlphaMovesIntoColourBlocks) {
    Bytes dxta = AlphaPart(255, 128, 0x1000);  // pixel 4 has code 1 (128), the rest code 0 (255)
    Bytes dest(16, 0x77);
    RunKernel(GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, dest.data(), dxta.data(), 4, 4);
    uint64_t bits;
    memcpy(&bits, dest.data(), 8);
    EXPECT_EQ(0xFFFFFFFFFFF8FFFFull, bits);
    EXPECT_EQ(Bytes(8, 0x77), Bytes(dest.begin() + 8, dest.end()));
    RunKernel(GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, dest.data(), dxta.data(), 4, 4);
    EXPECT_EQ(Cat(dxta, Bytes(8, 0x77)), dest);
}

// ---------------------------------------------------------------------------
// Blending into DXT blocks

TEST(ImgBltDxtBlendInto, MixesCoveredPixelsAndReencodesTouchedBlocks) {
    // Opaque white over a DXT1 block with transparent pixels.
    std::vector<uint32_t> white(16, 0xFFFFFFFF);
    Bytes holes = ColorBlock(0x0000, 0x001F, 0xFFFFFF00);  // pixels 0-3 blue, the rest transparent
    Bytes blended = holes, kept = holes;
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_BLEND, blended.data(), (const uint8_t*)white.data(), 4, 4);
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, kept.data(),
        (const uint8_t*)white.data(), 4, 4);
    std::vector<uint32_t> a = Decode(GR_FORMAT_DXT1, blended), b = Decode(GR_FORMAT_DXT1, kept);
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(0xFFFFFFFFu, a[k]) << k;
        EXPECT_EQ(k < 4 ? 0xFFFFFFFFu : 0u, k < 4 ? b[k] : b[k] >> 24) << k;
    }

    // 6x6 white over opaque black DXT5: 2x2 blocks, only covered pixels mixed.
    Bytes black = Cat(AlphaPart(255, 255, 0), ColorBlock(0, 0, 0));
    Bytes dest;
    for (int i = 0; i < 4; ++i)
        dest = Cat(dest, black);
    std::vector<uint32_t> area(36, 0xFFFFFFFF);
    RunKernel(GR_FORMAT_DXT5, GR_FORMAT_ARGB8888, GR_BLT_BLEND, dest.data(), (const uint8_t*)area.data(), 6, 6);
    std::vector<uint32_t> image(8 * 8);
    CImgBlitter* decode = ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_DXT5, 0);
    decode->Blt((uint8_t*)image.data(), nullptr, nullptr, 32, dest.data(), nullptr, 32, 8, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(x < 6 && y < 6 ? 0xFFFFFFFFu : 0xFF000000u, image[8 * y + x]) << x << "," << y;

    // A transparent source still re-encodes the block (here: a block the
    // encoder would not have made).
    Bytes odd = Cat(AlphaPart(255, 255, 0), ColorBlock(0x0000, 0x0000, 0x55555555));
    std::vector<uint32_t> clear(16, 0);
    Bytes before = odd;
    RunKernel(GR_FORMAT_DXT5, GR_FORMAT_ARGB8888, GR_BLT_BLEND, odd.data(), (const uint8_t*)clear.data(), 4, 4);
    EXPECT_NE(before, odd);
    EXPECT_EQ(Decode(GR_FORMAT_DXT5, before), Decode(GR_FORMAT_DXT5, odd));
}

// ---------------------------------------------------------------------------
// DXT over DXT

TEST(ImgBltDxtOverDxt, SolidSourceBlocksCopyOrLeaveAlone) {
    std::mt19937 rng(9);
    Bytes dest(16);
    for (uint8_t& b : dest)
        b = (uint8_t)rng();
    Bytes colour = ColorBlock(0xF800, 0x07E0, 0x12345678);
    struct Case {
        const char* what;
        EGrFormat dest, source;
        uint32_t flags;
        Bytes source_;
        int changed;  // -1 unchanged, 0 whole block copied, 8 only bytes 8-15, 16 only bytes 0-7
    };
    const Case cases[] = {
        {"DXT3 opaque", GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND, Cat(Bytes(8, 0xFF), colour), 0},
        {"DXT3 opaque, alpha kept", GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA,
         Cat(Bytes(8, 0xFF), colour), 8},
        {"DXT3 transparent", GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND, Cat(Bytes(8, 0), colour), -1},
        {"DXT5 alpha0 0, codes 0", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND, Cat(AlphaPart(0, 200, 0), colour), -1},
        {"DXT5 alpha1 0, codes 1", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND,
         Cat(AlphaPart(90, 0, Codes(1)), colour), -1},
        {"DXT5 six-value 255", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND, Cat(AlphaPart(3, 5, Codes(7)), colour), 0},
        {"DXT5 alpha0 255", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND, Cat(AlphaPart(255, 7, 0), colour), 0},
        {"DXT5 alpha only", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB,
         Cat(AlphaPart(255, 7, 0), colour), 16},
        {"DXT2 into DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_BLT_BLEND, Cat(Bytes(8, 0xFF), colour), 8},
    };
    for (const Case& c : cases) {
        Bytes out(dest.begin(), dest.begin() + BlockBytes(c.dest));
        RunKernel(c.dest, c.source, c.flags, out.data(), c.source_.data(), 4, 4);
        Bytes expect(dest.begin(), dest.begin() + BlockBytes(c.dest));
        if (c.changed == 0)
            expect = c.source_;
        else if (c.changed == 8 && c.dest == GR_FORMAT_DXT1)
            expect = colour;
        else if (c.changed == 8)
            memcpy(expect.data() + 8, c.source_.data() + 8, 8);
        else if (c.changed == 16)
            memcpy(expect.data(), c.source_.data(), 8);
        EXPECT_EQ(expect, out) << c.what;
    }
    // Alpha0 10 instead of 0 is not transparent: the block is mixed.
    Bytes out = dest;
    Bytes faint = Cat(AlphaPart(10, 200, 0), colour);
    RunKernel(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND, out.data(), faint.data(), 4, 4);
    EXPECT_NE(dest, out);
}

TEST(ImgBltDxtOverDxt, PixelRules) {
    // DXT1 three-colour source with indices 0 and 3 only over a block with
    // transparent pixels: colour 0 where the index is 0, the destination
    // pixel (transparent ones too) where it is 3.
    Bytes source = ColorBlock(0x001F, 0xF800, 0xFF00FF00);  // pixels 0-3, 8-11 index 0
    Bytes dest = ColorBlock(0x07E0, 0xFFFF, 0xF0F0F0F0);    // pixels 2, 3 of every row transparent
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND, dest.data(), source.data(), 4, 4);
    std::vector<uint32_t> px = Decode(GR_FORMAT_DXT1, dest);
    for (uint32_t k = 0; k < 16; ++k) {
        bool fromSource = (k / 4) % 2 == 0, destTransparent = k % 4 >= 2;
        uint32_t expect = fromSource ? 0xFF0000FF : destTransparent ? 0 : 0xFF00FF00;
        EXPECT_EQ(expect, destTransparent && !fromSource ? px[k] >> 24 : px[k]) << k;
    }
    // Keeping alpha: an opaque source over transparent pixels keeps them
    // transparent and paints the rest.
    Bytes opaque = ColorBlock(0xF800, 0x0000, 0);
    dest = ColorBlock(0x07E0, 0xFFFF, 0xF0F0F0F0);
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, dest.data(), opaque.data(), 4,
              4);
    px = Decode(GR_FORMAT_DXT1, dest);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(k % 4 >= 2 ? 0u : 0xFFFF0000u, k % 4 >= 2 ? px[k] >> 24 : px[k]) << k;
    // Premultiplied: white at value 8 over opaque white adds 7/15 of the
    // destination and saturates at 255; alpha the larger (15).
    Bytes half = Cat(Bytes(8, 0x88), ColorBlock(0xFFFF, 0xFFFF, 0));
    Bytes white = Cat(Bytes(8, 0xFF), ColorBlock(0xFFFF, 0xFFFF, 0));
    RunKernel(GR_FORMAT_DXT2, GR_FORMAT_DXT2, GR_BLT_BLEND, white.data(), half.data(), 4, 4);
    EXPECT_EQ(std::vector<uint32_t>(16, 0xFFFFFFFF), Decode(GR_FORMAT_DXT2, white));
    // Straight: red at 4-bit alpha 8 over opaque blue: 136 red, 119 blue.
    Bytes red = Cat(Bytes(8, 0x88), ColorBlock(0xF800, 0xF800, 0));
    Bytes blue = Cat(Bytes(8, 0xFF), ColorBlock(0x001F, 0x001F, 0));
    RunKernel(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND, blue.data(), red.data(), 4, 4);
    px = Decode(GR_FORMAT_DXT3, blue);
    EXPECT_EQ(0xFFu, px[0] >> 24);
    EXPECT_NEAR(136, (int)((px[0] >> 16) & 0xff), 4);
    EXPECT_NEAR(119, (int)(px[0] & 0xff), 4);
}

// ---------------------------------------------------------------------------
// Transcoding and alpha transfer

TEST(ImgBltDxtTranscode, BlockCases) {
    struct Case {
        const char* what;
        EGrFormat dest, source;
        uint32_t flags;
        Bytes source_, dest_, expect;
    };
    Bytes threeAllClear = ColorBlock(0x0000, 0x1234, 0xFFFFFFFF);
    Bytes four = ColorBlock(0xF800, 0x001F, 0x1B1B1B1B);
    Bytes threeDest = ColorBlock(0x2000, 0x4000, 0x12345678);
    const Case cases[] = {
        {"DXT1 all transparent to DXT3", GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, threeAllClear, Bytes(16),
         Cat(Bytes(8, 0), threeAllClear)},
        {"DXT1 four-colour to DXT3", GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, four, Bytes(16), Cat(Bytes(8, 0xFF), four)},
        {"DXT1 four-colour to DXT5", GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, four, Bytes(16), Cat(Bytes(8, 0xFF), four)},
        {"DXT3 transparent to DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, Cat(Bytes(8, 0), ColorBlock(0x1234, 0x5678, 7)),
         Bytes(8), ColorBlock(0x1234, 0x1234, 0xFFFFFFFF)},
        {"DXT3 opaque to DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, Cat(Bytes(8, 0xFF), four), Bytes(8), four},
        {"DXTL scale 0 to DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, Cat(AlphaPart(0, 9, 0), four), Bytes(8),
         ColorBlock(1, 0, 0x55555555)},
        {"DXTL scale 255 to DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, Cat(AlphaPart(255, 0, 0), four), Bytes(8), four},
        {"DXTA to DXT5", GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0, AlphaPart(1, 2, 0x123456789ABCull), Bytes(16),
         Cat(AlphaPart(1, 2, 0x123456789ABCull), ColorBlock(0xFFFF, 0xFFFE, 0))},
        {"DXT5 alpha copied", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_PRESERVE_DEST_RGB,
         Cat(AlphaPart(1, 2, 3), four), Cat(AlphaPart(9, 9, 9), threeDest), Cat(AlphaPart(1, 2, 3), threeDest)},
        {"transparency from four-colour", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, four, threeDest,
         ColorBlock(0x2000, 0x4000, 0)},
        {"transparency from transparent", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, threeAllClear,
         four, ColorBlock(0x001F, 0xF800, 0xFFFFFFFF)},
        {"transparency between four-colour", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, four,
         ColorBlock(0xFFFF, 0, 0x12345678), ColorBlock(0xFFFF, 0, 0x12345678)},
    };
    for (const Case& c : cases) {
        Bytes out = c.dest_;
        RunKernel(c.dest, c.source, c.flags, out.data(), c.source_.data(), 4, 4);
        EXPECT_EQ(c.expect, out) << c.what;
    }
    // DXT5 alpha narrowed to explicit values: 128 and 144 give 8, 145 gives 9.
    const uint32_t alphas[3][2] = {{128, 8}, {144, 8}, {145, 9}};
    for (const auto& a : alphas) {
        Bytes out(16);
        RunKernel(GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, out.data(), Cat(AlphaPart(a[0], a[0], 0), four).data(), 4, 4);
        EXPECT_EQ(a[1] * 0x11, out[0]) << a[0];
        EXPECT_EQ(four, Bytes(out.begin() + 8, out.end()));
    }
    // DXT3 with mixed alpha to DXT1: decoded and encoded with one-bit alpha.
    Bytes mixed = Cat(AlphaPart(0xF0, 0xFF, 0xFFFFFFFFFFFFull), four);  // pixel 0 alpha 0
    Bytes out(8);
    RunKernel(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, out.data(), mixed.data(), 4, 4);
    std::vector<uint32_t> px = Decode(GR_FORMAT_DXT1, out);
    EXPECT_EQ(0u, px[0] >> 24);
    EXPECT_EQ(0xFFu, px[1] >> 24);
}

// The one-pass decoders' pixels on random blocks (both colour modes), pinned
// from before their palettes were built in vector registers.
TEST(ImgBltDxtDecode, OnePassPixelsStayByteForByte) {
    static const struct {
        EGrFormat dest;
        uint64_t  digest;
    } cases[] = {
        {GR_FORMAT_RGB565, 0x5d804e6ddb3e3d18ull},
        {GR_FORMAT_L8, 0x6edd9718c91b7e8cull},
        {GR_FORMAT_A8, 0xc26fdad83eeb1646ull},
        {GR_FORMAT_ARGB1555, 0x792337810ceadc23ull},
    };
    const uint32_t side = 64;
    std::mt19937 rng(52);
    Bytes source(side / 4 * side / 4 * 8);
    for (uint8_t& b : source)
        b = (uint8_t)rng();
    for (const auto& c : cases) {
        Bytes out(side * side * BytesPerPixel(c.dest));
        RunKernel(c.dest, GR_FORMAT_DXT1, 0, out.data(), source.data(), side, side);
        uint64_t digest = TestDigest(out.data(), out.size());
        EXPECT_EQ(c.digest, digest) << c.dest << ": " << TestDigestText(digest);
    }
}
