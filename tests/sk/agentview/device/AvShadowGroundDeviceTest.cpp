// A blob shadow on the real device (wine's Direct3D 9 on Mesa): the shadows'
// overlay of the blob texture laid on the loopback map's flat ground, seen
// from straight above, darkens the ground under it and leaves it as it was
// further out.
#include "AvDeviceClock.h"
#include "GrGeoTestSupport.h"
#include "TestWait.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/map/device/MapDeviceView.h"

#include "base/rtl/Prop.h"
#include "engine/map/Map.h"
#include "engine/map/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvShadow.h"

#include <windows.h>

#include <cmath>
#include <vector>

namespace {

// The fixture copies the loopback map and the blob texture from the development archive into the
// test archive, opens a small windowed device and loads the map on it. The test then renders one
// fixed view twice, first with the bare ground and then with the shadow overlay. Draw reduces a
// frame to two means of the green channel, one near the middle and one near the rim, and the test
// compares the two frames through these numbers alone.
constexpr uint32_t SIDE = 128;
constexpr uint32_t SKY = 0xFF000080;
constexpr uint32_t BLOB_TEXTURE = 9087;
constexpr float    STAND_X = -1500, STAND_Y = -1500;
// The eye's distance from the ground; Draw subtracts it from the altitude because up is towards
// negative z here.
constexpr float    HEIGHT = 300.0f;

class ShadowGroundDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        AvDeviceSetClockOnce();
        HArchive dev = maptest::OpenDevArchiveCopy("ShadowGroundDevice");
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        maptest::CopyLoopbackMap(dev);
        grfix::WriteStream(BLOB_TEXTURE, 0, maptest::DevStream(dev, BLOB_TEXTURE, 0));
        HandleClose(dev);
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        ASSERT_TRUE(MapLoad(grfix::PseudoPath(maptest::LOOPBACK_MAP_FILE).c_str(), nullptr, 0));
        const float plain[4] = { 0, 1, 1, 0 };
        ((MapData*)PropGetValue(PROP_SLOT_MAP))->terrain->tex.SetShiny(nullptr, plain);
        // Draw places both the eye and its target by this altitude, so set-up stops if the query
        // fails.
        ASSERT_TRUE(MapQueryAltitude(PathPoint{ STAND_X, STAND_Y, 0, nullptr }, 5.0f, &ground, nullptr));
        blob = AvShadowDeviceProcs().loadBlob();
        ASSERT_NE(nullptr, blob);
    }
    // Google Test also runs this after an assertion has stopped SetUp or the test body, so the
    // overlay and the blob can still be null and the map may never have been created.
    void TearDown() override {
        AvShadowDeviceProcs().overlayClose(overlay);
        AvShadowDeviceProcs().closeTexture(blob);
        if (MapIsCreated())
            MapDestroy();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The mean of the green channel within a radius of the picture's middle
    // (in pixels) and beyond another.
    void Draw(float inner, float outer, float* in, float* out) {
        // Eye and target differ in z only, so the view runs along z and the up vector has to lie
        // in the ground plane; one along z would be parallel to the view.
        const MathVec3 eye = { STAND_X, STAND_Y, ground - HEIGHT }, target = { STAND_X, STAND_Y, ground };
        maptest::SetDeviceCamera(eye, target, { 0, 1, 0 }, 0.03f);
        TArray<HGrModel> models;
        MapRender(0.05f, &models, nullptr, nullptr, nullptr);
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, SKY);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        // If the read wrote nothing, each pixel's green would be 0xBE = 190 in both frames, and
        // the wait for a changed middle would fail.
        std::vector<uint32_t> pixels(SIDE * SIDE, 0xdeadbeef);
        const uint32_t        size[2] = { SIDE, SIDE };
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
        float    sumIn = 0, sumOut = 0;
        uint32_t nIn = 0, nOut = 0;
        for (int y = 0; y < (int)SIDE; ++y)
            for (int x = 0; x < (int)SIDE; ++x) {
                // Pixel indices run from 0 to 127, so the picture's middle lies between pixels at
                // 63.5; green is bits 8 to 15 of the ARGB value.
                float r = hypotf(x - 63.5f, y - 63.5f), g = (float)((pixels[y * SIDE + x] >> 8) & 0xFF);
                // Pixels from inner to outer count in neither mean, which keeps the shadow's
                // border out of both.
                if (r < inner) {
                    sumIn += g;
                    ++nIn;
                } else if (r > outer) {
                    sumOut += g;
                    ++nOut;
                }
            }
        *in = nIn ? sumIn / nIn : 0;
        *out = nOut ? sumOut / nOut : 0;
    }
    HGrDevice   device = nullptr;
    HGrTexture  blob = nullptr;
    HMapOverlay overlay = nullptr;
    float       ground = 0;
};

}  // namespace

TEST_F(ShadowGroundDevice, ABlobShadowDarkensTheGroundUnderItOnly) {
    float bareIn = 0, bareOut = 0;
    Draw(8, 50, &bareIn, &bareOut);
    // On black ground no darkening could be measured, so the bare middle has to be bright enough
    // first.
    ASSERT_GT(bareIn, 20.0f) << "lit ground";
    overlay = AvShadowDeviceProcs().overlayCreate(40.0f, blob);
    ASSERT_NE(nullptr, overlay);
    AvShadowDeviceProcs().overlayUpdate(overlay, { STAND_X, STAND_Y, 0 });
    AvShadowDeviceProcs().overlaySetColor(overlay, 0xffc0c0c0);
    float in = 0, out = 0;
    // Each pass draws a full frame and then runs the file operations, until the middle's mean
    // differs from the bare one.
    ASSERT_TRUE(TestWaitFor([&] {
        Draw(8, 50, &in, &out);
        grfix::FileOpsDone();
        return in != bareIn;
    })) << "the shadow shows";
    // A bare mean of 100, for example, has to fall below 80.
    EXPECT_LT(in, 0.8f * bareIn) << "darker under the shadow";
    EXPECT_NEAR(bareOut, out, 2.0f) << "the ground further out as it was";
}
