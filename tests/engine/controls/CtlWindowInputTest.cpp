// The drop-down list and the list under real window messages: posted to a
// hidden render window, they go through the input queue, the event pump and
// the frame system. Each tick lays the frames out and builds their content,
// and copies what the test reads.
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlList.h"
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
    bool     open = false;
    float    listY = 0;  // the open list's bottom, relative to the field
    uint32_t dropSelection = CTL_DROPLIST_NONE;
    uint32_t firstRow = 0;
    uint32_t focus = 0;
    uint32_t ticks = 0;
    FrameSize root = {0, 0};
};

struct Run {
    std::atomic<HWND>        window{nullptr};
    std::atomic<bool>        ready{false};
    std::mutex               lock;
    std::vector<std::string> notes;  // "drop:<id>:<param>" or "list:<id>"
    Snapshot                 now;
    uint32_t                 drop = 0, list = 0;
    FrameSize                root = {0, 0};
    struct FrameRect         dropRect = {}, listRect = {};
};
Run s_run;

const wchar_t kCoded[4][2] = {{0x501, 0}, {0x502, 0}, {0x503, 0}, {0x504, 0}};
const wchar_t* const kTexts[4] = {L"banana", L"cherry", L"cabbage", L"carrot"};

uint32_t Parent(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX) {
            std::lock_guard<std::mutex> hold(s_run.lock);
            if (n->childId == s_run.drop)
                s_run.notes.push_back("drop:" + std::to_string(n->notifyId) + ":" + std::to_string(n->param));
            else if (n->notifyId != CTL_LIST_NOTIFY_FREE_ROW)
                s_run.notes.push_back("list:" + std::to_string(n->notifyId));
        }
    }
    return FrameDefProc(hdr, param, result);
}

// Every tick: lay out, build content, copy the state.
uint32_t Ticker(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_UPDATE && s_run.ready) {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
        Snapshot now;
        uint32_t open = FrameGetChild(s_run.drop, 0);
        now.open = open != 0;
        if (open) {
            FramePoint pos;
            FrameGetPlacement(open, &pos, nullptr, nullptr, nullptr);
            now.listY = pos.y;
        }
        now.dropSelection = CtlDropListGetSelection(s_run.drop);
        now.firstRow = CtlListGetFirstRow(s_run.list);
        now.focus = FrameGetKeyFocus();
        now.root = FrameGetRootSize();
        std::lock_guard<std::mutex> hold(s_run.lock);
        now.ticks = s_run.now.ticks + 1;
        s_run.now = now;
    }
    return FrameDefProc(hdr, param, result);
}

void OnCreate(const EventMsg*, const void*) {
    s_run.window = (HWND)WindowFramesStart(L"Controls");
    DecodeSetMode(DECODE_IN_CALL);
    for (int i = 0; i < 4; ++i)
        DecodeSetText(kCoded[i][0], kTexts[i]);
    s_run.root = FrameGetRootSize();
    uint32_t parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, Parent, nullptr, nullptr);
    uint32_t ticker = FrameCreate(0, 0, 0, Ticker, nullptr, nullptr);
    FrameRegisterMsg(ticker, FRAME_MSG_UPDATE);
    // A drop list near the bottom of the root and a list of 20 rows.
    s_run.drop = FrameCreate(parent, CTL_DROPLIST_STYLE_TYPE_AHEAD, 0, CtlDropListProc, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        CtlDropListAddItem(s_run.drop, kCoded[i], i);
    FrameSetRect(s_run.drop, {40, 4}, {200, 20});
    s_run.list = FrameCreate(parent, 0, 1, CtlListProc, nullptr, nullptr);
    FrameSetRect(s_run.list, {400, 200}, {200, 140});
    for (uint32_t i = 0; i < 20; ++i) {
        wchar_t coded[2] = {(wchar_t)(0x100 + i), 0};
        CtlListItem item = {};
        item.fieldMask = CtlListItem::FIELD_TEXT;
        item.text = coded;
        CtlListInsertRow(s_run.list, &item);
    }
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    s_run.dropRect = FrameGetRect(s_run.drop);
    s_run.listRect = FrameGetRect(s_run.list);
    s_run.ready = true;
}

// The window pixel of a point of the root (y up) and its message word.
LPARAM Pixel(float x, float y) { return (LPARAM)WindowRootPixel(s_run.window, x, y, s_run.root); }

void Post(UINT msg, WPARAM w, float x, float y) { PostMessageA(s_run.window, msg, w, Pixel(x, y)); }

