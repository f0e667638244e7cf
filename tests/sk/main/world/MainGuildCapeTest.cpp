// The program's view wiring follows the guild client: the controlled
// character shows the player's own guild, so it wears the guild's cape, and
// a guild told of again makes its characters put their capes on again.
#include "MainWorldTestSupport.h"
#include "GcLoopbackServer.h"

#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/char/CharCliModules.h"
#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestGuild.h"

#include <vector>

namespace {

constexpr uint32_t PLAYER = 3, AGENT = 10, GUILD = 7;

class MainGuildCapeTest : public MainQuietViewTest {
protected:
    void SetUp() override {
        MainQuietViewTest::SetUp();
        m_session.missionGetPlayerId = [] { return PLAYER; };
        CharCliSetSession(&m_session);
        GuildCliReset();
        GuildCliSetBroadcastProc(
            [](uint32_t msg, void* param) { MainCharViewGuildChanged(msg, param); });
    }
    void TearDown() override {
        GuildCliSetBroadcastProc(nullptr);
        GuildCliReset();
        MainQuietViewTest::TearDown();
    }
    static void Guild(const CGcRecord& row) { ASSERT_EQ(1u, GuildCliDispatch(row.Bytes().data(), nullptr)); }
    static uint32_t ShownGuild(uint32_t agent) { return AvCharDataPeek(agent).guildId; }
    CGcTestArchive m_archive{"MainGuildCape"};
};

}  // namespace

TEST_F(MainGuildCapeTest, TheControlledCharacterShowsTheOwnGuildFromWhicheverComesFirst) {
    // The guild first, then the character: it shows the guild once it is made.
    Guild(GcTestOwnGuildRow(GUILD, L"Lantern Keepers", L"LK", 45, GUILD_RANK_LEADER));
    CharCliOnPlayerSet(PLAYER, AGENT, CharClient::CharacterData{}, L"Hero");
    ASSERT_EQ(AGENT, CharCliAgentGetControlled());
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(AGENT, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + 1));
    Server(GcTestAgentCreate(11, SK_AGENTDEF_CHAR, 530, 500, CHAR_CLASS_PLAYER_BASE + 2));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(AGENT));
    EXPECT_EQ(GUILD, ShownGuild(AGENT));
    EXPECT_EQ(0u, ShownGuild(11)) << "another player's guild is the server's to tell";

    // Leaving the guild takes it off; joining one puts it on.
    Guild(CGcRecord(308));
    EXPECT_EQ(0u, ShownGuild(AGENT));
    Guild(GcTestOwnGuildRow(GUILD + 1, L"Ember Watch", L"EW", 45, GUILD_RANK_MEMBER));
    EXPECT_EQ(GUILD + 1, ShownGuild(AGENT));
    // Another guild told of changes nothing.
    Guild(GcTestGuildRow(GUILD + 2, L"Far Shore", L"FS", 45));
    EXPECT_EQ(GUILD + 1, ShownGuild(AGENT));
}
