// The loopback map's zones on the real Direct3D 9 device (wine's, on Mesa):
// their ground cover, placed by the client from the zone's seed, drawn as
// clusters from the atlas and read back from above: yellow patches inside
// the zone's square, the plain ground around it; its trees seen from above;
// the bushes and trees that fade when they stand between the camera and its
// target; and a map prop (the wall) read back where the Props chunk puts it.
#include "GrGeoTestSupport.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "MapDeviceView.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/zones/ZnPrivate.h"
#include "engine/map/props/PrPrivate.h"
#include "engine/gr/img/Img.h"
#include "engine/gr/dx9/DxInt.h"

#include <windows.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t SKY = 0xFF000080;
// The zone's ground-cover model and texture, bush and tree models with
// their collision files and their textures (tools/make-dev-archive.py).
constexpr uint32_t ZONE_FILES[][2] = {{301018, 2}, {2990030, 0}, {301019, 2}, {301019, 11}, {301020, 2},
                                      {301020, 11}, {2990031, 0}, {2990032, 0}};
// The wall prop's model and texture: x -300 .. 700, y 500 .. 580, 1000 high.
constexpr uint32_t WALL_FILES[][2] = {{301017, 2}, {2990002, 0}};
// The zone's square: x and y from -2900 to -1800.
constexpr float ZONE_CENTRE = -2350, ZONE_HALF = 550, EYE_HEIGHT = 2500;

// Two pixels of different things: a channel apart by more than the last
// bits that the device's shading may vary in.
bool Differs(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > 8)
            return true;
    return false;
}

bool Yellow(uint32_t p) {
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 170 && g > 130 && b < 100 && r > b + 90;
}

class MapZonesDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        maptest::SetDeviceClockOnce();
        HArchive dev = maptest::OpenDevArchiveCopy("MapZonesDevice");
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        maptest::CopyLoopbackMap(dev);
        for (const auto& file : ZONE_FILES)
            grfix::WriteStream(file[0], file[1], maptest::DevStream(dev, file[0], file[1]));
        for (const auto& file : WALL_FILES)
            grfix::WriteStream(file[0], file[1], maptest::DevStream(dev, file[0], file[1]));
        HandleClose(dev);
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
    }
    void TearDown() override {
        if (MapIsCreated())
            MapDestroy();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Straight down from above the zone's middle (or the point), x to the
    // right, y up.
    void DrawFromAbove(bool withZones, float x = ZONE_CENTRE, float y = ZONE_CENTRE, bool withProps = true) {
        const MathVec3 eye = {x, y, -EYE_HEIGHT}, target = {x, y, 0};
        // Twice: the map's visibility takes the frustum of the transforms
        // that the first run loads at its end.
        maptest::SetDeviceCamera(eye, target, {0, 1, 0}, 0.03f);
        maptest::SetDeviceCamera(eye, target, {0, 1, 0}, 0.03f);
        map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        MapZones* zones = map->zones;
        MapProps* props = map->props;
        if (hideZoneProps && zones)
            zones->visibleProps[0].clear();
        if (!withZones)
            map->zones = nullptr;
        if (!withProps)
            map->props = nullptr;
        TArray<HGrModel> models;
        MapRender(0, &models, nullptr, nullptr, nullptr);
        map->zones = zones;
        map->props = props;
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, SKY);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        pixels.assign(SIDE * SIDE, 0xdeadbeef);
        const uint32_t size[2] = {SIDE, SIDE};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
    }
    // Loads the loopback map (into map) and draws its zone from above until
    // the zone's models and textures are in.
    void LoadAndDrawTwice() {
        ASSERT_TRUE(MapLoad(grfix::PseudoPath(maptest::LOOPBACK_MAP_FILE).c_str(), nullptr, 0));
        map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        ASSERT_NE(nullptr, map->zones);
        DrawFromAbove(true);
        ASSERT_TRUE(grfix::FileOpsDone()) << "the zone's models and textures";
        DrawFromAbove(true);
    }
    // Yellow pixels inside and outside the zone's square on the picture.
    void Count(uint32_t* inside, uint32_t* insideTotal, uint32_t* outside) const {
        const float unitsPerPixel = 2 * tanf(0.5f) * EYE_HEIGHT / SIDE;
        *inside = *insideTotal = *outside = 0;
        for (uint32_t py = 0; py < SIDE; ++py)
            for (uint32_t px = 0; px < SIDE; ++px) {
                const float dx = ((float)px + 0.5f - SIDE / 2) * unitsPerPixel;
                const float dy = (SIDE / 2 - (float)py - 0.5f) * unitsPerPixel;
                const bool  yellow = Yellow(pixels[py * SIDE + px]);
                if (fabsf(dx) < ZONE_HALF - 60 && fabsf(dy) < ZONE_HALF - 60) {
                    ++*insideTotal;
                    *inside += yellow;
                } else if (fabsf(dx) > ZONE_HALF + 60 || fabsf(dy) > ZONE_HALF + 60) {
                    *outside += yellow;
                }
            }
    }
    HGrDevice             device = nullptr;
    MapData*              map = nullptr;
    std::vector<uint32_t> pixels;
    bool                  hideZoneProps = false;  // draw the zones' ground cover only
};

}  // namespace

