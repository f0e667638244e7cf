// The compass end to end: Sk.exe at the development servers, played into
// the loopback game. The compass stands at the top right of the world, its
// face's rim round the ground; a click in it draws a red ping where it was
// clicked, read back from the screen wine's Direct3D 9 presented, and sends
// the click to the party as one compass drawing of a single knot (message
// 49), which the server's transcript shows.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The face's rim (tools/make-dev-archive.py, 143015: (200, 80, 170) as DXT1
// keeps it).
bool RimPixel(uint32_t p) {
    int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::abs(r - 198) <= 16 && std::abs(g - 81) <= 16 && std::abs(b - 173) <= 16;
}
bool RedPixel(uint32_t p) {
    int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r >= 170 && g <= 90 && b <= 90;
}

// The rim's bounding box in the client's top right (client pixels); false
// while fewer than a few hundred of its pixels show.
bool FindRim(HWND window, RECT* box) {
    RECT client;
    GetClientRect(window, &client);
    const POINT origin = ClientOrigin(window);
    const Grab  g = GrabScreen();
    LONG        x0 = client.right, y0 = client.bottom, x1 = -1, y1 = -1, count = 0;
    for (LONG y = 0; y < client.bottom / 3; ++y)
        for (LONG x = client.right * 2 / 3; x < client.right; ++x)
            if (RimPixel(g.At(origin.x + x, origin.y + y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                ++count;
            }
    *box = RECT{x0, y0, x1, y1};
    return count >= 200;
}

size_t RedNear(HWND window, POINT at, LONG radius) {
    const POINT origin = ClientOrigin(window);
    const Grab  g = GrabScreen();
    size_t      n = 0;
    for (LONG y = at.y - radius; y <= at.y + radius; ++y)
        for (LONG x = at.x - radius; x <= at.x + radius; ++x)
            n += RedPixel(g.At(origin.x + x, origin.y + y));
    return n;
}

}  // namespace

TEST(ClientCompass, AClickOnTheCompassPingsThereAndSendsOneKnotToTheParty) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-compass"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    const size_t joined = game.Joined();

    // The face is round: its rim's box is about square.
    RECT rim = {};
    ASSERT_TRUE(TestWaitFor([&] { return FindRim(window, &rim); }, LONG_WAIT)) << "no compass rim on screen";
    const LONG w = rim.right - rim.left, h = rim.bottom - rim.top;
    EXPECT_GE(w, 60);
    EXPECT_LE(std::abs(w - h), 4) << w << " x " << h;

    // A click near the circle's top, above the NPC dialogue queue beside
    // it and off the flag ring.
    const POINT at = {(rim.left + rim.right) / 2, (rim.top + rim.bottom) / 2 - h * 2 / 5};
    EXPECT_EQ(0u, RedNear(window, at, 6)) << "red before the click";
    Click(window, at);
    EXPECT_TRUE(TestWaitFor([&] { return RedNear(window, at, 6) >= 12; }, std::chrono::seconds(20)))
        << "no red ping where the compass was clicked";
    const int32_t sent = dev.WaitLine("the compass draws line", joined, LONG_WAIT);
    ASSERT_LE(0, sent) << dev.Transcript();
    EXPECT_NE(std::string::npos, dev.Lines()[(size_t)sent].find("with 1 knots:")) << dev.Lines()[(size_t)sent];
    EXPECT_EQ(1u, CountLines(dev, "the compass draws line", joined)) << dev.Transcript();
}
