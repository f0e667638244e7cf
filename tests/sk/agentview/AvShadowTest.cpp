// Agent shadows: the pool, blobs, the nearest shadow, priority and fading.
#include "AvTestSupport.h"
#include "sk/agentview/AvShadow.h"

#include <cmath>

namespace {

// Runs the agent shadow functions against a table of recording functions, so no graphics device is
// needed: textures, overlays, colours and passes end up in g_rec, while the map's light comes from
// g_ambient. SetUp installs both tables; a test then calls Start with a preference, creates
// shadows through Make, moves them with Update and checks g_rec or the group and fade the module
// reports. The module's state is shared by the whole process, so TearDown closes what the test
// opened before it takes the tables away.
const HGrTexture BLOB = (HGrTexture)0x9087;

// The graphics and overlays the shadows drive.
struct Recorded {
    bool                       targets = true;
    bool                       far = false;
    uint32_t                   made = 0, closed = 0;
    std::map<uintptr_t, HGrTexture> overlayTexture;  // overlay -> texture
    std::map<uintptr_t, uint32_t>   overlayColor;
    std::vector<AvShadowPass>  passes;
    uintptr_t                  nextOverlay = 1;
} g_rec;

HMapOverlay NewOverlay(HGrTexture texture) {
    uintptr_t id = g_rec.nextOverlay++;
    g_rec.overlayTexture[id] = texture;
    return (HMapOverlay)id;
}

// Entries match AvShadowProcs by position, so their order must follow that struct. The lambdas
// capture nothing in order to convert to plain function pointers, which is why results go to a
// global.
const AvShadowProcs s_recording = {
    [] { return g_rec.targets; },
    [](uint32_t width, uint32_t) {
        ++g_rec.made;
        // Gives each texture its own handle. For widths from 1 to 65535 the value is above
        // 0x10000, so it cannot be mistaken for BLOB.
        return (HGrTexture)(uintptr_t)(width * 0x10000 + g_rec.made);
    },
    [] { return BLOB; },
    [](HGrTexture texture) {
        if (texture != BLOB)
            ++g_rec.closed;
    },
    [](bool) {},
    [](HModel, float, float* radius, float* lowest) {
        *radius = 20.0f;
        *lowest = -60.0f;
    },
    [](const AvShadowPass& pass, HGrTexture) { g_rec.passes.push_back(pass); },
    [](float, HGrTexture texture) { return NewOverlay(texture); },
    [](const float*, HGrTexture texture) { return NewOverlay(texture); },
    [](HMapOverlay, float) {},
    [](HMapOverlay, const float*) {},
    [](HMapOverlay, const MathVec3&) {},
    [](HMapOverlay overlay, uint32_t color) { g_rec.overlayColor[(uintptr_t)overlay] = color; },
    [](HMapOverlay overlay, HGrTexture texture) { g_rec.overlayTexture[(uintptr_t)overlay] = texture; },
    [](HMapOverlay) {},
    [] { return g_rec.far; },
};

// The map's ambient light (white unless a test sets another).
AvLight g_ambient;

// A kind other than 0 answers a sun at 0.5235988 radians, which is 30 degrees. Kind 0 answers
// g_ambient as it is at the call, so a test may change it between updates.
const AvMapProcs s_light = {
    [] { return INFINITY; },
    [](uint32_t kind, AvLight* light) { *light = kind ? AvLight{ 0.5235988f, 0, 0, 0, 0 } : g_ambient; },
};

class AvShadowTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        g_rec = Recorded();
        g_ambient = AvLight{ 0, 0xFFFFFFFF, 1.0f, 0.0f, 0xFFFFFFFF };
        AvShadowSetProcsForTest(&s_recording);
        AvSetMapProcs(&s_light);
        CFakeModels::Model m;
        m.cylinder[0] = 20.0f;
        m.cylinder[1] = 0.0f;
        m.cylinder[2] = -60.0f;
        m_model = m_models.Add(m);
    }
    void TearDown() override {
        for (HShadow s : m_shadows)
            AvShadowClose(s);
        // The manager outlives the test: its views must not reach the next.
        for (CTestView* view : m_views)
            ManagerDestroyAgent(view);
        // The shutdown closes the pool's textures through the procs, so s_recording must still be
        // installed here.
        AvShadowShutdown();
        // The preference survives a shutdown; without this line the next test would begin with
        // this one's.
        AvShadowSetPref(3);
        AvSetMapProcs(nullptr);
        AvShadowSetProcsForTest(nullptr);
        CAvTest::TearDown();
    }
    void Start(uint32_t pref) {
        AvShadowSetPref(pref);
        AvShadowStartup();
    }
    HShadow Make(MathVec3 at, bool priority = false) {
        HShadow s = AvShadowCreate(m_model, at, priority);
        m_shadows.push_back(s);
        return s;
    }
    // Returns the visibility the module reports. An elapsed time of 0 moves the shadow without
    // advancing its fade, and distance 0 leaves it at full strength.
    bool Update(HShadow s, MathVec3 at, float elapsed, float distance = 0.0f) {
        bool visible = false;
        AvShadowUpdate(s, m_model, at, 0.0f, elapsed, 1.0f, distance, &visible);
        return visible;
    }
    CTestView* ViewAt(uint32_t id, MathVec3 at) {
        Create(id, at.x, at.y);
        CTestView* view = new CTestView(id, AV_TYPE_CHAR);
        view->m_position = at;
        ManagerAddAgent(view);
        m_views.push_back(view);
        return view;
    }
    HModel                  m_model = nullptr;
    std::vector<CTestView*> m_views;
    std::vector<HShadow> m_shadows;
};

