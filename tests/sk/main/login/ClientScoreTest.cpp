// The match's mission status end to end: Sk.exe at the development servers
// playing the loopback server's rated arena (--match); 10 s in, the server's
// status line with its countdown shows on the heads-up display. Read back
// against the development archive's font.
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>
#include <vector>

TEST(ClientScore, TheMatchsStatusLineShowsOnTheMissionStatus) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-score", L" --match", false));
    CDevServers& dev = game.Dev();
    ASSERT_LE(0, dev.WaitLine("game: match: the status line counts down", game.Joined(), LONG_WAIT)) << dev.Transcript();
    auto whole = [](const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; };
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(game.Window(), game.Fonts(), {{L"Next round begins", whole}}, 15000, &mismatch,
                             TEXT_PALE_MATCH, TextPaleInk))
        << "the status line differs by " << mismatch[0] << "; " << dev.Transcript();
}
