// Input translation: key names by scan code, repeats, the messages' types and
// values, mouse capture and the wheel.
#include "base/os/win32/OsInput.h"

#include "TestChild.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Drives the input translation with window messages and checks the records that come out. A
// message goes in through OsInputPostMsg, called directly by Translate or by this procedure for
// what the system delivers, and comes out through OsInputRead. Held buttons, the capture and
// unread records outlive a call, so the fixture empties the queue before and after a test and
// gives it a new window. The closing key-state test also runs a failing assertion in a child
// process.
LRESULT CALLBACK InputTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CLOSE must not reach DefWindowProcA whatever the queue answers, because the default
    // handling destroys the window at once and the close test needs it alive until the request is
    // read or dropped.
    if (OsInputPostMsg(window, message, wParam, lParam) || message == WM_CLOSE)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A hidden pop-up window at a known screen position whose procedure feeds the
// input queue, as the render window does.
class OsInputTest : public testing::Test {
protected:
    void SetUp() override {
        // Registered once per process: a second RegisterClassA with the same name would fail and
        // return 0, and SetUp runs for every test and once more inside the close test.
        static ATOM s_class = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = InputTestProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "SkInputTestWindow";
            return RegisterClassA(&wc);
        }();
        ASSERT_NE(0, s_class);
        // WS_POPUP without a frame makes the client origin equal the window position, (100, 50).
        // The wheel and relative capture tests count on these two numbers.
        m_window = CreateWindowExA(0, "SkInputTestWindow", "", WS_POPUP, 100, 50, 320, 240, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_window);
        // Records queued while the window was being created would otherwise be the first ones the
        // test reads.
        Drain();
    }
    void TearDown() override {
        // The close test can leave the window already destroyed.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        Drain();
        uint32_t quit = 0;
        // Dispatches what is still waiting in the thread's message queue so that it cannot reach
        // the next test's window; a quit message also ends the loop.
        while (OsInputPumpOne(&quit) && !quit) {
        }
    }
    // Reading has effects of its own: a queued close request destroys its window here.
    static void Drain() {
        OsInputMsg msg;
        while (OsInputRead(&msg)) {
        }
    }
    // Posts one message and reads what it becomes; false when it gives nothing.
    bool Translate(uint32_t message, uintptr_t wParam, intptr_t lParam, OsInputMsg* out) {
        // The return value is ignored; whether a record can be read decides the result. The call
        // bypasses the window procedure, so no default handling follows.
        OsInputPostMsg(m_window, message, wParam, lParam);
        bool got = OsInputRead(out) != 0;
        // Only the first record is handed back. Further ones, such as those caused by a capture
        // change during the call, must not leak into the next Translate.
        Drain();
        return got;
    }
    static intptr_t KeyParam(uint32_t scan, bool extended, bool repeat = false) {
        // Packs the lParam of a key message: repeat count 1 in the low word, scan code from bit
        // 16, extended flag in bit 24, previous key state in bit 30. Right Alt (0x38, extended)
        // gives 0x01380001, and a repeated W (0x11) gives 0x40110001.
        return (intptr_t)(1 | (scan << 16) | (extended ? 1u << 24 : 0) | (repeat ? 1u << 30 : 0));
    }

    HWND m_window = nullptr;
};

