// Requests, batches, pauses, callbacks and the loading screen's progress,
// against a recording file client and a clock the test moves.
#include "sk/download/Download.h"
#include "net/filecli/FileCli.h"
#include "net/filecli/FcSrv.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Drives the download API through a table of lambdas that all work on one global record, so a test
// scripts the file client's answers by setting fields and reads back what reached it as lines of
// text. The fixture renews that record and resets the module around each test, which makes task
// numbers start at 100 every time. Requests, cancels and mode changes share one log, so a
// comparison checks their order as well as their content. Status and progress are pulled: the
// tests change the counts or the clock first and then call the getter that makes the module look
// at them.
struct Fake {
    std::vector<std::string>     calls;
    uint32_t                     nextTask = 100;
    std::map<uint32_t, uint32_t> taskState;  // missing: not complete
    FileCliProgress              progress = {};
    uint32_t                     state    = FILECLI_STATE_CURRENT;
    uint32_t                     now      = 1000;
    uint32_t                     commits  = 0;
    bool                         autoCommit = true;
} g_fake;

// Joins ids with commas and no trailing one, so 11, 12, 13 becomes "11,12,13" and a count of 0
// gives an empty string.
std::string Ids(const uint32_t* ids, uint32_t count) {
    std::string s;
    for (uint32_t i = 0; i < count; ++i)
        s += (i ? "," : "") + std::to_string(ids[i]);
    return s;
}

// The initialisers are positional, so the lambdas must stay in the order of the fields of
// DownloadPlatform. They capture nothing and reach g_fake directly, which lets SetUp replace the
// whole record without rebuilding this table.
const DownloadPlatform g_platform = {
    [](const uint32_t* ids, uint32_t count, uint32_t flags) {
        // The number is taken before the line is logged, so the log shows the same id that the
        // caller gets back.
        uint32_t task = g_fake.nextTask++;
        g_fake.calls.push_back("request " + Ids(ids, count) + " " + std::to_string(flags) + " -> " +
                               std::to_string(task));
        return task;
    },
    [](uint32_t task) { g_fake.calls.push_back("cancel " + std::to_string(task)); },
    [](uint32_t task) {
        // Uses find rather than the index operator, so asking about a task does not add an entry
        // for it.
        auto it = g_fake.taskState.find(task);
        return it == g_fake.taskState.end() ? FILECLI_STATE_CURRENT : it->second;
    },
    [](FileCliProgress* progress) {
        *progress = g_fake.progress;
        // Counts and state are set separately, so a test can finish all the downloads while the
        // client still reports FILECLI_STATE_CURRENT; the callback test depends on that.
        return g_fake.state;
    },
    [](uint32_t mode) { g_fake.calls.push_back("mode " + std::to_string(mode)); },
    []() -> uint32_t { return 0; },
    [](bool on) { g_fake.autoCommit = on; },
    []() { ++g_fake.commits; },
    []() { return g_fake.now; },
};

// Swaps the log out, so each check sees just the calls since the last Take. An empty result
// therefore proves that nothing was sent in between.
std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(g_fake.calls);
    return calls;
}

// Written by the callbacks themselves, each adding its name, so the string shows both which ones
// ran and in what order.
std::string g_order;

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = Fake();
        g_order.clear();
        // The fake is in place before the reset here and stays until after the reset in TearDown,
        // so whatever the reset asks of the platform lands in the fake.
        DownloadSetPlatformForTest(&g_platform);
        DownloadResetForTest();
    }
    void TearDown() override {
        DownloadResetForTest();
        DownloadSetPlatformForTest(nullptr);
    }
};

using Calls = std::vector<std::string>;
const uint32_t IDS[] = {11, 12, 13, 14};

