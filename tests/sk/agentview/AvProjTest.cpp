// Projectiles: refused flights, arcs, impacts, orientation and streaks.
#include "AvGroundFake.h"
#include "AvTestSupport.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvProj.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvStreak.h"

#include <cmath>
#include <limits>

namespace {

// Kept outside the fixture because the player's functions capture nothing and could not reach a
// member. SetUp sets it back to 0 for each test.
uint32_t s_impacts = 0;
const AvSoundPlayer s_countingPlayer = {
    [](const wchar_t*, uint32_t, const MathVec3&, float) {
        ++s_impacts;
        // Any non-null handle will do as a sound that has started: the player's other functions
        // ignore the handle they get.
        return (HSound)(uintptr_t)1;
    },
    [](HSound, uint32_t, int32_t) {},
    [](HSound) {},
    [] { return (int32_t)2; },
};

// The ground, the streak graphics and the sound player are replaced before a projectile is made,
// and stay replaced until the last one is gone.
class AvProjTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        m_ground.Install();
        AvStreakSetGraphicsForTest(&g_avNoStreakGraphics);
        AvSoundSetPlayerForTest(&s_countingPlayer);
        s_impacts = 0;
        m_models.made.sounds[0x300f0aa8] = { L"impact" };
        m_models.made.linkPoints = { { 0, 0, 0 }, { 0, 0, -10 } };
    }
    void TearDown() override {
        // Projectiles and streaks are shut down first, while the replaced player, graphics and
        // ground are still in place for whatever they call on their way out.
        AvProjectileShutdown();
        AvStreakShutdown();
        AvSoundSetPlayerForTest(nullptr);
        AvStreakSetGraphicsForTest(nullptr);
        m_ground.Uninstall();
        CAvTest::TearDown();
    }
    // The height tau seconds into the flight. Up is negative z, and g stands without a factor of
    // one half, so it is half the acceleration. With vz = -670 and g = 720 a start at -50 gives
    // -50 - 670 + 720 = 0 after one second.
    static float ZAt(const MathVec3& start, const AvProjArc& arc, float tau) {
        return start.z + tau * (arc.vz + arc.g * tau);
    }
    // The common flight: 400 along x, from 50 above the ground down to it.
    HProjectile Launch(float T = 1.0f, uint32_t flags = 0) {
        return AvProjCreate(L"arrow", { 0, 0, -50 }, { 400, 0, 0 }, T, flags);
    }
    CFakeGround m_ground;
};

// The distance limits are horizontal: 300 straight up is refused like 11 along x. The bounds
// themselves pass, as 3000 by 4000 is exactly 5000. In the last case vz is 100 / 0.01 - 720 x
// 0.01, about 9993.
TEST_F(AvProjTest, CreationRefusesBadFlights) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        MathVec3    start, end;
        float       T;
        bool        made;
        const char* why;
    } cases[] = {
        { { 0, 0, 0 }, { 12, 0, 0 }, 1.0f, true, "12 apart flies" },
        { { 0, 0, 0 }, { 11, 0, 0 }, 1.0f, false, "11 apart" },
        { { 0, 0, 0 }, { 0, 0, -300 }, 1.0f, false, "straight up" },
        { { 0, 0, 0 }, { 5001, 0, 0 }, 1.0f, false, "5001 apart" },
        { { 0, 0, 0 }, { 3000, 4000, 0 }, 1.0f, true, "5000 apart" },
        { { 0, 0, 0 }, { 100, 0, 0 }, 0.0f, false, "no flight time" },
        { { 0, 0, 0 }, { 100, 0, 0 }, -1.0f, false, "a negative time from the server" },
        { { 0, 0, 0 }, { 100, 0, 0 }, std::nanf(""), false, "no number" },
        { { inf, 0, 0 }, { 100, 0, 0 }, 1.0f, false, "infinite start" },
        { { 0, 0, 0 }, { 100, std::nanf(""), 0 }, 1.0f, false, "a point that is no number" },
        { { 0, 0, -100 }, { 100, 0, 0 }, 0.01f, false, "a drop of 100 in 0.01 s: |vz| above 5000" },
    };
    for (const Case& c : cases) {
        HProjectile p = AvProjCreate(L"arrow", c.start, c.end, c.T, 0);
        EXPECT_EQ(c.made, p != nullptr) << c.why;
    }
    // The flight itself is a good one, so only the model that is not ready can be the reason for
    // the refusal.
    m_models.notReady = { L"late" };
    EXPECT_EQ(nullptr, AvProjCreate(L"late", { 0, 0, 0 }, { 100, 0, 0 }, 1.0f, 0));
    m_ground.refuseLines = true;
    EXPECT_EQ(nullptr, Launch()) << "no ground samples, no arc";
    // The two good cases of the table are still in the air, since no update has run, and none of
    // the refused launches left a record behind.
    EXPECT_EQ(2u, AvProjGetFlyingCount());
    EXPECT_EQ(2u, m_models.CallsOf("play 0xf60d3909 6").size());
}

