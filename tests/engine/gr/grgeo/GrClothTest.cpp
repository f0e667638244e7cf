// Cloth: the fixed 30 Hz step, jumps, colliders, rest-length scaling, the
// on/off switch, two-sided output and levels of detail.
#include "GrGeoTestSupport.h"

#include "engine/gr/grcloth/GrCloth.h"
#include "TestDigest.h"

#include <cmath>

namespace {

// Runs small cloths through single steps and compares point positions, the step clock, rest
// lengths and drawn output with known values. The fixture builds each cloth, wraps it in a model,
// moves that model's transform and steps the cloth against it. Step and Move act on the newest
// model, so a cloth must be finished with before the next one is created. Handles pile up in the
// fixture and are closed in TearDown. The on/off switch is global to all cloths, so TearDown turns
// it back on for the tests that follow.
const float ZERO3[3] = {0, 0, 0};

float Distance(const GrVec3& a, const GrVec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class GrClothTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        material = grgeo::Material(0xffffffff);
    }
    void TearDown() override {
        // Done first and unconditionally, since a test may stop while cloths are switched off. The
        // handles then go in reverse order of creation: models, cloths, material.
        GrClothEnable(1);
        for (HGrModel m : models)
            HandleClose(m);
        for (HGrCloth c : cloths)
            HandleClose(c);
        HandleClose(material);
    }
    // A cloth of the given points (one texture pair each), the first `locked`
    // locked to group 0, triangles over consecutive points, placed in a model
    // of its own (world transform 0 drives group 0).
    HGrCloth Cloth(const std::vector<GrVec3>& points, uint32_t locked, uint32_t flags = 0) {
        // Five floats a point: the position, then the texture pair (0.5, 0.25).
        std::vector<float> v;
        for (const GrVec3& p : points)
            v.insert(v.end(), {p.x, p.y, p.z, 0.5f, 0.25f});
        std::vector<uint16_t> tri;
        // Adding 2 to i, and not taking 2 from the size, avoids unsigned wrap-around for short
        // lists. Two points give no triangles at all, which is what the pendulum relies on.
        for (uint16_t i = 0; i + 2u < points.size(); ++i) {
            // Swapping the first two indices of odd triangles undoes the strip's alternation: four
            // points give (0, 1, 2) and (2, 1, 3).
            const uint16_t a = (i & 1) ? i + 1 : i, b = (i & 1) ? i : i + 1;  // one winding over the strip
            tri.insert(tri.end(), {a, b, (uint16_t)(i + 2)});
        }
        HGrCloth c = GrClothCreate(1, (uint32_t)points.size(), v.data(), (uint32_t)tri.size(), tri.data(), locked,
                                   nullptr, 1, nullptr, 0, nullptr, flags);
        cloths.push_back(c);
        // A cloth is itself a geometry, so its handle can go into a model directly.
        HGrGeoset geometry = reinterpret_cast<HGrGeoset>(c);
        models.push_back(GrModelCreate(1, &geometry, &material));
        GrMatrix identity;
        GrMatrixSetIdentity(&identity);
        // Has to follow the push above, because Move writes to the last model. It gives group 0 a
        // defined transform before the first step.
        Move(identity);
        return c;
    }
    // The defaults are one iteration, no acceleration and unit mass, so unless a test asks for
    // more, points move only through links, colliders and the model.
    void Step(HGrCloth c, float seconds, uint32_t iterations = 1, const float* acceleration = ZERO3,
              float mass = 1.0f) {
        GrClothSimulate(c, seconds, iterations, models.back(), 0, acceleration, mass);
    }
    void Move(const GrMatrix& m) { grgeo::SetTransform(models.back(), 0, m); }

    HGrMaterial           material = nullptr;
    std::vector<HGrModel> models;
    std::vector<HGrCloth> cloths;
};

// Two points 10 apart: a locked top and a free hanging point.
std::vector<GrVec3> Pendulum() { return {{0, 0, 0}, {0, 0, -10}}; }

