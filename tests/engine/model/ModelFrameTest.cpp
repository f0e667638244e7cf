// The frame pass: clock and purge, detail levels, the evaluation shortcut,
// the material fade, the view stack, children and the pose it leaves in the
// transform slots.
#include "ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

// File numbers that PseudoPath turns into paths. SetUp writes the first three before each test;
// the last one is written only by the test on bone scales.
constexpr uint32_t FILE_STATIC = 0x5601, FILE_TURNING = 0x5602, FILE_CHILD = 0x5603, FILE_SCALED = 0x5604;
// The static skeleton lists both keys in this order, so action point 0 carries KEY_SHOWN and
// action point 1 carries KEY_HIDDEN.
constexpr uint32_t KEY_SHOWN = 3, KEY_HIDDEN = 4;

// Two transforms: a root turning about z (a quarter turn in 0.5 s) at
// pivot (1, 0, 0), and a child moved by (0, 2, 0) with an action point at
// (0, 5, 0). Geosets on each transform.
FixtureSkeleton TurningSkeleton() {
    FixtureSkeleton s;
    FixtureBone root;
    root.pivot = {1.0f, 0.0f, 0.0f};
    root.rotTimes = {0, 50000, 100000};
    // Quaternions are stored x, y, z, w. h is both the sine and the cosine of 45 degrees, so (0,
    // 0, h, h) is a 90 degree turn about z, and the last key (0, 0, 1, 0) is 180 degrees.
    const float h = std::sqrt(0.5f);
    root.rot = {{0, 0, 0, 1}, {0, 0, h, h}, {0, 0, 1, 0}};
    FixtureBone arm;
    arm.posTimes = {0, 100000};
    // Two equal keys hold the arm's offset still at every time, so any change in its pose comes
    // from the root.
    arm.pos = {{0, 2, 0}, {0, 2, 0}};
    // The flags carry the number of points riding on the transform. The arm has one and the root
    // none, which must agree with actionPointBone below.
    arm.flags = 1 << MODEL_TRANSFORM_POINTS_SHIFT;
    s.bones = {root, arm};
    s.chunkFlags = 2;
    s.actionPoints = 1;
    s.actionPointKeys = {KEY_SHOWN};
    s.actionPointPos = {{0.0f, 5.0f, 0.0f}};
    s.actionPointBone = {1};
    // Sequence 1 spans the same 0 to 100000 units as the rotation keys; the pose test asks for it
    // by that number.
    s.sequenceList = {{1, 0, 100000}};
    s.cylinders = {{0, 36.0f}};
    return s;
}

FixtureGeometry TwoTransformGeometry() {
    FixtureGeometry g;
    FixtureGeoset a, b;
    // Puts the second geoset on the arm, so that the pose test has a slot to read for transform 1
    // as well as for the root.
    b.transforms = {1};
    g.geosets = {a, b};
    return g;
}

// Each test makes models from the files written in SetUp, moves the clock or the view, runs
// ModelPrepareRender and then looks at the model's fields, its transform slots and m_list. The
// clock, the view and the count of full detail requests are shared by all models, which is why
// setup and teardown put state back.
class ModelFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        FixtureSkeleton still;
        still.cylinders = {{0, 36.0f}};
        still.actionPoints = 2;
        still.actionPointKeys = {KEY_SHOWN, KEY_HIDDEN};
        still.firstTransformFlags = 2 << MODEL_TRANSFORM_POINTS_SHIFT;
        still.sequenceList = {{100, 0, 0}};  // no length: nothing moves
        Write(FILE_STATIC, FixtureGeometry{}, still);
        Write(FILE_TURNING, TwoTransformGeometry(), TurningSkeleton());
        Write(FILE_CHILD, FixtureGeometry{}, FixtureSkeleton{});
        // The tests compare absolute clock values, which hold only when counting starts at zero.
        ModelResetClockForTest();
    }
    // Handles are closed before unused data is destroyed, so none of this test's models still
    // refers to it. The loop gives back full detail requests one at a time: the detail test leaves
    // one open, and it would hold later tests at level 1.
    void TearDown() override {
        for (HModel m : m_models) HandleClose(m);
        while (ModelGetFullDetailCount() > 0) ModelForceFullDetail(0);
        ModelDestroyUnusedData();
        ModelDataCacheClear();
        ModelResetClockForTest();
    }
    static void Write(uint32_t file, const FixtureGeometry& g, const FixtureSkeleton& s) {
        WriteStream(file, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(g)},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(s)}}));
    }
    // The handle stays in m_models until TearDown, and tests find it with back() or by the order
    // in which models were made. The model starts at the origin, so slot translations show only
    // what the test adds.
    CModel* Make(uint32_t file) {
        const float at[3] = {0.0f, 0.0f, 0.0f};
        m_models.push_back(ModelCreate(PseudoPath(file).c_str(), at, 0, nullptr));
        return ModelFromHandle(m_models.back());
    }
    // Gives a reference to the graphics model's own matrix, not a copy. The translation is in
    // column 3, so m[0][3] is x and m[1][3] is y.
    const GrMatrix& Slot(CModel* m, uint32_t slot) {
        return *IGrModelGetTransform(IGrModelFromHandle(m->m_grModel), slot);
    }
    std::vector<HModel> m_models;
    TArray<HGrModel> m_list;
};

