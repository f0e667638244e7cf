// The fatal path: assertions, faults on threads, stack overflow and breakpoints,
// each run in a child process, and the dialog's texts.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/Err.h"

#include <windows.h>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct ChildRun {
    const char*     test;
    std::string     dir;
    bool            dump;
    TestChildResult result;
    std::string     log;
};

// Runs the children at once, each with its own user data folder.
void RunAll(std::vector<ChildRun>& runs) {
    std::vector<std::thread> threads;
    for (auto& run : runs) {
        threads.emplace_back([&run] {
            std::string env = "SK_TEST_USER_DATA=" + run.dir;
            if (run.dump)
                env += "\nSK_TEST_MINIDUMP=1";
            // Minidumps under wine take long on a loaded machine.
            run.result = TestRunChild(run.test, 300000, env.c_str());
        });
    }
    for (auto& t : threads)
        t.join();
    for (auto& run : runs)
        run.log = ReadFile(run.dir + "\\Corvane.log");
}

}  // namespace

// Child halves: each ends its process through the fatal path.
TEST(ErrChild, DISABLED_AssertWithoutFile) {
    ErrReportSection("Open files", "a.dat\r\nb.dat");
    ErrReportSection("Open files", "c.dat");
    ErrAssert("x\ny", nullptr, 0);  // a lone line feed becomes a space in the report
}

TEST(ErrChild, DISABLED_AssertStormWithHugeSection) {
    ErrReportSection("Huge", std::string(600000, 'h').c_str());
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { ErrAssert("storm", "storm.cpp", 7); });
    ErrAssert("storm", "storm.cpp", 7);
}

TEST(ErrChild, DISABLED_AccessViolationOnThread) {
    static volatile uintptr_t s_address = 0x10;
    std::thread([] { *(volatile int*)s_address = 1; }).join();
    _exit(0);
}

static int Recurse(volatile int* depth);
static int (*volatile s_recurse)(volatile int*) = Recurse;
static int Recurse(volatile int* depth) {
    volatile char pad[4096];
    pad[0] = (char)*depth;
    ++*depth;
    return s_recurse(depth) + pad[0];
}
TEST(ErrChild, DISABLED_StackOverflow) {
    std::thread([] {
        volatile int depth = 0;
        Recurse(&depth);
    }).join();
    _exit(0);
}

TEST(ErrChild, DISABLED_BreakpointIsSteppedOver) {
    __asm__ volatile("int3");
    fputs("continued after breakpoint\n", stderr);
    fflush(stderr);
    _exit(0);
}

