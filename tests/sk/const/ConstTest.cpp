// The rules of the constant tables: interpolation, bar conflicts, rotations,
// sealed decks, lookup orders and the bounds of the accessors.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "sk/const/Const.h"

#include <algorithm>
#include <set>

// Checks the rules laid over the constant tables: rounding, skill bar conflicts, weekly rotations,
// seeded decks, lookups and the cursors that walk rows. Deck copies a generated deck into a vector
// so that decks can be compared whole, and FindSkill picks skills by their flags, so the bar cases
// don't depend on fixed ids. Where two functions answer the same question, such as generating a
// deck and asking whether it holds a skill, the tests require them to agree. Broken bounds run as
// child tests, listed with the assertion each must trip.
static std::vector<uint32_t> Deck(uint32_t seed, uint32_t size, uint32_t profession, bool mainOnly) {
    TArray<uint32_t> list;
    ConstSealedDeckGenerate(&list, seed, size, profession, mainOnly);
    return std::vector<uint32_t>(list.Ptr(), list.Ptr() + list.Count());
}

// The first skill after `after` whose flags hold all of `with` and none of
// `without` (and of the kind, when one is asked).
static uint32_t FindSkill(uint32_t with, uint32_t without, int kind = -1, uint32_t after = 0) {
    // Starting one past the given skill means skill 0 is never returned, which leaves 0 free to
    // mean that nothing was found. Passing an earlier result gives the next match.
    for (uint32_t s = after + 1; s < CONST_SKILLS; ++s) {
        const ConstSkillData* d = ConstSkillGetData(s);
        if ((d->flags & with) == with && !(d->flags & without) && (kind < 0 || d->kind == (uint32_t)kind))
            return s;
    }
    return 0;
}

TEST(Const, SkillInterpolateRoundsAndClamps) {
    // Each row is level, value at level 0, value at level 15 and result. Level 7 of 0 to 10 is 70
    // / 15 = 4.67, rounded to 5; level 1 of 0 to 1 is 0.07, rounded to 0. Results below zero are
    // held at 0, as in 10 to -20 at level 15, but levels above 15 go on along the line: 20 of 0 to
    // 15 gives 20.
    int cases[][4] = {{15, 10, 30, 30}, {0, 10, 30, 10}, {7, 0, 10, 5}, {1, 0, 1, 0}, {8, 0, 1, 1},
                      {15, 10, -20, 0}, {1, -5, 0, 0}, {12, 100, 50, 60}, {20, 0, 15, 20}};
    for (auto& c : cases)
        EXPECT_EQ((uint32_t)c[3], ConstSkillInterpolate(c[0], c[1], c[2])) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_EQ(0u, ConstSkillGetEnergy(0));
    EXPECT_EQ(135u, ConstSkillGetEnergy(16));
    // Index 18 gives all ones, which is no usable cost; the last test in this file keeps the skill
    // rows clear of the table's end.
    EXPECT_EQ(0xffffffffu, ConstSkillGetEnergy(18));
    for (uint32_t kind = 0; kind < 25; ++kind)
        EXPECT_EQ(kind == 3 || kind == 15 || kind == 16 || kind == 20, ConstSkillIsKind(kind)) << kind;
    for (uint32_t s : {0u, 1u, 3421u})
        EXPECT_EQ(s, ConstSkillGetData(s)->id);
}

