// The guild window end to end: Sk.exe at the development servers, whose
// game server (with --guild) makes the test character the leader of "Lantern Keepers"
// [LK] with five more members (tests/support/GcLoopbackGuild.h). The guild
// key (G) opens the window on its roster: the names of the two members
// online besides the player and the guild's cape in its colours, read back
// from the screen; the guest category's invite edit sends request 188 and
// the result line comes to the chat.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientNpcAnswers.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"
#include "sk/composite/CompositeCape.h"

#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The roster's light names over the window's ground.
bool LightInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 205;
}

// The tabs' white labels, over the world seen through the window.
bool WhiteInk(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) >= 215 && ((pixel >> 8) & 0xFF) >= 215 && (pixel & 0xFF) >= 215;
}

// The emblem strip's cells: the dark ground of the cell art (tools/make-dev-archive.py) and the
// emblems drawn over it, light grey in the picker's lightest guild colour.
bool CellGround(uint32_t pixel) {
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return abs(r - 24) <= 4 && abs(g - 28) <= 4 && abs(b - 41) <= 4;
}
bool EmblemGrey(uint32_t pixel) {
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::min({r, g, b}) >= 160 && std::max({r, g, b}) - std::min({r, g, b}) <= 24;
}

// The light grey pixels with a cell's ground on their row on both sides
// (within 40 pixels): the emblems the strip shows.
size_t EmblemInk(const Grab& g) {
    size_t count = 0;
    for (int32_t y = 0; y < g.height; ++y)
        for (int32_t x = 0; x < g.width; ++x) {
            if (!EmblemGrey(g.At(x, y)))
                continue;
            bool left = false, right = false;
            for (int32_t d = 1; d <= 40 && !(left && right); ++d) {
                left = left || CellGround(g.At(x - d, y));
                right = right || CellGround(g.At(x + d, y));
            }
            count += left && right ? 1 : 0;
        }
    return count;
}


// A colour's hue in degrees and its chroma (max - min of the channels).
struct Hue {
    double degrees;
    int32_t chroma;
};
Hue HueOf(uint32_t pixel) {
    const int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    const int32_t high = std::max({r, g, b}), low = std::min({r, g, b}), c = high - low;
    if (!c)
        return {0, 0};
    double h = high == r ? std::fmod((double)(g - b) / c + 6, 6.0) : high == g ? (double)(b - r) / c + 2 : (double)(r - g) / c + 4;
    return {h * 60, c};
}
// Within 12 degrees: the overlay's shading and the control's filtering
// move a layer's hue a few degrees.
bool SameHue(uint32_t pixel, const Hue& want) {
    const Hue    h = HueOf(pixel);
    const double d = std::fabs(h.degrees - want.degrees);
    return h.chroma >= 16 && std::min(d, 360 - d) <= 12;
}

// The colour a layer of the cape takes in a guild colour: the development
// archive paints every ground and pattern picture this light warm colour
// (tools/make-dev-archive.py, CAPE_LIGHT) and the client tints it. The
// tabard control's overlay shades it with grey, which keeps the hue.
uint32_t CapeLayer(uint32_t guildColor) {
    uint32_t pixel[4] = {0xffe08050u, 0xffe08050u, 0xffe08050u, 0xffe08050u};
    CompositeTabardTint(pixel, 2, 2, guildColor);
    return pixel[0];
}

// The largest share of a box of the client area's pixels that are in the
// hue of one of the colours: the box is searched over the whole client.
double BestHueShare(HWND window, const std::vector<uint32_t>& colors, int32_t boxWidth, int32_t boxHeight) {
    const Grab  g = GrabScreen();
    const POINT origin = ClientOrigin(window);
    RECT        client;
    GetClientRect(window, &client);
    const int32_t width = client.right, height = client.bottom;
    if (width < boxWidth || height < boxHeight)
        return 0;
    std::vector<Hue> want;
    for (uint32_t c : colors)
        want.push_back(HueOf(c));
    // Sums over the rectangles from the top-left.
    std::vector<uint32_t> sum((size_t)(width + 1) * (height + 1));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = g.At(origin.x + x, origin.y + y);
            const bool     in = std::any_of(want.begin(), want.end(), [&](const Hue& h) { return SameHue(pixel, h); });
            sum[(size_t)(y + 1) * (width + 1) + x + 1] = (in ? 1 : 0) + sum[(size_t)y * (width + 1) + x + 1] +
                                                         sum[(size_t)(y + 1) * (width + 1) + x] -
                                                         sum[(size_t)y * (width + 1) + x];
        }
    uint32_t best = 0;
    for (int32_t y = 0; y + boxHeight <= height; y += 2)
        for (int32_t x = 0; x + boxWidth <= width; x += 2) {
            auto at = [&](int32_t cx, int32_t cy) { return sum[(size_t)cy * (width + 1) + cx]; };
            best = std::max(best, at(x + boxWidth, y + boxHeight) - at(x, y + boxHeight) - at(x + boxWidth, y) + at(x, y));
        }
    return (double)best / ((double)boxWidth * boxHeight);
}

