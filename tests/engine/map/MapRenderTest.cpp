// The main render pass on the stand-in device: the terrain's models in the
// frame list, the occluders near the eye handed to the graphics culling and
// the frame's clear colour; the view render of the loading screen.
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/environment/Env.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/model/Model.h"
#include "GrTestDdi.h"
#include "MapTestSupport.h"
#include "TestChild.h"

#include "base/rtl/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace maptest;

namespace {

// Four-corner occluders around (x, 0, 0), each as {n, value, points}.
std::vector<uint8_t> Occluders(const std::vector<float>& xs) {
    std::vector<uint8_t> out;
    Put32(&out, 0x46554342);
    Put32(&out, 1);
    out.push_back(0);
    // The count is a single byte, so a list passed in here must stay below 256 occluders.
    out.push_back((uint8_t)xs.size());
    out.push_back(0);
    for (float x : xs) {
        out.push_back(4);
        Put32(&out, 0);
        for (float dx : {-1.0f, 1.0f, 1.0f, -1.0f})
            for (float v : {x + dx, 0.0f, -10.0f})
                PutFloat(&out, v);
    }
    out.push_back(255);
    return out;
}

// Gives a test a graphics device for as long as its map lives. The tests load their maps but leave
// destroying them to TearDown, so a failed assertion in the middle of a test still cleans up.
class MapRenderTest : public InteractiveTest {
protected:
    void SetUp() override {
        InteractiveTest::SetUp();
        m_device = GrDeviceCreate(0, 0, nullptr);
    }
    void TearDown() override {
        // The map goes before the device it was loaded on. The check is needed because a test can
        // stop before its map has loaded.
        if (MapIsCreated())
            MapDestroy();
        HandleClose(m_device);
        InteractiveTest::TearDown();
    }
    // As a member it is constructed before SetUp creates the device and destroyed after TearDown
    // has closed it.
    GrTestDdi m_ddi;
    HGrDevice m_device = nullptr;
};

}  // namespace

TEST_F(MapRenderTest, TheFrameGetsTheGroundAndTheCullingTheNearOccluders) {
    // This map is loaded from a real file by its path, not through the archive's streams.
    std::string  dir = TestTempDir("MapRender");
    std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\occluded.map";
    std::vector<uint8_t> file = MapFile()
                                    .Set(MAP_KIND_HEADER, Header())
                                    .Set(MAP_KIND_PARAMS, Params(-3072, -3072, 3072, 3072, 0))
                                    .Set(MAP_KIND_OCCLUDERS, Occluders({0, 100, 50000}))
                                    .Bytes();
    uint32_t error = 0;
    HFile    out = FileOpen(path.c_str(), FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, out);
    FileWrite(out, file.data(), (uint32_t)file.size());
    // The file is closed before MapLoad opens it by name, so the bytes are complete on disk by
    // then.
    HandleClose(out);
    LogCapture log;
    ASSERT_TRUE(MapLoad(path.c_str(), nullptr, 0));
    EXPECT_EQ(L"", log.Joined()) << "the map file itself";

    // A new map counts its water surface as visible: the frame clears to the
    // fog's colour, opaque; without water in view it is not cleared.
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_NE(nullptr, map->environment);
    TArray<HGrModel> models;
    // Odd starting values make a write visible: 7 is neither of the answers expected for clear.
    uint32_t         clear = 7, colour = 0;
    uint8_t          fog[3];
    EnvGetFogColor(map->environment, fog);
    MapRender(0, &models, nullptr, &clear, &colour);
    EXPECT_EQ(1u, clear);
    // The fog's first byte goes into the lowest byte of the colour and its third into bits 16 to
    // 23, with the top byte full for opaque.
    EXPECT_EQ(0xFF000000u | fog[2] << 16 | fog[1] << 8 | fog[0], colour);
    // Without the water flag, clear is still written, as 0, but the colour is left alone, which
    // the 5 put in beforehand proves.
    map->renderFlags &= ~MAP_RENDER_WATER;
    colour = 5;
    MapRender(0, &models, nullptr, &clear, &colour);
    EXPECT_EQ(0u, clear);
    EXPECT_EQ(5u, colour);
    map->renderFlags |= MAP_RENDER_WATER;
    const GrPlane* planes;
    uint32_t       id, occluderPlanes = 0;
    float          depth;
    const GrPlane* occluders;
    // The culling state is read after MapRender, which is what hands the occluders over. Of the
    // three in the file, those at x = 0 and 100 arrive and the one at 50000 is left out.
    IGrTransformStateGetCullInfo(IGrTransformStateGetCurrent(), &id, &planes, &depth, &occluderPlanes, &occluders);
    EXPECT_EQ(2u * 5, occluderPlanes) << "two quads near the eye, five planes each";
    EXPECT_EQ(0u, models.Count()) << "no ground chunk is built before the terrain's updates run";
    MapRenderReflection(0, 0, nullptr);  // no water: nothing happens
}

