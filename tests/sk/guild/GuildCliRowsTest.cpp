// The guild client's reading of the guild rows, its getters, its rank
// checks and the records its requests send.
#include "sk/guild/GuildCli.h"
#include "base/rtl/Log.h"
#include "sk/const/Const.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcCatalogue.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestGuild.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Heard {
    uint32_t msg;
    // Messages whose parameter is a bare number leave it in a and keep b at 0.
    uint32_t a, b;   // the pair payloads; 0 for the others
};
std::vector<Heard>        s_heard;
std::vector<GcTestRecord> s_sent;
uint32_t                  s_warnings;

// The message decides what param is: a pointer to a pair, a pointer to a member update, or a
// number. A message missing from these branches is recorded with its code alone.
void Hear(uint32_t msg, void* param) {
    Heard h = {msg, 0, 0};
    if (msg == UI_MSG_GUILD_TRANSACTION_RESULT || msg == UI_MSG_GUILD_STANDING_CHANGED ||
        msg == UI_MSG_GUILD_FACTION_CHANGED) {
        h.a = ((const GuildCliPairMsg*)param)->a;
        h.b = ((const GuildCliPairMsg*)param)->b;
    } else if (msg == UI_MSG_GUILD_MEMBER_UPDATED) {
        h.a = ((const GuildCliMemberUpdatedMsg*)param)->previousStatus;
        // Status before and status now are copied out during the call, because record is a pointer
        // whose row may change with the next member record.
        h.b = ((const GuildCliMemberUpdatedMsg*)param)->record->status;
    } else if (msg == UI_MSG_GUILD_RANK_CHANGED || msg == UI_MSG_GUILD_ALLIANCE_REMOVED ||
               msg == UI_MSG_GUILD_INVITE_REMOVED || msg == UI_MSG_GUILD_ROSTER_CHANGED) {
        // Here the pointer value itself is the number, such as a guild or member id, and must not
        // be dereferenced.
        h.a = (uint32_t)(uintptr_t)param;
    }
    s_heard.push_back(h);
}
// Keeps the whole record with its code, so offsets in the tests count from the code: the
// transaction id is at 4 and the first field of the request at 8.
void Sent(uint32_t bytes, const void* record) {
    GcTestRecord r;
    memcpy(&r.code, record, 4);
    r.bytes.assign((const char*)record, bytes);
    s_sent.push_back(r);
}
// Adds 1 for severity 2 and above and 0 below it, so chatter at lower levels does not disturb the
// exact counts the tests expect.
void CountWarnings(uint32_t severity, const wchar_t*) { s_warnings += severity >= 2; }

class GuildCliRowsTest : public ::testing::Test {
protected:
    // The recorders are emptied last, after the reset and the registrations, so a test starts from
    // zero whatever those calls report.
    void SetUp() override {
        GuildCliReset();
        GuildCliSetBroadcastProc(Hear);
        GuildCliSetSendProc(Sent);
        LogSinkRegister(CountWarnings);
        s_heard.clear();
        s_sent.clear();
        s_warnings = 0;
    }
    // The sink and both procs are taken out before the final reset, so nothing it announces, sends
    // or logs reaches the recorders.
    void TearDown() override {
        LogSinkUnregister(CountWarnings);
        GuildCliSetBroadcastProc(nullptr);
        GuildCliSetSendProc(nullptr);
        GuildCliReset();
    }
    // A dispatch has to return 1 even for a row the client refuses. The hostile rows below go
    // through here too, so refusal shows in the log and in the unchanged state, not in the return
    // value.
    static void Feed(const CGcRecord& r) { EXPECT_EQ(1u, GuildCliDispatch(r.Bytes().data(), nullptr)); }
    // Puts the player into guild 5 at any rank, 0 included, and forgets the messages this caused.
    // It leaves s_sent and s_warnings alone, so a test that counts those clears them itself.
    static void Lead(uint32_t rank, uint32_t standing = 45) {
        Feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", standing, rank));
        s_heard.clear();
    }
    static std::vector<uint32_t> Msgs() {
        std::vector<uint32_t> msgs;
        for (const Heard& h : s_heard)
            msgs.push_back(h.msg);
        return msgs;
    }
};

// Every row the tests and the loopback server build has the size the
// receive table gives its code.
TEST_F(GuildCliRowsTest, TheBuiltRowsFitTheReceiveTable) {
    // Feed hands over only a pointer, so a builder that makes a row too short would have the
    // client read past its end. A new row builder belongs in this list.
    const CGcRecord rows[] = {
        GcTestGuildRow(1, L"A", L"B", 0), GcTestOwnGuildRow(1, L"A", L"B", 0, 5), GcTestAllianceRow(1, 3),
        GcTestMemberRow(L"M", 3, 1), GcTestInviteRow(1, L"A", L"B", 2),
        CGcRecord(306).Str(L"", 256).Str(L"", 20), CGcRecord(290).U32(0).Str(L"", 64),
        CGcRecord(286).U32(0).U32(0), CGcRecord(309).U32(0).U32(0), CGcRecord(295).Zero(16).U32(0),
        GcTestTownRow(25, L"A", L"B", 0, 0), CGcRecord(307).U32(0).U32(0), CGcRecord(310).U32(0),
    };
    for (const CGcRecord& row : rows) {
        uint32_t code = 0;
        memcpy(&code, row.Bytes().data(), 4);
        const MsgRecvDef* def = nullptr;
        // The first field of a definition holds its message code, which is how a row finds its
        // definition.
        for (uint32_t i = 0; i < GC_GUILD_MSG_CATALOGUE.recvCount; ++i)
            if (GC_GUILD_MSG_CATALOGUE.recv[i].fields[0] == code)
                def = &GC_GUILD_MSG_CATALOGUE.recv[i];
        // An assertion and not an expectation, because def is dereferenced on the next line.
        ASSERT_TRUE(def) << code;
        EXPECT_EQ(MsgChannelCalcMsgBytes(def->fields, def->count, 4096), row.Bytes().size()) << code;
    }
}

