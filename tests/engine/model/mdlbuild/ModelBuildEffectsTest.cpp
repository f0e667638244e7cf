// The effect builders: clouds, cloths, lightning and streaks made from the
// file's records, records with unsound values left out (logged) while the
// model is still built, and the frame pass driving what was made.
#include "tests/engine/model/ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

// The same file id serves each call of Make, so every build overwrites the stream of the build
// before it.
constexpr uint32_t FILE_EFFECTS = 0x5411;

// Overwrites sizeof(T) bytes at a byte offset of the chunk. The type of the value decides how much
// is written, so 1.0f writes four bytes where 1.0 would write eight and spoil the next field. The
// caller must keep at + sizeof(T) inside the chunk.
template <class T>
void Put(std::vector<uint8_t>& chunk, uint32_t at, T value) {
    // A copy rather than a store through a cast pointer, since record offsets need not be aligned
    // for T.
    memcpy(chunk.data() + at, &value, sizeof(T));
}

// Record fields by offset.
namespace cloud {
// Offsets are counted from the start of a cloud record and are added to g->clouds[0]. LIFE is the
// first of two floats, the least and the greatest particle lifetime.
constexpr uint32_t SCALE_TRACK = 12, SCALE = 16, LIFE = 52, ACROSS = 60, DOWN = 64, FIRST = 68, CELLS = 72;
}
namespace emitter {
// Offsets from the start of an emitter record. MASS, too, is the first of two floats, the second
// four bytes on.
constexpr uint32_t SHAPE = 20, PERIOD = 24, MASS = 72;
}

