// The deck builder's skill list over fake modules: chapter 5 hot keys,
// sealed decks and their profession filter, one entry per unlocked copy,
// the hero filters and linked skills.
#include "sk/ui/game/GmDeckSkills.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// GmDeckSkillList is run against a table of callbacks that answer from one global, s_fake, so no
// client or frames are needed. The fixture refills the skill rows before each test; the test then
// sets hot keys, copies, account skills or a sealed deck and compares the exact list, order and
// repeats included. The agent, the seed and the two mission switches decide which of these sources
// is used.
constexpr uint32_t PLAYER = 10, HERO = 40, STRANGER = 99;
constexpr uint32_t PRIMARY = 1, SECONDARY = 2, OTHER = 3;
constexpr uint32_t NO_TITLE = GM_DECK_TITLE_NONE;

// The callbacks capture nothing and read this global when called, so a change made between two
// lists, such as turning linked on, takes effect in the next one.
struct Fake {
    bool                         chapterFive = false, linked = false;
    std::map<uint32_t, uint32_t> hotKeys;   // hot key -> skill
    std::map<uint32_t, uint32_t> copies;    // skill -> unlocked copies
    std::set<uint32_t>           account;
    std::vector<uint32_t>        deck;
    std::map<uint32_t, ConstSkillData> rows;
} s_fake;

// The default link, CONST_SKILLS, means no linked skill. The title goes into byte43, and a second
// row with the same id replaces the first.
void Row(uint32_t id, uint32_t profession, uint32_t flags = 0, uint32_t title = NO_TITLE,
         uint32_t linked = CONST_SKILLS) {
    ConstSkillData row = {};
    row.id = id;
    row.profession = (uint8_t)profession;
    row.flags = flags;
    row.byte43 = (uint8_t)title;
    row.linkedSkill = linked;
    s_fake.rows[id] = row;
}

GmDeckSources Sources() {
    GmDeckSources s = {};
    s.controlled = [] { return PLAYER; };
    s.isHero = [](uint32_t agent) { return agent == HERO; };
    s.chapterFive = [] { return s_fake.chapterFive; };
    s.linkedMission = [] { return s_fake.linked; };
    // The count check comes first because operator[] on a map would insert the missing key. An
    // unset hot key answers 0, no skill.
    s.hotKey = [](uint32_t, uint32_t key) { return s_fake.hotKeys.count(key) ? s_fake.hotKeys[key] : 0u; };
    // Both professions are the same for whichever agent is asked about, so the player and the hero
    // are filtered alike.
    s.primary = [](uint32_t) { return PRIMARY; };
    s.secondary = [](uint32_t) { return SECONDARY; };
    s.unlockedCopies = [](uint32_t skill) { return s_fake.copies.count(skill) ? s_fake.copies[skill] : 0u; };
    s.accountUnlocked = [](uint32_t skill) { return s_fake.account.count(skill) != 0; };
    s.skill = [](uint32_t skill) -> const ConstSkillData* {
        auto it = s_fake.rows.find(skill);
        return it == s_fake.rows.end() ? nullptr : &it->second;
    };
    // The deal ignores its parameters, so the tests' seed 77 matters only for not being 0.
    s.dealSealed = [](const GmDeckSealed&, std::vector<uint32_t>* deck) { *deck = s_fake.deck; };
    return s;
}

class GmDeckSkillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_fake = Fake{};
        Row(1, 0);
        Row(2, PRIMARY);
        Row(3, SECONDARY);
        Row(4, SECONDARY, SKILLFLAG_ELITE);
        Row(5, OTHER);
        Row(6, PRIMARY, 0, NO_TITLE, 7);                        // linked to 7
        Row(7, PRIMARY);
        Row(8, PRIMARY, GM_DECK_SKILL_FLAG_UNLINKED, NO_TITLE, 7);   // linked, but keeps its own id
        Row(9, 0, 0, 12);                                       // a title's skill
        Row(11, 0, GM_DECK_SKILL_FLAG_NO_HERO_A);
        Row(12, 0, GM_DECK_SKILL_FLAG_NO_HERO_B);
        Row(13, PRIMARY, 0, NO_TITLE, 3000);                    // a link to a skill off the table
    }
    // Seed 0 stands for no sealed deck: the list then comes from copies or account even if
    // s_fake.deck is filled.
    static std::vector<uint32_t> List(uint32_t agent, uint32_t seed = 0, uint32_t anyProfession = 0) {
        GmDeckSealed sealed = {seed, 20, {1, 1, 1, 1, 1}, anyProfession};
        return GmDeckSkillList(Sources(), agent, sealed);
    }
};