// Scan code 0x10 gives 81, 'Q', although the virtual key says 'A'. The extended bit separates keys
// that share a code: 0x47 is keypad 7 (102) without it and Home with it. Left and right Alt and
// Ctrl stay distinct, while the right Shift reports plain KEY_SHIFT.
TEST_F(OsInputTest, KeysAreNamedByScanCodeThroughTheUsLayout) {
    struct Case {
        const char* what;
        uint32_t    message;
        uintptr_t   vKey;
        uint32_t    scan;
        bool        extended;
        uint32_t    key;
    } cases[] = {
        {"A", WM_KEYDOWN, 'A', 0x1E, false, 65},
        {"Q whatever the message's virtual key", WM_KEYDOWN, 'A', 0x10, false, 81},
        {"left Alt", WM_SYSKEYDOWN, VK_MENU, 0x38, false, KEY_ALT},
        {"right Alt", WM_SYSKEYDOWN, VK_MENU, 0x38, true, KEY_RIGHT_ALT},
        {"left Ctrl", WM_KEYDOWN, VK_CONTROL, 0x1D, false, KEY_CTRL},
        {"right Ctrl", WM_KEYDOWN, VK_CONTROL, 0x1D, true, KEY_RIGHT_CTRL},
        {"right Shift", WM_KEYDOWN, VK_SHIFT, 0x36, false, KEY_SHIFT},
        {"keypad 7 with Num Lock", WM_KEYDOWN, VK_NUMPAD7, 0x47, false, 102},
        {"keypad 7 without Num Lock", WM_KEYDOWN, VK_HOME, 0x47, false, 102},
        {"keypad 8", WM_KEYDOWN, VK_NUMPAD8, 0x48, false, 103},
        {"Home", WM_KEYDOWN, VK_HOME, 0x47, true, KEY_HOME},
        {"Enter", WM_KEYDOWN, VK_RETURN, 0x1C, false, KEY_ENTER},
        {"keypad Enter", WM_KEYDOWN, VK_RETURN, 0x1C, true, KEY_PAD_ENTER},
        {"slash", WM_KEYDOWN, VK_OEM_2, 0x35, false, 15},
        {"keypad slash", WM_KEYDOWN, VK_DIVIDE, 0x35, true, KEY_PAD_DIVIDE},
        {"keypad decimal without Num Lock", WM_KEYDOWN, VK_DELETE, 0x53, false, KEY_PAD_DECIMAL},
        {"Delete", WM_KEYDOWN, VK_DELETE, 0x53, true, KEY_DELETE},
        {"Num Lock", WM_KEYDOWN, VK_NUMLOCK, 0x45, true, KEY_NUM_LOCK},
        {"F12", WM_KEYDOWN, VK_F12, 0x58, false, 43},
        {"Scroll Lock has no row", WM_KEYDOWN, VK_SCROLL, 0x46, false, KEY_UNKNOWN},
        {"Print Screen by its virtual key", WM_KEYUP, VK_SNAPSHOT, 0x37, true, KEY_PRINT_SCREEN},
        {"F4 without Alt", WM_KEYDOWN, VK_F4, 0x3E, false, KEY_F4},
        {"Alt+Enter release", WM_SYSKEYUP, VK_RETURN, 0x1C, false, KEY_ENTER},
        {"input-method key release", WM_KEYUP, 229, 0x1E, false, 65},
    };
    for (const Case& c : cases) {
        OsInputMsg msg;
        // An ASSERT, since msg is uninitialised and its fields mean nothing when no record was
        // read.
        ASSERT_TRUE(Translate(c.message, c.vKey, KeyParam(c.scan, c.extended), &msg)) << c.what;
        bool down = c.message == WM_KEYDOWN || c.message == WM_SYSKEYDOWN;
        EXPECT_EQ(down ? OS_INPUT_KEY_DOWN : OS_INPUT_KEY_UP, msg.type) << c.what;
        EXPECT_EQ(c.key, msg.value3) << c.what;
        EXPECT_EQ(0u, msg.value4) << c.what;
    }
}

// Only the presses are dropped. The table above shows F4 without Alt, the release of Alt+Enter and
// the release of an input-method key each giving a record.
TEST_F(OsInputTest, SystemKeysAndInputMethodKeysGiveNothing) {
    OsInputMsg msg;
    EXPECT_FALSE(Translate(WM_SYSKEYDOWN, VK_F4, KeyParam(0x3E, false), &msg)) << "Alt+F4";
    EXPECT_FALSE(Translate(WM_SYSKEYDOWN, VK_RETURN, KeyParam(0x1C, false), &msg)) << "Alt+Enter";
    EXPECT_FALSE(Translate(WM_KEYDOWN, 229, KeyParam(0x1E, false), &msg)) << "input-method processing key";
}

