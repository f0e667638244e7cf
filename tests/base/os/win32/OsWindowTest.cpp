// Software-drawn dialog windows: sizes, painting read back from the screen,
// the pump, fonts and text placement.
#include <gtest/gtest.h>
#include "base/os/OsString.h"
#include "base/os/win32/OsWindow.h"
#include "TestWait.h"

#include <windows.h>
#include <cstring>
#include <string>

namespace {

struct TestWindow : OsWindow {
    uint32_t    idles = 0, timers = 0, paints = 0;
    uint8_t     firstPixel[3] = {};
    bool        pattern = true;
    // Text results, gathered while painting.
    const char* nextLine = nullptr;
    const char* nextWrap = nullptr;
    const char* nextCut  = nullptr;
    uint32_t    inkPixels = 0;
    uint32_t    font = 0;
    std::string lines = "First line\nSecond line";
    std::string words = "Hello World";

    void OnIdle() override { ++idles; }
    void OnInput(const OsInputMsg& msg) override {
        if (msg.type == OS_INPUT_TIMER)
            ++timers;
    }
    void OnPaint(uint8_t* pixels, uint32_t width) override {
        ++paints;
        memcpy(firstPixel, pixels, 3);
        if (pattern) {
            // Blocks of 8 × 8 pixels: blue = block column × 16, green = block row × 16, red 0x80.
            for (uint32_t y = 0; y < 64; ++y)
                for (uint32_t x = 0; x < 64; ++x) {
                    uint8_t* p = pixels + 3 * (y * width + x);
                    p[0] = (uint8_t)((x / 8) * 16);
                    p[1] = (uint8_t)((y / 8) * 16);
                    p[2] = 0x80;
                }
        }
        static const uint8_t black[3] = {0, 0, 0};
        OsWindowRect         lineRect = {100, 0, 300, 30};
        OsWindowDrawText(this, font, black, &lineRect, 0, lines.c_str(), &nextLine);
        for (uint32_t y = 0; y < 30; ++y)
            for (uint32_t x = 100; x < 300; ++x)
                inkPixels += pixels[3 * (y * width + x)] == 0;
        uint32_t     wide     = OsWindowTextWidth(this, font, "Hello Wo");
        OsWindowRect wrapRect = {100, 40, 100 + (int32_t)wide, 70};
        OsWindowDrawText(this, font, black, &wrapRect, OS_TEXT_WRAP, words.c_str(), &nextWrap);
        OsWindowRect tiny = {100, 70, 100 + (int32_t)OsWindowTextWidth(this, font, "Hel"), 90};
        OsWindowDrawText(this, font, black, &tiny, OS_TEXT_WRAP, "Helloworld", &nextCut);
    }
};

void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

TEST(OsWindow, SizePaintAndReadBack) {
    TestWindow window;
    OsWindowCreate(&window, L"Sk pattern", 301, 99, 1);
    HWND handle = (HWND)OsWindowGetHandle(&window);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, OsWindowGetCurrent());
    EXPECT_EQ(handle, FindWindowW(L"Corvane_Dialog_Class", L"Sk pattern"));
    RECT client;
    GetClientRect(handle, &client);
    EXPECT_EQ(304, client.right);
    EXPECT_EQ(100, client.bottom);
    window.font = OsWindowCreateFont(&window, -12, 0, 0);

    Drain();
    EXPECT_EQ(0u, OsWindowRedraw(&window));
    DWORD face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(GetBValue(face), window.firstPixel[0]);   // filled before painting
    EXPECT_EQ(GetGValue(face), window.firstPixel[1]);
    EXPECT_EQ(GetRValue(face), window.firstPixel[2]);

    HDC dc = GetDC(handle);
    struct {
        int x, y;
    } points[] = {{0, 0}, {9, 3}, {63, 63}, {40, 17}};
    for (const auto& p : points) {
        COLORREF c = GetPixel(dc, p.x, p.y);
        EXPECT_EQ(0x80, GetRValue(c)) << p.x << "," << p.y;
        EXPECT_EQ((p.y / 8) * 16, GetGValue(c)) << p.x << "," << p.y;
        EXPECT_EQ((p.x / 8) * 16, GetBValue(c)) << p.x << "," << p.y;
    }
    COLORREF outside = GetPixel(dc, 80, 5);
    EXPECT_EQ(face & 0xFFFFFF, outside & 0xFFFFFF);
    ReleaseDC(handle, dc);

