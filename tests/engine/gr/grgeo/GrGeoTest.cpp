// Geosets: group metadata, replacing indices, appending into merged buffers,
// and the device callbacks.
#include "GrGeoTestSupport.h"

#include <cstring>

using namespace grgeo;

namespace {

// Checks what a geoset stores and what a device reads back from it. Each test builds a small
// geoset or geometry object, changes or outputs it, and compares the result through the engine's
// internal getters or through the Ddi callbacks, which look an object up by its id. The geosets
// are made through public handles and then cast to the internal type for inspection. One test also
// records device commands, to see which device is told to release a geoset after its indices
// change.
class GrGeoTest : public testing::Test {
protected:
    void SetUp() override { GrTestSetUp(); }
    // The cast is unchecked, so only handles of geosets may be passed; the result is valid only
    // while the handle is open.
    static IGrGeoset* Of(HGrGeoset h) { return (IGrGeoset*)IGrGeometryFromHandle(h); }
};

TEST_F(GrGeoTest, GroupMetadataDefaultsAndTransformCount) {
    // The transform count is the highest index plus one, not the length of the list: indices {2,
    // 7, 1} give 8, and {4, 0} give 5. Missing transform counts default to 1 per group and missing
    // indices to 0.
    struct Case {
        uint32_t              groups;
        std::vector<uint32_t> counts, indices;
        uint32_t              wantGroups, wantTransforms;
        std::vector<uint32_t> wantCounts, wantIndices;
    } cases[] = {
        {0, {}, {}, 1, 1, {1}, {0}},
        {3, {}, {}, 3, 1, {1, 1, 1}, {0, 0, 0}},
        {3, {}, {2, 7, 1}, 3, 8, {1, 1, 1}, {2, 7, 1}},
        {2, {2, 1}, {4}, 2, 5, {2, 1}, {4, 0}},  // a short index list is raised to the group count
    };
    for (const Case& c : cases) {
        HGrGeoset      h = Grouped(c.groups ? c.groups : 1, c.counts, c.indices);
        IGrGeoset*     g = Of(h);
        const uint32_t *counts, *indices;
        IGrGeosetGetGroupTransforms(g, &counts, &indices);
        EXPECT_EQ(c.wantGroups, IGrGeosetGetGroupCount(g));
        EXPECT_EQ(c.wantTransforms, IGrGeosetGetTransformCount(g));
        EXPECT_EQ(c.wantCounts, std::vector<uint32_t>(counts, counts + c.wantGroups));
        // The getter returns no length for the index list, so the number of entries read comes
        // from the expectation.
        EXPECT_EQ(c.wantIndices, std::vector<uint32_t>(indices, indices + c.wantIndices.size()));
        HandleClose(h);
    }
    // No vertices, no indices: one empty group.
    HGrGeoset empty = GrGeosetCreate(0, GR_FVF_POSITION, nullptr, 0, nullptr, 0);
    EXPECT_EQ(1u, IGrGeosetGetGroupCount(Of(empty)));
    EXPECT_EQ(0u, IGrGeosetGetVertexCount(Of(empty)));
    HandleClose(empty);
}

// Three groups of ten vertices; fewer vertices in use leave fewer groups; the
// devices that drew the geoset (and only those) are told to drop it.
TEST_F(GrGeoTest, SetIndicesSwapsDataAndReleasesTheIdWithDevicesThatDrewIt) {
    std::vector<GroupedVertex> v;
    // Vertices 0 to 9 are group 0, 10 to 19 group 1 and 20 to 29 group 2, so 15 vertices in use
    // end inside the second group and leave two groups.
    for (uint32_t i = 0; i < 30; ++i)
        v.push_back({(float)i, 0, 0, i / 10});
    const uint16_t first[3] = {0, 1, 2};
    HGrGeoset      h = GrGeosetCreateGrouped(30, GR_FVF_POSITION | GR_FVF_GROUP, v.data(), 3, first, 3, nullptr, 0,
                                             nullptr, 0);
    IGrGeoset*     g = Of(h);

    GrTestScene a;
    a.Open();
    HGrDevice      b = GrDeviceCreate(0, 0, nullptr);
    const uint32_t idA = IGrDeviceFromHandle(a.device)->GetId(), idB = IGrDeviceFromHandle(b)->GetId();
    // Nothing is drawn in this test; setting the mark by hand puts device A in the state of one
    // that has drawn the geoset. Device B gets no mark.
    a.ddi.table.idMarkCreated(idA, DDI_ID_GEOSET, IGrGeosetGetId(g));

    const void* oldIndices = IGrGeosetGetIndices(g);
    for (auto [inUse, groups] : std::vector<std::pair<uint32_t, uint32_t>>{{15, 2}, {20, 3}, {5, 1}, {30, 3}}) {
        // The highest index is 3, which stays below the smallest number of vertices in use, 5.
        const uint16_t tri[6] = {0, 1, 2, 2, 1, 3};
        GrGeosetSetIndices(h, 6, tri, inUse, 0);
        // The new array is made while the old one is held; later swaps may
        // get a freed block back, so only the first is compared.
        if (oldIndices) {
            EXPECT_NE(oldIndices, IGrGeosetGetIndices(g));
        }
        oldIndices = nullptr;
        EXPECT_EQ(groups, IGrGeosetGetGroupCount(g)) << inUse;
        uint32_t        count = 0, used = 0;
        const uint16_t* indices = nullptr;
        // Read by id, the way a device does, so this also shows that the id stays the same across
        // the swaps.
        DdiGeosetGetIndices(IGrGeosetGetId(g), &count, &indices, &used);
        EXPECT_EQ(6u, count);
        EXPECT_EQ(inUse, used);
        EXPECT_EQ(0, memcmp(tri, indices, sizeof tri));
    }
    uint32_t    total = 0, fvf = 0;
    const void* vertices = nullptr;
    // Having only 5 vertices in use along the way drops no data: the full 30 are still there,
    // unchanged.
    DdiGeosetGetVertices(IGrGeosetGetId(g), &total, &vertices, &fvf);
    EXPECT_EQ(30u, total);
    EXPECT_EQ(GR_FVF_POSITION | GR_FVF_GROUP, fvf);
    EXPECT_EQ(0, memcmp(v.data(), vertices, 30 * sizeof(GroupedVertex)));

    // Both devices are flushed before the recorded commands are counted.
    GrDeviceFlush(a.device);
    GrDeviceFlush(b);
    // Matches the id type as well as the id, because a release of another kind of object may carry
    // the same number.
    auto releases = [&](uint32_t device, uint32_t id) {
        uint32_t n = 0;
        for (const GrTestCmd& c : a.ddi.cmds)
            if (c.deviceId == device && c.Type() == DDI_CMD_RELEASE_ID &&
                c.As<DdiCmdReleaseId>()->idType == DDI_ID_GEOSET && c.As<DdiCmdReleaseId>()->id == id)
                ++n;
        return n;
    };
    // Once: the first change clears the device's mark.
    EXPECT_EQ(1u, releases(idA, IGrGeosetGetId(g)));
    EXPECT_EQ(0u, releases(idB, IGrGeosetGetId(g)));
    HandleClose(h);
    HandleClose(b);
    a.Close();
}

TEST_F(GrGeoTest, CopyWithIndicesKeepsTheSourceAndTakesOverBlocks) {
    HGrGeoset       src = Triangle();
    // Six bytes hold three 16-bit indices. With the take flag the copy owns this block, so the
    // test must not free it; equal pointers below prove that no second copy was made.
    uint16_t*       taken = (uint16_t*)MEMALLOC(6, 0);
    const uint16_t  tri[3] = {2, 1, 0};
    memcpy(taken, tri, 6);
    HGrGeoset       copy = GrGeosetCopyWithIndices(src, 3, taken, GR_GEOSET_TAKE_INDICES);
    EXPECT_NE(IGrGeosetGetId(Of(src)), IGrGeosetGetId(Of(copy)));
    EXPECT_EQ(taken, IGrGeosetGetIndices(Of(copy)));
    // The source still starts with index 0 while the copy starts with 2.
    EXPECT_EQ(0u, IGrGeosetGetIndices(Of(src))[0]);
    EXPECT_EQ(3u, IGrGeosetGetVertexCount(Of(copy)));
    HandleClose(copy);
    HandleClose(src);
}

TEST_F(GrGeoTest, GroupBoundsFollowTheGroupsVertexRanges) {
    // Group 0 spans x from 0 to 2, hence centre 1 and extent 1. Group 1 is a single point, so its
    // radius is 0.
    std::vector<GroupedVertex> v = {{0, 0, 0, 0}, {2, 0, 0, 0}, {10, 10, 10, 1}};
    const uint16_t             tri[3] = {0, 1, 2};
    HGrGeoset h = GrGeosetCreateGrouped(3, GR_FVF_POSITION | GR_FVF_GROUP, v.data(), 3, tri, 2, nullptr, 0, nullptr, 0);
    GrBound   bounds[2];
    IGrGeosetGetGroupBounds(Of(h), bounds);
    EXPECT_FLOAT_EQ(1, bounds[0].centre.x);
    EXPECT_FLOAT_EQ(1, bounds[0].extent.x);
    EXPECT_FLOAT_EQ(10, bounds[1].centre.z);
    EXPECT_FLOAT_EQ(0, bounds[1].radius);
    HandleClose(h);
}

TEST_F(GrGeoTest, OutputVerticesAppendsMovedVerticesAndShiftedIndices) {
    const float    v[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    const uint16_t idx[3] = {5, 0, 2};
    HGrGeoset      h = GrGeosetCreate(6, GR_FVF_POSITION, v, 3, idx, 0);
    // Room for 100 vertices already in the buffer plus 6 new ones. The fill of -1 shows whether
    // anything before the offset gets overwritten.
    std::vector<float>    out(106 * 3, -1);
    std::vector<uint16_t> indices(10, 0);
    uint32_t              vertexOffset = 100, indexOffset = 4;
    const GrMatrix        world = Translation(10, 20, 30);
    IGrGeosetOutputVertices(Of(h), out.data(), GR_FVF_POSITION, indices.data(), &vertexOffset, &indexOffset, &world,
                            nullptr);
    // The whole set of 6 vertices is appended although the triangle uses only three of them, and
    // both offsets move on to where the next geoset would go.
    EXPECT_EQ(106u, vertexOffset);
    EXPECT_EQ(7u, indexOffset);
    // Indices 5, 0 and 2 are shifted by the 100 vertices before them. Vertex 5 at (2, 1, 0) moves
    // by (10, 20, 30), so its x is 12 and its y is 21.
    EXPECT_EQ(105, indices[4]);
    EXPECT_EQ(100, indices[5]);
    EXPECT_EQ(102, indices[6]);
    EXPECT_EQ(-1, out[99 * 3]);
    EXPECT_EQ(12, out[105 * 3]);
    EXPECT_EQ(21, out[105 * 3 + 1]);
    HandleClose(h);
}

// A dynamic geometry object for the callbacks: one triangle, or none.
class CTestGeometry : public IGrGeometry {
public:
    uint32_t GetFvf() override { return GR_FVF_POSITION | GR_FVF_NORMAL; }
    void     OutputVertices(uint32_t vertexCount, void* vertices, uint32_t, uint32_t indexCount, uint16_t*,
                            const GrMatrix* groupTransforms, const CIGrTransformState* state, uint32_t* transformed,
                            uint32_t) override {
        // The pointers are kept only for comparison and are not followed.
        seenState = state;
        seenGroups = groupTransforms;
        // A position and a normal are six floats, 24 bytes a vertex, matching GetFvf.
        memset(vertices, 0, vertexCount * 24);
        EXPECT_EQ(0u, indexCount);
        *transformed = 1;
    }
    // GetIndexCount is not overridden; the test relies on the base class answering 0.
    uint32_t GetVertexCount() override { return vertexCount; }

    uint32_t                  vertexCount = 3;
    const CIGrTransformState* seenState = nullptr;
    const GrMatrix*           seenGroups = nullptr;
};

TEST_F(GrGeoTest, DynamicGeometryReachesTheDeviceThroughItsCallbacks) {
    GrTestScene scene;
    scene.Open();
    CTestGeometry* geometry = new CTestGeometry;
    // The test's own reference, given back by Release at the end.
    geometry->AddRef();
    EXPECT_EQ(DDI_ID_GEOMETRY, geometry->m_type);
    EXPECT_EQ(GR_FVF_POSITION | GR_FVF_NORMAL, DdiGeometryGetFvf(geometry->m_id));
    EXPECT_EQ(0u, DdiGeometryGetIndexCount(geometry->m_id));
    EXPECT_EQ(3u, DdiGeometryGetVertexCount(geometry->m_id));
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    float               vertices[18];
    uint32_t            transformed = 0;
    GrMatrix            groups[1];
    // The transform state goes in as an id and must arrive as the pointer it belongs to, while the
    // group matrices pass through as the same address.
    DdiGeometryOutputVertices(3, vertices, GR_FVF_POSITION | GR_FVF_NORMAL, 0, nullptr, geometry->m_id,
                              state->GetId(), groups, &transformed, 0);
    EXPECT_EQ(state, geometry->seenState);
    EXPECT_EQ(groups, geometry->seenGroups);
    EXPECT_EQ(1u, transformed);

    // Bounds beyond a million units are dropped.
    IGrGeometrySetBound(geometry, GrVec3{-1, -1, -1}, GrVec3{1, 1, 3});
    EXPECT_FLOAT_EQ(1, geometry->bound.centre.z);
    // The oversized bound replaces the earlier one with an empty bound instead of leaving the old
    // values in place.
    IGrGeometrySetBound(geometry, GrVec3{-1, -1, -1}, GrVec3{1, 1, 1000001});
    EXPECT_EQ(0, geometry->bound.radius);
    EXPECT_EQ(0, geometry->bound.extent.z);
    geometry->Release();
    scene.Close();
}

}  // namespace
