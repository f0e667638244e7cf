// Character views: stats, pooled records, party members and filters.
#include "AvGroundFake.h"
#include "AvTestSupport.h"
#include "base/rtl/File.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvGhost.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

using namespace IAgentView;

namespace {

// A character view that records its triggers with the clock they fire at.
class RecordingChar : public CChar {
public:
    using CChar::CChar;
    // A fake model is no handle: the view must not close it.
    ~RecordingChar() override { m_model = nullptr; }
    // Attacker calls this before the view goes to the manager, so the view already has its
    // sequences when it is added.
    void UseModel(HModel model) { m_model = model; }
    // The trigger is noted before the base class handles it, so the list keeps firing order even
    // if the handling sets off further triggers. Idle variations are left out, as the tests do not
    // expect them at fixed times.
    void TriggerFired(const void* trigger) override {
        const CTrigger* t = (const CTrigger*)trigger;
        if (t->GetType() != CHAR_TRIGGER_IDLE_VARIATION)
            fired.push_back({ t->GetType(), (float)AvTriggerGetClock() });
        CChar::TriggerFired(trigger);
    }
    // Each entry is the trigger type and the absolute clock reading. Tests that look at offsets
    // subtract a reading taken just before their Run.
    std::vector<std::pair<uint32_t, float>> fired;
};

class AvCharTest : public CAvTest {
protected:
    // The fake character flags, allegiances and local player are globals, so they are emptied
    // before AvStartup. Otherwise views made in one test would see the values of the one before.
    void SetUp() override {
        CAvTest::SetUp();
        g_avTestCharFlags.clear();
        g_avTestAllegiance.clear();
        g_avTestLocalPlayer = 0;
        AvStartup();
    }
    // The views are shut down while the fakes of the base fixture still stand, and the base
    // fixture goes last.
    void TearDown() override {
        AvShutdown();
        g_avTestMapKind = AV_MAP_NONE;
        CAvTest::TearDown();
    }
    // The agent is created first and its view after it, then the view is looked up by id. Agents
    // stand 100 units apart along x, so id 3 is at (300, 100). A nonzero player number makes the
    // character a player.
    CChar* Char(uint32_t id, uint32_t allegiance = 1, uint32_t player = 0) {
        Create(id, 100.0f * id, 100.0f);
        AvTestCreateCharView(id, allegiance, player);
        return (CChar*)AvFindChar(id);
    }
};

// The floor of 0 holds for values that start at or above it: 1.0 - 1.5 gives 0. A value already
// below zero is not pulled up to 0. It ignores a further loss (-0.2 stays -0.2) but takes a gain
// (-0.2 + 0.1 = -0.1).
TEST_F(AvCharTest, StatAdditionIsClampedAndNeverDrivesAValueFurtherBelowZero) {
    struct Case {
        float value, delta, result;
    } cases[] = {
        { 0.5f, 0.25f, 0.75f }, { 0.9f, 0.5f, 1.0f }, { 1.0f, -1.5f, 0.0f },
        { 0.0f, -0.1f, 0.0f },  { -0.2f, -0.1f, -0.2f }, { -0.2f, 0.1f, -0.1f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.result, CharStatAdd(c.value, c.delta)) << c.value << " + " << c.delta;
}

// Points are kept, not fractions. From 100 to 200 at 0.5, the 50 points gain the 100 new ones, and
// 150 / 200 = 0.75. From 100 to 80 the 50 points lose 20, and 30 / 80 = 0.375. Rates keep their
// points per second: 0.2 * 100 / 200 = 0.1 and 0.2 * 100 / 80 = 0.25.
TEST_F(AvCharTest, ANewMaximumRescalesFractionsAndRates) {
    struct Case {
        uint32_t from, to;
        float    fraction, rate;
        float    newFraction, newRate;
    } cases[] = {
        { 0, 100, 0.5f, 0.2f, 0.5f, 0.2f },      // only the maximum is stored
        { 100, 200, 0.5f, 0.2f, 0.75f, 0.1f },   // grown: the new points are added
        { 100, 200, 1.0f, 0.2f, 1.0f, 0.1f },
        { 100, 80, 0.5f, 0.2f, 0.375f, 0.25f },  // shrunk: the lost points go
        { 100, 100, 0.5f, 0.2f, 0.5f, 0.2f },
    };
    for (const Case& c : cases) {
        CharStat stat;
        stat.maximum = c.from;
        // The current and the shown fraction start equal, so one expected value serves for both
        // after the rescaling.
        stat.current = stat.shown = c.fraction;
        stat.regeneration = stat.changeRate = c.rate;
        CharStatSetMaximum(&stat, c.to);
        EXPECT_FLOAT_EQ(c.newFraction, stat.current) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(c.newFraction, stat.shown);
        EXPECT_FLOAT_EQ(c.newRate, stat.regeneration);
        EXPECT_EQ(c.to, stat.maximum);
    }
    // With a maximum of 0 there are no points to take a fraction of, so the 0.2 is not rescaled
    // but replaced by a full 1.0.
    CharStat stat;
    stat.maximum = 100;
    stat.current = 0.2f;
    CharStatSetMaximum(&stat, 0);
    EXPECT_EQ(1.0f, stat.current) << "a maximum of 0 resets the group";
}

TEST_F(AvCharTest, PooledRecordsAreSparseAndOnlyWritesMakeThem) {
    CharStatInfo info;
    // Reading an id that has no record gives defaults: a full stat here and level 255 below. The
    // party test uses the same 255 to recognise a record that was reset.
    AvCharGetStat(0xFFFFFFF0, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_EQ(1.0f, info.fraction);
    EXPECT_EQ(255u, AvCharDataPeek(0xFFFFFFF0).level);
    EXPECT_FALSE(AvCharDataKnown(0xFFFFFFF0));
    EXPECT_EQ(0u, AvCharDataCount()) << "reading creates nothing";
    AvCharSetLevel(0xFFFFFFF0, 12);
    EXPECT_TRUE(AvCharDataKnown(0xFFFFFFF0));
    EXPECT_EQ(1u, AvCharDataCount()) << "an id near 2^32 costs one record";
    EXPECT_EQ(UI_MSG_AGENT_CHAR_DATA_CHANGED, m_broadcasts.sent.back().msgId);
    // The stat is written while the character is alive and the status changed afterwards, so the
    // two results below differ through the status alone: the fraction reads 0 while the stored
    // 0.25 stays as it was.
    AvCharSetStatCurrent(0xFFFFFFF0, AV_CHAR_STAT_HEALTH, 0.25f);
    AvCharDataGet(0xFFFFFFF0)->status = AV_CHAR_STATUS_DEAD;
    AvCharGetStat(0xFFFFFFF0, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_EQ(0.0f, info.fraction) << "the dead report nothing left";
    EXPECT_EQ(0.25f, info.current);
}

// Agent 3 has a player number and gets the party flag. Agent 4 has none, and its record goes back
// to defaults when its view is destroyed.
TEST_F(AvCharTest, APartyMembersRecordOutlivesItsViewAndOthersAreReset) {
    CChar* player = Char(3, 1, 9);
    CChar* monster = Char(4, 3);
    ASSERT_TRUE(player && monster);
    EXPECT_TRUE(player->GetViewFlags() & CHAR_VIEW_PARTY);
    EXPECT_EQ(20u, player->GetDataVisible().level) << "the level comes from the character client";
    // Both records get professions that differ from the default 0, so a kept record and a reset
    // one can be told apart after the views are gone.
    AvCharSetProfessions(3, 2, 5);
    AvCharSetProfessions(4, 1, 0);
    EXPECT_EQ(2u, player->GetDataVisible().primary);
    AvDestroyChar(3);
    AvDestroyChar(4);
    // Agent 5 was never created in this test. Destroying it must still send the removal message,
    // which is why the last broadcast carries id 5 and not 4.
    AvDestroyChar(5);
    // The view pointers are not used from here on, since their views are destroyed. The records
    // are read by id instead.
    EXPECT_EQ(2u, AvCharDataPeek(3).primary);
    EXPECT_EQ(0u, AvCharDataPeek(4).primary);
    EXPECT_EQ(255u, AvCharDataPeek(4).level);
    EXPECT_EQ(UI_MSG_AGENT_REMOVED, m_broadcasts.sent.back().msgId) << "also for an agent without a view";
    EXPECT_EQ(5u, m_broadcasts.sent.back().agentId);
}

// The mask has two kinds of bits. Low ones such as those in 0xDB let allegiances in, and high ones
// such as 0x2000 and 0x40000 take characters out again. So 0xDB passes the friendly view, and 0xDB
// | 0x40000 refuses it although its allegiance bit is still set.
TEST_F(AvCharTest, FilterMasksByAllegianceDeathAndKind) {
    CChar* friendly = Char(1, 1);
    CChar* hostile = Char(2, 3);
    CChar* player = Char(3, 3, 7);
    CChar* deadFoe = Char(4, 3);
    // The dead foe needs the view's dead flag as well as the record flag on the next line, because
    // the cases describe it as dead with record flag 8.
    deadFoe->SetViewFlag(CHAR_VIEW_DEAD, true);
    g_avTestCharFlags[4] = 0x8;
    CChar* hidden = Char(5, 1);
    g_avTestCharFlags[5] = 0x10000;
    struct Case {
        CChar*      view;
        uint32_t    mask;
        bool        passes;
        const char* why;
    } cases[] = {
        { friendly, 0xDB, true, "its allegiance bit" },
        { friendly, 0xDB | 0x40000, false, "living allegiance 1 excluded" },
        { hostile, 0xDB | 0x40000, true, "0x40000 spares allegiance 3" },
        { hostile, 0x01, false, "mask without the hostile bit" },
        { player, 0x100, true, "0x100 finds every player" },
        { friendly, 0x100, false, "but no one else" },
        { deadFoe, 0xDB, true, "dead with record flag 8" },
        { deadFoe, 0xDB | 0x2000, false, "0x2000 excludes dead allegiance 3" },
        { hidden, 0xFFFFFFFF, false, "record flag 0x10000 hides it" },
        { friendly, 0x400, false, "an item mask" },
    };
    // The second argument is optional: with nullptr the filter just answers yes or no.
    for (const Case& c : cases)
        EXPECT_EQ(c.passes, c.view->FilterTest(c.mask, nullptr) != 0) << c.why;
    // The priority starts at 0, so the 1.0 expected below can come only from the call, which has
    // the extra bit 0x4000000 in its mask.
    float priority = 0.0f;
    deadFoe->FilterTest(0xDB | 0x4000000, &priority);
    EXPECT_EQ(1.0f, priority);
}

// Colours are written as alpha, red, green, blue. The overlay takes the green of the ally's name
// and changes the alpha alone: 0xc0 for a query with 1 and 0x60 for a query with 0.
TEST_F(AvCharTest, NameColoursAndTheSelectionOverlay) {
    CChar* ally = Char(1, 1);
    CChar* foe = Char(2, 3);
    CChar* neutral = Char(3, 6);
    EXPECT_EQ(0xff00ff00u, ally->NameColor(false));
    EXPECT_EQ(0xffff0000u, foe->NameColor(false));
    EXPECT_EQ(0xffa0ff00u, neutral->NameColor(false));
    // Death outranks allegiance: the foe whose name was red a moment ago turns grey.
    foe->SetViewFlag(CHAR_VIEW_DEAD, true);
    EXPECT_EQ(0xffa0a0a0u, foe->NameColor(false));
    AvOverlayLook look;
    ally->SelectionOverlayQuery(1, &look);
    EXPECT_EQ(0xc000ff00u, look.color);
    ally->SelectionOverlayQuery(0, &look);
    EXPECT_EQ(0x6000ff00u, look.color);
}

TEST_F(AvCharTest, MovementAnimationByRowAndDirection) {
    CChar* view = Char(1, 1);
    // Facing along +x makes vx the forward speed and a positive vy a move to the left, so the
    // table can be read directly as forward and sideways.
    view->m_facing = { 1.0f, 0.0f };
    struct Case {
        float    vx, vy;
        uint32_t status;
        bool     combat;
        uint32_t animation;
    } cases[] = {
        { 100, 0, 0, false, 17 },    // walking forward
        { 200, 0, 0, false, 24 },    // running (150 or faster)
        { 200, 0, 0, true, 21 },
        { 200, 150, 0, false, 27 },  // forward-diagonal to the left
        { 200, -150, 0, false, 28 },
        { 0, 200, 0, false, 25 },    // sideways
        { 0, -200, 0, false, 26 },
        { -200, 0, 0, false, 18 },   // backward
        { -50, 0, 0, false, 18 },
        { -400, 0, 0x8, false, 18 },
        { -200, 90, 0, false, 19 },
        { -200, -90, 0, false, 20 },
        { 200, 0, 0x8, false, 29 },
        { 0, 0, 0, false, CHAR_ANIM_NONE },
    };
    for (const Case& c : cases) {
        // The smoothed velocity is set directly, so the choice does not depend on earlier frames.
        // Direction counts by angle: (-200, 90) is about 24 degrees off straight back and already
        // takes the diagonal 19 instead of 18. Velocity, status and combat flag are written anew
        // for each case, so nothing carries over.
        view->m_smoothVelocity = { c.vx, c.vy };
        view->DataVisible().status = c.status;
        view->SetViewFlag(CHAR_VIEW_COMBAT, c.combat);
        EXPECT_EQ(c.animation, view->MovementAnimation()) << c.vx << ", " << c.vy;
    }
    // Sprinting needs a player, hence the player number 4. At 320 forward the result is 30, while
    // the same speed backward still gives the ordinary 18.
    CChar* player = Char(2, 1, 4);
    player->m_facing = { 1.0f, 0.0f };
    player->m_smoothVelocity = { 320, 0 };
    EXPECT_EQ(30u, player->MovementAnimation()) << "players sprint at 315 and more";
    player->m_smoothVelocity = { -320, 0 };
    EXPECT_EQ(18u, player->MovementAnimation());
}

// The water surface lies at z = 100 everywhere. Larger z is deeper, so z = 110 is 10 units under
// water and z = 90 is above it.
const AvMapProcs s_lake = {
    [] { return 100.0f; },
    [](uint32_t, AvLight* light) { *light = {}; },
};

TEST_F(AvCharTest, TheFrameTracksTheWaterAndTheStatsAsShown) {
    AvSetMapProcs(&s_lake);
    CChar* view = Char(1, 1);
    HGhost wake = AvGhostCreate(L"wake.mdl", 0, INFINITY, {}, GHOST_FLAG_NO_PRELOAD | GHOST_FLAG_WATER_EFFECT);
    // Following agent 1 with the water effect flag is what makes this ghost count as that agent's
    // wake, so the lookup after the loop can tell whether it was ended.
    AvGhostFollowAgent(wake, 1);
    struct Case {
        float    z;
        uint32_t flags;
    } depths[] = { { 90, 0 }, { 110, CHAR_VIEW_UNDER_WATER }, { 130, CHAR_VIEW_UNDER_WATER | CHAR_VIEW_DEEP_WATER } };
    for (const Case& c : depths) {
        // The position is moved by hand, and the view works out its water flags in Update. The
        // depths tried are 10 units above the surface, 10 below and 30 below, the last of which
        // counts as deep too.
        view->m_position.z = c.z;
        view->Update(0.01f);
        EXPECT_EQ(c.flags, view->GetViewFlags() & (CHAR_VIEW_UNDER_WATER | CHAR_VIEW_DEEP_WATER)) << c.z;
    }
    view->m_position.z = 50;
    view->Update(0.01f);
    EXPECT_EQ(nullptr, AvGhostFindWaterEffect(1)) << "leaving the water ends the wake";

    // The view agent going in makes its splash and its wake, which stands
    // still with it.
    CChar* swimmer = Char(2, 1);
    // The view agent is set before the Update that takes it under water, because splash and wake
    // are made at the moment of entering.
    AvSetViewAgent(2);
    m_models.made.infos = { { 0, 1.0f, 1.0f } };
    // The count is taken after the first wake was created, so the check below sees just the models
    // made by this swimmer.
    size_t made = m_models.CallsOf("create").size();
    swimmer->m_position.z = 110;
    swimmer->Update(0.01f);
    EXPECT_EQ(made + 2, m_models.CallsOf("create").size()) << "a splash and a wake";
    ASSERT_NE(nullptr, AvGhostFindWaterEffect(2));
    EXPECT_EQ(1u, m_models.CallsOf("play 0xc45a93e0").size()) << "standing in the water";
    // Walking is started by hand although the swimmer has no velocity. The next Update finds it
    // standing, goes back to animation 2 and plays the wake's standing sequence a second time.
    swimmer->PlayNumber(17);
    swimmer->Update(0.01f);
    EXPECT_EQ(2u, m_models.CallsOf("play 0xc45a93e0").size()) << "stopping in it after a walk";
    EXPECT_EQ(2u, swimmer->GetBaseAnimation());
    AvSetViewAgent(0);

    // The view's visible copy and the pooled record hold separate stats with rates of their own.
    // View Update moves the copy: 1.0 - 0.5 * 0.5 s = 0.75. AvCharGlobalStep moves the record: 0.5
    // + 0.25 * 1 s = 0.75.
    view->DataVisible().stats[AV_CHAR_STAT_HEALTH].regeneration = -0.5f;
    AvCharDataGet(1)->stats[AV_CHAR_STAT_HEALTH].regeneration = 0.25f;
    AvCharDataGet(1)->stats[AV_CHAR_STAT_HEALTH].current = 0.5f;
    view->Update(0.5f);
    AvCharGlobalStep(1.0f);
    EXPECT_FLOAT_EQ(0.75f, view->GetDataVisible().stats[AV_CHAR_STAT_HEALTH].current) << "1.0 less 0.25";
    EXPECT_FLOAT_EQ(0.75f, AvCharDataPeek(1).stats[AV_CHAR_STAT_HEALTH].current) << "0.5 and a second at 0.25";
    // The negative rate is still in place, so without the dead flag another half second would take
    // the value to 0.5.
    view->SetViewFlag(CHAR_VIEW_DEAD, true);
    view->Update(0.5f);
    EXPECT_FLOAT_EQ(0.75f, view->GetDataVisible().stats[AV_CHAR_STAT_HEALTH].current) << "the dead do not change";
    // The map procs are global. They are taken out again so that later tests do not run under
    // water.
    AvSetMapProcs(nullptr);
}

class AvCharSeqTest : public AvCharTest {
protected:
    // The animation clock is fixed before the base SetUp, so AvStartup already runs with it.
    // TearDown goes the other way round and restores the clock after the shutdown.
    void SetUp() override {
        CharAnimSetClockForTest([] { return 1000u; });
        AvCharTest::SetUp();
    }
    void TearDown() override {
        AvCharTest::TearDown();
        CharAnimSetClockForTest(nullptr);
    }
    // A view whose model has one attack sequence of one second with its
    // contact at `contact`, and one idle sequence of `idleLength`.
    RecordingChar* Attacker(float contact, float idleLength = 2.0f, uint32_t id = 1) {
        CFakeModels::Model m;
        m.name = L"attacker";
        // Index 0 is the idle and index 1 the attack. The infos below follow the same order, and
        // tests that add sequences must extend both lists alike.
        m.sequenceIds = { CharAnimLetteredId(CHAR_ANIM_TABLE[2].seqA, 'u'),
                          CharAnimLetteredId(CHAR_ANIM_TABLE[41].seqA, 'u') };
        m.infos = { { m.sequenceIds[0], idleLength, 1.0f }, { m.sequenceIds[1], 1.0f, 1.0f } };
        m.triggers = { { 1, contact } };
        Create(id, 100, 100);
        // The view is allocated here and handed to the manager, so tests end it with
        // ManagerDestroyAgent and never delete it themselves.
        RecordingChar* view = new RecordingChar(id, 0, 1, 0);
        view->UseModel(m_models.Add(m));
        ManagerAddAgent(view);
        return view;
    }
    // Time moves in steps of 0.01 s, so a trigger may be recorded up to one step late. The
    // tolerance of 0.011 used by the tests is one such step plus rounding.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.01f)
            AvTriggerUpdate(0.01f);
    }
};

// With an interval of 2.0 each case releases at 1.0 s. A contact at 0.5 is too early, so wind-up
// 35 fills the first 0.5 s and the attack follows. A contact at 0.98 is stretched to 1.0 by
// playing at speed 0.98. The pending case gets 0.4 * 1.25 * 2.0 = 1.0.
TEST_F(AvCharSeqTest, AttackTriggersFallOnTheReleaseTime) {
    struct Case {
        float       contact;
        bool        pending;
        uint32_t    firstAnimation;
        float       release;
        const char* why;
    } cases[] = {
        { 0.5f, false, 35, 1.0f, "an early contact waits behind the wind-up" },
        { 0.98f, false, 41, 1.0f, "a contact near the release plays at once, slowed to fit" },
        { 1.0f, true, 41, 1.0f, "pending: release at 0.4 of 1.25 times the interval" },
    };
    uint32_t id = 0;
    for (const Case& c : cases) {
        RecordingChar* view = Attacker(c.contact, 2.0f, ++id);
        view->SetAttackSpeed(2.0f, 1.0f);
        view->Attack(41, c.pending);
        EXPECT_EQ(c.firstAnimation, view->GetBaseAnimation()) << c.why;
        // Attack does not advance the clock, so a reading taken after it is still the moment the
        // attack began.
        float start = (float)AvTriggerGetClock();
        Run(2.0f);
        // The first three times are the release less 0.1 s, the release less 0.05 s and the
        // release itself. A pending attack fires two more triggers after that.
        std::vector<std::pair<uint32_t, float>> expected = { { 18, 0.9f }, { 8, 0.95f }, { 6, 1.0f } };
        if (c.pending)
            expected.insert(expected.end(), { { 18, 1.70f }, { 7, 1.75f } });
        std::vector<std::pair<uint32_t, float>> got;
        for (const auto& f : view->fired)
            if (f.first != CHAR_TRIGGER_SEQUENCE_END && f.first != CHAR_TRIGGER_ATTACK_START &&
                f.first != CHAR_TRIGGER_FOOTSTEP)
                got.push_back({ f.first, f.second - start });
        // The sizes must match before the loop indexes both lists, so this check ends the test on
        // a mismatch.
        ASSERT_EQ(expected.size(), got.size()) << c.why;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(expected[i].first, got[i].first) << c.why;
            EXPECT_NEAR(expected[i].second, got[i].second, 0.011f) << c.why << " trigger " << i;
        }
        if (c.firstAnimation == 35) {
            bool started = false;
            for (const auto& f : view->fired)
                started |= f.first == CHAR_TRIGGER_ATTACK_START && fabsf(f.second - start - 0.5f) < 0.011f;
            EXPECT_TRUE(started) << "the attack starts at the release minus the contact";
        } else if (!c.pending) {
            EXPECT_NEAR(0.98f, view->GetAnimationSpeed(), 1e-5);
        }
        ManagerDestroyAgent(view);
    }
}

TEST_F(AvCharSeqTest, AFootstepPlaysTheGroundsSoundAndLaysAPrintAtTheFoot) {
    CFakeGround ground;
    ground.Install();
    CStepRecorder steps;
    std::vector<std::wstring>& played = steps.sounds;

    RecordingChar* view = Attacker(0.5f);
    CFakeModels::Model& m = m_models.models[view->GetModel()];
    m.sounds[AvSoundFootstepKey(1, 2, 1)] = { L"grass, right foot" };
    // The link point lies at (500, 700), far from the agent at (100, 100), so a print near x = 500
    // must have come from the foot and not from the agent's position.
    m.linkPoints = { { 500, 700, 0 } };
    // The trigger is armed with no delay, so the short Run is enough to fire it. Its last argument
    // 1 matches the last part of the sound key, the right foot.
    view->Arm(CHAR_TRIGGER_FOOTSTEP, 0.0f, 1);
    Run(0.05f);
    EXPECT_EQ(std::vector<std::wstring>{ L"grass, right foot" }, played) << "surface 4, profession 0 as 2";
    AvFootprintArea area;
    ASSERT_TRUE(AvFootprintGetArea(0, 0, &area));
    EXPECT_EQ(1u, area.prints);
    EXPECT_NEAR(500.0f, area.vertices[0].x, 20.0f) << "at the foot's link point";

    // In water the step splashes (deeper than 24 units: class 9), but not on
    // map 677.
    m.sounds[AvSoundFootstepKey(8, 2, 1)] = { L"shallow water" };
    m.sounds[AvSoundFootstepKey(9, 2, 1)] = { L"deep water" };
    // The water level is static because the procs are lambdas without captures, yet it has to
    // change from case to case.
    static float s_water;
    static const AvMapProcs lake = {
        [] { return s_water; },
        [](uint32_t, AvLight* light) { *light = AvLight{ 1.0f, 0xFFFFFFFF, 1.0f, 0.0f, 0xFFFFFFFF }; },
    };
    AvSetMapProcs(&lake);
    struct Case {
        float          water;
        uint32_t       mapId;
        const wchar_t* sound;
    } cases[] = { { -10.0f, 1, L"shallow water" }, { -30.0f, 1, L"deep water" }, { -10.0f, 677, L"grass, right foot" } };
    for (const Case& c : cases) {
        // The level is set relative to the view's own z. As larger z is deeper, -10 puts the
        // surface 10 units above the feet and -30 puts it 30 above, past the limit of 24.
        s_water = c.water + view->GetPosition().z;
        ground.mapId = c.mapId;
        // The view takes in the new water level in Update, so this must come before the step. The
        // sounds are cleared afterwards so that just this step is compared.
        view->Update(0.016f);
        played.clear();
        view->Arm(CHAR_TRIGGER_FOOTSTEP, 0.0f, 1);
        Run(0.02f);
        EXPECT_EQ(std::vector<std::wstring>{ c.sound }, played) << c.water << " " << c.mapId;
    }
    AvSetMapProcs(nullptr);

    ManagerDestroyAgent(view);
    ground.Uninstall();
}

TEST_F(AvCharSeqTest, SpeedLimitAndZeroAttackSpeedsAreHandledWithoutAsserting) {
    // Squeezing the 51 s idle into 1 s would need speed 51, and over the limit the sequence plays
    // at 1.0. The one-second attack sequence in 1/50 s needs exactly 50 and is accepted.
    RecordingChar* view = Attacker(0.5f, 51.0f);
    view->StartSequence(0, 0, 1.0f);
    EXPECT_EQ(1.0f, view->GetAnimationSpeed()) << "51 times is over the limit";
    view->StartSequence(0, 1, 1.0f / 50.0f);
    EXPECT_FLOAT_EQ(50.0f, view->GetAnimationSpeed()) << "50 is kept";
    view->SetAttackSpeed(2.0f, 1.0f);
    // A zero in either argument is ignored, so the interval 2.0 from the first call stays and the
    // release still falls at 1.0 s.
    view->SetAttackSpeed(0.0f, 1.0f);
    view->SetAttackSpeed(2.0f, 0.0f);
    view->Attack(41, false);
    Run(1.1f);
    bool released = false;
    // The clock reading is compared without a start value, which holds because nothing in this
    // test advances the clock before Run.
    for (const auto& f : view->fired)
        released |= f.first == CHAR_TRIGGER_RELEASE && fabsf(f.second - 1.0f) < 0.02f;
    EXPECT_TRUE(released) << "the last good attack speed stays";
}

TEST_F(AvCharSeqTest, TheIdleLoopsAndTheCombatIdleChoosesOnlyInCombat) {
    RecordingChar* view = Attacker(0.5f, 2.0f);
    view->PlayNumber(2);
    // This test never calls Update, so the pending sequence is applied by hand before the clock
    // runs. The 2.05 s then just pass the idle's length of 2.0 s.
    view->ApplyPendingSequence();
    Run(2.05f);
    EXPECT_EQ(2u, view->GetBaseAnimation());
    bool ended = false;
    for (const auto& f : view->fired)
        ended |= f.first == CHAR_TRIGGER_SEQUENCE_END;
    EXPECT_TRUE(ended) << "the sequence end comes after its length";
    for (int i = 0; i < 20; ++i) {
        view->SequenceEnded(3);
        EXPECT_EQ(2u, view->GetBaseAnimation()) << "out of combat: the default idle";
    }
    view->SetCombatStance(true);
    std::set<uint32_t> seen;
    // Each sequence end in combat picks one idle anew. Many repeats are needed for both 3 and 7 to
    // turn up, and the set also shows that nothing else is picked.
    for (int i = 0; i < 40; ++i) {
        view->SequenceEnded(3);
        seen.insert(view->GetBaseAnimation());
    }
    EXPECT_EQ((std::set<uint32_t>{ 3, 7 }), seen);
}

// The skills of the skill tests: an instant one, self-cast ones of 1.0 and
// 1.4 s, a two-stage one, an attack skill of the attack interval with a
// cast effect, and a spell (type 27).
std::map<uint32_t, AvSkillInfo> s_skillTable;
// Copies of the warm-up messages, filled by the broadcast hook in SetUp. Tests clear the list
// before the call whose message they want to count.
std::vector<AvSkillWarmupMsg>   s_warmups;
const AvSkillProcs s_testSkills = {
    [](uint32_t skill, AvSkillInfo* info) {
        // The lookup uses find, so asking for an unknown skill adds no empty entry. The false it
        // returns is what makes skill 99 unknown in the skill attack test.
        auto found = s_skillTable.find(skill);
        if (found == s_skillTable.end())
            return false;
        *info = found->second;
        return true;
    },
    [] { return false; },
};

class AvCharSkillTest : public AvCharSeqTest {
protected:
    void SetUp() override {
        AvCharSeqTest::SetUp();
        s_skillTable.clear();
        s_warmups.clear();
        AvSetSkillProcs(&s_testSkills);
        AvSetBroadcastForTest([](uint32_t msgId, const void* record) {
            if (msgId == UI_MSG_SKILL_WARMING_UP)
                s_warmups.push_back(*(const AvSkillWarmupMsg*)record);
        });
    }
    void TearDown() override {
        AvSetSkillProcs(nullptr);
        AvSetBroadcastForTest(nullptr);
        AvCharSeqTest::TearDown();
    }
    // A caster whose model has the one-second self-cast activation (50).
    RecordingChar* Caster(uint32_t id) {
        RecordingChar* view = Attacker(0.5f, 2.0f, id);
        CFakeModels::Model& m = m_models.models.at(view->GetModel());
        m.name = L"caster";
        // The sequence goes to the end of both lists, so the idle and attack keep indexes 0 and 1
        // and the attack's contact still belongs to the right one.
        m.sequenceIds.push_back(CharAnimLetteredId(CHAR_ANIM_TABLE[50].seqA, 'u'));
        m.infos.push_back({ m.sequenceIds.back(), 1.0f, 1.0f });
        return view;
    }
    static AvSkillInfo Skill(float activation, uint32_t type = 0, uint32_t flags = 0) {
        AvSkillInfo info = {};
        info.activation = activation;
        info.type = type;
        info.flags = flags;
        return info;
    }
    // The fired triggers of a type as times after start.
    static std::vector<float> Fired(const RecordingChar* view, uint32_t type, float start) {
        std::vector<float> times;
        for (const auto& f : view->fired)
            if (f.first == type)
                times.push_back(f.second - start);
        return times;
    }
};

TEST_F(AvCharSkillTest, AnActivationPicksItsAnimationWindUpAndRelease) {
    s_skillTable[1] = Skill(0.05f);
    s_skillTable[2] = Skill(1.0f);
    s_skillTable[3] = Skill(1.4f);
    // Skills 4 and 5 share the 2.0 s and the flag 0x100 and differ in type alone, which decides
    // between 38 and 39 as the first stage. The one-second sequence comes second and so starts at
    // 2.0 - 1.0 = 1.0 s.
    s_skillTable[4] = Skill(2.0f, 22, 0x100);
    s_skillTable[5] = Skill(2.0f, 5, 0x100);
    s_skillTable[6] = Skill(0.5f);
    struct Case {
        uint32_t    skill;
        bool        other;
        float       override;
        uint32_t    first;   // base animation at once (63: unchanged idle)
        float       start;   // the type-5 start of the animation, < 0: none
        float       release;
        const char* why;
    } cases[] = {
        { 1, false, -1, 2, -1, 0.05f, "under 0.1 s: no animation, released at its time" },
        { 2, false, -1, 50, -1, 1.0f, "the animation fits the activation" },
        { 3, false, -1, 36, 0.4f, 1.4f, "0.4 s longer than the animation: the wind-up first" },
        { 2, true, -1, 51, -1, 1.0f, "on another target: 51, through its fallback the one-second sequence" },
        { 4, false, -1, 38, 1.0f, 2.0f, "two-stage of type 22: 46 (the one-second sequence) behind 38" },
        { 5, false, -1, 39, 1.0f, 2.0f, "two-stage of another type: 47 behind 39" },
        { 6, false, 0.05f, 2, -1, 0.05f, "the override replaces the activation time once" },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        RecordingChar* view = Caster(++id);
        // Starting from idle 2 gives the cases without an animation a known value to stay at.
        view->PlayNumber(2);
        // A negative value in the table means no override. It has to be set before the activation
        // that uses it up: skill 6 then releases at 0.05 s instead of 0.5 s.
        if (c.override >= 0.0f)
            view->SetActivationOverride(c.override);
        s_warmups.clear();
        // The caster's own id as target makes it a self-cast. The ids run from 11 upward and stay
        // well below 99, so 99 is another target in each case.
        view->SkillActivation(c.skill, c.other ? 99 : id);
        EXPECT_EQ(c.first, view->GetBaseAnimation()) << c.why;
        EXPECT_EQ(c.skill, view->GetCurrentSkill()) << c.why;
        float start = (float)AvTriggerGetClock();
        // 2.2 s covers the longest activation of 2.0 s, so a missing or doubled release would show
        // in the counts.
        Run(2.2f);
        std::vector<float> starts = Fired(view, CHAR_TRIGGER_ACTIVATION, start);
        std::vector<float> releases = Fired(view, CHAR_TRIGGER_RELEASE, start);
        ASSERT_EQ(c.start < 0 ? 0u : 1u, starts.size()) << c.why;
        if (c.start >= 0) {
            EXPECT_NEAR(c.start, starts[0], 0.011f) << c.why;
        }
        ASSERT_EQ(1u, releases.size()) << c.why;
        EXPECT_NEAR(c.release, releases[0], 0.011f) << c.why;
        ASSERT_EQ(1u, s_warmups.size()) << c.why;
        EXPECT_EQ(id, s_warmups[0].agentId);
        EXPECT_FLOAT_EQ(c.release, s_warmups[0].release) << c.why;
        EXPECT_FLOAT_EQ(c.release, s_warmups[0].duration) << c.why;
        ManagerDestroyAgent(view);
    }
}

TEST_F(AvCharSkillTest, ASkillAttackTimesAsAnAttackPlaysAs45AndWarmsUp) {
    s_skillTable[7] = Skill(0.0f, 27);
    s_skillTable[7].resultFlags = 3;
    static wchar_t cast[8];
    EmbedArchiveFileId(123456, 0, cast);
    s_skillTable[7].castEffect = cast;
    m_models.made.infos = { { 0, 1.0f, 1.0f } };
    g_avTestCharFlags[21] = 0x20;  // a hero
    // The effect's file is reported as not ready, so its ghost has to stay in the pending list,
    // where the count below can see it.
    m_models.notReady = { cast };
    // The target needs a view of its own before the attack, since the skill attack also changes
    // the target's stance.
    RecordingChar* target = Attacker(0.5f, 2.0f, 22);
    RecordingChar* view = Attacker(0.98f, 2.0f, 21);
    view->SetAttackSpeed(2.0f, 1.0f);
    uint32_t ghosts = AvPendingGhostCount();
    view->SkillAttack(7, 22, false);
    EXPECT_EQ(45u, view->GetBaseAnimation()) << "the attack's sequence plays as the skill attack";
    EXPECT_EQ(3u, view->GetAttackResult());
    EXPECT_TRUE(target->GetViewFlags() & CHAR_VIEW_COMBAT) << "the target enters combat stance";
    EXPECT_EQ(ghosts + 1, AvPendingGhostCount()) << "the cast effect waits for its file";
    ASSERT_EQ(1u, s_warmups.size());
    EXPECT_FLOAT_EQ(1.0f, s_warmups[0].release);
    EXPECT_FLOAT_EQ(2.0f, s_warmups[0].duration) << "activation 0: the attack interval";
    float start = (float)AvTriggerGetClock();
    Run(1.1f);
    std::vector<float> releases = Fired(view, CHAR_TRIGGER_RELEASE, start);
    ASSERT_EQ(1u, releases.size());
    EXPECT_NEAR(1.0f, releases[0], 0.011f);

    s_warmups.clear();
    // The lookup fails for skill 99, and the attack goes on with plain pending timing: 2.0 * 1.25
    // = 2.5, of which 0.4 is 1.0 s.
    view->SkillAttack(99, 22, true);
    ASSERT_EQ(1u, s_warmups.size()) << "an unknown skill attacks plainly";
    EXPECT_FLOAT_EQ(2.5f * 0.4f, s_warmups[0].release);
    ManagerDestroyAgent(view);
    ManagerDestroyAgent(target);
}

TEST_F(AvCharSeqTest, ScriptedSequencesAndTheHeldPose) {
    RecordingChar* view = Attacker(0.5f);
    CFakeModels::Model& m = m_models.models.at(view->GetModel());
    // Pose numbers count from 1, so entry 1 of the table belongs to pose 2, which is set further
    // down.
    const uint32_t scripted = 0x7000, pose = CHAR_POSE_SEQUENCES[1];
    // Both lists are extended at the front in the same order, so ids and infos still match. The
    // scripted sequence thereby gets index 0, which is checked below.
    m.sequenceIds.insert(m.sequenceIds.begin(), { scripted, pose });
    m.infos.insert(m.infos.begin(), { { scripted, 3.0f, 1.0f }, { pose, 4.0f, 1.0f } });

    EXPECT_FALSE(view->PlayScripted(0x7001, false)) << "a sequence the model lacks";
    EXPECT_TRUE(view->PlayScripted(scripted, false));
    EXPECT_EQ(59u, view->GetBaseAnimation());
    view->LeaveScripted();
    EXPECT_EQ(59u, view->GetBaseAnimation()) << "only 60 is left through the interface";
    // The second argument decides the animation number: false plays the sequence as 59, which
    // LeaveScripted leaves alone, and true plays it as 60, from which LeaveScripted returns to
    // idle 2.
    EXPECT_TRUE(view->PlayScripted(scripted, true));
    EXPECT_EQ(60u, view->GetBaseAnimation());
    EXPECT_EQ(0, view->GetSequenceIndex());
    view->LeaveScripted();
    EXPECT_EQ(2u, view->GetBaseAnimation());
    view->PlayNumber(62);
    EXPECT_FALSE(view->PlayScripted(scripted, true)) << "the death is not interrupted";

    view->DataVisible().pose = 2;
    view->StartPose();
    EXPECT_TRUE(view->GetViewFlags() & CHAR_VIEW_POSE_HELD);
    EXPECT_EQ(16u, view->GetBaseAnimation());
    EXPECT_EQ(pose, view->GetSequenceHash());
    EXPECT_FLOAT_EQ(4.0f, view->GetSequenceDuration());
    // Pose 3 belongs to a sequence the model was not given. Animation 16 still plays, but with
    // another sequence than the pose's own.
    view->DataVisible().pose = 3;
    view->StartPose();
    EXPECT_EQ(16u, view->GetBaseAnimation());
    EXPECT_NE(pose, view->GetSequenceHash()) << "a pose the model lacks: animation 16 as usual";
    // This setter writes the pose to the view's visible copy and to the pooled record, so both are
    // checked.
    AvCharSetPose(1, 4);
    EXPECT_EQ(4u, view->GetDataVisible().pose);
    EXPECT_EQ(4u, AvCharDataPeek(1).pose);
    // Idle 2 replaces the pose animation, so the 16 expected below shows that setting the pose
    // started it again without a call to StartPose.
    view->PlayNumber(2);
    AvSetCharPose(1, 2);
    EXPECT_EQ(16u, view->GetBaseAnimation());
    EXPECT_EQ(pose, view->GetSequenceHash()) << "a held pose takes the new index at once";
    ManagerDestroyAgent(view);
}

// The death's end drops what the dead still had queued; the effects bound to
// it stay queued, so nothing reported is lost.
TEST_F(AvCharSeqTest, TheDeathsEndEmptiesTheActionQueue) {
    RecordingChar* view = Attacker(0.5f);
    // Two actions with an effect between them: ActionStep takes up the first and blocks on its
    // hit, so the second action is still queued when the character dies.
    AvCharAction0(1);
    AvCharEffect4(1, 5);
    AvCharAction2(1);
    view->ActionStep();
    ASSERT_TRUE(view->IsQueueBlocked()) << "the first waits for its hit";
    ASSERT_NE(nullptr, view->GetActionQueue().Head());
    view->PlayNumber(62);
    // The end of the death is reported by hand instead of running the clock. It must both empty
    // the action queue and lift the block, while the effect queue is left as it is.
    view->SequenceEnded(62);
    EXPECT_EQ(nullptr, view->GetActionQueue().Head());
    EXPECT_FALSE(view->IsQueueBlocked());
    EXPECT_NE(nullptr, view->GetEffectQueue().Head()) << "the effect stays";
    ManagerDestroyAgent(view);
}

}  // namespace
