// The zones layer: the chunk's stripped and bloated forms, the faults the
// import refuses, the polygon tree and coverage bits, and the reproducible
// population with its placements for the path and sight builders.
#include "engine/map/zones/ZnPrivate.h"
#include "engine/map/zones/Zones.h"
#include "engine/map/Map.h"
#include "engine/map/MapRows.h"
#include "engine/map/path/PathData.h"
#include "engine/map/sight/Sight.h"
#include "engine/map/terrain/Terrain.h"
#include "tests/engine/map/MapTestSupport.h"
#include "tests/engine/map/zones/ZonesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

using namespace IZones;

namespace {

using zonestest::Import;
using zonestest::NAMES;
using zonestest::RECT;
using zonestest::ZonesPtr;

// The fixture zones over a flat ground 100 units up (z -100).
class ZonesOnFlatGround : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zones.z);
        ZonesSetTerrain(zones.z, ground);
    }
    void TearDown() override { TerrainDestroy(ground); }

    ITerrain::Terrain* ground = TerrainCreate({RECT[0], RECT[1], RECT[2], RECT[3]}, 0);
    ZonesPtr           zones{Import("zones-bloated.chunk")};
};

TEST(Zones, ConvertedChunkEqualsTheBloatedOneAndImports) {
    std::vector<uint8_t> stripped = maptest::Fixture("zones-stripped.chunk");
    std::vector<uint8_t> bloated = maptest::Fixture("zones-bloated.chunk");
    TArray<uint8_t>      out;
    ASSERT_TRUE(ZonesBloat(RECT, 0, (uint32_t)stripped.size(), stripped.data(), &out));
    EXPECT_EQ(bloated, std::vector<uint8_t>(out.begin(), out.end()));

    ZonesPtr zones(ZonesImport(RECT, 0, out.Count(), out.Ptr(), NAMES));
    ASSERT_TRUE(zones.z);
    ASSERT_EQ(2u, zones->zones.size());
    const Zone& triangle = *zones->zones[0];
    const Zone& square = *zones->zones[1];
    EXPECT_EQ(10.0f, triangle.altitude);  // 9.918 rounded
    EXPECT_EQ(0.0f, square.altitude);
    EXPECT_EQ(7, triangle.seed);
    EXPECT_EQ(0u, triangle.coverageOffset);
    EXPECT_EQ(27u, square.coverageOffset);  // behind the triangle's 12 x 9 cells
    const int32_t squareRect[4] = {1, 1, 9, 9};
    EXPECT_EQ(0, memcmp(squareRect, square.coverage, sizeof(squareRect)));
    ASSERT_EQ(2u, zones->defs.size());
    const ZoneDef& def = *zones->defs[1];
    EXPECT_EQ(2u, def.refCount);
    ASSERT_EQ(3u, def.layers.size());
    EXPECT_EQ(0, def.layers[0].level);
    EXPECT_EQ(2, def.layers[1].level);
    EXPECT_EQ(4, def.layers[2].level);
    EXPECT_EQ(L"bush2", def.variants[2].name);
    ASSERT_EQ(1u, zones->groundCover.size());
    EXPECT_EQ(L"grass", zones->groundCover[0].name);
    EXPECT_EQ(32u, zones->groundCover[0].width);
    EXPECT_EQ(16u, zones->groundCover[0].height);
}

TEST(Zones, FaultyChunksAreRefusedWithALogLine) {
    const char* faults[] = {
        "zones-bad-magic.chunk",       "zones-bad-version.chunk",     "zones-bad-short.chunk",
        "zones-bad-order.chunk",       "zones-bad-two-vertices.chunk", "zones-bad-repeated-id.chunk",
        "zones-bad-missing-id.chunk",  "zones-bad-name-index.chunk",  "zones-bad-variants.chunk",
        "zones-bad-pattern.chunk",     "zones-bad-scale.chunk",       "zones-bad-radius.chunk",
        "zones-bad-count.chunk",       "zones-bad-coverage.chunk",
    };
    for (const char* name : faults) {
        maptest::LogCapture log;
        EXPECT_EQ(nullptr, Import(name)) << name;
        EXPECT_NE(std::wstring::npos, log.Joined().find(L"Zones: bad")) << name;
    }
    // Too few names for the definitions' variants.
    std::vector<uint8_t> bytes = maptest::Fixture("zones-bloated.chunk");
    EXPECT_EQ(nullptr, ZonesImport(RECT, 0, (uint32_t)bytes.size(), bytes.data(), L"grass\0bush\0"));
    EXPECT_EQ(nullptr, ZonesImport(RECT, 0, (uint32_t)bytes.size(), bytes.data(), nullptr));
    // A stripped chunk cut short.
    std::vector<uint8_t> stripped = maptest::Fixture("zones-stripped.chunk");
    TArray<uint8_t>      out;
    EXPECT_FALSE(ZonesBloat(RECT, 0, (uint32_t)stripped.size() - 40, stripped.data(), &out));
}

