// The server's projectile messages through the character client and the
// program's view wiring: message 165 launches at a point, 168 waits for the
// arrival of the same projectile.
#include "MainWorldTestSupport.h"
#include "GcLoopbackServer.h"

#include "sk/agentview/AgentView.h"
#include "sk/char/CharMsgPrivate.h"

void MainFightQuietGraphics(bool on);
// The codes and first two words of a character's queued and waiting
// actions, in order.
std::vector<std::vector<uint32_t>> MainCharViewActions(uint32_t agent);

namespace {

constexpr uint32_t ARCHER = 10;
// Action codes of a launch and of the wait for its arrival.
constexpr uint32_t LAUNCH = 11, ARRIVAL = 12;

class MainCharViewTest : public MainWorldTest {
protected:
    void SetUp() override {
        MainWorldTest::SetUp();
        MainFightQuietGraphics(true);
        AvStartup();
    }
    void TearDown() override {
        AvShutdown();
        MainFightQuietGraphics(false);
        MainWorldTest::TearDown();
    }
    CGcTestArchive m_archive{ "MainCharView" };
};

}  // namespace

TEST_F(MainCharViewTest, AProjectileLaunchedAtAPointAndItsArrivalReachTheCharactersQueue) {
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(ARCHER, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_MONSTER_BASE + 1));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(ARCHER));
    float seconds = 0.5f;
    uint32_t secondsWord;
    memcpy(&secondsWord, &seconds, 4);
    CharMsgDispatch(CGcRecord(165).U32(ARCHER).F32(700).F32(520).F32(seconds).U32(3).U32(77).U32(0).Bytes().data(),
                    nullptr);
    CharMsgDispatch(CGcRecord(168).U32(ARCHER).U32(77).U32(0).Bytes().data(), nullptr);
    std::vector<std::vector<uint32_t>> actions = MainCharViewActions(ARCHER);
    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ((std::vector<uint32_t>{ LAUNCH, 77, secondsWord }), actions[0]) << "projectile 77, 0.5 s";
    EXPECT_EQ(ARRIVAL, actions[1][0]);
    EXPECT_EQ(77u, actions[1][1]) << "waits for the same projectile";
}
