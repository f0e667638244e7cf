// Particle clouds on a seeded rand(): births, the emitter path, catch-up,
// ramps, obstacles and the vertices the device reads.
#include "GrGeoTestSupport.h"

#include "engine/gr/grcloud/GrCloud.h"

#include <cmath>
#include <cstdlib>

namespace {

// Builds small particle clouds through the handle functions and checks what comes back from the
// particle getters and from the geometry interface a device would draw from. A test makes a cloud,
// gives it emitters, sets transforms, ramps or obstacles as needed, and steps it with explicit
// times; births and motion happen in those updates, so state is read after them. The inputs are
// mostly chosen so that the result can be worked out by hand. The fixture reseeds rand() for each
// test and closes the clouds it made. The world transform is shared by the whole program, so the
// helper that changes it puts identity back.
const float ZERO3[3] = {0, 0, 0};
const GrRange NONE = {0, 0};
const GrRange ONE = {1, 1};

class GrCloudTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        // The same seed before each test keeps its random draws independent of which tests ran
        // earlier.
        srand(1);
    }
    void TearDown() override {
        // Closing here also covers a test that leaves early through a failed ASSERT, so tests must
        // not close clouds from this list themselves.
        for (HGrCloud c : clouds)
            HandleClose(c);
    }
    HGrCloud Cloud(GrRange lifetime, uint32_t flags = GR_CLOUD_QUAD_GEOMETRY, float scale = 2.0f) {
        clouds.push_back(GrCloudCreate(0, scale, ZERO3, ZERO3, 0.0f, &lifetime, 0.0f, nullptr, flags));
        return clouds.back();
    }
    // A still emitter with every random range empty.
    static uint32_t Emitter(HGrCloud c, float period, const float velocity[3] = ZERO3, uint32_t shape = 0) {
        return GrCloudAddEmitter(c, shape, period, &NONE, velocity, &NONE, &NONE, &NONE, &ONE);
    }
    static void Place(HGrCloud c, uint32_t emitter, float x, float y, float z) {
        GrMatrix m = grgeo::Translation(x, y, z);
        // The emitter's placement is taken from the world transform current at the call, so the
        // matrix has to be loaded first. Identity goes back afterwards so that later calls do not
        // inherit this position.
        GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &m);
        GrCloudSetEmitterTransform(c, emitter);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    }
    static uint32_t Update(HGrCloud c, float dt, uint32_t enabled = 1) {
        // The enabled argument is the number of flags handed over, so it must not exceed 4. With 0
        // no emitter runs and the particles already alive simply age and move.
        const uint32_t on[4] = {1, 1, 1, 1};
        return GrCloudUpdate(c, dt, nullptr, enabled, on);
    }
    static IGrGeometry* Geometry(HGrCloud c) { return static_cast<IGrGeometry*>(IGrGeometryFromHandle(c)); }
    // The cloud's vertices through an identity object and view.
    static std::vector<CloudVertex> Output(HGrCloud c, uint32_t drawFlags = 0, std::vector<uint16_t>* indices = nullptr) {
        IGrGeometry*          g = Geometry(c);
        // Both buffers take their size from the counts the geometry reports now, so a cloud has to
        // be updated before its output is asked for.
        std::vector<CloudVertex> v(g->GetVertexCount());
        std::vector<uint16_t> ix(g->GetIndexCount());
        GrMatrix              identity;
        GrMatrixSetIdentity(&identity);
        // Starts at 0 so that the 1 expected below has to be written by the call.
        uint32_t transformed = 0;
        g->OutputVertices((uint32_t)v.size(), v.data(), g->GetFvf(), (uint32_t)ix.size(), ix.data(), &identity,
                          nullptr, &transformed, drawFlags);
        EXPECT_EQ(1u, transformed) << "cloud vertices come out in world space";
        if (indices)
            *indices = ix;
        return v;
    }

    std::vector<HGrCloud> clouds;
};

