// The party client's reading of the henchmen, team agents, invitations,
// flags, lock, battles, callers and ready requests, the requests it sends
// or refuses, and the hostile rows it drops with a line.
#include "PartyCliTestRecorder.h"
#include "sk/ui/msg/UiMsg.h"
#include "net/msg/Msg.h"
#include "tests/support/GcHostile.h"
#include "tests/support/GcTestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace PartyCliTest;

// The broadcasts: the message, then the record's words ({party, entry}
// records give the party and the entry's words).
std::vector<Words> s_told;
// A reference to the list that Sent() returns, not a copy, so s_sent.clear() empties the list the
// recorder fills. In the records compared here, element 0 is the message code and the words after
// it are the payload.
std::vector<Words>& s_sent = Sent();

// Picks the messages whose param Tell reads as a PartyCliEntryMsg and flattens to three words.
// UI_MSG_PARTY_TEAM_AGENT_ADDED carries the same struct but is left out, because Tell keeps just
// the first word of its entry.
bool IsEntryMsg(uint32_t msg) {
    switch (msg) {
    case UI_MSG_PARTY_PLAYER_ADDED:
    case UI_MSG_PARTY_PLAYER_PRESENT:
    case UI_MSG_PARTY_PLAYER_ABSENT:
    case UI_MSG_PARTY_PLAYER_TOGGLED:
    case UI_MSG_PARTY_HENCHMAN_ADDED:
    case UI_MSG_PARTY_HERO_ADDED: return true;
    default: return false;
    }
}

// Gives the number of 32-bit words Tell may copy from param for messages without a branch of their
// own. The count must not exceed what the broadcast passes, or the copy runs past the record. With
// 0 the param is not touched, so it may be null. The default of 2 suits pairs such as {party,
// agent}, so a new message with a shorter record needs its own case.
uint32_t Words0(uint32_t msg) {
    switch (msg) {
    case UI_MSG_PARTY_BATTLES_CHANGED:
    case UI_MSG_PARTY_REDIRECT_OFFERED:
    case UI_MSG_PARTY_LEADER_CHANGED: return 0;
    case UI_MSG_PARTY_QUEUE_CHANGED:
    case UI_MSG_PARTY_MODE_CHANGED:
    case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
    case UI_MSG_PARTY_INVITE_IN_ADDED:
    case UI_MSG_PARTY_INVITE_OUT_ADDED:
    case UI_MSG_PARTY_HENCHMEN_CLEARED:
    case UI_MSG_PARTY_START_PENDING: return 1;
    case UI_MSG_PARTY_PLAYER_TARGET_CHANGED: return 4;
    default: return 2;
    }
}

// The broadcast callback handed to CSession. It copies the values out while the call runs, so the
// later comparisons do not depend on how long param stays valid. A message with a typed record
// needs its branch ahead of the final else, which reads param as plain words.
void Tell(uint32_t msg, void* param) {
    Words w = {msg};
    if (msg == UI_MSG_PARTY_ERROR) {
        w.push_back(((const PartyCliErrorMsg*)param)->code);
    } else if (msg == UI_MSG_PARTY_READY_REQUEST) {
        const PartyCliReadyRequest* r = (const PartyCliReadyRequest*)param;
        // Records a fixed slice whatever the counts say: both counts, the first two missions and
        // the first option's value. An offer of missions {12, 15} and options {3, 4} becomes 2,
        // 12, 15, 2, 3.
        w.insert(w.end(), {r->missionCount, r->missions[0], r->missions[1], r->optionCount, r->options[0].value});
    } else if (IsEntryMsg(msg)) {
        // A player's entry gives its flags, a henchman's its level.
        const PartyCliEntryMsg* e = (const PartyCliEntryMsg*)param;
        // The third recorded word comes from a different place for the two kinds of entry:
        // entry[2] for players, entry[1] for henchmen and heroes. Henchman 40 of level 20 in the
        // own party is told as 0, 40, 20.
        const bool player = msg != UI_MSG_PARTY_HENCHMAN_ADDED && msg != UI_MSG_PARTY_HERO_ADDED;
        w.insert(w.end(), {e->party, e->entry[0], e->entry[player ? 2 : 1]});
    } else if (msg == UI_MSG_PARTY_TEAM_AGENT_ADDED) {
        const PartyCliEntryMsg* e = (const PartyCliEntryMsg*)param;
        w.insert(w.end(), {e->party, e->entry[0]});
    } else {
        for (uint32_t i = 0; i < Words0(msg); ++i)
            w.push_back(((const uint32_t*)param)[i]);
    }
    s_told.push_back(w);
}

