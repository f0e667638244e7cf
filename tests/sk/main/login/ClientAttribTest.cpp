// The attributes window end to end: Sk.exe at the development servers,
// played into the loopback game, whose record of the character gives the
// factions' maxima and titles (tests/support/GcLoopbackRecord.h). Before the
// key no experience shows; the attributes key (H) opens the window with the
// loopback experience on its bar and faction 2 (the one every character
// sees) first on its factions page, its bar reading the loopback points of
// the loopback maximum; the key again closes it. Read back from
// the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"
#include "GcLoopbackRecord.h"

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace {

Place Whole(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

// The window's light texts over the world behind it: the glyphs' edges
// blend with the light ground under the pages, so only the glyphs' own
// light pixels count.
bool LightInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 205;
}

// A number with its thousands grouped, as the client writes numbers.
std::wstring Grouped(uint32_t n) {
    std::wstring digits = std::to_wstring(n);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, L",");
    return digits;
}
// The bar's light grey label over the light ground loses a few more of its
// edge pixels than the names do; a missing text misses by a quarter or more.
constexpr double BAR_MATCH = 0.1;

std::wstring Experience() { return L"Experience " + Grouped(GC_LOOPBACK_EXPERIENCE); }
std::wstring FactionBar() {
    return Grouped(GC_LOOPBACK_FACTION2_POINTS) + L" / " + Grouped(GC_LOOPBACK_FACTION_MAX[2]);
}

}  // namespace

TEST(ClientAttrib, TheAttributesKeyShowsTheFactionsOfTheServersRecord) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port);
    ASSERT_TRUE(started) << "the development servers did not start";
    CDevServers& dev = *started;

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-attrib", port, DevFileServer(*started), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        LogInToTheCharacterSelect(window, fonts);
        int32_t joined = PlayIntoTheWorld(window, dev);
        ASSERT_LE(0, joined) << dev.Transcript();
        // The world is up once the weapon bar's key answers: a key pressed
        // before the game view takes the keyboard is lost.
        ASSERT_TRUE(WaitForTheWorldsKeyboard(window, dev, joined)) << dev.Transcript();
        EXPECT_GT(MismatchNow(window, fonts, Experience(), Whole, LightInk), 0.06) << "the experience before the key";

        SendKey('H', false);
        EXPECT_TRUE(WaitForTexts(window, fonts, {{Experience(), Whole}, {L"Free Cities", Whole}, {FactionBar(), Whole}},
                                 60000, &mismatch, BAR_MATCH, LightInk))
            << "the experience differs by " << mismatch[0] << ", faction 2's name by " << mismatch[1]
            << ", its bar by " << mismatch[2];
        SendKey('H', false);
        EXPECT_TRUE(TestWaitFor([&] {
            return MismatchNow(window, fonts, Experience(), Whole, LightInk) > 0.06;
        }, LONG_WAIT)) << "the key again left the window open";
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
