// The hero's commander end to end: Sk.exe at the development servers, played
// into the loopback game, where the player's own party holds a hero and the
// development account binds '=' to the first hero commander. Before the key
// no commander shows; the key opens the hero's window with its three AI-mode
// faces (the development art's red, yellow and blue discs), and the key
// again closes it. Read back from the screen.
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

namespace {

bool Near(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) {
    int32_t dr = (int32_t)((pixel >> 16) & 0xFF) - (int32_t)r, dg = (int32_t)((pixel >> 8) & 0xFF) - (int32_t)g,
            db = (int32_t)(pixel & 0xFF) - (int32_t)b;
    return std::abs(dr) <= 16 && std::abs(dg) <= 16 && std::abs(db) <= 16;
}

// The pixels of the faces' three discs in the client area: the fewest of
// the three colours (the aggressive red, the guarding yellow brightened as
// the hero's mode, the avoiding blue), so a scene with one of them alone
// counts nothing.
uint32_t FacePixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab     g = GrabScreen();
    POINT    o = ClientOrigin(window);
    uint32_t red = 0, yellow = 0, blue = 0;
    for (int32_t y = o.y; y < o.y + (int32_t)client.bottom; ++y)
        for (int32_t x = o.x; x < o.x + (int32_t)client.right; ++x) {
            uint32_t c = g.At(x, y);
            red += Near(c, 220, 70, 50) ? 1 : 0;
            yellow += Near(c, 255, 240, 120) ? 1 : 0;
            blue += Near(c, 80, 150, 230) ? 1 : 0;
        }
    return std::min(red, std::min(yellow, blue));
}
// A face's disc is some 150 pixels at the window's button size.
constexpr uint32_t THREE_FACES = 40;

}  // namespace

TEST(ClientCommander, TheCommanderKeyOpensAndClosesTheHerosWindow) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-commander"));
    HWND                 window = game.Window();
    EXPECT_LT(FacePixels(window), THREE_FACES) << "a commander before the key";
    SendKey(VK_OEM_PLUS, false);
    uint32_t faces = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (faces = FacePixels(window)) >= THREE_FACES; }, LONG_WAIT))
        << "the key opened no commander: " << faces;
    SendKey(VK_OEM_PLUS, false);
    EXPECT_TRUE(TestWaitFor([&] { return (faces = FacePixels(window)) < THREE_FACES; }, LONG_WAIT))
        << "the key again left the commander open: " << faces;
}
