// TGA files: round trips, packets, orientation, colour maps and malformed files.
#include "tests/engine/gr/img/ImgFileFixtures.h"

using namespace imgtest;

namespace {

// A header for width x height pixels of `depth` bits; pixel bytes follow.
std::vector<uint8_t> MakeTga(uint32_t type, uint32_t depth, uint32_t descriptor, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& body) {
    // Header bytes not written here stay 0, among them the id length at 0, the colour map type at
    // 1 and the map fields from 3 to 7. Tests with a colour map patch those afterwards.
    std::vector<uint8_t> f(18 + body.size());
    std::copy(body.begin(), body.end(), f.begin() + 18);
    f[2] = (uint8_t)type;
    Put16(f, 12, width);
    Put16(f, 14, height);
    f[16] = (uint8_t)depth;
    f[17] = (uint8_t)descriptor;
    return f;
}

}  // namespace

TEST(ImgTga, WrittenFormatsRoundTrip) {
    for (EGrFormat format : {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB1555, GR_FORMAT_RGB888, GR_FORMAT_RGB555,
                             GR_FORMAT_L8, GR_FORMAT_A8, GR_FORMAT_P8}) {
        for (Coord2u dims : {Coord2u{1, 1}, Coord2u{37, 11}, Coord2u{300, 3}}) {
            Picture source(format, dims);
            // The second argument is false for P8 at width 37 alone, the case expected below to
            // need 32-bit palette entries in the file.
            source.Fill(dims.x + format, format != GR_FORMAT_P8 || dims.x != 37);
            std::vector<uint8_t> file = Write(ImgTgaEncode, source);
            // 17 characters and the closing zero make the 18 bytes compared, so that zero must be
            // the very last byte of the file.
            EXPECT_EQ(0, memcmp(file.data() + file.size() - 18, "TRUEVISION-XFILE.", 18));
            bool decoded = false;
            Picture* back = Read(file, ImgTgaProbe, ImgTgaDecode, &decoded);
            ASSERT_NE(nullptr, back) << format << " " << dims.x;
            EXPECT_TRUE(decoded);
            EXPECT_TRUE(back->SamePixels(source)) << format << " " << dims.x;
            if (format == GR_FORMAT_P8) {
                EXPECT_EQ(dims.x == 37 ? 32 : 24, file[7]) << "translucent entries need 32 bits";
                EXPECT_EQ(0, memcmp(source.palette, back->palette, 1024));
            }
            delete back;
        }
    }
    Picture dxt(GR_FORMAT_DXT1, {4, 4});
    TArray<uint8_t> out;
    EXPECT_FALSE(ImgTgaEncode(dxt.bits, nullptr, dxt.format, dxt.dims, 1, &out));
    EXPECT_EQ(0u, out.Count());
}

TEST(ImgTga, WriterPacksRunsAndFallsBackToRows) {
    Picture flat(GR_FORMAT_L8, {200, 1});
    memset(flat.bits[0], 9, 200);
    flat.bits[0][198] = flat.bits[0][199] = 4;  // 128 + 70 equal, then two equal
    std::vector<uint8_t> file = Write(ImgTgaEncode, flat);
    EXPECT_EQ(3 | 8, file[2]);
    // A run's header is 0x80 plus its length minus one, and a packet holds at most 128 pixels. The
    // 198 equal pixels therefore split into 0xFF for 128 and 0x80 | 69 for 70; 0x81 covers the
    // last two.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 9, 0x80 | 69, 9, 0x81, 4}),
              std::vector<uint8_t>(file.begin() + 18, file.begin() + 24));
    EXPECT_EQ(18u + 6 + 26, file.size());

    Picture noisy(GR_FORMAT_L8, {16, 4});
    for (uint32_t i = 0; i < noisy.Bytes(); ++i)
        noisy.bits[0][i] = (uint8_t)(i * 37);
    file = Write(ImgTgaEncode, noisy);
    // Neighbouring pixels differ by 37 modulo 256, so there are no runs and packet headers would
    // just add bytes. The type loses its run-length bit 8 and the 64 pixels are stored plainly.
    EXPECT_EQ(3, file[2]);
    EXPECT_EQ(18u + 64 + 26, file.size());
    // bottom row first
    EXPECT_EQ(noisy.bits[0][48], file[18]);
}

