// BMP files: round trips, the run-length code and malformed files.
#include "tests/engine/gr/img/ImgFileFixtures.h"

using namespace imgtest;

namespace {

// A file with a 40-byte info header, `colors` palette entries (entry i =
// i, 2i, 3i) and the given pixel bytes.
std::vector<uint8_t> MakeBmp(uint32_t bitCount, uint32_t width, uint32_t height, uint32_t compression,
                             uint32_t colors, const std::vector<uint8_t>& pixels,
                             const std::vector<uint32_t>& masks = {}) {
    // The vector starts zeroed, so header fields not set below read as 0. The 54 bytes are the
    // 14-byte file header and the 40-byte info header; masks come next, then the palette at four
    // bytes an entry. Three masks and no palette put the pixels at offset 66.
    std::vector<uint8_t> f(54 + 4 * masks.size() + 4 * colors);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 14, 40);
    Put32(f, 18, width);
    Put32(f, 22, height);
    Put16(f, 26, 1);
    Put16(f, 28, bitCount);
    Put32(f, 30, compression);
    Put32(f, 46, colors);
    for (size_t i = 0; i < masks.size(); ++i)
        Put32(f, 54 + 4 * i, masks[i]);
    for (uint32_t i = 0; i < colors; ++i) {
        size_t at = 54 + 4 * masks.size() + 4 * i;
        f[at] = (uint8_t)i;
        f[at + 1] = (uint8_t)(2 * i);
        f[at + 2] = (uint8_t)(3 * i);
    }
    // The size at this point is where the pixels will begin, so the data offset has to be written
    // before they are appended, and the file size at offset 2 after.
    Put32(f, 10, (uint32_t)f.size());
    Put32(f, 34, (uint32_t)pixels.size());
    f.insert(f.end(), pixels.begin(), pixels.end());
    Put32(f, 2, (uint32_t)f.size());
    return f;
}

std::vector<uint8_t> Rows(const Picture& p) { return std::vector<uint8_t>(p.bits[0], p.bits[0] + p.Bytes()); }

}  // namespace

TEST(ImgBmp, WrittenFormatsRoundTrip) {
    struct Case {
        EGrFormat format;
        EncodeFn  encode;
        // 3 means channel masks, 1 run-length code and 0 plain rows. The run-length writer also
        // accepts RGB 888 but writes it as plain rows, so the last case expects 0.
        uint32_t  compression;  // expected in the file
    } cases[] = {
        {GR_FORMAT_XRGB8888, ImgBmpEncodeBmp, 3}, {GR_FORMAT_RGB888, ImgBmpEncodeBmp, 0},
        {GR_FORMAT_RGB565, ImgBmpEncodeBmp, 3},   {GR_FORMAT_RGB555, ImgBmpEncodeBmp, 0},
        {GR_FORMAT_P8, ImgBmpEncodeBmp, 0},       {GR_FORMAT_P8, ImgBmpEncodeRle, 1},
        {GR_FORMAT_RGB888, ImgBmpEncodeRle, 0},
    };
    for (const Case& c : cases) {
        // The sizes bring out row padding and run splitting: 37 pixels of RGB 888 take 111 bytes,
        // padded to 112, and 300 is more than the 255 pixels one run can hold.
        for (Coord2u dims : {Coord2u{1, 1}, Coord2u{37, 11}, Coord2u{300, 2}}) {
            Picture source(c.format, dims);
            source.Fill(dims.x);
            std::vector<uint8_t> file = Write(c.encode, source);
            EXPECT_EQ(file.size(), Get32(file, 2));
            EXPECT_EQ(c.compression, Get32(file, 30)) << c.format << " " << dims.x;
            bool decoded = false;
            Picture* back = Read(file, ImgBmpProbe, ImgBmpDecode, &decoded);
            ASSERT_NE(nullptr, back) << c.format << " " << dims.x;
            EXPECT_TRUE(decoded);
            EXPECT_TRUE(back->SamePixels(source)) << c.format << " " << dims.x;
            if (c.format == GR_FORMAT_P8) {
                EXPECT_EQ(0, memcmp(source.palette, back->palette, 1024));
            }
            delete back;
        }
    }
    Picture alpha(GR_FORMAT_ARGB8888, {2, 2}), two(GR_FORMAT_RGB888, {2, 2});
    TArray<uint8_t> out;
    // The writer takes neither an alpha format nor a second level, and a refusal leaves the output
    // array empty.
    EXPECT_FALSE(ImgBmpEncodeBmp(alpha.bits, nullptr, alpha.format, alpha.dims, 1, &out));
    EXPECT_FALSE(ImgBmpEncodeBmp(two.bits, nullptr, two.format, two.dims, 2, &out));
    EXPECT_EQ(0u, out.Count());
}

