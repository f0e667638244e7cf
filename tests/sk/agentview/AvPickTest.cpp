// Picking on the views' cylinders (the nearest limit, priorities, the
// under-cursor margins) and target cycling (nearest, next, previous,
// sideways, a new mask, views that go).
#include "AvTestSupport.h"
#include "sk/agentview/AvSelect.h"

#include <cmath>
#include <vector>

namespace {

// A gadget-like view of a given pick priority and cylinder.
class PickView : public CTestView {
public:
    // The cylinder has radius 30 and height 100, so the test ray at z = -50 meets it half way up.
    PickView(uint32_t id, float priority, uint32_t type = AV_TYPE_GADGET) : CTestView(id, type), m_priority(priority) {
        m_cylinders[1] = { 30.0f, 100.0f };
    }
    // A non-zero answer means that the type shares a bit with the mask. The priority is written
    // whether or not the view passes, and the caller may leave it out with null.
    uint32_t FilterTest(uint32_t mask, float* priority) override {
        if (priority)
            *priority = m_priority;
        return mask & GetType();
    }
    // Moves the view alone; its engine agent stays where it was. The test that uses it picks
    // without an AvUpdate in between.
    void MoveTo(float x, float y) { m_position = { x, y, 0.0f }; }
    float m_priority;
};

// The camera looks along +x from x = -1000, half way up the cylinders.
const MathVec3 RAY_START = { -1000.0f, 0.0f, -50.0f };
// Unit length, so a distance along the ray is in world units: a view at x = 300 lies 1300 along
// it.
const MathVec3 RAY_ALONG_X = { 1.0f, 0.0f, 0.0f };

// The view agent stands at the origin, so the picks measure their limit, and the cycling its
// distances and angles, from there.
class AvPickTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        g_avTestAllegiance.clear();
        AvStartup();
        // The view agent is an item: the gadget masks pass it over.
        Create(1, 0, 0);
        ManagerAddAgent(new PickView(1, 0.0f, AV_TYPE_ITEM));
        AvSetViewAgent(1);
    }
    void TearDown() override {
        // The projection outlives a test unless it is taken back, and would then decide what the
        // next one sees on the screen.
        ManagerCycleSetProjectionForTest(nullptr);
        AvShutdown();
        CAvTest::TearDown();
    }
    // A view made here is not yet stamped as drawn, so a test that wants it picked calls Render
    // afterwards.
    PickView* View(uint32_t id, float x, float y, float priority = 0.0f) {
        Create(id, x, y);
        PickView* view = new PickView(id, priority);
        ManagerAddAgent(view);
        return view;
    }
    // Stamps every view visible, as a render does.
    void Render() {
        TArray<HGrModel> list;
        uint32_t         start = 0, added = 0;
        AvRender(0.01f, &list, &start, &added);
    }
    // Answers 0 when no view is hit. The call also brings the under-cursor flags up to date, and
    // some tests make it for that effect alone.
    uint32_t Pick() {
        IAgentView::CAgent* view = ManagerPickAgentRay(AV_TYPE_GADGET, RAY_START, RAY_ALONG_X);
        return view ? view->GetAgentId() : 0;
    }
    // The id must have a view, because the lookup's result is used without a test for null.
    static bool UnderCursor(uint32_t id) { return ManagerFindAgent(id)->GetFlags() & AV_FLAG_UNDER_CURSOR; }
};

