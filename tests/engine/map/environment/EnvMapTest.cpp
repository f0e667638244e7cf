// The environment through the map interface: the fixture map's Environment
// chunk, the blend following the camera's focus, the fade of a tagged
// record, and the defaults of a map without the chunk.
#include "engine/map/Map.h"
#include "engine/map/environment/Env.h"
#include "../MapTestSupport.h"

#include <gtest/gtest.h>

using namespace maptest;

namespace {

EnvLightGroup Light(uint32_t type) {
    EnvLightGroup group;
    MapGetLight(type, &group);
    return group;
}

void LookAt(float x, float y) {
    MathVec3 forward;
    MapSetCamera(0.05f, {x - 300, y, -600}, {x, y, 0}, {0, 0, -1}, &forward);
}

TEST(EnvMap, TheCameraFocusBlendsTheFixtureRegions) {
    const uint32_t id = 0x5E01;
    std::vector<uint8_t> bytes = Fixture("client-env.map");
    WriteStream(id, 0, bytes);
    WriteStream(id, 1, bytes);
    {
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        EXPECT_EQ(L"", log.Joined());
    }
    struct Case {
        float   x, y;
        uint8_t sunR;  // byte 2 of the sun colour
    } cases[] = {
        {0, 0, 255},       // the global day
        {-1536, 0, 255},   // the west circle's centre: its light (R 255)
        {-1536, 700, 255},
        {1536, 0, 255},    // the tagged east circle is left out
    };
    for (const Case& c : cases) {
        LookAt(c.x, c.y);
        EXPECT_EQ(Light(0).light.sunColour[2], c.sunR) << c.x << "," << c.y;
    }
    LookAt(-1536, 0);
    EXPECT_EQ(Light(0).light.sunColour[0], 90);
    EXPECT_NEAR(Light(0).light.sunIntensity, 179 / 256.0f, 1e-6f);
    LookAt(-1536, 650);  // half-way up the west circle's ramp
    float halfway = Light(0).light.sunIntensity;
    EXPECT_GT(halfway, 179 / 256.0f);
    EXPECT_LT(halfway, 230 / 256.0f);
    EXPECT_EQ(Light(1).light.sunColour[0], 170);  // the global record

    // The tagged circle's parameters replace the global record's at once.
    MapEnvFade(99, 7, 2.0f);
    LookAt(0, 0);
    EXPECT_EQ(Light(0).light.sunColour[0], 120);
    EXPECT_EQ(Light(1).light.sunColour[0], 120);
    {
        LogCapture fadeLog;
        MapEnvFade(99, 8, 0);
        EXPECT_EQ(L"EnvFade() could not find tagged environment 8\n", fadeLog.Joined());
    }
    MapSelectLightZone(1);
    MapSelectLightZone(0);
    MapDestroy();
}

TEST(EnvMap, AMapWithoutTheChunkHasTheBuiltInDay) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    LookAt(0, 0);
    EnvLightGroup group = Light(0);
    EXPECT_EQ(group.light.sunColour[0], 0x80);
    EXPECT_EQ(group.light.ambientColour[0], 0xFF);
    EXPECT_FLOAT_EQ(group.light.ambientIntensity, 0.7f);
    EXPECT_FLOAT_EQ(group.sunAngle, 3.14159265f / 4);
    MapDestroy();
}

}  // namespace