TEST_F(MapZonesDevice, TheZonesGroundCoverShowsInsideItsSquareOnly) {
    LoadAndDrawTwice();
    if (HasFatalFailure())
        return;
    ASSERT_NE(nullptr, map->zones->atlas);
    EXPECT_EQ(32u, map->zones->atlasSize[0]);
    EXPECT_EQ(16u, map->zones->atlasSize[1]);
    ASSERT_FALSE(map->zones->visibleClusters[0].empty());
    uint32_t inside = 0, total = 0, outside = 0;
    Count(&inside, &total, &outside);
    EXPECT_GT(inside, total / 5) << inside << " of " << total << " pixels of the zone show ground cover";
    EXPECT_LT(outside, 10u) << "no ground cover outside the zone";
    // Without the zones the same view shows none.
    DrawFromAbove(false);
    uint32_t bare = 0;
    Count(&bare, &total, &outside);
    EXPECT_LT(bare, 10u);
}

namespace {

// The prop with a model of the levels that take the view-blocking fade
// (2 to 4) nearest the given point.
IZones::Prop* BlockerNear(MapZones* zones, float x, float y) {
    IZones::Prop* best = nullptr;
    float         bestD2 = 0;
    for (uint32_t level = 2; level < ZONE_LEVEL_COUNT; ++level)
        IZones::ZoneMapForEachCell(zones, level, [&](int32_t, int32_t, const IZones::Cell& cell) {
            for (uint32_t i = 0; i < cell.count; ++i) {
                IZones::Prop& p = cell.props[i];
                const float   dx = p.position[0] - x, dy = p.position[1] - y, d2 = dx * dx + dy * dy;
                if (p.model && p.info && (!best || d2 < bestD2))
                    best = &p, bestD2 = d2;
            }
        });
    return best;
}

}  // namespace

// The loopback map has two zones of one definition, the square and a
// triangle in the north-west corner (x from -2900 to -1800, its apex at
// y 2900 over a base at 1800): the bushes and trees that the coarse windows
// hold stand in one of them, some in each.
TEST_F(MapZonesDevice, BushesAndTreesStandInTheSquareAndTheTriangle) {
    LoadAndDrawTwice();
    if (HasFatalFailure())
        return;
    uint32_t square = 0, triangle = 0, elsewhere = 0;
    for (uint32_t level = 1; level < ZONE_LEVEL_COUNT; ++level)
        IZones::ZoneMapForEachCell(map->zones, level, [&](int32_t, int32_t, const IZones::Cell& cell) {
            for (uint32_t i = 0; i < cell.count; ++i) {
                const float x = cell.props[i].position[0], y = cell.props[i].position[1];
                // Inside the triangle: above the base, below both sides.
                const float half = 550 * (1 - (y - 1800) / 1100);
                if (fabsf(x - ZONE_CENTRE) < ZONE_HALF && fabsf(y - ZONE_CENTRE) < ZONE_HALF)
                    ++square;
                else if (y > 1800 && fabsf(x + 2350) < half)
                    ++triangle;
                else
                    ++elsewhere;
            }
        });
    EXPECT_GT(square, 0u);
    EXPECT_GT(triangle, 0u);
    EXPECT_EQ(0u, elsewhere);
}

