// The frame queue: one queued frame shown at a time across every queue, by
// priority and then by age; leaving, closing, hiding, queuing again and
// taking out; a transient queue going with its last frame. The placement
// container: children centred until moved near an edge, then kept there.
#include "sk/ui/controls/UiFrameQueue.h"

#include "../../../engine/frame/FrameTestSupport.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>

namespace {

class UiFrameQueueTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        TestNoteBroadcast(TestCreate(0, "listener"), "listener", UI_MSG_FRAME_QUEUE_SHOWN);
        GrTakeLog();
    }
    uint32_t Queue(int32_t priority, uint32_t code, uint32_t styles = 0) {
        return FrameCreate(0, styles, code, UiFrameQueueProc, (const void*)(intptr_t)priority, nullptr);
    }
    // Queues a scripted frame named name; each is child code ++m_code.
    uint32_t Enqueue(uint32_t queue, const char* name) {
        UiFrameQueueEnqueue e = {0, TestProc(TC_B), ++m_code, name};
        uint32_t            child = 0;
        FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_ENQUEUE, &e, &child);
        return child;
    }
    static uint32_t Ask(uint32_t child, uint32_t notifyId) {
        uint32_t answer = 7;
        FrameNotifyParent(child, notifyId, (uintptr_t)&answer, 0);
        return answer;
    }
    // The shown/hidden broadcasts since the last call, as "1 0 ...".
    static size_t Broadcasts() { return GrTakeLog({"listener:"}).size(); }
    // Which of the frames received message 70 (activated) since the last call.
    static std::vector<std::string> Activated() {
        std::vector<std::string> names;
        for (const std::string& line : TestTakeLog({UI_QUEUED_MSG_ACTIVATED}))
            names.push_back(line.substr(line.find('@') + 1));
        return names;
    }

    uint32_t m_code = 0;
};

TEST_F(UiFrameQueueTest, OneShownAcrossQueuesByPriorityThenAge) {
    uint32_t low = Queue(1, 1), high = Queue(2, 2);
    uint32_t a = Enqueue(low, "a");
    EXPECT_TRUE(FrameIsShown(a));
    EXPECT_EQ(std::vector<std::string>{"a"}, Activated());
    EXPECT_EQ(1u, Broadcasts());
    uint32_t b = Enqueue(high, "b");
    TestTakeLog();
    uint32_t c = Enqueue(low, "c");
    EXPECT_FALSE(FrameIsShown(b));
    EXPECT_FALSE(FrameIsShown(c));
    // The shown frame hears of the one queued behind it in its own queue only.
    EXPECT_EQ(1u, TestTakeLog({UI_QUEUED_MSG_QUEUED_AFTER}).size());
    EXPECT_EQ(1u, Ask(a, UI_QUEUED_NOTIFY_IS_ACTIVE));
    EXPECT_EQ(0u, Ask(c, UI_QUEUED_NOTIFY_IS_ACTIVE));
    EXPECT_EQ(1u, Ask(a, UI_QUEUED_NOTIFY_IS_SIBLING_QUEUED));
    EXPECT_EQ(0u, Ask(c, UI_QUEUED_NOTIFY_IS_SIBLING_QUEUED));
    Activated();
    Broadcasts();

    // a closes: the higher queue's b goes first although c is older.
    FrameNotifyParent(a, UI_QUEUED_NOTIFY_CLOSE, 0, 0);
    EXPECT_FALSE(FrameIsShown(a));
    EXPECT_EQ((uint32_t)-1, (uint32_t)FrameGetUserValue(a));
    EXPECT_EQ(std::vector<std::string>{"b"}, Activated());
    EXPECT_EQ(2u, Broadcasts());  // hidden, shown
    // b leaves without hiding: c follows, b stays up.
    FrameNotifyParent(b, UI_QUEUED_NOTIFY_LEAVE, 0, 0);
    EXPECT_TRUE(FrameIsShown(b));
    EXPECT_EQ(std::vector<std::string>{"c"}, Activated());
    EXPECT_EQ(1u, Broadcasts());
    // a queues again behind c and waits; c hides and keeps its turn.
    FrameNotifyParent(a, UI_QUEUED_NOTIFY_REQUEUE, 0, 0);
    EXPECT_FALSE(FrameIsShown(a));
    EXPECT_NE((uint32_t)-1, (uint32_t)FrameGetUserValue(a));
    EXPECT_EQ(c, FrameGetRelative(low, FRAME_REL_FIRST_CHILD, 0)) << "a moved to the end";
    FrameNotifyParent(c, UI_QUEUED_NOTIFY_HIDE, 0, 0);
    EXPECT_FALSE(FrameIsShown(c));
    EXPECT_EQ(1u, Ask(c, UI_QUEUED_NOTIFY_IS_ACTIVE));
    EXPECT_TRUE(Activated().empty());
    // Destroying c hands over to a.
    FrameDestroy(c);
    EXPECT_EQ(std::vector<std::string>{"a"}, Activated());
    EXPECT_TRUE(FrameIsShown(a));
}