// High priority wins when both priorities are given, and neither gives 1. The low cases carry a
// cancelable flag because low priority alone is refused. NO_DEPENDENCIES and ALL are added on top
// of the priority, while TRACK leaves no trace in the file client's flags.
TEST_F(DownloadTest, FlagsChooseTheFileClientsPriorityAndExpansion) {
    struct Case {
        uint32_t flags;
        uint32_t fileFlags;
    };
    const Case cases[] = {
        {0, 1},
        {DOWNLOAD_FLAG_HIGH_PRIORITY, 2},
        {DOWNLOAD_FLAG_HIGH_PRIORITY | DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE, 2},
        {DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE, 0},
        {DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE_EXTRA, 0},
        {DOWNLOAD_FLAG_NO_DEPENDENCIES, 1 | FILECLI_REQUEST_NO_DEPS},
        {DOWNLOAD_FLAG_ALL | DOWNLOAD_FLAG_TRACK, 1 | FILECLI_REQUEST_ALL},
    };
    for (const Case& c : cases) {
        uint32_t task = DownloadRequestFiles(1, IDS, c.flags);
        EXPECT_EQ((Calls{"request 11 " + std::to_string(c.fileFlags) + " -> " + std::to_string(task)}), Take())
            << c.flags;
    }
    // No progress has been read since the requests went out, so they still count as outstanding.
    EXPECT_TRUE(DownloadHasRequests());
}

TEST_F(DownloadTest, LowPriorityNeedsACancelableFlagAndNoLoadingScreen) {
    EXPECT_EQ(DOWNLOAD_TASK_NONE, DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_LOW_PRIORITY));
    EXPECT_TRUE(Take().empty());
    DownloadTrackBegin(0, 1);
    EXPECT_TRUE(ITrackIsLoadingScreenActive());
    EXPECT_EQ(DOWNLOAD_TASK_NONE,
              DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE));
    EXPECT_TRUE(Take().empty());
    DownloadTrackEnd();
    EXPECT_FALSE(ITrackIsLoadingScreenActive());
    // The very call that was refused above now succeeds, which shows that the loading screen alone
    // was the reason.
    EXPECT_NE(DOWNLOAD_TASK_NONE,
              DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE));
    EXPECT_EQ(1u, Take().size());
}

TEST_F(DownloadTest, OutsideModeZeroRequestsWithTheSameFlagsGoOutTogether) {
    DownloadSetMode(1);
    EXPECT_EQ((Calls{"mode " + std::to_string(2 | FILECLI_MODE_DEFER)}), Take());
    // DOWNLOAD_TASK_NONE does not mean refusal here: the files are gathered and no task number
    // exists yet. Compare the low priority test, where the same value comes with a request that is
    // dropped.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(DOWNLOAD_TASK_NONE, DownloadRequestFiles(1, IDS + i, DOWNLOAD_FLAG_CANCELABLE));
    EXPECT_TRUE(Take().empty());
    // Different flags end the batch: 11, 12 and 13 go out as one task, and 14 starts a batch of
    // its own.
    DownloadRequestFiles(1, IDS + 3, 0);
    EXPECT_EQ((Calls{"request 11,12,13 1 -> 100"}), Take());
    // The fourth goes with the next mode change; in mode 0 requests go at once.
    DownloadSetMode(0);
    // The waiting batch is sent before the mode call, so file 14 still goes out ahead of the
    // switch.
    EXPECT_EQ((Calls{"request 14 1 -> 101", "mode 1"}), Take());
    DownloadRequestFiles(2, IDS, 0);
    EXPECT_EQ((Calls{"request 11,12 1 -> 102"}), Take());
}

TEST_F(DownloadTest, ModesSetTheFileClient) {
    const uint32_t expected[] = {1, 2 | FILECLI_MODE_DEFER, 2 | FILECLI_MODE_DEFER, 1,
                                 2 | FILECLI_MODE_DEFER | FILECLI_MODE_WINDOW};
    for (uint32_t mode = 0; mode < 5; ++mode) {
        DownloadSetMode(mode);
        EXPECT_EQ((Calls{"mode " + std::to_string(expected[mode])}), Take()) << mode;
    }
    // Modes run from 0 to 4. A value past the end is ignored and the file client hears nothing.
    DownloadSetMode(5);
    EXPECT_TRUE(Take().empty());
}