// Births per update: an emitter starts a full period in, carries what is
// left, and emits at most as many particles as the longest lifetime holds.
TEST_F(GrCloudTest, BirthsPerUpdateFollowThePeriodAndCatchUpStopsAtTheLongestLifetime) {
    // With period 0.125 the first update has 0.125 + 0.3125 = 0.4375 s to spend: three births,
    // 0.0625 left. The next 0.0625 completes the fourth, and the last one only reaches half a
    // period. In the third case 100 s would mean 10000 births, but a lifetime of 1 s holds 1 /
    // 0.01 = 100.
    struct {
        float    period;
        GrRange  lifetime;
        float    dt[3];
        uint32_t count[3];
    } cases[] = {
        {0.125f, {10, 10}, {0.3125f, 0.0625f, 0.0625f}, {3, 4, 4}},
        {0.5f, {10, 10}, {0.125f, 0.125f, 0.25f}, {1, 1, 2}},
        {0.01f, {1, 1}, {100.0f, 0.0f, 0.0f}, {100, 100, 100}},
    };
    for (const auto& c : cases) {
        HGrCloud cloud = Cloud(c.lifetime);
        Emitter(cloud, c.period);
        for (int k = 0; k < 3; ++k) {
            Update(cloud, c.dt[k]);
            // The periods 0.125 and 0.5 are exact in binary and must match exactly; 0.01 is not,
            // so rounding may shift that count by one.
            EXPECT_NEAR((double)c.count[k], (double)GrCloudGetParticleCount(cloud), c.period < 0.05f ? 1.0 : 0.0)
                << "period " << c.period << " update " << k;
        }
    }
}

TEST_F(GrCloudTest, ZeroTimeOnlyMarksTheCloudUpdated) {
    HGrCloud cloud = Cloud({1, 1});
    Emitter(cloud, 0.1f);
    EXPECT_EQ(0u, GrCloudIsUpdated(cloud));
    EXPECT_EQ(0u, Update(cloud, 0.0f));
    EXPECT_EQ(1u, GrCloudIsUpdated(cloud));
    EXPECT_EQ(0u, GrCloudGetParticleCount(cloud));
    EXPECT_EQ(0.0f, Geometry(cloud)->bound.radius) << "no particles: empty bound";
    // 0.0625 s is shorter than the period of 0.1, yet a particle is born because the emitter
    // starts a full period in.
    EXPECT_EQ(1u, Update(cloud, 0.0625f));
    const GrBound b = Geometry(cloud)->bound;
    EXPECT_FLOAT_EQ(3.0f, b.extent.x) << "a lone particle's box padded by 1.5 x the scale";
    // Zero time returned 0 above while the cloud was empty; with a particle alive it returns 1 and
    // still adds no birth.
    EXPECT_EQ(1u, Update(cloud, 0.0f));
    EXPECT_EQ(1u, GrCloudGetParticleCount(cloud));
}

// Several births of one update lie on the Hermite curve from the emitter's
// last position (with its last velocity) to its current one.
TEST_F(GrCloudTest, BirthsOfOneUpdateLieOnTheHermitePath) {
    HGrCloud cloud = Cloud({10, 10});
    Emitter(cloud, 0.25f);
    Place(cloud, 0, 0, 0, 0);
    // The emitter has 0.25 + 0.125 s to spend, so one birth leaves 0.125 s over. That remainder
    // puts the next update's births at 0.125, 0.375, 0.625 and 0.875 s.
    Update(cloud, 0.125f);  // one birth at the origin; the path starts there at rest
    ASSERT_EQ(1u, GrCloudGetParticleCount(cloud));
    Place(cloud, 0, 10, 0, 0);
    Update(cloud, 1.0f);
    ASSERT_EQ(5u, GrCloudGetParticleCount(cloud));
    // T0 = 0, T1 = 10: P(s) = 20 s^2 - 10 s^3 at s = 0.125, 0.375, 0.625, 0.875.
    const float expect[4] = {0.29296875f, 2.28515625f, 5.37109375f, 8.61328125f};
    // Index 0 is the particle born at the origin; the four new ones follow it in order of birth.
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_NEAR(expect[k], GrCloudGetParticle(cloud, 1 + k).position.x, 1e-4f) << k;
}

