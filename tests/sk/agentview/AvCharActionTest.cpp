// Character actions and effects on real character views: scripted action
// streams against the trigger clock (the views have no model, so an attack
// of 1 s arms its swing triggers at the model-less defaults: the hit with
// damage at 0.45 s and the release at 0.5 s).
#include "AvGroundFake.h"
#include "AvTestSupport.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvCharRender.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvSelect.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvTrigger.h"
#include "sk/ui/msg/UiMsg.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace IAgentView;

namespace {

// Char places an agent at x = 100 * id, so these three stand in a row at 100, 200 and 300 with the
// same y.
constexpr uint32_t A = 1, V = 2, B = 3;

// The log lines written while it is open.
class CLogLines {
public:
    // Open the object just before the step whose lines matter. The queue belongs to it and closes
    // with it.
    CLogLines() : m_queue(LogQueueOpen(0)) {}
    ~CLogLines() { LogQueueClose(m_queue); }
    // Moves waiting lines into m_lines first and then searches everything read so far. Several
    // texts can therefore be asked for in whatever order, although reading a line takes it out of
    // the queue.
    bool Has(const wchar_t* text) {
        uint32_t severity;
        while (const wchar_t* line = LogQueueRead(m_queue, &severity))
            m_lines.push_back(line);
        for (const std::wstring& l : m_lines)
            if (l.find(text) != std::wstring::npos)
                return true;
        return false;
    }

private:
    LogQueue*                 m_queue;
    std::vector<std::wstring> m_lines;
};

int s_deferredRuns = 0;
// A plain function, because the deferred call takes a pointer without data. The counter tells how
// often and when it ran.
void Deferred() {
    ++s_deferredRuns;
}

// Runs real character views on the trigger clock. AvUpdate moves clock and views together;
// AvTriggerUpdate moves the clock alone, and ActionStep and EffectStep run one view at a standing
// clock. The tests build late or blocked queues from these pieces.
class AvCharActionTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        g_avTestCharFlags.clear();
        g_avTestAllegiance.clear();
        g_avTestLocalPlayer = 0;
        s_deferredRuns = 0;
        AvStartup();
    }
    void TearDown() override {
        AvShutdown();
        CharAnimSetClockForTest(nullptr);
        g_avTestMapKind = AV_MAP_NONE;
        CAvTest::TearDown();
    }
    // Makes a view with full health of 100 and an attack of one second, the speed the swing times
    // in these tests are based on. The closing EffectStep works off what the setup queued, so a
    // test starts with an empty effect queue.
    CChar* Char(uint32_t id, uint32_t allegiance = 1) {
        Create(id, 100.0f * id, 100.0f);
        g_avTestAllegiance[id] = allegiance;
        AvCreateChar(id, 0);
        CChar* view = (CChar*)AvFindChar(id);
        view->SetAttackSpeed(1.0f, 1.0f);
        AvSetCharStatMax(id, AV_CHAR_STAT_HEALTH, 100);
        view->EffectStep();
        return view;
    }
    // The value the view shows, which may lag behind the pooled record that AvCharDataPeek
    // returns.
    float Health(CChar* view) { return CharStatValue(view->GetDataVisible().stats[AV_CHAR_STAT_HEALTH]); }
    // Frames of 50 ms until the predicate holds; the clock then.
    template <class P>
    float RunUntil(P done, float limit = 10.0f) {
        // The limit is a reading of the clock and not a duration. Reaching it ends the loop
        // without an error, so callers still have to check their condition. A condition that
        // already holds runs no frame.
        while (!done() && AvTriggerGetClock() < limit)
            AvUpdate(0.05f);
        return (float)AvTriggerGetClock();
    }
    // The attacker swings at the victim and the blow takes amount.
    void Blow(uint32_t attacker, uint32_t victim, float amount) {
        // The order matters: an effect binds to the newest fitting action of its sender, so the
        // health change has to come after the swing it belongs to. Damage is a negative fraction
        // of the full bar, -0.3 taking 1.0 to 0.7.
        AvCharAction3(attacker, victim, 0);
        AvCharAction0(attacker);
        AvCharChangeHealth(victim, attacker, amount, 0, 0);
    }
    uint32_t Count(const TList<ActionChar>& list) {
        uint32_t n = 0;
        for (ActionChar* a = list.Head(); a; a = list.Next(a))
            ++n;
        return n;
    }
};

TEST_F(AvCharActionTest, DamageLandsWithTheBlowNotWithTheMessage) {
    Char(A);
    CChar* victim = Char(V, 3);
    Blow(A, V, -0.3f);
    EXPECT_FLOAT_EQ(0.7f, AvCharDataPeek(V).stats[AV_CHAR_STAT_HEALTH].current) << "the record changes at once";
    AvUpdate(0.05f);
    EXPECT_FLOAT_EQ(1.0f, Health(victim)) << "the view waits for the swing";
    float landed = RunUntil([&] { return Health(victim) < 1.0f; });
    // The swing starts in the first frame at 0.05 s and releases 0.5 s later, at 0.55. The
    // tolerance is one frame of 50 ms.
    EXPECT_NEAR(0.55f, landed, 0.051f) << "the release 0.5 s after the swing began";
    EXPECT_NEAR(0.7f, Health(victim), 1e-5f);
    EXPECT_FALSE(AvCharIsCongested());
    EXPECT_EQ(0u, AvCharActionSequenceCount());
}

