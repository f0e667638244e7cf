// Composite models: pieces combined against a composited skeleton (the
// surviving transforms and their stack program, welded seams, pieces that
// cannot be combined) and recomposition in place.
#include "tests/engine/model/ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

// FILE_BAD is a scratch file that tests write themselves. The other ids are written by SetUp for
// every test.
constexpr uint32_t FILE_SKELETON = 0x6101, FILE_BODY = 0x6102, FILE_ARMOUR = 0x6103, FILE_BOOTS = 0x6104,
                   FILE_BAD = 0x6105, FILE_EMPTY = 0x6106;
// Composition renumbers transforms, so an action point is found again by this key and not by its
// transform index.
constexpr uint32_t KEY_HAND = 5;
// These indices hold for the stored skeleton only. In a composed model the transforms that move
// vertices are numbered afresh: C becomes matrix 0 and D matrix 1.
constexpr uint32_t A = 0, B = 1, C = 2, D = 3, E = 4;  // transforms of the skeleton
// Two different values, so that the flags reported for each piece show which piece they came from.
constexpr uint32_t BODY_CLASS = 0x30, ARMOUR_CLASS = 0x40;
const float ORIGIN[3] = {0.0f, 0.0f, 0.0f};

// A vertex of position, group, normal and one texture set.
struct Vertex {
    float    x, y, z;
    // Selects an entry of the geoset's group list, which in turn names one or more transforms. It
    // is not a transform index itself.
    uint32_t group;
    float    nx, ny, nz;
    float    u, v;
};
// Nine values of four bytes. Geoset sizes its buffer as nine words per vertex but copies by
// sizeof(Vertex), so padding or a new member would make the two disagree.
static_assert(sizeof(Vertex) == 36, "Vertex");

// Builds a geoset from plain lists. Each entry of groups is the number of transforms in that
// group, and transforms holds those lists end to end. A seam entry is a vertex followed by the
// pair that names the seam, so {3, 7, 9} puts vertex 3 on seam (7, 9).
FixtureGeoset Geoset(const std::vector<Vertex>& vertices, std::vector<uint32_t> groups,
                     std::vector<uint32_t> transforms, std::vector<uint16_t> indices,
                     std::vector<std::array<uint32_t, 3>> seams = {}) {
    FixtureGeoset g;
    g.fvf = 0x17;
    g.vertexCount = static_cast<uint32_t>(vertices.size());
    // All three levels get the whole index list. The size has to be read here, before the next
    // line moves the list away.
    for (uint32_t k = 0; k < 3; ++k) g.indexCount[k] = static_cast<uint32_t>(indices.size());
    g.indices = std::move(indices);
    g.groups = std::move(groups);
    g.transforms = std::move(transforms);
    g.seamList = std::move(seams);
    // The buffer holds floats, yet the group is an integer; copying bytes keeps its bits, where a
    // conversion would change them.
    g.vertexData.resize(vertices.size() * 9);
    memcpy(g.vertexData.data(), vertices.data(), vertices.size() * sizeof(Vertex));
    return g;
}

// A quad of one group at x offset dx.
std::vector<Vertex> Quad(float dx, float u = 0.0f) {
    // Corners run (dx, 0), (dx + 1, 0), (dx, 1), (dx + 1, 1), all facing +z. The indices 0, 1, 2,
    // 1, 3, 2 make them two triangles with a common edge from corner 1 to corner 2.
    return {{dx, 0, 0, 0, 0, 0, 1, u, 0},
            {dx + 1, 0, 0, 0, 0, 0, 1, u, 0},
            {dx, 1, 0, 0, 0, 0, 1, u, 0},
            {dx + 1, 1, 0, 0, 0, 0, 1, u, 0}};
}

// A piece carries no skeleton chunk; its transform numbers refer to the skeleton that it is
// combined against. All pieces name the same texture, which is what lets them end up in one
// geoset.
std::vector<uint8_t> PartBytes(const FixtureGeometry& g) {
    return FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                             {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(g)}});
}

