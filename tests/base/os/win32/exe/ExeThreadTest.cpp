// Named threads and the watchdog: the thread list, the deadlock report and the
// threads left running at shutdown.
#include "base/os/win32/exe/ExeThread.h"

#include "base/os/win32/exe/ExeSys.h"
#include "base/rtl/Log.h"
#include "TestChild.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring s_seenName;
HANDLE       s_release;

uint32_t NameProc(ExeThreadRec* rec) {
    s_seenName = ExeThreadGetName(rec);
    return (uint32_t)(uintptr_t)ExeThreadGetParam(rec);
}

uint32_t BlockProc(ExeThreadRec*) {
    WaitForSingleObject(s_release, INFINITE);
    return 0;
}

TEST(ExeThread, NamedThreadsAreListedWhileTheyRunAndCutTheirNames) {
    uint32_t listed = ExeThreadsListed();
    uint32_t started = IoGetPerfCounter(IOPERF_THREADS_STARTED);
    void* thread = ExeThreadCreate(NameProc, (void*)(uintptr_t)42, L"ABCDEFGHIJKLMNOPQRST");
    WaitForSingleObject((HANDLE)thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread((HANDLE)thread, &code);
    ExeThreadWait(thread);
    EXPECT_EQ(42u, code) << "the procedure's result is the exit code";
    EXPECT_EQ(L"ABCDEFGHIJKLMNO", s_seenName);
    EXPECT_EQ(started + 1, IoGetPerfCounter(IOPERF_THREADS_STARTED));

    s_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    void* blocked = ExeThreadCreate(BlockProc, nullptr, L"Blocked");
    EXPECT_EQ(listed + 1, ExeThreadsListed());
    SetEvent(s_release);
    ExeThreadWait(blocked);
    EXPECT_EQ(listed, ExeThreadsListed()) << "an ended thread leaves the list";
    CloseHandle(s_release);
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(ExeThreadChild, DISABLED_WatchdogStartsOnce) {
    ExeWatchdogSetFlags(0, 1);
    if (ExeWatchdogGetThread())
        printf("started by a clear\n");
    ExeWatchdogSetFlags(1, 0);
    void* first = ExeWatchdogGetThread();
    ExeWatchdogSetFlags(1, 0);
    if (first && first == ExeWatchdogGetThread())
        printf("one watchdog\n");
    if (GetThreadPriority((HANDLE)first) == THREAD_PRIORITY_HIGHEST)
        printf("highest priority\n");
    // A report on request: every named thread is described and keeps running.
    s_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    void* blocked = ExeThreadCreate(BlockProc, nullptr, L"StuckHere");
    ExeWatchdogWake();
    char dir[MAX_PATH] = {};
    GetEnvironmentVariableA("SK_TEST_USER_DATA", dir, MAX_PATH);
    if (TestWaitFor([&] { return ReadFileText(std::string(dir) + "\\Corvane.log").find("StuckHere") != std::string::npos; }))
        printf("reported\n");
    SetEvent(s_release);
    ExeThreadWait(blocked);
    printf("resumed\n");
    ExeThreadsShutdown(0xFFFFFFFF);
    if (!ExeWatchdogGetThread())
        printf("watchdog ended\n");
}

TEST(ExeThread, WatchdogStartsOnceAndWritesTheDeadlockReportOnRequest) {
    std::string dir = TestTempDir("watchdog");
    std::string env = "SK_TEST_USER_DATA=" + dir;
    TestChildResult r = TestRunChild("ExeThreadChild.DISABLED_WatchdogStartsOnce", TEST_CHILD_TIMEOUT_MS, env.c_str());
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("started by a clear"));
    EXPECT_NE(std::string::npos, r.output.find("one watchdog"));
    EXPECT_NE(std::string::npos, r.output.find("highest priority"));
    EXPECT_NE(std::string::npos, r.output.find("reported"));
    EXPECT_NE(std::string::npos, r.output.find("resumed"));
    EXPECT_NE(std::string::npos, r.output.find("watchdog ended"));
    std::string log = ReadFileText(dir + "\\Corvane.log");
    EXPECT_NE(std::string::npos, log.find("*--> Crash <--*\r\nCheck Deadlock\r\nApp: Sk.exe")) << log.substr(0, 300);
    EXPECT_NE(std::string::npos, log.find("*--> StuckHereThread 0x"));
    EXPECT_NE(std::string::npos, log.find("*--> System <--*"));
    EXPECT_NE(std::string::npos, log.find("*--> Stack <--*"));
    EXPECT_EQ(std::string::npos, log.find("Error Logs")) << "a deadlock report has no log section";
}

TEST(ExeThreadChild, DISABLED_ThreadLeftAtShutdown) {
    ExeThreadSetTimes(5000, 300);
    LogQueue* log = LogQueueOpen(0);
    s_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ExeThreadCreate(BlockProc, nullptr, L"NeverEnds");
    DWORD start = GetTickCount();
    ExeThreadsShutdown(0xFFFFFFFF);
    printf("waited %lu ms\n", GetTickCount() - start);
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        printf("log %u %ls\n", severity, text);
    LogQueueClose(log);
    SetEvent(s_release);
}

DWORD WINAPI ReleaseLater(void*) {
    Sleep(200);
    SetEvent(s_release);
    return 0;
}

TEST(ExeThreadChild, DISABLED_ThreadEndingInTime) {
    LogQueue* log = LogQueueOpen(0);
    s_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    void* thread = ExeThreadCreate(BlockProc, nullptr, L"EndsSoon");
    CloseHandle((HANDLE)thread);
    CloseHandle(CreateThread(nullptr, 0, ReleaseLater, nullptr, 0, nullptr));
    ExeThreadsShutdown(0xFFFFFFFF);
    uint32_t severity;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        printf("log %u %ls\n", severity, text);
    LogQueueClose(log);
    printf("done\n");
}

TEST(ExeThread, ThreadsStillRunningAtShutdownAreReportedAsADeadlock) {
    std::string inTime = TestTempDir("shutdown-in-time");
    std::string env = "SK_TEST_USER_DATA=" + inTime;
    std::string dir = TestTempDir("shutdown");
    std::string envLeft = "SK_TEST_USER_DATA=" + dir;
    std::vector<TestChildResult> results(2);
    std::thread other([&] {
        results[1] = TestRunChild("ExeThreadChild.DISABLED_ThreadLeftAtShutdown",
                                  TEST_CHILD_TIMEOUT_MS, envLeft.c_str());
    });
    results[0] = TestRunChild("ExeThreadChild.DISABLED_ThreadEndingInTime", TEST_CHILD_TIMEOUT_MS, env.c_str());
    other.join();
    TestChildResult r = results[0];
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("done"));
    EXPECT_EQ(std::string::npos, r.output.find("Deadlock on shutdown"));
    EXPECT_EQ("", ReadFileText(inTime + "\\Corvane.log")) << "no report";

    r = results[1];
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("log 2 Deadlock on shutdown")) << r.output;
    unsigned waited = 0;
    size_t at = r.output.find("waited ");
    ASSERT_NE(std::string::npos, at);
    sscanf(r.output.c_str() + at, "waited %u", &waited);
    EXPECT_GE(waited, 290u) << "the whole shutdown wait";
    std::string log = ReadFileText(dir + "\\Corvane.log");
    EXPECT_NE(std::string::npos, log.find("Check Deadlock"));
    EXPECT_NE(std::string::npos, log.find("*--> NeverEndsThread 0x"));
}

}  // namespace
