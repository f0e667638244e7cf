// Event contexts: background contexts, handlers, timers, the interactive pump and
// the graphics device.
#include "engine/event/Event.h"

#include "base/os/win32/OsInput.h"
#include "base/os/Exe.h"
#include "base/rtl/Prop.h"
#include "engine/event/EventPrivate.h"
#include "engine/event/EvtGr.h"
#include "base/rtl/Log.h"
#include "engine/gr/dx9/DxWindow.h"
#include "tests/engine/frame/FrameTestSupport.h"
#include "TestChild.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The main thread's part, as in the program: ExeRun wakes a worker and
// returns once the last context's end signalled the shutdown.
std::future<void> StartRun() {
    // The future of std::async waits in its destructor, so a test has to end its contexts before
    // this future goes out of scope, or it hangs there.
    return std::async(std::launch::async, [] { ExeRun(); });
}
// A limit of 0 ms only polls, which is how a test shows that the run is still going.
bool Ended(std::future<void>& run, std::chrono::milliseconds limit = std::chrono::milliseconds(TEST_WAIT_MS)) {
    return run.wait_for(limit) == std::future_status::ready;
}

bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::milliseconds(TEST_WAIT_MS)) {
    return TestWaitFor(condition, limit);
}

// --- Background contexts, posts from other threads, handler order ------------

struct PostLog {
    // Guards posts and threads, which workers append to while the test thread reads. The counters
    // are atomic and need no lock.
    std::mutex                                      lock;
    std::vector<std::pair<uint32_t, uint32_t>>      posts;   // (key, msgId)
    std::vector<DWORD>                              threads;
    std::atomic<uint32_t>                           quits{0};
    std::atomic<uint32_t>                           created{0};
};
// One log per context. Handlers get no argument of the test's own, so the template number N of
// each handler picks its log.
PostLog s_logs[2];

template <int N>
void OnPosted(const EventMsg* msg, const void* payload) {
    EventPostedPayload head;
    memcpy(&head, payload, sizeof(head));
    // The posted header takes 12 bytes and the sender's data follows it: a post with 8 bytes of
    // data arrives as 20.
    EXPECT_EQ(12u + head.bytes, msg->bytes);
    EXPECT_TRUE(msg->flags & EVENT_MSG_FLAG_SOURCE);
    std::lock_guard<std::mutex> hold(s_logs[N].lock);
    s_logs[N].posts.push_back({head.key, head.msgId});
    s_logs[N].threads.push_back(GetCurrentThreadId());
}

template <int N>
void OnQuit(const EventMsg*, const void*) {
    s_logs[N].quits++;
}

template <int N>
void OnCreate(const EventMsg* msg, const void* payload) {
    EventCreatePayload head;
    memcpy(&head, payload, sizeof(head));
    // The 4 bytes handed to the create call are appended to the payload header, and dataBytes
    // counts only them.
    EXPECT_EQ(sizeof(head) + 4, msg->bytes);
    EXPECT_EQ(4u, head.dataBytes);
    EXPECT_NE(0u, head.systemTime);
    // Handlers are set while the context is being created, so they are in place for the posts that
    // the senders make later.
    EventSetHandler(EVENT_POSTED, OnPosted<N>, 0);
    EventSetHandler(EVENT_QUIT, OnQuit<N>, 0);
    s_logs[N].created++;
}

