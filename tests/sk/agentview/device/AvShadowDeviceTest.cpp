// A silhouette shadow on the real device (wine's Direct3D 9 on Mesa): a
// character's square held 30 units over the ground is drawn from the sun,
// flat white in the fog, into the shared target and copied into the shadow's
// pool texture, which then holds a white patch in its middle on black.
#include "AvDeviceClock.h"
#include "GrGeoTestSupport.h"
#include "GrTestFiles.h"
#include "base/rtl/Prop.h"
#include "engine/gr/dx9/DxInt.h"
#include "sk/agentview/AvModel.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvShadow.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

// Defined in AvFootprintDeviceTest.cpp, so both files must be linked into one program. It returns
// an empty vector, after a failed expectation, when the archive or the stream won't open.
std::vector<uint8_t> AvDeviceTestDevFile(uint32_t fileId);

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t BLUE = 0xff000080;
constexpr uint32_t CAP_RENDER_TARGETS = 0x80000;
constexpr uint32_t BLOB_TEXTURE = 9087;

// At file scope because the replacement procs below are lambdas without captures, which can't
// reach the fixture's members.
HGrModel     s_body = nullptr;
HGrTexture   s_texture = nullptr;
AvModelProcs s_models;
AvShadowProcs s_shadows;

class AvShadowDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        AvDeviceSetClockOnce();
        // Adds the bit to the adapter's own capability word (word & keep | add), and does so
        // before the device is opened. TearDown puts the plain word back for the tests that
        // follow.
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, CAP_RENDER_TARGETS);
        grfix::TestArchive();
        grfix::WriteStream(BLOB_TEXTURE, 0, AvDeviceTestDevFile(BLOB_TEXTURE));
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        // The character: a red square at z -30, 16 units across, in a
        // cylinder of radius 10 from the ground to 60 up.
        const uint32_t red = 0xffff0000;
        HGrMaterial    material = GrMaterialCreateSolid(&red);
        const float    rect[4] = { -8.0f, -8.0f, 8.0f, 8.0f };
        // Up is negative z: the square at -30 hangs between the cylinder's bottom at 0 and its top
        // at -60.
        s_body = GrBuildQuadModel(rect, -30.0f, 1, material);
        HandleClose(material);
        ASSERT_TRUE(s_body);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(s_body, 0);
        // Starts from a copy of the current table, so the procs not replaced below keep their real
        // behaviour.
        s_models = AvModel();
        s_models.prepareRender = [](HModel, float, TArray<HGrModel>* list, uint32_t) {
            if (list)
                list->Add(s_body);
        };
        s_models.getCylinder = [](HModel, uint32_t, float* radius, float* top, float* bottom) {
            *radius = 10.0f;
            *top = -60.0f;
            *bottom = 0.0f;
        };
        s_models.getScale = [](HModel) { return 1.0f; };
        AvModelSetProcs(&s_models);
        // The shadow's texture as its overlay would take it.
        s_shadows = AvShadowDeviceProcs();
        // Catches the texture and makes no overlay: this fixture loads no map to lay one on.
        s_shadows.overlayCreateRect = [](const float*, HGrTexture texture) -> HMapOverlay {
            s_texture = texture;
            return nullptr;
        };
        AvShadowSetProcsForTest(&s_shadows);
        AvShadowSetPref(2);
        AvShadowStartup();
    }
    void TearDown() override {
        // Shutdown comes first, while the replaced procs and s_body are still in place; only then
        // are the tables reset and the model closed.
        AvShadowShutdown();
        AvShadowSetPref(3);
        AvShadowSetProcsForTest(nullptr);
        AvModelSetProcs(nullptr);
        HandleCloseSafe(s_body);
        s_body = nullptr;
        s_texture = nullptr;
        HandleCloseSafe(device);
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, 0);
        MSG msg;
        // Empties the thread's message queue, so that nothing left by the closed window reaches
        // the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The texture drawn over the whole back buffer, read back.
    std::vector<uint32_t> Show(HGrTexture texture) {
        const uint32_t ops[] = { 0 }, flags[] = { 0 };
        HGrMaterial    material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, 256, 0);
        // The same unit square as the screen rectangle below, so the quad fills the back buffer
        // whatever its size.
        const float    rect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        HGrModel       quad = GrBuildQuadModel(rect, 0.5f, 1, material);
        HandleClose(material);
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        const GrRect screen = { 0.0f, 0.0f, 1.0f, 1.0f };
        GrTransformOrtho(GR_TRANSFORM_PROJECTION, &screen, 1.0f);
        GrModelSetTransform(quad, 0);
        // Must follow the projection and the model's transform, since it captures what is set at
        // that moment.
        GrModelArrayCaptureTransforms(1, &quad);
        // Blue at 0x80 is neither white nor black to the test's thresholds, so a spot the quad
        // misses counts as other.
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, BLUE);
        GrDeviceRenderModels(device, 1, &quad, 0);
        width = GrDeviceGetMetric(device, GR_METRIC_WIDTH);
        height = GrDeviceGetMetric(device, GR_METRIC_HEIGHT);
        // The filler counts as other too (0xad, 0xbe, 0xef), so a readback that writes nothing
        // can't pass for a silhouette.
        std::vector<uint32_t> pixels(width * height, 0xdeadbeef);
        const uint32_t        size[2] = { width, height };
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
        HandleClose(quad);
        return pixels;
    }
    HGrDevice device = nullptr;
    // Zero until Show has run; the test's loops rely on the values it stores.
    uint32_t  width = 0, height = 0;  // of the back buffer, which may be wider than asked
};

}  // namespace

TEST_F(AvShadowDevice, TheShadowsTextureHoldsTheWhiteSilhouetteOfItsCharacter) {
    // A made-up handle: the three replaced procs ignore it, but a real model proc would be handed
    // it as it stands.
    HModel  model = (HModel)(uintptr_t)0x40;
    HShadow shadow = AvShadowCreate(model, { 0, 0, 0 }, true);
    ASSERT_EQ(0, AvShadowGetGroup(shadow)) << "the pool's one texture";
    bool visible = false;
    AvShadowUpdate(shadow, model, { 0, 0, 0 }, 0.0f, 0.02f, 1.0f, 0.0f, &visible);
    EXPECT_TRUE(visible);
    // Filled by the overlayCreateRect replacement; stops here rather than drawing a null texture.
    ASSERT_NE(nullptr, s_texture) << "the shadow's texture";
    std::vector<uint32_t> pixels = Show(s_texture);
    uint32_t white = 0, black = 0, other = 0, middleWhite = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[y * width + x];
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            bool     w = r > 200 && g > 200 && b > 200;
            white += w;
            black += r < 40 && g < 40 && b < 40;
            // White, black and other together cover each pixel once. The model's own red (high
            // red, low green and blue) would land here.
            other += !w && !(r < 40 && g < 40 && b < 40);
            // The middle half each way, edges excluded: at a width of 128, x from 33 to 95.
            middleWhite += w && x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < 3 * height / 4;
        }
    // At 128 x 128 (16384 pixels) the limits are more than 327 white, more than 8192 black and
    // fewer than 819 other.
    EXPECT_GT(white, width * height / 50) << "the silhouette";
    EXPECT_EQ(white, middleWhite) << "in the middle";
    EXPECT_GT(black, width * height / 2) << "on black";
    EXPECT_LT(other, width * height / 20) << "flat white in the fog (only its rim blends), not the model's red";
    AvShadowClose(shadow);
}
