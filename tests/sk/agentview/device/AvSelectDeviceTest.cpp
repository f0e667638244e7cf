// The selection marks on the real device (wine's Direct3D 9 on Mesa): each
// art laid on the loopback map's flat ground, seen from straight above,
// reads back as the development archive's ring round the point it marks; a
// shadow's overlay on the same ground darkens it, and a character's
// silhouette falls on it away from the sun, upright and unmirrored.
#include "AvDeviceClock.h"
#include "GrGeoTestSupport.h"
#include "TestWait.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/map/device/MapDeviceView.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/gr/dx9/DxInt.h"
#include "sk/agentview/AvModel.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvSelect.h"
#include "sk/agentview/AvShadow.h"

#include <windows.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t SKY = 0xFF000080;
constexpr uint32_t SELECT_TEXTURES[] = { 9089, 9091 };
// The sunny flat ground west of the ridge.
constexpr float STAND_X = -1500, STAND_Y = -1500;
constexpr float RADIUS = 60.0f;
// 300 units above with a 1-radian view: 128 pixels over 2 tan(0.5) 300 units.
constexpr float HEIGHT = 300.0f;
const float     PIXELS_PER_UNIT = SIDE / (2.0f * tanf(0.5f) * HEIGHT);

class SelectDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        AvDeviceSetClockOnce();
        HArchive dev = maptest::OpenDevArchiveCopy("SelectDevice");
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        maptest::CopyLoopbackMap(dev);
        for (uint32_t file : SELECT_TEXTURES)
            grfix::WriteStream(file, 0, maptest::DevStream(dev, file, 0));
        HandleClose(dev);
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        ASSERT_TRUE(MapLoad(grfix::PseudoPath(maptest::LOOPBACK_MAP_FILE).c_str(), nullptr, 0));
        const float plain[4] = { 0, 1, 1, 0 };
        ((MapData*)PropGetValue(PROP_SLOT_MAP))->terrain->tex.SetShiny(nullptr, plain);
        ASSERT_TRUE(MapQueryAltitude(PathPoint{ STAND_X, STAND_Y, 0, nullptr }, 5.0f, &ground, nullptr));
        AvSelectStartup();
        ASSERT_TRUE(AvSelectHasArt()) << "both selection textures load";
    }
    void TearDown() override {
        AvOverlayClose(overlay);
        AvSelectShutdown();
        if (MapIsCreated())
            MapDestroy();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Lay(uint32_t art) {
        AvOverlayClose(overlay);
        overlay = AvSelectCreateOverlay(RADIUS, art);
        ASSERT_NE(nullptr, overlay);
        AvOverlayPlace(overlay, AgentPoint{ STAND_X, STAND_Y, 0, 0 }, MathVec2{ 1, 0 });
    }
    void Draw(float seconds) {
        const MathVec3 eye = { STAND_X, STAND_Y, ground - HEIGHT }, target = { STAND_X, STAND_Y, ground };
        maptest::SetDeviceCamera(eye, target, { 0, 1, 0 }, 0.03f);
        TArray<HGrModel> models;
        MapRender(seconds, &models, nullptr, nullptr, nullptr);
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, SKY);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        pixels.assign(SIDE * SIDE, 0xdeadbeef);
        const uint32_t size[2] = { SIDE, SIDE };
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
    }
    // The ring's light gold (250, 235, 170) against the grass and earth.
    bool Ring(int x, int y) const {
        if (x < 0 || y < 0 || x >= (int)SIDE || y >= (int)SIDE)
            return false;
        uint32_t p = pixels[y * SIDE + x];
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 200 && g > 185 && b > 110;
    }
    uint32_t RingPixels() const {
        uint32_t n = 0;
        for (int y = 0; y < (int)SIDE; ++y)
            for (int x = 0; x < (int)SIDE; ++x)
                n += Ring(x, y);
        return n;
    }
    // Ring pixels inside and outside the band the texture draws (0.78 to
    // 0.96 of the radius, a pixel either way).
    void Band(uint32_t* inside, uint32_t* outside) const {
        *inside = *outside = 0;
        const float c = SIDE / 2.0f - 0.5f, r0 = 0.78f * RADIUS * PIXELS_PER_UNIT - 1.5f,
                    r1 = 0.96f * RADIUS * PIXELS_PER_UNIT + 1.5f;
        for (int y = 0; y < (int)SIDE; ++y)
            for (int x = 0; x < (int)SIDE; ++x) {
                if (!Ring(x, y))
                    continue;
                float r = hypotf(x - c, y - c);
                (r >= r0 && r <= r1 ? *inside : *outside) += 1;
            }
    }
    // The shadows' blob texture from the development archive.
    void CopyBlobTexture() {
        constexpr uint32_t BLOB_TEXTURE = 9087;
        HArchive           dev = maptest::OpenDevArchiveCopy("SelectDevice");
        ASSERT_NE(nullptr, dev);
        grfix::WriteStream(BLOB_TEXTURE, 0, maptest::DevStream(dev, BLOB_TEXTURE, 0));
        HandleClose(dev);
        ASSERT_TRUE(grfix::FileOpsDone());
    }
    // Frames until the ring's textures are in.
    void Settle() {
        ASSERT_TRUE(TestWaitFor([&] {
            Draw(0.05f);
            grfix::FileOpsDone();
            return RingPixels() > 50;
        })) << "the ring shows";
    }
    HGrDevice             device = nullptr;
    HMapOverlay           overlay = nullptr;
    float                 ground = 0;
    std::vector<uint32_t> pixels;
};

