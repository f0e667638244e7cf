// The pre-game scene end to end: Sk.exe from a scratch copy with the
// development archive shows the backdrop behind the login screen, and its
// animated model turns. Two grabs of the screen, the second once the model
// has moved, differ outside the login dialog only inside one small rectangle:
// the model's (the backdrop is round about the point the camera orbits, so
// the orbit leaves it as it is).
#include <gtest/gtest.h>
#include "GcTestServer.h"
#include "TestChild.h"
#include "TestProduct.h"
#include "ClientScreen.h"
#include "TestWait.h"

#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The client area of the window in a grab of the screen, rows from the top.
std::vector<uint32_t> GrabClient(HWND window, int32_t* width, int32_t* height) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    *width = client.right;
    *height = client.bottom;
    const Grab g = GrabScreen();
    std::vector<uint32_t> pixels((size_t)*width * *height);
    for (int32_t y = 0; y < *height; ++y)
        for (int32_t x = 0; x < *width; ++x) pixels[(size_t)y * *width + x] = g.At(origin.x + x, origin.y + y);
    return pixels;
}

bool Near(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b, uint32_t tolerance) {
    auto d = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
    return d((pixel >> 16) & 0xFF, r) <= tolerance && d((pixel >> 8) & 0xFF, g) <= tolerance &&
           d(pixel & 0xFF, b) <= tolerance;
}

uint32_t Bloomed(uint32_t channel) { return 2 * ((channel * 143 + 127) / 255); }

}  // namespace

TEST(ClientScene, TheBackdropShowsAndOnlyTheAnimatedModelAndItsEffectsMove) {
    const std::wstring bin = OwnFolder();
    const std::wstring sk = bin + L"Sk.exe";
    if (GetFileAttributesW(sk.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "Sk.exe is not built";
    CGcTestServer auth{GC_TEST_AUTH_CHANNEL, 0x7F000001};
    ASSERT_TRUE(auth.Bound());
    std::wstring folder;
    for (char c : TestTempDir("client-scene")) folder += (wchar_t)c;
    folder += L"\\";
    ASSERT_TRUE(CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(TestStartProduct(sk, folder, L"-authsrv=127.0.0.1:" + std::to_wstring(auth.Port()), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    ASSERT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();

    // The backdrop's wall colour fills a good part of the view once the
    // scene draws, brightened by the scene's bloom: without post-processing
    // in the development preferences, a glow quad of grey 143 doubles its
    // share of each channel.
    int32_t width = 0, height = 0;
    std::vector<uint32_t> first;
    size_t wall = 0;
    TestWaitFor([&] {
        first = GrabClient(window, &width, &height);
        wall = (size_t)std::count_if(first.begin(), first.end(),
                                     [](uint32_t p) { return Near(p, Bloomed(70), Bloomed(78), Bloomed(96), 10); });
        return wall >= 2000;
    }, std::chrono::seconds(60));
    EXPECT_GE(wall, 2000u) << "the backdrop's wall does not show";

    // Later grabs differ from this one, outside the login dialog, once the
    // model has moved on (however long the frames take). The login dialog
    // (its form's 352 x 292 about the middle, with its border) may blink its
    // caret; the backdrop's long edges may flip a pixel here and there as the
    // camera orbits (sub-pixel), never a patch: a change counts where most of
    // its neighbours changed too.
    first = GrabClient(window, &width, &height);
    const int32_t dx0 = (width - 352) / 2 - 24, dx1 = (width + 352) / 2 + 24;
    const int32_t dy0 = (height - 292) / 2 - 40, dy1 = (height + 292) / 2 + 40;
    int32_t x0 = width, y0 = height, x1 = -1, y1 = -1, changed = 0;
    TestWaitFor([&] {
        int32_t w2 = 0, h2 = 0;
        const std::vector<uint32_t> second = GrabClient(window, &w2, &h2);
        if (w2 != width || h2 != height)
            return false;
        std::vector<uint8_t> diff((size_t)width * height, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t a = first[(size_t)y * width + x], b = second[(size_t)y * width + x];
                diff[(size_t)y * width + x] = !Near(a, (b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF, 24);
            }
        x0 = width, y0 = height, x1 = -1, y1 = -1, changed = 0;
        for (int32_t y = 1; y + 1 < height; ++y)
            for (int32_t x = 1; x + 1 < width; ++x) {
                if (x >= dx0 && x < dx1 && y >= dy0 && y < dy1) continue;
                int32_t around = 0;
                for (int32_t v = -1; v <= 1; ++v)
                    for (int32_t u = -1; u <= 1; ++u) around += diff[(size_t)(y + v) * width + x + u];
                if (around < 6) continue;
                ++changed;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        return changed > 400;
    }, std::chrono::seconds(60));
    // The animated model and, beside it, the backdrop's torch, banner,
    // lightning arc and streak: all right of the middle.
    EXPECT_GT(changed, 400) << "the animated model and the effects do not move";
    EXPECT_GT(x0, width / 2) << "changes from x " << x0 << " to " << x1;
    EXPECT_LT(y1 - y0, height / 2) << "changes from y " << y0 << " to " << y1;

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