// Gives each test its own client session with Tell as the listener. TearDown has to leave the
// pointer null, since reset(new ...) constructs the new session before it destroys the old one and
// two would otherwise overlap.
class PartyCliRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_session.reset(new CSession(Tell));
        // Cleared after the session is built, so anything broadcast during construction does not
        // count towards a test.
        s_told.clear();
    }
    void TearDown() override { m_session.reset(); }
    std::unique_ptr<CSession> m_session;
};

// Expects the dispatcher to return 1, which says nothing about whether the row was accepted: the
// tests also send rows through here that the client drops or skips, such as the 460 for party 21.
// Effects have to be checked through s_told or the getters.
void Send(const CGcRecord& record) { EXPECT_EQ(1u, PartyCliDispatch(record.Bytes().data(), nullptr)); }
// The second word decides whether the player leads: 1 makes PartyCliIsLeader true, while after 0 a
// queue request is refused with PARTY_CLI_ERROR_NOT_LEADER. Sending the row again for the same
// party changes the leadership in the middle of a test.
CGcRecord Own(uint32_t party, uint32_t leader) { return CGcRecord(439).U32(party).U32(leader); }
CGcRecord Join(uint32_t party, uint32_t player, const wchar_t* name) {
    return CGcRecord(452).U32(party).U32(player).Str(name, 20).U32(0).U32(0);
}
CGcRecord Pair(uint32_t code, uint32_t a, uint32_t b) { return CGcRecord(code).U32(a).U32(b); }
CGcRecord One(uint32_t code, uint32_t a) { return CGcRecord(code).U32(a); }
// The tests vary the id, the type and the tournament; the other fields stay fixed. Tournament 0
// stands for a battle without one, which goes with types 0 and 2 here and gets type 7 dropped in
// the hostile rows.
CGcRecord Battle(uint32_t id, uint32_t type, uint32_t tournament) {
    return CGcRecord(440).U32(id).U32(type).Str(L"Arena", 32).U32(8).U32(tournament).U32(0);
}
// 476 with the missions and foe option values given.
CGcRecord Ready(const std::vector<uint16_t>& missions, const std::vector<uint32_t>& options) {
    // Both lists are padded to 16 places so that the fields behind them keep their offsets. The
    // mission count is written as given while the copy stops at 16 ids. The option loop has no
    // such stop, so callers must keep to 16 options or fewer. Option value 3 carries the text
    // words 903 and 953.
    CGcRecord r(476);
    r.U32((uint32_t)missions.size());
    uint16_t ids[16] = {};
    for (size_t i = 0; i < missions.size() && i < 16; ++i)
        ids[i] = missions[i];
    r.Raw(ids, sizeof(ids));
    r.U32((uint32_t)options.size());
    for (uint32_t v : options)
        r.U32(v).U32(900 + v).U32(950 + v);
    for (size_t i = options.size(); i < 16; ++i)
        r.U32(0).U32(0).U32(0);
    return r;
}

