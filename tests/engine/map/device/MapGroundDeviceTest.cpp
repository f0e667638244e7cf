// The loopback map of the development archive on the real Direct3D 9 device
// (wine's, on Mesa): its raw tile textures bloat once in the archive, and the
// ground comes up textured and lit, read back from the back buffer: the tile
// colour times the light on the sunny side of the ridge, darker behind it.
#include "GrGeoTestSupport.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "MapDeviceView.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/environment/EnvFireworks.h"
#include "engine/map/environment/EnvPrivate.h"
#include "engine/map/mapwater/WaterPrivate.h"
#include "engine/map/path/PathData.h"
#include "engine/map/shore/ShrPrivate.h"
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/gr/img/Img.h"
#include "engine/gr/dx9/DxInt.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t MAP_FILE = maptest::LOOPBACK_MAP_FILE;
constexpr uint32_t SKY_RAMP[3] = {90, 150, 230};
constexpr uint32_t GRASS[3] = {70, 140, 60}, EARTH[3] = {150, 110, 60};
constexpr uint32_t SKY = 0xFF000080;

// The game context the tests make (GrTestSetUp) holds an event context, whose
// worker must be gone when the program ends.
class DropGameContext : public testing::Environment {
    void TearDown() override {
        if (PropIsInteractive())
            PropContextDestroy(PropContextGet());
    }
};
testing::Environment* const s_dropGameContext = testing::AddGlobalTestEnvironment(new DropGameContext);

class MapGroundDevice : public testing::Test {
protected:
    // The capability word the device reports: (the adapter's & keep) | add.
    virtual void Capabilities(uint32_t* keep, uint32_t* add) const {
        *keep = 0xffffffffu;
        *add = 0;
    }
    void SetUp() override {
        GrTestSetUp();
        uint32_t keep, add;
        Capabilities(&keep, &add);
        DxSetTestMetricMask(GR_METRIC_CAPS, keep, add);
        maptest::SetDeviceClockOnce();
        HArchive dev = maptest::OpenDevArchiveCopy("MapGroundDevice");
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        maptest::CopyLoopbackMap(dev);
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
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, 0);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The ground seen straight down from high above the map's middle (x to
    // the right, y up), from above the cloud layer, which is left out.
    void DrawGround() {
        ForEachRecord([](EnvParams* p) { p->clouds.opacity = 0; });
        DrawView({0, 0, -7000}, {0, 0, 0}, {0, 1, 0});
    }
    // Changes the loaded map's global record and every region.
    template <typename F> static void ForEachRecord(F change) {
        Environment* env = ((MapData*)PropGetValue(PROP_SLOT_MAP))->environment;
        change(&env->global.params);
        for (EnvRecord* region : env->regions)
            change(&region->params);
    }
    // The loaded map's ground without its shine (strength 0).
    static void PlainGround() {
        const float plain[4] = {0, 1, 1, 0};
        ((MapData*)PropGetValue(PROP_SLOT_MAP))->terrain->tex.SetShiny(nullptr, plain);
    }
    // The view from the eye towards the target through the map's passes,
    // after the terrain has built everything in view.
    // water: the surface drawn; reflect: its reflection pass run before;
    // step: the time each camera update advances.
    void DrawView(const MathVec3& eye, const MathVec3& target, const MathVec3& up = {0, 0, -1}, bool water = true,
                  bool reflect = true, float step = 0.03f) {
        maptest::SetDeviceCamera(eye, target, up, step);
        MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        if (!water)
            map->renderFlags &= ~MAP_RENDER_WATER;
        if (reflect)
            MapRenderReflection(0, (uint32_t)extra.size(), extra.data());
        TArray<HGrModel> models;
        MapRender(0, &models, nullptr, nullptr, nullptr);
        ASSERT_GT(models.Count(), 0u);
        if (!extra.empty()) {
            uint32_t first = models.Count();
            for (HGrModel model : extra)
                models.Add(model);
            GrModelArrayCaptureTransforms((uint32_t)extra.size(), models.Ptr() + first);
        }
        if (withShore) {
            // The main pass takes the shore while water is in view, which
            // this map's flat ground without sight heights never shows.
            uint32_t first = models.Count();
            ShoreRender(((MapData*)PropGetValue(PROP_SLOT_MAP))->shore, &models);
            shoreModels = models.Count() - first;
            GrModelArrayCaptureTransforms(shoreModels, models.Ptr() + first);
        }
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, SKY);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        pixels.assign(SIDE * SIDE, 0xdeadbeef);
        const uint32_t size[2] = {SIDE, SIDE};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
    }
    // The mean colour of a column band of the picture (rows 16 .. 111).
    void Band(uint32_t x0, uint32_t x1, float out[3]) const {
        double sum[3] = {0, 0, 0};
        uint32_t n = 0;
        for (uint32_t y = 16; y < SIDE - 16; ++y)
            for (uint32_t x = x0; x < x1; ++x, ++n)
                for (int c = 0; c < 3; ++c)
                    sum[c] += (pixels[y * SIDE + x] >> (16 - 8 * c)) & 0xFF;
        for (int c = 0; c < 3; ++c)
            out[c] = (float)(sum[c] / n);
    }
    HGrDevice             device = nullptr;
    std::vector<uint32_t> pixels;
    bool                  withShore = false;
    uint32_t              shoreModels = 0;
    std::vector<HGrModel> extra;  // the caller's models, in both passes
};