TEST_F(GuildCliRowsTest, TheOwnGuildAndAnotherAreHeldWithTheirCapes) {
    GcTestGuildCape cape;
    cape.emblem  = 171;
    cape.overlay = 3;
    Feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", 19, GUILD_RANK_LEADER, 4, cape));
    // The order is part of the check. One row for the own guild announces the guild first, then
    // the change of the player's guild and rank, then the three values.
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_GUILD_ADDED, UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_RANK_CHANGED,
                                     UI_MSG_GUILD_VALUE_A_CHANGED, UI_MSG_GUILD_VALUE_B_CHANGED,
                                     UI_MSG_GUILD_VALUE_C_CHANGED}),
              Msgs());
    EXPECT_EQ(5u, GuildCliGetPlayerGuild());
    EXPECT_TRUE(GuildCliIsLeader());
    // Guild id 0 in the getters stands for the own guild, here 5. A row with id 0 is refused, so
    // the two meanings cannot collide.
    EXPECT_STREQ(L"Lantern Keepers", GuildCliGetGuildName(0));
    EXPECT_STREQ(L"LK", GuildCliGetGuildTag(5));
    EXPECT_TRUE(GuildCliTestGuildFlag2(0));
    EXPECT_EQ(nullptr, GuildCliGetGuildCape(0)) << "no cape below standing 20";
    s_heard.clear();
    // Only the standing changes, from 19 to 20, and no cape is sent again. The cape from the first
    // row was held all along and merely withheld by the getter.
    Feed(CGcRecord(289).U32(5).U32(20));
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ(5u, s_heard[0].a);
    EXPECT_EQ(20u, s_heard[0].b);
    const GuildTabard* t = GuildCliGetGuildCape(0);
    ASSERT_TRUE(t);
    // The tabard is compared as seven 32-bit words, so this depends on the order of its members.
    // The last two are the emblem 171 and the overlay 3 set above.
    EXPECT_EQ((std::vector<uint32_t>{0x21, 0x85, 0x0f, 2, 5, 171, 3}),
              std::vector<uint32_t>((const uint32_t*)t, (const uint32_t*)t + 7));
    const GuildTravelTarget target = GuildCliGetTravelTarget();
    EXPECT_EQ(0x53525150u, target.words[0]) << "the own guild's key";

    Feed(GcTestGuildRow(9, L"Ash Watch", L"ASH", 30, 1));
    EXPECT_STREQ(L"Ash Watch", GuildCliGetGuildName(9));
    uint32_t faction = 0, points = 0;
    GuildCliGetGuildFaction(9, &faction, &points);
    EXPECT_EQ(1u, faction);
    // A guild that is not held still writes its outputs. The faction 1 left from guild 9 is
    // overwritten with the none value, so a caller never sees a stale one.
    GuildCliGetGuildFaction(77, &faction, &points);
    EXPECT_EQ(GUILD_CLI_FACTION_NONE, faction) << "a guild not held";
    EXPECT_EQ(GUILD_CLI_TERRITORY_NONE, GuildCliGetGuildTerritory(77));
    EXPECT_EQ(nullptr, GuildCliGetGuildName(77));

    // Leaving drops guild 5 and the rank, after which id 0 finds nothing. Guild 9 is not touched.
    Feed(CGcRecord(308));
    EXPECT_EQ(0u, GuildCliGetPlayerGuild());
    EXPECT_EQ(GUILD_RANK_NONE, GuildCliGetPlayerRank());
    EXPECT_EQ(nullptr, GuildCliGetGuildName(0)) << "no own guild";
    EXPECT_STREQ(L"Ash Watch", GuildCliGetGuildName(9)) << "the others stay";
}

