// The party window end to end: Sk.exe at the development servers, played
// into the loopback game, where the player leads a party with another
// player, a hero, a henchman and a pet. The party window opens with the
// party: its title, its roster's pets header (the player's pet is a team
// agent of the party) and the players' names are on screen; the party key
// (P) closes it and opens it again with the roster. A redirect offer shows
// the leader its question at the top centre, and its button accepts (174).
// In the battle outpost the formation panel's enter button queues the party
// (159), the battle guide opens with the tournament battles, and its join
// button enters the one chosen (171).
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
// The window stands on the left until the player moves it.
Place LeftThird(const RECT& c) { return Place{0, 0, (int32_t)c.right / 3, (int32_t)c.bottom}; }

// The roster's texts over the world behind the window: ink is what is
// brighter than the halfway point between the texts and the slate.
bool PaleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 160;
}
constexpr double PALE_MATCH = 0.06;
// The battle guide's texts stand over the world itself: ink is near white,
// which neither the ground nor the sky is.
bool WhiteInk(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) >= 200 && ((pixel >> 8) & 0xFF) >= 200 && (pixel & 0xFF) >= 200;
}

// The redirect panel: 300 x 80 at the top centre, 60 below the top, its
// button 100 x 26 centred 46 below the panel's top ("GmView-Popup" and
// "PtRedirect" in the development archive).
Place TopCentre(const RECT& c) { return Place{(int32_t)c.right / 2 - 160, 50, 320, 110}; }
POINT RedirectButton(const RECT& c) { return POINT{(int32_t)c.right / 2, 60 + 46 + 13}; }

// Waits until the text matches somewhere in its place and answers its
// middle (client pixels) for a click; false when it never showed.
bool WaitToClick(HWND window, const CExpectedText& fonts, const std::wstring& text, const Placer& place,
                 InkTest isInk, POINT* middle, double* mismatch) {
    const std::vector<Mask> looks = fonts.Draw(text);
    return TestWaitFor(
        [&] {
            RECT client;
            GetClientRect(window, &client);
            POINT best = {};
            *mismatch = Mismatch(GrabScreen(), ClientOrigin(window), place(client), looks, MARGIN, isInk, &best);
            *middle = POINT{best.x + (LONG)looks[0].width / 2, best.y + (LONG)looks[0].height / 2};
            return *mismatch <= MATCH;
        },
        std::chrono::milliseconds(60000), std::chrono::milliseconds(250));
}

}  // namespace

TEST(ClientParty, ThePartyWindowShowsThePartyAndThePartyKeyTogglesIt) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-party"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    std::vector<double>  mismatch;

    // The title and the roster's pets header, shown with the player's pet.
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Party", Whole}}, 60000, &mismatch))
        << "the window's title differs by " << mismatch[0] << "; " << dev.Transcript();
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Pets", LeftThird}}, 60000, &mismatch, PALE_MATCH, PaleInk))
        << "the pets header differs by " << mismatch[0];

    // The roster's rows name the players.
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Hero", LeftThird}, {L"Kestrel", LeftThird}}, 30000, &mismatch,
                             PALE_MATCH, PaleInk))
        << "the players' names differ by " << mismatch[0] << " and " << mismatch[1];

    // The party key closes the window and opens it again.
    auto gone = [&] { return MismatchNow(window, fonts, L"Party", Whole) > MATCH; };
    SendKey('P', false);
    EXPECT_TRUE(TestWaitFor(gone, std::chrono::milliseconds(60000), std::chrono::milliseconds(250)))
        << "the title stays on screen";
    SendKey('P', false);
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Party", Whole}}, 60000, &mismatch))
        << "the reopened window's title differs by " << mismatch[0];
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Pets", LeftThird}}, 60000, &mismatch, PALE_MATCH, PaleInk))
        << "the reopened roster's header differs by " << mismatch[0];
}

TEST(ClientParty, ARedirectOfferAsksTheLeaderWhoseButtonAccepts) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-redirect"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    std::vector<double>  mismatch;

    ASSERT_TRUE(dev.Say("redirect"));
    const int32_t offered = dev.WaitLine("game: party: a redirect offered", 0, LONG_WAIT);
    ASSERT_LE(0, offered) << dev.Transcript();
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Move the party on?", TopCentre}}, 60000, &mismatch, PALE_MATCH,
                             PaleInk))
        << "the leader's question differs by " << mismatch[0];
    RECT client;
    GetClientRect(window, &client);
    Click(window, RedirectButton(client));
    EXPECT_LE(0, dev.WaitLine("game: party: redirect asked", (size_t)offered, LONG_WAIT)) << dev.Transcript();
}

// In the battle outpost: the enter button queues the party and opens the
// battle guide, where the cup is chosen. The line of the queue's entry
// (negative: a step failed, reported).
static int32_t QueueAndChooseTheCup(CProductInTheWorld& game) {
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    POINT                at = {};
    double               mismatch = 1;
    if (!WaitToClick(window, fonts, L"Queue up", LeftThird, PaleInk, &at, &mismatch)) {
        ADD_FAILURE() << "the enter button's label differs by " << mismatch << "; " << dev.Transcript();
        return -1;
    }
    Click(window, at);
    const int32_t queued = dev.WaitLine("game: party: queue entered", game.Joined(), LONG_WAIT);
    if (queued < 0) {
        ADD_FAILURE() << dev.Transcript();
        return -1;
    }
    if (!WaitToClick(window, fonts, L"Open Cup", Whole, WhiteInk, &at, &mismatch)) {
        ADD_FAILURE() << "the guide's cup differs by " << mismatch;
        return -1;
    }
    Click(window, at);
    return queued;
}

TEST(ClientParty, TheBattleOutpostsEnterButtonOpensTheBattleGuideWhichEntersATournament) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-battle", L" --battle-outpost"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    POINT                at = {};
    double               mismatch = 1;

    const int32_t queued = QueueAndChooseTheCup(game);
    ASSERT_LE(0, queued);
    ASSERT_TRUE(WaitToClick(window, fonts, L"Join", Whole, WhiteInk, &at, &mismatch))
        << "the guide's join button differs by " << mismatch;
    Click(window, at);
    EXPECT_LE(0, dev.WaitLine("game: party: battle 3 entered", (size_t)queued, LONG_WAIT)) << dev.Transcript();
}

// The battle guide's details of a tournament open the tournament window on
// its parties page, which asks for the shown instance and lists its parties.
TEST(ClientParty, TheGuidesDetailsOpenTheTournamentWindowWithTheInstancesParties) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-tournament", L" --battle-outpost"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    POINT                at = {};
    double               mismatch = 1;

    const int32_t queued = QueueAndChooseTheCup(game);
    ASSERT_LE(0, queued);
    ASSERT_TRUE(WaitToClick(window, fonts, L"Details", Whole, WhiteInk, &at, &mismatch))
        << "the guide's details button differs by " << mismatch;
    Click(window, at);
    EXPECT_LE(0, dev.WaitLine("game: tournament 31: the parties of instance 1", (size_t)queued, LONG_WAIT))
        << dev.Transcript();
    std::vector<double> differ;
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Record", Whole}, {L"Salt Crows", Whole}}, 30000, &differ, MATCH,
                             WhiteInk))
        << "the list's header and the last party's row differ by " << (differ.size() > 1 ? differ[0] : 1.0) << " and "
        << (differ.size() > 1 ? differ[1] : 1.0);
}