// Waits until the text shows within the place (client coordinates, grown
// by the margin) and gives the client position of its top-left.
bool FindText(HWND window, const CExpectedText& fonts, const std::wstring& text, const Placer& place, double match,
              POINT* at, InkTest isInk = LightInk, uint32_t ms = 30000) {
    const std::vector<Mask> looks = fonts.Draw(text);
    return TestWaitFor(
        [&] {
            RECT client;
            GetClientRect(window, &client);
            return Mismatch(GrabScreen(), ClientOrigin(window), place(client), looks, MARGIN, isInk, at, match) <= match;
        },
        std::chrono::milliseconds(ms), std::chrono::milliseconds(250));
}

}  // namespace

TEST(ClientGuild, TheGuildKeyShowsTheRosterOfTheServersGuild) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-guild", L" --guild"));

    std::vector<double> mismatch;
    SendKey('G', false);
    EXPECT_TRUE(WaitForTexts(game.Window(), game.Fonts(), {{L"Wren", Whole}, {L"Sorrel", Whole}}, 60000, &mismatch,
                             0.1, LightInk))
        << "Wren differs by " << mismatch[0] << ", Sorrel by " << mismatch[1];

    // The guild's cape beside the roster: the loopback cape's ground
    // (background 0x2a) and its bands (pattern colour 0x8c) fill most of a
    // box of 48 x 96 pixels; the world and the bars nowhere fill half of one
    // in those hues, and an untinted cape shows its own orange.
    HWND                        window = game.Window();
    const std::vector<uint32_t> cape = {CapeLayer(0x2a), CapeLayer(0x8c)};
    double                      share = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (share = BestHueShare(window, cape, 48, 96)) >= 0.7; },
                            std::chrono::milliseconds(30000), std::chrono::milliseconds(250)))
        << "the cape's colours fill " << share << " of the best box";

    // The guest category's invite edit: a name typed, Enter, the question
    // answered OK; the server hears request 188. (The result line's way to
    // the chat is the transaction tests' own: here the walkers' lines and the
    // chat's fading make it a matter of timing.)
    POINT at = {};
    ASSERT_TRUE(FindText(window, game.Fonts(), L"Invite a guest to the guild hall:", Whole, 0.1, &at));
    Click(window, POINT{at.x + 130, at.y + (LONG)game.Fonts().Draw(L"I")[0].height + 12});
    Type(L"Rowan");
    SendKey(VK_RETURN, false);
    POINT asked = {}, yes = {};
    ASSERT_TRUE(FindText(window, game.Fonts(), L"Invite Rowan as a guest for 100", Whole, 0.1, &asked));
    ASSERT_TRUE(FindText(window, game.Fonts(), L"OK", [&](const RECT&) { return Place{asked.x, asked.y, 400, 150}; },
                         0.1, &yes));
    const Mask ok = game.Fonts().Draw(L"OK")[0];
    Click(window, POINT{yes.x + (LONG)ok.width / 2, yes.y + (LONG)ok.height / 2});
    EXPECT_LE(0, game.Dev().WaitLine("guild: a guest invitation for Rowan", 0, std::chrono::seconds(30)))
        << game.Dev().Transcript();
}

// The guild registrar, alone beside the start (--registrar-only), addressed
// by its keys: its offers open the vendor window with the account and guild
// tabs, read back from the screen, and the server's transcript shows it. The
// guild cape tab opens the tabard editor, whose emblem strip draws the
// archive's emblems in its cells.
TEST(ClientGuild, TheRegistrarsOffersOpenTheGuildPages) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    ASSERT_TRUE(game.Start("client-registrar", L" --guild --registrar-only"));
    HWND         window = game.Window();
    CDevServers& dev = game.Dev();
    ASSERT_LE(0, AddressTheNearest(window, dev, (int32_t)game.Joined(), "the registrar is addressed")) << dev.Transcript();
    const POINT away = game.Away();
    SetCursorPos(away.x, away.y);
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, game.Fonts(), {{L"Register", Whole}, {L"Guild cape", Whole}}, 60000,
                             &mismatch, MATCH, WhiteInk))
        << "the tabs differ by " << mismatch[0] << ", " << mismatch[1] << "; " << dev.Transcript();

    const std::vector<Mask> cape = game.Fonts().Draw(L"Guild cape");
    POINT                   at = {};
    ASSERT_TRUE(TestWaitFor(
        [&] {
            RECT client;
            GetClientRect(window, &client);
            return Mismatch(GrabScreen(), ClientOrigin(window), Whole(client), cape, MARGIN, WhiteInk, &at) <= MATCH;
        },
        std::chrono::milliseconds(30000), std::chrono::milliseconds(250)));
    Click(window, POINT{at.x + (LONG)cape[0].width / 2, at.y + (LONG)cape[0].height / 2});
    SetCursorPos(away.x, away.y);
    size_t ink = 0;
    EXPECT_TRUE(TestWaitFor([&] { return (ink = EmblemInk(GrabScreen())) >= 1500; }, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(250)))
        << "the tabard page's emblem strip shows " << ink << " pixels of emblems; " << dev.Transcript();
}