TEST(EventContext, BackgroundContextsTakePostsFromOtherThreadsAndEndOnShutdown) {
    uint32_t data = 7;
    EventContext* contexts[2] = {EventContextCreateBackground(OnCreate<0>, 4, &data),
                                 EventContextCreateBackground(OnCreate<1>, 4, &data)};
    ASSERT_NE(nullptr, contexts[0]);
    ASSERT_NE(nullptr, contexts[1]);
    EXPECT_EQ(nullptr, PropContextGet()) << "the creator's context is restored";
    std::future<void> run = StartRun();

    constexpr uint32_t SENDERS = 3, EACH = 200;
    std::vector<std::thread> senders;
    for (uint32_t s = 0; s < SENDERS; ++s) {
        senders.emplace_back([&, s] {
            for (uint32_t i = 0; i < EACH; ++i) {
                uint32_t bytes[3] = {s, i, 0};
                // Even i goes to context 0 and odd i to context 1. The data size cycles through 0,
                // 4, 8 and 12 bytes: i = 0, 1, 2, 3 gives just these, and i = 4 gives 4 again.
                EXPECT_EQ(1u, EventPost(contexts[i & 1], s, i, bytes, 4 * (i % 4 == 3 ? 3 : i % 3)));
                // A short pause at i = 0, 50, 100 and 150 lets the senders interleave and the
                // queues run empty at times.
                if (i % 50 == 0)
                    std::this_thread::sleep_for(2ms);
            }
        });
    }
    // After the joins every post has been made, so the wait below is only for the workers to
    // dispatch them.
    for (std::thread& t : senders)
        t.join();
    ASSERT_TRUE(WaitFor([] {
        // Each handler takes just one of these locks, so holding both here cannot deadlock with
        // the workers.
        std::lock_guard<std::mutex> a(s_logs[0].lock), b(s_logs[1].lock);
        return s_logs[0].posts.size() + s_logs[1].posts.size() == SENDERS * EACH;
    }));
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(1u, s_logs[n].created.load());
        // Context n sees the posts n, n + 2, n + 4 and so on from each sender. A lost, doubled or
        // swapped post breaks the step of 2.
        std::vector<uint32_t> next(SENDERS, (uint32_t)n);
        for (auto& p : s_logs[n].posts) {
            ASSERT_EQ(next[p.first], p.second) << "posts of one sender keep their order";
            next[p.first] += 2;
        }
        for (DWORD id : s_logs[n].threads)
            EXPECT_NE(GetCurrentThreadId(), id) << "handlers run on the workers";
    }

    // With two live contexts the run must not have returned yet, which makes the check after the
    // shutdown meaningful.
    EXPECT_FALSE(Ended(run, 0ms));
    EventShutdown();
    EXPECT_TRUE(Ended(run));
    // The counts are final once the run has ended: each context got its quit event exactly once.
    EXPECT_EQ(1u, s_logs[0].quits.load());
    EXPECT_EQ(1u, s_logs[1].quits.load());
}

// Handler order and dispatch rules, seen through posted events.
std::mutex       s_orderLock;
std::vector<int> s_order;
// The number names the handler, not its place in the order; s_order records the order in which
// they ran.
void Note(int n) {
    std::lock_guard<std::mutex> hold(s_orderLock);
    s_order.push_back(n);
}
void H1(const EventMsg*, const void*) { Note(1); }
void H2(const EventMsg*, const void*) { Note(2); }
void H3(const EventMsg*, const void*) { Note(3); }
void HSelfRemoving(const EventMsg*, const void*) {
    Note(4);
    // Removes the entry that is being dispatched. The rest of the same dispatch must still go on,
    // which the 5 after the 4 in the expected order shows.
    EventRemoveHandler(EVENT_POSTED, HSelfRemoving);
}
// Stops the dispatch for message 2 alone, so the first post still reaches the handlers of lower
// priority.
void HStop(const EventMsg* msg, const void* payload) {
    Note(5);
    EventPostedPayload head;
    memcpy(&head, payload, sizeof(head));
    if (head.msgId == 2)
        *msg->stop = 1;
}
// A higher number runs earlier, and equal numbers run in the order they were set. The calls are
// out of priority order on purpose of the check: the result is H2, HSelfRemoving, HStop, H1, H3.
void OnCreateOrder(const EventMsg*, const void*) {
    EventSetHandler(EVENT_POSTED, H1, 0);
    EventSetHandler(EVENT_POSTED, H2, 10);
    EventSetHandler(EVENT_POSTED, HSelfRemoving, 10);
    EventSetHandler(EVENT_POSTED, HStop, 5);
    EventSetHandler(EVENT_POSTED, H3, -1);
}