TEST_F(GuildCliRowsTest, TheAllianceListsKnownGuildsAndSumsItsFaction) {
    Lead(GUILD_RANK_LEADER);
    Feed(GcTestGuildRow(8, L"Oak Guard", L"OAK", 40, 0));
    Feed(GcTestGuildRow(9, L"Ash Watch", L"ASH", 40, 0));
    // The last word is the guild's points: 700 for guild 8 and 300 for guild 9. They are set
    // before the alliance rows so that the sum has something to add.
    Feed(CGcRecord(293).U32(8).U32(0).U32(700));
    Feed(CGcRecord(293).U32(9).U32(0).U32(300));
    Feed(GcTestAllianceRow(8, GUILD_ALLIANCE_HEAD));
    Feed(GcTestAllianceRow(9, GUILD_ALLIANCE_INVITED));
    // The own guild's row makes this the player's alliance, while the head that
    // GuildCliGetAllianceGuild returns is guild 8.
    Feed(GcTestAllianceRow(5, GUILD_ALLIANCE_MEMBER));
    Feed(GcTestAllianceRow(66, GUILD_ALLIANCE_MEMBER));   // not known: dropped
    Feed(GcTestAllianceRow(9, 4));                        // no such kind: dropped
    EXPECT_EQ(8u, GuildCliGetAllianceGuild());
    EXPECT_EQ(GUILD_ALLIANCE_MEMBER, GuildCliGetAllianceKind(0));
    EXPECT_EQ(GUILD_ALLIANCE_INVITED, GuildCliGetAllianceKind(9));
    EXPECT_EQ(0u, GuildCliGetAllianceKind(66));
    // Both start at 9, a value the call must replace, so the 0 expected for the faction shows that
    // it was written.
    uint32_t faction = 9, points = 9;
    GuildCliGetAllianceFaction(&faction, &points);
    EXPECT_EQ(0u, faction);
    EXPECT_EQ(700u, points) << "the invited guild's points do not count; the own guild has none of faction 0";
    std::vector<uint32_t> listed;
    // The enumeration ends with 0, which no held guild can have as its id. Guilds come in the
    // order of their rows, the invited one included.
    for (uint32_t cursor = 0, g; (g = GuildCliEnumAllianceGuilds(&cursor));)
        listed.push_back(g);
    EXPECT_EQ((std::vector<uint32_t>{8, 9, 5}), listed);
    // One warning for guild 66 and one for kind 4. The refused kind left guild 9 as invited, as
    // checked above.
    EXPECT_EQ(2u, s_warnings);

    uint8_t key[16];
    GcTestGuildKey(9, key);
    s_heard.clear();
    // The row names the guild by its 16-byte key, not by its id. The client has to find the guild
    // itself, and the message then carries the id 9.
    Feed(CGcRecord(282).Raw(key, 16));
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ(9u, s_heard[0].a);
    EXPECT_EQ(0u, GuildCliGetAllianceKind(9));
    // Ends the whole alliance at once: the head becomes 0, the faction none and the points 0,
    // though no row removed guild 8 or 5.
    Feed(CGcRecord(284));
    EXPECT_EQ(0u, GuildCliGetAllianceGuild());
    GuildCliGetAllianceFaction(&faction, &points);
    EXPECT_EQ(GUILD_CLI_FACTION_NONE, faction);
    EXPECT_EQ(0u, points);
}

TEST_F(GuildCliRowsTest, MembersAreAddedUpdatedAndRemovedByMemberName) {
    Lead(GUILD_RANK_OFFICER);
    // After the name come the rank, the status, the minutes offline, the character name and the
    // note.
    Feed(GcTestMemberRow(L"Wren", GUILD_RANK_MEMBER, 0, 90, L"Wren of Ash", L"quiet"));
    Feed(GcTestMemberRow(L"Sorrel", GUILD_RANK_GUEST, 1));
    const GuildCliMember* wren = GuildCliMemberNext(nullptr);
    ASSERT_TRUE(wren);
    EXPECT_STREQ(L"Wren of Ash", wren->characterName);
    EXPECT_STREQ(L"quiet", wren->note);
    EXPECT_EQ(90u, wren->minutesOffline);
    EXPECT_EQ(1u, GuildCliCountFullMembers()) << "a guest is no full member";
    EXPECT_EQ((std::vector<std::wstring>{L"Wren of Ash", L"Sorrel"}), [] {
        std::vector<std::wstring> names;
        // The cursor belongs to the caller and starts at 0. The loop ends on the null that follows
        // the last name.
        for (uint32_t cursor = 0; const wchar_t* n = GuildCliNextMemberName(&cursor);)
            names.push_back(n);
        return names;
    }()) << "the chat completes character names";
    s_heard.clear();
    // Member names match without regard to case, so WREN is an update of Wren and not a third
    // member. That gives one update message and no roster change.
    Feed(GcTestMemberRow(L"WREN", GUILD_RANK_OFFICER, 2));
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ(UI_MSG_GUILD_MEMBER_UPDATED, s_heard[0].msg);
    // The pointer taken before the update is still used here, since an update changes the member
    // in place.
    EXPECT_EQ(GUILD_RANK_OFFICER, GuildCliGetMember(wren->memberId)->rank);
    EXPECT_EQ(0u, s_heard[0].a) << "the status before";
    EXPECT_EQ(2u, s_heard[0].b) << "the status now";
    EXPECT_EQ(1u, GuildCliCountFullMembers()) << "the guest is none";
    // Read before the removal below, because wren points into the client's own table and must not
    // be used once the member is gone.
    const uint32_t id = wren->memberId;
    // The removal ignores case as well. The message carries the id, by which the member can no
    // longer be looked up.
    Feed(CGcRecord(300).Str(L"wren", 20));
    EXPECT_EQ(nullptr, GuildCliGetMember(id));
    EXPECT_EQ(UI_MSG_GUILD_ROSTER_CHANGED, s_heard.back().msg);
    EXPECT_EQ(id, s_heard.back().a);
    Feed(GcTestMemberRow(L"Wren", GUILD_RANK_MEMBER, 0));
    EXPECT_NE(id, GuildCliMemberNext(GuildCliMemberNext(nullptr))->memberId) << "ids are not reused";
    Feed(CGcRecord(301).Str(L"Sorrel", 20));
    EXPECT_STREQ(L"Sorrel", GuildCliGetPlayerMemberName());
}

