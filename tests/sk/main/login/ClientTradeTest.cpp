// A trade end to end: Sk.exe at the development servers started with
// --trade-invite, played into the loopback game, where Kestrel asks the
// player to trade a few seconds after the join. The client answers the
// invitation (its 0); the prompt's View opens the offer phase beside the
// inventory; Submit sends the offer with its gold (3) and, Kestrel's offer
// being submitted already, Accept the acceptance (7), after which Kestrel
// accepts and the exchange is done. The buttons are found by their labels on
// the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The centre of a text on the screen now; false when it does not show.
bool FindText(HWND window, const CExpectedText& fonts, const std::wstring& text, POINT* centre) {
    RECT client;
    GetClientRect(window, &client);
    const std::vector<Mask> looks = fonts.Draw(text);
    POINT                   best = {0, 0};
    if (looks.empty() ||
        Mismatch(GrabScreen(), ClientOrigin(window), Whole(client), looks, 0, Ink, &best) > MATCH)
        return false;
    *centre = POINT{best.x + (LONG)looks[0].width / 2, best.y + (LONG)looks[0].height / 2};
    return true;
}

// Clicks a label once it shows, again until the servers log the answer.
int32_t ClickUntil(HWND window, const CExpectedText& fonts, const std::wstring& label, CDevServers& dev,
                   const std::string& line, size_t from) {
    int32_t heard = -1;
    TestWaitFor([&] {
        POINT at;
        if (!FindText(window, fonts, label, &at))
            return false;
        Click(window, at);
        heard = dev.WaitLine(line, from, std::chrono::seconds(10));
        return heard >= 0;
    }, LONG_WAIT);
    return heard;
}

}  // namespace

TEST(ClientTrade, KestrelsInvitationIsAnsweredAndTheTradeIsCarriedOutByClicks) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-trade", L" --trade-invite"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();

    // Kestrel asks; the client answers the invitation at once.
    const int32_t answered = dev.WaitLine("trade: the player answers Kestrel's invitation", game.Joined(), LONG_WAIT);
    ASSERT_LE(0, answered) << dev.Transcript();

    // View: the offer phase, with the inventory beside it.
    POINT view, submit;
    ASSERT_TRUE(TestWaitFor([&] { return FindText(window, fonts, L"View", &view); }, LONG_WAIT))
        << "the invitation's View never showed";
    ASSERT_TRUE(TestWaitFor([&] {
        if (FindText(window, fonts, L"Submit offer", &submit))
            return true;
        if (FindText(window, fonts, L"View", &view))
            Click(window, view);
        return false;
    }, LONG_WAIT)) << "View opened no offer";

    // Submit (3), then Accept (7): Kestrel accepts and the trade is done.
    const int32_t submitted = ClickUntil(window, fonts, L"Submit offer", dev, "trade: client 3 submit", (size_t)answered);
    ASSERT_LE(0, submitted) << dev.Transcript();
    EXPECT_LE(0, ClickUntil(window, fonts, L"OK", dev, "trade: client 7 accept", (size_t)submitted)) << dev.Transcript();
}
