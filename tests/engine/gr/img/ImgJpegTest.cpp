// JPEG writing through the system's encoder (skipped where the system has none).
#include "tests/engine/gr/img/ImgFileFixtures.h"
#include "TestChild.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace imgtest;

namespace {

// Width and height of a picture file as the system's decoder reads it (the
// writer has started the library already); 0 x 0 when it cannot.
Coord2u SizeOfPictureFile(const std::wstring& path) {
    // The GDI+ functions are looked up by name at run time, so the test needs no import library
    // for them.
    typedef int(WINAPI * LoadProc)(const wchar_t*, void**);
    typedef int(WINAPI * SizeProc)(void*, UINT*);
    typedef int(WINAPI * DisposeProc)(void*);
    // This finds the library only if it is already loaded in the process, so an encode has to come
    // first. It adds no reference, hence nothing is released here.
    HMODULE gdip = GetModuleHandleW(L"gdiplus.dll");
    if (!gdip)
        return {0, 0};
    LoadProc    load = (LoadProc)(void*)GetProcAddress(gdip, "GdipLoadImageFromFile");
    SizeProc    width = (SizeProc)(void*)GetProcAddress(gdip, "GdipGetImageWidth");
    SizeProc    height = (SizeProc)(void*)GetProcAddress(gdip, "GdipGetImageHeight");
    DisposeProc dispose = (DisposeProc)(void*)GetProcAddress(gdip, "GdipDisposeImage");
    void*       image = nullptr;
    UINT        w = 0, h = 0;
    // GDI+ returns 0 for success. An image exists only after a successful load, so the early
    // return has nothing to dispose.
    if (!load || !width || !height || !dispose || load(path.c_str(), &image) != 0)
        return {0, 0};
    // w and h start at 0, so a failed query shows up as a wrong size in the caller's checks.
    width(image, &w);
    height(image, &h);
    // GDI+ keeps the file open until the image is disposed.
    dispose(image);
    return {w, h};
}

}  // namespace

TEST(ImgJpeg, OnlyOneLevelOfXrgb8888IsWritten) {
    for (EGrFormat format : {GR_FORMAT_ARGB8888, GR_FORMAT_RGB888, GR_FORMAT_P8}) {
        Picture p(format, {4, 4});
        TArray<uint8_t> out;
        EXPECT_FALSE(ImgJpegEncode(p.bits, p.palette, format, p.dims, 1, &out)) << format;
        // A refusal must leave the output empty, not half written.
        EXPECT_EQ(0u, out.Count());
    }
    Picture p(GR_FORMAT_XRGB8888, {4, 4});
    TArray<uint8_t> out;
    // The format is right in these two calls, so it is the level count of 2 and then the empty
    // size that must be refused.
    EXPECT_FALSE(ImgJpegEncode(p.bits, nullptr, p.format, p.dims, 2, &out));
    EXPECT_FALSE(ImgJpegEncode(p.bits, nullptr, p.format, {0, 0}, 1, &out));
    EXPECT_EQ(0u, out.Count());
}

TEST(ImgJpeg, WritesACompleteFile) {
    // 1 x 1 is smaller than the 8 x 8 block JPEG works in; 64 x 48 is whole blocks both ways, with
    // unequal sides so that swapped ones would show.
    for (Coord2u dims : {Coord2u{1, 1}, Coord2u{64, 48}}) {
        Picture p(GR_FORMAT_XRGB8888, dims);
        for (uint32_t i = 0; i < p.Bytes(); ++i)
            p.bits[0][i] = (uint8_t)(i * 3);
        TArray<uint8_t> out;
        out.Add(0x55);  // appended after what is there
        // A failed encode must leave the buffer as it was, with just the one byte put in before.
        if (!ImgJpegEncode(p.bits, nullptr, p.format, dims, 1, &out)) {
            EXPECT_EQ(1u, out.Count());
            GTEST_SKIP() << "no JPEG encoder on this system";
        }
        // More than 5 means the earlier byte, the two 2-byte markers and something between them.
        ASSERT_GT(out.Count(), 5u);
        EXPECT_EQ(0x55, out[0]);
        EXPECT_EQ(0xFF, out[1]);
        EXPECT_EQ(0xD8, out[2]);  // start of image
        EXPECT_EQ(0xFF, out[out.Count() - 2]);
        EXPECT_EQ(0xD9, out[out.Count() - 1]);  // end of image

        std::string  dir = TestTempDir("ImgJpeg");
        std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\shot.jpg";
        FILE* f = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(nullptr, f);
        // Writing starts at the second byte, since the 0x55 in front would spoil the start marker.
        fwrite(out.Ptr() + 1, 1, out.Count() - 1, f);
        fclose(f);
        Coord2u size = SizeOfPictureFile(path);
        EXPECT_EQ(dims.x, size.x);
        EXPECT_EQ(dims.y, size.y);
    }
}
