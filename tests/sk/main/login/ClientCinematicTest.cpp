// The loopback cinematic end to end: Sk.exe at the development servers,
// whose "cinematic" command starts the cinematic once the world holds the
// keyboard (a start on a timer may come before the view, however long the
// map takes). The screen goes black, fades in, and while the first subtitle
// shows the letterbox bars stand black across the top and the bottom of the
// window with the world between them. Read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each letterbox bar's height: the two share max(h / 8, min(h / 2, h - w / 1.85)).
double BarHeight(const RECT& c) {
    const double w = c.right, h = c.bottom;
    return std::max(h / 8, std::min(h / 2, h - w / 1.85)) / 2;
}

// The subtitle stands centred in the top bar: a band of 40 pixels round the
// bar's middle across the middle half of the window: a search of the whole
// window may outlast the subtitle, one of the band is looked at many times
// while it shows.
Place SubtitleBand(const RECT& c) {
    const int32_t middle = (int32_t)(BarHeight(c) / 2);
    return Place{(int32_t)c.right / 4, middle - 20, (int32_t)c.right / 2, 40};
}

bool Shows(HWND window, const std::vector<Mask>& looks) {
    RECT client;
    GetClientRect(window, &client);
    return !looks.empty() && Mismatch(GrabScreen(), ClientOrigin(window), SubtitleBand(client), looks, 0) <= MATCH;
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
    ASSERT_TRUE(game.Start("client-cinematic"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    ASSERT_TRUE(dev.Say("cinematic"));
    ASSERT_LE(0, dev.WaitLine("the cinematic's first subtitle", game.Joined(), LONG_WAIT)) << dev.Transcript();
    const std::vector<Mask> subtitle = game.Fonts().Draw(L"The gates of the hold open.");
    EXPECT_TRUE(TestWaitFor([&] { return Shows(window, subtitle); }, LONG_WAIT)) << "no subtitle";
    RECT client;
    GetClientRect(window, &client);
    const int32_t h = client.bottom;
    // Each bar is an eighth of the height or more; the world shows between.
    EXPECT_TRUE(TestWaitFor([&] { return BlackShare(window, h / 2) < 0.5; }, LONG_WAIT)) << "the screen stays black";
    // The loading screen may still be fading out over the bottom: the bars
    // are waited for while the cinematic lasts (15 s from its start).
    double top = 0, bottom = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (top = BlackShare(window, 4)) >= 0.6 && (bottom = BlackShare(window, h - 4)) >= 0.95; },
                            std::chrono::seconds(10)))
        << "the bars' black shares: top " << top << ", bottom " << bottom;
}