TEST_F(GrCloudTest, EmittersRunFromTheLastAndExtraEnableFlagsAreIgnored) {
    HGrCloud cloud = Cloud({10, 10});
    Emitter(cloud, 1.0f);
    Emitter(cloud, 1.0f);
    Place(cloud, 0, 1, 0, 0);
    Place(cloud, 1, 2, 0, 0);
    // Four flags are passed for two emitters. Each emitter gives one birth and keeps 0.01 s.
    Update(cloud, 0.01f, 4);
    ASSERT_EQ(2u, GrCloudGetParticleCount(cloud));
    EXPECT_EQ(2.0f, GrCloudGetParticle(cloud, 0).position.x);
    EXPECT_EQ(1.0f, GrCloudGetParticle(cloud, 1).position.x);
    const uint32_t onlyFirst[2] = {1, 0};
    Update(cloud, 1.0f, 0);
    EXPECT_EQ(2u, GrCloudGetParticleCount(cloud)) << "nothing enabled";
    // Emitter 0 has its 0.01 s plus this second, which makes one birth. Had the disabled second
    // above been saved up, there would be two and the count would be 4.
    GrCloudUpdate(cloud, 1.0f, nullptr, 2, onlyFirst);
    EXPECT_EQ(3u, GrCloudGetParticleCount(cloud));
    EXPECT_EQ(1.0f, GrCloudGetParticle(cloud, 2).position.x);
    // The birth uses up one period and leaves 0.01 s, which is the age the newest particle has
    // already reached.
    EXPECT_NEAR(9.99f, GrCloudStopEmitters(cloud), 1e-3f) << "the newest particle lived 0.01 of 10 s";
    EXPECT_EQ(0u, GrCloudGetEmitterCount(cloud));
}

TEST_F(GrCloudTest, RampsHoldSixtyKeysASecondOfTheLongestLifetimeAtMost256) {
    // The key count is floor(60 x longest lifetime) + 1, capped at 256: 2 s gives 121, 10 s would
    // give 601 and is cut, and 0.001 s leaves a single key. The rate spreads the keys over that
    // lifetime, so the capped ramp runs at 255 / 10 = 25.5 keys a second.
    struct {
        GrRange  lifetime;
        uint32_t keys;
    } cases[] = {{{1, 2}, 121}, {{0.5f, 0.5f}, 31}, {{10, 10}, 256}, {{0.001f, 0.001f}, 1}};
    const float    times[2] = {0, 2};
    const uint32_t colors[2] = {0x00000000, 0x000000C8};
    for (const auto& c : cases) {
        HGrCloud cloud = Cloud(c.lifetime);
        GrCloudSetColorRamp(cloud, 2, times, colors);
        EXPECT_EQ(c.keys, GrCloudGetRampKeyCount(cloud)) << c.lifetime.max;
        EXPECT_FLOAT_EQ((float)(c.keys - 1) / c.lifetime.max, GrCloudGetRampRate(cloud));
    }
    HGrCloud cloud = Cloud({2, 2});
    GrCloudSetColorRamp(cloud, 2, times, colors);
    // Key 30 at 60 keys a second is 0.5 s, a quarter of the 2 s between the colours: 200 / 4 = 50,
    // or 0x32.
    EXPECT_EQ(0x32u, GrCloudGetRampColor(cloud, 30)) << "a quarter of the way at 0.5 s";
    EXPECT_EQ(0xC8u, GrCloudGetRampColor(cloud, 120));

    // One colour key without a scale ramp: one entry, rate 0; a scale ramp
    // set afterwards stretches it to its own length.
    HGrCloud single = Cloud({1, 1});
    const uint32_t red = 0xFFFF0000;
    GrCloudSetColorRamp(single, 1, times, &red);
    EXPECT_EQ(1u, GrCloudGetRampKeyCount(single));
    EXPECT_EQ(0.0f, GrCloudGetRampRate(single));
    const float scaleTimes[2] = {0, 1}, scales[2] = {4, -1};
    GrCloudSetScaleRamp(single, 2, scaleTimes, scales);
    EXPECT_EQ(61u, GrCloudGetRampKeyCount(single));
    // The last of the 61 keys is still red, so the single colour fills the whole stretched ramp.
    EXPECT_EQ(red, GrCloudGetRampColor(single, 60));
    EXPECT_EQ(4.0f, GrCloudGetScale(single)) << "the largest scale key";
}

