// Observing end to end: Sk.exe at the development servers joins the
// loopback server's arena as the observer of its two teams (--observe).
// The strip of watched parties at the bottom right heads its rosters with
// the teams' names; the party key opens the party window on the first
// team, and a click on the second team's button in its switch shows that
// team's players instead. Read back against the development archive's font
// and art.
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientBoxes.h"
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

// The party window stands on the left until the player moves it; the strip
// of watched parties at the bottom right.
Place LeftThird(const RECT& c) { return Place{0, 0, (int32_t)c.right / 3, (int32_t)c.bottom}; }
Place LowRight(const RECT& c) {
    return Place{(int32_t)c.right / 2, (int32_t)c.bottom / 2, (int32_t)c.right / 2, (int32_t)c.bottom / 2};
}

// The strip's party names stand near white over the world (whose lit
// ground is pale too, but tinted); the party window's roster names its
// players in grey over the team's tint.
bool StripInk(uint32_t pixel) {
    const int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::min({r, g, b}) >= 170 && std::max({r, g, b}) - std::min({r, g, b}) <= 40;
}
bool RosterInk(uint32_t pixel) { return Near(pixel, 136, 136, 136, 16); }
constexpr double PALE_MATCH = 0.06;

// The observe buttons' art (tools/make-dev-archive.py, party_member_art):
// the switch's first button, the checked team's, is gold, as is the pop-out
// button at its end; another team's is dark grey.
bool GoldFace(uint32_t pixel) { return Near(pixel, 150, 130, 70, 10); }
bool TeamFace(uint32_t pixel) { return Near(pixel, 70, 70, 80, 6); }

// The middle of the grey team button right beside a gold one of the same
// size in the left third (client pixels); false when the switch is not
// found.
bool OtherTeamButton(HWND window, POINT* at) {
    RECT client;
    GetClientRect(window, &client);
    const Box area = {0, 0, (int32_t)client.right / 3 - 1, (int32_t)client.bottom - 1};
    auto      button = [](const Box& b) { return b.Width() <= 40 && b.Height() <= 40; };
    for (const Box& gold : FindBoxes(window, area, GoldFace, 16)) {
        if (!button(gold))
            continue;
        const Box beside = {gold.right + 1, gold.top, std::min(gold.right + 8 + gold.Width(), area.right), gold.bottom};
        for (const Box& b : FindBoxes(window, beside, TeamFace, 12)) {
            if (!button(b) || b.left > beside.left + 4 || std::abs(b.Height() - gold.Height()) > 2)
                continue;
            *at = b.Middle();
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(ClientObserve, ThePartyWindowSwitchesToTheOtherTeamByAClick) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-observe", L" --observe", false));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    std::vector<double>  mismatch;
    ASSERT_LE(0, dev.WaitLine("game: observe: two teams of players", game.Joined(), LONG_WAIT)) << dev.Transcript();

    // The strip of watched parties heads the first team's roster with its
    // name: the world is in and the teams' parties are known.
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Iron Wardens", LowRight}}, 60000, &mismatch, PALE_MATCH, StripInk))
        << "the strip's first party differs by " << mismatch[0] << "; " << dev.Transcript();

    // The party key shows the observer's party window: it flips the window's
    // hidden state, made hidden when the teams' parties came after the
    // world, never made when they came before it, so it may take two. Each
    // press waits long for the roster, so that a slow frame is never taken
    // for a press that did nothing (a second press would hide it again).
    SetForegroundWindow(window);
    auto firstTeam = [&] { return MismatchNow(window, fonts, L"Thorn Vale", LeftThird, RosterInk) <= PALE_MATCH; };
    bool shown = false;
    for (int press = 0; press < 2 && !shown; ++press) {
        SendKey('P', false);
        shown = TestWaitFor(firstTeam, std::chrono::milliseconds(60000), std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(shown) << "the first team's roster never showed on the left";
    EXPECT_GT(MismatchNow(window, fonts, L"Wren Ashby", LeftThird, RosterInk), PALE_MATCH)
        << "the second team is not shown yet";

    POINT button = {};
    ASSERT_TRUE(TestWaitFor([&] { return OtherTeamButton(window, &button); }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "the switch's buttons were not found";
    Click(window, button);
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Wren Ashby", LeftThird}, {L"Linnet Gray", LeftThird}}, 30000,
                             &mismatch, PALE_MATCH, RosterInk))
        << "the second team's names differ by " << mismatch[0] << " and " << mismatch[1];
    EXPECT_TRUE(TestWaitFor([&] { return !firstTeam(); }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "the first team's roster stays";
}
