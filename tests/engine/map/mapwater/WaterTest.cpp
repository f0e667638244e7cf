// The water surface: its generated textures against a reference computed
// here, the reflection target's size, the technique each capability mask and
// water block get on the recording device, the level of the waves, the
// reflection request and the Water chunk.
#include "engine/map/mapwater/WaterPrivate.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/environment/Env.h"
#include "engine/map/environment/EnvPrivate.h"
#include "GrTestDdi.h"
#include "tests/engine/map/MapTestSupport.h"

#include "base/rtl/Array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace maptest;

namespace {

// Capability bits the tests combine with | and hand to Metrics as GR_METRIC_CAPS. Leaving one out
// is how a case takes a feature away from the device.
constexpr uint32_t RT = 0x80000, PS = 0x8000, VS = 0x800000, PROGRAMS = 0x200;

// The environment's built-in water group.
WaterBlock DefaultBlock() {
    // Value-initialising zeroes whatever is not set below, so tests can start from this block and
    // change single fields.
    WaterBlock b{};
    b.height = 0;
    b.radius = WATER_DISC_RADIUS;
    // The tests name these coefficients from one, so c3 is coeffs[2], c7 is coeffs[6] and c8 is
    // coeffs[7]. Here c7 is 0.5 and c8 is 0, which asks for technique 3.
    const float c[WATER_COEFFS] = {1, 1, 1, 1, 1, 1, 0.5f, 0, 0.5f};
    memcpy(b.coeffs, c, sizeof c);
    b.wind[0] = 1;
    // The fourth byte of each colour is its alpha, 0xC0 and 0x60. Both lie strictly between 0 and
    // 255, so by default the water is drawn and wants a reflection.
    const uint8_t c1[4] = {0xD0, 0xB0, 0x80, 0xC0}, c2[4] = {0x80, 0x80, 0x80, 0x60};
    memcpy(b.colour1, c1, 4);
    memcpy(b.colour2, c2, 4);
    return b;
}

// Reference texels, written from the rules of the textures alone.
uint8_t RefFresnel(uint32_t u, uint32_t w) { return (uint8_t)std::floor(255.0 / std::pow(1.0 + (double)u / w, 8.0)); }
// The distance is measured from the texture's middle, where d is 1 and the texel 255. The eighth
// power is positive even for a negative d: in a corner d is about -0.18, and 255 * d^8 is far
// below 1, so the floor gives 0.
uint8_t RefSpecular(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    double u = (double)x / w - 0.5, v = (double)y / h - 0.5, d = 1 - std::sqrt(u * u + v * v) / 0.6;
    double t = std::floor(255 * d * d * d * d * d * d * d * d);
    return (uint8_t)(t < 0 ? 0 : t > 255 ? 255 : t);
}
// Both amplitudes shrink by a quarter per level, from 32 and 24 to 24 and 18 at level 1. At level
// 0 the four weights sum to 32 + 32 + 24 + 24 = 112, so either rounded sum fits in a signed byte.
void RefPerturbation(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t level, int8_t out[2]) {
    double a = 32 * std::pow(0.75, level), b = 24 * std::pow(0.75, level);
    double X = (double)x / w - 0.5, Y = (double)y / h - 0.5;
    double angles[4] = {80 * (0.85 * Y - X), 55 * (X + Y), 140 * (X + Y), 150 * (0.85 * X - Y)};
    double weights[4] = {a, a, b, b}, u = 0, v = 0;
    for (int i = 0; i < 4; ++i)
        u += weights[i] * std::cos(angles[i]), v += weights[i] * std::sin(angles[i]);
    out[0] = (int8_t)std::lround(u), out[1] = (int8_t)std::lround(v);
}

}  // namespace