TEST_F(DownloadTest, PauseCancelsAndResumeSendsTheUnfinishedAgain) {
    DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_CANCELABLE);                  // 100, completes
    DownloadRequestFiles(1, IDS + 1, DOWNLOAD_FLAG_CANCELABLE);              // 101
    DownloadRequestFiles(1, IDS + 2, DOWNLOAD_FLAG_CANCELABLE_EXTRA);        // 102
    DownloadRequestFiles(1, IDS + 3, 0);                                     // 103, not kept
    Take();
    // A finished task is neither cancelled by the pause nor sent again on resume, so 100 is
    // missing from both lists below.
    g_fake.taskState[100] = FILECLI_STATE_COMPLETE;
    DownloadPause(true);
    EXPECT_EQ((Calls{"cancel 101", "cancel 102"}), Take());
    // Held back while paused, sent with the others on resume.
    EXPECT_EQ(DOWNLOAD_TASK_HELD, DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_CANCELABLE));
    // Without a cancelable flag a request is not held even during a pause. It takes task 104,
    // which is why the resumed requests start at 105.
    EXPECT_NE(DOWNLOAD_TASK_HELD, DownloadRequestFiles(1, IDS, 0));
    Take();
    DownloadPause(false);
    // File 11 was held after 13 had been requested, yet goes out before it: the plain cancelable
    // requests come first, then the extra ones.
    EXPECT_EQ((Calls{"request 12 1 -> 105", "request 11 1 -> 106", "request 13 1 -> 107"}), Take());
    DownloadCancelAll();
    // Cancelling also forgets the requests, so the second call finds nothing left to cancel.
    EXPECT_EQ((Calls{"cancel 105", "cancel 106", "cancel 107"}), Take());
    DownloadCancelAll();
    EXPECT_TRUE(Take().empty());
}

TEST_F(DownloadTest, ManifestsReplaceTheExtraList) {
    DownloadRequestManifests(true);
    Calls calls = Take();
    ASSERT_EQ(2u, calls.size());
    // Matches only the end of the line, so the test does not depend on which file ids the module
    // asks for. The 0 is the low priority and 101 the second task.
    EXPECT_NE(std::string::npos, calls[1].find(" 0 -> 101"));
    DownloadRequestManifests(false);
    calls = Take();
    ASSERT_EQ(3u, calls.size());
    // Both tasks of the first call were kept, so the next call cancels them before it sends its
    // single request at normal priority.
    EXPECT_EQ("cancel 100", calls[0]);
    EXPECT_EQ("cancel 101", calls[1]);
    EXPECT_NE(std::string::npos, calls[2].find(" 1 -> 102"));
    DownloadRequestManifests(false);
    EXPECT_EQ(1u, Take().size());  // manifest 1 without the flag is not kept
}

TEST_F(DownloadTest, CallbacksRunWhenDoneLastAddedFirst) {
    // With nothing outstanding the callback runs inside this very call.
    DownloadCallWhenDone([] { g_order += "now;"; }, false);
    EXPECT_EQ("now;", g_order);
    g_order.clear();

    DownloadRequestFiles(2, IDS, 0);
    // Two files expected and none downloaded keeps the callbacks waiting at the first progress
    // read.
    g_fake.progress.indexTotal = 2;
    DownloadCallWhenDone([] { g_order += "a;"; }, false);
    DownloadCallWhenDone([] { g_order += "b;"; }, false);
    DownloadCallWhenDone([] { g_order += "complete;"; }, true);
    // Kept in a variable because the removal has to name the same callback that was added.
    auto removed = [] { g_order += "removed;"; };
    DownloadCallWhenDone(removed, false);
    DownloadRemoveCallback(removed);
    uint32_t bytes = 0;
    DownloadGetProgress(&bytes);
    EXPECT_EQ("", g_order);
    g_fake.progress.downloadIndex = 2;
    DownloadGetProgress(&bytes);
    // Reading the progress is what runs the callbacks. "complete" was added after b but asked to
    // wait for FILECLI_STATE_COMPLETE, so the finished count alone does not release it.
    EXPECT_EQ("b;a;", g_order);
    EXPECT_FALSE(DownloadHasRequests());
    g_fake.state = FILECLI_STATE_COMPLETE;
    DownloadGetProgress(&bytes);
    EXPECT_EQ("b;a;complete;", g_order);
    // A further read adds nothing, since a callback is dropped once it has run.
    DownloadGetProgress(&bytes);
    EXPECT_EQ("b;a;complete;", g_order);
}