// The fixture's bytes with every stored float of a pair's first value (a
// vertex coordinate of the square zone) made its second.
std::vector<uint8_t> Moved(const char* fixture, std::initializer_list<std::pair<float, float>> moves) {
    std::vector<uint8_t> bytes = maptest::Fixture(fixture);
    for (const auto& move : moves)
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (!memcmp(&bytes[i], &move.first, 4))
                memcpy(&bytes[i], &move.second, 4);
    return bytes;
}

// Vertices far off the map (finite, but past its rectangle grown by its
// side) are refused by the import and the conversion alike; an outline off
// the map within that reach converts to an empty coverage at the map's edge.
TEST(Zones, OutlinesFarOffTheMapAreRefused) {
    for (float far : {1e20f, -1e20f, 3072.0f + 6144 + 1}) {
        std::vector<uint8_t> stripped = Moved("zones-stripped.chunk", {{300.0f, far}, {1700.0f, far}});
        std::vector<uint8_t> bloated = Moved("zones-bloated.chunk", {{300.0f, far}, {1700.0f, far}});
        maptest::LogCapture  log;
        TArray<uint8_t>      out;
        EXPECT_FALSE(ZonesBloat(RECT, 0, (uint32_t)stripped.size(), stripped.data(), &out)) << far;
        EXPECT_EQ(nullptr, ZonesImport(RECT, 0, (uint32_t)bloated.size(), bloated.data(), NAMES)) << far;
        EXPECT_EQ(L"Zones: bad stripped zone outline\nZones: bad zone outline\n", log.Joined()) << far;
    }
    std::vector<uint8_t> off = Moved("zones-stripped.chunk", {{300.0f, 4000.0f}, {1700.0f, 9000.0f}});
    TArray<uint8_t>      out;
    ASSERT_TRUE(ZonesBloat(RECT, 0, (uint32_t)off.size(), off.data(), &out));
    ZonesPtr zones(ZonesImport(RECT, 0, out.Count(), out.Ptr(), NAMES));
    ASSERT_TRUE(zones.z);
    ASSERT_EQ(2u, zones->zones.size());
    const int32_t* r = zones->zones[1]->coverage;
    EXPECT_EQ(16, r[0]);  // the map's right edge, 3072 / 192
    EXPECT_EQ(r[0], r[2]);
}

TEST(Zones, AZoneOfOver100VerticesIsSkippedAndTheNextLoads) {
    maptest::LogCapture log;
    ZonesPtr            zones(Import("zones-vertices.chunk"));
    ASSERT_TRUE(zones.z);
    ASSERT_EQ(2u, zones->zones.size());
    EXPECT_EQ(100u, zones->zones[0]->vertexCount);
    EXPECT_EQ(4u, zones->zones[1]->vertexCount);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Zone vertex count exceeded 100"));
}

TEST(Zones, LayerLevelsAndFadeStarts) {
    EXPECT_EQ(0, LayerLevel(9.5f));
    EXPECT_EQ(1, LayerLevel(9.6f));
    EXPECT_EQ(4, LayerLevel(80.0f));
    EXPECT_EQ(4, LayerLevel(1000.0f));
    EXPECT_EQ(3916.0f, LayerFadeStart(1, 1, 0));
    EXPECT_EQ(3416.0f, LayerFadeStart(1, 1, 7));  // an unknown class counts as 1
    EXPECT_EQ(960.0f, LayerFadeStart(1, 0, 2));   // never below half the range
    EXPECT_EQ(7680.0f - 1000.0f, LayerFadeStart(2, 0, 1));
}