TEST(WaterTextures, EveryLevelOfTheGeneratedTexturesMatchesTheReferenceByteForByte) {
    for (uint32_t level = 0; level < 9; ++level) {
        // The shift alone would give 0 for the four-row height from level 3 on. The clamp to 1
        // keeps small levels at least one texel high; at level 8 the width is 256 >> 8 = 1.
        uint32_t w = std::max(1u, 256u >> level), h4 = std::max(1u, 4u >> level);
        std::vector<uint8_t> fresnel(w * h4), specular(w * w), perturbation(2 * w * w);
        WaterFresnelLevel(w, h4, fresnel.data());
        WaterSpecularLevel(w, w, specular.data());
        WaterPerturbationLevel(w, w, level, perturbation.data());
        // Mismatches are counted rather than asserted one by one, so a broken level gives a single
        // failure instead of thousands.
        uint32_t wrong = 0;
        // The reference takes no y, so this also demands that the rows of a level are identical.
        for (uint32_t y = 0; y < h4; ++y)
            for (uint32_t u = 0; u < w; ++u)
                wrong += fresnel[y * w + u] != RefFresnel(u, w);
        for (uint32_t y = 0; y < w; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                int8_t ref[2];
                RefPerturbation(x, y, w, w, level, ref);
                wrong += specular[y * w + x] != RefSpecular(x, y, w, w);
                // The bytes come in pairs, cosine sum first and sine sum second. They are compared
                // as signed values because the generator's buffer is unsigned.
                wrong += (int8_t)perturbation[2 * (y * w + x)] != ref[0];
                wrong += (int8_t)perturbation[2 * (y * w + x) + 1] != ref[1];
            }
        EXPECT_EQ(0u, wrong) << "level " << level;
    }
    // Anchors: the ramp starts opaque, the spot is full in the middle.
    uint8_t row[256 * 4];
    WaterFresnelLevel(256, 4, row);
    EXPECT_EQ(255, row[0]);
    EXPECT_EQ(1, row[255]) << "255 / (1 + 255/256)^8";
    std::vector<uint8_t> spot(256 * 256);
    WaterSpecularLevel(256, 256, spot.data());
    // Texel 128 of 256 lies exactly at 0.5 in both directions, so its distance from the middle is
    // 0.
    EXPECT_EQ(255, spot[128 * 256 + 128]);
    EXPECT_EQ(0, spot[0]) << "the corners are beyond the spot's reach and clamp to 0";
}

TEST(WaterTextures, TheDiscHasSixteenRingsOfTwentyFourPointsAndClosesEachRing) {
    std::vector<WaterVertex> v;
    std::vector<uint16_t>    idx;
    WaterDiscGeometry(33941.0f, &v, &idx);
    // One centre point plus 16 * 24 ring points makes 385. Ring r therefore starts at index 1 + r
    // * 24.
    ASSERT_EQ(385u, v.size());
    ASSERT_EQ(2142u, idx.size());
    for (uint16_t i : idx)
        ASSERT_LT(i, 385u);
    // The outer ring is number 15, indices 361 to 384. Its first and last points must coincide,
    // which closes the ring with a duplicated vertex instead of a wrapped index.
    const WaterVertex& first = v[1 + 15 * 24];
    const WaterVertex& last = v[1 + 15 * 24 + 23];
    EXPECT_NEAR(33941.0f, std::hypot(first.x, first.y), 0.5f) << "the outer ring at the full radius";
    EXPECT_NEAR(first.x, last.x, 0.05f);
    EXPECT_NEAR(first.y, last.y, 0.05f);
    // Radii grow with the square of the ring number: ring 2, starting at index 49, lies at 33941 *
    // 4 / 225, about 603 units, while ring 15 reaches the full radius.
    EXPECT_NEAR(33941.0f * 4 / 225, std::hypot(v[1 + 2 * 24].x, v[1 + 2 * 24].y), 0.01f) << "(2/15)^2 of it";
    EXPECT_EQ(-1.0f, v[100].nz);
}

