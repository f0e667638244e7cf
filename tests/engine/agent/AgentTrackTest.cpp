// The client's tracking of the server's agents: the client clock, stalls, paths
// and the history buffer.
#include "AgentTestSupport.h"
#include "engine/agent/AgentMsg.h"

namespace {

// Drives the client world's clock and its tracked agents through the calls the game itself uses:
// time messages go in by AgentMsgDispatch, frames pass by AgentAdvance. Server-side changes are
// made either by a message or directly on the sync world's agent, and the client world's position,
// clock, sent codes and notifications are then compared. The tests share the context that the base
// fixture makes anew for each of them.
class AgentTrackTest : public CAgentTest {
protected:
    void TimeStep(uint32_t ms) {
        uint32_t record[2] = { AGENT_MSG_TIME_STEP, ms };
        AgentMsgDispatch(record, nullptr);
    }
    void SetBothTimes(uint32_t ms) {
        uint32_t record[2] = { AGENT_MSG_SET_TIME, ms };
        AgentMsgDispatch(record, nullptr);
    }
    // The client world's step for elapsed at a given stall counter and lag.
    uint32_t Scaled(uint32_t stall, int32_t lag, uint32_t elapsed) {
        // Elapsed is taken off beforehand so that the counter stands at the wanted stall once the
        // step is counted: 100 with a step of 32 starts from 68.
        Context()->stallCounter = stall - elapsed;
        Context()->lag = lag;
        // A remainder left by the case before would shift this one's rounding.
        Context()->track.rateRemainder = 0;
        return AgentTrackRateControl(elapsed);
    }
};

TEST_F(AgentTrackTest, TheClientClockRunsByTheLagAndSlowsWhenTimeMessagesStop) {
    // Each step is 32 ms, so the result in milliseconds is the rate in 32nds. From 1250 to 3250 ms
    // the rate falls evenly and the lag no longer counts: at 2000 ms, 1250 of the 2000 ms remain,
    // and 1250 * 32 / 2000 = 20.
    struct Case {
        uint32_t stall;
        int32_t  lag;
        uint32_t rate;  // in 32nds
    } cases[] = {
        { 100, 300, 33 },  { 100, 251, 33 },  { 100, 250, 32 },  { 100, -50, 32 },  { 100, -60, 31 },
        { 1249, 0, 32 },   { 1250, 0, 32 },   { 2000, 0, 20 },   { 3000, 900, 4 },  { 3249, 0, 1 },
        { 3250, -900, 0 }, { 90000, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rate, Scaled(c.stall, c.lag, 32)) << c.stall << " " << c.lag;
}

TEST_F(AgentTrackTest, AStallSendsTwelveOnceAndTheNextTimeMessageThirteen) {
    // RecordSend ignores the connection, so the test's own address serves as a non-null one.
    AgentSetConnection((MsgConn*)this);
    std::vector<uint32_t> steps;
    for (int frame = 0; frame < 250; ++frame) {
        uint32_t before = ClientTime();
        AgentAdvance(16);
        steps.push_back(ClientTime() - before);
        if (frame == 77) {
            EXPECT_TRUE(m_sent.empty()) << "1248 ms without a time message";
        }
        if (frame == 78) {
            EXPECT_EQ((std::vector<uint32_t>{ 12 }), m_sent) << "1264 ms";
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{ 12 }), m_sent) << "once";
    for (int frame = 0; frame < 78; ++frame)
        EXPECT_EQ(16u, steps[frame]);
    // Sums over 20 frames are compared because single steps are whole milliseconds and may go up
    // and down by one. The first sum must stay below the full speed's 320.
    uint32_t window = 16 * 20;
    for (int start = 79; start + 20 <= 203; start += 20) {
        uint32_t sum = 0;
        for (int frame = start; frame < start + 20; ++frame)
            sum += steps[frame];
        EXPECT_LT(sum, window) << "slowing down from frame " << start;
        window = sum;
    }
    // Frame n ends at (n + 1) * 16 ms, so frame 204 ends at 3280 ms.
    EXPECT_EQ(0u, steps[204]) << "standing still from 3250 ms";
    EXPECT_GT(steps[150], 0u);

    TimeStep(16);
    AgentAdvance(16);
    EXPECT_EQ((std::vector<uint32_t>{ 12, 13 }), m_sent);
    AgentSetConnection(nullptr);
    // These 1600 ms pass the stall limit again, this time with no connection.
    for (int frame = 0; frame < 100; ++frame)
        AgentAdvance(16);
    EXPECT_EQ((std::vector<uint32_t>{ 12, 13 }), m_sent) << "nothing is sent without a connection";
}

TEST_F(AgentTrackTest, TheClientWorldFollowsTheServersPathBehindIt) {
    // The time is set before Create because Params stamps the agent with the sync world's clock.
    SetBothTimes(10000);
    Create(1, 1000, 1000);
    Context()->world[WORLD_CLIENT].timerQueue.SetTime(9500);  // half a second behind
    uint32_t move[6] = { AGENT_MSG_MOVE_TO, 1 };
    float    target[2] = { 2000, 1000 };
    // The record holds words, so the coordinates go in as raw float bits; the last two words stay
    // zero.
    memcpy(&move[2], target, 8);
    AgentMsgDispatch(move, nullptr);
    float worst = 0.0f;
    // 12800 ms cover both the walk, 1000 units at 100 a second, and the catching up: at 33/32
    // speed, losing 250 ms of lag takes about 8000 ms.
    for (int frame = 0; frame < 800; ++frame) {
        TimeStep(16);
        AgentAdvance(16);
        AgentPoint server = Sync(1)->PositionAt(AgentGetTime());
        AgentPoint client;
        AgentGetPosition(1, &client);
        EXPECT_EQ(1000.0f, client.y);
        EXPECT_LE(client.x, server.x + 1.0f) << "never ahead of the server";
        worst = fmaxf(worst, server.x - client.x);
    }
    // Half a second of lag at 100 units a second is 50 units; the rest is slack.
    EXPECT_LE(worst, 60.0f);
    AgentPoint client;
    AgentGetPosition(1, &client);
    EXPECT_EQ(2000.0f, client.x);
    EXPECT_LE((int32_t)(AgentGetTime() - ClientTime()), 250) << "the lag shrank to the tolerance";
}

TEST_F(AgentTrackTest, AServerReportOnTheControlledAgentsPathChangesNothing) {
    SetBothTimes(10000);
    Create(1, 1000, 1000);
    AgentMoveTo(1, Point(2000, 1000), 1.0f, 1, 5);
    // Only the client's clock moves: 500 ms at 100 units a second give x 1050.
    AdvanceClient(500);
    AgentPoint before;
    AgentGetPosition(1, &before);
    EXPECT_EQ(1050.0f, before.x);

    // The server's agent starts along the same path: no correction.
    Sync(1)->MoveTo(Point(2000, 1000), 0, -1);
    EXPECT_TRUE(AgentTrackIsMarked(1));
    // This point lies 60 units to the side of the path.
    Sync(1)->PlaceAt(Point(1030, 1060));
    EXPECT_TRUE(AgentTrackIsMarked(1)) << "within 100 units of the recent path";
    AgentPoint same;
    AgentGetPosition(1, &same);
    EXPECT_EQ(before.x, same.x);
    EXPECT_TRUE(Client(1)->IsMoving());

    // A report far off the path: the client world takes the server's state.
    m_notes.clear();
    Sync(1)->PlaceAt(Point(1000, 1600));
    EXPECT_FALSE(AgentTrackIsMarked(1));
    AgentPoint moved;
    AgentGetPosition(1, &moved);
    EXPECT_EQ(1000.0f, moved.x);
    EXPECT_EQ(1600.0f, moved.y);
    // Notifications wait in the queue until it is flushed; only then does OnNotify record them.
    Flush();
    ASSERT_EQ(1u, m_notes.size());
    EXPECT_EQ(AGENT_NOTIFY_MOVE_STOPPED, m_notes[0].kind);
    // The 5 is the last argument given to AgentMoveTo above.
    EXPECT_EQ(5u, m_notes[0].value);
}

TEST_F(AgentTrackTest, AHistoryBufferIsReusedOnceItsNewestNodeIsOld) {
    Create(1, 1000, 1000);
    for (uint32_t i = 0; i < AGENT_HISTORY_NODES; ++i)
        Sync(1)->PlaceAt(Point(1000 + (float)i, 1000));
    ASSERT_EQ(1u, Context()->track.buffers.Count());
    EXPECT_EQ(AGENT_HISTORY_NODES, Context()->track.buffers[0]->used);
    AdvanceSync(1000);
    Sync(1)->PlaceAt(Point(900, 1000));
    EXPECT_EQ(2u, Context()->track.buffers.Count()) << "1 s old: a new buffer";
    // Starts at 1 because the placement at x 900 already took the new buffer's first node; the
    // loop fills the rest.
    for (uint32_t i = 1; i < AGENT_HISTORY_NODES; ++i)
        Sync(1)->PlaceAt(Point(1000 + (float)i, 1100));
    AdvanceSync(5001);
    Sync(1)->PlaceAt(Point(800, 1000));
    EXPECT_EQ(2u, Context()->track.buffers.Count()) << "the oldest buffer's newest node is 6 s old: reused";
    EXPECT_EQ(1u, Context()->track.buffers[0]->used);
    // Node 0 now holds the newest placement and may be linked. A link to a later node of this
    // buffer would lead to an entry that the next placements overwrite.
    for (AgentHistoryNode* n = AgentTrackFind(1)->history; n; n = n->next) {
        EXPECT_FALSE(n >= Context()->track.buffers[0]->nodes + 1 &&
                     n < Context()->track.buffers[0]->nodes + AGENT_HISTORY_NODES)
            << "no link into the reused nodes";
    }
}

}  // namespace
