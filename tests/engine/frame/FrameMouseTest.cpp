// Mouse routing: hit tests, the mouse focus, captured buttons, drag and drop
// and ephemeral frames, as message logs.
#include "FrameInputSupport.h"

#include "base/os/win32/OsInput.h"

#include <cmath>

namespace {

// Only the listed messages are compared. In the logs 34 is a press, 35 a focus change, 42 a move
// and 44 a release.
constexpr std::initializer_list<uint32_t> MOUSE_MSGS = {FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_FOCUS,
                                                         FRAME_MSG_MOUSE_MOVE, FRAME_MSG_MOUSE_UP};
// In the logs 36 is the end of the drag and 37 its progress, both sent to the source. 38 is the
// drop, 39 becoming or ceasing to be the target, and 40 the question to the target.
constexpr std::initializer_list<uint32_t> DRAG_MSGS = {FRAME_MSG_DRAG_END, FRAME_MSG_DRAG_MOVE, FRAME_MSG_DROP,
                                                        FRAME_MSG_DRAG_TARGET, FRAME_MSG_DRAG_OVER};

class FrameMouseTest : public FrameTest {
protected:
    // A drag that a test leaves running is cancelled before the base class tears down, so it
    // cannot reach into the next test.
    void TearDown() override {
        FrameDragCancel();
        FrameTest::TearDown();
    }
};

// Positions are relative to the receiving frame: (110, 120) becomes (10, 20), and (300, 300)
// becomes (200, 200), which is outside the 50 x 50 frame and so has over0. held is the button mask
// after the event. b5 is how BUTTONS is logged for a move, which has no button of its own.
TEST_F(FrameMouseTest, ReleaseOutsideReachesThePressedFrameWithOverZero) {
    uint32_t b = TestCreate(0, "b");
    InputPlace(b, 100, 100, 50, 50);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 110, 120, 0);
    InputMouse(EVENT_MOUSE_DOWN, 0, 110, 120, 1);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 300, 300, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 300, 300, 0);
    EXPECT_EQ((Lines{"A:35=1@b", "A:42(b5 10 20 over1 held0)@b", "A:34(b0 10 20 over1 held1)@b",
                     "A:42(b5 200 200 over0 held1)@b", "A:44(b0 200 200 over0 held0)@b"}),
              TestTakeLog(MOUSE_MSGS));
    EXPECT_EQ(b, FrameGetMouseFocus()) << "the focus moves only with the next move";
    // No button holds the mouse any more, so this move takes the focus from b and b gets no move
    // message.
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 300, 310, 0);
    EXPECT_EQ(Lines{"A:35=0@b"}, TestTakeLog(MOUSE_MSGS));
    // Leaving clears the focus altogether.
    InputMouse(EVENT_MOUSE_LEAVE, BUTTONS, 0, 0, 0);
    EXPECT_EQ(0u, FrameGetMouseFocus());
}

TEST_F(FrameMouseTest, SecondButtonGoesToTheFirstPressesFrameAndMovesReachItOnce) {
    uint32_t a = TestCreate(0, "a");
    uint32_t b = TestCreate(0, "b");
    InputPlace(a, 0, 0, 100, 100);
    InputPlace(b, 200, 0, 100, 100);
    // The second argument sets flags and the third clears them. The flag is set so that a can take
    // button 2.
    FrameSetMouseFlags(a, FRAME_MOUSE_RIGHT, 0);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 10, 10, 0);
    InputMouse(EVENT_MOUSE_DOWN, 0, 10, 10, 1);
    // Drops the log of the setup, so that the expected lines begin with the first move outside the
    // frame.
    TestTakeLog();
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 210, 10, 1);
    // The mask holds one bit per button: 1 for button 0 plus 4 for button 2 gives held5. The
    // pointer is over b, yet a receives this press, because its button 0 is still down.
    InputMouse(EVENT_MOUSE_DOWN, 2, 210, 10, 5);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 220, 10, 5);
    InputMouse(EVENT_MOUSE_UP, 0, 220, 10, 4);
    // The last release is at (20, 10), back inside a, hence over1, and the mask is 0.
    InputMouse(EVENT_MOUSE_UP, 2, 20, 10, 0);
    EXPECT_EQ((Lines{"A:42(b5 210 10 over0 held1)@a", "A:34(b2 210 10 over1 held5)@a",
                     "A:42(b5 220 10 over0 held5)@a", "A:44(b0 220 10 over0 held4)@a",
                     "A:44(b2 20 10 over1 held0)@a"}),
              TestTakeLog(MOUSE_MSGS));
    (void)b;
}