TEST_F(PartyCliRowsTest, MembersArriveInOrderAndEachChangeIsBroadcast) {
    Send(Own(7, 1));
    // The join names the party by its number, 7. The later broadcasts about the own party name it
    // 0, and other parties keep their number, as party 8 does in the steps below.
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_JOINED, 7, 1}, {UI_MSG_PARTY_LEADER_CHANGED}}), s_told);
    // The steps build on each other and cannot be reordered freely. Player 2's flags show it: 466
    // sets the present bit, 470 adds the toggle bit to make 3, and 467 takes the present bit away
    // again, leaving PARTY_CLI_PLAYER_TOGGLE.
    const struct {
        CGcRecord record;
        Words     told;   // the one broadcast it makes
    } steps[] = {
        {Join(7, 1, L"Hero"), {UI_MSG_PARTY_PLAYER_ADDED, 0, 1, 0}},
        {Join(7, 2, L"Kestrel"), {UI_MSG_PARTY_PLAYER_ADDED, 0, 2, 0}},
        {CGcRecord(464).U32(7).U32(40).U32(20), {UI_MSG_PARTY_HENCHMAN_ADDED, 0, 40, 20}},
        {CGcRecord(464).U32(7).U32(41).U32(18), {UI_MSG_PARTY_HENCHMAN_ADDED, 0, 41, 18}},
        {Pair(468, 7, 50), {UI_MSG_PARTY_TEAM_AGENT_ADDED, 0, 50}},
        {Pair(466, 7, 2), {UI_MSG_PARTY_PLAYER_PRESENT, 0, 2, PARTY_CLI_PLAYER_PRESENT}},
        {CGcRecord(470).U32(7).U32(2).U32(1), {UI_MSG_PARTY_PLAYER_TOGGLED, 0, 2, 3}},
        {Pair(467, 7, 2), {UI_MSG_PARTY_PLAYER_ABSENT, 0, 2, PARTY_CLI_PLAYER_TOGGLE}},
        {Pair(479, 7, 1), {UI_MSG_PARTY_EXTRA_COUNT_CHANGED, 0, 1}},
        {Pair(480, 2, 90), {UI_MSG_PARTY_PLAYER_TARGET_CHANGED, 2, 90, 0, 0}},
        {Pair(465, 7, 40), {UI_MSG_PARTY_HENCHMAN_REMOVED, 0, 40}},
        {Pair(469, 7, 50), {UI_MSG_PARTY_TEAM_AGENT_REMOVED, 0, 50}},
        {Pair(464, 8, 60).U32(3), {UI_MSG_PARTY_HENCHMAN_ADDED, 8, 60, 3}},   // another party's
        {One(471, 8), {UI_MSG_PARTY_HENCHMEN_CLEARED, 8}},
    };
    for (const auto& step : steps) {
        s_told.clear();
        Send(step.record);
        // Fatal on purpose: with nothing broadcast, s_told[0] on the next line would read an empty
        // vector. Clearing before each step ties the count to that one row.
        ASSERT_EQ(1u, s_told.size()) << step.told[0];
        EXPECT_EQ(step.told, s_told[0]);
    }
    EXPECT_EQ(2u, PartyCliGetPlayerCount(0));
    EXPECT_EQ(1u, PartyCliGetPlayer(0, 0)->player) << "entry 0 leads";
    // The own party answers to its number 7 as well as to 0. The called target 90 comes from the
    // 480 row and is kept in the player's entry.
    EXPECT_EQ(90u, PartyCliGetPlayer(7, 1)->called);
    // Henchman 40 was removed in the steps, so 41 has moved down to index 0. Clearing party 8 with
    // 471 did not touch the own party's henchman.
    EXPECT_EQ(1u, PartyCliGetHenchmanCount(0));
    EXPECT_EQ(41u, PartyCliGetHenchman(0, 0)->agent);
    EXPECT_EQ(0u, PartyCliGetHenchmanCount(8));
    EXPECT_EQ(0u, PartyCliGetTeamAgentCount(0));
    EXPECT_EQ(1u, PartyCliGetExtraCount(0));
    // Player 2 went absent after the toggle, and the toggle outlives that. An unknown party
    // answers 1, so a caller cannot tell it from a player whose toggle is set.
    EXPECT_EQ(1u, PartyCliGetPlayerToggle(0, 2));
    EXPECT_EQ(0u, PartyCliGetPlayerToggle(0, 1));
    EXPECT_EQ(1u, PartyCliGetPlayerToggle(9, 1)) << "no such party";
    // A single 480 row was sent, by player 2, so index 0 finds that caller and index 1 has nothing
    // to return.
    ASSERT_NE(nullptr, PartyCliGetLastCaller(0));
    EXPECT_EQ(2u, PartyCliGetLastCaller(0)->player);
    EXPECT_EQ(nullptr, PartyCliGetLastCaller(1));
    // Starts at a value that is not the expected answer, so the check for 1 fails if the search
    // leaves the variable alone.
    uint32_t index = 9;
    EXPECT_TRUE(PartyCliFindPlayerIndex(0, 2, &index));
    EXPECT_EQ(1u, index);

    // The party goes: every member's removal is told.
    s_told.clear();
    // Players are told first, in the order they joined, then the henchman that is left. Henchman
    // 40 and team agent 50 went during the steps, so no removal is told for them here.
    Send(One(454, 7));
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_PLAYER_REMOVED, 0, 1},
                                  {UI_MSG_PARTY_PLAYER_REMOVED, 0, 2},
                                  {UI_MSG_PARTY_HENCHMAN_REMOVED, 0, 41}}),
              s_told);
    EXPECT_EQ(nullptr, PartyCliGetLastCaller(0)) << "the caller left";
}

