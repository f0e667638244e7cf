// Frame messages: the default procedure chain, notifications, broadcasts and
// classes.
#include "FrameTestSupport.h"

#include <algorithm>

// Checks how messages travel through a frame's class chain, to its parent and to registered
// frames, and how classes join and leave a frame. Tests script replies with TestOn, trigger the
// frame system, then compare the ordered log that TestTakeLog returns and empties. A log line such
// as B:80@f names the class, the message number and the frame, with a dash when no frame is
// involved.
typedef FrameTest FrameMsgTest;

// Each class of the chain passes message 80 on; the most basic one answers 0.
TEST_F(FrameMsgTest, DefProcWalksDownTheChain) {
    TestSetBase(TC_D, TC_B);
    TestSetBase(TC_B, TC_A);
    uint32_t f = TestCreate(0, "f", TC_D);
    // Adds 1 to whatever the next class down returned, so the sum counts the classes reached: A
    // gets 0 from the default procedure and returns 1, B returns 2 and D returns 3.
    auto passDown = [](const FrameMsgHdr* hdr, void* param, void* result) {
        return FrameDefProc(hdr, param, result) + 1;
    };
    TestOn("f", 80, passDown, TC_D);
    TestOn("f", 80, passDown, TC_B);
    TestOn("f", 80, passDown, TC_A);
    TestTakeLog();
    EXPECT_EQ(3u, FrameSendMsg(f, 80, nullptr, nullptr));
    EXPECT_EQ((Lines{"D:80@f", "B:80@f", "A:80@f"}), TestTakeLog());
    // Messages 9 and 11 never go down: each class gets them directly.
    FrameMsgHdr hdr = {f, FRAME_MSG_DESTROY, nullptr, 0, 0, 2};
    EXPECT_EQ(0u, FrameDefProc(&hdr, nullptr, nullptr));
    hdr.frameId = 0;
    hdr.msgId   = 80;
    EXPECT_EQ(0u, FrameDefProc(&hdr, nullptr, nullptr));
}

TEST_F(FrameMsgTest, ANotificationHandledByTheChildSkipsTheParent) {
    uint32_t p = TestCreate(0, "p", TC_B);
    uint32_t c = TestCreate(p, "c");
    uint32_t handled = 1;
    // The reply that counts is the value written through result, not the return value, which is 0
    // in both halves. The lambda holds handled by reference, so setting it to 0 later lets the
    // same notification go on to the parent.
    TestOn("c", FRAME_MSG_NOTIFY_SELF, [&](const FrameMsgHdr*, void*, void* result) {
        *(uint32_t*)result = handled;
        return 0u;
    });
    TestTakeLog();
    FrameNotifyParent(c, FRAME_NOTIFY_EX + 3, 5, 6);
    EXPECT_EQ(Lines{"A:47(n9 c)@c"}, TestTakeLog());
    handled = 0;
    TestOn("p", FRAME_MSG_NOTIFY, [&](const FrameMsgHdr*, void* param, void*) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        EXPECT_EQ(c, n->childId);
        EXPECT_EQ(5u, n->param);
        EXPECT_EQ(6u, n->data);
        return 0u;
    });
    FrameNotifyParent(c, FRAME_NOTIFY_EX + 3, 5, 6);
    EXPECT_EQ((Lines{"A:47(n9 c)@c", "B:46(n9 c)@p"}), TestTakeLog());
}

TEST_F(FrameMsgTest, BroadcastsReachRegisteredFramesInOrder) {
    uint32_t a = TestCreate(0, "a");
    uint32_t b = TestCreate(0, "b");
    uint32_t c = TestCreate(0, "c");
    uint32_t d = TestCreate(0, "d");
    FrameRegisterMsg(b, 90);
    FrameRegisterMsg(a, 90);
    FrameRegisterMsg(a, 90);  // kept once
    FrameRegisterMsg(c, 90);
    TestTakeLog();
    FrameBroadcastMsg(90, nullptr, nullptr);
    EXPECT_EQ((Lines{"A:90@b", "A:90@a", "A:90@c"}), TestTakeLog());

    // During a broadcast: b destroys c, registers d and unregisters itself.
    TestOn("b", 90, [&](const FrameMsgHdr*, void*, void*) {
        FrameDestroy(c);
        FrameRegisterMsg(d, 90);
        FrameUnregisterMsg(b, 90);
        return 0u;
    });
    FrameBroadcastMsg(90, nullptr, nullptr);
    // c is dead before its turn and d joined too late for this round, yet a is still reached
    // although b left the list. The filter on 90 hides the messages that destroying c produces.
    EXPECT_EQ((Lines{"A:90@b", "A:90@a"}), TestTakeLog({90}));
    // d joined the id's list while a still waited in the broadcast, so it
    // now comes before a.
    FrameBroadcastMsg(90, nullptr, nullptr);
    EXPECT_EQ((Lines{"A:90@d", "A:90@a"}), TestTakeLog());

    // The system broadcasts go through the internal entry.
    FrameRegisterMsg(d, FRAME_MSG_TIME);
    // FrameBroadcastMsg asserts on ids below FRAME_MSG_EX, so a system id needs this call.
    FrameMsgBroadcast(FRAME_MSG_TIME, nullptr, nullptr);
    FrameBroadcastMsg(91, nullptr, nullptr);  // nobody registered
    EXPECT_EQ(Lines{"A:61@d"}, TestTakeLog());
}

