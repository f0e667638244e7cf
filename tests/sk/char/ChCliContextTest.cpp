// The context of slot 11: the controlled agent from the mission client's
// player id, and what a reset between map instances keeps.
#include "CharTestSupport.h"

using namespace CharClient;

TEST_F(CharFixture, ControlledAgentFollowsThePlayerIdAndGrowsThePlayers) {
    CharTest().playerId = 0;
    EXPECT_EQ(0u, CharCliAgentGetControlled());
    EXPECT_EQ(0u, Context()->players.Count());
    CharTest().playerId = 7;
    EXPECT_EQ(0u, CharCliAgentGetControlled());
    EXPECT_EQ(8u, Context()->players.Count());
    CharCliOnPlayerSet(7, 55, CharacterData{}, L"Seven");
    EXPECT_EQ(55u, CharCliAgentGetControlled());
}

TEST_F(CharFixture, ResetKeepsTheSurvivingMembersAndEmptiesTheRest) {
    CharClient::Context* c = Context();
    CharCliOnChallengeDone(12);
    CharCliOnMissionBit(40, 1);
    CharCliOnMapInitStart(32, 16, 0);
    CharCliOnTitleTier(2, 1, 5, L"t");
    CharCliOnTitleBit(9, 0, 0);
    CharCliOnPlayerSet(3, 30, CharacterData{}, L"P");
    CharCliOnMonsterSet(4, CharacterData{}, CharTestCoded(L"M").c_str());
    CharCliOnMarkerSet(5, Point{1, 2, 0, 0}, 0, 0, 0, L"");
    CharCliOnClientFlags(2);
    CharCliOnOwnName(CharTestCoded(L"me").c_str());
    CharCliOnAcctNameData(L"acct", std::vector<uint32_t>(6, 1).data());
    CharCliOnValue(0, 9, 0, 3);
    AttribStateCreate(9, 1, 1);
    BuffSourceAdd(1, 9, 2, 3, 4);
    CharCliOnStats(std::vector<uint32_t>(15, 6).data());

    CharCliContextReset();
    EXPECT_TRUE(c->challengeDone.BitTest(12));
    EXPECT_EQ(2u, CharCliMissionGetBits(40));
    EXPECT_EQ(32u, c->mapDims[0]);
    EXPECT_EQ(16u, c->mapBits.Count());
    EXPECT_EQ(3u, c->titleTiers.Count());
    EXPECT_TRUE(c->titleBits.BitTest(9));
    EXPECT_EQ(0u, c->players.Count());
    EXPECT_EQ(0u, c->monsters.Count());
    EXPECT_EQ(0u, c->markers.Count());
    EXPECT_EQ(0u, c->agentOverrides.Count());
    EXPECT_EQ(0u, c->attribStates.Count());
    EXPECT_EQ(0u, c->buffStates.Count());
    EXPECT_EQ(0u, c->clientFlags);
    EXPECT_EQ(nullptr, CharCliGetOwnName());
    EXPECT_EQ(nullptr, CharCliGetAccountNameData());
    EXPECT_EQ(0u, CharCliStatGet(3));
    EXPECT_EQ(CharInf(), c->lastSentPos.x);
}

TEST_F(CharFixture, TheFactoryGivesEveryCharacterAgentARecordInTheList) {
    CharCliOnMonsterSet(2, CharacterData{}, CharTestCoded(L"m").c_str());
    CChar* monster = CreateChar(20, 0x20000002);
    CChar* player = CreateChar(30, 0x30000003);
    EXPECT_EQ(monster, Context()->charList.Head());
    EXPECT_EQ(player, Context()->charList.Next(monster));
    EXPECT_EQ(1u, ViewsOf(CHAR_AV_CREATE_CHAR).size());
    ASSERT_EQ(1u, ViewsOf(CHAR_AV_CREATE_PLAYER_CHAR).size());
    EXPECT_EQ(3u, ViewsOf(CHAR_AV_CREATE_PLAYER_CHAR)[0].args[2]);
    DestroyAgent(20);
    EXPECT_EQ(player, Context()->charList.Head());
    EXPECT_EQ(1u, ViewsOf(CHAR_AV_AGENT_GONE).size());
}

