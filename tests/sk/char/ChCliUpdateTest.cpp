// Server updates of the context: the coded-text pipeline, statistics and
// their one flush per batch, challenges, agent values, leaders, visibility
// bits, equipment to view slots, and dropped server input.
#include "CharTestSupport.h"

#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcHostile.h"

using namespace CharClient;

namespace {

// Null becomes an empty string, so a broadcast without a text can be compared like any other.
std::wstring Text(CodedString coded) { return coded ? std::wstring(coded) : std::wstring(); }

// The payload begins with a pointer to the text, not with the text itself. memcpy reads it without
// assuming alignment, and the text must still be alive when the result is used.
CodedString BroadcastText(const CharTestBroadcast& b) {
    CodedString text;
    memcpy(&text, b.bytes.data(), sizeof(text));
    return text;
}

}  // namespace

// Pieces gather in the context until a message call names the sender and closes the text. An
// ignored sender and an invalid text both end it without a broadcast, and neither may leave
// anything behind for the next message.
TEST_F(CharFixture, MessagesPassValidationIgnoreListAndSubstitution) {
    CharCliOnPlayerName(3, L"Other");
    CharCliOnPlayerName(4, L"Pest");
    CharTest().ignored.push_back(L"Pest");
    // The parameter is a player id, 3, which the pipeline replaces by that player's name before
    // the text is shown.
    std::wstring piece = TextEncode(500, {TextParam(13, 3)});
    CharCliOnCodedTextPiece(piece.c_str());
    CharCliOnCodedTextMessage(4, 2);   // ignored sender: nothing, accumulator emptied
    EXPECT_TRUE(BroadcastsOf(0x1000007e).empty());
    EXPECT_EQ(0u, Context()->codedTextA.Count());
    CharCliOnCodedTextPiece(L"\x0005");   // never valid
    CharCliOnCodedTextMessage(3, 2);
    EXPECT_TRUE(Logged(L"Invalid coded string received from server"));
    EXPECT_TRUE(BroadcastsOf(0x1000007e).empty());
    // The same piece passes right after a rejected one, so the invalid text was discarded and did
    // not spoil this one.
    CharCliOnCodedTextPiece(piece.c_str());
    CharCliOnCodedTextMessage(3, 2);
    std::vector<CharTestBroadcast> shown = BroadcastsOf(0x1000007e);
    ASSERT_EQ(1u, shown.size());
    // With pointers of eight bytes the text pointer takes words 0 and 1; word 2 is the second
    // argument of the message call.
    EXPECT_EQ(2u, shown[0].Word(2));
    // Player 3's coded name replaced the id; appearance slot 6 is 0, so
    // string 11 follows.
    std::wstring expected = TextSubstitute(piece.c_str(), 13, 15, [](uint32_t v) -> CodedString {
        return CharCliPlayerGetName(v);
    });
    expected = TextEncodeAppendId(expected.c_str(), 11);
    EXPECT_EQ(expected, Text(BroadcastText(shown[0])));
}

// The first addition defers a flush and the second joins it. Until the flush runs the statistic
// still reads 0; then the broadcasts go by statistic, 2 before 4, although 4 came first.
TEST_F(CharFixture, StatAdditionsOfOneBatchFlushOnceInStatOrder) {
    CharCliOnStatAdd(4, 2);
    CharCliOnStatAdd(2, 3);
    EXPECT_EQ(1u, CharTest().deferred.size());
    EXPECT_EQ(0u, CharCliStatGet(2));
    RunDeferred();
    std::vector<CharTestBroadcast> changed = BroadcastsOf(0x10000066);
    ASSERT_EQ(2u, changed.size());
    EXPECT_EQ(2u, changed[0].param);
    EXPECT_EQ(4u, changed[1].param);
    EXPECT_EQ(3u, CharCliStatGet(2));
    // The second text parameter is the value rounded to the nearest multiple of 5: 12 gives 10, 16
    // gives 15 and 3 gives 5.
    struct Case {
        uint32_t value, m;
    } cases[] = {{12, 10}, {16, 15}, {3, 5}};
    for (const Case& c : cases) {
        CharTest().comm.clear();
        // The difference is unsigned. Going from 16 to 3 adds 2^32 - 13, and the sum wraps round
        // to 3.
        CharCliOnStatAdd(9, c.value - CharCliStatGet(9));
        RunDeferred();
        ASSERT_EQ(1u, CharTest().comm.size());
        EXPECT_EQ(10u, CharTest().comm[0].first);
        EXPECT_EQ(Text(TextEncode(84410, {TextParam(1, c.value), TextParam(2, c.m)})), CharTest().comm[0].second);
    }
    // A full set has 15 statistics, 0 to 14, so 15 is the first index out of range.
    CharCliOnStatAdd(15, 1);
    EXPECT_TRUE(Logged(L"StatAdd (stat 15): out of range"));
}

