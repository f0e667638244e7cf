// Image front end with the file formats of the library: every written format
// comes back through the probe order, and hostile files give nothing.
#include "engine/gr/GrImage.h"
#include "tests/engine/gr/img/ImgFileFixtures.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace imgtest;

namespace {

// Writes a single level. The check is an EXPECT because gtest's ASSERT macros return without a
// value and so can't be used in a function that returns one; after a failure the caller gets
// whatever was written.
std::vector<uint8_t> Encode(const wchar_t* extension, const Picture& p) {
    TArray<uint8_t> out;
    EXPECT_EQ(1u, GrImageEncode(&out, extension, p.bits, p.palette, p.format, p.dims, 1)) << p.format;
    return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace

// The decoder gets only the bytes, not the extension, so it must find the format from the
// contents. Pixel format, size, level count and pixels must all match the source.
TEST(GrImageFiles, WrittenFilesDecodeThroughTheFrontEnd) {
    struct Case {
        const wchar_t* extension;
        EGrFormat      format;
    } cases[] = {
        {L"bmp", GR_FORMAT_XRGB8888}, {L"bmp", GR_FORMAT_RGB888}, {L"bmp", GR_FORMAT_RGB565},
        {L"bmp", GR_FORMAT_P8},       {L"rle", GR_FORMAT_P8},      {L"psd", GR_FORMAT_ARGB8888},
        {L"psd", GR_FORMAT_L8},       {L"psd", GR_FORMAT_P8},      {L"tga", GR_FORMAT_ARGB1555},
        {L"tga", GR_FORMAT_A8},       {L"tga", GR_FORMAT_P8},      {L"tga", GR_FORMAT_RGB888},
    };
    for (const Case& c : cases) {
        // The sizes are a single pixel, powers of two, and an odd width whose rows need padding in
        // a BMP: 13 RGB 888 pixels take 39 bytes, stored as 40.
        for (Coord2u dims : {Coord2u{1, 1}, Coord2u{64, 32}, Coord2u{13, 7}}) {
            Picture source(c.format, dims);
            source.Fill(dims.y);
            std::vector<uint8_t> file = Encode(c.extension, source);
            ImgBits   bits = nullptr;
            uint32_t* palette = nullptr;
            // GR_FORMATS is not one of the formats tested, so a match below shows that the decoder
            // set it.
            EGrFormat format = GR_FORMATS;
            Coord2u   size = {};
            uint32_t  levels = 0;
            ASSERT_EQ(1u, GrImageDecode((uint32_t)file.size(), file.data(), &bits,
                                        c.format == GR_FORMAT_P8 ? &palette : nullptr, &format, &size, &levels))
                << c.format << " " << dims.x;
            EXPECT_EQ(c.format, format);
            EXPECT_EQ(dims.x, size.x);
            EXPECT_EQ(dims.y, size.y);
            EXPECT_EQ(1u, levels);
            EXPECT_EQ(0, memcmp(source.bits[0], bits[0], source.Bytes())) << c.format << " " << dims.x;
            if (palette) {
                // 256 entries of four bytes.
                EXPECT_EQ(0, memcmp(source.palette, palette, 1024));
            }
            GrImageFree(bits);
        }
    }
}

TEST(GrImageFiles, CutFilesGiveNothing) {
    // (A cut run-length TGA reads with zeros after its data.)
    for (const wchar_t* extension : {L"bmp", L"rle", L"psd"}) {
        Picture source(GR_FORMAT_P8, {9, 5});
        source.Fill(2);
        std::vector<uint8_t> file = Encode(extension, source);
        // Lengths 1, 8, 15 and so on, always short of the whole file. Only the length passed in
        // changes; the buffer stays as it is.
        for (size_t cut = 1; cut < file.size(); cut += 7) {
            // Both outputs start with values that a failed decode must replace: bits with null and
            // format with GR_FORMATS. A caller can therefore test either one after a failure.
            ImgBits   bits = (ImgBits)1;
            EGrFormat format = GR_FORMAT_DXT1;
            EXPECT_EQ(0u, GrImageDecode((uint32_t)cut, file.data(), &bits, nullptr, &format, nullptr, nullptr)) << cut;
            EXPECT_EQ(nullptr, bits);
            EXPECT_EQ(GR_FORMATS, format);
        }
    }
}

// The frame capture's picture: RGB 888 saved as "%08u.bmp" and loaded back.
TEST(GrImageFiles, CapturePictureIsSavedAndLoadedBack) {
    Picture frame(GR_FORMAT_RGB888, {640, 480});
    frame.Fill(9);
    std::string  dir = TestTempDir("GrImageCapture");
    std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\00000000.bmp";
    // Later steps need this file, so a failed save ends the test here.
    ASSERT_EQ(1u, GrImageSave(path.c_str(), frame.bits, nullptr, frame.format, frame.dims, 1));
    ImgBits   bits = nullptr;
    EGrFormat format = GR_FORMATS;
    Coord2u   dims = {};
    // The palette and level count are not asked for. This must be an ASSERT, as the comparison
    // below reads through bits, which stays unusable if loading fails.
    ASSERT_EQ(1u, GrImageLoadFile(path.c_str(), &bits, nullptr, &format, &dims, nullptr));
    EXPECT_EQ(GR_FORMAT_RGB888, format);
    EXPECT_EQ(640u, dims.x);
    EXPECT_EQ(480u, dims.y);
    EXPECT_EQ(0, memcmp(frame.bits[0], bits[0], frame.Bytes()));
    GrImageFree(bits);
}
