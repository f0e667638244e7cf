// The guild window end to end: Sk.exe at the development servers, whose
// game server (with --guild) makes the test character the leader of "Lantern Keepers"
// [LK] with five more members (tests/support/GcLoopbackGuild.h). The guild
// key (G) opens the window on its roster: the heading and the names of the
// two members online besides the player, read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientNpcAnswers.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The roster's light names over the window's ground.
bool LightInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 205;
}

// The tabs' white labels, over the world seen through the window.
bool WhiteInk(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) >= 215 && ((pixel >> 8) & 0xFF) >= 215 && (pixel & 0xFF) >= 215;
}

// The emblem strip's cells: the dark ground of the cell art (tools/make-dev-archive.py) and the
// emblems drawn over it, light grey in the picker's lightest guild colour.
bool CellGround(uint32_t pixel) {
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return abs(r - 24) <= 4 && abs(g - 28) <= 4 && abs(b - 41) <= 4;
}
bool EmblemGrey(uint32_t pixel) {
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::min({r, g, b}) >= 160 && std::max({r, g, b}) - std::min({r, g, b}) <= 24;
}

// The light grey pixels with a cell's ground on their row on both sides
// (within 40 pixels): the emblems the strip shows.
size_t EmblemInk(const Grab& g) {
    size_t count = 0;
    for (int32_t y = 0; y < g.height; ++y)
        for (int32_t x = 0; x < g.width; ++x) {
            if (!EmblemGrey(g.At(x, y)))
                continue;
            bool left = false, right = false;
            for (int32_t d = 1; d <= 40 && !(left && right); ++d) {
                left = left || CellGround(g.At(x - d, y));
                right = right || CellGround(g.At(x + d, y));
            }
            count += left && right ? 1 : 0;
        }
    return count;
}

}  // namespace

TEST(ClientGuild, TheGuildKeyShowsTheRosterOfTheServersGuild) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-guild", L" --guild"));

    std::vector<double> mismatch;
    SendKey('G', false);
    EXPECT_TRUE(WaitForTexts(game.Window(), game.Fonts(), {{L"Wren", Whole}, {L"Sorrel", Whole}}, 60000, &mismatch,
                             0.1, LightInk))
        << "Wren differs by " << mismatch[0] << ", Sorrel by " << mismatch[1];
}

// The guild registrar, alone beside the start (--registrar-only), addressed
// by its keys: its offers open the vendor window with the account and guild
// tabs, read back from the screen, and the server's transcript shows it. The
// guild cape tab opens the tabard editor, whose emblem strip draws the
// archive's emblems in its cells.
TEST(ClientGuild, TheRegistrarsOffersOpenTheGuildPages) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-registrar", L" --guild --registrar-only"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    ASSERT_LE(0, AddressTheNearest(window, dev, (int32_t)game.Joined(), "the registrar is addressed")) << dev.Transcript();
    const POINT away = game.Away();
    SetCursorPos(away.x, away.y);
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Register", Whole}, {L"Guild cape", Whole}}, 60000,
                             &mismatch, MATCH, WhiteInk))
        << "the tabs differ by " << mismatch[0] << ", " << mismatch[1] << "; " << dev.Transcript();

    const std::vector<Mask> cape = game.Fonts().Draw(L"Guild cape");
    POINT                   at = {};
    ASSERT_TRUE(TestWaitFor(
        [&] {
            RECT client;
            GetClientRect(window, &client);
            return Mismatch(GrabScreen(), ClientOrigin(window), Whole(client), cape, MARGIN, WhiteInk, &at) <= MATCH;
        },
        std::chrono::milliseconds(30000), std::chrono::milliseconds(250)));
    Click(window, POINT{at.x + (LONG)cape[0].width / 2, at.y + (LONG)cape[0].height / 2});
    SetCursorPos(away.x, away.y);
    size_t ink = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (ink = EmblemInk(GrabScreen())) >= 1500; }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "the tabard page's emblem strip shows " << ink << " pixels of emblems; " << dev.Transcript();
}
