// Transform snapshots, frustums and occluders.
#include "GrTestDdi.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Checks the snapshot that the transform code hands out for the current view and projection: how
// long it lives, the planes and points derived from it, and the matrices a device reads by its id.
// A test sets transforms, asks IGrTransformStateGetCurrent for the snapshot, and then looks at its
// members or goes through ddi.table. A change of view or projection detaches the snapshot, so the
// order of transform calls and requests matters. The fixture keeps a device open because a
// snapshot cannot be requested without one.
class GrTransStateTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        device = GrDeviceCreate(0, 0, nullptr);
        // The id is what idMarkCreated needs to record that this device has made something for a
        // snapshot.
        deviceId = IGrDeviceFromHandle(device)->GetId();
    }
    void TearDown() override { HandleClose(device); }

    GrTestDdi ddi;
    HGrDevice device = nullptr;
    uint32_t  deviceId = 0;
};

void ExpectPlane(const GrPlane& plane, float x, float y, float z, float d, const char* what) {
    // Normals come from the table reciprocal square root: within half a percent.
    EXPECT_NEAR(x, plane.x, 5e-3f) << what;
    EXPECT_NEAR(y, plane.y, 5e-3f) << what;
    EXPECT_NEAR(z, plane.z, 5e-3f) << what;
    // The tolerance grows with the distance, since an error in the normal is multiplied by it:
    // 0.005 for distances up to 1, and 0.025 for a distance of 5.
    EXPECT_NEAR(d, plane.distance, 5e-3f * std::max(1.0f, fabsf(d))) << what;
}

// Each row holds three factors and then the translation, so {1, 0, 0, 7} moves x by 7. The device
// form used further down is the transpose, with the translation in the last row.
GrMatrix Rows(const float (&rows)[3][4]) {
    GrMatrix m;
    GrMatrixSetRows(&m, rows[0], rows[1], rows[2]);
    return m;
}

}  // namespace

TEST_F(GrTransStateTest, SnapshotsAreSharedUntilViewOrProjectionChange) {
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    uint32_t            id = state->GetId();
    EXPECT_EQ(DDI_ID_TRANSFORM_STATE, state->GetType());
    EXPECT_EQ(state, IGrTransformStateGetCurrent());
    EXPECT_EQ(id, state->GetId());
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{1, 2, 3});
    EXPECT_EQ(state, IGrTransformStateGetCurrent()) << "the world is not part of it";

    // The device created something for the snapshot: dropping the snapshot
    // releases the id there.
    ddi.table.idMarkCreated(deviceId, DDI_ID_TRANSFORM_STATE, id);
    // A push alone is enough to drop the snapshot. Nothing else refers to it, so it is recycled at
    // once.
    GrTransformPush(GR_TRANSFORM_VIEW);
    // The object is still readable through the old pointer because it went to the spare list; only
    // its id and type have been reset.
    EXPECT_EQ(DDI_INVALID_ID, state->GetId()) << "recycled without its id";
    EXPECT_EQ(DDI_IDS, state->GetType());
    ddi.Clear();
    GrDeviceFlush(device);
    ASSERT_FALSE(ddi.cmds.empty());
    const DdiCmdReleaseId* release = ddi.cmds[0].As<DdiCmdReleaseId>();
    EXPECT_EQ(DDI_CMD_RELEASE_ID, release->hdr.type);
    EXPECT_EQ(DDI_ID_TRANSFORM_STATE, release->idType);
    EXPECT_EQ(id, release->id);
    // The next request builds again, from the spare list.
    EXPECT_EQ(state, IGrTransformStateGetCurrent());
    // The same object comes back as a valid snapshot with an id assigned again, so a pointer alone
    // does not identify a snapshot.
    EXPECT_NE(DDI_INVALID_ID, state->GetId());
    // Balances the push above.
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

