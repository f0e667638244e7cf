// Typing into a game edit box through a hidden render window: posted key and
// character messages go through the input queue, the event pump and the
// frame system into the field, which draws the focused background and the
// typed text in the game's colours.
#include "../UiCtlSkinSupport.h"
#include "TestChild.h"
#include "TestWait.h"

#include "base/os/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "sk/ui/controls/UiCtlEditBox.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

struct EditBoxRun {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> ready{false};
    std::mutex        lock;
    std::string       text;        // the field's text after each change
    Lines             background;  // layer 0 at the last change
    Lines             drawn;       // layer 6 at the last change
    uint32_t          field = 0;
};
EditBoxRun s_run;

// The parent notes the field's text and what it draws after each change.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED && n->childId == s_run.field) {
            wchar_t text[64];
            CtlEditGetText(n->childId, 64, text);
            SkinTick();
            std::lock_guard<std::mutex> hold(s_run.lock);
            s_run.text.clear();
            for (const wchar_t* c = text; *c; ++c)
                s_run.text += (char)*c;
            s_run.background = SkinLayer(n->childId, 0);
            s_run.drawn      = SkinLayer(n->childId, 6);
        }
    }
    return FrameDefProc(hdr, param, result);
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window    = (HWND)WindowFramesStart(L"Game edit box");
    uint32_t parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, ParentProc, nullptr, nullptr);
    s_run.field     = FrameCreate(parent, 0, 1, SkinEditFieldProc, nullptr, nullptr);
    FrameSetRect(s_run.field, {10, 10}, {200, 30});
    // The hidden window draws nothing, so no render tick places the frames.
    FrameRectLayoutPass();
    FrameSetKeyFocus(s_run.field);
    s_run.ready = true;
}

// A key that no keyboard has, so the pump adds no characters of its own.
void PostType(HWND window, wchar_t ch) {
    const WPARAM NO_KEY = 0xFF;
    UINT   scan = MapVirtualKeyA((UINT)(ch - L'a' + L'A'), 0 /* MAPVK_VK_TO_VSC */);
    LPARAM down = 1 | (LPARAM)(scan << 16);
    PostMessageA(window, WM_KEYDOWN, NO_KEY, down);
    PostMessageW(window, WM_CHAR, ch, 1);
    PostMessageA(window, WM_KEYUP, NO_KEY, down | (LPARAM)0xC0000000u);
}

// In a process of its own, with a fresh key state.
TEST(UiCtlEditBoxWindowChild, DISABLED_TypingIntoTheGameEditBox) {
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    TestRunGuard ending(run, [] { PostMessageA(s_run.window, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.ready.load(); }));
    HWND window = s_run.window;
    for (wchar_t ch : std::wstring(L"hero"))
        PostType(window, ch);
    EXPECT_TRUE(TestWaitFor([] {
        std::lock_guard<std::mutex> hold(s_run.lock);
        return s_run.text == "hero";
    }));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        EXPECT_EQ("hero", s_run.text);
        EXPECT_EQ(Lines{"text hero 0xfff0f0f0"}, s_run.drawn);
        ASSERT_EQ(1u, s_run.background.size());
        EXPECT_EQ(0u, s_run.background[0].find("art 134717 "));  // the focused look
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
    EXPECT_EQ(0u, FrameGetCount());
    FrameReleaseIds();
}

TEST(UiCtlEditBoxWindow, TypingIntoTheGameEditBoxThroughTheRenderWindow) {
    TestChildResult r = TestRunChild("UiCtlEditBoxWindowChild.DISABLED_TypingIntoTheGameEditBox");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

}  // namespace
