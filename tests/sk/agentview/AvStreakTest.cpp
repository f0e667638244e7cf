// Weapon streaks: creation, segments, fading and the list.
#include "AvTestSupport.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvStreak.h"

#include <cmath>

namespace {

// Runs weapon streaks on a fake model whose two link points form the edge that is swept into a
// ribbon, with graphics functions that draw nothing. A test creates a streak, moves the source
// with MoveSource, advances time with Step and then reads the segment count, the vertices or
// whether the streak is still listed. A source at infinity counts as gone. TearDown shuts the
// module down before the graphics functions are put back.
class AvStreakTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        AvStreakSetGraphicsForTest(&g_avNoStreakGraphics);
        CFakeModels::Model m;
        m.linkPoints = { { 0, 0, 0 }, { 0, 0, -10 } };
        m_source = m_models.Add(m);
    }
    void TearDown() override {
        AvStreakShutdown();
        AvStreakSetGraphicsForTest(nullptr);
        CAvTest::TearDown();
    }
    void Step(float seconds) {
        TArray<HGrModel> list;
        AvStreakUpdate(seconds, &list);
    }
    // Moves both points together, so the edge keeps its length of 10. It replaces the whole list,
    // which also brings back a point that was removed.
    void MoveSource(float x) {
        m_models.models[m_source].linkPoints = { { x, 0, 0 }, { x, 0, -10 } };
    }
    HModel m_source = nullptr;
};

TEST_F(AvStreakTest, CreationRefusesWhatCannotMakeARibbon) {
    struct Case {
        uint32_t    streakClass;
        float       duration;
        bool        made;
        const char* why;
    } cases[] = {
        { 1, 0.5f, true, "an ordinary swing" },
        { 1, 0.0f, false, "no emission time" },
        { 1, -1.0f, false, "negative time" },
        { 0, 0.5f, false, "the empty class" },
        { 12, 0.5f, false, "a class past the table is refused, not asserted" },
        { 1000, 0.5f, false, "a class from a bad message" },
        { 1, 75.0f, true, "a long travel time is cut below 60 s" },
    };
    for (const Case& c : cases) {
        HStreak s = AvStreakCreate(c.streakClass, m_source, c.duration, 0);
        EXPECT_EQ(c.made, s != nullptr) << c.why;
        // Refused cases pass null here, so closing must accept a null streak.
        AvStreakClose(s);
    }
    EXPECT_EQ(nullptr, AvStreakCreate(1, nullptr, 0.5f, 0));
    m_models.models[m_source].linkPoints.resize(1);
    EXPECT_EQ(nullptr, AvStreakCreate(1, m_source, 0.5f, 0)) << "one link point is not an edge";
    // Puts two points back first, so this refusal comes from the infinite position and not from
    // the missing point.
    MoveSource(INFINITY);
    EXPECT_EQ(nullptr, AvStreakCreate(1, m_source, 0.5f, 0)) << "a source that has gone";
}

TEST_F(AvStreakTest, HalfASecondAddsTwoHundredFiftySixSegmentsASecondAlongTheCurve) {
    HStreak s = AvStreakCreate(1, m_source, 0.5f, 0);
    uint32_t previous = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        MoveSource(10.0f * frame);
        Step(1.0f / 60.0f);
        // 256 segments a second is 4.27 per frame, so a frame adds 4 or 5 and carries the rest
        // over; half a second must come to exactly 128.
        uint32_t added = AvStreakGetCreated(s) - previous;
        EXPECT_TRUE(added == 4 || added == 5) << "frame " << frame << " added " << added;
        previous = AvStreakGetCreated(s);
        if (frame != 5)
            continue;
        // Nothing has faded out yet: the slots are in the order they were made.
        const TArray<AvStreakVertex>& v = AvStreakGetVertices(s);
        EXPECT_FLOAT_EQ(0.0f, v[1].u);
        EXPECT_FLOAT_EQ(0.1f, v[2].u);
        EXPECT_EQ(1.0f, v[1].v) << "A on v 1";
        EXPECT_EQ(0.0f, v[0].v) << "B on v 0";
        EXPECT_EQ(-10.0f, v[0].z) << "vertex 0 is the previous B";
        // Each slot holds six vertices, so a[7] is vertex 1 of the next slot. The loop therefore
        // stops one slot early, or the last round would read past the end.
        for (uint32_t slot = 0; slot + 1 < v.Count() / 6; ++slot) {
            const AvStreakVertex* a = &v[slot * 6];
            EXPECT_EQ(a[4].x, a[7].x) << "each segment starts where the one before ended";
            EXPECT_EQ(a[3].x, a[0].x);
            EXPECT_LE(a[1].x, a[2].x) << "on the curve, moving forward";
        }
        // Count - 2 is vertex 4 of the last slot, which lies on the new edge: frame 5 moved the
        // source to x 50.
        EXPECT_EQ(50.0f, v[v.Count() - 2].x) << "the frame's last segment ends on the new edge";
    }
    EXPECT_EQ(128u, AvStreakGetCreated(s));
    AvStreakClose(s);
}

TEST_F(AvStreakTest, SegmentsFadeInATenthOfASecondAndFadedSlotsAreReused) {
    HStreak s = AvStreakCreate(1, m_source, 10.0f, 0);  // alpha 64, fade 0.1 s
    Step(0.1f);
    uint32_t slots = AvStreakGetVertices(s).Count() / 6;
    ASSERT_GT(slots, 0u);
    EXPECT_EQ(64u, AvStreakGetVertices(s)[2].color >> 24);
    Step(0.05f);
    EXPECT_EQ(32u, AvStreakGetVertices(s)[2].color >> 24) << "640 alpha units a second";
    // These 10 s would need about 2560 slots if none were used again, while the first step of 0.1
    // s makes about 25. The limit of four times that holds only when faded slots are refilled.
    for (int i = 0; i < 200; ++i)
        Step(0.05f);
    EXPECT_LE(AvStreakGetVertices(s).Count() / 6, 4 * slots) << "the ribbon stays bounded";
    AvStreakClose(s);
}

TEST_F(AvStreakTest, AFinishedOrOrphanedStreakLeavesTheList) {
    HStreak s = AvStreakCreate(1, m_source, 0.1f, 0);
    HStreak orphan = AvStreakCreate(1, m_source, 5.0f, 0);
    Step(0.05f);
    EXPECT_TRUE(AvStreakIsListed(s));
    for (int i = 0; i < 10; ++i)
        Step(0.05f);
    EXPECT_FALSE(AvStreakIsListed(s)) << "grown and faded";
    EXPECT_TRUE(AvStreakIsListed(orphan));
    MoveSource(INFINITY);
    Step(0.05f);
    EXPECT_FALSE(AvStreakIsListed(orphan)) << "its source went away";
    AvStreakClose(s);
    AvStreakClose(orphan);
    // The source is still at infinity, and the detached flag must not get round that refusal.
    EXPECT_EQ(nullptr, AvStreakCreate(1, m_source, 0.5f, STREAK_FLAG_DETACHED));
}

}  // namespace
