// The promotion notice end to end: Sk.exe at the development servers,
// played into the loopback game. The loopback server's "promotion" command
// sends the notice (tests/support/GcLoopbackPromotion.h) and the promotion
// window shows row 0's offer in its box in the top-left corner of the view
// (the hint control's light look). Read back
// against the development archive's font (tools/make-dev-archive.py:
// promotion_strings).
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <string>
#include <vector>

namespace {

// The window stands 25 pixels from the left with its bottom 198 below the
// top: the band above 280 pixels on the left.
Place Corner(const RECT&) { return Place{0, 0, 520, 280}; }

}  // namespace

TEST(ClientPromotion, TheServersNoticeShowsTheOfferInTheCorner) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-promotion"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    const size_t asked = dev.Lines().size();
    ASSERT_TRUE(dev.Say("promotion"));
    ASSERT_LE(0, dev.WaitLine("game: a promotion notice", asked, LONG_WAIT)) << dev.Transcript();
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Account upgrade", Corner}}, 30000, &mismatch))
        << "the offer differs by " << mismatch[0] << "; " << dev.Transcript();
    EXPECT_GT(MismatchNow(window, game.Fonts(), L"Account upgrate", Corner), MATCH) << "one letter off does not pass";
}
