// The world map and the map window end to end: Sk.exe at the development
// servers, played into the loopback world. The map key (M) opens the world
// map with its title, the tags of the places near the player (Frostgate's,
// mission 13, in the map's upper right quarter) and the player's arrow on the explored
// ground, and closes it again; the map window key (U) opens the map window
// with the place's name in its title and the map's picture in it. A click on
// a tag opens its travel dialog, whose Travel button sends the travel to the
// login server, and the client joins the game again.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// Where the text shows now (client pixels of its top-left) with either ink;
// false when it does not.
bool Locate(HWND window, const CExpectedText& fonts, const std::wstring& text, POINT* at) {
    RECT client;
    GetClientRect(window, &client);
    const std::vector<Mask> masks = fonts.Draw(text);
    return Mismatch(GrabScreen(), ClientOrigin(window), Whole(client), masks, 0, Ink, at) <= MATCH;
}

uint32_t Channel(uint32_t p, uint32_t shift) { return (p >> shift) & 0xFF; }
// The arrow's art is near-white (tools/make-dev-archive.py, 23867); the
// tags' labels and the title are drawn in a greyer ink.
bool ArrowPixel(uint32_t p) { return Channel(p, 16) >= 245 && Channel(p, 8) >= 245 && Channel(p, 0) >= 245; }
// The explored ground of the map's chunks is green over the parchment.
bool GroundPixel(uint32_t p) { return Channel(p, 8) > Channel(p, 16) + 15 && Channel(p, 8) > Channel(p, 0) + 15; }
// The parchment of the development archive's map (190, 170, 130), as drawn.
bool ParchmentPixel(uint32_t p) {
    return std::abs((int32_t)Channel(p, 16) - 186) <= 14 && std::abs((int32_t)Channel(p, 8) - 166) <= 14 &&
           std::abs((int32_t)Channel(p, 0) - 132) <= 14;
}
// The tags' blank icons (a magenta square).
bool IconPixel(uint32_t p) { return Channel(p, 16) >= 150 && Channel(p, 8) <= 40 && Channel(p, 0) >= 150; }

// Client pixels of the grab inside `box` that pass the test, and their
// bounding box.
size_t Count(HWND window, const Grab& g, RECT box, bool (*test)(uint32_t), RECT* found = nullptr) {
    const POINT origin = ClientOrigin(window);
    size_t      n = 0;
    RECT        b = {box.right, box.bottom, box.left - 1, box.top - 1};
    for (LONG y = box.top; y < box.bottom; ++y)
        for (LONG x = box.left; x < box.right; ++x)
            if (test(g.At(origin.x + x, origin.y + y))) {
                ++n;
                b = RECT{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
            }
    if (found)
        *found = b;
    return n;
}

// Frostgate's icon (mission 13 at map (600, 300) of world 1's 1024 x 1024):
// the magenta square in the client's upper right quarter; false while it
// does not show.
bool FindNorthernIcon(HWND window, RECT* icon) {
    RECT client;
    GetClientRect(window, &client);
    return Count(window, GrabScreen(), RECT{client.right / 2, 0, client.right, client.bottom / 2}, IconPixel, icon) >=
           1000;
}

// The face of a dialog's button (the development skin's slate blue).
bool ButtonPixel(uint32_t p) {
    const uint32_t r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    return r >= 50 && r <= 80 && g >= 55 && g <= 85 && b >= 75 && b <= 110 && b >= r + 15;
}

// The travel dialog's buttons: their faces' bounding box above the map's
// own buttons; false while too few of them show.
bool FindDialogButtons(HWND window, RECT* box) {
    RECT client;
    GetClientRect(window, &client);
    return Count(window, GrabScreen(), RECT{0, 60, client.right - 150, client.bottom - 60}, ButtonPixel, box) >= 1500;
}

// The arrow shows on the explored ground around the player: enough of its
// near-white pixels above the map's buttons, with the ground's green beside
// them.
bool ArrowOnTheGround(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const Grab g = GrabScreen();
    RECT       arrow;
    if (Count(window, g, RECT{0, 0, client.right, client.bottom - 80}, ArrowPixel, &arrow) < 60)
        return false;
    const LONG reach = 48;
    return Count(window, g, RECT{arrow.left - reach, arrow.top - reach, arrow.right + reach, arrow.bottom + reach},
                 GroundPixel) >= 100;
}

}  // namespace

