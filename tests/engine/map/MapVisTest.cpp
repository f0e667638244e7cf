// Map visibility over a ridge: hidden cells behind it, what makes the sweep
// run again, the coarser levels, and VisData chunks read or refused.
#include "engine/map/services/MapVis.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace maptest;

namespace {

void AllRows(const float*, float, uint32_t rows, int32_t (*spans)[2]) {
    for (uint32_t j = 0; j < rows; ++j)
        spans[j][0] = 0, spans[j][1] = 400;
}

bool Visible(uint32_t type, uint32_t level, uint32_t x, uint32_t y) {
    const uint32_t  words[] = {13, 7, 4, 2, 1};
    const uint32_t* bits = MapVisGetLevel(type, level, nullptr);
    return (bits[y * words[level] + (x >> 5)] >> (x & 31)) & 1;
}

// The default 6144-unit map (tiles 0..63 become window cells 192..223 across
// and 176..207 down for the eye below) with a wall three tiles wide standing
// 3000 units high at tiles 36..38 (x 384 .. 576), level ground at 0 elsewhere.
class MapVisTest : public testing::Test {
protected:
    void SetUp() override {
        MsProgress progress;
        map = MapDataCreate(MAP_TYPE_CLIENT, 6144, 6144, &progress);
        ITerrain::CTileMap<float>& heights = map->terrain->mapMgr.heightMap;
        for (uint32_t r = 0; r <= 64; ++r)
            for (uint32_t c = 0; c <= 64; ++c)
                heights.At(c, r) = (c >= 36 && c <= 38) ? -3000.0f : 0.0f;
        MapVisReset();
        MapVisSetSpanProcForTest(AllRows);
    }
    void TearDown() override {
        MapVisSetSpanProcForTest(nullptr);
        MapDataDestroy(map);
    }
    bool Update(MathVec3 eye, float water = 1e9f) {
        bool rebuilt = false, reflection = false;
        MapVisUpdate(map, eye, water, &rebuilt, &reflection);
        return rebuilt;
    }
    MapData* map = nullptr;
};

}  // namespace

TEST_F(MapVisTest, TheRidgeHidesTheGroundBehindIt) {
    // Eye at tile (22, 32): camera cell (203, 192).
    ASSERT_TRUE(Update({-1000, 0, -300}));
    EXPECT_TRUE(Visible(0, 0, 206, 192)) << "in front of the ridge";
    EXPECT_TRUE(Visible(0, 0, 198, 195));
    EXPECT_FALSE(Visible(0, 0, 218, 192)) << "behind the ridge";
    EXPECT_FALSE(Visible(0, 0, 220, 200));
    EXPECT_FALSE(Visible(0, 0, 100, 100)) << "off the map";
    EXPECT_FALSE(Visible(1, 0, 206, 192)) << "the water lies deep below";
    // Level 1 cell (103, 96) covers cells 206..207 x 192..193.
    EXPECT_TRUE(Visible(0, 1, 103, 96));
    EXPECT_FALSE(Visible(0, 1, 109, 96));
    EXPECT_TRUE(Visible(0, 4, 206 >> 4, 192 >> 4));

    // From high above, the ground behind shows.
    ASSERT_TRUE(Update({-1000, 0, -40000}));
    EXPECT_TRUE(Visible(0, 0, 218, 192));
    // A water plane above everything reflects every visible cell.
    ASSERT_TRUE(Update({-1000, 0, -40000}, -1e9f));
    EXPECT_TRUE(Visible(1, 0, 206, 192));
}

TEST_F(MapVisTest, TheSweepRunsOnANewCellARiseOverFiftyOrANewWaterPlane) {
    ASSERT_TRUE(Update({-1000, 0, -300}));
    EXPECT_FALSE(Update({-1000, 0, -300}));
    EXPECT_FALSE(Update({-1000, 0, 500})) << "down by any amount";
    EXPECT_FALSE(Update({-1000, 0, -349})) << "up, but not past 50 over the last sweep";
    EXPECT_TRUE(Update({-1000, 0, -351}));
    EXPECT_FALSE(Update({-990, 10, -351})) << "the same cell";
    EXPECT_TRUE(Update({-1000 + 192, 0, -351})) << "the next cell";
    EXPECT_TRUE(Update({-1000 + 192, 0, -351}, 5)) << "another water plane";
    // Everything visible until the first camera, after a reset.
    MapVisSetAllVisible();
    EXPECT_TRUE(Visible(1, 3, 49, 49));
    EXPECT_TRUE(Visible(0, 0, 399, 399));
}

