// Impostors: facing octants and picture sizes, target sets shared by facing,
// the fade across the switch distance and the service period, on wine's
// Direct3D 9 device (pictures are rendered into the sheets), and a picture
// read back against the model drawn directly from the picture's camera.
#include "GrGeoTestSupport.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/engine/model/ModelPixels.h"

#include "engine/model/ModelImpostor.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelMtl.h"
#include "engine/model/ModelObject.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "TestWait.h"

#include <windows.h>

#include <cmath>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

TEST(ModelImpostorMath, FacingOctants) {
    const struct {
        float x, y;
        uint32_t octant;
    } cases[] = {{1, 0, 4}, {0, 1, 2}, {-1, 0, 7}, {0, -1, 5}, {1, 1, 2}, {-1, 0.5f, 0},
                 {0.9f, 0.2f, 3}, {-0.2f, 0.9f, 1}, {-0.3f, -0.9f, 6}};
    for (const auto& c : cases) EXPECT_EQ(c.octant, ModelImpostorOctant(c.x, c.y)) << c.x << ", " << c.y;
}

TEST(ModelImpostorMath, PictureSizesFollowTheCylinder) {
    const struct {
        float radius, height;
        uint32_t w, h;
    } cases[] = {{40, 80, 32, 32}, {50, 20, 64, 32}, {20, 100, 32, 64}, {50, 90, 64, 64}, {45, 90, 32, 32}};
    for (const auto& c : cases) {
        uint32_t dims[2];
        ModelImpostorPictureSize(ModelCylinderRecord{0, c.radius, 0.0f, -c.height}, dims);
        EXPECT_EQ(c.w, dims[0]) << c.radius << " x " << c.height;
        EXPECT_EQ(c.h, dims[1]) << c.radius << " x " << c.height;
    }
}

constexpr uint32_t SIDE = 128;
constexpr uint32_t FILE_FAR = 0x5401;
constexpr float SWITCH = 1000.0f;

class ModelImpostorTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        grgeo::View();
        ModelResetClockForTest();
        grfix::TestArchive();
        FixtureGeometry geometry;
        geometry.mtlFlagBits = 0x1;
        geometry.geosets = {FixtureGeoset{}, FixtureGeoset{}};  // two geosets: never too small for a picture
        FixtureSkeleton skeleton;
        skeleton.flags = 0x2;  // impostor allowed
        skeleton.impostorDistance = SWITCH;
        WriteStream(FILE_FAR, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({PseudoPath(FILE_FAR + 1)})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
        ModelImpostorsCreate();
    }
    void TearDown() override {
        for (HModel m : made) HandleClose(m);
        ModelImpostorsRelease();
        ModelTexShutdown();
        ModelDataCacheClear();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A model at the origin (its materials taken as ready) facing the angle (degrees) in the ground plane.
    HModel Facing(float degrees) {
        const float at[3] = {0, 0, 0}, up[3] = {0, 0, -1};
        const float rad = degrees * 3.14159265f / 180.0f;
        const float fwd[3] = {std::cos(rad), std::sin(rad), 0};
        made.push_back(ModelCreate(PseudoPath(FILE_FAR).c_str(), at, MODEL_FLAG_MTLS_READY, nullptr));
        ModelSetPosition(made.back(), at, fwd, up);
        return made.back();
    }
    // Prepares the model seen from the eye at (x, 0, 0); the list it gives.
    TArray<HGrModel> From(HModel model, float x) {
        ModelSetView(GrVec3{x, 0, 0}, GrVec3{-1, 0, 0});
        TArray<HGrModel> list;
        ModelPrepareRender(model, 0.0f, &list, 0);
        return list;
    }

    HGrDevice device = nullptr;
    std::vector<HModel> made;
};

TEST_F(ModelImpostorTest, ModelsOfOneFileShareTargetSetsByFacingOctant) {
    ASSERT_TRUE(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & MODEL_IMPOSTOR_CAPS) << "the device has target sheets";
    ASSERT_EQ(1u, ModelImpostorsEnabled());
    CModel* a = ModelFromHandle(Facing(10));
    CModel* b = ModelFromHandle(Facing(30));
    CModel* c = ModelFromHandle(Facing(50));
    ASSERT_TRUE(a->m_impostor && b->m_impostor && c->m_impostor);
    EXPECT_TRUE(a->m_flags & MODEL_FLAG_IMPOSTOR_IN_USE);
    EXPECT_FLOAT_EQ(SWITCH * SWITCH, a->m_impostorDistSq);
    EXPECT_EQ(ModelImpostorGetTargetSet(a->m_impostor), ModelImpostorGetTargetSet(b->m_impostor));
    EXPECT_NE(ModelImpostorGetTargetSet(a->m_impostor), ModelImpostorGetTargetSet(c->m_impostor));

    // Turning b into c's octant moves it to c's set.
    const float at[3] = {0, 0, 0}, up[3] = {0, 0, -1};
    const float fwd[3] = {std::cos(0.9f), std::sin(0.9f), 0};
    ModelSetPosition(made[1], at, fwd, up);
    EXPECT_EQ(ModelImpostorGetTargetSet(c->m_impostor), ModelImpostorGetTargetSet(b->m_impostor));

    // A model made with creation flag 0x2 has none.
    made.push_back(ModelCreate(PseudoPath(FILE_FAR).c_str(), at, MODEL_FLAG_NO_IMPOSTOR, nullptr));
    EXPECT_EQ(0u, ModelFromHandle(made.back())->m_impostor);
}

