// The world map and the map window end to end: Sk.exe at the development
// servers, played into the loopback world, whose server unlocks the start's
// neighbours. The map key (M) opens the world map with its title and the
// neighbours' tags; a click on a tag opens the travel dialog, whose Travel
// reaches the login server as a travel and the client joins the loopback
// game again. The map window key (U) opens the map window.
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

// The first of the places whose tag shows, waited for with a deadline.
bool FindTag(HWND window, const CExpectedText& fonts, const std::vector<std::wstring>& names, POINT* at,
             std::wstring* found) {
    return TestWaitFor(
        [&] {
            for (const std::wstring& name : names) {
                if (Locate(window, fonts, name, at)) {
                    *found = name;
                    return true;
                }
            }
            return false;
        },
        std::chrono::milliseconds(60000), std::chrono::milliseconds(200));
}

}  // namespace

TEST(ClientWorldMap, TheMapKeyShowsTheWorldATagOffersTravelAndTravelJoinsAgain) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-world-map"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    const size_t         joined = game.Joined();
    std::vector<double>  mismatch;

    SendKey('M', false);
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"World Map", Whole}}, 60000, &mismatch))
        << "the world map's title differs by " << mismatch[0] << "; " << dev.Transcript();
    POINT        label = {0, 0};
    std::wstring name;
    ASSERT_TRUE(FindTag(window, fonts, {L"Frostgate", L"Amber Hollow", L"Mill Crossing"}, &label, &name))
        << "no neighbour's tag shows";
    // The tag's icon stands on its name.
    const int32_t width = (int32_t)(fonts.Draw(name).empty() ? 0 : fonts.Draw(name)[0].width);
    Click(window, POINT{label.x + width / 2, label.y - 12});
    POINT travel = {0, 0};
    ASSERT_TRUE(TestWaitFor([&] { return Locate(window, fonts, L"Travel", &travel); }, std::chrono::milliseconds(60000),
                            std::chrono::milliseconds(200)))
        << "the travel dialog of " << std::string(name.begin(), name.end()) << " never showed";
    Click(window, POINT{travel.x + 12, travel.y + 6});
    EXPECT_LE(0, dev.WaitLine("login: travel answered", joined, LONG_WAIT)) << dev.Transcript();
    const int32_t again = dev.WaitLine("game: joined", joined + 1, LONG_WAIT);
    EXPECT_LE(0, again) << "the client joins the new game\n" << dev.Transcript();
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