TEST_F(PartyCliRowsTest, FlagsLockInvitationsAndBattles) {
    Send(Own(7, 1));
    s_told.clear();
    Send(One(449, 1));
    Send(One(451, 1));
    // The lock is a count, and a broadcast marks its passage between zero and non-zero. The four
    // 463 rows take it 0, 1, 2, 1, 0, which gives one broadcast with 1 and one with 0. After the
    // third row it is still 1, so the party reads as locked.
    Send(One(463, 1));
    Send(One(463, 1));   // the count rises, no second broadcast
    Send(One(463, 0));
    EXPECT_TRUE(PartyCliIsQueued());
    EXPECT_TRUE(PartyCliIsAltMode());
    EXPECT_TRUE(PartyCliIsLeader());
    EXPECT_TRUE(PartyCliIsMembershipLocked());
    Send(One(463, 0));
    EXPECT_FALSE(PartyCliIsMembershipLocked());
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_QUEUE_CHANGED, 1},
                                  {UI_MSG_PARTY_MODE_CHANGED, 1},
                                  {UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, 1},
                                  {UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, 0}}),
              s_told);

    // Invitations: reasons 0 and 2 end incoming ones, 1 and 3 outgoing ones.
    s_told.clear();
    // Three incoming invitations, so that one can be declined, one withdrawn and one left to
    // receive an end of the wrong direction. The reason in the removal broadcast follows the row
    // code: 459 gives 0, 461 gives 2 and 462 gives 3.
    for (uint32_t party : {20u, 21u, 22u})
        Send(One(457, party));
    Send(One(458, 30));
    Send(One(459, 20));      // declined
    Send(One(461, 22));      // withdrawn
    Send(One(462, 30));      // refused
    Send(One(460, 21));      // 21 is incoming: an outgoing end for it is dropped
    std::vector<uint32_t> in, out;
    PartyCliEnumInvitesIn(&in);
    PartyCliEnumInvitesOut(&out);
    EXPECT_EQ(std::vector<uint32_t>{21}, in);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_INVITE_IN_ADDED, 20},
                                  {UI_MSG_PARTY_INVITE_IN_ADDED, 21},
                                  {UI_MSG_PARTY_INVITE_IN_ADDED, 22},
                                  {UI_MSG_PARTY_INVITE_OUT_ADDED, 30},
                                  {UI_MSG_PARTY_INVITE_REMOVED, 20, 0},
                                  {UI_MSG_PARTY_INVITE_REMOVED, 22, 2},
                                  {UI_MSG_PARTY_INVITE_REMOVED, 30, 3}}),
              s_told);

    // Battles: listed, replaced, enumerated (tournament battles by the
    // tournament's type), removed.
    PartyCliSetTournamentTypeProc([](uint32_t tournament, uint32_t* type) {
        *type = tournament == 5 ? 0 : 1;
        // Answers false for tournament 0, meaning there is no type to give. Tournament 5 has type
        // 0 and tournament 6 has type 1, which is why battle 4, of type 8 with tournament 6, is
        // listed next to battle 2.
        return tournament != 0;
    });
    Send(Battle(1, 0, 0));
    Send(Battle(2, 6, 5));   // type 6 with a tournament of type 0: listed
    Send(Battle(3, 7, 5));   // type 7 with one of type 0: skipped
    Send(Battle(4, 8, 6));
    Send(Battle(1, 2, 0));   // replaced
    std::vector<uint32_t> listed;
    // The cursor starts at 0 and the call moves it on; a null result ends the loop. Battle 1 was
    // sent twice but appears once, with the type of its second row.
    for (uint32_t cursor = 0; const PartyCliBattle* b = PartyCliEnumBattles(&cursor);)
        listed.push_back(b->id);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 4}), listed);
    EXPECT_EQ(2u, PartyCliGetBattle(1)->type);
    EXPECT_EQ(std::wstring(L"Arena"), PartyCliGetBattle(1)->name);
    Send(One(444, 1));
    EXPECT_EQ(nullptr, PartyCliGetBattle(1));
    // The lookup is set through a free function and not through the fixture, so it is taken out
    // here to keep this test's tournament types from staying installed for later tests.
    PartyCliSetTournamentTypeProc(nullptr);
}

