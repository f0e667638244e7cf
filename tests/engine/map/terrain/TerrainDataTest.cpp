// The terrain object: the rectangle rule, creation, the blocked sample maps
// and their iterator, chunk reuse, preferences.
#include "engine/map/terrain/TrnTerrain.h"

#include "TestChild.h"

#include <gtest/gtest.h>

using namespace ITerrain;

namespace {

// Sizes round up to whole chunks of 32 tiles of 96 units: 97 tiles become 128, and 500 units
// become 32 tiles. An empty width becomes 64 tiles. x0 and y1 stay put, while x1 and y0 move to
// fit.
TEST(Terrain, AdjustRectKeepsTheLeftAndTopEdges) {
    struct Case {
        TerrainRect in;
        Dims        dims;
        TerrainRect out;
    };
    const Case cases[] = {
        {{-3072, -3072, 3072, 3072}, {64, 64}, {-3072, -3072, 3072, 3072}},
        {{100, 0, 100, 3072}, {64, 32}, {100, 0, 100 + 64 * 96, 3072}},
        {{0, -500, 97 * 96, 0}, {128, 32}, {0, -32 * 96, 128 * 96, 0}},
    };
    for (const Case& c : cases) {
        Dims        dims;
        TerrainRect out;
        TerrainAdjustRect(c.in, &dims, &out);
        EXPECT_EQ(c.dims.x, dims.x);
        EXPECT_EQ(c.dims.y, dims.y);
        EXPECT_EQ(c.out.x0, out.x0);
        EXPECT_EQ(c.out.y0, out.y0);
        EXPECT_EQ(c.out.x1, out.x1);
        EXPECT_EQ(c.out.y1, out.y1);
    }
}

// 6144 units a side make 64 tiles, or 2 x 2 chunks. The sample maps have one more row and column,
// at index 64, which stays zero while the inside gets its starting value.
TEST(Terrain, CreateFillsHeightsTablesAndOneSharedShadow) {
    Terrain* t = TerrainCreate({-3072, -3072, 3072, 3072}, 0x20);
    ASSERT_EQ(64u, t->dims.x);
    EXPECT_EQ(2u, t->chunkDims.x);
    EXPECT_EQ(-100.0f, t->mapMgr.heightMap.At(0, 0));
    EXPECT_EQ(-100.0f, t->mapMgr.heightMap.At(63, 63));
    EXPECT_EQ(0.0f, t->mapMgr.heightMap.At(64, 10));
    EXPECT_EQ(0.0f, t->mapMgr.heightMap.At(10, 64));
    EXPECT_EQ(0.0f, t->mapMgr.heightMap.At(64, 64));
    EXPECT_EQ(1u, t->mapMgr.GetTileCount());
    uint32_t count = 0;
    EXPECT_EQ(0u, TerrainGetTileSurfaces(t, &count)[0]);
    EXPECT_EQ(1u, count);
    EXPECT_EQ(255, t->mapMgr.intensityMap.At(5, 5));
    EXPECT_EQ(0, t->mapMgr.intensityMap.At(64, 5));
    ShadowData& shadows = t->mapMgr.shadowData;
    ASSERT_EQ(4u, shadows.records.Count());
    EXPECT_EQ(544u, shadows.records[3].byteCount);
    // The chunks' records point at the same shadow data, but have blocks of their own.
    EXPECT_EQ(shadows.records[0].data, shadows.records[3].data);
    EXPECT_NE(shadows.records[0].block, shadows.records[1].block);
    uint8_t bitmap[SHADOW_BITMAP];
    // The fill differs from the expected zero, so a decode that stopped before the last byte would
    // show.
    memset(bitmap, 0xEE, sizeof(bitmap));
    ASSERT_TRUE(t->mapMgr.DecodeShadow({1, 1}, bitmap));
    EXPECT_EQ(0, bitmap[SHADOW_BITMAP - 1]);
    EXPECT_EQ(0u, TerrainGetSurface(t, 3, 3));
    TerrainDestroy(t);
}

// 65 x 65 samples need 3 x 3 blocks, in row order: four full ones of 32 x 32 and five edge pieces.
// Those share two more full blocks, the first for right edges and the second for bottom strips and
// the corner.
TEST(Terrain, TileMapPacksItsEdgeBlocks) {
    CTileMap<float> map;
    map.Create({64, 64});
    ASSERT_EQ(9u, map.blocks.Count());
    // Full blocks 0 to 3 hold the inside, so the edge storage starts at 4.
    float* edge = map.FullBlock(4);
    // Right edges of block rows 0 and 1: columns 0 and 1 of the first edge block.
    EXPECT_EQ(edge, map.blocks[2]);
    EXPECT_EQ(edge + 1, map.blocks[5]);
    // Bottom strips of block columns 0, 1 and the corner: rows 0, 1, 2 of the second.
    EXPECT_EQ(edge + 1024, map.blocks[6]);
    EXPECT_EQ(edge + 1024 + 32, map.blocks[7]);
    EXPECT_EQ(edge + 1024 + 64, map.blocks[8]);
    // The whole map is written before it is read back, so edge pieces that overlapped would
    // overwrite each other and fail. With x below 100, each sample has its own value.
    for (uint32_t y = 0; y <= 64; ++y)
        for (uint32_t x = 0; x <= 64; ++x)
            map.At(x, y) = (float)(y * 100 + x);
    for (uint32_t y = 0; y <= 64; ++y)
        for (uint32_t x = 0; x <= 64; ++x)
            ASSERT_EQ((float)(y * 100 + x), map.At(x, y)) << x << "," << y;

    CTileMapIter<float> iter;
    // The window's end is exclusive. It crosses a block border at x = 32 and enters the bottom
    // edge at y = 64, and Next must carry on from the end of one row to the start of the following
    // one.
    iter.Init(&map, {30, 62, 35, 65});
    for (uint32_t y = 62; y < 65; ++y) {
        for (uint32_t x = 30; x < 35; ++x, iter.Next()) {
            EXPECT_EQ((float)(y * 100 + x), iter.Get());
            EXPECT_EQ(x, iter.X());
            EXPECT_EQ(y, iter.Y());
        }
    }
    // Row 97 falls in block row 3, but the map has rows 0 to 2. The iterator then reports position
    // 0, 0 and value 0.
    iter.Seek(5, 97);  // past the last block
    EXPECT_EQ(0u, iter.X());
    EXPECT_EQ(0u, iter.Y());
    EXPECT_EQ(0.0f, iter.Get());
}

// Acquiring a chunk that is already present returns the same object. A released one leaves the
// grid but keeps its memory and peak buffer, which the next acquire takes over at another
// position.
TEST(Terrain, ReleasedChunksAreReusedFirst) {
    Terrain* t = TerrainCreate({0, 0, 4 * 3072, 4 * 3072}, 0);
    ChunkMgr& mgr = t->chunkMgr;
    Chunk*    a = mgr.Acquire({1, 2});
    EXPECT_EQ(a, mgr.Acquire({1, 2}));
    EXPECT_EQ(CHUNK_FLAGS_INITIAL, a->flags);
    EXPECT_EQ(-1, a->texLevel);
    uint8_t* peaks = a->m_peakField;
    mgr.Release({1, 2});
    EXPECT_EQ(nullptr, mgr.Get({1, 2}));
    EXPECT_TRUE(a->FlagTest(CHUNK_FLAG_DESTROYED));
    Chunk* b = mgr.Acquire({3, 0});
    EXPECT_EQ(a, b);
    EXPECT_EQ(peaks, b->m_peakField);
    EXPECT_EQ(0xA00u, b->flags);
    // The released chunk is in use again, so a further acquire has to return a different one.
    EXPECT_NE(a, mgr.Acquire({0, 0}));
    TerrainDestroy(t);
}

TEST(Terrain, PreferencesAreProcessWide) {
    // The old values are saved and put back, because later tests in this process would see the
    // changes.
    uint32_t quality = TerrainGetPref(2), reflections = TerrainGetPref(1);
    TerrainSetPref(2, 4);
    TerrainSetPref(1, 3);
    TerrainSetPref(3, 1);  // ignored
    EXPECT_EQ(4u, TerrainGetPref(2));
    EXPECT_EQ(3u, TerrainGetPref(1));
    TerrainSetPref(2, quality);
    TerrainSetPref(1, reflections);
}

// The DISABLED_ tests are expected to assert, so a normal run skips them; MisuseIsAnAssertion
// below refers to them by name.
TEST(TerrainChild, DISABLED_GetPref3) { TerrainGetPref(3); }
TEST(TerrainChild, DISABLED_TooWide) {
    Dims        dims;
    TerrainRect out;
    // One tile more than the limit of 4096 on an axis.
    TerrainAdjustRect({0, 0, 4097 * 96, 96}, &dims, &out);
}
TEST(TerrainChild, DISABLED_TileIdPastTheTypes) {
    Terrain* t = TerrainCreate({0, 0, 3072, 3072}, 0);
    // A new terrain has one tile type, so 1 is the first id out of range.
    t->mapMgr.tileMap.At(2, 2) = 1;
    TerrainGetSurface(t, 2, 2);
}

TEST(Terrain, MisuseIsAnAssertion) {
    // The names must match the suite and test names above, prefix included, so a renamed test has
    // to be changed here as well.
    const TestAssertCase cases[] = {
        {"TerrainChild.DISABLED_GetPref3", "No valid case for switch variable '\"Invalid pref\"'"},
        {"TerrainChild.DISABLED_TooWide", "adjDims->x <= 4096"},
        {"TerrainChild.DISABLED_TileIdPastTheTypes", "tileId < terrain->mapMgr.GetTileCount()"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