TEST(Const, SkillBarConflicts) {
    // Excluding all three flags leaves a skill that only the same-skill rule can catch, so a case
    // using it tests that rule alone.
    uint32_t plain  = FindSkill(0, SKILLFLAG_REPEATABLE | SKILLFLAG_ELITE | SKILLFLAG_LIMITED, 0);
    uint32_t repeat = FindSkill(SKILLFLAG_REPEATABLE, SKILLFLAG_ELITE | SKILLFLAG_LIMITED, 0);
    uint32_t elite1 = FindSkill(SKILLFLAG_ELITE, SKILLFLAG_LIMITED, 0);
    // The search resumes after the first elite, so the two differ and the same-skill rule cannot
    // set the bit meant for the elite rule.
    uint32_t elite2 = FindSkill(SKILLFLAG_ELITE, SKILLFLAG_LIMITED, 0, elite1);
    uint32_t lim[4];
    lim[0] = FindSkill(SKILLFLAG_LIMITED, SKILLFLAG_ELITE | SKILLFLAG_REPEATABLE, 0);
    // Each search continues from the previous find, which gives four different limited skills.
    for (int k = 1; k < 4; ++k)
        lim[k] = FindSkill(SKILLFLAG_LIMITED, SKILLFLAG_ELITE | SKILLFLAG_REPEATABLE, 0, lim[k - 1]);
    uint32_t kind5 = FindSkill(0, SKILLFLAG_ELITE | SKILLFLAG_LIMITED, 5);
    uint32_t kind6 = FindSkill(0, SKILLFLAG_ELITE | SKILLFLAG_LIMITED, 6);
    // A 0 means the search failed. It would also match the empty slots of the bars below and make
    // their masks meaningless.
    for (uint32_t s : {plain, repeat, elite1, elite2, lim[0], lim[1], lim[2], lim[3], kind5, kind6})
        ASSERT_NE(0u, s) << "the data lacks a skill for a case";

    struct {
        const char* name;
        uint32_t    skill, slot;
        uint32_t    bar[8];
        // Bit n stands for slot n: a conflict in slot 3 alone is 1 << 3 = 8. A result of 0 means
        // the skill can be placed as the bar stands.
        uint32_t    mask;
    } cases[] = {
        {"same skill twice", plain, 0, {0, 0, 0, plain, 0, 0, 0, 0}, 1u << 3},
        {"same skill in its own slot", plain, 3, {0, 0, 0, plain, 0, 0, 0, 0}, 1u << 3},
        {"repeatable skill", repeat, 0, {0, 0, repeat, 0, 0, 0, 0, 0}, 0},
        {"two elites", elite1, 0, {0, 0, 0, 0, 0, elite2, 0, 0}, 1u << 5},
        {"elite replaced in its slot", elite1, 5, {0, 0, 0, 0, 0, elite2, 0, 0}, 0},
        {"third limited from slot 7", lim[0], 0, {0, 0, 0, 0, lim[3], lim[1], lim[2], lim[3]}, 1u << 4 | 1u << 5},
        {"two limited", lim[0], 0, {0, 0, 0, 0, 0, 0, lim[2], lim[3]}, 0},
        {"limited in the same slot not counted", lim[0], 7, {0, 0, 0, 0, 0, lim[1], lim[2], lim[3]}, 0},
        {"marked by rule 1 not counted", lim[0], 0, {0, 0, 0, 0, lim[2], lim[1], lim[0], lim[3]}, 1u << 6 | 1u << 4},
        {"kinds 5 and 6", kind5, 0, {0, 0, kind6, 0, 0, 0, 0, 0}, 1u << 2},
        {"kinds 6 and 5", kind6, 0, {0, kind5, 0, 0, 0, 0, 0, 0}, 1u << 1},
        {"ids beyond the table", plain, 0, {CONST_SKILLS, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0}, 0},
    };
    // The limited cases show the count running down from slot 7: the first two limited skills
    // found are let through and later ones are marked. With limited skills in slots 4 to 7, slots
    // 7 and 6 pass, and 5 and 4 are marked. A slot already marked as the same skill does not use
    // up one of the two, nor does the slot being replaced.
    for (const auto& c : cases) {
        // Empty slots hold skill 0, which conflicts only with itself.
        EXPECT_EQ(c.mask, ConstSkillCheckBar(c.skill, c.slot, c.bar)) << c.name;
    }
}

TEST(Const, WeeklyRotationsStepEveryWeek) {
    // Times here are in minutes: 7 * 24 * 60 = 10080 make a week, and week 0 begins at minute
    // 222660.
    uint32_t start = 222660, week = 10080;
    EXPECT_EQ(0u, ConstRotationGetWeek(start));
    // The last minute of week 0 and the first of week 1 pin the boundary to the exact minute.
    EXPECT_EQ(0u, ConstRotationGetWeek(start + week - 1));
    EXPECT_EQ(1u, ConstRotationGetWeek(start + week));
    // The first rotation repeats after nine weeks and the second after six, so ten weeks show both
    // of them starting again.
    uint32_t first[]  = {12, 130, 25, 24, 131, 129, 23, 132, 128, 12};
    uint32_t second[] = {28, 9, 14, 92, 6, 30, 28, 9, 14, 92};
    for (uint32_t w = 0; w < 10; ++w) {
        // Five minutes into the week, so the result must hold inside a week and not only at its
        // first minute.
        EXPECT_EQ(first[w], ConstRotationGetFirst(start + w * week + 5)) << w;
        EXPECT_EQ(second[w], ConstRotationGetSecond(start + w * week + 5)) << w;
    }
    // This one reads the real clock, so its value changes from week to week and only a nonzero
    // result can be required.
    EXPECT_NE(0u, ConstRotationGetFirstNow());
}

