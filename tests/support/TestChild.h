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
#include <cstdint>
#include <string>

struct TestChildResult {
    uint32_t    exitCode;  // 0xFFFFFFFF when the child could not be started or timed out
    std::string output;    // what the child wrote to standard output and error
};

// Runs the named test alone in a child process and waits for it (at most
// timeoutMs). Extra environment entries ("NAME=value") are added for the child.
TestChildResult TestRunChild(const char* fullTestName, uint32_t timeoutMs = 60000,
                             const char* extraEnv = nullptr);

// True inside a child started by TestRunChild.
bool TestIsChild();

// Folder for a test's scratch files, created empty on first use and removed
// by the next run's first call: <temp>\sk-test-<pid>-<name>.
std::string TestTempDir(const char* name);