TEST_F(MapGroundDevice, TheLoopbackMapsGroundIsTexturedAndLitAndItsTilesBloatOnce) {
    const std::wstring map = grfix::PseudoPath(MAP_FILE);
    {
        grgeo::LogCatcher bloat(L"Bloating terrain texture");
        ASSERT_TRUE(MapLoad(map.c_str(), nullptr, 0));
        EXPECT_EQ(2u, bloat.Count());
        MapDestroy();
        ASSERT_TRUE(grfix::FileOpsDone());
        ASSERT_TRUE(MapLoad(map.c_str(), nullptr, 0));
        EXPECT_EQ(2u, bloat.Count()) << "the archive keeps the bloated tiles";
    }
    uint32_t        count = 0;
    const uint16_t* colors = MapGetTileColors(&count);
    ASSERT_EQ(2u, count);
    EXPECT_NE(colors[0], colors[1]);

    PlainGround();
    DrawGround();
    // The map's four props (three animated ones and the wall) got their
    // models in the drawing pass.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, MapGetPropModelName(i)) << i;
    EXPECT_EQ(nullptr, MapGetPropModelName(4));
    // The map spans 6144 units; at 7000 units with a 1-radian view the
    // picture is about 7640 units wide: the ridge (x = 0) stands at the middle
    // column, the shadow falls to its right (+x, away from the sun at -x).
    // Straight down with a 1-radian view: 59.75 units a pixel, x to the
    // right, y up; the ridge (x = 0) at the middle column, its shadow to the
    // right (+x, away from the sun at -x). On the sunny flat ground each pixel
    // inside a square of one tile (tile ids stand at the vertices, in squares
    // of 8) is that tile's colour times the light (251 of 255).
    const float unitsPerPixel = 2 * tanf(0.5f) * 7000 / SIDE;
    uint32_t    matching = 0, total = 0;
    for (uint32_t py = 16; py < SIDE - 16; ++py) {
        for (uint32_t px = 20; px < 48; ++px) {
            float    x = ((float)px + 0.5f - SIDE / 2) * unitsPerPixel, y = (SIDE / 2 - (float)py - 0.5f) * unitsPerPixel;
            int32_t  col = (int32_t)floorf((x + 3072) / 96), row = (int32_t)floorf((3072 - y) / 96);
            // Tiles blend across the cells of a square's rim, and the lower
            // mip levels over a cell or two more.
            if (col % 8 < 2 || col % 8 > 5 || row % 8 < 2 || row % 8 > 5)
                continue;
            ++total;
            const uint32_t* tile = (col / 8 + row / 8) % 3 == 0 ? EARTH : GRASS;
            bool     close = true;
            for (int c = 0; c < 3; ++c) {
                float expect = tile[c] * 251.0f / 255;
                float got = (float)((pixels[py * SIDE + px] >> (16 - 8 * c)) & 0xFF);
                close = close && fabsf(got - expect) <= 20;
            }
            matching += close;
        }
    }
    EXPECT_GT(matching, total * 3 / 4) << matching << " of " << total << " pixels near the tile colour times the light";
    float sunny[3], behind[3];
    Band(20, 48, sunny);
    Band(64, 74, behind);
    auto luminance = [](const float c[3]) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; };
    EXPECT_LT(luminance(behind), luminance(sunny) * 0.5f) << "darker behind the ridge";
}

// The sky of the loopback map's environment: its ramp on the dome above the
// ground under the cloud layer, seen through the fog of the global record;
// drawn by the sky's own programs where the device reports them (the
// parameter: the capability bits left out), else by its layers.
class MapSkyForms : public MapGroundDevice, public testing::WithParamInterface<uint32_t> {
protected:
    void Capabilities(uint32_t* keep, uint32_t* add) const override {
        *keep = ~GetParam();
        *add = 0;
    }
};

TEST_P(MapSkyForms, TheLoopbackMapsSkyDomeShowsItsRampUnderTheCloudsAboveTheGround) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    PlainGround();
    // Standing south of the ridge looking north and a little up: the upper
    // half of the picture is sky.
    DrawView({-1500, -3000, -300}, {-1500, -1000, -800});
    // The dome shows the ramp (the fog ends far beyond it) under the
    // half-transparent white cloud layer at half opacity: each channel lifted
    // between a quarter and half of the way to white (without the clouds it
    // stays below a quarter). The clear colour never shows.
    uint32_t ramp = 0, total = 0;
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < SIDE; ++x, ++total) {
            uint32_t p = pixels[y * SIDE + x];
            bool     close = true;
            for (int c = 0; c < 3; ++c) {
                uint32_t got = (p >> (16 - 8 * c)) & 0xFF;
                uint32_t lo = SKY_RAMP[c] + (255 - SKY_RAMP[c]) / 4, hi = SKY_RAMP[c] + (255 - SKY_RAMP[c]) / 2;
                close = close && got + 4 >= lo && got <= hi + 4;
            }
            ramp += close;
        }
    EXPECT_GT(ramp, total * 95 / 100) << ramp << " of " << total << " sky pixels show the ramp under the clouds";
    uint32_t bottom = pixels[(SIDE - 4) * SIDE + SIDE / 2];
    EXPECT_LT((bottom & 0xFF), 120u) << "the ground, not the sky, at the bottom";
    // Wine's device has programs: the sky keeps its upper dome, which stays
    // out of the frame since no layer names a second cloud texture.
    const EnvSkyState& sky = ((MapData*)PropGetValue(PROP_SLOT_MAP))->environment->sky;
    EXPECT_TRUE(sky.useShaders);
    EXPECT_EQ(GetParam() == 0, sky.drawnByPrograms != 0) << "the dome draws with the sky's own programs";
    EXPECT_NE(nullptr, sky.upperDome);
    EXPECT_FALSE(sky.hasUpperClouds);
}