void Type(char letter) {
    LPARAM scan = (LPARAM)MapVirtualKeyA((UINT)letter, 0) << 16;
    PostMessageA(s_run.window, WM_KEYDOWN, (WPARAM)letter, 1 | scan);
    PostMessageA(s_run.window, WM_CHAR, (WPARAM)(letter | 0x20), 1 | scan);
    PostMessageA(s_run.window, WM_KEYUP, (WPARAM)letter, (LPARAM)(0xC0000001u | (uint32_t)scan));
}

std::vector<std::string> Notes() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_run.notes;
}
Snapshot Now() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_run.now;
}
bool Noted(const std::string& note) {
    for (const std::string& n : Notes())
        if (n == note)
            return true;
    return false;
}
size_t Count(const std::string& note) {
    size_t count = 0;
    for (const std::string& n : Notes())
        count += n == note;
    return count;
}

TEST(CtlWindowInput, DropListAndListFromPostedWindowMessages) {
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    TestRunGuard ending(run, [] { PostMessageA(s_run.window, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(TestWaitFor([] { return s_run.ready.load(); }));
    // The hidden window is told its size, so that pointer positions map onto the root.
    PostMessageA(s_run.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    uint32_t ticks = Now().ticks;
    ASSERT_TRUE(TestWaitFor([ticks] { return Now().ticks > ticks + 2; }));
    s_run.root = Now().root;

    // A click opens the drop list above the field (no room below the root's bottom).
    struct FrameRect d = s_run.dropRect;
    float dx = (d.left + d.right) / 2, dy = (d.bottom + d.top) / 2;
    Post(WM_MOUSEMOVE, 0, dx, dy);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, dx, dy);
    Post(WM_LBUTTONUP, 0, dx, dy);
    ASSERT_TRUE(TestWaitFor([] { return Now().open; }));
    EXPECT_TRUE(Noted("drop:8:0"));
    EXPECT_GE(Now().listY, d.top - d.bottom) << "opened above the field";
    EXPECT_EQ(s_run.drop, Now().focus);

    // "ca" typed jumps to cabbage; Enter closes the list on it.
    Type('C');
    Type('A');
    ASSERT_TRUE(TestWaitFor([] { return Noted("drop:6:2"); }));
    PostMessageA(s_run.window, WM_KEYDOWN, VK_RETURN, 1 | (0x1C << 16));
    PostMessageA(s_run.window, WM_KEYUP, VK_RETURN, (LPARAM)(0xC0000001u | (0x1C << 16)));
    ASSERT_TRUE(TestWaitFor([] { return !Now().open; }));
    EXPECT_EQ(2u, Now().dropSelection);
    EXPECT_TRUE(Noted("drop:6:1")) << "c alone: cherry first";

    // The list: a wheel turn down scrolls by one row.
    struct FrameRect l = s_run.listRect;
    float lx = (l.left + l.right) / 2;
    POINT screen = {(short)LOWORD(Pixel(lx, l.top - 30)), (short)HIWORD(Pixel(lx, l.top - 30))};
    ClientToScreen(s_run.window, &screen);
    PostMessageA(s_run.window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    ASSERT_TRUE(TestWaitFor([] { return Now().firstRow == 1; }));

    // Hovering one row, then the next: enter, leave, enter.
    Post(WM_MOUSEMOVE, 0, lx, l.top - 7);
    ASSERT_TRUE(TestWaitFor([] { return Count("list:18") == 1; }));
    Post(WM_MOUSEMOVE, 0, lx, l.top - 21);
    ASSERT_TRUE(TestWaitFor([] { return Count("list:18") == 2; }));
    EXPECT_EQ(1u, Count("list:19"));

    // A double click on it: selected, pressed, clicked, then the double click.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, lx, l.top - 21);
    Post(WM_LBUTTONUP, 0, lx, l.top - 21);
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, lx, l.top - 21);
    Post(WM_LBUTTONUP, 0, lx, l.top - 21);
    ASSERT_TRUE(TestWaitFor([] { return Noted("list:6"); }));
    std::vector<std::string> list;
    for (const std::string& n : Notes())
        if (!n.compare(0, 5, "list:") && n != "list:18" && n != "list:19")
            list.push_back(n);
    EXPECT_EQ((std::vector<std::string>{"list:17", "list:8", "list:10", "list:17", "list:6"}),
              std::vector<std::string>(list.begin(), list.begin() + std::min<size_t>(5, list.size())));

    PostMessageA(s_run.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
    EXPECT_EQ(0u, FrameGetCount());
    for (int i = 0; i < 4; ++i)
        DecodeSetText(kCoded[i][0], nullptr);
    DecodeSetMode(DECODE_AT_PUMP);
    FrameReleaseIds();
}

}  // namespace