TEST_F(GuildCliRowsTest, InvitationsMotdEventsAndResultsAreAnnounced) {
    Feed(GcTestInviteRow(3, L"Oak Guard", L"OAKEN", GUILD_INVITE_MEMBER, L"Bram"));
    Feed(GcTestInviteRow(4, L"Ash Watch", L"ASH", GUILD_INVITE_ALLIANCE));
    // Same guild and same type as the first row, so it replaces that invitation at index 0: the
    // count stays 1 and the inviter changes from Bram to Ida.
    Feed(GcTestInviteRow(3, L"Oak Guard", L"OAKEN", GUILD_INVITE_MEMBER, L"Ida"));   // replaces the first
    EXPECT_EQ(1u, GuildCliGetInviteCount(GUILD_INVITE_MEMBER));
    EXPECT_EQ(1u, GuildCliGetInviteCount(GUILD_INVITE_ALLIANCE));
    EXPECT_STREQ(L"Ida", GuildCliGetInvite(0)->inviter);
    // The tag fills all five characters. Comparing exactly those five assumes nothing about a
    // terminator behind them.
    EXPECT_EQ(0, memcmp(L"OAKEN", GuildCliGetInvite(0)->guildTag, 5 * sizeof(wchar_t))) << "five characters kept";
    uint8_t key[16];
    GcTestGuildKey(3, key);
    // The key and the type together name the invitation to withdraw. Index 0 becomes a gap and the
    // entries behind it do not move up, so an index stays good for as long as its invitation is
    // held.
    Feed(CGcRecord(295).Raw(key, 16).U32(GUILD_INVITE_MEMBER));
    EXPECT_EQ(nullptr, GuildCliGetInvite(0));
    ASSERT_TRUE(GuildCliGetInvite(1));
    EXPECT_EQ(1u, GuildCliGetInvite(1)->index) << "the later one keeps its index";
    uint32_t cursor = 0;
    // The enumeration steps over the empty index 0 and gives the alliance invitation first.
    EXPECT_STREQ(L"Ash Watch", GuildCliInviteNext(&cursor)->guildName);
    EXPECT_EQ(nullptr, GuildCliInviteNext(&cursor));
    Feed(GcTestInviteRow(6, L"Reed Hall", L"REED", GUILD_INVITE_GUEST));
    EXPECT_STREQ(L"Reed Hall", GuildCliGetInvite(0)->guildName) << "the free index is taken again";

    Lead(GUILD_RANK_LEADER);
    // The %s has to come back unchanged, which shows that the text is never used as a format.
    Feed(CGcRecord(306).Str(L"Raid at %s dusk", 256).Str(L"Wren", 20));
    EXPECT_STREQ(L"Raid at %s dusk", GuildCliGetMotd()) << "a literal text";
    EXPECT_STREQ(L"Wren", GuildCliGetMotdAuthor());
    Feed(CGcRecord(290).U32(77).Str(L"Wren joined", 64));
    ASSERT_TRUE(GuildCliGetEvent(0));
    EXPECT_EQ(77u, GuildCliGetEvent(0)->date);
    EXPECT_EQ(nullptr, GuildCliGetEvent(1));
    Feed(CGcRecord(309).U32(12).U32(3));
    EXPECT_EQ(UI_MSG_GUILD_TRANSACTION_RESULT, s_heard.back().msg);
    EXPECT_EQ(12u, s_heard.back().a);
    EXPECT_EQ(3u, s_heard.back().b);
    Feed(CGcRecord(287));
    EXPECT_TRUE(GuildCliIsDataReady());
    // Leaving the guild clears the message of the day, the events and the ready flag. Invitations
    // come from other guilds and stay.
    Feed(CGcRecord(308));
    EXPECT_STREQ(L"", GuildCliGetMotd());
    EXPECT_EQ(nullptr, GuildCliGetEvent(0));
    EXPECT_FALSE(GuildCliIsDataReady());
    EXPECT_TRUE(GuildCliGetInvite(1)) << "an invitation outlives the guild";
}