TEST_F(PartyCliRowsTest, RequestsAreSentOnlyWhenTheStateAllowsThem) {
    // Starts as a member who does not lead, in a party with one player and one invitation from
    // party 20, so the first two cases can be refused for lack of leadership and of a second
    // player.
    Send(Own(7, 0));
    Send(Join(7, 1, L"Hero"));
    Send(One(457, 20));
    const Words none;
    // The cases share one session, so their order matters. A sent request does not change the
    // membership by itself: after {169} the player is still in party 7, and player 2 can still be
    // kicked after the leave. The invitation from 20 likewise outlasts its acceptance, so it can
    // be declined next. Mode is the exception: PartyCliIsAltMode is true straight after the
    // request. Mission 877 is not refused but goes out as {172, 0}.
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and carry
        // their arguments as constants.
        bool (*request)();
        Words       sent;      // empty: refused
        uint32_t    refusal;   // UI_MSG_PARTY_ERROR's code, 0 none
        void (*before)();
    } cases[] = {
        {"queue without leading", [] { return PartyCliEnterQueue(); }, none, PARTY_CLI_ERROR_NOT_LEADER, nullptr},
        {"leave alone", [] { return PartyCliLeave(); }, none, PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
        {"leave with two", [] { return PartyCliLeave(); }, {169}, 0, [] { Send(Join(7, 2, L"Kestrel")); }},
        {"queue leading", [] { return PartyCliEnterQueue(); }, {159}, 0, [] { Send(Own(7, 1)); }},
        {"leave queue", [] { return PartyCliLeaveQueue(); }, {160}, 0, nullptr},
        {"ready without offer", [] { return PartyCliReady(); }, {161}, 0, nullptr},
        {"mode", [] { return PartyCliSetMode(1) && PartyCliIsAltMode(); }, {162, 1}, 0, nullptr},
        {"accept", [] { return PartyCliAcceptInvite(20); }, {163, 20}, 0, nullptr},
        {"accept unknown", [] { return PartyCliAcceptInvite(21); }, none, PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
        {"decline", [] { return PartyCliDeclineInvite(20); }, {165, 20}, 0, nullptr},
        {"invite agent", [] { return PartyCliInviteAgent(20); }, {166, 20}, 0, nullptr},
        {"invite player", [] { return PartyCliInvitePlayer(3); }, {167, 3}, 0, nullptr},
        {"invite empty name", [] { return PartyCliInviteByName(L""); }, none, PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
        {"invite long name", [] { return PartyCliInviteByName(L"Twenty characters!!!"); }, none,
         PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
        {"confirm", [] { return PartyCliConfirmStart(); }, {170}, 0, nullptr},
        {"confirm again", [] { return PartyCliConfirmStart(); }, none, PARTY_CLI_ERROR_PENDING, nullptr},
        {"confirm after the answer", [] { return PartyCliConfirmStart(); }, {170}, 0, [] { Send(CGcRecord(477)); }},
        {"start", [] { return PartyCliStartMission(1); }, {172, 1}, 0, nullptr},
        {"mission", [] { return PartyCliRequestMission(12, 3); }, {173, 12, 3, 0}, 0, nullptr},
        {"no mission", [] { return PartyCliRequestMission(877, 3); }, {172, 0}, 0, nullptr},
        {"redirect", [] { return PartyCliRedirect(); }, {174}, 0, nullptr},
        {"kick henchman", [] { return PartyCliKickHenchman(40); }, {175, 40}, 0,
         [] { Send(CGcRecord(464).U32(7).U32(40).U32(20)); }},
        {"kick unknown henchman", [] { return PartyCliKickHenchman(41); }, none, PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
        {"kick player", [] { return PartyCliKickPlayer(2); }, {176, 2}, 0, nullptr},
        {"kick locked", [] { return PartyCliKickPlayer(2); }, none, PARTY_CLI_ERROR_NOT_ALLOWED,
         [] { Send(One(463, 1)); }},
        {"leave locked", [] { return PartyCliLeave(); }, none, PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
        {"battle unknown", [] { return PartyCliEnterBattle(3, nullptr); }, none, PARTY_CLI_ERROR_NOT_ALLOWED, nullptr},
    };
    for (const auto& c : cases) {
        // Runs ahead of the two clears, so broadcasts caused by the preparing row are not mistaken
        // for those of the request.
        if (c.before)
            c.before();
        s_sent.clear();
        s_told.clear();
        // An empty record stands for a refusal, so the request must return false, send nothing and
        // broadcast exactly one error. For an accepted request the broadcasts are not checked and
        // the refusal column is not read.
        EXPECT_EQ(!c.sent.empty(), c.request()) << c.what;
        if (c.sent.empty()) {
            EXPECT_TRUE(s_sent.empty()) << c.what;
            ASSERT_EQ(1u, s_told.size()) << c.what;
            EXPECT_EQ((Words{UI_MSG_PARTY_ERROR, c.refusal}), s_told[0]) << c.what;
        } else {
            ASSERT_EQ(1u, s_sent.size()) << c.what;
            EXPECT_EQ(c.sent, s_sent[0]) << c.what;
        }
    }
}

TEST_F(PartyCliRowsTest, ANameIsSentInTwentyUnitsAndAnOfferedChoiceIsBroadcastInsteadOfReady) {
    Send(Own(7, 1));
    EXPECT_TRUE(PartyCliInviteByName(L"Bramble"));
    ASSERT_EQ(1u, s_sent.size());
    // 20 units of 2 bytes are 40 bytes, or 10 words, and the code makes 11. The field has to hold
    // the terminator too, which is why the table above refuses a name of exactly 20 characters.
    ASSERT_EQ(11u, s_sent[0].size()) << "the code and 20 UTF-16 units";
    EXPECT_EQ(168u, s_sent[0][0]);
    // Reading the words as wchar_t needs a 2-byte wchar_t, as on Windows. The bounded length below
    // keeps the read inside the field even if it held no terminator.
    const wchar_t* units = (const wchar_t*)&s_sent[0][1];
    EXPECT_EQ(std::wstring(L"Bramble"), std::wstring(units, wcsnlen(units, 20)));

    Send(Ready({12, 15}, {3, 4}));
    ASSERT_NE(nullptr, PartyCliGetReadyRequest());
    s_sent.clear();
    s_told.clear();
    // The call still returns true, but with an offer at hand it hands the choice to the interface
    // and sends nothing. Without one, the same call sends {161}, as the request table shows.
    EXPECT_TRUE(PartyCliReady());
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_READY_REQUEST, 2, 12, 15, 2, 3}}), s_told);
    // Ready() writes 950 plus the option value, so option 3 must give 953. This checks that the
    // third word of the triple lands in the right member.
    EXPECT_EQ(953u, PartyCliGetReadyRequest()->options[0].descriptionText);
    Send(CGcRecord(446));
    EXPECT_EQ(nullptr, PartyCliGetReadyRequest());
}

// The game server's row 475 reaches the party client through the channel's
// table, as every row its header reads does.
TEST_F(PartyCliRowsTest, ARedirectOfferOnTheGameChannelIsBroadcast) {
    uint32_t    maxBytes = 0;
    MsgChannel* channel = MsgChannelAcquire(0, nullptr, &maxBytes);
    ASSERT_NE(nullptr, channel);
    // The row is looked up in the channel and its own handler is called, instead of
    // PartyCliDispatch, so the test fails if 475 is not registered. The channel is released after
    // the last use of the row.
    const MsgRecvDef* row = MsgChannelGetRecvMsg(channel, 475);
    ASSERT_TRUE(row && row->dispatch);
    uint32_t record[2] = {475, 1};
    row->dispatch(record, nullptr);
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_REDIRECT_OFFERED}}), s_told);
    MsgChannelRelease(channel);
}

