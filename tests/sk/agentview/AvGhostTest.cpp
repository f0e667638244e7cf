// Ghost effects: lifetimes, followers, water effects, facing and beams.
#include "AvTestSupport.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvTrigger.h"

#include <cmath>

namespace {

float g_water = 300.0f;
// The water height is read through g_water on each call, and z grows downwards, so a view at z =
// 310 stands 10 units below the surface at 300.
const AvMapProcs s_water = {
    [] { return g_water; },
    [](uint32_t, AvLight* light) { *light = {}; },
};

class AvGhostTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        AvStartup();
        AvSetMapProcs(&s_water);
        CFakeModels::Model m;
        // With rangeStart 1 and rangeCount 2, the sequences of any kind are those at index 1 and
        // 2, lasting 2 s and 3 s. Index 0 is left outside on purpose, so playing it shows that the
        // fallback was used.
        m.infos = { { 0x10, 1.5f, 1.0f }, { 0x11, 2.0f, 1.0f }, { 0x12, 3.0f, 1.0f } };
        m.rangeCount = 2;
        m.rangeStart = 1;
        m_models.made = m;
    }
    void TearDown() override {
        AvSetMapProcs(nullptr);
        AvShutdown();
        CAvTest::TearDown();
    }
    // Create takes only x and y, so the height is set on the view directly. The view has to be
    // registered with the manager before a ghost can follow it by id.
    CTestView* View(uint32_t id, MathVec3 position) {
        Create(id, position.x, position.y);
        CTestView* view = new CTestView(id, AV_TYPE_CHAR);
        view->m_position = position;
        ManagerAddAgent(view);
        return view;
    }
    // Advances the triggers and the ghosts by one frame.
    void Step(float seconds) {
        // Triggers run first, so a ghost whose time is up in this frame has ended before the
        // ghosts are updated.
        AvTriggerUpdate(seconds);
        TArray<HGrModel> list;
        AvGhostUpdate(seconds, &list);
    }
};

TEST_F(AvGhostTest, ADurationOfZeroLivesForItsSequenceThenForItsEmitters) {
    m_models.made.emitterLife = 0.5f;
    HGhost ghost = AvGhostCreate(L"fx.mdl", 7, 0.0f, { 1, 2, 3 }, 0);
    ASSERT_NE(nullptr, ghost);
    EXPECT_EQ((std::vector<std::string>{ "create fx.mdl 2", "layer 2", "play index 1 6" }), m_models.calls);
    Step(1.9f);
    EXPECT_TRUE(m_models.CallsOf("stop").empty()) << "the kind's first sequence lasts 2 s";
    // Brings the clock to 2.1 s, past the sequence's 2 s. The ghost stops but lives on for the
    // emitters' 0.5 s: it is still there 0.4 s later and gone after 0.6 s.
    Step(0.2f);
    EXPECT_EQ(1u, m_models.CallsOf("stop").size());
    EXPECT_TRUE(AvGhostGetFlags(ghost) & GHOST_FLAG_RUNNING_OUT);
    EXPECT_EQ("prepare 16", m_models.calls.back()) << "the renderer lets the emitters run out";
    Step(0.4f);
    EXPECT_TRUE(AvGhostIsLive(ghost));
    // Only the trigger clock moves here, which shows that the end comes from a trigger and not
    // from drawing the ghost.
    AvTriggerUpdate(0.2f);
    EXPECT_FALSE(AvGhostIsLive(ghost)) << "ended once the emitters ran out";
    EXPECT_EQ(1u, m_models.CallsOf("close").size());
}

TEST_F(AvGhostTest, LifetimesAndSequenceChoice) {
    // With no sequence of the kind to choose from, a ghost plays index 0, and its lifetime comes
    // from the duration it is given.
    m_models.made.rangeCount = 0;
    HGhost forever = AvGhostCreate(L"a.mdl", 7, INFINITY, {}, 0);
    EXPECT_EQ("play index 0 2", m_models.calls.back()) << "no sequence of the kind plays the first";
    HGhost timed = AvGhostCreate(L"b.mdl", 7, 0.25f, {}, 0);
    Step(1000.0f);
    EXPECT_TRUE(AvGhostIsLive(forever));
    EXPECT_FALSE(AvGhostIsLive(timed)) << "no emitters: it ends when its time is up";
    m_models.notReady = { L"c.mdl" };
    // A model that isn't ready gives no ghost at all, so callers must expect null.
    // GHOST_FLAG_NO_PRELOAD in the next call creates it anyway.
    EXPECT_EQ(nullptr, AvGhostCreate(L"c.mdl", 7, 1.0f, {}, 0));
    EXPECT_NE(nullptr, AvGhostCreate(L"c.mdl", 7, 1.0f, {}, GHOST_FLAG_NO_PRELOAD | GHOST_FLAG_MODEL_FLAGS_10));
    EXPECT_EQ("create c.mdl 10", m_models.CallsOf("create").back());
}