INSTANTIATE_TEST_SUITE_P(Forms, MapSkyForms, testing::Values(0u, 0x200u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return std::string(info.param ? "Layers" : "Programs");
                         });

// The shore's beach chain south of the pond east of the ridge: white foam
// over the grass beyond the line, fading outwards, its bands moving with
// time.
TEST_F(MapGroundDevice, TheLoopbackMapsShoreFoamLiesBeyondTheBeachLineAndMoves) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    const MathVec3 eye = {1700, -2600, -700}, target = {1700, -1100, 0};
    withShore = true;
    DrawView(eye, target);
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    EXPECT_EQ(4u, shoreModels) << "the two cells east of the ridge, two layers each";
    EXPECT_EQ(SHORE_MATERIAL_ACCEPTED, map->shore->map.materialFlags) << "the two-stage material";
    std::vector<uint32_t> first = pixels;
    auto whiteness = [](uint32_t p) { return std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}); };
    uint32_t best = 0, bestRow = 0;
    for (uint32_t y = 0; y < SIDE; ++y) {
        uint32_t sum = 0;
        for (uint32_t x = 16; x < SIDE - 16; ++x)
            sum += whiteness(pixels[y * SIDE + x]);
        if (sum > best)
            best = sum, bestRow = y;
    }
    uint32_t grass = whiteness(pixels[(SIDE - 2) * SIDE + SIDE / 2]);
    EXPECT_GT(best / (SIDE - 32), grass + 40) << "a row of foam (row " << bestRow << ") whiter than the grass";
    DrawView(eye, target, {0, 0, -1}, true, true, 0.13f);
    uint32_t changed = 0;
    for (uint32_t k = 0; k < SIDE * SIDE; ++k)
        changed += first[k] != pixels[k];
    EXPECT_GT(changed, 50u) << "the wave bands moved between the two grabs";
}

// Each material form of the ground on the device, chosen by the capability
// word it reports: the precompiled images (the adapter's own word: it never
// reports programs), the pixel programs, and the passes or plain layers of
// devices without pixel programs; for high-detail chunks (texture quality 2)
// and blended ones (quality 1). Each draws the tile colour laid over by the
// light texture, tile x (1 - d) + shadow x d, d the darkness the chunk keeps
// of its light image; the blended chunks' plain layer alone is lit by the
// device's lights instead, and is held to the sunny ground. The map's ground
// is shiny: its shiny forms draw the ground, then add the reflection of a
// cube weighted by the form: the images by the cube's alpha (whole), the
// programs by a quarter of the shiny texture's alpha (the default shiny
// textures are opaque). The cube is the test's: green but for its +z face
// (below the ground), magenta; seen from high above, the eye's rays reflect
// off the ground upwards (-z, or a side on the ridge's slopes), so only
// green is added. The other forms are drawn with the shiny strength set to 0.
struct GroundForm {
    const char* name;
    uint32_t    keep, add, quality;
    bool        lightTexture, shiny;
    float       reflection;  // weight of the cube's colour added over the ground
};
const float SKY_FACE[3] = {0, 255, 0};
HGrTextureCube g_testCube;
HGrTexture     TestCube(float, float, float) { return (HGrTexture)HandleDuplicate(g_testCube); }
// The cube of every chunk: 4 x 4 faces, +z (face 4, below the ground)
// magenta, the rest green.
HGrTextureCube MakeTestCube() {
    const uint32_t dims[2] = {4, 4};
    ImgCube        faces = ImgMemAllocCube(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 1);
    for (uint32_t f = 0; f < 6; ++f)
        for (uint32_t i = 0; i < 16; ++i)
            ((uint32_t*)faces[f][0])[i] = f == 4 ? 0xffff00ffu : 0xff00ff00u;
    HGrTextureCube cube = GrTextureCubeCreate(faces, GR_FORMAT_ARGB8888, dims, 1, 0);
    MemFree(faces);
    return cube;
}
const GroundForm GROUND_FORMS[] = {
    {"TileImages", ~0x200u, 0, 2, true, false, 0},
    {"TilePrograms", 0xffffffffu, 0x200 | 0x8000 | 0x400000, 2, true, false, 0},
    {"TilePasses", ~0x8000u, 0x200, 2, true, false, 0},
    {"BlendedImages", ~0x200u, 0, 1, true, false, 0},
    {"BlendedPrograms", 0xffffffffu, 0x200 | 0x8000 | 0x400000, 1, true, false, 0},
    {"BlendedLayer", ~0x8000u, 0x200, 1, false, false, 0},
    {"ShinyTileImages", ~0x200u, 0, 3, true, true, 1},
    {"ShinyTilePrograms", 0xffffffffu, 0x200 | 0x8000 | 0x400000, 3, true, true, 0.25f},
    {"ShinyBlendedImages", ~0x200u, 0, 1, true, true, 1},
    {"ShinyBlendedPrograms", 0xffffffffu, 0x200 | 0x8000 | 0x400000, 1, true, true, 0.25f},
};

