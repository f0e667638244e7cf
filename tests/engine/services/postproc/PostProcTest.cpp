// Post-processing on the recording stand-in of the device layer: which passes
// a frame's effects run (counted in draws and back-buffer copies of an empty
// scene), and the glow quad's grey level as the fades move the bloom.
#include "GrGeoTestSupport.h"

#include "base/rtl/MathSmoothDamp.h"
#include "engine/services/postproc/PostProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr uint32_t CLEAR = 0xFF000000;
constexpr float    FRAME = 1.0f / 30;
constexpr uint32_t WHITE = 0xFFFFFFFF;

class PostProcTest : public testing::Test {
protected:
    void SetUp() override {
        scene.Open();
        GrDeviceSetDefault(scene.device);
        GrDeviceSetModeMetric(scene.device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 64);
        GrDeviceSetModeMetric(scene.device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 48);
        GrDeviceSetMode(scene.device, GR_MODE_WINDOWED);
        GrDeviceFlush(scene.device);
    }
    void TearDown() override {
        PostProcReset();
        PostProcForceMetricsForTest(0, 0, 0);
        for (HGrModel m : overlay)
            HandleClose(m);
        scene.Close();
    }
    void CheckDevice(bool chain) {
        PostProcForceMetricsForTest(1, chain ? 0x84000 : 0x84200, 0x2000000);
        PostProcCheckDevice();
        ASSERT_EQ(1u, PostProcIsReady());
    }
    // One frame of an empty scene: what it drew.
    struct Frame {
        uint32_t draws = 0, copies = 0, sceneGrew = 0;
        uint32_t glowColor = 0;
    };
    Frame Render(float seconds = FRAME) {
        PostProcUpdateFrame(seconds);
        scene.ddi.Clear();
        TArray<HGrModel> models;
        TArray<HGrModel> extra;
        for (HGrModel m : overlay)
            extra.Add(m);
        PostProcRenderScene(&models, &extra, 1, &CLEAR);
        GrDeviceEndFrame(scene.device);
        Frame f;
        f.sceneGrew = models.Count();
        for (const GrTestCmd& c : scene.ddi.cmds) {
            if (c.Type() == DDI_CMD_BATCH_DRAW_GEOSET || c.Type() == DDI_CMD_BATCH_DRAW_GEOMETRY) {
                ++f.draws;
                f.glowColor = c.As<DdiCmdBatchDraw>()->color;
            }
            f.copies += c.Type() == DDI_CMD_COPY_BACK_BUFFER;
        }
        return f;
    }

    GrTestScene           scene;
    std::vector<HGrModel> overlay;
};

