// Fireworks: launch timers and the cap on live launchers, rocket climbs and
// bursts, the one light a particle carries, and the alpha ramp.
#include "engine/map/environment/EnvFireworks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Empty braces leave every entry null, so the displays here are made without naming any image
// file.
const wchar_t* const kNoTextures[FW_ROWS] = {};

// A display whose launch timers never run out.
Fireworks* Quiet(uint32_t mode = 0) {
    Fireworks* fw = FireworksCreate(kNoTextures, nullptr, mode);
    // A timer at 0 is due, and 1e9 outlasts the few updates a test makes. Launchers and particles
    // in a quiet display are therefore ones the test added itself.
    for (float& timer : fw->timers)
        timer = 1e9f;
    return fw;
}

// The colour bytes are stored blue first and alpha last: {0xE9, 0x96, 0x00, 0xFF} becomes
// 0xFF0096E9, the form used in the colour tables below.
uint32_t Argb(const FwParticle& p) {
    return (uint32_t)p.colour[3] << 24 | (uint32_t)p.colour[2] << 16 | (uint32_t)p.colour[1] << 8 | p.colour[0];
}

float Length(const MathVec3& v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

// Sums over every row, because the light is shared by the whole display and not handed out once
// per row.
uint32_t LitCount(const Fireworks* fw) {
    uint32_t n = 0;
    for (const auto& row : fw->rows)
        for (const FwParticle& p : row)
            n += p.lit;
    return n;
}

TEST(Fireworks, FirstUpdateFiresEveryKindAndAFlashTakesTheLight) {
    srand(7);
    // The live count also covers launchers made outside a display, so one left over from an
    // earlier test would shift the cap and the counts below.
    ASSERT_EQ(FwLiveLaunchersForTest(), 0u);
    Fireworks* fw = FireworksCreate(kNoTextures, nullptr, 0);
    // A new display starts with all its timers due, so this one update launches the flash, the
    // ring rocket and the sphere rocket together.
    FireworksUpdate(fw, 0.02f, {0, 0, 0}, {1, 0, 0});
    // The flash ticked once and is gone; both rockets climb.
    EXPECT_EQ(fw->launchers.size(), 2u);
    EXPECT_EQ(FwLiveLaunchersForTest(), 2u);
    ASSERT_EQ(fw->rows[0].size(), 1u);
    const FwParticle& flash = fw->rows[0][0];
    EXPECT_EQ(flash.lit, 1u);
    EXPECT_EQ(fw->lightInUse, 1u);
    EXPECT_EQ(Argb(flash), 0xFFFFFFFFu);
    EXPECT_NEAR(sqrtf(flash.position.x * flash.position.x + flash.position.y * flash.position.y), FW_LAUNCH_DISTANCE, 1);
    // Firing sets each timer again, to a wait of at least 0 and under 5.
    for (float timer : fw->timers) {
        EXPECT_GE(timer, 0.0f);
        EXPECT_LT(timer, 5.0f);
    }
    FireworksDestroy(fw);
    // Both rockets were still climbing, so destroying the display has to delete its launchers for
    // the count to return to 0.
    EXPECT_EQ(FwLiveLaunchersForTest(), 0u);
}

TEST(Fireworks, WithNineteenLaunchersAliveANewOneIsDeletedAtOnce) {
    std::vector<FwLauncher*> held;
    // These launchers belong to no display but still count towards the cap. With 19 held, a new
    // one would be the twentieth and is not kept.
    for (uint32_t i = 0; i < FW_MAX_LAUNCHERS - 1; ++i)
        held.push_back(FwLauncherCreate(1));
    Fireworks* fw = FireworksCreate(kNoTextures, nullptr, 0);
    FireworksUpdate(fw, 0.02f, {0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(fw->launchers.empty());
    EXPECT_TRUE(fw->rows[0].empty()) << "the flash never ticked";
    EXPECT_EQ(FwLiveLaunchersForTest(), FW_MAX_LAUNCHERS - 1);
    // Deleting lowers the live count; pop_back alone would only drop the pointer. With 18 held,
    // the next rocket is the nineteenth and stays.
    delete held.back();
    held.pop_back();
    fw->timers[2] = 0;  // only the sphere rocket is due
    FireworksUpdate(fw, 0.02f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(fw->launchers.size(), 1u);
    FireworksDestroy(fw);
    for (FwLauncher* launcher : held)
        delete launcher;
    EXPECT_EQ(FwLiveLaunchersForTest(), 0u);
}

TEST(Fireworks, RocketsBurstWhenTheirFrameTimesReachOneSecond) {
    // Frame times are in seconds. A tick leaves at most one trail however long it is: a single 1.0
    // s frame gives 1, while two of 0.02 s pass 0.025 s together and also give 1.
    struct Case {
        std::vector<float> frames;
        bool               bursts;
        size_t             trails;
    } cases[] = {
        {{0.25f, 0.25f, 0.25f, 0.25f}, true, 4},
        {{0.5f, 0.5f}, true, 2},
        {{1.0f}, true, 1},
        {{0.3f, 0.3f, 0.3f}, false, 3},
        {{0.02f}, false, 0},  // below 1/40 s no trail yet
        {{0.02f, 0.02f}, false, 1},
    };
    srand(11);
    for (const Case& c : cases) {
        Fireworks*  fw = Quiet();
        FwLauncher* rocket = FwLauncherCreate(2);
        bool        alive = true;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            ASSERT_TRUE(alive) << "burst before the last frame";
            // Tick returns false on the burst, and the rocket must not be ticked again after that.
            alive = rocket->Tick(fw, c.frames[i]);
        }
        EXPECT_EQ(!alive, c.bursts) << c.frames.size() << " frames";
        // The bursting tick leaves its trail too, which is why four frames of 0.25 s give four
        // trails and not three.
        EXPECT_EQ(fw->rows[2].size(), c.trails);
        for (const FwParticle& trail : fw->rows[2]) {
            EXPECT_EQ(Argb(trail), 0x30FFFFFFu);
            EXPECT_EQ(trail.lifetime, 2.0f);
        }
        EXPECT_EQ(fw->rows[1].size(), c.bursts ? 100u : 0u);
        // Tick does not delete the rocket, and it was never put in the display's launcher list, so
        // the test frees it whether it burst or not.
        delete rocket;
        FireworksDestroy(fw);
    }
}

TEST(Fireworks, SphereBurstIsOneColourAtOneSpeedWithAStillLitLastStar) {
    // One row of ARGB colours per mode. A burst picks a single entry from its own mode's row and
    // gives it to all its moving stars.
    const uint32_t table[2][6] = {
        {0xFF10F7FF, 0xFF0096E9, 0xFF00D3FF, 0xFFEE4500, 0xFFC82900, 0xFFF79E00},
        {0xFF21875A, 0xFF07FFE6, 0xFF4CC83F, 0xFF298906, 0xFF2CB983, 0xFFA36990},
    };
    srand(3);
    for (uint32_t mode = 0; mode < 2; ++mode) {
        Fireworks*  fw = Quiet(mode);
        FwLauncher* rocket = FwLauncherCreate(2);
        EXPECT_FALSE(rocket->Tick(fw, 1.0f));
        delete rocket;
        const std::vector<FwParticle>& stars = fw->rows[1];
        ASSERT_EQ(stars.size(), 100u);
        uint32_t colour = Argb(stars[0]);
        bool     inTable = false;
        for (uint32_t c : table[mode])
            inTable = inTable || c == colour;
        EXPECT_TRUE(inTable) << std::hex << colour;
        // Stops one short of the end, since the last star follows other rules and is checked
        // separately.
        for (size_t i = 0; i + 1 < stars.size(); ++i) {
            EXPECT_EQ(Argb(stars[i]), colour);
            EXPECT_NEAR(Length(stars[i].velocity), 2000, 0.5f);
            EXPECT_EQ(stars[i].lit, 0u);
            EXPECT_EQ(stars[i].size1, 1000.0f);
        }
        // This star exists to carry the light: it has no speed and no size, so it stays at the
        // burst point and shows nothing itself.
        const FwParticle& last = stars.back();
        EXPECT_EQ(last.lit, 1u);
        EXPECT_EQ(Length(last.velocity), 0.0f);
        EXPECT_EQ(last.size0 + last.size1, 0.0f);
        FireworksDestroy(fw);
    }
}

TEST(Fireworks, RingStarsMoveInOnePlaneAtOneSpeed) {
    srand(5);
    Fireworks*  fw = Quiet();
    FwLauncher* rocket = FwLauncherCreate(1);
    EXPECT_FALSE(rocket->Tick(fw, 1.0f));
    delete rocket;
    const std::vector<FwParticle>& row = fw->rows[0];
    ASSERT_EQ(row.size(), 61u);  // the flash and 60 stars
    EXPECT_EQ(Argb(row[0]), 0xFFFFFFFFu);
    EXPECT_EQ(row[0].lifetime, 0.6f);
    float speed = Length(row[1].velocity);
    EXPECT_GE(speed, 1200.0f);
    EXPECT_LE(speed, 2500.0f);
    // The plane's axis from two star directions that are not parallel.
    const MathVec3& a = row[1].velocity;
    MathVec3        n = {0, 0, 0};
    // The cross product's length is speed squared times the sine of the angle between the two
    // stars. The search goes on until that sine reaches 0.1, about 6 degrees, because nearly
    // parallel or opposite directions would give an unreliable axis.
    for (size_t i = 2; i < 60 && Length(n) < speed * speed * 0.1f; ++i) {
        const MathVec3& b = row[i].velocity;
        n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float nl = Length(n);
    ASSERT_GT(nl, 0.0f);
    for (size_t i = 1; i < 60; ++i) {
        const MathVec3& v = row[i].velocity;
        EXPECT_NEAR(Length(v), speed, speed * 1e-4f);
        // Divided by the axis length, the dot product is the star's speed out of the plane,
        // allowed up to a thousandth of its full speed.
        EXPECT_NEAR((v.x * n.x + v.y * n.y + v.z * n.z) / nl, 0, speed * 1e-3f) << i;
    }
    EXPECT_EQ(row[60].lit, 1u);
    EXPECT_EQ(row[0].lit, 0u) << "the burst's flash asks for no light";
    FireworksDestroy(fw);
}

TEST(Fireworks, OneParticleCarriesTheLightUntilItDies) {
    Fireworks* fw = Quiet();
    FwParticle p{};
    p.lifetime = 0.6f;
    p.position = {0, 0, -1000};
    FwAddParticle(fw, 0, p, true);
    p.lifetime = 2.0f;
    FwAddParticle(fw, 1, p, true);  // the light is taken
    EXPECT_EQ(LitCount(fw), 1u);
    EXPECT_EQ(fw->rows[0][0].lit, 1u);
    FireworksUpdate(fw, 0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(fw->lightInUse, 1u);
    FireworksUpdate(fw, 0.2f, {0, 0, 0}, {1, 0, 0});  // 0.7 s: the flash is gone
    EXPECT_TRUE(fw->rows[0].empty());
    EXPECT_EQ(fw->lightInUse, 0u);
    // The longer-lived particle in row 1 asked while the light was taken and does not inherit it.
    // Only a particle added after the release can get it.
    EXPECT_EQ(LitCount(fw), 0u);
    FwAddParticle(fw, 2, p, true);
    EXPECT_EQ(fw->rows[2][0].lit, 1u);
    EXPECT_EQ(fw->lightInUse, 1u);
    FireworksDestroy(fw);
}

TEST(Fireworks, ParticlesMoveAndTheLastTakesTheDeadOnesPlace) {
    Fireworks* fw = Quiet();
    FwParticle p{};
    p.velocity = {100, 0, 0};
    p.lifetime = 1.0f;
    FwAddParticle(fw, 1, p, false);  // dies first
    p.lifetime = 5.0f;
    p.velocity = {0, 0, -10};
    FwAddParticle(fw, 1, p, false);
    FireworksUpdate(fw, 0.5f, {0, 0, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(fw->rows[1][0].position.x, 50);
    EXPECT_FLOAT_EQ(fw->rows[1][1].position.z, -5);
    FireworksUpdate(fw, 0.75f, {0, 0, 0}, {0, 1, 0});
    ASSERT_EQ(fw->rows[1].size(), 1u);
    // -10 x 1.25 s = -12.5. The particle moved into the freed slot must still be advanced once in
    // this update: skipping it would leave -5, and moving it twice would give -20.
    EXPECT_FLOAT_EQ(fw->rows[1][0].position.z, -12.5f);
    FireworksDestroy(fw);
}

TEST(Fireworks, AlphaFadesInHoldsAndFadesOut) {
    // f is the share of life gone. The factor is f / fadeIn at first, then 1 until fadeIn + hold,
    // then (1 - f) / (1 - fadeIn - hold): for 0.7, 0.1 and 0.3 that is 0.3 / 0.6 = 0.5.
    struct {
        float f, fadeIn, hold, g;
    } cases[] = {
        {0.05f, 0.1f, 0, 0.5f}, {0.1f, 0.1f, 0.3f, 1}, {0.3f, 0.1f, 0.3f, 1},    {0.7f, 0.1f, 0.3f, 0.5f},
        {1.0f, 0.1f, 0.3f, 0},  {0.0f, 0.0f, 0.0f, 1}, {0.5f, 0.0f, 0.0f, 0.5f}, {1.0f, 0.4f, 0.6f, 0},  // no fade-out span: no 0/0
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FwAlphaFactor(c.f, c.fadeIn, c.hold), c.g, 1e-5f) << c.f << " " << c.fadeIn << " " << c.hold;
}

TEST(Fireworks, LaunchPointsCircleTheViewerAboveTheHorizon) {
    srand(1);
    for (uint32_t i = 0; i < 200; ++i) {
        MathVec3 p = FwRandomLaunchPoint();
        float    horizontal = sqrtf(p.x * p.x + p.y * p.y);
        EXPECT_NEAR(horizontal, FW_LAUNCH_DISTANCE, 1);
        EXPECT_LE(p.y, 0.0f);
        // Up is negative z. The height is the sine of an angle from 11.25 to 72 degrees times the
        // full launch distance, while the horizontal distance stays the same at every height.
        EXPECT_LE(p.z, -sinf(3.14159265f / 16) * FW_LAUNCH_DISTANCE + 1);
        EXPECT_GE(p.z, -sinf(2 * 3.14159265f / 5) * FW_LAUNCH_DISTANCE - 1);
    }
}

}  // namespace
