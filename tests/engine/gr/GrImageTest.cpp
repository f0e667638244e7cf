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

// All zero until MakePalettes runs, so each test that hands it to Pcx calls that first and doesn't
// rely on another test having run.
uint32_t g_grey[256];

// The start values are ones a decode would not leave behind: address 1, 9 x 9, 9 levels, result 7.
// A test can so tell an output that was reset from one that was not written. Use an object for one
// Run: a second would overwrite bits without freeing the first block, and a copy would free it
// twice.
struct Decoded {
    ImgBits   bits = (ImgBits)1;
    uint32_t* palette = (uint32_t*)1;
    EGrFormat format = GR_FORMAT_DXT5;
    Coord2u   dims = {9, 9};
    uint32_t  levels = 9;
    uint32_t  result = 7;
    ~Decoded() {
        // Address 1 means that no bits were asked for, and it must not reach GrImageFree. After a
        // refused decode bits is null, and that does go to GrImageFree. The palette needs no
        // freeing, as it lies inside the block of the bits.
        if (bits != (ImgBits)1)
            GrImageFree(bits);
    }
    // An output that is not wanted is passed as a null pointer, which changes the result: without
    // a palette pointer a paletted file comes back as true colour. An empty file is passed as a
    // null address with size 0.
    void Run(const std::vector<uint8_t>& file, bool wantBits, bool wantPalette) {
        result = GrImageDecode((uint32_t)file.size(), file.empty() ? nullptr : file.data(), wantBits ? &bits : nullptr,
                               wantPalette ? &palette : nullptr, &format, &dims, &levels);
    }
};

void MakePalettes() {
    for (uint32_t i = 0; i < 256; ++i) {
        // The factor copies i into all three colour bytes under a full alpha: i = 5 gives
        // 0xff050505, i = 37 gives 0xff252525. An opaque palette is what lets the decoder choose
        // RGB 888, which has no alpha.
        g_grey[i] = 0xff000000u | i * 0x010101u;
    }
}

// Widens char by char without a code page, so it is right for plain ASCII paths such as the ones
// used here.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

TEST(GrImage, EmptyOrUnknownDataResetsEveryOutput) {
    // Nothing at all, three bytes that stop short of a four-byte signature, and 200 equal bytes
    // that are long enough for a header but match no reader.
    const std::vector<std::vector<uint8_t>> inputs = {{}, {'A', 'T', 'E'}, std::vector<uint8_t>(200, 0x42)};
    for (const std::vector<uint8_t>& in : inputs) {
        Decoded d;
        d.Run(in, true, true);
        EXPECT_EQ(0u, d.result);
        EXPECT_EQ(nullptr, d.bits);
        EXPECT_EQ(nullptr, d.palette);
        EXPECT_EQ(GR_FORMATS, d.format);
        // The OR is 0 just when all three values are 0, so one check covers both dimensions and
        // the level count.
        EXPECT_EQ(0u, d.dims.x | d.dims.y | d.levels);
    }
}

TEST(GrImage, FilesDecodeWithTheirLevelCountAndAFullChain) {
    MakePalettes();
    // A level count of 0 asks Atex for the full chain: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make
    // the 5 levels expected. In a DCX each page counts as a level, so three pages give 3.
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
        // The two counts differ on purpose: d.levels tells how many levels the file held, while
        // the 0 here asks for memory down to 1 x 1. The one-level files thus leave room for mips
        // to be built in place.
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
    // The block starts with the level table, then comes the palette, then the texels of level 0.
    // The palette therefore lives as long as the bits and must not be used after GrImageFree.
    EXPECT_TRUE(withPalette.palette > (uint32_t*)withPalette.bits && withPalette.palette < (uint32_t*)withPalette.bits[0])
        << "inside the block";

    // The same file without a palette pointer: the indices are looked up while decoding. RGB 888
    // takes three bytes a pixel, so byte 3 of level 0 is where pixel 1 begins.
    Decoded depal;
    depal.Run(file, true, false);
    ASSERT_EQ(1u, depal.result);
    EXPECT_EQ(GR_FORMAT_RGB888, depal.format) << "an opaque palette";
    // Pixel 1 holds index 37: grey 37.
    EXPECT_EQ(37, depal.bits[0][3]);
    EXPECT_TRUE(ImgMemValidate(depal.bits, GR_FORMAT_RGB888, {8, 8}, 0, false));

    // The format reported must be the one that a decode with the same arguments would give, so a
    // caller can size its buffers from a probe.
    Decoded formatOnly;
    formatOnly.Run(file, false, false);
    EXPECT_EQ(GR_FORMAT_RGB888, formatOnly.format) << "told without bits too";
}

