// The controlled character's moves along a short path, its facing reports
// and its movement checks on the test clock.
#include "CharTestSupport.h"

#include <cmath>

using namespace CharClient;

namespace {

// Each test puts the knots of the path into CharTest().path, makes the controlled character move,
// turn or face, and reads the orders from moves and the reports from sent. A path is walked one
// knot at a time: the first is ordered at once, the others wait in m_path, and the next is taken
// when a move-done notice carries the current moveSeq. The report after SetFacing and the repeated
// movement check run on the test clock, so those tests have to call Advance.
constexpr float DEG = 3.14159265f / 180.0f;

class CharMove : public CharFixture {
protected:
    void SetUp() override {
        CharFixture::SetUp();
        m_char = MakeControlled(1, 100);
        // Drops what creating the character recorded, so that each test counts from nothing.
        Clear();
    }
    void SetPath(uint32_t knots, float step = 10.0f) {
        // Knots start one step away from the origin, since one within a unit of the character
        // would start no move.
        CharTest().path.clear();
        for (uint32_t i = 1; i <= knots; ++i)
            CharTest().path.push_back(Point{step * (float)i, 0.0f, 0, 0});
    }
    uint32_t PathCount() const {
        uint32_t n = 0;
        // Free slots of m_path hold CharInf() as x, so the other slots are the knots still to
        // walk.
        for (const Point& p : m_char->m_path)
            n += p.x != CharInf();
        return n;
    }
    CChar* m_char = nullptr;
};

}  // namespace

TEST_F(CharMove, APathOfTenKnotsKeepsNineAndWalksThemInTurn) {
    SetPath(10);
    ASSERT_EQ(1u, m_char->MoveInDirection(Point{0, 0, 0, 0}, Vec2{1, 0}, Point{100, 0, 0, 0}, 1));
    ASSERT_EQ(1u, CharTest().moves.size());
    EXPECT_FLOAT_EQ(10.0f, CharTest().moves[0].target.x);
    // Nine knots are kept: the one at 10 is already ordered and 20 to 90 wait, which makes 8.
    EXPECT_EQ(8u, PathCount());
    EXPECT_FLOAT_EQ(90.0f, m_char->m_path[7].x);   // the tenth knot was never asked for
    // The notice bears the current sequence, so the knot at 20 is ordered and 7 remain.
    Notify(100, 5, m_char->moveSeq);
    ASSERT_EQ(2u, CharTest().moves.size());
    EXPECT_FLOAT_EQ(20.0f, CharTest().moves[1].target.x);
    EXPECT_EQ(7u, PathCount());
}

TEST_F(CharMove, KnotsWithinOneOfTheCharacterStartNoMove) {
    // These knots lie about 0.71 and 0.67 from the character, both under 1.
    CharTest().path = {Point{0.5f, 0.5f, 0, 0}, Point{-0.3f, 0.6f, 0, 0}};
    EXPECT_EQ(0u, m_char->MoveInDirection(Point{0, 0, 0, 0}, Vec2{1, 0}, Point{1, 0, 0, 0}, 1));
    EXPECT_TRUE(CharTest().moves.empty());
    CharTest().path = {Point{0.5f, 0.5f, 1, 0}};   // another plane counts
    EXPECT_EQ(1u, m_char->MoveInDirection(Point{0, 0, 0, 0}, Vec2{1, 0}, Point{1, 0, 0, 0}, 1));
}

