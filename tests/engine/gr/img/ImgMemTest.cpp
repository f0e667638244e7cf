// Level counts, level sizes, block layouts, change of level count and
// validation of image blocks.
#include <gtest/gtest.h>

#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"

#include <cstring>

// Level tables hold pointers, so every expected offset below is scaled by the pointer size and
// holds in 32-bit and 64-bit builds.
static const uint32_t PTR = sizeof(void*);

static size_t Offset(const void* block, const void* p) { return (const uint8_t*)p - (const uint8_t*)block; }

// The count is 1 plus the power of two nearest the larger side, and a tie goes up: 320 rounds to
// 256 (9 levels), 384 lies halfway and rounds to 512 (10), 5 rounds to 4 (3). 0xFFFFFFFF rounds to
// 2^32 and gives 33, one more than the bits in a side.
TEST(ImgCalc, LevelCountFollowsTheLargerSideRoundedToTheNearerPower) {
    struct Case {
        Coord2u  dims;
        uint32_t levels;
    } cases[] = {
        {{1, 1}, 1},     {{256, 1}, 9},   {{1, 256}, 9}, {{320, 200}, 9},         {{384, 384}, 10},
        {{3, 1}, 3},     {{6, 6}, 4},     {{5, 5}, 3},   {{4096, 4096}, 13},      {{0xFFFFFFFF, 1}, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.levels, ImgCalcLevelCount(c.dims)) << c.dims.x << "x" << c.dims.y;
}

TEST(ImgCalc, LevelSizeCoversWholeBlocks) {
    // A single pixel still takes a whole block: 8 bytes in DXT1, 16 in DXT5. Plain rows have no
    // padding, so 3 RGB888 pixels are 9 bytes.
    EXPECT_EQ(8u, ImgCalcFormatLevelSize(GR_FORMAT_DXT1, {1, 1}, 0));
    EXPECT_EQ(16u, ImgCalcFormatLevelSize(GR_FORMAT_DXT5, {1, 1}, 0));
    EXPECT_EQ(9u, ImgCalcFormatLevelSize(GR_FORMAT_RGB888, {3, 1}, 0));
    // Level 9 is past the end of a 256 x 256 chain, whose last level is 8. The sides stay at 1,
    // giving one 4-byte pixel.
    EXPECT_EQ(4u, ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, {256, 256}, 9));
    EXPECT_EQ(32u, ImgCalcFormatLevelSize(GR_FORMAT_DXT1, {8, 8}, 0));
    // Sizes from crafted dimensions never wrap into a small number.
    EXPECT_EQ(0x400000000ull, ImgCalcLevelSize64(32, {1, 1}, {0x10000, 0x10000}, 0));
    // 0x10000 * 0x10000 * 4 is 2^34, which would be 0 in 32 bits and pass as a tiny block.
    EXPECT_GE(ImgMemCalcBlockBytes(GR_FORMAT_ARGB8888, {0x10000, 0x10000}, 0, false), IMG_MAX_BLOCK_BYTES);
    // This size is near 2^66 bytes and does not fit 64 bits either, so wider arithmetic alone is
    // not enough for it to reach the limit.
    EXPECT_GE(ImgMemCalcBlockBytes(GR_FORMAT_ARGB8888, {0xFFFFFFFF, 0xFFFFFFFF}, 1, false), IMG_MAX_BLOCK_BYTES);
    EXPECT_GE(ImgMemCalcCubeBytes(GR_FORMAT_DXT5, {0x8000, 0x8000}, 0), IMG_MAX_BLOCK_BYTES);
}

// A level count of 0 asks for the full chain. The block is a table of 12 pointers followed by the
// levels, smallest first: 4, 16 and 64 bytes, 84 in all, so level 0 starts 20 bytes after the
// table.
TEST(ImgMem, ArgbBlockLayout) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {4, 4}, 0, nullptr);
    const size_t table = 12 * PTR;
    EXPECT_EQ(table + 84, ImgMemCalcBlockBytes(GR_FORMAT_ARGB8888, {4, 4}, 0, false));
    EXPECT_EQ(table, Offset(bits, bits[2]));
    EXPECT_EQ(table + 4, Offset(bits, bits[1]));
    EXPECT_EQ(table + 20, Offset(bits, bits[0]));
    // Entries past the last level must be null; ImgMemValidate relies on it.
    for (uint32_t i = 3; i < 12; ++i)
        EXPECT_EQ(nullptr, bits[i]) << i;
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {4, 4}, 0, false));
    // The literal totals check the sum without PTR: 96 + 84 = 180 and 48 + 84 = 132.
    if (PTR == 8)
        EXPECT_EQ(180u, ImgMemCalcBlockBytes(GR_FORMAT_ARGB8888, {4, 4}, 0, false));
    else
        EXPECT_EQ(132u, ImgMemCalcBlockBytes(GR_FORMAT_ARGB8888, {4, 4}, 0, false));
    MemFree(bits);
}

