// The program's character world and the game view's stand-in on the engine's
// agents: the server's agent messages (as the codec hands them over) make
// character agents whose records the character client keeps, the control
// event reaches the player's record, the record's timers run on the agent
// timer queue as the server's clock goes on, and the game view's time steps
// advance the client world.
// The frame header before the fake server's, which brings windows.h.
#include "engine/frame/Frame.h"
#include "sk/ui/game/GmView.h"

#include "GcTestAgents.h"

#include "base/rtl/Prop.h"
#include "engine/agent/Agent.h"
#include "engine/agent/AgentMsg.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/main/MainPrivate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<uint32_t> s_sent;  // codes the character client sent

void RecordSend(uint32_t bytes, const void* record) {
    uint32_t code = 0;
    if (bytes >= 4)
        memcpy(&code, record, 4);
    s_sent.push_back(code);
}

class MainCharWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_sent.clear();
        // The character context registers its definition as the property
        // context is made: the world is set before, as the program does.
        CharCliSetWorld(MainCharWorld());
        m_session = CharCliGetSession();
        m_session.msgSend = RecordSend;
        CharCliSetSession(&m_session);
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TextSetStringCount(100298, nullptr);
        const float map[4] = {0, 0, 4096, 4096};
        AgentSetWorldDims(map);
    }
    void TearDown() override {
        AgentClearAll(1);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        CharCliSetWorld(nullptr);
        CharCliSetSession(nullptr);
    }

    static void Server(const CGcRecord& record) { AgentMsgDispatch(record.Bytes().data(), nullptr); }
    // The server's clock goes on by ms: the sync world fires what falls due.
    static void ServerTime(uint32_t ms) { Server(CGcRecord(AGENT_MSG_TIME_STEP).U32(ms)); }
    // One frame of the game view of the given seconds.
    static void ViewFrame(float seconds) {
        FrameMsgHdr  hdr = {};
        FrameTimeMsg time = {seconds, seconds};
        hdr.msgId = FRAME_MSG_TIME;
        GmViewProc(&hdr, &time, nullptr);
    }
    static float ClientAngle(uint32_t agent) {
        AgentVec2 d;
        AgentGetDirection(agent, &d);
        return atan2f(d.y, d.x);
    }

    PropContext*   m_context = nullptr;
    CharCliSession m_session = {};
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
    EXPECT_TRUE(s_sent.empty()) << "not due yet";
    ServerTime(100);
    ASSERT_EQ(std::vector<uint32_t>{70}, s_sent) << "the facing report, from the timer";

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
