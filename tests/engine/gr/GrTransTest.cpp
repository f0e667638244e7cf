// The transform stacks: pushes, scales, inverses, projections and look-at.
#include "GrTestDdi.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// GrTestSetUp runs before each test and gives it its starting stacks. The first test depends on
// that: it maps two points through the world transform without loading anything and expects them
// back unchanged.
class GrTransTest : public testing::Test {
protected:
    void SetUp() override { GrTestSetUp(); }
};

// Compares the three stored rows; column 3 holds the translation, so a move of 2 along y shows at
// [1][3]. The flags are not compared, so tests that care check them separately. A tolerance of 0
// asks for exact equality. The array reference lets callers pass another matrix's m directly as
// the expected rows.
void ExpectRows(const GrMatrix* m, const float (&rows)[3][4], float tolerance, const char* what) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(rows[r][c], m->m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
    }
}

const float IDENTITY[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// inverse top * projection top, which must stay the identity.
void ExpectInverseHolds(const char* what) {
    GrMatrix product;
    // The inverse is read without naming a stack, and it has to belong to the current top of the
    // projection stack. Each operation that changes the matrix must therefore change the inverse
    // with it. The tolerance of 2e-3 leaves room for rounding from several multiplications in a
    // row.
    GrMatrixMultiply(&product, IGrTransformGetInverse(), IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION));
    ExpectRows(&product, IDENTITY, 2e-3f, what);
}

// A generator with a fixed seed: each run draws the same sequence, so a reported step number can
// be reached again.
struct GrTestRandom {
    uint32_t state = 12345;
    uint32_t Next(uint32_t n) {
        // The state wraps at 32 bits, and the shift drops the low bits, which repeat quickly in a
        // generator of this kind. From the seed the first state is 87628868; shifted it is 342300,
        // and 342300 % 14 is 0, so the random test opens with a push. n must not be 0.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
    // Next(10001) gives 0 to 10000, so both ends of the range can be reached; Range(-2, 2) moves
    // in steps of 0.0004.
    float Range(float lo, float hi) { return lo + (hi - lo) * (float)Next(10001) / 10000.0f; }
};

}  // namespace

TEST_F(GrTransTest, PushTranslateAndPopUseSlotsCopyOnWrite) {
    GrVec3 p[2] = {{1, 2, 3}, {-4, 5, 6}};
    GrTransformPoints(GR_TRANSFORM_WORLD, false, 2, p);
    EXPECT_EQ(2.0f, p[0].y);
    EXPECT_EQ(-4.0f, p[1].x);

    const GrMatrix* base = IGrTransformGetMatrix(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{1, 0, 0});
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{0, 2, 0});
    EXPECT_EQ(base, IGrTransformGetMatrix(GR_TRANSFORM_WORLD)) << "both in place";
    // The address is compared after the translation that follows. That change must land in the
    // slot behind the saved one, and the saved slot must keep y 2 and z 0.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{0, 0, 3});
    const GrMatrix* top = IGrTransformGetMatrix(GR_TRANSFORM_WORLD);
    EXPECT_EQ(base + 1, top) << "the saved slot is copied";
    EXPECT_EQ(2.0f, base->m[1][3]);
    EXPECT_EQ(0.0f, base->m[2][3]);
    const float moved[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    ExpectRows(top, moved, 0, "translated");
    // A pure translation sets neither a rotation nor a scale flag.
    EXPECT_EQ(0u, top->flags);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    EXPECT_EQ(base, IGrTransformGetMatrix(GR_TRANSFORM_WORLD));
}

