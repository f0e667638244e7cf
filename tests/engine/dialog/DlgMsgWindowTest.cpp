// The message box under real window messages: clicks posted to a hidden
// render window go through the input queue, the event pump and the frame
// system to the link inside the box's scrolling message and to its OK button.
#include "engine/dialog/DlgMsg.h"
#include "engine/controls/CtlView.h"
#include "../frame/FrameInputSupport.h"
#include "TestWait.h"

#include "base/os/Exe.h"
#include "engine/event/Event.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

struct Snapshot {
    uint32_t  box = 0;  // the live box, 0 between boxes
    uint32_t  boxes = 0;
    struct FrameRect link = {}, ok = {};
    uint32_t  ticks = 0;
    FrameSize root = {0, 0};
};

struct Run {
    std::atomic<HWND>        window{nullptr};
    std::atomic<bool>        ready{false};
    std::mutex               lock;
    std::vector<std::string> notes;  // "<notify id>:<param>" from the box
    Snapshot                 now;
    uint32_t                 box = 0, parent = 0, boxes = 0;
};
Run s_run;

const wchar_t kCoded[] = {0x0601, 0};

uint32_t Parent(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX && n->childId == s_run.box) {
            std::lock_guard<std::mutex> hold(s_run.lock);
            s_run.notes.push_back(std::to_string(n->notifyId) + ":" + std::to_string(n->param));
        }
    }
    return FrameDefProc(hdr, param, result);
}

// The link child of the box's message page, or 0.
uint32_t Link() {
    uint32_t view = FrameGetChild(s_run.box, 1);
    uint32_t page = view ? CtlViewGetPage(view) : 0;
    return page ? FrameGetChild(page, 2) : 0;
}

void CreateBox() {
    s_run.box = FrameCreate(s_run.parent, DLG_MSG_STYLE_BTN_OK, 0, DlgMsgProc, kCoded, nullptr);
    FrameSetRect(s_run.box, {100, 100}, {400, 200});
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    ++s_run.boxes;
}

// Every tick: lay out, build content, copy where the link and OK button are.
uint32_t Ticker(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_UPDATE && s_run.ready) {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
        Snapshot now;
        // The first box closes after its link; a second one takes its place.
        if (!FrameIsValid(s_run.box) && s_run.boxes == 1)
            CreateBox();
        now.box = FrameIsValid(s_run.box) ? s_run.box : 0;
        now.boxes = s_run.boxes;
        if (now.box) {
            if (uint32_t link = Link())
                now.link = FrameGetRect(link);
            if (uint32_t ok = FrameGetChild(s_run.box, 5))
                now.ok = FrameGetRect(ok);
        }
        now.root = FrameGetRootSize();
        std::lock_guard<std::mutex> hold(s_run.lock);
        now.ticks = s_run.now.ticks + 1;
        s_run.now = now;
    }
    return FrameDefProc(hdr, param, result);
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window = (HWND)WindowFramesStart(L"Message box");
    DecodeSetMode(DECODE_IN_CALL);
    DecodeSetText(kCoded[0], L"Read the <a=12>rules</a> first.");
    s_run.parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, Parent, nullptr, nullptr);
    uint32_t ticker = FrameCreate(0, 0, 0, Ticker, nullptr, nullptr);
    FrameRegisterMsg(ticker, FRAME_MSG_UPDATE);
    CreateBox();
    s_run.ready = true;
}

Snapshot Now() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_run.now;
}
std::vector<std::string> Notes() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_run.notes;
}

void Click(const struct FrameRect& r) {
    Snapshot now = Now();
    LPARAM   at = (LPARAM)WindowRootPixel(s_run.window, (r.left + r.right) / 2, (r.bottom + r.top) / 2, now.root);
    PostMessageA(s_run.window, WM_MOUSEMOVE, 0, at);
    PostMessageA(s_run.window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(s_run.window, WM_LBUTTONUP, 0, at);
}

TEST(DlgMsgWindow, PostedClicksReachTheLinkAndTheOkButton) {
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    TestRunGuard ending(run, [] { PostMessageA(s_run.window, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.ready.load(); }));
    // The hidden window is told its size, so that pointer positions map onto the root.
    PostMessageA(s_run.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    uint32_t ticks = Now().ticks;
    ASSERT_TRUE(TestWaitFor([ticks] { return Now().ticks > ticks + 2; }));
    Snapshot now = Now();
    ASSERT_TRUE(now.box);
    ASSERT_LT(now.link.left, now.link.right) << "the link is laid out";

    // The link: notification 6 with the anchor id, then the box closes.
    Click(now.link);
    ASSERT_TRUE(TestWaitFor([] { return !Notes().empty(); }));
    EXPECT_EQ((std::vector<std::string>{"6:12"}), Notes());
    ASSERT_TRUE(TestWaitFor([] { return Now().boxes == 2 && Now().box; })) << "closed and replaced";

    // OK on the second box: notification 10, and it closes too.
    now = Now();
    ASSERT_LT(now.ok.left, now.ok.right) << "the OK button is laid out";
    Click(now.ok);
    ASSERT_TRUE(TestWaitFor([] { return Notes().size() == 2; }));
    EXPECT_EQ("10:0", Notes()[1]);
    ASSERT_TRUE(TestWaitFor([] { return !Now().box; }));

    PostMessageA(s_run.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
    EXPECT_EQ(0u, FrameGetCount());
    DecodeSetText(kCoded[0], nullptr);
    DecodeSetMode(DECODE_AT_PUMP);
    FrameReleaseIds();
}

}  // namespace