TEST_F(SelectDevice, TheStillRingLiesRoundThePointItMarks) {
    Lay(2);
    Settle();
    uint32_t inside, outside;
    Band(&inside, &outside);
    EXPECT_GT(inside, 300u) << "the ring's band";
    EXPECT_EQ(0u, outside) << "nothing of it inside the ring or beyond it";
    const int c = SIDE / 2, r = (int)lroundf(0.87f * RADIUS * PIXELS_PER_UNIT);
    EXPECT_TRUE(Ring(c + r, c) && Ring(c - r, c) && Ring(c, c + r) && Ring(c, c - r)) << "all round";
    EXPECT_FALSE(Ring(c, c)) << "the ground under the marked agent shows";
}

TEST_F(SelectDevice, TheDashedRingShowsAboutHalfTheStillOneAndThePulsingRingsShow) {
    Lay(2);
    Settle();
    uint32_t still = RingPixels();
    Lay(0);
    Settle();
    uint32_t dashed = RingPixels();
    EXPECT_GT(dashed, still * 3 / 10) << "eight dashes";
    EXPECT_LT(dashed, still * 7 / 10) << "with gaps between them";
    Lay(1);
    Settle();
    uint32_t inside, outside;
    Band(&inside, &outside);
    EXPECT_GT(inside + outside, 100u) << "the two pulsing rings";
}

// A blob shadow laid by the shadows' overlay on the same ground darkens it
// under the blob and leaves it as it was further out.
TEST_F(SelectDevice, ABlobShadowDarkensTheGroundUnderItOnly) {
    CopyBlobTexture();
    if (HasFatalFailure())
        return;
    const AvShadowProcs& shadows = AvShadowDeviceProcs();
    HGrTexture           blob = shadows.loadBlob();
    ASSERT_NE(nullptr, blob);
    // The green channel's mean within 8 pixels of the middle and beyond 50.
    auto means = [this](float* in, float* out) {
        float    sums[2] = {};
        uint32_t counts[2] = {};
        for (int y = 0; y < (int)SIDE; ++y)
            for (int x = 0; x < (int)SIDE; ++x) {
                float r = hypotf(x - 63.5f, y - 63.5f);
                if (r < 8 || r > 50) {
                    sums[r > 50] += (float)((pixels[y * SIDE + x] >> 8) & 0xFF);
                    ++counts[r > 50];
                }
            }
        *in = sums[0] / (float)counts[0];
        *out = sums[1] / (float)counts[1];
    };
    float bareIn = 0, bareOut = 0, in = 0, out = 0;
    Draw(0.05f);
    means(&bareIn, &bareOut);
    ASSERT_GT(bareIn, 20.0f) << "lit ground";
    overlay = shadows.overlayCreate(40.0f, blob);
    ASSERT_NE(nullptr, overlay);
    shadows.overlayUpdate(overlay, { STAND_X, STAND_Y, 0 });
    shadows.overlaySetColor(overlay, 0xffc0c0c0);
    ASSERT_TRUE(TestWaitFor([&] {
        Draw(0.05f);
        grfix::FileOpsDone();
        means(&in, &out);
        return in != bareIn;
    })) << "the shadow shows";
    EXPECT_LT(in, 0.8f * bareIn) << "darker under the shadow";
    EXPECT_NEAR(bareOut, out, 2.0f) << "the ground further out as it was";
    shadows.closeTexture(blob);
}

// A character of two flat pieces held 30 units over the ground: a body
// square 40 across round the standing point and an arm reaching north from
// its side, in a cylinder of radius 50 from the ground to 60 up. The shadow
// module runs on the device and the map with the pool's one texture.
constexpr float    LIFT = 30.0f, BODY = 20.0f, ARM_HALF_WIDTH = 8.0f, ARM_END = 55.0f;
constexpr uint32_t CAP_RENDER_TARGETS = 0x80000;