TEST_F(GrTransTest, ScaleFlagsAndInverseMapping) {
    struct Case { GrVec3 scale; uint32_t flags; };
    // The two cases lie on either side of the tolerance for a uniform scale: axes that differ by
    // 0.005 still count as equal, axes that differ by 0.02 add the non-uniform flag. The flag
    // matters because mapping points backwards is refused once it is set.
    const Case cases[] = {{{1, 1, 1.005f}, GR_MATRIX_SCALE},
                          {{1, 1, 1.02f}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE}};
    for (const Case& c : cases) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformScaleXyz(GR_TRANSFORM_WORLD, c.scale);
        EXPECT_EQ(c.flags, IGrTransformGetMatrix(GR_TRANSFORM_WORLD)->flags);
    }
    // The texture transform takes mirroring scales.
    GrTransformScale(GR_TRANSFORM_TEXTURE, -1.0f);
    EXPECT_EQ(-1.0f, IGrTransformGetMatrix(GR_TRANSFORM_TEXTURE)->m[0][0]);

    // A uniform scale of 2 after a rotation is undone exactly.
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    // The check is on the squared length: 1.009 squared is 1.018, within 0.02 of 1, while the
    // child test's 1.011 gives 1.022 and fails. This call turns the texture stack, so the world
    // checks below do not see it.
    GrTransformRotate(GR_TRANSFORM_TEXTURE, 0.7f, GrVec3{0, 0, 1.009f});  // near enough to unit
    GrTransformRotate(GR_TRANSFORM_WORLD, 0.7f, GrVec3{0, 0, 1});
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{5, -3, 2});
    GrTransformScale(GR_TRANSFORM_WORLD, 2.0f);
    GrVec3 p{1, 2, 3};
    GrTransformPoints(GR_TRANSFORM_WORLD, false, 1, &p);
    // With true the points go back through the inverse. The scale of 2 makes this more than a
    // transposed rotation: the inverse has to divide the scale out as well.
    GrTransformPoints(GR_TRANSFORM_WORLD, true, 1, &p);
    EXPECT_NEAR(1.0f, p.x, 2e-3f);
    EXPECT_NEAR(2.0f, p.y, 2e-3f);
    EXPECT_NEAR(3.0f, p.z, 2e-3f);

    // A positive angle about +y turns +x toward +z.
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformRotate(GR_TRANSFORM_WORLD, 1.5707964f, GrVec3{0, 1, 0});
    GrVec3 x{1, 0, 0};
    GrTransformVectors(GR_TRANSFORM_WORLD, false, 1, &x);
    EXPECT_NEAR(1.0f, x.z, 1e-6f);
    EXPECT_EQ(GR_MATRIX_ROTATION, IGrTransformGetMatrix(GR_TRANSFORM_WORLD)->flags);
}

TEST_F(GrTransTest, PopInverseLeavesTheWorldRelativeToALoadedMatrix) {
    GrMatrix world;
    GrTransformRotate(GR_TRANSFORM_WORLD, 0.3f, GrVec3{1, 0, 0});
    // Taken as a copy, so nothing done to the stack later can alter the expected value.
    world = *IGrTransformGetMatrix(GR_TRANSFORM_WORLD);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{1, 2, 3});
    // Three levels now matter: W at the bottom, W * T(1, 2, 3) above it and S on top. PopInverse
    // drops one level and leaves S^-1 * W * T there, so a single pop at the end reaches W again.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrMatrix s;
    const float sRows[3][4] = {{0, -1, 0, 4}, {1, 0, 0, 5}, {0, 0, 1, 6}};
    GrMatrixSetRows(&s, sRows[0], sRows[1], sRows[2]);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &s);
    GrTransformPopInverse(GR_TRANSFORM_WORLD);
    // Expected: S^-1 * W * T(v).
    GrMatrix expected, sInv = s;
    // S is a quarter turn about z plus a translation, with no scale, which is what makes the
    // orthogonal inverse valid here.
    GrMatrixInvertOrthogonal(&sInv);
    GrMatrixTranslatePre(&expected, &world, GrVec3{1, 2, 3});
    // The result is written over one of its own operands, so this line relies on GrMatrixMultiply
    // allowing that.
    GrMatrixMultiply(&expected, &sInv, &expected);
    ExpectRows(IGrTransformGetMatrix(GR_TRANSFORM_WORLD), expected.m, 1e-5f, "S^-1 W T");
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    ExpectRows(IGrTransformGetMatrix(GR_TRANSFORM_WORLD), world.m, 0, "outer level");
}

