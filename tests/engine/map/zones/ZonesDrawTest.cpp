// The zone map's drawing: level windows that follow the camera, the visible
// lists from the map's visibility, the distance and view-blocking fades, the
// ground-cover atlas packing and the clusters' fade.
#include "engine/map/zones/ZnPrivate.h"
#include "engine/map/zones/Zones.h"
#include "engine/map/terrain/Terrain.h"
#include "tests/engine/map/MapTestSupport.h"
#include "tests/engine/map/zones/ZonesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

using namespace IZones;

namespace {

using zonestest::RECT;
using zonestest::ZonesPtr;

// Visibility bit maps of one type all set; the other type absent.
std::vector<uint32_t> s_allVisible[5];
uint32_t              s_visibleType = 0;

const uint32_t* AllVisible(uint32_t type, uint32_t level, const uint32_t** end) {
    std::vector<uint32_t>& map = s_allVisible[level];
    if (map.empty())
        map.assign((size_t)(400 >> level) * (((400 >> level) + 31) >> 5), 0xFFFFFFFFu);
    *end = map.data() + map.size();
    return type == s_visibleType ? map.data() : nullptr;
}

void SetView(MapZones* zones, float x, float y) { ZonesSetView(zones, {x, y, -500}, {x + 10, y, 0}); }

std::vector<int32_t> Window(const MapZones* zones, uint32_t level) {
    return std::vector<int32_t>(zones->levels[level].window, zones->levels[level].window + 4);
}

// Every prop of every populated cell: level, cell, position and texture.
std::vector<std::tuple<uint32_t, int32_t, int32_t, float, float, uint32_t>> AllProps(const MapZones* zones) {
    std::vector<std::tuple<uint32_t, int32_t, int32_t, float, float, uint32_t>> all;
    for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
        ZoneMapForEachCell(zones, level, [&](int32_t x, int32_t y, const Cell& cell) {
            for (uint32_t i = 0; i < cell.count; ++i)
                all.emplace_back(level, x, y, cell.props[i].position[0], cell.props[i].position[1],
                                 cell.props[i].texture);
        });
    std::sort(all.begin(), all.end());
    return all;
}

// The fixture zones (a triangle and a square, layers on levels 0, 2 and 4)
// over a flat ground, drawn with the view's bit maps all set.
class ZonesDraw : public testing::Test {
protected:
    void SetUp() override {
        s_visibleType = 0;
        ZonesSetMapHooks({AllVisible, nullptr});
        zones.z = zonestest::Import("zones-bloated.chunk");
        ASSERT_TRUE(zones.z);
        ZonesSetTerrain(zones.z, ground);
    }
    void TearDown() override {
        ZonesDestroy(zones.z);
        zones.z = nullptr;
        TerrainDestroy(ground);
        ZonesSetMapHooks({nullptr, nullptr});
    }
    ITerrain::Terrain* ground = TerrainCreate({RECT[0], RECT[1], RECT[2], RECT[3]}, 0);
    ZonesPtr           zones{nullptr};
};

}  // namespace

