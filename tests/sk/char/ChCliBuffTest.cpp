// Buffs per agent: sources and targets kept apart, duplicates and misses
// logged, timed buffs extended.
#include "CharTestSupport.h"

using namespace CharClient;

// An agent has one buff state with separate lists of sources and targets, and an id has to be
// unique only within its list. BuffSourceAdd takes the owning agent second and BuffTargetAdd takes
// it first, so the calls with 9, 5 and 5, 9 both land on agent 5. Results are read from the
// enumerations, the broadcasts and the log.
TEST_F(CharFixture, SourceAndTargetBuffsWithOneIdAreKeptApart) {
    BuffSourceAdd(9, 5, 100, 1, 42);
    BuffTargetAdd(5, 9, 100, 1, 42);
    uint32_t cursor = 0;
    ASSERT_TRUE(CharCliBuffEnumSources(5, &cursor));
    // The first enumeration moved the cursor, so the second list has to start from 0 again.
    cursor = 0;
    ASSERT_TRUE(CharCliBuffEnumTargets(5, &cursor));
    EXPECT_EQ(1u, BroadcastsOf(0x10000062).size());
    EXPECT_EQ(1u, BroadcastsOf(0x10000055).size());
    BuffSourceAdd(9, 5, 100, 1, 42);
    EXPECT_TRUE(Logged(L"BuffSourceAdd (agent 5, skill 100): BuffId exists on agent already"));
    // Timed buffs share the target list's ids, so 42 is refused here too.
    BuffTargetAddTimed(5, 100, 1, 42, 3.0f);
    EXPECT_TRUE(Logged(L"BuffTargetAdd (agent 5, skill 100, buffId 42): BuffId exists on agent already"));
}

TEST_F(CharFixture, RemovingTheLastBuffLeavesAnEmptyStateForTheNextAdd) {
    BuffTargetAdd(5, 9, 100, 1, 42);
    BuffTargetRemove(5, 42);
    ASSERT_EQ(1u, Context()->buffStates.Count());
    EXPECT_EQ(0u, Context()->buffStates[0].targets.Count());
    ASSERT_EQ(1u, BroadcastsOf(0x10000057).size());
    EXPECT_EQ(42u, BroadcastsOf(0x10000057)[0].param);
    BuffTargetAdd(5, 9, 101, 1, 43);
    EXPECT_EQ(1u, Context()->buffStates.Count());
    BuffTargetRemove(5, 42);
    EXPECT_TRUE(Logged(L"BuffTargetRemove (agent 5, buffId 42): BuffId is not on agent"));
    // Agent 6 never had a buff, which is logged differently from an id missing in an existing
    // state.
    BuffSourceRemove(6, 1);
    EXPECT_TRUE(Logged(L"BuffSourceRemove (agent 6, buffId 1): No BuffState exists for agent"));
}

TEST_F(CharFixture, ExtendingResetsATimedBuffAndDropsOneWithASource) {
    BuffTargetAddTimed(5, 100, 7, 42, 3.0f);
    // The clock has to move first, or the start time would match even if extending left it alone.
    CharTest().now += 1500;
    BuffTargetExtendTimed(5, 7, 42, 6.0f);
    uint32_t          cursor = 0;
    const BuffTarget* target = CharCliBuffEnumTargets(5, &cursor);
    ASSERT_TRUE(target);
    EXPECT_EQ(CharTest().now, target->startMs);
    // The new duration replaces the old one: 6, not 3 + 6.
    EXPECT_FLOAT_EQ(6.0f, target->duration);
    ASSERT_EQ(1u, BroadcastsOf(0x10000056).size());
    EXPECT_FLOAT_EQ(6.0f, BroadcastsOf(0x10000056)[0].Float(2));

    BuffTargetAdd(5, 9, 100, 1, 50);
    BuffTargetExtendTimed(5, 1, 50, 6.0f);
    EXPECT_TRUE(Logged(L"BuffTargetExtendTimed (agent 5, buffId 50): BuffId has a source agent"));
    // The refused extension broadcast nothing, so the count is still that of the first.
    EXPECT_EQ(1u, BroadcastsOf(0x10000056).size());
    BuffTargetExtendTimed(5, 1, 51, 6.0f);
    EXPECT_TRUE(Logged(L"BuffTargetExtendTimed (agent 5, buffId 51): BuffId not found for agent"));
}