// A hostile row is logged and dropped: nothing it carried is kept and
// nothing is announced.
TEST_F(GuildCliRowsTest, HostileRowsAreLoggedAndDropped) {
    // Emblem 171 is accepted in other tests, so 172 tries the first value past it.
    GcTestGuildCape badPattern;
    badPattern.pattern = 32;
    GcTestGuildCape badEmblem;
    badEmblem.emblem = 172;
    // A row should be wrong in one respect only, or a case could pass for another reason. The hall
    // rows show this: mission 12 goes with guild 5, which is held, and mission 29, accepted
    // elsewhere, goes with guild 9, which is not.
    const struct {
        const char* what;
        CGcRecord   row;
    } cases[] = {
        {"a control character in a name", GcTestGuildRow(9, L"Ash\x1bWatch", L"ASH", 0)},
        {"a guild without a tag", GcTestGuildRow(9, L"Ash Watch", L"", 0)},
        {"a name without its terminator", GcTestGuildRow(9, std::wstring(32, L'a'), L"ASH", 0)},
        {"faction 2", GcTestGuildRow(9, L"Ash Watch", L"ASH", 0, 2)},
        {"pattern 32", GcTestGuildRow(9, L"Ash Watch", L"ASH", 0, 4, badPattern)},
        {"emblem 172", GcTestGuildRow(9, L"Ash Watch", L"ASH", 0, 4, badEmblem)},
        {"guild id 0", GcTestGuildRow(0, L"Ash Watch", L"ASH", 0)},
        {"own guild with rank 6", GcTestOwnGuildRow(9, L"Ash Watch", L"ASH", 0, 6)},
        {"territory 7", CGcRecord(296).U32(5).U32(7)},
        {"the standing of a guild not held", CGcRecord(289).U32(9).U32(50)},
        {"member rank 6", GcTestMemberRow(L"Wren", 6, 0)},
        {"member rank 0", GcTestMemberRow(L"Wren", 0, 0)},
        {"member status 4", GcTestMemberRow(L"Wren", 3, 4)},
        {"member name with a line break", GcTestMemberRow(L"Wr\nen", 3, 0)},
        {"invitation type 3", GcTestInviteRow(3, L"Oak Guard", L"OAK", 3)},
        {"invitation without an inviter", GcTestInviteRow(3, L"Oak Guard", L"OAK", 1, L"")},
        {"message of the day with a control", CGcRecord(306).Str(L"Hi\x02", 256).Str(L"Wren", 20)},
        {"message of the day without an author", CGcRecord(306).Str(L"Hi", 256).Str(L"", 20)},
        {"an empty event", CGcRecord(290).U32(1).Str(L"", 64)},
        {"player rank 6", CGcRecord(288).U32(6)},
        {"status value 3", CGcRecord(303).U32(3).U32(1)},
        {"faction 5", CGcRecord(286).U32(10).U32(5)},
        {"a member not listed leaves", CGcRecord(300).Str(L"Nobody", 20)},
        {"an invitation not held is withdrawn", CGcRecord(295).Zero(16).U32(0)},
        {"a town without a faction threshold", GcTestTownRow(12, L"Wardens", L"WRD", 0, 10)},
        {"a town past the mission table", GcTestTownRow(877, L"Wardens", L"WRD", 0, 10)},
        {"a town in state 2", GcTestTownRow(25, L"Wardens", L"WRD", 0, 10, {}, 2)},
        {"a town of faction 2", GcTestTownRow(25, L"Wardens", L"WRD", 2, 10)},
        {"a town's alliance without a tag", GcTestTownRow(25, L"Wardens", L"", 0, 10)},
        {"a town's alliance with a control character", GcTestTownRow(25, L"War\x1b[dens", L"WRD", 0, 10)},
        {"a town's alliance name without its terminator", GcTestTownRow(25, std::wstring(32, L'w'), L"WRD", 0, 10)},
        {"a town's emblem 172", GcTestTownRow(25, L"Wardens", L"WRD", 0, 10, badEmblem)},
        {"a town's pattern 32", GcTestTownRow(25, L"Wardens", L"WRD", 0, 10, badPattern)},
        {"a hall in a mission that is no hall", CGcRecord(307).U32(5).U32(12)},
        {"a hall past the mission table", CGcRecord(307).U32(5).U32(878)},
        {"the hall of a guild not held", CGcRecord(307).U32(9).U32(29)},
    };
    for (const auto& c : cases) {
        // Gives each case the same known state to compare with: guild 5, rank officer, nothing
        // else held. It also empties s_heard, so one message from the refused row is enough to
        // fail.
        Lead(GUILD_RANK_OFFICER);
        // Cleared after Lead so that exactly one warning can be laid to the case's own row.
        s_warnings = 0;
        Feed(c.row);
        EXPECT_EQ(1u, s_warnings) << c.what;
        EXPECT_TRUE(s_heard.empty()) << c.what;
        EXPECT_EQ(nullptr, GuildCliGetGuildName(9)) << c.what;
        EXPECT_EQ(nullptr, GuildCliMemberNext(nullptr)) << c.what;
        EXPECT_EQ(nullptr, GuildCliGetInvite(0)) << c.what;
        EXPECT_STREQ(L"", GuildCliGetMotd()) << c.what;
        EXPECT_EQ(nullptr, GuildCliGetEvent(0)) << c.what;
        EXPECT_EQ(GUILD_RANK_OFFICER, GuildCliGetPlayerRank()) << c.what;
        EXPECT_EQ(0u, GuildCliGetGuildTerritory(0)) << c.what;
        GuildTownController town = {};
        // These are the missions the town cases use with an alliance: 12 and 877 are refused for
        // the mission itself, 25 for some other field.
        for (uint32_t mission : {12u, 25u, 877u})
            EXPECT_FALSE(GuildCliGetTownController(mission, &town)) << c.what;
        EXPECT_EQ(GUILD_CLI_NO_MISSION, GuildCliGetGuildHallMission()) << c.what;
        // Without this, guild 5 and whatever a wrongly accepted row left behind would carry over
        // into the next case.
        GuildCliReset();
    }
}

