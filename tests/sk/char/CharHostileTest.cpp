// Hostile server rows through the character client: records the codec
// would deliver, with counts, indexes, bit numbers, ids and texts chosen to
// hurt, fed through their receive rows under an allocation and a step
// budget. Each is refused with its log line, or kept within its table's
// bound, and the client goes on.
#include "CharTestSupport.h"

#include "sk/ui/msg/UiMsgChat.h"
#include "tests/support/GcHostile.h"

#include <functional>

using namespace CharClient;

namespace {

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
    void Run(const std::vector<HostileCase>& cases) {
        for (const HostileCase& c : cases) {
            SCOPED_TRACE(c.what);
            Clear();
            for (const CGcRecord& record : c.records) {
                GcHostileResult result = GcHostileFeed(record.Bytes());
                EXPECT_EQ("", result.fault) << result.bytes << " bytes, " << result.steps << " steps";
                EXPECT_EQ(1u, result.handled);
            }
            if (c.logged)
                EXPECT_TRUE(Logged(c.logged));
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
    const std::wstring bad = L"x\x0005y";
    const uint32_t     none[48] = {};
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
             EXPECT_EQ(L"", std::wstring(CharCliAgentGetName(20)));
             EXPECT_EQ(0u, CharCliAgentGetLevel(20));
         }},
        {"74 and 80: challenges at and past the done set",
         {CGcRecord(74).U32(2047), CGcRecord(74).U32(2048),
          CGcRecord(80).U32(5000).U32(0).Str(L"", 8).Str(L"", 8).Str(L"", 8).U32(0)},
         L"ChallengeAdd (challenge 5000): out of range",
         [&] {
             EXPECT_TRUE(Context()->challengeDone.BitTest(2047));
             EXPECT_EQ(64u, Context()->challengeDone.Words());
             EXPECT_EQ(0u, Context()->challengeSortArray.Count());
         }},
        {"221: copies past what a pending key holds, then the most it holds",
         {CGcRecord(221).U32(9).U32(0x10001), CGcRecord(221).U32(10).U32(0x10000)},
         L"SkillCopiesAdd (skill 9, copies 65537): dropped",
         [&] {
             EXPECT_FALSE(SkillIsKnown(9));
             EXPECT_EQ(0x10000u, SkillGetCopies(10));
         }},
        {"220: a known-skill set with bit 0, which is no skill",
         {CGcRecord(220).U32(1).U32(0x9).Raw(none, 4 * 47).Zero(4 * 80)},
         nullptr,
         [&] {
             uint32_t cursor = 0, skill = 0, copies = 0;
             ASSERT_TRUE(SkillEnumKnown(&cursor, &skill, &copies));
             EXPECT_EQ(3u, skill);
         }},
        {"59: a negative and a huge rank",
         {CGcRecord(56).U32(9).U32(10).U32(10),
          CGcRecord(59).U32(9).U32(6).U32(1).U32(2).U32(0xFFFFFFFB).U32(0x7FFFFFFF).U32(0).U32(0).Raw(none, 4 * 42)},
         L"AttribSetAll (agent 9): attribute 1 dropped",
         [&] {
             EXPECT_EQ(0, CharCliAttribGet(9, 1)->baseValue);
             EXPECT_TRUE(Logged(L"attribute 2 dropped"));
         }},
        {"115 and 114: heroes outside the hero table",
         {CGcRecord(115).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0),
          CGcRecord(115).U32(9999).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0),
          CGcRecord(114).U32(9999).U32(20).U32(0).U32(0)},
         L"HeroDataAdd (hero 9999): no such hero",
         [&] {
             EXPECT_EQ(0u, CharCliHeroGetCount());
             EXPECT_EQ(nullptr, CharCliAgentGetHero(20));
         }},
        {"116, 179: a hero's and a pet's name with a control character",
         {CGcRecord(116).U32(3).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).Raw(none, 40).Str(bad, 32),
          CGcRecord(179).U32(30).U32(20).Str(bad, 32).U32(0).U32(0).U32(0)},
         L"PetAdd (30): a text with a control character dropped",
         [&] {
             EXPECT_EQ(nullptr, CharCliHeroGetData(3));
             EXPECT_EQ(nullptr, CharCliPetGetData(30));
         }},
        {"86, 156, 176: coded names that are no coded text",
         {CGcRecord(86).U32(2).Raw(none, 24).U32(0).U32(0).Str(bad, 8), CGcRecord(156).U32(20).Str(bad, 32),
          CGcRecord(176).Str(bad, 32)},
         L"OwnName (0): a text that is no coded text dropped",
         [&] {
             EXPECT_TRUE(Logged(L"MonsterSet (2)"));
             EXPECT_TRUE(Logged(L"AgentName (20)"));
             EXPECT_EQ(nullptr, CharCliGetOwnName());
             EXPECT_FALSE(Context()->monsters[2].name.IsSet());
         }},
        {"159, 166: a dialogue line and a monologue that are no coded text",
         {CGcRecord(159).U32(20).Str(ogre, 32).U32(0).Str(bad, 122), CGcRecord(166).U32(20).Str(bad, 122)},
         L"Monolog (20)",
         [&] {
             EXPECT_TRUE(BroadcastsOf(0x1000000c).empty());
             EXPECT_TRUE(BroadcastsOf(0x10000017).empty());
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
        EXPECT_EQ("", GcHostileFeed(CGcRecord(93).Str(said, 122).Bytes()).fault);
        EXPECT_EQ("", GcHostileFeed(c.line.Bytes()).fault);
        ASSERT_EQ(1u, BroadcastsOf(c.msgId).size());
        UiMsgChatFromName line;
        memcpy(&line, BroadcastsOf(c.msgId)[0].bytes.data(), sizeof(line));
        EXPECT_EQ(c.channel, line.channel);
        EXPECT_EQ(c.agent, line.agent);
        EXPECT_EQ(c.sender, line.sender != nullptr);
        EXPECT_EQ(c.tag, line.tag != nullptr);
    }
}
