// The party search end to end: Sk.exe at the development servers, played
// into the loopback outpost, which lists three parties. The party key (P)
// opens the party search in an outpost: the own listing's and the language
// filter's check boxes are on screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The window's texts over its art: ink is what is brighter than the halfway
// point between the texts and the art.
bool PaleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 200;
}
constexpr double PALE_MATCH = 0.06;

}  // namespace

TEST(ClientPartySearch, ThePartyKeyInAnOutpostOpensTheListings) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-party-search", L" --outpost"));
    HWND                 window = game.Window();
    const CExpectedText& fonts = game.Fonts();
    std::vector<double>  mismatch;

    SetForegroundWindow(window);
    SendKey('P', false);
    EXPECT_TRUE(WaitForTexts(window, fonts,
                             {{L"List my party", Whole}, {L"Show every language", Whole}}, 60000, &mismatch,
                             PALE_MATCH, PaleInk))
        << "the check boxes differ by " << mismatch[0] << " and " << mismatch[1] << "; "
        << game.Dev().Transcript();
}
