// Lightning and streaks on a seeded rand(): firing order and targets, the
// elapsed-time cap, ramps, the strips and ribbons the device reads.
#include "GrGeoTestSupport.h"

#include "engine/gr/grlightning/GrLightning.h"
#include "engine/gr/grstreak/GrStreak.h"

#include <cmath>
#include <cstdlib>

namespace {

// Drives lightning and streak objects with fixed time steps and checks both their bookkeeping and
// the geometry they produce. A lightning test adds targets and sources, calls the update with bit
// masks of enabled sources and targets, then reads the bolts. A streak test adds an emitter and
// feeds it successive positions of an edge, then reads the drops it left. Output asks either kind
// of object for its vertices and indices through the shared geometry interface. This range of zero
// is passed as the spread, so that sources and targets sit exactly at their positions.
const GrRange NONE = {0, 0};

IGrGeometry* Geometry(const void* handle) { return static_cast<IGrGeometry*>(IGrGeometryFromHandle(handle)); }

// The vertices and indices of a geometry object through identity matrices.
std::vector<CloudVertex> Output(const void* handle, std::vector<uint16_t>* indices = nullptr, uint32_t drawFlags = 0) {
    IGrGeometry*             g = Geometry(handle);
    std::vector<CloudVertex> v(g->GetVertexCount());
    std::vector<uint16_t>    ix(g->GetIndexCount());
    GrMatrix                 identity;
    GrMatrixSetIdentity(&identity);
    // Starts at 1 so that the check below fails unless the object itself writes 0.
    uint32_t transformed = 1;
    g->OutputVertices((uint32_t)v.size(), v.data(), g->GetFvf(), (uint32_t)ix.size(), ix.data(), &identity, nullptr,
                      &transformed, drawFlags);
    EXPECT_EQ(0u, transformed) << "vertices stay in the object's space";
    if (indices)
        *indices = ix;
    return v;
}

class GrLightningTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        // Bolts draw on rand(), so a fixed seed makes a run repeatable.
        srand(7);
    }
    void TearDown() override {
        for (HGrLightning l : objects)
            HandleClose(l);
    }
    // The default lifetime of 10 seconds outlasts the updates in these tests, so bolts die only
    // where a test passes a shorter one. TearDown closes the object.
    HGrLightning Lightning(uint32_t segments = 3, float flicker = 0.0f, GrRange lifetime = {10, 10}) {
        objects.push_back(GrLightningCreate(0, &lifetime, flicker, segments, 0.0f, 10.0f, 1.0f, 0.2f, 0));
        return objects.back();
    }
    // Targets lie at y = 100 and sources at y = 0. Tests give each a distinct x where they need to
    // tell from a bolt's ends which ones it joins.
    static void Target(HGrLightning l, float x) {
        const float p[3] = {x, 100, 0};
        GrLightningAddTarget(l, GR_LIGHTNING_SHAPE_BALL, &NONE, p);
    }
    // Bit t of the mask allows target t; the default allows all 32.
    static uint32_t Source(HGrLightning l, float x, float period = 1.0f, uint32_t mask = ~0u) {
        const float p[3] = {x, 0, 0};
        return GrLightningAddSource(l, GR_LIGHTNING_SHAPE_RING, period, &NONE, p, mask);
    }
    std::vector<HGrLightning> objects;
};

TEST_F(GrLightningTest, SourcesFireFromTheHighestAtAllowedEnabledTargets) {
    HGrLightning l = Lightning();
    for (int t = 0; t < 3; ++t)
        Target(l, (float)t);
    Source(l, 0);
    Source(l, 1, 1.0f, 0x2);
    Source(l, 2, 1.0f, 0x4);
    Source(l, 3, 1.0f, 0x1);
    // Source 3 may hit only target 0, which is disabled; one period passes.
    EXPECT_EQ(1u, GrLightningUpdate(l, 1.0f, 0xF, 0x6));
    ASSERT_EQ(3u, GrLightningGetBoltCount(l));
    // Pairs of source and target, in firing order. Source 0 may pick either enabled target at
    // random, so the target in its row is not compared.
    const uint32_t order[3][2] = {{2, 2}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < 3; ++i) {
        const GrLightningBoltInfo b = GrLightningGetBolt(l, i);
        EXPECT_EQ(order[i][0], b.source) << i;
        if (i < 2)
            EXPECT_EQ(order[i][1], b.target) << i;
        else
            EXPECT_TRUE(b.target == 1 || b.target == 2);
        EXPECT_FLOAT_EQ((float)b.target, b.end.x);
        EXPECT_FLOAT_EQ((float)b.source, b.start.x) << "a ring of no spread is its position";
    }
}

