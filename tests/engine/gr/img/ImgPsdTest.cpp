// PSD and raw pixel files: round trips, channel layouts, PackBits rows and
// malformed files.
#include "tests/engine/gr/img/ImgFileFixtures.h"

using namespace imgtest;

namespace {

// High byte first, as PSD stores its numbers; bits above 16 are dropped, which Put32Be uses for
// its lower half.
void Put16Be(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = (uint8_t)(v >> 8);
    f[at + 1] = (uint8_t)v;
}
void Put32Be(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    Put16Be(f, at, v >> 16);
    Put16Be(f, at + 2, v);
}

// A file of the given mode and channels; `image` starts with the compression word.
std::vector<uint8_t> MakePsd(uint32_t mode, uint32_t channels, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& image) {
    // 26 bytes of header and three 4-byte section lengths left at 0 (palette, resources, layers),
    // so the image data starts at 38.
    std::vector<uint8_t> f(38, 0);
    memcpy(f.data(), "8BPS", 4);
    Put16Be(f, 4, 1);
    Put16Be(f, 12, channels);
    // Height comes before width in the header.
    Put32Be(f, 14, height);
    Put32Be(f, 18, width);
    Put16Be(f, 22, 8);
    Put16Be(f, 24, mode);
    f.insert(f.end(), image.begin(), image.end());
    return f;
}

}  // namespace

TEST(ImgPsd, WrittenFormatsRoundTrip) {
    for (EGrFormat format : {GR_FORMAT_ARGB8888, GR_FORMAT_RGB888, GR_FORMAT_L8, GR_FORMAT_P8}) {
        for (Coord2u dims : {Coord2u{1, 1}, Coord2u{37, 11}}) {
            Picture source(format, dims);
            source.Fill(dims.x + format, false);
            std::vector<uint8_t> file = Write(ImgPsdEncode, source);
            // 40 is the 38 bytes above plus the compression word. Adding exactly the pixel bytes
            // means the encoder writes them unpacked; P8 has 256 x 3 = 768 palette bytes more.
            EXPECT_EQ(40u + (format == GR_FORMAT_P8 ? 768 : 0) + source.Bytes(), file.size());
            Picture* back = Read(file, ImgPsdProbe, ImgPsdDecode);
            ASSERT_NE(nullptr, back) << format;
            EXPECT_TRUE(back->SamePixels(source)) << format;
            if (format == GR_FORMAT_P8) {
                for (uint32_t i = 0; i < 256; ++i)  // the file keeps no alpha
                    EXPECT_EQ(source.palette[i] | 0xFF000000u, back->palette[i]);
            }
            delete back;
        }
    }
    // Channel 0 of the file is red: byte 2 of the pixel.
    Picture one(GR_FORMAT_RGB888, {1, 1});
    one.bits[0][0] = 1, one.bits[0][1] = 2, one.bits[0][2] = 3;
    std::vector<uint8_t> file = Write(ImgPsdEncode, one);
    // Channels are stored as whole planes, one after another, so in a 1 x 1 file the last three
    // bytes are one pixel's red, green and blue.
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1}), std::vector<uint8_t>(file.end() - 3, file.end()));

    Picture dxt(GR_FORMAT_RGB565, {4, 4});
    TArray<uint8_t> out;
    EXPECT_FALSE(ImgPsdEncode(dxt.bits, nullptr, dxt.format, dxt.dims, 1, &out));
    EXPECT_EQ(0u, out.Count());
}

TEST(ImgPsd, ChannelCountsChooseTheFormat) {
    struct Case {
        uint32_t  mode, channels;
        EGrFormat format;  // GR_FORMATS: not readable
    } cases[] = {
        {3, 3, GR_FORMAT_RGB888}, {3, 4, GR_FORMAT_ARGB8888}, {3, 5, GR_FORMAT_ARGB8888}, {3, 2, GR_FORMATS},
        {1, 1, GR_FORMAT_L8},     {1, 2, GR_FORMAT_L8},       {2, 2, GR_FORMATS},         {4, 4, GR_FORMATS},
    };
    for (const Case& c : cases) {
        // Compression word 0 means raw data; the channels then hold 10, 11, 12 and so on.
        std::vector<uint8_t> image = {0, 0};
        for (uint32_t ch = 0; ch < c.channels; ++ch)
            image.push_back((uint8_t)(10 + ch));
        Picture* p = Read(MakePsd(c.mode, c.channels, 1, 1, image), ImgPsdProbe, ImgPsdDecode);
        if (c.format == GR_FORMATS) {
            EXPECT_EQ(nullptr, p) << c.mode << " " << c.channels;
            // The check above does not end the test, so a picture returned against expectation is
            // still freed.
            delete p;
            continue;
        }
        ASSERT_NE(nullptr, p) << c.mode << " " << c.channels;
        EXPECT_EQ(c.format, p->format);
        // Channels 0 to 3 are red 10, green 11, blue 12 and alpha 13, which pack to 0x0D0A0B0C. A
        // fifth channel, 14, must not show up.
        if (c.format == GR_FORMAT_ARGB8888) {
            EXPECT_EQ(0x0D0A0B0Cu, *(uint32_t*)p->bits[0]) << "five channels: the first four";
        }
        if (c.format == GR_FORMAT_L8) {
            EXPECT_EQ(10, p->bits[0][0]);
        }
        delete p;
    }
}

