// The loopback server's scripted fight through the character client and the
// program's view wiring into the agent view: each damage shows when its
// swing lands, not with its message, and the enemy's death follows its
// killing blow.
#include "MainWorldTestSupport.h"
#include "GcLoopbackServer.h"

#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvManager.h"
#include "sk/char/CharMsgPrivate.h"
#include "base/rtl/Time.h"

// Plays the loopback server's scripted fight into the character client and reads back what the
// agent view shows for it. A script is a list of records with times in milliseconds: the fight
// tests send the steps that are due and then run view frames, since the shown health follows the
// view's time and not the message. The agents are made first, because the records name them by
// number. Two tests send single messages instead and look at flags, level or queued actions.
float    MainFightShownHealth(uint32_t agent);
bool     MainFightShownDead(uint32_t agent);
uint32_t MainFightBaseAnimation(uint32_t agent);
void     MainFightQuietGraphics(bool on);
uint32_t MainFightViewFlags(uint32_t agent);
// The tests read 0 as there but hidden, 1 as shown and a negative number as no item.
int      MainFightItemShown(uint32_t agent);
// The codes and first two words of a character's queued and waiting
// actions, in order.
std::vector<std::vector<uint32_t>> MainCharViewActions(uint32_t agent);

namespace {

constexpr uint32_t PLAYER = 10, ENEMY = 90;

class MainFightTest : public MainQuietViewTest {
protected:
    static float Shown(uint32_t agent) { return MainFightShownHealth(agent); }
    // Runs the view in steps of 0.05 s without moving the server's clock. The time is rounded up
    // to whole steps: 0.1 s gives two, 0.12 s would give three.
    static void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            AvUpdate(0.05f);
    }
    // The views read their files from the default archive: one of the
    // test's own, whatever ran before.
    CGcTestArchive m_archive{"MainFight"};
};

}  // namespace

TEST_F(MainFightTest, EachDamageShowsWithItsBlowAndTheEnemyDiesWithTheLast) {
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(PLAYER, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + 1));
    Server(GcTestAgentCreate(ENEMY, SK_AGENTDEF_CHAR, 560, 500, CHAR_CLASS_MONSTER_BASE + 1));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(PLAYER));
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(ENEMY));

    GcLoopbackWorld world;
    world.agent = PLAYER;
    std::vector<GcLoopbackFightStep> fight = GcLoopbackFightScript(world, ENEMY, 0);
    uint32_t                         sentUpTo = 0;
    // Sends each step once, up to and including the given time. sentUpTo is kept between calls and
    // the loop stops at the first later step, so the script must be in order of time.
    auto send = [&](uint32_t untilMs) {
        for (; sentUpTo < fight.size() && fight[sentUpTo].atMs <= untilMs; ++sentUpTo)
            CharMsgDispatch(fight[sentUpTo].record.Bytes().data(), nullptr);
    };
    send(0);
    Frames(0.1f);
    EXPECT_FLOAT_EQ(1.0f, Shown(ENEMY)) << "the first swing is under way";
    // With the 0.1 s before, the view is now 0.7 s past the message and so beyond the landing; the
    // enemy drops from 1 to 0.75.
    Frames(0.6f);
    EXPECT_NEAR(0.75f, Shown(ENEMY), 1e-4f) << "it landed half a second in";
    EXPECT_FLOAT_EQ(1.0f, Shown(PLAYER));

    // The view has run only 0.7 s when the step of 1250 ms goes out; the swing is timed from its
    // arrival, so the gap does no harm.
    send(1250);
    Frames(0.1f);
    EXPECT_FLOAT_EQ(1.0f, Shown(PLAYER)) << "the enemy's swing back is under way";
    Frames(0.6f);
    EXPECT_NEAR(0.9f, Shown(PLAYER), 1e-4f);

    // Five rounds, from 2500 to 7500 ms, each with 1.25 s of frames, so that a blow can land
    // before the next step is sent.
    for (uint32_t at = 2500; at <= 7500; at += 1250) {
        send(at);
        Frames(1.25f);
    }
    // A time far past the rounds above sends what is left of the script, and the two seconds of
    // frames let the last blow land.
    send(100000);
    Frames(2.0f);
    EXPECT_TRUE(AvGetCharStatus(ENEMY) & AV_CHAR_STATUS_DEAD);
    EXPECT_TRUE(MainFightShownDead(ENEMY));
    EXPECT_EQ(62u, MainFightBaseAnimation(ENEMY)) << "the death animation";
    EXPECT_NEAR(0.7f, Shown(PLAYER), 1e-4f) << "three blows of 0.1";
}