TEST(ImgTga, FilesReadInTheirOrientationAndFormat) {
    // 2 x 2, 8-bit grey; rows top first in memory.
    struct Case {
        uint32_t             descriptor;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {0x00, {3, 4, 1, 2}},
        {0x20, {1, 2, 3, 4}},
        {0x10, {4, 3, 2, 1}},
        {0x30, {2, 1, 4, 3}},
    };
    // The file bytes are the same in all four cases. Bit 0x20 puts the top row first and bit 0x10
    // runs rows right to left: with 0x00 the file's row 1, 2 is the bottom one, so memory holds 3,
    // 4, 1, 2.
    for (const Case& c : cases) {
        Picture* p = Read(MakeTga(3, 8, c.descriptor, 2, 2, {1, 2, 3, 4}), ImgTgaProbe, ImgTgaDecode);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.pixels, std::vector<uint8_t>(p->bits[0], p->bits[0] + 4)) << c.descriptor;
        delete p;
    }
    struct Format {
        uint32_t  type, depth, alphaBits;
        EGrFormat format;
    } formats[] = {
        {2, 16, 1, GR_FORMAT_ARGB1555}, {2, 16, 0, GR_FORMAT_RGB555}, {2, 15, 0, GR_FORMAT_RGB555},
        {2, 24, 1, GR_FORMAT_RGB888},   {2, 32, 8, GR_FORMAT_ARGB8888}, {3, 8, 8, GR_FORMAT_A8},
        {2, 8, 0, GR_FORMAT_L8},
    };
    for (const Format& f : formats) {
        EGrFormat format;
        Coord2u   dims;
        uint32_t  levels;
        // Four body bytes cover one pixel at the largest depth tried, 32 bits. The alpha count in
        // the low descriptor bits separates formats of equal depth: 16 bits with a count of 1 is
        // ARGB1555, with 0 it is RGB555.
        std::vector<uint8_t> file = MakeTga(f.type, f.depth, f.alphaBits, 1, 1, {1, 2, 3, 4});
        ASSERT_TRUE(ImgTgaProbe(file.data(), (uint32_t)file.size(), &format, &dims, &levels)) << f.depth;
        EXPECT_EQ(f.format, format) << f.depth;
    }
    // A colour map of 240 entries from 16 (24-bit) leaves 0-15 opaque black.
    std::vector<uint8_t> map(240 * 3, 0x40);
    map.push_back(17);  // one pixel
    std::vector<uint8_t> file = MakeTga(1, 8, 0, 1, 1, map);
    file[1] = 1;
    // Byte 3 holds the first index and byte 5 the entry count; 16 + 240 = 256 exactly fills the
    // palette.
    Put16(file, 3, 16);
    Put16(file, 5, 240);
    file[7] = 24;
    Picture* p = Read(file, ImgTgaProbe, ImgTgaDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0xFF000000u, p->palette[15]);
    EXPECT_EQ(0xFF404040u, p->palette[16]);
    EXPECT_EQ(17, p->bits[0][0]);
    delete p;
}

