// The platform workers: queue order per target, waits and held queues.
#include <gtest/gtest.h>
#include "base/os/Exe.h"
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/os/CritSect.h"
#include "TestWait.h"

#include <windows.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// A queued-operation target that records the order operations ran in and can
// hold an operation until the test releases it.
class CFakeTarget : public CIoOpTarget {
public:
    CFakeTarget() {
        CritSectInit(&m_lock);
        m_gate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    ~CFakeTarget() override {
        CloseHandle(m_gate);
        CritSectDestroy(&m_lock);
    }
    void OpRun(uintptr_t param, CCritSect* opLock, uint32_t) override {
        CritSectEnter(&m_lock);
        CritSectLeave(opLock);
        ++m_entered;
        WaitForSingleObject(m_gate, INFINITE);
        m_order.push_back(param);
        m_threads.push_back(GetCurrentThreadId());
        CritSectLeave(&m_lock);
    }
    void OpComplete(uintptr_t) override { ++m_completed; }
    void OpAddRef() override { ++m_refs; }
    void OpRelease() override { --m_refs; }

    void Close() { ResetEvent(m_gate); }
    void Open() { SetEvent(m_gate); }

    CCritSect             m_lock;
    HANDLE                m_gate;
    std::vector<uintptr_t> m_order;
    std::vector<DWORD>     m_threads;  // that ran each operation, in m_order's order
    std::atomic<int>      m_entered{0};
    std::atomic<int>      m_completed{0};
    std::atomic<int>      m_refs{1};
};

// A target whose first operation, once run, waits to end until the test
// opens m_endGate.
class CSlowEndTarget : public CFakeTarget {
public:
    CSlowEndTarget() { m_endGate = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~CSlowEndTarget() override { CloseHandle(m_endGate); }
    void OpComplete(uintptr_t param) override {
        if (param == 1) {
            ++m_ending;
            WaitForSingleObject(m_endGate, INFINITE);
        }
        CFakeTarget::OpComplete(param);
    }

    HANDLE           m_endGate;
    std::atomic<int> m_ending{0};
};

bool WaitUntil(const std::atomic<int>& value, int atLeast) {
    return TestWaitFor([&] { return value >= atLeast; });
}

} // namespace

TEST(Workers, OperationsOnOneTargetRunInQueueOrder) {
    CFakeTarget target;
    ExeInitialize();
    std::vector<uint32_t> ids;
    for (uintptr_t i = 0; i < 200; ++i)
        ids.push_back(IoOpQueue(&target, i));
    for (uint32_t id : ids) {
        EXPECT_NE(0u, id);
        EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
    }
    ASSERT_EQ(200u, target.m_order.size());
    for (uintptr_t i = 0; i < 200; ++i)
        ASSERT_EQ(i, target.m_order[i]);
    EXPECT_EQ(200, target.m_completed.load());
    EXPECT_EQ(1, target.m_refs.load());  // every operation gave its reference back
}

TEST(Workers, WaitAnswersForUnknownPendingAndDoneOperations) {
    // Two held targets occupy both workers, so a third operation stays queued.
    CFakeTarget first, second, third;
    ExeInitialize();
    EXPECT_EQ(1u, IoOpWait(nullptr, 0xDEADBEEF, 0));      // never issued: complete
    first.Close();
    second.Close();
    uint32_t running = IoOpQueue(&first, 1);
    uint32_t running2 = IoOpQueue(&second, 2);
    ASSERT_TRUE(WaitUntil(first.m_entered, 1));
    ASSERT_TRUE(WaitUntil(second.m_entered, 1));
    uint32_t pending = IoOpQueue(&third, 3);
    EXPECT_EQ(0u, IoOpWait(nullptr, pending, 0));          // zero wait on a pending one
    EXPECT_EQ(0u, IoOpWait(nullptr, running, 30));         // time-out on a running one
    first.Open();
    second.Open();
    EXPECT_EQ(1u, IoOpWait(nullptr, pending, TEST_WAIT_MS));
    EXPECT_EQ(1u, IoOpWait(nullptr, running2, TEST_WAIT_MS));
    EXPECT_EQ(1u, IoOpWait(nullptr, running, TEST_WAIT_MS));
    EXPECT_EQ(1u, IoOpWait(nullptr, running, 0));          // done
}

// Waits on a running operation, from this thread and from two others at
// once, end only when it and its completion are done, round after round: a
// wait that timed out or ended leaves nothing behind for the thread's next.
TEST(Workers, WaitsOnARunningOperationEndWithItsCompletion) {
    CFakeTarget target;
    ExeInitialize();
    for (int round = 0; round < 4; ++round) {
        target.Close();
        uint32_t id = IoOpQueue(&target, uintptr_t(round));
        ASSERT_TRUE(WaitUntil(target.m_entered, round + 1));
        EXPECT_EQ(0u, IoOpWait(nullptr, id, 20));
        EXPECT_EQ(0u, IoOpWait(nullptr, id, 20));  // the timed-out wait left no signal
        std::atomic<int> seen[2] = {{-1}, {-1}};
        std::atomic<int> started{0};
        std::vector<std::thread> waiters;
        for (int w = 0; w < 2; ++w)
            waiters.emplace_back([&, w] {
                ++started;
                uint32_t done = IoOpWait(nullptr, id, TEST_WAIT_MS);
                seen[w] = done ? target.m_completed.load() : -2;
            });
        ASSERT_TRUE(WaitUntil(started, 2));
        EXPECT_EQ(-1, seen[0].load());
        EXPECT_EQ(-1, seen[1].load());
        target.Open();
        EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
        EXPECT_EQ(round + 1, target.m_completed.load());
        for (std::thread& t : waiters)
            t.join();
        EXPECT_EQ(round + 1, seen[0].load());
        EXPECT_EQ(round + 1, seen[1].load());
        EXPECT_EQ(1, target.m_refs.load());
    }
}

// A wait with no limit on an operation that no worker has taken runs it on
// the waiting thread when it is next in the queue, after every operation
// queued before it, and ends the hold like any wait; one behind others waits.
TEST(Workers, AWaitWithNoLimitRunsTheNextOperationItself) {
    CFakeTarget target;
    ExeInitialize();
    W9xHoldOps(true);
    uint32_t a = IoOpQueue(&target, 1);
    uint32_t b = IoOpQueue(&target, 2);
    EXPECT_EQ(1u, IoOpWait(nullptr, b, INFINITE));  // behind a: the workers run both
    EXPECT_EQ(1u, IoOpWait(nullptr, a, 0));
    W9xHoldOps(true);
    uint32_t c = IoOpQueue(&target, 3);
    EXPECT_EQ(0u, IoOpWait(nullptr, c, 0)) << "held";
    EXPECT_EQ(1u, IoOpWait(nullptr, c, INFINITE));
    EXPECT_EQ(1u, IoOpWait(nullptr, c, 0));
    EXPECT_EQ((std::vector<uintptr_t>{1, 2, 3}), target.m_order);
    ASSERT_EQ(3u, target.m_threads.size());
    EXPECT_NE(GetCurrentThreadId(), target.m_threads[1]);
    EXPECT_EQ(GetCurrentThreadId(), target.m_threads[2]);
    EXPECT_EQ(3, target.m_completed.load());
    EXPECT_EQ(1, target.m_refs.load());
    // The hold it ended stays ended: the workers take what comes next.
    uint32_t d = IoOpQueue(&target, 4);
    EXPECT_EQ(1u, IoOpWait(nullptr, d, TEST_WAIT_MS));
}

// Lone operations queued one after another, with pauses of every length
// between them, from no pause to longer than a worker looks at the queue
// before it sleeps: a queuing that signals no worker (one looks already, or
// all are busy) never leaves an operation behind a sleeping worker. The waits
// have a limit, so the workers run every one.
TEST(Workers, LoneOperationsQueuedAtAnyPaceAllRunOnTheWorkers) {
    CFakeTarget target;
    ExeInitialize();
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    for (uint32_t i = 0; i < 1500; ++i) {
        ASSERT_EQ(1u, IoOpWait(nullptr, IoOpQueue(&target, i), TEST_WAIT_MS)) << "operation " << i;
        const int64_t pause = frequency.QuadPart * (i % 30) * 20 / 1000000;  // 0 to 580 us
        QueryPerformanceCounter(&start);
        do
            QueryPerformanceCounter(&now);
        while (now.QuadPart - start.QuadPart < pause);
    }
    ASSERT_EQ(1500u, target.m_threads.size());
    for (DWORD thread : target.m_threads)
        ASSERT_NE(GetCurrentThreadId(), thread);
    EXPECT_EQ(1, target.m_refs.load());
}

// Operations of one target that run to the end while an earlier one has not
// yet ended count as done only with it, whether a worker or a waiter ran them.
TEST(Workers, LaterOperationsOfATargetEndWithTheEarlierOnes) {
    CSlowEndTarget target;
    ExeInitialize();
    uint32_t a = IoOpQueue(&target, 1);
    ASSERT_TRUE(WaitUntil(target.m_ending, 1));
    uint32_t b = IoOpQueue(&target, 2);
    ASSERT_TRUE(WaitUntil(target.m_completed, 1));  // run on the other worker
    EXPECT_EQ(0u, IoOpWait(nullptr, b, 0));
    EXPECT_EQ(0u, IoOpWait(nullptr, b, 20));
    // Held, so that the wait with no limit runs it on its own thread.
    W9xHoldOps(true);
    uint32_t c = IoOpQueue(&target, 3);
    std::atomic<int> waited{0};
    std::thread waiter([&] { waited = int(IoOpWait(nullptr, c, INFINITE)) + 1; });
    ASSERT_TRUE(WaitUntil(target.m_completed, 2));
    EXPECT_EQ(0, waited.load());
    EXPECT_EQ(0u, IoOpWait(nullptr, c, 0));
    SetEvent(target.m_endGate);
    EXPECT_EQ(1u, IoOpWait(nullptr, b, TEST_WAIT_MS));
    waiter.join();
    EXPECT_EQ(2, waited.load());
    EXPECT_EQ(1u, IoOpWait(nullptr, a, 0));
    EXPECT_EQ(1u, IoOpWait(nullptr, c, 0));
    EXPECT_EQ((std::vector<uintptr_t>{1, 2, 3}), target.m_order);
    EXPECT_EQ(3, target.m_completed.load());
    EXPECT_EQ(1, target.m_refs.load());
}

TEST(Workers, OperationIdsSkipZero) {
    CFakeTarget target;
    ExeInitialize();
    W9xSetLastOpId(0xFFFFFFFE);
    uint32_t a = IoOpQueue(&target, 1);
    uint32_t b = IoOpQueue(&target, 2);
    EXPECT_EQ(0xFFFFFFFFu, a);
    EXPECT_EQ(1u, b);
    EXPECT_EQ(1u, IoOpWait(nullptr, b, TEST_WAIT_MS));
}

TEST(Workers, AHeldQueueRunsOnceReleasedOrAwaited) {
    CFakeTarget target;
    ExeInitialize();
    W9xHoldOps(true);
    uint32_t a = IoOpQueue(&target, 1);
    EXPECT_EQ(0u, IoOpWait(nullptr, a, 0)) << "held";
    W9xHoldOps(false);
    EXPECT_EQ(1u, IoOpWait(nullptr, a, TEST_WAIT_MS));

    // Waiting for a held operation lets the queue go on.
    W9xHoldOps(true);
    uint32_t b = IoOpQueue(&target, 2);
    EXPECT_EQ(1u, IoOpWait(nullptr, b, TEST_WAIT_MS));
    W9xHoldOps(false);
    EXPECT_EQ((std::vector<uintptr_t>{1, 2}), target.m_order);
}

// Operations queued while both workers are busy, behind one not yet taken,
// queue without a wake-up of their own: the workers still take them all once
// free, and a worker that waits is woken for them.
TEST(Workers, OperationsQueuedWhileBothWorkersAreBusyAllRun) {
    CFakeTarget blockedA, blockedB, other;
    ExeInitialize();
    blockedA.Close();
    blockedB.Close();
    uint32_t first = IoOpQueue(&blockedA, 1);
    ASSERT_TRUE(WaitUntil(blockedA.m_entered, 1));
    uint32_t second = IoOpQueue(&blockedB, 2);
    ASSERT_TRUE(WaitUntil(blockedB.m_entered, 1));
    std::vector<uint32_t> ids;
    for (uintptr_t i = 0; i < 50; ++i)
        ids.push_back(IoOpQueue(&other, i));
    blockedA.Open();
    blockedB.Open();
    EXPECT_EQ(1u, IoOpWait(nullptr, first, TEST_WAIT_MS));
    EXPECT_EQ(1u, IoOpWait(nullptr, second, TEST_WAIT_MS));
    for (uint32_t id : ids)
        EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
    EXPECT_EQ(50u, other.m_order.size());

    // Once both wait again, a burst wakes them and runs through.
    ASSERT_TRUE(TestWaitFor([] { return W9xWorkersAsleepForTest() == 2; }));
    ids.clear();
    for (uintptr_t i = 50; i < 100; ++i)
        ids.push_back(IoOpQueue(&other, i));
    for (uint32_t id : ids)
        EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
    EXPECT_EQ(100u, other.m_order.size());
}

TEST(Workers, IdleResultIsUnsignedMinimum) {
    EXPECT_EQ(0xFFFFFFFFu, ExeIdleProcsRun(0, 1));  // none registered
    static uint32_t (*const procs[])(uint32_t, uint32_t) = {
        [](uint32_t, uint32_t) -> uint32_t { return 0xFFFFFFFF; },
        [](uint32_t, uint32_t) -> uint32_t { return 700; },
        [](uint32_t, uint32_t) -> uint32_t { return 900; },
    };
    for (auto p : procs)
        ExeIdleProcAdd(p);
    EXPECT_EQ(700u, ExeIdleProcsRun(0, 1));
    ExeIdleProcRemove(procs[1]);
    EXPECT_EQ(900u, ExeIdleProcsRun(0, 1));
    ExeIdleProcRemove(procs[1]);  // absent: ignored
    ExeIdleProcRemove(procs[0]);
    ExeIdleProcRemove(procs[2]);
    EXPECT_EQ(0xFFFFFFFFu, ExeIdleProcsRun(0, 1));
}

// A busy idle procedure keeps the pumping role: it is never run on two workers
// at once, while the other worker still runs file operations.
namespace busy {
std::atomic<int> inside{0}, overlaps{0}, calls{0}, waitForbidden{0};
uint32_t Proc(uint32_t, uint32_t) {
    if (inside.exchange(1) != 0)
        ++overlaps;
    if (ExeIsWaitForbidden())
        ++waitForbidden;
    ++calls;
    Sleep(0);
    inside = 0;
    if (calls >= 20000) {
        ExeIdleProcRemove(Proc);
        ExeSignalShutdown();  // from inside an idle procedure
        return 0xFFFFFFFF;
    }
    return 0;
}
} // namespace busy

TEST(Workers, PumpingRoleIsExclusiveAndShutdownReturnsRun) {
    CFakeTarget target;
    ExeIdleProcAdd(busy::Proc);
    // Operations queued while the procedure pumps are run by the other worker.
    std::vector<uint32_t> ids;
    for (uintptr_t i = 0; i < 50; ++i)
        ids.push_back(IoOpQueue(&target, i));
    ExeRun();  // returns when the procedure signals shutdown
    EXPECT_GE(busy::calls.load(), 20000);
    EXPECT_EQ(0, busy::overlaps.load());
    EXPECT_EQ(0, busy::waitForbidden.load());
    for (uint32_t id : ids)
        EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
    EXPECT_EQ(50u, target.m_order.size());
}

// A procedure that asks for no limit is not run again until a worker is woken.
namespace sleepy {
std::atomic<int> calls{0};
uint32_t Proc(uint32_t, uint32_t workerNumber) {
    EXPECT_TRUE(workerNumber == 1 || workerNumber == 2);
    ++calls;
    return 0xFFFFFFFF;
}
} // namespace sleepy

TEST(Workers, NoLimitResultSleepsUntilSignalled) {
    CFakeTarget target;
    ExeIdleProcAdd(sleepy::Proc);
    IoOpWait(nullptr, IoOpQueue(&target, 0), TEST_WAIT_MS);  // wakes a worker
    ASSERT_TRUE(WaitUntil(sleepy::calls, 1));
    // Both workers come to wait for a signal with no limit; a procedure run
    // again without a wake would keep one of them from it. While both wait,
    // nothing runs the procedure.
    ASSERT_TRUE(TestWaitFor([] { return W9xWorkersAsleepForTest() == 2; }));
    const int settled = sleepy::calls;
    EXPECT_EQ(2u, W9xWorkersAsleepForTest());
    EXPECT_EQ(settled, sleepy::calls.load());
    IoOpWait(nullptr, IoOpQueue(&target, 1), TEST_WAIT_MS);  // queuing signals a worker
    EXPECT_TRUE(WaitUntil(sleepy::calls, settled + 1));
    ExeIdleProcRemove(sleepy::Proc);
}

TEST(Workers, CommandLineIsCaptured) {
    const wchar_t* line = ExeGetCommandLine();
    ASSERT_NE(nullptr, line);
    EXPECT_NE(nullptr, wcsstr(line, L"test_os"));
}