void PrintTo(const GroundForm& form, std::ostream* out) { *out << form.name; }

class MapGroundForms : public MapGroundDevice, public testing::WithParamInterface<GroundForm> {
protected:
    void Capabilities(uint32_t* keep, uint32_t* add) const override {
        *keep = GetParam().keep;
        *add = GetParam().add;
    }
    void TearDown() override {
        TerrainSetGraphicsForTest(nullptr);
        HandleCloseSafe(g_testCube);
        g_testCube = nullptr;
        MapGroundDevice::TearDown();
        TerrainSetPref(2, quality);
    }
    uint32_t quality = TerrainGetPref(2);
};

TEST_P(MapGroundForms, TheGroundIsTheTileColourTimesTheLight) {
    const GroundForm& form = GetParam();
    TerrainSetPref(2, form.quality);
    static TerrainGraphics withTestCube;
    withTestCube = *TerrainGetGraphics();
    withTestCube.cubeNearest = TestCube;
    g_testCube = MakeTestCube();
    TerrainSetGraphicsForTest(&withTestCube);
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    const uint32_t caps = GrDeviceGetMetric(nullptr, 19);
    EXPECT_EQ(form.add, caps & form.add);
    EXPECT_EQ(0u, caps & ~form.keep);
    MapData*           map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ITerrain::Terrain* terrain = map->terrain;
    ASSERT_NE(0.0f, terrain->tex.Shiny()[0]);
    const float plain[4] = {0, 1, 1, 0};
    if (!form.shiny)
        terrain->tex.SetShiny(nullptr, plain);
    DrawGround();
    for (uint32_t cy = 0; cy < 2; ++cy)
        for (uint32_t cx = 0; cx < 2; ++cx) {
            ITerrain::Chunk* c = terrain->chunkMgr.Get({cx, cy});
            ASSERT_NE(nullptr, c);
            EXPECT_EQ(form.quality >= 2, c->FlagTest(ITerrain::CHUNK_FLAG_HIGH_DETAIL)) << cx << " " << cy;
        }
    const uint16_t s565 = terrain->tex.ShadowColor();
    const float    shadow[3] = {(float)((s565 >> 11) * 255 / 31), (float)(((s565 >> 5) & 63) * 255 / 63),
                                (float)((s565 & 31) * 255 / 31)};
    // The darkness of the ground at a point, from the chunk under it.
    auto darkness = [&](float x, float y) -> float {
        const TerrainRect& m = terrain->mapRect;
        float    fx = (x - m.x0) / ITerrain::CHUNK_DIMS_UNITS, fy = (m.y1 - y) / ITerrain::CHUNK_DIMS_UNITS;
        ITerrain::Chunk* chunk = terrain->chunkMgr.Get({(uint32_t)fx, (uint32_t)fy});
        if (!chunk || !chunk->darknessSide)
            return -1;
        uint32_t side = chunk->darknessSide;
        uint32_t tx = std::min((uint32_t)((fx - floorf(fx)) * side), side - 1);
        uint32_t ty = std::min((uint32_t)((fy - floorf(fy)) * side), side - 1);
        return chunk->darkness[ty * side + tx] / 255.0f;
    };
    const float unitsPerPixel = 2 * tanf(0.5f) * 7000 / SIDE;
    uint32_t    matching = 0, total = 0, dark = 0, darkMatching = 0;
    for (uint32_t py = 8; py < SIDE - 8; ++py) {
        for (uint32_t px = 8; px < SIDE - 8; ++px) {
            float x = ((float)px + 0.5f - SIDE / 2) * unitsPerPixel, y = (SIDE / 2 - (float)py - 0.5f) * unitsPerPixel;
            // The ridge stands up towards the eye: its picture is not where
            // the flat ground's would be.
            if (fabsf(x) < 400 || fabsf(x) > 3000 || fabsf(y) > 3000)
                continue;
            int32_t col = (int32_t)floorf((x + 3072) / 96), row = (int32_t)floorf((3072 - y) / 96);
            if (col % 8 < 2 || col % 8 > 5 || row % 8 < 2 || row % 8 > 5)
                continue;
            float d = darkness(x, y);
            ASSERT_GE(d, 0.0f) << "every chunk in view has its light";
            // Shadow edges blur across a texel or two of the light texture.
            if (d > 0.05f && d < 0.95f)
                continue;
            if (!form.lightTexture && d > 0.05f)
                continue;
            const uint32_t* tile = (col / 8 + row / 8) % 3 == 0 ? EARTH : GRASS;
            bool            close = true;
            for (int c = 0; c < 3; ++c) {
                float expect = form.lightTexture ? tile[c] * (1 - d) + shadow[c] * d : tile[c];
                expect = std::min(255.0f, expect + form.reflection * SKY_FACE[c]);
                float got = (float)((pixels[py * SIDE + px] >> (16 - 8 * c)) & 0xFF);
                close = close && fabsf(got - expect) <= 24;
            }
            ++total;
            matching += close;
            dark += d >= 0.95f;
            darkMatching += close && d >= 0.95f;
        }
    }
    EXPECT_GT(total, 1000u);
    EXPECT_GT(matching, total * 9 / 10) << matching << " of " << total << " pixels near the reference";
    if (form.lightTexture) {
        EXPECT_GT(dark, 100u) << "the ridge's shadow is in view";
        EXPECT_GT(darkMatching, dark * 9 / 10) << darkMatching << " of " << dark << " shadowed pixels near it";
    }
}

