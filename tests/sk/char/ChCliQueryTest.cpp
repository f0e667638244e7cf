// The read operations: names, composites, allegiance, statistics, players
// by name, the active challenge and the target rules.
#include "CharTestSupport.h"

using namespace CharClient;

namespace {

// Zeroes the record and sets the class flags alone. A test that needs another field, such as the
// appearance, sets it on the returned copy.
CharacterData Monster(uint32_t classFlags) {
    CharacterData d = {};
    d.classFlags = classFlags;
    return d;
}

// Turns null into an empty string, because a std::wstring must not be built from a null pointer.
// Null and empty therefore compare equal here; where the difference matters, the tests compare
// with nullptr directly.
std::wstring Words(CodedString coded) { return coded ? std::wstring(coded) : std::wstring(); }

}  // namespace

// An unknown agent still gets a text, the coded id 3, while an unknown player gets null. Callers
// have to expect both.
TEST_F(CharFixture, NamesOfUnknownAgentsOwnNamesAndOverrides) {
    EXPECT_EQ(Words(TextEncodeId(3)), Words(CharCliAgentGetName(99)));
    MakeControlled(1, 100);
    // Until the coded own name arrives, the name is text 2729 with the plain name as its
    // parameter. CharCliOnOwnName then replaces it for the agent and the player, while the plain
    // character name stays "Hero".
    EXPECT_EQ(Words(TextEncode(2729, {TextParam(7, L"Hero")})), Words(CharCliAgentGetName(100)));
    CharCliOnOwnName(CharTestCoded(L"Own").c_str());
    EXPECT_EQ(CharTestCoded(L"Own"), Words(CharCliAgentGetName(100)));
    // An empty override still counts as one: agent 50 reads as empty where agent 99 fell back to
    // text 3.
    CharCliOnAgentName(50, L"");
    EXPECT_EQ(L"", Words(CharCliAgentGetName(50)));
    EXPECT_STREQ(L"Hero", CharCliPlayerGetCharName(1));
    EXPECT_EQ(CharTestCoded(L"Own"), Words(CharCliPlayerGetName(1)));
    EXPECT_EQ(nullptr, CharCliPlayerGetName(40));
}

// The mask works by position: value 2 is bit 1, which hides the second part, id 102, and leaves
// 101 and 103.
TEST_F(CharFixture, CompositesSkipThePartsTheMaskHides) {
    CharCliOnMonsterSet(2, Monster(0), CharTestCoded(L"m").c_str());
    const uint32_t ids[3] = {101, 102, 103};
    CharCliOnMonsterComposites(2, 3, ids);
    CChar* record = CreateChar(20, 0x20000002);
    CharCliOnValue(13, 20, 0, 2);
    EXPECT_EQ(2u, record->hiddenCompositeMask);
    uint32_t cursor = 0, id = 0;
    std::vector<uint32_t> seen;
    while (CharCliCharacterEnumCompositeData(20, &cursor, &id))
        seen.push_back(id);
    EXPECT_EQ((std::vector<uint32_t>{101, 103}), seen);
    // The cursor counts positions, hidden ones included, so it ends at 3 although two ids were
    // returned.
    EXPECT_EQ(3u, cursor);
}

TEST_F(CharFixture, StatisticsCostsAndComparison) {
    EXPECT_EQ(1000u, CharCliGetStatCost(25));
    EXPECT_EQ(150u, CharCliGetStatCost(7));
    // The result is a code and not a sign: 4 when the two are equal, 1 when statistic 3 is the
    // greater, 0 when statistic 1 is.
    struct Case {
        uint32_t stat1, stat3, expected;
    } cases[] = {{5, 5, 4}, {5, 6, 1}, {6, 5, 0}};
    for (const Case& c : cases) {
        // The whole set of 15 is sent afresh for each case, so no value of the case before
        // remains.
        std::vector<uint32_t> stats(15, 0);
        stats[1] = c.stat1, stats[3] = c.stat3;
        CharCliOnStats(stats.data());
        EXPECT_EQ(c.expected, CharCliStatCompare()) << c.stat1 << " " << c.stat3;
    }
}

// With team 0 the class flags decide: 0x100 alone gives 5, and 0x300, which adds 0x200, gives 6.
// The last four rows keep the flags at 0 and vary the team: three tokens have results of their
// own, and 0x1234 gives 3.
TEST_F(CharFixture, AllegianceByTeamTokenAndClassFlags) {
    struct Case {
        uint32_t team, classFlags, expected;
    } cases[] = {
        {0, 0x300, 6},        {0, 0x100, 5},       {0, 0x10, 1},        {0, 0, 4},
        {0x616e696d, 0, 2},   {0x6e6f6e63, 0, 6},  {0x6e6f6e6e, 0, 6},  {0x1234, 0, 3},
    };
    // One number serves as both agent id and monster row, 0x20000000 plus the row in CreateChar.
    // Counting it up gives each case a fresh agent and a fresh row.
    uint32_t agent = 30;
    for (const Case& c : cases) {
        CharCliOnMonsterSet(agent, Monster(c.classFlags), CharTestCoded(L"m").c_str());
        CreateChar(agent, 0x20000000 + agent, Point{0, 0, 0, 0}, c.team);
        EXPECT_EQ(c.expected, CharCliAgentGetAllegiance(agent)) << std::hex << c.team << " " << c.classFlags;
        ++agent;
    }
    // A player's agent, created with neither a team argument nor a player record, reads as 1.
    CreateChar(agent, 0x30000002);
    EXPECT_EQ(1u, CharCliAgentGetAllegiance(agent));
}