TEST_F(MapRenderTest, AViewRenderLeavesTheGameCameraAndTheGroundComesTextured) {
    std::string  dir = TestTempDir("MapRenderView");
    std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\plain.map";
    std::vector<uint8_t> file =
        MapFile().Set(MAP_KIND_HEADER, Header()).Set(MAP_KIND_PARAMS, Params(-3072, -3072, 3072, 3072, 0)).Bytes();
    uint32_t error = 0;
    HFile    out = FileOpen(path.c_str(), FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, out);
    FileWrite(out, file.data(), (uint32_t)file.size());
    HandleClose(out);
    ASSERT_TRUE(MapLoad(path.c_str(), nullptr, 0));
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_NE(nullptr, map);
    MathVec3 eye = {100, 200, -3000}, target = {150, 260, 0}, up = {0, 0, -1}, forward;
    // The camera call also moves the map's updates on. Forty frames of 0.03 are 1.2 seconds,
    // enough for ground chunks to be built and textured; without these calls the model list at the
    // end would be empty.
    for (int frame = 0; frame < 40; ++frame)
        MapSetCamera(0.03f, eye, target, up, &forward);
    // What the view render may change for its own use is noted first, to be compared once it
    // returns.
    uint32_t flags = map->renderFlags, view = map->viewFlags;
    // The two counts are compared with their values before the call and not with zero, so the test
    // asks only that the view render undoes whatever it adds.
    int32_t  suspended = ModelGetImpostorSuspendCount(), offscreen = ModelGetOffscreenViewCount();
    MapRenderView({-2000, -2000, -5000}, {0, 0, 0}, {0, 0, -1}, nullptr);
    EXPECT_EQ(suspended, ModelGetImpostorSuspendCount());
    EXPECT_EQ(offscreen, ModelGetOffscreenViewCount());
    // One coordinate each of the eye and target is enough, since the view's camera differs from
    // the game's in both.
    EXPECT_EQ(eye.x, map->eye.x);
    EXPECT_EQ(target.y, map->target.y);
    EXPECT_EQ(flags, map->renderFlags);
    EXPECT_EQ(view, map->viewFlags);

    TArray<HGrModel> models;
    // The clear and colour outputs may be null when the caller wants only the models.
    MapRender(0, &models, nullptr, nullptr, nullptr);
    EXPECT_GT(models.Count(), 0u) << "the ground's chunks draw once textured";
}

TEST(MapPathTexture, SizesAndShares) {
    TArray<uint16_t> texels;
    uint32_t         dims[2];
    std::vector<uint8_t> tiles(500 * 300, 1);
    const uint32_t   big[2] = {500, 300};
    MapBuildPathTexture(big, tiles.data(), dims, &texels);
    // Each side grows to a power of two on its own: 500 and 300 both become 512, and further down
    // 3 becomes 4 while 1 stays 1.
    EXPECT_EQ(512u, dims[0]);
    EXPECT_EQ(512u, dims[1]);
    // A texel holds its walkable share from 0 to 15, shifted up by 11 bits; fully walkable is 15
    // << 11, or 0x7800.
    EXPECT_EQ(0x7800, texels[0]);
    // Four is already a power of two, so a texel covers exactly one tile and no shares are mixed.
    const uint8_t  square[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const uint32_t four[2] = {4, 4};
    MapBuildPathTexture(four, square, dims, &texels);
    EXPECT_EQ(0x7800, texels[0]);
    EXPECT_EQ(0, texels[1]);
    // Three tiles across one texel row of four: every texel three quarters of a tile.
    const uint8_t  row[3] = {1, 0, 1};
    const uint32_t three[2] = {3, 1};
    MapBuildPathTexture(three, row, dims, &texels);
    EXPECT_EQ(4u, dims[0]);
    EXPECT_EQ(1u, dims[1]);
    EXPECT_EQ(15 << 11, texels[0]);
    // The second texel spans 0.75 to 1.5 tiles: a quarter of a walkable tile and half of a blocked
    // one, so one third. In 256ths that is 85, and (85 * 15 + 128) >> 8 = 5, with the 128 there to
    // round to the nearest share.
    EXPECT_EQ(((85 * 15 + 128) >> 8) << 11, texels[1]);  // a third walkable
}