TEST_F(GrClothTest, AtMostOneStepPerCallAtThirtyAStep) {
    HGrCloth c = Cloth(Pendulum(), 1);
    const float dt = 1.0f / 60.0f;
    uint32_t    steps = 0;
    std::vector<int> stepped;
    for (int call = 0; call < 60; ++call) {
        const float before = GrClothGetStepClock(c);
        Step(c, dt);
        // A call takes its seconds off the clock and a step adds its length back, so a clock above
        // before - dt means a step ran. The 0.01 absorbs rounding and is well below the 1/30 a
        // step adds.
        const bool step = GrClothGetStepClock(c) > before - dt + 0.01f;
        steps += step;
        if (call < 4)
            stepped.push_back(step);
    }
    // From 0 the clock goes 1/60, 1/30, 1/60, 1/30 and so on, stepping when the subtraction brings
    // it to zero or below. That is call 0 and the 30 odd calls, 31 in all.
    EXPECT_EQ(31u, steps);
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1}), stepped) << "the first two calls, then every second";

    HGrCloth late = Cloth(Pendulum(), 1);
    Step(late, 0.1f);
    EXPECT_EQ(0.0f, GrClothGetStepClock(late)) << "time beyond one step is dropped";
}

// A move of more than 40 units is a jump: the cloth is carried along with
// no velocity. A smaller move swings the free point behind.
TEST_F(GrClothTest, AMoveOverFortyUnitsIsAJump) {
    for (float distance : {41.0f, 39.0f}) {
        HGrCloth c = Cloth(Pendulum(), 1);
        // The temporary vectors die at the end of this statement, so the call has to be done with
        // both arrays when it returns.
        GrClothSetConstraints(c, 0, 1, std::vector<uint16_t>{0, 1}.data(), std::vector<float>{10.0f}.data());
        // 0.05 s is longer than one step, so each such call makes exactly one step and leaves the
        // clock at zero. This first one settles the pose from which the move is measured.
        Step(c, 0.05f);
        Move(grgeo::Translation(distance, 0, 0));
        Step(c, 0.05f);
        const GrVec3 p = GrClothGetPosition(c, 1);
        if (distance > 40.0f) {
            EXPECT_FLOAT_EQ(41.0f, p.x);
            EXPECT_NEAR(-10.0f, p.z, 0.05f) << "not stretched (table reciprocals)";
            // The model stands still here, so any speed left over from the jump would show as a
            // change in x.
            Step(c, 0.05f);
            EXPECT_FLOAT_EQ(41.0f, GrClothGetPosition(c, 1).x) << "no velocity after a jump";
        } else {
            // The free point starts at (0, 0, -10). Pulling it straight towards (39, 0, 0) until
            // the link is 10 long again puts it at x of about 29.3, just under the limit.
            EXPECT_LT(p.x, 30.0f) << "the free point lags behind a move that is not a jump";
        }
        EXPECT_FLOAT_EQ(distance, GrClothGetPosition(c, 0).x) << "the locked point follows exactly";
    }
}

