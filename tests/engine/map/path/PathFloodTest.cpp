// The build input: the ground flooded over the terrain's triangles from the
// start points and outlined, the start points as seeds, the pathing records
// as segments, portals and seeds.
#include "PathTestSupport.h"
#include "engine/map/services/MapData.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/terrain/Terrain.h"

#include <string>
#include <vector>

using namespace pathtest;
using namespace IPath::IBuild;

namespace {

constexpr uint32_t SIDE = 20;  // samples across and down, 96 apart, from (0, 1920)

// A floor at height 0 ringed by a rim of `rim` three samples wide.
std::vector<float> Bowl(float rim) {
    std::vector<float> h(SIDE * SIDE, 0.0f);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x)
            if (std::min(std::min(x, y), std::min(SIDE - 1 - x, SIDE - 1 - y)) < 3)
                h[y * SIDE + x] = rim;
    return h;
}

TArray<PlaneSegment> Flood(const std::vector<float>& heights, std::vector<MathVec2> starts, bool openBelow = false) {
    FloodInput in = {0, openBelow, 0, 1920, SIDE, SIDE, heights.data(), (uint32_t)starts.size(), starts.data(), 0,
                     nullptr};
    TArray<PlaneSegment> segments;
    PathFloodGround(in, &segments);
    return segments;
}

// The plane built from the outline with a seed at (960, 960), imported.
PathPtr Plane(const TArray<PlaneSegment>& segments) {
    BuildInput in;
    in.segments = segments;
    in.seeds.Add({960, 960, 0});
    TArray<uint8_t> planes;
    if (!PathBuildPlanes(MAP_STAGE_BLOATED, 1, in, nullptr, &planes))
        return nullptr;
    return ImportPlanes(planes, 1);
}

TEST(PathFlood, BowlFloorIsOutlined) {
    TArray<PlaneSegment> segments = Flood(Bowl(-1000), {{960, 960}});
    ASSERT_GE(segments.Count(), 4u);
    for (const PlaneSegment& s : segments) {
        EXPECT_EQ(0u, s.plane);
        EXPECT_EQ(NO_TAG, s.segment.tag);
        EXPECT_TRUE(s.segment.start.y > s.segment.end.y ||
                    (s.segment.start.y == s.segment.end.y && s.segment.start.x > s.segment.end.x));
    }
    PathPtr path = Plane(segments);
    ASSERT_TRUE(path);
    for (float v : {400.0f, 960.0f, 1500.0f})
        EXPECT_NE(nullptr, IPath::FindTrapezoid(path.get(), v, v, 0)) << v;
    for (float v : {100.0f, 1850.0f})
        EXPECT_EQ(nullptr, IPath::FindTrapezoid(path.get(), v, 960, 0)) << v;
}

TEST(PathFlood, StartsAndOpenGround) {
    // A start in the blocked border ring reaches nothing.
    EXPECT_EQ(0u, Flood(Bowl(-1000), {{-50, 960}}).Count());
    // A second start in the same area outlines it once more.
    uint32_t once = Flood(Bowl(-1000), {{960, 960}}).Count();
    EXPECT_EQ(2 * once, Flood(Bowl(-1000), {{960, 960}, {700, 700}}).Count());
    // With the open flag, ground at height 0 or more is open whatever its
    // slope: a rim standing at +1000 no longer bounds the floor.
    PathPtr open = Plane(Flood(Bowl(1000), {{960, 960}}, true));
    ASSERT_TRUE(open);
    EXPECT_NE(nullptr, IPath::FindTrapezoid(open.get(), 150, 960, 0));
    PathPtr closed = Plane(Flood(Bowl(1000), {{960, 960}}, false));
    ASSERT_TRUE(closed);
    EXPECT_EQ(nullptr, IPath::FindTrapezoid(closed.get(), 150, 960, 0));
}

TEST(PathFlood, InputFromTheLayers) {
    MapBloatState state = {};
    state.params.x0 = -3072, state.params.y0 = -3072, state.params.x1 = 3072, state.params.y1 = 3072;
    state.terrain = TerrainCreate({-3072, -3072, 3072, 3072}, 0);
    TArray<MathVec2> starts;
    starts.Add({100.6f, -7.2f});
    BuildInput in;
    ASSERT_TRUE(PathBuildInput(state, starts, &in));
    ASSERT_EQ(1u, in.seeds.Count());
    EXPECT_EQ(100.0, in.seeds[0].x);
    EXPECT_EQ(-4.0, in.seeds[0].y);
    EXPECT_EQ(1u, in.planeProps.Count());
    EXPECT_GE(in.segments.Count(), 4u);
    maptest::LogCapture log;
    starts[0] = {0, 0};
    starts.Add({131071.0f, 0});
    BuildInput far;
    EXPECT_FALSE(PathBuildInput(state, starts, &far));
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"out of range"));
    TerrainDestroy(state.terrain);
}

TEST(PathFlood, PathingRecords) {
    // A point, a closed triangle whose first edge is a portal closed one way,
    // a zero-length edge, and a second plane.
    struct R {
        float    x, y;
        uint32_t plane, flags;
    };
    const R rows[] = {{5, 5, 0, 1},       {0, 0, 0, 4 | 8},   {100, 0, 0, 0}, {100, 0, 0, 0},
                      {0, 100, 0, 0},     {0, 0, 0, 2},       {0, 0, 1, 4 | 0x10}, {0, 50, 1, 0},
                      {50, 50, 1, 2}};
    TArray<PathBuildVertex> records;
    for (const R& r : rows)
        records.Add({r.x, r.y, 0, r.plane, r.flags, 9, 1});
    maptest::LogCapture log;
    BuildInput          in;
    PathAddPathingRecords(records, &in);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Degenerate pathing segment at (100, 0)"));
    ASSERT_EQ(1u, in.seeds.Count());
    EXPECT_EQ(5.0, in.seeds[0].x);
    ASSERT_EQ(5u, in.segments.Count());
    // The portal from (0, 0) to (100, 0) starts at its upper end, (100, 0):
    // at the next record, so flag 8 gives 2.
    ASSERT_EQ(2u, in.portals.Count());
    EXPECT_EQ(0u, in.segments[0].segment.tag);
    EXPECT_EQ(100.0, in.segments[0].segment.start.x);
    EXPECT_EQ(2, in.portals[0].flags);
    EXPECT_EQ(NO_TAG, in.segments[1].segment.tag);
    // Plane 1's portal counts from 0 again; (0, 50) is its upper end, the
    // next record, so flag 0x10 gives 1.
    EXPECT_EQ(1u, in.segments[3].plane);
    EXPECT_EQ(0u, in.segments[3].segment.tag);
    EXPECT_EQ(1, in.portals[1].flags);
    EXPECT_EQ(9, in.portals[1].link);
}

}  // namespace