TEST_F(AvShadowTest, ThePreferencePicksThePool) {
    struct Case {
        uint32_t pref;
        bool     targets;
        uint32_t textures;
    } cases[] = {
        { 0, true, 0 }, { 1, true, 0 }, { 2, true, 1 }, { 3, true, 9 }, { 4, true, 32 }, { 4, false, 0 },
    };
    for (const Case& c : cases) {
        g_rec = Recorded();
        g_rec.targets = c.targets;
        Start(c.pref);
        EXPECT_EQ(c.textures, g_rec.made) << "preference " << c.pref;
        AvShadowShutdown();
        EXPECT_EQ(g_rec.made, g_rec.closed);
    }
    // The loop ended on preference 4, which outlived its shutdown, so 4 is what must remain after
    // the refusal.
    AvShadowSetPref(7);
    EXPECT_EQ(4u, AvShadowGetPref()) << "a stored value out of range is refused";
}

TEST_F(AvShadowTest, TooBigAModelAlwaysCastsABlob) {
    Start(3);
    m_models.models[m_model].scale = 8.0f;  // 160 units in radius
    HShadow big = Make({ 0, 0, 0 });
    EXPECT_EQ(-1, AvShadowGetGroup(big));
    m_models.models[m_model].scale = 1.0f;
    // The scale is back at 1 and the radius at 20, so here the height alone must keep the model
    // from a silhouette.
    m_models.models[m_model].cylinder[2] = -200.0f;  // 200 high
    HShadow tall = Make({ 0, 0, 0 }, true);
    EXPECT_EQ(-1, AvShadowGetGroup(tall)) << "not even as a priority shadow";
    m_models.models[m_model].cylinder[2] = -60.0f;
    HShadow normal = Make({ 0, 0, 0 });
    EXPECT_EQ(0, AvShadowGetGroup(normal));
    EXPECT_EQ(BLOB, g_rec.overlayTexture[1]);
}