TEST_F(GrLightningTest, AllThirtyTwoTargetsAreUsableAndTimeIsCappedAtOneSecond) {
    HGrLightning l = Lightning(1);
    for (int t = 0; t < 32; ++t)
        Target(l, (float)t);
    // The mask has only bit 31 set, which is the last of the 32 targets.
    Source(l, 0, 0.25f, 0x80000000u);
    Source(l, 0, 0.001f, 0x80000000u);  // raised to 0.01
    // Only source 1 is enabled. The 5 seconds count as 1, and 1 / 0.01 gives 100 bolts; the
    // tolerance of one allows for float rounding of the period.
    GrLightningUpdate(l, 5.0f, 0x2, ~0u);
    EXPECT_NEAR(100.0, (double)GrLightningGetBoltCount(l), 1.0) << "one second of a 0.01 s period";
    EXPECT_EQ(31u, GrLightningGetBolt(l, 0).target);
    const uint32_t before = GrLightningGetBoltCount(l);
    // Source 0 is enabled now, but with no time passed it fires nothing.
    GrLightningUpdate(l, 0.0f, 0x1, ~0u);
    EXPECT_EQ(before, GrLightningGetBoltCount(l));
}

TEST_F(GrLightningTest, BoltsDieAfterTheirLifetimeAndMovingASourceDragsStarts) {
    HGrLightning l = Lightning(3, 0.0f, {0.5f, 0.5f});
    Target(l, 0);
    Target(l, 5);
    Source(l, 0, 0.4f, 0x1);
    Source(l, 0, 0.4f, 0x2);
    // 0.45 seconds hold one period of 0.4, so each source fires once at the only target its mask
    // allows.
    GrLightningUpdate(l, 0.45f, 0x3, 0x3);
    ASSERT_EQ(2u, GrLightningGetBoltCount(l));
    const float p[3] = {3, 4, 5};
    // Moves source 1 after its bolt was born; the loop checks that the living bolt's start follows
    // while source 0's bolt stays.
    GrLightningSetSource(l, 1, GR_LIGHTNING_SHAPE_RING, 0.4f, &NONE, p, 0x2);
    for (uint32_t i = 0; i < 2; ++i) {
        const GrLightningBoltInfo b = GrLightningGetBolt(l, i);
        EXPECT_EQ(b.source == 1 ? 3.0f : 0.0f, b.start.x);
        EXPECT_EQ(b.target == 1 ? 5.0f : 0.0f, b.end.x) << "ends stay";
    }
    // Zero masks keep new bolts from firing. The age is now 0.5, equal to the lifetime, and still
    // counts as alive; the next 0.05 goes past it. Had the first update aged the bolts, they would
    // be gone here.
    EXPECT_EQ(1u, GrLightningUpdate(l, 0.5f, 0, 0)) << "born this update: not aged by it";
    EXPECT_EQ(0u, GrLightningUpdate(l, 0.05f, 0, 0));
    EXPECT_EQ(0u, GrLightningGetBoltCount(l));
}

TEST_F(GrLightningTest, StripsCountsIndicesFlickerAndHalfBright) {
    for (float flicker : {0.0f, 20.0f}) {
        HGrLightning l = Lightning(3, flicker);
        Target(l, 0);
        Source(l, 10, 1.0f);
        Source(l, 20, 1.0f);
        GrLightningUpdate(l, 1.0f, 0x3, 0x1);
        ASSERT_EQ(2u, GrLightningGetBoltCount(l));
        std::vector<uint16_t>    ix;
        std::vector<CloudVertex> v = Output(l, &ix);
        // With N = 3 segments a bolt has 8 vertices and 18 indices, so two bolts give 16 and 36.
        ASSERT_EQ(16u, v.size()) << "bolts x (2N + 2)";
        ASSERT_EQ(36u, ix.size()) << "bolts x 6N";
        // A strip of 8 vertices written as 6 separate triangles. Every second one has its last two
        // indices swapped against plain strip order, which keeps the winding the same. The second
        // bolt repeats the pattern 8 vertices further on.
        const uint16_t expect[18] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
        for (int k = 0; k < 18; ++k) {
            EXPECT_EQ(expect[k], ix[k]) << k;
            EXPECT_EQ(expect[k] + 8, ix[18 + k]) << k;
        }
        EXPECT_EQ(0.5f, v[0].v);
        EXPECT_EQ(0.5f, v[7].v);
        // Source 20 lies 20 across and 100 below the target, about 102 units away; at a texture
        // length of 10 that is about 10.2 repeats.
        EXPECT_FLOAT_EQ(v[0].u + std::sqrt(400.0f + 10000.0f) / 10.0f, v[7].u) << "source 20 first; one repeat per texture length";
        // This draw flag halves each of the four colour bytes, alpha included: 0xFF becomes 0x7F.
        std::vector<CloudVertex> half = Output(l, nullptr, 0x2000);
        EXPECT_EQ(0xFFFFFFFFu, v[3].color);
        EXPECT_EQ(0x7F7F7F7Fu, half[3].color);
        // No source is enabled, so the same two bolts are compared. Vertex 3 lies between the
        // ends, where flicker may move it; without flicker its position must be exactly equal.
        GrLightningUpdate(l, 0.1f, 0, 0);
        std::vector<CloudVertex> later = Output(l);
        EXPECT_EQ(flicker == 0.0f, later[3].x == v[3].x && later[3].y == v[3].y) << "flicker " << flicker;
    }
}

