// The merchant end to end: Sk.exe at the development servers, played into
// the loopback game, with the merchant alone beside the start. It is addressed
// by its keys; its offers open the vendor window with its Buy, Sell, Craft
// and Trader tabs and the merchant's items. A double click on the arrows'
// entry presses Buy, which sends the item transaction (83) for them; the
// server's transcript shows it and the stack it put into the backpack.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientBoxes.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The merchant's entries: the item icons of the window's list, top first
// (the detail's icon below them, the skill bar's at the bottom).
std::vector<Box> ListIcons(HWND window) {
    Box              client = ClientBox(window);
    std::vector<Box> icons;
    for (const Box& b : FindBoxes(window, Box{0, 0, client.right / 2, client.bottom}, ItemIcon, 20))
        icons.push_back(b);
    std::sort(icons.begin(), icons.end(), [](const Box& a, const Box& b) { return a.top < b.top; });
    return icons;
}

// The nearest character (V: the merchant, alone beside the start),
// addressed (space) until the server says so: its transcript line, -1
// when the long wait went by.
int32_t AddressTheMerchant(HWND window, CDevServers& dev, int32_t joined) {
    SetForegroundWindow(window);
    int32_t addressed = -1;
    TestWaitFor([&] {
        SendKey('V', false);
        SettleProduct(window);
        SendKey(VK_SPACE, false);
        addressed = dev.WaitLine("the merchant is addressed", (size_t)joined, std::chrono::seconds(5));
        return addressed >= 0;
    }, LONG_WAIT);
    return addressed;
}

// Logs in, plays into the world, opens the merchant's window and clicks
// Buy; the transcript line of the merchant's answer to it (-1: none).
struct Bought {
    int32_t line = -1;
    bool    windowShown = false;
};
Bought BuyFromTheMerchant(HWND window, CDevServers& dev, const CExpectedText& fonts) {
    Bought out;
    LogInToTheCharacterSelect(window, fonts);
    int32_t joined = PlayIntoTheWorld(window, dev);
    EXPECT_LE(0, joined) << dev.Transcript();
    if (joined < 0 || !WaitForTheWorldsKeyboard(window, dev, joined))
        return out;
    int32_t addressed = AddressTheMerchant(window, dev, joined);
    EXPECT_LE(0, addressed) << dev.Transcript();
    if (addressed < 0)
        return out;
    const POINT away = ClientOrigin(window);
    SetCursorPos(away.x + 8, away.y + 8);
    std::vector<double> mismatch;
    out.windowShown = WaitForTexts(window, fonts, {{L"Sell", Whole}, {L"Craft", Whole}}, 60000, &mismatch);
    EXPECT_TRUE(out.windowShown) << "the vendor window's tabs differ by " << mismatch[0] << ", " << mismatch[1]
                                 << "; " << dev.Transcript();
    std::vector<Box> icons;
    EXPECT_TRUE(TestWaitFor([&] { return (icons = ListIcons(window)).size() >= 3; }, LONG_WAIT))
        << "item icons found: " << icons.size();
    if (!out.windowShown || icons.size() < 3)
        return out;
    const POINT arrows = {icons[1].right + 40, icons[1].Middle().y};   // on its name
    // A double click on the entry presses Buy; again until the server hears
    // it (the busy product may lose one).
    TestWaitFor([&] {
        Click(window, arrows, true);
        out.line = dev.WaitLine("the merchant hears 83", (size_t)addressed, std::chrono::seconds(5));
        return out.line >= 0;
    }, LONG_WAIT);
    return out;
}

}  // namespace

TEST(ClientVendor, TheMerchantsBuyButtonSendsTheTransactionAndTheStackLandsInTheBackpack) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port, L" --merchant-only");
    ASSERT_TRUE(started) << "the development servers did not start";
    CDevServers& dev = *started;

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-vendor", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        Bought bought = BuyFromTheMerchant(window, dev, fonts);
        ASSERT_LE(0, bought.line) << dev.Transcript();
        const std::string line = dev.Lines()[bought.line];
        EXPECT_NE(std::string::npos, line.find("service 1, 1 of item 0x6002 for 15 gold")) << line;
        EXPECT_NE(std::string::npos, line.find("bought as item 0x6100, 1235 gold left")) << line;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