TEST_F(FrameMouseTest, HitTestPassesFramesWithoutTheFlagButStopsAtModalAndDisabledFrames) {
    uint32_t a = TestCreate(0, "a");
    uint32_t c = TestCreate(0, "c");
    InputPlace(a, 0, 0, 100, 100);
    // c covers the same area and was created later, so it is tested before a.
    InputPlace(c, 0, 0, 100, 100);
    FrameSetMouseFlags(c, 0, FRAME_MOUSE_HOVER);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 10, 10, 0);
    EXPECT_EQ(a, FrameGetMouseFocus()) << "c takes no moves";
    InputMouse(EVENT_MOUSE_DOWN, 0, 10, 10, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 10, 10, 0);
    EXPECT_EQ((Lines{"A:34(b0 10 10 over1 held1)@c", "A:44(b0 10 10 over1 held0)@c"}),
              TestTakeLog({FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_UP}))
        << "but it takes presses";

    // Hovering is restored first, so that being disabled is the one thing that keeps c from the
    // focus. The result is 0 and not a.
    FrameSetMouseFlags(c, FRAME_MOUSE_HOVER, 0);
    FrameEnable(c, 0);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 20, 10, 0);
    EXPECT_EQ(0u, FrameGetMouseFocus()) << "a disabled frame hides what lies beneath it";

    FrameEnable(c, 1);
    // With c hidden, only a lies at the next position, and it would get the focus if the modal
    // frame did not end the search.
    FrameShow(c, 0);
    uint32_t m = TestCreate(0, "m", TC_A, FRAME_STYLE_MODAL);
    InputPlace(m, 500, 500, 100, 100);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 30, 10, 0);
    EXPECT_EQ(0u, FrameGetMouseFocus()) << "nothing beneath a modal frame is hit";
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 510, 510, 0);
    EXPECT_EQ(m, FrameGetMouseFocus());
}

TEST_F(FrameMouseTest, MouseFocusChangesAreBroadcastAndRetestedAtRender) {
    uint32_t w = TestCreate(0, "w");
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    // w hears of focus changes in other frames because it registers for the message. It is placed
    // far from the pointer, so it never becomes the focus itself.
    FrameRegisterMsg(w, FRAME_MSG_MOUSE_FOCUS_CHANGED);
    TestOn("w", FRAME_MSG_MOUSE_FOCUS_CHANGED, [&](const FrameMsgHdr*, void* param, void*) {
        const FrameMouseFocusMsg* m = (const FrameMouseFocusMsg*)param;
        seen.push_back({m->newFocusId, m->oldFocusId});
        return 0u;
    });
    InputPlace(w, 500, 500, 10, 10);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 10, 10, 0);
    uint32_t root = FrameGetParent(w);
    EXPECT_EQ(root, FrameGetMouseFocus());

    // A frame appearing under a still mouse takes the focus at the next render.
    uint32_t a = TestCreate(0, "a");
    InputPlace(a, 0, 0, 100, 100);
    // The mouse has not moved since a was placed. This call repeats the hit test at the last known
    // position.
    FrameMouseHitTestIfDue();
    EXPECT_EQ(a, FrameGetMouseFocus());
    // Destroying the focused frame reports 0 as the new focus at once. The root would be found
    // only by a later hit test.
    FrameDestroy(a);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{root, 0}, {a, root}, {0, a}}), seen);
}