TEST_F(AvCharActionTest, ABlowBetweenTheOwnSideAndAnotherResetsTheCombatClock) {
    const struct {
        bool attackerParty, victimParty, resets;
    } cases[] = {{true, false, true}, {false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        // A restart per case gives fresh views for the same ids and a combat clock back at 30,
        // without which an earlier blow could pass for this one.
        AvShutdown();
        AvStartup();
        CChar* attacker = Char(A);
        CChar* victim   = Char(V, 3);
        attacker->SetPartyFlag(c.attackerParty);
        victim->SetPartyFlag(c.victimParty);
        ASSERT_EQ(30.0, AvMusicGetCombatClock()) << "no combat before the first blow";
        Blow(A, V, -0.3f);
        RunUntil([&] { return Health(victim) < 1.0f; });
        // The clock is reset when exactly one of the two has the party flag. Fights within the
        // party, or between two strangers, leave it alone.
        EXPECT_EQ(c.resets, AvMusicGetCombatClock() < 1.0) << c.attackerParty << " " << c.victimParty;
    }
}

TEST_F(AvCharActionTest, TheWaitingActionBlocksItsQueueUntilItsTriggerFires) {
    CChar* attacker = Char(A);
    Char(V, 3);
    Blow(A, V, -0.1f);
    AvCharAction2(A);
    AvUpdate(0.05f);
    EXPECT_TRUE(attacker->IsQueueBlocked());
    // The swing's waiting action has moved to the sideline, where it holds the queue until its
    // trigger fires. The stop is therefore the one entry left in the action queue.
    EXPECT_EQ(1u, Count(attacker->GetActionQueue())) << "the stop waits behind the swing";
    EXPECT_EQ(1u, Count(attacker->GetSidelineQueue()));
    RunUntil([&] { return !attacker->GetActionQueue().Head(); });
    EXPECT_FALSE(attacker->IsQueueBlocked());
    EXPECT_FALSE(attacker->GetSidelineQueue().Head());
}

TEST_F(AvCharActionTest, AnOldHeadIsCaughtUpByFiringTheTriggersEarly) {
    CChar* attacker = Char(A);
    CChar* victim = Char(V, 3);
    Blow(A, V, -0.2f);
    Blow(A, V, -0.2f);
    Blow(A, V, -0.2f);
    // The view has not run for 3 s (the clock moved without it).
    AvTriggerUpdate(3.0f);
    // The attacker goes first, since its step fires the overdue triggers that release the victim's
    // effects. Two blows of 0.2 bring the bar to 0.6; the third swing starts now and takes it to
    // 0.4 later.
    attacker->ActionStep();
    victim->EffectStep();
    EXPECT_NEAR(0.6f, Health(victim), 1e-5f) << "two blows shown at once, the third waits for its swing";
    EXPECT_FALSE(attacker->GetActionQueue().Head());
    EXPECT_EQ(1u, Count(attacker->GetSidelineQueue()));
    RunUntil([&] { return Health(victim) < 0.5f; }, 5.0f);
    EXPECT_NEAR(0.4f, Health(victim), 1e-5f);
}

TEST_F(AvCharActionTest, ABlockedHeadGivesUpAfterSixSecondsWithALine) {
    CChar* attacker = Char(A);
    Char(V, 3);
    Blow(A, V, -0.1f);
    AvCharAction2(A);
    // Stepping the view directly starts the swing while the clock stays at 0, so the waiting time
    // below can be counted from there.
    attacker->ActionStep();
    ASSERT_TRUE(attacker->IsQueueBlocked());
    // The swing's triggers are lost: nothing will unblock the queue.
    while (CTrigger* t = attacker->GetTriggerList().Head())
        AvTriggerCancel(t);
    // At 5 s the head keeps waiting. Another 1.5 s bring it to 6.5 s, past the limit of six.
    AvTriggerUpdate(5.0f);
    attacker->ActionStep();
    EXPECT_TRUE(attacker->IsQueueBlocked()) << "5 s: still waiting";
    CLogLines log;
    AvTriggerUpdate(1.5f);
    attacker->ActionStep();
    EXPECT_TRUE(log.Has(L"ActionChar queue congestion"));
    EXPECT_FALSE(attacker->GetActionQueue().Head()) << "the stop ran";
}

TEST_F(AvCharActionTest, AnOldSequenceHeadLateInTheMapFlushesEveryCharacter) {
    CChar* attacker = Char(A);
    CChar* victim = Char(V, 3);
    // Moves the clock on before anything is queued, because this flush applies late in a map.
    AvTriggerUpdate(40.0f);
    Blow(A, V, -0.3f);
    AvCharAction2(A);
    attacker->ActionStep();
    while (CTrigger* t = attacker->GetTriggerList().Head())
        AvTriggerCancel(t);
    // The wait is 5.5 s, still under the six seconds after which a single blocked queue gives up.
    // What ends it here is the congestion of the shared sequence.
    AvTriggerUpdate(5.5f);
    EXPECT_TRUE(AvCharIsCongested());
    CLogLines log;
    AvUpdate(0.05f);
    EXPECT_TRUE(log.Has(L"Sequence queue congestion"));
    EXPECT_FALSE(AvCharIsCongested());
    EXPECT_FALSE(attacker->GetActionQueue().Head());
    EXPECT_FALSE(attacker->GetSidelineQueue().Head());
    EXPECT_NEAR(0.7f, Health(victim), 1e-5f) << "the flushed blow's damage is shown";
}

TEST_F(AvCharActionTest, DeferredCallsRunOnceEverythingBeforeThemIsGone) {
    CChar* attacker = Char(A);
    Char(V, 3);
    AvRunAfterActions(Deferred);
    EXPECT_EQ(1, s_deferredRuns) << "nothing queued: at once";

    Blow(A, V, -0.1f);
    // The call takes its place behind the blow in the shared sequence. One frame starts the swing
    // but does not release it, so the counter has to stay at 1.
    AvRunAfterActions(Deferred);
    AvUpdate(0.05f);
    EXPECT_EQ(1, s_deferredRuns) << "the swing's hit still waits in the sequence";
    RunUntil([&] { return s_deferredRuns == 2; });
    EXPECT_EQ(2, s_deferredRuns);
    EXPECT_FALSE(attacker->GetSidelineQueue().Head());

    // A projectile wait leaves the sequence at once.
    AvCharAction12(A, 77, 0);
    AvRunAfterActions(Deferred);
    AvUpdate(0.05f);
    EXPECT_EQ(3, s_deferredRuns);
    // The projectile wait is still on the sideline although the deferred call has run. Waiting
    // there and holding up the sequence are separate things.
    EXPECT_EQ(1u, Count(attacker->GetSidelineQueue()));
}

TEST_F(AvCharActionTest, EffectsBindToTheNewestActionOfTheBindingCode) {
    CChar* attacker = Char(A);
    CChar* victim = Char(V, 3);
    AvCharAction3(A, V, 0);
    AvCharAction0(A);
    AvCharChangeHealth(V, A, -0.5f, 0, 0);
    AvChangeCharStatus(V, AV_CHAR_STATUS_DEAD);
    AvCharAction5(A, 0x1234, 0, 0);  // an emote ends the binding
    AvCharEffect13(V, 0, 5);
    const TList<EffectChar>& effects = victim->GetEffectQueue();
    ASSERT_TRUE(effects.Head());
    // The effects stand in the order they were posted: health change, death, then the number.
    EffectChar* health = effects.Head();
    EffectChar* death = effects.Next(health);
    EffectChar* number = effects.Next(death);
    // The second queued action, from AvCharAction0, follows the one from AvCharAction3. Health and
    // death both point at it, while the number posted after the emote has no action and need not
    // wait.
    ActionChar* wait = attacker->GetActionQueue().Next(attacker->GetActionQueue().Head());
    EXPECT_EQ(wait, health->action);
    EXPECT_EQ(wait, death->action);
    EXPECT_EQ(nullptr, number->action);
    // The death mark arrives with the release of the swing it was bound to, not when the status
    // changed.
    RunUntil([&] { return (victim->GetViewFlags() & CHAR_VIEW_DEAD) != 0; });
    EXPECT_TRUE(victim->GetViewFlags() & CHAR_VIEW_DEAD);
    AvUpdate(0.05f);
    EXPECT_EQ(62u, victim->GetBaseAnimation()) << "death plays on the next step";
    EXPECT_FLOAT_EQ(0.0f, Health(victim));
}

TEST_F(AvCharActionTest, TheHitWithDamageMarksTheHealthChangeBeforeADeathLethal) {
    CChar* attacker = Char(A);
    CChar* victim = Char(V, 3);
    Blow(A, V, -1.0f);
    AvChangeCharStatus(V, AV_CHAR_STATUS_DEAD);
    // Keeps the queued effect itself, so its flags can be read after the hit and before the effect
    // is applied.
    EffectChar* health = victim->GetEffectQueue().Head();
    attacker->ActionStep();
    // Fire the swing's triggers up to the hit with damage, not the release.
    for (CTrigger* t = attacker->GetTriggerList().Head(); t;) {
        CTrigger* next = attacker->GetTriggerList().Next(t);
        // Fires this one trigger by hand. The release trigger stays armed, so the health change is
        // still queued and can be examined.
        if (t->GetType() == CHAR_TRIGGER_PRE_RELEASE) {
            AvTriggerFire(t);
            break;
        }
        t = next;
    }
    ASSERT_EQ(health, victim->GetEffectQueue().Head());
    // The hit looks ahead: it finds the death queued behind this change and marks the change as
    // lethal, and records that the victim's reaction has been shown.
    EXPECT_TRUE(health->p[4] & CHAR_DAMAGE_LETHAL);
    EXPECT_TRUE(health->p[4] & CHAR_DAMAGE_REACTION_SHOWN);
}

TEST_F(AvCharActionTest, AnEffectForAViewDestroyedMeanwhileIsDropped) {
    CChar* attacker = Char(A);
    Char(V, 3);
    Blow(A, V, -0.3f);
    AvUpdate(0.05f);
    // The swing has started and its effect is bound, but the release is still to come. The
    // attacker has to finish without the victim's view and leave nothing in the sequence.
    AvDestroyChar(V);
    RunUntil([&] { return !attacker->GetSidelineQueue().Head(); });
    EXPECT_FALSE(attacker->GetSidelineQueue().Head());
    EXPECT_EQ(0u, AvCharActionSequenceCount());
}

TEST_F(AvCharActionTest, ABurstBeyondAFramesBoundWaitsForTheNextFrameAndAFlushEmptiesEverything) {
    CChar* attacker = Char(A);
    Char(V, 3);
    for (int i = 0; i < 600; ++i)
        AvCharAction2(A);
    CLogLines log;
    attacker->ActionStep();
    // One step handles 500 of the 600 actions. The bound keeps a flood of messages from stalling a
    // frame, and the second step works off the other 100.
    EXPECT_EQ(100u, Count(attacker->GetActionQueue()));
    EXPECT_TRUE(log.Has(L"the rest wait"));
    attacker->ActionStep();
    EXPECT_FALSE(attacker->GetActionQueue().Head());

    for (int i = 0; i < 5; ++i)
        Blow(A, V, -0.1f);
    attacker->ActionStep();
    // The flush empties queue, sideline and triggers and takes the actions out of the shared
    // sequence, where they would otherwise hold up the other characters.
    attacker->ReleaseHook();
    EXPECT_FALSE(attacker->GetActionQueue().Head());
    EXPECT_FALSE(attacker->GetSidelineQueue().Head());
    EXPECT_FALSE(attacker->GetTriggerList().Head());
    EXPECT_EQ(0u, AvCharActionSequenceCount());
}

TEST_F(AvCharActionTest, ServerValuesOutsideTheirRangeAreRefused) {
    Char(V, 3);
    CLogLines log;
    // The first id past the accepted range, 16777216 in decimal, as the log line shows it.
    AvCharChangeHealth(0x1000000, 0, -0.5f, 0, 0);
    AvCharChangeHealth(V, 0, 0.5f, 0, 0);
    EXPECT_FLOAT_EQ(1.0f, AvCharDataPeek(V).stats[AV_CHAR_STAT_HEALTH].current) << "damage never heals";
    // Health is a valid stat but not one this entry may change, so the refusal depends on the
    // entry and not on the stat's range alone.
    AvChangeCharEnergy(V, AV_CHAR_STAT_HEALTH, -0.5f);
    AvCharEffect19(V, 60.0f);
    AvCharAction24(V, INFINITY);
    AvSetCharStatMax(V, 7, 100);
    EXPECT_TRUE(log.Has(L"AvCharChangeHealth: agent 16777216 refused"));
    EXPECT_TRUE(log.Has(L"damage 0.5 refused"));
    EXPECT_TRUE(log.Has(L"AvChangeCharEnergy: agent 2, stat 1 refused"));
    EXPECT_TRUE(log.Has(L"AvCharEffect19: agent 2, 60 seconds refused"));
    EXPECT_TRUE(log.Has(L"AvCharAction24"));
    EXPECT_TRUE(log.Has(L"stat group 7 refused"));
    // The refused values did not get as far as the effect queue; checking them later would leave
    // entries that cannot be applied.
    EXPECT_FALSE(((CChar*)AvFindChar(V))->GetEffectQueue().Head());
    // A heal is a positive amount with the heal flag.
    AvCharChangeHealth(V, 0, -0.5f, 0, 0);
    // With this flag the positive amount is accepted, but the record keeps 1 - 0.5 = 0.5. A result
    // of 0.75 would mean the amount had been added.
    AvCharChangeHealth(V, 0, 0.25f, 0, CHAR_DAMAGE_NO_CHANGE);
    EXPECT_FLOAT_EQ(0.5f, AvCharDataPeek(V).stats[AV_CHAR_STAT_HEALTH].current);
}

TEST_F(AvCharActionTest, OnlyTheWatchedStatusBitsAreBroadcast) {
    Char(V, 3);
    AvChangeCharStatus(V, 0x1);
    AvUpdate(0.05f);
    // Keeps bit 0x1 set, so 0x2 is the sole bit that changes. The mask is applied to the changed
    // bits, not to the whole status.
    AvChangeCharStatus(V, 0x1 | 0x2);
    AvUpdate(0.05f);
    uint32_t sent = 0;
    for (const CBroadcasts::Sent& s : m_broadcasts.sent)
        sent += s.msgId == UI_MSG_CHAR_STATUS_CHANGED;
    EXPECT_EQ(1u, sent) << "bit 0x1 lies outside 0x80008892, bit 0x2 inside";
}

TEST_F(AvCharActionTest, ResurrectingWithHealthLeftLogsAndProceeds) {
    CChar* victim = Char(V, 3);
    AvChangeCharStatus(V, AV_CHAR_STATUS_DEAD);
    AvUpdate(0.05f);
    AvUpdate(0.05f);
    ASSERT_TRUE(victim->GetViewFlags() & CHAR_VIEW_DEAD);
    // Puts half the health back on the dead view alone, which gives the resurrection a state it
    // does not expect.
    victim->DataVisible().stats[AV_CHAR_STAT_HEALTH].current = 0.5f;
    victim->DataVisible().stats[AV_CHAR_STAT_HEALTH].shown = 0.5f;
    CLogLines log;
    AvChangeCharStatus(V, 0);
    victim->EffectStep();
    EXPECT_TRUE(log.Has(L"Health non-zero on resurrect"));
    EXPECT_FALSE(victim->GetViewFlags() & CHAR_VIEW_DEAD);
    EXPECT_EQ(34u, victim->GetBaseAnimation());
}

TEST_F(AvCharActionTest, CombatStanceEndsFourSecondsAfterTheLastBlow) {
    CChar* attacker = Char(A);
    CChar* victim = Char(B, 3);
    Blow(A, B, -0.1f);
    AvUpdate(0.05f);
    EXPECT_TRUE(attacker->GetViewFlags() & CHAR_VIEW_COMBAT);
    EXPECT_TRUE(victim->GetViewFlags() & CHAR_VIEW_COMBAT);
    // The attacker and the victim both enter the stance with the swing. Each blow stage arms the
    // four seconds anew, so the time counts from the release: 0.55 + 4 = 4.55.
    float left = RunUntil([&] { return !(attacker->GetViewFlags() & CHAR_VIEW_COMBAT); });
    // The last (re)arming was at the release, 0.55 s in.
    EXPECT_NEAR(4.55f, left, 0.11f);
}

TEST_F(AvCharActionTest, ASkillsReleaseAndInterruptAreTold) {
    CChar* caster = Char(A);
    Char(V, 3);
    AvCharAction21(A, V, 77);
    AvCharAction22(A);
    // Carries the same skill number as the cast, so the damage binds to the skill's release like
    // that of a blow.
    AvCharChangeHealth(V, A, -0.2f, 77, 0);
    AvUpdate(0.05f);
    EXPECT_EQ(77u, caster->GetCurrentSkill());
    auto count = [this](uint32_t id) {
        uint32_t n = 0;
        for (const CBroadcasts::Sent& s : m_broadcasts.sent)
            n += s.msgId == id;
        return n;
    };
    RunUntil([&] { return count(UI_MSG_SKILL_EXECUTED) > 0; });
    EXPECT_EQ(1u, count(UI_MSG_SKILL_EXECUTED)) << "at the release";
    // The release clears the current skill as well as announcing it, so a later interrupt finds
    // none under way and is still told.
    EXPECT_EQ(0u, caster->GetCurrentSkill());
    AvCharAction23(A);
    AvUpdate(0.05f);
    EXPECT_EQ(1u, count(UI_MSG_SKILL_INTERRUPTED));
}

TEST_F(AvCharActionTest, GainsFloatInTheirKindsColour) {
    TextSetStringCount(2000, nullptr);
    Char(V, 3);
    AvCharEffect4(V, 12);
    AvCharEffect5(V, 2, 7);
    // Kind 9 is shown too, so an unusual kind still produces a floating text: three gains, three
    // messages.
    AvCharEffect5(V, 9, 7);
    AvUpdate(0.05f);
    uint32_t shown = 0;
    for (const CBroadcasts::Sent& s : m_broadcasts.sent)
        shown += s.msgId == UI_MSG_AGENT_FLOAT_SHOW;
    EXPECT_EQ(3u, shown);
}

TEST_F(AvCharActionTest, PainAndNumbersFollowTheirRules) {
    struct Pain {
        // The chance is twice the lost fraction, at most 1: 0.1 gives 0.2 and 0.3 gives 0.6, while
        // 0.5 and 0.9 both give 1. The kind rises from 2 to 4 with the amount.
        float    amount, chance;
        uint32_t kind;
    } pains[] = { { -0.1f, 0.2f, 2 }, { -0.3f, 0.6f, 3 }, { -0.5f, 1.0f, 4 }, { -0.9f, 1.0f, 4 } };
    for (const Pain& p : pains) {
        EXPECT_FLOAT_EQ(p.chance, AvCharPainChance(p.amount)) << p.amount;
        EXPECT_EQ(p.kind, AvCharPainKind(p.amount)) << p.amount;
    }
    EXPECT_FALSE(AvCharNumberShown(false, false, false)) << "someone else's fight";
    // One of the three conditions is enough for a number to appear.
    EXPECT_TRUE(AvCharNumberShown(true, false, false));
    EXPECT_TRUE(AvCharNumberShown(false, true, false));
    EXPECT_TRUE(AvCharNumberShown(false, false, true));
    // The flag is looked at before the victim, so its colour appears even for allegiance 3.
    // Without it the yellow needs allegiance 3 and a false second argument.
    EXPECT_EQ(0xff00ffffu, AvCharNumberColor(CHAR_DAMAGE_NO_CHANGE, false, 3));
    EXPECT_EQ(0xffffff00u, AvCharNumberColor(0, false, 3)) << "a hostile victim";
    EXPECT_EQ(0xffff8080u, AvCharNumberColor(0, false, 1));
    EXPECT_EQ(0xffff8080u, AvCharNumberColor(0, true, 3));
}

// --- The bar ---------------------------------------------------------------------------

TEST(AvCharBar, FourQuadsCoverCapsFillAndTheEmptyPart) {
    AvCharBarVertex v[AV_CHAR_BAR_VERTICES];
    AvCharBarBuild(0.5f, false, v);
    // The width of an end cap as a part of the bar: four of the 252 usable texels. The caps keep
    // that width while the fill between them is stretched.
    const float c = 1.0f / 63.0f;
    // Maps a fraction of the bar to its place along y: 27 units centred on 0, so 0 is -13.5 and 1
    // is 13.5.
    auto at = [](float fraction) { return fraction * 27.0f - 13.5f; };
    // A quad covers the bar from one fraction to another and has its own texture range. The right
    // cap lies at 0.5 - c on the bar but takes the texture's end, from 1 - c to 1. The empty part
    // uses row 3, the others row 2.
    struct Quad {
        float from, to, uFrom, uTo, row;
    } quads[] = { { 0, c, 0, c, 2 }, { c, 0.5f - c, c, 0.5f - c, 2 }, { 0.5f - c, 0.5f, 1 - c, 1, 2 },
                  { 0.5f, 1, 0.5f, 1, 3 } };
    for (uint32_t q = 0; q < 4; ++q) {
        // Four vertices per quad: 0 and 2 give its two ends along y, 0 and 1 its two sides along
        // z.
        const AvCharBarVertex* p = v + 4 * q;
        EXPECT_NEAR(at(quads[q].from), p[0].y, 1e-4f) << q;
        EXPECT_NEAR(at(quads[q].to), p[2].y, 1e-4f) << q;
        EXPECT_FLOAT_EQ(-1.5f, p[0].z);
        EXPECT_FLOAT_EQ(1.5f, p[1].z);
        EXPECT_FLOAT_EQ(0.0f, p[3].x);
        // The usable 252 texels begin two texels inside a texture of 256. Rows are 32 high out of
        // 128 with the same inset, so row 2 runs from 66 to 94.
        EXPECT_NEAR((quads[q].uFrom * 252 + 2) / 256, p[0].u0, 1e-5f) << q;
        EXPECT_NEAR((quads[q].uTo * 252 + 2) / 256, p[3].u1, 1e-5f) << q;
        EXPECT_NEAR((32 * quads[q].row + 2) / 128, p[0].v0, 1e-5f) << q;
        EXPECT_NEAR((32 * quads[q].row + 30) / 128, p[1].v0, 1e-5f) << q;
        EXPECT_NEAR(2.0f / 128, p[0].v1, 1e-5f) << "not highlighted";
    }
    AvCharBarBuild(0.0f, true, v);
    // Vertices 4 and 6 are the two ends of the fill quad. Both lie at the left end, so the quad
    // has no width.
    EXPECT_FLOAT_EQ(-13.5f, v[4].y) << "an empty bar has no fill";
    EXPECT_FLOAT_EQ(-13.5f, v[6].y);
    EXPECT_NEAR(34.0f / 128, v[0].v1, 1e-5f) << "highlighted";
    AvCharBarBuild(1.7f, false, v);
    // Vertex 14 is the far end of the fourth quad. A fraction of 1.7 is held at 1, so it stays at
    // 13.5.
    EXPECT_FLOAT_EQ(13.5f, v[14].y) << "clamped";
}

TEST(AvCharBar, RebuiltAtAStepOfAtLeastOneTwoHundredthOrOnReachingZero) {
    // The step is 0.005: going from 1 to 0.996 changes 0.004 and is skipped, 0.994 changes 0.006
    // and counts. Going from 0.003 to 0 is small as well, but a sliver of fill would stay on an
    // empty bar.
    struct Case {
        float from, to;
        bool  rebuild;
    } cases[] = { { 1.0f, 0.996f, false }, { 1.0f, 0.994f, true }, { 0.5f, 0.51f, true },
                  { 0.003f, 0.0f, true }, { 0.0f, 0.0f, false } };
    for (const Case& c : cases)
        EXPECT_EQ(c.rebuild, AvCharBarNeedsRebuild(c.from, c.to)) << c.from << " -> " << c.to;
    EXPECT_FLOAT_EQ(2500.0f, AvCharShadowDistanceMax(4));
    EXPECT_FLOAT_EQ(1500.0f, AvCharShadowDistanceMax(1));
}

TEST_F(AvCharActionTest, TheBarShowsForHurtOrMarkedOthersWithinRange) {
    CChar* other = Char(V, 3);
    EXPECT_FALSE(other->BarWanted(500.0f)) << "unhurt and unmarked";
    other->SetHover(true);
    EXPECT_TRUE(other->BarWanted(500.0f));
    // Being marked is not enough: the bar is left out at 100 as well as at 3000, while 2999 still
    // shows it.
    EXPECT_FALSE(other->BarWanted(100.0f));
    EXPECT_FALSE(other->BarWanted(3000.0f));
    other->SetHover(false);
    AvCharChangeHealth(V, 0, -0.25f, 0, 0);
    AvUpdate(0.05f);
    EXPECT_TRUE(other->BarWanted(2999.0f));
    EXPECT_NEAR(0.75f, other->GetBarFill(), 1e-5f);
    // Health falls to 0.747, a change of 0.003. The bar keeps its old fill because the step is
    // below 0.005.
    AvCharChangeHealth(V, 0, -0.003f, 0, 0);
    AvUpdate(0.05f);
    EXPECT_NEAR(0.75f, other->GetBarFill(), 1e-5f) << "below the rebuild step";
}

TEST_F(AvCharActionTest, AnAnimationAdvanceOutOfRangeIsLoggedAndHeld) {
    CChar* view = Char(V, 3);
    CLogLines log;
    // A negative elapsed time must not run the animation backwards; the line names the scale and
    // the time that were refused.
    view->Render(false, -1.0f, nullptr);
    EXPECT_TRUE(log.Has(L"scale=1 elapsed=-1"));
}

}  // namespace