// The map's high-detail mode doubles the reach of zones made afterwards.
TEST(Zones, HighDetailDoublesTheRangeOfNewZones) {
    MapSetPref(3, 1);
    ZonesPtr doubled(ZonesCreate(RECT, 0));
    MapSetPref(3, 0);
    ZonesPtr plain(ZonesCreate(RECT, 0));
    EXPECT_EQ(2u, doubled->detail);
    EXPECT_EQ(1u, plain->detail);
    EXPECT_EQ(2 * (3840 * 2 / 96) + 8, 2 * doubled->levels[0].radius);  // level 0: 3840 x Q
    EXPECT_EQ(2 * (1920 / 96) + 8, 2 * plain->levels[0].radius);
    EXPECT_EQ(2 * (2 * 15360 / 1536 + 1), 2 * doubled->levels[4].radius);
}

TEST(Zones, ADefinitionWithoutModelsLogsItsIdAndKeepsIt) {
    ZonesPtr            zones(ZonesCreate(RECT, 0));
    maptest::LogCapture log;
    ZoneDef*            def = ZoneDefCreate(zones.z, 3, nullptr, LayerArrays(), {});
    EXPECT_EQ(def, zones->defs[3].get());
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Zones: Zone id #3 has zero models"));
    // Purged, the id is handed out again.
    ZoneDefPurge(zones.z);
    EXPECT_EQ(3u, ZoneDefCreate(zones.z, 0, L"Meadow", LayerArrays(), {})->id);
}

TEST(Zones, PolygonTreeAnswersPointsAndDisks) {
    ZonesPtr zones(Import("zones-bloated.chunk"));
    ASSERT_TRUE(zones.z);
    const Zone* square = zones->zones[1].get();  // 300 .. 1700 on both axes
    struct Case {
        float x, y, r;
        bool  point, disk;
    } cases[] = {
        {1000, 1000, 100, true, true},  {200, 1000, 50, false, false}, {350, 1000, 100, true, false},
        {400, 1000, 100, true, true},   // touching the edge line from inside
        {1650, 1650, 40, true, true},   {1650, 1650, 60, true, false},  {1000, 1800, 10, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.point, ZoneBspPointInside(zones.z, square, {c.x, c.y})) << c.x << "," << c.y;
        EXPECT_EQ(c.disk, ZoneBspDiskInside(zones.z, square, {c.x, c.y}, c.r)) << c.x << "," << c.y << " r " << c.r;
    }
    const Zone* triangle = zones->zones[0].get();
    EXPECT_TRUE(ZoneBspPointInside(zones.z, triangle, {-1200, -1500}));
    EXPECT_FALSE(ZoneBspPointInside(zones.z, triangle, {-1900, -700}));
    EXPECT_TRUE(ZoneBspDiskInside(zones.z, triangle, {-1200, -1500}, 200));
    EXPECT_FALSE(ZoneBspDiskInside(zones.z, triangle, {-1200, -1500}, 600));
}