TEST(Err, FatalPathReportsAndEnds) {
    std::vector<ChildRun> runs = {
        {"ErrChild.DISABLED_AssertWithoutFile", TestTempDir("err-assert"), true, {}, {}},
        {"ErrChild.DISABLED_AssertStormWithHugeSection", TestTempDir("err-storm"), false, {}, {}},
        {"ErrChild.DISABLED_AccessViolationOnThread", TestTempDir("err-av"), false, {}, {}},
        {"ErrChild.DISABLED_StackOverflow", TestTempDir("err-overflow"), false, {}, {}},
        {"ErrChild.DISABLED_BreakpointIsSteppedOver", TestTempDir("err-break"), false, {}, {}},
    };
    RunAll(runs);

    {
        SCOPED_TRACE("assertion without a file");
        const ChildRun& r = runs[0];
        EXPECT_EQ(1u, r.result.exitCode) << r.result.output;
        EXPECT_NE(std::string::npos, r.result.output.find("Assertion: x")) << r.result.output;
        EXPECT_NE(std::string::npos, r.result.output.find("base/os/win32/exe/errdump/ederror(0)")) << r.result.output;
        // The sections in their order; the header blocks match their formats.
        const char* order[] = {
            "*--> Crash <--*\r\nAssertion: x y\r\nbase/os/win32/exe/errdump/ederror(0)\r\nApp: Sk.exe\r\n",
            "\r\n\r\n*--> System <--*\r\nName: ", "\r\n\r\n*--> Thread 0xfffffffe <--*\r\n",
            "\r\n*--> Code <--*\r\n", "\r\n\r\n*--> Trace <--*\r\n", "*--> Stack <--*\r\n",
            "\r\n\r\n*--> Error Logs <--*\r\n\r\n",
            "*--> Open files <--*\r\na.dat\r\nb.dat\r\n*--> Open files <--*\r\nc.dat\r\n",
        };
        size_t at = 0;
        for (const char* part : order) {
            size_t found = r.log.find(part, at);
            ASSERT_NE(std::string::npos, found) << part << "\n" << r.log.substr(0, 3000);
            at = found + strlen(part);
        }
        EXPECT_EQ(r.log.size(), at);
        size_t app = r.log.find("App: ");
        std::string head = r.log.substr(app, r.log.find("*--> Thread") - app);
        EXPECT_TRUE(std::regex_match(
            head, std::regex("App: Sk\\.exe\r\nBaseAddr: [0-9A-Fa-f]+\r\nProgramId: 1\r\nBuild: 36992\r\n"
                             "When: \\d+/\\d+/\\d+ \\d\\d:\\d\\d:\\d\\d\r\nFlags: 0\r\n\r\n"
                             "\\*--> System <--\\*\r\nName: [^\r\n]+\r\nIpAddr: [0-9. ]*\r\n"
                             "Processors: \\d+ \\[[^\\]]{12}:\\d+:\\d+:\\d+\\]\r\n"
                             "OSVersion: \\d+\\.\\d+ \\(\\d\\d bit\\)\r\n\r\n")))
            << head;
        size_t code = r.log.find("*--> Code <--*\r\n") + 16;
        std::string firstCodeLine = r.log.substr(code, r.log.find("\r\n", code) - code);
        EXPECT_TRUE(std::regex_match(firstCodeLine, std::regex("[0-9A-Fa-f]+  ([0-9a-f]{8} ){4}.{16}")))
            << firstCodeLine;
        for (size_t lf = r.log.find('\n'); lf != std::string::npos; lf = r.log.find('\n', lf + 1))
            ASSERT_EQ('\r', r.log[lf - 1]) << "lone line feed at " << lf;
        std::string dump = ReadFile(r.dir + "\\Crash.dmp");
        EXPECT_EQ("MDMP", dump.substr(0, 4));
    }
    {
        SCOPED_TRACE("storm of assertions with a section larger than the report");
        const ChildRun& r = runs[1];
        EXPECT_EQ(1u, r.result.exitCode) << r.result.output;
        EXPECT_EQ(1u, CountOf(r.log, "*--> Crash <--*"));
        EXPECT_EQ(524288u, r.log.size());
        EXPECT_EQ(std::string(64, 'h'), r.log.substr(r.log.size() - 64));
        EXPECT_TRUE(GetFileAttributesA((r.dir + "\\Crash.dmp").c_str()) == INVALID_FILE_ATTRIBUTES);
    }
    {
        SCOPED_TRACE("access violation");
        const ChildRun& r = runs[2];
        EXPECT_EQ(0xC0000005u, r.result.exitCode) << r.result.output;
        EXPECT_NE(std::string::npos,
                  r.log.find("*--> Crash <--*\r\nException: c0000005 \r\nMemory at address 00000010 could not be written\r\nApp: Sk.exe"))
            << r.log.substr(0, 500);
        EXPECT_NE(std::string::npos, r.log.find("*--> Error Logs <--*")) << r.log.substr(0, 500);
    }
    {
        SCOPED_TRACE("stack overflow");
        const ChildRun& r = runs[3];
        EXPECT_NE(0u, r.result.exitCode) << r.result.output;
        EXPECT_NE(std::string::npos, r.log.find("Exception: c00000fd")) << r.log.substr(0, 500);
        EXPECT_NE(std::string::npos, r.log.find("*--> Error Logs <--*")) << r.log.substr(0, 500);
    }
    {
        SCOPED_TRACE("breakpoint");
        const ChildRun& r = runs[4];
        EXPECT_EQ(0u, r.result.exitCode) << r.result.output;
        EXPECT_NE(std::string::npos, r.result.output.find("continued after breakpoint")) << r.result.output;
        EXPECT_EQ("", r.log);
    }
}

TEST(Err, FilterBreakpoint) {
    alignas(16) static uint8_t code[][2] = {{0xCC, 0xC3}, {0xCC, 0xCC}, {0xCC, 0x90}, {0x90, 0x90}};
    const struct { DWORD exceptionCode; const void* address; long verdict; uintptr_t step; } cases[] = {
        {EXCEPTION_BREAKPOINT, code[0], 1, 0},           // break routine
        {EXCEPTION_BREAKPOINT, code[1], 1, 0},           // filler bytes
        {EXCEPTION_BREAKPOINT, code[2], -1, 1},          // lone breakpoint: stepped over
        {EXCEPTION_BREAKPOINT, nullptr, -1, 1},          // unreadable: no match
        {EXCEPTION_ACCESS_VIOLATION, code[2], 1, 0},     // not a breakpoint
    };
    for (auto& c : cases) {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = c.exceptionCode;
        record.ExceptionAddress = const_cast<void*>(c.address);
        CONTEXT context{};
#if defined(__x86_64__)
        context.Rip = (uintptr_t)c.address;
        uintptr_t* ip = (uintptr_t*)&context.Rip;
#else
        context.Eip = (uintptr_t)c.address;
        DWORD* ip = &context.Eip;
#endif
        EXCEPTION_POINTERS pointers{&record, &context};
        EXPECT_EQ(c.verdict, ErrFilterBreakpoint(&pointers)) << c.address;
        EXPECT_EQ((uintptr_t)c.address + c.step, (uintptr_t)*ip);
    }
}

TEST(Err, DialogTexts) {
    EXPECT_STREQ("&Send report to Corvane", ErrGetDialogText(0));
    EXPECT_STREQ("Cancel send:%u", ErrGetDialogText(8));
    static const char mine[] = "Mine";
    ErrSetDialogText(10, mine);
    ErrSetDialogText(0xFFFFFFFFu, mine);
    for (uint32_t i = 0; i < ERR_DIALOG_TEXTS; ++i)
        EXPECT_STRNE(mine, ErrGetDialogText(i));
    const char* old = ErrGetDialogText(3);
    ErrSetDialogText(3, mine);
    EXPECT_EQ(mine, ErrGetDialogText(3));
    ErrSetDialogText(3, old);
}
