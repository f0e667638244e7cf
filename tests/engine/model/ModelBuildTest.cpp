// The model build: submodels, tag, colours, detail-level geosets, lights,
// and the placeholder for files that cannot be used or break the rules.
#include "ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_MODEL = 0x5401;

std::vector<uint8_t> ModelBytes(const FixtureGeometry& geometry, const FixtureSkeleton& skeleton) {
    return FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                             {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                             {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}});
}

class ModelBuildTest : public ::testing::Test {
protected:
    void SetUp() override { grfix::TestArchive(); }
    void TearDown() override {
        for (HModel m : m_models) HandleClose(m);
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    // A model of the bytes; the models made before are closed first, so that
    // the file is read again.
    CModel* Make(const std::vector<uint8_t>& bytes, uint32_t flags = 0) {
        for (HModel m : m_models) HandleClose(m);
        m_models.clear();
        ModelDestroyUnusedData();
        EXPECT_EQ(0u, ModelDataCacheCount());
        WriteStream(FILE_MODEL, MODEL_STREAM_RUNTIME, bytes);
        const float at[3] = {0.0f, 0.0f, 0.0f};
        m_models.push_back(ModelCreate(PseudoPath(FILE_MODEL).c_str(), at, flags, nullptr));
        EXPECT_NE(nullptr, m_models.back());
        return ModelFromHandle(m_models.back());
    }
    std::vector<HModel> m_models;
};

// The placeholder: one white submodel, a square prism of radius 36 from
// z -72 to 0 (its bounding sphere: centre z -36, radius 36 times the root
// of 2).
void ExpectPlaceholder(const CModel* m) {
    EXPECT_EQ(0u, m->m_flags & MODEL_FLAG_VALID);
    ASSERT_TRUE(m->m_grModel);
    CIGrModel* g = IGrModelFromHandle(m->m_grModel);
    EXPECT_EQ(0xFFFFFFFFu, IGrModelGetSubmodelItem(g, 0)->color);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m->m_grModel, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    const float centre[2] = {0.0f, 0.0f};
    float radius = 0.0f, z[2] = {};
    GrModelsGetBoundingCylinder(1, &m->m_grModel, centre, &radius, z);
    EXPECT_NEAR(50.9f, radius, 0.5f);
    EXPECT_NEAR(-36.0f, (z[0] + z[1]) / 2, 0.01f);
}

TEST_F(ModelBuildTest, AUsableFileGetsItsGeosetsTagColourAndLevels) {
    FixtureGeometry geometry;
    FixtureGeoset shared, reduced;
    reduced.indexCount[0] = 6, reduced.indexCount[1] = 6, reduced.indexCount[2] = 3;
    geometry.geosets = {shared, reduced};
    geometry.lights = 2;
    CModel* m = Make(ModelBytes(geometry, FixtureSkeleton{}));
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    EXPECT_EQ(1u, ModelIsLoaded(m_models.back()));
    CIGrModel* g = IGrModelFromHandle(m->m_grModel);
    EXPECT_EQ(0xE0000000u | 0x10000000u | FILE_MODEL, IGrModelGetTag(g));
    EXPECT_EQ(0xFF66667Fu, IGrModelGetSubmodelItem(g, 0)->color);
    EXPECT_EQ(0xFF66667Fu, IGrModelGetSubmodelItem(g, 1)->color);

    // Handles at i, G + i, 2G + i: a list as long as the level above is that
    // level's geoset.
    const std::vector<HGrGeoset>& lod = m->m_geom->lodGeosets;
    ASSERT_EQ(6u, lod.size());
    EXPECT_EQ(IGrGeometryFromHandle(lod[0]), IGrGeometryFromHandle(lod[2]));
    EXPECT_EQ(IGrGeometryFromHandle(lod[0]), IGrGeometryFromHandle(lod[4]));
    EXPECT_EQ(IGrGeometryFromHandle(lod[1]), IGrGeometryFromHandle(lod[3]));
    EXPECT_NE(IGrGeometryFromHandle(lod[3]), IGrGeometryFromHandle(lod[5]));
    EXPECT_EQ(2u, m->m_lights.size());

    // A second model of the file shares the geosets.
    const float at[3] = {0.0f, 0.0f, 0.0f};
    m_models.push_back(ModelCreate(PseudoPath(FILE_MODEL).c_str(), at, 0, nullptr));
    CModel* again = ModelFromHandle(m_models.back());
    EXPECT_EQ(m->m_geom, again->m_geom);
    EXPECT_EQ(IGrGeometryFromHandle(lod[0]),
              IGrModelGetSubmodelGeometry(IGrModelFromHandle(again->m_grModel), 0));
}

TEST_F(ModelBuildTest, FilesThatCannotBeUsedOrBreakTheRulesGetThePlaceholder) {
    struct Case {
        const char* name;
        std::function<void(FixtureGeometry*, FixtureSkeleton*)> change;
        bool logged;
    };
    const Case cases[] = {
        {"no sequences", [](FixtureGeometry*, FixtureSkeleton* s) { s->sequences = 0; }, false},
        {"nothing to draw", [](FixtureGeometry* g, FixtureSkeleton*) { g->geosets.clear(); }, false},
        {"a track of one key", [](FixtureGeometry*, FixtureSkeleton* s) { s->translationKeys = {1}; }, true},
        {"equal key times",
         [](FixtureGeometry*, FixtureSkeleton* s) {
             FixtureBone bone;
             bone.rotTimes = {0, 0};
             bone.rot = {{0, 0, 0, 1}, {0, 0, 0, 1}};
             s->bones = {bone};
         },
         true},
        {"final pop 0", [](FixtureGeometry*, FixtureSkeleton* s) { s->chunkFlags = 0; }, true},
        {"final pop past the root", [](FixtureGeometry*, FixtureSkeleton* s) { s->chunkFlags = 2; }, true},
        {"a transform above the root", [](FixtureGeometry*, FixtureSkeleton* s) { s->firstTransformFlags = 1; },
         true},
        {"a light track of one key", [](FixtureGeometry* g, FixtureSkeleton*) { g->lights = 1, g->keyedTracks = {{0.5f}}; },
         true},
        {"a light track of a light the geometry lacks",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->keyedTracks = {{0.0f, 0.5f}}; }, true},
        {"emitters no action point places",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->clouds = {FixtureCloud{0, 0, 0, {0}}}; }, true},
        {"an animated projected texture",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->layered = {{FixtureLayeredShader{0x0001, -1, 0, 1, 77}}}; },
         true},
        {"lights on transforms past the lights",
         [](FixtureGeometry*, FixtureSkeleton* s) { s->firstTransformFlags = MODEL_TRANSFORM_FLAG_LIGHT; }, true},
        // The fixture's effect records are unsound (lifetimes, segments and
        // texture sets of 0): the build leaves each out, and nothing is left.
        {"only a cloud the build leaves out",
         [](FixtureGeometry* g, FixtureSkeleton* s) {
             g->geosets.clear();
             g->clouds = {FixtureCloud{0, 0, 0, {0}}};
             s->actionPoints = 1, s->firstTransformFlags = 1 << MODEL_TRANSFORM_POINTS_SHIFT;
         },
         true},
        {"only a cloth the build leaves out",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->geosets.clear(), g->cloth = true; }, true},
        {"only lightning the build leaves out",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->geosets.clear(), g->lightning = true; }, true},
        {"only a streak the build leaves out",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->geosets.clear(), g->streakSystems = g->streakEmitters = 1; },
         true},
        // One bone: transform 0 is the only one.
        {"a geoset transform past the bones",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->geosets[0].transforms = {1}; }, true},
        {"a geoset transform far past the bones",
         [](FixtureGeometry* g, FixtureSkeleton*) { g->geosets[0].transforms = {0xFFFFFFFE}; }, true},
        {"a cloud transform past the bones",
         [](FixtureGeometry* g, FixtureSkeleton* s) {
             g->clouds = {FixtureCloud{0x40000000, 0, 0, {0}}};
             s->actionPoints = 1, s->firstTransformFlags = 1 << MODEL_TRANSFORM_POINTS_SHIFT;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureGeometry geometry;
        FixtureSkeleton skeleton;
        c.change(&geometry, &skeleton);
        LogLines log;
        CModel* m = Make(ModelBytes(geometry, skeleton));
        ExpectPlaceholder(m);
        EXPECT_EQ(0u, ModelIsLoaded(m_models.back()));
        bool said = false;
        for (const std::wstring& line : log.Read()) said = said || line.find(L"cannot be built") != std::wstring::npos;
        EXPECT_EQ(c.logged, said);
    }
}

