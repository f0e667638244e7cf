// Child-process tests: a test that must end the process (a failed assertion,
// an exit code) runs in a second instance of the same test executable.
//
// Write the child half as a test whose name begins with DISABLED_ so it never
// runs in the normal pass, and call TestRunChild with its full name from the
// parent test:
//
//   TEST(HeapChild, DISABLED_TooLarge) { MemAlloc(0x7FFFFFFF, 0, __FILE__, __LINE__); }
//   TEST(Heap, TooLargeFailsTheAssertion) {
//       TestChildResult r = TestRunChild("HeapChild.DISABLED_TooLarge");
//       EXPECT_EQ(1u, r.exitCode);
//   }
#pragma once
#include "base/rtl/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TestChildResult {
    uint32_t    exitCode;  // 0xFFFFFFFF when the child could not be started or timed out
    std::string output;    // what the child wrote to standard output and error
};

// Runs the named test alone in a child process and waits for it (at most
// timeoutMs). Extra environment entries ("NAME=value", several separated by
// line feeds) are added for the child. In a child, SK_TEST_USER_DATA names the
// folder of crash reports (the log file) and SK_TEST_MINIDUMP=1 lets the fatal
// path write its minidump; the error dialog is dismissed automatically.
// A generous limit: a child only meets it when it hangs, and a loaded
// machine may take minutes to start and end one.
constexpr uint32_t TEST_CHILD_TIMEOUT_MS = 240000;
TestChildResult TestRunChild(const char* fullTestName, uint32_t timeoutMs = TEST_CHILD_TIMEOUT_MS,
                             const char* extraEnv = nullptr);

// Runs several children at once (each as TestRunChild); results in the order
// of the names.
std::vector<TestChildResult> TestRunChildren(const std::vector<std::string>& fullTestNames,
                                             uint32_t timeoutMs = TEST_CHILD_TIMEOUT_MS,
                                             const char* extraEnv = nullptr);

// True inside a child started by TestRunChild.
bool TestIsChild();

// Folder for a test's scratch files, created empty on each call:
// <temp>\sk-test-<pid>-<name>. A process whose tests all passed removes its
// folders as it ends (TestRemoveTempDirs); a failed run keeps them to look at.
// The folders of a child (TestRunChild) are its parent's once it has ended:
// they go, or stay, with the parent's.
std::string TestTempDir(const char* name);
void        TestRemoveTempDirs();
// An archive the tests keep open in a folder for the whole run: the first
// thing TestRemoveTempDirs does is to close it (on a thread without a
// property context, where the default archive may end) and clear *archive,
// since an open file keeps its folder. An archive's last writes and the close
// of its file complete on the I/O thread after its handle went: with its
// folder given, the removal waits until the folder can go.
void        TestCloseArchiveAtEnd(HArchive* archive, const std::string& folder = std::string());

// Copies the program exe into folder (under the file name name when given)
// and starts the copy there (its working folder) with args, sharing this
// program's output; false when it could not.
bool     TestStartCopy(const std::wstring& exe, const std::wstring& folder, const std::wstring& args,
                       struct _PROCESS_INFORMATION* pi, const std::wstring& name = std::wstring());
// Waits for the started copy and closes its handles: its exit code, or
// 0xFFFFFFFF when it did not end within ms (it is then ended, and gone when
// this returns).
uint32_t TestWaitCopy(const struct _PROCESS_INFORMATION& pi, uint32_t ms);
// Ends every started copy not yet waited for (a test that stopped at a failed
// assertion before its wait) and waits until each is gone; the number that
// were still running. The test program calls it after each test. A copy
// never outlives the test program: the copies run in a job that ends them
// when the program ends in any way.
uint32_t TestEndCopies();

// The started product copy's game window once it is visible (an HWND), or
// null when it did not show within ms or the copy ended first.
void*    TestFindProductWindow(const struct _PROCESS_INFORMATION& pi, uint32_t ms);
// Empty once no process owns the product's single-instance lock, waiting up
// to waitMs for that (a copy that is still ending holds it for a moment);
// else, for a failure message, that another copy holds it and which
// processes run now. A product copy started while another holds the lock
// only brings that one forward or waits for it, and never shows its own
// window.
std::string TestProductLockHolder(uint32_t waitMs = 0);

// One misuse case: the child test to run and a text its failed assertion
// must print.
struct TestAssertCase {
    const char* test;
    const char* expect;
};

// Expects each case to fail an assertion printing its expected text. The
// cases run together in one child, where the assertion hook throws on the
// test's thread so that one case ends and the next begins; a case not seen
// to fail so (its assertion came on another thread, its text from elsewhere,
// the child ended) runs alone through the real fatal path, and must end
// with exit code 1 after printing its text.
void TestExpectAssertions(const TestAssertCase* cases, size_t count);
template <size_t N>
void TestExpectAssertions(const TestAssertCase (&cases)[N]) {
    TestExpectAssertions(cases, N);
}

