// The platform timers: runs, re-arming, negative delays and deletion with a wait.
#include "base/os/ExeTimer.h"
#include "base/os/Mem.h"
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/rtl/Log.h"
#include "TestChild.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The timers run by the test clock, which only the test moves on; `s_now`
// mirrors it from the first advance of each test.
std::atomic<uint32_t> s_now{0};

// A timer procedure that records when it ran and answers from a plan of delays.
struct TimerLog {
    std::mutex            mutex;
    std::atomic<uint32_t> entered{0};     // counted before the procedure takes the mutex
    std::atomic<bool>     finished{false};
    std::vector<uint32_t> runs;           // the test clock at each run
    std::vector<int32_t>  plan;           // results, in order; -1 once used up
    ExeTimer*             timer = nullptr;
    int32_t               rearmInRun = 0; // when not 0: ExeTimerSet(timer, rearmInRun, 0) from the first run
    uint32_t              sleepMs = 0;
    PropContext*          context = nullptr;

    size_t Runs() {
        std::lock_guard<std::mutex> lock(mutex);
        return runs.size();
    }
};

int32_t LoggingProc(uintptr_t param) {
    TimerLog* log = reinterpret_cast<TimerLog*>(param);
    ++log->entered;
    std::lock_guard<std::mutex> lock(log->mutex);
    log->runs.push_back(s_now.load());
    log->context = PropContextGet();
    if (log->sleepMs)
        Sleep(log->sleepMs);
    if (log->rearmInRun && log->runs.size() == 1)
        ExeTimerSet(log->timer, log->rearmInRun, 0);
    log->finished = true;
    if (log->plan.empty())
        return EXE_TIMER_NEVER;
    int32_t delay = log->plan.front();
    log->plan.erase(log->plan.begin());
    return delay;
}

// The test thread is no worker, even after other tests ran idle procedures on
// it. The timers follow the test clock.
class ExeTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        W9xSetWaitForbidden(0);
        ExeTimerSetTestClock(1);
        s_now = 0;
    }
    void TearDown() override { ExeTimerSetTestClock(0); }
};

// Moves the test clock on and waits until the timer thread has run every
// timer due by then.
bool Advance(uint32_t ms) {
    s_now += ms;
    ExeTimerAdvanceForTest(ms);
    return TestWaitFor([] { return ExeTimerIsSettledForTest() != 0; });
}

TEST_F(ExeTimerTest, RunsAtOnceThenByItsResultAndStopsOnMinusOne) {
    TimerLog log;
    log.plan = { 100, EXE_TIMER_NEVER };
    PropContext* context = reinterpret_cast<PropContext*>(uintptr_t(0x1000));
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), context);
    ASSERT_TRUE(Advance(0));
    EXPECT_EQ(1u, log.Runs());
    ASSERT_TRUE(Advance(99));
    EXPECT_EQ(1u, log.Runs());
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Advance(100000));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_EQ((std::vector<uint32_t>{ 0, 100 }), log.runs);
        EXPECT_EQ(context, log.context);  // the timer's property context is current in the procedure
    }
    ExeTimerSet(log.timer, 0, 0);  // an unarmed timer runs again once re-armed
    ASSERT_TRUE(Advance(0));
    EXPECT_EQ(3u, log.Runs());
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);
}

// The log lines about timers written since the reader was opened.
std::vector<std::wstring> ReadTimerLog(LogQueue* reader) {
    std::vector<std::wstring> lines;
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(reader, &severity)) {
        if (wcsstr(text, L"ExeTimer:"))
            lines.push_back(text);
    }
    return lines;
}