TEST(ImgMem, PaletteOnlyForPalettedFormats) {
    uint32_t* palette = nullptr;
    ImgBits bits = ImgMemAlloc(GR_FORMAT_P8, {4, 4}, 1, &palette);
    // The palette, 256 entries of 4 bytes, sits between the table and the levels and moves level 0
    // by 1024 bytes.
    EXPECT_EQ(12 * PTR, Offset(bits, palette));
    EXPECT_EQ(12 * PTR + 1024, Offset(bits, bits[0]));
    EXPECT_EQ(12 * PTR + 1040, ImgMemCalcBlockBytes(GR_FORMAT_P8, {4, 4}, 1, true));
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_P8, {4, 4}, 1, true));
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000 | i;
    // Without a palette level 0 would have to start right after the table, so the same block no
    // longer fits the layout.
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_P8, {4, 4}, 1, false));
    MemFree(bits);

    // The pointer starts out non-null to prove that the allocation clears it for a format without
    // a palette.
    palette = (uint32_t*)1;
    bits = ImgMemAlloc(GR_FORMAT_L8, {4, 4}, 1, &palette);
    EXPECT_EQ(nullptr, palette);
    EXPECT_EQ(12 * PTR, Offset(bits, bits[0]));
    MemFree(bits);
}

TEST(ImgMem, LevelsStartFourByteAlignedAndSlotsGrowWithLevels) {
    // A 1x1 level of 3 bytes takes 4, so the levels start at 0, 4 and 8 past the table. The last
    // level is padded too: 27 bytes count as 28.
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB888, {3, 3}, 0, nullptr);  // 3x3 (27 bytes), 1x1, 1x1
    EXPECT_EQ(12 * PTR, Offset(bits, bits[2]));
    EXPECT_EQ(12 * PTR + 4, Offset(bits, bits[1]));
    EXPECT_EQ(12 * PTR + 8, Offset(bits, bits[0]));
    EXPECT_EQ(12 * PTR + 8 + 28, ImgMemCalcBlockBytes(GR_FORMAT_RGB888, {3, 3}, 0, false));
    MemFree(bits);

    // 8 levels take 13 slots and 7 take 12, leaving five spare entries in both. Entry 12 can
    // therefore be read here and must be null.
    bits = ImgMemAlloc(GR_FORMAT_A8, {128, 128}, 0, nullptr);  // 8 levels: 13 slots
    EXPECT_EQ(13 * PTR, Offset(bits, bits[7]));
    EXPECT_EQ(nullptr, bits[12]);
    MemFree(bits);
    bits = ImgMemAlloc(GR_FORMAT_A8, {64, 64}, 0, nullptr);  // 7 levels: 12 slots
    EXPECT_EQ(12 * PTR, Offset(bits, bits[6]));
    MemFree(bits);
}

TEST(ImgMem, CubeLayout) {
    ImgCube cube = ImgMemAllocCube(GR_FORMAT_DXT1, {8, 8}, 0);
    // The 8 x 8 DXT1 levels take 32 + 8 + 8 + 8 = 56 bytes, as the levels below 4 x 4 still need a
    // full block. Each face has its own table of 12, and six face pointers stand in front of all
    // faces.
    const size_t faceBytes = 12 * PTR + 56;
    EXPECT_EQ(6 * PTR + 6 * faceBytes, ImgMemCalcCubeBytes(GR_FORMAT_DXT1, {8, 8}, 0));
    if (PTR == 8)
        EXPECT_EQ(960u, ImgMemCalcCubeBytes(GR_FORMAT_DXT1, {8, 8}, 0));
    else
        EXPECT_EQ(648u, ImgMemCalcCubeBytes(GR_FORMAT_DXT1, {8, 8}, 0));
    for (uint32_t f = 0; f < 6; ++f) {
        ImgBits face = cube[f];
        EXPECT_EQ(6 * PTR + f * faceBytes, Offset(cube, face));
        EXPECT_EQ(12 * PTR, Offset(face, face[3]));
        EXPECT_EQ(12 * PTR + 8, Offset(face, face[2]));
        EXPECT_EQ(12 * PTR + 16, Offset(face, face[1]));
        EXPECT_EQ(12 * PTR + 24, Offset(face, face[0]));
        EXPECT_EQ(nullptr, face[4]);
    }
    EXPECT_TRUE(ImgMemValidateCube(cube, GR_FORMAT_DXT1, {8, 8}, 0));
    EXPECT_FALSE(ImgMemValidateCube(cube, GR_FORMAT_DXT1, {8, 8}, 3));
    // Only the last face is moved, so the check has to reach all six to notice it.
    cube[5] = (ImgBits)((uint8_t*)cube[5] + 4);
    EXPECT_FALSE(ImgMemValidateCube(cube, GR_FORMAT_DXT1, {8, 8}, 0));
    EXPECT_FALSE(ImgMemValidateCube(nullptr, GR_FORMAT_DXT1, {8, 8}, 0));
    // The faces lie inside the cube's block, so this one call frees them, and the altered face
    // pointer does not matter.
    MemFree(cube);
}