TEST(Const, SealedDeckSizes) {
    for (uint32_t p = 1; p < CHAR_PROFESSIONS; ++p) {
        std::vector<uint32_t> main = Deck(77, 24, p, true);
        // Same seed, size and profession as above, now with the elites: 24 is split into 18
        // ordinary skills and 6 elites.
        std::vector<uint32_t> all  = Deck(77, 24, p, false);
        ASSERT_EQ(18u, main.size()) << p;
        ASSERT_EQ(24u, all.size()) << p;
        // The elites are added after the ordinary skills, so asking for the main part alone must
        // not change which skills are drawn or their order.
        EXPECT_TRUE(std::equal(main.begin(), main.end(), all.begin()));
        for (size_t k = 0; k < all.size(); ++k) {
            const ConstSkillData* d = ConstSkillGetData(all[k]);
            EXPECT_EQ(p, d->profession) << all[k];
            // Positions 0 to 17 must hold no elite, and positions from 18 on nothing else.
            EXPECT_EQ(k >= 18, (d->flags & SKILLFLAG_ELITE) != 0) << all[k];
        }
        // A set drops duplicates, so equal sizes mean that no skill was dealt twice.
        EXPECT_EQ(all.size(), std::set<uint32_t>(all.begin(), all.end()).size());
        // A deck is fully determined by its inputs: the same seed must rebuild it exactly, and the
        // next seed must give another.
        EXPECT_EQ(all, Deck(77, 24, p, false));
        EXPECT_NE(all, Deck(78, 24, p, false));
    }
    // The size asked for is not always the number dealt. For profession 5 a size of 20 means 20
    // ordinary skills plus 5 elites, 25 in all; for profession 3 it is 16 plus 4.
    EXPECT_EQ(25u, Deck(5, 20, 5, false).size());
    EXPECT_EQ(20u, ConstSealedDeckMainCount(20, 5));
    EXPECT_EQ(5u, ConstSealedDeckEliteCount(20, 5));
    EXPECT_EQ(16u, ConstSealedDeckMainCount(20, 3));
    EXPECT_EQ(20u, Deck(5, 20, 3, false).size());
    // Seed 0 generates no deck at all.
    EXPECT_TRUE(Deck(0, 20, 5, false).empty());
    // Profession 0 gets just the two common skills, 0 and 2, whatever size is asked.
    EXPECT_EQ((std::vector<uint32_t>{0, 2}), Deck(9, 20, 0, false));
    std::vector<uint32_t> every = Deck(9, 20, CHAR_PROFESSION_ALL, false);
    EXPECT_EQ(220u, every.size());   // the size-20 counts of the ten professions and the two common skills
    EXPECT_EQ(2u, every.back());
}

TEST(Const, SealedDeckContainsAgreesWithTheDeck) {
    for (uint32_t seed : {1u, 0x5eed1234u}) {
        for (uint32_t p = 1; p < CHAR_PROFESSIONS; ++p) {
            // The membership call takes no size, and the deck it must agree with is the one of
            // size 20. Generating with another size here would make the two disagree.
            std::vector<uint32_t> deck = Deck(seed, 20, p, false);
            std::set<uint32_t>    in(deck.begin(), deck.end());
            // Every skill is asked about, not just those dealt, so a wrong yes is caught as well
            // as a wrong no.
            for (uint32_t s = 0; s < CONST_SKILLS; ++s) {
                bool elite = (ConstSkillGetData(s)->flags & SKILLFLAG_ELITE) != 0;
                ASSERT_EQ(in.count(s) != 0, ConstSealedDeckContains(s, seed, p, elite))
                    << "seed " << seed << " profession " << p << " skill " << s;
            }
        }
    }
    // With seed 0 any such question is expected to be answered yes, although the generator returns
    // an empty deck for that seed.
    EXPECT_TRUE(ConstSealedDeckContains(1234, 0, 3, false));
    EXPECT_TRUE(ConstSealedDeckContains(2, 7, 0, false));
    EXPECT_FALSE(ConstSealedDeckContains(3, 7, 0, false));
}

