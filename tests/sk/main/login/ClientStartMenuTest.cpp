// The start menu and the experience bar end to end: Sk.exe at the
// development servers, played into the loopback game, one journey each. A
// click on the start menu bar (top left) opens its list; a click on the
// inventory's entry closes the list and opens the inventory, whose trash
// shows. The loopback server's next progress step (asked for by its
// "progress" command rather than waited for) adds experience, and the
// experience bar at the bottom fills further.
// Read back from the screen by the development archive's flat colours
// (tools/make-dev-archive.py: start_menu_art, inventory_art).
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool Near(uint32_t pixel, int32_t r, int32_t g, int32_t b) {
    int32_t dr = (int32_t)((pixel >> 16) & 0xFF) - r, dg = (int32_t)((pixel >> 8) & 0xFF) - g,
            db = (int32_t)(pixel & 0xFF) - b;
    return std::abs(dr) <= 8 && std::abs(dg) <= 8 && std::abs(db) <= 8;
}
// The bar's plain and lit images; the inventory item's icon (icon 1), plain
// and lit; the inventory's trash.
bool BarArt(uint32_t p) { return Near(p, 70, 62, 48) || Near(p, 110, 96, 70); }
bool InventoryIcon(uint32_t p) { return Near(p, 137, 193, 69) || Near(p, 187, 243, 119); }
bool TrashFill(uint32_t p) { return Near(p, 60, 30, 26); }
bool ExperienceFill(uint32_t p) { return Near(p, 60, 0, 40); }

// The bounds (client pixels) of the pixels that match inside the area, and
// how many match.
struct Found {
    RECT     bounds;
    uint32_t count;
    POINT    Middle() const { return POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}; }
};
Found FindPixels(HWND window, RECT area, bool (*match)(uint32_t)) {
    Grab  g = GrabScreen();
    POINT o = ClientOrigin(window);
    Found f = {{area.right, area.bottom, area.left, area.top}, 0};
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            if (match(g.At(o.x + x, o.y + y))) {
                f.bounds = {std::min(f.bounds.left, (LONG)x), std::min(f.bounds.top, (LONG)y),
                            std::max(f.bounds.right, (LONG)x), std::max(f.bounds.bottom, (LONG)y)};
                ++f.count;
            }
    return f;
}
RECT Client(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client;
}
RECT TopLeft(HWND window) {
    RECT c = Client(window);
    return RECT{0, 0, c.right / 3, c.bottom / 4};
}
RECT Bottom(HWND window) {
    RECT c = Client(window);
    return RECT{0, c.bottom - c.bottom / 8, c.right, c.bottom};
}

}  // namespace

TEST(ClientStartMenu, TheBarsListOpensTheInventoryByClicks) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-start-menu"));
    HWND window = game.Window();

    Found bar = {};
    ASSERT_TRUE(TestWaitFor([&] { return (bar = FindPixels(window, TopLeft(window), BarArt)).count > 200; }, LONG_WAIT))
        << "no start menu bar at the top left; " << game.Dev().Transcript();

    // The click opens the list; a click that the busy product lost is made
    // again (the list then still is not there).
    Found icon = {};
    ASSERT_TRUE(TestWaitFor([&] {
        Click(window, bar.Middle());
        return TestWaitFor([&] { return (icon = FindPixels(window, Client(window), InventoryIcon)).count > 100; },
                           std::chrono::seconds(10));
    }, LONG_WAIT))
        << "the bar at " << bar.Middle().x << "," << bar.Middle().y << " opened no list";

    ASSERT_TRUE(TestWaitFor([&] {
        Click(window, icon.Middle());
        return TestWaitFor([&] { return FindPixels(window, Client(window), TrashFill).count > 100; },
                           std::chrono::seconds(10));
    }, LONG_WAIT))
        << "the inventory's entry at " << icon.Middle().x << "," << icon.Middle().y << " opened no inventory";
    EXPECT_TRUE(TestWaitFor([&] { return FindPixels(window, Client(window), InventoryIcon).count == 0; }, LONG_WAIT))
        << "the list stays open after a choice";
}

TEST(ClientStartMenu, TheExperienceBarGrowsWithTheServersNextStep) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-experience"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();

    uint32_t before = 0;
    ASSERT_TRUE(TestWaitFor([&] { return (before = FindPixels(window, Bottom(window), ExperienceFill).count) > 0; },
                            LONG_WAIT))
        << "no experience bar at the bottom";
    const size_t asked = dev.Lines().size();
    ASSERT_TRUE(dev.Say("progress"));
    EXPECT_LE(0, dev.WaitLine("game: progress step", asked, LONG_WAIT)) << dev.Transcript();
    uint32_t after = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (after = FindPixels(window, Bottom(window), ExperienceFill).count) > before; },
                            LONG_WAIT))
        << "the experience bar stays at " << before << " pixels (" << after << ")";
}