// Character ids and control changes come from the game server: an id the
// tables cannot hold, control of a monster and a foreign team token are
// logged and the client runs on.
TEST_F(CharFixture, CharacterIdsAndControlFromTheServerAreChecked) {
    struct Case {
        uint32_t       charId;
        uint32_t       keptId;
        const wchar_t* log;
    };
    const Case cases[] = {
        {0x20000005, 0x20000005, nullptr},   // an unknown monster within bounds grows the table
        {0x30000009, 0x30000009, nullptr},
        {0x20004000, 0x20000000, L"id 0x20004000 out of range, read as monster 0"},
        {0x30001000, 0x20000000, L"id 0x30001000 out of range, read as monster 0"},
        {0x50000001, 0x20000000, L"id 0x50000001 out of range, read as monster 0"},
    };
    uint32_t agent = 20;
    for (const Case& c : cases) {
        CChar* record = CreateChar(agent, c.charId);
        EXPECT_EQ(c.keptId, record->charId) << std::hex << c.charId;
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << std::hex << c.charId;
        }
        CharCliAgentGetName(agent);   // reads the record of the id kept
        ++agent;
    }
    EXPECT_EQ(6u, Context()->monsters.Count());
    EXPECT_EQ(10u, Context()->players.Count());
    Notify(20, 2, 1);
    EXPECT_TRUE(Logged(L"Control (agent 20): not a player's character, control not taken"));
    EXPECT_EQ(nullptr, Context()->playerControlledChar);
    EXPECT_TRUE(BroadcastsOf(0x10000021).empty());
    Context()->playerTeamToken = 7;
    Notify(21, 2, 1);
    EXPECT_TRUE(Logged(L"Controlled character (agent 21): team token 0x0, the player's 0x7"));
    EXPECT_NE(nullptr, Context()->playerControlledChar);
}

// A reset when the game connection ends comes before the world is torn
// down: the characters of the ended instance still live, and while their
// agents go the agent view and the interface ask about them (an animation
// ending asks for the flags). Each look-up reads a blank record of its
// table, never past the table's end; the table holds nothing else.
TEST_F(CharFixture, CharactersOutlivingTheResetReadBlankRecordsUntilTheirAgentsGo) {
    CharacterData described = {};
    described.flags = 0x40;
    described.level = 12;
    described.classFlags = 0x30;
    CharCliOnMonsterSet(4, described, CharTestCoded(L"M").c_str());
    CharCliOnMonsterSet(9, described, CharTestCoded(L"N").c_str());
    CharCliOnPlayerSet(3, 30, described, L"P");
    CreateChar(20, 0x20000004);
    CreateChar(21, 0x20000002);
    CharCliOnAgentMonsterOverride(21, 9);   // shown as monster 9
    CreateChar(30, 0x30000003);

    CharCliContextReset();
    for (uint32_t agent : {20u, 21u, 30u}) {
        SCOPED_TRACE(agent);
        EXPECT_EQ(0u, CharCliAgentGetFlags(agent));
        EXPECT_EQ(0u, CharCliAgentGetLevel(agent));
        ASSERT_NE(nullptr, CharCliAgentGetCharacter(agent));
        EXPECT_EQ(0u, CharCliAgentGetCharacter(agent)->classFlags);
        EXPECT_EQ(0u, CharCliAgentGetOwnCharacter(agent)->level);
        EXPECT_EQ(0, CharCliAgentGetName(agent)[0]);   // the empty name
        uint32_t cursor = 0, composite = 0;
        EXPECT_FALSE(CharCliCharacterEnumCompositeData(agent, &cursor, &composite));
        DestroyAgent(agent);
    }
    EXPECT_EQ(10u, Context()->monsters.Count());
    EXPECT_EQ(4u, Context()->players.Count());
    EXPECT_EQ(3u, ViewsOf(CHAR_AV_AGENT_GONE).size());
}
