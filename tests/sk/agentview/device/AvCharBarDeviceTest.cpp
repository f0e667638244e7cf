// The bar over a character's head on the real device (wine's Direct3D 9 on
// Mesa): a red bar half full, seen from the camera it faces, shows its fill
// on the left in the bar's colour and its empty part dark on the right; the
// selection pointer shows above it.
#include "AvDeviceClock.h"
#include "GrGeoTestSupport.h"
#include "GrTestFiles.h"
#include "base/rtl/Prop.h"
#include "sk/agentview/AvCharRender.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

std::vector<uint8_t> AvDeviceTestDevFile(uint32_t fileId);

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t BLUE = 0xff000080;
constexpr uint32_t BAR_TEXTURE = 9093, POINTER_TEXTURE = 9095;

class AvCharBarDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        AvDeviceSetClockOnce();
        grfix::TestArchive();
        for (uint32_t file : { BAR_TEXTURE, POINTER_TEXTURE })
            grfix::WriteStream(file, 0, AvDeviceTestDevFile(file));
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
    }
    void TearDown() override {
        AvCharBarGraphicsShutdown();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The bar at the origin seen from 60 units behind it (at -x), level.
    void Draw(void* bar) {
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, {-60, 0, 0}, {0, 0, 0}, {0, 0, -1});
        TArray<HGrModel> models;
        uint32_t         handles = 0, after = 0, chunks = 0;
        HandleGetCounts(&handles, &chunks);
        AvCharBarGraphicsLayer()->draw(bar, {0, 0, 0}, {1, 0}, 1.0f, true, {0, 0, -12}, &models);
        HandleGetCounts(&after, &chunks);
        EXPECT_EQ(2u, models.Count()) << "the bar and its pointer";
        EXPECT_EQ(handles, after) << "the list borrows the bar's models: a frame makes no handle";
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, BLUE);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        pixels.assign(SIDE * SIDE, 0xdeadbeef);
        const uint32_t size[2] = {SIDE, SIDE};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
    }
    // Columns of the middle row band whose pixels are the bar's red, and
    // those that are dark (neither red nor the blue behind).
    void Columns(uint32_t y0, uint32_t y1, std::vector<uint32_t>* red, std::vector<uint32_t>* dark) const {
        for (uint32_t x = 0; x < SIDE; ++x) {
            bool r = false, d = false;
            for (uint32_t y = y0; y < y1; ++y) {
                uint32_t p = pixels[y * SIDE + x];
                uint32_t cr = (p >> 16) & 0xff, cg = (p >> 8) & 0xff, cb = p & 0xff;
                r |= cr > 120 && cg < 80 && cb < 80;
                d |= cr < 80 && cg < 80 && cb < 80;
            }
            if (r)
                red->push_back(x);
            if (d)
                dark->push_back(x);
        }
    }
    HGrDevice             device = nullptr;
    std::vector<uint32_t> pixels;
};

}  // namespace

TEST_F(AvCharBarDevice, AHalfFullBarShowsItsFillLeftAndItsEmptyPartRight) {
    void* bar = AvCharBarGraphicsLayer()->create(0xffff0000);
    ASSERT_NE(nullptr, bar) << "the bar's art from the development archive";
    AvCharBarVertex vertices[AV_CHAR_BAR_VERTICES];
    AvCharBarBuild(0.5f, false, vertices);
    AvCharBarGraphicsLayer()->upload(bar, vertices, AV_CHAR_BAR_VERTICES);
    Draw(bar);
    std::vector<uint32_t> red, dark;
    Columns(SIDE / 2 - 4, SIDE / 2 + 4, &red, &dark);
    ASSERT_FALSE(red.empty()) << "the fill in the bar's colour";
    ASSERT_FALSE(dark.empty()) << "the empty part";
    EXPECT_LT(red.back(), dark.front()) << "fill left of the empty part";
    // 27 units at 60 with a field of view of 1 rad: 27 / (2 tan 0.5 x 60)
    // of 128 columns, about 53.
    EXPECT_NEAR(53.0, (double)(dark.back() - red.front() + 1), 4.0);
    std::vector<uint32_t> pointerRed, pointerDark;
    Columns(SIDE / 2 - 40, SIDE / 2 - 10, &pointerRed, &pointerDark);
    EXPECT_FALSE(pointerRed.empty()) << "the pointer above the bar";
    AvCharBarGraphicsLayer()->close(bar);
}