// The first full set fills values that were not set before and is not announced, even for the 5.
// The second changes one value and sends one broadcast.
TEST_F(CharFixture, FullStatsNotifyOnlyChangesOfSetValues) {
    std::vector<uint32_t> stats(15, 0);
    stats[3] = 5;
    CharCliOnStats(stats.data());
    EXPECT_TRUE(BroadcastsOf(0x10000066).empty());
    stats[3] = 6;
    CharCliOnStats(stats.data());
    EXPECT_EQ(1u, BroadcastsOf(0x10000066).size());
    Context()->statVis = 0x0F;
    // The second argument picks the bits to replace and the first gives their new state: 0x0F
    // without 0x0C is 0x03, and with 0x04 it is 0x07.
    CharCliOnStatVis(0x04, 0x0C);
    EXPECT_EQ(0x07u, CharCliGetStatVisBits());
}

TEST_F(CharFixture, ChallengesKeepDescriptionsAndTheActiveOneClears) {
    const std::wstring n = CharTestCoded(L"n"), t = CharTestCoded(L"t"), d = CharTestCoded(L"d");
    CharCliOnChallengeSet(4, Point{1, 2, 0, 0}, 30, 0, n.c_str(), t.c_str(), L"", 0);
    CharCliOnChallengeDescription(4, d.c_str(), L"");
    // Adding a known challenge again keeps its description and leaves it active, but resets the
    // point to infinity and the mission from 30 to 877.
    CharCliOnChallengeAdd(4, 0, t.c_str(), t.c_str(), L"", 0);
    const Challenge* c = CharCliQuestGet(4);
    EXPECT_EQ(d, c->description.Get());
    EXPECT_EQ(CharInf(), c->point.x);
    EXPECT_EQ(877u, c->mission);
    EXPECT_EQ(4u, Context()->activeChallenge);
    // Done clears the active id and sets the challenge's bit in the done set. Taking the challenge
    // itself away is a separate call.
    CharCliOnChallengeDone(4);
    EXPECT_EQ(0u, Context()->activeChallenge);
    EXPECT_TRUE(Context()->challengeDone.BitTest(4));
    CharCliOnChallengeRemove(4);
    EXPECT_EQ(2u, BroadcastsOf(0x1000014d).size());
    CharCliOnChallengeMark(9, Point{}, 1);
    EXPECT_TRUE(Logged(L"ChallengeMark (challenge 9): no such challenge"));
    CharCliOnChallengeAdd(5, 1, L"", L"", L"", 0);
    EXPECT_TRUE(Logged(L"ChallengeAdd (challenge 5): flags 0x1 dropped"));
}

