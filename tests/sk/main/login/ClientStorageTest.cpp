// The account storage end to end: Sk.exe at the development servers, played
// into the loopback game. The NPC is addressed by its keys and its second
// answer ("I need supplies.") clicked; the server's transcript shows the
// answer and the storage rows it sent with the stored gold, and the storage
// window shows its deposit and withdraw buttons and its material tab.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientNpcAnswers.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

}  // namespace

TEST(ClientStorage, TheNpcsSecondAnswerOpensTheStorageWithItsMaterialTab) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port);
    ASSERT_TRUE(started) << "the development servers did not start";
    CDevServers& dev = *started;

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-storage", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        LogInToTheCharacterSelect(window, fonts);
        int32_t joined = PlayIntoTheWorld(window, dev);
        ASSERT_LE(0, joined) << dev.Transcript();
        const POINT away = ClientOrigin(window);

        // The nearest NPC, addressed by its keys, and its second answer.
        int32_t addressed = AddressTheNpc(window, dev, joined);
        ASSERT_LE(0, addressed) << dev.Transcript();
        std::vector<Span> buttons;
        ASSERT_TRUE(TestWaitFor([&] { return (buttons = AnswerButtons(window)).size() >= 3; }, LONG_WAIT))
            << "answer buttons found: " << buttons.size();
        Click(window, POINT{(buttons[1].left + buttons[1].right) / 2, (buttons[1].top + buttons[1].bottom) / 2});
        EXPECT_LE(0, dev.WaitLine("the NPC hears answer 0x2a02", (size_t)addressed, LONG_WAIT)) << dev.Transcript();
        EXPECT_LE(0, dev.WaitLine("the storage opens: 2 panes, 40000 gold stored", (size_t)addressed, LONG_WAIT))
            << dev.Transcript();

        // The window: its two buttons and the material tab the server's
        // flag asks for.
        SetCursorPos(away.x + 8, away.y + 8);
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Deposit", Whole}, {L"Withdraw", Whole}, {L"Materials", Whole}},
                                 60000, &mismatch))
            << "the storage's texts differ by " << mismatch[0] << ", " << mismatch[1] << ", " << mismatch[2] << "; "
            << dev.Transcript();
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