TEST_F(GrClothTest, CollidersPushPointsOutWithTheLengthApproximation) {
    const float pos[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    struct {
        uint32_t type;
        GrVec3   point;
        // The push avoids a square root by scaling the offset by 2r² / (d² + r²). For d = 9 and r
        // = 10 that is 200 / 181, and 9 * 200 / 181 = 9.944751, slightly short of the surface. At
        // d = 10 the factor is 1, so a point on the surface stays put.
        float    expectDistance;  // from the centre (sphere) or the axis (capsule); < 0: unmoved
    } cases[] = {
        {GR_CLOTH_SPHERE, {9, 0, 0}, 9.944751f},
        {GR_CLOTH_SPHERE, {10, 0, 0}, -1},
        {GR_CLOTH_CAPSULE, {0, 9, 5}, 9.944751f},
        {GR_CLOTH_CAPSULE, {0, 9, -5}, -1},
        {GR_CLOTH_PLANE, {3, 4, -2}, 0},
    };
    for (const auto& k : cases) {
        // The locked point sits far away from every collider, so only point 1 can be touched.
        // There are no links to pull it back either.
        HGrCloth c = Cloth({{500, 500, 500}, k.point}, 1);
        GrClothAddCollider(c, k.type, 0, pos, up, 10.0f);
        Step(c, 0.05f);
        const GrVec3 p = GrClothGetPosition(c, 1);
        if (k.expectDistance < 0) {
            EXPECT_FLOAT_EQ(k.point.x, p.x);
            EXPECT_FLOAT_EQ(k.point.y, p.y);
            EXPECT_FLOAT_EQ(k.point.z, p.z);
        } else if (k.type == GR_CLOTH_SPHERE) {
            EXPECT_NEAR(k.expectDistance, Distance(p, GrVec3{0, 0, 0}), 1e-4f);
        } else if (k.type == GR_CLOTH_CAPSULE) {
            EXPECT_NEAR(k.expectDistance, std::hypot(p.x, p.y), 0.05f) << "the axis comes from a table root";
            // A capsule pushes straight away from its axis, so the height along it is kept. The
            // axis starts at pos and runs towards up, which is why the point at z = -5 is left
            // alone.
            EXPECT_NEAR(5.0f, p.z, 0.05f);
        } else {
            EXPECT_NEAR(0.0f, p.z, 0.05f) << "lifted onto the plane";
            EXPECT_FLOAT_EQ(3.0f, p.x);
        }
    }
}

TEST_F(GrClothTest, ScalingTheModelScalesRestLengthsOnce) {
    HGrCloth c = Cloth(Pendulum(), 1);
    GrClothSetConstraints(c, 0, 1, std::vector<uint16_t>{1, 0}.data(), std::vector<float>{10.0f}.data());
    const float r0[4] = {2, 0, 0, 0}, r1[4] = {0, 2, 0, 0}, r2[4] = {0, 0, 2, 0};
    // A uniform scale of 2 on the model, which should take the rest length from 10 to 20.
    Move(grgeo::Rows(r0, r1, r2));
    Step(c, 0.05f);
    const float scaled = GrClothGetRestLength(c, 0, 0);
    EXPECT_NEAR(20.0f, scaled, 0.1f) << "the matrix scale comes from the base library's table root";
    // Two more steps under the same matrix: if the scale were applied at each step, the length
    // would go on to 40 and 80.
    Step(c, 0.05f);
    Step(c, 0.05f);
    EXPECT_EQ(scaled, GrClothGetRestLength(c, 0, 0)) << "once";
    // No acceleration is passed in this test, so the -20 comes from the scaling and not from
    // gravity.
    EXPECT_NEAR(-20.0f, GrClothGetPosition(c, 1).z, 0.1f) << "the free point hangs at the scaled length";
}

TEST_F(GrClothTest, ZeroIterationsLeaveLockedPointsIntegrated) {
    HGrCloth    c = Cloth(Pendulum(), 1);
    const float down[3] = {0, 0, -900};
    Step(c, 0.05f, 1, down);
    // Locked points are integrated like the others and put back on their targets during the
    // iterations, so with none they fall. An acceleration of 900 over a 1/30 s step is worth 900 /
    // 30 / 30 = 1 unit, well past the -0.5 checked.
    Step(c, 0.05f, 0, down);
    EXPECT_LT(GrClothGetPosition(c, 0).z, -0.5f) << "no locked target applied";
    // A single iteration is enough to bring the locked point back to its target exactly.
    Step(c, 0.05f, 1, down);
    EXPECT_FLOAT_EQ(0.0f, GrClothGetPosition(c, 0).z);
}

TEST_F(GrClothTest, SwitchedOffReportsNothingAndHolds) {
    HGrCloth     c = Cloth(Pendulum(), 1);
    IGrGeometry* g = static_cast<IGrGeometry*>(IGrGeometryFromHandle(c));
    const float  down[3] = {0, 0, -900};
    Step(c, 0.05f, 1, down);
    const GrVec3 held = GrClothGetPosition(c, 1);
    GrClothEnable(0);
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_EQ(0u, g->GetIndexCount());
    // The call still asks for a step while the switch is off, and the position must stay exactly
    // the same.
    Step(c, 0.05f, 1, down);
    EXPECT_EQ(held.z, GrClothGetPosition(c, 1).z);
    GrClothEnable(1);
    // The count returns as soon as the switch is on, before any further step.
    EXPECT_EQ(2u, g->GetVertexCount());
    Step(c, 0.05f, 1, down);
    EXPECT_NE(held.z, GrClothGetPosition(c, 1).z) << "resumes";
}

// Vertices of the cloth format with one texture pair.
struct ClothVertex {
    // Eight packed floats that must match the layout reported by GetFvf, because OutputVertices
    // writes straight into arrays of this struct.
    float x, y, z, nx, ny, nz, u, v;
};

TEST_F(GrClothTest, TwoSidedDoublesTheOutputWithNegatedNormals) {
    std::vector<GrVec3> sheet;
    // Two rows of 50 points at z = 0 and z = -5, all in the plane y = 0, so every normal must
    // point along y. A strip of 100 points makes 98 triangles.
    for (int i = 0; i < 100; ++i)
        sheet.push_back({(float)(i / 2), 0, (float)(-(i % 2) * 5)});
    HGrCloth     c = Cloth(sheet, 2, GR_CLOTH_TWO_SIDED | GR_CLOTH_NORMALIZE);
    IGrGeometry* g = static_cast<IGrGeometry*>(IGrGeometryFromHandle(c));
    Step(c, 0.05f);
    ASSERT_EQ(200u, g->GetVertexCount());
    ASSERT_EQ(2u * 98u * 3u, g->GetIndexCount());
    std::vector<ClothVertex> v(200);
    std::vector<uint16_t>    ix(g->GetIndexCount());
    GrMatrix                 identity;
    GrMatrixSetIdentity(&identity);
    uint32_t transformed = 0;
    g->OutputVertices(200, v.data(), g->GetFvf(), (uint32_t)ix.size(), ix.data(), &identity, nullptr, &transformed,
                      0);
    EXPECT_EQ(1u, transformed);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(v[i].x, v[i + 100].x);
        EXPECT_EQ(-v[i].ny, v[i + 100].ny) << i;
        EXPECT_NEAR(1.0f, std::fabs(v[i].ny), 0.02f) << "normalised, facing along y";
        EXPECT_EQ(0.5f, v[i + 100].u);
    }
    // The back copy's indices start after the 98 front triangles, at 294. If the first front
    // triangle is (0, 1, 2), its back one starts with 102 and ends with 100.
    EXPECT_EQ(ix[2] + 100, ix[98 * 3]) << "back faces turn the triangle over on the second copy";
    EXPECT_EQ(ix[0] + 100, ix[98 * 3 + 2]);
}