TEST(GrImage, AtexIsProbedFirstAndDcxBeforePcx) {
    // A DCX page is a PCX file: the DCX reader takes the whole file.
    Decoded dcx;
    // The level count shows which reader answered: it is the number of pages, 4, where a plain PCX
    // gives 1.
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
        // The bound is inclusive, so the last round takes the whole file and the success path runs
        // under the same checks as the cuts.
        for (size_t cut = 0; cut <= file.size(); ++cut) {
            std::vector<uint8_t> part(file.begin(), file.begin() + cut);
            // A no-access page follows the bytes, so a read even one byte past the cut faults here
            // instead of passing unseen.
            Guarded              g(part);
            ImgBits              bits = nullptr;
            uint32_t             r = GrImageDecode((uint32_t)cut, cut ? g.data : nullptr, &bits, nullptr, nullptr,
                                                   nullptr, nullptr);
            // A cut file may still decode, so the result itself is not fixed. What must hold is
            // that a block is returned exactly when the call reports success; otherwise the caller
            // would leak it or use a null table.
            EXPECT_EQ(r != 0, bits != nullptr) << cut;
            GrImageFree(bits);
        }
    }
    // A PCX header claiming 16384 x 8192 true colour (over 256 MiB with its
    // chain): refused before a block is made.
    std::vector<uint8_t> huge = Pcx({8, 4}, nullptr);
    // The maxima are inclusive and little-endian: 0x3fff is column 16383, hence 16384 wide, and
    // 0x1fff gives 8192 rows. At three bytes a pixel the top level alone would take 384 MiB.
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
    // The level record starts at byte 12 and its 68 bytes end exactly at byte 80, so the record
    // size agrees with the file and just the dimensions lie. Width is the low half of the third
    // word, height the high half: 16324 x 1600 blocks of 8 bytes are about 209 MB.
    const uint32_t header[5] = {IMG_ATEX_MAGIC, 0x31545844 /* "DXT1" */, 6399u << 16 | 65296u, 68, 1};
    memcpy(fuzzed.data(), header, sizeof(header));
    Decoded f;
    f.Run(fuzzed, true, false);
    EXPECT_EQ(0u, f.result);
    EXPECT_EQ(nullptr, f.bits);
}

TEST(GrImage, WritersAreChosenByExtension) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB888, {8, 4}, 0, nullptr);
    // The full chain of 8 x 4 has four levels. Each gets its own byte, 0x11 to 0x44, so no two
    // levels look alike.
    for (uint32_t l = 0; l < 4; ++l)
        memset(bits[l], 0x11 * (l + 1), ImgCalcFormatLevelSize(GR_FORMAT_RGB888, {8, 4}, l));
    TArray<uint8_t> bare, out;
    // The bare extension gives the reference bytes that the other spellings have to reproduce.
    ASSERT_EQ(1u, GrImageEncode(&bare, L"pcx", bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 1));
    // Upper and mixed case, a leading dot, a drive path and a folder whose own name holds a dot:
    // the extension has to come from the last dot.
    for (const wchar_t* name : {L"PCX", L".Pcx", L"C:\\pics\\shot.pcx", L"dir.x/shot.PcX"}) {
        out.Trim(0);
        EXPECT_EQ(1u, GrImageEncode(&out, name, bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 1));
        EXPECT_EQ(Bytes(bare), Bytes(out));
    }
    out.Trim(0);
    // A byte put in beforehand shows that a refused extension neither empties the output nor adds
    // to it.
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
    // Compares the 96 bytes of the top level; the smaller levels are checked by their count alone.
    EXPECT_EQ(0, memcmp(bits[0], back[0], 8 * 4 * 3));
    GrImageFree(back);
    EXPECT_EQ(0u, GrImageSave((dir + L"a.jpeg").c_str(), bits, nullptr, GR_FORMAT_RGB888, {8, 4}, 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir + L"a.jpeg").c_str()));
    // At this point back still holds the address freed above, so the null check after the call
    // proves that a failed load clears the output instead of leaving a stale pointer.
    EXPECT_EQ(0u, GrImageLoadFile((dir + L"missing.pcx").c_str(), &back, nullptr, &format, &dims, &levels));
    EXPECT_EQ(nullptr, back);
    GrImageFree(bits);
}