namespace {

// Constant effect 5 is model 7005, and so on; effect 0 has none.
AvSessionProcs GhostSession() {
    // The braces leave the other entries null. The lambda captures nothing, so it converts to the
    // plain function pointer the table holds.
    AvSessionProcs session{};
    session.effectFile = [](uint32_t effect) { return effect ? 7000u + effect : 0u; };
    return session;
}

// Opens the log before the call, so the lines it looks for cannot be lost. Callers pass lambdas
// without captures, which have to find their view again by its id.
bool Logs(const wchar_t* text, void (*run)()) {
    CLogLines log;
    run();
    return log.Has(text);
}

// How often a model of the archive file was made since the last clear.
size_t Made(const CFakeModels& models, uint32_t fileId) {
    char prefix[64];
    // The space at the end closes the path, so a path that merely begins with this one is not
    // counted.
    snprintf(prefix, sizeof prefix, "create %ls ", CharPropPath(fileId).text);
    return models.CallsOf(prefix).size();
}

}  // namespace

TEST_F(AvCharActionTest, SpecialSequencesShowTheGhostOfTheirLevel) {
    Char(A);
    const struct {
        void (*entry)(uint32_t, uint32_t, uint32_t);
        uint32_t level, file;  // file 0: no ghost
    } cases[] = {
        { AvCharAction6, 0, 0 },      { AvCharAction6, 1, 330140 }, { AvCharAction6, 2, 330141 },
        { AvCharAction6, 9, 330141 }, { AvCharAction7, 0, 330142 }, { AvCharAction7, 5, 330142 },
        { AvCharAction7, 6, 330143 }, { AvCharAction7, 14, 330145 }, { AvCharAction7, 500, 330146 },
        { AvCharAction8, 0, 0 },      { AvCharAction8, 1, 330150 }, { AvCharAction8, 12, 330161 },
        { AvCharAction8, 40, 330161 },
    };
    for (const auto& c : cases) {
        m_models.calls.clear();
        c.entry(A, 0x12345678, c.level);
        AvUpdate(0.05f);
        // Counts the models of every file, so a second, unwanted ghost would be noticed as well as
        // a missing one.
        EXPECT_EQ(c.file ? 1u : 0u, m_models.CallsOf("create").size()) << "level " << c.level;
        if (c.file) {
            EXPECT_EQ(1u, Made(m_models, c.file)) << "level " << c.level;
        }
    }
}

