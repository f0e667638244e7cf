// The start-up download's order against a recording file client, machine and
// window: the build's own id goes to the manifest, another id to the program
// download and its installation (refused images end on the failure page and
// nothing runs), failures and closed windows end the start-up.
#include "sk/download/DnStart.h"
#include "net/filecli/FileCli.h"
#include "sk/const/Const.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A scripted double for everything the flow asks of the outside. A test sets the answers in the
// public fields, calls Run, then compares calls, the record of the flow's steps in order. Time
// passes only in clockMs, so long waits cost nothing.
class FakeStart : public DnStartFlow {
public:
    // The file client: states answered by GetProgramFileId, one per poll (the
    // last repeats), the announced id, and the states of the tasks.
    std::vector<uint32_t> idStates = {FILECLI_STATE_NO_SERVER, FILECLI_STATE_COMPLETE};
    // By default the announced id is the build's own, which leads to the manifest. Any other value
    // leads to the program download.
    uint32_t              announced = CONST_PROGRAM_FILE_ID;
    std::vector<uint32_t> taskStates = {FILECLI_STATE_CURRENT, FILECLI_STATE_COMPLETE};
    uint32_t              admin = 1;
    DnWriteCheck          write = DN_WRITE_OK;
    uint32_t              installStarts = 1;  // 0: the image is refused
    uint32_t              discs = 1;
    uint32_t              closeAfterUpdates = 0;  // 0: never closed by the user
    // While this is set, the first update after a failure page appeared returns false, as if the
    // user had closed the page.
    bool                  confirmFailure = true;

    Calls    calls;
    uint32_t updates = 0;
    bool     failurePage = false;
    uint64_t clockMs = 0;   // the time the flow waited between its polls

protected:
    void     PollStorage() override {}
    uint32_t GetProgramFileId(uint32_t* id) override {
        // The last state repeats once the script is used up, so the list must hold at least one
        // entry; with none, size() - 1 would wrap round. The default script answers NO_SERVER once
        // and COMPLETE from then on.
        uint32_t state = idStates[m_idPoll < idStates.size() ? m_idPoll : idStates.size() - 1];
        ++m_idPoll;
        // The id is written only together with COMPLETE; in other states the caller's variable
        // stays untouched.
        if (state == FILECLI_STATE_COMPLETE)
            *id = announced;
        return state;
    }
    uint32_t RequestProgramFile() override {
        calls.push_back("program file");
        return 7;
    }
    uint32_t RequestManifest(uint32_t image) override {
        calls.push_back(image ? "manifest all" : "manifest");
        return 8;
    }
    // The task number is ignored: both kinds of request draw on the same script and the same
    // counter.
    uint32_t TaskState(uint32_t) override {
        uint32_t state = taskStates[m_taskPoll < taskStates.size() ? m_taskPoll : taskStates.size() - 1];
        ++m_taskPoll;
        return state;
    }
    uint32_t     IsAdministrator() override { return admin; }
    DnWriteCheck CheckWriteBeside() override {
        calls.push_back("write check");
        return write;
    }
    uint32_t InstallProgram(uint32_t id) override {
        calls.push_back("install " + std::to_string(id));
        return installStarts;
    }
    uint32_t InstallFromDiscs() override {
        calls.push_back("discs");
        return discs;
    }
    // The flow's clock: each wait between polls advances it, nothing sleeps.
    void WaitBetweenPolls(uint32_t ms) override {
        // Each wait must be exactly one poll step, which is why the total can be checked as a
        // multiple of that step.
        EXPECT_EQ(DN_START_POLL_MS, ms);
        clockMs += ms;
    }
    void MakeWindow(bool installer) override { calls.push_back(installer ? "installer" : "splash"); }
    // Returning false tells the flow that the window was closed. The order of the checks gives a
    // failure page one update of life: the update that first sees DN_PHASE_FAILED records the page
    // and still returns true, the next one returns false. After ShowInstallFailure the flag is
    // already set, so no connect failure page is recorded on top.
    bool UpdateWindow(uint32_t, DnStartPhase) override {
        ++updates;
        if (closeAfterUpdates && updates >= closeAfterUpdates)
            return false;
        if (failurePage && confirmFailure)
            return false;
        if (Phase() == DN_PHASE_FAILED && !failurePage) {
            failurePage = true;
            calls.push_back("connect failure page");
        }
        // A limit on updates, so that a flow that never finishes ends the test instead of hanging
        // it.
        return updates < 10000;
    }
    bool WindowReady() override { return true; }
    void ShowInstallFailure() override {
        failurePage = true;
        calls.push_back("install failure page");
    }
    void CloseWindow() override { calls.push_back("close"); }

private:
    size_t m_idPoll = 0, m_taskPoll = 0;
};