// A particle falling through the plane z = 0 (from z 9 at 100 a second)
// crosses it at f = 0.9 of a 0.1 s step.
TEST_F(GrCloudTest, ObstaclesBounceSlideStopOrKill) {
    // Unhindered, the particle would end at z = -1, one unit past the plane. Bounce reverses that
    // remainder and halves it with the speed, giving 0.5 and 50; slide halves both without
    // reversing them; stop leaves the particle at the crossing with no speed.
    struct {
        uint32_t type;
        float    damping;
        bool     alive;
        float    z, vz;
    } cases[] = {
        {GR_CLOUD_OBSTACLE_BOUNCE, 0.5f, true, 0.5f, 50.0f},
        {GR_CLOUD_OBSTACLE_SLIDE, 0.5f, true, -0.5f, -50.0f},
        {GR_CLOUD_OBSTACLE_STOP, 0.5f, true, 0.0f, 0.0f},
        {GR_CLOUD_OBSTACLE_KILL, 0.5f, false, 0, 0},
    };
    const float down[3] = {0, 0, -100};
    const float plane[1][4] = {{0, 0, 1, 0}};
    for (const auto& c : cases) {
        HGrCloud cloud = Cloud({10, 10});
        Emitter(cloud, 1.0f, down);
        GrCloudSetObstacles(cloud, 1, plane, &c.type, &c.damping);
        Place(cloud, 0, 0, 0, 10);
        // The newborn is already 0.01 s old when the update ends, so at 100 a second it has fallen
        // from 10 to 9.
        Update(cloud, 0.01f);
        ASSERT_NEAR(9.0f, GrCloudGetParticle(cloud, 0).position.z, 1e-4f);
        // No emitter is enabled, so the count afterwards depends on this one particle alone.
        Update(cloud, 0.1f, 0);
        ASSERT_EQ(c.alive ? 1u : 0u, GrCloudGetParticleCount(cloud)) << c.type;
        if (!c.alive)
            continue;
        const GrCloudParticleInfo p = GrCloudGetParticle(cloud, 0);
        EXPECT_NEAR(c.z, p.position.z, 1e-4f) << c.type;
        EXPECT_NEAR(c.vz, p.velocity.z, 1e-3f) << c.type;
    }
    // A particle born on the plane does not collide with it.
    HGrCloud cloud = Cloud({10, 10});
    // Without a placement the emitter sits at the origin, on the plane itself. The particle moves
    // to the far side in its first step, and a kill obstacle would show any collision as a count
    // of 0.
    Emitter(cloud, 1.0f, down);
    const uint32_t kill = GR_CLOUD_OBSTACLE_KILL;
    const float    damping = 0;
    GrCloudSetObstacles(cloud, 1, plane, &kill, &damping);
    Update(cloud, 0.01f);
    EXPECT_EQ(1u, GrCloudGetParticleCount(cloud));
}

TEST_F(GrCloudTest, OutputIsQuadsOrTrianglesOfFormat0x109) {
    HGrCloud quads = Cloud({10, 10});
    Emitter(quads, 1.0f);
    Update(quads, 0.01f);
    IGrGeometry* g = Geometry(quads);
    EXPECT_EQ(0x109u, g->GetFvf());
    EXPECT_EQ(4u, g->GetVertexCount());
    EXPECT_EQ(6u, g->GetIndexCount());
    std::vector<uint16_t> ix;
    std::vector<CloudVertex> v = Output(quads, 0, &ix);
    // The two triangles share the diagonal between corners 1 and 3.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 3, 3, 1, 2}), ix);
    // a, the object's scale, comes from the table-driven square root.
    EXPECT_NEAR(-1.0f, v[0].x, 0.01f) << "corner (-a/2, +a/2) times the size 2";
    EXPECT_NEAR(1.0f, v[0].y, 0.01f);
    EXPECT_EQ(0.0f, v[0].u);
    EXPECT_EQ(1.0f, v[2].v);

    HGrCloud triangles = Cloud({10, 10}, 0, 1.0f);
    Emitter(triangles, 1.0f);
    Update(triangles, 0.01f);
    EXPECT_EQ(3u, Geometry(triangles)->GetVertexCount());
    EXPECT_EQ(0u, Geometry(triangles)->GetIndexCount());
    v = Output(triangles);
    // The single triangle reaches past the quad it stands in for: at scale 1 a quad's top edge is
    // at 0.5 with v = 0, while this apex is one unit higher with v = -1, and u spans -0.5 to 1.5.
    EXPECT_NEAR(1.5f, v[0].y, 0.01f);
    EXPECT_EQ(0.5f, v[0].u);
    EXPECT_EQ(-1.0f, v[0].v);
    EXPECT_EQ(1.5f, v[1].u);
    EXPECT_EQ(-0.5f, v[2].u);

    HGrCloud flat = Cloud({10, 10}, GR_CLOUD_FLAT_QUADS);
    Emitter(flat, 1.0f);
    Update(flat, 0.01f);
    EXPECT_EQ(6u, Geometry(flat)->GetIndexCount()) << "flat implies quads";
}