TEST(Zones, CoverageKindsOfCellsOfEveryLevel) {
    ZonesPtr zones(Import("zones-bloated.chunk"));
    ASSERT_TRUE(zones.z);
    const Zone* triangle = zones->zones[0].get();
    const Zone* square = zones->zones[1].get();
    struct Case {
        const Zone* zone;
        uint32_t    level;
        int32_t     x, y;
        uint32_t    kind;
    } cases[] = {
        {square, 0, 6, 6, 3},   {square, 0, 2, 2, 1},     {square, 0, 1, 1, 0},   {square, 0, 20, 6, 0},
        {square, 1, 4, 4, 3},   {square, 1, 8, 8, 1},     {square, 2, 1, 1, 3},   {square, 2, 0, 0, 1},
        {square, 4, 0, 0, 1},   {square, 4, -1, 0, 0},    {square, 3, 1, 1, 3},   {square, 3, 0, 0, 1},
        // Level-0 cells below zero halve downwards: -5 and -6 lie in coverage
        // column -3 (crossed), -3 and -4 in column -2 (outside).
        {triangle, 0, -5, -20, 1}, {triangle, 0, -6, -20, 1}, {triangle, 0, -3, -20, 0}, {triangle, 0, -4, -20, 0},
        {triangle, 1, -7, -8, 3}, {triangle, 0, -1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, ZoneCoverageKind(zones.z, c.zone, c.level, c.x, c.y))
            << "level " << c.level << " cell " << c.x << "," << c.y;
}

// The props of one cell as comparable values.
std::vector<float> CellValues(const MapZones* zones, uint32_t level, int32_t x, int32_t y) {
    std::vector<float> values;
    if (const Cell cell = ZoneMapGetCell(zones, level, x, y)) {
        values.push_back((float)cell.mask);
        for (uint32_t i = 0; i < cell.count; ++i) {
            const Prop& p = cell.props[i];
            values.insert(values.end(), {(float)p.variant, p.position[0], p.position[1], p.position[2], p.forward[0],
                                         p.forward[1], p.scale, (float)p.texture});
        }
    }
    return values;
}

TEST_F(ZonesOnFlatGround, PopulatingReleasingAndPopulatingAgainGivesTheSameProps) {
    const int32_t rects[3][4] = {{0, 0, 2, 2}, {0, 0, 5, 5}, {3, 3, 18, 18}};  // levels 4, 2, 0 over the square
    const uint32_t levels[3] = {4, 2, 0};
    auto populate = [&]() {
        std::vector<float> all;
        for (int i = 0; i < 3; ++i)
            ZoneMapPopulateRect(zones.z, levels[i], rects[i]);
        for (int i = 0; i < 3; ++i)
            for (int32_t y = rects[i][1]; y < rects[i][3]; ++y)
                for (int32_t x = rects[i][0]; x < rects[i][2]; ++x) {
                    std::vector<float> cell = CellValues(zones.z, levels[i], x, y);
                    if (const Cell c = ZoneMapGetCell(zones.z, levels[i], x, y)) {
                        EXPECT_EQ(nullptr, c.props[0].model);
                    }
                    all.insert(all.end(), cell.begin(), cell.end());
                }
        for (int i = 0; i < 3; ++i)
            ZoneMapReleaseRect(zones.z, levels[i], rects[i]);
        return all;
    };
    maptest::LogCapture log;
    std::vector<float>  first = populate();
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, populate());
    // The fixture's model names are no archive files: no model is loaded.
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Zones: a model name that is not an archive file is not loaded"));
    for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
        EXPECT_EQ(0u, ZoneMapCellCount(zones.z, level)) << level;
}

TEST_F(ZonesOnFlatGround, PatternFourFillsTheFarCornerOfEverySlot) {
    // Level 4 (1536 units): the tree layer, radius 100, stands at the slot
    // corner + 0.4 of the cell less the radius; only cell (0, 0) reaches into
    // the square far enough.
    ZonePopulateCell(zones.z, 4, 0, 0);
    const Cell cell = ZoneMapGetCell(zones.z, 4, 0, 0);
    ASSERT_TRUE(cell);
    const float slotX[5] = {0.6f, 0.8f, 0.4f, 0.0f, 0.2f}, slotY[5] = {0.8f, 0.2f, 0.4f, 0.6f, 0.0f};
    uint32_t    k = 0;
    for (uint32_t s = 0; s < 5; ++s) {
        if (!(cell.mask & (1u << s)))
            continue;
        const Prop& p = cell.props[k++];
        EXPECT_FLOAT_EQ(1536 * (slotX[s] + 0.4f) - 100, p.position[0]) << "slot " << s;
        EXPECT_FLOAT_EQ(1536 * (slotY[s] + 0.4f) - 100, p.position[1]) << "slot " << s;
        EXPECT_EQ(-100.0f, p.position[2]);
    }
    EXPECT_EQ(k, cell.count);
    EXPECT_EQ(0x1Cu, cell.mask);  // slots 0 and 1 reach past the square's top and right
}