FixtureGeometry Part(std::vector<FixtureGeoset> geosets, uint32_t classFlags) {
    FixtureGeometry g;
    g.classFlags = classFlags;
    g.geosets = std::move(geosets);
    return g;
}

// A (root), B (child of A), C (child of B), D (child of A), E (child of A)
// with an action point on E.
FixtureSkeleton Skeleton() {
    FixtureSkeleton s;
    s.flags = 0x1;  // composited
    // The low part of a bone's flags holds its parent plus one, with 0 for a root. A keeps the
    // default and so is the root, while C stores B + 1 = 2.
    s.bones.resize(5);
    s.bones[B].flags = A + 1;
    s.bones[C].flags = B + 1;
    s.bones[D].flags = A + 1;
    s.bones[E].flags = A + 1;
    s.actionPoints = 1;
    // Keys and bones are parallel lists: entry 0 of both describes the one action point.
    s.actionPointKeys = {KEY_HAND};
    s.actionPointBone = {E};
    return s;
}

// SetUp writes the skeleton and the pieces; Make gives a model without geometry, which the test
// then composes from file ids.
class MdlCombineTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        WriteStream(FILE_SKELETON, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(Skeleton())}}));
        // Body: a quad on C whose corner 3 is on the seam (7, 9).
        WriteStream(FILE_BODY, MODEL_STREAM_RUNTIME,
                    PartBytes(Part({Geoset(Quad(0), {1}, {C}, {0, 1, 2, 1, 3, 2}, {{3, 7, 9}})}, BODY_CLASS)));
        // Armour: a quad on D whose corner 0 meets the body's corner 3 with
        // texture coordinates within 1/256 and another normal.
        std::vector<Vertex> armour = Quad(1.001f, 1.0f / 1024);
        // Corner 0 moves to (1.001, 1), a thousandth away from the body's corner 3 at (1, 1), and
        // its normal turns from +z to +x. The small differences let the test see whose values
        // survive the weld.
        armour[0].y = 1.0f;
        armour[0].nx = 1.0f, armour[0].nz = 0.0f;
        WriteStream(FILE_ARMOUR, MODEL_STREAM_RUNTIME,
                    PartBytes(Part({Geoset(armour, {1}, {D}, {0, 1, 2, 1, 3, 2}, {{0, 7, 9}})}, ARMOUR_CLASS)));
        // Boots: the same seam with other texture coordinates.
        WriteStream(FILE_BOOTS, MODEL_STREAM_RUNTIME,
                    PartBytes(Part({Geoset(Quad(5, 0.5f), {1}, {D}, {0, 1, 2}, {{2, 7, 9}})}, ARMOUR_CLASS)));
        // A valid file without a geoset, for a composition that leaves nothing to draw.
        FixtureGeometry empty;
        empty.geosets.clear();
        WriteStream(FILE_EMPTY, MODEL_STREAM_RUNTIME, PartBytes(empty));
    }
    void TearDown() override {
        for (HModel m : m_models) HandleClose(m);
        // No model may outlive the closed handles. A test that makes extra handles must close them
        // itself, and one that closes a handle from m_models must also remove it there.
        EXPECT_EQ(0u, ModelGetLiveCount());
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    // The model starts from the skeleton alone and stays a placeholder until ModelComposeFileIds
    // gives it geometry.
    HModel Make(uint32_t flags = 0) {
        m_models.push_back(ModelCreateFromSkeleton(PseudoPath(FILE_SKELETON).c_str(), ORIGIN, flags, nullptr));
        return m_models.back();
    }
    std::vector<HModel> m_models;
};

// Looks the object up from the handle at the time of the call. Tests fetch it again after
// composing instead of relying on an earlier pointer.
CModel* M(HModel h) {
    return ModelFromHandle(h);
}

// Takes geometry k of the first level. The cast is right only because that geometry is a geoset,
// and k must be below the number of geosets.
IGrGeoset* Level0(const CModel* m, uint32_t k) {
    return reinterpret_cast<IGrGeoset*>(IGrGeometryFromHandle(m->m_geom->lodGeosets[k]));
}

