// The diagnostics utility: the order and text of its tests on stand-in
// operations, cancelling, failed lookups, the log's line ends, and real
// child programs started from the system folder.
#include <gtest/gtest.h>

#include "net/diaglib/Diag.h"

#include <string>
#include <vector>

namespace {

// The loopback address in network byte order: on a little-endian machine this value lies in memory
// as the bytes 7F 00 00 01.
constexpr uint32_t LOOPBACK = 0x0100007F;

struct Stub {
    std::vector<std::string> programs;
    std::vector<std::string> statuses;
    bool                     resolve    = true;
    const char*              reply      = "HTTP/1.1 200 OK\r\n\r\n<html><body>203.0.113.9</body></html>";
    // Not owned. When set, Exec raises this cancel flag after it has written its output; null lets
    // the run go to its end.
    OsDiagCancel*            cancelOnExec = nullptr;
} s_stub;

// Casts character by character, so text must be non-null, zero-terminated and plain ASCII to come
// out unchanged.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text)
        out.push_back((char)*text);
    return out;
}

// Appends to the text instead of replacing it. The output is added before the cancel flag is
// raised, so a cancelled program still leaves its line.
void Exec(const wchar_t* program, const wchar_t* arguments, std::string* text, OsDiagCancel*) {
    s_stub.programs.push_back(Narrow(program) + " " + Narrow(arguments));
    *text += "output of " + Narrow(arguments) + "\n";
    if (s_stub.cancelOnExec)
        OsDiagCancelSet(s_stub.cancelOnExec);
}
bool Lookup(const char*, std::vector<uint32_t>* addresses) {
    addresses->clear();
    if (s_stub.resolve)
        addresses->push_back(LOOPBACK);
    return s_stub.resolve;
}
// One port succeeds and the others fail, so a single run yields both a "connect succeeded" and a
// "connect failed" line for the same address.
bool Connect(uint32_t, uint16_t port, uint32_t, OsDiagCancel*) { return port == 6112; }
bool Request(uint32_t, uint16_t, const std::string& request, uint32_t, uint32_t, OsDiagCancel*, std::string* reply) {
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" check.
    EXPECT_EQ(0u, request.rfind("GET /index.html HTTP/1.1\r\nHost: ", 0));
    *reply = s_stub.reply;
    return true;
}
void Status(void*, uint32_t row, bool complete) {
    // Row 2 gives "2-" when it is reported as not complete and "2+" when complete, which lets a
    // test compare the whole sequence of reports as strings.
    s_stub.statuses.push_back(std::to_string(row) + (complete ? "+" : "-"));
}

DiagOps StubOps() { return {Exec, Lookup, Connect, Request, Status, nullptr}; }

// Only the generation varies between callers; the printed version stays 6.1. Callers preset
// cancelled to the opposite of what they expect, so a run that never writes it fails the test.
std::string RunStubbed(uint32_t generation, OsDiagCancel* cancel, bool* cancelled) {
    OsDiagVersion version = {6, 1, 7601, generation, "Service Pack 1"};
    const DiagTargets targets = {"echo.test", {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1"}, "127.0.0.1"};
    return DiagRunTests(StubOps(), targets, version, cancel, cancelled);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The file name and arguments of each program run, without the system folder.
std::vector<std::string> ProgramNames() {
    std::vector<std::string> names;
    for (const std::string& p : s_stub.programs) {
        EXPECT_NE(std::string::npos, p.find(":\\")) << "an absolute path: " << p;
        // The search goes back from ".exe" because the arguments may hold backslashes of their
        // own. "C:\dir\netstat.exe -n" becomes "netstat.exe -n".
        names.push_back(p.substr(p.rfind('\\', p.find(".exe")) + 1));
    }
    return names;
}

class DiagTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This also clears cancelOnExec, which would otherwise still point at the flag destroyed
        // by the previous test's TearDown.
        s_stub  = Stub();
        m_cancel = OsDiagCancelCreate();
    }
    void TearDown() override { OsDiagCancelDestroy(m_cancel); }
    OsDiagCancel* m_cancel = nullptr;
};

}  // namespace

TEST_F(DiagTest, SixTestsInOrderEndWithTheResultLine) {
    bool        cancelled = true;
    std::string log       = RunStubbed(3, m_cancel, &cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(0u, log.rfind("Corvane diagnostic utility [", 0));
    EXPECT_TRUE(Has(log, "Windows version: 6.1\nBuild 7601\nService Pack 1\n\n"));
    size_t at = 0;
    // Each search starts where the last title was found, so a title that appears too early is
    // missed and the order is checked along with the presence.
    for (uint32_t i = 0; i < DIAG_TESTS; ++i) {
        std::string title = "= " + Narrow(DiagTestTitles()[i]) + "\n";
        size_t      found = log.find(title, at);
        ASSERT_NE(std::string::npos, found) << title;
        at = found;
    }
    const std::string rule(78, '=');
    EXPECT_TRUE(Has(log, "\n" + rule + "\n= Result\n" + rule + "\nTest complete\n<EOF>\n"));
    // The last match must start exactly its own length before the end, which proves that nothing
    // follows the end mark.
    EXPECT_EQ(log.size() - strlen("Test complete\n<EOF>\n"), log.rfind("Test complete\n<EOF>\n"));
    EXPECT_TRUE(Has(log, "\n203.0.113.9\n\n")) << "the page's body";
    EXPECT_TRUE(Has(log, "      127.0.0.1:6112 - connect succeeded\n"));
    EXPECT_TRUE(Has(log, "        127.0.0.1:80 - connect failed\n"));
    EXPECT_TRUE(Has(log, "Completed in "));
    std::vector<std::string> names = ProgramNames();
    // Six tests start four programs; the remaining work goes through the lookup, connect and
    // request operations. The assertion stops the test here because the lines below index the
    // list.
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("ipconfig.exe /all", names[0]);
    EXPECT_EQ("netstat.exe -n", names[1]);
    EXPECT_EQ("pathping.exe -w 500 -q 3 -4 127.0.0.1", names[2]);
    EXPECT_EQ(0u, names[3].rfind("dxdiag.exe /whql:off /t \"", 0)) << names[3];
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"0-", "0+", "1-", "1+", "2-", "2+", "3-", "3+", "4-", "4+", "5-", "5+"}),
              s_stub.statuses);
}