TEST_F(GrTransStateTest, AHeldSnapshotKeepsItsIdUntilItsLastReference) {
    CIGrTransformState* held = IGrTransformStateGetCurrent();
    // This reference keeps the snapshot from being recycled when the view changes.
    held->AddRef();
    uint32_t id = held->GetId();
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    EXPECT_EQ(id, held->GetId()) << "detached, still named by device commands";
    CIGrTransformState* next = IGrTransformStateGetCurrent();
    // held is not a spare yet, so the new snapshot has to be another object with another id.
    EXPECT_NE(held, next);
    EXPECT_NE(id, next->GetId());
    // Gives back the last reference, and only now does the snapshot lose its id.
    IGrTransformStateRelease(held);
    EXPECT_EQ(DDI_INVALID_ID, held->GetId());
    // Drops next too, which nobody holds. held was recycled before it, so the spares are reused in
    // the order they came in.
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    // Both are spares now; the first recycled is taken first.
    EXPECT_EQ(held, IGrTransformStateGetCurrent());
}

TEST_F(GrTransStateTest, UnitFrustumPointsPlanesAndDepth) {
    GrRect unit{-1, -1, 1, 1};
    GrTransformFrustum(GR_TRANSFORM_PROJECTION, &unit, 1.0f);
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    const GrPlane*      planes;
    const GrVec3*       points;
    IGrTransformStateGetFrustum(state, &planes, &points);
    // The eye comes first, then the four corners of the far rectangle, going round from the lower
    // left.
    const GrVec3 expected[5] = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(expected[i].x, points[i].x, 1e-6f) << i;
        EXPECT_NEAR(expected[i].y, points[i].y, 1e-6f) << i;
        EXPECT_NEAR(expected[i].z, points[i].z, 1e-6f) << i;
    }
    // Normals point outwards, so a point inside gives a negative result for each plane: (0, 0,
    // 0.5) gives about -0.354 here and -0.5 for the far plane. The four sides pass through the
    // eye, hence their distance of 0.
    ExpectPlane(planes[0], -0.7071f, 0, -0.7071f, 0, "left");
    ExpectPlane(planes[1], 0, -0.7071f, -0.7071f, 0, "bottom");
    ExpectPlane(planes[2], 0.7071f, 0, -0.7071f, 0, "right");
    ExpectPlane(planes[3], 0, 0.7071f, -0.7071f, 0, "top");
    ExpectPlane(planes[4], 0, 0, 1, -1, "far");
    EXPECT_NEAR(1.0f - 1.0f / 1024, state->m_depth, 1e-6f);

    uint32_t       id, occluderPlanes;
    float          depth;
    const GrPlane* cullPlanes;
    const GrPlane* occluders;
    IGrTransformStateGetCullInfo(state, &id, &cullPlanes, &depth, &occluderPlanes, &occluders);
    EXPECT_EQ(state->GetId(), id);
    // Compares addresses: the cull information hands out the same plane array and makes no copy.
    EXPECT_EQ(planes, cullPlanes);
    EXPECT_EQ(0u, occluderPlanes);
}

TEST_F(GrTransStateTest, OrthographicFrustumUsesTheNearRectangle) {
    GrRect unit{-1, -1, 1, 1};
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &unit, 1.0f);
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    const GrPlane*      planes;
    const GrVec3*       points;
    IGrTransformStateGetFrustum(state, &planes, &points);
    // There is no eye point in a parallel projection, so the first point stands in the middle of
    // the near rectangle at z = 0.
    EXPECT_EQ(0.0f, points[0].z) << "centre of the near rectangle";
    // The sides run parallel to z and so have no z part. At x = -1 this plane gives 1 - 1 = 0, and
    // in the middle -1.
    ExpectPlane(planes[0], -1, 0, 0, -1, "left");
    ExpectPlane(planes[1], 0, -1, 0, -1, "bottom");
    ExpectPlane(planes[2], 1, 0, 0, -1, "right");
    ExpectPlane(planes[3], 0, 1, 0, -1, "top");
    ExpectPlane(planes[4], 0, 0, 1, -1, "far");
    EXPECT_NEAR(1.0f - 1.0f / 1024, state->m_depth, 1e-6f);
}