TEST(ImgTga, RunLengthDataStopsAtItsEnd) {
    // Packets across rows: a repeat of 3, then a literal of 1, on a 2 x 2 grey image.
    Picture* p = Read(MakeTga(3 | 8, 8, 0x20, 2, 2, {0x82, 5, 0, 6}), ImgTgaProbe, ImgTgaDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ((std::vector<uint8_t>{5, 5, 5, 6}), std::vector<uint8_t>(p->bits[0], p->bits[0] + 4));
    delete p;
    // Cut short: the rest is 0.
    p = Read(MakeTga(3 | 8, 8, 0x20, 2, 2, {0x7F, 5}), ImgTgaProbe, ImgTgaDecode);
    ASSERT_NE(nullptr, p);
    // 0x7F announces 128 literal pixels but one byte follows. The decode still succeeds and keeps
    // that pixel.
    EXPECT_EQ(5, p->bits[0][0]);
    EXPECT_EQ(0, p->bits[0][3]);
    delete p;
    // A footer whose extension area starts right after the first packet
    // header ends the data there.
    std::vector<uint8_t> file = MakeTga(3 | 8, 8, 0x20, 2, 2, std::vector<uint8_t>(28, 0));
    file[18] = 0x83;
    file[19] = 5;
    // The footer is the last 26 bytes, here 20 to 45, and starts with the extension offset. With
    // 19 there, the header 0x83 at 18 is still data but its value 5 is not, so the repeat yields
    // nothing.
    Put32(file, 20, 19);
    // The lower-case signature has to be recognised too: without a footer the repeat of 4 would
    // fill the picture with 5.
    memcpy(file.data() + 28, "truevision-xfile.", 18);
    ASSERT_EQ(46u, file.size());
    p = Read(file, ImgTgaProbe, ImgTgaDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p->bits[0][0]);
    EXPECT_EQ(0, p->bits[0][3]);
    delete p;
}

TEST(ImgTga, MalformedFilesAreRefusedWithoutAFault) {
    const std::vector<uint8_t> good = MakeTga(2, 32, 8, 2, 2, std::vector<uint8_t>(16, 1));
    struct Case {
        const char* name;
        size_t      at;
        uint8_t     value;
    } cases[] = {
        {"type 0", 2, 0},         {"type 4", 2, 4},          {"depth 12", 16, 12},
        {"alpha over 8", 17, 9},  {"grey of 16 bits", 2, 3}, {"mapped without map", 2, 1},
        {"zero width", 12, 0},    {"more rows", 14, 3},      {"id past the data", 0, 200},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        // One value changes per case, so a refusal has a single cause. Three rows need 24 pixel
        // bytes where 16 exist, and an id of 200 bytes moves the pixels beyond the 34-byte file.
        f[c.at] = c.value;
        if (c.at == 12)
            f[13] = 0;
        EGrFormat format;
        Coord2u   dims;
        uint32_t  levels;
        EXPECT_FALSE(ImgTgaProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels)) << c.name;
        Picture target(GR_FORMAT_ARGB8888, {2, 2});
        // The decoder is handed a format and size that suit the unchanged file, so it has to find
        // the damage itself and not rely on an earlier probe.
        EXPECT_FALSE(ImgTgaDecode(f.data(), (uint32_t)f.size(), GR_FORMAT_ARGB8888, {2, 2}, 1, target.bits, nullptr))
            << c.name;
    }
    // Colour maps beyond 256 entries or of odd entry sizes; footers pointing outside.
    std::vector<uint8_t> mapped = MakeTga(1, 8, 0, 1, 1, std::vector<uint8_t>(3 * 20 + 1, 0));
    mapped[1] = 1;
    Put16(mapped, 5, 20);
    mapped[7] = 24;
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    ASSERT_TRUE(ImgTgaProbe(mapped.data(), (uint32_t)mapped.size(), &format, &dims, &levels));
    std::vector<uint8_t> f = mapped;
    // The unchanged map passed just above; starting at 240, its 20 entries would reach 260 and
    // overrun the 256-entry palette.
    Put16(f, 3, 240);
    EXPECT_FALSE(ImgTgaProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));
    f = mapped;
    f[7] = 8;
    EXPECT_FALSE(ImgTgaProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));
    f = good;
    std::vector<uint8_t> footer(26, 0);
    // Offset 4 of the footer is the developer area; 5000 lies far outside the 60-byte file.
    Put32(footer, 4, 5000);
    memcpy(footer.data() + 8, "TRUEVISION-XFILE.", 18);
    f.insert(f.end(), footer.begin(), footer.end());
    EXPECT_FALSE(ImgTgaProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));
    // 60 - 22 = 38 is the same developer field. Data ending at 20 would leave 2 of the 16 pixel
    // bytes.
    Put32(f, f.size() - 22, 20);  // inside the pixels
    EXPECT_FALSE(ImgTgaProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));

    Picture source(GR_FORMAT_P8, {9, 5});
    source.Fill(3);
    ExpectNoFaultOnCuts(Write(ImgTgaEncode, source), ImgTgaProbe, ImgTgaDecode);
    Picture runs(GR_FORMAT_ARGB8888, {9, 5});
    runs.Fill(4);
    ExpectNoFaultOnCuts(Write(ImgTgaEncode, runs), ImgTgaProbe, ImgTgaDecode);
}
