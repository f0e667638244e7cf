// PCX and DCX files: round trips and malformed files.
#include <gtest/gtest.h>

#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Owns one image block. The destructor's single MemFree(bits) is the whole release, with no
// separate free for palette. A copy would free the same block again, so pictures are passed by
// reference or pointer.
struct Picture {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    ImgBits   bits = nullptr;
    // Set by ImgMemAlloc through the constructor; Fill writes colours only when it is not null.
    uint32_t* palette = nullptr;

    Picture(EGrFormat f, Coord2u d, uint32_t l) : format(f), dims(d), levels(l) {
        bits = ImgMemAlloc(f, d, l, &palette);
        // The requested count may be 0 for a full chain, so the real one is counted from the
        // table, which ends with a null pointer. 16 x 8 with 0 gives 5: 16 x 8, 8 x 4, 4 x 2, 2 x
        // 1, 1 x 1.
        levels = 0;
        while (bits[levels])
            ++levels;
    }
    ~Picture() { MemFree(bits); }
    uint32_t LevelBytes(uint32_t level) const { return ImgCalcFormatLevelSize(format, dims, level); }
    void Fill(uint32_t seed) {
        srand(seed);
        for (uint32_t i = 0; i < levels; ++i) {
            // Of each seven bytes, three are equal and four random. In PCX a byte with its top two
            // bits set is a run count, so even a single 200 has to be stored as a run.
            for (uint32_t b = 0; b < LevelBytes(i); ++b)  // runs and literals, values above 192 too
                bits[i][b] = (uint8_t)(b % 7 < 3 ? 200 + i : rand());
        }
        if (palette) {
            // Alpha is forced to 255 because a PCX palette stores three bytes per colour; other
            // alphas could not survive the 1024-byte comparisons in the round trips.
            for (uint32_t i = 0; i < 256; ++i)
                palette[i] = 0xFF000000 | (((uint32_t)rand() << 8) ^ (uint32_t)rand());
        }
    }
};

// PCX and DCX share these two signatures, which lets Read serve both.
typedef bool (*ProbeFn)(const void*, uint32_t, EGrFormat*, Coord2u*, uint32_t*);
typedef bool (*DecodeFn)(const void*, uint32_t, EGrFormat, const Coord2u&, uint32_t, const ImgLevel*, uint32_t*);

// Probes; when readable, decodes into a fresh block and returns it (null otherwise).
Picture* Read(const std::vector<uint8_t>& file, ProbeFn probe, DecodeFn decode, bool* decoded = nullptr) {
    EGrFormat format;
    Coord2u dims;
    uint32_t levels;
    // The outputs of the probe are used after success alone, and a refused file allocates nothing.
    if (!probe(file.data(), (uint32_t)file.size(), &format, &dims, &levels))
        return nullptr;
    // The block is sized from what the probe reported, so a probe that accepts absurd dimensions
    // leads straight to an absurd allocation. The caller deletes the picture.
    Picture* p = new Picture(format, dims, levels);
    bool ok = decode(file.data(), (uint32_t)file.size(), format, dims, levels, p->bits, p->palette);
    // Left untouched when the probe refuses the file. A failed decode still returns the picture,
    // so callers that care must look at this flag.
    if (decoded)
        *decoded = ok;
    return p;
}

std::vector<uint8_t> Bytes(const TArray<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// Writes level 0 alone, even for a picture with a chain.
std::vector<uint8_t> WritePcx(const Picture& p) {
    TArray<uint8_t> out;
    EXPECT_TRUE(ImgPcxEncode(p.bits, p.palette, p.format, p.dims, 1, &out));
    return Bytes(out);
}

}  // namespace

