// The development archive's gadget and drop models as the agent view finds
// their sequences: the gadget's idle, action and launch, each once, with
// trigger key 1 half way into the action and a quarter into the launch;
// the drop animation's sequence of kind 0 lasting a second.
#include "GrGeoTestSupport.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/map/MapDevArchive.h"
#include "TestWait.h"

#include "base/rtl/Time.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelObject.h"

#include <vector>

namespace {

constexpr uint32_t GADGET = 2990101, ITEM = 2990102, DROP = 84584,
                   TEXTURES[] = { 2990004, 2990005, 2990041, 2990042 };
// Character effect ghosts (a gesture's, the last level's, a spark, the
// energy ghost) and the first aura.
constexpr uint32_t GHOSTS[] = { 330140, 330161, 330162, 330168 }, AURA = 80561;
// A dancer, with its dance.
constexpr uint32_t DANCER = 330170, DANCE = 0x43394f1d;

class GadgetModel : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        static bool clockSet;
        if (!clockSet) {
            TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
            clockSet = true;
        }
        HArchive dev = maptest::OpenDevArchiveCopy("GadgetModel");
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        for (uint32_t texture : TEXTURES)
            grfix::WriteStream(texture, 0, maptest::DevStream(dev, texture, 0));
        for (uint32_t file : { GADGET, ITEM, DROP, GHOSTS[0], GHOSTS[1], GHOSTS[2], GHOSTS[3], AURA, DANCER })
            grfix::WriteStream(file, MODEL_STREAM_RUNTIME, maptest::DevStream(dev, file, MODEL_STREAM_RUNTIME));
        HandleClose(dev);
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(64, 64);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
    }
    void TearDown() override { HandleCloseSafe(device); }
    HModel Load(uint32_t file) {
        const float at[3] = { 0, 0, 0 };
        HModel model = ModelCreate(grfix::PseudoPath(file).c_str(), at, 0, nullptr);
        EXPECT_TRUE(model) << file;
        EXPECT_TRUE(TestWaitFor([&] {
            TArray<uint32_t> ids;
            ModelGetSequenceIds(model, &ids);
            return ids.Count() > 0;
        })) << file << " loads";
        return model;
    }
    // The trigger times of key 1 in the one sequence of a kind.
    std::vector<float> KeyOne(HModel model, uint32_t kind, uint32_t* index) {
        uint32_t count = 0, start = 0;
        ModelGetSequenceRange(model, kind, &count, &start);
        EXPECT_EQ(1u, count) << std::hex << kind;
        *index = start;
        std::vector<float> times;
        uint32_t keys = 0;
        const ModelLoadedKey* k = ModelGetSequenceKeys(model, start, &keys);
        for (uint32_t i = 0; k && i < keys; ++i)
            if (k[i].value == 1)
                times.push_back(k[i].seconds);
        return times;
    }
    HGrDevice device = nullptr;
};

TEST_F(GadgetModel, TheGadgetsSequencesAndTriggersAreFound) {
    HModel   gadget = Load(GADGET);
    uint32_t index;
    EXPECT_TRUE(KeyOne(gadget, 0x36f05e31, &index).empty()) << "the idle";
    ASSERT_EQ(std::vector<float>{ 0.5f }, KeyOne(gadget, 0x35e6ae29, &index)) << "the action";
    ASSERT_EQ(std::vector<float>{ 0.25f }, KeyOne(gadget, 0x6ebf21c4, &index)) << "the launch";
    HModel drop = Load(DROP);
    KeyOne(drop, 0, &index);
    ModelSequenceInfo info = {};
    ModelQuerySequence(drop, index, &info);
    EXPECT_FLOAT_EQ(1.0f, info.seconds);
    HModel item = Load(ITEM);
    for (HModel m : { gadget, drop, item })
        HandleClose(m);
}

// Each ghost lives as long as its one sequence of kind 0: half a second.
TEST_F(GadgetModel, TheCharacterGhostsLiveHalfASecondTheDancerDancesAndTheAuraLoads) {
    for (uint32_t file : GHOSTS) {
        HModel   ghost = Load(file);
        uint32_t count = 0, start = 0;
        ModelGetSequenceRange(ghost, 0, &count, &start);
        ASSERT_EQ(1u, count) << file;
        ModelSequenceInfo info = {};
        ModelQuerySequence(ghost, start, &info);
        EXPECT_FLOAT_EQ(0.5f, info.seconds) << file;
        HandleClose(ghost);
    }
    HModel   dancer = Load(DANCER);
    uint32_t count = 0, start = 0;
    ModelGetSequenceRange(dancer, DANCE, &count, &start);
    EXPECT_EQ(1u, count) << "the dance";
    HandleClose(dancer);
    const float at[3] = { 0, 0, 0 };
    HModel aura = ModelCreate(grfix::PseudoPath(AURA).c_str(), at, 0, nullptr);
    ASSERT_TRUE(aura);
    HandleClose(aura);
}

}  // namespace