TEST(Const, LookupOrdersAndSmallRules) {
    std::vector<uint32_t> seen;
    for (uint32_t p = 0; p < CHAR_PROFESSIONS; ++p) {
        // The cursor holds the place between calls, so each profession starts with its own at 0.
        // CONST_ATTRIBUTES is one past the last attribute and marks the end.
        uint32_t cursor = 0, a;
        while ((a = ConstAttribNext(p, &cursor)) != CONST_ATTRIBUTES) {
            EXPECT_EQ(p, ConstAttribGetProfession(a));
            seen.push_back(a);
        }
        // Asking again after the end must give the end again and not start over.
        EXPECT_EQ(CONST_ATTRIBUTES, ConstAttribNext(p, &cursor));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(CONST_ATTRIBUTES, seen.size());
    uint32_t none = 0;
    // 12 is no profession of the table, and the walk must end at once.
    EXPECT_EQ(CONST_ATTRIBUTES, ConstAttribNext(12, &none));

    // Holds the row at which the next category must begin. Since last is inclusive, last + 1 is
    // the next start, and the runs must cover the table with no gap or overlap.
    uint32_t rows = 0;
    for (uint32_t c = 0; c < ConstStoreGetCategoryCount(); ++c) {
        const ConstStoreCategory* run = ConstStoreGetCategory(c);
        EXPECT_EQ(rows, run->first);
        for (uint32_t r = run->first; r <= run->last; ++r)
            EXPECT_EQ(ConstStoreGetItem(run->first)[1] & 0xFF, ConstStoreGetItem(r)[1] & 0xFF);
        rows = run->last + 1;
    }
    EXPECT_EQ(CONST_STORE_ROWS, rows);

    const uint32_t* bySkillProfession = ConstSkillGetByProfession();
    // Starts at 1 because each step compares a row with the one before. Equal professions are
    // allowed, so only a decrease fails.
    for (uint32_t k = 1; k < CONST_SKILLS; ++k)
        EXPECT_LE(ConstSkillGetData(bySkillProfession[k - 1])->profession,
                  ConstSkillGetData(bySkillProfession[k])->profession);

    uint32_t count = 0;
    ConstManifestGet(0, &count);
    EXPECT_EQ(4711u, count);
    ConstManifestGet(1, &count);
    EXPECT_EQ(3649u, count);
    ConstManifestGet(2, &count);
    EXPECT_EQ(109u, count);
    // Emblem 174 must give the same entry as emblem 0.
    EXPECT_EQ(ConstGuildGetEmblem(0), ConstGuildGetEmblem(174));
    EXPECT_EQ(172u, ConstGuildGetValidEmblemCount());
    // World 7 has no chunk files and world 8 no satellite files. That is reported as null, unlike
    // a chunk outside its world, which fails an assertion.
    EXPECT_EQ(nullptr, ConstWorldMapGetChunkFile(7, 0, 0));
    EXPECT_EQ(nullptr, ConstWorldMapGetSatelliteFile(8, 0, 0));
    const ConstWorldData* world = ConstWorldGetData(2);
    // The far corner is the last valid chunk, at the chunk counts minus one on both axes.
    EXPECT_NE(nullptr, ConstWorldMapGetChunkFile(2, world->chunkCX - 1, world->chunkCY - 1));

    uint32_t key = ConstCostumeGetBodySlot(5, 4, 3);
    // Several sets may share a body slot key, so the search may return a lower set than 5. The
    // test accepts any set from 1 to 5 that leads back to the same key.
    uint32_t set = ConstCostumeFindBodySet(key, 4);
    EXPECT_TRUE(set >= 1 && set <= 5);
    EXPECT_EQ(key, ConstCostumeGetBodySlot(set, 4, 3));
    // Sets are numbered from 1, which leaves 0 to mean that no set was found.
    EXPECT_EQ(0u, ConstCostumeFindBodySet(0xFFFFFFFF, 4));
    uint32_t hat = ConstCostumeGetHat(59, 10);
    // Hats may repeat between sets too, so the hats are compared and not the set numbers.
    EXPECT_EQ(hat, ConstCostumeGetHat(ConstCostumeFindHatSet(hat, 10), 10));

    // 836 is the last mission of its run: it is accepted, and 837 is already refused.
    EXPECT_TRUE(ConstSealedDeckIsMission(796));
    EXPECT_TRUE(ConstSealedDeckIsMission(836));
    EXPECT_FALSE(ConstSealedDeckIsMission(837));
    EXPECT_TRUE(ConstFreeSkillMission(721));
    EXPECT_FALSE(ConstFreeSkillMission(726));
    EXPECT_EQ(0u, ConstColorGetDefault(0x20000000));
    EXPECT_EQ(57400u, ConstColorGetDefault(0));
    // The first two numbers are the arguments and the third is the expected class.
    uint32_t rowClass[][3] = {{2, 2, 3}, {2, 3, 5}, {2, 4, 4}, {2, 5, 6}, {2, 9, 2}, {1, 3, 1}};
    for (auto& r : rowClass)
        EXPECT_EQ(r[2], ConstStoreGetRowClass(r[0], r[1]));
    EXPECT_EQ(73504u, ConstTextByKind(0));
    EXPECT_EQ(73496u, ConstTextByKind(9));
    EXPECT_EQ(CONST_NO_TEXT, ConstTextByIndex(25));
    EXPECT_EQ(4u, ConstMusicGetTrack(21)->state);
    EXPECT_EQ(0u, ConstMusicGetTrack(22)->state);
    const uint32_t* unlock = ConstUnlockFind(ConstUnlockFind(0) ? 0 : 1);
    (void)unlock;
}

TEST(Const, CreditsEnumWalksOneChapterInOrder) {
    // Chapters 2, 3 and 4 have 41, 85 and 83 rows; the others none.
    const uint32_t counts[CHAPTERS] = {0, 0, 41, 85, 83, 0};
    const ConstCreditsDef* previous = nullptr;
    // Goes one chapter past the last, which must be empty too and must not fail.
    for (uint32_t chapter = 0; chapter < CHAPTERS + 1; ++chapter) {
        uint32_t cursor = 0, count = 0;
        while (const ConstCreditsDef* def = ConstCreditsEnum(chapter, &cursor)) {
            EXPECT_EQ(chapter, def->category);
            // The first row of a chapter has nothing before it in this walk, so the pointer
            // comparison starts with the second.
            if (count++) {
                EXPECT_EQ(previous + 1, def) << "rows follow one another";
            }
            previous = def;
            // Stops the test if the cursor fails to advance, where the loop would otherwise run
            // for ever.
            ASSERT_LE(count, CONST_CREDITS);
        }
        EXPECT_EQ(chapter < CHAPTERS ? counts[chapter] : 0u, count) << chapter;
        EXPECT_EQ(nullptr, ConstCreditsEnum(chapter, &cursor)) << "stays at the end";
    }
}

// CONST_SKILLS is the number of rows, so it is the first index that is out of range.
TEST(ConstChild, DISABLED_SkillBeyondTheTable) { ConstSkillGetData(CONST_SKILLS); }
TEST(ConstChild, DISABLED_ColorBeyondTheTable) { ConstItemGetColorMaterial(14, 0); }
TEST(ConstChild, DISABLED_UnknownManifest) {
    uint32_t count;
    ConstManifestGet(3, &count);
}
TEST(ConstChild, DISABLED_SealedDeckOfNoProfession) { ConstSealedDeckMainCount(24, 0); }
TEST(ConstChild, DISABLED_ChunkBeyondTheWorld) { ConstWorldMapGetChunkFile(0, 99, 0); }
// Set 0 is the value that means not found, so it must be refused before it is used as an index.
TEST(ConstChild, DISABLED_BodySetZero) { ConstCostumeGetBodySlot(0, 1, 0); }

TEST(Const, BoundsFailTheirAssertions) {
    // The second string of each pair is the expression of the assertion as written in its source,
    // so a change of wording there must be repeated here.
    TestExpectAssertions({
        {"ConstChild.DISABLED_SkillBeyondTheTable", "index < arrsize(s_skill)"},
        {"ConstChild.DISABLED_ColorBeyondTheTable", "color < ITEM_COLORS"},
        {"ConstChild.DISABLED_UnknownManifest", "No valid case for switch variable 'manifest'"},
        {"ConstChild.DISABLED_SealedDeckOfNoProfession", "profession != CHAR_PROFESSION_NONE"},
        {"ConstChild.DISABLED_ChunkBeyondTheWorld", "chunk.x < worldData.chunkCX"},
        {"ConstChild.DISABLED_BodySetZero", "set - 1 < COSTUME_BODY_COUNT"},
    });
}

// The skill rows' costs: a row pays energy or adrenaline, never both; an
// upkeep never comes with a health sacrifice; the energy index stays inside
// the energy table; every skill but 0 has an icon.
TEST(Const, SkillRowsPayOneCost) {
    for (uint32_t s = 0; s < CONST_SKILLS; ++s) {
        const ConstSkillData* d = ConstSkillGetData(s);
        // The cost is looked up through the energy index, so a row may pay adrenaline as long as
        // its index leads to a cost of 0.
        EXPECT_FALSE(ConstSkillGetEnergy(d->energyIndex) && d->adrenaline) << s;
        EXPECT_FALSE(d->duration == SKILL_DURATION_UPKEEP && d->healthSacrifice) << s;
        EXPECT_LT(d->energyIndex, CONST_ENERGY_STEPS - 1) << s;
        EXPECT_EQ(s != 0, d->iconFileId != 0) << s;
        // Masks off the known target bits; anything left is a bit that no target rule covers.
        EXPECT_EQ(0u, d->targetRequirement & ~SKILL_TARGET_BITS) << s;
        EXPECT_EQ(0u, d->weaponRequirement & ~0xFFu) << s;
    }
}
