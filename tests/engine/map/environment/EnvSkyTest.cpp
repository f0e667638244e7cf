// The sky on the recording device: with programs (capability bits
// 0x808000) an upper dome for the second cloud layers, scaled inside the
// main one and drawn only while a layer names one, and the sky's material
// constants on the domes; without them the main dome alone.
#include "engine/map/environment/EnvPrivate.h"
#include "engine/gr/grmodel/GrModel.h"
#include "GrTestDdi.h"
#include "../MapTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace maptest;

namespace {

const float kRect[4] = {0, 0, 6144, 6144};

class EnvSkyTest : public InteractiveTest {
protected:
    void Open(uint32_t caps) {
        m_ddi.caps = caps;
        m_device = GrDeviceCreate(0, 0, nullptr);
        GrDeviceSetDefault(m_device);
        // The stand-in keeps no metrics: the capability word is the mode's.
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_CAPS, caps);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceFlush(m_device);
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        m_env = EnvCreate(kRect);
    }
    void TearDown() override {
        EnvDestroy(m_env);
        GrDeviceSetDefault(nullptr);
        HandleCloseSafe(m_device);
        InteractiveTest::TearDown();
    }
    // The global record's sky: its dome scale, haze distance and second
    // cloud texture (or none).
    void Sky(float domeScale, float hazeDistance, const wchar_t* upper) {
        ::EnvSky& sky = m_env->global.params.sky;
        sky.domeScale = domeScale;
        sky.hazeDistance = hazeDistance;
        sky.hazeOffset = 0.25f;
        EnvNameRelease(sky.textures[2]);
        sky.textures[2] = upper ? EnvNameIntern(upper) : nullptr;
        SkyRefresh(m_env);
    }
    std::vector<HGrModel> Frame() {
        EnvUpdate(m_env, nullptr, 0.5f, {3000, 3000, 0}, {0, 1, 0});
        TArray<HGrModel> models;
        EnvRender(m_env, {3000, 3000, -300}, &models);
        return std::vector<HGrModel>(models.begin(), models.end());
    }
    // The value of a named constant on the model's submodel 0, or none.
    bool Constant(HGrModel model, const char* name, float out[4]) {
        const GrRenderItem* item = IGrModelGetSubmodelItem(IGrModelFromHandle(model), 0);
        uint32_t            id = GrMatConstGetId(name);
        for (uint32_t i = 0; i < item->matConstCount; ++i)
            if (item->matConsts[i].id == id) {
                memcpy(out, item->matConsts[i].value, 4 * sizeof(float));
                return true;
            }
        return false;
    }
    GrTestDdi    m_ddi;
    HGrDevice    m_device = nullptr;
    Environment* m_env = nullptr;
};

TEST_F(EnvSkyTest, ProgramsGiveAnUpperDomeScaledInsideTheMainOneWhileALayerNamesIt) {
    Open(ENV_SKY_SHADER_CAPS);
    ASSERT_EQ(ENV_SKY_SHADER_CAPS, GrDeviceGetMetric(m_device, GR_METRIC_CAPS) & ENV_SKY_SHADER_CAPS);
    Sky(0.5f, 0, L"upper.dds");
    std::vector<HGrModel> models = Frame();
    const EnvSkyState& sky = m_env->sky;
    ASSERT_TRUE(sky.useShaders);
    EXPECT_EQ(0u, sky.drawnByPrograms) << "the layers where the device draws images";
    ASSERT_NE(nullptr, sky.upperDome);
    EXPECT_EQ((std::vector<HGrModel>{sky.dome, sky.upperDome}), models);
    EXPECT_FLOAT_EQ(0.75f, IGrModelGetTransform(IGrModelFromHandle(sky.upperDome), 0)->m[0][0])
        << "0.5 x min(dome scale, 0.95) + 0.5";
    float haze[4];
    ASSERT_TRUE(Constant(sky.dome, "skyHazeScale", haze));
    EXPECT_EQ(1e8f, haze[0]) << "haze distance 0";
    EXPECT_EQ(-0.25f, haze[1]);
    float scroll[4];
    EXPECT_TRUE(Constant(sky.dome, "skyCloudScroll1", scroll));
    EXPECT_TRUE(Constant(sky.upperDome, "skyCloudScroll2", scroll));

    Sky(2.0f, 100, L"upper.dds");
    models = Frame();
    EXPECT_FLOAT_EQ(0.975f, IGrModelGetTransform(IGrModelFromHandle(sky.upperDome), 0)->m[0][0]) << "capped at 0.95";
    ASSERT_TRUE(Constant(sky.dome, "skyHazeScale", haze));
    EXPECT_FLOAT_EQ(1e-4f, haze[0]);

    Sky(0.5f, 100, nullptr);
    models = Frame();
    EXPECT_EQ((std::vector<HGrModel>{sky.dome}), models) << "no layer names a second cloud texture";
}