TEST_F(AvShadowTest, TheNearestShadowTakesTheOneTextureAndSwapsWithAFade) {
    Start(2);
    ViewAt(7, { 0, 0, 0 });
    HShadow near = Make({ 10, 0, 0 });
    HShadow far = Make({ 900, 0, 0 });
    EXPECT_EQ(0, AvShadowGetGroup(near));
    EXPECT_EQ(-1, AvShadowGetGroup(far)) << "one texture in the pool";
    AvShadowProximity(7);
    AvShadowTransitionStep();
    EXPECT_FALSE(AvShadowInTransition(near)) << "already in the right place";

    // The other character comes closer than the first.
    Update(far, { 5, 0, 0 }, 0.0f);
    AvShadowProximity(7);
    EXPECT_TRUE(AvShadowInTransition(near));
    EXPECT_TRUE(AvShadowInTransition(far));
    // A whole fade takes 0.25 s, so each update of 0.0625 s takes off a quarter: 0.75, 0.5, then
    // 0.25 after three frames. The texture may change hands only at 0, otherwise the swap would be
    // seen. 0.0625 is exact in binary, which allows the exact comparison with 0 after the fourth
    // update.
    for (int frame = 0; frame < 3; ++frame) {
        Update(near, { 10, 0, 0 }, 0.0625f);
        Update(far, { 5, 0, 0 }, 0.0625f);
        AvShadowTransitionStep();
        EXPECT_EQ(0, AvShadowGetGroup(near)) << "still fading out at frame " << frame;
    }
    Update(near, { 10, 0, 0 }, 0.0625f);
    Update(far, { 5, 0, 0 }, 0.0625f);
    EXPECT_EQ(0.0f, AvShadowGetFade(near));
    AvShadowTransitionStep();
    EXPECT_EQ(-1, AvShadowGetGroup(near));
    EXPECT_EQ(0, AvShadowGetGroup(far));
    EXPECT_EQ(BLOB, g_rec.overlayTexture[1]) << "the first shadow's overlay shows the blob";
    Update(far, { 5, 0, 0 }, 0.125f);
    EXPECT_FLOAT_EQ(0.5f, AvShadowGetFade(far)) << "fading back in";
}

TEST_F(AvShadowTest, APriorityShadowComesFirstAndAPreferenceChangeTurnsSilhouettesToBlobs) {
    Start(3);
    HShadow a = Make({ 10, 0, 0 });
    HShadow b = Make({ 20, 0, 0 });
    EXPECT_EQ(0, AvShadowGetGroup(a));
    EXPECT_EQ(0, AvShadowGetGroup(b));
    // Acts on living shadows at once, without a new startup: both drop to the blob and stay there
    // until the textures are next handed out.
    AvShadowSetPref(4);
    EXPECT_EQ(-1, AvShadowGetGroup(a));
    EXPECT_EQ(-1, AvShadowGetGroup(b));
    HShadow mine = Make({ 5000, 0, 0 }, true);
    EXPECT_EQ(0, AvShadowGetGroup(mine));
    EXPECT_EQ(0, AvShadowGetGroup(a)) << "the priority shadow handed the textures out again";
}

TEST_F(AvShadowTest, DistanceFadesTheShadowAndNeverBelowZero) {
    Start(0);
    HShadow s = Make({ 0, 0, 0 });
    // The near rows fit (1500 - distance) / 500 held between 0 and 1: 500 gives 2, cut to 1; 1250
    // gives 0.5, or 128 after rounding; 1800 gives -0.6, cut to 0.
    struct Case {
        bool     far;
        float    distance;
        bool     visible;
        uint32_t grey;
    } cases[] = {
        { false, 500.0f, true, 255 },
        { true, 1250.0f, true, 213 },   // (2500 - 1250) / 1500 of 255
        { false, 1250.0f, true, 128 },
        { false, 1500.0f, false, 0 },
        { false, 1800.0f, false, 0 },   // past the far distance: still nothing
        { true, 4000.0f, false, 0 },
    };
    for (const Case& c : cases) {
        g_rec.far = c.far;
        EXPECT_EQ(c.visible, Update(s, { 0, 0, 0 }, 0.016f, c.distance)) << c.distance;
        // Multiplying by 0x10101 copies the grey into three colour bytes: 213 is 0xD5, so
        // 0xFFD5D5D5 is expected. The white ambient light from SetUp adds no darkness of its own.
        EXPECT_EQ(0xFF000000 | c.grey * 0x10101, g_rec.overlayColor[1]) << c.distance;
    }
}

