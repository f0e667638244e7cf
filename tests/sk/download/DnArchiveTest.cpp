// The archive's start-up (second copies, retries, rights) against a recording
// platform, and the disc installation against a recording disc drive.
#include "sk/download/DnDisc.h"
#include "sk/download/DnWindows.h"
#include "sk/download/Download.h"
#include "sk/const/ConstText.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// --- Start-up ----------------------------------------------------------------------

struct StartFake {
    // At 0 the start-up ends before it looks for a second copy.
    uint32_t                 patchGoesOn = 1;
    uint32_t                 otherCopy = 0;
    uint32_t                 timedOut = 0;
    uint32_t                 opensFailing = 0;  // attempts that fail before one succeeds
    uint32_t                 admin = 1;
    // Counts attempts, failed ones included, so a check of 0 proves that the archive was never
    // touched.
    uint32_t                 opens = 0;
    std::vector<uint32_t>    sleeps;
    std::vector<std::string> errors;
} g_start;

// Positional like the struct it fills, so the order of the lambdas matters. All of them read
// g_start at the time of the call, which lets a test change the answers after SetUp has installed
// the table.
const DnArchivePlatform g_startPlatform = {
    []() { return g_start.patchGoesOn; },
    [](const wchar_t*, uint32_t* timedOut) {
        *timedOut = g_start.timedOut;
        return g_start.otherCopy;
    },
    [](const wchar_t*, uint32_t* error) -> HArchive {
        // Compares the count before this attempt and then raises it: with opensFailing at 2 the
        // attempts numbered 0 and 1 fail, the third succeeds, and opens ends at 3.
        if (g_start.opens++ < g_start.opensFailing) {
            *error = FILE_ERROR_IN_USE;
            return nullptr;
        }
        // Any non-null address serves as a handle here. This one can be recognised later, when a
        // test asks which archive is open.
        return (HArchive)&g_start;
    },
    []() { return g_start.admin; },
    [](const char* text) { g_start.errors.push_back(text); },
    [](uint32_t ms) { g_start.sleeps.push_back(ms); },
};

class DnStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_start = StartFake();
        DnArchiveResetForTest();
        DnArchiveSetPlatformForTest(&g_startPlatform);
    }
    void TearDown() override {
        DnArchiveResetForTest();
        DnArchiveSetPlatformForTest(nullptr);
    }
};

TEST_F(DnStartupTest, ASecondCopyEndsWithTheRunningTextAndOpensNothing) {
    struct Case {
        uint32_t timedOut;
        size_t   errors;
    } cases[] = {{1, 1}, {0, 0}};  // still running after the wait; only brought forward
    for (const Case& c : cases) {
        // Run again for each case because the reference taken by the previous DownloadStartup
        // would otherwise carry over and the count below would not be 1.
        SetUp();
        g_start.otherCopy = 1;
        g_start.timedOut = c.timedOut;
        EXPECT_EQ(0, DownloadStartup());
        EXPECT_EQ(0u, g_start.opens);
        // An ASSERT, since the next check reads errors[0] and must not run on an empty list.
        ASSERT_EQ(c.errors, g_start.errors.size());
        if (c.errors) {
            EXPECT_EQ(ConstTextEmbGet(DN_TEXT_ALREADY_RUNNING), g_start.errors[0]);
        }
        EXPECT_EQ(1u, DnArchiveRefCount()) << "the reference is taken without opening";
    }
}

// A second copy that timed out would normally bring up the error text. That none appears shows the
// update check comes first and ends the start-up by itself.
TEST_F(DnStartupTest, TheUpdateCopyEndsBeforeTheLock) {
    g_start.patchGoesOn = 0;
    g_start.otherCopy = 1;
    g_start.timedOut = 1;
    EXPECT_EQ(0, DownloadStartup());
    EXPECT_EQ(0u, g_start.opens);
    EXPECT_TRUE(g_start.errors.empty());
}

