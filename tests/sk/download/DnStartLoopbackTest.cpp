// The start-up download's order over the real file client and real sockets,
// at the development servers' file server on loopback
// (tests/support/FcTestLoopbackFileServer.h), the client aimed at it as the
// development build's filesrv switch aims it. The flow's windows are
// recorded; its waits between polls advance the test's own clock and then
// wait, with a generous deadline, until the file client has moved.
//   - The build's own program file id: the start-up manifest is fetched (the
//     table, then the files it names) and the start-up goes on.
//   - Another id: the program file is fetched and installed through the
//     downloader, which refuses an unsigned image: the failure page shows,
//     nothing is written beside the program and the start-up ends.
//   - No server answering: the connection failure page ends the start-up
//     once the wait for the program file id is over.
#include "sk/download/DnSplash.h"
#include "sk/download/DnStart.h"
#include "net/filecli/FileCli.h"
#include "net/filecli/FcSrv.h"
#include "base/rtl/Path.h"
#include "sk/const/Const.h"
#include "FcTestLoopbackFileServer.h"
#include "TestWait.h"
#include "../../net/filecli/FcTestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The product's start-up flow over the real file client; the window and the
// machine recorded.
class LoopbackStart : public DnStartFlow {
public:
    Calls    calls;
    uint64_t clockMs = 0;
    uint32_t polls = 0;

protected:
    void     PollStorage() override { FileCliPoll(); }
    uint32_t GetProgramFileId(uint32_t* id) override { return FileCliGetProgramFileId(id); }
    uint32_t RequestProgramFile() override { return FileCliRequestProgramFile(); }
    uint32_t RequestManifest(uint32_t) override {
        uint32_t        count = 0;
        const uint32_t* ids = ConstManifestGet(0, &count);
        return m_task = FileCliRequestFiles(ids, count, 2);
    }
    uint32_t     TaskState(uint32_t task) override { return FileCliGetTaskState(task); }
    uint32_t     IsAdministrator() override { return 1; }
    DnWriteCheck CheckWriteBeside() override { return DN_WRITE_OK; }
    uint32_t     InstallProgram(uint32_t id) override {
        calls.push_back("install " + std::to_string(id));
        return DownloadInstallProgram(id, 0);
    }
    uint32_t InstallFromDiscs() override { return 1; }
    void     WaitBetweenPolls(uint32_t ms) override {
        clockMs += ms;
        ++polls;
        FileCliProgress before = {};
        FileCliGetProgress(&before);
        uint32_t state = FcSrvGetState();
        TestWaitFor(
            [&] {
                FileCliProgress now = {};
                FileCliGetProgress(&now);
                return FcSrvGetState() != state || memcmp(&now, &before, sizeof(now)) != 0 ||
                       (m_task && FileCliGetTaskState(m_task) == FILECLI_STATE_COMPLETE);
            },
            std::chrono::milliseconds(100), std::chrono::milliseconds(1));
    }
    // Half a second of polls for a server to answer.
    uint32_t ConnectLimitMs() override { return 500; }
    void MakeWindow(bool installer) override { calls.push_back(installer ? "installer" : "splash"); }
    // A failure page is confirmed at once; the test gives up after a minute
    // of the flow's clock.
    bool UpdateWindow(uint32_t fileState, DnStartPhase phase) override {
        if (fileState == FILECLI_STATE_CONNECT_FAILURE || phase == DN_PHASE_FAILED) {
            if (calls.empty() || calls.back() != "failure page")
                calls.push_back("failure page");
            return false;
        }
        return clockMs < 60000;
    }
    bool WindowReady() override { return true; }
    void ShowInstallFailure() override { calls.push_back("install failure page"); }
    void CloseWindow() override { calls.push_back("close"); }

private:
    uint32_t m_task = 0;
};