TEST_F(AvGhostTest, AFollowerStaysWhereItWasWhenItsAgentLosesItsView) {
    CTestView* view = View(4, { 100, 200, -50 });
    view->m_cylinders[1].height = 80.0f;
    HGhost ghost = AvGhostCreate(L"fx.mdl", 7, 5.0f, {}, GHOST_FLAG_CENTER_ON_BODY);
    AvGhostFollowAgent(ghost, 4);
    Step(0.1f);
    EXPECT_EQ(100.0f, AvGhostGetPosition(ghost).x);
    // The centre is half the cylinder's height above the agent: -50 - 80 / 2 = -90.
    EXPECT_EQ(-90.0f, AvGhostGetPosition(ghost).z) << "on the body's centre, z grows downwards";
    ManagerDestroyAgent(view);
    Step(0.1f);
    EXPECT_EQ(100.0f, AvGhostGetPosition(ghost).x);
    EXPECT_TRUE(AvGhostIsLive(ghost));
}

TEST_F(AvGhostTest, WaterEffectsSitOnTheWaterAndAreFoundFirstListedFirst) {
    View(4, { 100, 200, 310 });
    HGhost first = AvGhostCreate(L"wake.mdl", 7, INFINITY, {}, GHOST_FLAG_WATER_EFFECT);
    HGhost second = AvGhostCreate(L"wake.mdl", 7, INFINITY, {}, GHOST_FLAG_WATER_EFFECT);
    AvGhostFollowAgent(first, 4);
    AvGhostFollowAgent(second, 4);
    Step(0.1f);
    // The agent is at z = 310, but the effect takes its height from the water and sits half a unit
    // above it: 300 - 0.5.
    EXPECT_EQ(299.5f, AvGhostGetPosition(first).z);
    EXPECT_EQ(first, AvGhostFindWaterEffect(4));
    AvGhostDestroy(first);
    EXPECT_EQ(second, AvGhostFindWaterEffect(4));
    // Even with a delay of 0 the ghost ends only at the next trigger update, but it leaves the
    // water list at once, so a search can't return an effect that is about to go.
    AvGhostDestroyAfter(second, 0.0f);
    EXPECT_EQ(nullptr, AvGhostFindWaterEffect(4)) << "delisted when its end is scheduled";
    EXPECT_EQ(nullptr, AvGhostFindWaterEffect(5));
}

TEST_F(AvGhostTest, FacingFollowsTheTargetAndABeamStretchesBetweenRenderedViews) {
    CTestView* source = View(4, { 0, 0, 0 });
    CTestView* target = View(5, { 0, 30, 0 });
    source->m_cylinders[1].height = target->m_cylinders[1].height = 40.0f;
    m_models.made.linkKey = 0x77;
    HGhost ghost = AvGhostCreate(L"beam.mdl", 7, INFINITY, { 0, 0, 0 }, 0);
    AvGhostFaceAgent(ghost, 5);
    Step(0.1f);
    // The target is 30 units away along y, which gives the unit direction 0 1.
    EXPECT_EQ("place 0 0 0 facing 0 1", m_models.CallsOf("place").back());
    AvGhostFollowAgent(ghost, 4);
    AvGhostSetBeamTarget(ghost, 5);
    source->m_flags |= AV_FLAG_RENDERED;
    Step(0.1f);
    EXPECT_TRUE(m_models.CallsOf("end").empty()) << "a target not yet shown: an ordinary follower";
    target->m_flags |= AV_FLAG_RENDERED;
    Step(0.1f);
    // Both ends sit at half the cylinder height, 40 / 2 = 20 above the ground, hence -20: end 1 on
    // the followed agent, end 2 on the target.
    EXPECT_EQ((std::vector<std::string>{ "end 1 0 0 -20", "end 2 0 30 -20" }), m_models.CallsOf("end"));
}

TEST_F(AvGhostTest, AnEndedGhostIsNoLongerDrawnAndItsRecordIsReused) {
    HGhost ghost = AvGhostCreate(L"fx.mdl", 7, INFINITY, {}, 0);
    AvGhostDestroyAfter(ghost, 0.0f);
    AvTriggerUpdate(0.1f);
    EXPECT_FALSE(AvGhostIsLive(ghost));
    TArray<HGrModel> list;
    EXPECT_FALSE(AvGhostUpdate(0.1f, &list)) << "an ended ghost is not drawn";
    // The new ghost gets the same handle as the ended one. A handle kept past its ghost's end can
    // therefore refer to a different, live ghost.
    EXPECT_EQ(ghost, AvGhostCreate(L"fx.mdl", 7, INFINITY, {}, 0)) << "taken from the free list";
}

}  // namespace
