// The skill bar end to end: Sk.exe at the development servers, played into
// the loopback game, whose character holds the development skills 1-8 on
// its bar. The eight icons stand in the bar at the bottom of the view (each
// development skill's icon is a flat colour of its own: make-dev-archive.py's
// SKILL_ICON_COLOURS); the fifth skill's key sends its use, which the game
// server's transcript shows, and the recharge that answers it sweeps a dark
// cover over that icon. All read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr uint32_t BAR_SKILLS = 8;

// Skill id's icon colour (id % 16 of the archive's sixteen icons).
uint32_t IconColour(uint32_t skill) {
    return ((37 * skill + 200) % 256) << 16 | ((91 * skill + 60) % 256) << 8 | (53 * skill + 140) % 256;
}

uint32_t Quarter(uint32_t colour) {
    return ((colour >> 16 & 0xFF) / 4) << 16 | ((colour >> 8 & 0xFF) / 4) << 8 | (colour & 0xFF) / 4;
}

bool Near(uint32_t pixel, uint32_t colour) {
    for (uint32_t shift : {16u, 8u, 0u}) {
        int32_t d = (int32_t)((pixel >> shift) & 0xFF) - (int32_t)((colour >> shift) & 0xFF);
        if (std::abs(d) > 12)
            return false;
    }
    return true;
}

// The pixels of each bar skill's icon colour in the bottom quarter of the
// view, where the bar stands: lit, or at a quarter where the skill image
// darkens a skill whose requirements fail (skill 6 needs a weapon).
struct Icons {
    uint32_t pixels[BAR_SKILLS + 1] = {};
};
Icons BarIcons(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab  g = GrabScreen();
    POINT o = ClientOrigin(window);
    Icons icons;
    for (int32_t y = o.y + (int32_t)client.bottom * 3 / 4; y < o.y + (int32_t)client.bottom; ++y)
        for (int32_t x = o.x; x < o.x + (int32_t)client.right; ++x)
            for (uint32_t s = 1; s <= BAR_SKILLS; ++s)
                if (Near(g.At(x, y), IconColour(s)) || Near(g.At(x, y), Quarter(IconColour(s))))
                    ++icons.pixels[s];
    return icons;
}
// The part of an icon the skill image's requirement marks leave shows some
// 150 to 500 pixels; a stray match in the world a few.
constexpr uint32_t AN_ICON = 60;

bool AllEight(const Icons& icons) {
    for (uint32_t s = 1; s <= BAR_SKILLS; ++s)
        if (icons.pixels[s] < AN_ICON)
            return false;
    return true;
}

std::string Counts(const Icons& icons) {
    std::string text;
    for (uint32_t s = 1; s <= BAR_SKILLS; ++s)
        text += " " + std::to_string(s) + ":" + std::to_string(icons.pixels[s]);
    return text;
}

}  // namespace

TEST(ClientSkillBar, EightIconsAKeyThatUsesASkillAndItsRechargeSweep) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-skill-bar", std::wstring(), false));
    HWND                 window = game.Window();
    CDevServers&         dev = game.Dev();
    const size_t         joined = game.Joined();

    Icons before;
    EXPECT_TRUE(TestWaitFor([&] { return AllEight(before = BarIcons(window)); }, LONG_WAIT))
        << "not every icon on the bar:" << Counts(before);

    // Key 5 uses the fifth hot key's skill, 5 (skills 1-4 are of a kind
    // the client does not send).
    SetForegroundWindow(window);
    SendKey('5', false);
    EXPECT_LE(0, dev.WaitLine("the client uses skill 5 copy 0", joined, LONG_WAIT)) << dev.Transcript();
    // Its recharge (20 s, after the half second of its activation) covers
    // the icon at first and uncovers it clockwise; the others stay lit.
    Icons during;
    EXPECT_TRUE(TestWaitFor([&] {
        during = BarIcons(window);
        return during.pixels[5] * 2 < before.pixels[5] && during.pixels[4] >= AN_ICON && during.pixels[7] >= AN_ICON;
    }, LONG_WAIT)) << "no sweep over skill 5:" << Counts(before) << " then" << Counts(during);
    EXPECT_LE(0, dev.WaitLine("game: client 76", joined, LONG_WAIT)) << dev.Transcript();
}
