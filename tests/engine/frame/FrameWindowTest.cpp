// The frame system under the real interactive context with a real render
// window: minimising stops the drawing while the ticks go on, and the first
// render after the restore gets the time gathered meanwhile, at most 1 s.
#include "FrameTestSupport.h"
#include "TestWait.h"

#include "base/os/win32/exe/Exe.h"
#include "engine/event/Event.h"
#include "engine/gr/dx9/DxWindow.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

class CTestDevice : public CRefObject {};

struct WindowRun {
    std::atomic<HWND>     window{nullptr};
    std::atomic<uint32_t> updates{0};
    std::atomic<bool>     shutDown{false};
    std::mutex            lock;
    std::vector<float>    renders;   // elapsed seconds of each message 67
    HGrDevice             device = nullptr;
};
WindowRun s_run;

// A loaded machine may take seconds to start the context and show a window.
constexpr std::chrono::milliseconds kSlowStart = std::chrono::seconds(30);

uint32_t Watcher(const FrameMsgHdr* hdr, void* param, void*) {
    if (hdr->msgId == FRAME_MSG_UPDATE)
        s_run.updates++;
    if (hdr->msgId == FRAME_MSG_RENDER) {
        std::lock_guard<std::mutex> hold(s_run.lock);
        s_run.renders.push_back(*(const float*)param);
    }
    return 0;
}

void OnQuit(const EventMsg*, const void*) {
    FrameShutdown();
    HandleClose(s_run.device);
    s_run.shutDown = true;
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window = (HWND)DxWindowCreate(L"Frames", 320, 240, 0);
    s_run.device = (HGrDevice)HandleCreate(new CTestDevice, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    FrameInitialize(s_run.device);
    EventSetHandler(EVENT_QUIT, OnQuit, 0);
    uint32_t watcher = FrameCreate(0, 0, 0, Watcher, nullptr, nullptr);
    FrameRegisterMsg(watcher, FRAME_MSG_UPDATE);
    FrameRegisterMsg(watcher, FRAME_MSG_RENDER);
}

uint32_t Renders() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return (uint32_t)s_run.renders.size();
}

// The render window starts hidden, so the screen has no size until it is
// shown: the ticks run, nothing is drawn, and the gathered time goes to the
// first render, as after a restore.
TEST(FrameWindow, HiddenOrMinimisedWindowKeepsTicksAndHandsTheTimeToTheFirstRender) {
    EventSetMaxFps(100);
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    // Whatever fails, the program ends and the frame system with it.
    TestRunGuard ending(
        run,
        [] {
            if (s_run.window)
                PostMessageA(s_run.window, WM_CLOSE, 0, 0);
            else
                EventShutdown();
        },
        [] { EventSetMaxFps(0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.updates > 10; }, kSlowStart));
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(0u, Renders()) << "nothing is drawn without a screen size";

    // Shown: the first render gets the time gathered so far, clamped to 1 s.
    ShowWindow(s_run.window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(TestWaitFor([] { return Renders() >= 3; }, kSlowStart));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        EXPECT_FLOAT_EQ(1.0f, s_run.renders[0]);
        EXPECT_LT(s_run.renders[2], 0.5f);
    }
    FrameSize root = FrameGetRootSize();
    EXPECT_FLOAT_EQ(792, root.width) << "320 x 240 pixels: at least 792 x 536 units";
    EXPECT_FLOAT_EQ(594, root.height);

    ShowWindow(s_run.window, SW_SHOWMINNOACTIVE);
    std::this_thread::sleep_for(300ms);
    uint32_t rendersBefore = Renders();
    uint32_t updatesBefore = s_run.updates;
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(rendersBefore, Renders()) << "nothing is drawn while minimised";
    EXPECT_GT(s_run.updates - updatesBefore, 10u) << "the ticks go on";

    ShowWindow(s_run.window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(TestWaitFor([&] { return Renders() > rendersBefore; }));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        EXPECT_FLOAT_EQ(1.0f, s_run.renders[rendersBefore]) << "the gathered time, clamped";
        EXPECT_LT(s_run.renders[rendersBefore - 1], 0.5f);
    }

    PostMessageA(s_run.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(5s));
    EXPECT_TRUE(s_run.shutDown.load());
    EXPECT_EQ(0u, FrameGetCount());
    FrameReleaseIds();  // the next tests start from a fresh id space
}

}  // namespace