    // Text: the first line only, and the out positions.
    EXPECT_GT(window.inkPixels, 0u);
    EXPECT_EQ(window.lines.c_str() + 11, window.nextLine);
    EXPECT_EQ(window.words.c_str() + 6, window.nextWrap);    // "World": the space skipped
    EXPECT_STREQ("loworld", window.nextCut);                 // no space: cut inside the word
    EXPECT_EQ(0u, OsWindowTextWidth(&window, window.font, "outside painting"));

    EXPECT_EQ(1u, OsWindowClose(&window));
    EXPECT_EQ(0u, OsWindowClose(&window));
    EXPECT_EQ(nullptr, OsWindowGetCurrent());
    EXPECT_NE(0u, OsWindowRedraw(&window));
    OsWindowDestroy(&window);
    EXPECT_EQ(0u, window.m_osWindowIndex);
}

TEST(OsWindow, PumpIdlesTimesAndEnds) {
    TestWindow a, b;
    a.pattern = b.pattern = false;
    EXPECT_EQ(0u, OsWindowPumpMessages(0));   // no window open
    OsWindowCreate(&a, L"Sk pump a", 40, 40, 0);
    OsWindowCreate(&b, L"Sk pump b", 40, 40, 1);
    Drain();
    EXPECT_EQ(1u, OsWindowPumpMessages(0));
    EXPECT_EQ(1u, a.idles);
    EXPECT_EQ(1u, b.idles);

    OsWindowSetTimer(&a, 10);
    EXPECT_TRUE(TestWaitFor([&] {
        OsWindowPumpMessages(1);
        return a.timers > 0;
    }));
    OsWindowKillTimer(&a);

    OsWindowDestroy(&a);
    EXPECT_EQ(1u, OsWindowPumpMessages(0));   // b is still open
    // A record freed earlier is used again.
    TestWindow c;
    OsWindowCreate(&c, L"Sk pump c", 40, 40, 0);
    EXPECT_EQ(1u, c.m_osWindowIndex);
    OsWindowDestroy(&b);
    OsWindowDestroy(&c);
    EXPECT_EQ(0u, OsWindowPumpMessages(0));
}

TEST(OsWindow, FontFacesAndHeights) {
    TestWindow window;
    OsWindowCreate(&window, L"Sk fonts", 40, 40, 0);
    struct {
        int32_t     height;
        const char* face;
    } cases[] = {{-24, ""}, {-21, ""}, {-20, "MS Shell Dlg"}, {-12, "MS Shell Dlg"}, {12, "MS Shell Dlg"}};
    for (const auto& c : cases) {
        uint32_t font = OsWindowCreateFont(&window, c.height, 1, 0);
        LOGFONTA logFont = {};
        ASSERT_NE(0, GetObjectA(OsWindowGetFontHandle(&window, font), sizeof(logFont), &logFont));
        EXPECT_STREQ(c.face, logFont.lfFaceName) << c.height;
        EXPECT_EQ(700, logFont.lfWeight);
        EXPECT_EQ((uint32_t)std::abs(c.height), OsWindowGetFontHeight(&window, font));
        EXPECT_LE(OsWindowGetFontClass(&window, font), 3u);
    }
    EXPECT_EQ(nullptr, OsWindowGetFontHandle(&window, 99));
    EXPECT_EQ(0u, OsWindowGetFontHeight(&window, 99));
    OsWindowDestroy(&window);
}

TEST(OsWindow, WrapCutsAtTheLastSpace) {
    struct {
        const char* line;
        uint32_t    fit, cjk, cut;
    } cases[] = {
        {"Hello World", 11, 0, 11},   // fits whole
        {"Hello World", 8, 0, 5},     // back to the space
        {"Hello World", 5, 0, 5},     // the space right behind what fits
        {"Hello World", 8, 1, 8},     // CJK systems cut where it fits
        {"Helloworld", 3, 0, 3},      // no space: cut inside the word
        {" Hello", 3, 0, 3},          // a leading space is not a cut
        {"", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cut, OsWindowWrapCut(c.line, (uint32_t)strlen(c.line), c.fit, c.cjk)) << c.line << " " << c.fit;
}

TEST(OsWindow, AnsiSystemsGetTheirTitleConverted) {
    OsSetAnsiOnly(1);
    TestWindow window;
    window.pattern = false;
    OsWindowCreate(&window, L"Sk ansi title", 40, 40, 1);
    OsSetAnsiOnly(0);
    HWND handle = (HWND)OsWindowGetHandle(&window);
    ASSERT_NE(nullptr, handle);
    char title[64] = "";
    GetWindowTextA(handle, title, sizeof(title));
    EXPECT_STREQ("Sk ansi title", title);
    EXPECT_EQ(0u, OsWindowRedraw(&window));
    EXPECT_EQ(1u, window.paints);
    OsWindowDestroy(&window);
}
