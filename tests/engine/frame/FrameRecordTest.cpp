// Frame records: ids, creation and destruction order, and frames destroyed midway.
#include "FrameTestSupport.h"
#include "TestChild.h"

#include <cmath>
#include <cstdlib>

// Checks the life of frame records: how ids are handed out and reused, the order of messages while
// frames are created, closed and destroyed, and what happens when a handler destroys frames
// midway. The sequence tests compare complete logs, so an extra or missing message fails them.
// Checks that need an untouched id space or end the process are DISABLED_ tests, which an ordinary
// run skips and TestRunChild starts in a process of their own. Here the exit code carries the
// verdict: 10 for a wrong root id, 11 for a wrong first id or parent, 0 for success.
TEST(FrameIdChild, DISABLED_FreshIdSpace) {
    Frame* root = FrameRootCreate();
    if (root->msg.id != 1)
        exit(10);
    uint32_t a = TestCreate(0, "a");
    if (a != 2 || FrameGetParent(a) != 1 || FrameGetParent(1) != 0)
        exit(11);
    exit(0);
}

TEST(FrameRecord, RootIsOneAndTheFirstFrameTwo) {
    TestChildResult r = TestRunChild("FrameIdChild.DISABLED_FreshIdSpace");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

typedef FrameTest FrameRecordTest;

TEST_F(FrameRecordTest, DeadIdsWaitForTheTimeTick) {
    uint32_t a = TestCreate(0, "a");
    FrameDestroy(a);
    EXPECT_EQ(0u, FrameIsValid(a));
    FrameDestroy(a);  // ignored
    uint32_t b = TestCreate(0, "b");
    // The dead id stays reserved, so an id kept by a caller cannot name a new frame yet. After
    // FrameReleaseIds, c gets a's number, and such a kept id would then mean c.
    EXPECT_NE(a, b);
    FrameReleaseIds();
    EXPECT_EQ(0u, FrameIsValid(a));
    uint32_t c = TestCreate(0, "c");
    EXPECT_EQ(a, c);
    EXPECT_EQ(1u, FrameIsValid(c));
}

TEST_F(FrameRecordTest, CreateSendsChainThenNotificationThenCreated) {
    TestSetBase(TC_D, TC_B);
    TestSetBase(TC_B, TC_A, 0x11);
    uint32_t p = TestCreate(0, "p", TC_E);
    TestTakeLog();
    // A message sent while the base class is being created reaches that class.
    uint32_t f = 0;
    // Runs before TestCreate returns, while f is still 0, so the id has to come from the header.
    // The flags 0x11 given for the link from B to A arrive in the header that A sees.
    TestOn("f", FRAME_MSG_CREATE, [&](const FrameMsgHdr* hdr, void*, void*) {
        EXPECT_EQ(0x11u, hdr->classFlags);
        FrameSendMsg(hdr->frameId, 80, nullptr, nullptr);
        return 0u;
    }, TC_A);
    f = TestCreate(p, "f", TC_D);
    // Message 4 goes from D down to A, with 5 just before it on a class's first use. Message 9
    // then climbs from A to D, so the classes below are created first; 80 stops at A because B and
    // D are not created yet. The notification goes to the frame, then to the parent, and 10 comes
    // last.
    Lines expected = {"D:5@-", "D:4@-", "B:5@-", "B:4@-", "A:5@-", "A:4@-",
                      "A:9@f", "A:80@f", "B:9@f", "D:9@f",
                      "D:47(n2 f)@f", "E:46(n2 f)@p", "D:10@f"};
    EXPECT_EQ(expected, TestTakeLog());
    EXPECT_EQ(1u, FrameHasClass(f, TestProc(TC_A)));
    EXPECT_EQ(p, FrameGetParent(f));

    // A second frame of the same classes: no class init again.
    TestCreate(p, "g", TC_D);
    Lines second = {"D:4@-", "B:4@-", "A:4@-", "A:9@g", "B:9@g", "D:9@g", "D:47(n2 g)@g", "E:46(n2 g)@p",
                    "D:10@g"};
    EXPECT_EQ(second, TestTakeLog());

    FrameDestroy(f);
    // Message 11 runs from D to A, the reverse of 9, and only after both notifications, so their
    // handlers still find the classes in place.
    Lines destroy = {"D:47(n3 f)@f", "E:46(n3 f)@p", "D:11@f", "B:11@f", "A:11@f"};
    EXPECT_EQ(destroy, TestTakeLog());
}

TEST_F(FrameRecordTest, DestroyGoesParentFirstThenChildrenLastToFirst) {
    uint32_t g = TestCreate(0, "g", TC_F);
    uint32_t p = TestCreate(g, "p", TC_E);
    uint32_t a = TestCreate(p, "a");
    TestCreate(a, "a1");
    TestCreate(p, "b");
    TestCreate(p, "c");
    uint32_t destroying = 0;
    // Samples the flag inside the first message of the destruction, where it must already be set.
    TestOn("p", FRAME_MSG_NOTIFY_SELF, [&](const FrameMsgHdr*, void*, void*) {
        destroying = FrameIsDestroying(p);
        return 0u;
    });
    TestTakeLog();
    FrameDestroy(p);
    EXPECT_EQ(1u, destroying);
    // c, b and a go in reverse order of creation. A frame's message 11 waits until its children
    // are gone, so a1 gets it before a, and p gets it last.
    Lines expected = {"E:47(n3 p)@p", "F:46(n3 p)@g",
                      "A:47(n3 c)@c", "E:46(n3 c)@p", "A:11@c",
                      "A:47(n3 b)@b", "E:46(n3 b)@p", "A:11@b",
                      "A:47(n3 a)@a", "E:46(n3 a)@p",
                      "A:47(n3 a1)@a1", "A:46(n3 a1)@a", "A:11@a1", "A:11@a",
                      "E:11@p"};
    EXPECT_EQ(expected, TestTakeLog());
    EXPECT_EQ(0u, FrameIsValid(a));
    EXPECT_EQ(1u, FrameIsValid(g));
}

// Handlers that destroy frames while the frame system is delivering a message.
TEST_F(FrameRecordTest, HandlersDestroyingFramesMidway) {
    // The nested FrameDestroy may neither repeat nor lose a message 11. The second and fourth
    // cases log the undisturbed sequence. In the first, g never hears of p, which was destroyed
    // again within its own notification; in the third, p is not told of b, though b still gets its
    // message 11.
    struct Case {
        const char* name;
        const char* victimOf;  // whose message triggers
        uint32_t    msgId;
        const char* victim;
        Lines       expected;
    };
    // Tree: g > p > {a, b}; FrameDestroy(p) in every case.
    const Case cases[] = {
        {"self in own notification", "p", FRAME_MSG_NOTIFY_SELF, "p",
         {"A:47(n3 p)@p", "A:47(n3 b)@b", "A:46(n3 b)@p", "A:11@b", "A:47(n3 a)@a", "A:46(n3 a)@p", "A:11@a",
          "A:11@p"}},
        {"parent destroys the child it hears of", "g", FRAME_MSG_NOTIFY, "p",
         {"A:47(n3 p)@p", "A:46(n3 p)@g", "A:47(n3 b)@b", "A:46(n3 b)@p", "A:11@b", "A:47(n3 a)@a",
          "A:46(n3 a)@p", "A:11@a", "A:11@p"}},
        {"child destroys its dying parent", "b", FRAME_MSG_NOTIFY_SELF, "p",
         {"A:47(n3 p)@p", "A:46(n3 p)@g", "A:47(n3 b)@b", "A:11@b", "A:47(n3 a)@a", "A:46(n3 a)@p", "A:11@a",
          "A:11@p"}},
        {"class destroys its frame again in message 11", "p", FRAME_MSG_DESTROY, "p",
         {"A:47(n3 p)@p", "A:46(n3 p)@g", "A:47(n3 b)@b", "A:46(n3 b)@p", "A:11@b", "A:47(n3 a)@a",
          "A:46(n3 a)@p", "A:11@a", "A:11@p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t g = TestCreate(0, "g");
        uint32_t p = TestCreate(g, "p");
        TestCreate(p, "a");
        TestCreate(p, "b");
        uint32_t victim = p;
        bool     once   = false;
        TestOn(c.victimOf, c.msgId, [&](const FrameMsgHdr*, void* param, void*) {
            const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
            // param is read as a notification only for the two notification messages; message 11
            // counts without a look at it.
            bool notifyOfP = c.msgId != FRAME_MSG_NOTIFY && c.msgId != FRAME_MSG_NOTIFY_SELF
                             ? true : n->notifyId == FRAME_NOTIFY_DESTROYED;
            if (notifyOfP && !once) {
                once = true;
                FrameDestroy(victim);
            }
            return 0u;
        });
        TestTakeLog();
        FrameDestroy(p);
        EXPECT_EQ(c.expected, TestTakeLog());
        EXPECT_EQ(0u, FrameIsValid(p));
        EXPECT_EQ(1u, FrameIsValid(g));
        FrameDestroy(g);
        // The handler refers to locals of this pass, so the fixture is rebuilt before the next
        // one. Ending with SetUp leaves it ready for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(FrameRecordTest, DestroyedDuringCreationReturnsTheDeadId) {
    uint32_t p = TestCreate(0, "p", TC_B);
    TestOn("f", FRAME_MSG_CREATED, [](const FrameMsgHdr* hdr, void*, void*) {
        FrameDestroy(hdr->frameId);
        return 0u;
    });
    uint32_t f = TestCreate(p, "f");
    // The returned id is not 0 although the frame is gone, so a caller has to test validity as
    // well.
    EXPECT_NE(0u, f);
    EXPECT_EQ(0u, FrameIsValid(f));
    // The parent destroys a child in the creation notification: no message 10.
    TestOn("p", FRAME_MSG_NOTIFY, [](const FrameMsgHdr*, void* param, void*) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // The nested FrameDestroy notifies p again, with n3; this test keeps the handler from
        // acting on that.
        if (n->notifyId == FRAME_NOTIFY_CREATED)
            FrameDestroy(n->childId);
        return 0u;
    });
    TestTakeLog();
    uint32_t h = TestCreate(p, "h");
    EXPECT_EQ(0u, FrameIsValid(h));
    Lines expected = {"A:4@-", "A:9@h", "A:47(n2 h)@h", "B:46(n2 h)@p", "A:47(n3 h)@h", "B:46(n3 h)@p", "A:11@h"};
    EXPECT_EQ(expected, TestTakeLog());
}

TEST_F(FrameRecordTest, CloseCanBeVetoedByTheFrameOrItsParent) {
    uint32_t p = TestCreate(0, "p", TC_B);
    uint32_t f = TestCreate(p, "f");
    uint32_t frameVeto = 1, parentVeto = 0;
    TestOn("f", FRAME_MSG_CLOSE, [&](const FrameMsgHdr*, void*, void* result) {
        *(uint32_t*)result = frameVeto;
        return 0u;
    });
    TestOn("p", FRAME_MSG_NOTIFY, [&](const FrameMsgHdr*, void* param, void*) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // For a close notification, data holds the address of the veto word, and 1 written there
        // keeps the frame.
        if (n->notifyId == FRAME_NOTIFY_CLOSE)
            *(uint32_t*)n->data = parentVeto;
        return 0u;
    });
    TestTakeLog();
    FrameClose(f);
    // The frame's own veto ends the request early, before either notification is sent.
    EXPECT_EQ(Lines{"A:7@f"}, TestTakeLog());
    EXPECT_EQ(1u, FrameIsValid(f));

    frameVeto  = 0;
    parentVeto = 1;
    FrameClose(f);
    EXPECT_EQ((Lines{"A:7@f", "A:47(n1 f)@f", "B:46(n1 f)@p"}), TestTakeLog());
    EXPECT_EQ(1u, FrameIsValid(f));

    parentVeto = 0;
    FrameClose(f);
    Lines closed = {"A:7@f", "A:47(n1 f)@f", "B:46(n1 f)@p", "A:47(n3 f)@f", "B:46(n3 f)@p", "A:11@f"};
    EXPECT_EQ(closed, TestTakeLog());
    EXPECT_EQ(0u, FrameIsValid(f));

    // A frame that closes itself in message 7 is simply gone.
    uint32_t s = TestCreate(p, "s");
    TestOn("s", FRAME_MSG_CLOSE, [](const FrameMsgHdr* hdr, void*, void*) {
        FrameDestroy(hdr->frameId);
        return 0u;
    });
    // The record is fetched while the id is still valid. The call must cope with the frame
    // vanishing during message 7 and still report it as closed.
    Frame* rec = FrameLookup(s);
    EXPECT_TRUE(FrameCloseByRecord(rec));
    EXPECT_EQ(0u, FrameIsValid(s));
}

TEST_F(FrameRecordTest, DestroyChildrenKeepsTheFrame) {
    uint32_t p = TestCreate(0, "p");
    uint32_t a = TestCreate(p, "a");
    uint32_t b = TestCreate(p, "b");
    FrameDestroyChildren(p);
    EXPECT_EQ(1u, FrameIsValid(p));
    EXPECT_EQ(0u, FrameIsValid(a));
    EXPECT_EQ(0u, FrameIsValid(b));
    EXPECT_EQ(0u, FrameGetRelative(p, FRAME_REL_FIRST_CHILD, 0));
    FrameDestroy(p);
    FrameDestroyChildren(p);  // dead id: ignored
}

TEST_F(FrameRecordTest, AncestorsAndUserValue) {
    uint32_t p = TestCreate(0, "p");
    uint32_t c = TestCreate(p, "c", TC_A, FRAME_STYLE_CLIP_CHILDREN, 7);
    EXPECT_EQ(1u, FrameIsAncestor(p, c));
    // A frame counts as its own ancestor, while 0 has none.
    EXPECT_EQ(1u, FrameIsAncestor(c, c));
    EXPECT_EQ(0u, FrameIsAncestor(c, p));
    EXPECT_EQ(0u, FrameIsAncestor(p, 0));
    EXPECT_EQ(7u, FrameGetChildCode(c));
    // The answer holds the requested bits that are set, so POPUP drops out of it.
    EXPECT_EQ(FRAME_STYLE_CLIP_CHILDREN, FrameTestStyles(c, FRAME_STYLE_CLIP_CHILDREN | FRAME_STYLE_POPUP));
    EXPECT_EQ(0u, FrameGetUserValue(c));
    FrameSetUserValue(c, (uintptr_t)&p);
    EXPECT_EQ((uintptr_t)&p, FrameGetUserValue(c));
}

// Misuse ends the process with the assertion's text.
TEST(FrameAssertChild, DISABLED_DestroyZero) { FrameDestroy(0); }
TEST(FrameAssertChild, DISABLED_DeadId) {
    FrameRootCreate();
    uint32_t a = TestCreate(0, "a");
    FrameDestroy(a);
    FrameGetParent(a);
}
TEST(FrameAssertChild, DISABLED_PopupAndOverlay) {
    FrameRootCreate();
    TestCreate(0, "a", TC_A, FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY);
}
// FRAME_MSG_TIME lies below FRAME_MSG_EX, where the public broadcast refuses ids.
TEST(FrameAssertChild, DISABLED_BroadcastSystemId) {
    FrameRootCreate();
    FrameBroadcastMsg(FRAME_MSG_TIME, nullptr, nullptr);
}
TEST(FrameAssertChild, DISABLED_InfiniteTimer) {
    FrameRootCreate();
    uint32_t a = TestCreate(0, "a");
    FrameSetTimer(a, 1, INFINITY);
}

// A failed assertion ends the process, so each misuse runs in its own child, which must exit with
// 1 and print the text.
TEST(FrameRecord, MisuseFailsItsAssertion) {
    struct {
        const char* test;
        const char* text;
    } cases[] = {
        {"DISABLED_DestroyZero", "Assertion: frameId"},
        {"DISABLED_DeadId", "Assertion: Validate(id)"},
        {"DISABLED_PopupAndOverlay", "Assertion: A frame cannot be both a popup and an overlay."},
        {"DISABLED_BroadcastSystemId", "Assertion: msgId >= FRAME_MSG_EX"},
        {"DISABLED_InfiniteTimer", "Assertion: seconds < (float)"},  // by name: the infinity macro expands differently by library
    };
    for (const auto& c : cases) {
        TestChildResult r = TestRunChild((std::string("FrameAssertChild.") + c.test).c_str());
        EXPECT_EQ(1u, r.exitCode) << c.test;
        EXPECT_NE(std::string::npos, r.output.find(c.text)) << c.test << ": " << r.output;
    }
}
