// The log: readers, long messages, repeats, received text, threads and the
// platform's failure lines.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Log.h"
#include "base/os/win32/OsLog.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"

#include <string>
#include <thread>
#include <vector>

struct Read {
    std::wstring text;
    uint32_t severity;
};

// Everything a reader can read now.
static std::vector<Read> Drain(LogQueue* q) {
    std::vector<Read> out;
    uint32_t severity = 99;
    while (const wchar_t* text = LogQueueRead(q, &severity))
        out.push_back({text, severity});
    EXPECT_EQ(LOG_SEVERITY_NONE, severity);
    return out;
}

static std::vector<std::wstring> Texts(const std::vector<Read>& reads) {
    std::vector<std::wstring> t;
    for (const Read& r : reads)
        t.push_back(r.text);
    return t;
}

TEST(Log, ReadersSeeOnlyWhatFollowsThem) {
    LogMsg(0, "lost: no reader is open");
    LogQueue* late = LogQueueOpen(0);
    LogMsg(2, "first %d", 1);
    LogMsg(3, L"second %s", L"wide");
    LogQueue* fromOldest = LogQueueOpen(LOG_QUEUE_FROM_OLDEST);
    LogQueue* fromNow = LogQueueOpen(0);
    LogMsg(1, "third %S", L"narrow-from-wide");

    std::vector<Read> a = Drain(late);
    ASSERT_EQ(3u, a.size());
    EXPECT_EQ(L"first 1", a[0].text);
    EXPECT_EQ(2u, a[0].severity);
    EXPECT_EQ(L"second wide", a[1].text);
    EXPECT_EQ(3u, a[1].severity);
    EXPECT_EQ(L"third narrow-from-wide", a[2].text);
    EXPECT_EQ((std::vector<std::wstring>{L"first 1", L"second wide", L"third narrow-from-wide"}),
              Texts(Drain(fromOldest)));
    EXPECT_EQ((std::vector<std::wstring>{L"third narrow-from-wide"}), Texts(Drain(fromNow)));

    // After the end, a read gives null, then the next message once logged.
    LogMsg(0, "fourth");
    EXPECT_EQ((std::vector<std::wstring>{L"fourth"}), Texts(Drain(late)));
    LogQueueClose(late);
    LogQueueClose(fromOldest);
    EXPECT_EQ((std::vector<std::wstring>{L"fourth"}), Texts(Drain(fromNow)));
    LogQueueClose(fromNow);

    // With every reader closed, nothing is retained.
    LogQueue* again = LogQueueOpen(LOG_QUEUE_FROM_OLDEST);
    EXPECT_TRUE(Drain(again).empty());
    LogQueueClose(again);
}

TEST(Log, InterleavedReadersKeepTheirOwnPlace) {
    LogQueue* a = LogQueueOpen(0);
    LogQueue* b = LogQueueOpen(0);
    uint32_t sev;
    for (int i = 0; i < 5; ++i)
        LogMsg(0, "m%d", i);
    // a reads two, b reads one, then a third reader starts at the oldest still
    // held by some reader.
    EXPECT_STREQ(L"m0", LogQueueRead(a, &sev));
    EXPECT_STREQ(L"m1", LogQueueRead(a, &sev));
    EXPECT_STREQ(L"m0", LogQueueRead(b, &sev));
    LogMsg(0, "m5");
    EXPECT_STREQ(L"m2", LogQueueRead(a, &sev));
    EXPECT_STREQ(L"m1", LogQueueRead(b, &sev));
    // Closing b lets the messages only it held go.
    LogQueueClose(b);
    LogQueue* c = LogQueueOpen(LOG_QUEUE_FROM_OLDEST);
    EXPECT_EQ((std::vector<std::wstring>{L"m2", L"m3", L"m4", L"m5"}), Texts(Drain(c)));
    EXPECT_EQ((std::vector<std::wstring>{L"m3", L"m4", L"m5"}), Texts(Drain(a)));
    LogQueueClose(a);
    LogQueueClose(c);
}