INSTANTIATE_TEST_SUITE_P(Capabilities, MapGroundForms, testing::ValuesIn(GROUND_FORMS),
                         [](const testing::TestParamInfo<GroundForm>& info) { return std::string(info.param.name); });

// The pond east of the ridge, straight down, with and without the water
// surface: the surface covers the basin only (the flat ground stands above the
// water elsewhere), and the technique follows the device's capabilities: the
// Fresnel surface on the full device, the perturbation map without pixel
// programs, whose colour (the water colour over the blue-grey reflection)
// reads back bluer than the ground it covers.
TEST_F(MapGroundDevice, TheLoopbackMapsPondShowsItsWaterOverTheBasinOnly) {
    constexpr uint32_t PS_11 = 0x8000;
    for (uint32_t disabled : {0u, PS_11}) {
        if (disabled)
            GrDeviceDisableCaps(device, disabled);
        ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
        MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        ASSERT_NE(nullptr, map->water);
        const MathVec3 eye = {2200, 0, -3000}, target = {2200, 0, 0}, up = {0, 1, 0};
        DrawView(eye, target, up, true, false);
        std::vector<uint32_t> unreflected = pixels;
        DrawView(eye, target, up, false);
        std::vector<uint32_t> dry = pixels;
        DrawView(eye, target, up);
        EXPECT_EQ(disabled ? 2u : 3u, map->water->m_technique) << std::hex << disabled;
        EXPECT_EQ(1, EnvGetWaterState(map->environment)) << "the reflection pass is asked for";
        EXPECT_NEAR(100.0f, MapGetWaterHeight(), 3.0f) << "100 under the ground, the waves within 3";
        // 25.6 units a pixel, x to the right from 561, y up from -1639: the
        // basin spans x 1728..2784 and y -1248..1152; the flat ground lies
        // west of x 1600 (columns up to 40).
        uint32_t covered = 0, basin = 0, bluer = 0, flatSame = 0, flat = 0, mirrored = 0;
        for (uint32_t py = 24; py < 96; ++py) {
            for (uint32_t px = 52; px < 84; ++px, ++basin) {
                uint32_t wet = pixels[py * SIDE + px], was = dry[py * SIDE + px];
                covered += (wet & 0xFFFFFF) != (was & 0xFFFFFF);
                mirrored += (wet & 0xFF) > (unreflected[py * SIDE + px] & 0xFF) + 8;
                bluer += (wet & 0xFF) > ((wet >> 8) & 0xFF) && (wet & 0xFF) > ((wet >> 16) & 0xFF);
            }
            for (uint32_t px = 4; px < 36; ++px, ++flat)
                flatSame += (pixels[py * SIDE + px] & 0xFFFFFF) == (dry[py * SIDE + px] & 0xFFFFFF);
        }
        EXPECT_GT(covered, basin * 95 / 100) << covered << " of " << basin << " basin pixels under the water";
        // Mip levels of the ground change a few pixels between the frames.
        // Straight down, the mirrored camera looks straight up: the sky's
        // blue still shows in the water through the perturbed reflection.
        if (disabled) {
            EXPECT_GT(mirrored, basin / 2) << mirrored << " of " << basin << " basin pixels bluer by the reflection";
        }
        EXPECT_GT(flatSame, flat * 98 / 100) << flatSame << " of " << flat << ": the flat ground covers the water";
        if (disabled) {
            EXPECT_GT(bluer, basin * 95 / 100) << bluer << " of " << basin << " basin pixels blue";
        }
        MapDestroy();
    }
}

TEST_F(MapGroundDevice, FireworksFillTheirVertexSetsAndJoinTheSkyPass) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    MapFireworksStart(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    MapData*   map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    Fireworks* fw = map->environment->fireworks;
    ASSERT_NE(fw, nullptr);
    ASSERT_NE(fw->model, nullptr);
    for (float& timer : fw->timers)
        timer = 1e9f;
    FwParticle star{};
    star.position = {0, 3000, -1000};
    star.lifetime = 100;
    star.size0 = star.size1 = 400;
    star.colour[0] = star.colour[1] = star.colour[2] = star.colour[3] = 0xFF;
    star.hold = 1;
    FwAddParticle(fw, 1, star, false);
    // Empty rows and the star's row are rewritten every frame.
    DrawView({-1500, -3000, -300}, {-1500, -1000, -800});
    EXPECT_GE(GrDynasetGetVertexCapacity(fw->sets[1]), 4u);
    EXPECT_GE(GrDynasetGetIndexCapacity(fw->sets[1]), 6u);
    EXPECT_EQ(GrDynasetGetVertexCapacity(fw->sets[3]), 0u);
    MapFireworksStop();
    EXPECT_EQ(map->environment->fireworks, nullptr);
}

