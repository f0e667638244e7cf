// Image flip: plain levels, whole-block levels, levels inside one block and
// levels that go through ARGB 8888.
#include <gtest/gtest.h>

#include "base/os/Mem.h"
#include "engine/gr/img/ImgBlt.h"
#include "engine/gr/img/ImgFlip.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

// Owns one image whose levels are filled from a generator seeded with the given seed. Two Images
// built with the same arguments hold identical bytes, so the tests flip one and keep the other as
// the untouched reference.
struct Image {
    ImgBits bits;
    EGrFormat format;
    Coord2u dims;
    uint32_t levels;
    Image(EGrFormat f, Coord2u d, uint32_t l, uint32_t seed) : format(f), dims(d), levels(l) {
        bits = ImgMemAlloc(f, d, l, nullptr);
        std::mt19937 rng(seed);
        for (uint32_t i = 0; i < l; ++i) {
            uint32_t bytes = ImgCalcFormatLevelSize(f, d, i);
            for (uint32_t b = 0; b < bytes; ++b)
                bits[i][b] = (uint8_t)rng();
        }
    }
    // The levels lie inside the single block that bits points to, so one MemFree releases all of
    // them.
    ~Image() { MemFree(bits); }
    // Each level halves both sides and stops at 1, so level 1 of 6 x 3 is 3 x 1, not 3 x 0.
    Coord2u LevelDims(uint32_t level) const {
        return {dims.x >> level ? dims.x >> level : 1, dims.y >> level ? dims.y >> level : 1};
    }
    // The level's pixels as ARGB 8888, whole blocks (padded width x height).
    std::vector<uint32_t> Decode(uint32_t level, Coord2u* padded) const {
        // Sides are rounded up to a multiple of 4, because a compressed level stores whole blocks:
        // 2 x 1 gives 4 x 4 and 5 gives 8. The caller needs the padded width to index the result.
        Coord2u d = LevelDims(level);
        *padded = {(d.x + 3) & ~3u, (d.y + 3) & ~3u};
        std::vector<uint32_t> out(padded->x * padded->y);
        // The source pitch is the bytes in one row of blocks. A block has 16 pixels, so it takes
        // bits per pixel * 2 bytes: DXT1 with 4 bits gives 8 bytes, and a row 8 pixels wide gives
        // 2 * 8 = 16.
        ImgBltFind(GR_FORMAT_ARGB8888, format, 0)
            ->Blt((uint8_t*)out.data(), nullptr, nullptr, padded->x * 4, bits[level], nullptr,
                  padded->x / 4 * ImgFmtGetBitCount(format) * 2, padded->x, padded->y);
        return out;
    }
};

struct Mode {
    uint32_t x, y;
};
// The order matters: the index of a mode is its bit in the modes mask of the block test, so bit 0
// is left-right, bit 1 is top-bottom and bit 2 is both.
const Mode MODES[] = {{1, 0}, {0, 1}, {1, 1}};

}  // namespace