// Fills each level with its level number and checks levels keep their bytes.
static void FillLevels(ImgBits bits, uint32_t levels, const Coord2u& dims, uint8_t base) {
    for (uint32_t i = 0; i < levels; ++i)
        memset(bits[i], base + i, ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, dims, i));
}
// Every byte of the level is checked, so a copy that is too short or shifted into its neighbour is
// found.
static bool LevelHolds(ImgBits bits, uint32_t level, const Coord2u& dims, uint8_t value) {
    uint32_t n = ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, dims, level);
    for (uint32_t i = 0; i < n; ++i) {
        if (bits[level][i] != value)
            return false;
    }
    return true;
}

TEST(ImgMem, ReallocKeepsTheSmallLevels) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {4, 4}, 0, nullptr);
    FillLevels(bits, 3, {4, 4}, 10);
    // Levels are kept by their pixel size, not their index: the old 4 x 4 level 0, filled with 10,
    // becomes level 1 of the 8 x 8 chain. The new level 0 has no old content and is not checked.
    // The block can move, so the result has to replace bits.
    bits = ImgMemRealloc(bits, GR_FORMAT_ARGB8888, {8, 8}, 4);
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {8, 8}, 4, false));
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_TRUE(LevelHolds(bits, i, {8, 8}, (uint8_t)(10 + i - 1))) << i;

    FillLevels(bits, 4, {8, 8}, 20);
    // Shrinking drops the largest level, filled with 20, and the rest move down one index, so
    // level 0 now holds 21. The entry that falls free must be null again.
    bits = ImgMemRealloc(bits, GR_FORMAT_ARGB8888, {4, 4}, 3);
    EXPECT_EQ(nullptr, bits[3]);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(LevelHolds(bits, i, {4, 4}, (uint8_t)(21 + i))) << i;
    // With nothing to change the same block comes back.
    EXPECT_EQ(bits, ImgMemRealloc(bits, GR_FORMAT_ARGB8888, {4, 4}, 3));

    // A block whose table is too short for the new chain moves.
    FillLevels(bits, 3, {4, 4}, 40);
    // 1024 x 1024 has 11 levels and needs more than the 12 slots this block has once spare entries
    // are counted. The old levels 0 to 2 end up as 8 to 10, since 1024 >> 8 is 4.
    bits = ImgMemRealloc(bits, GR_FORMAT_ARGB8888, {1024, 1024}, 0);
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {1024, 1024}, 0, false));
    for (uint32_t i = 8; i < 11; ++i)
        EXPECT_TRUE(LevelHolds(bits, i, {1024, 1024}, (uint8_t)(40 + i - 8))) << i;
    MemFree(bits);
}

TEST(ImgMem, ValidateRejectsMalformedBlocks) {
    const Coord2u dims = {16, 16};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, dims, 0, false));
    // The block holds 5 levels, so a count of 4 finds a non-null entry where a spare one should
    // be.
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, dims, 4, false));
    EXPECT_FALSE(ImgMemValidate(nullptr, GR_FORMAT_ARGB8888, dims, 0, false));
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {32, 32}, 0, false));

    // The chain uses entries 0 to 4, so entry 7 is spare.
    bits[7] = (ImgLevel)bits;  // a spare entry that is not null
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, dims, 0, false));
    bits[7] = nullptr;
    // The moved pointer is still aligned and inside the block, but each level has to be exactly
    // where the layout puts it.
    bits[2] += 4;  // a level moved by 4 bytes
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, dims, 0, false));
    bits[2] -= 4;
    // Passing again after both edits are undone shows that the two refusals came from those edits
    // alone.
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, dims, 0, false));
    MemFree(bits);

    // A heap block more than 4096 bytes larger than its layout.
    size_t bytes = (size_t)ImgMemCalcBlockBytes(GR_FORMAT_ARGB8888, dims, 0, false);
    // The 8192 extra bytes exceed the 4096 of slack. The table is then filled in correctly,
    // leaving the heap size as the only reason to refuse.
    ImgBits big = (ImgBits)MemAlloc(bytes + 8192, 0, __FILE__, __LINE__);
    ImgMemInitLevelTable(big, 32, {1, 1}, dims, 5, 12, 12 * PTR);
    EXPECT_FALSE(ImgMemValidate(big, GR_FORMAT_ARGB8888, dims, 0, false));
    big = (ImgBits)MemRealloc(big, bytes, 0, __FILE__, __LINE__);
    // The table holds absolute addresses and the shrink may have moved the block, so it has to be
    // built again before validating.
    ImgMemInitLevelTable(big, 32, {1, 1}, dims, 5, 12, 12 * PTR);
    EXPECT_TRUE(ImgMemValidate(big, GR_FORMAT_ARGB8888, dims, 0, false));
    // Entries that point outside the block are refused without being followed.
    big[4] = (ImgLevel)0x10;
    EXPECT_FALSE(ImgMemValidate(big, GR_FORMAT_ARGB8888, dims, 0, false));
    // The block is freed through its own address, so the bad entry in its table plays no part.
    MemFree(big);
}