TEST_F(CharFixture, AgentValuesLeadersAndAccountNames) {
    // One entry per agent however often its value changes: another agent's
    // value still finds room, and an agent that leaves has no value left.
    for (uint32_t value = 1; value <= 5000; ++value)
        CharCliOnAgentValue(5, value);
    CharCliOnAgentValue(6, 7);
    ASSERT_EQ(2u, Context()->agentValueList.Count());
    EXPECT_EQ(5000u, CharCliGetAgentValue(5));
    EXPECT_EQ(7u, CharCliGetAgentValue(6));
    // The list holds one entry per agent, but the broadcasts follow the updates: 5000 for agent 5
    // and one for agent 6.
    EXPECT_EQ(5001u, BroadcastsOf(0x10000046).size());
    CharCliOnAgentGone(5);
    EXPECT_EQ(0u, CharCliGetAgentValue(5));
    EXPECT_EQ(7u, CharCliGetAgentValue(6));
    CharCliOnPlayerLeader(3, 1);
    // The same leader again is no change and sends no second broadcast.
    CharCliOnPlayerLeader(3, 1);
    EXPECT_EQ(1u, BroadcastsOf(0x10000048).size());
    // A new leader moves player 3: the old leader's follower list has to lose the player as the
    // new one gains it, or the player would follow two.
    CharCliOnPlayerLeader(3, 2);
    EXPECT_EQ(0u, Context()->players[1].group.followers.Count());
    EXPECT_EQ(1u, Context()->players[2].group.followers.Count());
    const uint32_t values[6] = {};
    // A name needs the account data to be there first. The data is taken once, and a second set is
    // logged while the first name stays.
    CharCliOnAcctNameSetName(L"x");
    EXPECT_TRUE(Logged(L"AcctNameSetName: no account-name data"));
    CharCliOnAcctNameData(L"acct", values);
    CharCliOnAcctNameData(L"again", values);
    EXPECT_TRUE(Logged(L"AcctNameData: already set"));
    EXPECT_STREQ(L"acct", CharCliGetAccountNameData());
}

TEST_F(CharFixture, EquipmentGoesToViewSlotsAndBundlesAreAnnounced) {
    CharCliOnPlayerSet(2, 60, CharacterData{}, L"p");
    CreateChar(60, 0x30000002);
    CharTest().items[500] = CharCliItemData{1, 0, 0, 6};
    // The position is the server's slot. Seven items are set and the two zeros clear their slots,
    // which accounts for all nine.
    uint32_t items[9] = {500, 11, 12, 13, 14, 15, 16, 0, 0};
    CharCliOnEquipment(60, 0, 9, items);
    std::vector<CharTestView> set = ViewsOf(CHAR_AV_SET_EQUIPMENT);
    ASSERT_EQ(7u, set.size());
    // View slots are numbered differently from server slot 3 on: 3 goes to 5, 4 to 3, 5 to 6 and 6
    // to 4. Item 13 in server slot 3 is therefore found under property 5.
    const uint32_t viewSlots[7] = {0, 1, 2, 5, 3, 6, 4};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(viewSlots[i], set[i].args[1]) << i;
    EXPECT_EQ(2u, ViewsOf(CHAR_AV_CLEAR_EQUIPMENT).size());
    EXPECT_EQ(1u, BroadcastsOf(0x10000031).size());
    EXPECT_EQ(500u, CharCliAgentGetLinkedAgent(60));
    EXPECT_EQ(13u, CharCliAgentGetProperty(60, 5));
    uint32_t none = 0;
    // Item 0 in slot 0 takes the bundle away, which has a broadcast of its own, 0x10000032.
    CharCliOnEquipment(60, 0, 1, &none);
    EXPECT_EQ(1u, BroadcastsOf(0x10000032).size());
    // Nine slots run from 0 to 8, so 9 is the first that does not exist.
    CharCliOnEquipment(60, 9, 1, &none);
    EXPECT_TRUE(Logged(L"Equipment (agent 60, slot 9): no such slot"));
    CharCliOnEquipment(61, 0, 1, &none);
    EXPECT_TRUE(Logged(L"Equipment (agent 61): not a character"));
}