bool BesideTheProgram(const wchar_t* extension) {
    wchar_t program[PATH_CHARS], path[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    PathSetExtension(path, program, extension, PATH_CHARS);
    return PathIsFile(path) != 0;
}

class DnStartLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        m_archive = FcTestOpenArchive("DnStartLoopback");
        ASSERT_NE(nullptr, m_archive);
        ArchiveSetDefault(m_archive);
    }
    void TearDown() override {
        FileCliShutdown();
        FcSrvAimAt(nullptr);
        HandleClose(m_archive);
    }
    // The flow at the server (an address, or one where nothing listens).
    uint32_t Run(const std::string& server, LoopbackStart* flow) {
        std::wstring aimed(server.begin(), server.end());
        FcSrvAimAt(aimed.c_str());
        FileCliStartup(m_archive, 0);
        FileCliSetMode(1);
        return flow->Run(0, 0, 0);
    }
    std::string Content(uint32_t id) { return FcTestContent(m_archive, id); }

    HArchive m_archive = nullptr;
};

TEST_F(DnStartLoopback, TheBuildsOwnIdFetchesTheManifestAndGoesOn) {
    CFcTestLoopbackFileServer server(FcTestDevManifest(), CONST_PROGRAM_FILE_ID, FC_DEV_TABLE_FILE_ID);
    ASSERT_TRUE(server.Bound());
    LoopbackStart flow;
    EXPECT_EQ(1u, Run(server.Address(), &flow));
    EXPECT_EQ(DN_PHASE_DONE, flow.Phase());
    EXPECT_EQ(Calls({"splash"}), flow.calls) << "no installation, the splash stays for the interface";
    std::vector<uint32_t> asked = server.Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(FC_DEV_TABLE_FILE_ID, asked[0]) << "the table comes first";
    std::sort(asked.begin() + 1, asked.end());
    EXPECT_EQ(std::vector<uint32_t>({FC_DEV_TABLE_FILE_ID, 46125, 194621, 323933}), asked);
    for (uint32_t id : FC_DEV_MANIFEST_IDS)
        EXPECT_EQ(FcTestDevManifest()[id], Content(id)) << id;
    EXPECT_GT(flow.clockMs, 0u);
    EXPECT_EQ(flow.polls * DN_START_POLL_MS, flow.clockMs) << "every wait between polls is one step";
}

TEST_F(DnStartLoopback, AnotherIdFetchesTheProgramWhoseUnsignedImageIsRefused) {
    const uint32_t                  NEWER = CONST_PROGRAM_FILE_ID + 1;
    const std::string               image = "MZ a newer build without the publisher's signature";
    std::map<uint32_t, std::string> files = FcTestDevManifest();
    files[NEWER] = image;
    CFcTestLoopbackFileServer server(files, NEWER, FC_DEV_TABLE_FILE_ID);
    ASSERT_TRUE(server.Bound());
    ASSERT_FALSE(BesideTheProgram(L".tmp"));
    LoopbackStart flow;
    EXPECT_EQ(0u, Run(server.Address(), &flow));
    EXPECT_EQ(Calls({"splash", "install " + std::to_string(NEWER), "install failure page", "failure page",
                     "close"}),
              flow.calls);
    EXPECT_EQ(image, Content(NEWER)) << "the program file was downloaded";
    for (uint32_t id : server.Asked())
        EXPECT_TRUE(id == NEWER || id == FC_DEV_TABLE_FILE_ID) << id << ": no manifest for a build not the newest";
    EXPECT_FALSE(BesideTheProgram(L".tmp")) << "the refused image was not written";
}

TEST_F(DnStartLoopback, NoServerListeningEndsTheStartUp) {
    std::string address;
    {
        CFcTestLoopbackFileServer gone(FcTestDevManifest(), CONST_PROGRAM_FILE_ID, FC_DEV_TABLE_FILE_ID);
        ASSERT_TRUE(gone.Bound());
        address = gone.Address();
    }
    LoopbackStart flow;
    EXPECT_EQ(0u, Run(address, &flow));
    EXPECT_EQ(DN_PHASE_FAILED, flow.Phase());
    EXPECT_EQ(Calls({"splash", "failure page", "close"}), flow.calls);
}

}  // namespace