TEST_F(OsInputTest, RepeatFlagComesFromBit30) {
    OsInputMsg msg;
    ASSERT_TRUE(Translate(WM_KEYDOWN, 'W', KeyParam(0x11, false, true), &msg));
    EXPECT_EQ(87u, msg.value3);
    EXPECT_EQ(1u, msg.value4);
    // Characters carry the same flag: bit 30 of lParam ends up in value4 for WM_CHAR as it does
    // for WM_KEYDOWN.
    ASSERT_TRUE(Translate(WM_CHAR, 'w', KeyParam(0x11, false, true), &msg));
    EXPECT_EQ(OS_INPUT_CHAR, msg.type);
    EXPECT_EQ((uint32_t)'w', msg.value3);
    EXPECT_EQ(1u, msg.value4);
}

// Coordinates are signed 16-bit halves of lParam: MAKELPARAM(-20, 30) is 0x001EFFEC, and 0xFFEC
// must come back as -20, not 65516. For WM_ACTIVATE only the low word of wParam counts, so the
// minimised flag in the high word changes neither result.
TEST_F(OsInputTest, MessagesBecomeTheirTypesAndValues) {
    struct Case {
        const char* what;
        uint32_t    message;
        uintptr_t   wParam;
        intptr_t    lParam;
        uint32_t    type;
        int32_t     value1, value2;
        uint32_t    value3;
    } cases[] = {
        {"character", WM_CHAR, 0x00E9, 0, OS_INPUT_CHAR, 0, 0, 0xE9},
        {"input-method character", OS_MSG_IME_CHAR, 'x', 0, OS_INPUT_IME_CHAR, 0, 0, 'x'},
        {"device arrival", WM_DEVICECHANGE, 0x8000, 0, OS_INPUT_DEVICE_CHANGE, 0, 0, 1},
        {"device removal", WM_DEVICECHANGE, 0x8004, 0, OS_INPUT_DEVICE_CHANGE, 0, 0, 0},
        {"private 0x8000", OS_MSG_APP0, 0, 0, OS_INPUT_APP0, 0, 0, 0},
        {"private 0x8001", OS_MSG_APP1, 0, 0, OS_INPUT_APP1, 0, 0, 0},
        {"focus lost", WM_KILLFOCUS, 0, 0, OS_INPUT_FOCUS_LOST, 0, 0, 0},
        {"focus gained", WM_SETFOCUS, 0, 0, OS_INPUT_FOCUS_GAINED, 0, 0, 0},
        {"mouse leave", WM_MOUSELEAVE, 0, 0, OS_INPUT_MOUSE_LEAVE, 0, 0, 0},
        {"window move, negative", WM_MOVE, 0, (intptr_t)MAKELPARAM(-20, 30), OS_INPUT_WINDOW_MOVE, -20, 30, 0},
        {"activate app", WM_ACTIVATEAPP, 1, 0, OS_INPUT_ACTIVATE_APP, 0, 0, 1},
        {"activate, minimised", WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, OS_INPUT_ACTIVATE, 0, 0, 1},
        {"deactivate", WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0, OS_INPUT_ACTIVATE, 0, 0, 0},
        {"size", WM_SIZE, 0, (intptr_t)MAKELPARAM(640, 480), OS_INPUT_SIZE, 640, 480, 0},
        {"timer", WM_TIMER, 1, 0, OS_INPUT_TIMER, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OsInputMsg msg;
        ASSERT_TRUE(Translate(c.message, c.wParam, c.lParam, &msg)) << c.what;
        EXPECT_EQ(c.type, msg.type) << c.what;
        EXPECT_EQ(c.value1, msg.value1) << c.what;
        EXPECT_EQ(c.value2, msg.value2) << c.what;
        EXPECT_EQ(c.value3, msg.value3) << c.what;
    }
}

TEST_F(OsInputTest, UnprintableCharactersAndOtherMessagesGiveNothing) {
    OsInputMsg msg;
    EXPECT_FALSE(Translate(WM_CHAR, 8, 0, &msg)) << "backspace";
    EXPECT_FALSE(Translate(WM_CHAR, 127, 0, &msg)) << "delete";
    EXPECT_FALSE(Translate(OS_MSG_IME_CHAR, 31, 0, &msg));
    EXPECT_FALSE(Translate(WM_DEVICECHANGE, 7, 0, &msg)) << "other device change";
    EXPECT_FALSE(Translate(WM_PAINT, 0, 0, &msg));
    EXPECT_FALSE(Translate(WM_IME_NOTIFY, 3, 0, &msg)) << "no input method installed";
    // The same message does give a record while a button is held, as the lost capture test shows.
    EXPECT_FALSE(Translate(WM_CAPTURECHANGED, 0, 0, &msg)) << "no button held";
}

TEST_F(OsInputTest, FirstButtonTakesTheCaptureAndTheLastReleasesIt) {
    OsInputMsg msg;
    ASSERT_TRUE(Translate(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), &msg));
    EXPECT_EQ(OS_INPUT_BUTTON_DOWN, msg.type);
    EXPECT_EQ(10, msg.value1);
    EXPECT_EQ(20, msg.value2);
    EXPECT_EQ(0u, msg.value3);
    EXPECT_EQ(0u, msg.value4);
    EXPECT_EQ(m_window, GetCapture());

    // The high word of wParam says which extra button it is, and XBUTTON2 becomes button 4. A
    // double click counts as a press, with value4 set to 1, so it needs its own release before the
    // capture can go.
    ASSERT_TRUE(Translate(WM_XBUTTONDBLCLK, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(11, 21), &msg));
    EXPECT_EQ(OS_INPUT_BUTTON_DOWN, msg.type);
    EXPECT_EQ(4u, msg.value3);
    EXPECT_EQ(1u, msg.value4);

    // wParam lists no held buttons here, yet the capture stays: it follows the presses and
    // releases seen so far, not the flags of this message.
    ASSERT_TRUE(Translate(WM_LBUTTONUP, 0, MAKELPARAM(12, 22), &msg));
    EXPECT_EQ(OS_INPUT_BUTTON_UP, msg.type);
    EXPECT_EQ(0u, msg.value3);
    EXPECT_EQ(m_window, GetCapture()) << "one button still held";

    ASSERT_TRUE(Translate(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(13, 23), &msg));
    EXPECT_EQ(4u, msg.value3);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(OsInputTest, LostCaptureWithAHeldButtonIsReportedOnce) {
    OsInputMsg msg;
    ASSERT_TRUE(Translate(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), &msg));
    EXPECT_EQ(2u, msg.value3);
    // Passed in by hand, so the window still owns the real capture afterwards. That is why
    // ReleaseCapture is called below, before a new press is tried.
    ASSERT_TRUE(Translate(WM_CAPTURECHANGED, 0, 0, &msg));
    EXPECT_EQ(OS_INPUT_CAPTURE_LOST, msg.type);
    // The first report also forgets the held buttons, which leaves nothing to lose the second
    // time.
    EXPECT_FALSE(Translate(WM_CAPTURECHANGED, 0, 0, &msg));
    // The next press takes the capture again.
    ReleaseCapture();
    // ReleaseCapture itself sends WM_CAPTURECHANGED to the window procedure; anything that queued
    // is discarded.
    Drain();
    ASSERT_TRUE(Translate(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5), &msg));
    EXPECT_EQ(1u, msg.value3);
    EXPECT_EQ(m_window, GetCapture());
    // One release is enough to free the capture: the right button, whose release never came, no
    // longer counts as held.
    ASSERT_TRUE(Translate(WM_MBUTTONUP, 0, MAKELPARAM(5, 5), &msg));
    EXPECT_EQ(nullptr, GetCapture());
}