// A failed search returns 0, so the name stored at index 0 cannot be told from a miss. Names match
// by case: "Alt" is found, "alt" is not.
TEST_F(CharFixture, PlayersByNameAndTheActiveChallenge) {
    CharCliOnPlayerName(0, L"Zero");
    CharCliOnPlayerName(2, L"Alt");
    EXPECT_EQ(0u, CharCliPlayerFindByName(L"Zero"));
    EXPECT_EQ(2u, CharCliPlayerFindByName(L"Alt"));
    EXPECT_EQ(0u, CharCliPlayerFindByName(L"alt"));
    // Starts at 5 so that the 0 read later shows that the failing call writes its outputs. Without
    // an active challenge they become id 0, an infinite point and mission 877.
    uint32_t id = 5, mission = 0;
    Point    point{};
    EXPECT_FALSE(CharCliQuestGetActive(&id, &point, &mission));
    EXPECT_EQ(0u, id);
    EXPECT_EQ(CharInf(), point.x);
    EXPECT_EQ(877u, mission);
    CharCliOnChallengeSet(4, Point{1, 2, 0, 0}, 30, 0, L"", L"", L"", 0);
    // The point may be null when the caller has no use for it.
    EXPECT_TRUE(CharCliQuestGetActive(&id, nullptr, &mission));
    EXPECT_EQ(4u, id);
    EXPECT_EQ(30u, mission);
}

// The quest log's reading of a challenge and of a keyed text; texts that
// are not coded never reach the tables the log decodes.
TEST_F(CharFixture, TheQuestLogReadsChallengesAndObjectives) {
    const std::wstring name = CharTestCoded(L"name"), group = CharTestCoded(L"group"), extra = CharTestCoded(L"x"),
                       desc = CharTestCoded(L"desc"), goals = CharTestCoded(L"{s}a{sc}b");
    CharCliOnChallengeAdd(7, 0x24, name.c_str(), group.c_str(), extra.c_str(), 0);
    CharCliQuestInfo info;
    CharCliQuestGetInfo(7, &info);
    EXPECT_EQ(group, info.groupName);
    EXPECT_EQ(name, info.codedName);
    EXPECT_EQ(0x24u, info.flags);
    CharCliQuestDetails details;
    // Returns false until a description has come, yet fills the description with an empty string
    // and not null.
    EXPECT_FALSE(CharCliQuestGetDetails(7, &details)) << "no description yet";
    EXPECT_STREQ(L"", details.description);
    CharCliOnChallengeDescription(7, desc.c_str(), goals.c_str());
    ASSERT_TRUE(CharCliQuestGetDetails(7, &details));
    EXPECT_EQ(desc, details.description);
    EXPECT_EQ(goals, details.objectives);
    EXPECT_EQ(extra, details.extra);
    // ChallengeAdd carries no mission, so the record reads 877, the same number as when no
    // challenge is active.
    EXPECT_EQ(877u, details.mission);

    // Key 12 is added before key 9 and comes out after it: the enumeration goes by key, not by
    // arrival.
    CharCliOnKeyedTextAdd(12, 3, goals.c_str());
    CharCliOnKeyedTextAdd(9, 0, name.c_str());
    uint32_t cursor = 0;
    EXPECT_EQ(9, CharCliMissionObjectiveEnum(&cursor));
    EXPECT_EQ(12, CharCliMissionObjectiveEnum(&cursor));
    EXPECT_EQ(-1, CharCliMissionObjectiveEnum(&cursor));
    CharCliObjectiveInfo objective;
    CharCliMissionObjectiveGetInfo(12, &objective);
    EXPECT_EQ(goals, objective.codedText);
    EXPECT_EQ(3u, objective.flags);

    // One text that is not coded drops the whole challenge; the enumeration further down finds 7
    // and no 8.
    CharCliOnChallengeAdd(8, 0, L"plain", L"", L"", 0);
    EXPECT_TRUE(Logged(L"ChallengeAdd (8): a text that is no coded text dropped"));
    CharCliOnChallengeDescription(7, L"plain", L"");
    EXPECT_TRUE(Logged(L"ChallengeDescription (7): a text that is no coded text dropped"));
    CharCliOnKeyedTextAdd(13, 0, L"plain");
    EXPECT_TRUE(Logged(L"KeyedTextAdd (13): a text that is no coded text dropped"));
    // The objective loop left this cursor at its end, and the challenges are a different table, so
    // it has to start again at 0.
    cursor = 0;
    EXPECT_EQ(7, CharCliQuestEnum(&cursor));
    EXPECT_EQ(-1, CharCliQuestEnum(&cursor)) << "challenge 8 dropped";
    ASSERT_TRUE(CharCliQuestGetDetails(7, &details));
    EXPECT_EQ(desc, details.description) << "the description kept";
}