TEST(DnStartFlow, TheBuildsOwnIdFetchesTheManifestAndGoesOn) {
    FakeStart start;
    EXPECT_EQ(1u, start.Run(0, 0, 0));
    EXPECT_EQ((Calls{"splash", "manifest"}), start.calls) << "no write check, no discs, no program file";
    EXPECT_EQ(DN_PHASE_DONE, start.Phase());
    EXPECT_LT(0u, start.clockMs) << "the flow waits between its polls of the file client";
    EXPECT_EQ(0u, start.clockMs % DN_START_POLL_MS);
}

// The second argument asks for every file. Run returns 0 although the phase is DONE: the result
// says whether this process goes on starting, not whether the download succeeded.
TEST(DnStartFlow, WithImageEveryFileIsFetchedAndTheProgramEnds) {
    FakeStart start;
    EXPECT_EQ(0u, start.Run(0, 1, 0));
    EXPECT_EQ((Calls{"splash", "manifest all", "close"}), start.calls);
    EXPECT_EQ(DN_PHASE_DONE, start.Phase());
}

TEST(DnStartFlow, UpdateOrRepairInstallsFromTheDiscsFirst) {
    FakeStart start;
    EXPECT_EQ(1u, start.Run(0, 0, 1));
    // The first splash is closed before the discs are used, and a second one appears only after
    // the manifest was requested.
    EXPECT_EQ((Calls{"splash", "close", "discs", "manifest", "splash"}), start.calls);

    FakeStart cancelled;
    // Cancelling at the discs ends the run with the window already closed, so no second close is
    // recorded.
    cancelled.discs = 0;
    EXPECT_EQ(0u, cancelled.Run(0, 0, 1));
    EXPECT_EQ((Calls{"splash", "close", "discs"}), cancelled.calls);
}

TEST(DnStartFlow, AnotherIdDownloadsAndInstallsTheProgramAndThisProcessEnds) {
    // A copy that is not installed downloads the program even when the announced id is its own. It
    // shows the installer window and skips the write check that an installed copy makes first.
    struct Case {
        const char* what;
        uint32_t    notInstalled, announced;
        Calls       calls;
    } cases[] = {
        {"newer build", 0, 381136, {"splash", "write check", "program file", "install 381136", "close"}},
        {"not installed", 1, CONST_PROGRAM_FILE_ID,
         {"installer", "program file", "install " + std::to_string(CONST_PROGRAM_FILE_ID), "close"}},
    };
    for (const Case& c : cases) {
        FakeStart start;
        start.announced = c.announced;
        EXPECT_EQ(0u, start.Run(c.notInstalled, 0, 0)) << c.what;
        EXPECT_EQ(c.calls, start.calls) << c.what;
    }
}

TEST(DnStartFlow, ARefusedImageShowsTheInstallFailureAndNothingRuns) {
    FakeStart start;
    start.announced = 500000;
    // The image is still downloaded and handed to InstallProgram; its 0 is what brings up the
    // failure page and the FAILED phase.
    start.installStarts = 0;
    EXPECT_EQ(0u, start.Run(0, 0, 0));
    EXPECT_EQ((Calls{"splash", "write check", "program file", "install 500000", "install failure page", "close"}),
              start.calls);
    EXPECT_EQ(DN_PHASE_FAILED, start.Phase());
}

