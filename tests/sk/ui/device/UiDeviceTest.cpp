// The interface on the real graphics device: the product's own start-up runs
// in a copy of this program in a scratch folder; once it has finished (the
// splash would close) a tick handler of the test looks at the running
// interface over a few frames and ends the program.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/exe/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/download/Download.h"
#include "sk/main/Client.h"
#include "sk/param/Param.h"
#include "sk/ui/UiGame.h"
#include "sk/ui/UiInt.h"

#include <windows.h>
#include <string>

namespace {

constexpr uint32_t METRIC_BORDERLESS = 16;

struct Seen {
    bool     started = false;
    uint32_t ticks   = 0;
    uint32_t state   = ~0u;
    bool     root = false, game = false, gameChild5 = false;
    // At start and after "BtnRestore" was clicked.
    uint32_t titleShown[2] = {9, 9};
    uint32_t borderless[2] = {9, 9};  // the device's metric
    bool     popup[2] = {};           // the window's own style
} s_seen;

uint32_t Root() { return FrameGetChild(0, 0); }

void Look(uint32_t k) {
    uint32_t root  = Root();
    uint32_t shown = 0;
    for (uint32_t code : {3u, 4u, 5u})
        shown += FrameIsShown(FrameGetChild(root, code)) ? 1 : 0;
    s_seen.titleShown[k] = shown;
    s_seen.borderless[k] = GrDeviceGetMetric(nullptr, METRIC_BORDERLESS);
    LONG style           = GetWindowLongW((HWND)GrDeviceGetWindow(nullptr), GWL_STYLE);
    s_seen.popup[k]      = (style & WS_POPUP) && !(style & WS_CAPTION);
}

void OnTick(const EventMsg*, const void*) {
    uint32_t tick = ++s_seen.ticks;
    if (tick == 5) {
        s_seen.state      = UiGetState();
        uint32_t root     = Root();
        uint32_t game     = FrameGetChild(root, 2);
        s_seen.root       = FrameIsValid(root) && FrameHasClass(root, UiRootProc);
        s_seen.game       = FrameIsValid(game) && FrameHasClass(game, UiGameProc);
        s_seen.gameChild5 = FrameIsValid(FrameGetChild(game, 5));
        Look(0);
        CtlBtnClick(FrameGetChild(root, 4));  // "BtnRestore"
    } else if (tick == 15) {
        Look(1);
        EventShutdown();
    } else if (tick > 600) {
        EventShutdown();
    }
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Runs the child test in a copy of this program in a scratch folder (the
// start-up makes its archive beside the program); its exit code.
uint32_t RunCopy(const char* child) {
    std::string  temp = TestTempDir("ui-device"), name = child;
    std::wstring folder(temp.begin(), temp.end());
    PROCESS_INFORMATION pi;
    std::wstring args = L"--gtest_also_run_disabled_tests --gtest_brief=1 --gtest_filter=" +
                        std::wstring(name.begin(), name.end());
    return TestStartCopy(OwnPath(), folder + L"\\", args, &pi) ? TestWaitCopy(pi, 120000) : 0xFFFFFFFF;
}

}  // namespace

// The start-up's last step; the product has no splash yet.
void DownloadCloseSplash() {
    s_seen.started = true;
    EventSetHandler(EVENT_TICK, OnTick, -1);
}

TEST(UiDeviceChild, DISABLED_StartUpShowsTheLoginStateUnderTheRootAndABorderlessWindow) {
    ParamParseLine(L"");
    ClientStartup();
    ExeRun();
    ClientShutdown();
    ASSERT_TRUE(s_seen.started) << "the start-up did not finish";
    EXPECT_LE(15u, s_seen.ticks);
    EXPECT_EQ((uint32_t)UI_STATE_LOGIN, s_seen.state);
    EXPECT_TRUE(s_seen.root);
    EXPECT_TRUE(s_seen.game);
    EXPECT_TRUE(s_seen.gameChild5);
    // The first start's preferences ask for a borderless window: the device
    // reads it back, the window has no frame and the title buttons show.
    // Restore gives the window its frame back.
    EXPECT_EQ(2u, s_seen.borderless[0]);
    EXPECT_TRUE(s_seen.popup[0]);
    EXPECT_EQ(3u, s_seen.titleShown[0]);
    EXPECT_EQ(0u, s_seen.borderless[1]);
    EXPECT_FALSE(s_seen.popup[1]);
}

TEST(UiDevice, StartUpShowsTheLoginStateUnderTheRootAndABorderlessWindow) {
    EXPECT_EQ(0u, RunCopy("UiDeviceChild.DISABLED_StartUpShowsTheLoginStateUnderTheRootAndABorderlessWindow"));
}
