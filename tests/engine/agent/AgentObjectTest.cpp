// Agent objects: moves, segments, facing, checksums, grid events and rotations.
#include "AgentTestSupport.h"

#include <cstring>

namespace {

using AgentObjectTest = CAgentTest;

// The way is sqrt(0.5 * 0.5 + 0.7 * 0.7) = 0.86 units, less than one, so the agent gets no
// velocity. It stays where it is until the timer fires 1 ms later and is then put on the exact
// target.
TEST_F(AgentObjectTest, AMoveWithinOneUnitArrivesAtTheNextMillisecond) {
    Create(1, 100, 100);
    uint32_t t = ClientTime();
    AgentMoveTo(1, Point(100.5f, 100.7f), 1.0f, 1, 44);
    EXPECT_EQ(t + 1, Client(1)->m_timeStopMovement);
    EXPECT_EQ(0.0f, Client(1)->m_velocity.x);
    EXPECT_EQ(0.0f, Client(1)->m_velocity.y);
    m_notes.clear();
    AdvanceClient(1);
    ASSERT_EQ(1u, m_notes.size());
    EXPECT_EQ(AGENT_NOTIFY_MOVE_ARRIVED, m_notes[0].kind);
    EXPECT_EQ(44u, m_notes[0].value);
    AgentPoint p;
    AgentGetPosition(1, &p);
    EXPECT_EQ(100.5f, p.x);
    EXPECT_EQ(100.7f, p.y);
    EXPECT_FALSE(Client(1)->IsMoving());
}

// The duration is length / (maxSpeed * moveSpeed), cut to whole milliseconds: 1234.5 / 37 is
// 33.36486 s and the stop comes after 33364 ms. The agent is then set on the target itself, which
// is why the end compares exactly, while a millisecond earlier it is still short of it.
TEST_F(AgentObjectTest, SegmentsStopAfterTheirLengthAtTheirSpeed) {
    struct Case {
        float    maxSpeed, moveSpeed, length;
        uint32_t ms;
    } cases[] = {
        { 100, 1.0f, 100, 1000 },
        { 100, 0.5f, 150, 3000 },
        { 100, 1.0f, 3, 30 },
        { 100, 0.37f, 1234.5f, 33364 },
        { 1000, 1.0f, 2000, 2000 },
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        AgentCreateParams p = Params(id, 100, 200);
        p.maxSpeed = c.maxSpeed;
        Create(p);
        m_notes.clear();
        uint32_t t = ClientTime();
        AgentMoveTo(id, Point(100 + c.length, 200), c.moveSpeed, 1, id);
        EXPECT_EQ(t + c.ms, Client(id)->m_timeStopMovement) << c.length;
        AdvanceClient(c.ms - 1);
        EXPECT_TRUE(m_notes.empty());
        AgentPoint before;
        AgentGetPosition(id, &before);
        EXPECT_LT(before.x, 100 + c.length);
        AdvanceClient(1);
        ASSERT_EQ(1u, m_notes.size());
        EXPECT_EQ(id, m_notes[0].value);
        AgentPoint after;
        AgentGetPosition(id, &after);
        EXPECT_EQ(100 + c.length, after.x);
        ++id;
    }
}

// With v = (0.6, 0.8) and its perpendicular p = (0.8, -0.6), modes 1 and 4 give v and -v, and
// modes 7 and 8 give p and -p. The others are sums brought back to length 1: 2 and 3 are v plus or
// minus half of p, 5 and 6 are -v plus or minus p. Mode 2 is thus (1.0, 0.5) / 1.118 = (0.894,
// 0.447).
TEST_F(AgentObjectTest, FacingModesTurnTheGivenVector) {
    struct Case {
        uint32_t facing;
        float    x, y;
    } cases[] = {
        { 1, 0.6f, 0.8f },           { 2, 0.894427f, 0.447214f },  { 3, 0.178885f, 0.983870f },
        { 4, -0.6f, -0.8f },         { 5, 0.141421f, -0.989949f }, { 6, -0.989949f, -0.141421f },
        { 7, 0.8f, -0.6f },          { 8, -0.8f, 0.6f },
    };
    Create(1, 100, 100);
    for (const Case& c : cases) {
        Sync(1)->m_direction = { 1.0f, 0.0f };
        Sync(1)->SetFacing({ 0.6f, 0.8f }, c.facing);
        EXPECT_NEAR(c.x, Sync(1)->m_direction.x, 1e-5f) << c.facing;
        EXPECT_NEAR(c.y, Sync(1)->m_direction.y, 1e-5f) << c.facing;
    }
    for (uint32_t facing : { 0u, 9u, 10u, 11u, 12u, 13u, 14u, 15u }) {
        Sync(1)->m_direction = { 1.0f, 0.0f };
        // AngleAt brings the cached angle up to date first, so the comparison below shows that a
        // mode without a meaning leaves it alone.
        float angle = Sync(1)->AngleAt(0);
        Sync(1)->SetFacing({ 0.6f, 0.8f }, facing);
        EXPECT_EQ(1.0f, Sync(1)->m_direction.x) << facing;
        EXPECT_EQ(angle, Sync(1)->m_cachedAngle) << "the cached angle stays valid";
    }
    // A vector whose turned sum leaves the floats turns nothing.
    for (uint32_t facing : { 2u, 3u, 5u, 6u }) {
        Sync(1)->m_direction = { 1.0f, 0.0f };
        // In mode 2 the y sum is -3e38 - 1.5e38, past the largest float of about 3.4e38. One
        // component overflows like this in each of the four modes, and the old direction must
        // stay.
        Sync(1)->SetFacing({ 3e38f, -3e38f }, facing);
        EXPECT_EQ(1.0f, Sync(1)->m_direction.x) << facing;
        EXPECT_EQ(0.0f, Sync(1)->m_direction.y) << facing;
    }
}

TEST_F(AgentObjectTest, ChecksumAndFlagsKeepTheirRules) {
    AgentCreateParams p = Params(1, 123.5f, 456.25f);
    p.point.plane = 7;
    p.stopTime = 5000;
    p.velocity = { 3.0f, -4.0f };
    p.targetPoint = p.segmentPoint = Point(1000, 1000);
    Create(p);
    uint32_t bits[4];
    float    values[4] = { 123.5f, 456.25f, 3.0f, -4.0f };
    memcpy(bits, values, sizeof(bits));
    // The checksum works on the bits of the floats, not their values, so two positions that differ
    // only by rounding already disagree. The velocity goes in as it was given at creation.
    EXPECT_EQ(bits[0] ^ bits[1] ^ 7u ^ bits[2] ^ bits[3], Sync(1)->Checksum());

    CAgent* standing = Client(1);
    standing->StopAt(standing->m_point);
    standing->SetFlags(0x3F0001);
    // Of 0x3F0001 only bit 0 is taken. The 0x20000 is held by the agent itself and stays when 8
    // replaces the 1 below.
    EXPECT_EQ(0x20001u, standing->GetFlags()) << "internal bits are never taken";
    standing->SetFlags(0x8);
    EXPECT_EQ(0x20008u, standing->GetFlags());
}

TEST_F(AgentObjectTest, GridEventsComeWhenAnAgentMustLeaveItsCells) {
    struct Case {
        float    fromX, fromY, toX, toY, maxSpeed, moveSpeed;
        uint32_t ms;
    } cases[] = {
        { 100, 100, 3000, 100, 100, 1.0f, 19000 },   // 2048 - (100 + 48) at 100 a second
        { 3000, 100, 200, 100, 100, 1.0f, 9040 },    // 3000 - 48 - 2048
        { 100, 100, 4000, 100, 1000, 1.0f, 1900 },
        { 100, 100, 4000, 100, 100, 0.1f, 60000 },   // at most a minute
        { 100, 100, 1100, 1100, 100, 1.0f, 26871 },  // 1900 at 70.71 a second, rounded up
    };
    uint32_t id = 1;
    // The event time runs until the leading side of the agent's bounds meets a border, not its
    // centre: going left from 3000 the side travels from 2952 to 2048, 904 units. On the diagonal
    // each axis has only its share of the speed, 100 / sqrt(2).
    for (const Case& c : cases) {
        AgentCreateParams p = Params(id, c.fromX, c.fromY);
        p.maxSpeed = c.maxSpeed;
        p.moveSpeed = c.moveSpeed;
        Create(p);
        uint32_t t = Context()->world[WORLD_SYNC].timerQueue.GetTime();
        Sync(id)->MoveTo(Point(c.toX, c.toY), 0, -1);
        EXPECT_EQ(t + c.ms, Sync(id)->m_timeGridEvent) << id;
        ++id;
    }
}

TEST_F(AgentObjectTest, RotationsYieldToMovementsUnlessPersistent) {
    for (uint32_t persistent = 0; persistent < 2; ++persistent) {
        uint32_t          id = 1 + persistent;
        AgentCreateParams p = Params(id, 100, 100 + 500.0f * persistent);
        p.flags = persistent ? (uint32_t)AGENT_FLAG_PERSISTENT_ROTATION : 0u;
        Create(p);
        CAgent* agent = Sync(id);
        agent->RotateTo(2.0f, 1.0f);
        EXPECT_TRUE(agent->IsRotating());
        agent->MoveTo(Point(1000, p.point.y), 0, -1);
        EXPECT_EQ(persistent != 0, agent->IsRotating()) << "a movement ends the rotation";
        // Ends the first rotation, which the persistent agent still has, so that the last check
        // can only see the second one.
        agent->StopRotation();
        agent->RotateTo(-2.0f, 1.0f);
        EXPECT_EQ(persistent != 0, agent->IsRotating()) << "no rotation while moving";
    }
}

TEST_F(AgentObjectTest, ASegmentLongerThanTheCapGoesOnAtEachFiring) {
    AgentCreateParams p = Params(1, 100, 100);
    p.maxSpeed = 1.0f;
    Create(p);
    m_notes.clear();
    uint32_t t = ClientTime();
    AgentMoveTo(1, Point(200, 100), AGENT_MIN_MOVE_SPEED, 1, 5);  // 0.01 a second: 10,000,000 ms
    EXPECT_EQ(t + AGENT_DURATION_CAP, Client(1)->m_timeStopMovement);
    AdvanceClient(AGENT_DURATION_CAP);
    AgentPoint p1;
    AgentGetPosition(1, &p1);
    EXPECT_NEAR(100 + 0.01f * AGENT_DURATION_CAP / 1000.0f, p1.x, 0.01f);
    EXPECT_TRUE(Client(1)->IsMoving());
    EXPECT_TRUE(m_notes.empty());
    // The movement is taken up again at each firing, which can shift the end a little, so the
    // arrival is only held to within 2000 ms on either side of 10,000,000. At this speed that is
    // 0.02 units.
    AdvanceClient(10000000 - AGENT_DURATION_CAP - 2000);
    EXPECT_TRUE(m_notes.empty());
    AdvanceClient(4000);
    ASSERT_EQ(1u, m_notes.size());
    EXPECT_EQ(AGENT_NOTIFY_MOVE_ARRIVED, m_notes[0].kind);
    AgentPoint end;
    AgentGetPosition(1, &end);
    EXPECT_EQ(200.0f, end.x);

    // Without any speed the movement waits, firing once per cap, and never
    // gets anywhere.
    Client(1)->SetMaxSpeed(0.0f);
    AgentMoveTo(1, Point(300, 100), 1.0f, 1, 6);
    // Runs 5 ms past the third cap, so the movement has been taken up again several times without
    // progress.
    AdvanceClient(3 * AGENT_DURATION_CAP + 5);
    AgentGetPosition(1, &end);
    EXPECT_EQ(200.0f, end.x);
    EXPECT_TRUE(Client(1)->IsMoving());
}

TEST_F(AgentObjectTest, ARotationLongerThanTheCapGoesOnAtEachFiring) {
    Create(1, 100, 100);
    uint32_t t = Context()->world[WORLD_SYNC].timerQueue.GetTime();
    Sync(1)->RotateTo(1.0f, 0.0001f);  // 10,000 s
    EXPECT_EQ(t + AGENT_DURATION_CAP, Sync(1)->m_timeRotationEnd);
    AdvanceSync(AGENT_DURATION_CAP);
    EXPECT_TRUE(Sync(1)->IsRotating());
    EXPECT_NEAR(0.0001f * AGENT_DURATION_CAP / 1000.0f, Sync(1)->AngleAt(AgentGetTime()), 1e-5f);
    // Together with the advance above, four caps have to cover the 10,000,000 ms of the rotation.
    // A cap below about 2,500,000 would leave it unfinished here.
    for (int i = 0; i < 3; ++i)
        AdvanceSync(AGENT_DURATION_CAP);
    EXPECT_FALSE(Sync(1)->IsRotating());
    EXPECT_EQ(1.0f, Sync(1)->AngleAt(AgentGetTime()));
}

}  // namespace