TEST_F(AvCharActionTest, BlowsHealsLevelsAndEffectsShowTheirGhosts) {
    // Static, because the session is handed over by address and has to stay valid as long as it is
    // set.
    static const AvSessionProcs session = GhostSession();
    AvSetSessionProcs(&session);
    CChar* a = Char(A);
    CChar* v = Char(V, 3);
    // The spark of a blow: on the victim, half its height toward the
    // attacker, a little under half way up.
    MathVec3 spark = AvCharSparkPoint(v, a->GetPosition());
    // The attacker stands at x = 100 and the victim at 200 with equal y, so the shift is along x
    // alone. Height is subtracted from z, since up is negative.
    EXPECT_NEAR(v->GetPosition().x - v->GetHeight() * 0.5f, spark.x, 1e-3f) << "the attacker stands west";
    EXPECT_NEAR(v->GetPosition().y, spark.y, 1e-3f);
    EXPECT_NEAR(v->GetPosition().z - 0.45f * v->GetHeight(), spark.z, 1e-3f);

    const struct {
        const char* what;
        void (*post)();
        uint32_t file;
    } cases[] = {
        { "a landed blow", [] { AvCharAction3(A, V, 0); AvCharAction0(A); AvCharChangeHealth(V, A, -0.1f, 0, 0); },
          330162 },
        { "a critical blow",
          [] { AvCharAction3(A, V, 0); AvCharAction0(A); AvCharChangeHealth(V, A, -0.1f, 0, CHAR_DAMAGE_CRITICAL); },
          330164 },
        { "a blocked blow", [] { AvCharEffect7(V, A, 0); }, 330163 },
        { "a level", [] { AvCharLevelChange(A, 3); }, 330165 },
        { "a heal", [] { AvCharChangeStat(V, A, AV_CHAR_STAT_HEALTH, 0.1f, 0, 0); }, 330166 },
        { "a drain", [] { AvCharChangeStat(V, A, AV_CHAR_STAT_HEALTH, -0.1f, 0, 0); }, 330167 },
        { "energy", [] { AvCharChangeStat(A, A, AV_CHAR_STAT_ENERGY, 0.1f, 0, 0); }, 330168 },
        { "an aimed effect", [] { AvCharEffect9(A, V, 5); }, 7005 },
    };
    for (const auto& c : cases) {
        m_models.calls.clear();
        c.post();
        // The limit is a clock reading, hence the current time plus 3 s. Cases that queue no
        // action end this wait at once, and the update after it brings their effect onto the
        // screen.
        RunUntil([&] { return !AvCharActionSequenceCount(); }, AvTriggerGetClock() + 3.0f);
        AvUpdate(0.05f);
        EXPECT_EQ(1u, Made(m_models, c.file)) << c.what;
    }
    // GhostSession has no file for effect 0, so the entry must log that and make no model.
    EXPECT_TRUE(Logs(L"has no model", [] {
        AvCharEffect9(A, V, 0);
        AvUpdate(0.05f);
    }));
    AvSetSessionProcs(nullptr);
}

