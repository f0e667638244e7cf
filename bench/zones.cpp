// Zone population: level-0 cells populated per second over a 100-vertex
// zone on flat ground, beside Boost.Geometry running the same slot draws and
// the same disk-inside test (point within the polygon, clear of its outline
// by the radius) on that polygon, in the same run. Both place the same props
// but for disks that touch the outline within the table reciprocal's error
// (half a percent of them at most).
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/zones/ZnPrivate.h"

#if SK_REF_BOOST_GEOMETRY
#include <boost/geometry.hpp>
#endif

#include <cmath>
#include <cstdio>
#include <vector>

using namespace IZones;

namespace {

constexpr float    RECT[4] = {-3072, -3072, 3072, 3072};
constexpr uint32_t VERTICES = 100;
constexpr float    RADIUS = 5, DENSITY = 0.9f, CELL = 96;
const float        SLOT_X[5] = {0.6f, 0.8f, 0.4f, 0.0f, 0.2f};
const float        SLOT_Y[5] = {0.8f, 0.2f, 0.4f, 0.6f, 0.0f};

// A star-shaped outline, clockwise (the inside to the right of each edge).
std::vector<MathVec2> Outline() {
    std::vector<MathVec2> v;
    for (uint32_t i = 0; i < VERTICES; ++i) {
        double a = -2 * 3.14159265358979 * i / VERTICES, r = 1500 + 300 * sin(7 * a);
        v.push_back({(float)(r * cos(a)), (float)(r * sin(a))});
    }
    return v;
}

MapZones* MakeZones(const std::vector<MathVec2>& outline) {
    MapZones*   zones = ZonesCreate(RECT, 0);
    LayerArrays a;
    a.fadeClass = {0};
    a.radius = {RADIUS};
    a.clearance = {0};
    a.density = {DENSITY};
    a.scale = {0};
    a.pattern = {0};
    a.variantCount = {1};
    a.threshold = {1};
    a.flags = {VARIANT_NO_ALTITUDE};
    ZoneDefCreate(zones, 1, nullptr, a, {L"grass"});
    ZoneInsert(zones, ZoneCreate(zones, 1, VERTICES, outline.data(), 9, 0, -1, nullptr));
    return zones;
}

// The level-0 cells the outline's box covers.
void Cells(int32_t rect[4]) {
    rect[0] = rect[1] = (int32_t)std::floor(-1800 / CELL);
    rect[2] = rect[3] = (int32_t)std::ceil(1800 / CELL);
}

uint32_t PopulateOurs(MapZones* zones) {
    int32_t rect[4];
    Cells(rect);
    ZoneMapPopulateRect(zones, 0, rect);
    uint32_t props = 0;
    ZoneMapForEachCell(zones, 0, [&props](int32_t, int32_t, const Cell& cell) { props += cell.count; });
    ZoneMapReleaseRect(zones, 0, rect);
    return props;
}

#if SK_REF_BOOST_GEOMETRY
namespace bg = boost::geometry;
typedef bg::model::d2::point_xy<double>            Point;
typedef bg::model::polygon<Point, true, true>       Polygon;  // clockwise, closed
typedef bg::model::linestring<Point>                Line;

// Every cell pays the exact disk test; the numbers drawn are the same.
uint32_t PopulateReference(const Polygon& polygon, const Line& outline) {
    int32_t rect[4];
    Cells(rect);
    uint32_t props = 0;
    CRandom  random;
    for (int32_t y = rect[1]; y < rect[3]; ++y) {
        for (int32_t x = rect[0]; x < rect[2]; ++x) {
            random.Seed((((((uint32_t)x << 4) ^ (uint32_t)y) << 8) << 12) ^ 9);
            const float jitter = CELL * 0.4f - 2 * RADIUS;
            for (uint32_t s = 0; s < 5; ++s) {
                float p = random.NextFloat();
                if (DENSITY * p < random.NextFloat())
                    continue;
                float jx = random.NextFloat() * jitter, jy = random.NextFloat() * jitter;
                Point c(x * CELL + CELL * SLOT_X[s] + jx + RADIUS, y * CELL + CELL * SLOT_Y[s] + jy + RADIUS);
                if (!bg::within(c, polygon) || bg::distance(c, outline) < RADIUS)
                    continue;
                random.NextFloat();  // variant
                random.NextFloat();  // heading
                ++props;
            }
        }
    }
    return props;
}
#endif

}  // namespace

int main() {
    std::vector<MathVec2> outline = Outline();
    MapZones*             zones = MakeZones(outline);
    ITerrain::Terrain*    ground = TerrainCreate({RECT[0], RECT[1], RECT[2], RECT[3]}, 0);
    ZonesSetTerrain(zones, ground);
    int32_t rect[4];
    Cells(rect);
    const double cells = (double)(rect[2] - rect[0]) * (rect[3] - rect[1]);
    printf("zones: level-0 cells of a %u-vertex zone (%.0f cells a run)\n", VERTICES, cells);
#if SK_REF_BOOST_GEOMETRY
    Polygon polygon;
    Line    line;
    for (const MathVec2& v : outline) {
        bg::append(polygon.outer(), Point(v.x, v.y));
        bg::append(line, Point(v.x, v.y));
    }
    bg::append(polygon.outer(), Point(outline[0].x, outline[0].y));
    bg::append(line, Point(outline[0].x, outline[0].y));
    uint32_t ours = PopulateOurs(zones), reference = PopulateReference(polygon, line);
    printf("  props placed: ours %u, reference %u\n", ours, reference);
    if (std::abs((int)ours - (int)reference) > (int)(reference / 200 + 1))
        BenchFail("the two place different props");
    double oursRate = 0, referenceRate = 0;
    RatePair([&] { PopulateOurs(zones); }, [&] { PopulateReference(polygon, line); }, &oursRate, &referenceRate);
    printf("  cells per second: ours %.0f, Boost.Geometry %.0f, ", oursRate * cells, referenceRate * cells);
    BenchRatio(oursRate / referenceRate, 1.5);
    printf("\n");
#else
    BenchFail("Boost.Geometry (libboost-dev) is not installed");
#endif
    ZonesDestroy(zones);
    TerrainDestroy(ground);
    return BenchGoalSummary();
}