// Level 0 moves in blocks of 4 cells; a level moves only when the camera's
// cell of that level changed, and a jump of over 32 level-0 cells places
// every level. With negative cells the windows centre on the floor.
TEST(ZonesWindows, LevelsMoveWhenTheirCellChangesAndCentreOnTheFloor) {
    const float big[4] = {-100000, -100000, 100000, 100000};
    ZonesPtr    zones(ZonesCreate(big, 0));
    SetView(zones.z, 100, 100);
    for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
        EXPECT_EQ(1u, zones->placedWindows[level]) << "the first view places every level " << level;
    struct Move {
        float    x, y;
        uint32_t placed[ZONE_LEVEL_COUNT];
    };
    const Move moves[] = {
        {200, 100, {0, 1, 0, 0, 0}},               // cell 1 -> 2: level 1 only
        {300, 100, {0, 0, 0, 0, 0}},               // cell 2 -> 3: inside every cell
        {400, 100, {1, 1, 1, 0, 0}},               // cell 3 -> 4: a new block, levels 1 and 2
        {36 * 96 + 50, 100, {1, 1, 1, 1, 1}},      // 32 cells
        {69 * 96 + 50, 100, {1, 1, 1, 1, 1}},      // 33 cells: the jump
        {69 * 96 + 50, 40 * 96 + 50, {1, 1, 1, 1, 1}},  // 40 cells in y: the jump
    };
    for (const Move& m : moves) {
        memset(zones->placedWindows, 0, sizeof(zones->placedWindows));
        SetView(zones.z, m.x, m.y);
        for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
            EXPECT_EQ(m.placed[level], zones->placedWindows[level]) << m.x << ", " << m.y << " level " << level;
        EXPECT_FALSE(zones->propsInvalid);
    }
    SetView(zones.z, -1, -97);  // cells (-1, -2)
    EXPECT_EQ((std::vector<int32_t>{-28, -28, 20, 20}), Window(zones.z, 0)) << "block -4 +- 24";
    EXPECT_EQ((std::vector<int32_t>{-25, -25, 23, 23}), Window(zones.z, 1)) << "cell -1 +- 24";
    EXPECT_EQ((std::vector<int32_t>{-21, -21, 19, 19}), Window(zones.z, 2)) << "cell -1 +- 20";
    EXPECT_EQ((std::vector<int32_t>{-12, -12, 10, 10}), Window(zones.z, 4)) << "cell -1 +- 11";
    SetView(zones.z, -200, -97);  // cell -3: the same block
    EXPECT_EQ((std::vector<int32_t>{-28, -28, 20, 20}), Window(zones.z, 0));
    SetView(zones.z, -500, -97);  // cell -6: block -8
    EXPECT_EQ((std::vector<int32_t>{-32, -28, 16, 20}), Window(zones.z, 0));
}

// The level grids keep a kept cell's records (and a kept block's cluster)
// where they are while its window scrolls, take released records again (so scrolling back and forth
// grows no pool), and find nothing at a cell that shares a populated one's
// grid place.
TEST_F(ZonesDraw, ScrollingKeepsKeptCellsInPlaceAndReusesReleasedRecords) {
    using Places = std::map<std::tuple<uint32_t, int32_t, int32_t>, const Prop*>;
    auto places = [&]() {
        Places out;
        for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
            ZoneMapForEachCell(zones.z, level, [&](int32_t x, int32_t y, const Cell& cell) {
                out[std::make_tuple(level, x, y)] = cell.props;
            });
        return out;
    };
    auto runs = [&]() {
        uint32_t n = 0;
        for (const PropPool& pool : zones->pools)
            n += pool.nextRun;
        return n;
    };
    auto clusters = [&]() {
        std::map<std::pair<int32_t, int32_t>, std::pair<const Cluster*, HGrModel>> out;
        ZoneClusterForEach(zones.z, [&](Cluster& c) { out[{c.block[0], c.block[1]}] = {&c, c.model}; });
        return out;
    };
    SetView(zones.z, 1000, 1000);
    const Places before = places();
    const auto   blocksBefore = clusters();
    SetView(zones.z, 1000 + 4 * 96, 1000 + 2 * 192);  // a level-0 block, two level-1 and one level-2 cells
    const Places after = places();
    size_t keptBlocks = 0;
    for (const auto& block : clusters()) {
        auto it = blocksBefore.find(block.first);
        if (it == blocksBefore.end())
            continue;
        ++keptBlocks;
        EXPECT_EQ(it->second, block.second) << "block " << block.first.first << "," << block.first.second;
    }
    EXPECT_GT(keptBlocks, 4u);
    size_t kept = 0;
    for (const auto& cell : after) {
        auto it = before.find(cell.first);
        if (it == before.end())
            continue;
        ++kept;
        EXPECT_EQ(it->second, cell.second) << "level " << std::get<0>(cell.first) << " cell " << std::get<1>(cell.first)
                                           << "," << std::get<2>(cell.first);
    }
    EXPECT_GT(kept, 100u);
    EXPECT_LT(kept, before.size()) << "some cells went";
    SetView(zones.z, 1000, 1000);
    const uint32_t grown = runs();
    for (int i = 0; i < 3; ++i) {
        SetView(zones.z, 1000 + 4 * 96, 1000 + 2 * 192);
        SetView(zones.z, 1000, 1000);
    }
    EXPECT_EQ(grown, runs()) << "released records are taken again";
    for (const auto& cell : before) {
        const uint32_t level = std::get<0>(cell.first);
        const int32_t  side = zones->levels[level].side;
        EXPECT_FALSE(ZoneMapGetCell(zones.z, level, std::get<1>(cell.first) + side, std::get<2>(cell.first)));
        EXPECT_FALSE(ZoneMapGetCell(zones.z, level, std::get<1>(cell.first), std::get<2>(cell.first) - side));
    }
}

