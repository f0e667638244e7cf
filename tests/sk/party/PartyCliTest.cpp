// The party client's reading of the players' messages: the own party, its
// players' names, and what it refuses.
#include "sk/party/cli/PartyCli.h"
#include "tests/support/GcTestServer.h"
#include "tests/support/GcTestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t s_changes;

class PartyCliTest : public ::testing::Test {
protected:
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

void Send(const CGcRecord& record) { EXPECT_EQ(1u, PartyCliDispatch(record.Bytes().data(), nullptr)); }
CGcRecord Own(uint32_t party) { return CGcRecord(439).U32(party).U32(1); }
CGcRecord Join(uint32_t party, uint32_t player, const std::wstring& name) {
    return CGcRecord(452).U32(party).U32(player).Str(name, 20).U32(0).U32(0);
}
CGcRecord Leave(uint32_t party, uint32_t player) { return CGcRecord(453).U32(party).U32(player); }

std::vector<std::wstring> OwnNames() { return GcTestNames(PartyCliNextOwnName); }

TEST_F(PartyCliTest, MessagesKeepTheOwnPartysPlayersAndTellOfChanges) {
    using Names = std::vector<std::wstring>;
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
    EXPECT_EQ(6u, PartyCliGetPartyId());
    EXPECT_TRUE(PartyCliIsLeader());
    EXPECT_TRUE(PartyCliFindPlayer(5, 3)) << "Bramble stays in party 5";
    EXPECT_FALSE(PartyCliFindPlayer(0, 3)) << "party 0 is the own party, 6";
    uint32_t ids[4] = {};
    EXPECT_EQ(1u, PartyCliGetPlayers(5, ids, 4));
    EXPECT_EQ(3u, ids[0]);
    EXPECT_EQ(0u, PartyCliGetPlayers(0, ids, 4)) << "the own party 6 is gone";
}

TEST_F(PartyCliTest, BadNamesAndTooManyPlayersAreDropped) {
    Send(Own(5));
    s_changes = 0;
    for (const std::wstring& bad : {std::wstring(), std::wstring(L"Tab\tName"), std::wstring(19, L'x') + L"y"})
        Send(Join(5, 9, bad));
    Send(Join(0, 9, L"NoParty"));
    EXPECT_TRUE(OwnNames().empty());
    EXPECT_EQ(0u, s_changes);
    for (uint32_t n = 0; n < PARTY_CLI_MAX_PLAYERS + 3; ++n)
        Send(Join(5, 100 + n, L"P" + std::to_wstring(n)));
    EXPECT_EQ(PARTY_CLI_MAX_PLAYERS, OwnNames().size());
    EXPECT_FALSE(PartyCliFindPlayer(0, 100 + PARTY_CLI_MAX_PLAYERS));
    uint32_t ids[3] = {};
    EXPECT_EQ(2u, PartyCliGetPlayers(0, ids, 2)) << "cut at the caller's room";
    EXPECT_EQ(100u, ids[0]);
    EXPECT_EQ(101u, ids[1]);
    EXPECT_EQ(0u, ids[2]);
    PartyCliReset();
    EXPECT_TRUE(OwnNames().empty());
    EXPECT_EQ(0u, PartyCliGetPartyId());
}

}  // namespace
