// The loopback cinematic end to end: Sk.exe at the development servers
// started with --cinematic-at 3000, so the cinematic starts 3 s after the
// join, once the world holds the keyboard. The screen goes black, fades in, and while the first subtitle shows the
// letterbox bars stand black across the top and the bottom of the window
// with the world between them. Read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

bool Shows(HWND window, const CExpectedText& fonts, const std::wstring& text) {
    RECT client;
    GetClientRect(window, &client);
    const std::vector<Mask> looks = fonts.Draw(text);
    return !looks.empty() && Mismatch(GrabScreen(), ClientOrigin(window), Whole(client), looks, 0) <= MATCH;
}

// The share of black pixels (each channel 16 or less) in a row of the client area.
double BlackShare(HWND window, int32_t y) {
    RECT client;
    GetClientRect(window, &client);
    const Grab  g = GrabScreen();
    const POINT o = ClientOrigin(window);
    uint32_t    black = 0;
    for (int32_t x = 0; x < client.right; ++x)
    {
        const uint32_t p = g.At(o.x + x, o.y + y);
        black += ((p >> 16) & 0xFF) <= 16 && ((p >> 8) & 0xFF) <= 16 && (p & 0xFF) <= 16;
    }
    return client.right > 0 ? (double)black / client.right : 0;
}

}  // namespace

TEST(ClientCinematic, TheLetterboxAndTheSubtitleShow) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-cinematic", L" --cinematic-at 3000"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    ASSERT_LE(0, dev.WaitLine("the cinematic's first subtitle", game.Joined(), LONG_WAIT)) << dev.Transcript();
    EXPECT_TRUE(TestWaitFor([&] { return Shows(window, game.Fonts(), L"The gates of the hold open."); }, LONG_WAIT))
        << "no subtitle";
    RECT client;
    GetClientRect(window, &client);
    const int32_t h = client.bottom;
    // Each bar is an eighth of the height or more; the world shows between.
    EXPECT_TRUE(TestWaitFor([&] { return BlackShare(window, h / 2) < 0.5; }, LONG_WAIT)) << "the screen stays black";
    double top = 0, bottom = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (top = BlackShare(window, 4)) >= 0.6; }, std::chrono::seconds(5)))
        << "no top bar: " << top;
    EXPECT_GE(bottom = BlackShare(window, h - 4), 0.95) << "no bottom bar: " << bottom;
}