TEST_F(AvCharActionTest, AnAuraWearsItsModelUntilItIsTurnedOff) {
    static AvSessionProcs session = GhostSession();
    // Aura 2 alone has a model here; aura 3 stands for one the client data do not cover.
    session.auraFile = [](uint32_t aura) { return aura == 2 ? 6002u : 0u; };
    AvSetSessionProcs(&session);
    CChar* view = Char(A);
    HModel body = AvModel().create(L"body", view->GetPosition(), 0);
    view->SetModel(body);
    // The view keeps the model it was given, so the test closes its own handle. The check that
    // follows confirms the model is still there to carry the aura.
    AvModel().close(body);
    ASSERT_TRUE(view->GetModel());
    m_models.calls.clear();
    AvCharEffect0(A, 2, 1);
    view->EffectStep();
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_AURA, false));
    EXPECT_EQ(1u, Made(m_models, 6002));
    // Turning the same aura on twice must not hang a second model on the view, or turning it off
    // once would leave one behind.
    AvCharEffect0(A, 2, 1);
    EXPECT_TRUE(Logs(L"aura 3 has no model", [] {
        AvCharEffect0(A, 3, 1);
        ((CChar*)AvFindChar(A))->EffectStep();
    }));
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_AURA, false)) << "once per aura; one without a model adds none";
    AvCharEffect0(A, 2, 0);
    view->EffectStep();
    EXPECT_EQ(0u, view->CountLinkObjects(CHAR_LINK_AURA, false));
    AvSetSessionProcs(nullptr);
}

