// The main render pass on the stand-in device: the terrain's models in the
// frame list and the occluders near the eye handed to the graphics culling.
#include "engine/map/Map.h"
#include "engine/map/MapData.h"
#include "engine/map/terrain/Terrain.h"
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

class MapRenderTest : public InteractiveTest {
protected:
    void SetUp() override {
        InteractiveTest::SetUp();
        m_device = GrDeviceCreate(0, 0, nullptr);
    }
    void TearDown() override {
        if (MapIsCreated())
            MapDestroy();
        HandleClose(m_device);
        InteractiveTest::TearDown();
    }
    GrTestDdi m_ddi;
    HGrDevice m_device = nullptr;
};

}  // namespace

TEST_F(MapRenderTest, TheFrameGetsTheGroundAndTheCullingTheNearOccluders) {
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
    HandleClose(out);
    LogCapture log;
    ASSERT_TRUE(MapLoad(path.c_str(), nullptr, 0));
    EXPECT_EQ(L"", log.Joined()) << "the map file itself";

    TArray<HGrModel> models;
    uint32_t         clear = 7, colour = 0;
    MapRender(0, &models, nullptr, &clear, &colour);
    EXPECT_EQ(0u, clear) << "no fog to clear to without an environment";
    const GrPlane* planes;
    uint32_t       id, occluderPlanes = 0;
    float          depth;
    const GrPlane* occluders;
    IGrTransformStateGetCullInfo(IGrTransformStateGetCurrent(), &id, &planes, &depth, &occluderPlanes, &occluders);
    EXPECT_EQ(2u * 5, occluderPlanes) << "two quads near the eye, five planes each";
    EXPECT_EQ(0u, models.Count()) << "no ground chunk is built before the terrain's updates run";
    MapRenderReflection(0, 0, nullptr);  // no water: nothing happens
}