// The enemy's loot comes in agent messages with the killing blow: the item
// stays hidden until the enemy's death shows, and the player's pick-up
// order takes it.
TEST_F(MainFightTest, TheEnemysLootAppearsWithItsDeathAndIsPickedUp) {
    constexpr uint32_t LOOT = 980;
    // Kept over runs in the same process, so that a repeated test does not register the item
    // agents twice.
    static bool registered = false;
    if (!registered)
        MainItemAgentsStandIn();
    registered = true;
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(PLAYER, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + 1));
    Server(GcTestAgentCreate(ENEMY, SK_AGENTDEF_CHAR, 560, 500, CHAR_CLASS_MONSTER_BASE + 1));
    ServerTime(1);
    GcLoopbackWorld world;
    world.agent = PLAYER;
    std::vector<GcLoopbackFightStep> fight = GcLoopbackFightScript(world, ENEMY, 0);
    // Both scripts and the kill time below take the same start of 0, so their times compare
    // directly with ms.
    std::vector<GcLoopbackFightStep> loot = GcLoopbackFightDropScript(world, ENEMY, LOOT, 570, 520, 0);
    size_t fightSent = 0, lootSent = 0;
    uint32_t hiddenFrames = 0, shownAtMs = 0, goneAtMs = 0;
    // Each round sends what is due, moves the server's clock, looks at the item and only then runs
    // a frame, so a change made by a frame is seen one round, 50 ms, later.
    for (uint32_t ms = 0; ms <= 14000; ms += 50) {
        for (; fightSent < fight.size() && fight[fightSent].atMs <= ms; ++fightSent)
            CharMsgDispatch(fight[fightSent].record.Bytes().data(), nullptr);
        for (; lootSent < loot.size() && loot[lootSent].atMs <= ms; ++lootSent)
            Server(loot[lootSent].record);
        ServerTime(50);
        int shown = MainFightItemShown(LOOT);
        if (shown == 0) {
            ++hiddenFrames;
            EXPECT_FALSE(AvGetCharStatus(ENEMY) & AV_CHAR_STATUS_DEAD) << "hidden while the enemy lives, at " << ms;
        } else if (shown == 1 && !shownAtMs) {
            shownAtMs = ms;
            EXPECT_TRUE(AvGetCharStatus(ENEMY) & AV_CHAR_STATUS_DEAD) << "shown with the death, at " << ms;
        } else if (shown < 0 && shownAtMs && !goneAtMs) {
            // A missing item counts as gone only after it was shown, since it is also missing
            // before the drop.
            goneAtMs = ms;
        }
        AvUpdate(0.05f);
    }
    uint32_t kill = GcLoopbackFightKillMs(0);
    EXPECT_GT(hiddenFrames, 0u) << "the blow lands after its message";
    // A time left at 0 would pass the upper bounds; the lower ones catch an item that never showed
    // or never went.
    EXPECT_GT(shownAtMs, kill);
    EXPECT_LT(shownAtMs, kill + 1000);
    EXPECT_GE(goneAtMs, kill + GC_LOOPBACK_FIGHT_PICK_UP_MS) << "taken by the pick-up order";
    EXPECT_LE(goneAtMs, kill + GC_LOOPBACK_FIGHT_PICK_UP_MS + 1000) << "at the picker's trigger, before the removal";
}