// A hanging sheet of 6 x 8 points with row, column and diagonal links (one
// given twice, one reversed), stepped twelve times under gravity while its
// model sways: positions and drawn vertices pinned bit for bit, with and
// without a sphere in the way.
TEST_F(GrClothTest, SheetStepsArePinnedBitForBit) {
    constexpr uint16_t W = 6, H = 8;
    std::vector<GrVec3> points;
    std::vector<uint16_t> links;
    for (uint16_t r = 0; r < H; ++r)
        for (uint16_t k = 0; k < W; ++k) {
            // Row 0 comes first, so passing W as the locked count holds exactly the top edge. The
            // half-unit zigzag in y keeps the sheet from being flat.
            points.push_back({k * 4.0f, 0.5f * (k % 2), -r * 4.0f});
            const uint16_t i = (uint16_t)(r * W + k);
            if (k + 1 < W)
                links.insert(links.end(), {i, (uint16_t)(i + 1)});
            if (r + 1 < H)
                links.insert(links.end(), {(uint16_t)(i + W), i});
            if (k + 1 < W && r + 1 < H)
                links.insert(links.end(), {i, (uint16_t)(i + W + 1)});
        }
    // Points 7 and 8 are neighbours in row 1 and already linked by the loop, which makes this the
    // repeated link.
    links.insert(links.end(), {7, 8});
    std::vector<float> rest;
    // Rest lengths follow the link's index and not its direction, so some differ from the real
    // spacing and the solver has work to do. Link order and this formula both feed the pinned
    // digests.
    for (size_t l = 0; l < links.size() / 2; ++l)
        rest.push_back(l % 3 == 2 ? 5.6f : 4.0f + 0.01f * (float)(l % 5));
    struct {
        bool     sphere;
        // The first digest covers every point after each of the twelve steps, the second only the
        // vertices drawn at the end. A mismatch in the second alone therefore points to the output
        // and not to the stepping.
        uint64_t positions, vertices;
    } cases[] = {
        {false, 0x582906d8dd9ddf2cull, 0x594fd78ede741768ull},
        {true, 0x60db6a6dea514b0dull, 0xa20d314ab0d5aabfull},
    };
    for (const auto& k : cases) {
        HGrCloth c = Cloth(points, W, GR_CLOTH_NORMALIZE);
        GrClothSetConstraints(c, 0, (uint32_t)rest.size(), links.data(), rest.data());
        if (k.sphere) {
            // The sheet covers x 0 to 20 and z 0 to -28 near y = 0, so this sphere of radius 7
            // overlaps it from the first step on.
            const float centre[3] = {10, 3, -20}, axis[3] = {0, 0, 1};
            GrClothAddCollider(c, GR_CLOTH_SPHERE, 0, centre, axis, 7.0f);
        }
        const float gravity[3] = {0.5f, 30.0f, -980.0f};
        uint64_t    digest = TestDigest(nullptr, 0);
        for (int step = 0; step < 12; ++step) {
            // The largest move between steps is about 0.9 units, far below the 40 that would count
            // as a jump and drop the velocity.
            Move(grgeo::Translation(0.7f * (float)step, 0.0f, 0.3f * (float)(step % 3)));
            Step(c, 0.05f, step == 5 ? 3 : 31, gravity);
            for (uint32_t i = 0; i < GrClothGetPositionCount(c); ++i) {
                const GrVec3 p = GrClothGetPosition(c, i);
                // The previous digest is passed back in, so the result depends on the order of
                // steps and points as well as on their values.
                digest = TestDigest(&p, sizeof(p), digest);
            }
        }
        IGrGeometry*             g = static_cast<IGrGeometry*>(IGrGeometryFromHandle(c));
        std::vector<ClothVertex> v(g->GetVertexCount());
        std::vector<uint16_t>    ix(g->GetIndexCount());
        GrMatrix                 identity;
        GrMatrixSetIdentity(&identity);
        uint32_t transformed = 0;
        g->OutputVertices((uint32_t)v.size(), v.data(), g->GetFvf(), (uint32_t)ix.size(), ix.data(), &identity,
                          nullptr, &transformed, 0);
        EXPECT_EQ(TestDigestText(k.positions), TestDigestText(digest)) << "sphere " << k.sphere;
        EXPECT_EQ(TestDigestText(k.vertices), TestDigestText(TestDigest(v.data(), v.size() * sizeof(v[0]))))
            << "sphere " << k.sphere;
    }
}

