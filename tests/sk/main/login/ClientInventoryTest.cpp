// The inventory end to end: Sk.exe at the development servers, played into
// the loopback game, whose player carries a backpack holding a spare sword
// (slot 0) and arrows (slot 1). The inventory key opens the window (its
// trash shows), the first bag's key opens the backpack, the sword dragged to
// the backpack's fourth slot sends the move (client message 120, which the
// server's transcript shows with its answer) and shows there once the
// server answers, and a double click on it asks to wear it (character
// message 54), which the server answers. Read back from the screen: every
// loopback item wears the chest plate's flat icon.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientBoxes.h"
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

// The trash: the one dark square of its fill.
bool FindTrash(HWND window, Box* trash) {
    std::vector<Box> boxes = FindBoxes(window, ClientBox(window), TrashFill, 12);
    for (const Box& b : boxes)
        if (std::abs(b.Width() - b.Height()) <= 3) {
            *trash = b;
            return true;
        }
    return false;
}

// The icons of the open bag: the item icons below the bag bar (the trash's
// row), in reading order.
std::vector<Box> BagIcons(HWND window, const Box& trash) {
    Box client = ClientBox(window);
    Box below = {0, std::min(trash.bottom + trash.Height(), client.bottom), client.right, client.bottom};
    std::vector<Box> icons = FindBoxes(window, below, ItemIcon, trash.Height() / 3);
    std::sort(icons.begin(), icons.end(), [](const Box& a, const Box& b) {
        return a.top / 8 != b.top / 8 ? a.top < b.top : a.left < b.left;
    });
    return icons;
}

// A press at one point, a move in steps to another and the release there.
void Drag(HWND window, POINT from, POINT to) {
    POINT   screen = ClientOrigin(window);
    int32_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    auto    move = [&](POINT p) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = (LONG)(((screen.x + p.x) * 65536 + width / 2) / width);
        in.mi.dy = (LONG)(((screen.y + p.y) * 65536 + height / 2) / height);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &in, sizeof(INPUT));
        SettleProduct(window, 2);
    };
    auto button = [&](DWORD flags) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        SendInput(1, &in, sizeof(INPUT));
        SettleProduct(window, 2);
    };
    move(from);
    button(MOUSEEVENTF_LEFTDOWN);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        move(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    button(MOUSEEVENTF_LEFTUP);
}

}  // namespace

TEST(ClientInventory, ADraggedItemMovesOnTheServersAnswerAndADoubleClickWearsIt) {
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
    ASSERT_TRUE(StartProductCopy(sk, "client-inventory", port, DevFileServer(*started), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        LogInToTheCharacterSelect(window, fonts);
        int32_t joined = PlayIntoTheWorld(window, dev);
        ASSERT_LE(0, joined) << dev.Transcript();
        POINT away = ClientOrigin(window);

        // The world is up once the weapon bar's key answers: a key pressed
        // before the game view takes the keyboard is lost, so it is pressed
        // again until the answer comes. Then the inventory key (I) shows the
        // window with its trash.
        ASSERT_TRUE(WaitForTheWorldsKeyboard(window, dev, joined)) << dev.Transcript();
        SendKey('I', false);
        Box trash = {};
        ASSERT_TRUE(TestWaitFor([&] { return FindTrash(window, &trash); }, LONG_WAIT))
            << "the inventory key showed no inventory";

        // The first bag's key (F5) opens the backpack: its two items show.
        std::vector<Box> icons;
        SendKey(VK_F5, false);
        ASSERT_TRUE(TestWaitFor([&] { return (icons = BagIcons(window, trash)).size() >= 2; }, LONG_WAIT))
            << "the backpack shows " << icons.size() << " items";
        const Box     sword = icons[0], arrows = icons[1];
        const int32_t pitch = arrows.left - sword.left;
        ASSERT_GT(pitch, sword.Width()) << "the two items side by side";
        const POINT target = {sword.Middle().x + 3 * pitch, sword.Middle().y};

        // The sword dragged to the fourth slot: the request, the answer and
        // the icon at its new place. A drag whose input the busy product
        // lost is dragged again (the sword then is still where it was).
        int32_t moved = -1;
        TestWaitFor([&] {
            Drag(window, sword.Middle(), target);
            moved = dev.WaitLine("item: move 1027 to bag 1 slot 3", (size_t)joined, std::chrono::seconds(10));
            return moved >= 0;
        }, LONG_WAIT);
        ASSERT_LE(0, moved) << "dragged from " << sword.Middle().x << "," << sword.Middle().y << " to " << target.x
                            << "," << target.y << " (trash at " << trash.left << "," << trash.top << "); "
                            << dev.Transcript();
        EXPECT_LE(0, dev.WaitLine("item: 1027 lies in bag 1 slot 3", (size_t)moved, LONG_WAIT)) << dev.Transcript();
        SetCursorPos(away.x + 8, away.y + 8);
        auto at = [&](POINT p) {
            for (const Box& b : BagIcons(window, trash))
                if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom)
                    return true;
            return false;
        };
        EXPECT_TRUE(TestWaitFor([&] { return at(target) && !at(sword.Middle()); }, LONG_WAIT))
            << "the sword did not show at its new slot";

        // A double click on it wears it; the sword worn so far takes its place.
        int32_t worn = -1;
        TestWaitFor([&] {
            Click(window, target, true);
            worn = dev.WaitLine("item: equip 1027", (size_t)moved, std::chrono::seconds(10));
            return worn >= 0;
        }, LONG_WAIT);
        EXPECT_LE(0, worn) << dev.Transcript();
        EXPECT_LE(0, dev.WaitLine("item: 1027 is worn in slot 0", (size_t)std::max(worn, 0), LONG_WAIT))
            << dev.Transcript();
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
