// The map from agent ids to the slots of the per-agent tables: walks in id
// order across pages, holders, and slots given again.
#include "AgentTestSupport.h"

namespace {

// Zero both starts the walk and ends it, so 0 cannot be an agent's id.
std::vector<uint32_t> Ascending(const CAgentIds& ids) {
    std::vector<uint32_t> out;
    for (uint32_t id = ids.Next(0); id; id = ids.Next(id))
        out.push_back(id);
    return out;
}

// Prev looks strictly below its argument, so the walk starts at the limit, itself no valid id.
// Inserting at the front gives the same ascending order as the other walk, and one expected list
// serves both.
std::vector<uint32_t> Descending(const CAgentIds& ids) {
    std::vector<uint32_t> out;
    for (uint32_t id = ids.Prev(AGENT_ID_LIMIT); id; id = ids.Prev(id))
        out.insert(out.begin(), id);
    return out;
}

TEST(AgentIdsTest, WalksGoByIdAcrossPagesWhateverTheSlots) {
    CAgentIds ids;
    EXPECT_EQ(0u, ids.Next(0));
    EXPECT_EQ(0u, ids.Prev(AGENT_ID_LIMIT));
    // The ids sit on both sides of multiples of 256 and at both ends of the range. They are made
    // out of order: the highest comes first and gets slot 0, an order the walks must not follow.
    const uint32_t made[] = { AGENT_ID_LIMIT - 1, 256, 1, 255, 257, 511, 512, AGENT_ID_LIMIT - 256 };
    for (uint32_t id : made)
        ids.Acquire(id);
    const std::vector<uint32_t> sorted = { 1, 255, 256, 257, 511, 512, AGENT_ID_LIMIT - 256, AGENT_ID_LIMIT - 1 };
    EXPECT_EQ(sorted, Ascending(ids));
    EXPECT_EQ(sorted, Descending(ids));
    EXPECT_EQ(8u, ids.Slots());
    EXPECT_EQ(0u, ids.Find(AGENT_ID_LIMIT - 1));
    for (uint32_t id : { 0u, 2u, 258u, AGENT_ID_LIMIT, 0xFFFFFFFFu })
        EXPECT_EQ(CAgentIds::NONE, ids.Find(id)) << id;
    EXPECT_EQ(0u, ids.Next(AGENT_ID_LIMIT - 1));
    EXPECT_EQ(0u, ids.Prev(1));
}

TEST(AgentIdsTest, ASlotLastsWhileItHasHoldersAndIsThenGivenAgain) {
    CAgentIds ids;
    uint32_t  slot = ids.Acquire(700000);
    EXPECT_EQ(slot, ids.Acquire(700000)) << "both worlds' objects share the slot";
    ids.Acquire(3);
    ids.Release(700000);
    EXPECT_EQ(slot, ids.Find(700000));
    ids.Release(700000);
    EXPECT_EQ(CAgentIds::NONE, ids.Find(700000));
    EXPECT_EQ((std::vector<uint32_t>{ 3 }), Ascending(ids));
    // The freed slot goes to id 9 before a third one is opened.
    EXPECT_EQ(slot, ids.Acquire(9));
    EXPECT_EQ(2u, ids.Slots()) << "the tables do not grow for a new id";
}

}  // namespace
