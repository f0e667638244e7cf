// The account storage end to end: Sk.exe at the development servers, played
// into the loopback game. The NPC is addressed by its keys and its second
// answer ("I need supplies.") clicked; the server's transcript shows the
// answer and the storage rows it sent with the stored gold, and the storage
// window shows its deposit and withdraw buttons and the icons of its first
// pane's tab and of its material tab.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientNpcAnswers.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The storage's tab icons (tools/make-dev-archive.py, STORAGE_TAB_COLOURS):
// icon k a flat square of its own colour.
struct Rgb {
    int32_t r, g, b;
};
Rgb TabIconColour(int32_t k) { return Rgb{(53 * k + 70) % 256, (97 * k + 40) % 256, (31 * k + 170) % 256}; }

// The pixels of the window that show a colour (within the texture's
// quantisation).
int32_t PixelsOf(HWND window, Rgb c) {
    RECT client;
    GetClientRect(window, &client);
    Grab    g = GrabScreen();
    POINT   o = ClientOrigin(window);
    int32_t n = 0;
    for (int32_t y = 0; y < client.bottom; ++y)
        for (int32_t x = 0; x < client.right; ++x) {
            uint32_t p = g.At(o.x + x, o.y + y);
            int32_t  r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
            n += std::abs(r - c.r) <= 10 && std::abs(gr - c.g) <= 10 && std::abs(b - c.b) <= 10;
        }
    return n;
}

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

        // The window: its two buttons, the first pane's tab icon and the
        // material tab's (icon 17) the server's flag asks for.
        SetCursorPos(away.x + 8, away.y + 8);
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Deposit", Whole}, {L"Withdraw", Whole}}, 60000, &mismatch))
            << "the storage's texts differ by " << mismatch[0] << ", " << mismatch[1] << "; " << dev.Transcript();
        int32_t first = 0, material = 0;
        EXPECT_TRUE(TestWaitFor(
            [&] { return (first = PixelsOf(window, TabIconColour(0))) >= 100 &&
                         (material = PixelsOf(window, TabIconColour(17))) >= 100; },
            LONG_WAIT))
            << "tab icon pixels: " << first << " of the first pane, " << material << " of the materials";
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