TEST_F(GrTransStateTest, OccludersFaceTheEye) {
    // The eye at the origin; a quad at z = 5 wound so that its plane faces away.
    const GrVec3 quads[1][4] = {{{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}}};
    MathPlane    plane;
    MathTriangleNormal(&plane, quads[0][0], quads[0][1], quads[0][2]);
    // Makes sure the quad really is wound the wrong way round; otherwise the flip below would not
    // be tested.
    ASSERT_GT(plane.z, 0.9f) << "points away from the eye";
    GrTransformStateSetOccluders(1, quads);
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    // One quad gives five planes: its own, and one for each edge.
    ASSERT_EQ(5u, state->m_occluders.Count());
    // The flipped plane gives +5 at the eye and -5 at z = 10, so points beyond the quad count as
    // inside.
    ExpectPlane(state->m_occluders[0], 0, 0, -1, 5, "flipped quad plane");
    // The eye and the quad's centre are inside every plane; a point behind the
    // quad is hidden (inside all five), one beside it is not.
    auto dist = [](const GrPlane& p, const GrVec3& v) { return p.x * v.x + p.y * v.y + p.z * v.z + p.distance; };
    // The edge planes pass through the eye, which is why each gives 0 at the origin.
    for (uint32_t k = 1; k < 5; ++k) {
        EXPECT_LE(dist(state->m_occluders[k], GrVec3{0, 0, 10}), 0.0f) << k;
        EXPECT_NEAR(0.0f, dist(state->m_occluders[k], GrVec3{0, 0, 0}), 1e-5f) << k;
    }
    EXPECT_LT(dist(state->m_occluders[0], GrVec3{0, 0, 10}), 0.0f);
    // One positive distance is enough to be outside, so the largest of the five decides. The quad
    // reaches x = 1 at z = 5 and its shadow x = 2 at z = 10, so x = 5 is clear of it.
    float beside = -1e9f;
    for (uint32_t k = 0; k < 5; ++k)
        beside = std::max(beside, dist(state->m_occluders[k], GrVec3{5, 0, 10}));
    EXPECT_GT(beside, 0.0f);
    // Zero quads with a null pointer are allowed and empty the list.
    GrTransformStateSetOccluders(0, nullptr);
    EXPECT_EQ(0u, state->m_occluders.Count());
}

TEST_F(GrTransStateTest, DeviceReadsSnapshotsInDeviceForm) {
    GrRect box{-2, -1, 2, 1};
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &box, 10.0f);
    GrTransformTranslate(GR_TRANSFORM_VIEW, GrVec3{0, 0, 3});
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    float view[16], projection[16], eye[3];
    ddi.table.transformStateGet(state->GetId(), view, projection, eye);
    // The last column must be 0, 0, 0, 1, since a parallel projection leaves w alone.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i == 3 ? 1.0f : 0.0f, projection[i * 4 + 3]) << i;
    // The box is 4 wide, so x is scaled by 2 / 4 = 0.5; a depth of 10 gives the 0.1 for z.
    EXPECT_EQ(0.5f, projection[0]);
    EXPECT_EQ(0.1f, projection[2 * 4 + 2]);
    EXPECT_EQ(3.0f, view[3 * 4 + 2]);
    // The view moves the world by +3 along z, which puts the eye at -3 in world space.
    EXPECT_EQ(-3.0f, eye[2]);
}