TEST_F(FrameMouseTest, ClickOutsideAnEphemeralFrameAndItsParentClosesIt) {
    uint32_t p = TestCreate(0, "p");
    InputPlace(p, 0, 0, 100, 100);
    // The popup covers the lower-left 20 x 20 of its 100 x 100 parent, so (50, 50) hits the parent
    // alone.
    auto open = [&] {
        uint32_t e = TestCreate(p, "e", TC_A, FRAME_STYLE_EPHEMERAL);
        InputPlace(e, 0, 0, 20, 20);
        return e;
    };
    struct Case {
        const char* what;
        float       x, y;
        bool        closes;
    } cases[] = {
        {"inside it", 10, 10, false},
        {"on its parent", 50, 50, false},
        {"anywhere else", 500, 500, true},
    };
    for (const Case& c : cases) {
        uint32_t e = open();
        InputMouse(EVENT_MOUSE_DOWN, 0, c.x, c.y, 1);
        InputMouse(EVENT_MOUSE_UP, 0, c.x, c.y, 0);
        EXPECT_EQ(c.closes ? 0u : 1u, FrameIsValid(e)) << c.what;
        // In the last case the click has already closed the frame, so this id is no longer valid.
        // In the other two it removes the popup before the next one opens.
        FrameDestroy(e);
    }
    uint32_t e = open();
    uint32_t f = TestCreate(0, "f");
    FrameSetKeyFocus(f);
    TestTakeLog();
    // f has the key focus, so an Escape that got through would show up in its log. The popup takes
    // both the press and the release, and only the second Escape, with no popup open, arrives as
    // key 9.
    InputKey(EVENT_KEY_DOWN, KEY_ESCAPE);
    InputKey(EVENT_KEY_UP, KEY_ESCAPE);
    EXPECT_EQ(0u, FrameIsValid(e)) << "Escape closes it";
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP})) << "and is no key";
    InputKey(EVENT_KEY_DOWN, KEY_ESCAPE);
    InputKey(EVENT_KEY_UP, KEY_ESCAPE);
    EXPECT_EQ((Lines{"A:30(9 0 0)@f", "A:32(9 0 0)@f"}), TestTakeLog({FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP}));

    // Opening a second one closes the first unless it lies inside it.
    uint32_t e1 = open();
    uint32_t e2 = TestCreate(e1, "e2", TC_A, FRAME_STYLE_EPHEMERAL);
    EXPECT_EQ(1u, FrameIsValid(e1));
    FrameDestroy(e2);
    // This one is a child of p and a sibling of e1, not inside it, so e1 closes. e2 above was a
    // child of e1 and left it open.
    uint32_t e3 = open();
    EXPECT_EQ(0u, FrameIsValid(e1));
    FrameDestroy(e3);
}

// The target is asked with accept at 0, as the log shows, and its handler's answer of 1 goes on to
// the source. On release it is asked once more before the drop, and then the source hears the end
// and the target loses its mark.
TEST_F(FrameMouseTest, DragAsksTheTargetBeforeEachStepAndDropsOnRelease) {
    uint32_t s = TestCreate(0, "s");
    uint32_t t = TestCreate(0, "t");
    InputPlace(s, 0, 0, 100, 100);
    InputPlace(t, 200, 0, 100, 100);
    FrameSetMouseFlags(t, FRAME_MOUSE_DRAG_TARGET, 0);
    TestOn("t", FRAME_MSG_DRAG_OVER, [](const FrameMsgHdr*, void* param, void*) {
        *((const FrameDragTargetMsg*)param)->accept = 1;
        return 0u;
    });
    std::string data;
    TestOn("s", FRAME_MSG_DRAG_END, [&](const FrameMsgHdr*, void* param, void*) {
        // The bytes are copied into a string here. This works as text because sizeof(block) is 4
        // and includes the final zero.
        data = (const char*)((const FrameDragSourceMsg*)param)->data;
        return 0u;
    });
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 10, 10, 0);
    InputMouse(EVENT_MOUSE_DOWN, 0, 10, 10, 1);
    char block[] = "abc";
    FrameDragStart(s, 0, 0, 7, block, sizeof(block));
    block[0] = 'x';  // the drag keeps its own copy
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 210, 10, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 210, 10, 0);
    EXPECT_EQ((Lines{"A:37(accept0)@s", "A:39=1@t", "A:40(accept0)@t", "A:37(accept1)@s", "A:40(accept0)@t",
                     "A:38(accept1)@t", "A:36(accept1)@s", "A:39=0@t"}),
              TestTakeLog(DRAG_MSGS));
    EXPECT_EQ("abc", data);
    EXPECT_FALSE(FrameLookup(t)->state.Test(FRAME_STATE_DRAG_TARGET));
}