TEST_F(DownloadTest, DisabledIgnoresRequestsAndShowsLoading) {
    DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_CANCELABLE);
    Take();
    DownloadEnable(0);
    EXPECT_FALSE(DownloadIsEnabled());
    EXPECT_EQ(DOWNLOAD_TASK_NONE, DownloadRequestFiles(1, IDS, 0));
    DownloadCancelAll();
    EXPECT_TRUE(Take().empty());  // disabling forgot the kept request
    DownloadTrackBegin(1, 1);
    DownloadStatus status;
    DownloadGetStatus(&status);
    EXPECT_EQ(DOWNLOAD_STATUS_LOADING, status.status);
    EXPECT_EQ(0u, status.value);
    DownloadRequestFiles(0, IDS, DOWNLOAD_FLAG_TRACK);  // the tracking flag still counts
    DownloadGetStatus(&status);
    EXPECT_EQ(DOWNLOAD_PROGRESS_MAX, status.value);
    DownloadEnable(1);
}

// A download of 40 files of 20,000 bytes each, 4 files a step, each file
// expanded one step after it came: the value never falls, stays below 4096
// until the last file is expanded, and tells the states apart.
TEST_F(DownloadTest, ProgressRisesToTheTopOnlyOnceEverythingIsExpanded) {
    // The counts at the start of tracking are the baseline. With 5 files and 777 bytes already
    // there, a total of 45 means 40 tracked files, and the checks below subtract both numbers.
    g_fake.progress = {0, 0, 5, 5, 5, 5, 777, 0};  // five files before tracking
    DownloadTrackBegin(1, 1);
    EXPECT_FALSE(g_fake.autoCommit);
    DownloadStatus status;
    g_fake.progress.indexTotal = 45;
    // While the total may still grow there is no honest file count, so the status reports unknown
    // files and a value of 0.
    g_fake.progress.growing    = 1;
    DownloadGetStatus(&status);
    EXPECT_EQ(0u, status.value);
    EXPECT_EQ(DOWNLOAD_FILES_UNKNOWN, status.files);
    DownloadRequestFiles(1, IDS, DOWNLOAD_FLAG_TRACK);
    g_fake.progress.growing = 0;
    uint32_t last = 0, change = status.change;
    for (uint32_t step = 1; step <= 10; ++step) {
        g_fake.now += 250;
        // Step 1 gives 9 downloaded, 5 expanded and 80,777 bytes received; step 10 gives 45
        // downloaded and 41 expanded.
        g_fake.progress.downloadIndex = std::min(45u, 5 + 4 * step);
        g_fake.progress.bloatIndex    = std::min(45u, 5 + 4 * (step - 1));
        g_fake.progress.totalReceived = 777 + 20000 * (g_fake.progress.downloadIndex - 5);
        DownloadGetStatus(&status);
        EXPECT_GE(status.value, last) << step;
        EXPECT_LT(status.value, DOWNLOAD_PROGRESS_MAX) << step;
        EXPECT_EQ(change + 1, status.change);
        // Counts files still to be expanded, not still to be downloaded: 40 after step 1 and 4
        // after step 10.
        EXPECT_EQ(45 - g_fake.progress.bloatIndex, status.files);
        EXPECT_EQ(20000 * (g_fake.progress.downloadIndex - 5), status.bytes);
        // Only step 10 has every file downloaded, with 4 waiting for expansion, so it alone
        // reports decompressing.
        EXPECT_EQ(g_fake.progress.downloadIndex < 45 ? DOWNLOAD_STATUS_DOWNLOADING : DOWNLOAD_STATUS_DECOMPRESSING,
                  status.status)
            << step;
        last   = status.value;
        change = status.change;
    }
    EXPECT_GT(last, 3000u);
    EXPECT_EQ(320000u, status.speed);  // 80,000 bytes every 250 ms
    g_fake.progress.bloatIndex = 45;
    g_fake.now += 5000;
    DownloadGetStatus(&status);
    EXPECT_EQ(DOWNLOAD_PROGRESS_MAX, status.value);
    EXPECT_EQ(DOWNLOAD_STATUS_LOADING, status.status);
    // Tracking switched automatic commits off at its start; the one commit comes when the last
    // file is expanded, and ending the tracking switches them on again.
    EXPECT_EQ(1u, g_fake.commits);
    EXPECT_LT(status.speed, 320000u);  // the pause since the last bytes counts
    DownloadGetStatus(&status);
    EXPECT_EQ(change + 1, status.change);  // the same answer is no change
    DownloadTrackEnd();
    EXPECT_TRUE(g_fake.autoCommit);
}