// Valid only for geosets in the layout of Vertex, the one that Geoset writes.
const Vertex* Vertices(IGrGeoset* g) {
    return static_cast<const Vertex*>(IGrGeosetGetVertices(g));
}

TEST_F(MdlCombineTest, TheSkeletonKeepsOnlyWhatThePiecesUseAsAStackProgram) {
    HModel h = Make();
    EXPECT_EQ(0u, M(h)->m_flags & MODEL_FLAG_VALID);  // the placeholder until composed
    EXPECT_NE(0u, M(h)->m_flags & MODEL_FLAG_NO_IMPOSTOR);
    // One piece on C and D; B survives as C's parent, E for its action point.
    FixtureGeoset two = Geoset({{0, 0, 0, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 0, 0, 1, 0, 0},
                                {1, 1, 0, 1, 0, 0, 1, 0, 0}},
                               {1, 1}, {C, D}, {0, 1, 2, 1, 3, 2});
    WriteStream(FILE_BAD, MODEL_STREAM_RUNTIME, PartBytes(Part({two}, BODY_CLASS)));
    // A value that no piece has, so the check below proves that the call wrote the flags.
    uint32_t partFlags = 0xDEAD;
    const uint32_t ids[] = {FILE_BAD};
    ModelComposeFileIds(h, 1, ids, &partFlags);
    const CModel* m = M(h);
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    EXPECT_EQ(BODY_CLASS, partFlags);

    const ModelSkeletonData* s = m->m_skel;
    ASSERT_EQ(5u, s->transforms.size());
    // The words no longer hold parent plus one: in the stored skeleton the low bytes of entries 0
    // to 4 are 0, 1, 2, 1, 1. They now form the program that walks the hierarchy with a stack.
    const uint32_t flags[] = {0x10000000u, 0x10000000u, 0, 2, 0x10000000u | 0x100 | 1};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(flags[i], s->transforms[i].head.flags) << i;
    EXPECT_EQ(2u, s->header.chunkFlags & 0xFF);
    // Five transforms survive, but only C and D move vertices, so the geometry needs two matrices.
    EXPECT_EQ(2u, m->m_geom->transformCount);
    ASSERT_EQ(1u, s->actionPoints.size());
    EXPECT_EQ(KEY_HAND, s->actionPointKeys[0]);

    ASSERT_EQ(1u, m->m_geom->geosets.size());
    const uint32_t *counts = nullptr, *matrices = nullptr;
    IGrGeosetGetGroupTransforms(Level0(m, 0), &counts, &matrices);
    ASSERT_EQ(2u, IGrGeosetGetGroupCount(Level0(m, 0)));
    EXPECT_EQ(1u, counts[0]);
    EXPECT_EQ(1u, counts[1]);
    // The piece named transforms 2 and 3; its groups now refer to matrices 0 and 1.
    EXPECT_EQ(0u, matrices[0]);
    EXPECT_EQ(1u, matrices[1]);

    // The shared skeleton is untouched.
    ModelFileData* shared = ModelDataCacheFind(ModelFileData::KIND_SKELETON, PseudoPath(FILE_SKELETON).c_str());
    // The cached skeleton serves every model made from this file. Composition must therefore
    // rewrite a copy: here C still has its stored parent, B + 1.
    ASSERT_TRUE(shared);
    EXPECT_EQ(5u, static_cast<ModelSkeletonData*>(shared)->transforms.size());
    EXPECT_EQ(B + 1, static_cast<ModelSkeletonData*>(shared)->transforms[C].head.flags & 0xFF);
}