TEST(ImgPcx, RoundTripsEveryFormat) {
    for (EGrFormat f : {GR_FORMAT_P8, GR_FORMAT_L8, GR_FORMAT_RGB888}) {
        Picture source(f, {37, 11}, 1);
        source.Fill(f);
        std::vector<uint8_t> file = WritePcx(source);
        // Both 8-bit formats, grey included, end with the marker byte 12 and 256 x 3 = 768 palette
        // bytes, so the marker is 769 from the end.
        if (f != GR_FORMAT_RGB888) {
            EXPECT_EQ(12, file[file.size() - 769]);
        }
        bool decoded = false;
        Picture* back = Read(file, ImgPcxProbe, ImgPcxDecode, &decoded);
        // Has to be fatal, since the lines below dereference the pointer.
        ASSERT_NE(nullptr, back) << f;
        EXPECT_TRUE(decoded);
        EXPECT_EQ(f, back->format);
        EXPECT_EQ(37u, back->dims.x);
        EXPECT_EQ(11u, back->dims.y);
        EXPECT_EQ(0, memcmp(source.bits[0], back->bits[0], source.LevelBytes(0))) << f;
        if (f == GR_FORMAT_P8) {
            EXPECT_EQ(0, memcmp(source.palette, back->palette, 1024));
        }
        delete back;
    }
    // RGB565 is not a format the encoder writes; the refusal must leave the output empty.
    Picture rgb(GR_FORMAT_RGB565, {4, 4}, 1);
    TArray<uint8_t> out;
    EXPECT_FALSE(ImgPcxEncode(rgb.bits, nullptr, rgb.format, rgb.dims, 1, &out));
    EXPECT_EQ(0u, out.Count());
}

TEST(ImgPcx, RunByteWithCountZeroIsSkippedWithItsValue) {
    Picture source(GR_FORMAT_L8, {2, 1}, 1);
    source.bits[0][0] = 5;
    source.bits[0][1] = 6;
    std::vector<uint8_t> file = WritePcx(source);
    // The header takes 128 bytes and 5 is too small to be a run count, so the first pixel stands
    // there as itself.
    ASSERT_EQ(5, file[128]);
    // 0xC0 is a run of length 0. Its value byte must be consumed all the same, or 0x77 would land
    // in pixel 0 and push 5 and 6 along.
    file.insert(file.begin() + 128, {0xC0, 0x77});
    Picture* back = Read(file, ImgPcxProbe, ImgPcxDecode);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(5, back->bits[0][0]);
    EXPECT_EQ(6, back->bits[0][1]);
    delete back;
}

TEST(ImgDcx, RoundTripOfAChain) {
    Picture source(GR_FORMAT_P8, {16, 8}, 0);
    source.Fill(3);
    TArray<uint8_t> out;
    ASSERT_TRUE(ImgDcxEncode(source.bits, source.palette, source.format, source.dims, source.levels, &out));
    std::vector<uint8_t> file = Bytes(out);
    bool decoded = false;
    Picture* back = Read(file, ImgDcxProbe, ImgDcxDecode, &decoded);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(decoded);
    // Fatal, because the loop below indexes five levels.
    ASSERT_EQ(5u, back->levels);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(0, memcmp(source.bits[i], back->bits[i], source.LevelBytes(i))) << i;
    EXPECT_EQ(0, memcmp(source.palette, back->palette, 1024));
    delete back;

    Picture one(GR_FORMAT_L8, {3, 3}, 1);
    one.Fill(4);
    out.SetCount(0);
    ASSERT_TRUE(ImgDcxEncode(one.bits, nullptr, one.format, one.dims, 1, &out));
    // The magic in little-endian order, the offset 12 of the one page (4 magic + 4 offset + 4
    // end), and the 0 that ends the table.
    const uint8_t table[12] = {0xB1, 0x68, 0xDE, 0x3A, 12, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(table, out.Ptr(), 12));
}

// Low byte first, as PCX and DCX store numbers. Higher bits of v are dropped, which Put32 relies
// on for its lower half. The caller makes sure the bytes exist.
static void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = (uint8_t)v;
    f[at + 1] = (uint8_t)(v >> 8);
}
static void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    Put16(f, at, v);
    Put16(f, at + 2, v >> 16);
}

// A DCX of the given pages, each a PCX file.
static std::vector<uint8_t> MakeDcx(const std::vector<std::vector<uint8_t>>& pages) {
    // Magic, one offset per page and a closing 0, which the zeroed vector already supplies. With
    // two pages, the first starts at 4 + 8 + 4 = 16.
    std::vector<uint8_t> f(4 + 4 * pages.size() + 4);
    Put32(f, 0, 0x3ADE68B1);
    for (size_t i = 0; i < pages.size(); ++i) {
        // Must come before the insert, while the size is still the position where this page will
        // begin.
        Put32(f, 4 + 4 * i, (uint32_t)f.size());
        f.insert(f.end(), pages[i].begin(), pages[i].end());
    }
    return f;
}

