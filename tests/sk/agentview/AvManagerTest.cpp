// The agent view manager: the view table, disabling, name tags, enumerations
// and the driver.
#include "AvTestSupport.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

// Each test runs between AvStartup and AvShutdown. The views are allocated here but handed to the
// manager, so no test deletes one: it goes through ManagerDestroyAgent or with AvShutdown, and its
// pointer must not be used after that.
class AvManagerTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        AvStartup();
    }
    void TearDown() override {
        // The reverse of SetUp: the views go while the base fixture they were made on is still up.
        AvShutdown();
        CAvTest::TearDown();
    }
    // Makes the view only. AddAgent calls Create first, so that an engine agent of the same id is
    // there before the view.
    CTestView* Add(uint32_t id, uint32_t type = AV_TYPE_GADGET) {
        CTestView* view = new CTestView(id, type);
        ManagerAddAgent(view);
        return view;
    }
    // A view over an engine agent at (x, y).
    CTestView* AddAgent(uint32_t id, float x, float y, uint32_t type = AV_TYPE_GADGET) {
        Create(id, x, y);
        return Add(id, type);
    }
};

TEST_F(AvManagerTest, TheTableHoldsOnePastTheHighestViewAndLookupsNeverGrowIt) {
    AddAgent(3, 100, 100);
    AddAgent(7, 200, 100, AV_TYPE_CHAR);
    CTestView* last = AddAgent(500, 300, 100, AV_TYPE_ITEM);
    // The count is the highest id plus one, not the number of views: three views, but slots 0 to
    // 500.
    EXPECT_EQ(501u, ManagerGetCount());
    EXPECT_EQ(nullptr, ManagerFindAgent(100000));
    EXPECT_EQ(501u, ManagerGetCount());
    EXPECT_NE(nullptr, AvFindChar(7));
    EXPECT_EQ(nullptr, AvFindGadget(7));
    EXPECT_NE(nullptr, AvFindGadget(3));
    EXPECT_NE(nullptr, AvFindItem(500));
    EXPECT_EQ(nullptr, AvFindItem(3));
    // The counter is static and runs on from test to test, so only the difference is compared.
    uint32_t destroyed = CTestView::s_destroyed;
    ManagerDestroyAgent(last);
    // The table shrinks past the whole empty stretch at once: with 500 gone the highest id is 7,
    // which leaves 8 slots.
    EXPECT_EQ(8u, ManagerGetCount());
    EXPECT_EQ(destroyed + 1, CTestView::s_destroyed);
    ManagerDestroyAgent(ManagerFindAgent(7));
    ManagerDestroyAgent(ManagerFindAgent(3));
    EXPECT_EQ(0u, ManagerGetCount()) << "an empty table keeps no count";
}

TEST_F(AvManagerTest, DisablingNestsAndNewViewsStartDisabled) {
    CTestView* a = AddAgent(1, 100, 100);
    AvDisable();
    // Two disables need two enables: the first AvEnable leaves one outstanding and changes no
    // flag, the second frees both views, b included, although b was never there for a change from
    // enabled to disabled.
    AvDisable();
    EXPECT_TRUE(a->GetFlags() & AV_FLAG_DISABLED);
    CTestView* b = AddAgent(2, 200, 100);
    EXPECT_TRUE(b->GetFlags() & AV_FLAG_DISABLED) << "made while disabled";
    AvEnable();
    EXPECT_FALSE(ManagerIsEnabled());
    EXPECT_TRUE(a->GetFlags() & AV_FLAG_DISABLED);
    AvEnable();
    EXPECT_TRUE(ManagerIsEnabled());
    EXPECT_FALSE(a->GetFlags() & AV_FLAG_DISABLED);
    EXPECT_FALSE(b->GetFlags() & AV_FLAG_DISABLED);
}

