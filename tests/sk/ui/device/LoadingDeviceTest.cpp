// The loading screen in the product's own window: once the product's
// start-up has finished, the test broadcasts the loading start as the
// mission client does on entering a game, and reads the window back: the
// mission's loading art fills it, the progress line says what the download
// does (no file server answers here: connecting, or failed), the bar is
// there and the frame limit is pinned while the screen is up.
#include <gtest/gtest.h>
#include "UiDeviceSupport.h"

#include "base/os/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/main/Client.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/loading/UiLoading.h"
#include "sk/ui/msg/UiMsg.h"

#include <windows.h>
#include <string>

namespace {

struct Seen {
    uint32_t     ticks = 0, shownAt = 0;
    bool         screen = false, bar = false, art = false, known = false;
    uint32_t     pixel = 0, frameLimit = 0;
    std::wstring progress;
} s_seen;

uint32_t Game() { return FrameGetChild(FrameGetChild(0, 0), 2); }

// The window's pixel in the middle of the screen.
uint32_t MiddlePixel() {
    HWND window = (HWND)GrDeviceGetWindow(nullptr);
    RECT client;
    GetClientRect(window, &client);
    HDC      dc    = GetDC(window);
    COLORREF pixel = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(window, dc);
    return pixel & 0xFFFFFF;
}

// The development art's fill (40, 56, 72) as the window's pixel, within
// what the texture's 5- and 6-bit channels keep of it.
bool IsArt(uint32_t pixel) {
    const int want[3] = {40, 56, 72};
    for (int c = 0; c < 3; ++c) {
        int got = (int)((pixel >> (8 * c)) & 0xFF);
        if (got < want[c] - 8 || got > want[c] + 8)
            return false;
    }
    return true;
}

void OnLoadingTick(const EventMsg*, const void*) {
    uint32_t tick = ++s_seen.ticks;
    if (tick == 5) {
        const UiLoadingParam start = {5, 0, 0};
        FrameBroadcastMsg(UI_MSG_LOADING_START, (void*)&start, nullptr);
        return;
    }
    uint32_t screen = Game() ? FrameGetChild(Game(), 0) : 0;
    if (tick > 5 && screen && FrameHasClass(screen, UiLoadingProc)) {
        s_seen.screen     = true;
        s_seen.shownAt    = s_seen.shownAt ? s_seen.shownAt : tick;
        s_seen.bar        = FrameIsValid(FrameGetChild(screen, UI_LOADING_CHILD_BAR)) != 0;
        s_seen.frameLimit = GrDeviceGetModeMetric(nullptr, 0, 3);
        s_seen.pixel      = MiddlePixel();
        s_seen.art        = IsArt(s_seen.pixel);
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(screen, UI_LOADING_CHILD_PROGRESS), &coded);
        s_seen.progress = coded.Count() ? coded.Ptr() : L"";
        s_seen.known    = s_seen.progress == TextEncodeId(680) || s_seen.progress == TextEncodeId(685);
        if (s_seen.art && tick > s_seen.shownAt + 30) {
            EventShutdown();
            return;
        }
    }
    if (tick > 900)
        EventShutdown();
}

}  // namespace

TEST(LoadingDeviceChild, DISABLED_TheLoadingScreenInTheProductsWindow) {
    g_uiDeviceTicks = OnLoadingTick;
    ClientStartup();
    ExeRun();
    ClientShutdown();

    EXPECT_TRUE(s_seen.screen) << "no loading screen after " << s_seen.ticks << " ticks";
    EXPECT_TRUE(s_seen.bar);
    EXPECT_EQ(60u, s_seen.frameLimit);
    char pixel[16];
    snprintf(pixel, sizeof(pixel), "%06x", (unsigned)s_seen.pixel);
    EXPECT_TRUE(s_seen.art) << "the middle of the window is " << pixel;
    EXPECT_TRUE(s_seen.known) << "the progress line is neither connecting nor failed";
}

TEST(LoadingDevice, TheLoadingScreenShowsTheArtAndTheDownload) {
    EXPECT_EQ(0u, UiDeviceRunCopy("LoadingDeviceChild.DISABLED_TheLoadingScreenInTheProductsWindow", 120000));
}
