// The effects windows end to end: Sk.exe at the development servers, played
// into the loopback game, whose script lays a 20 s buff of skill 1 on the
// player, ends it when its time is up, and has the player keep up an effect
// of skill 4. The buff's icon (the development archive's plain square of
// skill 1's colour) stands in the effects window right of the skill bar and
// goes once the server ends the buff; the kept-up effect's stands above it
// and stays. Read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>

namespace {

// A skill's icon colour (tools/make-dev-archive.py's SKILL_ICON_COLOURS).
bool IconOf(uint32_t skill, uint32_t pixel) {
    const int32_t k = (int32_t)skill % 16;
    const int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(r - (37 * k + 200) % 256) <= 12 && std::abs(g - (91 * k + 60) % 256) <= 12 &&
           std::abs(b - (53 * k + 140) % 256) <= 12;
}

// A skill icon's pixels right of the view's middle between two heights from
// its bottom (client pixels at the interface's scale of 1: the effects
// window stands 40 to 92 up, the kept-up effects 96 to 148), and the box
// they lie in.
struct Seen {
    uint32_t count = 0;
    int32_t  left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Seen IconPixels(HWND window, uint32_t skill, int32_t low, int32_t high) {
    RECT client;
    GetClientRect(window, &client);
    Grab  g = GrabScreen();
    POINT o = ClientOrigin(window);
    Seen  seen;
    for (int32_t y = (int32_t)client.bottom - high; y < (int32_t)client.bottom - low; ++y)
        for (int32_t x = (int32_t)client.right / 2; x < (int32_t)client.right; ++x)
            if (IconOf(skill, g.At(o.x + x, o.y + y))) {
                ++seen.count;
                seen.left = std::min(seen.left, x), seen.right = std::max(seen.right, x);
                seen.top = std::min(seen.top, y), seen.bottom = std::max(seen.bottom, y);
            }
    return seen;
}
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.count << " pixels in " << s.left << ".." << s.right << " x " << s.top << ".." << s.bottom;
}
// The icon's middle, inside its frame's border, is some 1500 pixels at 52
// units; a dimmed blink still shows it, paler.
constexpr uint32_t AN_ICON = 300;

}  // namespace

TEST(ClientEffects, TheTimedBuffShowsThenGoesWhenTheServerEndsIt) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-effects", std::wstring(), false));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const size_t         joined = game.Joined();

    auto buff   = [&] { return IconPixels(window, 1, 40, 92); };
    auto upkeep = [&] { return IconPixels(window, 4, 96, 148); };
    Seen seen;
    EXPECT_TRUE(TestWaitFor([&] { return (seen = buff()).count >= AN_ICON; }, LONG_WAIT))
        << "no icon of the buff: " << seen;
    EXPECT_TRUE(TestWaitFor([&] { return (seen = upkeep()).count >= AN_ICON; }, LONG_WAIT))
        << "no icon of the kept-up effect: " << seen;
    EXPECT_LE(0, dev.WaitLine("the 20 s buff ends", joined, LONG_WAIT)) << dev.Transcript();
    EXPECT_TRUE(TestWaitFor([&] { return (seen = buff()).count == 0; }, LONG_WAIT))
        << "the ended buff's icon stayed: " << seen;
    EXPECT_GE((seen = upkeep()).count, AN_ICON) << "the kept-up effect stays: " << seen;
}