TEST_F(ModelBuildTest, EmittersPlacedByActionPointsAreAccepted) {
    FixtureGeometry geometry;
    geometry.clouds = {FixtureCloud{0, 0, 0, {1, 0}}};
    FixtureSkeleton skeleton;
    skeleton.actionPoints = 2;
    skeleton.firstTransformFlags = 2 << MODEL_TRANSFORM_POINTS_SHIFT;
    CModel* m = Make(ModelBytes(geometry, skeleton));
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
}

// Record type 1 is a directional light, which has no range; type 0 and any
// other type an omni light, with the record's range when its far distance is
// not 0. Each light (four at the most) rides on a bone of its own and is
// placed by the pose.
TEST_F(ModelBuildTest, LightRecordsGiveOmniOrDirectionalLightsWithTheirRange) {
    struct Case {
        uint8_t type;
        float farRange;
        uint32_t grType;
        bool ranged;  // the light's far distance is the record's
    };
    const Case cases[] = {
        {0, 300.0f, GR_LIGHT_OMNI, true},
        {1, 300.0f, GR_LIGHT_DIRECTIONAL, false},
        {2, 300.0f, GR_LIGHT_OMNI, true},
        {7, 0.0f, GR_LIGHT_OMNI, false},
    };
    FixtureGeometry geometry;
    FixtureSkeleton skeleton;
    for (const Case& c : cases) {
        ModelLightRecord r = {c.type, {10, 20, 30}, 1.0f, 50.0f, c.farRange, {1.0f, 2.0f, 3.0f}};
        geometry.lightRecords.push_back(r);
        FixtureBone bone;
        bone.flags = MODEL_TRANSFORM_FLAG_LIGHT | (skeleton.bones.empty() ? 0 : 1);
        skeleton.bones.push_back(bone);
    }
    CModel* m = Make(ModelBytes(geometry, skeleton));
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    ASSERT_EQ(std::size(cases), m->m_lights.size());
    TArray<HGrModel> list;
    ModelPrepareRender(m_models.back(), 0.0f, &list, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const DdiLight* light = IGrLightGetData(m->m_lights[i], nullptr);
        EXPECT_EQ(cases[i].grType, light->type);
        EXPECT_EQ(cases[i].ranged, light->farDist == 300.0f);
        // The placement turns the record's vector: an omni light keeps its
        // length as a position, a direction is made a unit vector.
        const float length = std::sqrt(light->vec[0] * light->vec[0] + light->vec[1] * light->vec[1] +
                                       light->vec[2] * light->vec[2]);
        EXPECT_NEAR(cases[i].grType == GR_LIGHT_OMNI ? std::sqrt(14.0f) : 1.0f, length, 0.01f);
    }
}