// Tests get their model from Make, which keeps its handle in m_models, and then drive it with
// Frame. The tests look straight into the model object to see which effects were made.
class ModelBuildEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        ModelResetClockForTest();
        // A fixed seed gives every test the same sequence from rand(), whatever ran before it.
        srand(7);
    }
    void TearDown() override {
        // Handles are closed before unused data is destroyed, because data that an open model
        // still uses does not count as unused. Emptying the cache last leaves nothing of this
        // test's file to be found by the next one.
        for (HModel m : m_models) HandleClose(m);
        m_models.clear();
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    // A model of a file with one cloud (one emitter), one lightning system
    // (one source, one target), one streak and one cloth, on a skeleton with
    // one action point; sound values are written first, then `patch` changes
    // the loaded geometry before the build.
    CModel* Make(const std::function<void(ModelGeometryData*)>& patch) {
        // Make runs many times within one test. The patch edits loaded data in place, so the
        // earlier model must go and its data be destroyed before the file is loaded again, or a
        // changed field of the last case would leak into this one.
        for (HModel m : m_models) HandleClose(m);
        m_models.clear();
        ModelDestroyUnusedData();
        FixtureGeometry geometry;
        geometry.clouds = {FixtureCloud{0, 0, 0, {0}}};
        geometry.lightning = true;
        geometry.streakSystems = 1, geometry.streakEmitters = 1;
        geometry.cloth = true;
        FixtureSkeleton skeleton;
        skeleton.actionPoints = 1;
        // Puts a count of one into the action point field of the first transform's flags, to match
        // the single action point declared above.
        skeleton.firstTransformFlags = 1 << MODEL_TRANSFORM_POINTS_SHIFT;
        WriteStream(FILE_EFFECTS, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
        // The build works from the same loaded geometry that this open returns. That is why edits
        // made through g reach ModelCreate below, although it is only given the path.
        ModelGeometryData* g = nullptr;
        ModelSkeletonData* s = nullptr;
        ModelFileOpen(PseudoPath(FILE_EFFECTS).c_str(), &g, &s, nullptr);
        EXPECT_TRUE(g && g->loaded);
        // EXPECT_TRUE records a failure but goes on, and gtest's ASSERT macros cannot be used in a
        // function that returns a value. Callers therefore get null and must assert on it.
        if (!g || !g->loaded) return nullptr;
        std::vector<uint8_t>& c = g->chunk;
        // The geometry holds byte offsets into its chunk, not pointers. The start of the emitters
        // is also the offset of the first one, the only emitter here.
        const uint32_t cl = g->clouds[0], em = g->emitterOffset, li = g->lightnings[0];
        const uint32_t src = g->lightningSources[0], st = g->streakEmitters[0];
        // Every field that a later case spoils starts with an acceptable value, so a record that
        // is left out has exactly one cause.
        Put(c, cl + cloud::SCALE, 1.0f);
        Put(c, cl + cloud::LIFE, 1.0f), Put(c, cl + cloud::LIFE + 4, 2.0f);
        Put(c, em + emitter::PERIOD, 0.01f);
        Put(c, em + emitter::MASS, 1.0f), Put(c, em + emitter::MASS + 4, 1.0f);
        Put(c, li + 8, 0.5f), Put(c, li + 12, 0.5f);  // lifetime
        Put<uint32_t>(c, li + 20, 4);                  // segments
        Put<float>(c, li + 32, 1.0f);                  // half width
        Put(c, src + 8, 0.05f);                        // period
        Put<uint32_t>(c, src + 20, 1);                 // target mask
        Put(c, st + 68, 1.0f), Put(c, st + 72, 0.1f);  // life, period
        // The patch comes last so that it wins over the values above, and before ModelCreate
        // because the builders read the chunk during creation.
        patch(g);
        const float at[3] = {0.0f, 0.0f, 0.0f};
        m_models.push_back(ModelCreate(PseudoPath(FILE_EFFECTS).c_str(), at, MODEL_FLAG_MTLS_READY, nullptr));
        return ModelFromHandle(m_models.back());
    }
    // One frame pass of the given seconds with a list.
    void Frame(float seconds) {
        // The list is thrown away after the pass; tests look only at what the pass did to the
        // model. The newest model is used, so Make must have succeeded first.
        TArray<HGrModel> list;
        ModelPrepareRender(m_models.back(), seconds, &list, 0);
    }
    std::vector<HModel> m_models;
};

// Looks for the text anywhere in a line, so expected messages can be given as fragments.
bool Said(const std::vector<std::wstring>& lines, const wchar_t* text) {
    for (const std::wstring& line : lines)
        if (line.find(text) != std::wstring::npos) return true;
    return false;
}

// Submodels are numbered after the geosets, and a record that is left out takes no number. With
// one geoset the cloud is 1, the lightning 2 and the streak 3, as the refused cloth leaves no gap.
TEST_F(ModelBuildEffectsTest, SoundRecordsAreMadeInSubmodelOrder) {
    LogLines log;
    CModel* m = Make([](ModelGeometryData*) {});
    ASSERT_TRUE(m);
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    const uint32_t G = static_cast<uint32_t>(m->m_geom->geosets.size());
    ASSERT_TRUE(m->m_iClouds[0].cloud);
    EXPECT_EQ(1u, GrCloudGetEmitterCount(m->m_iClouds[0].cloud));
    EXPECT_EQ(G, m->m_iClouds[0].submodel);
    ASSERT_TRUE(m->m_iLightnings[0].lightning);
    EXPECT_EQ(G + 1, m->m_iLightnings[0].submodel) << "the cloth of the fixture is left out";
    ASSERT_TRUE(m->m_streaks[0].streak);
    EXPECT_EQ(G + 2, m->m_streaks[0].submodel);
    EXPECT_EQ(0u, m->m_streakSources[0].emitter);
    EXPECT_EQ(0u, m->m_streakSources[0].colourTrack);
    EXPECT_EQ(1u, m->m_cloudCount);
    // The counts cover only effects that were made, while the arrays keep an entry for each record
    // of the file. So m_iCloths[0] can be read below although the count is 0, and its cloth is
    // null.
    EXPECT_EQ(0u, m->m_clothCount);
    EXPECT_EQ(1u, m->m_lightningCount);
    EXPECT_EQ(1u, m->m_streakCount);
    // The fixture's cloth has no texture set: left out, with one line.
    EXPECT_FALSE(m->m_iCloths[0].cloth);
    EXPECT_TRUE(Said(log.Read(), L"cloth 0 left out: a texture set count outside 1..4"));
}

// Each case changes one record and states which of the three effects must survive. Values that are
// merely unknown, such as shape code 9 or colour track 99, keep their record; values that cannot
// be used drop it alone.
TEST_F(ModelBuildEffectsTest, UnsoundValuesLeaveTheirRecordOutAndLogIt) {
    const struct {
        const char* name;
        std::function<void(ModelGeometryData*)> patch;
        // A fragment of the expected log line, or null where nothing is left out and the log is
        // not searched.
        const wchar_t* said;
        bool cloudMade, lightningMade, streakMade;
    } cases[] = {
        {"cloud lifetime 0", [](ModelGeometryData* g) { Put(g->chunk, g->clouds[0] + cloud::LIFE, 0.0f); },
         L"cloud 0 left out: a particle lifetime", false, true, true},
        {"cloud scale -1", [](ModelGeometryData* g) { Put(g->chunk, g->clouds[0] + cloud::SCALE, -1.0f); },
         L"cloud 0 left out: a negative scale", false, true, true},
        {"emitter period 0", [](ModelGeometryData* g) { Put(g->chunk, g->emitterOffset + emitter::PERIOD, 0.0f); },
         L"cloud 0 left out: an emitter period", false, true, true},
        {"emitter mass 0", [](ModelGeometryData* g) { Put(g->chunk, g->emitterOffset + emitter::MASS, 0.0f); },
         L"cloud 0 left out: a particle mass", false, true, true},
        {"cells down without cells across",
         [](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->clouds[0] + cloud::DOWN, 2); },
         L"cloud 0 left out: flip-book values", false, true, true},
        {"a whole flip-book",
         [](ModelGeometryData* g) {
             // Writes 2 across, 2 down, first cell 1 and 4 cells, a full set that agrees with its
             // 2 x 2 sheet. The case before sets only the cells down and is refused.
             for (uint32_t at : {cloud::ACROSS, cloud::DOWN, cloud::FIRST, cloud::CELLS})
                 Put<uint32_t>(g->chunk, g->clouds[0] + at, at == cloud::CELLS ? 4 : at == cloud::FIRST ? 1 : 2);
         },
         nullptr, true, true, true},
        {"emitter shape code 9", [](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->emitterOffset + emitter::SHAPE, 9); },
         nullptr, true, true, true},
        {"lightning segments 0", [](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->lightnings[0] + 20, 0); },
         L"lightning 0 left out: no segments", true, false, true},
        // A bolt of 2^31 segments would ask for 16 GB of points.
        {"lightning segments past a bolt's vertices",
         [](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->lightnings[0] + 20, 0x80000000u); },
         L"lightning 0 left out: more segments than a bolt can draw", true, false, true},
        {"lightning source period 0", [](ModelGeometryData* g) { Put(g->chunk, g->lightningSources[0] + 8, 0.0f); },
         L"lightning 0 left out: a source period", true, false, true},
        {"lightning source shape 5",
         [](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->lightningSources[0] + 4, 5); }, nullptr, true, true,
         true},
        {"streak life 0", [](ModelGeometryData* g) { Put(g->chunk, g->streakEmitters[0] + 68, 0.0f); },
         L"streak 0 left out: a source life time", true, true, false},
        {"streak period -1", [](ModelGeometryData* g) { Put(g->chunk, g->streakEmitters[0] + 72, -1.0f); },
         L"streak 0 left out: a source period", true, true, false},
        // Drops every 1e-9 s that live 1 s: a ring of 10^9 drops.
        {"streak period tiny beside its life",
         [](ModelGeometryData* g) { Put(g->chunk, g->streakEmitters[0] + 72, 1e-9f); },
         L"streak 0 left out: more drops in its life than a streak can hold", true, true, false},
        {"unknown colour track", [](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->streakEmitters[0] + 80, 99); },
         nullptr, true, true, true},
    };
    // The log is opened anew in each round, so a line from an earlier case cannot satisfy the
    // search of a later one.
    for (const auto& c : cases) {
        LogLines log;
        CModel* m = Make(c.patch);
        ASSERT_TRUE(m) << c.name;
        EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID) << c.name;
        // All three effects are compared in every case, which shows that dropping one record does
        // not take its neighbours with it.
        EXPECT_EQ(c.cloudMade, m->m_iClouds[0].cloud != nullptr) << c.name;
        EXPECT_EQ(c.lightningMade, m->m_iLightnings[0].lightning != nullptr) << c.name;
        EXPECT_EQ(c.streakMade, m->m_streaks[0].streak != nullptr) << c.name;
        // This holds for the unknown colour track too: 99 falls back to 0 instead of being kept as
        // an index.
        EXPECT_EQ(0u, m->m_streakSources[0].colourTrack) << c.name;
        if (c.said) {
            EXPECT_TRUE(Said(log.Read(), c.said)) << c.name;
        }
        // The pass runs over whatever was made.
        Frame(0.1f);
        // The second pass meets effects that have already been through one update, and entries
        // that are still null.
        Frame(0.1f);
    }
}