TEST_F(GrCloudTest, HalfBrightHalvesEveryByteAndBlendedDrawsSortFarFirst) {
    HGrCloud cloud = Cloud({10, 10});
    Emitter(cloud, 1.0f);
    Emitter(cloud, 1.0f);
    const uint32_t color = 0xFF804021;
    const float    at = 0;
    GrCloudSetColorRamp(cloud, 1, &at, &color);
    Place(cloud, 0, 0, 0, 5);
    Place(cloud, 1, 0, 0, 1);
    Update(cloud, 0.01f, 2);
    EXPECT_EQ(1.0f, Output(cloud)[0].z) << "emitter 1 was born first";
    // The expected colour halves each byte on its own and rounds down: FF, 80, 40, 21 become 7F,
    // 40, 20, 10, with no bit carried into the neighbouring byte.
    std::vector<CloudVertex> v = Output(cloud, 0x2000 | 0x20000);
    EXPECT_EQ(0x7F402010u, v[0].color);
    EXPECT_EQ(5.0f, v[0].z) << "the particle farther along the view comes first";
}

// The flip-book's frame is floor(rate x age) into its table, which already
// starts at the first cell.
TEST_F(GrCloudTest, FlipbookShowsItsFirstCellAtAgeZero) {
    HGrCloud cloud = Cloud({10, 10}, 0);
    Emitter(cloud, 1.0f);
    // A 2 x 2 sheet showing cells 1 to 3 at one frame a second. The ages read below are about
    // 0.001, 1.501 and 3.501 s, so the frames are 0, 1 and 3, and 3 modulo 3 cells is 0 again.
    GrCloudSetFlipbook(cloud, 2, 2, 1, 3, 1.0f);
    Update(cloud, 0.001f);
    EXPECT_EQ(4u, Geometry(cloud)->GetVertexCount()) << "a flip-book makes quads";
    std::vector<CloudVertex> v = Output(cloud);
    EXPECT_EQ(0.5f, v[0].u) << "cell 1: column 1";
    EXPECT_EQ(0.0f, v[0].v);
    // The emitter is off because 1.5 s would otherwise bring another birth and more vertices.
    Update(cloud, 1.5f, 0);
    v = Output(cloud);
    EXPECT_EQ(0.0f, v[0].u) << "cell 2: column 0, row 1";
    EXPECT_EQ(0.5f, v[0].v);
    Update(cloud, 2.0f, 0);
    v = Output(cloud);
    EXPECT_EQ(0.5f, v[0].u) << "frame 3 wraps to the first cell";
}

TEST_F(GrCloudTest, MeshEmittersBornOnTheSubmodelsVertices) {
    HGrGeoset   tri = grgeo::Triangle(0, 0, 50);
    HGrMaterial material = grgeo::Material(0xffffffff);
    HGrModel    model = GrModelCreate(1, &tri, &material);
    HGrCloud    cloud = Cloud({10, 10});
    Emitter(cloud, 0.1f, ZERO3, GR_CLOUD_SHAPE_MESH);
    const uint32_t submodel = 0;
    GrCloudSetEmitterModel(cloud, 0, model, 1, &submodel);
    Update(cloud, 1.0f);
    // Ten or eleven births are due, depending on how 0.1 rounds; the lower limit leaves room for
    // that.
    ASSERT_GE(GrCloudGetParticleCount(cloud), 9u);
    for (uint32_t i = 0; i < GrCloudGetParticleCount(cloud); ++i)
        EXPECT_EQ(50.0f, GrCloudGetParticle(cloud, i).position.z);
    // Closed before the next update on purpose: that update emits from the model again.
    HandleClose(model);  // the emitter keeps its own reference
    Update(cloud, 0.1f);
    HandleClose(material);
    HandleClose(tri);
}

TEST_F(GrCloudTest, RandomVectorsFillTheBallOrHaveTheSampledLength) {
    for (int i = 0; i < 200; ++i) {
        // The span holds a smallest length and the width added to it: {0, 3} allows lengths up to
        // 3, whose square is 9, and {2, 0} allows just 2.
        const GrVec3 b = GrRangeRandomVector(GrRangeSpan{0, 3});
        EXPECT_LE(b.x * b.x + b.y * b.y + b.z * b.z, 9.0f);
        const GrVec3 d = GrRangeRandomVector(GrRangeSpan{2, 0});
        EXPECT_NEAR(2.0f, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.02f);
    }
    const GrVec3 z = GrRangeRandomVector(GrRangeSpan{0, 0});
    EXPECT_EQ(0.0f, z.x + z.y + z.z);
}

}  // namespace
