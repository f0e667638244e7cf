// Agent timers and notifications: order across the wrap and removals.
#include "AgentTestSupport.h"

namespace {

using AgentNotifyTest = CAgentTest;

// Fire takes the timer off its queue itself, so a name gets into the log once per setting.
struct LogTimer : CAgentTimer {
    std::vector<uint32_t>* log = nullptr;
    uint32_t               name = 0;
    void Fire() override {
        log->push_back(name);
        AgentTimerRemove(this);
    }
};

TEST_F(AgentNotifyTest, TimersFireByTargetAcrossTheWrapThenByKey) {
    CAgentTimerQueue& queue = Context()->world[WORLD_SYNC].timerQueue;
    queue.SetTime(0xFFFFFF00);
    // The order is the place expected in the log and becomes the timer's name, so a right run logs
    // 0 to 6. The key decides only between equal targets: key 0 at 0xFFFFFFF0 still comes after
    // the four timers at 0xFFFFFF10, and targets 5 and 0x10 come last because they lie past the
    // wrap.
    struct Case {
        uint32_t target, key, order;
    } cases[] = {
        { 0x00000010, 1, 6 }, { 0xFFFFFF10, 5, 1 }, { 0x00000005, 3, 5 }, { 0xFFFFFF10, 2, 0 },
        { 0xFFFFFFF0, 0, 4 }, { 0xFFFFFF10, 9, 3 }, { 0xFFFFFF10, 7, 2 },
    };
    std::vector<uint32_t> log;
    // Sized once, since setting a timer hands out its address, which a growing vector could
    // change.
    std::vector<LogTimer> timers(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        timers[i].log = &log;
        timers[i].name = cases[i].order;
        timers[i].m_key = cases[i].key;
        AgentTimerSet(&timers[i], cases[i].target);
    }
    // Advance returns the delay to the next timer, here 0xFFFFFF10 - 0xFFFFFF00 = 0x10, or -1 when
    // none is left.
    EXPECT_EQ(0x10, queue.Advance(0));
    EXPECT_EQ(-1, queue.Advance(0x200));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 3, 4, 5, 6 }), log);
    EXPECT_EQ(0x100u, queue.GetTime());
}

TEST_F(AgentNotifyTest, AdvancingByZeroFiresOnlyDueTimersAndSetTimeKeepsDelays) {
    CAgentTimerQueue& queue = Context()->world[WORLD_SYNC].timerQueue;
    queue.SetTime(500);
    std::vector<uint32_t> log;
    LogTimer due, later;
    due.log = later.log = &log;
    due.name = 1;
    later.name = 2;
    AgentTimerSet(&due, 500);
    AgentTimerSet(&later, 550);
    Create(3, 100, 100);
    m_notes.clear();
    Client(3)->SetTeamToken(78);  // a notification waiting for a flush
    EXPECT_EQ(50, queue.Advance(0));
    EXPECT_EQ((std::vector<uint32_t>{ 1 }), log);
    ASSERT_EQ(1u, m_notes.size()) << "advancing flushes";
    EXPECT_EQ(78u, m_notes[0].value);

    // The later timer had 50 ms to go at time 500 and keeps them, so its target moves from 550 to
    // 10050 and 49 ms is one too few.
    queue.SetTime(10000);
    EXPECT_EQ(10050u, later.GetTargetMs());
    queue.Advance(49);
    EXPECT_EQ(1u, log.size());
    queue.Advance(1);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2 }), log);
}

TEST_F(AgentNotifyTest, NotificationsOfAgentsBeingRemovedAreDropped) {
    Create(1, 100, 100);
    Create(2, 300, 100);
    m_notes.clear();
    Sync(2)->RemoveFromWorld();
    Client(2)->RemoveFromWorld();
    CAgentNotifyQueue& queue = Context()->notifyQueue;
    // Agent 2 is the other agent of the first notification and the subject of the second, and
    // either is enough to drop it. Its removal from two worlds is told once.
    queue.Queue(AGENT_NOTIFY_TEAM, Client(1), Client(2), 1);
    queue.Queue(AGENT_NOTIFY_TEAM, Client(2), nullptr, 2);
    queue.Queue(AGENT_NOTIFY_TEAM, Client(1), nullptr, 3);
    Flush();
    ASSERT_EQ(2u, m_notes.size());
    EXPECT_EQ(AGENT_NOTIFY_REMOVED, m_notes[0].kind);
    EXPECT_EQ(2u, m_notes[0].agentId);
    EXPECT_EQ(AGENT_NOTIFY_TEAM, m_notes[1].kind);
    EXPECT_EQ(3u, m_notes[1].value);
    EXPECT_EQ((void*)0x1001, m_notes[1].defData);
    EXPECT_EQ(nullptr, Sync(2));
    EXPECT_EQ(nullptr, Client(2));
}

TEST_F(AgentNotifyTest, ARemovalInsideACallbackWaitsForTheNextFlush) {
    Create(1, 100, 100);
    Create(2, 300, 100);
    m_notes.clear();
    // The removal is queued while the flush is running. Both objects have to outlive that flush,
    // so code that runs after the callback can still reach them.
    m_onNotify = [&](const AgentNotify& n) {
        if (n.kind == AGENT_NOTIFY_DEF_EVENT) {
            Sync(2)->RemoveFromWorld();
            Client(2)->RemoveFromWorld();
        }
    };
    Context()->notifyQueue.Queue(AGENT_NOTIFY_DEF_EVENT, Sync(1), Sync(1), 9);
    Flush();
    EXPECT_EQ((std::vector<uint32_t>{ AGENT_NOTIFY_DEF_EVENT }), TakeKinds());
    ASSERT_NE(nullptr, Sync(2)) << "deleted only when its removal is delivered";
    EXPECT_FALSE(Context()->notifyQueue.IsEmpty());
    Flush();
    EXPECT_EQ((std::vector<uint32_t>{ AGENT_NOTIFY_REMOVED }), TakeKinds());
    EXPECT_EQ(nullptr, Sync(2));
    EXPECT_EQ(nullptr, Client(2));
    EXPECT_TRUE(Context()->notifyQueue.IsEmpty());
}

}  // namespace