// The limit is about 901 along the ray: x = -500 lies at 500 and x = -200 at 800, both short of
// it. With priority 1, x = 300 costs 1300 + 200 = 1500 and loses to 1400, while x = 150 costs 1150
// + 200 = 1350 and wins.
TEST_F(AvPickTest, APickIsNeverNearerThanNineTenthsOfTheViewAgentAndPrioritiesCost200Units) {
    struct Case {
        float       x[2];
        float       priority[2];
        uint32_t    picked;
        const char* what;
    } cases[] = {
        { { -500, 300 }, { 0, 0 }, 3, "the view between the camera and the view agent is passed over" },
        { { -200, 300 }, { 0, 0 }, 3, "still nearer than 0.9 x 1001" },
        { { 300, 500 }, { 0, 0 }, 2, "the nearer of two beyond the limit" },
        { { 300, 400 }, { 1, 0 }, 3, "priority 1 only 100 nearer loses" },
        { { 150, 400 }, { 1, 0 }, 2, "priority 1 250 nearer wins" },
    };
    uint32_t next = 2;
    for (const Case& c : cases) {
        // Each case takes fresh ids, so the 2 and 3 in the table are only names for the first and
        // the second view.
        uint32_t a = next++, b = next++;
        View(a, c.x[0], 0, c.priority[0]);
        View(b, c.x[1], 0, c.priority[1]);
        Render();
        uint32_t picked = Pick();
        EXPECT_EQ(c.picked == 2 ? a : b, picked) << c.what;
        // Both views go, so that the next case has the ray to itself.
        ManagerDestroyAgent(ManagerFindAgent(a));
        ManagerDestroyAgent(ManagerFindAgent(b));
    }
    Render();
    EXPECT_EQ(0u, Pick()) << "nothing on the ray";
    View(90, 300, 0);
    EXPECT_EQ(0u, Pick()) << "not drawn in the last render: not picked";
    EXPECT_EQ(nullptr, ManagerPickAgentRay(AV_TYPE_CHAR, RAY_START, RAY_ALONG_X)) << "filtered out";
}

TEST_F(AvPickTest, AViewNearTheRayEntersTheUnderCursorSetCloserThanItStays) {
    // At x = 300 the ray has run 1300: entering within 30 + 32.5, staying
    // within 30 + 162.5 of its line.
    PickView* view = View(2, 300, 100);
    Render();
    struct Step {
        float       y;
        bool        under;
        const char* what;
    } steps[] = {
        { 100, false, "100 off the ray is too far to enter" },
        { 50, true, "50 off enters" },
        { 150, true, "150 off stays" },
        { 250, false, "250 off leaves" },
        { 150, false, "150 off does not enter again" },
        { 0, true, "on the ray" },
    };
    // The steps share one view and depend on their order. The bounds are 62.5 to enter and 192.5
    // to stay, so 150 off gives true after the view has entered and false after it has left.
    for (const Step& s : steps) {
        view->MoveTo(300, s.y);
        Pick();
        EXPECT_EQ(s.under, UnderCursor(2)) << s.what;
    }
    AvDisable();
    Pick();
    EXPECT_FALSE(UnderCursor(2)) << "disabled views leave the set";
    AvEnable();
    // The view still stands on the ray from the last step, so one pick after enabling puts it back
    // into the set.
    Pick();
    EXPECT_TRUE(UnderCursor(2));
    ManagerDestroyAgent(view);
    // Nothing is expected of this pick: it runs the set's update after a view that was in the set
    // has been destroyed.
    Pick();
}

TEST_F(AvPickTest, CyclingGoesNearestFirstThenOnInTheRememberedOrderAndWrapsAround) {
    // No Render comes first: unlike a pick, cycling takes views that have not been drawn. By
    // distance the order is 3, 4, 2.
    View(2, 300, 0);
    View(3, 100, 0);
    View(4, 200, 0);
    View(5, 6000, 0);  // scores above 4500: never a candidate
    const uint32_t mask = AV_TYPE_GADGET;
    EXPECT_EQ(3u, AvSelectNearest(mask));
    EXPECT_EQ(3u, AvGetManualAgent());
    std::vector<uint32_t> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(AvSelectNext(mask));
    EXPECT_EQ((std::vector<uint32_t>{ 4, 2, 3, 4 }), order) << "A, then B, C and A again";
    EXPECT_EQ(4u, AvGetManualAgent());

    // Starts again from 3, the first in the order, so the first step backwards wraps round to the
    // last, 2.
    EXPECT_EQ(3u, AvSelectNearest(mask));
    order.clear();
    for (int i = 0; i < 3; ++i)
        order.push_back(AvSelectPrevious(mask));
    EXPECT_EQ((std::vector<uint32_t>{ 2, 4, 3 }), order) << "backwards: the farthest first";

    // The gadgets pass either mask; the changed value alone restarts the order. Under the old mask
    // the next view after 3 would have been 4.
    const uint32_t other = mask | 0x1;
    EXPECT_EQ(3u, AvSelectNext(other)) << "a new mask starts over from the nearest";
    ManagerDestroyAgent(ManagerFindAgent(4));
    EXPECT_EQ(2u, AvSelectNext(other)) << "a destroyed view leaves the order";
    // A cycle that finds nobody also clears the manual target, where it might have kept the old
    // one.
    EXPECT_EQ(0u, AvSelectNext(AV_TYPE_CHAR)) << "no candidate of the mask";
    EXPECT_EQ(0u, AvGetManualAgent());
    AvClearSelection();
    EXPECT_EQ(nullptr, ManagerCycleCurrent());
}

