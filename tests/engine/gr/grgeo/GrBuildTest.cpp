// Shapes: counts, texture coordinates and outward winding.
#include "GrGeoTestSupport.h"

#include <cmath>

using namespace grgeo;

namespace {

// Builds boxes, cylinders and discs and reads their vertex and index buffers back to check counts,
// texture coordinates and winding. Raw vertex memory is viewed through this struct, so its eight
// packed floats must match the position, normal and single texture pair of the built geosets; the
// box test checks that format first. The fixture's helpers copy both buffers into vectors, and the
// tests then work on the copies. Each test closes the handles it created.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

class GrBuildTest : public testing::Test {
protected:
    void SetUp() override { GrTestSetUp(); }
    // The cast is unchecked, so the handle must belong to a geoset and not to some other kind of
    // geometry.
    static IGrGeoset* Of(HGrGeoset h) { return (IGrGeoset*)IGrGeometryFromHandle(h); }
    // Returns a copy, so the result stays valid after the geoset's handle is closed.
    static std::vector<Vertex> Vertices(IGrGeoset* g) {
        const Vertex* v = (const Vertex*)IGrGeosetGetVertices(g);
        return std::vector<Vertex>(v, v + IGrGeosetGetTotalVertexCount(g));
    }
    static std::vector<uint16_t> Indices(IGrGeoset* g) {
        const uint16_t* i = IGrGeosetGetIndices(g);
        return std::vector<uint16_t>(i, i + IGrGeosetGetIndexCount(g));
    }
    // Every non-degenerate triangle's face normal points along its first
    // vertex's normal.
    static void ExpectOutward(IGrGeoset* g, const char* what) {
        const std::vector<Vertex>   v = Vertices(g);
        const std::vector<uint16_t> idx = Indices(g);
        for (size_t t = 0; t < idx.size(); t += 3) {
            const Vertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
            // u and w are the edges from a to b and from a to c, and n is u x w. Counter-clockwise
            // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). It is left unnormalised because only the
            // sign of the dot product matters.
            const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
            const float n[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
            const float dot = n[0] * a.nx + n[1] * a.ny + n[2] * a.nz;
            // Strictly greater: a triangle without area has a zero normal and would fail, so
            // collapsed shapes must not be passed in.
            EXPECT_GT(dot, 0) << what << " triangle " << t / 3;
        }
    }
};

TEST_F(GrBuildTest, BoxFromTheTable) {
    HGrGeoset box = GrBuildBox(GrVec3{-1, -2, -3}, GrVec3{1, 2, 3});
    EXPECT_EQ(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), IGrGeosetGetFvf(Of(box)));
    const std::vector<Vertex> v = Vertices(Of(box));
    ASSERT_EQ(26u, v.size());
    // 48 indices are 16 triangles. The spot checks that follow pin single entries, so reordering
    // the box's vertices breaks them even if the shape stays the same.
    ASSERT_EQ(48u, Indices(Of(box)).size());
    EXPECT_EQ(0, v[0].x);
    EXPECT_EQ(-3, v[0].z);
    EXPECT_EQ(0.5f, v[17].u);
    EXPECT_EQ(0.75f, v[17].v);
    EXPECT_EQ(1.0f, v[25].u);
    EXPECT_EQ(-1, v[25].nx);
    ExpectOutward(Of(box), "box");
    HandleClose(box);

