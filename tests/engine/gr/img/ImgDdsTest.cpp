// DDS files: a round trip per format, the header the writer lays down, the
// probe's refusals and level cuts, and cut files read from the end of readable
// memory.
#include <gtest/gtest.h>

#include "../GrImageFixtures.h"
#include "base/os/Mem.h"
#include "base/rtl/Array.h"
#include "engine/gr/img/Img.h"

#include <cstring>
#include <vector>

using namespace grfix;

namespace {

// Header words (offset / 4) of a DDS file with its magic.
enum : uint32_t {
    W_FLAGS = 2,
    W_HEIGHT = 3,
    W_WIDTH = 4,
    W_MIPS = 7,
    // The pixel format block begins one word earlier, at word 19, with its own size; a test below
    // sets that word by number.
    W_PF_FLAGS = 20,
    W_FOURCC = 21,
    W_BITS = 22,
    W_RED = 23,
    W_GREEN = 24,
    W_BLUE = 25,
    W_ALPHA = 26,
    W_CAPS = 27,
    W_CAPS2 = 28,
};

// memcpy reads the word in the host's byte order and asks for no alignment of the bytes. There is
// no bounds check: the file must hold at least 4 * index + 4 bytes.
uint32_t Word(const std::vector<uint8_t>& file, uint32_t index) {
    uint32_t w;
    memcpy(&w, file.data() + 4 * index, 4);
    return w;
}
void SetWord(std::vector<uint8_t>* file, uint32_t index, uint32_t value) { memcpy(file->data() + 4 * index, &value, 4); }

// An image of `levels` levels whose bytes count up from seed.
struct Image {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    ImgBits   bits;
    Image(EGrFormat f, Coord2u d, uint32_t n, uint8_t seed = 1) : format(f), dims(d), levels(n) {
        bits = ImgMemAlloc(f, d, n, nullptr);
        // Adding l shifts the pattern from level to level, so levels of equal size still differ.
        // The cast wraps: with seed 1, byte 37 of level 0 is 1 + 259 = 260, stored as 4.
        for (uint32_t l = 0; l < n; ++l) {
            uint32_t size = ImgCalcFormatLevelSize(f, d, l);
            for (uint32_t i = 0; i < size; ++i)
                bits[l][i] = (uint8_t)(seed + i * 7 + l);
        }
    }
    ~Image() { MemFree(bits); }
    std::vector<uint8_t> File() const {
        TArray<uint8_t> out;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and would not
        // compile in this function.
        EXPECT_TRUE(ImgDdsEncode(bits, nullptr, format, dims, levels, &out));
        return Bytes(out);
    }
};

struct Probed {
    bool      ok = false;
    // The starting values are ones no good probe should give, such as kind 9 where the tests
    // expect 0, 1 or 2, so an output left unset fails a comparison.
    EGrFormat format = GR_FORMATS;
    Coord2u   dims = {0, 0};
    uint32_t  levels = 0;
    uint32_t  kind = 9;
    explicit Probed(const std::vector<uint8_t>& file) {
        ok = ImgDdsProbe(file.data(), (uint32_t)file.size(), &format, &dims, &levels, &kind);
    }
};

// Six faces of one level, face f's bytes all f + 1.
std::vector<uint8_t> Cube(EGrFormat format, uint32_t side) {
    Image                face(format, {side, side}, 1);
    std::vector<uint8_t> file = face.File();
    uint32_t             size = ImgCalcFormatLevelSize(format, {side, side}, 0);
    // Keeping 128 bytes, the magic and the 124-byte header, drops the single face's pixels; its
    // header then serves the whole cube.
    file.resize(128);
    for (uint32_t f = 0; f < 6; ++f)
        file.insert(file.end(), size, (uint8_t)(f + 1));
    // 0x200 says cube map and 0xFC00 holds the six face bits.
    SetWord(&file, W_CAPS2, 0x200 | 0xFC00);
    return file;
}

}  // namespace

TEST(ImgDds, EveryFormatWithMasksOrACodeComesBackAsWritten) {
    // R 32F has neither masks nor a code, and P 8 is not written.
    for (uint32_t f = 0; f < GR_FORMATS; ++f) {
        EGrFormat format = (EGrFormat)f;
        if (format == GR_FORMAT_R32F || format == GR_FORMAT_P8)
            continue;
        Image                image(format, {16, 8}, 5);
        std::vector<uint8_t> file = image.File();
        Probed               p(file);
        ASSERT_TRUE(p.ok) << ImgFmtGetName(format);
        EXPECT_EQ(format, p.format) << ImgFmtGetName(format);
        EXPECT_EQ(16u, p.dims.x);
        EXPECT_EQ(8u, p.dims.y);
        EXPECT_EQ(5u, p.levels);
        EXPECT_EQ(0u, p.kind);
        // Level count 0 gets the whole chain, so back has room for all five levels read below.
        ImgBits back = ImgMemAlloc(format, p.dims, 0, nullptr);
        ASSERT_TRUE(ImgDdsDecode(file.data(), (uint32_t)file.size(), format, p.dims, p.levels, back, nullptr));
        for (uint32_t l = 0; l < 5; ++l)
            EXPECT_EQ(0, memcmp(image.bits[l], back[l], ImgCalcFormatLevelSize(format, p.dims, l)))
                << ImgFmtGetName(format) << " level " << l;
        MemFree(back);
    }
    uint32_t*       palette = nullptr;
    ImgBits         paletted = ImgMemAlloc(GR_FORMAT_P8, {4, 4}, 1, &palette);
    TArray<uint8_t> out;
    EXPECT_FALSE(ImgDdsEncode(paletted, palette, GR_FORMAT_P8, {4, 4}, 1, &out));
    MemFree(paletted);
}

