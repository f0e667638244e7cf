// The agent protocol end to end: the client joins the fake game server
// through its login road, and the server's agent messages reach the engine's
// agents through the real codec. Agents walk a square loop; the client world
// sampled each frame follows the server's path; a stall of the server's
// clock brings messages 12 and 13; a message breaking the protocol's rules is
// logged and dropped while the connection goes on.
#include "GcTestAgents.h"

#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<AgentNotify> s_notes;  // game thread

void OnNotify(const AgentNotify* notify) {
    s_notes.push_back(*notify);
}

void Factory(uint32_t, uint32_t, const void*, AgentNotifyProc* notify, void** defData, float[3], uint32_t[2]) {
    *notify = OnNotify;
    *defData = nullptr;
}

class GcAgentTest : public ::testing::Test {
protected:
    GcAgentTest() : m_archive("GcAgentLoopback") {}

    void SetUp() override {
        ASSERT_TRUE(m_auth.Bound());
        ASSERT_TRUE(m_server.Bound());
        ASSERT_TRUE(GcTestJoinGame(m_auth, m_server, &m_game));
        m_game->Run([] {
            s_notes.clear();
            AgentRegisterDef(1, Factory);
            const float map[4] = { 0, 0, 4096, 4096 };
            AgentSetWorldDims(map);
        });
    }
    void TearDown() override {
        if (m_game)
            m_game->Run([] { AgentClearAll(1); });
        m_game.reset();
    }

    // Waits until the client's sync world has taken the server's messages
    // up to its time.
    bool WaitSyncTime(uint32_t time) {
        return TestWaitFor([&] { return m_game->Get<uint32_t>([] { return AgentGetTime(); }) == time; });
    }
    // Sends a message and then a time step, and waits for both.
    void SendAndWait(const CGcRecord& record, uint32_t* time) {
        m_server.Send(record);
        m_server.Send(CGcRecord(AGENT_MSG_TIME_STEP).U32(1));
        ++*time;
        ASSERT_TRUE(WaitSyncTime(*time));
    }

    CGcTestArchive                 m_archive;
    CGcTestServer                  m_auth{ GC_TEST_AUTH_CHANNEL, 0x7F000001 };
    CGcTestServer                  m_server{ GC_TEST_GAME_CHANNEL, 0x7F000002 };
    std::unique_ptr<CGcGameThread> m_game;
};

TEST_F(GcAgentTest, WalkersFollowTheServerTurnStallAndLeave) {
    CGcTestAgentLoop loop(3, 1, 1000, 1000, 200);  // legs of 2 s
    loop.Start(m_server, 50000);
    ASSERT_TRUE(WaitSyncTime(50000));
    // The walkers' messages follow the clock's setting.
    EXPECT_TRUE(TestWaitFor([&] {
        return m_game->Get<bool>([] { return AgentIsValid(100) && AgentIsValid(101) && AgentIsValid(102); });
    }));

    // Frames of 16 ms, four at a time: the server's clock goes on by four
    // steps, then the client world steps four times. Each client position
    // lies on the loop, at most a little behind the server's own.
    float worstBehind = 0.0f, worstOff = 0.0f;
    for (int frames = 0; frames < 200; frames += 4) {
        for (int i = 0; i < 4; ++i)
            loop.Step(m_server, 16);
        ASSERT_TRUE(WaitSyncTime(loop.Time()));

        std::vector<AgentPoint> client(4 * loop.Count());
        m_game->Run([&] {
            for (uint32_t frame = 0; frame < 4; ++frame) {
                AgentAdvance(16);
                for (uint32_t i = 0; i < loop.Count(); ++i)
                    AgentGetPosition(loop.Id(i), &client[frame * loop.Count() + i]);
            }
        });
        for (uint32_t i = 0; i < client.size(); ++i)
            worstOff = fmaxf(worstOff, loop.DistanceFromLoop(client[i].x, client[i].y));
        for (uint32_t i = 0; i < loop.Count(); ++i) {
            float sx, sy;
            loop.Position(i, loop.Time(), &sx, &sy);
            const AgentPoint& last = client[3 * loop.Count() + i];
            worstBehind = fmaxf(worstBehind, sqrtf((sx - last.x) * (sx - last.x) + (sy - last.y) * (sy - last.y)));
        }
    }
    EXPECT_LE(worstOff, 2.0f) << "corners are turned at most a frame early";
    EXPECT_LE(worstBehind, 60.0f) << "at 100 units a second, within the rate rules' lag";
    for (uint32_t code : m_server.Drain(50))
        EXPECT_NE(12u, code) << "no stall while time messages flow";

    // The server's clock stalls: 12 once after 1250 ms of frames, and 13
    // after the next time message.
    m_game->Run([] {
        for (int frame = 0; frame < 100; ++frame)
            AgentAdvance(16);
    });
    GcTestRecord stalled;
    ASSERT_TRUE(m_server.Expect(12, &stalled));
    EXPECT_EQ(4u, stalled.bytes.size());
    loop.Step(m_server, 16);
    ASSERT_TRUE(WaitSyncTime(loop.Time()));
    m_game->Run([] { AgentAdvance(16); });
    ASSERT_TRUE(m_server.Expect(13));
    EXPECT_EQ(0, std::count(m_server.Skipped().begin(), m_server.Skipped().end(), 12u)) << "12 came once";

    // Turning and leaving.
    uint32_t time = loop.Time();
    SendAndWait(CGcRecord(AGENT_MSG_STOP).U32(loop.Id(1)), &time);
    SendAndWait(CGcRecord(AGENT_MSG_ROTATE_TO).U32(loop.Id(1)).F32(2.0f).F32(10.0f), &time);
    SendAndWait(CGcRecord(AGENT_MSG_REMOVE).U32(loop.Id(2)), &time);
    bool removed = false;
    AgentVec2 facing = {};
    m_game->Run([&] {
        for (int frame = 0; frame < 40; ++frame)
            AgentAdvance(16);
        AgentGetDirection(loop.Id(1), &facing);
        for (const AgentNotify& n : s_notes)
            removed |= n.kind == AGENT_NOTIFY_REMOVED && n.agentId == loop.Id(2);
    });
    EXPECT_NEAR(2.0f, atan2f(facing.y, facing.x), 1e-4f);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(m_game->Get<bool>([&] { return AgentIsValid(loop.Id(2)); }));
}