// A level-0 cell keeps clear of the props of its parent's left neighbour's
// slot 1 (lower-left quarter) or lower neighbour's slot 0 (lower-right
// quarter), whose slot squares reach into the parent; not of the other slots.
TEST_F(ZonesOnFlatGround, ClearanceReachesTheParentsNeighboursSlotsThatOverlapIt) {
    Layer wide = {};
    wide.clearance = 10000;
    Prop blocker = {};
    blocker.layer = &wide;
    blocker.position[0] = blocker.position[1] = 1000;
    struct Case {
        int32_t  x, y;              // level-0 cell in the square
        int32_t  nx, ny;            // level-1 cell holding the blocker
        uint32_t mask;              // its taken slots
        bool     blocks;
    } cases[] = {
        {6, 6, 2, 3, 0x2, true},  {6, 6, 2, 3, 0x1, false}, {6, 6, 3, 2, 0x1, false},
        {7, 6, 3, 2, 0x1, true},  {7, 6, 3, 2, 0x2, false}, {7, 6, 2, 3, 0x2, false},
        {6, 6, 3, 3, 0x4, true},  // the parent itself
    };
    for (const Case& c : cases) {
        ZonePopulateCell(zones.z, 0, c.x, c.y);
        const Cell free = ZoneMapGetCell(zones.z, 0, c.x, c.y);
        ASSERT_TRUE(free) << c.x;
        const uint32_t count = free.count;
        const int32_t  own[4] = {c.x, c.y, c.x + 1, c.y + 1};
        ZoneMapReleaseRect(zones.z, 0, own);
        ZoneMapStoreCell(zones.z, 1, c.nx, c.ny, 1, c.mask, &blocker);
        ZonePopulateCell(zones.z, 0, c.x, c.y);
        const Cell after = ZoneMapGetCell(zones.z, 0, c.x, c.y);
        EXPECT_EQ(c.blocks ? 0u : count, after.count) << c.x << " beside " << c.nx << "," << c.ny;
        ZoneMapReleaseRect(zones.z, 0, own);
        const int32_t neighbour[4] = {c.nx, c.ny, c.nx + 1, c.ny + 1};
        ZoneMapReleaseRect(zones.z, 1, neighbour);
    }
}