// Wheel messages carry screen coordinates, unlike the button messages. With the client origin at
// (100, 50), screen (130, 70) becomes (30, 20). The signed step sits in the high word of wParam
// and is sign-extended, so -120 arrives as 0xFFFFFF88.
TEST_F(OsInputTest, WheelPositionIsConvertedToClientCoordinates) {
    OsInputMsg msg;
    ASSERT_TRUE(Translate(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(130, 70), &msg));
    EXPECT_EQ(OS_INPUT_MOUSE_WHEEL, msg.type);
    EXPECT_EQ(30, msg.value1);
    EXPECT_EQ(20, msg.value2);
    EXPECT_EQ((uint32_t)-120, msg.value3);
}

TEST_F(OsInputTest, RelativeCaptureReportsOffsetsFromTheClipCentre) {
    RECT clip;
    ASSERT_TRUE(GetClipCursor(&clip));
    POINT centre{(clip.left + clip.right) / 2, (clip.top + clip.bottom) / 2};
    // A recognisable position, which ending the capture has to restore.
    SetCursorPos(7, 9);
    ASSERT_EQ(1u, OsInputMouseCaptureBegin());
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(centre.x, pt.x);
    EXPECT_EQ(centre.y, pt.y);

    // Client position of the screen point centre + (5, -3); the window's client origin is (100, 50).
    OsInputMsg msg;
    // With a clip rectangle of 1920 by 1080 the centre is (960, 540) and lParam holds (865, 487).
    // Adding the client origin gives screen (965, 537), which lies (5, -3) from the centre.
    ASSERT_TRUE(Translate(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x + 5 - 100, centre.y - 3 - 50), &msg));
    EXPECT_EQ(OS_INPUT_MOUSE_MOVE, msg.type);
    EXPECT_EQ(5, msg.value1);
    EXPECT_EQ(-3, msg.value2);
    GetCursorPos(&pt);
    EXPECT_EQ(centre.x, pt.x) << "re-centred";

    OsInputMouseCaptureEnd();
    GetCursorPos(&pt);
    EXPECT_EQ(7, pt.x);
    EXPECT_EQ(9, pt.y);
    // With the capture ended, a move reports its client position unchanged again.
    ASSERT_TRUE(Translate(WM_MOUSEMOVE, 0, MAKELPARAM(15, 25), &msg));
    EXPECT_EQ(15, msg.value1);
    EXPECT_EQ(25, msg.value2);
}