TEST_F(GrTransTest, ProjectionInverseHoldsOverRandomSequences) {
    GrTestRandom rnd;
    // level mirrors the pushes still open, so that no pop goes below the start. chain counts the
    // multiplying steps since the last reload or pop; translations are left out of it.
    uint32_t     level = 0, chain = 0;
    for (int step = 0; step < 3000; ++step) {
        uint32_t op = rnd.Next(14);
        // After five multiplying steps, anything but a push or a pop becomes a reload of the
        // identity. This keeps the rounding error and the size of the numbers within what the
        // tolerance of the check can take.
        if (chain >= 5 && op > 2)
            op = 13;
        GrVec3 v{rnd.Range(-2, 2), rnd.Range(-2, 2), rnd.Range(-2, 2)};
        GrVec3 s{rnd.Range(0.5f, 2), rnd.Range(0.5f, 2), rnd.Range(0.5f, 2)};
        // The left and bottom edges are at most -0.5 and the others at least 0.5, so the rectangle
        // surrounds the origin and is at least 1 wide and high; no projection divides by a zero
        // size.
        GrRect rect{rnd.Range(-2, -0.5f), rnd.Range(-2, -0.5f), rnd.Range(0.5f, 2), rnd.Range(0.5f, 2)};
        switch (op) {
        case 0:
            // The limit of 20 stays below the 29 pushes that the stack accepts.
            if (level < 20 && chain < 40) {
                GrTransformPush(GR_TRANSFORM_PROJECTION);
                ++level;
            }
            break;
        case 1:
            if (level) {
                // n runs from 1 to level: popping 0 levels and popping below the first one both
                // fail an assertion.
                uint32_t n = 1 + rnd.Next(level);
                GrTransformPop(GR_TRANSFORM_PROJECTION, n);
                level -= n;
                chain = 0;
            }
            break;
        case 2:
            if (level) {
                // The depth is the same afterwards, so level stays; the changes made since the
                // last push are gone, so chain starts anew.
                GrTransformPopPush(GR_TRANSFORM_PROJECTION, 1);
                chain = 0;
            }
            break;
        case 3: GrTransformTranslate(GR_TRANSFORM_PROJECTION, v); break;
        case 4: GrTransformScale(GR_TRANSFORM_PROJECTION, s.x); ++chain; break;
        case 5: GrTransformScaleXyz(GR_TRANSFORM_PROJECTION, s); ++chain; break;
        case 6: GrTransformScaleTranslate(GR_TRANSFORM_PROJECTION, s, v); ++chain; break;
        case 7: {
            float len = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
            // The axis is divided by its length because the rotation asserts an axis of nearly
            // unit length.
            GrTransformRotate(GR_TRANSFORM_PROJECTION, rnd.Range(-3, 3), GrVec3{v.x / len, v.y / len, v.z / len});
            ++chain;
            break;
        }
        case 8: GrTransformFrustum(GR_TRANSFORM_PROJECTION, &rect, rnd.Range(1, 4)); ++chain; break;
        case 9: GrTransformOrtho(GR_TRANSFORM_PROJECTION, &rect, rnd.Range(1, 4)); ++chain; break;
        case 10: {
            GrRect       to{rect.x0 * 0.5f, rect.y0, rect.x1, rect.y1 * 1.5f};
            const float  offset[2] = {v.x * 0.1f, v.y * 0.1f}, scale[2] = {s.x, s.y};
            GrTransformMapRect(GR_TRANSFORM_PROJECTION, &rect, &to, offset, scale, rnd.Next(2) != 0);
            ++chain;
            break;
        }
        case 11:
            // The target lies at least 0.5 to the side and exactly 3 ahead of the eye, so the
            // direction is neither zero nor parallel to the up vector.
            GrTransformLookAt(GR_TRANSFORM_PROJECTION, v, GrVec3{v.x + s.x, v.y - s.y, v.z + 3}, GrVec3{0, 1, 0});
            ++chain;
            break;
        case 12:
            if (level) {
                GrTransformPopInverse(GR_TRANSFORM_PROJECTION);
                --level;
                chain = 0;
            }
            break;
        default:
            GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
            chain = 0;
            break;
        }
        ExpectInverseHolds("after a random step");
        // Later steps build on the same matrix and would fail as well, so the loop ends at the
        // first failure and names the step and the operation.
        if (HasFailure()) {
            ADD_FAILURE() << "step " << step << " op " << op;
            break;
        }
    }
    // Leaves the stack at the level where the test found it. The condition is needed because a pop
    // of 0 levels asserts.
    if (level)
        GrTransformPop(GR_TRANSFORM_PROJECTION, level);
}