// The zone's trees seen from above, once their textures are in: drawn with
// and without the zones' props, every tree in view changes the pixel under
// the middle of its top, and nothing changes outside the zone's square.
TEST_F(MapZonesDevice, TheZonesTreesShowFromAboveInsideItsSquareOnly) {
    LoadAndDrawTwice();
    if (HasFatalFailure())
        return;
    // The pixel under the middle of each tree's top (500 x its scale high).
    std::vector<size_t> tops;
    IZones::ZoneMapForEachCell(map->zones, 4, [&](int32_t, int32_t, const IZones::Cell& cell) {
        for (uint32_t i = 0; i < cell.count; ++i) {
            const IZones::Prop& p = cell.props[i];
            const float d = EYE_HEIGHT - 500 * p.scale, unitsPerPixel = 2 * tanf(0.5f) * d / SIDE;
            const float px = SIDE / 2 + (p.position[0] - ZONE_CENTRE) / unitsPerPixel;
            const float py = SIDE / 2 - (p.position[1] - ZONE_CENTRE) / unitsPerPixel;
            if (px >= 1 && py >= 1 && px < SIDE - 1 && py < SIDE - 1)
                tops.push_back((size_t)py * SIDE + (size_t)px);
        }
    });
    ASSERT_GE(tops.size(), 2u) << "trees in view";
    hideZoneProps = true;
    DrawFromAbove(true);
    const std::vector<uint32_t> bare = pixels;
    hideZoneProps = false;
    ASSERT_TRUE(TestWaitFor([&] {
        DrawFromAbove(true);
        return pixels[tops[0]] != bare[tops[0]];
    })) << "the trees' models and textures come";
    // The same frame without them (the map's animated props stay as they are).
    const std::vector<uint32_t> with = pixels;
    hideZoneProps = true;
    DrawFromAbove(true);
    hideZoneProps = false;
    for (size_t at : tops)
        EXPECT_TRUE(Differs(pixels[at], with[at])) << "tree top at pixel " << at % SIDE << ", " << at / SIDE;
    const float unitsPerPixel = 2 * tanf(0.5f) * EYE_HEIGHT / SIDE;
    uint32_t    outside = 0;
    for (uint32_t py = 0; py < SIDE; ++py)
        for (uint32_t px = 0; px < SIDE; ++px) {
            const float dx = ((float)px + 0.5f - SIDE / 2) * unitsPerPixel;
            const float dy = (SIDE / 2 - (float)py - 0.5f) * unitsPerPixel;
            if (fabsf(dx) > ZONE_HALF + 150 || fabsf(dy) > ZONE_HALF + 150)
                outside += Differs(pixels[py * SIDE + px], with[py * SIDE + px]);
        }
    EXPECT_EQ(0u, outside);
}

