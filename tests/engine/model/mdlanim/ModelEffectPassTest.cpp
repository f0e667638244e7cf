// The key-track steps of the frame pass: switch tracks and their actions,
// submodel colours from colour tracks, animated material constants and
// animated lights.
#include "tests/engine/model/ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/gr/grmodel/GrModelInt.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_TRACKS = 0x5412, FILE_MATERIAL = 0x5413;

template <class T>
void Put(std::vector<uint8_t>& chunk, uint32_t at, T value) {
    // The chunk is raw bytes and the offsets need not suit T's alignment, so the value is copied
    // and not assigned through a cast pointer. Nothing is bounds checked: at + sizeof(T) must lie
    // within the chunk.
    memcpy(chunk.data() + at, &value, sizeof(T));
}

// Make writes a file, loads it, patches the loaded data in place and only then creates the model,
// which is built from that patched data. Frame then runs one pass over it. Times in the tests are
// seconds, while keys are in units of 1/100000 second: 0.015 s is 1500 units.
class ModelEffectPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        // The model clock is shared between tests, so it has to start from zero for the exact
        // colours expected after ModelAdvanceFrame.
        ModelResetClockForTest();
    }
    void TearDown() override {
        Close();
        ModelDataCacheClear();
    }
    void Close() {
        // Make calls this first and TearDown calls it again, so the handle is set to null once
        // closed and a second call closes nothing.
        if (m_model) HandleClose(m_model);
        m_model = nullptr;
        // Each Make reuses the same file ids. Without this step the next model could be built from
        // the data patched for the previous case.
        ModelDestroyUnusedData();
    }
    // A model of an animated skeleton (sequence 0..100000) and one geoset;
    // `describe` shapes the file, `patch` the loaded data before the build.
    CModel* Make(const std::function<void(FixtureGeometry*, FixtureSkeleton*)>& describe,
                 const std::function<void(ModelGeometryData*, ModelSkeletonData*)>& patch) {
        Close();
        FixtureGeometry geometry;
        FixtureSkeleton skeleton;
        skeleton.flags = MODEL_SKELETON_FLAG_ANIMATED;
        describe(&geometry, &skeleton);
        WriteStream(FILE_MATERIAL, 0, FixtureOneLayerImage());
        WriteStream(FILE_TRACKS, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                      {MODEL_CHUNK_MATERIAL_FILES, FixtureStringList({PseudoPath(FILE_MATERIAL)})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
        ModelGeometryData* g = nullptr;
        ModelSkeletonData* s = nullptr;
        ModelFileOpen(PseudoPath(FILE_TRACKS).c_str(), &g, &s, nullptr);
        EXPECT_TRUE(g && g->loaded && s && s->loaded);
        // The EXPECT above records a failure but does not return, so this check keeps patch from
        // being called with null or unloaded data. Callers test the null result with ASSERT_TRUE.
        if (!g || !g->loaded || !s || !s->loaded) return nullptr;
        // The patch must come after the load, which fills the chunks and offsets it edits, and
        // before ModelCreate, which reads them.
        patch(g, s);
        const float at[3] = {0.0f, 0.0f, 0.0f};
        m_model = ModelCreate(PseudoPath(FILE_TRACKS).c_str(), at, MODEL_FLAG_MTLS_READY, nullptr);
        CModel* m = ModelFromHandle(m_model);
        EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
        return m;
    }
    void Frame(float seconds) {
        // The list only receives what the pass wants drawn; the tests look at the state left on
        // the model instead.
        TArray<HGrModel> list;
        ModelPrepareRender(m_model, seconds, &list, 0);
    }
    static GrSubmodel& Submodel(CModel* m, uint32_t i) { return IGrModelFromHandle(m->m_grModel)->Submodel(i); }

    HModel m_model = nullptr;
};

// One switch track (keys at 0, 1000 and 2000 units unless none) whose
// action hides and shows geoset 0; the channel's time after each frame.
TEST_F(ModelEffectPassTest, SwitchTracksShowAndHideOnTheirKeys) {
    struct Case {
        const char* name;
        uint32_t bit, off;
        bool keys;
        uint32_t visible[3];  // after frames reaching 0, 1500 and 2500 units
    };
    const Case cases[] = {
        {"keys: off, on, off", 3, 0, true, {0, 1, 0}},
        {"off value 1: on, off, on", 3, 1, true, {1, 0, 1}},
        {"no keys: off for good", 3, 0, false, {0, 0, 0}},
        {"no keys, off value 1: off for good too", 3, 1, false, {0, 0, 0}},
        {"its own bit: off for good once off", 0, 0, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModel* m = Make(
            [](FixtureGeometry* g, FixtureSkeleton* s) {
                s->visTrackTimes = {0, 1000, 2000};
                g->visLists = {{0}};
            },
            [&c](ModelGeometryData*, ModelSkeletonData* s) {
                // visTracks holds the byte offset of the track within the skeleton's chunk. The
                // words patched are the action's bit at 0, the key count at 4 and the off value at
                // 8.
                const uint32_t at = s->visTracks[0];
                Put<uint32_t>(s->chunk, at, c.bit);
                Put<uint32_t>(s->chunk, at + 8, c.off);
                // Only the count is zeroed; the key times stay in the chunk and must not be read.
                if (!c.keys) Put<uint32_t>(s->chunk, at + 4, 0);
            });
        ASSERT_TRUE(m);
        // Steps add up: 0, then 0.015 s = 1500 units, then 0.01 s more = 2500. Each time after the
        // first is past one more key, so the state flips once per frame: with off value 0 the
        // geoset is hidden, shown, hidden.
        const float steps[3] = {0.0f, 0.015f, 0.01f};
        for (uint32_t k = 0; k < 3; ++k) {
            Frame(steps[k]);
            EXPECT_EQ(c.visible[k], IGrModelGetSubmodelVisible(IGrModelFromHandle(m->m_grModel), 0)) << k;
        }
    }
}

// Switch actions of every kind, with indices past what the model has.
TEST_F(ModelEffectPassTest, SwitchActionsReachLightsPointsAndPassOverMissingEntries) {
    CModel* m = Make(
        [](FixtureGeometry* g, FixtureSkeleton* s) {
            s->visTrackTimes = {0, 1000};
            s->actionPoints = 1;
            s->firstTransformFlags = 1 << MODEL_TRANSFORM_POINTS_SHIFT;
            g->lights = 1;
            // The five numbers are action kinds, in an order that puts the two valid entries, the
            // light and the action point, before the three that are patched to miss.
            g->visLists = {{1, 3, 0, 2, 4}};
        },
        [](ModelGeometryData* g, ModelSkeletonData*) {
            // The submodel, cloud and cloth entries name none the model has.
            const uint32_t at = g->visLists[0];
            // After 4 bytes the list holds 8-byte entries with the index in the second word, so
            // entry 2 has its index at 4 + 16 + 4 = 24. Index 9 is past what the model has, and
            // the pass must skip such an entry without touching anything else.
            Put<uint32_t>(g->chunk, at + 4 + 8 * 2 + 4, 9);
            Put<uint32_t>(g->chunk, at + 4 + 8 * 3 + 4, 9);
            Put<uint32_t>(g->chunk, at + 4 + 8 * 4 + 4, 9);
        });
    ASSERT_TRUE(m);
    // Starting from 1 makes sure that the 0 expected after the first frame was written by
    // IGrLightGetData.
    uint32_t enabled = 1;
    Frame(0.0f);
    IGrLightGetData(m->m_lights[0], &enabled);
    EXPECT_EQ(0u, enabled);
    EXPECT_EQ(0u, m->m_actionPoints[0].visible);
    // The track is off at time 0, but the submodel stays visible because its entry names submodel
    // 9 and not 0.
    EXPECT_EQ(1u, IGrModelGetSubmodelVisible(IGrModelFromHandle(m->m_grModel), 0));
    // 1500 units is past the key at 1000, so the track is on and both the light and the point come
    // back.
    Frame(0.015f);
    IGrLightGetData(m->m_lights[0], &enabled);
    EXPECT_EQ(1u, enabled);
    EXPECT_EQ(1u, m->m_actionPoints[0].visible);
}

// Colour track 1 of the fixture runs from 0xFF0000FF at 0 to 0xFFFFFFFF at
// 5000 units.
TEST_F(ModelEffectPassTest, SubmodelColoursFollowTheirMaterialsColourTrack) {
    struct Case {
        const char* name;
        uint32_t keyedA, options, program;
        bool reapply;
        uint32_t expected;
    };
    const Case cases[] = {
        {"model clock 2500", 1, 0, 0, false, 0xFF7F7FFFu},
        {"primary channel at 3125", 1, 0x4, 0, false, 0xFF9F9FFFu},
        {"no colour tracks in the skeleton: white", 0, 0, 0, true, 0xFFFFFFFFu},
        {"a pixel program material has no track: base colour", 1, 0, 1, true, 0xFF66667Fu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModel* m = Make([&c](FixtureGeometry*, FixtureSkeleton* s) { s->keyedA = c.keyedA; },
                         [&c](ModelGeometryData* g, ModelSkeletonData*) {
                             // Track numbers count from 1 here; 0 stands for no track, as the
                             // constants test below shows.
                             g->layeredMtls[0].colourTrack = 1;
                             // Bit 0x4 makes the colour follow the primary animation channel
                             // instead of the model clock.
                             g->layeredMtls[0].flags2 |= c.options;
                         });
        ASSERT_TRUE(m);
        // Marked after the build, which would make the program's material.
        const uint32_t program = m->m_geom->layeredMtls[0].pixelShaderId;
        m->m_geom->layeredMtls[0].pixelShaderId = c.program;
        // The clock and the channel get different times so that the colour tells which was used.
        // The clock is at 2500 of 5000 units, half way: 255 * 0.5 = 127.5, cut to 0x7F. The
        // channel reaches 3125, or 0.625: 255 * 0.625 = 159.4, cut to 0x9F.
        ModelAdvanceFrame(0.025f);
        const float base[4] = {0.4f, 0.4f, 0.5f, 1.0f};
        // Setting the base colour gives the last case its result: 0.4 * 255 = 102 = 0x66 and 0.5 *
        // 255 = 127.5, cut to 0x7F. In the white case the same colour is set and must not show.
        if (c.reapply) ModelSetParam(m_model, 3, base);
        Frame(0.03125f);
        EXPECT_EQ(c.expected, Submodel(m, 0).item.color);
        // The material belongs to the shared geometry data, so its own id is put back before the
        // next Make closes this model and destroys the data.
        m->m_geom->layeredMtls[0].pixelShaderId = program;
        // Without the reset the next case would add its 2500 units to these and read the track at
        // its end.
        ModelResetClockForTest();
    }
}

// A binary material's constant on colour track 1: red, green, blue, alpha
// of the ARGB word; a constant without a track is zero.
TEST_F(ModelEffectPassTest, MaterialConstantsTakeTheirTracksValues) {
    const uint32_t named = GrMatConstGetId("mdlTrackConst"), none = GrMatConstGetId("mdlNoTrackConst");
    CModel* m = Make(
        [](FixtureGeometry* g, FixtureSkeleton* s) {
            s->keyedA = 1;
            g->binaryAmat = {0};
            // Index 1 selects the binary material, the one that the patch gives two constants.
            g->geosets[0].material = 1;
        },
        [&](ModelGeometryData* g, ModelSkeletonData*) {
            g->binaryConsts.push_back({0x4, 1, "mdlTrackConst", named});
            g->binaryConsts.push_back({0x4, 0, "mdlNoTrackConst", none});
            // The material finds its constants as a range in binaryConsts: two entries from index
            // 0. The range has to be set before the build, which raises the constants flag checked
            // below.
            g->binaryMtls[0].firstConst = 0, g->binaryMtls[0].constCount = 2;
        });
    ASSERT_TRUE(m);
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_MTL_CONSTANTS);
    ModelAdvanceFrame(0.025f);
    // The channel stays at 0 while the clock is at 2500, so the half-way colour 0xFF7F7FFF shows
    // that constants follow the model clock. Red and green are 127/255, blue and alpha 1.
    Frame(0.0f);
    const std::vector<DdiMatConstEntry>& constants = Submodel(m, 0).constants;
    bool sawNamed = false, sawNone = false;
    for (const DdiMatConstEntry& e : constants) {
        if (e.id == named) {
            sawNamed = true;
            EXPECT_FLOAT_EQ(127.0f / 255.0f, e.value[0]);
            EXPECT_FLOAT_EQ(127.0f / 255.0f, e.value[1]);
            EXPECT_FLOAT_EQ(1.0f, e.value[2]);
            EXPECT_FLOAT_EQ(1.0f, e.value[3]);
        }
        if (e.id == none) {
            sawNone = true;
            for (float v : e.value) EXPECT_EQ(0.0f, v);
        }
    }
    // The loop checks only entries that it finds, so an absent constant would pass unnoticed
    // without these two flags.
    EXPECT_TRUE(sawNamed && sawNone);
}

// A light's colour track from (0, 0, 0) at 0 to (200, 100, 50) at 12500
// units, at the primary channel's time; the far range of its record. A
// directional light (type 1) with a range in its record has none.
TEST_F(ModelEffectPassTest, LightTracksSetColourAndRange) {
    CModel* m = Make(
        [](FixtureGeometry* g, FixtureSkeleton*) {
            g->lights = 2;
            g->keyedTracks = {{0.0f, 0.125f}, {0.0f, 0.125f}};
        },
        [](ModelGeometryData* g, ModelSkeletonData*) {
            // Both records get the same far range, so the difference found later comes from the
            // light's type alone.
            for (uint32_t light : g->lights) {
                Put(g->chunk, light + 4, 2.0f);     // intensity
                Put(g->chunk, light + 12, 300.0f);  // far
            }
            g->chunk[g->lights[1]] = 1;
            const uint8_t second[3] = {200, 100, 50};
            // The key data starts 24 bytes into the track: two 4-byte times, then 3 colour bytes
            // per key. Skipping 8 + 3 bytes leaves the first key black and sets the second.
            memcpy(g->chunk.data() + g->keyedTracks[0] + 24 + 8 + 3, second, 3);
            Put<uint32_t>(g->chunk, g->keyedTracks[1], 2);
        });
    ASSERT_TRUE(m);
    Frame(0.0625f);
    const DdiLight* light = IGrLightGetData(m->m_lights[0], nullptr);
    // 0.0625 s is half of the track's 0.125 s, so the colour is (100, 50, 25). Each channel is
    // divided by 255 and multiplied by the intensity 2, which gives about 0.78 for red.
    EXPECT_FLOAT_EQ(100.0f / 255.0f * 2.0f, light->color[0]);
    EXPECT_FLOAT_EQ(50.0f / 255.0f * 2.0f, light->color[1]);
    EXPECT_FLOAT_EQ(25.0f / 255.0f * 2.0f, light->color[2]);
    EXPECT_FLOAT_EQ(300.0f, light->farDist);
    const DdiLight* directional = IGrLightGetData(m->m_lights[1], nullptr);
    EXPECT_NE(300.0f, directional->farDist);
    EXPECT_EQ(0.0f, directional->color[0]);
}

}  // namespace