TEST_F(FrameMouseTest, DragEndsWithAcceptZeroOnEscapeOrWhenItsSourceGoes) {
    uint32_t s = TestCreate(0, "s");
    uint32_t t = TestCreate(0, "t");
    InputPlace(s, 0, 0, 100, 100);
    InputPlace(t, 200, 0, 100, 100);
    FrameSetMouseFlags(t, FRAME_MOUSE_DRAG_TARGET, 0);
    uint32_t f = TestCreate(0, "f");
    FrameSetKeyFocus(f);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 210, 10, 0);
    // The third argument chooses when to drop: 0 on release, as in the test above, 1 on the next
    // press. No button is down here.
    FrameDragStart(s, 0, 1, 7, "abc", 0);
    TestTakeLog();
    InputKey(EVENT_KEY_DOWN, KEY_ESCAPE);
    // f has the key focus, and the key message is in the filter to show that the Escape which ends
    // the drag does not reach it.
    EXPECT_EQ((Lines{"A:36(accept0)@s", "A:39=0@t"}), TestTakeLog({FRAME_MSG_DRAG_END, FRAME_MSG_DRAG_TARGET,
                                                                    FRAME_MSG_KEY_DOWN}));
    InputKey(EVENT_KEY_UP, KEY_ESCAPE);

    FrameDragStart(s, 0, 1, 7, "abc", 0);
    // The pointer was already over t when the drag started, so t becomes the target without a
    // move.
    EXPECT_TRUE(FrameLookup(t)->state.Test(FRAME_STATE_DRAG_TARGET));
    TestTakeLog();
    // Destroying the source ends the drag, and t must still be told, or it would stay marked as
    // the target.
    FrameDestroy(s);
    EXPECT_FALSE(FrameLookup(t)->state.Test(FRAME_STATE_DRAG_TARGET));
    EXPECT_EQ(Lines{"A:39=0@t"}, TestTakeLog({FRAME_MSG_DRAG_TARGET}));

    // Drop on press: the next press of the button drops.
    uint32_t s2 = TestCreate(0, "s2");
    FrameDragStart(s2, 0, 1, 7, "abc", 0);
    // Any non-zero answer accepts, and the value itself is passed on: the 2 appears in both the
    // drop and the end.
    TestOn("t", FRAME_MSG_DRAG_OVER, [](const FrameMsgHdr*, void* param, void*) {
        *((const FrameDragTargetMsg*)param)->accept = 2;
        return 0u;
    });
    TestTakeLog();
    InputMouse(EVENT_MOUSE_DOWN, 0, 210, 10, 1);
    EXPECT_EQ((Lines{"A:40(accept0)@t", "A:38(accept2)@t", "A:36(accept2)@s2", "A:39=0@t"}), TestTakeLog(DRAG_MSGS));
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_MOUSE_DOWN})) << "the drop takes the press";
}

