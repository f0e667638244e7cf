// The unlock blurb end to end: Sk.exe at the development servers started
// with --blurbs-at 2000, so 2 s after the join the loopback server unlocks a
// mission and a skill. The mission's blurb shows its heading on the screen
// (tools/make-dev-archive.py: blurb_and_cinematic_strings). Read back from
// the screen.
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

}  // namespace

TEST(ClientBlurb, AnUnlockedMissionShowsItsBlurb) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-blurb", L" --blurbs-at 2000"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    ASSERT_LE(0, dev.WaitLine("blurbs: mission 12 and skill 1 unlocked", game.Joined(), LONG_WAIT)) << dev.Transcript();
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Mission unlocked", Whole}}, 40000, &mismatch))
        << "the heading differs by " << mismatch[0] << "; " << dev.Transcript();
}
