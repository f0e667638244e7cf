// The effects window end to end: Sk.exe at the development servers, played
// into the loopback game, whose script lays a 20 s buff of skill 1 on the
// player and ends it when its time is up. The buff's icon (the development
// archive's plain square of skill 1's colour) stands in the effects window
// right of the skill bar, and goes once the server ends the buff. Read back
// from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>

namespace {

// Skill 1's icon colour (tools/make-dev-archive.py's SKILL_ICON_COLOURS[1]).
bool BuffIcon(uint32_t pixel) {
    const int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(r - 237) <= 12 && std::abs(g - 151) <= 12 && std::abs(b - 193) <= 12;
}

// The icon's pixels in the bottom quarter of the view, right of its middle,
// where the effects window stands, and the box they lie in (client pixels).
struct Seen {
    uint32_t count = 0;
    int32_t  left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Seen BuffPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab  g = GrabScreen();
    POINT o = ClientOrigin(window);
    Seen  seen;
    for (int32_t y = (int32_t)client.bottom * 3 / 4; y < (int32_t)client.bottom; ++y)
        for (int32_t x = (int32_t)client.right / 2; x < (int32_t)client.right; ++x)
            if (BuffIcon(g.At(o.x + x, o.y + y))) {
                ++seen.count;
                seen.left = std::min(seen.left, x), seen.right = std::max(seen.right, x);
                seen.top = std::min(seen.top, y), seen.bottom = std::max(seen.bottom, y);
            }
    return seen;
}
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.count << " pixels in " << s.left << ".." << s.right << " x " << s.top << ".." << s.bottom;
}
// The icon's middle, inside its frame's border, is some 1500 pixels at 52
// units; a dimmed blink still shows it, paler.
constexpr uint32_t AN_ICON = 300;

}  // namespace

TEST(ClientEffects, TheTimedBuffShowsThenGoesWhenTheServerEndsIt) {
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
    ASSERT_TRUE(StartProductCopy(sk, "client-effects", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        LogInToTheCharacterSelect(window, fonts);
        RECT client;
        GetClientRect(window, &client);
        Place play = PlayButton(client);
        Click(window, POINT{play.x + play.width / 2, play.y + play.height / 2});
        int32_t joined = dev.WaitLine("game: joined", 0, LONG_WAIT);
        ASSERT_LE(0, joined) << dev.Transcript();
        POINT away = ClientOrigin(window);
        SetCursorPos(away.x + 8, away.y + 8);   // the cursor off the icons and their tips

        Seen seen;
        EXPECT_TRUE(TestWaitFor([&] { return (seen = BuffPixels(window)).count >= AN_ICON; }, LONG_WAIT))
            << "no icon of the buff: " << seen;
        EXPECT_LE(0, dev.WaitLine("the 20 s buff ends", (size_t)joined, LONG_WAIT)) << dev.Transcript();
        EXPECT_TRUE(TestWaitFor([&] { return (seen = BuffPixels(window)).count == 0; }, LONG_WAIT))
            << "the ended buff's icon stayed: " << seen;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