TEST_F(GuildCliRowsTest, TablesStopAtTheirBounds) {
    Lead(GUILD_RANK_MEMBER);
    // Three rows more than fit are sent. The last index must be filled and the one after it must
    // give null.
    for (uint32_t i = 0; i < GUILD_CLI_MAX_EVENTS + 3; ++i)
        Feed(CGcRecord(290).U32(i).Str(L"event", 64));
    EXPECT_TRUE(GuildCliGetEvent(GUILD_CLI_MAX_EVENTS - 1));
    EXPECT_EQ(nullptr, GuildCliGetEvent(GUILD_CLI_MAX_EVENTS));
    // The guild ids differ, 100 and up, because a second invitation from the same guild and of the
    // same type would replace the first and never fill the table.
    for (uint32_t i = 0; i < GUILD_CLI_MAX_INVITES + 3; ++i)
        Feed(GcTestInviteRow(100 + i, L"Guild", L"G", GUILD_INVITE_GUEST));
    EXPECT_EQ(GUILD_CLI_MAX_INVITES, GuildCliGetInviteCount(GUILD_INVITE_GUEST));
    // Starts at 1 because Lead already put guild 5 into the table. Together they are three guilds
    // more than it can hold.
    for (uint32_t i = 1; i < GUILD_CLI_MAX_GUILDS + 3; ++i)
        Feed(GcTestGuildRow(1000 + i, L"Guild", L"G", 0));
    uint32_t n = 0;
    for (uint32_t cursor = 0; GuildCliEnumNames(&cursor);)
        ++n;
    EXPECT_EQ(GUILD_CLI_MAX_GUILDS, n);
}

// The balance, the towns' alliances and the own guild's hall: what the map
// reads, each change announced once.
TEST_F(GuildCliRowsTest, TownsTheBalanceAndTheHallAreHeldAndAnnounced) {
    EXPECT_EQ(0u, GuildCliGetFactionBalance());
    EXPECT_EQ(GUILD_CLI_NO_MISSION, GuildCliGetGuildHallMission()) << "no guild, no hall";
    Feed(CGcRecord(310).U32(700));
    // The balance is compared with the one held, so only the first of the two equal rows is
    // announced.
    Feed(CGcRecord(310).U32(700));
    EXPECT_EQ(700u, GuildCliGetFactionBalance());
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_GUILD_TOWNS_CHANGED}), Msgs()) << "the same balance again is no change";

    GcTestGuildCape cape;
    cape.emblem = 171, cape.overlay = 2;
    s_heard.clear();
    // After the mission come the alliance's name and tag, the faction, the points and the cape.
    Feed(GcTestTownRow(25, L"Wardens", L"WRD", 1, 1200, cape));
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_GUILD_TOWNS_CHANGED}), Msgs());
    GuildTownController town = {};
    ASSERT_TRUE(GuildCliGetTownController(25, &town));
    EXPECT_STREQ(L"Wardens", town.allianceName);
    EXPECT_STREQ(L"WRD", town.allianceTag);
    EXPECT_EQ(1u, town.faction);
    EXPECT_EQ(1200u, town.points);
    EXPECT_EQ(171u, town.emblem);
    ASSERT_TRUE(town.cape);
    EXPECT_EQ((std::vector<uint32_t>{0x21, 0x85, 0x0f, 2, 5, 171, 2}),
              std::vector<uint32_t>((const uint32_t*)town.cape, (const uint32_t*)town.cape + 7));
    // Faction 4 is accepted for a town and read back as the none value, whereas the hostile rows
    // show 2 being refused.
    Feed(GcTestTownRow(25, L"Oak Guard", L"OAK", 4, 30));
    ASSERT_TRUE(GuildCliGetTownController(25, &town));
    EXPECT_STREQ(L"Oak Guard", town.allianceName) << "another alliance takes the town";
    EXPECT_EQ(GUILD_CLI_FACTION_NONE, town.faction);
    s_heard.clear();
    // The last argument is the town's state, and 0 gives the town up. The empty name and tag are
    // accepted here, though a controlled town without a tag is refused.
    Feed(GcTestTownRow(25, L"", L"", 0, 0, {}, 0));
    EXPECT_FALSE(GuildCliGetTownController(25, &town)) << "the town is no longer controlled";
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_GUILD_TOWNS_CHANGED}), Msgs());

    Lead(GUILD_RANK_MEMBER);
    Feed(GcTestGuildRow(9, L"Ash Watch", L"ASH", 40));
    s_heard.clear();
    // Guild 9 is held, so the row itself is valid. The hall is not the own guild's, however, and
    // so neither the getter nor a message shows it.
    Feed(CGcRecord(307).U32(9).U32(29));
    EXPECT_EQ(GUILD_CLI_NO_MISSION, GuildCliGetGuildHallMission()) << "another guild's hall";
    EXPECT_TRUE(s_heard.empty());
    Feed(CGcRecord(307).U32(5).U32(29));
    EXPECT_EQ(29u, GuildCliGetGuildHallMission());
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_GUILD_TOWNS_CHANGED}), Msgs());
    // The same guild arrives again at a higher rank. Its row carries no hall, so the client must
    // keep the 29 it holds and not rebuild the entry from nothing.
    Feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", 45, GUILD_RANK_OFFICER));
    EXPECT_EQ(29u, GuildCliGetGuildHallMission()) << "the guild's row keeps its hall";
    Feed(CGcRecord(308));
    EXPECT_EQ(GUILD_CLI_NO_MISSION, GuildCliGetGuildHallMission()) << "no guild any more";
    EXPECT_EQ(700u, GuildCliGetFactionBalance()) << "leaving the guild keeps the world's balance";
    // Leaving the guild kept the balance of 700, while a full reset puts it back to 0.
    GuildCliReset();
    EXPECT_EQ(0u, GuildCliGetFactionBalance());
}