HGrModel     s_pieces[2] = {};
float        s_ground = 0;
AvModelProcs s_models;

class SilhouetteDevice : public SelectDevice {
protected:
    void SetUp() override {
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, CAP_RENDER_TARGETS);
        SelectDevice::SetUp();
        if (HasFatalFailure())
            return;
        CopyBlobTexture();
        if (HasFatalFailure())
            return;
        s_ground = ground;
        const uint32_t red = 0xffff0000;
        HGrMaterial    material = GrMaterialCreateSolid(&red);
        const float    body[4] = { STAND_X - BODY, STAND_Y - BODY, STAND_X + BODY, STAND_Y + BODY };
        const float arm[4] = { STAND_X - ARM_HALF_WIDTH, STAND_Y + BODY, STAND_X + ARM_HALF_WIDTH, STAND_Y + ARM_END };
        s_pieces[0] = GrBuildQuadModel(body, ground - LIFT, 1, material);
        s_pieces[1] = GrBuildQuadModel(arm, ground - LIFT, 1, material);
        HandleClose(material);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        for (HGrModel piece : s_pieces) {
            ASSERT_TRUE(piece);
            GrModelSetTransform(piece, 0);
        }
        s_models = AvModel();
        s_models.prepareRender = [](HModel, float, TArray<HGrModel>* list, uint32_t) {
            if (list)
                for (HGrModel piece : s_pieces)
                    list->Add(piece);
        };
        s_models.getCylinder = [](HModel, uint32_t, float* radius, float* top, float* bottom) {
            *radius = 50.0f;
            *top = s_ground - 60.0f;
            *bottom = s_ground;
        };
        s_models.getScale = [](HModel) { return 1.0f; };
        AvModelSetProcs(&s_models);
        AvShadowSetPref(2);
        AvShadowStartup();
    }
    void TearDown() override {
        AvShadowShutdown();
        AvShadowSetPref(3);
        AvModelSetProcs(nullptr);
        for (HGrModel& piece : s_pieces) {
            HandleCloseSafe(piece);
            piece = nullptr;
        }
        SelectDevice::TearDown();
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, 0);
    }
};

TEST_F(SilhouetteDevice, TheSilhouetteFallsAwayFromTheSunWithTheArmOnItsOwnSide) {
    Draw(0.05f);
    const std::vector<uint32_t> bare = pixels;
    HModel                      model = (HModel)(uintptr_t)0x40;
    const MathVec3              at = { STAND_X, STAND_Y, ground };
    HShadow                     shadow = AvShadowCreate(model, at, true);
    ASSERT_EQ(0, AvShadowGetGroup(shadow)) << "the pool's one texture";
    // Pixels darker than the bare ground, as offsets from the standing point
    // in world units, north (+y) at the top of the picture.
    std::vector<MathVec2> dark;
    bool                  visible = false;
    ASSERT_TRUE(TestWaitFor([&] {
        AvShadowUpdate(shadow, model, at, 0.0f, 0.02f, 1.0f, 0.0f, &visible);
        Draw(0.05f);
        grfix::FileOpsDone();
        dark.clear();
        for (int y = 0; y < (int)SIDE; ++y)
            for (int x = 0; x < (int)SIDE; ++x) {
                float before = (float)((bare[y * SIDE + x] >> 8) & 0xFF);
                float now = (float)((pixels[y * SIDE + x] >> 8) & 0xFF);
                if (now < 0.7f * before)
                    dark.push_back({ (x - 63.5f) / PIXELS_PER_UNIT, (63.5f - y) / PIXELS_PER_UNIT });
            }
        return visible && dark.size() > 100;
    })) << "the shadow shows (" << dark.size() << " dark pixels)";
    AvLight sun = {};
    AvMap().getLight(1, &sun);
    const float elevation = fminf(fmaxf(sun.elevation, 0.69813174f), 1.4835298f);
    const float reach = LIFT * cosf(elevation) / sinf(elevation);  // how far east the pieces' shadow falls
    uint32_t    north = 0, south = 0, west = 0;
    float       meanX = 0;
    for (const MathVec2& d : dark) {
        north += d.y > BODY + 8.0f;
        south += d.y < -BODY - 8.0f;
        west += d.x < -BODY + reach - 8.0f;
        meanX += d.x / dark.size();
    }
    EXPECT_GT(north, 40u) << "the arm's shadow lies north, where the arm is";
    EXPECT_LT(south, 10u) << "nothing south of the body (a mirrored copy puts the arm there)";
    EXPECT_LT(west, 10u) << "nothing on the sun's side";
    EXPECT_NEAR(reach, meanX, 8.0f) << "the shadow falls away from the sun by the pieces' height (elevation "
                                    << elevation << ")";
    AvShadowClose(shadow);
}

}  // namespace
