// Typing into edit controls through a hidden render window: posted key and
// character messages go through the input queue, the event pump and the frame
// system; Tab moves between the dialog's tab stops, Enter clicks the default
// button, and Ctrl+C and Ctrl+V go through the system clipboard.
#include "engine/controls/Ctl.h"
#include "../frame/FrameTestSupport.h"
#include "TestChild.h"
#include "TestWait.h"

#include "base/os/win32/OsReg.h"
#include "base/os/Exe.h"
#include "engine/event/Event.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

enum : uint32_t { CODE_NAME = 1, CODE_OK = 2, CODE_PASSWORD = 3, CODE_COPY = 4 };

struct EditRun {
    std::atomic<HWND>        window{nullptr};
    std::atomic<bool>        ready{false};
    std::mutex               lock;
    std::vector<std::string> notes;  // "<child code>:<notify id>[ <text>]"
};
EditRun s_run;

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text)
        out += (char)*text;
    return out;
}

// The dialog notes every notification of its children; an edit's change
// notes the edit's text with it.
uint32_t DialogProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefDlgProc;
        return 0;
    }
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX) {
            std::string line = std::to_string(n->childCode) + ":" + std::to_string(n->notifyId);
            if (n->notifyId == CTLEDIT_NOTIFY_CHANGED && FrameHasClass(n->childId, CtlEditProc)) {
                wchar_t text[64];
                CtlEditGetText(n->childId, 64, text);
                line += " " + Narrow(text);
            }
            std::lock_guard<std::mutex> hold(s_run.lock);
            s_run.notes.push_back(line);
        }
    }
    return FrameDefProc(hdr, param, result);
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window = (HWND)WindowFramesStart(L"Edits");
    uint32_t dialog = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, DialogProc, nullptr, nullptr);
    uint32_t name = FrameCreate(dialog, 0, CODE_NAME, CtlEditProc, nullptr, nullptr);
    uint32_t ok = FrameCreate(dialog, CTL_STYLE_TAB_STOP | CTLBTN_STYLE_DEFAULT, CODE_OK, CtlBtnProc, nullptr,
                              nullptr);
    uint32_t password = FrameCreate(dialog, CTLEDIT_STYLE_PASSWORD, CODE_PASSWORD, CtlEditProc, nullptr, nullptr);
    uint32_t copy = FrameCreate(dialog, 0, CODE_COPY, CtlEditProc, nullptr, nullptr);
    float y = 10;
    for (uint32_t id : {name, ok, password, copy}) {
        FrameSetRect(id, {10, y}, {200, 30});
        y += 40;
    }
    // The hidden window draws nothing, so no render tick places the frames.
    FrameRectLayoutPass();
    FrameSetKeyFocus(name);
    s_run.ready = true;
}

// The frame system reads a key from its scan code. The virtual key posted is
// one that no keyboard has, so the pump's own translation adds no characters
// of its own to the ones the test posts (what it would make of a posted key
// depends on keyboard state that other programs leave behind).
void PostKey(HWND window, UINT vk, bool down) {
    const WPARAM NO_KEY = 0xFF;
    UINT   scan = MapVirtualKeyA(vk, 0 /* MAPVK_VK_TO_VSC */);
    LPARAM lParam = 1 | (LPARAM)(scan << 16) | (down ? 0 : (LPARAM)0xC0000000u);
    PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, NO_KEY, lParam);
}

// A key pressed and released, with the character it types in between.
void PostType(HWND window, wchar_t ch) {
    UINT vk = (UINT)(ch >= L'a' && ch <= L'z' ? ch - L'a' + L'A' : ch);
    PostKey(window, vk, true);
    PostMessageW(window, WM_CHAR, ch, 1);
    PostKey(window, vk, false);
}

void PostCtrl(HWND window, UINT vk) {
    PostKey(window, VK_CONTROL, true);
    PostKey(window, vk, true);
    PostKey(window, vk, false);
    PostKey(window, VK_CONTROL, false);
}

void PostPress(HWND window, UINT vk) {
    PostKey(window, vk, true);
    PostKey(window, vk, false);
}

size_t NoteCount() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_run.notes.size();
}

// In a process of its own, with a fresh clipboard owner and key state.
TEST(CtlEditWindowChild, DISABLED_TypingTabEnterAndTheClipboard) {
    OsClipboardSetText(L"clip");
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    TestRunGuard ending(run, [] { PostMessageA(s_run.window, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.ready.load(); }));
    HWND window = s_run.window;
    PostType(window, L'h');
    PostType(window, L'i');
    PostPress(window, VK_TAB);     // to the default button
    PostPress(window, VK_RETURN);  // clicks it
    PostPress(window, VK_TAB);     // to the password
    PostType(window, L'p');
    PostType(window, L'w');
    PostCtrl(window, 'A');
    PostCtrl(window, 'C');         // copies nothing
    PostPress(window, VK_TAB);     // to the last edit
    PostCtrl(window, 'V');         // what the clipboard held before
    PostPress(window, VK_TAB);     // round to the first edit: all of it selected
    PostCtrl(window, 'C');
    PostPress(window, VK_TAB);
    PostPress(window, VK_TAB);
    PostPress(window, VK_TAB);     // the last edit again, all selected
    PostCtrl(window, 'V');
    // Edits notify 11 for Tab; the button is clicked by Enter only, not by the
    // Tab that leaves it.
    const std::vector<std::string> expect = {
        "1:7", "1:6 h", "1:6 hi", "1:11", "1:8", "2:6",   // typed, left, the button clicked
        "3:7", "3:6 p", "3:6 pw", "3:11", "3:8",          // the password: typed, nothing copied
        "4:7", "4:6 clip", "4:11", "4:8",                 // pasted what was there before
        "1:7", "1:11", "1:8", "3:7", "3:11", "3:8",       // copied "hi" on the way round
        "4:7", "4:6 hi",
    };
    // A last key marks the end: whatever the input above caused comes before
    // its note.
    PostType(window, L'z');
    EXPECT_TRUE(TestWaitFor([&] { return NoteCount() > expect.size(); }));
    {
        std::lock_guard<std::mutex> hold(s_run.lock);
        ASSERT_FALSE(s_run.notes.empty());
        EXPECT_EQ("4:6 hiz", s_run.notes.back());
        EXPECT_EQ(expect, std::vector<std::string>(s_run.notes.begin(), s_run.notes.end() - 1));
    }
    TArray<wchar_t> clip;
    EXPECT_EQ(std::wstring(L"hi"), OsClipboardGetText(16, &clip));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
    EXPECT_EQ(0u, FrameGetCount());
    FrameReleaseIds();
}

TEST(CtlEditWindow, TypingTabEnterAndTheClipboardThroughTheRenderWindow) {
    TestChildResult r = TestRunChild("CtlEditWindowChild.DISABLED_TypingTabEnterAndTheClipboard");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

}  // namespace
