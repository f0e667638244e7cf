// Matrix flags, bounds, the frustum test and the sphere queries.
#include "GrGeoTestSupport.h"

#include <cmath>

using namespace grgeo;

namespace {

// Checks the matrix flags, the bounds built from points, boxes and spheres, the frustum cull, and
// the sphere's ray and cone queries against answers worked out by hand. The tests share no state:
// each one builds its inputs as locals and looks at the result straight away. Results that come
// out exact are compared with EXPECT_EQ, and those that pass through an approximate root get a
// tolerance. Several calls reuse an output that already holds other values, so the checks also
// show that it was overwritten.
TEST(GrBoundTest, MatrixFlagsFromRows) {
    const float c = 0, s = 1;  // a quarter turn about z
    struct Case {
        float    r[3][4];
        uint32_t flags;
    } cases[] = {
        {{{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}, 0},
        {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}, GR_MATRIX_SCALE},
        {{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}}, GR_MATRIX_ROTATION},
        {{{1.004f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0},  // within 0.01 of unit length
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.flags, Rows(k.r[0], k.r[1], k.r[2]).flags) << k.r[0][0] << " " << k.r[0][1];

    GrMatrix    m;
    // The third entry of each row is the offset: y[2] = 0.25 has to land in m[1][3], and the z row
    // is filled in as identity, which makes m[2][2] 1.
    const float x[3] = {2, 0, 0.5f}, y[3] = {0, 1, 0.25f};
    GrMatrixSet2d(&m, x, y);
    EXPECT_EQ((uint32_t)(GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE), m.flags);
    EXPECT_EQ(0.25f, m.m[1][3]);
    EXPECT_EQ(1.0f, m.m[2][2]);
    EXPECT_NEAR(2.0f, GrMatrixGetMaxScale(&m), 0.02f);  // the table square root
}

TEST(GrBoundTest, BoundsOfPointsAndBoxes) {
    GrBound     b;
    const float one[3] = {4, 5, 6};
    // The stride is in bytes: 12 is three packed floats. A single point gives a bound of zero size
    // at that point.
    GrBoundFromPoints(&b, 1, one, 12);
    EXPECT_EQ(4, b.centre.x);
    EXPECT_EQ(0, b.radius);
    EXPECT_EQ(0, b.extent.z);
    // With no points the array may be null. The bound still holds (4, 5, 6) from the call above,
    // so the zeros below prove it is reset and not left alone.
    GrBoundFromPoints(&b, 0, nullptr, 12);
    EXPECT_EQ(0, b.centre.x);
    EXPECT_EQ(0, b.radius);

    // The extent is half the box, (1, 2, 3), and the radius reaches its corner: sqrt(1 + 4 + 9),
    // about 3.74.
    GrBoundFromBox(&b, GrVec3{-1, -2, -3}, GrVec3{1, 2, 3});
    EXPECT_EQ(0, b.centre.y);
    EXPECT_EQ(3, b.extent.z);
    EXPECT_NEAR(std::sqrt(14.0f), b.radius, 0.05f);

    // Together the spheres cover x from -1 to 5, which gives centre 2 and half size 3.
    const GrSphere spheres[2] = {{{0, 0, 0}, 1}, {{4, 0, 0}, 1}};
    GrBoundFromSpheres(&b, 2, spheres);
    EXPECT_EQ(2, b.centre.x);
    EXPECT_EQ(3, b.extent.x);
    const GrSphere broken[1] = {{{NAN, 0, 0}, 1}};
    GrBoundFromSpheres(&b, 1, broken);
    EXPECT_EQ(0, b.radius);  // emptied rather than asserted
}

// A box-shaped view: sides at x, y = +-10, far plane at z = 100, depth range 100.
TEST(GrBoundTest, FrustumCullAndDepth) {
    // A point is outside a plane when a*x + b*y + c*z + d is positive, and a sphere when that
    // exceeds its radius. For x = 12 and plane 0 this gives 12 - 10 = 2 > 1, so it is culled. The
    // far plane comes last.
    const GrPlane planes[5] = {{1, 0, 0, -10}, {0, 1, 0, -10}, {-1, 0, 0, -10}, {0, -1, 0, -10}, {0, 0, 1, -100}};
    // Same sign rule, but here a bound is hidden when it lies wholly on the negative side of all
    // five planes. The sphere at x = 4.5 with radius 1 reaches 5.5, past the side at 5, so it
    // stays visible.
    const GrPlane occluder[5] = {{1, 0, 0, -5}, {-1, 0, 0, -5}, {0, 1, 0, -5}, {0, -1, 0, -5}, {0, 0, 1, -80}};
    // Box as large as the sphere: only the sphere tests decide.
    auto sphere = [](float x, float y, float z, float r) {
        GrBound b{{x, y, z}, r, {r, r, r}};
        return b;
    };
    struct Case {
        const char* name;
        GrBound     bound;
        uint32_t    occluders;
        uint32_t    visible;
        // Depth comes from the sphere's nearest z, mapped from 0..100 to 1/1024..1. Centre 50 with
        // radius 1 gives 49 and a depth of about 0.4905; centre 101 gives 100 and exactly 1.
        float       depth;  // checked when >= 0
    } cases[] = {
        {"inside", sphere(0, 0, 50, 1), 0, 1, (49.0f * 1023 / 1024) / 100 + 1.0f / 1024},
        {"touching the far plane", sphere(0, 0, 101, 1), 0, 1, 1.0f},
        {"box inside the far plane", GrBound{{0, 0, 100.5f}, 1.0f, {0.5f, 0.5f, 0.5f}}, 0, 1, -1},
        {"box beyond the far plane", GrBound{{0, 0, 100.6f}, 1.0f, {0.5f, 0.5f, 0.5f}}, 0, 0, -1},
        {"just beyond the far plane", sphere(0, 0, 101.01f, 1), 0, 0, -1},
        {"in front of the depth range", sphere(0, 0, -2, 1), 0, 0, -1},
        {"outside plane 0", sphere(12, 0, 50, 1), 0, 0, -1},
        {"outside plane 3", sphere(0, -12, 50, 1), 0, 0, -1},
        {"box corner outside though the sphere crosses", GrBound{{10.5f, 0, 50}, 7.1f, {0.2f, 5, 5}}, 0, 0, -1},
        {"box corner inside", GrBound{{9.7f, 0, 50}, 7.1f, {0.2f, 5, 5}}, 0, 1, -1},
        {"hidden by an occluder", sphere(0, 0, 50, 1), 1, 0, -1},
        {"half out of the occluder", sphere(4.5f, 0, 50, 1), 1, 1, -1},
    };
    for (const Case& c : cases) {
        // The starting value is one that no case expects, so a culled bound passes only if the
        // call itself wrote 0.
        float depth = -5;
        EXPECT_EQ(c.visible, GrBoundCullFrustum(&c.bound, planes, 100, c.occluders, occluder, &depth)) << c.name;
        if (!c.visible) {
            EXPECT_EQ(0, depth) << c.name;
        } else if (c.depth >= 0) {
            EXPECT_FLOAT_EQ(c.depth, depth) << c.name;
        }
    }
}

TEST(GrBoundTest, SphereRayAndCone) {
    const GrSphere s{{0, 0, 10}, 2};
    const GrVec3   z{0, 0, 1};
    EXPECT_NEAR(8, GrSphereRayDistance(&s, GrVec3{0, 0, 0}, z), 0.01f);
    EXPECT_EQ(0, GrSphereRayDistance(&s, GrVec3{0, 0, 9}, z));  // from inside
    EXPECT_TRUE(std::isinf(GrSphereRayDistance(&s, GrVec3{0, 0, 20}, z)));  // behind, not containing
    EXPECT_TRUE(std::isinf(GrSphereRayDistance(&s, GrVec3{5, 0, 0}, z)));   // passing by
    // At zero opening the cone is just its axis, which passes 5 from the centre and so 3 clear of
    // the surface. An opening of 0.4 is enough to reach the sphere.
    EXPECT_FALSE(GrSphereIntersectsCone(&s, GrVec3{5, 0, 0}, z, 0));
    EXPECT_TRUE(GrSphereIntersectsCone(&s, GrVec3{5, 0, 0}, z, 0.4f));
}

}  // namespace