namespace {

// A DDS cube map of 4 x 4 ARGB 8888 faces, face f filled with 0xFF000000 + f.
std::vector<uint8_t> DdsCube() {
    // This image is encoded just for the header it yields. Its pixels are left unset and are
    // dropped when the file is cut to 128 bytes.
    ImgBits         face = ImgMemAlloc(GR_FORMAT_ARGB8888, {4, 4}, 1, nullptr);
    TArray<uint8_t> out;
    EXPECT_TRUE(ImgDdsEncode(face, nullptr, GR_FORMAT_ARGB8888, {4, 4}, 1, &out));
    MemFree(face);
    std::vector<uint8_t> file(out.begin(), out.begin() + 128);
    // In a DDS file the second caps word lies at byte 112, counted from the signature. 0x200 marks
    // a cube map and 0xFC00 sets the six bits for its faces, all of which must be present.
    const uint32_t       caps2 = 0x200 | 0xFC00;
    memcpy(file.data() + 112, &caps2, 4);
    for (uint32_t f = 0; f < 6; ++f)
        for (uint32_t i = 0; i < 16; ++i) {
            uint32_t pixel = 0xFF000000u + f;
            // Each face adds 64 bytes without mips or padding, so the file is 128 + 6 * 64 = 512
            // bytes long.
            file.insert(file.end(), (uint8_t*)&pixel, (uint8_t*)&pixel + 4);
        }
    return file;
}

}  // namespace