TEST_F(DownloadTest, StatesOfTheFileClient) {
    DownloadTrackBegin(0, 1);
    DownloadStatus status;
    const std::pair<uint32_t, uint32_t> cases[] = {{FILECLI_STATE_NO_SERVER, DOWNLOAD_STATUS_CONNECTING},
                                                   {FILECLI_STATE_KNOWN, DOWNLOAD_STATUS_CONNECTING},
                                                   {FILECLI_STATE_CONNECT_FAILURE, DOWNLOAD_STATUS_FAILED},
                                                   {FILECLI_STATE_COMPLETE, DOWNLOAD_STATUS_LOADING}};
    // All cases share one tracking session, so the last one also shows that a connect failure does
    // not stick once the client reports another state.
    for (auto c : cases) {
        g_fake.state = c.first;
        DownloadGetStatus(&status);
        EXPECT_EQ(c.second, status.status) << c.first;
    }
}

TEST_F(DownloadTest, TextsSwitchToMegabytesAt1024000Bytes) {
    struct Case {
        uint32_t    status, bytes, speed;
        const char* text;
    };
    // Sizes in KB are cut off, speeds are rounded: 1,023,999 bytes is 999.99 KB and shows 999,
    // while 1,535 bytes a second shows 1 and 1,536, exactly one and a half KB, shows 2. 2,662,399
    // is one byte short of 2.6 times 1,024,000 and still shows 2.5MB.
    const Case cases[] = {
        {DOWNLOAD_STATUS_CONNECTING, 0, 0, "Connecting to Corvane"},
        {DOWNLOAD_STATUS_DOWNLOADING, 1023999, 1535, "Downloading 999KB (1KB/sec)"},
        {DOWNLOAD_STATUS_DOWNLOADING, 1024000, 1536, "Downloading 1.0MB (2KB/sec)"},
        {DOWNLOAD_STATUS_DOWNLOADING, 2662399, 0, "Downloading 2.5MB (0KB/sec)"},
        {DOWNLOAD_STATUS_DECOMPRESSING, 0, 0, "Decompressing"},
        {DOWNLOAD_STATUS_LOADING, 0, 0, "Loading"},
        {DOWNLOAD_STATUS_FAILED, 0, 0, "Download failed!"},
        {1, 0, 0, ""},
    };
    char text[64];
    for (const Case& c : cases) {
        // The buffer is reused without clearing, so the last case passes only if the function
        // overwrites the previous text with an empty one.
        DownloadFormatStatus(c.status, c.bytes, c.speed, text, 64);
        EXPECT_STREQ(c.text, text);
    }
    DownloadFormatFiles(1, text, 64);
    EXPECT_STREQ("1 file remaining", text);
    DownloadFormatFiles(0, text, 64);
    EXPECT_STREQ("0 files remaining", text);
    DownloadFormatFiles(DOWNLOAD_FILES_UNKNOWN, text, 64);
    EXPECT_STREQ("", text);
}

}  // namespace