TEST(ClientWorldMap, TheMapKeyShowsTheWorldMapWithItsTagsAndArrowAndClosesItAgain) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-world-map"));
    HWND                 window = game.Window();
    const CExpectedText& fonts = game.Fonts();
    std::vector<double>  mismatch;

    SendKey('M', false);
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"World Map", Whole}}, 60000, &mismatch))
        << "the world map's title differs by " << mismatch[0] << "; " << game.Dev().Transcript();
    RECT icon;
    EXPECT_TRUE(TestWaitFor([&] { return FindNorthernIcon(window, &icon); }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "mission 13's tag in the map's upper right quarter";
    EXPECT_TRUE(TestWaitFor([&] { return ArrowOnTheGround(window); }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "the player's arrow on the explored ground";
    SendKey('M', false);
    POINT title = {0, 0};
    EXPECT_TRUE(TestWaitFor([&] { return !Locate(window, fonts, L"World Map", &title); },
                            std::chrono::milliseconds(60000), std::chrono::milliseconds(200)))
        << "the map key fades the map out again";
}

TEST(ClientWorldMap, TheMapWindowKeyOpensTheMapWindow) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-map-window"));
    HWND                window = game.Window();
    std::vector<double> mismatch;
    RECT                client;
    GetClientRect(window, &client);
    // The window opens at the client's bottom left, 320 units square.
    const RECT picture = {8, client.bottom - 300, 320, client.bottom - 8};
    const size_t before = Count(window, GrabScreen(), picture, ParchmentPixel);
    SendKey('U', false);
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Map: Mill Crossing", Whole}}, 60000, &mismatch))
        << "the map window's title differs by " << mismatch[0] << "; " << game.Dev().Transcript();
    size_t after = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (after = Count(window, GrabScreen(), picture, ParchmentPixel)) >= before + 5000; },
                            std::chrono::milliseconds(30000), std::chrono::milliseconds(250)))
        << "the map's parchment in the window: " << after << " pixels, " << before << " before it opened";
}

TEST(ClientWorldMap, ATagsTravelDialogTravelsThroughTheLoginServerAndTheClientJoinsAgain) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-map-travel"));
    HWND                 window = game.Window();
    SendKey('M', false);
    RECT icon;
    ASSERT_TRUE(TestWaitFor([&] { return FindNorthernIcon(window, &icon); }, std::chrono::milliseconds(60000),
                            std::chrono::milliseconds(250)))
        << "mission 13's tag";
    Click(window, POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2});
    // The dialog's two buttons, Travel then Cancel, in a row below the
    // district; off the map's own buttons at the client's foot.
    RECT buttons;
    ASSERT_TRUE(TestWaitFor([&] { return FindDialogButtons(window, &buttons); }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "the travel dialog's buttons";
    // A click while the dialog still fades in may be lost on a busy machine:
    // Travel is clicked again until the login server hears the travel.
    int32_t asked = -1;
    TestWaitFor([&] {
        RECT now;
        if (FindDialogButtons(window, &now))
            buttons = now;
        Click(window, POINT{buttons.left + 30, (buttons.top + buttons.bottom) / 2});
        asked = game.Dev().WaitLine("login: travel answered", game.Joined(), std::chrono::seconds(5));
        return asked >= 0;
    }, std::chrono::milliseconds(60000));
    ASSERT_GE(asked, 0) << "the travel never reached the login server\n" << game.Dev().Transcript();
    EXPECT_GE(game.Dev().WaitLine("game: joined", (size_t)asked, std::chrono::seconds(60)), 0)
        << "the client never joined again\n" << game.Dev().Transcript();
}