TEST_F(AvCharActionTest, TheDanceBringsTheProfessionsDancerOrPropAndEmotesTheirProps) {
    constexpr uint32_t DANCE = 0x43394f1d, WAVE = 0x1234;
    const struct {
        // Bit 0x2 brings a dancer for professions 7 and 8, bit 0x4 a dance prop for 9 and 10, and
        // bit 0x1 the prop of another emote. The bits do not replace the profession: 7 with 0x4
        // and 3 with 0x2 get nothing.
        uint32_t profession, hash, flags;
        uint32_t file;  // the model made, 0: none
        uint32_t dancers, auraLinks, emoteLinks;
    } cases[] = {
        { 7, DANCE, 0x2, 330171, 1, 0, 0 },  // without the appearance flag
        { 8, DANCE, 0x2, 330173, 1, 0, 0 },
        { 9, DANCE, 0x4, 330174, 0, 1, 0 },
        { 10, DANCE, 0x4, 330175, 0, 1, 0 },
        { 7, DANCE, 0x4, 0, 0, 0, 0 },       // the common dance instead
        { 3, DANCE, 0x2, 0, 0, 0, 0 },
        { 4, WAVE, 0x1, 330177, 0, 0, 1 },
        { 3, WAVE, 0x1, 330185, 0, 0, 1 },   // a profession without a prop of its own
        { 4, WAVE, 0x0, 0, 0, 0, 0 },
    };
    // The views with a model read their animation data on a clock.
    CharAnimSetClockForTest([] { return 1000u; });
    uint32_t id = 10;
    for (const auto& c : cases) {
        CChar* view = Char(++id);
        HModel body = AvModel().create(L"body", view->GetPosition(), 0);
        view->SetModel(body);
        AvModel().close(body);
        view->DataVisible().primary = (uint8_t)c.profession;
        m_models.calls.clear();
        // Dancers are counted across all characters, so the cases compare with the count before
        // the emote.
        uint32_t dancers = AvCharDancerCount();
        AvCharAction5(id, c.hash, 0, c.flags);
        view->ActionStep();
        // An emote prop has a model for either hand.
        size_t models = c.emoteLinks ? 2 : c.file ? 1 : 0;
        EXPECT_EQ(models, m_models.CallsOf("create").size()) << "profession " << c.profession;
        if (c.file) {
            EXPECT_EQ(models, Made(m_models, c.file)) << "profession " << c.profession;
        }
        EXPECT_EQ(dancers + c.dancers, AvCharDancerCount()) << "profession " << c.profession;
        EXPECT_EQ(c.auraLinks, view->CountLinkObjects(CHAR_LINK_AURA, false)) << "profession " << c.profession;
        EXPECT_EQ(c.emoteLinks, view->CountLinkObjects(CHAR_LINK_EMOTE_PROP, false)) << "profession " << c.profession;
        if (c.dancers) {
            // An emote without bit 0x8 sends the dancer away.
            AvCharAction5(id, WAVE, 0, 0);
            // Later cases start from a clean count, because the dancer of this one has to leave
            // with the new emote.
            view->ActionStep();
            EXPECT_EQ(dancers, AvCharDancerCount());
        }
    }
}