TEST(ImgPcx, MalformedFilesAreRefused) {
    Picture l8(GR_FORMAT_L8, {4, 2}, 1), p8(GR_FORMAT_P8, {4, 2}, 1), rgb(GR_FORMAT_RGB888, {4, 2}, 1);
    l8.Fill(1);
    p8.Fill(2);
    rgb.Fill(3);
    const std::vector<uint8_t> good = WritePcx(l8), goodP8 = WritePcx(p8), goodRgb = WritePcx(rgb);
    struct Case {
        const char*          name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    // Changes one byte of a good file, so that a case breaks a single rule.
    auto edit = [&](const char* name, const std::vector<uint8_t>& base, size_t at, uint8_t v) {
        std::vector<uint8_t> f = base;
        f[at] = v;
        cases.push_back({name, f});
    };
    edit("manufacturer", good, 0, 11);
    edit("version", good, 1, 4);
    edit("encoding", good, 2, 0);
    edit("bits per pixel", good, 3, 4);
    edit("reserved", good, 64, 1);
    edit("planes", good, 65, 2);
    edit("palette info", good, 68, 3);
    // Bytes per line, 4 in the good file of width 4.
    edit("padded lines", good, 66, 5);
    edit("xMin above xMax", good, 4, 9);
    edit("palette signature", goodP8, goodP8.size() - 769, 13);
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 127)});
    // 896 = 128 + 768: room for the header and the colours, but one byte short of also holding the
    // marker.
    cases.push_back({"paletted without palette", std::vector<uint8_t>(goodP8.begin(), goodP8.begin() + 896)});
    {
        std::vector<uint8_t> f = goodRgb;  // more rows than the data can hold one byte each
        // The last row becomes 200, so 201 rows x 3 planes = 603 lines, far more than the pixel
        // data of a 4 x 2 image.
        Put16(f, 10, 200);
        cases.push_back({"rows beyond the data", f});
    }
    {
        // 65536 x 65536 RGB: a block of 12 GB from a file of 196 KB.
        std::vector<uint8_t> f(128 + 3 * 65536, 0);
        // The zeros after the header number 3 x 65536, one for each line of each plane, so a check
        // of rows against data does not refuse this file. In 32 bits the image size 3 x 2^32 would
        // wrap to 0.
        std::copy(goodRgb.begin(), goodRgb.begin() + 128, f.begin());
        Put16(f, 8, 0xFFFF);
        Put16(f, 10, 0xFFFF);
        Put16(f, 66, 0);  // bytes per line 65536 wraps to 0 in its 16 bits
        cases.push_back({"huge wrapped", f});
        // Now the width is 65535 and fits its bytes-per-line field, so the header agrees with
        // itself and the size alone is left as the reason to refuse.
        Put16(f, 8, 0xFFFE);
        Put16(f, 66, 0xFFFF);
        cases.push_back({"huge", f});
    }
    for (const Case& c : cases) {
        EGrFormat format;
        Coord2u dims;
        uint32_t levels;
        EXPECT_FALSE(ImgPcxProbe(c.file.data(), (uint32_t)c.file.size(), &format, &dims, &levels)) << c.name;
        // None of these files starts with the DCX magic, so the DCX probe must refuse them too.
        EXPECT_FALSE(ImgDcxProbe(c.file.data(), (uint32_t)c.file.size(), &format, &dims, &levels)) << c.name;
    }
    // A file that does not match the description given to the decoder.
    Picture other(GR_FORMAT_L8, {4, 3}, 1);
    // The good file is 4 x 2. The decoder must compare the description with the file itself and
    // not rely on an earlier probe.
    EXPECT_FALSE(ImgPcxDecode(good.data(), (uint32_t)good.size(), GR_FORMAT_L8, {4, 3}, 1, other.bits, nullptr));
}