// A name of an archive file gets a model (the file's own or, missing, the
// placeholder), placed where the prop stands.
TEST(Zones, AnArchiveModelNameGetsItsModel) {
    maptest::TestArchive();
    std::wstring         names = std::wstring(L"grass") + L'\0' + L"bush" + L'\0' + L"bush2" + L'\0' +
                         maptest::Pseudo(0x6f01) + L'\0' + L'\0';
    std::vector<uint8_t> bytes = maptest::Fixture("zones-bloated.chunk");
    ZonesPtr             zones(ZonesImport(RECT, 0, (uint32_t)bytes.size(), bytes.data(), names.c_str()));
    ASSERT_TRUE(zones.z);
    ITerrain::Terrain* ground = TerrainCreate({RECT[0], RECT[1], RECT[2], RECT[3]}, 0);
    ZonesSetTerrain(zones.z, ground);
    ZonePopulateCell(zones.z, 4, 0, 0);
    const Cell cell = ZoneMapGetCell(zones.z, 4, 0, 0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(3u, cell.count);
    for (uint32_t i = 0; i < cell.count; ++i)
        EXPECT_NE(nullptr, cell.props[i].model) << i;
    const int32_t rect[4] = {0, 0, 1, 1};
    ZoneMapReleaseRect(zones.z, 4, rect);
    EXPECT_FALSE(ZoneMapGetCell(zones.z, 4, 0, 0));
    TerrainDestroy(ground);
}

// A pattern-2 layer leaves a cell empty wherever 2 x noise(0.5) at the
// cell's coordinates (mixed with the zone's seed) is above 1.
TEST(Zones, PatternTwoLeavesCellsEmptyWhereTheNoiseIsHigh) {
    ZonesPtr    zones(ZonesCreate(RECT, 0));
    LayerArrays a;
    a.fadeClass = {0};
    a.radius = {5};
    a.clearance = {0};
    a.density = {1};
    a.scale = {0};
    a.pattern = {2};
    a.variantCount = {1};
    a.threshold = {1};
    a.flags = {VARIANT_NO_ALTITUDE};
    ZoneDefCreate(zones.z, 1, nullptr, a, {L"grass"});
    const MathVec2 square[4] = {{-1000, -1000}, {-1000, 1000}, {1000, 1000}, {1000, -1000}};
    ZoneInsert(zones.z, ZoneCreate(zones.z, 1, 4, square, 5, 0, -1, nullptr));
    ITerrain::Terrain* ground = TerrainCreate({RECT[0], RECT[1], RECT[2], RECT[3]}, 0);
    ZonesSetTerrain(zones.z, ground);
    const int32_t rect[4] = {-8, -8, 8, 8};
    ZoneMapPopulateRect(zones.z, 0, rect);
    uint32_t high = 0, filled = 0;
    for (int32_t y = rect[1]; y < rect[3]; ++y)
        for (int32_t x = rect[0]; x < rect[2]; ++x) {
            const Cell cell = ZoneMapGetCell(zones.z, 0, x, y);
            filled += cell.count != 0;
            if (2 * ZoneNoise(x ^ 5, y ^ 5, 0.5f) > 1) {
                ++high;
                EXPECT_EQ(0u, cell.count) << x << "," << y;
            }
        }
    EXPECT_GT(high, 20u);
    EXPECT_GT(filled, 20u);
    ZoneMapReleaseAll(zones.z);
    TerrainDestroy(ground);
}

TEST(Zones, NoiseInterpolatesTheTable) {
    EXPECT_FLOAT_EQ(0.0607f, ZoneNoise(0, 0, 0.5f));
    EXPECT_FLOAT_EQ((0.0607f + 0.5044f) / 2, ZoneNoise(1, 0, 0.5f));
    EXPECT_FLOAT_EQ(ZoneNoise(0, 0, 0.5f), ZoneNoise(32, 32, 0.5f));  // the table wraps
    EXPECT_FLOAT_EQ(0.2423f, ZoneNoise(-8, -10, 1.0f));             // row 6, column 8
}

// Placements as x, y, z, radius, scale; the names must be the bushes' and
// the trees'.
std::vector<std::vector<float>> Placements(MapZones* zones, uint32_t minLevel, bool radiusOnly) {
    TArray<ZonePlacement> placements;
    ZonesGetPlacements(zones, minLevel, radiusOnly, &placements);
    std::vector<std::vector<float>> out;
    for (const ZonePlacement& p : placements) {
        std::wstring name = p.model;
        EXPECT_TRUE(name == L"tree" || name == L"bush" || (!radiusOnly && name == L"bush2")) << name.c_str();
        EXPECT_EQ(p.radius, p.scale * (name == L"tree" ? 40.0f : name == L"bush" ? 10.0f : 0.0f));
        out.push_back({p.position[0], p.position[1], p.position[2], p.radius, p.scale});
    }
    return out;
}

TEST_F(ZonesOnFlatGround, PlacementsOfASeededFixtureAreGolden) {
    ZonesSetModelInfoForTest(zones.z, L"bush", 10, 50);
    ZonesSetModelInfoForTest(zones.z, L"bush2", 0, 50);
    ZonesSetModelInfoForTest(zones.z, L"tree", 40, 300);
    std::vector<std::vector<float>> placements = Placements(zones.z, 2, true);
    // Level 4 first (the trees, pattern 4 at the slots' far corners), then
    // level 2 (the bushes of radius 10; the radius-0 variant is left out).
    const std::vector<std::vector<float>> golden = {
        {-1021.6, -1636, -100, 20.96, 0.524},
        {1128.8, 1128.8, -100, 52.64, 1.316},
        {514.4, 1436, -100, 36.48, 0.912},
        {821.6, 514.4, -100, 54.08, 1.352},
        {-1585.56, -1955.6, -100, 11.16, 1.116},
        {-1594.03, -1554.14, -100, 7.6, 0.76},
        {-1261.66, -1552.6, -100, 9.44, 0.944},
        {-1328.67, -1710.4, -100, 9.6, 0.96},
        {-1185.01, -749.7, -100, 12.32, 1.232},
        {427.7, 502.97, -100, 8.12, 0.812},
        {645.53, 774.72, -100, 10.52, 1.052},
        {1337.77, 428.35, -100, 9.6, 0.96},
        {730.66, 1176.18, -100, 11.96, 1.196},
        {564.67, 847.12, -100, 10.28, 1.028},
        {1328.93, 888.85, -100, 10.64, 1.064},
        {1064.21, 1576.09, -100, 11.6, 1.16},
        {1198.01, 1458.04, -100, 9.24, 0.924},
    };
    ASSERT_EQ(golden.size(), placements.size());
    for (size_t i = 0; i < golden.size(); ++i)
        for (size_t k = 0; k < golden[i].size(); ++k)
            EXPECT_NEAR(golden[i][k], placements[i][k], k < 3 ? 0.006f : 0.0005f) << "placement " << i << " value " << k;
    EXPECT_EQ(placements, Placements(zones.z, 2, true));
    // Without the radius option the radius-0 bushes are listed too.
    EXPECT_GT(Placements(zones.z, 1, false).size(), placements.size());
    for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
        EXPECT_EQ(0u, ZoneMapCellCount(zones.z, level)) << level;
    // A populated window is populated again afterwards, with the same props.
    ZoneLevel&    top = zones->levels[4];
    const int32_t window[4] = {0, 0, 1, 1};
    memcpy(top.window, window, sizeof(window));
    ZoneMapPopulateRect(zones.z, 4, window);
    std::vector<float> before = CellValues(zones.z, 4, 0, 0);
    EXPECT_EQ(placements, Placements(zones.z, 2, true));
    EXPECT_EQ(0, memcmp(window, top.window, sizeof(window)));
    EXPECT_EQ(1u, ZoneMapCellCount(zones.z, 4));
    EXPECT_EQ(before, CellValues(zones.z, 4, 0, 0));
}

// The whole-map walk places the same props whatever its tiles: from level 0
// (four tiles of its 48-cell window, each with its coarser rectangles) as
// from level 1 (one tile), and with the doubled windows of high detail.
TEST_F(ZonesOnFlatGround, PlacementsDoNotDependOnTheTiles) {
    auto models = [](MapZones* z) {
        ZonesSetModelInfoForTest(z, L"bush", 10, 50);
        ZonesSetModelInfoForTest(z, L"bush2", 0, 50);
        ZonesSetModelInfoForTest(z, L"tree", 40, 300);
    };
    auto sorted = [](MapZones* z, uint32_t minLevel) {
        std::vector<std::vector<float>> p = Placements(z, minLevel, false);
        std::sort(p.begin(), p.end());
        return p;
    };
    models(zones.z);
    const std::vector<std::vector<float>> fromOne = sorted(zones.z, 1);
    ASSERT_GT(fromOne.size(), 10u);
    EXPECT_EQ(fromOne, sorted(zones.z, 0));
    MapSetPref(3, 1);
    ZonesPtr high(Import("zones-bloated.chunk"));
    MapSetPref(3, 0);
    ASSERT_TRUE(high.z);
    ASSERT_EQ(2u, high->detail);
    ZonesSetTerrain(high.z, ground);
    models(high.z);
    EXPECT_EQ(fromOne, sorted(high.z, 0));
}

// The path bloat takes the zone props from level 2 as obstacle circles, the
// sight bloat from level 1 as records; the fixture has no level-1 layer.
TEST_F(ZonesOnFlatGround, BloatBuildersTakeThePropsWithARadius) {
    ZonesSetModelInfoForTest(zones.z, L"bush", 10, 50);
    ZonesSetModelInfoForTest(zones.z, L"tree", 40, 300);
    MapBloatState state = {};
    state.zones = zones.z;
    state.terrain = ground;
    TArray<IPath::Obstacle> circles;
    PathGetObstacleCircles(state, &circles);
    std::vector<SightZoneRecord> records;
    ZonesRowSightRecords(state, &records);
    std::vector<std::vector<float>> placements = Placements(zones.z, 2, true);
    ASSERT_EQ(17u, placements.size());
    ASSERT_EQ(placements.size(), circles.Count());
    ASSERT_EQ(placements.size(), records.size());
    for (uint32_t i = 0; i < circles.Count(); ++i) {
        EXPECT_EQ(placements[i][0], circles[i].x);
        EXPECT_EQ(placements[i][1], circles[i].y);
        EXPECT_EQ(placements[i][3], circles[i].radius);
        EXPECT_EQ(placements[i][4], records[i].scale);
        EXPECT_EQ(placements[i][0], records[i].position[0]);
    }
    state.zones = nullptr;
    PathGetObstacleCircles(state, &circles);
    EXPECT_EQ(0u, circles.Count());
}

TEST(Zones, StrippedMapBloatsAndLoadsItsZones) {
    std::vector<uint8_t> file = maptest::Fixture("stripped-zones.map");
    MsProgress           progress;
    TArray<uint8_t>      bloated;
    ASSERT_TRUE(MapDataBloat(L"stripped-zones.map", (uint32_t)file.size(), file.data(), MAP_TYPE_CLIENT,
                             MAP_STAGE_BLOATED, &progress, &bloated, nullptr, 0));
    MapData* map = MapDataLoad(MAP_TYPE_CLIENT, L"zones.map", bloated.Count(), bloated.Ptr(), &progress);
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->zones);
    EXPECT_EQ(2u, map->zones->zones.size());
    EXPECT_EQ(map->terrain, map->zones->terrain);
    MapDataDestroy(map);
}

}  // namespace