TEST_F(GcAgentTest, MessagesBreakingTheRulesAreLoggedAndDroppedAndTheClientRunsOn) {
    uint32_t time = 1000;
    m_server.Send(CGcRecord(AGENT_MSG_SET_TIME).U32(time));
    m_server.Send(GcTestAgentCreate(7, 1, 500, 500));
    m_server.Send(CGcRecord(AGENT_MSG_TIME_STEP).U32(0));
    ASSERT_TRUE(WaitSyncTime(time));
    LogQueue* log = LogQueueOpen(0);
    struct Case {
        CGcRecord   record;
        uint32_t    agent;
        const char* why;
    } cases[] = {
        { CGcRecord(AGENT_MSG_PLACE).U32(7).F32(1e6f).F32(500).U32(0), 7, "off-world point" },
        { GcTestAgentCreate(0xFFFFFFF0, 1, 500, 500), 0xFFFFFFF0, "id 0xFFFFFFF0" },
        { CGcRecord(AGENT_MSG_STOP).U32(999), 999, "unknown agent" },
        { CGcRecord(AGENT_MSG_SET_FACING).U32(7).F32(1).F32(0).U32(16), 7, "facing 16" },
        { CGcRecord(AGENT_MSG_SET_MOVE_SPEED).U32(7).F32(2.0f).U32(1), 7, "speed 2.0" },
        { GcTestAgentMoveTo(7, NAN, 500), 7, "NaN" },
    };
    for (const Case& c : cases)
        SendAndWait(c.record, &time);
    std::vector<std::wstring> lines;
    uint32_t                  severity;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        lines.push_back(text);
    LogQueueClose(log);
    for (const Case& c : cases) {
        uint32_t code;
        memcpy(&code, c.record.Bytes().data(), 4);
        char expected[80];
        snprintf(expected, sizeof(expected), "Agent message %u for agent %u dropped", code, c.agent);
        std::wstring wide(expected, expected + strlen(expected));
        size_t       found = 0;
        for (const std::wstring& line : lines)
            found += line.find(wide) != std::wstring::npos;
        EXPECT_EQ(1u, found) << c.why;
    }
    AgentPoint p = {};
    m_game->Run([&] { AgentGetPosition(7, &p); });
    EXPECT_EQ(500.0f, p.x);

    // The connection goes on: a valid order still moves the agent.
    SendAndWait(GcTestAgentMoveTo(7, 700, 500), &time);
    bool moving = false;
    m_game->Run([&] {
        for (int frame = 0; frame < 40; ++frame)
            AgentAdvance(16);
        AgentGetPosition(7, &p);
        AgentVec2 v;
        AgentGetVelocity(7, &v);
        moving = v.x > 0;
    });
    EXPECT_TRUE(moving);
    EXPECT_GT(p.x, 500.0f);
    GcTestEvent closed;
    EXPECT_FALSE(m_game->WaitEvent(GCAPI_EVENT_GAME_CLOSED, &closed, 100));
}

}  // namespace