TEST_F(UiFrameQueueTest, DequeueAsksAShownFrameAndDestroysAHiddenOne) {
    uint32_t queue = Queue(0, 1);
    uint32_t a = Enqueue(queue, "a"), b = Enqueue(queue, "b");
    uint32_t bCode = m_code;
    // a is asked and answers "keep me shown": it leaves the queue shown, b follows.
    TestOn("a", UI_QUEUED_MSG_ASK_HIDE, [](const FrameMsgHdr*, void*, void* result) {
        *(uint32_t*)result = 0;
        return 0u;
    });
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_DEQUEUE, (void*)(uintptr_t)(bCode - 1), nullptr);
    EXPECT_TRUE(FrameIsShown(a));
    EXPECT_TRUE(FrameIsShown(b));
    EXPECT_EQ((uint32_t)-1, (uint32_t)FrameGetUserValue(a));
    // A hidden queued frame taken out is destroyed; an unknown code is ignored.
    uint32_t c = Enqueue(queue, "c");
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_DEQUEUE, (void*)(uintptr_t)m_code, nullptr);
    EXPECT_FALSE(FrameIsValid(c));
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_DEQUEUE, (void*)(uintptr_t)99, nullptr);
    uint32_t got = 0;
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_GET, (void*)(uintptr_t)bCode, &got);
    EXPECT_EQ(b, got);
    // Clearing destroys them all and nothing is left shown.
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_CLEAR, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(a));
    EXPECT_FALSE(FrameIsValid(b));
    uint32_t d = Enqueue(queue, "d");
    EXPECT_TRUE(FrameIsShown(d)) << "no frame is left active after the clear";
}

TEST_F(UiFrameQueueTest, ATransientQueueGoesWithItsLastFrame) {
    uint32_t queue = Queue(0, 1, UI_FRAME_QUEUE_STYLE_TRANSIENT);
    uint32_t a = Enqueue(queue, "a"), b = Enqueue(queue, "b");
    FrameDestroy(a);
    EXPECT_TRUE(FrameIsValid(queue));
    EXPECT_TRUE(FrameIsShown(b));
    FrameDestroy(b);
    EXPECT_FALSE(FrameIsValid(queue));
    // A new queue starts over and shows its first frame at once.
    uint32_t again = Queue(0, 2);
    EXPECT_TRUE(FrameIsShown(Enqueue(again, "c")));
}

TEST_F(UiFrameQueueTest, PlacementCentresThenKeepsTheNearerEdges) {
    uint32_t container = FrameCreate(0, 0, 1, UiPlacementContainerProc, nullptr, nullptr);
    FrameSetRect(container, {0, 0}, {800, 600});
    TestOn("child", FRAME_MSG_MEASURE, [](const FrameMsgHdr*, void* param, void*) {
        *((FrameMeasureMsg*)param)->wanted = {200, 100};
        return 0u;
    });
    uint32_t child = UiPlacementSend70(container, 0, 5, TestProc(TC_C), "child");
    ASSERT_NE(0u, child);
    auto placed = [&](FramePoint expected) {
        FrameRectLayoutPass();  // the container, then the children it placed
        FrameRectLayoutPass();
        FramePoint at;
        FrameSize  extent;
        FrameGetPlacement(child, &at, &extent, nullptr, nullptr);
        EXPECT_FLOAT_EQ(expected.x, at.x);
        EXPECT_FLOAT_EQ(expected.y, at.y);
        EXPECT_FLOAT_EQ(200, extent.width);
        EXPECT_FLOAT_EQ(100, extent.height);
    };
    {
        SCOPED_TRACE("centred");
        placed({300, 250});
    }
    {
        // Moved near the top right corner, it keeps to those edges when the
        // container grows.
        SCOPED_TRACE("top right");
        FrameSetRect(child, {590, 490}, {200, 100});
        placed({590, 490});
        FrameSetRect(container, {0, 0}, {1000, 700});
        placed({800, 600});
    }
    {
        SCOPED_TRACE("bottom left");
        FrameSetRect(child, {5, 8}, {200, 100});
        placed({5, 8});
        FrameSetRect(container, {0, 0}, {900, 650});
        placed({0, 0});
    }
    uint32_t got = 0;
    FrameSendMsg(container, UI_PLACEMENT_MSG_GET, (void*)(uintptr_t)5, &got);
    EXPECT_EQ(child, got);
    FrameSendMsg(container, UI_PLACEMENT_MSG_DESTROY, (void*)(uintptr_t)5, nullptr);
    EXPECT_FALSE(FrameIsValid(child));
}

}  // namespace