TEST_F(OsInputTest, UnreadRecordsLiveAtMostTwoCompactions) {
    OsInputMsg msg;
    OsInputPostMsg(m_window, WM_KILLFOCUS, 0, 0);
    OsInputCompact(m_window);
    OsInputPostMsg(m_window, WM_SETFOCUS, 0, 0);
    OsInputCompact(m_window);
    // The focus loss was posted before both compactions and is still readable; the focus gain has
    // been through one.
    ASSERT_TRUE(OsInputRead(&msg)) << "two compactions keep it";
    EXPECT_EQ(OS_INPUT_FOCUS_LOST, msg.type);
    // Removes the focus gain, so the second half starts from an empty queue.
    Drain();

    OsInputPostMsg(m_window, WM_KILLFOCUS, 0, 0);
    OsInputCompact(m_window);
    OsInputPostMsg(m_window, WM_SETFOCUS, 0, 0);
    OsInputCompact(m_window);
    // The focus loss has now been through three compactions and is dropped, while the focus gain
    // has been through two and stays.
    OsInputCompact(m_window);
    ASSERT_TRUE(OsInputRead(&msg)) << "the third drops the older record only";
    EXPECT_EQ(OS_INPUT_FOCUS_GAINED, msg.type);
    EXPECT_FALSE(OsInputRead(&msg));
}

