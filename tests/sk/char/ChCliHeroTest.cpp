// Heroes, pets, professions and morale; the observer's ranking and the
// score history.
#include "CharTestSupport.h"

#include "tests/support/GcHostile.h"
#include "tests/support/GcTestRecord.h"

#include <vector>

using namespace CharClient;

namespace {
// Passed for the three array arguments of HeroDataAdd. No check reads the numbers back, so they
// matter just as readable memory.
const uint32_t s_values[5] = {1, 2, 3, 4, 5};
}

// Takes hero 3 through its states in order: unknown, in the pool, bound to agent 40, back in the
// pool. The refused calls sit between the good ones, and a log line plus the untouched state show
// that they changed nothing.
TEST_F(CharFixture, HeroesActivateOnlyFromThePoolAndOnce) {
    HeroActivate(3, 40, 9, 1);
    EXPECT_TRUE(Logged(L"HeroActivate (hero 3, agent 40): Hero not in hero pool"));
    EXPECT_EQ(nullptr, CharCliAgentGetHero(40));
    // The name has 21 letters, A to U, and the record keeps the first 19, A to S: a long name is
    // cut, not refused.
    HeroDataAdd(3, 10, s_values, 0, 1, s_values, s_values, L"ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_STREQ(L"ABCDEFGHIJKLMNOPQRS", CharCliHeroGetData(3)->name);
    // Id 3 is already in the pool, so this add is refused even though its level differs.
    HeroDataAdd(3, 11, s_values, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Logged(L"HeroDataAdd (hero 3, level 11): Hero already added"));
    HeroActivate(3, 40, 9, 1);
    // Inventory id and mode differ from the first activation on purpose: reading 9 and not 8 below
    // proves that the first binding stands.
    HeroActivate(3, 40, 8, 2);
    EXPECT_TRUE(Logged(L"HeroActivate (hero 3, agent 40, inventoryId 8, aiMode 2): Hero already activated"));
    ASSERT_TRUE(CharCliAgentGetHero(40));
    EXPECT_EQ(9u, CharCliAgentGetHero(40)->inventoryId);
    EXPECT_EQ(40u, CharCliHeroGetData(3)->agent);
    // Takes the agent, not the hero id. The hero's data stays in the pool with agent 0, which is
    // why it can still be read afterwards.
    HeroDeactivate(40);
    EXPECT_EQ(0u, CharCliHeroGetData(3)->agent);
    ASSERT_EQ(1u, BroadcastsOf(0x1000003b).size());
    EXPECT_EQ(40u, BroadcastsOf(0x1000003b)[0].Word(1));
    HeroDeactivate(40);
    EXPECT_TRUE(Logged(L"HeroDeactivate (agent 40): Hero not activated"));
}

// A mode for an agent that is no hero or pet is ignored in silence, with no broadcast and no log
// line. Renaming or removing an unknown pet does leave a log line.
TEST_F(CharFixture, ModesOfAgentsThatAreNeitherHeroNorPetChangeNothing) {
    HeroSetAiMode(70, 2);
    PetSetAiMode(70, 2);
    EXPECT_TRUE(CharTest().broadcasts.empty());
    EXPECT_TRUE(CharTest().log.empty());
    PetAdd(70, 1, L"Rex", 0, 0, 1);
    // The same call that did nothing above now reaches a record, because agent 70 has become a pet
    // in between.
    PetSetAiMode(70, 2);
    EXPECT_EQ(2u, CharCliPetGetData(70)->aiMode);
    PetRename(71, L"x");
    EXPECT_TRUE(Logged(L"PetRename (agent 71): Pet data not reported"));
    PetRemove(70);
    PetRemove(70);
    EXPECT_TRUE(Logged(L"PetRemove (agent 70): Pet not added"));
}

// An agent without an entry reads as profession 11 and morale 0, not as an error. Agent 5 gets an
// entry and loses it again, so the test sees the default on both sides.
TEST_F(CharFixture, ProfessionsAndMoraleOfUnknownAgents) {
    EXPECT_EQ(11u, CharCliAgentGetProfessionPrimary(5));
    EXPECT_EQ(11u, CharCliAgentGetProfessionSecondary(5));
    EXPECT_EQ(0u, MoraleGet(5));
    ProfessionSet(5, 3, 4, 1);
    EXPECT_TRUE(CharCliAgentHasProfession(5, 4));
    EXPECT_FALSE(CharCliAgentHasProfession(5, 2));
    // Agent 6 had no ProfessionSet before this, so there is no entry to put the bits in.
    OnProfessionSecondaryBits(6, 1);
    EXPECT_TRUE(Logged(L"OnProfessionSecondaryBits (agent 6, secondaryBits 1): Agent not found in sort array"));
    MoraleSet(5, 12);
    EXPECT_EQ(12u, MoraleGet(5));
    CharCliOnAgentGone(5);
    EXPECT_EQ(11u, CharCliAgentGetProfessionPrimary(5));
}

namespace {

// Sets up players whose agents differ in team and in place on the x axis, and reads a team's score
// back from the observer state in the context.
class CharObserve : public CharFixture {
protected:
    // A player of team `team` with an agent at x.
    void Player(uint32_t id, uint32_t agent, uint32_t team, float x) {
        CharCliOnPlayerSet(id, agent, CharacterData{}, L"p");
        // Ties the agent to its player through 0x30000000 plus the player id: player 2 gives
        // 0x30000002.
        CreateChar(agent, 0x30000000 + id, Point{x, 0, 0, 0}, team);
    }
    // Returns -1 for a team without an entry, which keeps a missing team apart from a listed team
    // whose score is 0.
    float Score(uint32_t team) {
        for (const ObserverTeam& t : Context()->observer.teams) {
            if (t.teamToken == team)
                return t.score;
        }
        return -1.0f;
    }
};

}  // namespace

// Agent 10 at x 0 is the one watched. Players 3 and 4 stand on either side of a step: 1250 scores
// 1 and 1250.1 scores 0.5. A team's score is a sum, so 0xA gets 100.25 from the watched agent and
// its team mate at 3000.
TEST_F(CharObserve, TeamsScoreByDistanceToTheObservedAgent) {
    Player(1, 10, 0xA, 0);
    Player(2, 11, 0xA, 3000);
    Player(3, 12, 0xB, 1250);
    Player(4, 13, 0xC, 1250.1f);
    // Ranks at once, without waiting for time to pass: one broadcast is out already, and its word
    // 0 is 3, as many as there are teams here.
    ObserverWatchAgent(10);
    EXPECT_FLOAT_EQ(100.25f, Score(0xA));
    EXPECT_FLOAT_EQ(1.0f, Score(0xB));
    EXPECT_FLOAT_EQ(0.5f, Score(0xC));
    ASSERT_EQ(1u, BroadcastsOf(0x1000010c).size());
    CharTestBroadcast b = BroadcastsOf(0x1000010c)[0];
    EXPECT_EQ(3u, b.Word(0));
    EXPECT_EQ(1u, ViewsOf(CHAR_AV_SET_VIEWED_AGENT).size());
    // Five seconds later it ranks again; a team whose agents are gone stays
    // with score 0.
    DestroyAgent(13);
    // A total of two broadcasts means one ranking in this step. Agent 13 was the sole member of
    // 0xC, whose score drops from 0.5 to 0; a removed entry would have read as -1.
    Advance(5000);
    EXPECT_EQ(2u, BroadcastsOf(0x1000010c).size());
    EXPECT_FLOAT_EQ(0.0f, Score(0xC));
    EXPECT_TRUE(Context()->observer.IsLinked());
}

// A load of 4 slices with mask 0b101, two columns, takes 4 * 2 * 3 = 24 words, three score types
// to a slice and column. The words have to arrive before the call that uses them.
TEST_F(CharFixture, ScoreLoadsNeedExactlyTheirWords) {
    std::vector<uint32_t> words(24);
    // Each word holds its own index, so a value read back tells which word it came from.
    for (uint32_t i = 0; i < 24; ++i)
        words[i] = i;
    CharCliOnScoreValues(23, words.data());
    ScoreSetAll(4, 0b101);
    EXPECT_TRUE(Logged(L"ScoreSetAll (slices 4, columns 0x5): 23 score words"));
    EXPECT_EQ(0u, ScoreGetSliceCount());
    // Emptied by hand so that words of the earlier step cannot count toward the next load.
    Context()->scoreList.SetCount(0);
    CharCliOnScoreValues(24, words.data());
    ScoreSetAll(4, 0b101);
    // The mask comes back as the indexes of its set bits, 0 and 2, and then -1 as the end mark.
    uint32_t cursor = 0;
    EXPECT_EQ(0, ScoreEnumColumns(&cursor));
    EXPECT_EQ(2, ScoreEnumColumns(&cursor));
    EXPECT_EQ(-1, ScoreEnumColumns(&cursor));
    TArray<uint32_t> column;
    // Words lie column by column, then slice by slice, then by type. Column 2 is the second one
    // held and starts at word 12, so slice 0 and type 1 give 12 + 0 * 3 + 1 = 13.
    ScoreGetColumn(2, 1, &column);
    ASSERT_EQ(4u, column.Count());
    EXPECT_EQ(13u, column[0]);
    Context()->scoreList.SetCount(0);
    CharCliOnScoreValues(6, words.data());
    // Four slices are held, so the next index is 4 and 5 would leave a gap.
    ScoreAddSlice(5, 0b101);
    EXPECT_TRUE(Logged(L"ScoreAddSlice (slice 5): 4 slices held"));
    // No new words are fed after the refusal, so the refused call must have left the six in the
    // list.
    ScoreAddSlice(4, 0b101);
    EXPECT_EQ(5u, ScoreGetSliceCount());

    // The chart's samples: by team entry (column + 1) and score type, a
    // value above 255 read as 255, nothing for a type or entry not held.
    Context()->scoreList.SetCount(0);
    const uint32_t high[6] = {300, 1, 2, 7, 8, 9};
    CharCliOnScoreValues(6, high);
    ScoreAddSlice(5, 0b101);
    TArray<uint32_t> samples;
    CharCliScoreGetSamples(1, 0, &samples);
    ASSERT_EQ(6u, samples.Count());
    EXPECT_EQ(0u, samples[0]);
    EXPECT_EQ(255u, samples[5]);
    samples.SetCount(0);
    CharCliScoreGetSamples(3, 2, &samples);
    ASSERT_EQ(6u, samples.Count());
    EXPECT_EQ(9u, samples[5]);
    samples.SetCount(0);
    // Three misses on one emptied array: a type one past the last, entry 0, which has no column
    // since the column is entry - 1, and entry 9, whose column 8 the mask does not hold.
    CharCliScoreGetSamples(3, CHAR_SCORE_TYPES, &samples);
    CharCliScoreGetSamples(0, 0, &samples);
    CharCliScoreGetSamples(9, 0, &samples);
    EXPECT_EQ(0u, samples.Count());
}

TEST_F(CharFixture, CostumesAreKeptPerAgentUntilTakenOffOrTheAgentGoes) {
    EXPECT_EQ(nullptr, CharCliCostumeGet(7)) << "no server message has dressed anyone";
    EXPECT_EQ(0u, CharCliCostumePiece(7, 4));
    const Costume coat = {0x1234, {0x50011, 0, 42, 0, 0x33}, {7, 0, 8, 0, 9}, 3};
    // Set in the order 9, 7, 8, so the lookups are tried on agents that did not come in ascending
    // order.
    CharCliCostumeSet(9, &coat);
    CharCliCostumeSet(7, &coat);
    Costume other = coat;
    other.pieces[2] = 43;
    CharCliCostumeSet(8, &other);
    ASSERT_NE(nullptr, CharCliCostumeGet(7));
    EXPECT_EQ(0x1234u, CharCliCostumeGet(7)->appearance);
    EXPECT_EQ(3u, CharCliCostumeGet(7)->profession);
    EXPECT_EQ(0x50011u, CharCliCostumePiece(7, 0));
    EXPECT_EQ(42u, CharCliCostumePiece(7, 2));
    EXPECT_EQ(43u, CharCliCostumePiece(8, 2)) << "each agent its own";
    EXPECT_EQ(9u, CharCliCostumeDye(7, 4));
    // A null costume is the way to undress an agent; piece and dye then read 0 again.
    CharCliCostumeSet(7, nullptr);
    EXPECT_EQ(nullptr, CharCliCostumeGet(7)) << "taken off";
    EXPECT_EQ(0u, CharCliCostumeDye(7, 4));
    CharCliOnAgentGone(8);
    EXPECT_EQ(nullptr, CharCliCostumeGet(8)) << "went with its agent";
    ASSERT_NE(nullptr, CharCliCostumeGet(9));
    // Agent 9 is checked right before this, so the null that follows is due to the reset.
    CharCliContextReset();
    EXPECT_EQ(nullptr, CharCliCostumeGet(9)) << "emptied between map instances";
}

// The outpost's henchmen for hire, row 142 {agent, available}: listed in the
// order they came, each change broadcast, and a row that would list an
// agent twice, take off one never listed, name no agent, carry another
// availability or overfill the list changes nothing and is logged.
TEST_F(CharFixture, HenchmenAvailableComeAndGoByTheirRowAndBadRowsChangeNothing) {
    // Sends the row as message bytes and not by a direct call. An empty fault is demanded for bad
    // rows too, since those are to be logged and skipped, not to fail the message.
    auto feed = [](uint32_t agent, uint32_t available) {
        EXPECT_EQ("", GcHostileFeed(CGcRecord(142).U32(agent).U32(available).Bytes()).fault);
    };
    auto listed = [] {
        std::vector<uint32_t> out;
        // The loop has no step of its own: the enumeration moves the cursor and ends the loop by
        // returning false.
        for (uint32_t cursor = 0, agent = 0; CharCliHenchmanEnum(&cursor, &agent);)
            out.push_back(agent);
        return out;
    };
    // Neither ascending nor descending, so a sorted list would fail the check.
    feed(72, 1), feed(70, 1), feed(71, 1);
    EXPECT_EQ((std::vector<uint32_t>{72, 70, 71}), listed());
    ASSERT_EQ(3u, BroadcastsOf(UI_MSG_HENCHMAN_AVAILABLE_ADDED).size());
    EXPECT_EQ(70u, BroadcastsOf(UI_MSG_HENCHMAN_AVAILABLE_ADDED)[1].Word(0));
    feed(70, 0);
    EXPECT_EQ((std::vector<uint32_t>{72, 71}), listed());
    ASSERT_EQ(1u, BroadcastsOf(UI_MSG_HENCHMAN_AVAILABLE_REMOVED).size());
    EXPECT_EQ(70u, BroadcastsOf(UI_MSG_HENCHMAN_AVAILABLE_REMOVED)[0].Word(0));

    // The list is {72, 71} here. 72 is refused as a duplicate and 70 because it was just taken
    // off; 73 would be a new entry but for its availability of 2.
    const struct {
        uint32_t       agent, available;
        const wchar_t* logged;
    } bad[] = {
        {72, 1, L"agent 72 (1): already listed"},
        {70, 0, L"agent 70 (0): not listed"},
        {0, 1, L"agent 0 (1): not an agent id"},
        {0xFFFFFFFFu, 1, L"not an agent id"},
        {73, 2, L"agent 73 (2): availability neither 0 nor 1"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.logged);
        // Without this, a broadcast or log line of an earlier row could decide the checks of this
        // one.
        Clear();
        feed(b.agent, b.available);
        EXPECT_TRUE(Logged(b.logged));
        EXPECT_TRUE(CharTest().broadcasts.empty());
        EXPECT_EQ((std::vector<uint32_t>{72, 71}), listed());
    }
    // The bound reads the list itself, so the two agents already listed count toward the maximum.
    for (uint32_t agent = 1000; listed().size() < CHAR_HENCHMEN_AVAILABLE_MAX; ++agent)
        feed(agent, 1);
    Clear();
    // Neither a duplicate nor a bad row, so the full list is the one reason to refuse it.
    feed(5000, 1);
    EXPECT_TRUE(Logged(L"agent 5000 (1): the list is full"));
    EXPECT_EQ(CHAR_HENCHMEN_AVAILABLE_MAX, listed().size());
}
