// The quest log end to end: Sk.exe at the development servers, played into
// the loopback game, whose two quests and mission objective come after the
// join. The quest key opens the log with both quests' names on screen; a
// click on the other quest sends it to the server as the active quest
// exactly once, which the server's transcript shows.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The log's pale names (0xF0F0F0) over the slate wall behind the window: a
// glyph's half-covered edge pixels lie halfway between the two, so ink is
// what is brighter than that.
bool PaleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 160;
}
constexpr double PALE_MATCH = 0.06;

// Where the text shows now (client pixels of its top-left); false when it
// does not.
bool Locate(HWND window, const CExpectedText& fonts, const std::wstring& text, POINT* at) {
    RECT client;
    GetClientRect(window, &client);
    return Mismatch(GrabScreen(), ClientOrigin(window), Whole(client), fonts.Draw(text), 0, PaleInk, at) <= PALE_MATCH;
}

}  // namespace

TEST(ClientQuest, TheQuestKeyListsTheQuestsAndAClickSendsTheActiveQuestOnce) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-quest"));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    const size_t         joined = game.Joined();
    const POINT          away = game.Away();
    std::vector<double>  mismatch;

    // The party window, which opens on the left with the party over where the
    // log stands, is closed first.
    EXPECT_TRUE(game.CloseThePartyWindow()) << "the party window did not close";
    // The quest key (L) once the world holds the keyboard, and only once, so
    // a second press never closes a log that was slow to draw; then its title
    // and both quests' names.
    SendKey('L', false);
    bool open = WaitForTexts(window, fonts, {{L"Quest log", Whole}}, 60000, &mismatch);
    EXPECT_TRUE(open) << "the log's title differs by " << mismatch[0] << "; " << dev.Transcript();
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Clear the Old Mill", Whole}, {L"Gather Marsh Herbs", Whole}}, 60000,
                             &mismatch, PALE_MATCH, PaleInk))
        << "the active quest's name differs by " << mismatch[0] << ", the other's by " << mismatch[1];
    EXPECT_EQ(0u, CountLines(dev, "the quest log sets quest", joined))
        << "opening keeps the active quest\n" << dev.Transcript();

    POINT herbs = {0, 0};
    ASSERT_TRUE(Locate(window, fonts, L"Gather Marsh Herbs", &herbs));
    Click(window, POINT{herbs.x + 12, herbs.y + 6});
    int32_t sent = dev.WaitLine("the quest log sets quest 2 active", joined, LONG_WAIT);
    EXPECT_LE(0, sent) << dev.Transcript();
    // A chat line after the click: the connection keeps the order, so once
    // the server logs it, it has logged every request sent before.
    SetCursorPos(away.x + 8, away.y + 8);
    SendKey(VK_RETURN, false);
    SettleProduct(window);
    Type(L"done");
    SendKey(VK_RETURN, false);
    EXPECT_LE(0, dev.WaitLine("done\" agent", joined, LONG_WAIT)) << dev.Transcript();
    EXPECT_EQ(1u, CountLines(dev, "the quest log sets quest", joined)) << dev.Transcript();
}