TEST(ImgBmp, NoisyRunLengthImageFallsBackToRows) {
    Picture noisy(GR_FORMAT_P8, {16, 16});
    noisy.Fill(1);
    // 37 is odd, so the 256 pixels take all 256 values once and no two neighbours match. As a
    // literal, a row of 16 costs at least 18 bytes against 16 plain.
    for (uint32_t i = 0; i < noisy.Bytes(); ++i)
        noisy.bits[0][i] = (uint8_t)(i * 37);
    std::vector<uint8_t> file = Write(ImgBmpEncodeRle, noisy);
    EXPECT_EQ(0u, Get32(file, 30));
    // 14 + 40 + 1024 is 1078; the writer starts the pixels at 1080, the next multiple of four.
    EXPECT_EQ(1080u, Get32(file, 10));
    Picture* back = Read(file, ImgBmpProbe, ImgBmpDecode);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->SamePixels(noisy));
    delete back;
}

TEST(ImgBmp, FileLayoutsReadAsTheirFormats) {
    // 32 bits without masks: RGB 888, the fourth byte dropped; bottom row first.
    std::vector<uint8_t> file = MakeBmp(32, 2, 2, 0, 0, {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99});
    Picture* p = Read(file, ImgBmpProbe, ImgBmpDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(GR_FORMAT_RGB888, p->format);
    EXPECT_EQ(Rows(*p), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    delete p;
    // 16 bits: RGB 555 without masks, RGB 565 with them.
    p = Read(MakeBmp(16, 2, 1, 0, 0, {1, 2, 3, 4}), ImgBmpProbe, ImgBmpDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(GR_FORMAT_RGB555, p->format);
    delete p;
    p = Read(MakeBmp(16, 2, 1, 3, 0, {1, 2, 3, 4}, {0xF800, 0x07E0, 0x001F}), ImgBmpProbe, ImgBmpDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(GR_FORMAT_RGB565, p->format);
    EXPECT_EQ(Rows(*p), (std::vector<uint8_t>{1, 2, 3, 4}));
    delete p;
    // Three palette entries: the rest are opaque black.
    p = Read(MakeBmp(8, 4, 1, 0, 3, {0, 1, 2, 2}), ImgBmpProbe, ImgBmpDecode);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(GR_FORMAT_P8, p->format);
    // Entry 1 holds the bytes 1, 2, 3, which read as blue, green, red; alpha comes out as 0xFF
    // although the file's fourth byte is 0.
    EXPECT_EQ(0xFF030201u, p->palette[1]);
    EXPECT_EQ(0xFF060402u, p->palette[2]);
    EXPECT_EQ(0xFF000000u, p->palette[3]);
    EXPECT_EQ(0xFF000000u, p->palette[255]);
    delete p;
}

TEST(ImgBmp, RunLengthCodeStaysInsideTheImage) {
    struct Case {
        const char*          name;
        // The code fills the bottom row first. In the first case 4,1 writes four 1s, 0,0 ends the
        // row, 2,2 and 2,3 fill the top row and 0,1 ends the image.
        std::vector<uint8_t> code;
        // Two fill values tell what happened: 0 marks pixels a skip passed over or a literal had
        // no bytes for, and 255 marks those left when a row or the code ended. Runs and skips are
        // clipped at the row end, so 200,6 writes four 6s and the rest is dropped.
        std::vector<uint8_t> pixels;  // top row first, 4 x 2
    } cases[] = {
        {"runs to each row end", {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}, {2, 2, 3, 3, 1, 1, 1, 1}},
        {"lone end of line fills the row", {0, 0, 4, 5, 0, 1}, {5, 5, 5, 5, 255, 255, 255, 255}},
        {"early end fills with 255", {2, 9}, {255, 255, 255, 255, 9, 9, 255, 255}},
        {"overlong run stays on the next row's first pixel", {200, 6, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1},
         {1, 2, 3, 255, 6, 6, 6, 6}},
        {"literal with pad and a skip", {0, 3, 4, 5, 6, 0, 0, 2, 3, 0, 1, 8}, {255, 255, 255, 255, 4, 5, 6, 0}},
        {"literal longer than the image", {0, 255}, {255, 255, 255, 255, 0, 0, 0, 0}},
        {"huge skip", {0, 2, 255, 255, 0, 1}, {255, 255, 255, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = MakeBmp(8, 4, 2, 1, 256, c.code);
        Picture* p = Read(file, ImgBmpProbe, ImgBmpDecode);
        ASSERT_NE(nullptr, p) << c.name;
        EXPECT_EQ(c.pixels, Rows(*p)) << c.name;
        delete p;
    }
}

TEST(ImgBmp, MalformedFilesAreRefusedWithoutAFault) {
    Picture source(GR_FORMAT_P8, {8, 4});
    source.Fill(5);
    const std::vector<uint8_t> good = Write(ImgBmpEncodeBmp, source), rle = Write(ImgBmpEncodeRle, source);
    struct Case {
        const char* name;
        // The offsets are into an 8 x 4 paletted file. A height of -4 keeps the true row count, so
        // the sign alone must be refused. The huge width makes rows of 0x80000000 bytes after
        // padding, and four of those wrap to 0 in 32 bits.
        size_t      at;
        uint32_t    value;
        bool        wide;
    } cases[] = {
        {"signature", 0, 'X', false},       {"file size", 2, 5000, true},     {"reserved", 6, 1, true},
        {"header too small", 14, 12, true}, {"header too big", 14, 9000, true}, {"offset before header", 10, 40, true},
        {"planes", 26, 2, false},           {"bit count", 28, 4, false},      {"compression", 30, 2, true},
        {"negative height", 22, 0xFFFFFFFC, true}, {"zero width", 18, 0, true}, {"rows beyond data", 22, 400, true},
        {"huge", 18, 0x7FFFFFFF, true},     {"too many colours", 46, 300, true}, {"image size", 34, 100000, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        if (c.wide)
            Put32(f, c.at, c.value);
        else
            f[c.at] = (uint8_t)c.value;
        EGrFormat format;
        Coord2u   dims;
        uint32_t  levels;
        EXPECT_FALSE(ImgBmpProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels)) << c.name;
        // A decoder given such bytes says no instead of reading them.
        Picture target(GR_FORMAT_P8, {8, 4});
        // The decoder is called with the undamaged file's format and size although the probe
        // refused, so it has to check the header itself.
        EXPECT_FALSE(ImgBmpDecode(f.data(), (uint32_t)f.size(), GR_FORMAT_P8, {8, 4}, 1, target.bits,
                                  target.palette))
            << c.name;
    }
    // Masks naming no format, or a wider one than the file's pixels.
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    std::vector<uint8_t> f = MakeBmp(16, 2, 1, 3, 0, {1, 2, 3, 4}, {0xF00, 0xF0, 0x0F});
    EXPECT_FALSE(ImgBmpProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));
    f = MakeBmp(16, 2, 1, 3, 0, {1, 2, 3, 4}, {0xFF0000, 0xFF00, 0xFF});
    EXPECT_FALSE(ImgBmpProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));
    ExpectNoFaultOnCuts(good, ImgBmpProbe, ImgBmpDecode);
    // Run-length code carries its own counts, so a cut can leave a literal announcing more bytes
    // than remain.
    ExpectNoFaultOnCuts(rle, ImgBmpProbe, ImgBmpDecode);
}
