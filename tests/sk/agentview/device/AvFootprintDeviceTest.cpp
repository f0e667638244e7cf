// Footprints on the real device (wine's Direct3D 9 on Mesa): a print laid on
// flat ground, seen from above over a mid-grey frame, shows its sole (its
// material doubles the print's colour times the frame's: the atlas's mid-grey
// around the sole leaves the ground as it was).
#include "AvDeviceClock.h"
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

// A stream of a file of the development archive beside the program.
std::vector<uint8_t> AvDeviceTestDevFile(uint32_t fileId) {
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

namespace {

constexpr uint32_t SIDE = 128;  // a narrower window is widened to the system's least
constexpr uint32_t GREY = 0xff808080;

std::vector<uint8_t> DevStream(uint32_t fileId) {
    return AvDeviceTestDevFile(fileId);
}

// The area around the print drawn straight down from 80 units above it over
// the grey ground, read back.
std::vector<uint32_t> Draw(HGrDevice device) {
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransformLoadIdentity(t);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, {100, 100, -80}, {100, 100, 0}, {0, 1, 0});
    TArray<HGrModel> models;
    AvFootprintRender(&models);
    EXPECT_EQ(1u, models.Count());
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, GREY);
    GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
    std::vector<uint32_t> pixels(SIDE * SIDE, 0xdeadbeef);
    const uint32_t        size[2] = {SIDE, SIDE};
    GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
    GrDeviceEndFrame(device);
    return pixels;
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

// A device of the capability word (adapter's & keep) | add, the print's
// texture in the test archive, the fake flat ground and, once a test has laid
// its print, the picture of it.
class AvFootprintDevice : public testing::Test {
protected:
    void Open(uint32_t keep, uint32_t add, uint32_t textureFile) {
        GrTestSetUp();
        AvDeviceSetClockOnce();
        DxSetTestMetricMask(GR_METRIC_CAPS, keep, add);
        grfix::TestArchive();
        grfix::WriteStream(textureFile, 0, DevStream(textureFile));
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        ground.Install();
    }
    // Lays one print at (100, 100) and draws it; false when it has no area.
    bool LayAndDraw(AvFootprintArea* area) {
        AvFootprintStartup();
        AvFootprintLay({100, 100, 0, 0}, {100, 100, 0}, {0, 1}, 3.0f, 0);
        if (!AvFootprintGetArea(0, 0, area))
            return false;
        pixels = Draw(device);
        return true;
    }
    // Pixels whose green is more than margin above or below the grey; the
    // left corners that kept it.
    void Count(int margin, uint32_t* lighter, uint32_t* darker, uint32_t* corners) const {
        *lighter = *darker = *corners = 0;
        for (uint32_t y = 0; y < SIDE; ++y)
            for (uint32_t x = 0; x < SIDE; ++x) {
                int g = (int)((pixels[y * SIDE + x] >> 8) & 0xff);
                *lighter += g > 0x80 + margin;
                *darker += g < 0x80 - margin;
                bool corner = x < 6 && (y < 6 || y >= SIDE - 6);
                *corners += corner && std::abs(g - 0x80) <= 2;
            }
    }
    void TearDown() override {
        AvFootprintShutdown();
        EXPECT_TRUE(grfix::FileOpsDone());
        ground.Uninstall();
        HandleCloseSafe(device);
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, 0);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HGrDevice             device = nullptr;
    CFakeGround           ground;
    std::vector<uint32_t> pixels;
};

// Plain mode (no vertex programs 2.0): surface 4 takes the atlas's light
// soles (about 0xaa, 0xa0, 0x8c: twice that times the grey ground, the same
// again); the atlas's grey around them leaves the ground as it was.
TEST_F(AvFootprintDevice, APrintShowsItsSoleOnTheGroundUnderIt) {
    Open(~0x800000u, 0, AV_FOOTPRINT_TEXTURE_FILE);
    AvFootprintArea area = {};
    ASSERT_TRUE(LayAndDraw(&area));
    EXPECT_EQ(nullptr, area.bumpVertices) << "plain mode";
    uint32_t lighter, darker, corners;
    Count(16, &lighter, &darker, &corners);
    EXPECT_GT(lighter, 200u) << "the sole";
    EXPECT_EQ(0u, darker) << "the print's ground is the ground's";
    EXPECT_GT((int)((pixels[(SIDE / 2) * SIDE + SIDE / 2] >> 8) & 0xff), 0x80 + 16) << "the sole under the eye";
    EXPECT_EQ(2u * 36u, corners) << "the ground beside the print as it was";
}

// Bump mode: the sole's normals over flat ground under a sun slanting along
// +x: the slope of the hollow that faces the sun is lit more than flat
// ground (lighter than the grey), the other less (darker).
TEST_F(AvFootprintDevice, ABumpPrintShadesItsHollowTowardsTheSun) {
    Open(~0x200u, 0x808000, AV_FOOTPRINT_BUMP_TEXTURE_FILE);
    const uint32_t white = 0xffffff;
    HGrLight       sun = GrLightCreate(GR_LIGHT_DIRECTIONAL, &white, 1.0f);
    GrLightSetDirection(sun, {0.6f, 0, 0.8f}, false);
    GrLightEnable(sun);
    AvFootprintArea area = {};
    ASSERT_TRUE(LayAndDraw(&area));
    EXPECT_NE(nullptr, area.bumpVertices) << "bump mode: programs 1.1 and vertex programs 2.0 without 0x200";
    uint32_t lighter, darker, corners;
    Count(8, &lighter, &darker, &corners);
    EXPECT_GT(lighter, 50u) << "the slope facing the sun";
    EXPECT_GT(darker, 50u) << "the slope facing away";
    EXPECT_EQ(2u * 36u, corners) << "the ground beside the print as it was";
    HandleClose(sun);
}

}  // namespace