// Low quality halves both sides of the high-quality target. In the extreme shapes, 4096 x 100
// gives a width of only eight times the height's 64, and a display side of one pixel makes both
// results 0.
TEST(WaterRules, ReflectionTargetSizeAndWantedTechnique) {
    struct Case {
        uint32_t w, h, quality, x, y;
    } cases[] = {
        {1920, 1080, 1, 1024, 512}, {1920, 1080, 0, 512, 256}, {800, 600, 1, 512, 512}, {800, 600, 0, 256, 256},
        {4096, 100, 1, 512, 64},    {1, 1000, 1, 0, 0},        {1000, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 7 shows that the function writes both values, even where 0 is expected.
        uint32_t dims[2] = {7, 7};
        WaterReflectionSize(c.w, c.h, c.quality, dims);
        EXPECT_EQ(c.x, dims[0]) << c.w << " x " << c.h << " quality " << c.quality;
        EXPECT_EQ(c.y, dims[1]) << c.w << " x " << c.h << " quality " << c.quality;
    }
    // A positive c7 is needed before c8 counts: {1, -0.5, 2} stays at level 2 despite its c8.
    // Without it, the sign of c3 decides between levels 1 and 2.
    struct Wanted {
        float    c3, c7, c8;
        uint32_t level;
    } wanted[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {-1, 0, 0, 1}, {1, 0.5f, 0, 3}, {0, 0.5f, 2, 4}, {1, -0.5f, 2, 2}};
    for (const Wanted& w : wanted) {
        float c[WATER_COEFFS] = {};
        c[2] = w.c3, c[6] = w.c7, c[7] = w.c8;
        EXPECT_EQ(w.level, WaterWantedLevel(c)) << w.c3 << " " << w.c7 << " " << w.c8;
    }
}

namespace {

// Fixture with a recording device as the default one and a roomy 1920 x 1080 display. Tests store
// their surface in m_water, which TearDown destroys; one that replaces the surface destroys the
// old one first.
class WaterDevice : public InteractiveTest {
protected:
    void SetUp() override {
        InteractiveTest::SetUp();
        m_device = GrDeviceCreate(0, 0, nullptr);
        GrDeviceSetDefault(m_device);
        Metrics(RT | PS | VS, 1920, 1080, 0x10000000);
        // The clocks are global and outlive any surface. Without this reset, wave phases and noise
        // layer would depend on which tests ran before.
        g_waterClocks = {{0, 0}, {0, 0}, {0, 0, 0, 0}, 0, -1};
    }
    void TearDown() override {
        // The surface goes while the device handle is still open. A test that made no surface
        // leaves m_water null, which WaterDestroy accepts.
        WaterDestroy(m_water);
        HandleClose(m_device);
        InteractiveTest::TearDown();
    }
    // Describes the display the next update will see. Tests call it again midway to imitate a
    // changed display or a device with other abilities.
    void Metrics(uint32_t caps, uint32_t w, uint32_t h, uint32_t memory) {
        const uint32_t mode = GR_MODE_WINDOWED;
        GrDeviceSetMode(m_device, mode);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_CAPS, caps);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_WIDTH, w);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_HEIGHT, h);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_VIDEO_MEMORY, memory);
    }
    int32_t Update(const WaterBlock& block, float seconds = 0.1f) {
        const uint8_t sun[3] = {255, 255, 255};
        // Neither valid answer is -1, so a test expecting 0 or 1 also proves that WaterUpdate
        // wrote the request.
        int32_t       reflection = -1;
        WaterUpdate(m_water, seconds, {0, 0, 0}, {0.5f, 0, -0.8f}, sun, block, &reflection);
        return reflection;
    }
    GrTestDdi     m_ddi;
    HGrDevice     m_device = nullptr;
    WaterSurface* m_water = nullptr;
};

}  // namespace