TEST(ImgDds, TheWriterDescribesAlphaLuminanceCodesAndLevels) {
    struct Case {
        EGrFormat format;
        uint32_t  levels;
        // In flags, 0x1007 marks caps, height, width and pixel format as present, 0x8 a row pitch,
        // 0x80000 a total size and 0x20000 a level count. A single level is written as count 0
        // with no count flag; more levels also add 0x400008 to the caps.
        uint32_t  flags, pfFlags, fourCC, bits, red, alpha, caps, mips;
    } cases[] = {
        {GR_FORMAT_A8, 1, 0x1007 | 0x8, 0x2, 0, 8, 0, 0xFF, 0x1000, 0},
        {GR_FORMAT_L8, 1, 0x1007 | 0x8, 0x20000, 0, 8, 0xFF, 0, 0x1000, 0},
        {GR_FORMAT_ARGB8888, 3, 0x1007 | 0x8 | 0x20000, 0x41, 0, 32, 0xFF0000, 0xFF000000, 0x401008, 3},
        {GR_FORMAT_VU88, 1, 0x1007 | 0x8, 0x80000, 0, 16, 0xFF, 0, 0x1000, 0},
        {GR_FORMAT_DXT5, 2, 0x1007 | 0x80000 | 0x20000, 0x4, 0x35545844, 0, 0, 0, 0x401008, 2},
    };
    for (const Case& c : cases) {
        Image                image(c.format, {8, 8}, c.levels);
        std::vector<uint8_t> file = image.File();
        EXPECT_EQ(0x20534444u, Word(file, 0));
        EXPECT_EQ(124u, Word(file, 1));
        EXPECT_EQ(c.flags, Word(file, W_FLAGS)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.pfFlags, Word(file, W_PF_FLAGS)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.fourCC, Word(file, W_FOURCC)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.bits, Word(file, W_BITS)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.red, Word(file, W_RED)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.alpha, Word(file, W_ALPHA)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.caps, Word(file, W_CAPS)) << ImgFmtGetName(c.format);
        EXPECT_EQ(c.mips, Word(file, W_MIPS)) << ImgFmtGetName(c.format);
        // Word 5 is the size of level 0 for compressed formats and the bytes in a row for the
        // others: 64 for DXT5 at 8 x 8, 32 for ARGB 8888.
        EXPECT_EQ(ImgFmtClassify(c.format) & IMG_FMT_COMPRESSED ? ImgCalcFormatLevelSize(c.format, {8, 8}, 0)
                                                                  : 8 * ImgFmtGetBitCount(c.format) / 8,
                  Word(file, 5));
    }
}