// Windows are cut to the map; the props a view populates come back the same
// after the camera went away and returned, and the lists hold every prop of
// levels 1 to 4 in view, the reflection's none when it sees nothing.
TEST_F(ZonesDraw, ViewsPopulateTheSamePropsAndListThoseInView) {
    SetView(zones.z, 1000, 1000);
    EXPECT_EQ((std::vector<int32_t>{-16, -16, 32, 32}), Window(zones.z, 0)) << "block 8 +- 24, cut to the map";
    const auto first = AllProps(zones.z);
    ASSERT_GT(first.size(), 100u);
    size_t above0 = 0;
    for (const auto& p : first)
        above0 += std::get<0>(p) > 0;
    ASSERT_GT(above0, 0u);
    EXPECT_EQ(above0, zones->visibleProps[0].size());
    EXPECT_TRUE(zones->visibleProps[1].empty());
    size_t withModel = 0;
    ZoneClusterForEach(zones.z, [&withModel](Cluster& c) { withModel += c.model != nullptr; });
    EXPECT_GT(withModel, 0u);
    EXPECT_EQ(withModel, ZoneClusterCount(zones.z)) << "blocks without ground cover keep no cluster";
    EXPECT_EQ(withModel, zones->visibleClusters[0].size());
    EXPECT_EQ(nullptr, ZoneClusterAt(zones.z, 28, 28)) << "a block outside the zones";

    SetView(zones.z, 1000, 1000 + 40 * 96);  // far beyond level 0's reach of the square
    EXPECT_NE(first, AllProps(zones.z));
    SetView(zones.z, 1000, 1000);
    EXPECT_EQ(first, AllProps(zones.z));

    s_visibleType = 1;  // only the reflection sees
    SetView(zones.z, 1001, 1000);
    EXPECT_TRUE(zones->visibleProps[0].empty());
    EXPECT_EQ(above0, zones->visibleProps[1].size());
    EXPECT_TRUE(zones->visibleClusters[0].empty());
}

// A prop exactly at its level's draw distance is left out of the main pass;
// the reflection pass takes every listed prop.
TEST_F(ZonesDraw, ThePropAtTheDrawDistanceIsLeftOutOfTheMainPassOnly) {
    SetView(zones.z, 1000, 1000);
    const float v = zones->levels[2].drawDistance;
    EXPECT_EQ(7296.0f, v);
    EXPECT_EQ(2208.0f, zones->levels[0].drawDistance);
    EXPECT_EQ(15360.0f, zones->levels[4].drawDistance);
    Prop at = {}, inside = {};
    at.mipLevel = inside.mipLevel = 2;
    at.lastFrame = inside.lastFrame = -1;
    at.position[0] = zones->eye.x + v, at.position[1] = zones->eye.y;
    inside.position[0] = zones->eye.x + v - 1, inside.position[1] = zones->eye.y;
    for (auto& list : zones->visibleProps)
        list = {&at, &inside};
    TArray<HGrModel> models;
    ZonesRender(zones.z, 0, 0.1f, 1, 5, &models);
    EXPECT_EQ(-1, at.lastFrame);
    EXPECT_EQ(5, inside.lastFrame);
    ZonesRender(zones.z, 1, 0.1f, 1, 6, &models);
    EXPECT_EQ(6, at.lastFrame);
    EXPECT_EQ(6, inside.lastFrame);
    for (auto& list : zones->visibleProps)
        list.clear();
}