// An index from the server must be checked before a table grows to fit it, or one message could
// claim a huge table. The counts of 0 show that nothing grew, and the six log lines match the six
// calls.
TEST_F(CharFixture, ServerIndexesThatWouldGrowTablesBeyondTheirBoundsAreDropped) {
    CharCliOnPlayerName(0x1000, L"far");
    CharCliOnMonsterSet(0x4000, CharacterData{}, L"far");
    CharCliOnMarkerSet(0x1000, Point{}, 0, 0, 0, L"");
    CharCliOnTitle(0x400, std::vector<uint32_t>(8).data(), L"", L"");
    CharCliOnValue(0, 0x10000, 0, 1);
    CharCliOnAgentMonsterOverride(5, 1);
    EXPECT_EQ(0u, Context()->players.Count());
    EXPECT_EQ(0u, Context()->monsters.Count());
    EXPECT_EQ(0u, Context()->markers.Count());
    EXPECT_EQ(0u, Context()->titles.Count());
    EXPECT_EQ(0u, Context()->valuePools.Count());
    EXPECT_TRUE(Logged(L"AgentMonsterOverride (agent 5): not a character"));
    EXPECT_EQ(6u, CharTest().log.size());
}

namespace {

// A service the server sends by a short row still reaches the vendor pages
// with its words beyond the row zeroed: no count and no list to follow.
TEST_F(CharFixture, AnOfferByAShortRowReadsZerosPastItsWords) {
    CharCliOnEventSource(97);
    CharCliOnEvent(12, 5);
    std::vector<CharTestBroadcast> offers = BroadcastsOf(UI_MSG_NPC_TRANSACTION);
    ASSERT_EQ(1u, offers.size());
    EXPECT_EQ(12u, offers[0].Word(0));
    EXPECT_EQ(5u, offers[0].Word(2));
    for (uint32_t w = 4; w < 16; ++w)
        EXPECT_EQ(0u, offers[0].Word(w)) << "word " << w;
}

}  // namespace

// A player's record (89) names its guild in the word after the level: the
// record keeps the word as it came, and every record bound to an agent tells
// the agent view the guild index (the low 16 bits) beside the professions.
TEST_F(CharFixture, APlayersRecordTellsTheAgentViewItsGuild) {
    // The third word carries the professions, with the primary at bit 20, so 3u << 20 makes the
    // primary profession 3.
    auto record = [](uint32_t player, uint32_t agent, uint32_t guild) {
        return CGcRecord(89).U32(player).U32(agent).U32(3u << 20).U32(20).U32(guild).U32(0x800).Str(L"p", 32);
    };
    // Collects the arguments of the guild calls in the order made, so one comparison covers
    // agents, values and order.
    auto guilds = [this] {
        std::vector<std::vector<uint32_t>> out;
        for (const CharTestView& v : ViewsOf(CHAR_AV_SET_GUILD))
            out.push_back(v.args);
        return out;
    };
    for (const CGcRecord& r : {record(2, 60, 0x00070029), record(2, 60, 0x0007002A), record(4, 0, 41),
                               record(5, 61, 0)})
        ASSERT_EQ(1u, GcHostileFeed(r.Bytes()).handled);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{60, 0x29}, {60, 0x2A}, {61, 0}}), guilds())
        << "bound, changed, cleared; a record without an agent tells nothing";
    // The record keeps the whole word, while the agent view was given the low 16 bits, 0x2A.
    EXPECT_EQ(0x0007002Au, CharCliPlayerGetRecord(2)->word0);
    EXPECT_EQ(41u, CharCliPlayerGetRecord(4)->word0);
    EXPECT_EQ(0u, CharCliPlayerGetRecord(2)->flags);
    // 0x800 came with the message; 0x8 was added while the record was stored.
    EXPECT_EQ(0x808u, CharCliPlayerGetRecord(2)->classFlags);
    EXPECT_EQ(3u, CharCliPlayerGetRecord(2)->professionPrimary);
    // Three, like the guild calls: the record without an agent reaches the view with neither.
    ASSERT_EQ(3u, ViewsOf(CHAR_AV_SET_PROFESSIONS).size());
}