TEST_F(GrTransTest, ProjectionBuilders) {
    // A diagonal angle equals the vertical angle it converts to.
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 100.0f, 1.5f, GR_PERSPECTIVE_DIAGONAL);
    // A copy again: the pointer refers to a slot that the next lines load with the identity and
    // then build on.
    GrMatrix diagonal = *IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    float vfov = GrTransformConvertFov(1.2f, 1.5f, GR_PERSPECTIVE_DIAGONAL, GR_PERSPECTIVE_VERTICAL);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, vfov, 100.0f, 1.5f, GR_PERSPECTIVE_VERTICAL);
    ExpectRows(IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION), diagonal.m, 1e-5f, "diagonal = vertical");
    EXPECT_EQ(GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE, diagonal.flags);
    EXPECT_NEAR(1.2f, GrTransformConvertFov(vfov, 1.5f, GR_PERSPECTIVE_VERTICAL, GR_PERSPECTIVE_DIAGONAL), 1e-5f);

    // Wider than the cap: the height of a 1.777778 window, twice as wide.
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 10.0f, 2.0f, GR_PERSPECTIVE_DIAGONAL);
    GrMatrix wide = *IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 10.0f, 1.777778f, GR_PERSPECTIVE_DIAGONAL);
    const GrMatrix* capped = IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    EXPECT_FLOAT_EQ(capped->m[1][1], wide.m[1][1]);
    EXPECT_NEAR(wide.m[1][1] / 2.0f, wide.m[0][0], 1e-6f);
    float tangents[2];
    GrTransformGetFovTangents(tangents);
    // The tangents are those of half the width and half the height. Together they form the half
    // diagonal, so their root sum of squares is the tangent of half the diagonal angle, here
    // tan(0.5).
    EXPECT_NEAR(tanf(0.5f), sqrtf(tangents[0] * tangents[0] + tangents[1] * tangents[1]), 1e-5f);

    struct FrustumCase { GrRect rect; uint32_t flags; };
    // The second rectangle, from (-1, -2) to (3, 2), has its centre at x = 1. Being off centre
    // adds the bit 8 to the 6 of the centred one.
    const FrustumCase frusta[] = {{{-1, -1, 1, 1}, 6}, {{-1, -2, 3, 2}, 14}};
    for (const FrustumCase& c : frusta) {
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformFrustum(GR_TRANSFORM_PROJECTION, &c.rect, 5.0f);
        EXPECT_EQ(c.flags, IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION)->flags);
    }

    // The device form of a frustum with far 1000.
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrRect unit{-1, -1, 1, 1};
    GrTransformFrustum(GR_TRANSFORM_PROJECTION, &unit, 1000.0f);
    float d[16];
    GrMatrixPerspectiveToDevice(IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION), d);
    EXPECT_EQ(1.0f, d[2 * 4 + 3]);
    // With far 1000 the near plane is 1000 / 1024 = 0.9765625, and -near * far / (far - near) is
    // -976.5625 / 999.0234 = -0.977517. The 1 checked above copies z into w for the divide.
    EXPECT_NEAR(-0.977517f, d[3 * 4 + 2], 1e-6f);
    // Depth 0 on the near plane, 1 on the far plane.
    float points[2][4] = {{0, 0, 1000.0f / 1024, 1}, {0, 0, 1000, 1}};
    GrTransformProjectPoints(2, points);
    EXPECT_NEAR(0.0f, points[0][2] / points[0][3], 1e-5f);
    EXPECT_NEAR(1.0f, points[1][2] / points[1][3], 1e-5f);

    // Equal rectangles at scale 1: the identity with no flags, in a new slot.
    const GrMatrix* before = IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    const float     noOffset[2] = {0, 0}, one[2] = {1, 1};
    GrTransformMapRect(GR_TRANSFORM_PROJECTION, &unit, &unit, noOffset, one, false);
    // No push came before this, yet the mapping moves to the next slot, as a multiplying operation
    // does. The slot before it can therefore still be read for the comparison.
    EXPECT_EQ(before + 1, IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION));
    ExpectRows(before + 1, before->m, 0, "map rect identity");
    EXPECT_EQ(before->flags, before[1].flags);
}

