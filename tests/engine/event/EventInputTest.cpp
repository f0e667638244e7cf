// Input events: modifiers, deactivation, Print Screen, mouse positions and lost
// capture.
#include "engine/event/EventPrivate.h"

#include "base/os/win32/OsInput.h"
#include "engine/gr/dx9/DxWindow.h"
#include "TestChild.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A copy of one event, with its payload split into 32-bit words so that a test can compare
// integers directly. The copy stays valid after the reader it came from is gone.
struct Ev {
    uint32_t              id;
    std::vector<uint32_t> words;
    // Reads a word's bits as a float. Copying the bytes avoids reading a uint32_t through a float
    // pointer, which the language does not allow.
    float F(size_t i) const {
        float f;
        memcpy(&f, &words[i], 4);
        return f;
    }
};

// Window input through the render window's procedure into a local queue.
class EventInputTest : public testing::Test {
protected:
    // Whatever creating the window has queued is drained before the input state is reset, so a
    // test begins with an empty queue and nothing held.
    void SetUp() override {
        m_window = (HWND)DxWindowCreate(L"Input", 200, 100, 0);
        ASSERT_NE(nullptr, m_window);
        Collect();
        EventInputReset();
    }
    // Deactivation releases held keys and the capture message releases held buttons while the
    // window still exists. The queue is then drained and the state reset, because that state is
    // shared by the whole process and would reach the next test.
    void TearDown() override {
        Post(WM_ACTIVATE, WA_INACTIVE, 0);
        Post(WM_CAPTURECHANGED, 0, 0);
        DxWindowDestroy(m_window);
        Collect();
        EventInputReset();
    }
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        OsInputPostMsg(m_window, message, wParam, lParam);
    }
    // Builds the lParam of a key message: repeat count 1 in the low word and the scan code from
    // bit 16 up, so scan 0x1E gives 0x001E0001. The virtual key is 0 unless a test passes one, so
    // the expected key numbers have to come from the scan code.
    void Key(uint32_t message, uint32_t scan, uintptr_t vKey = 0) {
        Post(message, vKey, (intptr_t)(1 | (scan << 16)));
    }
    // Pumps the pending window messages into the queue, then takes and copies everything in it, so
    // a second call returns only what was posted since the first. Bytes beyond the last whole word
    // of a payload are left out.
    std::vector<Ev> Collect() {
        EventPumpOsInput(&m_queue);
        std::vector<Ev> out;
        EventQueueReader reader;
        EventQueueTake(&m_queue, &reader);
        uint32_t id, bytes;
        while (const void* data = EventQueueRead(&reader, &id, &bytes, nullptr)) {
            Ev e{id, std::vector<uint32_t>(bytes / 4)};
            memcpy(e.words.data(), data, bytes / 4 * 4);
            out.push_back(e);
        }
        return out;
    }

    HWND       m_window = nullptr;
    EventQueue m_queue;
};

// Seven steps of input give five events for six messages, as the second release of A is dropped.
// The modifier word shows the state after the change: pressing Shift already carries the Shift
// bit, and releasing it carries 0.
TEST_F(EventInputTest, KeysCarryTheModifiersAfterTheChange) {
    Key(WM_KEYDOWN, 0x2A);   // left Shift
    Key(WM_KEYDOWN, 0x1E);   // A
    Post(WM_CHAR, 'A', 1);
    Key(WM_KEYUP, 0x1E);
    Key(WM_KEYUP, 0x1E);     // not down any more: dropped
    Key(WM_KEYUP, 0x2A);
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(5u, ev.size());
    EXPECT_EQ(EVENT_KEY_DOWN, ev[0].id);
    EXPECT_EQ((std::vector<uint32_t>{KEY_SHIFT, 0, EVENT_MODIFIER_SHIFT}), ev[0].words);
    EXPECT_EQ((std::vector<uint32_t>{65, 0, EVENT_MODIFIER_SHIFT}), ev[1].words);
    EXPECT_EQ(EVENT_CHAR, ev[2].id);
    EXPECT_EQ((std::vector<uint32_t>{'A', 0, EVENT_MODIFIER_SHIFT}), ev[2].words);
    EXPECT_EQ(EVENT_KEY_UP, ev[3].id);
    EXPECT_EQ((std::vector<uint32_t>{65, 0, EVENT_MODIFIER_SHIFT}), ev[3].words);
    EXPECT_EQ((std::vector<uint32_t>{KEY_SHIFT, 0, 0}), ev[4].words);
}