TEST_F(ModelImpostorTest, FadeFollowsTheEyeAcrossTheSwitchDistance) {
    ASSERT_EQ(1u, ModelImpostorsEnabled());
    HModel distant = Facing(0);
    HModel close = Facing(0);
    CModel* n = ModelFromHandle(close);
    ASSERT_TRUE(n->m_flags & MODEL_FLAG_VALID);

    // Beyond the distance with room: fully faded in at once, the quad alone.
    TArray<HGrModel> list = From(distant, 2 * SWITCH);
    const uint32_t impostor = ModelFromHandle(distant)->m_impostor;
    EXPECT_EQ(MODEL_IMPOSTOR_FADE_UNITS, ModelImpostorGetFade(impostor));
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(ModelImpostorGetModel(impostor), list[0]);
    EXPECT_EQ(1u, ModelImpostorGetPictureCount()) << "its picture was rendered into a sheet";

    // Inside: fade 0, the model drawn.
    list = From(close, SWITCH / 2);
    EXPECT_EQ(0, ModelImpostorGetFade(n->m_impostor));
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(n->m_grModel, list[0]);

    // 0.3 s after the eye crossed outward: fade 30000, quad alpha 51, model 204.
    ModelAdvanceFrame(0.3f);
    list = From(close, 2 * SWITCH);
    EXPECT_EQ(30000, ModelImpostorGetFade(n->m_impostor));
    EXPECT_EQ(204u, n->m_alpha);
    ASSERT_EQ(2u, list.Count()) << "the quad and the fading model";
    EXPECT_EQ(ModelImpostorGetModel(n->m_impostor), list[0]);
    uint8_t modelAlpha = 0;
    EXPECT_EQ(0u, ModelImpostorApplyFade(n->m_impostor, 255.0f, &modelAlpha));
    EXPECT_EQ(204, modelAlpha);

    // A frozen fade (keep detail) keeps its value; suspension draws the model.
    ModelAdvanceFrame(0.3f);
    ModelSetView(GrVec3{2 * SWITCH, 0, 0}, GrVec3{-1, 0, 0});
    TArray<HGrModel> frozen;
    ModelPrepareRender(close, 0.0f, &frozen, MODEL_RENDER_KEEP_DETAIL);
    EXPECT_EQ(30000, ModelImpostorGetFade(n->m_impostor));
    ModelSuspendImpostors(1);
    list = From(distant, 2 * SWITCH);
    ModelSuspendImpostors(0);
    EXPECT_EQ(ModelFromHandle(distant)->m_grModel, list[0]);
}

TEST_F(ModelImpostorTest, ReleaseDisablesAndClearsThePictures) {
    ASSERT_EQ(1u, ModelImpostorsEnabled());
    HModel distant = Facing(0);
    From(distant, 2 * SWITCH);
    ASSERT_EQ(1u, ModelImpostorGetPictureCount());
    // The service within half a second of the last does nothing; later it runs.
    ModelAdvanceFrame(0.1f);
    EXPECT_EQ(1u, ModelImpostorGetPictureCount());
    ModelImpostorsRelease();
    EXPECT_EQ(0u, ModelImpostorsEnabled());
    EXPECT_EQ(0u, ModelImpostorGetPictureCount());
    TArray<HGrModel> list = From(distant, 2 * SWITCH);
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(ModelFromHandle(distant)->m_grModel, list[0]) << "disabled: the model itself";
}

// Where the pixels near a colour lie in a read-back: their count and centre.
struct Spot {
    uint32_t count = 0;
    float x = 0, y = 0;
};
Spot Find(const std::vector<uint32_t>& pixels, uint32_t colour) {
    Spot s;
    for (uint32_t i = 0; i < pixels.size(); ++i)
        if (Near(pixels[i] & 0xFFFFFF, colour)) ++s.count, s.x += i % SIDE, s.y += i / SIDE;
    if (s.count) s.x /= s.count, s.y /= s.count;
    return s;
}