TEST_F(DnStartupTest, OpeningRetriesTenTimesHalfASecondApart) {
    // Each failure is followed by a sleep, the last one included, so ten failed attempts make ten
    // sleeps, while two failures before a success make two.
    struct Case {
        uint32_t failing, admin;
        int      result;
        uint32_t opens;
        size_t   sleeps, errors;
    } cases[] = {
        {2, 1, 1, 3, 2, 0},     // the third attempt opens
        {99, 1, 0, 10, 10, 1},  // ten failures: the error window names the path
        {99, 0, 0, 1, 0, 0},    // no administrator: one attempt, no window
    };
    for (const Case& c : cases) {
        SetUp();
        g_start.opensFailing = c.failing;
        g_start.admin = c.admin;
        EXPECT_EQ(c.result, DownloadStartup()) << c.failing << " " << c.admin;
        EXPECT_EQ(c.opens, g_start.opens);
        // Builds a list of c.sleeps entries of 500, so one comparison checks both the number of
        // waits and the length of each.
        EXPECT_EQ(std::vector<uint32_t>(c.sleeps, 500), g_start.sleeps);
        ASSERT_EQ(c.errors, g_start.errors.size());
        if (c.errors) {
            // The path has to stand where the mark was: its end, Sk.dat, is followed directly by
            // the rest of the sentence, and no %S is left over.
            EXPECT_NE(std::string::npos, g_start.errors[0].find("Sk.dat. Please verify")) << g_start.errors[0];
            EXPECT_EQ(std::string::npos, g_start.errors[0].find("%S"));
        }
    }
}

TEST_F(DnStartupTest, TheLastReferenceClosesTheArchive) {
    // The start-up holds the first reference and the explicit open adds a second. The first close
    // therefore leaves the handle valid, and the next one brings the count to 0.
    ASSERT_EQ(1, DownloadStartup());
    EXPECT_EQ(1, DownloadArchiveOpen(1));
    EXPECT_EQ(1u, g_start.opens) << "an open archive is not opened again";
    DownloadArchiveClose();
    EXPECT_EQ((HArchive)&g_start, DownloadArchiveGet());
    DownloadArchiveClose();
    EXPECT_EQ(0u, DnArchiveRefCount());
    EXPECT_EQ(1, DownloadArchiveOpen(1));
    // The handle is not kept after the last close: a new open goes to the platform again and
    // raises the count of attempts from 1 to 2.
    EXPECT_EQ(2u, g_start.opens);
}

TEST(DnFormat, PathsAndNumbersAreNeverReadAsFormats) {
    char out[64];
    // The path itself contains % marks. They must come out letter for letter, so inserted text may
    // not be scanned again for formats.
    DnFormatWithPath(out, sizeof(out), "open %S now", "C:\\%n%s.dat");
    EXPECT_STREQ("open C:\\%n%s.dat now", out);
    DnFormatNumber(out, sizeof(out), "disc %u.", 3);
    EXPECT_STREQ("disc 3.", out);
    // A text without a mark is copied as it is and the number is dropped.
    DnFormatNumber(out, sizeof(out), "no mark", 3);
    EXPECT_STREQ("no mark", out);
}

// --- Discs -----------------------------------------------------------------------------

struct Disc {
    DnDiscDescription d;
    // Fails the reading of the description, whereas opens fails one step later, after the
    // description has been accepted.
    bool              readable = true;
    bool              opens = true;
};

// The arguments are in another order than the fields: disc and discs come first here but third and
// fourth in the description. All are plain numbers, so a mix-up would still compile.
Disc MakeDisc(uint32_t disc, uint32_t discs, uint32_t bytes, uint32_t series, uint32_t chapter = 2) {
    Disc out;
    out.d = {bytes, series, disc, discs, chapter};
    return out;
}

