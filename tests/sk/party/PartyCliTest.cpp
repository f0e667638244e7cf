// The party client's reading of the players' messages: the own party, its
// players' names, and what it refuses.
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestServer.h"
#include "tests/support/GcTestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds hand-built server records to the party client's dispatcher and compares what its getters
// and callbacks then answer. The client is one shared state with no instance to pass around, so
// the fixture resets it around each test. Callbacks write into file-level variables, which a test
// clears before the records it wants to judge. The tables are sequences: a row's expected state
// builds on the rows above it, so moving or removing one changes what the later ones must say.
uint32_t s_changes;

class PartyCliTest : public ::testing::Test {
protected:
    // The counter is zeroed last, so a call made during the reset or the registration is not
    // counted. The lambda captures nothing because the count lives at file level.
    void SetUp() override {
        PartyCliReset();
        PartyCliSetNamesChangedProc([] { ++s_changes; });
        s_changes = 0;
    }
    void TearDown() override {
        PartyCliReset();
        PartyCliSetNamesChangedProc(nullptr);
    }
};

// The dispatcher is expected to answer 1 for every record sent here, including refused ones and
// message 441. The return value therefore does not tell whether a record was accepted; the caller
// has to check the state afterwards.
void Send(const CGcRecord& record) { EXPECT_EQ(1u, PartyCliDispatch(record.Bytes().data(), nullptr)); }
CGcRecord Own(uint32_t party) { return CGcRecord(439).U32(party).U32(1); }
CGcRecord Join(uint32_t party, uint32_t player, const std::wstring& name) {
    return CGcRecord(452).U32(party).U32(player).Str(name, 20).U32(0).U32(0);
}
CGcRecord Leave(uint32_t party, uint32_t player) { return CGcRecord(453).U32(party).U32(player); }

// Collected through the client's own iterator. The result is compared as a vector, so the order of
// the players counts as well as their names.
std::vector<std::wstring> OwnNames() { return GcTestNames(PartyCliNextOwnName); }

TEST_F(PartyCliTest, MessagesKeepTheOwnPartysPlayersAndTellOfChanges) {
    using Names = std::vector<std::wstring>;
    // The changes column is a running total. The first join leaves it at 0, and Own(5) then takes
    // it to 1 because Kestrel, kept earlier, is now offered. A rename keeps the player's place and
    // counts as a change, while repeating a leave adds nothing.
    const struct {
        CGcRecord record;
        Names     names;     // the own party's after the message
        uint32_t  changes;   // names-changed calls so far
    } steps[] = {
        {Join(5, 2, L"Kestrel"), {}, 0},  // no own party yet: kept, not offered
        {Own(5), {L"Kestrel"}, 1},
        {Join(5, 3, L"Bramble"), {L"Kestrel", L"Bramble"}, 2},
        {Join(6, 4, L"Other"), {L"Kestrel", L"Bramble"}, 2},  // another party's player
        {Join(5, 2, L"Kestrel Two"), {L"Kestrel Two", L"Bramble"}, 3},  // renamed
        {Leave(5, 2), {L"Bramble"}, 4},
        {Leave(5, 2), {L"Bramble"}, 4},  // not in it any more: dropped
        {Own(6), {L"Other"}, 5},
        {CGcRecord(454).U32(6), {}, 6},
        {CGcRecord(441), {}, 6},  // a message the client does not read
    };
    for (const auto& step : steps) {
        Send(step.record);
        EXPECT_EQ(step.names, OwnNames()) << step.record.Bytes().size();
        EXPECT_EQ(step.changes, s_changes);
    }
    // Message 454 emptied party 6 but did not clear the own party's id, so 6 is still reported
    // here.
    EXPECT_EQ(6u, PartyCliGetPartyId());
    EXPECT_TRUE(PartyCliIsLeader());
    EXPECT_TRUE(PartyCliFindPlayer(5, 3)) << "Bramble stays in party 5";
    EXPECT_FALSE(PartyCliFindPlayer(0, 3)) << "party 0 is the own party, 6";
    uint32_t ids[4] = {};
    EXPECT_EQ(1u, PartyCliGetPlayers(5, ids, 4));
    EXPECT_EQ(3u, ids[0]);
    EXPECT_EQ(0u, PartyCliGetPlayers(0, ids, 4)) << "the own party 6 is gone";
}

// What an observer's displays hear: a party other than the own one that
// gains its first player or loses its last is told as changed; the first
// such party also makes the observed parties ready, once.
std::vector<std::vector<uint32_t>> s_observed;
// Other messages are ignored, so the own party's broadcasts do not disturb the comparison. A null
// parameter is recorded as party 0, which matches no expected row and so shows up as a failure.
void TellObserved(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_OBSERVED_PARTIES_CHANGED)
        s_observed.push_back({msgId, param ? *(const uint32_t*)param : 0u});
    else if (msgId == UI_MSG_PARTY_OBSERVE_READY)
        s_observed.push_back({msgId});
}