TEST_F(DiagTest, TheRouteCommandFollowsTheSystemGeneration) {
    struct Case {
        uint32_t    generation;
        const char* route;
    };
    // Generations 0 and 1 use tracert, 2 switches to pathping, and 3 adds the switch that forces
    // IPv4.
    const Case cases[] = {{0, "tracert.exe -w 500 "}, {1, "tracert.exe -w 500 "}, {2, "pathping.exe -w 500 -q 3 "},
                          {3, "pathping.exe -w 500 -q 3 -4 "}};
    for (const Case& c : cases) {
        // Without this the second run would see eight programs, and names[2] would still be the
        // first run's route command.
        s_stub.programs.clear();
        bool cancelled = false;
        RunStubbed(c.generation, m_cancel, &cancelled);
        std::vector<std::string> names = ProgramNames();
        ASSERT_EQ(4u, names.size());
        EXPECT_EQ(std::string(c.route) + "127.0.0.1", names[2]) << c.generation;
    }
}

TEST_F(DiagTest, CancellingDuringTheFirstTestStopsBeforeTheSecond) {
    // The flag goes up inside the first program, so the first title is already in the log, the
    // second must be absent, and one program has run.
    s_stub.cancelOnExec = m_cancel;
    bool        cancelled = false;
    std::string log       = RunStubbed(3, m_cancel, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(Has(log, "= Gathering adapter settings\n"));
    EXPECT_FALSE(Has(log, "= Detecting network connections\n"));
    EXPECT_EQ(1u, s_stub.programs.size());
    EXPECT_EQ(log.size() - strlen("Test canceled\n<EOF>\n"), log.rfind("Test canceled\n<EOF>\n"));
}

TEST_F(DiagTest, UnresolvedHostsAndBadPagesAreReportedAndTheRunGoesOn) {
    s_stub.resolve = false;
    bool        cancelled = true;
    std::string log       = RunStubbed(3, m_cancel, &cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(Has(log, "echo.test - address lookup failed\n"));
    EXPECT_TRUE(Has(log, "127.0.0.1 - address lookup failed\n"));
    EXPECT_TRUE(Has(log, "Test complete\n<EOF>\n"));
    // Brings the successful lookup back as well; with resolve still false the run would report
    // failed lookups and not the bad page, which has no body tag.
    s_stub         = Stub();
    s_stub.reply   = "HTTP/1.1 200 OK\r\n\r\n<html>no body</html>";
    log            = RunStubbed(3, m_cancel, &cancelled);
    EXPECT_TRUE(Has(log, "Invalid http response\n"));
}

#if SK_DEVELOPMENT_BUILD
TEST(DiagTargets, TheDevelopmentBuildAimsEveryTestAtLoopback) {
    const DiagTargets& t = DiagDefaultTargets();
    for (const char* host : {t.externalAddress, t.servers[0], t.servers[1], t.servers[2], t.servers[3], t.route})
        EXPECT_STREQ("127.0.0.1", host);
}
#endif

TEST(DiagLog, LinesEndInCrLfAndCrAndNulAreDropped) {
    // The length is given because the text holds a NUL that would end it early: 8 characters with
    // both line ends, the CR and the NUL. The existing "\r\n" must come out as one CR LF, not with
    // a doubled CR.
    const std::string text("a\nb\r\n\0c\n", 8);
    EXPECT_EQ("a\r\nb\r\nc\r\n", DiagLogBytes(text));
}

// Real child programs, from the system folder.
TEST(DiagExec, CapturesOutputExitCodesAndStartFailures) {
    wchar_t cmd[260];
    ASSERT_TRUE(OsDiagSystemProgram(L"cmd.exe", cmd, 260));
    std::string text;
    OsDiagExec(cmd, L"/c echo diagnostics-line", &text, nullptr);
    EXPECT_TRUE(Has(text, "diagnostics-line")) << text;
    EXPECT_EQ(0u, text.rfind("*--> \"", 0)) << text;

    text.clear();
    OsDiagExec(cmd, L"/c exit 3", &text, nullptr);
    EXPECT_TRUE(Has(text, "' exit code 3")) << text;

    wchar_t missing[260];
    // Building the path succeeds although no such program exists, so the failure has to show up in
    // the text written by OsDiagExec.
    ASSERT_TRUE(OsDiagSystemProgram(L"no-such-diag-tool.exe", missing, 260));
    text.clear();
    OsDiagExec(missing, L"", &text, nullptr);
    EXPECT_TRUE(Has(text, "Exec() failed ")) << text;
}