TEST_F(CharMove, SpeedFollowsTheDirectionCodeAndTheAngleToTheFirstKnot) {
    struct Case {
        Vec2     direction;
        Point    knot;
        uint32_t code;
        float    speed;
    } cases[] = {
        {{-1, 0}, {-10, 0, 0, 0}, 4, 0.66f},   // backwards at full input
        {{1, 0}, {0, 10, 0, 0}, 1, 0.33f},     // first knot at right angles
        {{0, 1}, {0, 10, 0, 0}, 7, 0.75f},     // sideways
        {{1, 0}, {10, 0, 0, 0}, 2, 1.0f},
    };
    for (const Case& c : cases) {
        // Orders pile up over the cases, so they are cleared to make moves[0] this case's own.
        CharTest().moves.clear();
        CharTest().path = {c.knot};
        ASSERT_EQ(1u, m_char->MoveInDirection(Point{0, 0, 0, 0}, c.direction, c.knot, c.code));
        ASSERT_EQ(1u, CharTest().moves.size());
        EXPECT_NEAR(c.speed, CharTest().moves[0].speed, 1e-4f) << c.code;
        EXPECT_EQ(0u, CharTest().moves[0].facing);
    }
}

TEST_F(CharMove, AMoveDoneOfAnOlderSequenceOnlyClearsThePath) {
    SetPath(3);
    m_char->MoveInDirection(Point{0, 0, 0, 0}, Vec2{1, 0}, Point{30, 0, 0, 0}, 1);
    // The two waiting knots are dropped and neither is ordered.
    Notify(100, 5, m_char->moveSeq - 1);
    EXPECT_EQ(1u, CharTest().moves.size());
    EXPECT_EQ(0u, PathCount());
}

TEST_F(CharMove, FacingIsReportedFromATenthOfFullTurningRate) {
    struct Case {
        float degrees;
        bool  reported;
        float fraction;
    } cases[] = {{10, true, 2.0f * 10.0f / 120.0f}, {5, false, 0}, {90, true, 1.0f}};
    m_char->SetMayTurn(true);
    for (const Case& c : cases) {
        CharTest().sent.clear();
        m_char->SetFacing(std::cos(c.degrees * DEG), std::sin(c.degrees * DEG));
        Advance(250);
        std::vector<CharTestSent> reports = SentOf(70);
        ASSERT_EQ(c.reported ? 1u : 0u, reports.size()) << c.degrees;
        if (c.reported) {
            EXPECT_NEAR(c.degrees * DEG, reports[0].F32(4), 1e-4f);
            EXPECT_NEAR(c.fraction, reports[0].F32(8), 1e-4f);
        }
    }
}

TEST_F(CharMove, TheMovementCheckRepeatsForTwoSecondsAfterTheLastMove) {
    CharTest().path = {Point{50, 0, 0, 0}};
    ASSERT_EQ(1u, m_char->MoveToPoint(Point{50, 0, 0, 0}));
    Advance(1950);
    // The character stays linked while its check repeats: at 1950 ms it still is, and at 2150 ms
    // the two seconds are over.
    EXPECT_TRUE(m_char->IsLinked());
    Advance(200);
    EXPECT_FALSE(m_char->IsLinked());
    // While the agent moves, its velocity keeps the check going.
    CharTest().agents[100].velocity = Vec2{1, 0};
    m_char->MoveToPoint(Point{50, 0, 0, 0});
    Advance(5000);
    EXPECT_TRUE(m_char->IsLinked());
    EXPECT_FLOAT_EQ(1.0f, m_char->facing.x);
}

TEST_F(CharMove, KeyboardTurningReportsOnceAndStopsForTheDead) {
    m_char->Turn(0.5f);
    ASSERT_EQ(1u, SentOf(70).size());
    // CharInf() in place of an angle marks a report of turning at a rate, which follows at offset
    // 8.
    EXPECT_EQ(CharInf(), SentOf(70)[0].F32(4));
    EXPECT_FLOAT_EQ(0.5f, SentOf(70)[0].F32(8));
    // The same rate again is no change, so nothing more is sent.
    m_char->Turn(0.5f);
    EXPECT_EQ(1u, SentOf(70).size());
    m_char->SetAgentFlags(CHAR_STATUS_DEAD);
    // A new rate would be reported for the living; for the dead the rate falls to 0 and nothing is
    // sent.
    m_char->Turn(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, m_char->turnRate);
    EXPECT_EQ(1u, SentOf(70).size());
}