TEST(ImgDcx, MalformedFilesAreRefused) {
    Picture big(GR_FORMAT_L8, {4, 4}, 0);
    big.Fill(5);
    std::vector<uint8_t> page0 = WritePcx(big);
    // Half of 4 x 4, which makes page1 the fitting second page for page0.
    Picture half(GR_FORMAT_L8, {2, 2}, 1);
    half.Fill(6);
    std::vector<uint8_t> page1 = WritePcx(half);
    Picture rgbHalf(GR_FORMAT_RGB888, {2, 2}, 1);
    rgbHalf.Fill(7);

    struct Case {
        const char*          name;
        std::vector<uint8_t> file;
    };
    // Entries 3 to 7 are damaged by index below, so a new case belongs at the end of the list.
    std::vector<Case> cases = {
        {"second page full size", MakeDcx({page0, page0})},
        {"second page other format", MakeDcx({page0, WritePcx(rgbHalf)})},
        {"no pages", MakeDcx({})},
        {"magic", MakeDcx({page0})},
        {"page beyond the data", MakeDcx({page0, page1})},
        {"offset inside the table", MakeDcx({page0})},
        {"decreasing offsets", MakeDcx({page0, page1})},
        {"table without end", std::vector<uint8_t>(12, 0)},
    };
    cases[3].file[0] ^= 1;
    // Byte 8 holds the second page's offset, here moved 10 past the end of the file.
    Put32(cases[4].file, 8, (uint32_t)cases[4].file.size() + 10);
    // Offset 4 points back at the table entry itself; the table of one page ends at 12.
    Put32(cases[5].file, 4, 4);
    // The first page starts at 16, so 6 runs backwards.
    Put32(cases[6].file, 8, 6);
    Put32(cases[7].file, 0, 0x3ADE68B1);
    // Fills both entries with nonzero bytes, so the file ends before a closing 0 is found.
    for (size_t i = 4; i < 12; ++i)
        cases[7].file[i] = 0x40;
    for (const Case& c : cases) {
        EGrFormat format;
        Coord2u dims;
        uint32_t levels;
        EXPECT_FALSE(ImgDcxProbe(c.file.data(), (uint32_t)c.file.size(), &format, &dims, &levels)) << c.name;
    }

    // 1024 pages of 1 x 1 are cut to the chain of page 0 (one level).
    Picture dot(GR_FORMAT_L8, {1, 1}, 1);
    dot.bits[0][0] = 9;
    std::vector<uint8_t> dotPage = WritePcx(dot);
    std::vector<std::vector<uint8_t>> pages(1024, dotPage);
    std::vector<uint8_t> f = MakeDcx(pages);
    f.erase(f.begin() + 4 + 4 * 1024, f.begin() + 4 + 4 * 1024 + 4);  // all 1024 used: no terminator
    // Removing the terminator moved the pages down by 4, so their offsets are written anew: page 0
    // at 4 + 4096 = 4100, and the rest one page size apart.
    for (uint32_t i = 0; i < 1024; ++i)
        Put32(f, 4 + 4 * i, 4 + 4 * 1024 + i * (uint32_t)dotPage.size());
    EGrFormat format;
    Coord2u dims;
    uint32_t levels = 0;
    ASSERT_TRUE(ImgDcxProbe(f.data(), (uint32_t)f.size(), &format, &dims, &levels));
    EXPECT_EQ(1u, levels);
    Picture* back = Read(f, ImgDcxProbe, ImgDcxDecode);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(9, back->bits[0][0]);
    delete back;
}

TEST(ImgPcx, DamagedFilesNeverCrash) {
    Picture p8(GR_FORMAT_P8, {9, 5}, 0);
    p8.Fill(8);
    TArray<uint8_t> out;
    ASSERT_TRUE(ImgDcxEncode(p8.bits, p8.palette, p8.format, p8.dims, p8.levels, &out));
    // The PCX base is level 0 of the same picture.
    const std::vector<uint8_t> dcx = Bytes(out), pcx = WritePcx(p8);
    // Comes after Fill, which seeds the same generator, so the damage is the same on each run.
    srand(11);
    for (uint32_t n = 0; n < 400; ++n) {
        const std::vector<uint8_t>& base = n & 1 ? dcx : pcx;
        std::vector<uint8_t> f = base;
        // The new size may be 0, hence the check for an empty file before a byte is changed.
        if (n % 3 == 0)
            f.resize((size_t)rand() % f.size());
        // Changes one to four bytes. Since n & 1 picks the base and n % 3 the cut, both formats
        // are seen cut and uncut.
        for (uint32_t k = 0; k < 1 + n % 4; ++k) {
            if (!f.empty())
                f[(size_t)rand() % f.size()] = (uint8_t)rand();
        }
        // Nothing is compared, because damage may leave a readable file. Reaching the end is the
        // test, and deleting a null result is allowed.
        delete Read(f, ImgPcxProbe, ImgPcxDecode);
        delete Read(f, ImgDcxProbe, ImgDcxDecode);
    }
}