TEST_F(ModelFrameTest, TheClockPurgesEveryMillionUnitsAndRestartsAtZero) {
    // The clock runs at 100000 units a second, so 5 s is 500000 units.
    ModelAdvanceFrame(5.0f);
    EXPECT_EQ(500000, ModelGetPurgeAccumulator());
    // The sum of 1050000 passes one million: the purge counter drops to 0 instead of 50000, while
    // the clock keeps the full sum.
    ModelAdvanceFrame(5.5f);
    EXPECT_EQ(0, ModelGetPurgeAccumulator());  // not the remainder
    EXPECT_EQ(1050000, ModelGetClock());
    // Negative 1.5 units is cut toward zero to -1; rounding down would give 1049998.
    ModelAdvanceFrame(-0.000015f);
    EXPECT_EQ(1049999, ModelGetClock());
}

TEST_F(ModelFrameTest, DetailLevelByDistanceOverSize) {
    CModel* m = Make(FILE_STATIC);
    HModel h = m_models.back();
    struct Case {
        float distance;
        uint32_t level;
    } const cases[] = {{499.0f, 1}, {500.0f, 2}, {1249.0f, 2}, {1250.0f, 4}, {100.0f, 1}};
    // The model stays at the origin, so the eye's y is the distance. Both limits belong to the
    // coarser level (500 gives 2, 1250 gives 4), and the last case shows the level coming back
    // down. It must follow the view even when a static model has nothing else to evaluate.
    for (const Case& c : cases) {
        ModelSetView(GrVec3{0.0f, c.distance, 0.0f}, GrVec3{0.0f, -1.0f, 0.0f});
        ModelPrepareRender(h, 0.0f, &m_list, 0);
        EXPECT_EQ(c.level, m->m_flags2 & MODEL_FLAG2_LEVEL_MASK) << c.distance;
    }
    // Requests are counted: two taken and one given back leave one, which keeps level 1 at 5000
    // where distance alone would give 4.
    ModelForceFullDetail(1);
    ModelForceFullDetail(1);
    ModelForceFullDetail(0);
    ModelSetView(GrVec3{0.0f, 5000.0f, 0.0f}, GrVec3{0.0f, -1.0f, 0.0f});
    ModelPrepareRender(h, 0.0f, &m_list, 0);
    EXPECT_EQ(1u, m->m_flags2 & MODEL_FLAG2_LEVEL_MASK);
}

TEST_F(ModelFrameTest, AStaticModelIsOnlyAppendedOnceEvaluated) {
    CModel* m = Make(FILE_STATIC);
    HModel h = m_models.back();
    // A null list advances nothing it need not and keeps the model dirty.
    ModelPrepareRender(h, 0.1f, nullptr, 0);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_DIRTY);
    EXPECT_EQ(0u, m_list.Count());
    ModelPrepareRender(h, 0.1f, &m_list, 0);
    EXPECT_EQ(1u, m_list.Count());
    EXPECT_EQ(0u, m->m_flags & MODEL_FLAGS_EVALUATE);
    // Unchanged: appended again, its transforms left as they are.
    m->m_position[0] = 50.0f;
    ModelPrepareRender(h, 0.1f, &m_list, 0);
    EXPECT_EQ(2u, m_list.Count());
    EXPECT_EQ(0.0f, Slot(m, 0).m[0][3]);
    float p[3] = {50.0f, 0.0f, 0.0f};
    // The setter does mark the model, so the same x of 50 now reaches the slot.
    ModelSetPositionOnly(h, p);
    ModelPrepareRender(h, 0.1f, &m_list, 0);
    EXPECT_EQ(50.0f, Slot(m, 0).m[0][3]);
}