TEST_F(PartyCliTest, OtherPartiesComingAndGoingAreToldAndTheFirstMakesThemReady) {
    using Told = std::vector<std::vector<uint32_t>>;
    const uint32_t CHANGED = UI_MSG_OBSERVED_PARTIES_CHANGED, READY = UI_MSG_PARTY_OBSERVE_READY;
    PartyCliSetBroadcastProc(TellObserved);
    s_observed.clear();
    // The first player of party 6 gives two broadcasts, and CHANGED has to come before READY.
    // Party 8 later gives only CHANGED. Ending a party by message 454 is told like the loss of its
    // last player.
    const struct {
        CGcRecord record;
        Told      told;
    } steps[] = {
        {Own(5), {}},
        {Join(5, 2, L"Kestrel"), {}},                     // the own party's
        {Join(6, 11, L"Thorn Vale"), {{CHANGED, 6}, {READY}}},
        {Join(6, 12, L"Ember Hale"), {}},                 // not its first
        {Join(8, 21, L"Wren Ashby"), {{CHANGED, 8}}},     // ready once
        {Leave(6, 11), {}},
        {Leave(6, 12), {{CHANGED, 6}}},                   // its last
        {CGcRecord(454).U32(8), {{CHANGED, 8}}},
        {Leave(5, 2), {}},
    };
    uint32_t n = 0;
    for (const auto& step : steps) {
        // Cleared for each record, so a row lists only the broadcasts of its own message and an
        // empty row means silence.
        s_observed.clear();
        Send(step.record);
        EXPECT_EQ(step.told, s_observed) << "step " << n++;
    }
    // Both observed parties are gone by now, yet the ready state stays; the reset below is what
    // clears it.
    EXPECT_TRUE(PartyCliIsObserveReady());
    PartyCliReset();
    EXPECT_FALSE(PartyCliIsObserveReady()) << "a new map starts over";
    // The fixture does not unregister the broadcast callback, so a test that sets one has to
    // remove it, or later tests would still be calling into it.
    PartyCliSetBroadcastProc(nullptr);
}

TEST_F(PartyCliTest, BadNamesAndTooManyPlayersAreDropped) {
    Send(Own(5));
    // Drops whatever Own(5) reported, so the zero expected below speaks for the refused joins
    // alone.
    s_changes = 0;
    // An empty name, one with a control character, and one of 20 characters, which fills the
    // record's whole name field.
    for (const std::wstring& bad : {std::wstring(), std::wstring(L"Tab\tName"), std::wstring(19, L'x') + L"y"})
        Send(Join(5, 9, bad));
    // Party 0 stands for the own party in the getters, but a join message naming party 0 is
    // refused.
    Send(Join(0, 9, L"NoParty"));
    EXPECT_TRUE(OwnNames().empty());
    EXPECT_EQ(0u, s_changes);
    // Sends three players more than fit. Ids start at 100, so the first one turned away is 100 +
    // PARTY_CLI_MAX_PLAYERS.
    for (uint32_t n = 0; n < PARTY_CLI_MAX_PLAYERS + 3; ++n)
        Send(Join(5, 100 + n, L"P" + std::to_wstring(n)));
    EXPECT_EQ(PARTY_CLI_MAX_PLAYERS, OwnNames().size());
    EXPECT_FALSE(PartyCliFindPlayer(0, 100 + PARTY_CLI_MAX_PLAYERS));
    // One element more than the room passed to the getter; the third must stay 0, which shows
    // nothing was written past the limit.
    uint32_t ids[3] = {};
    EXPECT_EQ(2u, PartyCliGetPlayers(0, ids, 2)) << "cut at the caller's room";
    EXPECT_EQ(100u, ids[0]);
    EXPECT_EQ(101u, ids[1]);
    EXPECT_EQ(0u, ids[2]);
    PartyCliReset();
    EXPECT_TRUE(OwnNames().empty());
    EXPECT_EQ(0u, PartyCliGetPartyId());
}

CGcRecord HeroJoin(uint32_t party, uint32_t agent, uint32_t owner, uint32_t hero) {
    return CGcRecord(455).U32(party).U32(agent).U32(owner).U32(hero).U32(20);
}
CGcRecord HeroLeave(uint32_t party, uint32_t agent) { return CGcRecord(456).U32(party).U32(agent).U32(1); }

// The heroes of a party, {agent, owner, hero} each, by PartyCliGetHero.
std::vector<std::vector<uint32_t>> Heroes(uint32_t party) {
    std::vector<std::vector<uint32_t>> out;
    // Stops at the first null, so the rows have to be dense: once agent 114 leaves, agent 120 must
    // move up to index 0. The separate count is checked against the same walk.
    for (uint32_t i = 0; const PartyCliHero* h = PartyCliGetHero(party, i); ++i)
        out.push_back({h->agent, h->owner, h->hero});
    EXPECT_EQ(out.size(), PartyCliGetHeroCount(party));
    return out;
}