TEST(Log, LongMessagesAreCutAt1023) {
    LogQueue* q = LogQueueOpen(0);
    std::string big(2000, 'n');
    std::wstring wbig(2000, L'w');
    LogMsg(0, "%s", big.c_str());
    LogMsg(0, L"%s", wbig.c_str());
    LOG_MSG_ONCE(0, "%s", big.c_str());
    std::vector<Read> r = Drain(q);
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(std::wstring(1023, L'n'), r[0].text);
    EXPECT_EQ(std::wstring(1023, L'w'), r[1].text);
    EXPECT_EQ(std::wstring(1023, L'n'), r[2].text);
    LogQueueClose(q);
}

// Runs fn on a thread whose context clock starts at tick 1000.
template <class F>
static void WithContextClock(F fn) {
    std::thread([&] {
        PropContext* c = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(c);
        TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
        TimeEnableContextClock();
        fn();
        TimeDisableContextClock();
        PropContextSet(nullptr);
        PropContextDestroy(c);
    }).join();
}

TEST(Log, OnceAtMostEveryTenSecondsPerLineAndText) {
    LogQueue* q = LogQueueOpen(0);
    WithContextClock([&] {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 3; ++i)
                LOG_MSG_ONCE(2, "disk %s", "full");  // one source line
            LOG_MSG_ONCE(2, "disk %s", "gone");      // another line, same text shape
            LOG_MSG_ONCE(3, L"wide %d", round % 2);
            TimeAdvance(5000);
        }
        // 15 s after the first: the record of 0 s went at 10 s, so logged again.
        LOG_MSG_ONCE(2, "disk %s", "full");
    });
    std::vector<Read> r = Drain(q);
    std::vector<std::wstring> want = {
        L"disk full", L"disk gone", L"wide 0",  // 0 s
        L"wide 1",                              // 5 s: new text on the wide line
        L"disk full", L"disk gone", L"wide 0",  // 10 s: the records of 0 s expired
        L"disk full",                           // 15 s: from a different line
    };
    EXPECT_EQ(want, Texts(r));
    // The caller's severity is kept.
    EXPECT_EQ(2u, r[0].severity);
    EXPECT_EQ(3u, r[2].severity);
    LogQueueClose(q);
}

TEST(Log, ReceivedTextIsNeverAFormat) {
    LogQueue* q = LogQueueOpen(0);
    const char* received = "100% %s %n %d";
    LOG_MSG_ONCE(1, "%s", received);
    LOG_MSG_ONCE(1, L"%S", received);
    LogMsg(1, "%s", received);
    std::vector<Read> r = Drain(q);
    ASSERT_EQ(3u, r.size());
    for (const Read& x : r)
        EXPECT_EQ(L"100% %s %n %d", x.text);
    LogQueueClose(q);
}

TEST(Log, ManyThreadsLogWhole) {
    LogQueue* q = LogQueueOpen(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                LogMsg(0, "thread %d message %d", t, i);
        });
    }
    size_t seen = 0;
    int next[4] = {0, 0, 0, 0};
    auto check = [&] {
        uint32_t sev;
        while (const wchar_t* text = LogQueueRead(q, &sev)) {
            int t = -1, i = -1;
            ASSERT_EQ(2, swscanf(text, L"thread %d message %d", &t, &i)) << text;
            ASSERT_EQ(next[t], i);
            ++next[t];
            ++seen;
        }
    };
    while (seen < 2000) {
        check();
        if (HasFatalFailure())
            break;
    }
    for (std::thread& th : threads)
        th.join();
    check();
    EXPECT_EQ(2000u, seen);
    LogQueueClose(q);
}

TEST(LogChild, DISABLED_BadSeverity) { LogMsg(4, "x"); }
TEST(LogChild, DISABLED_NullReader) { LogQueueClose(nullptr); }

TEST(Log, MisuseFailsAssertions) {
    TestChildResult r = TestRunChild("LogChild.DISABLED_BadSeverity");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("severity >= 0 && severity < LOG_NUM_LOGTYPES")) << r.output;
    r = TestRunChild("LogChild.DISABLED_NullReader");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("logQ")) << r.output;
}

TEST(Log, PlatformFailureLinesReachTheQueue) {
    LogQueue* reader = LogQueueOpen(0);
    OsLogError("CreateThing() failed %#x", 0x57u);
    uint32_t severity = LOG_SEVERITY_NONE;
    const wchar_t* text = LogQueueRead(reader, &severity);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(2u, severity);
    EXPECT_NE(nullptr, wcsstr(text, L"CreateThing() failed 0x57"));
    LogQueueClose(reader);
}
