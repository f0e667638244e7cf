// Footprints on the real device (wine's Direct3D 9 on Mesa): a print laid on
// flat ground, seen from above over a mid-grey frame, shows its sole (its
// material doubles the print's colour times the frame's: the atlas's mid-grey
// around the sole leaves the ground as it was).
#include "AvGroundFake.h"
#include "GrGeoTestSupport.h"
#include "GrTestDdi.h"
#include "GrTestFiles.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/gr/dx9/DxInt.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvModules.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;  // a narrower window is widened to the system's least
constexpr uint32_t GREY = 0xff808080;

std::vector<uint8_t> DevStream(uint32_t fileId) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Sk.dat";
    uint32_t error = 0;
    HArchive dev = ArchiveOpen(path.c_str(), FILE_OPEN_READ, &error, nullptr);
    EXPECT_NE(nullptr, dev) << "the development archive";
    if (!dev)
        return {};
    HFile file = FileOpenStream(dev, fileId, 0, FILE_OPEN_READ, &error);
    EXPECT_NE(nullptr, file) << fileId;
    std::vector<uint8_t> copy;
    if (file) {
        uint32_t       bytes = 0;
        const uint8_t* data = (const uint8_t*)FileLock(file, &bytes);
        copy.assign(data, data + bytes);
        FileUnlock(file, data);
        HandleClose(file);
    }
    HandleClose(dev);
    return copy;
}

// The game context the test makes (GrTestSetUp) holds an event context, whose
// worker must be gone when the program ends.
class DropGameContext : public testing::Environment {
    void TearDown() override {
        if (PropIsInteractive())
            PropContextDestroy(PropContextGet());
    }
};
testing::Environment* const s_dropGameContext = testing::AddGlobalTestEnvironment(new DropGameContext);

TEST(AvFootprintDevice, APrintShowsItsSoleOnTheGroundUnderIt) {
    GrTestSetUp();
    TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
    DxSetTestMetricMask(DX_METRIC_CAPS, ~0x800000u, 0);
    grfix::TestArchive();
    grfix::WriteStream(AV_FOOTPRINT_TEXTURE_FILE, 0, DevStream(AV_FOOTPRINT_TEXTURE_FILE));
    ASSERT_TRUE(grfix::FileOpsDone());
    HGrDevice device = grgeo::OpenWindowedDevice(SIDE, SIDE);
    ASSERT_TRUE(device);
    GrDeviceSetDefault(device);
    CFakeGround ground;
    ground.Install();

    AvFootprintStartup();
    AvFootprintLay({100, 100, 0, 0}, {100, 100, 0}, {0, 1}, 3.0f, 0);
    AvFootprintArea area = {};
    ASSERT_TRUE(AvFootprintGetArea(0, 0, &area));
    EXPECT_EQ(nullptr, area.bumpVertices) << "plain mode without vertex programs 2.0";

    // Straight down onto the print from 80 units above.
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransformLoadIdentity(t);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, {100, 100, -80}, {100, 100, 0}, {0, 1, 0});
    TArray<HGrModel> models;
    AvFootprintRender(&models);
    ASSERT_EQ(1u, models.Count());
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, GREY);
    GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
    std::vector<uint32_t> pixels(SIDE * SIDE, 0xdeadbeef);
    const uint32_t        size[2] = {SIDE, SIDE};
    GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
    GrDeviceEndFrame(device);

    // Surface 4 takes the atlas's light soles (about 0xaa, 0xa0, 0x8c: twice
    // that times the grey ground, 0xaa, 0xa0, 0x8c again).
    uint32_t lighter = 0, darker = 0, corners = 0;
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x) {
            int g = (int)((pixels[y * SIDE + x] >> 8) & 0xff);
            lighter += g > 0x80 + 16;
            darker += g < 0x80 - 16;
            bool corner = x < 6 && (y < 6 || y >= SIDE - 6);
            corners += corner && std::abs(g - 0x80) <= 2;
        }
    EXPECT_GT(lighter, 200u) << "the sole";
    EXPECT_EQ(0u, darker) << "the print's ground is the ground's";
    EXPECT_GT((int)((pixels[(SIDE / 2) * SIDE + SIDE / 2] >> 8) & 0xff), 0x80 + 16) << "the sole under the eye";
    EXPECT_EQ(2u * 36u, corners) << "the ground beside the print as it was";

    AvFootprintShutdown();
    EXPECT_TRUE(grfix::FileOpsDone());
    ground.Uninstall();
    HandleClose(device);
    DxSetTestMetricMask(DX_METRIC_CAPS, 0xffffffffu, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
