// Dynamic vertex sets: locks, bounds, capacity and what the device reads.
#include "GrGeoTestSupport.h"

#include "engine/gr/grdyn/GrDyn.h"
#include "TestChild.h"

#include <cstring>

namespace {

// Fills dynamic vertex sets through lock and unlock and checks the bound, the capacity and the
// bytes they give back through the geometry interface. Unlocking vertices takes the box of the new
// contents, from which the bound is made. Each unlock needs its lock first, and indices must not
// be locked twice; the disabled tests break these rules and the last test expects the assertions
// they raise.
IGrGeometry* Geometry(HGrDynaset dynaset) { return static_cast<IGrGeometry*>(IGrGeometryFromHandle(dynaset)); }

TEST(GrDynaset, BoundIsTheBoxUnlessItReachesPastAMillion) {
    GrTestSetUp();
    // Exactly one million is still accepted on either side; 1000000.1f is just above it, and a
    // single axis past the limit empties the bound. The same set is used throughout, so the third
    // case must also clear the box left by the second.
    struct {
        float lo[3], hi[3];
        bool  empty;
    } cases[] = {
        {{-1, -2, -3}, {1, 2, 3}, false},
        {{-1000000.0f, 0, 0}, {0, 0, 1000000.0f}, false},
        {{0, 0, 0}, {0, 0, 1000000.1f}, true},
        {{0, -1000000.1f, 0}, {1, 1, 1}, true},
    };
    HGrDynaset d = GrDynasetCreate(GR_FVF_POSITION, 0);
    for (const auto& c : cases) {
        GrDynasetLockVertices(d, 1);
        GrDynasetUnlockVertices(d, c.lo, c.hi);
        const GrBound& b = Geometry(d)->bound;
        if (c.empty) {
            EXPECT_EQ(0.0f, b.radius);
            EXPECT_EQ(0.0f, b.extent.z);
            EXPECT_EQ(0.0f, b.centre.x);
        } else {
            EXPECT_FLOAT_EQ((c.lo[2] + c.hi[2]) / 2, b.centre.z);
            EXPECT_FLOAT_EQ((c.hi[0] - c.lo[0]) / 2, b.extent.x);
            EXPECT_GT(b.radius, 0.0f);
        }
    }
    HandleClose(d);
}

TEST(GrDynaset, StorageNeverShrinksAndTheDeviceGetsTheBytesAsWritten) {
    GrTestSetUp();
    HGrDynaset d = GrDynasetCreate(GR_FVF_POSITION | GR_FVF_DIFFUSE, 3);
    GrDynasetLockVertices(d, 100);
    const float zero[3] = {0, 0, 0};
    GrDynasetUnlockVertices(d, zero, zero);
    struct V {
        float    x, y, z;
        uint32_t c;
    };
    // Only the vertex count falls to 10; the capacity from the lock of 100 stays.
    V* v = static_cast<V*>(GrDynasetLockVertices(d, 10));
    for (uint32_t i = 0; i < 10; ++i)
        v[i] = V{(float)i, 1, 2, 0xff000000u + i};
    GrDynasetUnlockVertices(d, zero, zero);
    EXPECT_GE(GrDynasetGetVertexCapacity(d), 100u);
    IGrGeometry* g = Geometry(d);
    EXPECT_EQ(10u, g->GetVertexCount());
    EXPECT_EQ(3u, g->groups.transformIndex[0]);
    // One more than the highest transform index used, 3.
    EXPECT_EQ(4u, g->groups.transformCount);

    uint16_t* ix = GrDynasetLockIndices(d, 6);
    const uint16_t tri[6] = {0, 1, 2, 2, 1, 3};
    memcpy(ix, tri, sizeof tri);
    GrDynasetUnlockIndices(d);
    std::vector<V>        out(10);
    std::vector<uint16_t> outIx(6);
    // Starts at 7 so that the 0 expected below has to be written by the call.
    uint32_t              transformed = 7;
    g->OutputVertices(10, out.data(), g->GetFvf(), 6, outIx.data(), nullptr, nullptr, &transformed, 0);
    EXPECT_EQ(0u, transformed) << "the device applies the set's transform";
    // v still points at the storage from the last vertex lock, so no further vertex lock may come
    // before this comparison.
    EXPECT_EQ(0, memcmp(out.data(), v, sizeof(V) * 10));
    EXPECT_EQ(std::vector<uint16_t>(tri, tri + 6), outIx);

    // Unlike the vertices, the index storage is given up when the set goes unindexed; the call
    // below brings indices back without a lock.
    GrDynasetSetIndices(d, 0, nullptr);
    EXPECT_EQ(0u, g->GetIndexCount()) << "drawn unindexed";
    EXPECT_EQ(0u, GrDynasetGetIndexCapacity(d)) << "no index storage";
    GrDynasetSetIndices(d, 3, tri);
    EXPECT_EQ(3u, g->GetIndexCount());
    HandleClose(d);
}

// The DISABLED_ prefix keeps googletest from running this in a normal pass, where the assertion
// would break the run.
TEST(GrDynasetChild, DISABLED_LockIndicesTwice) {
    GrTestSetUp();
    HGrDynaset d = GrDynasetCreate(GR_FVF_POSITION, 0);
    GrDynasetLockIndices(d, 3);
    GrDynasetLockIndices(d, 3);
}

TEST(GrDynasetChild, DISABLED_UnlockVerticesWithoutLock) {
    GrTestSetUp();
    HGrDynaset  d = GrDynasetCreate(GR_FVF_POSITION, 0);
    const float zero[3] = {};
    GrDynasetUnlockVertices(d, zero, zero);
}

TEST(GrDynaset, LockMisuseFailsAssertions) {
    // Each entry pairs a test's full name with the text of the asserted condition, so renaming the
    // test or the member means changing it here too.
    const TestAssertCase cases[] = {
        {"GrDynasetChild.DISABLED_LockIndicesTwice", "!m_indicesLocked"},
        {"GrDynasetChild.DISABLED_UnlockVerticesWithoutLock", "m_verticesLocked"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