// A is pressed before Shift, yet Shift is released first, so releases follow the key order and not
// the order of pressing. Both releases carry modifiers 0, and the Ctrl press afterwards shows that
// no Shift bit is left behind.
TEST_F(EventInputTest, DeactivationReleasesHeldKeysInKeyOrder) {
    Key(WM_KEYDOWN, 0x1E);   // A
    Key(WM_KEYDOWN, 0x2A);   // Shift
    Post(WM_ACTIVATE, WA_ACTIVE, 0);
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(2u, ev.size()) << "activation gives nothing";
    Post(WM_ACTIVATE, WA_INACTIVE, 0);
    Key(WM_KEYDOWN, 0x1D);   // Ctrl afterwards: only its own modifier
    ev = Collect();
    ASSERT_EQ(3u, ev.size());
    EXPECT_EQ(EVENT_KEY_UP, ev[0].id);
    EXPECT_EQ((std::vector<uint32_t>{KEY_SHIFT, 0, 0}), ev[0].words);
    EXPECT_EQ((std::vector<uint32_t>{65, 0, 0}), ev[1].words);
    EXPECT_EQ(EVENT_KEY_DOWN, ev[2].id);
    EXPECT_EQ((std::vector<uint32_t>{KEY_CTRL, 0, EVENT_MODIFIER_CTRL}), ev[2].words);
}

// Windows normally delivers only the key-up message for Print Screen. The missing press is
// supplied ahead of the release, so code that waits for a key-down still sees one.
TEST_F(EventInputTest, LonePrintScreenReleaseGivesDownThenUp) {
    Key(WM_KEYUP, 0x37, VK_SNAPSHOT);
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(EVENT_KEY_DOWN, ev[0].id);
    EXPECT_EQ((std::vector<uint32_t>{KEY_PRINT_SCREEN, 0, 0}), ev[0].words);
    EXPECT_EQ(EVENT_KEY_UP, ev[1].id);
    EXPECT_EQ((std::vector<uint32_t>{KEY_PRINT_SCREEN, 0, 0}), ev[1].words);
}

// Positions are fractions of the client size that the WM_SIZE message sets, so that message has to
// come first. Seven messages give five events, because the repeated press and the move to the same
// place are dropped.
TEST_F(EventInputTest, MousePositionsAreNormalisedWithYUpwards) {
    Post(WM_SIZE, 0, MAKELPARAM(200, 100));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 24));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 24));   // already held: dropped
    Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 24));     // same place: dropped
    Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 99));
    Post(WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(100, 99));
    Post(WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(5u, ev.size());
    EXPECT_EQ(EVENT_SIZE, ev[0].id);
    EXPECT_EQ((std::vector<uint32_t>{200, 100}), ev[0].words);

    EXPECT_EQ(EVENT_MOUSE_DOWN, ev[1].id);
    EXPECT_EQ(0u, ev[1].words[0]);
    EXPECT_EQ(0u, ev[1].words[1]);
    // With a client area of 200 by 100, x is 50 / 200 = 0.25. The y axis is flipped by counting
    // rows from the bottom, so row 24 gives (100 - 1 - 24) / 100 = 0.75.
    EXPECT_FLOAT_EQ(0.25f, ev[1].F(2));
    EXPECT_FLOAT_EQ(0.75f, ev[1].F(3));
    // The last word checked is a mask of held buttons, with bit n for button n: left is button 0
    // and adds 1, right is button 2 and adds 4. With both held it is 5.
    EXPECT_EQ(1u, ev[1].words[4]);

    EXPECT_EQ(EVENT_MOUSE_MOVE, ev[2].id);
    // A move belongs to no button, so it carries BUTTONS, which is one past the last valid button
    // number.
    EXPECT_EQ(BUTTONS, ev[2].words[0]);
    EXPECT_FLOAT_EQ(0.5f, ev[2].F(2));
    EXPECT_FLOAT_EQ(0.0f, ev[2].F(3)) << "the bottom row is 0";

    EXPECT_EQ(EVENT_MOUSE_DOWN, ev[3].id);
    EXPECT_EQ(2u, ev[3].words[0]);
    EXPECT_EQ(1u, ev[3].words[1]) << "double-click";
    EXPECT_EQ(5u, ev[3].words[4]);

    EXPECT_EQ(EVENT_MOUSE_UP, ev[4].id);
    EXPECT_FLOAT_EQ(0.0f, ev[4].F(2));
    // Row 0 gives (100 - 1 - 0) / 100 = 0.99, so the top row stays just below 1 while the bottom
    // row is exactly 0.
    EXPECT_FLOAT_EQ(0.99f, ev[4].F(3));
    EXPECT_EQ(4u, ev[4].words[4]) << "held buttons after the change";
}