// A red pillar on the flat ground north of the pond, seen from the south
// above the water: its reflection lies in the water exactly where the rays
// of the eye, turned at the level, meet the pillar: the same columns as the
// pillar and the rows towards the eye from its foot. The Fresnel surface
// drawn by its own programs (the device reports them) and by its material
// image's layers (a device without them), whose camera-space coordinates the
// device divides by depth.
class MapWaterReflection : public MapGroundDevice, public testing::WithParamInterface<uint32_t> {
protected:
    // The parameter: the capability bits the device leaves out.
    void Capabilities(uint32_t* keep, uint32_t* add) const override {
        *keep = ~GetParam();
        *add = 0;
    }
    void TearDown() override {
        for (HGrModel model : extra)
            HandleCloseSafe(model);
        extra.clear();
        MapSetPref(1, reflections);
        MapGroundDevice::TearDown();
    }
    uint32_t reflections = MapGetPref(1);
};

struct Box {
    MathVec3 lo, hi;
    // Whether the ray from p along d meets the box.
    bool Hit(const MathVec3& p, const MathVec3& d) const {
        float t0 = 0, t1 = 1e30f;
        const float o[3] = {p.x, p.y, p.z}, v[3] = {d.x, d.y, d.z};
        const float a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
        for (int k = 0; k < 3; ++k) {
            if (fabsf(v[k]) < 1e-9f) {
                if (o[k] < a[k] || o[k] > b[k])
                    return false;
                continue;
            }
            float u0 = (a[k] - o[k]) / v[k], u1 = (b[k] - o[k]) / v[k];
            t0 = std::max(t0, std::min(u0, u1));
            t1 = std::min(t1, std::max(u0, u1));
        }
        return t0 <= t1;
    }
};

// A box of solid colour in the world, lit by nothing.
HGrModel BoxModel(const Box& box, uint32_t colour) {
    struct V {
        float x, y, z;
    };
    V v[8];
    for (uint32_t i = 0; i < 8; ++i)
        v[i] = {(i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y, (i & 4) ? box.hi.z : box.lo.z};
    // Both windings of every face: seen from either camera.
    const uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    std::vector<uint16_t> indices;
    for (const auto& f : faces)
        indices.insert(indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3], f[0], f[2], f[1], f[0], f[3], f[2]});
    HGrGeoset   geoset = GrGeosetCreate(8, GR_FVF_POSITION, v, (uint32_t)indices.size(), indices.data(), 0);
    HGrMaterial material = GrMaterialCreateSolid(&colour);
    HGrModel    model = GrModelCreate(1, &geoset, &material);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    return model;
}

TEST_P(MapWaterReflection, APillarsReflectionLinesUpUnderIt) {
    const bool programs = GetParam() == 0;
    MapSetPref(1, 3);  // the caller's models are reflected too
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    PlainGround();
    // No clouds moving between the two frames, a still level and the
    // perturbation at a twentieth of its strength.
    ForEachRecord([](EnvParams* p) {
        p->clouds.opacity = 0;
        p->water.coeffs[0] = 0;
        p->water.coeffs[2] = 0.05f;
    });
    const MathVec3 eye = {2256, -2400, -700}, target = {2256, 800, 100};
    // The first view builds the basin's finer ground.
    DrawView(eye, target);
    DrawView(eye, target);
    std::vector<uint32_t> without = pixels;
    const Box pillar = {{2056, 1250, -1500}, {2456, 1450, 50}};
    extra.push_back(BoxModel(pillar, 0xFFFF0000));
    DrawView(eye, target);
    ASSERT_EQ(1, EnvGetWaterState(map->environment));
    EXPECT_EQ(3u, map->water->m_technique);
    EXPECT_EQ(programs ? 0x200u : 0u, GrDeviceGetMetric(nullptr, 19) & 0x200);

    // The eye's ray through each pixel (1 radian across, x to the right, up
    // -z), to the level; turned there, does it meet the pillar over the
    // basin's rim?
    const float level = WaterGetLevel(map->water), tangent = tanf(0.5f);
    MathVec3    f, right, up;
    MathNormalize(&f, {target.x - eye.x, target.y - eye.y, target.z - eye.z});
    MathNormalize(&right, {f.y, -f.x, 0});
    up = {f.y * right.z - f.z * right.y, f.z * right.x - f.x * right.z, f.x * right.y - f.y * right.x};
    if (up.z > 0)
        up = {-up.x, -up.y, -up.z};
    std::vector<int8_t> expect(SIDE * SIDE, -1);  // -1 no open water, 0 no pillar, 1 the pillar
    for (uint32_t py = 0; py < SIDE; ++py)
        for (uint32_t px = 0; px < SIDE; ++px) {
            float    nx = ((float)px + 0.5f) / (SIDE / 2) - 1, ny = 1 - ((float)py + 0.5f) / (SIDE / 2);
            MathVec3 d = {f.x + (right.x * nx + up.x * ny) * tangent, f.y + (right.y * nx + up.y * ny) * tangent,
                          f.z + (right.z * nx + up.z * ny) * tangent};
            if (d.z <= 0)
                continue;
            float    t = (level - eye.z) / d.z;
            MathVec3 hit = {eye.x + d.x * t, eye.y + d.y * t, level};
            // Inside the basin (x 1728..2784, y -1248..1152), clear of its rim.
            if (hit.x < 1728 + 96 || hit.x > 2784 - 96 || hit.y < -1248 + 192 || hit.y > 1152 - 48)
                continue;
            // The turned ray rises out of the basin at the ground's height
            // (z 0) well inside its rim, or the ground hides the pillar; the
            // rim's sloping cells are not held either way.
            float    up = level / d.z;
            MathVec3 rim = {hit.x + d.x * up, hit.y + d.y * up, 0};
            auto     within = [&](float m) {
                return rim.x > 1728 + m && rim.x < 2784 - m && rim.y > -1248 + m && rim.y < 1152 - m;
            };
            if (within(192))
                expect[py * SIDE + px] = pillar.Hit(hit, {d.x, d.y, -d.z}) ? 1 : 0;
            else if (!within(-96))
                expect[py * SIDE + px] = 0;
        }
    // The perturbation moves the reflection by a few pixels: water pixels
    // within 4 of the pillar's reflection are not held either way.
    uint32_t inside = 0, redder = 0, outside = 0, changed = 0;
    for (int32_t py = 0; py < (int32_t)SIDE; ++py)
        for (int32_t px = 0; px < (int32_t)SIDE; ++px) {
            int8_t e = expect[py * SIDE + px];
            if (e < 0)
                continue;
            bool blurred = false;
            for (int32_t dy = -4; dy <= 4 && !blurred; ++dy)
                for (int32_t dx = -4; dx <= 4 && !blurred; ++dx) {
                    int32_t x = px + dx, y = py + dy;
                    blurred = x >= 0 && y >= 0 && x < (int32_t)SIDE && y < (int32_t)SIDE &&
                           expect[y * SIDE + x] == 1 - e;
                }
            if (blurred)
                continue;
            // The programs tint the reflection (red, less blue); the image's
            // layers lay it under the pattern (darker than the sky's).
            uint32_t now = pixels[py * SIDE + px], was = without[py * SIDE + px];
            int      dr = (int)((now >> 16) & 0xFF) - (int)((was >> 16) & 0xFF);
            int      dg = (int)((now >> 8) & 0xFF) - (int)((was >> 8) & 0xFF);
            int      db = (int)(now & 0xFF) - (int)(was & 0xFF);
            bool     moved = programs ? dr > 24 && db < 0 : abs(dr) + abs(dg) + abs(db) > 30;
            if (e) {
                ++inside;
                redder += moved;
            } else {
                ++outside;
                changed += moved;
            }
        }
    EXPECT_GT(inside, 100u) << "the pillar's reflection is in view";
    EXPECT_GT(outside, 400u);
    EXPECT_GT(redder, inside * 9 / 10) << redder << " of " << inside << " pixels of the reflection show the pillar";
    EXPECT_LT(changed, outside / 50 + 1) << changed << " of " << outside << " other water pixels changed as it";
}