// Keys 7, 3 and 0 hold skills 1, 5 and 2, and the empty keys between them leave no gap. Skill 5
// belongs to neither profession and still appears; copies, sealed deck and agent make no
// difference.
TEST_F(GmDeckSkillsTest, ChapterFiveListsExactlyTheHotKeysFromSevenDownToZero) {
    s_fake.chapterFive = true;
    s_fake.hotKeys = {{0, 2}, {3, 5}, {7, 1}};
    s_fake.copies = {{3, 1}};
    s_fake.deck = {3};
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 2}), List(PLAYER));
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 2}), List(PLAYER, 77));
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 2}), List(HERO));
}

// Skill 5 is of another profession but is listed, so copies are not filtered by profession. Skill
// 3 with zero copies stays out, and so does skill 1, which only the account has.
TEST_F(GmDeckSkillsTest, TheCharacterSeesOneEntryPerUnlockedCopy) {
    s_fake.copies = {{2, 2}, {5, 1}, {3, 0}};
    s_fake.account = {1, 3};
    EXPECT_EQ((std::vector<uint32_t>{2, 2, 5}), List(PLAYER));
}

TEST_F(GmDeckSkillsTest, SealedDecksKeepTheAgentsProfessionsUnlessAnyProfessionWithASmallDeck) {
    s_fake.copies = {{2, 1}};
    s_fake.deck = {1, 0, 2, 3, 4, 5, 3000};
    // From the deck, 0 and 3000 name no skill, 5 is of another profession and 4 is an elite of the
    // secondary profession, which leaves 1, 2 and 3.
    const std::vector<uint32_t> filtered = {1, 2, 3};
    struct Case {
        uint32_t              anyProfession;
        size_t                deckSize;
        std::vector<uint32_t> expected;
    } cases[] = {
        {0, 7, filtered},
        {1, 7, {1, 2, 3, 4, 5}},
        {1, GM_DECK_SEALED_FILTER_SIZE - 1, {}},   // expectation filled below: unfiltered
        {1, GM_DECK_SEALED_FILTER_SIZE, {}},       // filtered again
    };
    for (Case& c : cases) {
        s_fake.deck = {1, 0, 2, 3, 4, 5, 3000};
        // Padding with skill 5 makes the filter visible: one below the limit all the padding is
        // listed, at the limit none of it is.
        s_fake.deck.resize(c.deckSize, 5);
        std::vector<uint32_t> expected = c.expected;
        if (c.deckSize >= GM_DECK_SEALED_FILTER_SIZE - 1) {
            expected = c.deckSize < GM_DECK_SEALED_FILTER_SIZE ? std::vector<uint32_t>{1, 2, 3, 4, 5} : filtered;
            if (c.deckSize < GM_DECK_SEALED_FILTER_SIZE)
                expected.resize(c.deckSize - 2, 5);   // the 0 and the skill off the table are dropped
        }
        EXPECT_EQ(expected, List(PLAYER, 77, c.anyProfession)) << c.anyProfession << " " << c.deckSize;
    }
}

// Skill 5 falls to its profession, 9 to its title, 11 and 12 to their flags. The secondary's
// elite, 4, stays, unlike in a sealed deck. Skill 7 has a copy but is not on the account, so it is
// not listed.
TEST_F(GmDeckSkillsTest, AHeroSeesTheAccountsSkillsOfItsProfessionsWithoutTitlesOrBarredFlags) {
    s_fake.account = {1, 2, 3, 4, 5, 9, 11, 12};
    s_fake.copies = {{7, 1}};
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4}), List(HERO));
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4}), List(HERO, 77)) << "the sealed deck is the character's";
}

// With linking on, both copies of 6 turn into 7; 8 is kept by its flag, and 13 because its link,
// 3000, is not in the table. Skill 7 is in none of the sources, so it can appear only through the
// link.
TEST_F(GmDeckSkillsTest, LinkedMissionsListTheLinkedSkillUnlessTheSkillKeepsItsOwn) {
    s_fake.copies = {{6, 2}, {8, 1}, {13, 1}, {2, 1}};
    s_fake.account = {6, 8};
    s_fake.deck = {6, 8};
    EXPECT_EQ((std::vector<uint32_t>{2, 6, 6, 8, 13}), List(PLAYER));
    s_fake.linked = true;
    EXPECT_EQ((std::vector<uint32_t>{2, 7, 7, 8, 13}), List(PLAYER));
    EXPECT_EQ((std::vector<uint32_t>{7, 8}), List(HERO));
    EXPECT_EQ((std::vector<uint32_t>{7, 8}), List(PLAYER, 77));
}

// Copies and account are filled, so the lists are empty because of the agent: neither 0 nor 99 is
// the controlled character or a hero.
TEST_F(GmDeckSkillsTest, NoAgentOrAStrangerListsNothing) {
    s_fake.copies = {{2, 1}};
    s_fake.account = {1};
    EXPECT_TRUE(List(0).empty());
    EXPECT_TRUE(List(STRANGER).empty());
}

}  // namespace