TEST_F(WaterDevice, TheCapabilityMaskAndTheBlockChooseTheTechnique) {
    struct Case {
        uint32_t caps;
        float    c3, c7, c8;
        uint32_t technique;
    } cases[] = {
        {RT | PS | VS, 1, 0.5f, 0, 3},             // the built-in water
        {PS | VS, 1, 0.5f, 0, 0},                  // no render targets: the pattern alone
        {RT | PS | VS, 1, 0.5f, 1, 4},             // specular
        {RT | PS | VS | PROGRAMS, 1, 0.5f, 1, 4},  // the same through the pixel-program material
        {RT | PS | VS | PROGRAMS, 1, 0.5f, 0, 3},
        {RT | VS, 1, 0.5f, 0, 2},                  // no pixel programs 1.1: the perturbation map
        {RT | PS, 1, 0.5f, 1, 2},                  // no vertex programs 2.0
        {RT, 0, 0.5f, 0, 2},                       // a Fresnel wish falls to the next level down
        {RT | PS | VS, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh surface, because a surface keeps the technique it once chose.
        // The choice falls in the first update, so it is enough to set the capabilities between
        // WaterCreate and Update.
        WaterDestroy(m_water);
        m_water = WaterCreate();
        Metrics(c.caps, 1920, 1080, 0x10000000);
        WaterBlock b = DefaultBlock();
        b.coeffs[2] = c.c3, b.coeffs[6] = c.c7, b.coeffs[7] = c.c8;
        Update(b);
        EXPECT_EQ(c.technique, m_water->m_technique) << std::hex << c.caps << " " << c.c3 << " " << c.c7 << " " << c.c8;
        EXPECT_NE(nullptr, m_water->m_model);
        EXPECT_EQ(WATER_DISC_RADIUS, m_water->radius) << "the first update rebuilds for the block's radius";
        // What the technique does not use is released.
        uint32_t t = m_water->m_technique;
        EXPECT_EQ(t >= 1, m_water->reflection != nullptr) << t;
        EXPECT_EQ(t == 1 || t == 2, m_water->colourTexture != nullptr) << t;
        // Slot 31 is the last of the 32 noise layers and is checked in place of the whole array.
        EXPECT_EQ(t == 1, m_water->m_textureNoise[31] != nullptr) << t;
        EXPECT_EQ(t == 1, m_water->m_material[31] != nullptr) << t;
        EXPECT_EQ(t >= 2, m_water->m_texturePerturbation != nullptr) << t;
        EXPECT_EQ(t >= 3, m_water->m_textureFresnel != nullptr) << t;
        EXPECT_EQ(t == 4, m_water->m_textureSpecular != nullptr) << t;
    }
}

TEST_F(WaterDevice, AFailedValidationDisallowsATechniqueForGood) {
    m_water = WaterCreate();
    // With validation failing, the surface tries 3, the level this block wants, then 2 and 1, and
    // ends at 0.
    m_ddi.failType = DDI_CMD_VALIDATE_MATERIAL;
    WaterBlock b = DefaultBlock();
    Update(b);
    EXPECT_EQ(0u, m_water->m_technique) << "technique 0 needs no validation";
    EXPECT_EQ(0, m_water->allowed[3] + m_water->allowed[2] + m_water->allowed[1]);
    EXPECT_EQ(1, m_water->allowed[4]) << "never a candidate for a block without specular strength";
    // Validation succeeds from here on, so a technique above 0 after the rebuild could only mean
    // that a disallowed one was tried again.
    m_ddi.failType = DDI_CMD_TYPES;
    WaterSetPatternTexture(m_water, nullptr);
    Update(b);
    EXPECT_EQ(0u, m_water->m_technique) << "the rebuild does not try the failed techniques again";
}

TEST_F(WaterDevice, TheReflectionTargetFollowsQualityAndFallsBackToLowForGoodOnLittleMemory) {
    // An import without a body starts at high quality, hence 1024 x 512 for this display.
    m_water = WaterImport(0, nullptr, nullptr);
    Update(DefaultBlock());
    EXPECT_EQ(1024u, m_water->reflectDims[0]);
    EXPECT_EQ(512u, m_water->reflectDims[1]);
    WaterSetReflectQuality(m_water, 0);
    Update(DefaultBlock());
    EXPECT_EQ(512u, m_water->reflectDims[0]);
    EXPECT_EQ(256u, m_water->reflectDims[1]);
    // A smaller display makes a new target without choosing again.
    Metrics(RT | PS | VS, 800, 600, 0x1000000);
    HGrModel model = m_water->m_model;
    Update(DefaultBlock());
    EXPECT_EQ(256u, m_water->reflectDims[0]);
    EXPECT_EQ(3u, m_water->m_technique);
    EXPECT_NE(model, nullptr);
    // The display now reports 0x1000000 bytes, 16 MB. High quality at 800 x 600 would be 512 wide,
    // so 256 shows the fallback.
    WaterSetReflectQuality(m_water, 1);
    Update(DefaultBlock());
    EXPECT_EQ(256u, m_water->reflectDims[0]) << "under 64 MB of video memory high quality is low";
    Metrics(RT | PS | VS, 800, 600, 0x10000000);
    // Going through 0 makes the second call a real change of quality. Even with 256 MB reported
    // now, the surface must remember its earlier fallback.
    WaterSetReflectQuality(m_water, 0);
    WaterSetReflectQuality(m_water, 1);
    Update(DefaultBlock());
    EXPECT_EQ(256u, m_water->reflectDims[0]) << "for good";
}

TEST_F(WaterDevice, TheLevelRidesTheWavesAndTheColoursDecideDrawingAndReflection) {
    m_water = WaterCreate();
    WaterBlock b = DefaultBlock();
    b.height = 40;
    b.coeffs[0] = 0;
    EXPECT_EQ(1, Update(b, 0.25f));
    EXPECT_EQ(-40.0f, WaterGetLevel(m_water)) << "no amplitude: exactly the negated height";
    // The phases went on by 0.25 s; one more second with amplitude 2.
    const float speeds[4] = {4.586267f, 2.327106f, 0.933609f, 0.286120f};
    // The phases advance even while the amplitude is 0, so after this update they stand at 0.25 +
    // 1.0 = 1.25 s.
    b.coeffs[0] = 2;
    Update(b, 1.0f);
    // The weights are 0, 0.25, 0.5 and 0.75, so the first wave adds nothing. The sum is about
    // 0.78, which puts the level near 4 * 0.78 - 40 = -36.88.
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += i * 0.25 * std::sin(speeds[i] * 1.25);
    EXPECT_NEAR(2 * sum * 2 - 40, WaterGetLevel(m_water), 1e-4);

    // Any non-zero alpha gets the surface drawn. A reflection is requested only in the row where
    // the first alpha is not 0 and the second is below 255.
    struct Case {
        uint8_t a1, a2;
        bool    drawn;
        int32_t reflection;
    } cases[] = {{0, 0, false, 0}, {0xC0, 255, true, 0}, {0, 0x60, true, 0}, {0xC0, 0x60, true, 1}};
    for (const Case& c : cases) {
        b.colour1[3] = c.a1, b.colour2[3] = c.a2;
        EXPECT_EQ(c.reflection, Update(b)) << (int)c.a1 << " " << (int)c.a2;
        TArray<HGrModel> models;
        WaterRender(m_water, &models);
        EXPECT_EQ(c.drawn ? 1u : 0u, models.Count()) << (int)c.a1 << " " << (int)c.a2;
    }
}

TEST_F(WaterDevice, ASpotSizeOfZeroFromTheMapLeavesTheSpecularStageUnscaled) {
    m_water = WaterCreate();
    WaterBlock b = DefaultBlock();
    // c8 = 1 asks for the specular technique, the one that uses the spot size in c9. A size of 0
    // must neither change that choice nor leave a NaN or infinity in the level.
    b.coeffs[7] = 1, b.coeffs[8] = 0;
    EXPECT_EQ(1, Update(b));
    EXPECT_EQ(4u, m_water->m_technique);
    EXPECT_TRUE(std::isfinite(WaterGetLevel(m_water)));
}

TEST_F(WaterDevice, TheNoiseLayersTurnWithTheClockOnlyWhileTheTilingIsNotZero) {
    m_water = WaterCreate();
    Metrics(RT, 1920, 1080, 0x10000000);
    WaterBlock b = DefaultBlock();
    // With c3 and c7 at 0 the block wants technique 1, the only one that keeps noise layers.
    b.coeffs[2] = 0, b.coeffs[6] = 0;
    Update(b, 0.0f);
    ASSERT_EQ(1u, m_water->m_technique);
    EXPECT_EQ(0, g_waterClocks.lastLayer);
    Update(b, 0.3f);  // 0.3 x 32/3 = 3.2
    EXPECT_EQ(3, g_waterClocks.lastLayer);
    // Had the clock gone on, it would stand at 0.6 * 32/3 = 6.4 and select layer 6.
    b.coeffs[1] = 0;
    Update(b, 0.3f);
    EXPECT_EQ(3, g_waterClocks.lastLayer) << "c2 = 0 stops the layers";
    // The colour texture keeps colour1 with its alpha inside 1..254.
    EXPECT_EQ(0xC0, m_water->colour[3]);
    b.colour1[3] = 255;
    Update(b, 0.0f);
    EXPECT_EQ(254, m_water->colour[3]);
}

TEST_F(WaterDevice, TheReflectionPassDrawsIntoTheTargetClippedAtTheLevel) {
    m_water = WaterCreate();
    Update(DefaultBlock());
    // Drops what the update recorded, so the commands examined below come from the reflection pass
    // alone.
    m_ddi.Clear();
    WaterRenderReflection(m_water, 0, nullptr);
    // Queued commands must reach the recorder before the loop reads them.
    GrDeviceFlush(m_device);
    bool clip = false, cleared = false;
    for (const GrTestCmd& cmd : m_ddi.cmds) {
        if (cmd.Type() == DDI_CMD_CLEAR)
            cleared = cleared || cmd.As<DdiCmdClear>()->flags == DDI_CLEAR_DEPTH;
        if (cmd.Type() == DDI_CMD_CLIP_PLANES && cmd.As<DdiCmdClipPlanes>()->count == 1) {
            // The plane's four floats follow directly after the command's header. Normal z -1 with
            // distance level + 1 puts the plane at z = level + 1; heights are negated, so that is
            // one unit below the surface.
            const float* p = (const float*)(cmd.As<DdiCmdClipPlanes>() + 1);
            clip = p[2] == -1 && p[3] == WaterGetLevel(m_water) + 1.0f;
        }
    }
    EXPECT_TRUE(clip);
    EXPECT_TRUE(cleared);
}

TEST(WaterChunk, TheBodyGivesTheQualityAndTheNamesTheNoiseLayers) {
    // The first four bytes must hold 1 in little-endian order, and any non-zero fifth byte means
    // high quality. Another number or a body cut before the fifth byte gives 0, while no body at
    // all gives 1.
    struct Case {
        std::vector<uint8_t> body;
        uint32_t             quality;
    } cases[] = {
        {{}, 1}, {{1, 0, 0, 0, 0}, 0}, {{1, 0, 0, 0, 7}, 1}, {{2, 0, 0, 0, 1}, 0}, {{1, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        WaterSurface* w = WaterImport((uint32_t)c.body.size(), c.body.empty() ? nullptr : c.body.data(), nullptr);
        EXPECT_EQ(c.quality, w->m_reflectQuality) << c.body.size();
        EXPECT_EQ(WATER_CHOOSE, w->m_technique);
        WaterDestroy(w);
    }
    // Fewer than 32 names: the layers without one get the grey stand-in.
    const wchar_t names[] = L"a\0b\0c\0";
    WaterSurface* w = WaterImport(0, nullptr, names);
    EXPECT_EQ(L"c", w->noiseNames[2]);
    EXPECT_EQ(L"", w->noiseNames[3]);
    WaterDestroy(w);
    WaterDestroy(nullptr);
}

TEST(WaterChunk, TheFixtureMapsWaterRowReadsItsChunkAndNames) {
    const uint32_t       id = 0x5E31;
    std::vector<uint8_t> bytes = Fixture("client-water.map");
    WriteStream(id, 0, bytes);
    WriteStream(id, 1, bytes);
    {
        // The capture lives only in this block, so the check covers the load alone: it must
        // succeed without logging anything.
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        EXPECT_EQ(L"", log.Joined());
    }
    const MapData* map = (const MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_NE(nullptr, map->water);
    EXPECT_EQ(1u, map->water->m_reflectQuality);
    EXPECT_EQ(L"noise00.dds", map->water->noiseNames[0]);
    EXPECT_EQ(L"noise31.dds", map->water->noiseNames[31]);
    // Without a device the level still follows the environment's water.
    g_waterClocks = {{0, 0}, {0, 0}, {0, 0, 0, 0}, 0, -1};
    MathVec3 forward;
    MapSetCamera(0, {0, -300, -600}, {0, 0, 0}, {0, 0, -1}, &forward);
    EXPECT_EQ(WaterGetLevel(map->water), MapGetWaterHeight());
    // With all phases at 0 each sine is 0 and only the negated height remains. The comparison
    // treats -0.0 and 0.0 as equal.
    EXPECT_EQ(-0.0f, MapGetWaterHeight()) << "the built-in environment: height 0, no time passed";
    MapDestroy();
}

TEST_F(WaterDevice, TheEnvironmentDrivesTheSurfaceAndItsReflectionState) {
    const float  rect[4] = {-3072, -3072, 3072, 3072};
    Environment* env = EnvCreate(rect);
    m_water = WaterCreate();
    EnvUpdate(env, m_water, 0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(3u, m_water->m_technique) << "the built-in water asks for technique 3";
    EXPECT_EQ(1, EnvGetWaterState(env));
    WaterDestroy(m_water);
    // The old surface has settled on technique 3, so a new one is needed to choose under the
    // reduced capabilities.
    m_water = WaterCreate();
    Metrics(PS | VS, 1920, 1080, 0x10000000);
    EnvUpdate(env, m_water, 0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(0u, m_water->m_technique) << "without render targets";
    EXPECT_EQ(0, EnvGetWaterState(env));
    EnvDestroy(env);
}