// A height of 0 cannot be divided by, so y has to come out as a plain 0 and not as an infinity or
// NaN.
TEST_F(EventInputTest, ZeroClientHeightGivesYZero) {
    Post(WM_SIZE, 0, MAKELPARAM(200, 0));
    // The wheel distance travels in the high word of wParam, and 120 is one notch in Windows. The
    // event carries it on unchanged.
    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(0, 0));
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(EVENT_MOUSE_WHEEL, ev[1].id);
    EXPECT_EQ(120u, ev[1].words[0]);
    EXPECT_FLOAT_EQ(0.0f, ev[1].F(3));
}

// The right button goes down first, but button 0 is released first, so releases go by button
// number. Both carry an empty held mask, which means the mask is cleared before the first release
// is queued. The later left button-up finds nothing held and gives no event.
TEST_F(EventInputTest, LostCaptureReleasesEveryHeldButton) {
    Post(WM_SIZE, 0, MAKELPARAM(200, 100));
    Post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Collect();
    Post(WM_CAPTURECHANGED, 0, 0);
    Post(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));   // nothing held any more
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(EVENT_MOUSE_UP, ev[0].id);
    EXPECT_EQ(0u, ev[0].words[0]);
    EXPECT_EQ(0u, ev[0].words[4]);
    EXPECT_EQ(2u, ev[1].words[0]);
    EXPECT_EQ(0u, ev[1].words[4]);
}

TEST_F(EventInputTest, RelativeCaptureReportsScaledOffsetsUntilItsButtonIsReleased) {
    Post(WM_SIZE, 0, MAKELPARAM(200, 100));
    Post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    std::vector<Ev> ev = Collect();
    // No context is dispatching here, so the test feeds the collected events to the tracker
    // itself. The tracked state then knows that button 2 is down before the capture for that
    // button begins.
    for (const Ev& e : ev)
        EventInputTrack(e.id, (uint32_t)e.words.size() * 4, e.words.data());
    EventInputCaptureBegin(&m_queue, 2);
    ev = Collect();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(EVENT_MOUSE_CAPTURE, ev[0].id);
    EXPECT_EQ(0u, ev[0].words[0]);

    // The offsets are measured from the centre of the cursor's clip rectangle, so the test
    // computes that point and converts it to client coordinates for the move message. The wheel
    // message takes the centre unconverted, because its lParam holds screen coordinates.
    RECT clip;
    GetClipCursor(&clip);
    POINT centre{(clip.left + clip.right) / 2, (clip.top + clip.bottom) / 2};
    POINT client = centre;
    ScreenToClient(m_window, &client);
    Post(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(client.x + 20, client.y + 10));
    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(centre.x, centre.y));   // dropped during capture
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Post(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    ev = Collect();
    ASSERT_EQ(4u, ev.size());
    EXPECT_EQ(EVENT_MOUSE_MOVE_RELATIVE, ev[0].id);
    // The offsets are scaled by the client size: 20 / 200 = 0.1 to the right. Moving 10 rows down
    // out of 100 gives -0.1, because y grows upwards here too.
    EXPECT_FLOAT_EQ(0.1f, ev[0].F(2));
    EXPECT_FLOAT_EQ(-0.1f, ev[0].F(3));
    EXPECT_EQ(EVENT_MOUSE_DOWN, ev[1].id);
    EXPECT_TRUE(std::isinf(ev[1].F(2))) << "no position during the capture";
    // Pressing the left button did not end the capture; releasing button 2 did. The event that
    // ends the capture is queued ahead of the button's own release, so a handler sees the capture
    // gone first.
    EXPECT_EQ(EVENT_MOUSE_CAPTURE, ev[2].id);
    EXPECT_EQ(1u, ev[2].words[0]);
    EXPECT_EQ(EVENT_MOUSE_UP, ev[3].id);
    EXPECT_EQ(2u, ev[3].words[0]);
}