TEST_F(GuildCliRowsTest, TownsStopAtTheirBound) {
    std::vector<uint32_t> towns;
    for (uint32_t m = 0; m < CONST_MISSIONS && towns.size() < GUILD_CLI_MAX_TOWNS + 2; ++m)
        if (ConstMissionGetClientData(m)[11])
            towns.push_back(m);
    // With fewer missions the bound would not be passed, and the indexing below could run off the
    // vector.
    ASSERT_EQ(GUILD_CLI_MAX_TOWNS + 2, towns.size());
    for (uint32_t m : towns)
        Feed(GcTestTownRow(m, L"Wardens", L"WRD", 0, m));
    GuildTownController town = {};
    EXPECT_TRUE(GuildCliGetTownController(towns[GUILD_CLI_MAX_TOWNS - 1], &town));
    EXPECT_FALSE(GuildCliGetTownController(towns[GUILD_CLI_MAX_TOWNS], &town));
    // One warning for each of the two towns past the bound.
    EXPECT_EQ(2u, s_warnings);
    // A full table refuses new towns only. The row for a town it already holds is written over the
    // old one.
    Feed(GcTestTownRow(towns[0], L"Oak Guard", L"OAK", 1, 5));
    ASSERT_TRUE(GuildCliGetTownController(towns[0], &town));
    EXPECT_STREQ(L"Oak Guard", town.allianceName) << "a held town still changes hands";
}

// Which requests the player's rank allows: the allowed ones send their code,
// the others answer {id, 25} at once and send nothing.
TEST_F(GuildCliRowsTest, RequestsCheckThePlayersRank) {
    const struct {
        const char*                             name;
        uint32_t                                code;
        // With 4 here, ranks 0 to 3 are refused and 4 and 5 send. With 0 the request goes out at
        // every rank.
        uint32_t                                lowest;   // the lowest rank that sends
        std::function<void(uint32_t id)>        request;
    } requests[] = {
        {"186", 186, 5, [](uint32_t id) { GuildCliRequest186(L"Wren", id); }},
        {"187", 187, 5, [](uint32_t id) { GuildCliRequest187(L"Wren", id); }},
        {"invite alliance", 188, 5, [](uint32_t id) { GuildCliInviteAlliance(L"Oak Guard", id); }},
        {"invite guest", 188, 4, [](uint32_t id) { GuildCliInviteGuest(L"Wren", id); }},
        {"invite member", 188, 4, [](uint32_t id) { GuildCliInviteMember(L"Wren", id); }},
        {"191", 191, 4, [](uint32_t id) { GuildCliRequest191(L"Wren", id); }},
        {"remove alliance guild", 192, 5, [](uint32_t id) { GuildCliRemoveAllianceGuild(8, id); }},
        {"193", 193, 4, [](uint32_t id) { GuildCliRequest193(L"Wren", id); }},
        {"leave guild", 194, 0, [](uint32_t id) { GuildCliLeaveGuild(id); }},
        {"leave alliance", 195, 0, [](uint32_t id) { GuildCliLeaveAlliance(id); }},
        {"196", 196, 4, [](uint32_t id) { GuildCliRequest196(L"Wren", id); }},
        {"motd", 197, 4, [](uint32_t id) { GuildCliSetMotd(L"Hello", id); }},
        {"cancel alliance invite", 198, 4, [](uint32_t id) { GuildCliCancelAllianceInvite(L"Oak Guard", id); }},
        {"cancel member invite", 198, 4, [](uint32_t id) { GuildCliCancelMemberInvite(L"Wren", id); }},
    };
    for (const auto& r : requests) {
        // Each rank up to leader is tried, so the limit is checked from both sides and not just at
        // the lowest rank that sends.
        for (uint32_t rank = 0; rank <= GUILD_RANK_LEADER; ++rank) {
            Lead(rank);
            s_sent.clear();
            // The id differs from rank to rank, 43 at rank 3 for example, so an answer that
            // belongs to another round cannot pass.
            r.request(40 + rank);
            if (rank >= r.lowest) {
                ASSERT_EQ(1u, s_sent.size()) << r.name << " at rank " << rank;
                EXPECT_EQ(r.code, s_sent[0].code) << r.name;
                EXPECT_EQ(40 + rank, s_sent[0].U32(4)) << r.name << ": the transaction id first";
                // A request that is sent gets no answer from the client itself. The result comes
                // later from the server, as record 309.
                EXPECT_TRUE(s_heard.empty()) << r.name;
            } else {
                EXPECT_TRUE(s_sent.empty()) << r.name << " at rank " << rank;
                ASSERT_EQ(1u, s_heard.size()) << r.name << " at rank " << rank;
                EXPECT_EQ(UI_MSG_GUILD_TRANSACTION_RESULT, s_heard[0].msg);
                EXPECT_EQ(40 + rank, s_heard[0].a);
                // The refusal is raised during the request call, so a caller must be ready for its
                // result before the request returns.
                EXPECT_EQ(GUILD_RESULT_RANK, s_heard[0].b);
            }
        }
    }
}

