// A swing's streak on the real device (wine's Direct3D 9 on Mesa): an edge
// sweeping sideways for 0.05 s leaves a red ribbon over the blue frame, which
// fades in a tenth of a second once the sweep is over and then is gone (its
// model draws at the world's origin: a new model's transform is all zero).
#include "AvDeviceClock.h"
#include "GrGeoTestSupport.h"
#include "GrTestFiles.h"
#include "base/rtl/Prop.h"
#include "sk/agentview/AvModel.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvStreak.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t BLUE = 0xff000080;
// The class of a plain swing: 128 segments, a fade of 0.1 s.
constexpr uint32_t SWING = 1;

// The swept edge: from z -10 to 10 at x 0, at the y the test moves it to.
float        s_edgeY = 0.0f;
AvModelProcs s_procs;

class AvStreakDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        AvDeviceSetClockOnce();
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        s_procs = AvModel();
        s_procs.getLinkPoints = [](HModel, uint32_t, TArray<MathVec3>* points) {
            points->Add({ 0, s_edgeY, -10 });
            points->Add({ 0, s_edgeY, 10 });
        };
        s_procs.duplicate = [](HModel model) { return model; };
        s_procs.close = [](HModel) {};
        AvModelSetProcs(&s_procs);
    }
    void TearDown() override {
        AvStreakShutdown();
        AvModelSetProcs(nullptr);
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // One frame of the streaks seen from 60 units behind the edge (at -x);
    // the number of the ribbon's reddish pixels and the reddest one's red.
    void Frame(float seconds, uint32_t* count, uint32_t* reddest) {
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { -60, 0, 0 }, { 0, 0, 0 }, { 0, 0, -1 });
        TArray<HGrModel> models;
        AvStreakUpdate(seconds, &models);
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, BLUE);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        std::vector<uint32_t> pixels(SIDE * SIDE, 0xdeadbeef);
        const uint32_t        size[2] = { SIDE, SIDE };
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
        *count = *reddest = 0;
        for (uint32_t p : pixels) {
            uint32_t r = (p >> 16) & 0xff;
            *count += r > 8;
            *reddest = r > *reddest ? r : *reddest;
        }
    }
    HGrDevice device = nullptr;
};

}  // namespace

TEST_F(AvStreakDevice, ASweptEdgeLeavesARibbonThatFadesInATenthOfASecond) {
    s_edgeY = -15.0f;
    HModel source = (HModel)(uintptr_t)0x40;
    ASSERT_EQ(nullptr, AvStreakCreate(SWING, source, 0.05f, STREAK_FLAG_DETACHED)) << "it lives by itself";
    uint32_t count = 0, red = 0;
    for (int i = 1; i <= 5; ++i) {
        s_edgeY = -15.0f + 6.0f * (float)i;
        Frame(0.01f, &count, &red);
    }
    ASSERT_GT(count, 200u) << "the ribbon over the sweep";
    uint32_t fullCount = count, fullRed = red;
    Frame(0.05f, &count, &red);
    EXPECT_GT(count, 0u) << "half faded, still there";
    EXPECT_LT(red, fullRed) << "fainter";
    EXPECT_LE(count, fullCount);
    Frame(0.06f, &count, &red);
    EXPECT_EQ(0u, count) << "gone a tenth of a second after the sweep";
    TArray<HGrModel> models;
    EXPECT_FALSE(AvStreakUpdate(0.1f, &models)) << "and off the list";
}