TEST_F(OsInputTest, CloseRequestDestroysTheWindowWhenReadOrCompactedAway) {
    OsInputMsg msg;
    // SendMessageA calls the window procedure directly, so the request is already queued when it
    // returns.
    SendMessageA(m_window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(m_window)) << "the procedure leaves it to the queue";
    // A close request yields no record: the read destroys the window and then reports an empty
    // queue.
    EXPECT_FALSE(OsInputRead(&msg));
    EXPECT_FALSE(IsWindow(m_window)) << "read";

    // The first window is gone, so a second one is made by hand; TearDown cleans up after it.
    SetUp();
    SendMessageA(m_window, WM_CLOSE, 0, 0);
    OsInputCompact(m_window);
    OsInputCompact(m_window);
    EXPECT_TRUE(IsWindow(m_window));
    // The limit of two compactions applies here too, but a dropped request is still carried out,
    // so closing works even if nobody reads the queue.
    OsInputCompact(m_window);
    EXPECT_FALSE(IsWindow(m_window)) << "dropped unread";
}

TEST_F(OsInputTest, PumpDispatchesOneMessageAndReportsQuit) {
    uint32_t quit = 0;
    // Clears messages already waiting for the thread, so that the single calls below meet only
    // what the test posts.
    while (OsInputPumpOne(&quit)) {
    }
    EXPECT_EQ(0u, OsInputPumpOne(&quit)) << "nothing waiting";

    // Posted, not sent: it waits in the thread's queue until the pump dispatches it, and only then
    // does the procedure turn it into a record.
    PostMessageA(m_window, OS_MSG_APP0, 0, 0);
    EXPECT_EQ(1u, OsInputPumpOne(&quit));
    EXPECT_EQ(0u, quit);
    OsInputMsg msg;
    ASSERT_TRUE(OsInputRead(&msg)) << "dispatched to the window procedure";
    EXPECT_EQ(OS_INPUT_APP0, msg.type);

    PostQuitMessage(0);
    // A quit message counts as one pumped message, so the return value stays 1 and only the flag
    // tells the caller to stop.
    EXPECT_EQ(1u, OsInputPumpOne(&quit));
    EXPECT_EQ(1u, quit);
}

// Letters and digits have their ASCII codes as ids, but punctuation does not: the apostrophe is id
// 3. The expected characters are those of a US layout, and an id with no character gives 0.
TEST_F(OsInputTest, KeyCharacterFollowsTheCurrentLayout) {
    EXPECT_EQ((uint32_t)'A', OsInputKeyGetChar(65));
    EXPECT_EQ((uint32_t)'7', OsInputKeyGetChar(55));
    EXPECT_EQ((uint32_t)'\'', OsInputKeyGetChar(3));
    EXPECT_EQ(0u, OsInputKeyGetChar(KEY_UNKNOWN));
    EXPECT_EQ(0u, OsInputKeyGetChar(44)) << "an id without a row";
}

// Disabled so that a normal run skips it. OsInputKeyState starts it in a child process, because
// the assertion it triggers ends the process.
TEST(OsInputChild, DISABLED_AsyncStateOfAnUnsupportedKey) {
    OsInputIsKeyDownAsync(KEY_A);
}

TEST(OsInputKeyState, OnlyTheNamedKeysAreAccepted) {
    for (uint32_t key : {KEY_ALT, KEY_CTRL, KEY_SHIFT, KEY_SPACE, KEY_RIGHT})
        EXPECT_LE(OsInputIsKeyDownAsync(key), 1u);
    EXPECT_LE(OsInputIsShiftDown(KEY_SHIFT), 1u);
    EXPECT_LE(OsInputIsCapsLockOn(KEY_CAPS_LOCK), 1u);
    TestChildResult r = TestRunChild("OsInputChild.DISABLED_AsyncStateOfAnUnsupportedKey");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("No valid case for switch variable 'key'"));
}

}  // namespace
