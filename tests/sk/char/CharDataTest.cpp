// Appearance slots, rank and stat costs, the experience per skill point and
// the value pools.
#include "sk/char/CharData.h"
#include "sk/char/CharPool.h"

#include <gtest/gtest.h>

// Checks the plain arithmetic of the character data against tables of expected numbers: appearance
// bits, costs, experience ranges and pools. A pool keeps its value as of its own time, and reading
// or setting it at a later time works out the change in between from its rate. The pool tests
// therefore start at time 0 and pass the time of each call.
TEST(CharData, AppearanceSlotsPackAndUnpackTheirBits) {
    EXPECT_EQ(1u, CharDataAppearancePack(6, 3));   // width 1
    EXPECT_EQ(3u, CharDataAppearanceUnpack(4, 0xC0000000));
    // The slot takes four bits from bit 20 on, so 0x1F is cut to 0xF and does not spill into its
    // neighbour.
    EXPECT_EQ(0xFu << 20, CharDataAppearancePack(CHAR_APPEARANCE_PROFESSION, 0x1F));
    for (uint32_t slot = 0; slot < CHAR_APPEARANCES; ++slot)
        EXPECT_EQ(1u, CharDataAppearanceUnpack(slot, CharDataAppearancePack(slot, 1))) << slot;
}

TEST(CharData, RankAndStatCosts) {
    EXPECT_EQ(0, CharDataAttribRankCost(0));
    EXPECT_EQ(1, CharDataAttribRankCost(1));
    EXPECT_EQ(20, CharDataAttribNextRankCost(11));
    EXPECT_EQ(-1, CharDataAttribNextRankCost(12));
    EXPECT_EQ(150u, CharDataGetStatCost(7));
    EXPECT_EQ(1000u, CharDataGetStatCost(20));
    EXPECT_EQ(1000u, CharDataGetStatCost(500));
}

TEST(CharData, ExperienceRangesMeetAtTheFormulaChange) {
    struct Case {
        uint32_t experience, low, high;
    } cases[] = {
        {0, 0, 2000},              {1999, 0, 2000},          {2000, 2000, 4600},
        {168000, 168000, 182600},  {182599, 168000, 182600}, {182600, 182600, 197600},
        {1000000, 992600, 1007600},
        // Near the top the sums leave 32 bits: the last range ends at the
        // largest experience there is.
        {4294832000u, 4294817600u, 4294832600u}, {4294952600u, 4294952600u, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 4294952600u, 0xFFFFFFFFu},
    };
    EXPECT_EQ(168000u, CharDataExperienceGetSkillRequirement(21));
    // Up to here the steps grow by 600 from 2000: 22 of them sum to 182600, the last being 14600.
    // From here a step is 15000, so this range ends at 197600.
    EXPECT_EQ(182600u, CharDataExperienceGetSkillRequirement(22));
    for (const Case& c : cases) {
        uint32_t low = 0, high = 0;
        CharDataExperienceGetSkillRange(c.experience, &low, &high);
        EXPECT_EQ(c.low, low) << c.experience;
        EXPECT_EQ(c.high, high) << c.experience;
    }
}

namespace {
CharPool Pool(float value, float max, float rate) {
    CharPool pool;
    CharPoolInit(&pool);
    pool.value = value, pool.max = max, pool.rate = rate, pool.timeMs = 0;
    return pool;
}
}  // namespace

TEST(CharPool, RegeneratesToItsMaximumAndDegeneratesToItsFloor) {
    struct Case {
        float    value, max, rate;
        uint32_t at;
        float    expected;
    } cases[] = {
        {50, 100, 10, 1000, 60}, {50, 100, 10, 10000, 100}, {-5, 100, -1, 5000, -5},
        {3, 100, -1, 5000, 0},   {3, 100, -1, 2000, 1},
    };
    for (const Case& c : cases) {
        CharPool pool = Pool(c.value, c.max, c.rate);
        // The rate counts per 1000 ms: 50 + 10 * 1 = 60. Falling stops at 0, yet a value already
        // at -5 is not lifted to it.
        EXPECT_FLOAT_EQ(c.expected, CharPoolGet(&pool, c.at)) << c.value << " at " << c.at;
    }
}

TEST(CharPool, KeepGapMovesTheValueWithTheMaximum) {
    struct Case {
        float    value;
        uint32_t newMax;
        float    expected;
    } cases[] = {{80, 150, 130}, {120, 150, 150}, {80, 50, 30}, {10, 50, -40}};
    for (const Case& c : cases) {
        CharPool pool = Pool(c.value, 100, 0);
        EXPECT_EQ(1u, CharPoolSetMax(&pool, 0, c.newMax, true));
        // The distance to the maximum is kept, even below zero: 10 of 100 becomes -40 of 50. A
        // value of 120 would move to 170 and is cut to 150.
        EXPECT_FLOAT_EQ(c.expected, pool.value) << c.value << " to " << c.newMax;
        EXPECT_FLOAT_EQ((float)c.newMax, pool.max);
    }
    CharPool same = Pool(50, 100, 10);
    EXPECT_EQ(0u, CharPoolSetMax(&same, 5000, 100, true));
    EXPECT_EQ(0u, same.timeMs);   // not advanced
    EXPECT_FLOAT_EQ(50, same.value);
}

TEST(CharPool, SettersClampAndAdvance) {
    CharPool pool = Pool(50, 100, 10);
    EXPECT_EQ(1u, CharPoolSetRate(&pool, 2000, -10));
    // The two seconds at the old rate are settled before the new rate is stored: 50 + 2 * 10 = 70.
    EXPECT_FLOAT_EQ(70, pool.value);
    EXPECT_EQ(0u, CharPoolSetRate(&pool, 3000, -10));
    CharPoolSetValue(&pool, 3000, 500);
    EXPECT_FLOAT_EQ(100, pool.value);
    CharPoolSetDelta(&pool, 4000, 30, -50, true);
    EXPECT_FLOAT_EQ(0, pool.value);
    CharPoolSetDelta(&pool, 4000, -5, -50, true);
    // The last argument asks for a floor at zero. It stops 30 - 50 at 0 but leaves a start of -5
    // where it is; without it 30 - 50 gives -20.
    EXPECT_FLOAT_EQ(-5, pool.value);
    CharPoolSetDelta(&pool, 4000, 30, -50, false);
    EXPECT_FLOAT_EQ(-20, pool.value);
    CharPoolSetFraction(&pool, 5000, 0.25f);
    EXPECT_FLOAT_EQ(25, pool.value);
}