TEST(ImgFlip, PlainLevelsAreMirrored) {
    static const EGrFormat formats[] = {GR_FORMAT_L8, GR_FORMAT_RGB565, GR_FORMAT_RGB888, GR_FORMAT_ARGB8888};
    for (EGrFormat f : formats) {
        for (const Mode& m : MODES) {
            // 6 x 3 with 2 levels gives sides that are odd (3) or 1. There the middle column or
            // the only row has to stay where it is.
            Image image(f, {6, 3}, 2, 1), before(f, {6, 3}, 2, 1);
            ImgFlip(image.bits, f, 6, 3, 2, m.x, m.y);
            uint32_t bpp = ImgFmtGetBitCount(f) / 8;
            for (uint32_t level = 0; level < 2; ++level) {
                Coord2u d = image.LevelDims(level);
                for (uint32_t y = 0; y < d.y; ++y)
                    for (uint32_t x = 0; x < d.x; ++x) {
                        // The expected source is counted from the far edge of the level itself: at
                        // width 6, x = 0 comes from 5 and x = 2 from 3.
                        uint32_t fx = m.x ? d.x - 1 - x : x, fy = m.y ? d.y - 1 - y : y;
                        // Whole pixels are compared, so a flip that reversed the bytes inside an
                        // RGB888 pixel would fail. Rows are packed with no padding, hence y * d.x
                        // + x.
                        EXPECT_EQ(0, memcmp(image.bits[level] + (y * d.x + x) * bpp,
                                            before.bits[level] + (fy * d.x + fx) * bpp, bpp))
                            << ImgFmtGetName(f) << " level " << level << " at " << x << "," << y;
                    }
            }
        }
    }
    // A 4 x 1 8-bit image flipped both ways is its row reversed.
    uint8_t row[4] = {1, 2, 3, 4};
    // ImgFlip takes an array of level pointers, so the address of one pointer serves as a chain of
    // one level.
    ImgLevel level = row;
    ImgFlip(&level, GR_FORMAT_A8, 4, 1, 1, 1, 1);
    EXPECT_EQ(0, memcmp(row, "\4\3\2\1", 4));
}

// Levels that are whole blocks in the flipped directions, and levels inside
// one block, decode to the decoded image mirrored; pixels of a block
// permuted in place that lie outside its level stay.
TEST(ImgFlip, BlockLevelsDecodeToTheMirroredImage) {
    static const struct {
        EGrFormat format;
        Coord2u dims;
        // With {32, 8} only mode 0 is run: the widths 32, 16, 8 and 4 are whole blocks, and 2 x 1
        // and 1 x 1 fit in one block. Flipped vertically, its 8 x 2 level would be neither, and
        // the exact comparison below would not apply.
        uint32_t modes;  // of MODES; a thin chain takes the ARGB 8888 path in the other direction
    } cases[] = {
        {GR_FORMAT_DXT1, {8, 8}, 7}, {GR_FORMAT_DXT3, {8, 8}, 7},  {GR_FORMAT_DXT5, {8, 8}, 7},
        {GR_FORMAT_DXTA, {8, 8}, 7}, {GR_FORMAT_DXT1, {8, 4}, 7},  {GR_FORMAT_DXT1, {32, 8}, 1},
        {GR_FORMAT_DXT5, {4, 16}, 2},
    };
    for (const auto& c : cases) {
        for (uint32_t mode = 0; mode < 3; ++mode) {
            const Mode& m = MODES[mode];
            if (!(c.modes >> mode & 1))
                continue;
            uint32_t levels = ImgCalcLevelCount(c.dims);
            Image image(c.format, c.dims, levels, 3), before(c.format, c.dims, levels, 3);
            ImgFlip(image.bits, c.format, c.dims.x, c.dims.y, levels, m.x, m.y);
            for (uint32_t level = 0; level < levels; ++level) {
                Coord2u d = image.LevelDims(level), padded;
                std::vector<uint32_t> after = image.Decode(level, &padded), was = before.Decode(level, &padded);
                // Only the flipped directions have to be multiples of 4. A 4 x 2 level is whole
                // for a left-right flip but single for a vertical one.
                bool whole = (!m.x || !(d.x % 4)) && (!m.y || !(d.y % 4));
                bool single = !whole && d.x <= 4 && d.y <= 4;
                for (uint32_t y = 0; y < padded.y; ++y)
                    for (uint32_t x = 0; x < padded.x; ++x) {
                        // Pixels of the level are mirrored about its real size, not the padded
                        // one: in a 2 x 2 level x = 0 comes from x = 1, while columns 2 and 3 keep
                        // their values. Padding of a whole level is not checked, since it moves
                        // along with its block.
                        uint32_t expect;
                        if (x < d.x && y < d.y)
                            expect = was[(m.y ? d.y - 1 - y : y) * padded.x + (m.x ? d.x - 1 - x : x)];
                        else if (single)
                            expect = was[y * padded.x + x];
                        else
                            continue;
                        ASSERT_EQ(expect, after[y * padded.x + x])
                            << ImgFmtGetName(c.format) << " " << c.dims.x << "x" << c.dims.y << " flip " << m.x
                            << m.y << " level " << level << " at " << x << "," << y;
                    }
            }
        }
    }
}

