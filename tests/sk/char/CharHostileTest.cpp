// Hostile server rows through the character client: records the codec
// would deliver, with counts, indexes, bit numbers, ids and texts chosen to
// hurt, fed through their receive rows under an allocation and a step
// budget. Each is refused with its log line, or kept within its table's
// bound, and the client goes on.
#include "CharTestSupport.h"

#include "sk/mission/MissionCli.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgChat.h"
#include "sk/ui/msg/UiMsgHint.h"
#include "sk/ui/msg/UiMsgScore.h"
#include "sk/ui/msg/UiMsgSpeech.h"
#include "sk/ui/msg/UiMsgVote.h"
#include "tests/support/GcHostile.h"

#include <functional>
#include <stdexcept>

using namespace CharClient;

namespace {

// Feeds raw server rows through the receive path and then checks that the feed ended without a
// fault, that the refusal was logged, and that tables and broadcasts hold what they should. Most
// tests are tables of cases, fed by a shared runner or by a loop of their own. Recorded output is
// cleared between cases, while the client's state lives on unless a test resets it. The later
// tests copy a broadcast's bytes into the window's record type to read its fields, or repeat one
// row thousands of times.
struct HostileCase {
    const char*           what;
    std::vector<CGcRecord> records;
    const wchar_t*        logged;   // a part of the refusal's log line (null: none expected)
    std::function<void()> check;    // the state afterwards
};

CGcRecord PlayerSet(uint32_t player, uint32_t agent, const std::wstring& name) {
    return CGcRecord(89).U32(player).U32(agent).U32(0).U32(20).U32(0).U32(0).Str(name, 32);
}

}  // namespace

class CharHostileTest : public CharFixture {
protected:
    // Feeds the rows of a case in order, then looks at the log and the state. Clear drops the
    // recorded output and not the client's state: agent 20, made before the run in one test, is
    // still there for its cases. A new case must not count on a fresh client, and moving one can
    // change what its neighbours see.
    void Run(const std::vector<HostileCase>& cases) {
        for (const HostileCase& c : cases) {
            SCOPED_TRACE(c.what);
            Clear();
            for (const CGcRecord& record : c.records) {
                // Expectations judge the feed, not assertions, so a faulty row is reported with
                // its byte and step counts and the rows after it still run.
                GcHostileResult result = GcHostileFeed(record.Bytes());
                EXPECT_EQ("", result.fault) << result.bytes << " bytes, " << result.steps << " steps";
                EXPECT_EQ(1u, result.handled);
            }
            // A null text means that the log is not looked at, not that it must be empty.
            if (c.logged) {
                EXPECT_TRUE(Logged(c.logged));
            }
            // Calling an empty std::function throws, so a case without a check is passed over.
            if (c.check)
                c.check();
        }
    }
};

// The rows mutation fuzzing found: a challenge bit of 0xFFFFFFFF (the set
// grew to 512 MB), four billion copies of a skill removed one broadcast at a
// time, and a player's name with a control character that the text parser
// asserted on.
TEST_F(CharHostileTest, TheFuzzedRowsAreRefused) {
    Run({
        {"74: challenge 0xFFFFFFFF done",
         {CGcRecord(74).U32(0xFFFFFFFF)},
         L"challenge 4294967295",
         [&] { EXPECT_EQ(0u, Context()->challengeDone.Words()); }},
        {"222 then 223: skill 5 with 0xFFFFFFFF copies, then removed",
         {CGcRecord(222).U32(5).U32(0xFFFFFFFF), CGcRecord(223).U32(5)},
         L"copies 4294967295",
         [&] {
             // Row 222 is refused whole instead of being cut to a smaller count, so skill 5 stays
             // unknown. The two rows together send a single broadcast, not one for each copy.
             EXPECT_FALSE(SkillIsKnown(5));
             EXPECT_EQ(1u, BroadcastsOf(0x10000060).size());
         }},
        {"89: a player named x, control character 5, y",
         {PlayerSet(3, 100, L"x\x0005y")},
         L"PlayerSet (3)",
         [&] { EXPECT_EQ(nullptr, CharCliPlayerGetCharName(3)); }},
    });
}