// A blocked prop of level 2 holds 1.5 s, fades to 0.2 in 0.4 s; unblocked it
// waits 0.5 s and is back within 0.2 s. Level 1 never takes this fade; past
// the fade start the distance decides.
TEST(ZonesFade, BlockingTimelineAndDistanceFade) {
    ZonesPtr zones(ZonesCreate(RECT, 0));
    Layer    layer = {};
    layer.fadeStart = 5000;
    Prop p = {};
    p.mipLevel = 2;
    p.layer = &layer;
    p.opacity = 1;
    p.occlusionTimer = 1.5f;
    p.position[0] = zones->eye.x + 100, p.position[1] = zones->eye.y;
    const float dt = 0.01f;
    float       firstBelowOne = -1, firstAtFifth = -1, firstRising = -1, firstBack = -1;
    for (int i = 1; i <= 400; ++i) {
        const float t = i * dt;
        const bool  blocked = t <= 2.5f;
        const float before = p.opacity;
        ZoneMapUpdateOpacity(zones.z, &p, dt, blocked);
        if (firstBelowOne < 0 && p.opacity < 1)
            firstBelowOne = t;
        if (firstAtFifth < 0 && p.opacity == 0.2f)
            firstAtFifth = t;
        if (!blocked && firstRising < 0 && p.opacity > before)
            firstRising = t;
        if (!blocked && firstBack < 0 && p.opacity == 1)
            firstBack = t;
    }
    EXPECT_NEAR(1.51f, firstBelowOne, 0.025f);
    EXPECT_NEAR(1.90f, firstAtFifth, 0.025f);
    EXPECT_NEAR(3.01f, firstRising, 0.025f);
    EXPECT_NEAR(3.20f, firstBack, 0.025f);
    EXPECT_EQ(1.5f, p.occlusionTimer);

    Prop low = p;
    low.mipLevel = 1;
    for (int i = 0; i < 300; ++i)
        ZoneMapUpdateOpacity(zones.z, &low, dt, true);
    EXPECT_EQ(1.0f, low.opacity);

    const float v = zones->levels[2].drawDistance;  // 7296
    Prop        far = p;
    far.position[0] = zones->eye.x + 6148;
    ZoneMapUpdateOpacity(zones.z, &far, dt, false);
    EXPECT_NEAR((v - 6148) / (v - 5000), far.opacity, 1e-4f);
}