TEST_F(AvPickTest, ACurrentViewThatGoesHandsOnToItsNeighbourInTheOrder) {
    View(2, 100, 0);
    View(3, 200, 0);
    View(4, 300, 0);
    const uint32_t mask = AV_TYPE_GADGET;
    AvSelectNearest(mask);
    EXPECT_EQ(3u, AvSelectNext(mask));
    // Hover is held apart from the manual target: it survives the end of view 3 and falls only
    // with AvClearSelection.
    AvSetHoverAgent(4);
    ManagerDestroyAgent(ManagerFindAgent(3));
    ASSERT_NE(nullptr, ManagerCycleCurrent());
    // Only 2 and 3 have been visited so far, so 3 ends the remembered order although 4 lies
    // farther out. Going on from 2 then reaches 4.
    EXPECT_EQ(2u, ManagerCycleCurrent()->GetAgentId()) << "the last in the order: the one before it";
    EXPECT_EQ(0u, AvGetManualAgent()) << "the manual target went with its view";
    EXPECT_EQ(4u, AvSelectNext(mask));
    AvClearSelection();
    EXPECT_EQ(0u, AvGetManualAgent());
    EXPECT_EQ(0u, AvGetHoverAgent());
    EXPECT_EQ(2u, AvSelectNext(mask)) << "cleared: the order starts over";
}

TEST_F(AvPickTest, CyclingScoresAngleFromTheFacingAndDistance) {
    // Behind at 100 scores 100 + pi x 3.18 = 110; ahead at 108, 108.
    View(2, -100, 0);
    View(3, 108, 0);
    EXPECT_EQ(3u, AvSelectNearest(AV_TYPE_GADGET));
    // Nearer than view 3, but it scores 101 + 750 = 851 against 108. Once 3 is gone, view 2 wins
    // with 110 for the same reason.
    View(4, 101, 0, 1.0f);
    EXPECT_EQ(3u, AvSelectNearest(AV_TYPE_GADGET)) << "priority 1 costs 750";
    ManagerDestroyAgent(ManagerFindAgent(3));
    EXPECT_EQ(2u, AvSelectNearest(AV_TYPE_GADGET));
    AvSetViewAgent(77);
    EXPECT_EQ(0u, AvSelectNearest(AV_TYPE_GADGET)) << "no view agent to cycle around";
}

TEST_F(AvPickTest, SideCyclingStepsAcrossTheScreenAndWrapsToTheFarSide) {
    // The screen's x is the world's y / 1000, everything in front.
    ManagerCycleSetProjectionForTest([](const MathVec3& p) { return MathVec3{ p.y / 1000.0f, 0.0f, 1.0f }; });
    View(2, 1000, -500);
    View(3, 1000, -200);
    View(4, 1000, 300);
    View(5, 1000, 600);
    View(6, 1000, 1500);  // off the screen
    std::vector<uint32_t> right, left;
    // From the view agent in the middle, at 0, the steps go to 0.3 and 0.6. The next view at 1.5
    // is outside the screen, so the third step wraps to -0.5.
    for (int i = 0; i < 3; ++i)
        right.push_back(AvSelectRight(AV_TYPE_GADGET));
    EXPECT_EQ((std::vector<uint32_t>{ 4, 5, 2 }), right) << "no candidate on the right: the leftmost";
    for (int i = 0; i < 2; ++i)
        left.push_back(AvSelectLeft(AV_TYPE_GADGET));
    EXPECT_EQ((std::vector<uint32_t>{ 5, 4 }), left) << "none on the left: the rightmost";
    ManagerDestroyAgent(ManagerFindAgent(2));
    ManagerDestroyAgent(ManagerFindAgent(3));
    ManagerDestroyAgent(ManagerFindAgent(5));
    // View 6 still exists but is off the screen, so 4 is the only candidate and the wrap comes
    // back to it.
    EXPECT_EQ(4u, AvSelectRight(AV_TYPE_GADGET)) << "alone: the current view stays";
}

}  // namespace