// Overrides the steps that Run calls, so the real installer logic decides the order while this
// class supplies discs, time and the user's answers. The front of inserted is the disc in the
// drive, and time passes only while copying.
class FakeDrive : public DnDiscInstall {
public:
    bool                     hasSource = true;
    std::deque<Disc>         inserted;  // the disc in the drive, then the ones put in when asked
    std::vector<std::string> calls;
    std::vector<uint32_t>    percents;
    uint32_t                 clock = 0;
    uint32_t                 stepMs = 600;
    bool                     closeDuringCopy = false;

protected:
    bool GetSource() override { return hasSource; }
    void OpenWindow() override { calls.push_back("window"); }
    void CloseWindow() override { calls.push_back("close"); }
    bool ReadDescription(DnDiscDescription* out) override {
        if (inserted.empty() || !inserted.front().readable)
            return false;
        *out = inserted.front().d;
        return true;
    }
    bool OpenDisc(uint32_t disc) override {
        // Logged before the answer is known, so an attempt that fails still shows in the list of
        // calls.
        calls.push_back("open " + std::to_string(disc));
        return !inserted.empty() && inserted.front().opens;
    }
    bool CopyDisc() override {
        calls.push_back("copy " + std::to_string(inserted.front().d.disc));
        const uint64_t total = 1000;
        // Reports twice, at half and at the end, moving the clock before each. With 600 ms a step
        // every report is more than half a second after the last one.
        for (uint64_t done : {total / 2, total}) {
            clock += stepMs;
            // A false answer means that the copy is to stop, and it is passed on as a failed copy.
            if (!CopyProgress(done, total))
                return false;
        }
        return true;
    }
    // Takes out the current disc, which brings the next one to the front. When none is left the
    // answer is false, which plays the user cancelling.
    bool AskForDisc(uint32_t disc) override {
        calls.push_back("ask " + std::to_string(disc));
        if (!inserted.empty())
            inserted.pop_front();
        return !inserted.empty();
    }
    void SetPercent(uint32_t percent) override { percents.push_back(percent); }
    // Answers false once the window is to count as closed, which is how a test interrupts a
    // running copy.
    bool Pump() override { return !closeDuringCopy; }
    void RecordChapter(uint32_t chapter) override { calls.push_back("chapter " + std::to_string(chapter)); }
    uint32_t Now() override { return clock; }
};

using Calls = std::vector<std::string>;

// A missing source is success, not failure, and not even the window is opened.
TEST(DnDiscInstall, WithoutARecordedSourceNothingHappensAndItSucceeds) {
    FakeDrive drive;
    drive.hasSource = false;
    EXPECT_EQ(1u, drive.Run());
    EXPECT_TRUE(drive.calls.empty());
}

TEST(DnDiscInstall, ThreeDiscsEndAtOneHundredWhateverTheirSizes) {
    struct Case {
        uint32_t              sizes[3];
        std::vector<uint32_t> percents;
    } cases[] = {
        {{100, 300, 600}, {5, 10, 25, 40, 70, 100}},
        {{600, 300, 100}, {30, 60, 75, 90, 95, 100}},
        {{1, 1, 998}, {0, 0, 0, 0, 50, 100}},
    };
    // Percentages run over the bytes of the whole series and are cut off. In the first case disc 2
    // starts at 100 of 1000 bytes, so half of its 300 gives 250, or 25. In the last case the first
    // two discs hold 2 bytes together and stay at 0, and half of 998 more gives 501, or 50.
    for (const Case& c : cases) {
        FakeDrive drive;
        for (uint32_t i = 0; i < 3; ++i)
            drive.inserted.push_back(MakeDisc(i + 1, 3, c.sizes[i], 1000));
        // The first disc is in the drive; the next are put in when asked.
        EXPECT_EQ(1u, drive.Run());
        EXPECT_EQ(c.percents, drive.percents);
        // The chapter is recorded once, after the last disc has been copied and before the window
        // closes.
        EXPECT_EQ((Calls{"window", "open 1", "copy 1", "ask 2", "open 2", "copy 2", "ask 3", "open 3", "copy 3",
                         "chapter 2", "close"}),
                  drive.calls);
    }
}