TEST(ImgPsd, PackBitsRowsStayInsideTheirRow) {
    struct Case {
        const char*          name;
        // A control byte n below 0x80 copies n + 1 bytes; from 0x80 up it repeats the next byte
        // 257 - n times. So 1, 7, 8 copies two bytes and 0xFF, 9 gives 9 twice. 0x80 gives 129
        // repeats, cut to the row's 4 pixels. 5 asks for six bytes where the row has two left,
        // which fails.
        std::vector<uint8_t> row;  // one grey row of 4 pixels, after its count
        bool                 ok;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {"literal and repeat", {1, 7, 8, 0xFF, 9}, true, {7, 8, 9, 9}},
        {"0x80 repeats 129 times, clipped", {0x80, 5}, true, {5, 5, 5, 5}},
        {"literal past the row's count", {5, 1, 2}, false, {}},
        {"repeat without its byte", {0xFE}, false, {}},
        {"short row leaves zeros", {0, 3}, true, {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Compression word 1 selects PackBits. The next two bytes are the packed length of the
        // single row, filled in below.
        std::vector<uint8_t> image = {0, 1, 0, 0};
        Put16Be(image, 2, (uint32_t)c.row.size());
        image.insert(image.end(), c.row.begin(), c.row.end());
        bool decoded = false;
        Picture* p = Read(MakePsd(1, 1, 4, 1, image), ImgPsdProbe, ImgPsdDecode, &decoded);
        // The probe accepts even the bad rows; the refusal has to come from the decoder.
        ASSERT_NE(nullptr, p) << c.name;
        EXPECT_EQ(c.ok, decoded) << c.name;
        if (c.ok) {
            EXPECT_EQ(c.pixels, std::vector<uint8_t>(p->bits[0], p->bits[0] + 4)) << c.name;
        }
        delete p;
    }
    // A row count beyond the data.
    std::vector<uint8_t> image = {0, 1, 0x7F, 0xFF, 0, 1};
    // Starts as true, so the check passes only if false is really reported. The row claims 0x7FFF
    // = 32767 bytes and two follow.
    bool decoded = true;
    delete Read(MakePsd(1, 1, 4, 1, image), ImgPsdProbe, ImgPsdDecode, &decoded);
    EXPECT_FALSE(decoded);
}

TEST(ImgPsd, MalformedFilesAreRefusedWithoutAFault) {
    Picture source(GR_FORMAT_P8, {6, 3});
    source.Fill(2);
    const std::vector<uint8_t> good = Write(ImgPsdEncode, source);
    // Offsets follow from the P8 layout: palette length at 26, 768 colours from 30, resource
    // length at 798, layer length at 802, compression at 806. Values are written as 32 bits, so 2
    // << 16 puts a 2 in the 16-bit field at that offset and 0 in the two bytes after it.
    struct Case {
        const char* name;
        size_t      at;
        uint32_t    value;
    } cases[] = {
        {"signature", 0, 0x3842505A},  {"version", 4, 2 << 16},        {"depth", 20, 16},
        {"palette length", 26, 0x200}, {"resources past end", 798, 9000}, {"layers past end", 802, 9000},
        {"compression", 806, 2 << 16}, {"huge", 14, 0x7FFFFFFF},       {"zero width", 18, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        Put32Be(f, c.at, c.value);
        EGrFormat format;
        Coord2u   dims;
        uint32_t  levels;
        EXPECT_FALSE(ImgPsdProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels)) << c.name;
    }
    ExpectNoFaultOnCuts(good, ImgPsdProbe, ImgPsdDecode);
}

TEST(ImgRaw, LevelZeroBytesOnly) {
    Picture source(GR_FORMAT_RGB565, {5, 3});
    source.Fill(1);
    // The file is the bare pixels: 5 x 3 x 2 = 30 bytes, without a header.
    std::vector<uint8_t> file = Write(ImgRawEncode, source);
    EXPECT_EQ(std::vector<uint8_t>(source.bits[0], source.bits[0] + 30), file);
    Picture p8(GR_FORMAT_P8, {2, 2});
    TArray<uint8_t> out;
    // Bare pixels leave no place for a palette or a second level, so both calls must fail and add
    // nothing to out.
    EXPECT_FALSE(ImgRawEncode(p8.bits, p8.palette, p8.format, p8.dims, 1, &out));
    EXPECT_FALSE(ImgRawEncode(source.bits, nullptr, source.format, source.dims, 2, &out));
    EXPECT_EQ(0u, out.Count());
}
