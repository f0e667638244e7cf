// The sound library's threads: priorities, signalled and timed passes, restarts
// and closing.
#include "External/Src/Aural/src/aural_thread.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "External/Src/Aural/src/aural_globals.h"
#include "TestWait.h"

using namespace Aural;

namespace {

// What one thread function saw: its passes and when they began.
struct Passes {
    // Raised by the library's thread and polled by the test, hence volatile with interlocked
    // increments.
    volatile LONG count = 0;
    HANDLE        gate  = nullptr;  // the first pass waits here when set
    LARGE_INTEGER at[8] = {};
};

// InterlockedIncrement returns the new count, so each pass gets its own number n and writes its
// own slot n - 1. Passes after the eighth are counted but not timed.
AURAL_RESULT CountPass(void* data) {
    Passes* passes = (Passes*)data;
    LONG    n      = InterlockedIncrement(&passes->count);
    if (n <= 8)
        QueryPerformanceCounter(&passes->at[n - 1]);
    if (n == 1 && passes->gate)
        WaitForSingleObject(passes->gate, INFINITE);
    return AURAL_RESULT_OK;
}

// Compares with >= because more passes may have run by the time the count is read.
bool WaitForCount(const Passes& passes, LONG count) {
    return TestWaitFor([&] { return passes.count >= count; });
}

// Does its work in the virtual function, for the case where initThread is given no function
// pointer.
class CountingThread : public Thread {
public:
    AURAL_RESULT threadFunc() override {
        InterlockedIncrement(&mPasses);
        return AURAL_RESULT_OK;
    }
    volatile LONG mPasses = 0;
};

std::vector<std::string> sCreated;
AURAL_RESULT RecordThread(System*, AURAL_SYSTEM_CALLBACKTYPE type, void* value1, void* value2) {
    if (type == AURAL_SYSTEM_CALLBACKTYPE_THREADCREATED && value1)
        sCreated.push_back((const char*)value2);
    return AURAL_RESULT_OK;
}

}  // namespace

TEST(AuralThread, BadPriorityStartsNothing) {
    Passes passes;
    Thread thread;
    // The tests below start threads with priorities from -2 to 2; these lie outside the accepted
    // range.
    for (int priority : {4, -3, 100}) {
        EXPECT_EQ(AURAL_RESULT_INVALID_PARAM,
                  thread.initThread("bad", CountPass, &passes, priority, nullptr, 0, true, 0));
        EXPECT_FALSE(thread.isRunning());
    }
    // Gives a thread started by mistake time to show itself in the count.
    Sleep(20);
    EXPECT_EQ(0, passes.count);
    EXPECT_EQ(AURAL_RESULT_OK, thread.closeThread());
}

TEST(AuralThread, EverySignalGivesOnePass) {
    // Four of the five signals arrive while the first pass is still running.
    Passes passes;
    passes.gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Thread thread;
    ASSERT_EQ(AURAL_RESULT_OK, thread.initThread("Aural test waker", CountPass, &passes, 1, nullptr, 8192, true, 0));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_STREQ("Aural test waker", thread.name());
    EXPECT_EQ(0, passes.count);
    thread.wakeThread();
    ASSERT_TRUE(WaitForCount(passes, 1));
    // The first pass is held at the gate, so these signals have to be counted, not merged: 1 + 4
    // gives five passes.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(AURAL_RESULT_OK, thread.wakeThread());
    SetEvent(passes.gate);
    EXPECT_TRUE(WaitForCount(passes, 5));
    // Time for a surplus sixth pass to appear.
    Sleep(30);
    EXPECT_EQ(5, passes.count);
    EXPECT_EQ(AURAL_RESULT_OK, thread.closeThread());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(5, passes.count);
    // Closed only after closeThread, since the thread function waits on it.
    CloseHandle(passes.gate);
}