// The disc description arrives where the installer asks for disc 2.
TEST(DnDiscInstall, AWrongDiscIsRefusedAndAskedForAgain) {
    struct Case {
        const char* what;
        Disc        wrong;
    } cases[] = {
        {"disc 3 for disc 2", MakeDisc(3, 3, 300, 1000)},
        {"another chapter", MakeDisc(2, 3, 300, 1000, 3)},
        {"more bytes than the series has left", MakeDisc(2, 3, 901, 1000)},
        {"no description", [] { Disc d = MakeDisc(2, 3, 300, 1000); d.readable = false; return d; }()},
    };
    for (const Case& c : cases) {
        FakeDrive drive;
        // After 100 of 1000 bytes the series has 900 left, so 901 is one too many. Each wrong disc
        // is turned down on its description alone: "ask 2" comes twice with no "open" between.
        drive.inserted = {MakeDisc(1, 3, 100, 1000), c.wrong, MakeDisc(2, 3, 300, 1000), MakeDisc(3, 3, 600, 1000)};
        EXPECT_EQ(1u, drive.Run()) << c.what;
        EXPECT_EQ((Calls{"window", "open 1", "copy 1", "ask 2", "ask 2", "open 2", "copy 2", "ask 3", "open 3",
                         "copy 3", "chapter 2", "close"}),
                  drive.calls)
            << c.what;
    }
}

TEST(DnDiscInstall, ASeriesThatDoesNotAddUpIsRefused) {
    struct Case {
        const char* what;
        Disc        first;
    } cases[] = {
        {"no discs", MakeDisc(1, 0, 100, 1000)},
        {"more discs than any series", MakeDisc(1, 4000000, 100, 1000)},
        {"a series of no bytes", MakeDisc(1, 1, 0, 0)},
        {"a single disc short of its series", MakeDisc(1, 1, 999, 1000)},
    };
    for (const Case& c : cases) {
        FakeDrive drive;
        // Only one disc is supplied, so the request that follows the refusal finds the drive empty
        // and ends the run with 0. The disc is never opened, since the numbers in its description
        // are checked first.
        drive.inserted = {c.first};
        EXPECT_EQ(0u, drive.Run()) << c.what;  // asked again, then cancelled
        EXPECT_EQ((Calls{"window", "ask 1", "close"}), drive.calls) << c.what;
    }
}

TEST(DnDiscInstall, ACancelKeepsWhatWasCopiedAndRecordsNoChapter) {
    FakeDrive drive;
    // The disc holds 400 of 1000 bytes and is the first of two, so the installer asks for disc 2,
    // and the empty drive answers as a cancel.
    drive.inserted = {MakeDisc(1, 2, 400, 1000)};
    EXPECT_EQ(0u, drive.Run());
    EXPECT_EQ((Calls{"window", "open 1", "copy 1", "ask 2", "close"}), drive.calls);

    FakeDrive closing;
    closing.inserted = {MakeDisc(1, 1, 1000, 1000)};
    // Closing the window during the copy ends the run at once; unlike after a disc that does not
    // open, there is no further "ask".
    closing.closeDuringCopy = true;
    EXPECT_EQ(0u, closing.Run());
    EXPECT_EQ((Calls{"window", "open 1", "copy 1", "close"}), closing.calls);
}

TEST(DnDiscInstall, ADiscWhoseArchiveDoesNotOpenIsAskedForAgain) {
    FakeDrive drive;
    Disc      unopened = MakeDisc(1, 1, 1000, 1000);
    unopened.opens = false;
    // Both discs carry all 1000 bytes of the series. The second is accepted only because the one
    // that failed to open added nothing to the bytes already copied.
    drive.inserted = {unopened, MakeDisc(1, 1, 1000, 1000)};
    EXPECT_EQ(1u, drive.Run());
    EXPECT_EQ((Calls{"window", "open 1", "ask 1", "open 1", "copy 1", "chapter 2", "close"}), drive.calls);
}

TEST(DnDiscInstall, ProgressIsSetAtMostEveryHalfSecondAndAtTheEnd) {
    FakeDrive drive;
    // The two reports come at 100 and 200 ms, too close together for the half-second limit, yet
    // both are shown because one is the first and the other is the end.
    drive.stepMs = 100;
    drive.inserted = {MakeDisc(1, 1, 1000, 1000)};
    EXPECT_EQ(1u, drive.Run());
    EXPECT_EQ((std::vector<uint32_t>{50, 100}), drive.percents) << "the first report and the end";
    EXPECT_EQ(100u, DnDiscInstall::Percent(5, 1, 10, 0, 10)) << "clamped";
    EXPECT_EQ(100u, DnDiscInstall::Percent(0, 0, 10, 0, 10)) << "an empty disc archive is done";
}

}  // namespace
