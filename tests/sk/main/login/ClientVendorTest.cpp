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

}  // namespace

TEST(ClientVendor, ADoubleClickOnAMerchantsItemBuysItIntoTheBackpack) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-vendor", L" --merchant-only"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();

    int32_t addressed = AddressTheMerchant(window, dev, (int32_t)game.Joined());
    ASSERT_LE(0, addressed) << dev.Transcript();
    const POINT away = game.Away();
    SetCursorPos(away.x, away.y);
    std::vector<double> mismatch;
    ASSERT_TRUE(WaitForTexts(window, fonts, {{L"Sell", Whole}, {L"Craft", Whole}}, 60000, &mismatch))
        << "the vendor window's tabs differ by " << mismatch[0] << ", " << mismatch[1] << "; " << dev.Transcript();
    std::vector<Box> icons;
    ASSERT_TRUE(TestWaitFor([&] { return (icons = ListIcons(window)).size() >= 3; }, LONG_WAIT))
        << "item icons found: " << icons.size();

    // A double click on the arrows' name presses Buy; again until the server
    // hears it (the busy product may lose one).
    const POINT arrows = {icons[1].right + 40, icons[1].Middle().y};
    int32_t     heard = -1;
    TestWaitFor([&] {
        Click(window, arrows, true);
        heard = dev.WaitLine("the merchant hears 83", (size_t)addressed, std::chrono::seconds(5));
        return heard >= 0;
    }, LONG_WAIT);
    ASSERT_LE(0, heard) << dev.Transcript();
    const std::string line = dev.Lines()[heard];
    EXPECT_NE(std::string::npos, line.find("service 1, 1 of item 0x6002 for 15 gold")) << line;
    EXPECT_NE(std::string::npos, line.find("bought as item 0x6100, 1235 gold left")) << line;
}