TEST(ImgFlip, BlocksTradePlacesWithEndpointsUntouched) {
    Image image(GR_FORMAT_DXT1, {8, 8}, 1, 7), before(GR_FORMAT_DXT1, {8, 8}, 1, 7);
    // 8 x 8 in DXT1 is two rows of two 8-byte blocks, 16 bytes a row. Only the first 4 bytes of a
    // block, its two endpoint colours, are compared, because the index bits after them change when
    // the columns are mirrored.
    ImgFlip(image.bits, GR_FORMAT_DXT1, 8, 8, 1, 1, 0);
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t col = 0; col < 2; ++col)
            EXPECT_EQ(0, memcmp(image.bits[0] + row * 16 + col * 8, before.bits[0] + row * 16 + (1 - col) * 8, 4));
}

// A level neither whole blocks in the flipped direction nor inside one block
// is decoded, mirrored and encoded again.
TEST(ImgFlip, ThinLevelsGoThroughArgb) {
    // The levels are 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1. Level 0 is a whole block high and
    // needs no new encoding, so the loop starts at 1.
    Image image(GR_FORMAT_DXT1, {16, 4}, 5, 11), before(GR_FORMAT_DXT1, {16, 4}, 5, 11);
    ImgFlip(image.bits, GR_FORMAT_DXT1, 16, 4, 5, 0, 1);
    for (uint32_t level = 1; level < 5; ++level) {
        Coord2u d = image.LevelDims(level);
        std::vector<uint32_t> argb(d.x * d.y), mirrored(d.x * d.y);
        ImgLevel argbBits = (ImgLevel)argb.data();
        // The expected bytes are built by hand from the unflipped copy: decode to ARGB, mirror the
        // rows, encode again.
        ImgBlt(&argbBits, nullptr, GR_FORMAT_ARGB8888, nullptr, &before.bits[level], nullptr, GR_FORMAT_DXT1, nullptr,
               d, 1, 0, nullptr);
        // Rows are copied from the bottom up; at 8 x 2, row 0 comes from row 1.
        for (uint32_t y = 0; y < d.y; ++y)
            memcpy(&mirrored[y * d.x], &argb[(d.y - 1 - y) * d.x], d.x * 4);
        std::vector<uint8_t> expect(ImgCalcFormatLevelSize(GR_FORMAT_DXT1, {16, 4}, level));
        ImgLevel expectBits = expect.data(), mirroredBits = (ImgLevel)mirrored.data();
        ImgBlt(&expectBits, nullptr, GR_FORMAT_DXT1, nullptr, &mirroredBits, nullptr, GR_FORMAT_ARGB8888, nullptr, d,
               1, 0, nullptr);
        // Bytes are compared, not colours, so the flip has to give exactly what these two ImgBlt
        // calls give.
        EXPECT_EQ(0, memcmp(expect.data(), image.bits[level], expect.size())) << "level " << level;
    }
}

TEST(ImgFlip, RegistryHoldsEveryKind) {
    uint32_t count = 0;
    const ImgFlipTable& table = ImgFlipGetRegistry();
    // Looking up an entry by its own key must return that same entry. Two entries sharing a key
    // would fail here, as the lookup can return only one of them.
    for (const CImgFlipper* f = table.Head(); f; f = table.Next(f), ++count)
        EXPECT_EQ(f, ImgFlipFind(f->m_kind, f->m_flipX, f->m_flipY));
    // The exact count has to change together with the set of registered flippers.
    EXPECT_EQ(24u, count);
    EXPECT_EQ(nullptr, ImgFlipFind(32, 0, 0));
}
