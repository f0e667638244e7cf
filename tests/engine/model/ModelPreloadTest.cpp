// The model preload queue: trimming, entries still reading and files ready at
// once.
#include "ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelPreload.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

// Each file in these tests gets these same bytes, so the pseudo path is the only thing that tells
// two entries apart in the data cache.
std::vector<uint8_t> ModelBytes() {
    return FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                             {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(FixtureGeometry{})},
                             {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(FixtureSkeleton{})}});
}

// Holders of a file's geometry: the preloaded model while its entry lives.
uint32_t GeometryHolders(uint32_t fileId) {
    // A file whose geometry is not in the cache counts as 0 holders, the same as one that is
    // cached but unused, so 0 proves only that no model holds it.
    ModelFileData* g = ModelDataCacheFind(ModelFileData::KIND_GEOMETRY, PseudoPath(fileId).c_str());
    return g ? g->instanceCount : 0;
}

class ModelPreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        // Retention lets file data outlive the model that loaded it, which is why a trimmed file
        // can still answer ready at once.
        ModelSetDataRetain(1);
    }
    void TearDown() override {
        // The shutdown has to come before the two counts, which check that it leaves neither queue
        // entries nor live models. Retention goes off and the cache is cleared last, so the next
        // test starts without data from this one.
        ModelShutdown();
        EXPECT_EQ(0u, ModelPreloadGetCount());
        EXPECT_EQ(0u, ModelGetLiveCount());
        ModelSetDataRetain(0);
        ModelDataCacheClear();
    }
    // Files first .. first + n - 1, written and then preloaded in order.
    std::vector<bool> PreloadNew(uint32_t first, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) WriteStream(first + i, MODEL_STREAM_RUNTIME, ModelBytes());
        EXPECT_TRUE(grfix::FileOpsDone());
        std::vector<bool> ready;
        for (uint32_t i = 0; i < n; ++i) ready.push_back(ModelPreload(PseudoPath(first + i).c_str()));
        return ready;
    }
};

TEST_F(ModelPreloadTest, ReadyFilesBeyondThirtyTwoAreTrimmedLeastRecentFirst) {
    const uint32_t first = 0x6100;
    PreloadNew(first, 40);
    // Adding never trims: all 40 entries stand until ModelPreloadUpdate runs.
    EXPECT_EQ(40u, ModelPreloadGetCount());
    ASSERT_TRUE(grfix::FileOpsDone());
    ModelPreload(PseudoPath(first).c_str());  // asked again: now the most recent
    ModelPreloadUpdate();
    EXPECT_EQ(32u, ModelPreloadGetCount());
    EXPECT_EQ(32u, ModelGetLiveCount());
    EXPECT_EQ(1u, GeometryHolders(first));
    // Asking again moved the first file behind first + 39, so the 40 - 32 = 8 entries to go are
    // first + 1 to first + 8, and first + 9 is the oldest one left.
    for (uint32_t i = 1; i <= 8; ++i) EXPECT_EQ(0u, GeometryHolders(first + i)) << i;
    EXPECT_EQ(1u, GeometryHolders(first + 9));
    // A made model answers ready; a trimmed one is still cached.
    EXPECT_TRUE(ModelPreload(PseudoPath(first + 39).c_str()));
    // The answer comes from cached data and adds no entry, so the count stays at 32.
    EXPECT_TRUE(ModelPreload(PseudoPath(first + 1).c_str()));
    EXPECT_EQ(32u, ModelPreloadGetCount());
}

TEST_F(ModelPreloadTest, EntriesStillReadingAreKeptAndCompleteLater) {
    const uint32_t first = 0x6200;
    for (uint32_t i = 0; i < 34; ++i) WriteStream(first + i, MODEL_STREAM_RUNTIME, ModelBytes());
    ASSERT_TRUE(grfix::FileOpsDone());
    {
        // While this object lives no read completes, so each preload answers false, no model is
        // made, and the update keeps 34 entries although the limit for ready ones is 32.
        grfix::HeldFileOps hold;
        for (uint32_t i = 0; i < 34; ++i) EXPECT_FALSE(ModelPreload(PseudoPath(first + i).c_str())) << i;
        ModelPreloadUpdate();
        EXPECT_EQ(34u, ModelPreloadGetCount());
        EXPECT_EQ(0u, ModelGetLiveCount());
    }
    ASSERT_TRUE(grfix::FileOpsDone());
    EXPECT_TRUE(ModelPreload(PseudoPath(first + 33).c_str()));  // its own step completes it
    // The update completes the other reads and then trims 34 - 32 = 2 entries, the oldest first,
    // so the first file loses its holder and the last keeps it.
    ModelPreloadUpdate();
    EXPECT_EQ(32u, ModelPreloadGetCount());
    EXPECT_EQ(0u, GeometryHolders(first));
    EXPECT_EQ(1u, GeometryHolders(first + 33));
}

TEST_F(ModelPreloadTest, ReadyAtOnceWithoutAnEntry) {
    const uint32_t cached = 0x6301, missing = 0x6302;
    WriteStream(cached, MODEL_STREAM_RUNTIME, ModelBytes());
    ASSERT_TRUE(grfix::FileOpsDone());
    const float origin[3] = {0, 0, 0};
    // This model keeps the file's data loaded and is the one live model counted below; the
    // preloads add none.
    HModel held = ModelCreateBasic(PseudoPath(cached).c_str(), origin);
    EXPECT_TRUE(ModelPreload(L"models\\plain.mdl"));
    EXPECT_TRUE(ModelPreload(PseudoPath(cached).c_str()));
    // A file that was never written also answers true: ready means that there is nothing to wait
    // for, not that the file exists.
    EXPECT_TRUE(ModelPreload(PseudoPath(missing).c_str()));
    EXPECT_EQ(0u, ModelPreloadGetCount());
    EXPECT_EQ(1u, ModelGetLiveCount());
    HandleClose(held);
}

}  // namespace