TEST_F(GrClothTest, LevelsOfDetail) {
    HGrCloth c = Cloth({{0, 0, 0}, {10, 0, 0}, {0, 0, -10}, {10, 0, -10}}, 2);
    GrClothSetLod(c, 1);
    EXPECT_EQ(4u, GrClothGetPositionCount(c)) << "no coarse level: nothing happens";
    const uint16_t coarse[3] = {0, 1, 2};
    // Point 3 is the one the coarse level lacks. Each weight goes with the index at the same place
    // in from: 0.5 of point 1, 0.5 of point 2 and none of point 0.
    const float    weights[3] = {0.5f, 0.5f, 0.0f};
    const uint16_t from[3] = {1, 2, 0};
    GrClothSetLodData(c, 3, 3, coarse, weights, from);
    GrClothSetLod(c, 1);
    EXPECT_EQ(3u, GrClothGetPositionCount(c));
    GrClothSetLod(c, 0);
    ASSERT_EQ(4u, GrClothGetPositionCount(c));
    // 0.5 * (10, 0, 0) + 0.5 * (0, 0, -10) = (5, 0, -5): returning to the fine level recomputes
    // the point from the coarse ones and does not restore its old place at (10, 0, -10).
    const GrVec3 rebuilt = GrClothGetPosition(c, 3);
    EXPECT_FLOAT_EQ(5.0f, rebuilt.x);
    EXPECT_FLOAT_EQ(-5.0f, rebuilt.z);
}

}  // namespace