TEST_F(GrTransTest, LookAtAndScreenMapping) {
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{0, 0, 0}, GrVec3{0, 0, 5}, GrVec3{0, 1, 0});
    ExpectRows(IGrTransformGetMatrix(GR_TRANSFORM_VIEW), IDENTITY, 0, "look along +z");
    // The matrix equals the identity, but the flag is set from the kind of operation and not from
    // the resulting numbers.
    EXPECT_EQ(GR_MATRIX_ROTATION, IGrTransformGetMatrix(GR_TRANSFORM_VIEW)->flags);

    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrVec3 eye{10, 2, -3}, target{4, 6, 8};
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, GrVec3{0, 0, 1});
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 500.0f, 1.25f, GR_PERSPECTIVE_VERTICAL);
    GrVec3 dir{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    float  len = sqrtf(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // Screen position (0, 0) is the centre, so both points must lie on the line of sight: 500 from
    // the eye on the far plane and 500 / 1024, about 0.49, on the near plane.
    GrVec3 onFar = GrTransformScreenToWorld(0, 0, true);
    GrVec3 onNear = GrTransformScreenToWorld(0, 0, false);
    for (int i = 0; i < 3; ++i) {
        // Steps through x, y and z as three adjacent floats.
        float e = (&eye.x)[i], f = (&dir.x)[i] / len;
        EXPECT_NEAR(e + f * 500.0f, (&onFar.x)[i], 2e-2f);
        EXPECT_NEAR(e + f * 500.0f / 1024, (&onNear.x)[i], 1e-3f);
    }
    GrVec3 ray = GrTransformScreenToRay(0, 0);
    EXPECT_NEAR(dir.x / len, ray.x, 5e-3f);
    EXPECT_NEAR(dir.z / len, ray.z, 5e-3f);
    // Towards a corner the line is longer than along the axis; the unit length shows that the ray
    // is normalised.
    GrVec3 corner = GrTransformScreenToRay(1, -1);
    EXPECT_NEAR(1.0f, sqrtf(corner.x * corner.x + corner.y * corner.y + corner.z * corner.z), 1e-2f);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
}

TEST_F(GrTransTest, PerspectiveOfTheDeviceUsesItsAspect) {
    // Declared before the device is made and destroyed after the handle is closed, so the device
    // does not outlive it.
    GrTestDdi ddi;
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrTransformPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.0f, 10.0f, GR_PERSPECTIVE_VERTICAL);
    const GrMatrix* square = IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    EXPECT_FLOAT_EQ(square->m[0][0], square->m[1][1]) << "no size yet: aspect 1";
    // 800 by 400 gives the aspect 2, so the x scale must be half the y scale. The identity is
    // loaded first because the perspective multiplies onto what is there.
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 400);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.0f, 10.0f, GR_PERSPECTIVE_VERTICAL);
    const GrMatrix* wide = IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    EXPECT_FLOAT_EQ(wide->m[1][1] / 2, wide->m[0][0]);
    HandleClose(device);
}