// A quad of the four-colour texture standing upright (z 0 up to -80) across
// the model's y axis, inside a cylinder of radius 40, its pictures taken from
// 1000 away; seen from the camera of a picture, its impostor shows each
// colour where the model drawn directly shows it, and the fade blends the
// picture over what is behind it.
TEST_F(ModelImpostorTest, APictureReadsBackAsTheModelDrawnFromItsCamera) {
    ASSERT_EQ(1u, ModelImpostorsEnabled());
    constexpr uint32_t FILE_PICTURE = 0x5410, FILE_TEXTURE = 0x5411;
    constexpr uint32_t BACKGROUND = 0xFF203040;
    constexpr float R = 40, DISTANCE = 1000;
    FixtureGeometry geometry;
    geometry.mtlFlagBits = 0x1;  // not culled
    geometry.layered = {{FixtureLayeredShader{0x0001, 0, 0, 0}}};
    FixtureGeoset quad;
    quad.fvf = 0x11;  // position and texture coordinates
    quad.vertexData = {0, -R, -2 * R, 0, 0, 0, R, -2 * R, 1, 0, 0, -R, 0, 0, 1, 0, R, 0, 1, 1};
    quad.indices = {0, 1, 2, 2, 1, 3};
    geometry.geosets = {quad, quad};
    FixtureSkeleton skeleton;
    skeleton.flags = 0x2;
    skeleton.cylinders = {{0, R}};
    skeleton.impostorDistance = DISTANCE;
    WriteStream(FILE_PICTURE, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({PseudoPath(FILE_TEXTURE)})},
                                  {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                  {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
    WriteStream(FILE_TEXTURE, 0, FourColourTexture());

    const float at[3] = {0, 0, 0}, up[3] = {0, 0, -1}, forward[3] = {1, 0, 0};
    made.push_back(ModelCreate(PseudoPath(FILE_PICTURE).c_str(), at, 0, nullptr));
    HModel model = made.back();
    ModelSetPosition(model, at, forward, up);
    ModelSetImpostorDistance(model, DISTANCE / 2);  // the camera is beyond the switch
    ASSERT_TRUE(TestWaitFor([&] {
        GrDeviceEndFrame(device);
        return ModelAreMaterialsReady(model) != 0;
    })) << "the texture loads";

    // The camera of the first picture: 1000 x 0.9659258 out along -22.5
    // degrees, 205.4 above; the back buffer's view looks at the quad's middle.
    const GrVec3 eye{DISTANCE * 0.892399f, -DISTANCE * 0.369644f, -205.4f}, middle{0, 0, -R};
    const GrVec3 d{middle.x - eye.x, middle.y - eye.y, middle.z - eye.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    ModelSetView(eye, GrVec3{d.x / length, d.y / length, d.z / length});
    auto read = [&](const TArray<HGrModel>& list, std::vector<uint32_t>* pixels) {
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t) GrTransformLoadIdentity(t);
        GrTransformPerspective(GR_TRANSFORM_PROJECTION, 0.2f, 2 * DISTANCE, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, middle, GrVec3{0, 0, -1});
        std::vector<HGrModel> drawn(list.Ptr(), list.Ptr() + list.Count());
        grgeo::DrawAndRead(device, BACKGROUND, drawn, SIDE, pixels);
    };

    TArray<HGrModel> list;
    ModelPrepareRender(model, 0.0f, &list, 0);
    const uint32_t impostor = ModelFromHandle(model)->m_impostor;
    ASSERT_EQ(1u, list.Count());
    ASSERT_EQ(ModelImpostorGetModel(impostor), list[0]) << "the quad alone";
    std::vector<uint32_t> picture, direct;
    read(list, &picture);
    ModelSuspendImpostors(1);
    list.SetCount(0);
    ModelPrepareRender(model, 0.0f, &list, 0);
    ModelSuspendImpostors(0);
    ASSERT_EQ(1u, list.Count());
    ASSERT_EQ(ModelFromHandle(model)->m_grModel, list[0]) << "the model itself";
    read(list, &direct);

    // Each colour where the model shows it (the picture has 32 x 32 texels:
    // its edges blur over a pixel or two).
    for (uint32_t q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        const Spot want = Find(direct, Expand565(QUADRANTS[q])), got = Find(picture, Expand565(QUADRANTS[q]));
        ASSERT_GT(want.count, 100u);
        EXPECT_GT(got.count, want.count / 2);
        EXPECT_LT(got.count, want.count * 3 / 2);
        EXPECT_NEAR(want.x, got.x, 2.0f);
        EXPECT_NEAR(want.y, got.y, 2.0f);
    }
    const Spot outside = Find(picture, BACKGROUND & 0xFFFFFF), around = Find(direct, BACKGROUND & 0xFFFFFF);
    EXPECT_NEAR(float(around.count), float(outside.count), SIDE * SIDE / 50.0f)
        << "the quad's clear texels let the frame through";

    // Half faded: the picture blends over the frame by half.
    const Spot red = Find(direct, Expand565(QUADRANTS[0]));
    uint8_t modelAlpha = 0;
    ModelImpostorApplyFade(impostor, 128.0f, &modelAlpha);
    list.SetCount(0);
    list.Add(ModelImpostorGetModel(impostor));
    read(list, &picture);
    const uint32_t at50 = picture[uint32_t(red.y + 0.5f) * SIDE + uint32_t(red.x + 0.5f)] & 0xFFFFFF;
    const uint32_t want = Blend(Expand565(QUADRANTS[0]), BACKGROUND & 0xFFFFFF, 128);
    EXPECT_PRED2(Near, want, at50) << std::hex << at50 << " want " << want;
}

}  // namespace