// Both messages are handled in one pump, and the quit comes last. Each test has its own m_queue,
// so a queue closed by EVENT_QUIT does not affect the others.
TEST_F(EventInputTest, QuitMessageEndsThePumpWithEventQuit) {
    Post(WM_SETFOCUS, 0, 0);
    PostQuitMessage(0);
    std::vector<Ev> ev = Collect();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(EVENT_FOCUS_GAINED, ev[0].id);
    EXPECT_EQ(EVENT_QUIT, ev[1].id);
}

// Needs no window or queue: payloads go straight to the tracker and the query functions are read
// after each. The tracked state is global, hence the resets at both ends.
TEST(EventInputState, FollowsTheDispatchedEvents) {
    EventInputReset();
    EventKeyPayload key{65, 0, EVENT_MODIFIER_CTRL};
    EventInputTrack(EVENT_KEY_DOWN, sizeof(key), &key);
    EXPECT_EQ(1u, EventIsKeyDown(65));
    EventMousePayload mouse{2, 0, 0.5f, 0.25f, 4, 0};
    EventInputTrack(EVENT_MOUSE_DOWN, sizeof(mouse), &mouse);
    EXPECT_EQ(1u, EventIsButtonDown(2));
    EXPECT_EQ(0u, EventIsButtonDown(0));
    // The relative payload has an empty button mask and the offsets 9.0, yet button 2 stays down
    // and the pointer stays at 0.5. A relative move must change neither.
    EventMousePayload relative{5, 0, 9.0f, 9.0f, 0, 0};
    EventInputTrack(EVENT_MOUSE_MOVE_RELATIVE, sizeof(relative), &relative);
    float x, y;
    EventGetPointer(&x, &y);
    EXPECT_FLOAT_EQ(0.5f, x) << "relative moves leave the position";
    EXPECT_EQ(1u, EventIsButtonDown(2));
    uint32_t size[2] = {640, 480};
    EventInputTrack(EVENT_SIZE, sizeof(size), size);
    uint32_t w, h;
    EventGetClientSize(&w, &h);
    EXPECT_EQ(640u, w);
    EXPECT_EQ(480u, h);
    // Short or out-of-range payloads (a damaged record file) change nothing.
    EventInputTrack(EVENT_KEY_UP, 4, &key);
    EXPECT_EQ(1u, EventIsKeyDown(65));
    EventKeyPayload wild{100000, 0, 0};
    EventInputTrack(EVENT_KEY_DOWN, sizeof(wild), &wild);
    key.modifiers = 0;
    EventInputTrack(EVENT_KEY_UP, sizeof(key), &key);
    EXPECT_EQ(0u, EventIsKeyDown(65));
    EventInputReset();
}

// BUTTONS is the first number that is not a valid button. The failed assertion ends the process,
// so the test below runs this one in a child and looks for the condition's text in its output.
TEST(EventInputStateChild, DISABLED_ButtonFive) {
    EventIsButtonDown(BUTTONS);
}

TEST(EventInputState, ButtonFiveFailsItsAssertion) {
    TestChildResult r = TestRunChild("EventInputStateChild.DISABLED_ButtonFive");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("button < BUTTONS"));
}

}  // namespace
