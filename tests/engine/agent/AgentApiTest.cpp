// The agent world's interface: validity, world dimensions, map changes, rotation
// rates and clearing.
#include "AgentTestSupport.h"

namespace {

using AgentApiTest = CAgentTest;

// Asking about an id is allowed at any time: 0, an id that was never created and the largest id
// all answer false.
TEST_F(AgentApiTest, ValidityNeverAssertsAndEndsWhenRemovalBegins) {
    EXPECT_FALSE(AgentIsValid(0));
    EXPECT_FALSE(AgentIsValid(5));
    Create(5, 100, 100);
    EXPECT_TRUE(AgentIsValid(5));
    EXPECT_FALSE(AgentIsValid(6));
    EXPECT_FALSE(AgentIsValid(0xFFFFFFFF));
    uint32_t def;
    void*    data;
    ASSERT_TRUE(AgentGetDef(5, &def, &data));
    EXPECT_EQ(1u, def);
    EXPECT_EQ((void*)0x1005, data);
    // def and data still hold agent 5's values here, so the checks below prove that a failed
    // lookup clears both.
    EXPECT_FALSE(AgentGetDef(4, &def, &data));
    EXPECT_EQ(0u, def);
    EXPECT_EQ(nullptr, data);

    // Removing the client agent alone is enough to make the id invalid.
    Client(5)->RemoveFromWorld();
    EXPECT_FALSE(AgentIsValid(5)) << "removal has begun";
}

// The map grows by 1024 on each side and is then covered by cells of 2048, rounded outward. In the
// second case -6024 / 2048 is about -2.9 and gives -3, while 1124 / 2048 is about 0.5 and gives 1.
TEST_F(AgentApiTest, WorldDimensionsWidenTheMapAndCoverItWithCells) {
    struct Case {
        float         map[4];
        AgentRect     dims;
        AgentCellRect cells;
    } cases[] = {
        { { 0, 0, 4096, 4096 }, { -1024, -1024, 5120, 5120 }, { -1, -1, 3, 3 } },
        { { -5000, -3000, 100, 2047 }, { -6024, -4024, 1124, 3071 }, { -3, -2, 1, 2 } },
        { { 0, 0, 0, 0 }, { -1024, -1024, 1024, 1024 }, { -1, -1, 1, 1 } },
    };
    for (const Case& c : cases) {
        AgentSetWorldDims(c.map);
        AgentRect dims;
        AgentGetWorldDims(&dims);
        EXPECT_EQ(c.dims.x0, dims.x0);
        EXPECT_EQ(c.dims.y0, dims.y0);
        EXPECT_EQ(c.dims.x1, dims.x1);
        EXPECT_EQ(c.dims.y1, dims.y1);
        // One call sizes the grid of every world, so the worlds always agree on their cells.
        for (uint32_t world = 0; world < AGENT_WORLDS; ++world)
            EXPECT_TRUE(c.cells == Context()->world[world].grid.Dims()) << c.map[0];
    }
    const float map[4] = { 0, 0, 4096, 4096 };
    AgentSetWorldDims(map);
    const AgentCellRect& cells = Context()->world[WORLD_SYNC].grid.Dims();
    // The upper cell bounds are exclusive: from -1 to 3 is four cells a side, 16 in all.
    EXPECT_EQ(16, (cells.x1 - cells.x0) * (cells.y1 - cells.y0));

    // A map beyond what signed 8-bit cells reach keeps to what they cover.
    const float huge[4] = { -1000000, 0, 1000000, 100 };
    // Widened, this map would need cells near -489 and 489. The dimensions are cut to whole cells
    // at -128 and 127, so the stored size is smaller than the map asked for.
    AgentSetWorldDims(huge);
    AgentRect dims;
    AgentGetWorldDims(&dims);
    EXPECT_EQ(-128 * 2048.0f, dims.x0);
    EXPECT_EQ(127 * 2048.0f, dims.x1);
}

TEST_F(AgentApiTest, AgentsLeaveWhenTheWorldMovesToAnotherMap) {
    AgentMsgDispatch(AgentCreateRecord(1, 3000, 3000).words.data(), nullptr);
    AgentMsgDispatch(AgentCreateRecord(2, 100, 100).words.data(), nullptr);
    // Agent 2 is given a movement, so that both a standing and a moving agent are present when the
    // map changes.
    AgentMsgDispatch(Rec(AGENT_MSG_MOVE_TO).U(2).P(2000, 100, 0).U(0).words.data(), nullptr);
    const float same[4] = { 0, 0, 4096, 4096 };
    AgentSetWorldDims(same);
    EXPECT_TRUE(AgentIsValid(1)) << "the same map keeps its agents";
    m_notes.clear();
    const float other[4] = { 20000, 20000, 24096, 24096 };
    AgentSetWorldDims(other);
    EXPECT_FALSE(AgentIsValid(1));
    EXPECT_FALSE(AgentIsValid(2));
    // A message may still name an agent that is gone. It must be ignored and must not bring the
    // agent back, as the null check on Sync(1) confirms.
    AgentMsgDispatch(Rec(AGENT_MSG_MOVE_TO).U(1).P(21000, 21000, 0).U(0).words.data(), nullptr);
    AgentMsgDispatch(Rec(AGENT_MSG_TIME_STEP).U(16).words.data(), nullptr);
    AgentAdvance(16);
    EXPECT_EQ(nullptr, Sync(1));
    EXPECT_EQ(nullptr, Client(2));
    // One removal for each agent, and nothing from the late move message.
    EXPECT_EQ((std::vector<uint32_t>{ AGENT_NOTIFY_REMOVED, AGENT_NOTIFY_REMOVED }), TakeKinds());
    // An id is free again once its agent has left.
    AgentMsgDispatch(AgentCreateRecord(1, 21000, 21000).words.data(), nullptr);
    EXPECT_TRUE(AgentIsValid(1));
}

TEST_F(AgentApiTest, RotationRatesAreClampedAndAnInfiniteTargetTurnsWithoutEnd) {
    Create(1, 100, 100);
    m_notes.clear();
    struct Case {
        float rate;
        float used;
    } cases[] = { { 100.0f, AGENT_MAX_ROTATION_RATE }, { 0.001f, AGENT_MIN_ROTATION_RATE }, { 2.0f, 2.0f } };
    for (const Case& c : cases) {
        // The rate is clamped when the rotation starts: 100 falls to the maximum, 0.001 rises to
        // the minimum and 2 is kept.
        AgentRotateTo(1, 3.0f, c.rate, 7);
        EXPECT_EQ(c.used, Client(1)->m_rotationRate);
        AgentStopRotation(1, 8);
    }
    Flush();
    // Each pair of start and stop gives one notification, so three cases make three.
    EXPECT_EQ((std::vector<uint32_t>{ 6, 6, 6 }), TakeKinds());
    AgentRotateTo(1, INFINITY, 1.0f, 9);
    uint32_t start = ClientTime();
    // With no angle to reach there is no real end, so the end time is set AGENT_TIME_FAR ahead of
    // the current time.
    EXPECT_EQ(start + AGENT_TIME_FAR, Client(1)->m_timeRotationEnd);
    AgentVec2 before;
    AgentGetDirection(1, &before);
    AdvanceClient(1000);
    AgentVec2 after;
    AgentGetDirection(1, &after);
    // The difference of the two angles is not wrapped, so the agent has to start at least 1 rad
    // below pi for this check to hold.
    EXPECT_NEAR(1.0f, atan2f(after.y, after.x) - atan2f(before.y, before.x), 1e-4f) << "1 rad in 1 s";
    // Eleven seconds in all, 11 rad, is more than a full turn; the agent neither stops nor
    // notifies.
    AdvanceClient(10000);
    EXPECT_TRUE(Client(1)->IsRotating());
    EXPECT_TRUE(m_notes.empty());
}

TEST_F(AgentApiTest, ClearAllRemovesBothWorldsAndMayNestInACallback) {
    for (uint32_t id = 1; id <= 4; ++id)
        Create(id, 100.0f * id, 100);
    m_notes.clear();
    uint32_t depth = 0;
    // Agent 4 is the first to be removed, so the nested call runs while the other three are still
    // present. The depth is read before nesting, when only the outer clearing counts.
    m_onNotify = [&](const AgentNotify& n) {
        if (n.kind == AGENT_NOTIFY_REMOVED && n.agentId == 4) {
            depth = Context()->apiClearing;
            AgentClearAll(0);
        }
    };
    AgentClearAll(1);
    EXPECT_EQ(1u, depth) << "the callback ran inside the outer clearing";
    // Both calls must have undone their own increment, or the world would still count as being
    // cleared.
    EXPECT_EQ(0u, Context()->apiClearing);
    std::vector<uint32_t> removed;
    for (const AgentNotify& n : m_notes)
        removed.push_back(n.agentId);
    // Each id appears once, so the nested clearing and the outer one do not both report the same
    // agent.
    EXPECT_EQ((std::vector<uint32_t>{ 4, 3, 2, 1 }), removed) << "highest id first";
    for (uint32_t id = 1; id <= 4; ++id) {
        EXPECT_EQ(nullptr, Sync(id));
        EXPECT_EQ(nullptr, Client(id));
    }
}

}  // namespace
