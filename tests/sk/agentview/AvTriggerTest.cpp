// Action triggers: firing order, cancelling, negative delays and receivers.
#include "AvTestSupport.h"
#include "sk/agentview/AvTrigger.h"

#include <vector>

using namespace IAgentView;

namespace {

// Drives the trigger queue by hand: a test queues triggers, advances the clock with
// AvTriggerUpdate and compares what was delivered. Callback triggers arrive in Record, which logs
// type and clock and then, as the global switches ask, cancels or queues triggers from inside the
// delivery. Triggers addressed to an agent id reach ReceivingView instead. The log and switches
// are shared by the tests, so the fixture resets them before each one.
struct Delivery {
    uint32_t type;
    double   clock;
};
std::vector<Delivery> g_delivered;
CTrigger*             g_victim;      // cancelled by the next delivery
bool                  g_cancelSelf;  // the receiver cancels the trigger it got
bool                  g_spawnLate;   // the receiver queues one with a negative delay

void Record(CTrigger* trigger) {
    g_delivered.push_back({ trigger->GetType(), AvTriggerGetClock() });
    // The count is already 1 while the receiver runs, so a second delivery of the same trigger
    // would fail here.
    EXPECT_EQ(1u, trigger->m_fired);
    if (g_victim) {
        AvTriggerCancel(g_victim);
        // Cleared so that a later delivery does not cancel the same pointer again.
        g_victim = nullptr;
    }
    if (g_cancelSelf)
        AvTriggerCancel(trigger);
    if (g_spawnLate) {
        // Cleared before queuing: trigger 99 comes back to Record too, and would otherwise queue
        // another of itself at each delivery.
        g_spawnLate = false;
        AvTriggerCreateCallback(99, -0.25f, 0, nullptr, Record);
    }
}

class ReceivingView : public CTestView {
public:
    using CTestView::CTestView;
    void TriggerFired(const void* trigger) override { types.push_back(((const CTrigger*)trigger)->GetType()); }
    std::vector<uint32_t> types;
};

class AvTriggerTest : public CAvTest {
protected:
    // The view system starts after the base fixture has installed the fake models and game procs,
    // and TearDown stops it before they are removed.
    void SetUp() override {
        CAvTest::SetUp();
        AvStartup();
        g_delivered.clear();
        g_victim = nullptr;
        g_cancelSelf = g_spawnLate = false;
    }
    void TearDown() override {
        AvShutdown();
        CAvTest::TearDown();
    }
};

TEST_F(AvTriggerTest, FiresOnceInTheFirstUpdateThatReachesItsTime) {
    // The delay counts from the clock at creation: 10.25 + 0.5 = 10.75. These values are exact in
    // binary, so the second quarter step lands on the due time itself.
    AvTriggerUpdate(10.25f);
    AvTriggerCreateCallback(5, 0.5f, 0, nullptr, Record);
    AvTriggerUpdate(0.25f);
    EXPECT_TRUE(g_delivered.empty()) << "10.5 is short of 10.75";
    AvTriggerUpdate(0.25f);
    ASSERT_EQ(1u, g_delivered.size());
    EXPECT_DOUBLE_EQ(10.75, g_delivered[0].clock);
    AvTriggerUpdate(1.0f);
    EXPECT_EQ(1u, g_delivered.size()) << "fires once";
}

TEST_F(AvTriggerTest, FiresInTimeOrderAndEndsWithTheQueueOrALaterTrigger) {
    AvTriggerCreateCallback(3, 0.3f, 0, nullptr, Record);
    AvTriggerCreateCallback(1, 0.1f, 0, nullptr, Record);
    AvTriggerCreateCallback(2, 0.2f, 0, nullptr, Record);
    // Due at 5.0, beyond the update's end at 1.0, so it is still queued when the test ends.
    AvTriggerCreateCallback(4, 5.0f, 0, nullptr, Record);
    AvTriggerUpdate(1.0f);
    ASSERT_EQ(3u, g_delivered.size());
    EXPECT_EQ(1u, g_delivered[0].type);
    EXPECT_EQ(2u, g_delivered[1].type);
    EXPECT_EQ(3u, g_delivered[2].type);
}

TEST_F(AvTriggerTest, CancellingInsideADeliveryFreesEachTriggerOnce) {
    AvTriggerCreateCallback(1, 0.1f, 0, nullptr, Record);
    g_victim = AvTriggerCreateCallback(2, 0.2f, 0, nullptr, Record);
    g_cancelSelf = true;
    AvTriggerUpdate(1.0f);
    ASSERT_EQ(1u, g_delivered.size()) << "the second was cancelled before its time";
    EXPECT_EQ(1u, g_delivered[0].type);
    g_cancelSelf = false;
    CTrigger* direct = AvTriggerCreateCallback(7, 10.0f, 0, nullptr, Record);
    AvTriggerFire(direct);
    ASSERT_EQ(2u, g_delivered.size());
    // Takes the clock from 1.0 to 21.0, past the 11.0 at which the trigger was due, so a leftover
    // queue entry would show as a third delivery.
    AvTriggerUpdate(20.0f);
    EXPECT_EQ(2u, g_delivered.size()) << "fired at once is no longer queued";
}

TEST_F(AvTriggerTest, ANegativeDelayFromAReceiverFiresInTheSameUpdate) {
    g_spawnLate = true;
    AvTriggerCreateCallback(1, 0.1f, 0, nullptr, Record);
    AvTriggerUpdate(0.2f);
    ASSERT_EQ(2u, g_delivered.size());
    EXPECT_EQ(99u, g_delivered[1].type);
}

TEST_F(AvTriggerTest, AViewReceivesItsTriggersAndAMissingViewDropsThem) {
    Create(5, 100, 100);
    ReceivingView* view = new ReceivingView(5);
    ManagerAddAgent(view);
    AvTriggerCreate(8, 0.0f, 0, nullptr, view->GetAgentId());
    // No view was added for agent 4711.
    AvTriggerCreate(9, 0.0f, 0, nullptr, 4711);
    AvTriggerUpdate(0.1f);
    EXPECT_EQ(std::vector<uint32_t>{ 8 }, view->types);
}

TEST_F(AvTriggerTest, OwnersListTheirTriggersAndShutDownFreesTheQueued) {
    TList<CTrigger> owned(RtlMemberOffset(&CTrigger::m_ownerLink));
    CTrigger* a = AvTriggerCreateCallback(1, 1.0f, 0, nullptr, Record);
    owned.Link(a, LIST_LINK_BEFORE, nullptr);
    ActionChar* action = AvActionCreate(ACTION_GHOST_CHANGE_SEQUENCE, 42);
    a->m_actions.Link(action, LIST_LINK_BEFORE, nullptr);
    AvTriggerCancel(a);
    EXPECT_TRUE(owned.IsEmpty());
    EXPECT_FALSE(action->m_triggerLink.IsLinked()) << "a trigger lets go of its actions without freeing them";
    AvActionFree(action);
    AvTriggerCreateCallback(2, 1.0f, 0, nullptr, Record);
    AvTriggerShutdown();
    AvTriggerStartup();
    // Passes the 1.0 delay, so a trigger that outlived the shutdown would reach Record.
    AvTriggerUpdate(2.0f);
    EXPECT_TRUE(g_delivered.empty());
}

}  // namespace