TEST_F(AvProjTest, ArcClearsTheGroundBetweenTheEnds) {
    const MathVec3 start = { 0, 0, -50 }, end = { 400, 0, 0 };
    AvProjArc      arc;
    ASSERT_TRUE(AvProjFitArc(start, end, 1.0f, &arc)) << "flat ground";
    EXPECT_EQ(720.0f, arc.g);
    // vz is the climb over T less g x T: (0 + 50) / 1 - 720 = -670. The fall then makes up the
    // rest by the time T is reached.
    EXPECT_FLOAT_EQ(50.0f - 720.0f, arc.vz);
    EXPECT_FLOAT_EQ(400.0f, arc.vx);
    EXPECT_NEAR(0.0f, arc.vy, 1e-3f);
    EXPECT_NEAR(0.0f, ZAt(start, arc, 1.0f), 1e-3f) << "lands on the end";

    // A ridge the standard arc would not clear: the arc is raised to pass it.
    m_ground.height = [](float x, float) { return x > 150 && x < 250 ? -300.0f : 0.0f; };
    // Over x = 200 the standard arc is at -50 + 0.5 x (-670 + 360) = -205, which is below the
    // ridge's top at -300.
    ASSERT_TRUE(AvProjFitArc(start, end, 1.0f, &arc));
    EXPECT_GT(arc.g, 720.0f);
    EXPECT_LE(arc.g, 7200.0f);
    // Samples the arc over the ridge only; x / 400 is the time, as vx is 400. One unit of slack is
    // allowed for.
    for (float x = 160; x < 250; x += 16)
        EXPECT_LE(ZAt(start, arc, x / 400.0f), -300.0f + 1.0f) << x;
    EXPECT_NEAR(0.0f, ZAt(start, arc, 1.0f), 1e-2f);

    // T of 0.25 or less keeps the standard arc.
    ASSERT_TRUE(AvProjFitArc(start, end, 0.25f, &arc));
    EXPECT_EQ(720.0f, arc.g);

    // A wall too high for any gravity within the cap: g stops at 7200; with
    // a longer flight that leaves |vz| above 5000 and the fit fails.
    m_ground.height = [](float x, float) { return x > 150 && x < 250 ? -100000.0f : 0.0f; };
    // With g at the cap, T = 0.5 gives vz = 100 - 3600 = -3500, which is within 5000. T = 1 gives
    // 50 - 7200 = -7150, which is not.
    ASSERT_TRUE(AvProjFitArc(start, end, 0.5f, &arc));
    EXPECT_EQ(7200.0f, arc.g);
    EXPECT_FALSE(AvProjFitArc(start, end, 1.0f, &arc));
}

TEST_F(AvProjTest, FlightImpactAndReuse) {
    HProjectile p = Launch(1.0f);
    ASSERT_NE(nullptr, p);
    TArray<HGrModel> list;
    AvProjUpdate(0.5f, &list);
    EXPECT_EQ(1u, list.Count());
    // The fake keeps its models in a map by handle, and the last one is taken as the projectile's.
    HModel model = m_models.models.rbegin()->first;
    const CFakeModels::Model& m = m_models.models[model];
    EXPECT_FLOAT_EQ(200.0f, m.position.x);
    EXPECT_NEAR(-50.0f + 0.5f * (50.0f - 720.0f + 720.0f * 0.5f), m.position.z, 1e-3f);
    // Forward and up are the matrix rows of the flight direction: at the top
    // of the arc the flight is level along +x.
    AvProjArc arc = AvProjGetArc(p);
    // The climb ends where vz + 2 x g x tau is 0: 670 / 1440, about 0.465 s into the flight.
    float     top = -arc.vz / (2.0f * arc.g);
    EXPECT_NEAR(0.5f - 50.0f / 1440.0f, top, 1e-4f);

    // 1.1 s in all, so the arrival is 0.1 s late and still counts for the impact.
    AvProjUpdate(0.6f, &list);
    EXPECT_EQ(0u, AvProjGetFlyingCount());
    EXPECT_EQ(1u, s_impacts) << "arrival plays the impact";

    HProjectile again = Launch(1.0f);
    // A handle kept past its arrival therefore names the next flight, so a caller must drop it
    // when the projectile lands.
    EXPECT_EQ(p, again) << "the record is reused";
    // One step of 2.5 s on a flight of 1 s arrives 1.5 s late, and the count stays at the 1 of the
    // first flight.
    AvProjUpdate(2.5f, &list);
    EXPECT_EQ(0u, AvProjGetFlyingCount());
    EXPECT_EQ(1u, s_impacts) << "a second or more late: no impact";
}

TEST_F(AvProjTest, OrientationFollowsTheFlightAndItsFlag) {
    TArray<HGrModel> list;
    ASSERT_NE(nullptr, Launch(1.0f));
    ASSERT_NE(nullptr, Launch(1.0f, AV_PROJ_FLAG_BACKWARDS));
    AvProjUpdate(0.1f, &list);
    // The last model belongs to the second launch, the one with the flag; stepping back once gives
    // the first launch's. Swapping the launches would swap the two names.
    auto it = m_models.models.rbegin();
    const CFakeModels::Model& backwards = it->second;
    const CFakeModels::Model& forwards = (++it)->second;
    // The second matrix row holds forward's y component, the third its z:
    // climbing early in the flight, forward z is negative.
    EXPECT_LT(forwards.up.y, 0.0f);
    EXPECT_GT(backwards.up.y, 0.0f);
    // The flight has no y component, so this element is zero whichever way the arc climbs.
    EXPECT_NEAR(0.0f, forwards.forward.y, 1e-5f);
}

TEST_F(AvProjTest, StreakStartsOnTheFirstUpdateWithTheRemainingTime) {
    HProjectile p = Launch(1.0f);
    AvProjSetStreak(p, 3);
    AvProjSetStreak(p, 12);  // refused, logged; the class stays 3
    // Counted after the launch, so that only duplicates made by the updates show up in the
    // difference.
    size_t before = m_models.CallsOf("duplicate").size();
    TArray<HGrModel> list;
    AvProjUpdate(0.25f, &list);
    EXPECT_EQ(before + 1, m_models.CallsOf("duplicate").size()) << "the streak holds the projectile's model";
    AvProjUpdate(0.25f, &list);
    EXPECT_EQ(before + 1, m_models.CallsOf("duplicate").size()) << "only once";
}

}  // namespace
