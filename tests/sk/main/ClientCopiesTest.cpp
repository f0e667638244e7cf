// Program copies that a test starts (the product, or this executable in a
// scratch folder) never outlive the test: one left running would hold the
// product's single-instance lock, and every product started after it in the
// same wine prefix would only wait for it and end without its window.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>

static std::wstring OwnPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Starts a copy of this executable that only waits, and prints its process id.
static void StartWaitingCopy() {
    std::string         temp = TestTempDir("copies");
    std::wstring        folder = std::wstring(temp.begin(), temp.end()) + L"\\";
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(TestStartCopy(OwnPath(), folder,
                              L"--gtest_also_run_disabled_tests --gtest_filter=CopyChild.DISABLED_Waits", &pi));
    printf("copy %lu\n", (unsigned long)pi.dwProcessId);
    fflush(stdout);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// The checking test names an event in this variable, inherited by its child
// and the copy: the copy runs until that test releases it (after its check)
// or it is ended; a checking test that died first leaves it a generous limit.
static const wchar_t RELEASE_VARIABLE[] = L"SK_TEST_COPY_RELEASE";

TEST(CopyChild, DISABLED_Waits) {
    wchar_t name[128];
    DWORD   length = GetEnvironmentVariableW(RELEASE_VARIABLE, name, 128);
    ASSERT_TRUE(length > 0 && length < 128);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(nullptr, release);
    WaitForSingleObject(release, 4 * TEST_WAIT_MS);
    CloseHandle(release);
}

// As a test that fails an assertion before its wait for the copy.
TEST(CopyChild, DISABLED_ReturnsWithoutWaiting) { StartWaitingCopy(); }

// As a test program that crashes or is killed by the test runner.
TEST(CopyChild, DISABLED_EndsAbruptly) {
    StartWaitingCopy();
    TerminateProcess(GetCurrentProcess(), 7);
}

TEST(ProgramCopies, EndWithTheirTestOrTheirProgram) {
    // Set at the end: a copy that was not ended (the fault this test looks
    // for) is let go instead of running on.
    std::wstring name = L"SkTestCopyRelease-" + std::to_wstring(GetCurrentProcessId());
    struct Release {
        HANDLE event;
        ~Release() {
            SetEnvironmentVariableW(RELEASE_VARIABLE, nullptr);
            if (event) {
                SetEvent(event);
                CloseHandle(event);
            }
        }
    } release{CreateEventW(nullptr, TRUE, FALSE, name.c_str())};
    ASSERT_NE(nullptr, release.event);
    SetEnvironmentVariableW(RELEASE_VARIABLE, name.c_str());
    const struct {
        const char* child;
        uint32_t    exitCode;
        const char* says;
    } cases[] = {
        {"CopyChild.DISABLED_ReturnsWithoutWaiting", 0, "left 1 program copies running: ended them"},
        {"CopyChild.DISABLED_EndsAbruptly", 7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        TestChildResult r = TestRunChild(c.child);
        EXPECT_EQ(c.exitCode, r.exitCode) << r.output;
        EXPECT_NE(std::string::npos, r.output.find(c.says)) << r.output;
        size_t at = r.output.find("copy ");
        ASSERT_NE(std::string::npos, at) << r.output;
        DWORD pid = (DWORD)strtoul(r.output.c_str() + at + 5, nullptr, 10);
        ASSERT_NE(0u, pid) << r.output;
        // Gone, or going: ending is asynchronous, so it gets a generous while.
        HANDLE copy = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        if (copy) {
            bool ended = WaitForSingleObject(copy, 60000) == WAIT_OBJECT_0;
            EXPECT_TRUE(ended) << "the copy outlived its test";
            if (!ended)
                TerminateProcess(copy, 1);
            CloseHandle(copy);
        }
    }
}