// Textures pack by class, largest first and the higher index first within a
// class; the atlas is never of class 0; two of the 2048 class exceed it.
TEST(ZonesAtlas, PackingTable) {
    struct Case {
        std::vector<std::array<uint32_t, 2>> sizes;
        uint32_t                             atlas[2];
        std::vector<AtlasPlace>              places;
    };
    const Case cases[] = {
        {{{8, 8}, {8, 8}}, {16, 8}, {{8, 0}, {0, 0}}},
        {{{512, 512}, {8, 8}}, {1024, 512}, {{512, 0}, {0, 0}}},
        {{{8, 8}}, {16, 8}, {{0, 0}}},
        {{{1024, 512}}, {16, 8}, {{0, 0}}},  // too large: packed as 8 x 8
        {{{16, 16}, {32, 16}, {8, 8}}, {32, 32}, {{16, 0}, {0, 16}, {0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<AtlasPlace> places(c.sizes.size(), {99, 99});
        uint32_t                size[2] = {0, 0};
        ZoneAtlasPack((uint32_t)c.sizes.size(), (const uint32_t(*)[2])c.sizes.data(), places.data(), size);
        EXPECT_EQ(c.atlas[0], size[0]) << c.sizes.size();
        EXPECT_EQ(c.atlas[1], size[1]) << c.sizes.size();
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(c.places[i].x, places[i].x) << c.sizes.size() << " texture " << i;
            EXPECT_EQ(c.places[i].y, places[i].y) << c.sizes.size() << " texture " << i;
        }
    }
    maptest::LogCapture              log;
    std::vector<std::array<uint32_t, 2>> many(32, std::array<uint32_t, 2>{512, 512});
    std::vector<AtlasPlace>           places(32, {99, 99});
    uint32_t                          size[2] = {0, 0};
    ZoneAtlasPack(32, (const uint32_t(*)[2])many.data(), places.data(), size);
    EXPECT_EQ(2048u, size[0]);
    EXPECT_EQ(2048u, size[1]);
    EXPECT_EQ(0u, places[31].x + places[31].y);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Maximum groundcover texture budget exceeded"));
}

// The fixture's ground cover is no archive file, so it is never opened: its
// blocks draw white quads
// from an atlas of the table's size, and a cluster fades from 1440 to 2208.
TEST_F(ZonesDraw, ClustersDrawPlaceholdersAndFadeWithDistance) {
    {
        maptest::LogCapture log;
        SetView(zones.z, 1000, 1000);
        EXPECT_NE(std::wstring::npos,
                  log.Joined().find(L"Zones: a ground-cover name that is not an archive file is not loaded"));
    }
    ASSERT_NE(nullptr, zones->atlas);
    EXPECT_EQ(32u, zones->atlasSize[0]) << "one 32 x 16 texture";
    EXPECT_EQ(16u, zones->atlasSize[1]);
    ASSERT_EQ(2u, zones->atlasEntries.size());
    EXPECT_NE(nullptr, zones->atlasEntries[1].geoset);
    EXPECT_EQ(1.0f, zones->atlasEntries[1].texRows[0][0]);
    EXPECT_EQ(1.0f, zones->atlasEntries[1].texRows[1][1]);
    ASSERT_FALSE(zones->visibleClusters[0].empty());
    Cluster&     c = *zones->visibleClusters[0].front();
    const MathVec3 kept = zones->eye;
    const struct {
        float   d;
        uint8_t alpha;
    } table[] = {{0, 255}, {1440, 255}, {1824, 128}, {2207, 0}, {2208, 0}, {5000, 0}, {100, 255}};
    for (const auto& row : table) {
        zones->eye = {c.centre[0] + row.d, c.centre[1], 0};
        ZoneClusterFade(zones.z, &c);
        EXPECT_NEAR(row.alpha, c.alpha, 1) << row.d;
    }
    zones->eye = kept;
    EXPECT_EQ(2208.0f, ZoneClusterDrawDistance(1));
    EXPECT_EQ(7968.0f, ZoneClusterDrawDistance(2));
}

// ---------------------------------------------------------------------------
// Shaded ground cover on the recording device (pixel programs 1.1, vertex
// programs 2.0), every mesh of the fixture wanting the ground's light.

#include "GrTestDdi.h"
#include "engine/gr/grmodel/GrModel.h"

namespace {

HGrTexture s_light = nullptr;

HGrTexture LightHook(uint32_t, uint32_t, uint32_t* level) {
    *level = 0;
    return s_light ? (HGrTexture)HandleDuplicate(s_light) : nullptr;
}

class ZonesShaded : public ZonesDraw {
protected:
    void SetUp() override {
        ddi.caps = 0x808000;
        device = GrDeviceCreate(0, 0, nullptr);
        GrDeviceSetDefault(device);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_CAPS, ddi.caps);
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceFlush(device);
        ZonesDraw::SetUp();
        ZonesSetMapHooks({AllVisible, LightHook});
        {
            maptest::LogCapture log;
            SetView(zones.z, 1000, 1000);
        }
        for (AtlasEntry& e : zones->atlasEntries)
            e.flags |= 1;
        ZoneClusterForEach(zones.z, [&](Cluster& c) { keys.push_back(ZoneCellKey(c.block[0], c.block[1])); });
        ASSERT_GE(keys.size(), 2u);
        // The view's clusters were built (and the material tried) before
        // the meshes wanted the light: each test starts untried.
        zones->materialState = 1;
        ddi.Clear();
    }
    void TearDown() override {
        ZonesDraw::TearDown();
        HandleCloseSafe(s_light);
        s_light = nullptr;
        GrDeviceSetDefault(nullptr);
        HandleCloseSafe(device);
    }
    Cluster& Build(size_t k) {
        ZoneClusterBuild(zones.z, (int32_t)(keys[k] >> 32), (int32_t)(uint32_t)keys[k]);
        return At(k);
    }
    Cluster& At(size_t k) const {
        Cluster* c = ZoneClusterAt(zones.z, (int32_t)(keys[k] >> 32), (int32_t)(uint32_t)keys[k]);
        EXPECT_NE(nullptr, c) << k;
        return *c;
    }
    size_t Validations() const {
        return (size_t)std::count_if(ddi.cmds.begin(), ddi.cmds.end(),
                                     [](const GrTestCmd& c) { return c.Type() == DDI_CMD_VALIDATE_MATERIAL; });
    }
    static const float* Constant(const Cluster& c, const char* name) {
        const GrRenderItem* item = IGrModelGetSubmodelItem(IGrModelFromHandle(c.model), 0);
        const uint32_t      id = GrMatConstGetId(name);
        for (uint32_t i = 0; i < item->matConstCount; ++i)
            if (item->matConsts[i].id == id)
                return item->matConsts[i].value;
        return nullptr;
    }
    GrTestDdi             ddi;
    HGrDevice             device = nullptr;
    std::vector<uint64_t> keys;
};

}  // namespace

// A block waits (drawn plain) until its chunk has a light texture, then is
// built shaded; the first shaded material is validated, later ones are not.
// The fade reaches the programs as "grConstColor", and the light rows map
// world x and y as the model's texture transform 0 does.
TEST_F(ZonesShaded, BlocksWaitForTheLightThenAreShadedAfterOneValidation) {
    Cluster* c = &Build(0);
    EXPECT_EQ(CLUSTER_FLAG_LIGHT_PENDING, c->flags);
    ASSERT_NE(nullptr, c->model);
    TArray<HGrModel> models;
    ZonesRender(zones.z, 0, 0.1f, 1, 1, &models);
    EXPECT_EQ(CLUSTER_FLAG_LIGHT_PENDING, At(0).flags) << "still no light";
    s_light = GrTestTexture(0x80000000);
    ZonesRender(zones.z, 0, 0.1f, 1, 2, &models);
    c = &At(0);
    EXPECT_EQ(CLUSTER_FLAG_SECOND_TEXTURE | CLUSTER_FLAG_MULTITEXTURED, c->flags);
    EXPECT_EQ(0x2u, zones->materialState);
    EXPECT_EQ(1u, Validations());
    EXPECT_EQ(CLUSTER_FLAG_SECOND_TEXTURE | CLUSTER_FLAG_MULTITEXTURED, Build(1).flags);
    EXPECT_EQ(1u, Validations()) << "validated once per zones object";
    // The device holds the series constants and the sway's phase.
    ZoneSwayAdvance(zones.z, 0.5f, 2.0f);
    uint32_t       tableCount = 0;
    const float*   table = ddi.table.deviceGetMatConsts(IGrDeviceFromHandle(device)->GetId(), &tableCount);
    const uint32_t afs = GrMatConstGetId("znAfs"), one = GrMatConstGetId("znConst1");
    ASSERT_TRUE(table && afs < tableCount && one < tableCount);
    EXPECT_EQ(16.0f, table[afs * 4]);
    EXPECT_EQ(0.2f, table[afs * 4 + 1]);
    EXPECT_NEAR(zones->swayPhase, table[afs * 4 + 3], 1e-6f);
    EXPECT_NEAR(1.2f, zones->swayPhase, 1e-5f) << "two frames of 0.1 s at speed 1, then 0.5 s at 2";
    EXPECT_EQ(6.2831855f, table[one * 4]);

    c = &At(0);
    ASSERT_NE(nullptr, Constant(*c, "grConstColor"));
    EXPECT_EQ(1.0f, Constant(*c, "grConstColor")[3]);
    const MathVec3 kept = zones->eye;
    zones->eye = {c->centre[0] + 1824, c->centre[1], 0};
    ZoneClusterFade(zones.z, c);
    EXPECT_NEAR(128.0f / 255, Constant(*c, "grConstColor")[3], 0.01f);
    zones->eye = kept;

    ZoneClusterLightTransform(zones.z, c);
    uint32_t        count = 0;
    const GrMatrix* t = IGrModelGetTextureTransforms(IGrModelFromHandle(c->model), &count);
    ASSERT_GE(count, 1u);
    const float* u = Constant(*c, "grTexTrans0T0");
    const float* v = Constant(*c, "grTexTrans0T1");
    ASSERT_TRUE(u && v);
    for (const auto& p : {std::array<float, 2>{c->centre[0], c->centre[1]}, std::array<float, 2>{0, 0},
                          std::array<float, 2>{3072, -1536}}) {
        EXPECT_NEAR(t->m[0][0] * p[0] + t->m[0][1] * p[1] + t->m[0][3], u[0] * p[0] + u[1] * p[1] + u[3], 1e-5f);
        EXPECT_NEAR(t->m[1][0] * p[0] + t->m[1][1] * p[1] + t->m[1][3], v[0] * p[0] + v[1] * p[1] + v[3], 1e-5f);
    }
    const float cu = u[0] * c->centre[0] + u[3], cv = v[1] * c->centre[1] + v[3];
    EXPECT_TRUE(cu > 0 && cu < 1 && cv > 0 && cv < 1) << cu << ", " << cv << ": the block lies on its chunk";
}

// A device that refuses the shaded material gets the plain blend for every
// block of this zones object, asked once.
TEST_F(ZonesShaded, ARefusedMaterialFallsBackForGood) {
    ddi.failType = DDI_CMD_VALIDATE_MATERIAL;
    s_light = GrTestTexture(0x80000000);
    maptest::LogCapture log;
    EXPECT_EQ(0u, Build(0).flags);
    EXPECT_NE(nullptr, At(0).model);
    EXPECT_EQ(0u, zones->materialState);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"cannot draw shaded ground cover"));
    EXPECT_EQ(0u, Build(1).flags);
    EXPECT_EQ(1u, Validations());
}

// Meshes that do not want the ground's light are shaded at once (they sway)
// without a light texture and without the light's coordinates.
TEST_F(ZonesShaded, BlocksWithoutTheLightAreShadedWithoutWaiting) {
    for (AtlasEntry& e : zones->atlasEntries)
        e.flags &= ~1u;
    Cluster& c = Build(0);
    EXPECT_EQ(CLUSTER_FLAG_MULTITEXTURED, c.flags);
    EXPECT_EQ(0x2u, zones->materialState);
    EXPECT_EQ(1u, Validations());
    ASSERT_NE(nullptr, Constant(c, "grConstColor"));
}
