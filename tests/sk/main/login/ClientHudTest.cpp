// The texts over the world end to end: Sk.exe at the development servers,
// played into the loopback game. The two other players standing together
// beside the start have name plates over their heads; the scripted fight's
// blows raise numbers over the struck agents; a player's chat line shows as
// a white bubble over its speaker; an NPC's line shows in its dialogue
// bubble; the weapon bar lights the set a key switches to; the enemy's
// skill shows in the damage monitor; a skill with an activation time fills
// the warm-up bar. All read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The middle of the view, where the camera frames the start point and the
// agents around it.
Place Middle(const RECT& c) { return Place{(int32_t)c.right / 4, (int32_t)c.bottom / 4, (int32_t)c.right / 2, (int32_t)c.bottom / 2}; }

// The right half of the view, where the NPC dialogue queues stand.
Place RightHalf(const RECT& c) { return Place{(int32_t)c.right / 2, 0, (int32_t)c.right / 2, (int32_t)c.bottom}; }

// A bubble's text: dark on its white body.
bool BubbleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 < 96;
}
// Plates and bubbles stand over the world, whose figures may show through
// a few pixels of a text's box.
constexpr double OVER_WORLD_MATCH = 0.06;

// A digit of a rising number: the colour of the hit digit sheets (3, red, a
// hostile source; 4, orange, a friendly one) beside the glyphs' near-black
// outline. Nothing else of the scene has both.
bool Near(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) {
    int32_t dr = (int32_t)((pixel >> 16) & 0xFF) - (int32_t)r, dg = (int32_t)((pixel >> 8) & 0xFF) - (int32_t)g,
            db = (int32_t)(pixel & 0xFF) - (int32_t)b;
    return std::abs(dr) <= 16 && std::abs(dg) <= 16 && std::abs(db) <= 16;
}
bool Outline(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) <= 30 && ((pixel >> 8) & 0xFF) <= 30 && (pixel & 0xFF) <= 30;
}
uint32_t DigitPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab  g = GrabScreen();
    POINT o = ClientOrigin(window);
    Place p = Middle(client);
    uint32_t count = 0;
    for (int32_t y = o.y + p.y; y < o.y + p.y + p.height; ++y) {
        for (int32_t x = o.x + p.x; x < o.x + p.x + p.width; ++x) {
            uint32_t c = g.At(x, y);
            if (!Near(c, 255, 170, 70) && !Near(c, 245, 70, 60))
                continue;
            bool outlined = false;
            for (int32_t d = 1; d <= 2 && !outlined; ++d)
                outlined = Outline(g.At(x + d, y)) || Outline(g.At(x - d, y)) || Outline(g.At(x, y + d)) ||
                           Outline(g.At(x, y - d));
            count += outlined ? 1 : 0;
        }
    }
    return count;
}
// A number's digits cover 60 to 90 such pixels; the scene has none.
constexpr uint32_t A_NUMBER = 20;

// The damage monitor on the left of the view, half way up: the icon of the
// skill the enemy strikes with (development skill 3, icon colour 3 of the
// development archive), 32 units square.
uint32_t MonitorIconPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab     g = GrabScreen();
    POINT    o = ClientOrigin(window);
    uint32_t count = 0;
    for (int32_t y = o.y + (int32_t)client.bottom / 4; y < o.y + (int32_t)client.bottom * 3 / 4; ++y)
        for (int32_t x = o.x; x < o.x + (int32_t)client.right / 8; ++x)
            count += Near(g.At(x, y), 55, 77, 43) ? 1 : 0;
    return count;
}
constexpr uint32_t AN_ICON = 200;

// The warm-up bar above the bottom centre: the development archive's timed
// fill of the action bar (make-dev-archive.py's ACTION_BAR_COLOURS[3]) in the
// lower half of the view, between its quarters.
uint32_t WarmupFillPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab     g = GrabScreen();
    POINT    o = ClientOrigin(window);
    uint32_t count = 0;
    for (int32_t y = o.y + (int32_t)client.bottom / 2; y < o.y + (int32_t)client.bottom; ++y)
        for (int32_t x = o.x + (int32_t)client.right / 4; x < o.x + (int32_t)client.right * 3 / 4; ++x)
            count += Near(g.At(x, y), 70, 140, 230) ? 1 : 0;
    return count;
}
// The bar is 300 wide and some 12 high: a quarter of it filled is 900.
constexpr uint32_t A_FILL = 300;