TEST(ImgDds, TheProbeCutsLevelsAndRefusesWhatItCannotRead) {
    Image                image(GR_FORMAT_DXT1, {16, 16}, 5);
    const std::vector<uint8_t> good = image.File();
    // Level sizes 128, 32, 8, 8, 8 after the 128-byte header.
    struct Case {
        const char*          name;
        // Every case has its own copy of the file, which the calls after the table change by
        // index; a case added in the middle would shift those indices.
        std::vector<uint8_t> file;
        bool                 ok;
        uint32_t             levels, kind;
    } cases[] = {
        {"whole", good, true, 5, 0},
        {"last level cut", std::vector<uint8_t>(good.begin(), good.end() - 1), true, 4, 0},
        {"level 1 cut", std::vector<uint8_t>(good.begin(), good.begin() + 128 + 128 + 31), true, 1, 0},
        {"level 0 cut", std::vector<uint8_t>(good.begin(), good.begin() + 128 + 127), false, 0, 0},
        {"count past the chain", good, true, 5, 0},
        {"count flag with zero", good, false, 0, 0},
        {"no count flag", good, true, 1, 0},
        {"header 120", good, true, 1, 0},
        {"header 119", good, false, 0, 0},
        {"no width flag", good, false, 0, 0},
        {"code without its flag", good, false, 0, 0},
        {"unknown code", good, false, 0, 0},
        {"pixel format size 24", good, false, 0, 0},
        {"volume", good, true, 5, 1},
        {"cube of five faces", good, false, 0, 0},
        {"cube", good, true, 5, 2},
        {"zero width", good, false, 0, 0},
        {"zero height", good, false, 0, 0},
        {"level 0 of 2^31 bytes", good, false, 0, 0},
        {"bad magic", good, false, 0, 0},
    };
    // A count of 9 is cut to the chain's five levels. A zero count is refused while the count flag
    // is set; without the flag the file reads as one level.
    SetWord(&cases[4].file, W_MIPS, 9);
    SetWord(&cases[5].file, W_MIPS, 0);
    SetWord(&cases[6].file, W_FLAGS, Word(good, W_FLAGS) & ~0x20000u);
    // A 120-byte header moves the data 4 bytes up: level 1 no longer fits whole.
    SetWord(&cases[7].file, 1, 120);
    cases[7].file.resize(4 + 120 + 128 + 31);
    SetWord(&cases[8].file, 1, 119);
    SetWord(&cases[9].file, W_FLAGS, Word(good, W_FLAGS) & ~0x4u);
    SetWord(&cases[10].file, W_PF_FLAGS, 0);
    SetWord(&cases[11].file, W_FOURCC, 0x36545844);  // "DXT6"
    SetWord(&cases[12].file, 19, 24);
    SetWord(&cases[13].file, W_CAPS2, 0x200000);
    SetWord(&cases[14].file, W_CAPS2, 0x200 | 0x7C00);
    // All six face bits are enough for the probe, though the file has the data of one face;
    // whether the rest is there is left to ImgDdsCubeFits.
    SetWord(&cases[15].file, W_CAPS2, 0x200 | 0xFC00);
    SetWord(&cases[16].file, W_WIDTH, 0);
    SetWord(&cases[17].file, W_HEIGHT, 0);
    // 16384 x 16384 blocks of 8 bytes make 2^31, one more than a signed 32-bit size can hold.
    SetWord(&cases[18].file, W_WIDTH, 65536);
    SetWord(&cases[18].file, W_HEIGHT, 65536);
    cases[19].file[3] = 'X';
    for (const Case& c : cases) {
        Probed p(c.file);
        EXPECT_EQ(c.ok, p.ok) << c.name;
        if (c.ok && p.ok) {
            EXPECT_EQ(c.levels, p.levels) << c.name;
            EXPECT_EQ(c.kind, p.kind) << c.name;
        }
    }
    // The luminance and bump families by their masks.
    Image a8l8(GR_FORMAT_AL88, {4, 4}, 1);
    EXPECT_EQ(GR_FORMAT_AL88, Probed(a8l8.File()).format);
    std::vector<uint8_t> bump = Image(GR_FORMAT_VU88, {4, 4}, 1).File();
    // The format flags still say bump, but the green mask now lies outside the 16-bit pixel.
    SetWord(&bump, W_GREEN, 0xFF0000);
    EXPECT_FALSE(Probed(bump).ok) << "bump masks other than 8-8";
}

TEST(ImgDds, CutFilesAreReadOnlyAsFarAsTheyGo) {
    Image                      image(GR_FORMAT_ARGB4444, {8, 4}, 4);
    const std::vector<uint8_t> files[] = {image.File(), Cube(GR_FORMAT_RGB565, 4)};
    for (const std::vector<uint8_t>& file : files) {
        for (size_t cut = 0; cut <= file.size(); ++cut) {
            std::vector<uint8_t> part(file.begin(), file.begin() + cut);
            // The bytes end where readable memory ends, so reading one byte past the cut faults
            // instead of passing unnoticed.
            Guarded              g(part);
            ASSERT_TRUE(g.data);
            EGrFormat format;
            Coord2u   dims;
            uint32_t  levels, kind;
            if (!ImgDdsProbe(g.data, (uint32_t)cut, &format, &dims, &levels, &kind))
                continue;
            ImgBits bits = ImgMemAlloc(format, dims, 0, nullptr);
            // levels is the count the probe allowed for this cut, so the decode has to succeed
            // even when later levels are missing.
            EXPECT_TRUE(ImgDdsDecode(g.data, (uint32_t)cut, format, dims, levels, bits, nullptr)) << cut;
            MemFree(bits);
            bool whole = cut == file.size();
            // A cube passes the probe once its first face is there, here from 128 + 32 = 160 bytes
            // on, but it fits at the full 320 alone.
            EXPECT_EQ(whole && kind == 2, ImgDdsCubeFits(g.data, (uint32_t)cut)) << cut;
            if (kind != 2)
                continue;
            ImgCube cube = ImgMemAllocCube(format, dims, 0);
            EXPECT_EQ(whole, ImgDdsDecodeCube(g.data, (uint32_t)cut, format, dims, levels, cube)) << cut;
            if (whole) {
                // Face f is filled with f + 1, so its last byte shows both that the right face was
                // read and that the copy reached its end.
                for (uint32_t f = 0; f < 6; ++f)
                    EXPECT_EQ(f + 1, cube[f][0][ImgCalcFormatLevelSize(format, dims, 0) - 1]);
            }
            MemFree(cube);
        }
    }
}