TEST(DnStartFlow, MissingRightsEndTheStartUpSoTheCallerCanRaiseThem) {
    FakeStart notAdmin;
    // The rights are checked before any window is made, hence the empty record.
    notAdmin.admin = 0;
    EXPECT_EQ(0u, notAdmin.Run(1, 0, 0));
    EXPECT_TRUE(notAdmin.calls.empty()) << "a copy that is not installed needs the rights at once";

    FakeStart besides;
    besides.announced = 381136;
    // Here the window is already open when the check fails, so it is closed again, but the program
    // file is not requested.
    besides.write = DN_WRITE_NEEDS_RIGHTS;
    EXPECT_EQ(0u, besides.Run(0, 0, 0));
    EXPECT_EQ((Calls{"splash", "write check", "close"}), besides.calls) << "nothing requested";

    FakeStart otherFailure;
    otherFailure.announced = 381136;
    otherFailure.write = DN_WRITE_FAILED;
    EXPECT_EQ(0u, otherFailure.Run(0, 0, 0));
    EXPECT_EQ((Calls{"splash", "write check", "program file", "install 381136", "close"}), otherFailure.calls)
        << "another failure goes on; the patch runner reports its own";
}

TEST(DnStartFlow, NoFileServerEndsOnTheConnectFailurePage) {
    struct Case {
        const char*           what;
        std::vector<uint32_t> idStates, taskStates;
    } cases[] = {
        {"before the id", {FILECLI_STATE_NO_SERVER, FILECLI_STATE_CONNECT_FAILURE}, {FILECLI_STATE_COMPLETE}},
        {"during the manifest", {FILECLI_STATE_COMPLETE}, {FILECLI_STATE_CURRENT, FILECLI_STATE_CONNECT_FAILURE}},
        // Found, but never saying hello: the start-up gives up after its limit.
        {"a server that never answers", {FILECLI_STATE_KNOWN}, {FILECLI_STATE_COMPLETE}},
    };
    // Both scripts are replaced for each row, so the failure comes either while waiting for the id
    // or from the task. The third row is recognised by its first state, KNOWN. It alone must use
    // up the connect limit; the others have to fail before it.
    for (const Case& c : cases) {
        FakeStart start;
        start.idStates = c.idStates;
        start.taskStates = c.taskStates;
        EXPECT_EQ(0u, start.Run(0, 0, 0)) << c.what;
        EXPECT_TRUE(start.failurePage) << c.what;
        EXPECT_EQ("close", start.calls.back()) << c.what;
        // Only the server that never answers waits out the limit.
        EXPECT_EQ(c.idStates[0] == FILECLI_STATE_KNOWN, start.clockMs >= DN_START_CONNECT_LIMIT_MS) << c.what;
    }
}

// Both scripts answer COMPLETE only at the third poll, which keeps the flow unfinished when the
// window closes at update 1, 2 or 3. Each time the window must be closed as the last step.
TEST(DnStartFlow, ClosingTheWindowAtAnyTimeEndsTheStartUp) {
    for (uint32_t at : {1u, 2u, 3u}) {
        FakeStart start;
        start.idStates = {FILECLI_STATE_NO_SERVER, FILECLI_STATE_NO_SERVER, FILECLI_STATE_COMPLETE};
        start.taskStates = {FILECLI_STATE_CURRENT, FILECLI_STATE_CURRENT, FILECLI_STATE_COMPLETE};
        start.closeAfterUpdates = at;
        EXPECT_EQ(0u, start.Run(0, 0, 0)) << at;
        EXPECT_EQ("close", start.calls.back()) << at;
    }
}

}  // namespace