TEST(GrImage, DdsCubeMapsGiveSixFacesOrTheirFirstAsAPicture) {
    std::vector<uint8_t> file = DdsCube();
    ImgCube              cube = nullptr;
    EGrFormat            format;
    Coord2u              dims;
    uint32_t             levels;
    ASSERT_EQ(1u, GrImageDecodeCube((uint32_t)file.size(), file.data(), &cube, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_ARGB8888, format);
    EXPECT_EQ(1u, levels);
    // Checking the last texel of each face catches a wrong face stride as well as a wrong face
    // order, since face f holds f in its lowest byte.
    for (uint32_t f = 0; f < 6; ++f)
        EXPECT_EQ(0xFF000000u + f, ((uint32_t*)cube[f][0])[15]);
    // The face tables and all the texels go with this one call; the faces are not freed one by
    // one.
    GrImageFree((ImgBits)cube);

    Decoded flat;
    flat.Run(file, true, false);
    ASSERT_EQ(1u, flat.result);
    EXPECT_EQ(0xFF000000u, ((uint32_t*)flat.bits[0])[15]) << "the first face";

    // A 2D file, another format and every cut of the cube are no cube map.
    std::vector<uint8_t> atex = Atex({8, 8}, 0);
    EXPECT_EQ(0u, GrImageDecodeCube((uint32_t)atex.size(), atex.data(), &cube, &format, &dims, &levels));
    // The header and one face, with the caps word cleared below: a sound 2D file of the same
    // format, so it is the missing cube flag that gets it refused.
    std::vector<uint8_t> flatFile(file.begin(), file.begin() + 128 + 64);
    memset(flatFile.data() + 112, 0, 4);
    EXPECT_EQ(0u, GrImageDecodeCube((uint32_t)flatFile.size(), flatFile.data(), &cube, &format, &dims, &levels));
    // Unlike the cuts of plain images, every shorter prefix must fail: a cube map that lacks part
    // of a face is refused whole, and the outputs are reset.
    for (size_t cut = 1; cut < file.size(); ++cut) {
        std::vector<uint8_t> part(file.begin(), file.begin() + cut);
        Guarded              g(part);
        EXPECT_EQ(0u, GrImageDecodeCube((uint32_t)cut, g.data, &cube, &format, &dims, &levels)) << cut;
        EXPECT_EQ(nullptr, cube);
        EXPECT_EQ(GR_FORMATS, format);
    }
}

TEST(GrImage, MipsAndScalingWorkInEveryFormatThroughTrueColour) {
    // A constant picture stays constant at every level, in place or through
    // a detour.
    for (EGrFormat format : {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, GR_FORMAT_DXT1}) {
        ImgBits  bits = GrImageAlloc(format, {16, 8}, 0, nullptr);
        uint32_t argb[16 * 8];
        // Opaque pure green has each channel at full or zero, so it passes through RGB 565 and
        // DXT1 without rounding and can be compared exactly.
        for (uint32_t& v : argb)
            v = 0xFF00FF00;
        ImgLevel source[1] = {(ImgLevel)argb};
        ImgBlt(bits, nullptr, format, nullptr, source, nullptr, GR_FORMAT_ARGB8888, nullptr, {16, 8}, 1, 0, nullptr);
        GrImageBuildMips(bits, nullptr, format, {16, 8}, 1, 0, 1.0f);
        for (uint32_t l = 1; l < 5; ++l) {
            uint32_t back[16 * 8] = {};
            // A table of one entry presents level l as if it were the top level of an image of its
            // own size, which lets the blit convert just that level.
            ImgLevel table[1] = {(ImgLevel)back}, level[1] = {bits[l]};
            // The shorter side reaches 0 before the chain ends and is held at 1: at level 4, 16 >>
            // 4 is 1 but 8 >> 4 is 0.
            Coord2u  d = {16u >> l ? 16u >> l : 1, 8u >> l ? 8u >> l : 1};
            ImgBlt(table, nullptr, GR_FORMAT_ARGB8888, nullptr, level, nullptr, format, nullptr, d, 1, 0, nullptr);
            EXPECT_EQ(0xFF00FF00u, back[0]) << ImgFmtGetName(format) << " level " << l;
        }
        GrImageFree(bits);
    }
    // In place on ARGB 8888: each level from the one above, and nothing done
    // when every level is there.
    ImgBits bits = GrImageAlloc(GR_FORMAT_ARGB8888, {4, 4}, 0, nullptr);
    // A grey ramp in steps of 15. The last value is 15 * 15 = 0xE1, so no channel carries into the
    // next and the alpha stays full.
    for (uint32_t i = 0; i < 16; ++i)
        ((uint32_t*)bits[0])[i] = 0xFF000000u | i * 0x0F0F0F;
    GrImageBuildMips(bits, nullptr, GR_FORMAT_ARGB8888, {4, 4}, 1, 0, 1.0f);
    uint32_t level1[4], level2;
    // The expected level 2 is scaled from level 1 and not from the top, because scaling straight
    // from 4 x 4 could round differently.
    ImgScale(level1, {2, 2}, (const uint32_t*)bits[0], {4, 4}, 1.0f);
    ImgScale(&level2, {1, 1}, level1, {2, 2}, 1.0f);
    EXPECT_EQ(0, memcmp(level1, bits[1], 16));
    EXPECT_EQ(level2, *(uint32_t*)bits[2]);
    *(uint32_t*)bits[2] = 7;
    // The 3 says that the whole chain of a 4 x 4 image is there already. The 7 planted in level 2
    // would be overwritten if any level were built again.
    GrImageBuildMips(bits, nullptr, GR_FORMAT_ARGB8888, {4, 4}, 3, 0, 1.0f);
    EXPECT_EQ(7u, *(uint32_t*)bits[2]);
    GrImageFree(bits);

    // Scaling RGB 888 level 0 to another size, the rest of the image untouched.
    uint8_t  from[4 * 2 * 3], to[2 * 3 * 3 + 1];
    memset(from, 0x44, sizeof(from));
    to[sizeof(to) - 1] = 0x99;
    GrImageScale(to, nullptr, GR_FORMAT_RGB888, {2, 3}, from, nullptr, GR_FORMAT_RGB888, {4, 2}, 1.0f);
    for (size_t i = 0; i + 1 < sizeof(to); ++i)
        EXPECT_EQ(0x44, to[i]);
    EXPECT_EQ(0x99, to[sizeof(to) - 1]);
}

TEST(GrImage, BloatingMakesTheFullChainAtOnceOrStepByStep) {
    std::vector<uint8_t> top = Atex({32, 16}, 1, 0x77, GR_FORMAT_DXT5);
    TArray<uint8_t>      once;
    ASSERT_EQ(1u, GrImageBloat((uint32_t)top.size(), top.data(), &once, nullptr));
    Decoded d;
    d.Run(Bytes(once), true, false);
    ASSERT_EQ(1u, d.result);
    EXPECT_EQ(GR_FORMAT_DXT5, d.format);
    EXPECT_EQ(6u, d.levels) << "32 x 16 down to 1 x 1";
    // The whole input must be a prefix of the output, header and level record included. Decoding
    // and compressing the top level again could change its blocks.
    EXPECT_EQ(0, memcmp(once.Ptr(), top.data(), top.size())) << "the top level stays as it came";

    // Decode, copy, five levels made, five converted back, encode.
    TArray<uint8_t> stepwise;
    void*           state = nullptr;
    uint32_t        calls = 0, r;
    // One piece of work is done per call, and a state that is not null means there is more to do.
    // The cap of 100 ends the test if the state is never cleared.
    do {
        r = GrImageBloat((uint32_t)top.size(), top.data(), &stepwise, &state);
        ++calls;
    } while (state && calls < 100);
    EXPECT_EQ(1u, r);
    // 1 decode + 1 copy + 5 levels made + 5 converted + 1 encode = 13. The five are 16 x 8, 8 x 4,
    // 4 x 2, 2 x 1 and 1 x 1, so another size would need another count.
    EXPECT_EQ(13u, calls);
    EXPECT_EQ(Bytes(once), Bytes(stepwise));

    // Not a one-level "ATEX": 0 and the state cleared.
    const std::vector<uint8_t> refused[] = {
        Atex({32, 16}, 2, 0x77, GR_FORMAT_DXT5),
        std::vector<uint8_t>{'A', 'T', 'E', 'X', 1, 2, 3, 4},
        std::vector<uint8_t>{'A', 'T', 'E'},
    };
    for (const std::vector<uint8_t>& file : refused) {
        state = nullptr;
        EXPECT_EQ(0u, GrImageBloat((uint32_t)file.size(), file.data(), &stepwise, &state));
        EXPECT_EQ(nullptr, state);
    }
    std::vector<uint8_t> attx = top;
    // Everything but the signature stays that of the file accepted above, so the signature alone
    // decides this refusal.
    memcpy(attx.data(), "ATTX", 4);
    EXPECT_EQ(0u, GrImageBloat((uint32_t)attx.size(), attx.data(), &stepwise, nullptr));
    // DXTN files may carry any number of levels.
    std::vector<uint8_t> dxtn = Atex({8, 8}, 2, 0x77, GR_FORMAT_DXTN);
    EXPECT_EQ(1u, GrImageBloat((uint32_t)dxtn.size(), dxtn.data(), &once, nullptr));
}