// Builds one agent for each trait the rules look at: self, ally, foe, dead ally, dead player and
// dead pet. The table then tries the target types on them.
TEST_F(CharFixture, TargetRulesForTheControlledCharacter) {
    CChar* self = MakeControlled(1, 100);
    CharCliOnMonsterSet(1, Monster(0x200 | 0x100 | 0x4000 | 0x8), CharTestCoded(L"ally").c_str());
    CharCliOnMonsterSet(2, Monster(0), CharTestCoded(L"foe").c_str());
    CChar* ally = CreateChar(77, 0x20000001);             // own team, in the own party
    CChar* foe = CreateChar(78, 0x20000002, Point{}, 0x99);
    // Shares monster row 1 with the living ally, so death is what sets 79 apart from 77.
    CChar* dead = CreateChar(79, 0x20000001);
    dead->agentFlags = CHAR_STATUS_DEAD;
    CharCliOnPlayerSet(7, 80, CharacterData{}, L"Seven");
    CChar* deadPlayer = CreateChar(80, 0x30000007);
    deadPlayer->agentFlags = CHAR_STATUS_DEAD;
    PetAdd(81, 100, L"pet", 0, 0, 0);
    // PetAdd alone made 81 the pet of agent 100; this gives it a character, which can then be
    // marked dead.
    CChar* pet = CreateChar(81, 0x20000002);
    pet->agentFlags = CHAR_STATUS_DEAD;
    (void)self, (void)ally, (void)foe;
    // Types with both a valid and an invalid row show what a rule turns on: 6 takes the dead
    // player but not the dead ally, 7 the dead pet but not that ally, 15 the dead ally but not the
    // living foe, 12 oneself but not the ally. Agent 99 does not exist.
    struct Case {
        uint32_t type, target;
        bool     valid;
    } cases[] = {
        {0, 100, true},  {0, 77, false}, {1, 78, true},   {1, 79, false},  {2, 100, false}, {3, 77, true},
        {3, 78, false},  {4, 100, false}, {5, 78, true},  {16, 77, false}, {6, 80, true},   {6, 79, false},
        {7, 81, true},   {7, 79, false}, {8, 77, false},  {10, 77, false}, {9, 77, true},   {9, 78, false},
        {11, 79, true},  {12, 100, true}, {12, 77, false}, {13, 100, false}, {14, 77, true}, {15, 79, true},
        {15, 78, false}, {18, 77, true}, {19, 78, false}, {1, 99, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, CharCliAgentCanTarget(c.type, c.target)) << c.type << " on " << c.target;
}

// A missing agent, agent 0 and a missing monster row read as appearance 0, so callers need no
// check beforehand.
TEST_F(CharFixture, AppearanceAndShownItemsOfCharacterAgents) {
    CharacterData look = Monster(0);
    look.appearance = 0x12345;
    CharCliOnMonsterSet(2, look, CharTestCoded(L"m").c_str());
    CreateChar(20, 0x20000002);
    CreateChar(21, 0x20000040);   // a monster row the server never sent
    EXPECT_EQ(0x12345u, CharCliAgentGetAppearance(20));
    EXPECT_EQ(0u, CharCliAgentGetAppearance(21));
    EXPECT_EQ(0u, CharCliAgentGetAppearance(99)) << "no such agent";
    EXPECT_EQ(0u, CharCliAgentGetAppearance(0));

    // Kind 14 sets the shown item and kind 15 its dye, both for agent 20 and slot 2.
    CharCliOnValue(14, 20, 2, 0x00050123);
    CharCliOnValue(15, 20, 2, 7);
    // A slot without an override, a slot past the end and an agent without overrides give the same
    // 0, so 0 does not tell a caller which of them it was.
    const struct {
        uint32_t agent, slot, item, dye;
    } cases[] = {
        {20, 2, 0x00050123, 7},
        {20, 0, 0, 0},
        {20, 5, 0, 0},     // past the five slots
        {999, 2, 0, 0},    // no override
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item, CharCliAgentGetShownItem(c.agent, c.slot)) << c.agent << " " << c.slot;
        EXPECT_EQ(c.dye, CharCliAgentGetShownItemDye(c.agent, c.slot)) << c.agent << " " << c.slot;
    }
}
