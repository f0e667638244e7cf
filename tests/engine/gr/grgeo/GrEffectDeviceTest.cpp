// Particles and a cape on the real Direct3D 9 device (wine's on Mesa in the
// tests): drawn through a model at two moments and read back.
#include "GrGeoTestSupport.h"

#include "engine/gr/grcloth/GrCloth.h"
#include "engine/gr/grcloud/GrCloud.h"

#include <windows.h>

#include <cstdlib>

using namespace grgeo;

namespace {

// Draws a particle cloud and a cloth on a real device and compares two frames of each by which
// pixels are lit. The fixture opens the window, makes one white material and wraps each geometry
// in a model, since models are what gets drawn. A test steps its simulation, reads a frame, steps
// again and reads another, so the order of steps and reads is what separates the two pictures. The
// checks compare rows, columns and counts of lit pixels, not exact images.
constexpr uint32_t SIDE = 128;
constexpr uint32_t BLACK = 0xff000000;
const float ZERO3[3] = {0, 0, 0};

class GrEffectDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        srand(3);
        device = OpenWindowedDevice(SIDE, SIDE);
        // TearDown runs even when this fails, with the device and the material still null.
        ASSERT_TRUE(device);
        View();
        HGrTexture     texture = GrTestTexture(0xffffffff);
        const uint32_t op = 0;
        // Culling is off so that the cape shows whichever side it turns to the eye.
        material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 2);
        HandleClose(texture);
    }
    void TearDown() override {
        // Models go first, then the clouds and cloths they draw, and the device last.
        for (HGrModel m : models)
            HandleClose(m);
        for (HGrCloud c : clouds)
            HandleClose(c);
        for (HGrCloth c : cloths)
            HandleClose(c);
        HandleCloseSafe(material);
        HandleCloseSafe(device);
        MSG msg;
        // Empties the thread's message queue so that messages left by this window do not reach the
        // next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HGrModel Model(HGrGeoset geometry) {
        models.push_back(GrModelCreate(1, &geometry, &material));
        SetTransform(models.back(), 0, Translation(0, 0, 0));
        return models.back();
    }
    // The lit pixels of a frame: their count and the topmost and lowest rows.
    struct Lit {
        // The starting rows lie outside the picture, so the first lit pixel replaces both; a frame
        // with nothing lit keeps top below bottom on the screen.
        uint32_t count = 0;
        int      top = SIDE, bottom = -1;
    };
    Lit Read(std::vector<uint32_t>* pixels) {
        DrawAndRead(device, BLACK, models, SIDE, pixels);
        Lit lit;
        for (uint32_t i = 0; i < pixels->size(); ++i) {
            // The alpha byte is masked off because the black background has alpha 0xff and would
            // otherwise count as lit.
            if (((*pixels)[i] & 0xffffff) == 0)
                continue;
            ++lit.count;
            lit.top = std::min(lit.top, (int)(i / SIDE));
            lit.bottom = std::max(lit.bottom, (int)(i / SIDE));
        }
        return lit;
    }

    HGrDevice             device = nullptr;
    HGrMaterial           material = nullptr;
    std::vector<HGrModel> models;
    std::vector<HGrCloud> clouds;
    std::vector<HGrCloth> cloths;
};

// A fountain at (0, -8, 30) throwing white particles straight up: a quarter
// of a second later the column is taller and reaches higher on the screen.
TEST_F(GrEffectDevice, ParticlesRiseFromTheirEmitterBetweenTwoFrames) {
    // Particles live 10 s and the test lasts half a second, so none dies and the column can only
    // grow.
    const GrRange lifetime = {10, 10}, none = {0, 0}, one = {1, 1};
    clouds.push_back(GrCloudCreate(0, 1.0f, ZERO3, ZERO3, 0.0f, &lifetime, 0.0f, nullptr, GR_CLOUD_QUAD_GEOMETRY));
    HGrCloud cloud = clouds.back();
    // At 20 a second the oldest particle has climbed about 5 units at the first frame and 10 at
    // the second, from y = -8 to about -3 and then 2.
    const float up[3] = {0, 20, 0};
    GrCloudAddEmitter(cloud, GR_CLOUD_SHAPE_RING, 0.02f, &none, up, &none, &none, &none, &one);
    const float times[2] = {0, 10};
    const uint32_t white[2] = {0xffffffff, 0xffffffff};
    GrCloudSetColorRamp(cloud, 2, times, white);
    GrMatrix at = Translation(0, -8, 30);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &at);
    GrCloudSetEmitterTransform(cloud, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    Model(reinterpret_cast<HGrGeoset>(cloud));

    const uint32_t on = 1;
    std::vector<uint32_t> first, second;
    GrCloudUpdate(cloud, 0.25f, nullptr, 1, &on);
    // The frame has to be read before the next update, because drawing shows the cloud as it is at
    // that moment.
    const Lit early = Read(&first);
    GrCloudUpdate(cloud, 0.25f, nullptr, 1, &on);
    const Lit late = Read(&second);

    EXPECT_GT(early.count, 0u) << "particles drawn";
    EXPECT_GT(late.count, early.count);
    EXPECT_LT(late.top, early.top) << "the column rose";
    EXPECT_NEAR(early.bottom, late.bottom, 2) << "born at the same place";
    EXPECT_NE(first, second);
}

