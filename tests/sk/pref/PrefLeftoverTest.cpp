// The recommendation's inputs handed over by the interface start-up, and a
// local save that fails.
#include <gtest/gtest.h>
#include "PrefTestSupport.h"
#include "sk/pref/Pref.h"

namespace {

class PrefHandOver : public testing::Test {
protected:
    void SetUp() override { PrefTestReset(); }
    void TearDown() override { PrefTestReset(); }
};

int s_writes;
uint32_t FailingWrite(HProfile, const wchar_t*) {
    ++s_writes;
    return 0;
}
uint32_t CountingWrite(HProfile profile, const wchar_t* path) {
    ++s_writes;
    return ProfileSave(profile, path);
}

}  // namespace

// Until the start-up hands the device's answers over, the services decide
// (the product's answer nothing); afterwards the device's and the adapter's
// inputs are used, without asking the services.
TEST_F(PrefHandOver, RecommendationUsesTheInputsTheStartUpHandsOver) {
    PrefGraphicsRecommendation before;
    PrefRecommendGraphics(true, &before);
    EXPECT_EQ(0u, before.postProcess);
    EXPECT_EQ(1u, before.terrainQuality);

    PrefGraphicsInputs device  = {0x808100, 256u << 20, 2, 2};
    PrefGraphicsInputs adapter = {0x100, 16u << 20, 1, 1};
    PrefSetGraphicsInputs(device, adapter);
    g_prefFake.haveGraphics = true;
    g_prefFake.graphics     = {};
    for (bool useDevice : {true, false}) {
        PrefGraphicsRecommendation got, want;
        PrefRecommendGraphics(useDevice, &got);
        PrefRecommendGraphicsFrom(useDevice ? device : adapter, &want);
        EXPECT_EQ(want.extra, got.extra) << useDevice;
        EXPECT_EQ(want.postProcess, got.postProcess) << useDevice;
        EXPECT_EQ(want.reflections, got.reflections) << useDevice;
        EXPECT_EQ(want.shadowQuality, got.shadowQuality) << useDevice;
        EXPECT_EQ(want.terrainQuality, got.terrainQuality) << useDevice;
        EXPECT_EQ(want.textureLod, got.textureLod) << useDevice;
    }
    PrefGraphicsRecommendation withDevice;
    PrefRecommendGraphics(true, &withDevice);
    EXPECT_EQ(1u, withDevice.postProcess);
    EXPECT_EQ(3u, withDevice.terrainQuality);
}

// A write that fails keeps the local preferences dirty: the next flush
// writes them, and once written a flush has nothing to do.
TEST_F(PrefHandOver, FailedLocalSaveStaysDirtyAndIsRetried) {
    s_writes = 0;
    PrefSetLocalWriteProc(FailingWrite);
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 33);
    PrefFlushLocal();
    EXPECT_EQ(1, s_writes);
    PrefFlushLocal();
    EXPECT_EQ(2, s_writes) << "still dirty after the failed write";

    PrefSetLocalWriteProc(CountingWrite);
    PrefFlushLocal();
    EXPECT_EQ(3, s_writes);
    PrefFlushLocal();
    EXPECT_EQ(3, s_writes) << "clean once written";

    PrefSetValue(PREF_VALUE_VOL_MUSIC, 70);
    PrefLoadLocal();
    EXPECT_EQ(33u, PrefGetValue(PREF_VALUE_VOL_MUSIC)) << "the retried write stored the value";
}