TEST_F(ModelFrameTest, MaterialsShownLateFadeInOverFortyThousandUnits) {
    CModel* m = Make(FILE_STATIC);
    ModelAdvanceFrame(0.1f);
    // Sets up by hand the state of materials that became ready just now, with the fade starting at
    // the current clock.
    m->m_flags2 |= MODEL_FLAG2_FADE_IN | MODEL_FLAG2_MTLS_READY;
    m->m_fadeStart = ModelGetClock();
    m->m_flags |= MODEL_FLAG_DIRTY;
    ModelAdvanceFrame(0.2f);
    ModelPrepareRender(m_models.back(), 0.0f, &m_list, 0);
    // 20000 of 40000 units have passed: 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(127u, m->m_alpha);
    ModelAdvanceFrame(0.2f);
    // The render before cleared the dirty flag; it is set again so that this pass evaluates the
    // model and its alpha.
    m->m_flags |= MODEL_FLAG_DIRTY;
    ModelPrepareRender(m_models.back(), 0.0f, &m_list, 0);
    EXPECT_EQ(255u, m->m_alpha);
    EXPECT_EQ(0u, m->m_flags2 & MODEL_FLAG2_FADE_IN);
}

TEST_F(ModelFrameTest, ViewStackAndStraightDownViews) {
    ModelSetView(GrVec3{1.0f, 2.0f, 3.0f}, GrVec3{1.0f, 0.0f, 0.0f});
    const ModelView before = ModelGetCurrentView();
    EXPECT_EQ(0.0f, before.upright[0][0]);
    EXPECT_EQ(1.0f, before.upright[1][0]);
    ModelPushView();
    // A view along z has no heading in the ground plane, so the facing matrix keeps its earlier
    // value, byte for byte, while the eye still moves.
    ModelSetView(GrVec3{7.0f, 8.0f, 9.0f}, GrVec3{0.0f, 0.0f, 1.0f});
    EXPECT_EQ(7.0f, ModelGetCurrentView().eye[0]);
    EXPECT_EQ(0, memcmp(before.facing, ModelGetCurrentView().facing, sizeof(before.facing)));
    // The depth counts the current view too: one push gives 2, and seven more give 9.
    EXPECT_EQ(2u, ModelGetViewDepth());
    for (int i = 0; i < 7; ++i) ModelPushView();
    EXPECT_EQ(9u, ModelGetViewDepth());
    // Eight pops undo the eight pushes and bring back the first view, whose eye has x = 1.
    for (int i = 0; i < 8; ++i) ModelPopView();
    EXPECT_EQ(1.0f, ModelGetCurrentView().eye[0]);
}