// Every byte of a small model file flipped in turn: the file loads, fails to
// load or is refused by the build, and always gives a model.
TEST_F(ModelBuildTest, ByteFlippedFilesGiveAModelOrThePlaceholder) {
    FixtureSkeleton skeleton;
    FixtureBone bone;
    bone.posTimes = {0, 50000};
    bone.pos = {{0, 0, 0}, {1, 2, 3}};
    bone.rotTimes = {0, 50000};
    bone.rot = {{0, 0, 0, 1}, {0, 0, 1, 0}};
    skeleton.bones = {bone, bone};
    skeleton.bones[1].flags = 1;
    skeleton.actionPoints = 1;
    skeleton.bones[0].flags = 1 << MODEL_TRANSFORM_POINTS_SHIFT;
    const std::vector<uint8_t> good = ModelBytes(FixtureGeometry{}, skeleton);
    ASSERT_NE(0u, Make(good)->m_flags & MODEL_FLAG_VALID);
    uint32_t placeholders = 0;
    for (size_t i = 5; i < good.size(); i += 3) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= 0xA5;
        CModel* m = Make(bad);
        ASSERT_TRUE(m->m_grModel) << i;
        if (!(m->m_flags & MODEL_FLAG_VALID)) ++placeholders;
    }
    EXPECT_GT(placeholders, 0u);
}

}  // namespace
