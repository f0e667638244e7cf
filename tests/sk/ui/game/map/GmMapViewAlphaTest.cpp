// The world map view's revealed-area alpha: the DXT3 alpha halves of the
// blocks, the patches of the satellite picture and the corner values the
// chunk geometry carries.
#include "sk/ui/game/map/GmMapViewInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// --- Alpha -------------------------------------------------------------------------------------

std::vector<uint8_t> Alpha(uint32_t neighbourhood) {
    std::vector<uint8_t> a(8);
    GmMapEncodeAlphaBlock(neighbourhood, a.data());
    return a;
}

TEST(GmMapViewAlpha, BlocksPackFifteenthsOfTheBlendedCornersRowByRowLowNibbleFirst) {
    struct Case {
        const char*          what;
        uint32_t             neighbourhood;
        std::vector<uint8_t> alpha;
    };
    const Case cases[] = {
        {"nothing revealed around", 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"everything revealed", 0x1ff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        // Each corner touches the block alone: 0.25 everywhere, floor(3.75).
        {"the block alone", 1u << 4, {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
        // The right-hand corners see two blocks: 0.25 .. 0.4375 across a row.
        {"the block and its right neighbour", 1u << 4 | 1u << 5, {0x43, 0x65, 0x43, 0x65, 0x43, 0x65, 0x43, 0x65}},
        // Only the top-left corner sees a revealed block: 0.25 fading to 0.
        {"only the block up and left", 1u << 0, {0x23, 0x01, 0x22, 0x01, 0x11, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, Alpha(c.neighbourhood)) << c.what;
}

TEST(GmMapViewAlpha, ABlockOutsideTheGridOrItsWordsCountsAsHidden) {
    // 4 x 2 blocks, every bit set, but only the first word sent for 8 bits:
    // fine; a grid claiming 64 x 2 with one word must not read past it.
    const uint32_t all = 0xffffffffu;
    GmMapBlockGrid grid = {4, 2, &all, 1};
    EXPECT_EQ(0x1b0u, GmMapGetBlockNeighbourhood(grid, 0, 0)) << "nothing above or left of the corner block";
    EXPECT_EQ(0x1ffu & ~(7u << 6), GmMapGetBlockNeighbourhood(grid, 1, 1)) << "no row below the grid";
    GmMapBlockGrid lying = {64, 2, &all, 1};
    EXPECT_EQ(0x18u, GmMapGetBlockNeighbourhood(lying, 31, 0)) << "bits 32 and on lie in a word that was not sent";
    EXPECT_EQ(0u, GmMapGetBlockNeighbourhood(lying, 40, 1));
    GmMapBlockGrid none = {0, 0, nullptr, 0};
    EXPECT_EQ(0u, GmMapGetBlockNeighbourhood(none, 0, 0));
}

TEST(GmMapViewAlpha, APatchEncodesItsBlocksAndLeavesTheColourHalfZero) {
    const uint32_t word = 1u << 1;   // block (1, 0) of a 4 x 1 grid
    GmMapBlockGrid grid = {4, 1, &word, 1};
    std::vector<uint8_t> patch(16 * 2 * 2, 0xee);
    GmMapEncodeSatellitePatch(grid, 0, 0, 2, 2, patch.data());
    std::vector<uint8_t> expected(patch.size(), 0);
    // Blocks (0, 0) and (1, 0), then (0, 1) and (1, 1) below the grid,
    // which are hidden but see the revealed block above them.
    const uint32_t around[4] = {1u << 5, 1u << 4, 1u << 2, 1u << 1};
    for (uint32_t k = 0; k < 4; ++k) {
        std::vector<uint8_t> a = Alpha(around[k]);
        std::copy(a.begin(), a.end(), expected.begin() + 16 * k);
    }
    EXPECT_EQ(expected, patch) << "alpha halves by neighbourhood, colour halves zero";
}

// --- Patches -----------------------------------------------------------------------------------

TEST(GmMapViewAlpha, PatchesArePowersOfTwoKeptInsideTheirTile) {
    struct Case {
        const char* what;
        uint32_t    x0, x1;
        // per tile: tile, texel x, offset, width
        std::vector<std::vector<uint32_t>> patches;
    };
    const Case cases[] = {
        {"a 10-texel rectangle writes 16 texels", 8, 18, {{0, 8, 8, 16}}},
        {"the start rounds down to a block", 10, 18, {{0, 8, 8, 16}}},
        {"across the tiles' edge: one patch in each", 120, 140, {{0, 120, 120, 8}, {1, 128, 0, 16}}},
        {"rounded up past the tile's end: moved back inside", 100, 128, {{0, 96, 96, 32}}},
        {"the whole area: one patch a tile", 0, 256, {{0, 0, 0, 128}, {1, 128, 0, 128}}},
        {"beyond the last tile: nothing there", 256, 300, {}},
    };
    for (const Case& c : cases) {
        std::vector<GmMapSatellitePatch> got = GmMapGetSatellitePatches(c.x0, 4, c.x1, 8, 2, 1, 128);
        ASSERT_EQ(c.patches.size(), got.size()) << c.what;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(c.patches[k][0], got[k].tileX) << c.what;
            EXPECT_EQ(c.patches[k][1], got[k].x) << c.what;
            EXPECT_EQ(c.patches[k][2], got[k].offsetX) << c.what;
            EXPECT_EQ(c.patches[k][3], got[k].size[0]) << c.what;
            EXPECT_EQ(4u, got[k].size[1]) << c.what << ": 4 rows at least";
            EXPECT_LE(got[k].offsetX + got[k].size[0], 128u) << c.what << ": inside the tile";
        }
    }
}

TEST(GmMapViewGeometry, QuadsCarryTheirBlocksCornerValuesInTheSecondPair) {
    const uint32_t word = 1u << 0;   // block (0, 0) of a 32 x 1 grid
    GmMapBlockGrid grid = {32, 1, &word, 1};
    std::vector<GmMapChunkVertex> v(GM_MAP_CHUNK_VERTICES);
    std::vector<uint16_t>         i(GM_MAP_CHUNK_INDICES);
    GmMapViewFillChunkGeometry(grid, 1, 0, v.data(), i.data());
    // Chunk (1, 0) starts at block 16: its first quad lies beside nothing.
    EXPECT_EQ(512.0f, v[0].x);
    EXPECT_EQ(0.0f, v[0].ramp[0]);
    GmMapViewFillChunkGeometry(grid, 0, 0, v.data(), i.data());
    EXPECT_EQ(0.0f, v[0].x);
    EXPECT_EQ(-32.0f, v[2].y) << "render space: y = -map y";
    EXPECT_EQ(0.25f, v[0].ramp[0]) << "corner a of the revealed block";
    EXPECT_EQ(0.25f, v[4].ramp[0]) << "quad (1, 0)'s corner a touches block (0, 0)";
    EXPECT_EQ(0.0f, v[5].ramp[0]) << "its corner b does not";
    EXPECT_EQ(1.0f / 16, v[4].u);
    const std::vector<uint16_t> first(i.begin(), i.begin() + 6);
    EXPECT_EQ((std::vector<uint16_t>{0, 3, 2, 0, 1, 3}), first);
    EXPECT_EQ(1023u, *std::max_element(i.begin(), i.end()));
}

}  // namespace