TEST_F(FrameMsgTest, LastFrameEndsEveryClassHighestAddressFirst) {
    TestCreate(0, "a", TC_A);
    TestCreate(0, "c", TC_C);
    TestCreate(0, "b", TC_B);
    TestTakeLog();
    FrameRootDestroy();
    Lines term = TestTakeLog({FRAME_MSG_CLASS_TERM});
    std::vector<std::pair<uintptr_t, std::string>> procs = {
        {(uintptr_t)TestProc(TC_A), "A:6@-"}, {(uintptr_t)TestProc(TC_B), "B:6@-"},
        {(uintptr_t)TestProc(TC_C), "C:6@-"}};
    // Procedure addresses differ between builds, so the expected order is computed: the reverse
    // iterators sort the pairs by descending address.
    std::sort(procs.rbegin(), procs.rend());
    Lines expected;
    for (auto& p : procs)
        expected.push_back(p.second);
    EXPECT_EQ(expected, term);
    // Using a class again initialises it again.
    FrameReleaseIds();
    FrameRootCreate();
    TestCreate(0, "a2", TC_A);
    EXPECT_EQ((Lines{"A:5@-"}), TestTakeLog({FRAME_MSG_CLASS_INIT}));
}

TEST_F(FrameMsgTest, ClassesCanBeReplacedAddedAndDropped) {
    uint32_t f = TestCreate(0, "f", TC_A);
    TestTakeLog();
    uint32_t index = FrameSubclass(f, TestProc(TC_B), 0x4);
    // A holds index 0, so the added class gets 1, and B now answers message 80 in place of A.
    EXPECT_EQ(1u, index);
    EXPECT_EQ((Lines{"B:5@-", "B:9@f"}), TestTakeLog());
    FrameSendMsg(f, 80, nullptr, nullptr);
    EXPECT_EQ(Lines{"B:80@f"}, TestTakeLog());

    // Must be set before FrameSetClass, which sends the create message during the call. Here param
    // points to a null pointer, and reserved equals the index 1 that C is put at.
    TestOn("f", FRAME_MSG_CREATE, [](const FrameMsgHdr* hdr, void* param, void*) {
        EXPECT_EQ(nullptr, *(const void* const*)param);
        EXPECT_EQ(1u, hdr->reserved);
        return 0u;
    }, TC_C);
    FrameSetClass(f, 1, TestProc(TC_C), 0);
    EXPECT_EQ((Lines{"B:11@f", "C:5@-", "C:9@f"}), TestTakeLog());

    FrameSetClassFlags(f, TestProc(TC_C), 0x14, 0);
    // The third argument sets bits and the fourth clears them: 0x14 plus 0x20 without 0x10 leaves
    // 0x24.
    FrameSetClassFlags(f, TestProc(TC_C), 0x20, 0x10);
    uint32_t flags = 0;
    TestOn("f", 81, [&](const FrameMsgHdr* hdr, void*, void*) {
        flags = hdr->classFlags;
        return 0u;
    });
    FrameSendMsg(f, 81, nullptr, nullptr);
    EXPECT_EQ(CLASS_FLAG_DISPATCHABLE | 0x24, flags);

    FrameUnsubclass(f, 1);
    EXPECT_EQ(0u, FrameHasClass(f, TestProc(TC_C)));
    TestTakeLog();
    FrameSendMsg(f, 80, nullptr, nullptr);
    EXPECT_EQ(Lines{"A:80@f"}, TestTakeLog());
}

TEST_F(FrameMsgTest, TextMessageCarriesTheLayoutArguments) {
    uint32_t f = TestCreate(0, "f");
    static const wchar_t text[] = {'h', 'i', 0};
    const float rect[4] = {1, 2, 3, 4};
    TestOn("f", 100, [](const FrameMsgHdr*, void* param, void*) {
        const FrameTextMsg* m = (const FrameTextMsg*)param;
        // Compares pointers, so the text must arrive uncopied; the count of -1 also arrives as
        // given, not as the length 2.
        EXPECT_EQ(text, m->text);
        EXPECT_EQ(-1, m->count);
        EXPECT_EQ(3.0f, m->rect[2]);
        EXPECT_EQ(0xFF00FF00u, m->color);
        return 17u;
    });
    EXPECT_EQ(17u, FrameSendTextMsg(f, 100, text, -1, rect, 1, -1, 0, 0xFF00FF00u, nullptr));
}