// The weapon bar's gold highlight on the active slot, in the bottom quarter
// of the view: its pixels' count and mean x (client pixels).
struct Highlight {
    uint32_t pixels;
    double   x;
};
Highlight WeaponHighlight(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab     g = GrabScreen();
    POINT    o = ClientOrigin(window);
    Highlight h = {0, 0.0};
    for (int32_t y = o.y + (int32_t)client.bottom * 3 / 4; y < o.y + (int32_t)client.bottom; ++y)
        for (int32_t x = o.x; x < o.x + (int32_t)client.right / 2; ++x)
            if (Near(g.At(x, y), 250, 210, 90)) {
                ++h.pixels;
                h.x += x - o.x;
            }
    if (h.pixels)
        h.x /= h.pixels;
    return h;
}
// A slot's highlight edge, 3 wide around 52, is some 600 pixels.
constexpr uint32_t A_HIGHLIGHT = 150;

}  // namespace

TEST(ClientHud, PlatesANumberAndABubbleStandOverTheAgents) {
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
    ASSERT_TRUE(StartProductCopy(sk, "client-hud", port, DevFileServer(*started), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        LogInToTheCharacterSelect(window, fonts);
        int32_t joined = PlayIntoTheWorld(window, dev);
        ASSERT_LE(0, joined) << dev.Transcript();

        // The fight's blows (from 4 s after the join, one every 1.25 s, once):
        // numbers rise over the struck agents.
        EXPECT_TRUE(TestWaitFor([&] { return DigitPixels(window) >= A_NUMBER; }, LONG_WAIT))
            << "no number over the fight";
        EXPECT_LE(0, dev.WaitLine("swings at agent", (size_t)joined, LONG_WAIT)) << dev.Transcript();
        // The enemy's skill hits list in the damage monitor.
        EXPECT_TRUE(TestWaitFor([&] { return MonitorIconPixels(window) >= AN_ICON; }, LONG_WAIT))
            << "no skill icon in the damage monitor: " << MonitorIconPixels(window) << " pixels";

        // The other players' plates, over the world in the middle of the view.
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Kestrel", Middle}, {L"Bramble", Middle}}, 60000, &mismatch,
                                 OVER_WORLD_MATCH))
            << "the plates differ by " << mismatch[0] << " and " << mismatch[1];
        EXPECT_GT(MismatchNow(window, fonts, L"Kestral", Middle), OVER_WORLD_MATCH) << "one letter off does not pass";

        // Kestrel's line, every 7 s, stands in a bubble for 3 s.
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Well met, Hero!", Middle}}, 60000, &mismatch, OVER_WORLD_MATCH,
                                 BubbleInk))
            << "the bubble differs by " << mismatch[0];

        // The first walker's line, every 11 s, in a dialogue bubble of the
        // first NPC dialogue queue, on the right of the view.
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"The fields are quiet today.", RightHalf}}, 60000, &mismatch,
                                 OVER_WORLD_MATCH))
            << "the NPC's bubble differs by " << mismatch[0];
        EXPECT_LE(0, dev.WaitLine("the first walker says a line", (size_t)joined, std::chrono::seconds(1)))
            << dev.Transcript();

        // The weapon bar: the first set is lit; the second set's key (F2)
        // moves the light one slot on and sends the switch.
        Highlight first = {0, 0.0};
        EXPECT_TRUE(TestWaitFor([&] { return (first = WeaponHighlight(window)).pixels >= A_HIGHLIGHT; }, LONG_WAIT))
            << "no lit weapon slot: " << first.pixels;
        SetForegroundWindow(window);
        SendKey(VK_F2, false);
        EXPECT_LE(0, dev.WaitLine("client 56 weapon set 1", (size_t)joined, LONG_WAIT)) << dev.Transcript();
        Highlight second = {0, 0.0};
        EXPECT_TRUE(TestWaitFor([&] {
            second = WeaponHighlight(window);
            return second.pixels >= A_HIGHLIGHT && second.x > first.x + 15;
        }, LONG_WAIT)) << "the light stayed at x " << first.x << ": now " << second.x;

        // The seventh skill activates for 3 s: the warm-up bar fills.
        SendKey('7', false);
        EXPECT_LE(0, dev.WaitLine("the client uses skill 7", (size_t)joined, LONG_WAIT)) << dev.Transcript();
        uint32_t fill = 0;
        EXPECT_TRUE(TestWaitFor([&] { return (fill = std::max(fill, WarmupFillPixels(window))) >= A_FILL; }, LONG_WAIT))
            << "the warm-up bar did not fill: " << fill << " pixels";
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