TEST_F(AvCharActionTest, TheModelSequenceDataFieldsVisibilityAndWeaponEntriesReachTheView) {
    CChar* view = Char(A);
    HModel body = AvModel().create(L"body", view->GetPosition(), 0);
    view->SetModel(body);
    AvModel().close(body);
    m_models.calls.clear();
    AvCharPlayModelSequence(A, 0xabc, true);
    AvCharPlayModelSequence(A, 0xabc, false);
    AvCharSetModelSequenceValue(A, 0xabc, 0.5f);
    AvCharStopModelSequence(A, 0xabc);
    AvCharPlayModelSequence(77, 0xabc, true);  // no view: nothing
    // Starting with true is recorded as 4 and with false as 12. The call for agent 77 leaves no
    // entry, as it has no view.
    EXPECT_EQ((std::vector<std::string>{ "start sequence 0xabc 4", "start sequence 0xabc 12",
                                         "sequence value 0xabc 0.5", "stop sequence 0xabc" }),
              m_models.calls);

    // Word 0 and byte 7: the pooled record and the view's copy.
    AvSetCharDataWord(A, 0x12345);
    // Both values are wider than their fields: 0x12345 keeps its low 16 bits, 0x2345, and 0x103
    // its low byte, 3.
    AvSetCharByte7(A, 0x103);
    EXPECT_EQ(0x2345u, AvCharDataPeek(A).guildId);
    EXPECT_EQ(0x2345u, view->GetDataVisible().guildId);
    EXPECT_EQ(3u, AvCharDataPeek(A).pose);
    EXPECT_EQ(3u, view->GetDataVisible().pose);
    AvSetCharDataWord(40, 9);
    EXPECT_EQ(9u, AvCharDataPeek(40).guildId) << "without a view: the record";
    AvSetCharDataWordView(41, 9);
    EXPECT_FALSE(AvCharDataKnown(41)) << "the view form needs a view";

    // Hidden: not drawn, no automatic name.
    TArray<HGrModel> drawn;
    AvSetCharVisible(A, false);
    EXPECT_TRUE(view->GetViewFlags() & CHAR_VIEW_HIDDEN);
    // Hiding borrows the flag that suppresses automatic name tags, so showing the character again
    // has to clear it too.
    EXPECT_TRUE(view->GetFlags() & AV_FLAG_NAME_SUPPRESSED);
    EXPECT_FALSE(view->Render(false, 0.05f, &drawn));
    AvSetCharVisible(A, true);
    EXPECT_FALSE(view->GetViewFlags() & CHAR_VIEW_HIDDEN);
    EXPECT_FALSE(view->GetFlags() & AV_FLAG_NAME_SUPPRESSED);

    // The hands' items again from the character client, or emptied.
    g_avTestCharProperty[{ A, 0 }] = 501;
    // With false the items are read again from the character client, where hand 0 alone has one,
    // 501.
    AvCharRefreshWeaponSets(A, false);
    ASSERT_TRUE(view->GetActionQueue().Head());
    EXPECT_EQ((uint32_t)CHAR_ACTION_EQUIP, view->GetActionQueue().Head()->code);
    EXPECT_EQ(501u, view->GetActionQueue().Head()->p[1]);
    EXPECT_EQ(view->GetActionQueue().Head(), view->GetActionQueue().Tail()) << "the empty off hand queues nothing";
    AvUpdate(0.05f);
    // With true both hands are emptied without asking which of them holds something, hence two
    // actions.
    AvCharRefreshWeaponSets(A, true);
    EXPECT_EQ(2u, Count(view->GetActionQueue()));
    EXPECT_EQ((uint32_t)CHAR_ACTION_UNEQUIP, view->GetActionQueue().Head()->code);
    g_avTestCharProperty.clear();
}