namespace {

// A VisData chunk of lift 120 around a data block.
std::vector<uint8_t> VisChunkOf(const std::vector<uint8_t>& block, uint32_t version = 0) {
    std::vector<uint8_t> out;
    Put32(&out, 0x44534956);
    Put32(&out, version);
    PutFloat(&out, 120);
    Put32(&out, (uint32_t)block.size());
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

// A VisData chunk for a one-chunk map: table of one offset, then base 100,
// scale -10 and the code.
std::vector<uint8_t> VisChunk(const std::vector<uint8_t>& code, uint32_t version = 0, uint32_t offset = 4) {
    std::vector<uint8_t> block;
    Put32(&block, offset);
    PutFloat(&block, 100);
    PutFloat(&block, -10);
    block.insert(block.end(), code.begin(), code.end());
    return VisChunkOf(block, version);
}

}  // namespace

TEST(MapVisData, RunsDecodeIntoTopsAndBadBlocksAreRefusedAtLoad) {
    MapParams params = {0, 0, 3072, 3072, 0, {0, 0, 0, 0}};
    MapVisReset();
    EXPECT_EQ(240.0f, MapVisGetLift());
    // 7, 7, 3: five cells of 100 - 70; then 0, 0, 249: the 251 others none.
    std::vector<uint8_t> good = VisChunk({7, 7, 3, 0, 0, 249});
    MapVisData*          vis = MapVisDataLoad(params, (uint32_t)good.size(), good.data());
    ASSERT_NE(nullptr, vis);
    EXPECT_EQ(120.0f, MapVisGetLift());
    float cells[256][2];
    for (auto& c : cells)
        c[0] = 1000, c[1] = 5;
    MapVisDataQuery(vis, 0, 0, cells);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(i < 5 ? 30.0f : 1000.0f, cells[i][0]) << i;
    MapVisDataQuery(vis, 1, 0, cells);  // outside the table: ignored
    MapVisDataDestroy(vis);

    LogCapture log;
    MapVisReset();
    const std::vector<uint8_t> refused[] = {
        VisChunk({7, 7, 3, 0, 0, 249}, 1),     // another version
        VisChunk({7, 7, 3, 0, 0, 250}),        // a run past the 256 cells
        VisChunk({7, 7, 3, 0, 0}),             // the code ends early
        VisChunk({7, 7, 3, 0, 0, 249}, 0, 60),  // an offset past the block
    };
    for (const std::vector<uint8_t>& chunk : refused)
        EXPECT_EQ(nullptr, MapVisDataLoad(params, (uint32_t)chunk.size(), chunk.data()));
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 1);
    EXPECT_EQ(nullptr, MapVisDataLoad(params, (uint32_t)cut.size(), cut.data())) << "the block runs past the chunk";
    EXPECT_EQ(5u, log.Lines().size());
    EXPECT_EQ(240.0f, MapVisGetLift()) << "a refused chunk keeps the default lift";
}

namespace {

// A VisData chunk for the ridge's 2 x 2-chunk map: chunk (1, 1) only, one
// cell 6000 high (the window's cell (218, 192), behind the ridge).
std::vector<uint8_t> TowerBehindTheRidge() {
    std::vector<uint8_t> block;
    for (uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 16u})
        Put32(&block, offset);
    PutFloat(&block, 0);
    PutFloat(&block, -1000);
    for (uint8_t b : {0, 0, 8, 6, 0, 0, 243})
        block.push_back(b);
    return VisChunkOf(block);
}

}  // namespace

TEST_F(MapVisTest, TheVisDataSwitchLeavesOutTheTallPropsHeights) {
    std::vector<uint8_t> chunk = TowerBehindTheRidge();
    map->visData = MapVisDataLoad(map->params, (uint32_t)chunk.size(), chunk.data());
    ASSERT_NE(nullptr, map->visData);
    MapVisSetLift(300);
    for (bool on : {true, false, true}) {
        if (on != MapVisGetDataEnabled())
            MapVisToggleData();
        EXPECT_EQ(300.0f, MapVisGetLift());
        ASSERT_TRUE(Update({-1000, 0, -300})) << "the toggle starts afresh";
        EXPECT_EQ(on, Visible(0, 0, 218, 192)) << "the tower behind the ridge";
        EXPECT_FALSE(Visible(0, 0, 220, 200)) << "the ground behind it";
    }
    MapVisDataDestroy(map->visData);
    map->visData = nullptr;
}

// The picture of the view's bit map: the camera's cell (203, 192) in white
// with its view along +x in yellow, ground seen in its colour, hidden ground
// a quarter as bright, the window off the map black; texel (x, y) shows cell
// (x, y) x 400 / 256.
TEST_F(MapVisTest, TheDebugPictureShowsTheCameraAndWhatIsHidden) {
    ASSERT_TRUE(Update({-1000, 0, -300}));
    MapVisDebugRefresh(map, {1, 0, 0});
    const uint32_t* picture = MapVisDebugPictureForTest(0);
    ASSERT_NE(nullptr, picture);
    auto texel = [&](uint32_t x, uint32_t y) { return picture[y * MAP_VIS_DEBUG_SIDE + x]; };
    EXPECT_EQ(0xFFFFFFFFu, texel(130, 123));
    EXPECT_EQ(0xFFFFFFFFu, texel(130, 120));
    EXPECT_EQ(0xFFFFFF00u, texel(150, 123));
    uint32_t seen = texel(127, 125), hidden = texel(141, 128);
    EXPECT_TRUE(Visible(0, 0, 198, 195));
    EXPECT_NE(0xFF000000u, seen);
    EXPECT_EQ(0xFF000000u | ((seen >> 2) & 0x3F3F3F), hidden);
    EXPECT_EQ(0xFF000000u, texel(64, 64)) << "off the map";
    EXPECT_NE(nullptr, MapVisDebugPictureForTest(1));
    MapVisDebugRelease();
    EXPECT_EQ(nullptr, MapVisDebugPictureForTest(0));
}