TEST_F(GrLightningTest, RampsSegmentsAndDegenerateBolts) {
    const float    times[2] = {0, 1};
    const uint32_t colors[2] = {0xFF000000u, 0x00FFFFFFu};
    struct {
        GrRange  lifetime;
        uint32_t keys;
    } ramps[] = {{{0.5f, 1.0f}, 16}, {{0.05f, 0.1f}, 7}};
    for (const auto& r : ramps) {
        HGrLightning l = Lightning(2, 0.0f, r.lifetime);
        GrLightningSetColorRamp(l, 2, times, colors);
        EXPECT_EQ(r.keys, GrLightningGetRampKeyCount(l));
    }
    // Replaces the 16-key ramp of the first object; a single key is kept as one.
    GrLightningSetColorRamp(objects[0], 1, times, colors);
    EXPECT_EQ(1u, GrLightningGetRampKeyCount(objects[0]));

    const GrRange life = {1, 1};
    EXPECT_EQ(nullptr, GrLightningCreate(0, &life, 0, 0, 0, 1, 1, 1, 0)) << "0 segments refused";
    EXPECT_EQ(nullptr, GrLightningCreate(0, &life, 0, GR_LIGHTNING_MAX_SEGMENTS + 1, 0, 1, 1, 1, 0))
        << "more segments than 16-bit indices number refused";

    HGrLightning l = Lightning(2);
    Target(l, 0);
    // The same point as the target, so the bolt has length 0 and no direction to normalise.
    const float at[3] = {0, 100, 0};
    GrLightningAddSource(l, GR_LIGHTNING_SHAPE_BALL, 1.0f, &NONE, at, 0x1);
    GrLightningUpdate(l, 1.0f, 0x1, 0x1);
    ASSERT_EQ(1u, GrLightningGetBoltCount(l));
    for (const CloudVertex& v : Output(l))
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.u)) << "a bolt of no length stays finite";
}

class GrStreakTest : public testing::Test {
protected:
    void SetUp() override { GrTestSetUp(); }
    void TearDown() override {
        if (streak)
            HandleClose(streak);
    }
    // The edge runs from z = 0 to z = 10 at the given x, and both of its ends share one velocity.
    void Update(uint32_t e, float dt, float x, float vx = 0.0f) {
        const float a[3] = {x, 0, 0}, b[3] = {x, 0, 10}, v[3] = {vx, 0, 0};
        GrStreakUpdateEmitter(streak, e, dt, a, v, b, v);
    }
    HGrStreak streak = GrStreakCreate(0);
};