// Every other place where a server value reached a table, a loop or an
// assertion, and every kept or handed-on text: the bad value is logged and
// dropped, the good one next to it still served.
TEST_F(CharHostileTest, HostileValuesAreCheckedAgainstTheirTables) {
    const std::wstring ogre = CharTestCoded(L"Ogr");
    // A hex escape runs on for as long as hex digits follow. The y is none, so the text has three
    // characters: x, control character 5 and y.
    const std::wstring bad = L"x\x0005y";
    const uint32_t     none[48] = {};
    // Monster 1 is described and agent 20 takes its look before the run. The first case expects
    // this name to survive a bad look; the second case then replaces the look, so their order
    // matters.
    CharCliOnMonsterSet(1, CharacterData{}, ogre.c_str());
    CreateChar(20, CHAR_CLASS_MONSTER_BASE + 1);
    Run({
        {"175: a monster look far past the monster table",
         {CGcRecord(175).U32(20).U32(0x0FFFFFFF)},
         L"monster 268435455): out of range",
         [&] { EXPECT_EQ(ogre, CharCliAgentGetName(20)); }},
        {"175: a monster look the server never described",
         {CGcRecord(175).U32(20).U32(7)},
         nullptr,
         [&] {
             // Look 7 is taken without a refusal although nothing describes it. The agent then
             // answers an empty name and level 0, and no longer the ogre's name.
             EXPECT_EQ(L"", std::wstring(CharCliAgentGetName(20)));
             EXPECT_EQ(0u, CharCliAgentGetLevel(20));
         }},
        {"74 and 80: challenges at and past the done set",
         {CGcRecord(74).U32(2047), CGcRecord(74).U32(2048),
          CGcRecord(80).U32(5000).U32(0).Str(L"", 8).Str(L"", 8).Str(L"", 8).U32(0)},
         L"ChallengeAdd (challenge 5000): out of range",
         [&] {
             // The set ends at 64 * 32 = 2048 bits. Bit 2047 is the last that fits and brings the
             // set to 64 words; bit 2048 would need a 65th and is dropped.
             EXPECT_TRUE(Context()->challengeDone.BitTest(2047));
             EXPECT_EQ(64u, Context()->challengeDone.Words());
             EXPECT_EQ(0u, Context()->challengeSortArray.Count());
         }},
        {"221: copies past what a pending key holds, then the most it holds",
         {CGcRecord(221).U32(9).U32(0x10001), CGcRecord(221).U32(10).U32(0x10000)},
         L"SkillCopiesAdd (skill 9, copies 65537): dropped",
         [&] {
             // 0x10000 copies are the most a key holds. One more drops the row and leaves the
             // skill unknown; the count is not cut down to the limit.
             EXPECT_FALSE(SkillIsKnown(9));
             EXPECT_EQ(0x10000u, SkillGetCopies(10));
         }},
        {"220: a known-skill set with bit 0, which is no skill",
         {CGcRecord(220).U32(1).U32(0x9).Raw(none, 4 * 47).Zero(4 * 80)},
         nullptr,
         [&] {
             // 0x9 sets bits 0 and 3. An enumeration from a zero cursor has to give 3 first, which
             // shows that bit 0 was not taken for a skill.
             uint32_t cursor = 0, skill = 0, copies = 0;
             ASSERT_TRUE(SkillEnumKnown(&cursor, &skill, &copies));
             EXPECT_EQ(3u, skill);
         }},
        {"59: a negative and a huge rank",
         {CGcRecord(56).U32(9).U32(10).U32(10),
          CGcRecord(59).U32(9).U32(6).U32(1).U32(2).U32(0xFFFFFFFB).U32(0x7FFFFFFF).U32(0).U32(0).Raw(none, 4 * 42)},
         L"AttribSetAll (agent 9): attribute 1 dropped",
         [&] {
             // Row 56 comes first to give agent 9 an attribute state. Row 59 then announces six
             // words: attributes 1 and 2, their ranks -5 (0xFFFFFFFB) and 0x7FFFFFFF, and two
             // zeros; 42 more zero words fill the array to 48. The ranks are refused one by one,
             // with a log line for each attribute, and attribute 1 keeps its 0.
             EXPECT_EQ(0, CharCliAttribGet(9, 1)->baseValue);
             EXPECT_TRUE(Logged(L"attribute 2 dropped"));
         }},
        {"115 and 114: heroes outside the hero table",
         {CGcRecord(115).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0),
          CGcRecord(115).U32(9999).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0),
          CGcRecord(114).U32(9999).U32(20).U32(0).U32(0)},
         L"HeroDataAdd (hero 9999): no such hero",
         [&] {
             // Hero 0 is refused as well as 9999, so the table is guarded at both ends. Row 114
             // then cannot tie agent 20 to a hero that is not there.
             EXPECT_EQ(0u, CharCliHeroGetCount());
             EXPECT_EQ(nullptr, CharCliAgentGetHero(20));
         }},
        {"116, 179: a hero's and a pet's name with a control character",
         {CGcRecord(116).U32(3).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).Raw(none, 40).Str(bad, 32),
          CGcRecord(179).U32(30).U32(20).Str(bad, 32).U32(0).U32(0).U32(0)},
         L"PetAdd (30): a text with a control character dropped",
         [&] {
             // A bad name drops the whole row: no hero or pet is kept with an empty name in its
             // place.
             EXPECT_EQ(nullptr, CharCliHeroGetData(3));
             EXPECT_EQ(nullptr, CharCliPetGetData(30));
         }},
        {"86, 156, 176: coded names that are no coded text",
         {CGcRecord(86).U32(2).Raw(none, 24).U32(0).U32(0).Str(bad, 8), CGcRecord(156).U32(20).Str(bad, 32),
          CGcRecord(176).Str(bad, 32)},
         L"OwnName (0): a text that is no coded text dropped",
         [&] {
             // Three rows bring three refusals. The runner has looked for one of the lines, so the
             // other two are looked for here.
             EXPECT_TRUE(Logged(L"MonsterSet (2)"));
             EXPECT_TRUE(Logged(L"AgentName (20)"));
             EXPECT_EQ(nullptr, CharCliGetOwnName());
             EXPECT_FALSE(Context()->monsters[2].name.IsSet());
         }},
        {"159, 166: a dialogue line and a monologue that are no coded text",
         {CGcRecord(159).U32(20).Str(ogre, 32).U32(0).Str(bad, 122), CGcRecord(166).U32(20).Str(bad, 122)},
         L"Monolog (20)",
         [&] {
             // The dialogue row has a good speaker name and a bad text: one bad text is enough to
             // hold the message back.
             EXPECT_TRUE(BroadcastsOf(0x1000000c).empty());
             EXPECT_TRUE(BroadcastsOf(0x10000017).empty());
         }},
        {"61, 122, 126, 193: a label, a hint, an answer and a score summary that are no coded text",
         {CGcRecord(61).Str(bad, 8).Str(L"", 128).U32(0).U32(0), CGcRecord(61).Str(L"", 8).Str(bad, 128).U32(1).U32(0),
          CGcRecord(122).U32(5).Str(bad, 8).U32(3).U32(0).U32(0),
          CGcRecord(126).U32(12).Str(bad, 128).U32(7).U32(0),
          CGcRecord(193).U32(1).U32(2).U32(3).Str(ogre, 128).Str(bad, 128)},
         L"ShowLabel (1)",
         [&] {
             // The number in brackets is one of the row's own words and tells the two label rows
             // apart: row 0 has the bad text in its first field, row 1 in its second.
             for (const wchar_t* op : {L"ShowLabel (0)", L"Hint (5)", L"NpcDialogButton (7)", L"ScoreSummary (1)"})
                 EXPECT_TRUE(Logged(op)) << op;
             for (uint32_t msgId : {0x10000029u, 0x100000dfu, 0x100000a1u, 0x10000158u})
                 EXPECT_TRUE(BroadcastsOf(msgId).empty()) << std::hex << msgId;
         }},
        {"152, 198: completion notes and an event text that are no coded text",
         {CGcRecord(153).U32(1).U32(2).U32(3).U32(4), CGcRecord(152).U32(1).Str(bad, 128),
          CGcRecord(216).U32(1).U32(9).Zero(28), CGcRecord(198).U32(4).Str(bad, 122)},
         L"EventList (4)",
         [&] {
             // Rows 153 and 216 fill waiting lists that 152 and 198 would hand over together with
             // their text. When the text is refused the lists have to be emptied too, or their
             // entries would go out with the next good row.
             EXPECT_TRUE(Logged(L"QuadsDone (1)"));
             EXPECT_TRUE(BroadcastsOf(0x10000152).empty());
             EXPECT_TRUE(BroadcastsOf(0x100000b3).empty());
             EXPECT_EQ(0u, Context()->quadList.Count());
             EXPECT_EQ(0u, Context()->accumIntList[0].Count());
         }},
        {"254: a vote about a name with a control character, and about no name",
         {CGcRecord(254).Str(bad, 32).U32(1), CGcRecord(254).Str(L"", 32).U32(0)},
         L"VoteStart (0): no name given",
         [&] {
             EXPECT_TRUE(Logged(L"VoteStart (1): a text with a control character"));
             EXPECT_TRUE(BroadcastsOf(UI_MSG_REPORT_PLAYER).empty());
         }},
        {"93, 96: a chat line from a name with a control character",
         {CGcRecord(93).Str(ogre, 122), CGcRecord(96).U32(4).Str(bad, 32).Str(L"", 6)},
         L"CodedTextFrom (4)",
         [&] { EXPECT_TRUE(BroadcastsOf(0x10000080).empty()); }},
    });
}