TEST(EventContext, HandlersRunByPriorityAndMayRemoveThemselvesOrStop) {
    EventContext* c = EventContextCreateBackground(OnCreateOrder, 0, nullptr);
    ASSERT_NE(nullptr, c);
    std::future<void> run = StartRun();
    EXPECT_EQ(1u, EventPost(c, 1, 1, nullptr, 0));
    EXPECT_EQ(1u, EventPost(c, 1, 2, nullptr, 0));
    // 65536 bytes of data are refused with 0. Had the post gone through, its handlers would have
    // added further numbers to s_order.
    std::vector<uint8_t> big(0x10000);
    EXPECT_EQ(0u, EventPost(c, 1, 3, big.data(), (uint32_t)big.size())) << "too large for an event";
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard<std::mutex> hold(s_orderLock);
        // Five handlers run for the first post and two for the second.
        return s_order.size() >= 7;
    }));
    // An ended run has dispatched everything posted before the shutdown.
    EventShutdown();
    EXPECT_TRUE(Ended(run));
    // Second post: HSelfRemoving is gone, HStop stops before H1 and H3.
    std::lock_guard<std::mutex> hold(s_orderLock);
    // The first post gives 2, 4, 5, 1, 3 and the second 2, 5. Comparing after the run has ended
    // also catches handlers that ran too often.
    EXPECT_EQ((std::vector<int>{2, 4, 5, 1, 3, 2, 5}), s_order);
}

// --- Timers ---------------------------------------------------------------

struct TimerHit {
    uint32_t param;
    float    elapsed;
};
std::mutex            s_timerLock;
std::vector<TimerHit> s_timerHits;
std::atomic<bool>     s_timersDone{false};

// Serves all timers of the test and tells them apart by param. Params 2 and 3 also act: one adds a
// timer, the other ends the context.
void OnTimer(const EventMsg* msg, const void* payload) {
    EXPECT_EQ(EVENT_TIMER, msg->id);
    // Timer callbacks get a null stop pointer, so they must not write through it as a handler such
    // as HStop does.
    EXPECT_EQ(nullptr, msg->stop);
    EventTimerPayload p;
    memcpy(&p, payload, sizeof(p));
    {
        // The lock covers only the append and is released before the calls into the event system
        // below.
        std::lock_guard<std::mutex> hold(s_timerLock);
        s_timerHits.push_back({p.param, p.elapsedSeconds});
    }
    if (p.param == 2)
        EventTimerAdd(0.0f, OnTimer, 20);   // runs in the same pass
    // Param 3 is due last, so quitting here cuts off no other timer.
    if (p.param == 3) {
        s_timersDone = true;
        EventPostQuit();
    }
}

void OnCreateTimers(const EventMsg*, const void*) {
    // Added out of due order, so the order of the hits must come from the due times.
    EventTimerAdd(0.3f, OnTimer, 3);
    EventTimerAdd(0.1f, OnTimer, 2);
    EventTimerAdd(0.0f, OnTimer, 1);
    EventTimerAdd(0.2f, OnTimer, 9);
    EventTimerAdd(0.2f, OnTimer, 9);
    // Two equal entries exist and one is removed, so param 9 fires once, at 200 ms.
    EventTimerRemove(OnTimer, 9);   // one of the two
    EventTimerRemove(OnTimer, 77);  // none: nothing happens
}

// The contexts run by a clock the test moves on: every step is one pass.
std::atomic<uint32_t> s_testClock{0};
// The clock counts milliseconds: a step of 100 makes a timer of 0.1 s due.
uint32_t TestClock() { return s_testClock.load(); }

