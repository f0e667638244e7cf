// The message of the day end to end: Sk.exe at the development servers,
// whose login server sends its announcements file after the handshake
// (tests/support/GcLoopbackMotd.h). The announcement for every player shows
// in the panel at the right of the login box (form "ActFrLogin", control
// "Motd": 184 wide, 150 below the top, anchored right and top), wrapped to
// the panel's width; read back there against the development archive's font.
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The panel's list inside its 16-unit border: a narrow band, searched
// between two looks while the login scene's sparks fly past it.
Place MotdPanel(const RECT& c) { return Place{(int32_t)c.right - 184, 166, 168, 300}; }

// The entry's header is underlined (it folds the entry): one row of ink
// under the glyphs that the font's mask does not hold, about a tenth of the
// text's ink; a wrong word differs far more.
constexpr double UNDERLINED_MATCH = 0.15;

}  // namespace

TEST(ClientMotd, TheServersAnnouncementStandsBesideTheLoginBox) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts(OwnFolder() + L"Sk.dat");
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> dev = StartDevServers(servers, &port);
    ASSERT_TRUE(dev) << "the development servers did not start";
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartProductCopy(sk, "client-motd", port, DevFileServer(*dev), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    if (window) {
        std::vector<double> mismatch;
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Account", AccountLabel}}, 60000, &mismatch))
            << "the login screen differs by " << mismatch[0];
        // "Welcome to the loopback world" / "The announcements stand under
        // the login box." as the panel wraps them.
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Welcome to", MotdPanel}, {L"loopback", MotdPanel}},
                                 60000, &mismatch, UNDERLINED_MATCH))
            << "the announcement's header differs by " << mismatch[0] << ", " << mismatch[1] << "; "
            << dev->Transcript();
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"nts stand", MotdPanel}, {L"under the", MotdPanel}}, 60000,
                                 &mismatch))
            << "the announcement's text differs by " << mismatch[0] << ", " << mismatch[1];
        // The German players' entry is not shown to this English client.
        EXPECT_GT(MismatchNow(window, fonts, L"Willkommen", MotdPanel), UNDERLINED_MATCH);
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        ADD_FAILURE() << "the window never showed; " << TestProductLockHolder();
        TerminateProcess(pi.hProcess, 1);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
