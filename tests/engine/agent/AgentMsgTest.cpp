// The agent messages: time steps, definition events, facing, position checks and
// the messages dropped for breaking the rules.
#include "AgentTestSupport.h"
#include "engine/agent/AgentMsg.h"

namespace {

class AgentMsgTest : public CAgentTest {
protected:
    // A dropped message returns 1 just as a handled one does, so a test has to look at the log or
    // the agents to tell them apart. A failed ASSERT in here leaves only this helper, and the
    // calling test runs on.
    void Send(const Rec& r) {
        ASSERT_EQ(1u, AgentMsgDispatch(r.words.data(), nullptr));
    }
    static Rec Create(uint32_t id, float x, float y) { return AgentCreateRecord(id, x, y); }
    void SendCreate(uint32_t id, float x, float y) { Send(Create(id, x, y)); }
    uint32_t SyncTime() { return AgentGetTime(); }
};

// The lag is the sync time minus the client time. At 1000 ms it is only recorded; at 1001 the
// client world is advanced by all of it and the lag returns to 0.
TEST_F(AgentMsgTest, TimeStepsLeaveTheClientToTheRateUnlessItIsFarBehind) {
    Send(Rec(AGENT_MSG_SET_TIME).U(10000));
    EXPECT_EQ(10000u, SyncTime());
    EXPECT_EQ(10000u, ClientTime());
    Send(Rec(AGENT_MSG_TIME_STEP).U(1000));
    EXPECT_EQ(11000u, SyncTime());
    EXPECT_EQ(10000u, ClientTime()) << "1000 ms behind: left to the rate control";
    EXPECT_EQ(1000, Context()->lag);
    Send(Rec(AGENT_MSG_TIME_STEP).U(1));
    EXPECT_EQ(11001u, ClientTime()) << "1001 ms behind: advanced by the lag";
    EXPECT_EQ(0, Context()->lag);

    // 20 s ahead: forward by 0x7FFFFFFF, then by the lag, firing every
    // client timer on the way.
    SendCreate(1, 100, 100);
    AgentRotateTo(1, 3.0f, 0.5f, 1);
    // SetTime moves the targets of waiting timers along with the clock, so the rotation is still
    // unfinished when the steps below advance the client.
    Context()->world[WORLD_CLIENT].timerQueue.SetTime(SyncTime() + 20000);
    Send(Rec(AGENT_MSG_TIME_STEP).U(0));
    // Advancing goes forward only, so the client gets back to the sync time by going once round
    // 2^32. After the first step the lag is 0x80000001 - 20000, positive again as a signed number,
    // and the two steps add up to 2^32 - 20000.
    EXPECT_EQ(SyncTime() + 20000 + 0x7FFFFFFF, ClientTime());
    Send(Rec(AGENT_MSG_TIME_STEP).U(0));
    EXPECT_EQ(SyncTime(), ClientTime());
    EXPECT_FALSE(Client(1)->IsRotating());
}

TEST_F(AgentMsgTest, DefinitionEventsAndClearingAll) {
    SendCreate(1, 100, 100);
    SendCreate(2, 300, 100);
    m_notes.clear();
    Send(Rec(AGENT_MSG_DEF_EVENT).U(2).U(77));
    ASSERT_EQ(1u, m_notes.size());
    EXPECT_EQ(AGENT_NOTIFY_DEF_EVENT, m_notes[0].kind);
    EXPECT_EQ(2u, m_notes[0].otherId);
    EXPECT_EQ(77u, m_notes[0].value);
    Send(Rec(AGENT_MSG_DEF_EVENT).U(9).U(1));
    EXPECT_EQ(1u, m_notes.size()) << "an unknown agent is ignored";
    // Agent 0 with value 0 stands for all agents. Both worlds are empty as soon as the message has
    // been handled, with no flush by the test.
    Send(Rec(AGENT_MSG_DEF_EVENT).U(0).U(0));
    for (uint32_t id = 1; id <= 2; ++id) {
        EXPECT_EQ(nullptr, Sync(id));
        EXPECT_EQ(nullptr, Client(id));
    }
}

TEST_F(AgentMsgTest, FacingAndRotationOfTheControlledAgentChangeOnlyTheSyncWorld) {
    SendCreate(1, 100, 100);
    SendCreate(2, 300, 100);
    // This makes agent 1 the one the player controls. Agent 2 is the comparison, which takes the
    // same messages in both worlds.
    AgentSetDirection(1, { 0.0f, 1.0f }, 1);
    for (uint32_t id : { 1u, 2u }) {
        Send(Rec(AGENT_MSG_SET_FACING).U(id).F(-1).F(0).U(1));
        Send(Rec(AGENT_MSG_ROTATE_TO).U(id).F(2.0f).F(1.0f));
    }
    EXPECT_EQ(-1.0f, Sync(1)->m_direction.x);
    EXPECT_EQ(1.0f, Client(1)->m_direction.y) << "the player's own facing stays";
    EXPECT_TRUE(Sync(1)->IsRotating());
    EXPECT_FALSE(Client(1)->IsRotating());
    EXPECT_EQ(-1.0f, Client(2)->m_direction.x);
    EXPECT_TRUE(Client(2)->IsRotating());
    // Clearing the track takes the mark from agent 1 but not the protection: the client's own
    // rotation, begun between the two stop messages, has to outlast the second one.
    AgentTrackClear(1);
    EXPECT_TRUE(AgentTrackIsMarked(1) == false);
    Send(Rec(AGENT_MSG_STOP_ROTATION).U(1));
    Client(1)->RotateTo(1.0f, 1.0f);
    Send(Rec(AGENT_MSG_STOP_ROTATION).U(1));
    EXPECT_TRUE(Client(1)->IsRotating()) << "the last agent the player controlled is spared too";
}

TEST_F(AgentMsgTest, PositionChecksLogOnlyAMismatchWhileWarningsAreOn) {
    SendCreate(1, 100, 100);
    CLogLines log;
    uint32_t  checksum = Sync(1)->Checksum();
    Send(Rec(AGENT_MSG_CHECK_POSITION).U(1).U(checksum));
    EXPECT_EQ(0u, log.Count(L"out of sync"));
    Send(Rec(AGENT_MSG_CHECK_POSITION).U(1).U(checksum ^ 1));
    // Count has to forget the lines it has gone through, or the zero expected further down would
    // find this one again. The table of broken messages relies on the same, as several of its
    // cases expect equal text.
    EXPECT_EQ(1u, log.Count(L"Agent 1 position out of sync with server"));
    AgentDisableSyncWarning();
    Send(Rec(AGENT_MSG_CHECK_POSITION).U(1).U(checksum ^ 1));
    EXPECT_EQ(0u, log.Count(L"out of sync"));
}

TEST_F(AgentMsgTest, ACreationWithoutAStopTimeIgnoresTheMovementFields) {
    Rec r(AGENT_MSG_CREATE);
    r.U(5).U(3).U(1).U(0).P(100, 200, 2).F(0).F(1).U(1).F(100).F(0.5f).F(20).U(9).F(10);
    // The first word here, the stop time, is 0, so what follows is not taken as a movement. The
    // NaN values neither refuse the creation nor reach the agent, and the 50 leaves a y velocity
    // of 0.
    r.U(0).U(0).U(0).U(4).F(NAN).F(50).P(7000, 0, 0).U(3).P(NAN, 0, 0);
    Send(r);
    ASSERT_NE(nullptr, Client(5));
    EXPECT_FALSE(Client(5)->IsMoving());
    EXPECT_EQ(0.0f, Client(5)->m_velocity.y);
    EXPECT_FALSE(AgentPointIsValid(Client(5)->m_targetPoint));
    EXPECT_EQ(2u, Client(5)->m_point.plane);
    EXPECT_EQ(3u, Client(5)->m_defParam);
}

TEST_F(AgentMsgTest, MessagesBreakingTheRulesAreLoggedAndDropped) {
    SendCreate(1, 100, 100);
    // Agent 1 has to be moving for the last case, where invisibility is refused, and must still be
    // moving after the whole table.
    Send(Rec(AGENT_MSG_MOVE_TO).U(1).P(2000, 100, 0).U(0));
    CLogLines log;
    Rec noFactory = Create(9, 100, 100);
    noFactory.words[3] = 7;
    Rec teamWide = Create(9, 100, 100);
    // Adding 1 to the bits of a positive float gives the next larger one, so the team radius
    // exceeds the bounding radius by the least possible amount.
    teamWide.words[15] = teamWide.words[13] + 1;  // team radius above the bounding radius
    Rec fast = Create(9, 100, 100);
    fast.words[12] = 0x40000000;  // move speed 2.0
    Rec heading = Create(9, 100, 100);
    heading.words[10] = 16;
    struct Case {
        Rec         record;
        uint32_t    agent;
        const char* why;
    } cases[] = {
        { Create(0xFFFFFFF0, 100, 100), 0xFFFFFFF0, "id" },
        { Create(0, 100, 100), 0, "id" },
        { Create(1, 100, 100), 1, "exists" },
        { Create(9, 9000, 100), 9, "off-world point" },
        { Create(9, NAN, 100), 9, "NaN" },
        { noFactory, 9, "definition" },
        { teamWide, 9, "radii" },
        { fast, 9, "move speed" },
        { heading, 9, "facing" },
        { Rec(AGENT_MSG_TIME_STEP).U(0x80000000), 0, "negative step" },
        { Rec(AGENT_MSG_STOP).U(999), 999, "unknown agent" },
        { Rec(AGENT_MSG_REMOVE).U(0xFFFFFFF0), 0xFFFFFFF0, "unknown agent" },
        { Rec(AGENT_MSG_CHECK_POSITION).U(999).U(0), 999, "unknown agent" },
        { Rec(AGENT_MSG_SET_FACING).U(1).F(1).F(0).U(16), 1, "facing 16" },
        { Rec(AGENT_MSG_SET_FACING).U(1).F(NAN).F(0).U(1), 1, "NaN" },
        { Rec(AGENT_MSG_SET_MOVE_SPEED).U(1).F(2.0f).U(1), 1, "speed 2.0" },
        { Rec(AGENT_MSG_SET_MOVE_SPEED).U(1).F(0.001f).U(1), 1, "speed 0.001" },
        { Rec(AGENT_MSG_SET_MAX_SPEED).U(1).F(-1), 1, "negative speed" },
        { Rec(AGENT_MSG_SET_MAX_SPEED).U(1).F(INFINITY), 1, "infinite speed" },
        { Rec(AGENT_MSG_MOVE_TO).U(1).P(-5000, 100, 0).U(0), 1, "off-world target" },
        { Rec(AGENT_MSG_MOVE_TO_AGENT).U(1).P(100, NAN, 0).U(0).U(3), 1, "NaN target" },
        { Rec(AGENT_MSG_PLACE).U(1).P(100, 1e9f, 0), 1, "off-world point" },
        { Rec(AGENT_MSG_ROTATE_TO).U(1).F(NAN).F(1), 1, "NaN angle" },
        { Rec(AGENT_MSG_ROTATE_TO).U(1).F(1).F(0), 1, "rate 0" },
        { Rec(AGENT_MSG_ROTATE_TO).U(1).F(3.5f).F(1), 1, "angle beyond PI" },
        { Rec(AGENT_MSG_SET_FLAGS).U(1).U(AGENT_FLAG_INVISIBLE | AGENT_FLAG_COLLIDES), 1, "invisible while moving" },
    };
    for (const Case& c : cases) {
        Send(c.record);
        char expected[64];
        snprintf(expected, sizeof(expected), "Agent message %u for agent %u dropped", c.record.words[0], c.agent);
        std::wstring wide(expected, expected + strlen(expected));
        EXPECT_EQ(1u, log.Count(wide)) << c.why;
    }
    EXPECT_EQ(nullptr, Client(9));
    EXPECT_EQ(1u, Context()->world[WORLD_CLIENT].agents.Count()) << "no table grew";
    EXPECT_TRUE(Sync(1)->IsMoving());
    EXPECT_FALSE(Sync(1)->GetFlags() & AGENT_FLAG_INVISIBLE);

    // Setting the time while notifications wait is refused too.
    Context()->notifyQueue.Queue(AGENT_NOTIFY_TEAM, Client(1), nullptr, 0);
    uint32_t time = SyncTime();
    Send(Rec(AGENT_MSG_SET_TIME).U(5));
    EXPECT_EQ(time, SyncTime());
    EXPECT_EQ(1u, log.Count(L"Agent message 32 for agent 0 dropped"));

    // The connection goes on.
    Send(Rec(AGENT_MSG_STOP).U(1));
    EXPECT_FALSE(Sync(1)->IsMoving());
    SendCreate(9, 500, 500);
    EXPECT_TRUE(AgentIsValid(9));
}

// The agents' timers are due at the same time, and one step has to fire them all, so a fixed limit
// on firings below 5000 would leave some in the queue. Ids start from 1 because 0 is refused.
TEST_F(AgentMsgTest, ThousandsOfAgentsMadeAtOneTimeAllFireThen) {
    for (uint32_t i = 0; i < 5000; ++i)
        SendCreate(i + 1, 50.0f * (i % 80), 50.0f * (i / 80));
    Send(Rec(AGENT_MSG_TIME_STEP).U(16));
    AgentAdvance(16);
    EXPECT_TRUE(AgentIsValid(5000));
    EXPECT_EQ(0u, Context()->world[WORLD_SYNC].timerQueue.Count()) << "every standing agent fired and left";
}

}  // namespace