// Where the device draws materials by their programs (0x200) both domes take
// the sky's own: the main dome's over the ramp and the first clouds, the
// upper one's over the second clouds.
TEST_F(EnvSkyTest, ADeviceThatDrawsProgramsGivesBothDomesTheSkysOwn) {
    Open(ENV_SKY_SHADER_CAPS | 0x200);
    Sky(0.5f, 0, L"upper.dds");
    std::vector<HGrModel> models = Frame();
    const EnvSkyState& sky = m_env->sky;
    EXPECT_EQ(1u, sky.drawnByPrograms);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, sky.programs[i]) << i;
    EXPECT_NE(nullptr, sky.vertexPrograms[0]);
    EXPECT_NE(nullptr, sky.vertexPrograms[1]);
    EXPECT_EQ((std::vector<HGrModel>{sky.dome, sky.upperDome}), models);
}

TEST_F(EnvSkyTest, WithoutProgramsTheMainDomeDrawsAlone) {
    Open(0);
    Sky(0.5f, 0, L"upper.dds");
    std::vector<HGrModel> models = Frame();
    EXPECT_FALSE(m_env->sky.useShaders);
    EXPECT_EQ(nullptr, m_env->sky.upperDome);
    EXPECT_EQ((std::vector<HGrModel>{m_env->sky.dome}), models);
    float haze[4];
    EXPECT_FALSE(Constant(m_env->sky.dome, "skyHazeScale", haze));
}

// A cloud layer's pass: the texture times the disc's vertex colour (its
// fade to the rim), then times the model's colour (the layer's alpha),
// blended over the frame by that alpha.
TEST_F(EnvSkyTest, ACloudLayerMultipliesItsTextureByTheDiscsRimFadeAndItsAlpha) {
    Open(0);
    TestArchive();  // the texture is an archive file, missing: it shows transparent
    EnvRecord& global = m_env->global;
    global.flags |= ENV_CLOUDS;
    EnvNameRelease(global.params.clouds.texture);
    global.params.clouds.texture = EnvNameIntern(Pseudo(0x7E01).c_str());
    global.params.clouds.opacity = 0.5f;
    global.params.clouds.altitude = 1600;
    EnvCloudRefresh(m_env);
    Frame();
    HGrModel model = m_env->clouds.models[0];
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(0u, m_env->clouds.usesAlpha[0]) << "no terrain: no alpha texture";
    uint32_t shaderId = IGrModelGetSubmodelItem(IGrModelFromHandle(model), 0)->shaderId;
    std::vector<uint32_t> counts = {4};
    std::vector<DdiStage> stages(5);
    uint32_t ddiFlags = 0, last = 0;
    ASSERT_NE(0u, g_grDdiCallbacks.materialGetPass(shaderId, 0, counts.data(), stages.data(), &ddiFlags, &last));
    ASSERT_EQ(3u, counts[0]) << "two stages and the terminator";
    EXPECT_EQ(0xC03u, stages[0].args) << "texture by vertex colour and alpha";
    EXPECT_EQ(13u, stages[0].colorOp);
    EXPECT_EQ(13u, stages[0].alphaOp);
    EXPECT_EQ(0x0Cu, stages[1].args) << "by the model's colour and alpha";
    EXPECT_EQ(13u, stages[1].alphaOp);
    EXPECT_EQ(7u, stages[2].colorOp) << "blended over the frame by its alpha";
}

}  // namespace