INSTANTIATE_TEST_SUITE_P(Forms, MapWaterReflection, testing::Values(0u, 0x200u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return std::string(info.param ? "Layers" : "Programs");
                         });

// The specular surface (a non-zero specular strength) adds the sun's spot
// where the sun's mirrored point lies on the screen: looking at it across
// the pond, the middle of the picture brightens over the Fresnel surface
// alone and the distant water keeps its colour.
TEST_F(MapGroundDevice, TheSunsSpotShinesOnThePondWhereTheSunIsMirrored) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    PlainGround();
    const MathVec3 sun = EnvGetSunDirection(map->environment);
    MathVec3       look;
    MathNormalize(&look, {-sun.x, -sun.y, sun.z});
    const MathVec3 eye = {3000, 0, -600}, target = {eye.x + look.x * 1000, eye.y + look.y * 1000,
                                                    eye.z + look.z * 1000};
    auto drawWith = [&](float strength) {
        ForEachRecord([strength](EnvParams* p) {
            p->clouds.opacity = 0;
            p->water.coeffs[0] = 0;
            p->water.coeffs[2] = 0.05f;
            p->water.coeffs[7] = strength;
            p->water.coeffs[8] = 0.25f;
        });
        DrawView(eye, target);
        DrawView(eye, target);
    };
    drawWith(0);
    EXPECT_EQ(3u, map->water->m_technique);
    std::vector<uint32_t> plain = pixels;
    drawWith(1);
    EXPECT_EQ(4u, map->water->m_technique);
    auto luminance = [](uint32_t p) {
        return 0.3f * ((p >> 16) & 0xFF) + 0.59f * ((p >> 8) & 0xFF) + 0.11f * (p & 0xFF);
    };
    float sum = 0, sx = 0, sy = 0, middle = 0, distant = 0;
    uint32_t farCount = 0;
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x) {
            float lift = luminance(pixels[y * SIDE + x]) - luminance(plain[y * SIDE + x]);
            float dx = (float)x + 0.5f - SIDE / 2, dy = (float)y + 0.5f - SIDE / 2;
            if (lift > 20)
                sum += lift, sx += lift * dx, sy += lift * dy;
            if (dx * dx + dy * dy < 16)
                middle += lift / 16;
            else if (dx * dx + dy * dy > 48 * 48 && y > SIDE / 2)
                distant += fabsf(lift), ++farCount;
        }
    ASSERT_GT(sum, 0);
    EXPECT_GT(middle, 60) << "the spot's middle lifted by that much";
    EXPECT_LT(fabsf(sx / sum), 8) << "the spot's centre sideways from the picture's";
    EXPECT_LT(fabsf(sy / sum), 8) << "the spot's centre up or down from the picture's";
    EXPECT_LT(distant / (float)std::max(farCount, 1u), 8) << "the far water keeps its colour";
}