size_t TimerHits() {
    std::lock_guard<std::mutex> hold(s_timerLock);
    return s_timerHits.size();
}

TEST(EventContext, TimersFireInDueOrderOnTheContextClock) {
    // The signed limit is 256 ms away, so the third step of 100 crosses it. The timer of 0.3 s is
    // due at 0x8000002C, which would look long past if raw times were compared as signed numbers.
    s_testClock = 0x7FFFFF00;   // near the signed wrap
    // Set before the context exists, since the timers added in its create handler take their due
    // times from this clock.
    EventSetClockForTest(TestClock);
    ASSERT_NE(nullptr, EventContextCreateBackground(OnCreateTimers, 0, nullptr));
    std::future<void> run = StartRun();
    EXPECT_TRUE(WaitFor([] { return TimerHits() == 1; })) << "due at once, run at the first render";
    s_testClock += 100;
    // Two hits come from one step: param 2, and param 20 which it adds with no delay. Each wait
    // must finish before the clock moves again, or timers would fire late and report a larger
    // elapsed time.
    EXPECT_TRUE(WaitFor([] { return TimerHits() == 3; }));
    s_testClock += 100;
    EXPECT_TRUE(WaitFor([] { return TimerHits() == 4; }));
    s_testClock += 100;
    EXPECT_TRUE(Ended(run)) << "EventPostQuit ends the last context";
    // The real clock comes back only after the run has ended, when no context of this test reads
    // it any more.
    EventSetClockForTest(nullptr);
    std::lock_guard<std::mutex> hold(s_timerLock);
    ASSERT_EQ(5u, s_timerHits.size());
    // Elapsed time counts from when a timer was added, not from the context's start: param 20 is
    // added and fired at 100 ms, so it reports 0.
    const TimerHit expected[] = {{1, 0.0f}, {2, 0.1f}, {20, 0.0f}, {9, 0.2f}, {3, 0.3f}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i].param, s_timerHits[i].param) << i;
        EXPECT_FLOAT_EQ(expected[i].elapsed, s_timerHits[i].elapsed) << i;
    }
}

// --- The interactive context ------------------------------------------------

struct GameState {
    // Written by handlers on a worker and read by the test thread, hence atomic throughout.
    std::atomic<HWND>     window{nullptr};
    std::atomic<DWORD>    thread{0};
    std::atomic<uint32_t> renders{0};
    std::atomic<uint32_t> ticks{0};
    std::atomic<uint32_t> keys{0};
    std::atomic<uint32_t> lastKey{0};
    std::atomic<uint32_t> quits{0};
    std::atomic<uint32_t> callbacks{0};
    std::atomic<bool>     wrongThread{false};
};
GameState s_game;

// Latches a flag that the test checks once at the end, so a single call on another thread is
// enough to fail it.
void CheckGameThread() {
    if (GetCurrentThreadId() != s_game.thread)
        s_game.wrongThread = true;
}
void OnGameRender(const EventMsg* msg, const void*) {
    CheckGameThread();
    EXPECT_NE(nullptr, msg->result);
    s_game.renders++;
    DxWindowFramePresented(s_game.window);
}
void OnGameTick(const EventMsg*, const void*) { s_game.ticks++; }
void OnGameKey(const EventMsg*, const void* payload) {
    CheckGameThread();
    EventKeyPayload key;
    memcpy(&key, payload, sizeof(key));
    s_game.lastKey = key.key;
    s_game.keys++;
}
void OnGameQuit(const EventMsg*, const void*) {
    CheckGameThread();
    s_game.quits++;
}
void OnGameEnd() { s_game.callbacks++; }
void OnGameCreate(const EventMsg*, const void*) {
    // Stored first, because the handlers set below compare their thread with it.
    s_game.thread = GetCurrentThreadId();
    EXPECT_TRUE(PropIsInteractive());
    EventSetHandler(EVENT_RENDER, OnGameRender, 0);
    EventSetHandler(EVENT_TICK, OnGameTick, 0);
    EventSetHandler(EVENT_KEY_DOWN, OnGameKey, 0);
    EventSetHandler(EVENT_QUIT, OnGameQuit, 0);
    EventSetShutdownCallback(OnGameEnd);
    // Windows delivers a window's messages to the thread that created it, so the window is made
    // here, on the context's worker, and the context has to stay on that thread to pump them.
    s_game.window = (HWND)DxWindowCreate(L"Game", 320, 240, 0);
}