// A scale track that does not exist is only reported. This differs from a negative scale, which
// costs the model its cloud.
TEST_F(ModelBuildEffectsTest, AnUnknownScaleAnimationIsLoggedAndTheCloudKept) {
    LogLines log;
    CModel* m = Make([](ModelGeometryData* g) { Put<uint32_t>(g->chunk, g->clouds[0] + cloud::SCALE_TRACK, 77); });
    ASSERT_TRUE(m && m->m_iClouds[0].cloud);
    EXPECT_TRUE(Said(log.Read(), L"missing cloud scale anim"));
}

// Time is gathered in units of 10 microseconds, so 0.003 s adds 300 and the threshold of 5 ms is
// 500. The first frame stays below it; the second reaches 600, updates once and sets the sum to 0
// rather than carrying 100 over.
TEST_F(ModelBuildEffectsTest, CloudsGatherFiveMillisecondsBeforeUpdating) {
    CModel* m = Make([](ModelGeometryData*) {});
    ASSERT_TRUE(m && m->m_iClouds[0].cloud);
    HGrCloud cloud = m->m_iClouds[0].cloud;
    Frame(0.003f);
    EXPECT_EQ(0u, GrCloudIsUpdated(cloud)) << "300 units gathered";
    EXPECT_EQ(300, m->m_cloudTime);
    Frame(0.003f);
    EXPECT_EQ(1u, GrCloudIsUpdated(cloud)) << "600 units: one update";
    EXPECT_EQ(0, m->m_cloudTime);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_CLOUDS_ALIVE);
    // A tenth of a second of births at a period of 0.01 s.
    for (int i = 0; i < 10; ++i) Frame(0.01f);
    EXPECT_GT(GrCloudGetParticleCount(cloud), 0u);
    // Stopping: the longest life left is below the particles' greatest lifetime.
    const float left = ModelStopEmitters(m_models.back(), 1);
    // Make gives particles lifetimes from 1 to 2 seconds, so the time left must lie above 0 and
    // not beyond 2. The emitters are gone at once, while the cloud stays to let its particles
    // finish.
    EXPECT_GT(left, 0.0f);
    EXPECT_LE(left, 2.0f);
    EXPECT_EQ(0u, GrCloudGetEmitterCount(cloud));
}

// The source has a period of 0.05 s and the loop allows up to 20 frames of that length, one second
// in all. It ends at the first bolt seen, since a bolt lives only 0.5 s and a later count could
// miss it.
TEST_F(ModelBuildEffectsTest, LightningFiresFromItsActionPoint) {
    CModel* m = Make([](ModelGeometryData*) {});
    ASSERT_TRUE(m && m->m_iLightnings[0].lightning);
    HGrLightning l = m->m_iLightnings[0].lightning;
    uint32_t bolts = 0;
    for (int i = 0; i < 20 && !bolts; ++i) {
        Frame(0.05f);
        bolts = GrLightningGetBoltCount(l);
    }
    EXPECT_GT(bolts, 0u);
}

}  // namespace