TEST_F(AvManagerTest, NameTagMasksSetTheFlagsOfTheViewsThatPass) {
    CTestView* gadget = AddAgent(1, 100, 100);
    CTestView* item = AddAgent(2, 200, 100, AV_TYPE_ITEM);
    // Emptied so that the list holds only what the mask sends: one message for item 2 and none for
    // gadget 1, whose type is not in the mask.
    m_broadcasts.sent.clear();
    ManagerSetNameTagMask(AV_TYPE_ITEM);
    EXPECT_FALSE(gadget->GetFlags() & AV_FLAG_NAME_SHOWN);
    EXPECT_TRUE(item->GetFlags() & AV_FLAG_NAME_SHOWN);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_AGENT_NAME_SHOW }), m_broadcasts.Ids());
    m_broadcasts.sent.clear();
    ManagerSetNameTagMask(AV_TYPE_ITEM);
    EXPECT_TRUE(m_broadcasts.sent.empty()) << "the same mask again changes nothing";
    CTestView* later = AddAgent(3, 300, 100, AV_TYPE_ITEM);
    EXPECT_TRUE(later->GetFlags() & AV_FLAG_NAME_SHOWN) << "a new view takes the mask";
    // The near mask is kept apart from the shown mask and has its own flag. The list is cleared
    // after this call, so the count below belongs to mask 0 alone.
    ManagerSetNearNameTagMask(AV_TYPE_GADGET | AV_TYPE_ITEM);
    EXPECT_TRUE(gadget->GetFlags() & AV_FLAG_NAME_NEAR);
    m_broadcasts.sent.clear();
    ManagerSetNameTagMask(0);
    EXPECT_FALSE(item->GetFlags() & AV_FLAG_NAME_SHOWN);
    EXPECT_EQ(2u, m_broadcasts.sent.size()) << "both items' tags hidden";
    ManagerDestroyAgent(later);
}

TEST_F(AvManagerTest, EnumerationsFilterInIdOrderAndByRectangle) {
    // Added in the order 9, 4, 6, 2, so that the sorted results below can only come from the
    // enumeration and not from the order of adding.
    AddAgent(9, 3000, 3000, AV_TYPE_ITEM);
    AddAgent(4, 100, 100);
    AddAgent(6, 150, 120, AV_TYPE_ITEM);
    AddAgent(2, 120, 4000);
    for (int i = 0; i < 2; ++i)
        AvUpdate(0.016f);  // the partition follows the views
    TArray<uint32_t> ids;
    ManagerEnumAgents(AV_TYPE_ITEM | AV_TYPE_GADGET, &ids);
    EXPECT_EQ((std::vector<uint32_t>{ 2, 4, 6, 9 }), std::vector<uint32_t>(ids.begin(), ids.end()));
    ids.SetCount(0);
    ManagerEnumAgents(AV_TYPE_ITEM, &ids);
    EXPECT_EQ((std::vector<uint32_t>{ 6, 9 }), std::vector<uint32_t>(ids.begin(), ids.end()));
    ids.SetCount(0);
    // Views 4 at (100, 100) and 6 at (150, 120) lie inside. View 2 at (120, 4000) passes in x but
    // fails in y, and view 9 fails in both.
    ManagerEnumAgentsInRect({ 0, 0, 500, 500 }, AV_TYPE_ITEM | AV_TYPE_GADGET, &ids);
    std::vector<uint32_t> inRect(ids.begin(), ids.end());
    // The rectangle query is not held to id order, unlike the plain enumeration, so its result is
    // sorted before the comparison.
    std::sort(inRect.begin(), inRect.end());
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6 }), inRect);
}

TEST_F(AvManagerTest, TheDriverAdvancesTheAgentsThenUpdatesTheViews) {
    CTestView* view = AddAgent(1, 100, 100);
    // Gives the agent somewhere to go, so that a position past 100 shows that the update moved it.
    AgentMoveTo(1, Point(1000, 100), 1.0f, 1, 0);
    uint32_t time = ClientTime();
    AvUpdate(0.0f);
    EXPECT_EQ(time, ClientTime()) << "an elapsed time of 0 does nothing";
    EXPECT_EQ(0u, view->updates);
    // 0.0164 s is 16.4 ms, which rounds to 16.
    AvUpdate(0.0164f);
    EXPECT_EQ(time + 16, ClientTime()) << "to the nearest millisecond";
    EXPECT_EQ(1u, view->updates);
    AgentPoint p;
    AgentGetPosition(1, &p);
    // Were the views updated before the agents advanced, the view would still hold the last
    // frame's position and differ from the engine's.
    EXPECT_EQ(p.x, view->GetPosition().x) << "the views see this frame's agents";
    EXPECT_GT(p.x, 100.0f);
}