// The sent records: the codec's layout and sizes, names and texts cut to
// their fields.
TEST_F(GuildCliRowsTest, RequestsFillTheirFieldsAndCutLongTexts) {
    Lead(GUILD_RANK_LEADER);
    GuildCliInviteMember(std::wstring(40, L'n').c_str(), 7);
    GuildCliCancelAllianceInvite(L"Oak Guard", 8);
    GuildCliSetMotd(std::wstring(300, L'm').c_str(), 9);
    GuildCliRemoveAllianceGuild(8, 10);
    GuildCliRequest193(std::wstring(25, L'w').c_str(), 11);
    ASSERT_EQ(5u, s_sent.size());
    EXPECT_EQ(std::wstring(31, L'n'), s_sent[0].Str(8)) << "cut to 31 characters and a terminator";
    // The name field is 32 characters of two bytes, so the type comes 64 bytes after the name's
    // start at 8, at offset 72.
    EXPECT_EQ((uint32_t)GUILD_INVITE_MEMBER, s_sent[0].U32(8 + 64));
    // The cancel record has the type first, at 8, and the name behind it at 12, the reverse of the
    // invite record.
    EXPECT_EQ((uint32_t)GUILD_INVITE_ALLIANCE, s_sent[1].U32(8));
    EXPECT_EQ(L"Oak Guard", s_sent[1].Str(12));
    // The field holds 256 characters. Of the 300 given 255 remain, and the last place is the
    // terminator.
    EXPECT_EQ(std::wstring(255, L'm'), s_sent[2].Str(8));
    EXPECT_EQ(8u, s_sent[3].U32(8));
    // A member name field is 20 characters, so 19 of the 25 remain.
    EXPECT_EQ(std::wstring(19, L'w'), s_sent[4].Str(8));
    for (const GcTestRecord& r : s_sent) {
        const MsgSendDef* def = nullptr;
        for (uint32_t i = 0; i < GC_GUILD_MSG_CATALOGUE.sendCount; ++i)
            if (GC_GUILD_MSG_CATALOGUE.send[i].fields[0] == r.code)
                def = &GC_GUILD_MSG_CATALOGUE.send[i];
        ASSERT_TRUE(def) << r.code;
        // A cut or short text must not change the size: each record has the full length that the
        // send table's fields add up to.
        EXPECT_EQ(MsgChannelCalcMsgBytes(def->fields, def->count, MSG_FIELD_MAX_SEND_BYTES), r.bytes.size()) << r.code;
    }
}

TEST_F(GuildCliRowsTest, InvitationAnswersCarryTheKeyAndAnUnknownIndexAnswers17) {
    Feed(GcTestInviteRow(3, L"Oak Guard", L"OAK", GUILD_INVITE_GUEST));
    // Index 0 holds the invitation, so this sends without an own guild or any rank. The client
    // finds the key and the type by index, and the caller passes neither.
    GuildCliAcceptInvite(0, 21);
    // Nothing is held at index 1, so nothing is sent and the id 22 is answered at once with the
    // unknown invitation result.
    GuildCliDeclineInvite(1, 22);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(189u, s_sent[0].code);
    uint8_t key[16];
    GcTestGuildKey(3, key);
    // Behind the code and the transaction id, the key takes bytes 8 to 23 and the type follows at
    // 24.
    EXPECT_EQ(0, memcmp(key, s_sent[0].bytes.data() + 8, 16));
    EXPECT_EQ((uint32_t)GUILD_INVITE_GUEST, s_sent[0].U32(24));
    ASSERT_EQ(2u, s_heard.size()) << "the invitation's notice, then the answer";
    EXPECT_EQ(22u, s_heard.back().a);
    EXPECT_EQ(GUILD_RESULT_UNKNOWN_INVITE, s_heard.back().b);
}

TEST_F(GuildCliRowsTest, TheHeadOfTheAllianceDoesNotLeaveIt) {
    Lead(GUILD_RANK_LEADER);
    Feed(GcTestAllianceRow(5, GUILD_ALLIANCE_HEAD));
    s_heard.clear();
    // Leaving is open to every rank, so the refusal here comes from the guild being the head. It
    // uses the same result code as a rank too low.
    GuildCliLeaveAlliance(3);
    EXPECT_TRUE(s_sent.empty());
    ASSERT_EQ(1u, s_heard.size()) << "the refusal answers the request";
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_GUILD_TRANSACTION_RESULT, 3, GUILD_RESULT_RANK}),
              (std::vector<uint32_t>{s_heard[0].msg, s_heard[0].a, s_heard[0].b}));
    Feed(GcTestGuildRow(8, L"Oak Guard", L"OAK", 0));
    Feed(GcTestAllianceRow(8, GUILD_ALLIANCE_HEAD));
    // A second row for guild 5 changes its kind from head to member. The same request is then
    // sent, though the player's rank has not changed.
    Feed(GcTestAllianceRow(5, GUILD_ALLIANCE_MEMBER));
    GuildCliLeaveAlliance(4);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(195u, s_sent[0].code);
}

}  // namespace