TEST_F(ExeTimerTest, ANegativeDelayIsLoggedOnceAndRunsAsTwoMinutes) {
    LogQueue* reader = LogQueueOpen(0);
    TimerLog log;
    log.plan = { -2 };
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), nullptr);
    ASSERT_TRUE(Advance(0));
    ASSERT_TRUE(Advance(EXE_TIMER_FAULT_DELAY_MS - 1));
    EXPECT_EQ(1u, log.Runs());  // due again in 120 s, not at once
    ASSERT_TRUE(Advance(1));
    EXPECT_EQ(2u, log.Runs());
    ExeTimerSet(log.timer, -5, 0);  // a second fault of the same timer is not logged again
    ASSERT_TRUE(Advance(EXE_TIMER_FAULT_DELAY_MS - 1));
    EXPECT_EQ(2u, log.Runs());

    std::vector<std::wstring> lines = ReadTimerLog(reader);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find(L"ExeTimer: negative sleep from "));
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);

    TimerLog other;  // each timer reports its own first fault
    ExeTimerCreate(&other.timer, LoggingProc, EXE_TIMER_NEVER, reinterpret_cast<uintptr_t>(&other), nullptr);
    ExeTimerSet(other.timer, -2, 0);
    EXPECT_EQ(1u, ReadTimerLog(reader).size());
    ExeTimerDelete(other.timer, 0);
    LogQueueClose(reader);
}

TEST_F(ExeTimerTest, SetMovesTheDueTimeAsAskedAndDisarms) {
    struct Case {
        const char* name;
        int32_t     delay;
        uint32_t    flags;
        uint32_t    runsAt;   // 0: not within 3 s of a due time 150 ms away
    };
    const Case cases[] = {
        { "later, earlier only",   5000, EXE_TIMER_SET_EARLIER_ONLY, 150 },
        { "later",                 5000, 0,                          0 },
        { "disarm",                -1,   0,                          0 },
        { "disarm, earlier only",  -1,   EXE_TIMER_SET_EARLIER_ONLY, 150 },
        { "earlier, earlier only", 20,   EXE_TIMER_SET_EARLIER_ONLY, 20 },
        { "earlier",               20,   0,                          20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerLog log;
        uint32_t start = s_now;
        ExeTimerCreate(&log.timer, LoggingProc, 150, reinterpret_cast<uintptr_t>(&log), nullptr);
        ExeTimerSet(log.timer, c.delay, c.flags);
        for (uint32_t step = 0; step < 3000 && !log.Runs(); step += 10)
            ASSERT_TRUE(Advance(10));
        ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_EQ(c.runsAt ? std::vector<uint32_t>{ start + c.runsAt } : std::vector<uint32_t>{}, log.runs);
    }
}

TEST_F(ExeTimerTest, ARearmInsideTheProcedureWinsWhenEarlier) {
    TimerLog log;
    log.rearmInRun = 100;
    log.plan = { 5000 };
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), nullptr);
    ASSERT_TRUE(Advance(0));
    ASSERT_TRUE(Advance(100));
    EXPECT_EQ(2u, log.Runs());
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);
}

TEST_F(ExeTimerTest, DeleteWithWaitReturnsAfterARunInProgressAndNothingRunsLater) {
    TimerLog log;
    log.sleepMs = 200;
    log.plan = { 1000 };   // due again only once the clock moves on
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), nullptr);
    ASSERT_TRUE(TestWaitFor([&] { return log.entered > 0; }));
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);  // returns once the run in progress ended
    EXPECT_TRUE(log.finished.load());
    EXPECT_EQ(1u, log.Runs());
    ASSERT_TRUE(Advance(1000));
    EXPECT_EQ(1u, log.entered.load());
}

TEST(ExeTimerChild, DISABLED_DeleteWithWaitOnAWorker) {
    TimerLog log;
    ExeTimerCreate(&log.timer, LoggingProc, EXE_TIMER_NEVER, reinterpret_cast<uintptr_t>(&log), nullptr);
    W9xSetWaitForbidden(1);
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);
}

TEST_F(ExeTimerTest, DeleteWithWaitWhereWaitingIsForbiddenFailsTheAssertion) {
    TestChildResult r = TestRunChild("ExeTimerChild.DISABLED_DeleteWithWaitOnAWorker");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("AssertCanWait")) << r.output;
}

} // namespace