TEST_F(GrTransStateTest, ModelMatricesForTheDevice) {
    GrTestModel* model = new GrTestModel;
    model->AddRef();
    // The second matrix turns, scales and moves, so that a mix-up of rows and columns changes the
    // values read below.
    model->submodel = {Rows({{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}), Rows({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 5}})};
    model->texture = {Rows({{1, 2, 0, 7}, {3, 4, 0, 8}, {0, 0, 1, 9}})};
    model->perturb = {Rows({{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}})};
    uint32_t modelId = model->GetId();

    // Texture matrices: -1 leaves the entry alone, 2D ones carry the
    // translation in the third row, 3D ones are the device form.
    const uint32_t values[3] = {0xffffffffu, 0x100, 0};
    const uint32_t is3d[3] = {0, 0, 1};
    const float*   out = nullptr;
    ddi.table.modelGetTextureMatrices(modelId, 3, values, is3d, &out);
    // Puts a mark into the returned buffer. The second call uses the buffer again, and the mark
    // survives in the entry that is skipped.
    float* writable = const_cast<float*>(out);
    writable[0] = 42.0f;
    ddi.table.modelGetTextureMatrices(modelId, 3, values, is3d, &out);
    EXPECT_EQ(42.0f, out[0]) << "untouched";
    // The 2 x 2 part is transposed, and 7, 8 stand in the third row instead of the fourth. Entry 1
    // starts at float 16.
    const float twoD[16] = {1, 3, 0, 0, 2, 4, 0, 0, 7, 8, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(twoD[i], out[16 + i]) << i;
    EXPECT_EQ(9.0f, out[32 + 3 * 4 + 2]) << "translation row of the 3D form";

    ddi.table.modelGetPerturbMatrices(modelId, 1, &values[1], &out);
    // Just the transposed 2 x 2 part, four floats per matrix.
    EXPECT_EQ((std::vector<float>{1, 3, 2, 4}), std::vector<float>(out, out + 4));

    uint32_t count = 0;
    ddi.table.modelGetSubmodelMatrices(modelId, 0, &count, &out);
    ASSERT_EQ(2u, count);
    // In the device form a matrix has 16 floats, and 12 to 14 are its translation 1, 2, 3.
    EXPECT_EQ(2.0f, out[13]);
    DdiModelGetSubmodelMatrixRows(modelId, 0, &count, &out);
    ASSERT_EQ(2u, count);
    // In this form a matrix has 12 floats in the model's own row order, so the second one starts
    // at 12.
    EXPECT_EQ(-1.0f, out[12 + 4]) << "second matrix, second row";
    EXPECT_EQ(5.0f, out[12 + 11]);
    const GrMatrix* own = nullptr;
    ddi.table.modelGetSubmodelMatrix(modelId, 0, &own);
    // The pointer leads to the model's own matrices, so it is good only as long as they are.
    EXPECT_EQ(model->submodel.data(), own);

    // Depth rows: the projected depth w' of a model-space point.
    GrRect unit{-1, -1, 1, 1};
    GrTransformFrustum(GR_TRANSFORM_PROJECTION, &unit, 100.0f);
    // A turn and a shift together make the result depend on the order in which the matrices are
    // multiplied.
    GrTransformRotate(GR_TRANSFORM_VIEW, 0.4f, GrVec3{0, 1, 0});
    GrTransformTranslate(GR_TRANSFORM_VIEW, GrVec3{0, 0, 20});
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    const float (*rows)[4] = nullptr;
    // Gives one row of four floats per submodel. It must match the third row of projection * view
    // * submodel, which the loop below works out the long way.
    ddi.table.transformStateGetSubmodelMatrix(state->GetId(), modelId, 0, &rows);
    GrMatrix pv;
    GrMatrixMultiply(&pv, &state->m_projection, &state->m_view);
    for (uint32_t i = 0; i < 2; ++i) {
        GrMatrix full;
        GrMatrixMultiply(&full, &pv, &model->submodel[i]);
        GrVec3 p{1.5f, -2, 4};
        float  w = full.m[2][0] * p.x + full.m[2][1] * p.y + full.m[2][2] * p.z + full.m[2][3];
        EXPECT_NEAR(w, rows[i][0] * p.x + rows[i][1] * p.y + rows[i][2] * p.z + rows[i][3], 1e-5f) << i;
    }
    model->Release();
}

// Creates no device on purpose, since the assertion is about the device count.
TEST(GrTransStateChild, DISABLED_NoDevice) { IGrTransformStateGetCurrent(); }
TEST(GrTransStateChild, DISABLED_TextureIndexBeyondTheModel) {
    GrTestSetUp();
    GrTestDdi    ddi;
    HGrDevice    device = GrDeviceCreate(0, 0, nullptr);
    GrTestModel* model = new GrTestModel;
    // Index 1 is asked of a model that was given no texture matrices here.
    const uint32_t value = 1, is3d = 0;
    const float*   out;
    ddi.table.modelGetTextureMatrices(model->GetId(), 1, &value, &is3d, &out);
    HandleClose(device);
}

TEST(GrTransState, MisuseFailsItsAssertion) {
    static const TestAssertCase cases[] = {
        {"GrTransStateChild.DISABLED_NoDevice", "IGrDeviceGetCount()"},
        {"GrTransStateChild.DISABLED_TextureIndexBeyondTheModel", "index < transformCount"},
    };
    TestExpectAssertions(cases);
}
