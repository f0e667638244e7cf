// The log messages a crash report lists, without their recent repeats.
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "TestChild.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(ErrLogsChild, DISABLED_AssertAfterLogging) {
    LogQueueOpen(0);
    for (int i = 0; i < 5; ++i)
        LogMsg(2, "same %d", 1);
    LogMsg(1, "first\nline");
    LogMsg(1, "b");
    LogMsg(1, "c");
    LogMsg(1, "d");
    LogMsg(2, "same %d", 1);   // four others since: written again
    LogMsg(3, "d");            // among the last four: left out
    ErrAssert("logged", "logs.cpp", 3);
}

TEST(ErrLogs, ReportListsRetainedMessagesWithoutRecentRepeats) {
    std::string dir = TestTempDir("errlogs");
    std::string env = "SK_TEST_USER_DATA=" + dir;
    TestChildResult r = TestRunChild("ErrLogsChild.DISABLED_AssertAfterLogging", TEST_CHILD_TIMEOUT_MS, env.c_str());
    EXPECT_EQ(1u, r.exitCode);
    std::ifstream in(dir + "\\Corvane.log", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string log = all.str();
    size_t at = log.find("*--> Error Logs <--*\r\n");
    ASSERT_NE(std::string::npos, at) << log;
    std::string section = log.substr(at, log.find("\r\n\r\n", at) + 4 - at);
    EXPECT_EQ("*--> Error Logs <--*\r\n(2) same 1\r\n(1) first line\r\n(1) b\r\n(1) c\r\n(1) d\r\n(2) same 1\r\n\r\n",
              section);
}

}  // namespace