// A cape of 5 x 8 points hanging from its locked top row in front of the
// eye: a side wind swings its hem to the right while the top stays put.
TEST_F(GrEffectDevice, ACapeHangsFromItsTopRowAndSwingsInTheWind) {
    constexpr uint32_t ACROSS = 5, DOWN = 8;
    constexpr float    SPACING = 2.0f;
    std::vector<float> vertices;
    // Five floats a point: position, then zero texture coordinates. Columns run from x = -4 to 4
    // and rows from y = 6 down to -8.
    for (uint32_t r = 0; r < DOWN; ++r)
        for (uint32_t c = 0; c < ACROSS; ++c)
            vertices.insert(vertices.end(), {(c - 2.0f) * SPACING, 6.0f - r * SPACING, 30.0f, 0.0f, 0.0f});
    std::vector<uint16_t> triangles;
    for (uint32_t r = 0; r + 1 < DOWN; ++r)
        for (uint32_t c = 0; c + 1 < ACROSS; ++c) {
            // The upper left point of a cell. Its two triangles share the diagonal from i + 1 to i
            // + ACROSS, and the loops stop one row and one column early so that these indices stay
            // inside the grid.
            const uint16_t i = (uint16_t)(r * ACROSS + c);
            triangles.insert(triangles.end(), {i, (uint16_t)(i + 1), (uint16_t)(i + ACROSS), (uint16_t)(i + 1),
                                               (uint16_t)(i + ACROSS + 1), (uint16_t)(i + ACROSS)});
        }
    cloths.push_back(GrClothCreate(1, ACROSS * DOWN, vertices.data(), (uint32_t)triangles.size(), triangles.data(),
                                   ACROSS, nullptr, 1, nullptr, 0, nullptr, 0));
    HGrCloth cape = cloths.back();
    HGrModel model = Model(reinterpret_cast<HGrGeoset>(cape));

    // A steady push to the right together with a stronger pull down.
    const float wind[3] = {300.0f, -980.0f, 0.0f};
    std::vector<uint32_t> still, swung;
    GrClothSimulate(cape, 1.0f / 30.0f, 8, model, 0, wind, 1.0f);
    // One step has been made here; the 15 that follow add half a second of swinging.
    const Lit before = Read(&still);
    for (int k = 0; k < 15; ++k)
        GrClothSimulate(cape, 1.0f / 30.0f, 8, model, 0, wind, 1.0f);
    const Lit after = Read(&swung);

    ASSERT_GT(before.count, 0u) << "the cape is drawn";
    ASSERT_GT(after.count, 0u);
    EXPECT_NEAR(before.top, after.top, 1) << "the locked row stays";
    // Gives the last lit column of a row, or -1 if the row is dark.
    auto rightmost = [](const std::vector<uint32_t>& p, int row) {
        int last = -1;
        for (int x = 0; x < (int)SIDE; ++x)
            if (p[(uint32_t)row * SIDE + (uint32_t)x] & 0xffffff)
                last = x;
        return last;
    };
    // A swung hem can hang higher, so the upper of the two lowest rows is used; the other picture
    // could be dark at the lower one.
    const int hem = std::min(before.bottom, after.bottom);
    EXPECT_GT(rightmost(swung, hem), rightmost(still, hem) + 2) << "the hem moved right";
}

}  // namespace
