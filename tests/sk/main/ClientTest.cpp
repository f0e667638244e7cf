#include <gtest/gtest.h>
#include "sk/main/Client.h"
#include "base/os/win32/exe/Exe.h"
#include "base/rtl/Log.h"

// The start-up ends by asking for shutdown, so ExeRun returns at once; the
// log queue is kept filled in between and released by the shutdown.
TEST(Client, StartupLetsRunReturnAndShutdownReleasesTheLog) {
    ClientStartup();
    ExeRun();
    LogQueue* probe = LogQueueOpen(0);
    LogMsg(1, "client test %d", 7);
    uint32_t severity = LOG_SEVERITY_NONE;
    const wchar_t* text = LogQueueRead(probe, &severity);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(1u, severity);
    EXPECT_NE(nullptr, wcsstr(text, L"client test 7"));
    LogQueueClose(probe);
    ClientShutdown();
}
