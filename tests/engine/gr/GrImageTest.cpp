// Image front end: the probe order, depalettising, level counts, refusals of
// short or lying files, and writing by extension.
#include "GrImageFixtures.h"
#include "TestChild.h"

#include "base/rtl/File.h"
#include "engine/gr/GrImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace grfix;

namespace {

uint32_t g_grey[256];

struct Decoded {
    ImgBits   bits = (ImgBits)1;
    uint32_t* palette = (uint32_t*)1;
    EGrFormat format = GR_FORMAT_DXT5;
    Coord2u   dims = {9, 9};
    uint32_t  levels = 9;
    uint32_t  result = 7;
    ~Decoded() {
        if (bits != (ImgBits)1)
            GrImageFree(bits);
    }
    void Run(const std::vector<uint8_t>& file, bool wantBits, bool wantPalette) {
        result = GrImageDecode((uint32_t)file.size(), file.empty() ? nullptr : file.data(), wantBits ? &bits : nullptr,
                               wantPalette ? &palette : nullptr, &format, &dims, &levels);
    }
};

void MakePalettes() {
    for (uint32_t i = 0; i < 256; ++i) {
        g_grey[i] = 0xff000000u | i * 0x010101u;
    }
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

TEST(GrImage, EmptyOrUnknownDataResetsEveryOutput) {
    const std::vector<std::vector<uint8_t>> inputs = {{}, {'A', 'T', 'E'}, std::vector<uint8_t>(200, 0x42)};
    for (const std::vector<uint8_t>& in : inputs) {
        Decoded d;
        d.Run(in, true, true);
        EXPECT_EQ(0u, d.result);
        EXPECT_EQ(nullptr, d.bits);
        EXPECT_EQ(nullptr, d.palette);
        EXPECT_EQ(GR_FORMATS, d.format);
        EXPECT_EQ(0u, d.dims.x | d.dims.y | d.levels);
    }
}

TEST(GrImage, FilesDecodeWithTheirLevelCountAndAFullChain) {
    MakePalettes();
    struct Case {
        const char*          name;
        std::vector<uint8_t> file;
        EGrFormat            format;
        uint32_t             levels;
    } cases[] = {
        {"atex one level", Atex({16, 8}, 1), GR_FORMAT_DXT1, 1},
        {"atex chain", Atex({16, 8}, 0), GR_FORMAT_DXT1, 5},
        {"pcx rgb", Pcx({8, 4}, nullptr), GR_FORMAT_RGB888, 1},
        {"dcx rgb 3 pages", Pcx({8, 4}, nullptr, true, 3), GR_FORMAT_RGB888, 3},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.name;
        Decoded d;
        d.Run(c.file, true, false);
        EXPECT_EQ(1u, d.result) << c.name;
        EXPECT_EQ(c.format, d.format) << c.name;
        EXPECT_EQ(c.levels, d.levels) << c.name;
        EXPECT_TRUE(ImgMemValidate(d.bits, d.format, d.dims, 0, false)) << c.name << ": the whole chain is allocated";
    }
    // The probe alone answers for a true-colour file: nothing decoded.
    Decoded probe;
    probe.Run(cases[1].file, false, false);
    EXPECT_EQ(1u, probe.result);
    EXPECT_EQ(GR_FORMAT_DXT1, probe.format);
    EXPECT_EQ(16u, probe.dims.x);
}

TEST(GrImage, PalettedFilesKeepOrLoseTheirPalette) {
    MakePalettes();
    std::vector<uint8_t> file = Pcx({8, 8}, g_grey);
    Decoded              withPalette;
    withPalette.Run(file, true, true);
    ASSERT_EQ(1u, withPalette.result);
    EXPECT_EQ(GR_FORMAT_P8, withPalette.format);
    EXPECT_EQ(0xff050505u, withPalette.palette[5]);
    EXPECT_TRUE(withPalette.palette > (uint32_t*)withPalette.bits && withPalette.palette < (uint32_t*)withPalette.bits[0])
        << "inside the block";

    Decoded depal;
    depal.Run(file, true, false);
    ASSERT_EQ(1u, depal.result);
    EXPECT_EQ(GR_FORMAT_RGB888, depal.format) << "an opaque palette";
    // Pixel 1 holds index 37: grey 37.
    EXPECT_EQ(37, depal.bits[0][3]);
    EXPECT_TRUE(ImgMemValidate(depal.bits, GR_FORMAT_RGB888, {8, 8}, 0, false));

    Decoded formatOnly;
    formatOnly.Run(file, false, false);
    EXPECT_EQ(GR_FORMAT_RGB888, formatOnly.format) << "told without bits too";
}

TEST(GrImage, AtexIsProbedFirstAndDcxBeforePcx) {
    // A DCX page is a PCX file: the DCX reader takes the whole file.
    Decoded dcx;
    dcx.Run(Pcx({8, 8}, nullptr, true, 4), false, false);
    EXPECT_EQ(4u, dcx.levels);
    Decoded atex;
    atex.Run(Atex({8, 8}, 0), false, false);
    EXPECT_EQ(GR_FORMAT_DXT1, atex.format);
}

TEST(GrImage, ShortOrLyingFilesGiveNothingAndCrashNothing) {
    MakePalettes();
    const std::vector<std::vector<uint8_t>> files = {Atex({8, 8}, 0), Pcx({8, 4}, g_grey), Pcx({8, 4}, nullptr),
                                                     Pcx({8, 4}, nullptr, true, 3)};
    for (const std::vector<uint8_t>& file : files) {
        for (size_t cut = 0; cut <= file.size(); ++cut) {
            std::vector<uint8_t> part(file.begin(), file.begin() + cut);
            Guarded              g(part);
            ImgBits              bits = nullptr;
            uint32_t             r = GrImageDecode((uint32_t)cut, cut ? g.data : nullptr, &bits, nullptr, nullptr,
                                                   nullptr, nullptr);
            EXPECT_EQ(r != 0, bits != nullptr) << cut;
            GrImageFree(bits);
        }
    }
    // A PCX header claiming 16384 x 8192 true colour (over 256 MiB with its
    // chain): refused before a block is made.
    std::vector<uint8_t> huge = Pcx({8, 4}, nullptr);
    huge[8] = 0xff, huge[9] = 0x3f;    // xMax
    huge[10] = 0xff, huge[11] = 0x1f;  // yMax
    huge[66] = 0x00, huge[67] = 0x40;  // bytes per line
    Decoded d;
    d.Run(huge, true, false);
    EXPECT_EQ(0u, d.result);
    EXPECT_EQ(nullptr, d.bits);
    EXPECT_EQ(GR_FORMATS, d.format);
    // An 80-byte texture declaring 65296 x 6399 texels (some 209 MB of
    // blocks) in one level record of 68 bytes: refused by the probe.
    std::vector<uint8_t> fuzzed(80, 0);
    const uint32_t header[5] = {IMG_ATEX_MAGIC, 0x31545844 /* "DXT1" */, 6399u << 16 | 65296u, 68, 1};
    memcpy(fuzzed.data(), header, sizeof(header));
    Decoded f;
    f.Run(fuzzed, true, false);
    EXPECT_EQ(0u, f.result);
    EXPECT_EQ(nullptr, f.bits);
}

TEST(GrImage, WritersAreChosenByExtension) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB888, {8, 4}, 0, nullptr);
    for (uint32_t l = 0; l < 4; ++l)
        memset(bits[l], 0x11 * (l + 1), ImgCalcFormatLevelSize(GR_FORMAT_RGB888, {8, 4}, l));
    TArray<uint8_t> bare, out;
    ASSERT_EQ(1u, GrImageEncode(&bare, L"pcx", bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 1));
    for (const wchar_t* name : {L"PCX", L".Pcx", L"C:\\pics\\shot.pcx", L"dir.x/shot.PcX"}) {
        out.Trim(0);
        EXPECT_EQ(1u, GrImageEncode(&out, name, bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 1));
        EXPECT_EQ(Bytes(bare), Bytes(out));
    }
    out.Trim(0);
    out.Add(7);
    EXPECT_EQ(0u, GrImageEncode(&out, L"jpeg", bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 1));
    EXPECT_EQ(std::vector<uint8_t>{7}, Bytes(out)) << "untouched";

    // Saving and loading back; an unknown extension creates no file.
    std::wstring dir = Wide(TestTempDir("GrImageSave")) + L"\\";
    EXPECT_EQ(1u, GrImageSave((dir + L"a.dcx").c_str(), bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 0));
    ImgBits   back = nullptr;
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    EXPECT_EQ(1u, GrImageLoadFile((dir + L"a.dcx").c_str(), &back, nullptr, &format, &dims, &levels));
    EXPECT_EQ(4u, levels) << "the full chain of 8 x 4 was written";
    EXPECT_EQ(0, memcmp(bits[0], back[0], 8 * 4 * 3));
    GrImageFree(back);
    EXPECT_EQ(0u, GrImageSave((dir + L"a.jpeg").c_str(), bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir + L"a.jpeg").c_str()));
    EXPECT_EQ(0u, GrImageLoadFile((dir + L"missing.pcx").c_str(), &back, nullptr, &format, &dims, &levels));
    EXPECT_EQ(nullptr, back);
    GrImageFree(bits);
}