TEST(EventContext, InteractiveContextPumpsItsWindowAtItsFrameRate) {
    EventSetMaxFps(50);
    ASSERT_NE(nullptr, EventContextCreate(OnGameCreate, 0, nullptr, nullptr));
    std::future<void> run = StartRun();
    ASSERT_TRUE(WaitFor([] { return s_game.renders > 5; }));
    ASSERT_NE(nullptr, s_game.window.load());

    // The time that a number of frames takes: at 50 frames a second, 25
    // frames never take less than 480 ms (one frame's worth of slack).
    auto timeFrames = [](uint32_t count) {
        // Counts from the present number of renders, so frames drawn earlier do not shorten the
        // measured time.
        uint32_t before = s_game.renders;
        auto start = std::chrono::steady_clock::now();
        // The limit of 60 s is longer than the 29 s that 30 frames take at one a second. A cap
        // left in force is thus reported by the time check, with its duration, and not as a failed
        // wait.
        bool done = WaitFor([&] { return s_game.renders - before >= count; }, 60000ms);
        EXPECT_TRUE(done) << count << " frames";
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };
    EXPECT_GE(timeFrames(25), 480ms);
    // Without a cap the context runs back to back: at the cap of one frame a
    // second set last, 30 frames would take 29 s.
    EventSetMaxFps(1);
    EventSetMaxFps(0);
    EXPECT_LT(timeFrames(30), 20000ms);

    // Input reaches the game thread as events.
    PostMessageA(s_game.window, WM_KEYDOWN, 'D', (LPARAM)(1 | (0x20 << 16)));
    ASSERT_TRUE(WaitFor([] { return s_game.keys > 0; }));
    // 'D' is virtual key 68. The scan code 0x20 travels in the posted lParam and must not turn up
    // as the key.
    EXPECT_EQ(68u, s_game.lastKey.load());

    // Closing the window ends the program.
    PostMessageA(s_game.window, WM_CLOSE, 0, 0);
    // Once the run has ended the worker is done with the context, so the counts and the window
    // check below are final.
    EXPECT_TRUE(Ended(run));
    EXPECT_EQ(1u, s_game.quits.load());
    EXPECT_EQ(1u, s_game.callbacks.load());
    EXPECT_FALSE(s_game.wrongThread.load()) << "the interactive context stays on its worker";
    EXPECT_FALSE(IsWindow(s_game.window));
    EventSetMaxFps(0);
}

// --- The graphics hook -------------------------------------------------------

std::atomic<bool> s_deviceAlive{false};
// Shows through a flag whether the object still exists, so the test can follow its lifetime
// without holding a handle to it. The flag fits one device at a time.
class CTestDevice : public CRefObject {
public:
    CTestDevice() { s_deviceAlive = true; }
    ~CTestDevice() override { s_deviceAlive = false; }
};
std::atomic<bool> s_deviceHandedIn{false};