// The shadow's colour: 255 less the map's darkness times the ambient
// shade, per channel, never past a byte.
TEST_F(AvShadowTest, TheMapsAmbientLightSetsTheShadowsColour) {
    Start(0);
    HShadow s = Make({ 0, 0, 0 });
    // First row: 1 - 32 / 255 is 0.87, cut to 0.75, and 255 - 0.75 * 255 rounds to 64, or 0x40.
    // Fifth row: white light leaves no darkness, the offset makes it 0.25, and the shade 00FF80
    // scales that per channel: red stays 255, green is 255 - 64 = 191 (0xBF), blue is 255 - 32 =
    // 223 (0xDF).
    struct Case {
        AvLight  ambient;
        uint32_t color;
    } cases[] = {
        { { 0, 0xFF202020, 1.0f, 0.0f, 0xFFFFFFFF }, 0xFF404040 },  // dark: at most 0.75 dark
        { { 0, 0xFFC0C0C0, 1.0f, 0.0f, 0xFFFFFFFF }, 0xFFC0C0C0 },  // 1 - 192 / 255 dark
        { { 0, 0xFF808080, 2.0f, 0.0f, 0xFFFFFFFF }, 0xFFFFFFFF },  // twice 128: no darkness
        { { 0, 0xFF00FF00, 1.0f, 0.0f, 0xFFFFFFFF }, 0xFFB6B6B6 },  // green weighs 0.71516: 0.285 dark
        { { 0, 0xFFFFFFFF, 1.0f, 0.25f, 0xFF00FF80 }, 0xFFFFBFDF },  // the offset, through the shade
        { { 0, 0xFFFFFFFF, 1.5f, 0.0f, 0xFFFFFFFF }, 0xFFFFFFFF },  // brighter than white: bytes stay bytes
        { { 0, 0xFFFFFFFF, 1.0f, -0.5f, 0xFF808080 }, 0xFFFFFFFF },
    };
    for (const Case& c : cases) {
        g_ambient = c.ambient;
        EXPECT_TRUE(Update(s, { 0, 0, 0 }, 0.016f));
        EXPECT_EQ(c.color, g_rec.overlayColor[1]) << std::hex << c.ambient.color << " x" << c.ambient.intensity;
    }
}

TEST_F(AvShadowTest, FadingOutAndTheSilhouettePass) {
    Start(3);
    HShadow s = Make({ 100, 200, 0 });
    AvShadowFadeOut(s, 0.0f);
    EXPECT_TRUE(Update(s, { 100, 200, 0 }, 0.1f));
    EXPECT_EQ(1.0f, AvShadowGetFade(s)) << "no time: no fade";
    ASSERT_FALSE(g_rec.passes.empty());
    // This refers into g_rec.passes, and a later Update may append and move the vector's storage,
    // so the checks on pass must stay ahead of the next Update.
    const AvShadowPass& pass = g_rec.passes.back();
    float sine = 0.6427876f, cosine = 0.7660444f;  // the sun's 30 degrees, raised to 40
    float R = 30.0f, H = 70.0f;                     // radius and height of the figure plus 10
    // 30 * 0.6428 + 35 * 0.7660 is about 46.1, half the height of the padded figure as seen along
    // the sun's rays.
    EXPECT_NEAR(R * sine + H * 0.5f * cosine, pass.ortho[2], 1e-3);
    EXPECT_EQ(-R, pass.ortho[1]);
    // The eye stands 12500 units from the figure's middle, along the sun's direction: 100 - 9575.6
    // is -9475.6. A float of that size has steps of about 0.001, hence the wider tolerance.
    EXPECT_NEAR(100.0f - 12500.0f * cosine, pass.eye.x, 1e-2);
    EXPECT_NEAR(-H * 0.5f - 12500.0f * sine, pass.eye.z, 1e-2);
    EXPECT_EQ(0xFFFFFFFF, pass.fogColor);
    EXPECT_EQ(0.01015625f, pass.viewport[0]);
    AvShadowFadeOut(s, 5.0f);
    EXPECT_TRUE(Update(s, { 100, 200, 0 }, 2.5f));
    EXPECT_FLOAT_EQ(0.5f, AvShadowGetFade(s));
    EXPECT_FALSE(Update(s, { 100, 200, 0 }, 2.5f));
}

}  // namespace
