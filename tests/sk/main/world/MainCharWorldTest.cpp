// The program's character world and the game view's stand-in on the engine's
// agents: the server's agent messages (as the codec hands them over) make
// character agents whose records the character client keeps, the control
// event reaches the player's record, the record's timers run on the agent
// timer queue as the server's clock goes on, and the game view's time steps
// advance the client world.
#include "MainWorldTestSupport.h"

#include <cmath>
#include <vector>

namespace {

class MainCharWorldTest : public MainWorldTest {
protected:
    static float ClientAngle(uint32_t agent) {
        AgentVec2 d;
        AgentGetDirection(agent, &d);
        return atan2f(d.y, d.x);
    }
};

}  // namespace

TEST_F(MainCharWorldTest, ServerAgentsBecomeCharacterRecordsWhoseTimersAndFramesRun) {
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(10, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + 1));
    Server(GcTestAgentCreate(100, SK_AGENTDEF_CHAR, 600, 500, CHAR_CLASS_MONSTER_BASE + 1));
    Server(CGcRecord(AGENT_MSG_DEF_EVENT).U32(10).U32(1));   // control of the player's character
    ServerTime(1);

    for (uint32_t agent : {10u, 100u}) {
        uint32_t def = 0;
        void*    record = nullptr;
        EXPECT_TRUE(AgentGetDef(agent, &def, &record)) << agent;
        EXPECT_EQ(SK_AGENTDEF_CHAR, def) << agent;
        EXPECT_NE(nullptr, record) << "the character client's record of agent " << agent;
    }

    // A facing to the north for the controlled character: its facing sync
    // waits 250 ms on the agent timer queue, which only the server's clock
    // moves.
    CharCliSetMayTurn(true);
    CharCliSetFacing(CharClient::Vec2{0.0f, 1.0f});
    ServerTime(200);
    EXPECT_TRUE(Sent().empty()) << "not due yet";
    ServerTime(100);
    ASSERT_EQ(std::vector<uint32_t>{70}, SentCodes()) << "the facing report, from the timer";

    // The turn it started runs in the client world, which the game view's
    // frames move on; the server's clock alone leaves it.
    EXPECT_NEAR(0.0f, ClientAngle(10), 1e-4f);
    for (int frame = 0; frame < 60; ++frame)
        ViewFrame(0.016f);
    EXPECT_NEAR(1.5707963f, ClientAngle(10), 1e-3f) << "turned to the north";

    // Removing the agents deletes their records through the notification.
    Server(CGcRecord(AGENT_MSG_REMOVE).U32(100));
    ServerTime(1);
    EXPECT_FALSE(AgentIsValid(100));
    uint32_t def = 0;
    void*    record = nullptr;
    EXPECT_FALSE(AgentGetDef(100, &def, &record));
}