// The character client's looks reach the views: the bang of value kind 11
// (message 160)
// floats over the head until kind 12, and kind 36's level is the view's.
TEST_F(MainFightTest, BangsAndLevelsOfValueUpdatesReachTheCharacterView) {
    constexpr uint32_t VIEW_MARKER = 0x2;
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(ENEMY, SK_AGENTDEF_CHAR, 560, 500, CHAR_CLASS_MONSTER_BASE + 1));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(ENEMY));
    EXPECT_FALSE(MainFightViewFlags(ENEMY) & VIEW_MARKER);
    // No frame runs between a message and its check, so the dispatch alone must change the view.
    auto value = [](uint32_t kind, uint32_t v) {
        CharMsgDispatch(CGcRecord(160).U32(ENEMY).U32(kind).U32(v).Bytes().data(), nullptr);
    };
    value(11, 1);
    EXPECT_TRUE(MainFightViewFlags(ENEMY) & VIEW_MARKER) << "the bang shows";
    value(12, 0);
    EXPECT_FALSE(MainFightViewFlags(ENEMY) & VIEW_MARKER) << "and goes";
    value(36, 12);
    EXPECT_EQ(12u, AvGetCharLevel(ENEMY));
}

TEST_F(MainFightTest, CombatMusicStartsInTheFightAndEndsAfterIt) {
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(PLAYER, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + 1));
    Server(GcTestAgentCreate(ENEMY, SK_AGENTDEF_CHAR, 560, 500, CHAR_CLASS_MONSTER_BASE + 1));
    Server(GcLoopbackFoeTeam(ENEMY));
    ServerTime(1);
    AvUpdate(0.05f);
    ASSERT_EQ(3u, AvGetAllegiance(ENEMY)) << "hostile";
    AvSetCameraSegment({ 500.0f, 800.0f, -300.0f }, { 500.0f, 500.0f, 0.0f });
    GcLoopbackWorld world;
    world.agent = PLAYER;
    std::vector<GcLoopbackFightStep> fight = GcLoopbackFightScript(world, ENEMY, 0);
    // Both states end again, so they are collected after each frame; a single look after the loop
    // could miss them.
    bool alerted = false, combat = false;
    uint32_t sentUpTo = 0;
    for (uint32_t ms = 0; ms <= 12000; ms += 50) {
        for (; sentUpTo < fight.size() && fight[sentUpTo].atMs <= ms; ++sentUpTo)
            CharMsgDispatch(fight[sentUpTo].record.Bytes().data(), nullptr);
        AvUpdate(0.05f);
        alerted = alerted || ManagerIsAlerted();
        combat = combat || AvMusicGetCombat();
    }
    EXPECT_TRUE(alerted) << "the own character in combat stance";
    EXPECT_TRUE(combat) << "intensity " << AvMusicGetIntensity();
    ASSERT_TRUE(AvGetCharStatus(ENEMY) & AV_CHAR_STATUS_DEAD);
    Frames(40.0f);
    EXPECT_FALSE(AvMusicGetCombat()) << "the threat is gone";
    EXPECT_FALSE(ManagerIsAlerted());
}

// The server's projectile messages: 165 launches at a point, 168 waits for
// the arrival of the same projectile.
TEST_F(MainFightTest, AProjectileLaunchedAtAPointAndItsArrivalReachTheCharactersQueue) {
    constexpr uint32_t LAUNCH = 11, ARRIVAL = 12;
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(ENEMY, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_MONSTER_BASE + 1));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(ENEMY));
    float    seconds = 0.5f;
    uint32_t secondsWord;
    // The queue holds the time as a raw word, so the bits are copied: 0.5 becomes 0x3F000000,
    // where a conversion would give 0.
    memcpy(&secondsWord, &seconds, 4);
    // The message gives the flight time before the projectile's number 77; the queued action holds
    // them the other way round.
    CharMsgDispatch(CGcRecord(165).U32(ENEMY).F32(700).F32(520).F32(seconds).U32(3).U32(77).U32(0).Bytes().data(),
                    nullptr);
    // No frame runs after either message, so both actions are still waiting when the queues are
    // read.
    CharMsgDispatch(CGcRecord(168).U32(ENEMY).U32(77).U32(0).Bytes().data(), nullptr);
    std::vector<std::vector<uint32_t>> actions = MainCharViewActions(ENEMY);
    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ((std::vector<uint32_t>{ LAUNCH, 77, secondsWord }), actions[0]) << "projectile 77, 0.5 s";
    EXPECT_EQ(ARRIVAL, actions[1][0]);
    EXPECT_EQ(77u, actions[1][1]) << "waits for the same projectile";
}