TEST_F(ModelFrameTest, ThePoseTurnsTheRootAndPlacesItsActionPoint) {
    CModel* m = Make(FILE_TURNING);
    ASSERT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    HModel h = m_models.back();
    const float at[3] = {10.0f, 0.0f, 0.0f};
    ModelSetPositionOnly(h, at);
    ModelPlaySequence(h, 1, MODEL_SEQ_CUT);  // no smoothing at the seam
    ModelPrepareRender(h, 0.0f, &m_list, 0);
    // At 0: no turn; slot 0 = T(10,0,0)·T(pivot)·T(−pivot).
    EXPECT_NEAR(10.0f, Slot(m, 0).m[0][3], 1e-5f);
    EXPECT_NEAR(2.0f, Slot(m, 1).m[1][3], 1e-5f);
    // At 0.5 s: a quarter turn about z around the pivot (1, 0, 0), which
    // takes (x, y) to (y, -x). The root's frame: T(11, 0, 0) R T(-1, 0, 0);
    // the arm's point (0, 7, 0) in it is (11, 0) + R(-1, 7) = (18, 1).
    ModelPrepareRender(h, 0.5f, &m_list, 0);
    // 0.5 s is 50000 units, exactly on the second rotation key, so no blending between keys enters
    // the expected numbers.
    const GrMatrix& root = Slot(m, 0);
    EXPECT_NEAR(0.0f, root.m[0][0], 1e-3f);
    EXPECT_NEAR(-1.0f, root.m[1][0], 1e-3f);
    // The translation is (11, 0) + R(-1, 0) = (11, 0) + (0, 1) = (11, 1).
    EXPECT_NEAR(11.0f, root.m[0][3], 1e-3f);
    EXPECT_NEAR(1.0f, root.m[1][3], 1e-3f);
    std::vector<std::array<float, 3>> points;
    // Read after the pass, which is what places the points; x = 18 already includes the model's
    // own position of 10.
    ModelGetLinkPoints(h, KEY_SHOWN, &points, nullptr);
    ASSERT_EQ(1u, points.size());
    EXPECT_NEAR(18.0f, points[0][0], 1e-3f);
    EXPECT_NEAR(1.0f, points[0][1], 1e-3f);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_POSED);
}

TEST_F(ModelFrameTest, ChildrenOfHiddenPointsAndHeldChildrenAreSkipped) {
    Make(FILE_STATIC);
    HModel parent = m_models.back();
    CModel* p = ModelFromHandle(parent);
    CModel* shown = Make(FILE_CHILD);
    CModel* hidden = Make(FILE_CHILD);
    CModel* held = Make(FILE_CHILD);
    // The parent was made first and is m_models[0], so the three children are 1 to 3 in the order
    // of their names.
    ModelLink(parent, KEY_SHOWN, m_models[1], 0);
    ModelLink(parent, KEY_HIDDEN, m_models[2], 0);
    ModelLink(parent, KEY_SHOWN, m_models[3], MODEL_LINK_NOT_DRAWN);
    // Index 1 is the point with KEY_HIDDEN; its child must drop out though the link itself allows
    // drawing.
    p->m_actionPoints[1].visible = 0;
    // Only the parent is passed in; children get into the list through their links.
    ModelPrepareRender(parent, 0.0f, &m_list, 0);
    std::vector<HGrModel> listed(m_list.Ptr(), m_list.Ptr() + m_list.Count());
    auto has = [&](CModel* c) { return std::find(listed.begin(), listed.end(), c->m_grModel) != listed.end(); };
    EXPECT_TRUE(has(p));
    EXPECT_TRUE(has(shown));
    EXPECT_FALSE(has(hidden));
    EXPECT_FALSE(has(held));
}

// Scale keys of 0 (a part scaled away), below 0 and not a number, which the
// graphics core's transforms refuse, pose at the least scale.
TEST_F(ModelFrameTest, BoneScalesTheTransformsRefusePoseAtTheLeastScale) {
    FixtureSkeleton s;
    FixtureBone bone;
    bone.scaleTimes = {0, 100000};
    // One bad value per axis: zero, negative and not a number. The two keys differ in y, so at
    // 0.25 s a linear blend gives -1.5, still a scale to be refused.
    bone.scale = {{0.0f, -1.0f, std::nanf("")}, {0.0f, -3.0f, std::nanf("")}};
    s.bones = {bone};
    s.sequenceList = {{1, 0, 100000}};
    Write(FILE_SCALED, FixtureGeometry{}, s);
    CModel* m = Make(FILE_SCALED);
    for (float seconds : {0.0f, 0.25f}) {
        ModelPrepareRender(m_models.back(), seconds, &m_list, 0);
        const GrMatrix& t = Slot(m, 0);
        for (uint32_t k = 0; k < 3; ++k) {
            // The length of column k is the scale along axis k, since a rotation leaves lengths
            // alone.
            const float axis = std::sqrt(t.m[0][k] * t.m[0][k] + t.m[1][k] * t.m[1][k] + t.m[2][k] * t.m[2][k]);
            // A comparison with NaN is false, so this also fails if a NaN gets through to the
            // matrix.
            EXPECT_GT(1e-5f, axis) << seconds << " " << k;
        }
    }
}

}  // namespace