// Passes of a frame: downsample, four blurs and the combine for bloom and
// tint; a copy of the scene for the overlay alone; motion blur and a copy
// of the back buffer for motion blur.
TEST_F(PostProcTest, TheEffectsChooseThePasses) {
    CheckDevice(true);
    ASSERT_TRUE(PostProcGetTargetTexture(1));
    ASSERT_TRUE(PostProcGetTargetTexture(2));
    ASSERT_TRUE(PostProcGetTargetTexture(3));
    EXPECT_FALSE(PostProcGetTargetTexture(4)) << "never wanted";
    EXPECT_FALSE(PostProcGetTargetTexture(0)) << "the back buffer";
    struct Case {
        const char* what;
        void (*setup)();
        bool     withOverlay;
        uint32_t draws, copies;
        uint32_t glow = 0;
    } const cases[] = {
        {"nothing", [] {}, false, 0, 0},
        {"base bloom", [] { PostProcSetBloom(0.5f, 1); }, false, 6, 0},
        {"a bloom of 1/512 runs no pass but glows", [] { PostProcSetBloom(1.0f / 512, 0); }, false, 1, 0, 1},
        {"saturation below 0.98 alone", [] { PostProcSetTint(0.0f, &WHITE, 0.97f); }, false, 6, 0},
        {"saturation 0.98", [] { PostProcSetTint(0.0f, &WHITE, 0.98f); }, false, 0, 0},
        {"tint amount", [] { PostProcSetTint(0.01f, &WHITE, 1.0f); }, false, 6, 0},
        {"the overlay alone", [] {}, true, 1, 0},
        {"motion blur faded in",
         [] {
             PostProcFadeIn(0.1f);
             PostProcFadeMotionBlur(0.9f, 1.05f);
         },
         false, 1, 1},
        {"motion blur and bloom",
         [] {
             PostProcSetBloom(0.5f, 0);
             PostProcFadeIn(0.1f);
             PostProcFadeMotionBlur(0.9f, 1.05f);
         },
         false, 7, 1},
        {"motion blur faded out at once",
         [] {
             PostProcFadeIn(0.1f);
             PostProcFadeMotionBlur(0.9f, 1.05f);
             PostProcUpdateFrame(FRAME);
             PostProcFadeOut(0.0f);
         },
         false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostProcClearEffects();
        for (HGrModel m : overlay)
            HandleClose(m);
        overlay.clear();
        if (c.withOverlay) {
            const uint32_t color = 0xFF808080;
            HGrMaterial    material = GrMaterialCreateSolid(&color);
            const float    rect[4] = {0, 0, 1, 1};
            overlay.push_back(GrBuildQuadModel(rect, 0.5f, 1, material));
            HandleClose(material);
            GrModelSetTransform(overlay.back(), 0);
            GrModelCaptureTransforms(overlay.back());
        }
        c.setup();
        const Frame f = Render();
        EXPECT_EQ(c.draws, f.draws);
        EXPECT_EQ(c.copies, f.copies);
        EXPECT_EQ(c.glow, f.sceneGrew) << "the glow quad";
    }
}

// Additive-smooth bloom has no tint combine of its own: the tint pass draws
// the frame with its combine and says so once.
TEST_F(PostProcTest, TintWithAdditiveSmoothBloomTakesTheTintCombine) {
    CheckDevice(true);
    grgeo::LogCatcher log(L"additive-smooth");
    PostProcSetBloom(0.5f, 1);
    PostProcSetTint(0.5f, &WHITE, 1.0f);
    EXPECT_EQ(6u, Render().draws);
    EXPECT_EQ(6u, Render().draws);
    EXPECT_EQ(1u, log.Count());
}

// Without the chain the glow quad, grey at min(255, floor(bloom x s x 255 +
// 128)), joins the scene while there is a bloom; the bloom fade moves the
// bloom by the master weight, which moves twice per frame while effects are
// on and lets them go once it is back at 1/512.
TEST_F(PostProcTest, TheGlowQuadFollowsTheBloomAndItsFade) {
    CheckDevice(false);
    EXPECT_FALSE(PostProcGetTargetTexture(3));
    auto grey = [](float bloom, float s) {
        const uint32_t level = std::min(255u, (uint32_t)std::floor(bloom * s * 255.0f + 128.0f));
        return level * 0x01010101u;
    };
    const struct {
        float    bloom;
        uint32_t addSmooth;
        uint32_t color;
    } levels[] = {{0.5f, 1, 0x8F8F8F8Fu}, {0.5f, 0, 0x9F9F9F9Fu}, {4.0f, 0, 0xFFFFFFFFu}, {0.01f, 0, grey(0.01f, 0.25f)}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.bloom);
        PostProcSetBloom(l.bloom, l.addSmooth);
        const Frame f = Render();
        EXPECT_EQ(1u, f.sceneGrew);
        EXPECT_EQ(1u, f.draws);
        EXPECT_EQ(l.color, f.glowColor);
    }
    PostProcSetBloom(0.0f, 0);
    EXPECT_EQ(0u, Render().sceneGrew) << "no bloom, no quad";

    // The fade from the base bloom toward 1 over a master weight of smooth time 0.5.
    PostProcSetBloom(0.2f, 0);
    PostProcFadeBloom(1.0f);
    PostProcFadeIn(0.5f);
    MathSmoothDamp1State master = {0.5f, 0.0f, 1.0f, 0.0f}, bloom = {1.0f, 0.2f, 1.0f, 0.0f};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        MathSmoothDamp1(&master, FRAME);
        MathSmoothDamp1(&master, FRAME);
        MathSmoothDamp1(&bloom, FRAME);
        EXPECT_EQ(grey(0.2f + (bloom.value - 0.2f) * master.value, 0.25f), Render().glowColor);
    }
    // Faded out: back at the base bloom once the weight is below 1/512, and
    // the fade forgotten: the weight coming back brings no bloom fade.
    PostProcFadeOut(0.05f);
    for (int frame = 0; frame < 60; ++frame)
        Render();
    EXPECT_EQ(grey(0.2f, 0.25f), Render().glowColor);
    PostProcFadeIn(0.05f);
    for (int frame = 0; frame < 60; ++frame)
        Render();
    EXPECT_EQ(grey(0.2f, 0.25f), Render().glowColor);
    PostProcFadeBloom(0.6f);
    for (int frame = 0; frame < 120; ++frame)
        Render();
    EXPECT_EQ(grey(0.6f, 0.25f), Render().glowColor) << "a new fade from the base";
    PostProcFadeOut(0.0f);
    EXPECT_EQ(grey(0.2f, 0.25f), Render().glowColor) << "off at once";
}

}  // namespace