    // A box without size keeps its full counts, with all 26 vertices on one point. Its triangles
    // have no area, which is why the winding check is left out.
    HGrGeoset point = GrBuildBox(GrVec3{1, 1, 1}, GrVec3{1, 1, 1});
    EXPECT_EQ(26u, IGrGeosetGetTotalVertexCount(Of(point)));
    EXPECT_EQ(48u, IGrGeosetGetIndexCount(Of(point)));
    for (const Vertex& p : Vertices(Of(point)))
        EXPECT_TRUE(p.x == 1 && p.y == 1 && p.z == 1);
    HandleClose(point);
}

TEST_F(GrBuildTest, CylinderCountsSeamAndTextureRows) {
    struct Case {
        uint32_t rings;
        float    radius, bottom, top;
        float    t;  // the side's v runs from 0.5 - t to 0.5 + t
    } cases[] = {
        {3, 1, 0, 2, 0.25f},   // radius half the height
        {8, 1, 5, 5, 0.0f},    // flat: everything at v = 0.5
        {16, 2, -1, 3, 0.25f},
        {5, 1, 3, 1, 0.25f},   // the range upside down keeps the same slope
    };
    // For 3 rings the formulas give 18 vertices and 36 indices, or 12 triangles. The third case
    // has height 4 and radius 2, the same proportion as the first, hence the same t of 0.25.
    for (const Case& c : cases) {
        const float zRange[2] = {c.bottom, c.top};
        HGrGeoset   h = GrBuildCylinder(GrVec3{1, 2, 99}, c.radius, zRange, c.rings);
        const std::vector<Vertex> v = Vertices(Of(h));
        ASSERT_EQ(4 * c.rings + 6, v.size());
        ASSERT_EQ(12 * c.rings, Indices(Of(h)).size());
        // The seam: the first and last vertex of the top ring share a position at u 0 and 1.
        EXPECT_EQ(v[1].x, v[c.rings + 1].x);
        EXPECT_EQ(v[1].y, v[c.rings + 1].y);
        EXPECT_EQ(0, v[1].u);
        EXPECT_EQ(1, v[c.rings + 1].u);
        EXPECT_FLOAT_EQ(0.5f + c.t, v[2 * c.rings + 4].v);
        EXPECT_FLOAT_EQ(0.5f - c.t, v[2 * c.rings + 5].v);
        EXPECT_FLOAT_EQ(0.5f - c.t, v[c.rings + 3].v);
        // The ring starts at angle 0, so its first vertex lies one radius from the centre along
        // +x.
        EXPECT_FLOAT_EQ(1 + c.radius, v[1].x);
        // A flat cylinder's side has no area and would fail the strict test, and an upside-down
        // range is not held to outward winding.
        if (c.top > c.bottom)
            ExpectOutward(Of(h), "cylinder");
        HandleClose(h);
    }
}

TEST_F(GrBuildTest, DiscFacesDownInAModelOfItsOwn) {
    HGrMaterial material = Material(0xFFFFFFFF);
    HGrModel    disc = GrBuildDiscModel(GrVec3{0, 0, 4}, 2, 6, 1, material);
    CIGrModel*  model = IGrModelFromHandle(disc);
    // The geometry is reached through the model and is not closed separately, so it has to be read
    // before the model's handle is closed.
    IGrGeoset*  g = (IGrGeoset*)IGrModelGetSubmodelGeometry(model, 0);
    const std::vector<Vertex> v = Vertices(g);
    // One centre and six rim vertices make six triangles. No seam vertex is doubled, as the
    // texture coordinates follow position and do not wrap.
    ASSERT_EQ(7u, v.size());
    ASSERT_EQ(18u, Indices(g).size());
    EXPECT_EQ(0.5f, v[0].u);
    EXPECT_EQ(0.5f, v[0].v);
    for (size_t i = 1; i < v.size(); ++i) {
        EXPECT_NEAR(0.5f, std::hypot(v[i].u - 0.5f, v[i].v - 0.5f), 1e-5f);
        // The two small margins make both sides false for a rim vertex on the x axis, where
        // rounding could give y either sign.
        EXPECT_EQ(v[i].y > 0.01f, v[i].v < 0.5f - 1e-5f) << "v grows toward -y";
    }
    ExpectOutward(g, "disc");
    HandleClose(disc);

    const float zRange[2] = {0, 1};
    HGrModel    cylinder = GrBuildCylinderModel(GrVec3{0, 0, 0}, 1, zRange, 4, material);
    // Four rings give 4 * 4 + 6 = 22 vertices, the same formula as for the bare geoset.
    EXPECT_EQ(22u, IGrGeosetGetTotalVertexCount((IGrGeoset*)IGrModelGetSubmodelGeometry(IGrModelFromHandle(cylinder), 0)));
    HandleClose(cylinder);
    HandleClose(material);
}

}  // namespace
