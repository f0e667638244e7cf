// The world map and the map window end to end: Sk.exe at the development
// servers, played into the loopback world. The map key (M) opens the world
// map with its title and closes it again; the map window key (U) opens the
// map window with the place's name in its title.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <chrono>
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

}  // namespace

TEST(ClientWorldMap, TheMapKeyShowsTheWorldMapAndClosesItAgain) {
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
    SendKey('U', false);
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Map: Mill Crossing", Whole}}, 60000, &mismatch))
        << "the map window's title differs by " << mismatch[0] << "; " << game.Dev().Transcript();
}