// The main pass over the pond, in its order: the ground, the visibility
// picture and the path walls under the frame's camera, then the sky and the
// water surface under the sky's, the reflection's picture last; with water
// in view the frame clears to the fog's colour, opaque, else not at all.
TEST_F(MapGroundDevice, TheMainPassListsItsLayersInOrderAndClearsToTheFogOverWater) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_NE(nullptr, map->path);
    MapTogglePathDebug(0xFFFF0000);
    ASSERT_NE(nullptr, map->path->debugModel);
    MapSetPref(0, 1);
    // The visibility masks its cells by the frustum of the transforms in
    // force, which the first round of camera updates runs before: the water
    // shows from the second.
    for (int round = 0; round < 2; ++round)
        maptest::SetDeviceCamera({2200, 0, -3000}, {2200, 0, 0}, {0, 1, 0}, 0.03f);
    ASSERT_TRUE(map->renderFlags & MAP_RENDER_WATER);
    TArray<HGrModel> models;
    uint32_t         clear = 0, colour = 0;
    MapRender(0, &models, nullptr, &clear, &colour);
    TArray<HGrModel> ground;
    TerrainCollectModels(map->terrain, &ground);
    ASSERT_GT(ground.Count(), 0u);
    auto at = [&](HGrModel model) {
        for (uint32_t i = 0; i < models.Count(); ++i)
            if (models[i] == model)
                return (int)i;
        return -1;
    };
    int first = at(ground[0]);
    ASSERT_GE(first, 0);
    for (uint32_t i = 0; i < ground.Count(); ++i)
        EXPECT_EQ(first + (int)i, at(ground[i])) << "the ground's chunks in one run";
    int picture = at(MapVisDebugModelForTest(0)), walls = at(map->path->debugModel);
    int dome = at(map->environment->sky.dome), water = at(map->water->m_model);
    EXPECT_LT(first + (int)ground.Count() - 1, picture);
    EXPECT_EQ(picture + 1, walls) << "no occluder display in this client";
    EXPECT_LT(walls, dome);
    EXPECT_LT(dome, water);
    EXPECT_EQ((int)models.Count() - 1, at(MapVisDebugModelForTest(1)));
    uint8_t fog[3];
    EnvGetFogColor(map->environment, fog);
    EXPECT_EQ(1u, clear);
    EXPECT_EQ(EnvColourWord(fog, 0xFF), colour);

    map->renderFlags &= ~MAP_RENDER_WATER;
    models.SetCount(0);
    MapRender(0, &models, nullptr, &clear, &colour);
    EXPECT_EQ(0u, clear);
    EXPECT_EQ(-1, at(map->water->m_model));
    EXPECT_EQ(-1, at(MapVisDebugModelForTest(1)));
    MapSetPref(0, 0);
    MapTogglePathDebug(0xFFFF0000);
}

// With the map's debug view at 1 the view's picture stands in the lower left
// of the frame, square, the reflection's beside it while the pond's water
// shows: their pixels average the pictures' colours. The ground above them
// stays as it was.
TEST_F(MapGroundDevice, TheVisibilityPicturesShowInTheLowerLeftOfTheFrame) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
    PlainGround();
    DrawGround();
    std::vector<uint32_t> plain = pixels;
    MapSetPref(0, 1);
    DrawGround();
    MapSetPref(0, 0);
    ASSERT_TRUE(((MapData*)PropGetValue(PROP_SLOT_MAP))->renderFlags & MAP_RENDER_WATER);
    // The mean colour of a rectangle of the frame, and of a picture.
    auto frameMean = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t c) {
        double sum = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                sum += (pixels[y * SIDE + x] >> (16 - 8 * c)) & 0xFF;
        return sum / ((x1 - x0) * (y1 - y0));
    };
    auto pictureMean = [](uint32_t visType, uint32_t c) {
        const uint32_t* picture = MapVisDebugPictureForTest(visType);
        double          sum = 0;
        for (uint32_t i = 0; i < MAP_VIS_DEBUG_SIDE * MAP_VIS_DEBUG_SIDE; ++i)
            sum += (picture[i] >> (16 - 8 * c)) & 0xFF;
        return sum / (MAP_VIS_DEBUG_SIDE * MAP_VIS_DEBUG_SIDE);
    };
    // The pictures span y -0.95 .. -0.45 of the screen (pixels 92.8 .. 124.8
    // down) and x -0.95 .. -0.45 and -0.4 .. 0.1 (3.2 .. 35.2 and 38.4 ..
    // 70.4 across); their insides a pixel in from each edge.
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(pictureMean(0, c), frameMean(5, 95, 34, 124, c), 12) << "the view's, channel " << c;
        EXPECT_NEAR(pictureMean(1, c), frameMean(40, 95, 69, 124, c), 12) << "the reflection's, channel " << c;
    }
    auto changed = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        uint32_t n = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                n += (pixels[y * SIDE + x] & 0xFFFFFF) != (plain[y * SIDE + x] & 0xFFFFFF);
        return n;
    };
    EXPECT_GT(changed(5, 95, 34, 124), 29u * 29 * 9 / 10) << "the view's picture covers the ground";
    EXPECT_LT(changed(16, 20, 88, 88), 72u * 68 / 50) << "the ground above the pictures as it was";
}

}  // namespace
