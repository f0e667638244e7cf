// The program's view wiring follows the players' records and the guild
// client: every character shows the guild its player's record names, so it
// wears the guild's cape, and a guild told of again makes its characters put
// their capes on again.
#include "MainWorldTestSupport.h"
#include "GcLoopbackServer.h"

#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharMsgPrivate.h"
#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestGuild.h"

#include <vector>

namespace {

constexpr uint32_t PLAYER = 3, OTHER = 4, AGENT = 10, OTHER_AGENT = 11, GUILD = 7;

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
    // A player's record (89) naming the guild in its word after the level.
    static void Player(uint32_t player, uint32_t agent, uint32_t guild) {
        CGcRecord row = CGcRecord(89).U32(player).U32(agent).U32(1u << 20).U32(20).U32(guild).U32(0).Str(L"P", 32);
        ASSERT_EQ(1u, CharMsgDispatch(row.Bytes().data(), nullptr));
    }
    static uint32_t ShownGuild(uint32_t agent) { return AvCharDataPeek(agent).guildId; }
    CGcTestArchive m_archive{"MainGuildCape"};
};

}  // namespace

TEST_F(MainGuildCapeTest, EveryCharacterShowsTheGuildOfItsPlayersRecord) {
    // The records first, then the characters: they show the guilds once made.
    Guild(GcTestOwnGuildRow(GUILD, L"Lantern Keepers", L"LK", 45, GUILD_RANK_LEADER));
    Player(PLAYER, AGENT, GUILD);
    Player(OTHER, OTHER_AGENT, 0x00050000 | (GUILD + 1));
    ASSERT_EQ(AGENT, CharCliAgentGetControlled());
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(AGENT, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + PLAYER));
    Server(GcTestAgentCreate(OTHER_AGENT, SK_AGENTDEF_CHAR, 530, 500, CHAR_CLASS_PLAYER_BASE + OTHER));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(AGENT));
    EXPECT_EQ(GUILD, ShownGuild(AGENT));
    EXPECT_EQ(GUILD + 1, ShownGuild(OTHER_AGENT)) << "a guild the client does not hold yet; the high bits cut";

    // Leaving the guild is the server's to tell with a new record; the guild
    // client's own guild does not choose the character's.
    Guild(CGcRecord(308));
    EXPECT_EQ(GUILD, ShownGuild(AGENT));
    Player(PLAYER, AGENT, 0);
    EXPECT_EQ(0u, ShownGuild(AGENT));
    Guild(GcTestOwnGuildRow(GUILD + 2, L"Ember Watch", L"EW", 45, GUILD_RANK_MEMBER));
    EXPECT_EQ(0u, ShownGuild(AGENT));
    Player(PLAYER, AGENT, GUILD + 2);
    EXPECT_EQ(GUILD + 2, ShownGuild(AGENT));
    // The other player's guild told of later changes its word in no way.
    Guild(GcTestGuildRow(GUILD + 1, L"Far Shore", L"FS", 45));
    EXPECT_EQ(GUILD + 1, ShownGuild(OTHER_AGENT));
}