TEST_F(FrameMouseTest, ExtraButtonsAreKeysAndRelativeMotionIsScaledByTheRoot) {
    uint32_t f = TestCreate(0, "f");
    InputPlace(f, 0, 0, 100, 100);
    FrameSetKeyFocus(f);
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 10, 10, 0);
    TestTakeLog();
    // Buttons 3 and 4 reach the frame with the key focus as keys 110 and 111. The extra argument
    // of 2 turns up as the third number of the key message.
    InputMouse(EVENT_MOUSE_DOWN, 3, 10, 10, 8);
    InputMouse(EVENT_MOUSE_UP, 3, 10, 10, 0);
    InputMouse(EVENT_MOUSE_DOWN, 4, 10, 10, 16, 2);
    InputMouse(EVENT_MOUSE_UP, 4, 10, 10, 0, 2);
    EXPECT_EQ((Lines{"A:30(110 0 0)@f", "A:32(110 0 0)@f", "A:30(111 0 2)@f", "A:32(111 0 2)@f"}), TestTakeLog());

    // Relative motion is delivered only while a button is held, so one is pressed first.
    InputMouse(EVENT_MOUSE_DOWN, 0, 10, 10, 1);
    TestTakeLog();
    // The motion is a fraction of the root's size, here 1024 x 768: 0.5 * 1024 = 512 and -0.25 *
    // 768 = -192.
    EventMousePayload motion = {BUTTONS, 0, 0.5f, -0.25f, 1, 0};
    InputSend(EVENT_MOUSE_MOVE_RELATIVE, &motion, sizeof(motion));
    motion.buttons = 0;
    InputSend(EVENT_MOUSE_MOVE_RELATIVE, &motion, sizeof(motion));
    EXPECT_EQ(Lines{"A:43(b5 512 -192 over0 held1)@f"}, TestTakeLog()) << "none without a held button";
    InputMouse(EVENT_MOUSE_UP, 0, 10, 10, 0);
}

TEST_F(FrameMouseTest, WheelAndBadRecordsAreCheckedBeforeUse) {
    uint32_t f = TestCreate(0, "f");
    InputPlace(f, 0, 0, 100, 100);
    InputMouse(EVENT_MOUSE_WHEEL, 120, 10, 10, 0);
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_MOUSE_WHEEL})) << "without the wheel flag";
    FrameSetMouseFlags(f, FRAME_MOUSE_WHEEL, 0);
    InputMouse(EVENT_MOUSE_WHEEL, 120, 10, 10, 0);
    // The wheel amount, 120, is logged where other mouse messages have their button.
    EXPECT_EQ(Lines{"A:45(b120 10 10 over1 held0)@f"}, TestTakeLog({FRAME_MSG_MOUSE_WHEEL}));

    // A button past the last one, a second press of a held button or a
    // payload of the wrong size is dropped.
    InputMouse(EVENT_MOUSE_DOWN, 40, 10, 10, 1);
    InputMouse(EVENT_MOUSE_UP, 40, 10, 10, 0);
    InputMouse(EVENT_MOUSE_DOWN, 0, 10, 10, 1);
    // Button 0 is already down, so this press is dropped and the log shows a single press and
    // release.
    InputMouse(EVENT_MOUSE_DOWN, 0, 10, 10, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 10, 10, 0);
    EXPECT_EQ((Lines{"A:34(b0 10 10 over1 held1)@f", "A:44(b0 10 10 over1 held0)@f"}),
              TestTakeLog({FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_UP}));
    // Twelve bytes are too few for a mouse record, and the eight sent below are too few for a key.
    // Both must be rejected by size before a field is read.
    uint32_t shortPayload[3] = {0, 0, 0};
    InputSend(EVENT_MOUSE_DOWN, shortPayload, sizeof(shortPayload));
    InputSend(EVENT_KEY_DOWN, shortPayload, 8);
    EXPECT_EQ(Lines{}, TestTakeLog());
    // A position that is not known hits nothing.
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 10, 10, 0);
    EXPECT_EQ(f, FrameGetMouseFocus());
    InputMouse(EVENT_MOUSE_MOVE, BUTTONS, INFINITY, 10, 0);
    EXPECT_EQ(0u, FrameGetMouseFocus());
}

}  // namespace