TEST(AuralThread, SleepSpacesThePasses) {
    Passes passes;
    Thread thread;
    ASSERT_EQ(AURAL_RESULT_OK, thread.initThread(nullptr, CountPass, &passes, 2, nullptr, 16384, false, 10));
    EXPECT_STREQ("?????", thread.name());
    ASSERT_TRUE(WaitForCount(passes, 5));
    // The thread is ended before its time stamps are read.
    EXPECT_EQ(AURAL_RESULT_OK, thread.closeThread());
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 1; i < 5; ++i) {
        double gapMs = (passes.at[i].QuadPart - passes.at[i - 1].QuadPart) * 1000.0 / frequency.QuadPart;
        // Slightly under the 10 ms asked for, as Sleep can return a little early when measured by
        // the performance counter.
        EXPECT_GE(gapMs, 8.0) << "pass " << i;
    }
}

TEST(AuralThread, VirtualPassRunsAndThreadRestarts) {
    sCreated.clear();
    gGlobal->systemCallback = RecordThread;
    CountingThread thread;
    EXPECT_EQ(AURAL_RESULT_OK, thread.closeThread());  // never started
    for (int run = 0; run < 2; ++run) {
        // The count carries on across restarts, so each run is measured from its own start: 0 to
        // 1, then 1 to 2.
        LONG before = thread.mPasses;
        ASSERT_EQ(AURAL_RESULT_OK, thread.initThread("Aural test virtual", nullptr, nullptr, -2, nullptr, 0, true, 0));
        thread.wakeThread();
        EXPECT_TRUE(TestWaitFor([&] { return thread.mPasses != before; }));
        EXPECT_EQ(before + 1, thread.mPasses);
        EXPECT_EQ(AURAL_RESULT_OK, thread.closeThread());
    }
    // The callback is global; left in place, it would go on recording threads of later tests.
    gGlobal->systemCallback = nullptr;
    EXPECT_EQ((std::vector<std::string>{"Aural test virtual", "Aural test virtual"}), sCreated);
}

namespace {

std::vector<DWORD> sCreatedIds;
AURAL_RESULT RecordThreadId(System*, AURAL_SYSTEM_CALLBACKTYPE type, void* value1, void*) {
    if (type == AURAL_SYSTEM_CALLBACKTYPE_THREADCREATED)
        sCreatedIds.push_back((DWORD)(uintptr_t)value1);
    return AURAL_RESULT_OK;
}

}  // namespace

// A thread still running its exit after closeThread could outlive its owner
// and the process's own end; each close, with and without a wake semaphore,
// leaves the thread ended.
TEST(AuralThread, CloseReturnsOnceTheThreadHasEnded) {
    sCreatedIds.clear();
    gGlobal->systemCallback = RecordThreadId;
    struct Reset {
        // A destructor clears the callback even when an ASSERT returns from the middle of the
        // loop.
        ~Reset() { gGlobal->systemCallback = nullptr; }
    } reset;
    for (int round = 0; round < 20; ++round) {
        Passes passes;
        Thread thread;
        // Even rounds use the wake semaphore, odd rounds the 1 ms sleep.
        bool   wake = round % 2 == 0;
        ASSERT_EQ(AURAL_RESULT_OK, thread.initThread("Aural test end", CountPass, &passes, 0, nullptr, 0, wake, 1));
        ASSERT_EQ((size_t)round + 1, sCreatedIds.size());
        // Opened while the thread is known by its id. The handle keeps the thread object available
        // after closeThread, when the id alone might no longer find it.
        HANDLE handle = OpenThread(SYNCHRONIZE, FALSE, sCreatedIds.back());
        ASSERT_NE(nullptr, handle);
        thread.wakeThread();
        ASSERT_TRUE(WaitForCount(passes, 1));
        EXPECT_EQ(AURAL_RESULT_OK, thread.closeThread());
        // A timeout of 0 does not wait: it succeeds only if the thread had ended before
        // closeThread returned.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handle, 0)) << "round " << round;
        CloseHandle(handle);
    }
}
