#include "base/os/win32/exe/ExeTimer.h"
#include "base/os/win32/exe/ExeClock.h"
#include "base/os/win32/exe/Mem.h"
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/rtl/Log.h"
#include "TestChild.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A timer procedure that records when it ran and answers from a plan of delays.
struct TimerLog {
    std::mutex            mutex;
    std::atomic<uint32_t> entered{0};     // counted before the procedure takes the mutex
    std::vector<uint32_t> runs;           // ExeTimeGetMs at each run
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
    log->runs.push_back(ExeTimeGetMs());
    log->context = PropContextGet();
    if (log->sleepMs)
        Sleep(log->sleepMs);
    if (log->rearmInRun && log->runs.size() == 1)
        ExeTimerSet(log->timer, log->rearmInRun, 0);
    if (log->plan.empty())
        return EXE_TIMER_NEVER;
    int32_t delay = log->plan.front();
    log->plan.erase(log->plan.begin());
    return delay;
}

// The test thread is no worker, even after other tests ran idle procedures on it.
class ExeTimerTest : public ::testing::Test {
protected:
    void SetUp() override { W9xSetWaitForbidden(0); }
};

// Waits up to `ms` for at least `count` runs.
bool WaitRuns(TimerLog* log, size_t count, uint32_t ms = 3000) {
    for (uint32_t waited = 0; waited < ms; waited += 5) {
        if (log->Runs() >= count)
            return true;
        Sleep(5);
    }
    return log->Runs() >= count;
}

TEST_F(ExeTimerTest, RunsAtOnceThenByItsResultAndStopsOnMinusOne) {
    TimerLog log;
    log.plan = { 100, EXE_TIMER_NEVER };
    PropContext* context = reinterpret_cast<PropContext*>(uintptr_t(0x1000));
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), context);
    ASSERT_TRUE(WaitRuns(&log, 2));
    Sleep(200);
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        ASSERT_EQ(2u, log.runs.size());
        int32_t gap = (int32_t)(log.runs[1] - log.runs[0]);
        EXPECT_GE(gap, 90);
        EXPECT_LT(gap, 1000);
        EXPECT_EQ(context, log.context);  // the timer's property context is current in the procedure
    }
    ExeTimerSet(log.timer, 0, 0);  // an unarmed timer runs again once re-armed
    EXPECT_TRUE(WaitRuns(&log, 3));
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
    ASSERT_TRUE(WaitRuns(&log, 1));
    Sleep(300);
    EXPECT_EQ(1u, log.Runs());  // due again in 120 s, not at once
    ExeTimerSet(log.timer, -5, 0);  // a second fault of the same timer is not logged again
    Sleep(100);
    EXPECT_EQ(1u, log.Runs());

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
        bool        runsSoon;   // within 300 ms of a due time 150 ms away
    };
    const Case cases[] = {
        { "later, earlier only", 5000, EXE_TIMER_SET_EARLIER_ONLY, true },
        { "later",               5000, 0,                          false },
        { "disarm",              -1,   0,                          false },
        { "disarm, earlier only", -1,  EXE_TIMER_SET_EARLIER_ONLY, true },
        { "earlier, earlier only", 20, EXE_TIMER_SET_EARLIER_ONLY, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerLog log;
        ExeTimerCreate(&log.timer, LoggingProc, 150, reinterpret_cast<uintptr_t>(&log), nullptr);
        ExeTimerSet(log.timer, c.delay, c.flags);
        Sleep(300);
        EXPECT_EQ(c.runsSoon ? 1u : 0u, log.Runs());
        ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);
    }
}

TEST_F(ExeTimerTest, ARearmInsideTheProcedureWinsWhenEarlier) {
    TimerLog log;
    log.rearmInRun = 100;
    log.plan = { 5000 };
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), nullptr);
    ASSERT_TRUE(WaitRuns(&log, 2, 1500));
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);
}

TEST_F(ExeTimerTest, DeleteWithWaitReturnsAfterARunInProgressAndNothingRunsLater) {
    TimerLog log;
    log.sleepMs = 200;
    log.plan = { 0, 0, 0 };
    ExeTimerCreate(&log.timer, LoggingProc, 0, reinterpret_cast<uintptr_t>(&log), nullptr);
    for (int i = 0; i < 300 && !log.entered; ++i)
        Sleep(5);
    ASSERT_EQ(1u, log.entered.load());
    uint32_t start = ExeTimeGetMs();
    ExeTimerDelete(log.timer, EXE_TIMER_DELETE_WAIT);  // returns once the run in progress ended
    EXPECT_GE((int32_t)(ExeTimeGetMs() - start), 100);
    EXPECT_EQ(1u, log.Runs());
    Sleep(300);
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
