// The NPC dialogue and the hint end to end: Sk.exe at the development
// servers, played into the loopback game. The loopback hint's text shows;
// the nearest NPC is chosen and addressed by its keys, its dialogue text and
// answers show, clicking the answers sends exactly one answer (client
// message 65), which the server's transcript shows, and the farewell closes
// the window; the help guide opens by its key.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"
#include "ClientNpcAnswers.h"

#include <windows.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }
// The hint queue's corner (top left) and the help guide's column (the left
// half): a look over a smaller place is quicker, so the hint's few seconds on
// screen are read several times however busy the machine.
Place HintCorner(const RECT& c) { return Place{0, 0, (int32_t)c.right / 2, (int32_t)c.bottom / 3}; }
Place LeftHalf(const RECT& c) { return Place{0, 0, (int32_t)c.right / 2, (int32_t)c.bottom}; }

// The guide's white title (0xEEEEEE) over the world: the glyphs' grey edges
// blend with whatever stands behind the window, and over the mid blue wall
// behind the guide they pass the dark scene's ink test.
bool WhiteInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 200;
}

}  // namespace

TEST(ClientNpc, TheHintShowsAndTheNpcsDialogueSendsOneAnswer) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-npc", std::wstring(), false));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const CExpectedText& fonts = game.Fonts();
    const size_t         joined = game.Joined();
    std::vector<double> mismatch;
    const POINT away = ClientOrigin(window);   // the cursor stands here, off the world and the windows

    // The loopback hint (string 100901) in the hint queue.
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Press 1 to use", HintCorner}}, 60000, &mismatch))
        << "the hint differs by " << mismatch[0] << "; " << dev.Transcript();

    // The nearest NPC (V), then the interaction with the target (space).
    int32_t addressed = AddressTheNpc(window, dev, joined);
    ASSERT_LE(0, addressed) << dev.Transcript();

    // Its text, then its answers; the first answer twice, then the second.
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Well met,", Whole}}, 60000, &mismatch))
        << "the NPC's text differs by " << mismatch[0];
    std::vector<Span> buttons;
    EXPECT_TRUE(TestWaitFor([&] { return (buttons = AnswerButtons(window)).size() >= 3; }, LONG_WAIT))
        << "answer buttons found: " << buttons.size();
    if (buttons.size() >= 3) {
        auto middle = [](const Span& s) { return POINT{(s.left + s.right) / 2, (s.top + s.bottom) / 2}; };
        Click(window, middle(buttons[0]));
        EXPECT_LE(0, dev.WaitLine("the NPC hears answer 0x2a01", (size_t)addressed, LONG_WAIT)) << dev.Transcript();
        Click(window, middle(buttons[0]));
        Click(window, middle(buttons[1]));
        // A chat line after the clicks: the connection keeps the order,
        // so once the server logs it, it has logged every answer sent.
        SetCursorPos(away.x + 8, away.y + 8);
        SendKey(VK_RETURN, false);
        SettleProduct(window);
        Type(L"done");
        SendKey(VK_RETURN, false);
        EXPECT_LE(0, dev.WaitLine("done\" agent", (size_t)addressed, LONG_WAIT)) << dev.Transcript();
        EXPECT_EQ(1u, CountLines(dev, "client 65 ", (size_t)addressed)) << dev.Transcript();
        EXPECT_EQ(1u, CountLines(dev, "the NPC hears answer", (size_t)addressed)) << dev.Transcript();
        // The farewell (value 128) closes the window unsent.
        Click(window, middle(buttons[2]));
        EXPECT_TRUE(TestWaitFor([&] { return AnswerButtons(window).empty(); }, LONG_WAIT)) << "the window stayed";
    }
    // The party window, which opened with the party on the left where the
    // guide's title stands, is closed by its key (P) first; then the help
    // guide by its key (F10): the title of its topics.
    SetCursorPos(away.x + 8, away.y + 8);
    SetForegroundWindow(window);
    SendKey('P', false);
    EXPECT_TRUE(TestWaitFor([&] { return MismatchNow(window, fonts, L"Party", LeftHalf) > MATCH; },
                            std::chrono::milliseconds(60000), std::chrono::milliseconds(250)))
        << "the party window stays on screen";
    SendKey(VK_F10, false);
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Topics", LeftHalf}}, 60000, &mismatch, 0.06, WhiteInk))
        << "the help guide's topics title differs by " << mismatch[0];
}
