// A crash in the game context leaves a complete report.
#include "engine/event/Event.h"

#include "base/os/Exe.h"
#include "TestChild.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The counter is static, so it lives across calls: ticks one and two return normally and the third
// writes through a null pointer. By then the creation handler has run and set the map id that the
// report must show. The volatile access keeps the compiler from dropping the store.
void CrashOnTick(const EventMsg*, const void*) {
    static int tick;
    if (++tick == 3)
        *(volatile int*)nullptr = 1;
}

// The map id 7 set here is the "MapId: 7" that the report's last section is searched for.
void OnCreateThenCrash(const EventMsg*, const void*) {
    EventSetMapId(7);
    EventSetHandler(EVENT_TICK, CrashOnTick, 0);
}

// The DISABLED_ prefix keeps GoogleTest from running this in an ordinary run. The next test names
// it for a child process, because the crash takes down the process it happens in.
TEST(EventCrashChild, DISABLED_InteractiveContextCrashes) {
    EventContextCreate(OnCreateThenCrash, 0, nullptr, nullptr);
    ExeRun();
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(EventCrash, ACrashInTheGameContextLeavesACompleteReport) {
    std::string dir = TestTempDir("gamecrash");
    // The child gets its user data directory through the environment, which is why the log is read
    // back from this same directory.
    std::string env = "SK_TEST_USER_DATA=" + dir;
    TestChildResult r = TestRunChild("EventCrashChild.DISABLED_InteractiveContextCrashes",
                                     TEST_CHILD_TIMEOUT_MS, env.c_str());
    EXPECT_NE(0u, r.exitCode);
    EXPECT_NE(0xFFFFFFFFu, r.exitCode) << "ended, not timed out";
    std::string log = ReadFileText(dir + "\\Corvane.log");
    const char* parts[] = {
        "*--> Crash <--*\r\nException: c0000005 \r\nMemory at address 00000000 could not be written\r\n",
        "App: Sk.exe\r\nBaseAddr: ",
        "ProgramId: 1\r\nBuild: 36992\r\n",
        "*--> System <--*\r\nName: ",
        "*--> Thread 0x",
        "*--> Code <--*\r\n",
        "*--> Trace <--*\r\nPc:",
        "*--> Stack <--*\r\n",
        "*--> Error Logs <--*\r\n",
        "*--> Game Context <--*\r\nMapId: 7\r\nFlags: 0x241\r\nElapsedTime: 00:00:0",
    };
    // Each search starts where the previous part was found, so a part that appears too early
    // counts as missing. When a part is missing the position stays put, and the later parts are
    // still checked.
    size_t at = 0;
    for (const char* part : parts) {
        size_t found = log.find(part, at);
        EXPECT_NE(std::string::npos, found) << "missing or out of order: " << part;
        if (found != std::string::npos)
            at = found;
    }
#if defined(__x86_64__)
    EXPECT_NE(std::string::npos, log.find("rip=")) << "64-bit registers";
#endif
}

}  // namespace
