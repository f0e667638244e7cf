// The frame system under the real interactive context with a real render
// window: minimising stops the drawing while the ticks go on, and the first
// render after the restore gets the time gathered meanwhile, at most 1 s.
#include "FrameTestSupport.h"
#include "TestWait.h"

#include "base/os/Exe.h"
#include "engine/event/Event.h"
#include "engine/event/EventPrivate.h"
#include "engine/gr/dx9/DxWindow.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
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

// The context runs by a clock the test moves on, a step at a time: every
// frame sees exactly the time the test gave it.
std::atomic<uint32_t> s_clock{0x10000};
std::atomic<uint32_t> s_steps{0};   // passes that saw a step, counted after the frame system drew
uint32_t TestClock() { return s_clock.load(); }
constexpr uint32_t kStepMs = 50;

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

void OnRenderDone(const EventMsg*, const void* payload) {
    uint32_t elapsed;
    memcpy(&elapsed, payload, sizeof(elapsed));
    if (elapsed)
        s_steps++;
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window = (HWND)DxWindowCreate(L"Frames", 320, 240, 0);
    s_run.device = (HGrDevice)HandleCreate(new CTestDevice, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    FrameInitialize(s_run.device);
    EventSetHandler(EVENT_QUIT, OnQuit, 0);
    EventSetHandler(EVENT_RENDER, OnRenderDone, -1);   // after the frame system's
    uint32_t watcher = FrameCreate(0, 0, 0, Watcher, nullptr, nullptr);
    FrameRegisterMsg(watcher, FRAME_MSG_UPDATE);
    FrameRegisterMsg(watcher, FRAME_MSG_RENDER);
}

uint32_t Renders() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return (uint32_t)s_run.renders.size();
}

// Moves the clock on by a step, once the context has run the pass that saw
// the step before; false when no pass came.
bool Step(uint32_t count = 1) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t seen = s_steps;
        s_clock += kStepMs;
        if (!TestWaitFor([&] { return s_steps != seen; }))
            return false;
    }
    return true;
}

// Steps until the condition holds after a step; false after `limit` steps.
bool StepUntil(const std::function<bool()>& condition, uint32_t limit = 200) {
    for (uint32_t i = 0; i < limit; ++i) {
        if (!Step())
            return false;
        if (condition())
            return true;
    }
    return false;
}

// The program ends when its window closes; its context runs only while the
// clock moves on.
bool CloseAndEnd(std::future<void>& run) {
    if (s_run.window)
        PostMessageA(s_run.window, WM_CLOSE, 0, 0);
    else
        EventShutdown();
    return TestWaitFor([&] {
        s_clock += kStepMs;
        return run.wait_for(0s) == std::future_status::ready;
    });
}

// The render window starts hidden, so the screen has no size until it is
// shown: the ticks run, nothing is drawn, and the gathered time goes to the
// first render, as after a restore. The window is shown and minimised with
// posted commands: its thread handles them on the passes the test steps.
TEST(FrameWindow, HiddenOrMinimisedWindowKeepsTicksAndHandsTheTimeToTheFirstRender) {
    EventSetClockForTest(TestClock);
    EventSetMaxFps(100);
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    // Whatever fails, the program ends and the frame system with it.
    TestRunGuard ending(run, [&run] { CloseAndEnd(run); }, [] {
        EventSetMaxFps(0);
        EventSetClockForTest(nullptr);
    });
    // Created on the first pass, which sees no step.
    ASSERT_TRUE(TestWaitFor([] { return s_run.window.load() != nullptr; }));
    ASSERT_TRUE(StepUntil([] { return s_run.updates > 10; }));
    ASSERT_TRUE(Step(20));
    EXPECT_EQ(0u, Renders()) << "nothing is drawn without a screen size";

    // Shown: the first render gets the time gathered so far, clamped to 1 s.
    ShowWindowAsync(s_run.window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(StepUntil([] { return Renders() >= 3; }));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        EXPECT_FLOAT_EQ(1.0f, s_run.renders[0]);
        EXPECT_LT(s_run.renders[2], 0.5f);
    }
    FrameSize root = FrameGetRootSize();
    EXPECT_FLOAT_EQ(792, root.width) << "320 x 240 pixels: at least 792 x 536 units";
    EXPECT_FLOAT_EQ(594, root.height);

    // Minimised: once a step draws nothing, nothing is drawn for 1.5 s while
    // the ticks go on.
    ShowWindowAsync(s_run.window, SW_SHOWMINNOACTIVE);
    uint32_t rendersBefore = Renders();
    ASSERT_TRUE(StepUntil([&] {
        uint32_t now = Renders();
        bool still = now == rendersBefore;
        rendersBefore = now;
        return still;
    }));
    uint32_t updatesBefore = s_run.updates;
    ASSERT_TRUE(Step(30));
    EXPECT_EQ(rendersBefore, Renders()) << "nothing is drawn while minimised";
    EXPECT_GT(s_run.updates - updatesBefore, 10u) << "the ticks go on";

    ShowWindowAsync(s_run.window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(StepUntil([&] { return Renders() > rendersBefore; }));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        EXPECT_FLOAT_EQ(1.0f, s_run.renders[rendersBefore]) << "the gathered time, clamped";
        EXPECT_LT(s_run.renders[rendersBefore - 1], 0.5f);
    }

    EXPECT_TRUE(CloseAndEnd(run));
    EXPECT_TRUE(s_run.shutDown.load());
    EXPECT_EQ(0u, FrameGetCount());
    FrameReleaseIds();  // the next tests start from a fresh id space
}

}  // namespace