// Speech and named chat lines go out in the one layout the chat windows read
// (channel, text, sender, tag, agent): no server word stands where they read
// a pointer.
TEST_F(CharHostileTest, ChatLinesFromNamesUseTheChatRecord) {
    const std::wstring said = CharTestCoded(L"hi");
    const struct {
        const char* what;
        CGcRecord   line;
        uint32_t    msgId, channel, agent;
        bool        sender, tag;
    } cases[] = {
        {"95: an agent's line with its coded sender", CGcRecord(95).U32(20).U32(6).Str(CharTestCoded(L"Ogr"), 8),
         0x1000007f, 6, 20, true, false},
        {"95: an agent's line without a sender", CGcRecord(95).U32(20).U32(6).Str(L"", 8), 0x1000007f, 6, 20, false,
         false},
        {"96: a player's line with a tag", CGcRecord(96).U32(3).Str(L"Cy Dee", 32).Str(L"TAG", 6), 0x10000080, 3, 0,
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        // Row 93 brings the text and the row after it the speaker. The line goes out once both are
        // in, so this order cannot be swapped.
        EXPECT_EQ("", GcHostileFeed(CGcRecord(93).Str(said, 122).Bytes()).fault);
        EXPECT_EQ("", GcHostileFeed(c.line.Bytes()).fault);
        ASSERT_EQ(1u, BroadcastsOf(c.msgId).size());
        UiMsgChatFromName line;
        // The recorded bytes are copied into a real record before its fields are read. The
        // pointers in it are only compared with null, since the bytes hold addresses and not the
        // texts themselves.
        memcpy(&line, BroadcastsOf(c.msgId)[0].bytes.data(), sizeof(line));
        EXPECT_EQ(c.channel, line.channel);
        // Row 95 gives the agent first and the channel second, so 20 and 6 must not change places.
        // Row 96 names a player and no agent, and the field then has to be 0.
        EXPECT_EQ(c.agent, line.agent);
        EXPECT_EQ(c.sender, line.sender != nullptr);
        EXPECT_EQ(c.tag, line.tag != nullptr);
    }
}

// The records the windows read whole: the dialogue line names its queue by
// the row's flag, a monologue asks for the time its text needs and no
// shortening, and a vote's record holds the request's flag before the name.
TEST_F(CharHostileTest, SpokenLinesAndVotesFillTheirWholeRecords) {
    const std::wstring ogre = CharTestCoded(L"Ogr"), line = CharTestCoded(L"hi");
    struct Line {
        // The row's flag is a full word, while the record holds 0 or 1: a flag of 0xFF has to
        // arrive as 1.
        uint32_t flag, primary;
    } lines[] = {{1, 1}, {0, 0}, {0xFF, 1}};
    for (const Line& l : lines) {
        Clear();
        EXPECT_EQ("", GcHostileFeed(CGcRecord(159).U32(20).Str(ogre, 32).U32(l.flag).Str(line, 122).Bytes()).fault);
        ASSERT_EQ(1u, BroadcastsOf(UI_MSG_NPC_DIALOGUE).size());
        UiMsgNpcDialogue msg;
        memcpy(&msg, BroadcastsOf(UI_MSG_NPC_DIALOGUE)[0].bytes.data(), sizeof(msg));
        EXPECT_EQ(20u, msg.agent);
        EXPECT_TRUE(msg.name && msg.text);
        EXPECT_EQ(0u, msg.reserved);
        EXPECT_EQ(l.primary, msg.primary) << "flag " << l.flag;
    }

    Clear();
    EXPECT_EQ("", GcHostileFeed(CGcRecord(166).U32(21).Str(line, 122).Bytes()).fault);
    ASSERT_EQ(1u, BroadcastsOf(UI_MSG_MONOLOG_SHOW).size());
    UiMsgMonolog bubble;
    memcpy(&bubble, BroadcastsOf(UI_MSG_MONOLOG_SHOW)[0].bytes.data(), sizeof(bubble));
    EXPECT_EQ(21u, bubble.agent);
    EXPECT_TRUE(bubble.text);
    EXPECT_EQ(0u, bubble.displayMs);
    EXPECT_EQ(0u, bubble.shorten);

    Clear();
    EXPECT_EQ("", GcHostileFeed(CGcRecord(254).Str(L"Cy Dee", 32).U32(1).Bytes()).fault);
    ASSERT_EQ(1u, BroadcastsOf(UI_MSG_REPORT_PLAYER).size());
    UiMsgVoteStart vote;
    memcpy(&vote, BroadcastsOf(UI_MSG_REPORT_PLAYER)[0].bytes.data(), sizeof(vote));
    // The row sends the name first and the flag second. A record filled in the row's order would
    // show an address here in place of 1.
    EXPECT_EQ(1u, vote.leechAllowed);
    ASSERT_TRUE(vote.name);
}

// Row 193 reads {team A, team B, unread word, text A, text B}: the summary's
// record puts each team before its text; a text that is no coded text drops
// the row.
TEST_F(CharHostileTest, TheScoreSummaryRowPairsEachTeamWithItsText) {
    const std::wstring red = CharTestCoded(L"Red 3"), blue = CharTestCoded(L"Blue 1");
    const wchar_t      broken[] = {0x0104, 0x010a, 0x0105, 0};
    Clear();
    EXPECT_EQ("", GcHostileFeed(CGcRecord(193).U32(1).U32(2).U32(9).Str(red, 128).Str(blue, 128).Bytes()).fault);
    ASSERT_EQ(1u, BroadcastsOf(UI_MSG_SHOW_SCORE_SUMMARY).size());
    UiMsgScoreSummary msg;
    memcpy(&msg, BroadcastsOf(UI_MSG_SHOW_SCORE_SUMMARY)[0].bytes.data(), sizeof(msg));
    EXPECT_EQ(1u, msg.teamA);
    EXPECT_EQ(2u, msg.teamB);
    // The row's third word is carried along unchanged; the 9 shows that it was not mistaken for a
    // team or a text.
    EXPECT_EQ(9u, msg.unused);
    ASSERT_TRUE(msg.textA && msg.textB);

    // Now only the second text is broken. The good first one does not save the row, so no
    // half-filled summary goes out.
    Clear();
    EXPECT_EQ("", GcHostileFeed(CGcRecord(193).U32(1).U32(2).U32(0).Str(red, 128).Str(broken, 128).Bytes()).fault);
    EXPECT_TRUE(BroadcastsOf(UI_MSG_SHOW_SCORE_SUMMARY).empty());
    EXPECT_TRUE(Logged(L"ScoreSummary (1): a text that is no coded text dropped"));
}

// A server's hint fills the record the hint frame reads: its image file and
// kind in their own slots and its time as milliseconds, half a second more
// than its seconds (the longest when they overflow the milliseconds).
TEST_F(CharHostileTest, AHintFillsTheHintFramesRecord) {
    const std::wstring text = CharTestCoded(L"hi");
    const struct {
        // 3 seconds become 3 * 1000 + 500 = 3500. For 0xFFFFFFFF seconds the same sum cut to 32
        // bits would give 0xFFFFFE0C, so the expected 0xFFFFFFFF tells a held maximum from a
        // wrapped one.
        uint32_t seconds, image, kind, ms;
    } hints[] = {{3, 77, 6, 3500}, {0, 0, 18, 500}, {0xFFFFFFFF, 0, 0, 0xFFFFFFFF}};
    for (const auto& h : hints) {
        Clear();
        EXPECT_EQ("", GcHostileFeed(CGcRecord(122).U32(41).Str(text, 8).U32(h.seconds).U32(h.image).U32(h.kind).Bytes())
                          .fault);
        ASSERT_EQ(1u, BroadcastsOf(UI_MSG_HINT).size()) << h.seconds;
        UiMsgHint msg;
        memcpy(&msg, BroadcastsOf(UI_MSG_HINT)[0].bytes.data(), sizeof(msg));
        EXPECT_EQ(41u, msg.hintId);
        EXPECT_TRUE(msg.codedText);
        EXPECT_EQ(h.image, msg.imageFileId) << h.seconds;
        EXPECT_EQ(h.ms, msg.displayMs) << h.seconds;
        EXPECT_EQ(h.kind, msg.kind) << h.seconds;
    }
}

// Message 397 hands the created character's name to the creation screen: a
// name that is no plain name reaches it as a refusal instead.
TEST_F(CharHostileTest, ACreatedCharacterWithoutAPlainNameIsARefusal) {
    MissionCliStartup();
    // The mission client has a broadcast of its own. It is led into the fixture's session here so
    // that BroadcastsOf can find its messages.
    MissionCliSetBroadcastForTest([](uint32_t msgId, void* param) { CharCliGetSession().broadcast(msgId, param); });
    const struct {
        const wchar_t* name;
        bool           created;
    } cases[] = {{L"x\x0005y", false}, {L"", false}, {L"Mary Ann", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "name of " << wcslen(c.name) << " characters");
        Clear();
        CGcRecord row = CGcRecord(397).Zero(16).Str(c.name, 20).U32(5).U32(0).Zero(1024);
        EXPECT_EQ("", GcHostileFeed(row.Bytes()).fault);
        EXPECT_EQ(c.created ? 1u : 0u, BroadcastsOf(UI_MSG_CHAR_CREATE_SUCCEEDED).size());
        // This one is an assertion because the lines below read the first failure record. A row
        // brings exactly one of the two messages, success or failure.
        ASSERT_EQ(c.created ? 0u : 1u, BroadcastsOf(UI_MSG_CHAR_CREATE_FAILED).size());
        if (!c.created) {
            EXPECT_EQ(0u, BroadcastsOf(UI_MSG_CHAR_CREATE_FAILED)[0].Word(0));
            EXPECT_TRUE(Logged(L"without a plain name"));
        }
    }
    MissionCliSetBroadcastForTest(nullptr);
    MissionCliShutdown();
}

// Rows a server may repeat without end, each growing a list a little: every
// list keeps to its bound, says so in one log line however long the storm,
// and the rows' requests stay within a budget that the unbounded lists pass.
TEST_F(CharHostileTest, RepeatedRowsKeepTheirListsBounded) {
    // With their terminators, 121 letters fill a text field of 122 and 127 letters one of 128, so
    // these rows are as long as their fields allow.
    const std::wstring piece(121, L'a'), text(127, L't'), coded = CharTestCoded(L"objective");
    const uint32_t     values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const uint32_t     past = 0x10000;   // the first agent past the agent tables
    // One storm of rows: how many, how to build row number i, how many bytes the feed may request
    // in all, a part of the expected log line, and the count the list has to end at. The count is
    // read through a function because the context is reset before the case and filled by the feed.
    struct RepeatCase {
        const char*                        what;
        uint32_t                           rows;
        std::function<CGcRecord(uint32_t)> row;
        size_t                             budget;
        const wchar_t*                     logged;
        std::function<uint32_t()>          held;
        uint32_t                           bound;
    };
    // The bounds are exact counts to be reached, not upper limits. Coded text takes whole pieces
    // only: 135 pieces of 121 fit into 16384, and with the terminator that makes 135 * 121 + 1 =
    // 16336. The integer list takes 16 values a row and is full after 1024 of the 5000 rows. Where
    // the agents start at 0x10000 the bound is 0, as not one of them may be kept.
    const RepeatCase cases[] = {
        {"93: coded-text pieces whose line never comes", 1000, [&](uint32_t) { return CGcRecord(93).Str(piece, 122); },
         1 << 20, L"the coded text (16384)", [&] { return Context()->codedTextA.Count(); }, 0x4000 - 0x4000 % 121 + 1},
        {"128: pieces of the second coded text", 1000, [&](uint32_t) { return CGcRecord(128).Str(piece, 122); },
         1 << 20, L"CodedText2Piece", [&] { return Context()->codedTextB.Count(); }, 0x4000 - 0x4000 % 121 + 1},
        {"132: integer lists never handed over", 5000,
         [&](uint32_t) { return CGcRecord(132).U32(16).Raw(values, 64); }, 2 << 20, L"the integer list (16384)",
         [&] { return Context()->accumIntList[0].Count(); }, 0x4000},
        {"153: reward records never handed over", 4000,
         [&](uint32_t i) { return CGcRecord(153).U32(1).U32(i).U32(0).U32(0); }, 1 << 18, L"the reward records (256)",
         [&] { return Context()->quadList.Count(); }, 0x100},
        {"106: file ids without end", 20000, [&](uint32_t i) { return CGcRecord(106).U32(i + 1); }, 1 << 19,
         L"the file ids (4096)", [&] { return (uint32_t)CharTest().downloads.size(); }, 0x1000},
        {"188: keyed texts without end", 4000,
         [&](uint32_t i) { return CGcRecord(188).U32(i).U32(0).Str(coded, 128); }, 5 << 20, L"the keyed texts (1024)",
         [&] { return Context()->keyedTextArray.Count(); }, 0x400},
        {"186: value texts without end", 5000, [&](uint32_t i) { return CGcRecord(186).Str(text, 128).U32(i); },
         32 << 20, L"the value texts (4096)", [&] { return Context()->valueTextList.Count(); }, 0x1000},
        {"171: team display records of agents past the agent tables", 5000,
         [&](uint32_t i) { return CGcRecord(171).U32(past + i).U32(0).U32(0x20000001); }, 1 << 16,
         L"the display set (65536)", [&] { return Context()->displayArray.Count(); }, 0},
        {"113: the agent set", 5000, [&](uint32_t i) { return CGcRecord(113).U32(past + i); }, 1 << 16,
         L"the agent set (65536)", [&] { return Context()->agentSet.Count(); }, 0},
        {"179: pets", 5000,
         [&](uint32_t i) { return CGcRecord(179).U32(past + i).U32(100).Str(L"", 32).U32(0).U32(0).U32(0); }, 1 << 16,
         L"the pets (65536)", [&] { return Context()->pets.Count(); }, 0},
        {"157: morale", 5000, [&](uint32_t i) { return CGcRecord(157).U32(past + i).U32(3); }, 1 << 16,
         L"the morale (65536)", [&] { return Context()->morale.Count(); }, 0},
        {"184: professions", 5000, [&](uint32_t i) { return CGcRecord(184).U32(past + i).U32(1).U32(2).U32(0); },
         1 << 16, L"the professions (65536)", [&] { return Context()->professions.Count(); }, 0},
        {"63: buff sources of agents past the agent tables", 5000,
         [&](uint32_t i) { return CGcRecord(63).U32(100).U32(past + i).U32(1).U32(0).U32(i); }, 1 << 16,
         L"the buff states (65536)", [&] { return Context()->buffStates.Count(); }, 0},
        {"65: buffs on one agent without end", 20000,
         [&](uint32_t i) { return CGcRecord(65).U32(100).U32(0).U32(1).U32(0).U32(i); }, 3 << 20,
         L"the buffs (4096)", [&] { return Context()->buffCount; }, 0x1000},
        {"56: attribute states without end", 1500, [&](uint32_t i) { return CGcRecord(56).U32(i + 1).U32(0).U32(0); },
         2 << 20, L"the attribute states (256)", [&] { return Context()->attribStates.Count(); }, 0x100},
        {"219: skill bars without end", 3000,
         [&](uint32_t i) { return CGcRecord(219).U32(200 + i).U32(0).Zero(32).U32(0).Zero(32).U32(1); }, 1 << 20,
         L"the skill bars (256)", [&] { return Context()->hotKeyStates.Count(); }, 0x100},
        {"229: skills one bar waits on without end (after 219 made the bar)", 5000,
         [&](uint32_t i) {
             // Row 0 makes the skill bar of agent 7, and rows 1 to 4999 each name another skill
             // for it. The bar has to come first, since its own list is the one being filled.
             return i ? CGcRecord(229).U32(7).U32(3).U32(i)
                      : CGcRecord(219).U32(7).U32(0).Zero(32).U32(0).Zero(32).U32(1);
         },
         1 << 16,
         L"the pending skills of a skill bar (256)",
         [&] {
             // A missing bar answers 0, which fails the comparison with 256 instead of following a
             // null pointer.
             const HotKeyState* bar =
                 CharSortedGet(Context()->hotKeyStates, 7, [](const HotKeyState& s) { return s.agent; });
             return bar ? bar->pending.Count() : 0u;
         },
         0x100},
        {"169: sounds without end", 5000, [&](uint32_t i) { return CGcRecord(169).F32(0).F32(0).U32(i + 1); }, 1 << 14,
         L"the sounds (64): the oldest stop first", [&] { return Context()->soundList.Count(); }, 0x40},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset gives the case empty tables, so entries of the case before do not count
        // towards its bound. Clear comes second and so also drops anything the reset had recorded.
        CharCliContextReset();
        Clear();
        GcHostileResult result = GcHostileFeedRepeated(c.rows, c.row, c.budget);
        EXPECT_EQ("", result.fault) << result.bytes << " bytes";
        EXPECT_EQ(c.bound, c.held());
        // Counts the lines that contain the text. It has to be one, whether the list turned away a
        // few rows or thousands.
        uint32_t lines = 0;
        for (const std::wstring& line : CharTest().log)
            lines += line.find(c.logged) != std::wstring::npos;
        EXPECT_EQ(1u, lines) << "one log line for the storm";
    }
    // These checks read what the last case of the table left behind, so the sounds have to stay
    // last. Of 5000 sounds 64 are still held, and the other 4936 were stopped.
    EXPECT_EQ(5000u - 0x40, CharTest().soundStops.size());
    ASSERT_FALSE(CharTest().soundStops.empty());
    EXPECT_EQ(1u, CharTest().soundStops[0]) << "the oldest sound stops first";
}

// The queries that later windows call answer the empty value for a state
// the server left bad, with a log line, where they asserted.
TEST_F(CharHostileTest, QueriesAnswerEmptyForABadState) {
    // While this hook is set a failed assertion throws, which the EXPECT_NO_THROW lines below
    // report as an ordinary test failure.
    ErrSetAssertHook([](const char* expression, const char*, int) { throw std::runtime_error(expression); });
    CharCliOnMonsterSet(1, CharacterData{}, CharTestCoded(L"Ogr").c_str());
    CreateChar(20, CHAR_CLASS_MONSTER_BASE + 1);
    // This has to come before MakeControlled, as it asks the question while there is no controlled
    // character.
    EXPECT_NO_THROW(EXPECT_FALSE(CharCliAgentCanTarget(1, 20)));
    EXPECT_TRUE(Logged(L"AgentCanTarget (type 1, agent 20): no controlled character"));
    MakeControlled(1, 100);
    const struct {
        uint32_t       type, target;
        const wchar_t* logged;
    } targets[] = {
        {1, 0, nullptr},
        {1, 21, nullptr},   // no such agent
        {99, 20, L"AgentCanTarget (type 99, agent 20): no such target rule"},
    };
    for (const auto& t : targets) {
        Clear();
        // No target and a missing agent simply answer false, and their log is not looked at. An
        // unknown target rule has to leave a line as well.
        EXPECT_NO_THROW(EXPECT_FALSE(CharCliAgentCanTarget(t.type, t.target))) << t.type << " on " << t.target;
        if (t.logged) {
            EXPECT_TRUE(Logged(t.logged));
        }
    }
    CharCliOnDisplayAdd(30, 0, 0x30000004);
    CharCliOnDisplayAdd(31, 0, CHAR_CLASS_MONSTER_BASE + 900);
    CharCliOnDisplayAdd(32, 0, CHAR_CLASS_MONSTER_BASE + 1);
    // Agent 29 was not added, 30 has a class that leads to no monster, and 31 names a monster that
    // was not described. All three answer null with a line.
    for (uint32_t agent : {29u, 30u, 31u}) {
        Clear();
        EXPECT_NO_THROW(EXPECT_EQ(nullptr, CharCliDisplayGetMonster(agent))) << agent;
        EXPECT_TRUE(Logged(L"DisplayGetMonster")) << agent;
    }
    // The answer is the context's own entry and not a copy, so the addresses are equal.
    EXPECT_EQ(&Context()->monsters[1], CharCliDisplayGetMonster(32));
    // Takes the throwing hook out again, so that it does not carry over into the tests that
    // follow.
    ErrSetAssertHook(nullptr);
}