TEST_F(MdlCombineTest, PiecesMeetingOnASeamShareOnePositionNormalAndBones) {
    HModel h = Make();
    const uint32_t ids[] = {FILE_BODY, FILE_ARMOUR, FILE_BOOTS};
    uint32_t partFlags[3] = {};
    ModelComposeFileIds(h, 3, ids, partFlags);
    const CModel* m = M(h);
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    EXPECT_EQ(BODY_CLASS, partFlags[0]);
    EXPECT_EQ(ARMOUR_CLASS, partFlags[1]);
    EXPECT_EQ(ARMOUR_CLASS, partFlags[2]);

    // One material: one geoset; the body's and armour's seam corners are one
    // vertex, the boots' (other texture coordinates) a second one.
    ASSERT_EQ(1u, m->m_geom->geosets.size());
    IGrGeoset* g = Level0(m, 0);
    // Twelve corners go in and eleven come out, because the armour's corner 0 becomes the body's
    // corner 3. The boots' corner is moved to the seam but stays a vertex of its own.
    ASSERT_EQ(4u + 4u + 4u - 1u, IGrGeosetGetVertexCount(g));
    ASSERT_EQ(15u, IGrGeosetGetIndexCount(g));
    const Vertex* v = Vertices(g);
    const uint16_t* index = IGrGeosetGetIndices(g);
    // Indices follow the order of the pieces: 0 to 5 from the body, 6 to 11 from the armour, 12 to
    // 14 from the boots. Position 4 is thus the body's corner 3, position 6 the armour's corner 0
    // and position 14 the boots' corner 2.
    const uint16_t bodyCorner = index[4], armourCorner = index[6], bootsCorner = index[14];
    EXPECT_EQ(bodyCorner, armourCorner);
    EXPECT_NE(bodyCorner, bootsCorner);
    for (uint16_t k : {bodyCorner, bootsCorner}) {
        SCOPED_TRACE(k);
        // The position and normal of the piece met first.
        EXPECT_EQ(1.0f, v[k].x);
        EXPECT_EQ(1.0f, v[k].y);
        // The body's normal (0, 0, 1) wins over the armour's (1, 0, 0), as the body comes first in
        // the list. The boots' corner had x = 5 and now lies at 1.
        EXPECT_EQ(0.0f, v[k].nx);
        EXPECT_EQ(1.0f, v[k].nz);
    }
    // The boots keep their own texture coordinate, the reason that this corner could not be merged
    // with the other two.
    EXPECT_EQ(0.5f, v[bootsCorner].u);

    // The welded corners blend C and D; the rest stay on one transform.
    const uint32_t *counts = nullptr, *matrices = nullptr;
    IGrGeosetGetGroupTransforms(g, &counts, &matrices);
    std::vector<std::vector<uint32_t>> groups;
    // The matrix lists lie end to end, so at is the running start of group k. The step adds the
    // count of the current group before moving on: counts of 1 and 2 start their groups at 0 and
    // 1.
    for (uint32_t k = 0, at = 0; k < IGrGeosetGetGroupCount(g); at += counts[k++])
        groups.emplace_back(matrices + at, matrices + at + counts[k]);
    const std::vector<uint32_t> both = {0, 1};
    EXPECT_EQ(both, groups.at(v[bodyCorner].group));
    EXPECT_EQ(both, groups.at(v[bootsCorner].group));
    EXPECT_EQ(std::vector<uint32_t>{0}, groups.at(v[index[0]].group));
    EXPECT_EQ(std::vector<uint32_t>{1}, groups.at(v[index[7]].group));
}