TEST_F(AvManagerTest, DestroyingAViewReleasesItAndHidesItsTag) {
    CTestView* view = AddAgent(1, 100, 100);
    view->SetFlag(AV_FLAG_NAME_SHOWN, true);
    view->SetFlag(AV_FLAG_UNDER_CURSOR, true);
    m_broadcasts.sent.clear();
    uint32_t releases = 0;
    // Counts through a pointer to a local, because the view itself is gone by the time the count
    // is read. The hook dereferences the pointer, so it is set before the manager gets the view.
    struct Probe : CTestView {
        using CTestView::CTestView;
        uint32_t* releases = nullptr;
        void      ReleaseHook() override { ++*releases; }
    };
    Create(2, 200, 100);
    Probe* probe = new Probe(2);
    probe->releases = &releases;
    ManagerAddAgent(probe);
    ManagerDestroyAgent(probe);
    EXPECT_EQ(1u, releases);
    ManagerDestroyAgent(view);
    // Both views are gone by now, but only view 1 had its tag shown, so the probe's end adds no
    // message.
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_AGENT_NAME_HIDE }), m_broadcasts.Ids());
    EXPECT_EQ(1u, m_broadcasts.sent[0].agentId);
}

TEST_F(AvManagerTest, RenderingStampsTheViewsAndKeepsTheirRayTestModels) {
    CTestView* a = AddAgent(1, 100, 100, AV_TYPE_CHAR);
    CTestView* b = AddAgent(2, 200, 100);
    TArray<HGrModel> drawList;
    // One call reaches each view exactly once, whatever its type: a is a character and b a gadget.
    EXPECT_EQ(0u, ManagerRender(0.016f, &drawList));
    EXPECT_EQ(1u, a->renders);
    EXPECT_EQ(1u, b->renders);
    EXPECT_FALSE(a->lastCulled);
    EXPECT_EQ(0u, a->m_rayCount);
}

TEST_F(AvManagerTest, ViewAgentForeignViewAndAlerts) {
    AddAgent(5, 100, 100, AV_TYPE_CHAR);
    // Agent 5 is made the player's own character, which the foreign check compares the view agent
    // with. It is set back to 0 below because a global would carry over into the next test.
    g_avTestControlled = 5;
    ManagerSetViewAgent(5);
    EXPECT_EQ(5u, ManagerGetViewAgent());
    EXPECT_FALSE(ManagerIsForeignView());
    ManagerSetViewAgent(6);
    EXPECT_TRUE(ManagerIsForeignView()) << "not the player's own character";
    EXPECT_EQ(0u, ManagerGetViewAgent()) << "6 has no view";
    g_avTestControlled = 0;
    EXPECT_FALSE(ManagerIsAlerted());
    ManagerAlertAddRef();
    ManagerAlertAddRef();
    // Alerts are counted: two references less one leave the manager alerted, and only the last
    // release ends it.
    ManagerAlertRelease();
    EXPECT_TRUE(ManagerIsAlerted());
    ManagerAlertRelease();
    EXPECT_FALSE(ManagerIsAlerted());
}

TEST_F(AvManagerTest, ShuttingDownDestroysEveryViewAndAgent) {
    AddAgent(1, 100, 100);
    AddAgent(2, 200, 100, AV_TYPE_CHAR);
    uint32_t destroyed = CTestView::s_destroyed;
    AvShutdown();
    EXPECT_EQ(destroyed + 2, CTestView::s_destroyed);
    EXPECT_EQ(0u, ManagerGetCount());
    EXPECT_FALSE(AgentIsValid(1));
    EXPECT_EQ(AV_MAP_NONE, AvMapGetKind());
    // Started again so that the AvShutdown in TearDown has a running agent view to close.
    AvStartup();
}

}  // namespace

// An agent is valid with a view over an engine agent; without a view its
// movement is nothing.
TEST_F(AvManagerTest, ValidationNeedsTheViewAndTheEngineAgent) {
    AddAgent(4, 100, 100, AV_TYPE_CHAR);
    Create(6, 0, 0);
    EXPECT_TRUE(AvValidate(4));
    EXPECT_FALSE(AvValidate(6));   // no view
    EXPECT_FALSE(AvValidate(7));   // neither
    EXPECT_FALSE(AvValidate(0));
    // Starts at 1 so that the zeros below show that the call wrote the vector, even for an agent
    // without a view.
    MathVec2 move = {1.0f, 1.0f};
    AvGetMoveVector(&move, 6);
    EXPECT_EQ(0.0f, move.x);
    EXPECT_EQ(0.0f, move.y);
    AvGetMoveVector(&move, 4);
    EXPECT_EQ(0.0f, move.x);   // standing
}
