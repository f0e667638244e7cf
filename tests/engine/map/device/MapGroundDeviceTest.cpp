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
constexpr uint32_t MAP_FILE = 0x1F2E3;
constexpr uint32_t TILE_FILES[2] = {0x1F2E4, 0x1F2E5};
constexpr uint32_t SKY_FILES[3] = {0x1F2E6, 0x1F2E7, 0x1F2E8};  // the sky ramp, the sun, the clouds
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
    // The capability word the device reports: (the adapter's & keep) | add.
    virtual void Capabilities(uint32_t* keep, uint32_t* add) const {
        *keep = 0xffffffffu;
        *add = 0;
    }
    void SetUp() override {
        GrTestSetUp();
        uint32_t keep, add;
        Capabilities(&keep, &add);
        DxSetTestMetricMask(DX_METRIC_CAPS, keep, add);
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
        DxSetTestMetricMask(DX_METRIC_CAPS, 0xffffffffu, 0);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The ground seen straight down from high above the map's middle (x to
    // the right, y up).
    void DrawGround() { DrawView({0, 0, -7000}, {0, 0, 0}, {0, 1, 0}); }
    // The loaded map's ground without its shine (strength 0).
    static void PlainGround() {
        const float plain[4] = {0, 1, 1, 0};
        ((MapData*)PropGetValue(PROP_SLOT_MAP))->terrain->tex.SetShiny(nullptr, plain);
    }
    // The view from the eye towards the target through the map's passes,
    // after the terrain has built everything in view.
    void DrawView(const MathVec3& eye, const MathVec3& target, const MathVec3& up = {0, 0, -1}) {
        MathVec3 forward;
        for (int frame = 0; frame < 200; ++frame) {
            MapSetCamera(0.03f, eye, target, up, &forward);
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
