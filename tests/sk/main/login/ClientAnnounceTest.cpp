// The completion display end to end: Sk.exe at the development servers,
// played into the loopback game. The loopback server's three progress steps
// (asked for by its "progress" command rather than waited for) complete its
// quest with 500 experience and 250 gold, and the rewards show on the
// screen. Read back against the development archive's font
// (tools/make-dev-archive.py: announce_strings).
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>
#include <vector>

namespace {

// The rewards stand 60 units below the top of the screen (their line from
// about 60 to 90 pixels at 1024 x 768): the band from 24 to 120 pixels. They
// show for 7 s, so a look must fit well inside that on a busy machine
// (WaitForTexts gives up a place without them quickly).
Place Top(const RECT& c) { return Place{0, 24, (int32_t)c.right, 96}; }
bool  PaleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 160;
}
constexpr double PALE_MATCH = 0.06;

}  // namespace

TEST(ClientAnnounce, TheQuestCompletedByTheServerShowsItsRewards) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-announce"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    for (int step = 0; step < 3; ++step) {
        const size_t asked = dev.Lines().size();
        ASSERT_TRUE(dev.Say("progress"));
        ASSERT_LE(0, dev.WaitLine("game: progress step", asked, LONG_WAIT)) << dev.Transcript();
    }
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Reward: 500 experience and 250 gold", Top}}, 30000, &mismatch,
                             PALE_MATCH, PaleInk))
        << "the rewards differ by " << mismatch[0] << "; " << dev.Transcript();
}
