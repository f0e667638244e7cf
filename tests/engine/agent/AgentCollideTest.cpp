// Agent collisions: contact distances, arrivals, walking around agents and
// obstacles, and giving up.
#include "AgentTestSupport.h"

namespace {

class AgentCollideTest : public CAgentTest {
protected:
    // A colliding agent at (x, y), 128 units a second, bounding radius r.
    AgentCreateParams Mover(uint32_t id, float x, float y, float r = 20.0f) {
        AgentCreateParams p = Params(id, x, y);
        p.flags = AGENT_FLAG_COLLIDES;
        p.maxSpeed = 128.0f;
        p.boundingRadius = r;
        // Half the bounding radius, so the two kinds of contact distance stay apart: a radius of
        // 20 gives a team radius of 10, and 30 gives 15.
        p.teamRadius = r / 2;
        return p;
    }
    // Advances the client world a millisecond at a time, keeping the
    // smallest distance between the agent and a point.
    float Walk(uint32_t id, uint32_t ms, float cx, float cy) {
        // Larger than any distance met in these tests, so the first step replaces it. It is
        // returned unchanged if the agent is gone after the first step.
        float closest = 1e30f;
        for (uint32_t i = 0; i < ms; ++i) {
            // In one millisecond an agent at 128 units a second moves 0.128 units, so the closest
            // approach is missed by very little.
            AdvanceClient(1);
            // The agent is looked up again after each step, because it may have been removed
            // during the advance.
            if (!Client(id))
                break;
            AgentPoint p = Client(id)->PositionAt(ClientTime());
            closest = fminf(closest, sqrtf((p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy)));
        }
        return closest;
    }
    // Returns the notifications of one kind and drops all the others too, so a test that needs two
    // kinds cannot get them with two calls in a row.
    std::vector<AgentNotify> Take(uint32_t kind) {
        std::vector<AgentNotify> found;
        for (const AgentNotify& n : m_notes) {
            if (n.kind == kind)
                found.push_back(n);
        }
        m_notes.clear();
        return found;
    }
    // Used only by the tests that call Install; the others run without these obstacles.
    CFakeMap m_map;
};

TEST_F(AgentCollideTest, ContactDistancesDependOnDefinitionTeamAndTarget) {
    // A walks toward B (1024 units ahead, standing) at 128 units a second:
    // contact after (1024 - distance) / 128 s.
    struct Case {
        uint32_t defB, teamA, teamB;
        bool     targets;
        float    distance;
    } cases[] = {
        { 2, 0, 0, false, 20 + 30 },             // different definitions: the radii
        { 1, 7, 7, false, 2 * 10 },              // one team: twice the smaller team radius
        { 1, 7, 8, false, 20 + 30 + 56 },        // otherwise with the separation
        { 1, 0, 0, false, 20 + 30 + 56 },
        { 1, 7, 7, true, 20 + 30 + 56 },         // not when one targets the other
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        // The id grows by 2 for each case, so the pairs stand 400 units apart, well beyond the
        // largest contact distance of 106, and do not affect each other.
        float             y = 200.0f * id;
        AgentCreateParams a = Mover(id, 1000, y, 20);
        a.teamToken = c.teamA;
        AgentCreateParams b = Mover(id + 1, 2024, y, 30);
        b.def = c.defB;
        b.teamToken = c.teamB;
        Create(a);
        Create(b);
        // Read before the move starts, because the predicted contact is stored as an absolute
        // time.
        uint32_t t = Context()->world[WORLD_SYNC].timerQueue.GetTime();
        // The goal lies beyond B, so the path runs through it; in the last case B is also named as
        // the target.
        Sync(id)->MoveTo(Point(4000, y), c.targets ? id + 1 : 0, -1);
        float ms = (1024 - c.distance) / 128.0f * 1000.0f;
        // The time is rounded up to a whole millisecond, so the event does not come before the
        // contact. At a distance of 50, 974 / 128 s is 7609.375 ms and gives 7610.
        EXPECT_EQ(t + (uint32_t)ceilf(ms), Sync(id)->m_timeRadiusEvent) << id;
        id += 2;
    }
}

TEST_F(AgentCollideTest, TouchingTheTargetAgentArrivesNamingIt) {
    Create(Mover(1, 1000, 1000));
    AgentCreateParams b = Mover(2, 2024, 1000, 30);
    b.def = 2;
    Create(b);
    m_notes.clear();
    // Set before the move begins; the notification that ends the movement carries it back as its
    // value.
    Client(1)->m_moveCookie = 41;
    Client(1)->MoveTo(Point(2024, 1000), 2, -1);
    // Only passes time here, the distance is not used. Contact comes after about 7610 ms, so 8000
    // is enough.
    Walk(1, 8000, 0, 0);
    std::vector<AgentNotify> arrived = Take(AGENT_NOTIFY_MOVE_ARRIVED);
    ASSERT_EQ(1u, arrived.size());
    EXPECT_EQ(2u, arrived[0].otherId);
    EXPECT_EQ(41u, arrived[0].value);
    AgentPoint p = Client(1)->PositionAt(ClientTime());
    EXPECT_NEAR(2024 - 50, p.x, 1.0f) << "stopped at the touching distance";
}

// The first pass clears the flag and the second keeps it. Each pass has its own ids and its own
// row 1000 units away, so the first pair cannot get in the way of the second.
TEST_F(AgentCollideTest, AnAgentInTheWayIsWalkedAroundAndAgentsWithoutTheFlagPassThrough) {
    for (uint32_t collides = 0; collides < 2; ++collides) {
        float             y = 1000.0f + 1000.0f * collides;
        AgentCreateParams a = Mover(1 + 2 * collides, 500, y);
        // Five units off the line: a straight walk passes within 10 units of the centre, yet well
        // inside the touching distance of 20 + 30.
        AgentCreateParams b = Mover(2 + 2 * collides, 1500, y + 5, 30);
        if (!collides)
            a.flags = 0;
        b.def = 2;
        Create(a);
        Create(b);
        m_notes.clear();
        uint32_t id = a.id;
        Client(id)->m_moveCookie = 9;
        Client(id)->MoveTo(Point(2500, y), 0, -1);
        // Only an agent with the flag schedules a contact event; 0 means none is pending.
        EXPECT_EQ(collides ? 1u : 0u, Client(id)->m_timeRadiusEvent != 0);
        // The straight way is 2000 units, about 15.6 s, so 20 s leaves time for the detour.
        float closest = Walk(id, 20000, 1500, y + 5);
        std::vector<AgentNotify> arrived = Take(AGENT_NOTIFY_MOVE_ARRIVED);
        ASSERT_EQ(1u, arrived.size()) << collides;
        EXPECT_EQ(0u, arrived[0].otherId);
        AgentPoint end = Client(id)->PositionAt(ClientTime());
        EXPECT_EQ(2500.0f, end.x);
        if (collides) {
            EXPECT_GE(closest, 50.0f - 1.0f) << "never closer than the touching distance";
            EXPECT_LE(Client(id)->m_detourAttempts, AGENT_MAX_DETOURS);
        } else {
            EXPECT_LT(closest, 10.0f) << "straight through";
        }
    }
}

// The agent is stopped at the point of contact instead of arriving, and the notification still
// carries its cookie. Contact comes after about 7.6 s, inside the 9 s walked.
TEST_F(AgentCollideTest, WithoutAWayAroundTheAgentGivesUp) {
    m_map.Install();
    Create(Mover(1, 1000, 1000));
    AgentCreateParams b = Mover(2, 2024, 1000, 30);
    b.def = 2;
    Create(b);
    m_map.refuseAll = true;  // no detour point is accepted
    m_notes.clear();
    Client(1)->m_moveCookie = 3;
    Client(1)->MoveTo(Point(3000, 1000), 0, -1);
    Walk(1, 9000, 0, 0);
    std::vector<AgentNotify> stopped = Take(AGENT_NOTIFY_MOVE_STOPPED);
    ASSERT_EQ(1u, stopped.size());
    EXPECT_EQ(3u, stopped[0].value);
    EXPECT_FALSE(Client(1)->IsMoving());
    EXPECT_NEAR(2024 - 50, Client(1)->m_point.x, 1.0f);
}

TEST_F(AgentCollideTest, AgentsMovingApartPredictNoContact) {
    Create(Mover(1, 1000, 1000));
    AgentCreateParams b = Mover(2, 2024, 1000);
    b.maxSpeed = 256.0f;
    Create(b);
    // Agent 2 is ahead and twice as fast, so the gap only grows. It moves first, so that the
    // prediction for agent 1 already sees it moving away.
    Sync(2)->MoveTo(Point(5000, 1000), 0, -1);
    Sync(1)->MoveTo(Point(5000, 1000), 0, -1);
    EXPECT_EQ(0u, Sync(1)->m_timeRadiusEvent);
    EXPECT_EQ(0u, Sync(2)->m_timeRadiusEvent);
}

TEST_F(AgentCollideTest, ObstaclesAreWalkedAroundUnlessTheTargetLiesInside) {
    m_map.circles.push_back({ 2000, 1000, 100 });
    m_map.Install();
    Create(Mover(1, 1000, 1000));
    uint32_t t = ClientTime();
    Client(1)->MoveTo(Point(3000, 1000), 0, -1);
    EXPECT_EQ(t + 6875, Client(1)->m_timeObstacleEvent) << "(1000 - 120) / 128 s";
    m_notes.clear();
    float closest = Walk(1, 20000, 2000, 1000);
    // The agent's own radius counts: 100 for the obstacle plus 20 is the closest its centre may
    // come, with one unit of tolerance.
    EXPECT_GE(closest, 120.0f - 1.0f);
    EXPECT_EQ(1u, Take(AGENT_NOTIFY_MOVE_ARRIVED).size());
    EXPECT_EQ(3000.0f, Client(1)->m_point.x);

    // A target inside the obstacle: the agent stops where it touches, unless
    // it keeps going into obstacles.
    for (uint32_t into = 0; into < 2; ++into) {
        // Both passes start from the same place, whatever the walk before them did.
        Client(1)->PlaceAt(Point(1000, 1000));
        Client(1)->m_flags = into ? Client(1)->m_flags | AGENT_FLAG_INTO_OBSTACLE : Client(1)->m_flags;
        // The goal is 50 units from the obstacle's centre, inside its radius of 100, so no way
        // around can reach it.
        Client(1)->MoveTo(Point(2000, 1050), 0, -1);
        Walk(1, 12000, 0, 0);
        // With the flag the agent walks in and arrives at the goal; without it the movement ends
        // 120 units from the centre and is reported as stopped.
        if (into) {
            EXPECT_EQ(1u, Take(AGENT_NOTIFY_MOVE_ARRIVED).size());
            EXPECT_EQ(1050.0f, Client(1)->m_point.y);
        } else {
            EXPECT_EQ(1u, Take(AGENT_NOTIFY_MOVE_STOPPED).size());
            AgentPoint p = Client(1)->m_point;
            EXPECT_NEAR(120.0f, sqrtf((p.x - 2000) * (p.x - 2000) + (p.y - 1000) * (p.y - 1000)), 1.0f);
        }
    }
}

TEST_F(AgentCollideTest, AMovementMakesAtMostSixDetoursInARow) {
    m_map.alternateTouching = true;  // each detour touches an obstacle again, each way around is clear
    m_map.Install();
    Create(Mover(1, 1000, 1000));
    // No time passes in this test: the one call looks for a way around, touches again and repeats
    // until the limit is used up. Without a limit this map would keep it searching.
    Client(1)->MoveTo(Point(3000, 1000), 0, -1);
    EXPECT_EQ(AGENT_MAX_DETOURS, Client(1)->m_detourAttempts);
    EXPECT_EQ(0u, Client(1)->m_timeObstacleEvent) << "no more detours: the event is cleared";
    // Running out of detours does not end the movement; the agent goes on with no obstacle event
    // pending.
    EXPECT_TRUE(Client(1)->IsMoving());
}

}  // namespace
