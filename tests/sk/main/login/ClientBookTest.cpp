// The book end to end: Sk.exe at the development servers, whose "book"
// command opens the test character's bound book (row 345 for the book item
// of tests/support/GcLoopbackBooks.h). The Book window shows its contents
// spread: the right page's paper (the development archive's flat colour)
// covers a block of the screen, read back from it.
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"

#include <windows.h>

namespace {

// The right paper's colour in the development archive (329746).
bool RightPaper(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return abs(r - 230) <= 6 && abs(g - 216) <= 6 && abs(b - 178) <= 6;
}

// The share of the client area that shows the right paper.
double PaperShare(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const Grab  g = GrabScreen();
    const POINT o = ClientOrigin(window);
    uint32_t    paper = 0, seen = 0;
    for (int32_t y = 0; y < client.bottom; y += 4)
        for (int32_t x = 0; x < client.right; x += 4, ++seen)
            paper += RightPaper(g.At(o.x + x, o.y + y));
    return seen ? (double)paper / seen : 0;
}

}  // namespace

TEST(ClientBook, TheServersBookShowsItsSpread) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-book"));
    HWND window = game.Window();
    EXPECT_LT(PaperShare(window), 0.01) << "no book before the server opens it";
    CDevServers& dev = game.Dev();
    ASSERT_TRUE(dev.Say("book"));
    ASSERT_LE(0, dev.WaitLine("the bound book opens", game.Joined(), LONG_WAIT)) << dev.Transcript();
    double share = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (share = PaperShare(window)) > 0.05; }, LONG_WAIT,
                            std::chrono::milliseconds(200)))
        << "the right page covers " << share << " of the window";
}