// The broadcasts of the hero rows, {message, party, words...} each.
std::vector<std::vector<uint32_t>> s_told;
// Anything other than ADDED is read as four plain words, the layout expected of REMOVED. Installed
// only while the hero table runs, and after the own party has been set.
void Tell(uint32_t msg, void* param) {
    const uint32_t* words = (const uint32_t*)param;
    if (msg == UI_MSG_PARTY_HERO_ADDED) {
        const PartyCliHeroAddedMsg* added = (const PartyCliHeroAddedMsg*)param;
        s_told.push_back({msg, added->party, added->entry[0], added->entry[1], added->entry[2]});
    } else {
        s_told.push_back({msg, words[0], words[1], words[2], words[3]});
    }
}

TEST_F(PartyCliTest, HeroRowsKeepTheirOrderAndBadOnesAreDropped) {
    using List = std::vector<std::vector<uint32_t>>;
    Send(Own(5));
    s_told.clear();
    PartyCliSetBroadcastProc(Tell);
    // A hero is identified by party and agent together. A second join of agent 114 overwrites its
    // hero, 3 to 5, without moving the row, and a leave naming party 6 does not touch agent 120 in
    // party 5.
    const struct {
        CGcRecord record;
        List      own;     // the own party's heroes after the message
        List      other;   // party 6's
    } steps[] = {
        {HeroJoin(5, 114, 1, 3), {{114, 1, 3}}, {}},
        {HeroJoin(5, 120, 2, 7), {{114, 1, 3}, {120, 2, 7}}, {}},   // another player's hero
        {HeroJoin(6, 130, 4, 3), {{114, 1, 3}, {120, 2, 7}}, {{130, 4, 3}}},
        {HeroJoin(5, 114, 1, 5), {{114, 1, 5}, {120, 2, 7}}, {{130, 4, 3}}},   // replaced in its place
        {HeroJoin(0, 140, 1, 3), {{114, 1, 5}, {120, 2, 7}}, {{130, 4, 3}}},   // no party
        {HeroJoin(5, 0, 1, 3), {{114, 1, 5}, {120, 2, 7}}, {{130, 4, 3}}},     // no agent
        {HeroJoin(5, 141, 1, 0), {{114, 1, 5}, {120, 2, 7}}, {{130, 4, 3}}},   // no hero
        {HeroLeave(5, 114), {{120, 2, 7}}, {{130, 4, 3}}},
        {HeroLeave(5, 114), {{120, 2, 7}}, {{130, 4, 3}}},   // not in it any more
        {HeroLeave(6, 120), {{120, 2, 7}}, {{130, 4, 3}}},   // in another party
        {CGcRecord(454).U32(6), {{120, 2, 7}}, {}},
    };
    for (const auto& step : steps) {
        Send(step.record);
        EXPECT_EQ(step.own, Heroes(0)) << step.record.Bytes().size();
        EXPECT_EQ(step.own, Heroes(5));
        EXPECT_EQ(step.other, Heroes(6));
    }
    // Eleven records give six broadcasts, as refused joins and leaves without a match are silent.
    // A replacement is told as ADDED alone, and the later REMOVED carries the replaced hero, 5.
    // Ending party 6 reports its remaining hero as removed.
    EXPECT_EQ((List{{UI_MSG_PARTY_HERO_ADDED, 0, 114, 1, 3},
                    {UI_MSG_PARTY_HERO_ADDED, 0, 120, 2, 7},
                    {UI_MSG_PARTY_HERO_ADDED, 6, 130, 4, 3},
                    {UI_MSG_PARTY_HERO_ADDED, 0, 114, 1, 5},
                    {UI_MSG_PARTY_HERO_REMOVED, 0, 114, 1, 5},
                    {UI_MSG_PARTY_HERO_REMOVED, 6, 130, 4, 3}}),
              s_told) << "party 0 names the own party";
    PartyCliSetBroadcastProc(nullptr);
    EXPECT_EQ(nullptr, PartyCliGetHero(9, 0)) << "a party the client does not hold";
    // Agent 120 still holds one place in party 5, so party 7 gets one fewer than
    // PARTY_CLI_MAX_HEROES however many joins are sent.
    for (uint32_t n = 0; n < PARTY_CLI_MAX_HEROES + 2; ++n)
        Send(HeroJoin(7, 1000 + n, 1, 1));
    EXPECT_EQ(PARTY_CLI_MAX_HEROES - 1, PartyCliGetHeroCount(7)) << "the room is shared by every party";
    PartyCliReset();
    EXPECT_TRUE(Heroes(5).empty());
}

}  // namespace