TEST_F(AvCharActionTest, AHiddenCharacterIsNeitherPickedNorUnderTheCursor) {
    CChar* view = Char(A);
    m_models.made.cylinder[0] = 30.0f;
    m_models.made.cylinder[1] = 100.0f;
    HModel body = AvModel().create(L"body", view->GetPosition(), 0);
    view->SetModel(body);
    AvModel().close(body);
    const MathVec3 start = { -1000.0f, 100.0f, -50.0f }, alongX = { 1.0f, 0.0f, 0.0f };
    // In sight this frame, as the manager's render step finds it.
    auto pick = [&] {
        // Picking considers views that were visible in the current frame. No render step runs
        // here, so the stamp is set by hand before each pick.
        view->m_visStamp[0] = ManagerGetVisibleStamp();
        return ManagerPickAgentRay(AV_TYPE_CHAR, start, alongX);
    };
    EXPECT_EQ(view, pick());
    EXPECT_TRUE(view->GetFlags() & AV_FLAG_UNDER_CURSOR);
    AvSetCharVisible(A, false);
    EXPECT_EQ(nullptr, pick());
    // A pick that misses also takes the cursor flag from the view found before, or a hidden
    // character would stay highlighted.
    EXPECT_FALSE(view->GetFlags() & AV_FLAG_UNDER_CURSOR);
    AvSetCharVisible(A, true);
    EXPECT_EQ(view, pick());
}

TEST_F(AvCharActionTest, AHeldEmoteAskedAgainStartsOverUnlessItKeepsPlaying) {
    constexpr uint32_t HELD = 0x10, KEEP = 0x8, CHEER = 0x5678;
    CharAnimSetClockForTest([] { return 1000u; });
    CChar* view = Char(A);
    // Gives the fake model one sequence, without which there would be no play call to count. It
    // has to be set before the body is made.
    m_models.made.rangeCount = 1;
    m_models.made.infos = { AvSeqInfo{} };
    HModel body = AvModel().create(L"body", view->GetPosition(), 0);
    view->SetModel(body);
    AvModel().close(body);
    auto plays = [&](uint32_t flags) {
        AvCharAction5(A, CHEER, 0, flags);
        view->ActionStep();
        // Cleared after the action step and before the render, so the count covers what drawing
        // the new state starts.
        m_models.calls.clear();
        TArray<HGrModel> drawn;
        view->Render(false, 0.05f, &drawn);
        return m_models.CallsOf("play index").size();
    };
    EXPECT_EQ(1u, plays(HELD)) << "the emote starts";
    EXPECT_EQ(13u, view->GetBaseAnimation());
    // Hash and base animation are unchanged, so comparing these alone would miss the restart. With
    // the keep bit the same request starts nothing.
    EXPECT_EQ(1u, plays(HELD)) << "asked again: it starts over";
    EXPECT_EQ(0u, plays(HELD | KEEP)) << "kept: it goes on";
}

TEST_F(AvCharActionTest, AProjectilesHitSoundsAsTheClassItsWaitNames) {
    CChar* attacker = Char(A);
    CChar* victim = Char(V, 3);
    // The body slots a hit may strike.
    auto filesOf = [](uint32_t kind) {
        std::vector<std::wstring> files;
        // Asks for the sound of every body slot from 2 to 6, one mask bit each, and skips slots
        // without a file. The struck slot can vary, so a test accepts any file of the right kind.
        for (uint32_t slot = 2; slot <= 6; ++slot)
            if (const wchar_t* file = AvSoundHitFile(kind, 1u << slot))
                files.push_back(file);
        return files;
    };
    const struct {
        uint32_t itemType, kind;
    } cases[] = { { 3, 9 }, { 5, 13 }, { 8, 14 }, { 20, 3 } };
    CStepRecorder recorder;
    for (const auto& c : cases) {
        std::vector<std::wstring> expected = filesOf(c.kind);
        ASSERT_FALSE(expected.empty()) << "kind " << c.kind;
        recorder.sounds.clear();
        // The third argument is the item type of the shot. The damage sent next binds to this
        // wait, and its sound must come from there and not from what the attacker holds.
        AvCharAction12(A, 77, c.itemType);
        AvCharChangeHealth(V, A, -0.05f, 0, 0);
        RunUntil([&] { return victim->GetEffectQueue().Head() == nullptr; });
        // Exactly one sound, so a hit sound of the attacker's own class on top of the arrow's
        // would fail too.
        ASSERT_EQ(1u, recorder.sounds.size()) << "item type " << c.itemType;
        EXPECT_NE(expected.end(), std::find(expected.begin(), expected.end(), recorder.sounds[0]))
            << "item type " << c.itemType;
    }
    // A blow in hand sounds as the attacker's own class, not as the last
    // arrow's.
    std::vector<std::wstring> arrow = filesOf(13);
    recorder.sounds.clear();
    Blow(A, V, -0.05f);
    // Waits for the swing to finish as well as for the damage, so sounds played at a later trigger
    // are still among those checked.
    RunUntil([&] { return victim->GetEffectQueue().Head() == nullptr && !attacker->GetSidelineQueue().Head(); });
    for (const std::wstring& file : recorder.sounds)
        EXPECT_EQ(arrow.end(), std::find(arrow.begin(), arrow.end(), file));
}
