// The hide-interface button under real window input: mouse moves, clicks and
// keys posted to a hidden render window go through the event pump to the
// button's input handlers, which bring the hidden interface back and start
// the idle wait again.
#include "../../../engine/frame/FrameTestSupport.h"
#include "TestWait.h"

#include "base/os/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlHideUi.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

enum Command : int { NONE, CHECK, HIDE };

struct HideRun {
    std::atomic<HWND>     window{nullptr};
    std::atomic<bool>     ready{false};
    std::atomic<int>      command{NONE};
    std::atomic<uint32_t> ticks{0};
    std::atomic<uint32_t> shown{1};
    uint32_t              button = 0;
};
HideRun s_run;

// On every update: carries out the test's command on the game thread (the
// idle second and the whole countdown at once), then notes the state.
uint32_t Driver(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_UPDATE) {
        switch (s_run.command.exchange(NONE)) {
        case CHECK:
            CtlBtnClick(s_run.button);
            break;
        case HIDE: {
            FrameTimerTick(1.0f);
            FrameTimeMsg tick = {10.0f, 10.0f};
            FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
            break;
        }
        default:
            break;
        }
        s_run.shown = FrameIsUiShown();
        ++s_run.ticks;
    }
    return FrameDefProc(hdr, param, result);
}

void OnCreate(const EventMsg*, const void*) {
    static uint8_t bits[200000 / 8] = {};
    TextSetStringCount(200000, bits);
    s_run.window = (HWND)WindowFramesStart(L"HideUi");
    uint32_t driver = FrameCreate(0, 0, 0, Driver, nullptr, nullptr);
    FrameRegisterMsg(driver, FRAME_MSG_UPDATE);
    s_run.button = FrameCreate(0, 0, 1, UiCtlHideUiProc, nullptr, nullptr);
    s_run.ready = true;
}

// Runs the command at the next update and waits until one more has passed.
bool Do(Command command) {
    uint32_t ticks = s_run.ticks;
    s_run.command  = command;
    return TestWaitFor([ticks] { return s_run.command == NONE && s_run.ticks > ticks + 1; });
}

}  // namespace

TEST(UiCtlHideUiWindow, MouseMovesClicksAndKeysBringTheInterfaceBack) {
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    TestRunGuard ending(run, [] { PostMessageA(s_run.window, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.ready.load(); }));
    HWND window = s_run.window;
    PostMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    ASSERT_TRUE(Do(CHECK));
    struct Input {
        const char* what;
        UINT        down, up;
        WPARAM      wParam;
        LPARAM      lParam;
    } inputs[] = {
        {"mouse move", WM_MOUSEMOVE, 0, 0, MAKELPARAM(10, 10)},
        {"mouse down", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(20, 20)},
        {"key down", WM_KEYDOWN, WM_KEYUP, 'A', 1 | (0x1E << 16)},
    };
    for (const Input& in : inputs) {
        ASSERT_TRUE(Do(HIDE)) << in.what;
        ASSERT_EQ(0u, s_run.shown.load()) << in.what;
        ASSERT_TRUE(Do(NONE)) << in.what;
        EXPECT_EQ(0u, s_run.shown.load()) << in.what << ": only input shows it";
        PostMessageA(window, in.down, in.wParam, in.lParam);
        if (in.up)
            PostMessageA(window, in.up, 0, in.lParam | (in.up == WM_KEYUP ? (LPARAM)0xC0000000u : 0));
        EXPECT_TRUE(TestWaitFor([] { return s_run.shown == 1; })) << in.what;
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
    EXPECT_EQ(0u, FrameGetCount());
    FrameReleaseIds();
}