TEST_F(PartyCliRowsTest, HostileRowsAreLoggedAndDropped) {
    // The accepted rows set up what the hostile ones collide with or miss: party 7, player 1,
    // henchman 40, team agent 50 and the invitation from 20.
    Send(Own(7, 1));
    Send(Join(7, 1, L"Hero"));
    Send(CGcRecord(464).U32(7).U32(40).U32(20));
    Send(Pair(468, 7, 50));
    Send(One(457, 20));
    // Most rows differ from an acceptable one in a single point. In {12, 877} the first mission is
    // fine, and the row is still dropped whole, leaving no ready request behind. The lock row
    // arrives while the count is 0.
    const struct {
        const char* what;
        CGcRecord   record;
    } rows[] = {
        {"a henchman twice", CGcRecord(464).U32(7).U32(40).U32(20)},
        {"a henchman without an agent", CGcRecord(464).U32(7).U32(0).U32(20)},
        {"a henchman without a party", CGcRecord(464).U32(0).U32(41).U32(20)},
        {"an unknown henchman leaves", Pair(465, 7, 41)},
        {"a player without an id", Join(7, 0, L"Nobody")},
        {"an unknown player's flag", Pair(466, 7, 9)},
        {"an unknown player's toggle", CGcRecord(470).U32(7).U32(9).U32(1)},
        {"a team agent twice", Pair(468, 7, 50)},
        {"an unknown team agent leaves", Pair(469, 7, 51)},
        {"an invitation twice", One(457, 20)},
        {"an invitation of the own party", One(458, 7)},
        {"an unknown invitation ends", One(459, 21)},
        {"the lock lowered below 0", One(463, 0)},
        {"a battle type above 10", Battle(1, 11, 0)},
        {"a tournament battle without its tournament", Battle(2, 7, 0)},
        {"a refusal without a coded text", CGcRecord(448).U32(2).U32(0).Str(L"\x0001", 122)},
        {"a ready request without missions", Ready({}, {1})},
        {"a ready request past the missions", Ready({12, 877}, {1})},
        {"a caller outside the party", Pair(480, 9, 90)},
        {"a member count without a party", Pair(479, 0, 2)},
        {"an unknown hero leaves", CGcRecord(456).U32(7).U32(70).U32(1)},
    };
    // Taken after the setup, so lines written by the accepted rows are not counted.
    const uint32_t before = Lines();
    uint32_t       fed = 0;
    for (const auto& row : rows) {
        s_told.clear();
        GcHostileResult result = GcHostileFeed(row.record.Bytes());
        EXPECT_EQ("", result.fault) << row.what;
        EXPECT_TRUE(s_told.empty()) << row.what;
        // The count goes up inside the check, so the third row must bring the total to before + 3.
        EXPECT_TRUE(LinesReach(before + ++fed)) << row.what << ": no line";
    }
    // The dropped rows must leave the state as the setup made it: the repeated henchman and team
    // agent are not stored twice, and lowering the lock from 0 does not wrap round to a locked
    // party.
    EXPECT_EQ(1u, PartyCliGetHenchmanCount(0));
    EXPECT_EQ(1u, PartyCliGetTeamAgentCount(0));
    EXPECT_EQ(nullptr, PartyCliGetReadyRequest());
    EXPECT_FALSE(PartyCliIsMembershipLocked());
}

}  // namespace