TEST_F(GrStreakTest, RingDropsFadeAndTheHeadSitsAtUOne) {
    const uint32_t e = GrStreakAddEmitter(streak, 1.0f, 0.1f, 2.0f, 0);
    // Life 1 over period 0.1 is 10, plus 3 makes 13.
    EXPECT_EQ(13u, GrStreakGetCapacity(streak, e)) << "ceil(life / period) + 3";
    Update(e, 0.05f, 0);
    EXPECT_EQ(1u, GrStreakGetDropCount(streak, e)) << "the first head";
    // The two steps of 0.05 add up to one period, so the drop falls at the very end of this step,
    // at x = 10 and with no age. The first head has aged 0.05 of a life of 1, hence 0.95.
    Update(e, 0.05f, 10);
    ASSERT_EQ(3u, GrStreakGetDropCount(streak, e)) << "the first head stays, one drop, a new head";
    const GrStreakDropInfo first = GrStreakGetDrop(streak, e, 0), dropped = GrStreakGetDrop(streak, e, 1);
    EXPECT_FLOAT_EQ(0.95f, first.fade);
    EXPECT_FLOAT_EQ(10.0f, dropped.a.x) << "at s = 1 the curve reaches the current edge";
    EXPECT_FLOAT_EQ(1.0f, dropped.fade);
    // Two more seconds, twice the life time, so the ring has wrapped and old drops have been
    // replaced.
    for (int k = 0; k < 40; ++k)
        Update(e, 0.05f, 10);
    EXPECT_LE(GrStreakGetDropCount(streak, e), 13u);
    EXPECT_GE(GrStreakGetDropCount(streak, e), 10u);

    std::vector<uint16_t>    ix;
    std::vector<CloudVertex> v = Output(streak, &ix);
    const uint32_t           n = GrStreakGetDropCount(streak, e);
    // Each drop gives two vertices, one for each end of the edge, and each pair of neighbouring
    // drops gives one quad of six indices. The oldest drop comes first and the head last.
    ASSERT_EQ(2 * n, v.size());
    ASSERT_EQ(6 * (n - 1), ix.size());
    EXPECT_FLOAT_EQ(1.0f, v[2 * n - 1].u) << "the head at u = 1";
    EXPECT_LT(v[0].u, v[2 * n - 2].u);
    EXPECT_EQ(0xFFu, v[2 * n - 1].color >> 24);
    EXPECT_LT(v[0].color >> 24, 0x40u) << "the tail has faded";
    const uint16_t quad[6] = {0, 2, 3, 0, 3, 1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(quad[k], ix[k]);
    // Odd vertices are the b end of the edge, which lies at z = 10.
    EXPECT_EQ(10.0f, v[1].z);
}

TEST_F(GrStreakTest, DistanceEmittersHoldStillAndBoundsNeedEmitters) {
    GrStreakUpdateBounds(streak);
    EXPECT_EQ(0.0f, Geometry(streak)->bound.radius) << "no emitters: an empty bound";
    const uint32_t e = GrStreakAddEmitter(streak, 10.0f, 1.0f, 1.0f, GR_STREAK_BY_DISTANCE);
    GrStreakUpdateBounds(streak);
    EXPECT_EQ(0.0f, Geometry(streak)->bound.radius) << "never updated: an empty bound";
    Update(e, 0.5f, 0);
    Update(e, 0.5f, 4);
    const uint32_t moved = GrStreakGetDropCount(streak, e);
    // The first head, four drops at a period of one unit, and the new head.
    EXPECT_EQ(6u, moved) << "four units of distance drop four";
    const float fade = GrStreakGetDrop(streak, e, 0).fade;
    // Time passes but the edge does not move, and here the age is measured in distance.
    Update(e, 0.5f, 4);
    EXPECT_EQ(moved, GrStreakGetDropCount(streak, e));
    EXPECT_EQ(fade, GrStreakGetDrop(streak, e, 0).fade) << "a still edge ages nothing";
    GrStreakUpdateBounds(streak);
    const GrBound b = Geometry(streak)->bound;
    // The drops span x from 0 to 4 and z from 0 to 10, so the centre is (2, 5) in those axes.
    EXPECT_FLOAT_EQ(2.0f, b.centre.x);
    EXPECT_FLOAT_EQ(5.0f, b.centre.z);
}

// An edge that jumps ten million units skips the periods past its life
// time, however many, and drops within its ring.
TEST_F(GrStreakTest, AFarJumpSkipsThePeriodsPastTheLifeTime) {
    const uint32_t e = GrStreakAddEmitter(streak, 10.0f, 1.0f, 1.0f, GR_STREAK_BY_DISTANCE);
    Update(e, 0.5f, 0);
    // This is ten million periods of one unit, while the life is 10 and the ring holds 13 drops.
    Update(e, 0.5f, 1e7f);
    // Floats near 1e7 are spaced 1 apart, so the further 3 units are exact and span three periods.
    Update(e, 0.5f, 1e7f + 3.0f);
    const uint32_t n = GrStreakGetDropCount(streak, e);
    EXPECT_GE(n, 3u);
    EXPECT_LE(n, GrStreakGetCapacity(streak, e));
    for (uint32_t i = 0; i < n; ++i) {
        const GrStreakDropInfo d = GrStreakGetDrop(streak, e, i);
        // A skipped period must not leave a drop with an age outside its life, which would push
        // the fade out of 0 to 1.
        EXPECT_TRUE(d.fade >= 0.0f && d.fade <= 1.0f) << i;
    }
}

}  // namespace
