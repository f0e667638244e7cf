// The unlock blurb end to end: Sk.exe at the development servers started
// with --blurbs-at 2000, so 2 s after the join the loopback server unlocks a
// mission and a skill. The mission's blurb shows its heading on the screen
// (tools/make-dev-archive.py: blurb_and_cinematic_strings) once the frames
// of the queues before it (the hint, the NPC lines) have had their turn:
// about 15 s after the unlock here, a minute at most. Read back from the
// screen.
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>
#include <vector>

namespace {

// The unlock blurbs stand at the top centre of the view (the development
// forms' "UnlockBlurb"): the band above 300 pixels, its pale text against
// the blurb's dark ground and the world showing through at its edges.
Place Top(const RECT& c) { return Place{0, 0, (int32_t)c.right, 300}; }
bool  PaleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 160;
}
constexpr double PALE_MATCH = 0.06;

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
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Mission unlocked", Top}}, 60000, &mismatch, PALE_MATCH,
                             PaleInk))
        << "the heading differs by " << mismatch[0] << "; " << dev.Transcript();
}
