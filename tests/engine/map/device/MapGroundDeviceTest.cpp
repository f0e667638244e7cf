// The loopback map of the development archive on the real Direct3D 9 device
// (wine's, on Mesa): its raw tile textures bloat once in the archive, and the
// ground comes up textured and lit, read back from the back buffer: the tile
// colour times the light on the sunny side of the ridge, darker behind it.
#include "GrGeoTestSupport.h"
#include "tests/engine/gr/GrTestFiles.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/map/Map.h"
#include "engine/map/MapData.h"
#include "engine/map/environment/EnvFireworks.h"
#include "engine/map/environment/EnvPrivate.h"
#include "engine/map/shore/ShrPrivate.h"
#include "engine/map/terrain/TrnTerrain.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t MAP_FILE = 0x1F2E3;
constexpr uint32_t TILE_FILES[2] = {0x1F2E4, 0x1F2E5};
constexpr uint32_t SKY_FILES[3] = {0x1F2E6, 0x1F2E7, 0x1F2E8};  // the sky ramp, the sun, the clouds
constexpr uint32_t SHORE_FILE = 0x1F380;                          // the shore's foam
constexpr uint32_t SKY_RAMP[3] = {90, 150, 230};
constexpr uint32_t GRASS[3] = {70, 140, 60}, EARTH[3] = {150, 110, 60};
constexpr uint32_t SKY = 0xFF000080;

// A file's stream of the development archive beside the test program.
std::vector<uint8_t> DevStream(HArchive archive, uint32_t fileId, uint32_t stream) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(archive, fileId, stream, FILE_OPEN_READ, &error);
    EXPECT_NE(nullptr, file) << fileId;
    if (!file)
        return {};
    uint32_t             bytes = 0;
    const uint8_t*       data = (const uint8_t*)FileLock(file, &bytes);
    std::vector<uint8_t> copy(data, data + bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return copy;
}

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
    void SetUp() override {
        GrTestSetUp();
        static bool clockSet;
        if (!clockSet) {
            TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
            clockSet = true;
        }
        wchar_t own[MAX_PATH];
        GetModuleFileNameW(nullptr, own, MAX_PATH);
        std::wstring path = own;
        path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Sk.dat";
        uint32_t error = 0;
        HArchive dev = ArchiveOpen(path.c_str(), FILE_OPEN_READ, &error, nullptr);
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        for (uint32_t stream : {0u, 1u})
            grfix::WriteStream(MAP_FILE, stream, DevStream(dev, MAP_FILE, stream));
        for (uint32_t tile : TILE_FILES)
            grfix::WriteStream(tile, 0, DevStream(dev, tile, 0));
        for (uint32_t file : SKY_FILES)
            grfix::WriteStream(file, 0, DevStream(dev, file, 0));
        grfix::WriteStream(SHORE_FILE, 0, DevStream(dev, SHORE_FILE, 0));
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
    // The ground seen straight down from high above the map's middle (x to
    // the right, y up).
    void DrawGround() { DrawView({0, 0, -7000}, {0, 0, 0}, {0, 1, 0}); }
    // The view from the eye towards the target through the map's passes,
    // after the terrain has built everything in view.
    void DrawView(const MathVec3& eye, const MathVec3& target, const MathVec3& up = {0, 0, -1},
                  float step = 0.03f) {
        MathVec3 forward;
        for (int frame = 0; frame < 200; ++frame) {
            MapSetCamera(step, eye, target, up, &forward);
            MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
            if (!map->terrain->taskMgr.count && !map->terrain->update.installList.Count() && frame > 2)
                break;
        }
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 48000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, {eye.x, eye.y, eye.z}, {target.x, target.y, target.z},
                          {up.x, up.y, up.z});
        TArray<HGrModel> models;
        MapRender(0, &models, nullptr, nullptr, nullptr);
        ASSERT_GT(models.Count(), 0u);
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

    DrawGround();
    // The map's three props got their models in the drawing pass.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, MapGetPropModelName(i)) << i;
    EXPECT_EQ(nullptr, MapGetPropModelName(3));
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
// ground under the cloud layer, seen through the fog of the global record.
TEST_F(MapGroundDevice, TheLoopbackMapsSkyDomeShowsItsRampUnderTheCloudsAboveTheGround) {
    ASSERT_TRUE(MapLoad(grfix::PseudoPath(MAP_FILE).c_str(), nullptr, 0));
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
    EXPECT_NE(nullptr, sky.upperDome);
    EXPECT_FALSE(sky.hasUpperClouds);
}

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
    DrawView(eye, target, {0, 0, -1}, 0.13f);
    uint32_t changed = 0;
    for (uint32_t k = 0; k < SIDE * SIDE; ++k)
        changed += first[k] != pixels[k];
    EXPECT_GT(changed, 50u) << "the wave bands moved between the two grabs";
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

}  // namespace