// The bad piece stands first in every case and a sound body follows, so the test fails if one
// refusal stops the rest of the combination.
TEST_F(MdlCombineTest, PiecesCombiningCannotTakeAreSkippedAlone) {
    struct Case {
        const char* name;
        std::function<void(FixtureGeometry*)> change;
        // A piece of another model signature is passed over in silence; the other refusals write a
        // line.
        bool logged;
    };
    const Case cases[] = {
        {"another model signature", [](FixtureGeometry* g) { g->modelSignature = 77; }, false},
        {"lights", [](FixtureGeometry* g) { g->lights = 1; }, true},
        {"streaks", [](FixtureGeometry* g) { g->streakSystems = 1, g->streakEmitters = 1; }, true},
        {"a light on a visibility track", [](FixtureGeometry* g) { g->visLists = {{1}}; }, true},
        {"a transform past the skeleton", [](FixtureGeometry* g) { g->geosets[0].transforms = {9}; }, true},
        {"a colour in the vertices",
         [](FixtureGeometry* g) {
             // The colour adds one word per vertex, so the data grows to 4 x 10 values. Layout and
             // size still agree, and the colour is the only thing left to refuse.
             g->geosets[0].fvf = 0x1F;
             g->geosets[0].vertexData.assign(4 * 10, 0.0f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sound until the change is applied, so each case has a single reason to be skipped.
        FixtureGeometry bad = Part({Geoset(Quad(3), {1}, {D}, {0, 1, 2})}, ARMOUR_CLASS);
        c.change(&bad);
        WriteStream(FILE_BAD, MODEL_STREAM_RUNTIME, PartBytes(bad));
        HModel h = Make();
        LogLines log;
        const uint32_t ids[] = {FILE_BAD, FILE_BODY};
        uint32_t partFlags[2] = {0xDEAD, 0xDEAD};
        ModelComposeFileIds(h, 2, ids, partFlags);
        const CModel* m = M(h);
        EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
        // A skipped piece reports 0, which differs from both the starting value and every class
        // used here.
        EXPECT_EQ(0u, partFlags[0]);
        EXPECT_EQ(BODY_CLASS, partFlags[1]);
        ASSERT_EQ(1u, m->m_geom->geosets.size());
        EXPECT_EQ(4u, IGrGeosetGetVertexCount(Level0(m, 0)));
        bool said = false;
        for (const std::wstring& line : log.Read()) said = said || line.find(L"cannot be combined") != std::wstring::npos;
        EXPECT_EQ(c.logged, said);
        // The handle leaves the list as well, or TearDown would close it twice. Data and cache are
        // dropped because the next case writes other bytes under the same path.
        HandleClose(h);
        m_models.pop_back();
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
}

TEST_F(MdlCombineTest, RecomposingKeepsTheHandleAndChildrenOfSurvivingPoints) {
    HModel h = Make();
    const uint32_t body[] = {FILE_BODY}, bodyAndArmour[] = {FILE_BODY, FILE_ARMOUR}, empty[] = {FILE_EMPTY};
    ModelComposeFileIds(h, 1, body, nullptr);
    ASSERT_NE(0u, M(h)->m_flags & MODEL_FLAG_VALID);
    HModel child = ModelCreateFromSkeleton(PseudoPath(FILE_SKELETON).c_str(), ORIGIN, 0, nullptr);
    ModelLink(h, KEY_HAND, child, 0);
    // The link alone keeps the child alive from here on. Closing this handle now means that the
    // child goes away with its parent, as the live count in TearDown requires.
    HandleClose(child);
    ASSERT_EQ(1u, M(h)->m_actionPoints.size());
    ASSERT_TRUE(M(h)->m_actionPoints[0].children);

    // Recomposing builds the action points anew. Their children have to be carried over, here to
    // the point with the same key.
    ModelComposeFileIds(h, 2, bodyAndArmour, nullptr);
    const CModel* m = M(h);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    EXPECT_EQ(8u - 1u, IGrGeosetGetVertexCount(Level0(m, 0)));
    ASSERT_EQ(1u, m->m_actionPoints.size());
    ASSERT_TRUE(m->m_actionPoints[0].children);
    EXPECT_EQ(1u, m->m_actionPoints[0].children->size());

    // Nothing to combine: the placeholder, the child still linked.
    uint32_t partFlags = 0xDEAD;
    ModelComposeFileIds(h, 1, empty, &partFlags);
    EXPECT_EQ(0u, M(h)->m_flags & MODEL_FLAG_VALID);
    // With nothing combined the output is left as it was, unlike a skipped piece among sound ones,
    // which is set to 0.
    EXPECT_EQ(0xDEADu, partFlags);
    ASSERT_EQ(1u, M(h)->m_actionPoints.size());
    ASSERT_TRUE(M(h)->m_actionPoints[0].children);
    EXPECT_EQ(1u, M(h)->m_actionPoints[0].children->size());
    EXPECT_EQ(h, m_models.back());
}

}  // namespace