// A bush between the eye and its target: the graphics model's own ray test
// finds it, so it holds 1.5 s, fades to a fifth, and returns half a second
// after the view turned off it. Its blocking height and radius come from
// the archive's collision file of the model.
TEST_F(MapZonesDevice, ABushBetweenTheEyeAndItsTargetFadesAndReturns) {
    LoadAndDrawTwice();
    if (HasFatalFailure())
        return;
    IZones::Prop* bush = BlockerNear(map->zones, ZONE_CENTRE, ZONE_CENTRE);
    ASSERT_NE(nullptr, bush);
    const float at[3] = {bush->position[0], bush->position[1], bush->position[2]};
    const bool  tree = bush->mipLevel == 4;
    EXPECT_EQ(tree ? 500.0f : 60.0f, bush->info->height) << "level " << (int)bush->mipLevel;
    EXPECT_EQ(tree ? 40.0f : 20.0f, bush->info->radius);
    EXPECT_FALSE(bush->info->exempt);
    const MathVec3 eye = {at[0] - 400, at[1], at[2] - 30}, through = {at[0] + 400, at[1], at[2] - 30};
    const MathVec3 beside = {at[0] + 400, at[1] + 300, at[2] - 30}, up = {0, 0, -1};
    // Frames of 1/8 s: the opacity after each.
    auto run = [&](const MathVec3& target, int frames) {
        maptest::SetDeviceCamera(eye, target, up, 0.03f);
        maptest::SetDeviceCamera(eye, target, up, 0.03f);
        std::vector<float> opacity;
        for (int f = 0; f < frames; ++f) {
            TArray<HGrModel> models;
            MapRender(0.125f, &models, nullptr, nullptr, nullptr);
            GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, SKY);
            GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
            GrDeviceEndFrame(device);
            IZones::Prop* p = BlockerNear(map->zones, at[0], at[1]);
            opacity.push_back(p && p->position[0] == at[0] && p->position[1] == at[1] ? p->opacity : -1);
        }
        return opacity;
    };
    const std::vector<float> blocked = run(through, 16);
    ASSERT_EQ(1.0f, blocked[11]) << "held for 1.5 s";
    EXPECT_GT(1.0f, blocked[12]);
    EXPECT_EQ(0.2f, blocked[15]) << "a fifth 0.5 s later";
    const std::vector<float> clear = run(beside, 6);
    EXPECT_EQ(0.2f, clear[3]) << "waits half a second";
    EXPECT_EQ(1.0f, clear[5]) << "back within a quarter second more";
}

// The wall prop seen from above, once its texture is in: drawn with and
// without the map's props, the pictures differ over the whole of the wall's
// top and nowhere north of it or beside its ends (seen from above, its sides
// lie under the top; the map's other props stand south of it).
TEST_F(MapZonesDevice, TheWallPropShowsWhereThePropsChunkPutsIt) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(maptest::LOOPBACK_MAP_FILE).c_str(), nullptr, 0));
    const float centre[2] = {200, 540}, half[2] = {500, 40};
    DrawFromAbove(false, centre[0], centre[1], false);
    ASSERT_TRUE(grfix::FileOpsDone()) << "the ground";
    DrawFromAbove(false, centre[0], centre[1], false);
    const std::vector<uint32_t> bare = pixels;
    const size_t                middle = (SIDE / 2) * SIDE + SIDE / 2;
    ASSERT_TRUE(TestWaitFor([&] {
        DrawFromAbove(false, centre[0], centre[1]);
        return pixels[middle] != bare[middle];
    })) << "the wall's model and texture come";
    // The wall's top lies 1000 units under the eye.
    const float unitsPerPixel = 2 * tanf(0.5f) * (EYE_HEIGHT - 1000) / SIDE;
    uint32_t    top = 0, topTotal = 0, around = 0;
    for (uint32_t py = 0; py < SIDE; ++py)
        for (uint32_t px = 0; px < SIDE; ++px) {
            const float dx = ((float)px + 0.5f - SIDE / 2) * unitsPerPixel;
            const float dy = (SIDE / 2 - (float)py - 0.5f) * unitsPerPixel;
            const bool  changed = (pixels[py * SIDE + px] & 0xFFFFFF) != (bare[py * SIDE + px] & 0xFFFFFF);
            if (fabsf(dx) < half[0] - 20 && fabsf(dy) < half[1] - 15) {
                ++topTotal;
                top += changed;
            } else if (dy > 0 && (fabsf(dx) > half[0] + 20 || dy > half[1] + 20)) {
                around += Differs(pixels[py * SIDE + px], bare[py * SIDE + px]);  // no other prop stands there
            }
        }
    ASSERT_GT(topTotal, 100u);
    EXPECT_EQ(topTotal, top) << "pixels of the wall's top";
    EXPECT_LT(around, 10u);
    // Its radius and height come from the model's bounding cylinder: the
    // partition and the view-blocking test see all of it.
    const IProps::Prop* wall = IProps::PropAt(map->props, 3);
    ASSERT_NE(nullptr, wall->modelData);
    EXPECT_NEAR(std::hypot(half[0], half[1]), wall->modelData->radius, 0.01f);
    EXPECT_EQ(1000.0f, wall->modelData->top);
}