void OnCreateWithDevice(const EventMsg*, const void*) {
    HGrDevice device = (HGrDevice)HandleCreate(new CTestDevice, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    EvtGrSetDevice(device);
    HandleClose(device);   // the hook keeps its own handle
    // Set last, so when the test wakes, the creator's handle is closed and only the hook can be
    // keeping the device alive.
    s_deviceHandedIn = true;
}

// The hook validates the device it is handed; a refusal (from the recording
// graphics stand-in) is logged, not fatal.
TEST(EventContext, GraphicsDeviceIsValidatedAndHeldUntilTheInteractiveContextEnds) {
    // Empties the record, so calls made by earlier tests do not count below.
    GrTakeLog();
    // Makes one validation fail. The refusal is used up by it, so the counter is back at 0
    // afterwards.
    g_grTestRefusals = 1;
    // Opened before the context is created, so that the message logged during creation lands in
    // this queue.
    LogQueue* log = LogQueueOpen(0);
    ASSERT_NE(nullptr, EventContextCreate(OnCreateWithDevice, 0, nullptr, nullptr));
    std::future<void> run = StartRun();
    ASSERT_TRUE(WaitFor([] { return s_deviceHandedIn.load(); }));
    EXPECT_TRUE(s_deviceAlive.load());
    EXPECT_NE(nullptr, EvtGrGetDevice());
    EXPECT_EQ(Lines{"Validate()"}, GrTakeLog({"Validate"}));
    EXPECT_EQ(0u, g_grTestRefusals);
    bool said = false;
    uint32_t severity;
    // Reads until the queue is empty, as other lines may come before or after the one looked for.
    while (const wchar_t* line = LogQueueRead(log, &severity))
        said = said || std::wstring(line).find(L"Failed to validate Gr device") != std::wstring::npos;
    LogQueueClose(log);
    EXPECT_TRUE(said);
    // This context has no window to close, so the shutdown is what ends it.
    EventShutdown();
    EXPECT_TRUE(Ended(run));
    EXPECT_FALSE(s_deviceAlive.load()) << "closed when the interactive context was destroyed";
    EXPECT_EQ(nullptr, EvtGrGetDevice());
}

// --- Shutdown without contexts and misuse ----------------------------------

TEST(EventContextChild, DISABLED_ShutdownWithoutContextsEndsAtOnce) {
    // Run in a child process: with no context to end, the shutdown stays in force and refuses new
    // contexts, which would spoil other tests in the same process.
    EventShutdown();
    ExeRun();   // returns at once
    // A context created after the shutdown ends before it runs.
    EXPECT_EQ(nullptr, EventContextCreateBackground(H1, 0, nullptr));
    // The parent looks for this text, because a child whose filter matched no test would exit with
    // 0 as well.
    printf("shutdown done\n");
}

// Timers take their callback through EventTimerAdd, and a handler for the timer event is refused
// with a fatal check.
void OnCreateTimerHandler(const EventMsg*, const void*) { EventSetHandler(EVENT_TIMER, H1, 0); }
// The signal event lies outside the range of ids that can have handlers, so a different check
// stops this one.
void OnCreateWakeHandler(const EventMsg*, const void*) { EventSetHandler(EVENT_SIGNAL, H1, 0); }

TEST(EventContextChild, DISABLED_TimerHandler) {
    // The failure ends the whole process, so the DISABLED_ prefix keeps the test out of normal
    // runs and the parent starts it by name.
    EventContextCreateBackground(OnCreateTimerHandler, 0, nullptr);
    ExeRun();
}
TEST(EventContextChild, DISABLED_SignalHandler) {
    EventContextCreateBackground(OnCreateWakeHandler, 0, nullptr);
    ExeRun();
}

TEST(EventContext, ShutdownWithoutContextsAndHandlerMisuse) {
    TestChildResult r = TestRunChild("EventContextChild.DISABLED_ShutdownWithoutContextsEndsAtOnce");
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("shutdown done"));
    r = TestRunChild("EventContextChild.DISABLED_TimerHandler");
    // A failed test also exits with 1, so the text of the condition in the output is what proves
    // that the intended check fired.
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("id != EVENT_TIMER")) << r.output;
    r = TestRunChild("EventContextChild.DISABLED_SignalHandler");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("id < EVENTS")) << r.output;
}

}  // namespace
