// The cinematic statement table.
#include "sk/cinematic/cli/CineCli.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Walks the whole id range of the statement table, counting the ids that have a statement and the
// distinct descriptors behind them, then checks which ids share one and which have none.
TEST(CineCli, StatementsShareTheirDescriptorsAndUnknownIdsGiveNone) {
    uint32_t             withStatement = 0;
    std::set<const void*> descriptors;
    for (uint32_t id = 0; id < CINE_STATEMENTS; ++id)
        if (const CineStatement* statement = CineCliGetStatement(id)) {
            ++withStatement;
            descriptors.insert(statement);
        }
    EXPECT_EQ(49u, withStatement);
    // The groups below account for the difference: their 18 ids use 7 descriptors, 11 fewer, and
    // 49 - 11 = 38.
    EXPECT_EQ(38u, descriptors.size());
    // Shorter rows are filled up with zeros, which the loop skips because id 0 has no statement.
    const uint32_t groups[][5] = { { 10, 11 }, { 14, 16, 18 }, { 15, 19 }, { 29, 30 },
                                   { 50, 51, 55, 56, 58 }, { 52, 53 }, { 82, 85 } };
    for (const auto& group : groups)
        for (uint32_t id : group)
            if (id) {
                EXPECT_EQ(CineCliGetStatement(group[0]), CineCliGetStatement(id)) << id;
            }
    EXPECT_NE(CineCliGetStatement(10), CineCliGetStatement(12));
    EXPECT_FALSE(CineCliGetStatement(0));
    EXPECT_FALSE(CineCliGetStatement(94));
    EXPECT_FALSE(CineCliGetStatement(95));
    EXPECT_FALSE(CineCliGetStatement(0xFFFFFFFF));
}

}  // namespace