namespace {

HGrTexture s_testLight = nullptr;

HGrTexture TestLight(uint32_t, uint32_t, uint32_t* level) {
    *level = 0;
    return s_testLight ? (HGrTexture)HandleDuplicate(s_testLight) : nullptr;
}

// A light texture whose columns before `split` (of 64) are full shadow
// (black, alpha 255) and the rest full light (alpha 0).
HGrTexture SplitLight(uint32_t split) {
    const uint32_t dims[2] = {64, 64};
    ImgBits        bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{64, 64}, 1, nullptr);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ((uint32_t*)bits[0])[y * 64 + x] = x < split ? 0xFF000000u : 0x00FFFFFFu;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_FORCE_MIP_LEVELS);
    MemFree(bits);
    return texture;
}

}  // namespace

// Ground cover that wants the ground's light waits for its chunk's light
// texture, then is shaded by it: with the chunk's columns west of the zone's
// middle in full shadow, the patches there turn dark and those east of it
// stay yellow.
TEST_F(MapZonesDevice, ShadedGroundCoverTakesTheLightTexturesShadow) {
    ASSERT_EQ(0x808000u, GrDeviceGetMetric(device, 19) & 0x808000u) << "pixel programs 1.1, vertex programs 2.0";
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(maptest::LOOPBACK_MAP_FILE).c_str(), nullptr, 0));
    map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_NE(nullptr, map->zones);
    const ZonesMapHooks saved = IZones::ZonesGetMapHooks();
    ZonesSetMapHooks({saved.visLevel, TestLight});
    DrawFromAbove(true);
    ASSERT_TRUE(grfix::FileOpsDone()) << "the cluster model and its texture";
    DrawFromAbove(true);
    ASSERT_FALSE(map->zones->visibleClusters[0].empty());
    const IZones::Cluster* middle = nullptr;
    IZones::ZoneClusterForEach(map->zones, [&](IZones::Cluster& c) {
        EXPECT_EQ(IZones::CLUSTER_FLAG_LIGHT_PENDING, c.flags) << "no light texture yet";
        const float dx = c.centre[0] - ZONE_CENTRE, dy = c.centre[1] - ZONE_CENTRE;
        if (fabsf(dx) <= 192 && fabsf(dy) <= 192)
            middle = &c;
    });
    ASSERT_NE(nullptr, middle);
    const float    u = (ZONE_CENTRE + middle->lightOffset[0]) / 3072;
    ASSERT_GT(u, 0.1f);
    ASSERT_LT(u, 0.9f);
    s_testLight = SplitLight((uint32_t)lroundf(u * 64));
    DrawFromAbove(true);
    DrawFromAbove(true);
    IZones::ZoneClusterForEach(map->zones, [](IZones::Cluster& c) {
        EXPECT_EQ(IZones::CLUSTER_FLAG_SECOND_TEXTURE | IZones::CLUSTER_FLAG_MULTITEXTURED, c.flags);
    });
    EXPECT_EQ(0x2u, map->zones->materialState) << "validated on the device";
    uint32_t west = 0, east = 0, westTotal = 0, eastTotal = 0;
    const float unitsPerPixel = 2 * tanf(0.5f) * EYE_HEIGHT / SIDE;
    for (uint32_t py = 0; py < SIDE; ++py)
        for (uint32_t px = 0; px < SIDE; ++px) {
            const float dx = ((float)px + 0.5f - SIDE / 2) * unitsPerPixel;
            const float dy = (SIDE / 2 - (float)py - 0.5f) * unitsPerPixel;
            if (fabsf(dy) > ZONE_HALF - 60 || fabsf(dx) > ZONE_HALF - 60 || fabsf(dx) < 40)
                continue;
            const bool yellow = Yellow(pixels[py * SIDE + px]);
            (dx < 0 ? west : east) += yellow;
            ++(dx < 0 ? westTotal : eastTotal);
        }
    EXPECT_GT(east, eastTotal / 5) << east << " of " << eastTotal << " lit pixels show yellow ground cover";
    EXPECT_LT(west, westTotal / 50) << west << " of " << westTotal << " shadowed pixels show yellow ground cover";
    ZonesSetMapHooks(saved);
    HandleClose(s_testLight);
    s_testLight = nullptr;
}
