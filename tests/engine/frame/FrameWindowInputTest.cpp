// Keys and clicks from real window messages: messages posted to a hidden
// render window go through the input queue, the event pump and the frame
// system to the frame with the key focus and the frame under the mouse.
#include "FrameTestSupport.h"
#include "TestWait.h"

#include "base/os/Exe.h"
#include "base/os/win32/ime/ImePrivate.h"
#include "engine/event/Event.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

struct InputRun {
    std::atomic<HWND>        window{nullptr};
    std::atomic<bool>        ready{false};
    std::mutex               lock;
    std::vector<std::string> got;   // "<message> <key or button>"
};
InputRun s_run;

uint32_t Receiver(const FrameMsgHdr* hdr, void* param, void*) {
    std::string line;
    switch (hdr->msgId) {
    case FRAME_MSG_KEY_DOWN:
    case FRAME_MSG_KEY_UP: line = std::to_string(hdr->msgId) + " " + std::to_string(((FrameKeyMsg*)param)->key); break;
    case 29: {  // an input method composition
        const FrameImeCompositionMsg* m = (const FrameImeCompositionMsg*)param;
        line = "29 " + std::to_string(m->textChars) + " " + std::to_string(m->head[3]) + " " +
               std::to_string(m->text[0]) + std::to_string(m->text[1]);
        break;
    }
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_UP:
        line = std::to_string(hdr->msgId) + " " + std::to_string(((FrameMouseMsg*)param)->button);
        break;
    default: return 0;
    }
    if (hdr->msgId == FRAME_MSG_KEY_UP) {
        // What a text service's edit reports: a composition posted to the
        // render window's input queue by the input-method layer.
        ImeEditState edit;
        edit.composing = 1;
        edit.text.Append(L"hi", 3);
        edit.compEnd = 2;
        ImePost(IME_MSG_COMPOSITION, 0, 0, ImeBuildComposition(edit));
    }
    std::lock_guard<std::mutex> hold(s_run.lock);
    s_run.got.push_back(line);
    return 0;
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window = (HWND)WindowFramesStart(L"Frames");
    uint32_t frame = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, Receiver, nullptr, nullptr);
    FrameSetKeyFocus(frame);
    // The hidden window draws nothing, so no render tick places the frame.
    FrameRectLayoutPass();
    s_run.ready = true;
}

size_t Received() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_run.got.size();
}

TEST(FrameWindowInput, PostedWindowMessagesReachTheFocusAndTheFrameUnderTheMouse) {
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    TestRunGuard ending(run, [] { PostMessageA(s_run.window, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.ready.load(); }));
    HWND window = s_run.window;
    const LPARAM scanA = 0x1E << 16;
    PostMessageA(window, WM_KEYDOWN, 'A', 1 | scanA);
    PostMessageA(window, WM_KEYUP, 'A', (LPARAM)(0xC0000001u | (uint32_t)scanA));
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(TestWaitFor([] { return Received() >= 5; }));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        std::vector<std::string> ime, other;
        for (const std::string& line : s_run.got)
            (line.compare(0, 3, "29 ") ? other : ime).push_back(line);
        EXPECT_EQ((std::vector<std::string>{"30 65", "32 65", "34 0", "44 0"}), other);
        EXPECT_EQ((std::vector<std::string>{"29 3 1 104105"}), ime);
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
    EXPECT_EQ(0u, FrameGetCount());
    FrameReleaseIds();
}

}  // namespace