// Misuse, each in a child process.
TEST(GrTransChild, DISABLED_NinetySixthSlot) {
    // A scale of 1 still takes a slot. 95 of them fit beside the first slot; the next one finds
    // the stack full.
    for (int i = 0; i < 95; ++i)
        GrTransformScale(GR_TRANSFORM_WORLD, 1.0f);
    GrTransformScale(GR_TRANSFORM_WORLD, 1.0f);
}
TEST(GrTransChild, DISABLED_ThirtiethPush) {
    for (int i = 0; i < 29; ++i)
        GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformPush(GR_TRANSFORM_WORLD);
}
TEST(GrTransChild, DISABLED_PopZero) { GrTransformPop(GR_TRANSFORM_WORLD, 0); }
TEST(GrTransChild, DISABLED_PopBelowLevelZero) { GrTransformPop(GR_TRANSFORM_WORLD, 1); }
TEST(GrTransChild, DISABLED_ScaleZero) { GrTransformScale(GR_TRANSFORM_WORLD, 0); }
// The upper limit is open, so 10000 itself is already refused.
TEST(GrTransChild, DISABLED_ScaleHuge) { GrTransformScale(GR_TRANSFORM_WORLD, 10000); }
TEST(GrTransChild, DISABLED_ScaleView) { GrTransformScale(GR_TRANSFORM_VIEW, 2); }
TEST(GrTransChild, DISABLED_AxisTooLong) { GrTransformRotate(GR_TRANSFORM_WORLD, 1, GrVec3{0, 0, 1.011f}); }
TEST(GrTransChild, DISABLED_UntransformNonUniform) {
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, GrVec3{1, 2, 1});
    GrVec3 p{1, 1, 1};
    GrTransformPoints(GR_TRANSFORM_WORLD, true, 1, &p);
}
TEST(GrTransChild, DISABLED_PerspectiveKind3) { GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1, 10, 1, 3); }
TEST(GrTransChild, DISABLED_UpNotUnit) {
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{0, 0, 0}, GrVec3{0, 0, 1}, GrVec3{0, 1.02f, 0});
}
// GR_TRANSFORMS is the count, one past the last valid stack.
TEST(GrTransChild, DISABLED_TransformOutOfRange) { GrTransformPush(GR_TRANSFORMS); }

TEST(GrTrans, MisuseFailsItsAssertion) {
    // Each row pairs a child test with the text its assertion must print. Names starting with
    // DISABLED_ are left out of a normal run. The texts are the engine's own expressions, so
    // rewording an assertion there means changing it here too.
    static const TestAssertCase cases[] = {
        {"GrTransChild.DISABLED_NinetySixthSlot", "m_matrixIndex != MATRIX_COUNT"},
        {"GrTransChild.DISABLED_ThirtiethPush", "m_pushIndex != PUSH_COUNT"},
        {"GrTransChild.DISABLED_PopZero", "popCount"},
        {"GrTransChild.DISABLED_PopBelowLevelZero", "m_pushIndex >= popCount"},
        {"GrTransChild.DISABLED_ScaleZero", "scale > 0"},
        {"GrTransChild.DISABLED_ScaleHuge", "scale < 10000.0f"},
        {"GrTransChild.DISABLED_ScaleView", "transform != GR_TRANSFORM_VIEW"},
        {"GrTransChild.DISABLED_AxisTooLong", "fabs(magSq - 1.0f) < 0.02f"},
        {"GrTransChild.DISABLED_UntransformNonUniform", "!(flags & GR_MATRIX_NON_UNIFORM_SCALE)"},
        {"GrTransChild.DISABLED_PerspectiveKind3", "No valid case for switch variable 'EGrPerspectiveType'"},
        {"GrTransChild.DISABLED_UpNotUnit", "fabs(upMag - 1.0f) < 0.01f"},
        {"GrTransChild.DISABLED_TransformOutOfRange", "transform < GR_TRANSFORMS"},
    };
    TestExpectAssertions(cases);
}
