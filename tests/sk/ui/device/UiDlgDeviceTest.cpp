// Game dialogs and controls on the real Direct3D 9 device and its render
// window, each run in a child process of its own: a framed dialog, and a stat
// bar beside an item slot, drawn from flat-coloured placeholder art and read
// back from the back buffer, the count-down box answering its clock, keys and
// a click posted to the window, a character card whose picture (rendered
// into a texture) shows the background of the character's region, and skill
// images over the development archive's art: each type's frame cell, a
// greyed icon, the recharge sweep at half, the key label "3" and the veil
// over a clock; the effects window's row of buff icons in its groups' order;
// and the warm-up bar held half full.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"

#include "base/os/Exe.h"
#include "base/rtl/File.h"
#include "base/rtl/exe/ArcFile.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/gr/img/Img.h"
#include "engine/text/Text.h"
#include "engine/controls/CtlProgress.h"
#include "sk/composite/Composite.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmCtlSkCard.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/dialog/DlgTimeout.h"
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/char/UiChSelector.h"
#include "sk/ui/controls/GmCtlSkProgress.h"
#include "sk/ui/game/hud/GmSkMonitor.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t W = 320, H = 240;  // the back buffer
constexpr uint32_t ART_TITLE = 134731, ART_BODY = 134712, ART_WIDE_SEPARATOR = 294789;
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF;

// A scratch archive, the default one, holding flat DXT1 art.
void MakeArchive(const char* name) {
    std::string  dir = TestTempDir(name);
    std::wstring path(dir.begin(), dir.end());
    uint32_t     error = 0;
    HArchive     archive = ArchiveOpen((path + L"\\Art.arc").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_TRUE(archive) << error;
    std::thread([archive] { ArchiveSetDefault(archive); }).join();
}

// Every block of every level one 5:6:5 colour (colour 0 = colour 1, index 0).
void WriteFlatArt(uint32_t fileId, uint32_t rgb, uint32_t side) {
    const uint16_t c565 = (uint16_t)(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
    const Coord2u  dims = {side, side};
    const uint32_t levels = ImgCalcLevelCount(dims);
    ImgBits        bits = ImgMemAlloc(GR_FORMAT_DXT1, dims, levels, nullptr);
    for (uint32_t l = 0; l < levels; ++l) {
        const uint32_t bytes = ImgCalcFormatLevelSize(GR_FORMAT_DXT1, dims, l);
        for (uint32_t i = 0; i + 8 <= bytes; i += 8) {
            const uint32_t words[2] = {(uint32_t)c565 | (uint32_t)c565 << 16, 0};
            memcpy(bits[l] + i, words, 8);
        }
    }
    TArray<uint8_t> out;
    ASSERT_TRUE(ImgAtexEncode(bits, GR_FORMAT_DXT1, dims, levels, IMG_ATEX_MAGIC, &out));
    MemFree(bits);
    uint32_t error = 0;
    HFile    file = FileOpenStream(nullptr, fileId, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(file) << error;
    FileWrite(file, out.Ptr(), out.Count());
    HandleClose(file);
}

// The program on a thread: the real device (a windowed W x H back buffer)
// under the frame system, started by the event context's create handler.
struct Run {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> ready{false};
    std::mutex        lock;
    HGrDevice         device = nullptr;
    std::function<void()> start;  // on the game thread, after the frame system
    std::function<void()> tick;   // every update, on the game thread
    std::function<void()> drawn;  // after every render, before the frame ends
};
Run s_run;

uint32_t Watcher(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_UPDATE && s_run.ready && s_run.tick)
        s_run.tick();
    if (hdr->msgId == FRAME_MSG_RENDER_DONE && s_run.ready && s_run.drawn)
        s_run.drawn();
    return FrameDefProc(hdr, param, result);
}

void OnQuit(const EventMsg*, const void*) {
    FrameShutdown();
    HandleCloseSafe(s_run.device);
    s_run.device = nullptr;
}

void OnCreate(const EventMsg*, const void*) {
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    if (!device) {
        EventShutdown();
        return;
    }
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, W);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, H);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetDefault(device);
    s_run.device = device;
    FrameInitialize(device);
    EventSetHandler(EVENT_QUIT, OnQuit, 0);
    uint32_t watcher = FrameCreate(0, 0, 0, Watcher, nullptr, nullptr);
    FrameRegisterMsg(watcher, FRAME_MSG_UPDATE);
    FrameRegisterMsg(watcher, FRAME_MSG_RENDER_DONE);
    if (s_run.start)
        s_run.start();
    s_run.window = (HWND)GrDeviceGetWindow(device);
    s_run.ready  = true;
}

// Runs the program until body returns; then closes the window and waits.
void RunProgram(const std::function<void()>& body) {
    EventSetMaxFps(60);
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, nullptr));
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    struct Ending {
        std::future<void>& run;
        ~Ending() {
            if (run.wait_for(0s) != std::future_status::ready) {
                if (s_run.window)
                    PostMessageA(s_run.window, WM_CLOSE, 0, 0);
                else
                    EventShutdown();
                run.wait_for(TEST_WAIT);
            }
            EventSetMaxFps(0);
        }
    } ending{run};
    ASSERT_TRUE(TestWaitFor([&] { return s_run.ready.load() || run.wait_for(0s) == std::future_status::ready; }));
    ASSERT_TRUE(s_run.ready.load()) << "no device";
    body();
    PostMessageA(s_run.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::future_status::ready, run.wait_for(TEST_WAIT));
}

// --- A dialog frame drawn and read back -------------------------------------

struct Picture {
    std::vector<uint32_t> pixels;  // W x H, top row first
    FrameSize             root = {0, 0};
    struct FrameRect      dialog = {};
    uint32_t              renders = 0;
};
Picture  s_picture;
uint32_t s_dialog;

// The colour (RGB) at a point of the root, y up.
uint32_t At(const Picture& p, float x, float y) {
    int px = (int)(x / p.root.width * W), py = (int)((1 - y / p.root.height) * H);
    if (px < 0 || py < 0 || px >= (int)W || py >= (int)H)
        return 0xDEADBEEF;
    return p.pixels[(size_t)py * W + (size_t)px] & 0xFFFFFF;
}

uint32_t PlainProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }

// The colours up the column x and along the row y, where they change.
std::string Profile(const Picture& p, float x, float y) {
    auto walk = [&](const char* name, float end, const std::function<uint32_t(float)>& at) {
        std::string out = name;
        uint32_t    last = 1;
        for (float v = 0; v < end; v += 2)
            if (at(v) != last) {
                last = at(v);
                char part[32];
                snprintf(part, sizeof(part), " %g:%x", v, last);
                out += part;
            }
        return out;
    };
    return walk("up the column:", p.root.height, [&](float v) { return At(p, x, v); }) +
           walk("; along the row:", p.root.width, [&](float u) { return At(p, u, y); });
}

Picture Snapshot() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_picture;
}

// After a render: the back buffer as the latest picture.
void KeepPicture() {
    Picture p;
    p.pixels.assign((size_t)W * H, 0xDEADBEEF);
    const uint32_t size[2] = {W, H};
    GrDeviceReadPixels(nullptr, GR_PIXEL_ARGB8888, size, (GrImage*)p.pixels.data());
    p.root = FrameGetRootSize();
    std::lock_guard<std::mutex> hold(s_run.lock);
    p.renders = s_picture.renders + 1;
    s_picture = p;
}

}  // namespace

TEST(UiDlgDeviceChild, DISABLED_DialogFrameDrawnFromPlaceholderArt) {
    MakeArchive("ui-dlg-device");
    WriteFlatArt(ART_TITLE, GREEN, 32);
    WriteFlatArt(ART_BODY, BLUE, 32);
    WriteFlatArt(ART_WIDE_SEPARATOR, RED, 32);
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    // A titled dialog without resize grips or close button filling a frame
    // at {200, 150, 600, 450}: the band of entry 8 over the top 32 of the art
    // rectangle (the frame widened by {3, 5, 3, 12}), the body of entry 7
    // below it. The frame system draws a frame's layers in the viewport of
    // its rectangle, so the art's margins beyond it are cut: the band shows
    // from 430 to 450, the body from 150 to 430.
    s_run.start = [] {
        uint32_t holder = FrameCreate(0, FRAME_STYLE_CLIP_CHILDREN, 0, PlainProc, nullptr, nullptr);
        FrameSetRect(holder, {200, 150}, {400, 300});
        uint32_t dlg = s_dialog = FrameCreate(holder, FRAME_STYLE_FILL_PARENT, 0, PlainProc, nullptr, nullptr);
        FrameSubclass(dlg, UiCtlDlgProc, UICTLDLG_STYLE_TITLE);
        // Beside it a wide vertical separator over {650, 100, 674, 500}: its
        // art is laid out lying and stood up, so it runs up the frame.
        uint32_t line = FrameCreate(0, FRAME_STYLE_CLIP_CHILDREN, 0, PlainProc, nullptr, nullptr);
        FrameSetRect(line, {650, 100}, {24, 400});
        FrameCreate(line, FRAME_STYLE_FILL_PARENT | UICTLSEPARATOR_STYLE_WIDE | UICTLSEPARATOR_STYLE_VERTICAL, 0,
                    UiCtlSeparatorProc, nullptr, nullptr);
    };
    s_run.drawn = [] {
        Picture p;
        p.pixels.assign((size_t)W * H, 0xDEADBEEF);
        const uint32_t size[2] = {W, H};
        GrDeviceReadPixels(nullptr, GR_PIXEL_ARGB8888, size, (GrImage*)p.pixels.data());
        p.root   = FrameGetRootSize();
        p.dialog = FrameGetRect(s_dialog);
        std::lock_guard<std::mutex> hold(s_run.lock);
        p.renders = s_picture.renders + 1;
        s_picture = p;
    };
    RunProgram([] {
        // The art arrives over a few frames: wait for both parts.
        bool drawn = TestWaitFor([] {
            Picture p = Snapshot();
            return p.renders > 2 && At(p, 400, 440) == GREEN && At(p, 400, 300) == BLUE && At(p, 662, 300) == RED;
        });
        Picture p = Snapshot();
        ASSERT_TRUE(drawn) << Profile(p, 400, 300) << "; " << Profile(p, 662, 300);
        EXPECT_EQ(200, p.dialog.left);
        EXPECT_EQ(450, p.dialog.top);
        const uint32_t clear = At(p, 20, 20);
        EXPECT_NE(GREEN, clear);
        EXPECT_NE(BLUE, clear);
        struct Point {
            float       x, y;
            uint32_t    color;
            const char* where;
        } points[] = {
            {400, 440, GREEN, "the band"},          {210, 440, GREEN, "the band's left end"},
            {590, 440, GREEN, "the band's right end"}, {400, 420, BLUE, "the body under the band"},
            {400, 160, BLUE, "the body's bottom"},  {210, 300, BLUE, "the body's left edge"},
            {590, 300, BLUE, "the body's right edge"}, {185, 300, clear, "left of the frame"},
            {615, 300, clear, "right of it"},       {400, 135, clear, "below it"},
            {400, 465, clear, "above it"},
            {662, 110, RED, "the separator's foot"}, {662, 300, RED, "the separator"},
            {662, 490, RED, "the separator's head"}, {662, 90, clear, "below the separator"},
            {662, 510, clear, "above it"},          {640, 300, clear, "left of it"},
            {684, 300, clear, "right of it"},
        };
        for (const Point& q : points)
            EXPECT_EQ(q.color, At(p, q.x, q.y)) << q.where << "; " << Profile(p, q.x, q.y);
    });
}

TEST(UiDlgDevice, DialogFrameDrawnFromPlaceholderArtReadsBack) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_DialogFrameDrawnFromPlaceholderArt");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

// --- The count-down box under the clock, keys and a click -------------------

namespace {

struct Boxes {
    std::vector<std::string> notes;          // "<box>:<notify id>"
    uint32_t                 live[3] = {};   // 0 before it is made and once destroyed
    struct FrameRect         no = {};        // the live box's No button, in the root
    FrameSize                root = {0, 0};
    uint32_t                 ticks = 0;
};
Boxes                 s_boxes;
uint32_t              s_opener, s_box[3];
std::atomic<int>      s_make{-1};  // the box the game thread makes next

uint32_t Opener(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX) {
            std::lock_guard<std::mutex> hold(s_run.lock);
            // Frame ids are used again: a box is named by its child code.
            const uint32_t code = FrameGetChildCode(n->childId);
            if (code >= 10 && code < 13)
                s_boxes.notes.push_back(std::to_string(code - 10) + ":" + std::to_string(n->notifyId));
        }
    }
    return FrameDefProc(hdr, param, result);
}

void MakeBox(uint32_t i) {
    static const std::wstring question = TextEncodeId(17);
    const wchar_t*            coded = question.c_str();
    s_box[i] = FrameCreate(s_opener, 0, 10 + i, DlgTimeoutProc, coded, nullptr);
    FrameSetRect(s_box[i], {200, 200}, {360, 180});
    DlgTimeoutStart(s_box[i], i == 0 ? 2 : 60);
}

// Every update on the game thread: make a box when asked, and copy what the
// test reads (as laid out by the last render).
void CountDownTick() {
    int make = s_make.exchange(-1);
    if (make >= 0)
        MakeBox((uint32_t)make);
    uint32_t  live[3];
    struct FrameRect no = {};
    for (uint32_t i = 0; i < 3; ++i) {
        live[i] = s_box[i] && FrameIsValid(s_box[i]) && FrameGetChildCode(s_box[i]) == 10 + i ? s_box[i] : 0;
        if (!live[i])
            continue;
        if (uint32_t button = FrameGetChild(s_box[i], 4))
            no = FrameGetRect(button);
    }
    std::lock_guard<std::mutex> hold(s_run.lock);
    for (uint32_t i = 0; i < 3; ++i)
        s_boxes.live[i] = live[i];
    s_boxes.no    = no;
    s_boxes.root  = FrameGetRootSize();
    s_boxes.ticks++;
}

Boxes Now() {
    std::lock_guard<std::mutex> hold(s_run.lock);
    return s_boxes;
}

void PostKey(WPARAM key, uint32_t scan) {
    PostMessageA(s_run.window, WM_KEYDOWN, key, (LPARAM)(1 | scan << 16));
    PostMessageA(s_run.window, WM_KEYUP, key, (LPARAM)(0xC0000001u | scan << 16));
}

bool WaitTicks(uint32_t n) {
    uint32_t from = Now().ticks;
    return TestWaitFor([&] { return Now().ticks >= from + n; });
}

// Makes box i on the game thread and waits until it is laid out.
bool Make(uint32_t i) {
    s_make = (int)i;
    return TestWaitFor([i] { return Now().live[i] != 0; }) && WaitTicks(2);
}

}  // namespace

TEST(UiDlgDeviceChild, DISABLED_CountDownBoxAnswersItsClockKeysAndClicks) {
    MakeArchive("ui-countdown-device");
    s_run.start = [] {
        static uint8_t strings[200000 / 8] = {};
        TextSetStringCount(200000, strings);
        s_opener = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, Opener, nullptr, nullptr);
    };
    s_run.tick  = CountDownTick;
    RunProgram([] {
        // Left alone, a box of 2 s answers No by itself (notification 9),
        // once, and closes.
        ASSERT_TRUE(Make(0));
        ASSERT_TRUE(TestWaitFor([] { return Now().live[0] == 0; }));
        ASSERT_TRUE(WaitTicks(20));
        EXPECT_EQ(std::vector<std::string>{"0:9"}, Now().notes);

        // The box's buttons are no tab stops: Tab changes nothing and the box
        // keeps counting. Enter is the Yes button's key: Yes (notification
        // 11) answers, and the box closes.
        ASSERT_TRUE(Make(1));
        PostKey(VK_TAB, 0x0F);
        ASSERT_TRUE(WaitTicks(10));
        EXPECT_NE(0u, Now().live[1]);
        EXPECT_EQ(std::vector<std::string>{"0:9"}, Now().notes);
        PostKey(VK_RETURN, 0x1C);
        ASSERT_TRUE(TestWaitFor([] { return Now().live[1] == 0; }));
        EXPECT_EQ((std::vector<std::string>{"0:9", "1:11"}), Now().notes);

        // A click on No answers No, before the clock does.
        ASSERT_TRUE(Make(2));
        Boxes now = Now();
        ASSERT_LT(now.no.left, now.no.right) << "the No button is laid out";
        RECT client;
        GetClientRect(s_run.window, &client);
        const float  x = (now.no.left + now.no.right) / 2, y = (now.no.bottom + now.no.top) / 2;
        const LPARAM at = MAKELPARAM((int)(x / now.root.width * client.right),
                                     (int)((1 - y / now.root.height) * client.bottom));
        PostMessageA(s_run.window, WM_MOUSEMOVE, 0, at);
        PostMessageA(s_run.window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(s_run.window, WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(TestWaitFor([] { return Now().live[2] == 0; }));
        ASSERT_TRUE(WaitTicks(20));
        EXPECT_EQ((std::vector<std::string>{"0:9", "1:11", "2:9"}), Now().notes);
    });
}

TEST(UiDlgDevice, CountDownBoxAnswersItsClockKeysAndClicks) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_CountDownBoxAnswersItsClockKeysAndClicks");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

// --- A stat bar and an item slot drawn and read back ---------------------------

TEST(UiDlgDeviceChild, DISABLED_BarAndItemSlotDrawnFromPlaceholderArt) {
    constexpr uint32_t ART_STAT_FILL = 205427, ART_SLOT_FRAME = 108152;
    MakeArchive("ui-bar-device");
    WriteFlatArt(ART_STAT_FILL, GREEN, 16);
    WriteFlatArt(ART_SLOT_FRAME, BLUE, 128);
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    // A full stat bar of skin 1 over {100, 100, 500, 132}; an empty item slot
    // of 90 x 90 at {550, 100}: its frame cell covers the slot's left 0.734.
    s_run.start = [] {
        uint32_t bar = FrameCreate(0, 0, 0, UiCtlProgressStatProc, nullptr, nullptr);
        FrameSetRect(bar, {100, 100}, {400, 32});
        CtlProgressSetMax(bar, 100);
        CtlProgressSetCurrent(bar, 100);
        FrameSendMsg(bar, UICTL_STAT_MSG_SET_SKIN, (void*)(uintptr_t)1, nullptr);
        uint32_t slot = FrameCreate(0, 0, 0, GmCtlItemImageProc, nullptr, nullptr);
        FrameSetRect(slot, {550, 100}, {90, 90});
    };
    s_run.drawn = KeepPicture;
    RunProgram([] {
        bool drawn = TestWaitFor([] {
            Picture p = Snapshot();
            return p.renders > 2 && At(p, 300, 116) == GREEN && At(p, 580, 145) == BLUE;
        });
        Picture p = Snapshot();
        ASSERT_TRUE(drawn) << Profile(p, 300, 116) << "; " << Profile(p, 580, 145);
        const uint32_t clear = At(p, 20, 20);
        struct Point {
            float       x, y;
            uint32_t    color;
            const char* where;
        } points[] = {
            {120, 116, GREEN, "the fill's left"}, {480, 116, GREEN, "the fill's right"},
            {300, 90, clear, "below the bar"},    {560, 110, BLUE, "the slot's frame"},
            {630, 145, clear, "right of the frame cell"}, {580, 205, clear, "above the slot"},
        };
        for (const Point& q : points)
            EXPECT_EQ(q.color, At(p, q.x, q.y)) << q.where << "; " << Profile(p, q.x, q.y);
    });
}

TEST(UiDlgDevice, BarAndItemSlotDrawnFromPlaceholderArtReadBack) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_BarAndItemSlotDrawnFromPlaceholderArt");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

// --- A character card's picture ---------------------------------------------

// One character's card in a card selector across the middle of the screen.
static void ShowCard(CCharModel* model) {
    uint32_t holder = FrameCreate(0, FRAME_STYLE_CLIP_CHILDREN, 0, PlainProc, nullptr, nullptr);
    FrameSetRect(holder, {0, 150}, {800, 300});
    uint32_t selector = FrameCreate(holder, FRAME_STYLE_FILL_PARENT, 0, CharCardSelectorProc, nullptr, nullptr);
    GcApiCharacter character = {};
    wcscpy(character.name, L"Alba Ward");
    CharSelectorAdd add = {&character, model};
    FrameSendMsg(selector, CHARSELECTOR_MSG_ADD, &add, nullptr);
}

// One character whose map is unknown, in the card selector across the middle
// of the screen: its card stands alone in the middle of the row, and its face
// shows the picture rendered into a texture: the figure (none here) over the
// background art of the unknown region, not the plain card nor the cleared
// target.
TEST(UiDlgDeviceChild, DISABLED_CharacterCardShowsItsRegionsBackground) {
    constexpr uint32_t ART_REGION_UNKNOWN = 164404, ART_PLAIN_CARD = 164398;
    MakeArchive("ui-card-device");
    WriteFlatArt(ART_REGION_UNKNOWN, RED, 32);
    WriteFlatArt(ART_PLAIN_CARD, BLUE, 32);
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    s_run.start = [] {
        CCharModel* model = UiCharModelCreate();
        ShowCard(model);
        UiCharModelRelease(model);
    };
    s_run.drawn = KeepPicture;
    RunProgram([] {
        bool drawn = TestWaitFor([] {
            Picture p = Snapshot();
            return p.renders > 2 && At(p, 400, 300) == RED;
        });
        Picture p = Snapshot();
        EXPECT_TRUE(drawn) << "the card's face: " << Profile(p, 400, 300);
    });
}

TEST(UiDlgDevice, CharacterCardShowsItsRegionsBackground) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_CharacterCardShowsItsRegionsBackground");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

static CCharModel* s_cardModel;
static std::string s_cardState;

// A stream of a file of the development archive beside the program into
// the default archive.
static void CopyDevStream(HArchive dev, uint32_t fileId, uint32_t stream) {
    uint32_t error = 0;
    HFile    in = FileOpenStream(dev, fileId, stream, FILE_OPEN_READ, &error);
    ASSERT_TRUE(in) << fileId;
    uint32_t    bytes = 0;
    const void* data = FileLock(in, &bytes);
    HFile       out = FileOpenStream(nullptr, fileId, stream, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(out) << error;
    FileWrite(out, data, bytes);
    HandleClose(out);
    FileUnlock(in, data);
    HandleClose(in);
}

static bool s_cardPlaced;

// The development body on the card: the card camera looks at its face link
// point, so the middle of the card's face shows the body's skin, not the
// region's background (the tick reports the figure's models and that point).
// A figure placed as the character screen places it, and one that nobody
// placed (as creation's sex cards and the appearance thumbnails show theirs),
// which stands at the origin facing the models' forward.
static void CardShowsTheFigure(bool placed) {
    constexpr uint32_t ART_REGION_UNKNOWN = 164404, ART_PLAIN_CARD = 164398;
    constexpr uint32_t BODY_TEXTURE = 2990006, SKELETON = 2990010, BODY = 2990011, MODEL_STORED = 0;
    MakeArchive("ui-card-figure-device");
    WriteFlatArt(ART_REGION_UNKNOWN, BLUE, 32);
    WriteFlatArt(ART_PLAIN_CARD, BLUE, 32);
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring folder = own;
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
    std::string  dir = TestTempDir("ui-card-figure-dev");
    std::wstring copy = std::wstring(dir.begin(), dir.end()) + L"\\Sk.dat";
    ASSERT_TRUE(CopyFileW((folder + L"Sk.dat").c_str(), copy.c_str(), FALSE)) << "the build makes bin\\Sk.dat";
    uint32_t error = 0;
    HArchive dev = ArchiveOpen(copy.c_str(), FILE_OPEN_READ, &error, nullptr);
    ASSERT_TRUE(dev) << error;
    CopyDevStream(dev, BODY_TEXTURE, 0);
    CopyDevStream(dev, SKELETON, MODEL_STORED);
    CopyDevStream(dev, BODY, MODEL_STORED);
    {
        HFile       in = FileOpenStream(dev, COMPOSITE_DATA_FILE_ID, 0, FILE_OPEN_READ, &error);
        ASSERT_TRUE(in);
        uint32_t    bytes = 0;
        const void* data = FileLock(in, &bytes);
        ASSERT_TRUE(CompositeDataLoad(data, bytes));
        FileUnlock(in, data);
        HandleClose(in);
    }
    HandleClose(dev);
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    s_cardPlaced = placed;
    s_run.start = [] {
        CCharModel* model = UiCharModelCreate();
        UiCharModelSetAppearance(model, 0);
        // Where the character screen stands its figures: facing along y.
        if (s_cardPlaced)
            UiCharModelSetPosition(model, GrVec3{0.0f, 0.0f, 0.0f}, GrVec3{0.0f, 1.0f, 0.0f});
        UiCharModelStartIdle(model);
        ShowCard(model);
        s_cardModel = model;
    };
    // As the character screen does: the figures advance every frame.
    s_run.tick = [] {
        CompositeUpdatePending(0.0f);
        UiCharModelUpdate(s_cardModel, 0.02f, nullptr);
        TArray<HGrModel> models;
        UiCharModelCollectModels(s_cardModel, &models);
        TArray<GrVec3> at, dirs;
        UiCharModelGetLinkPoints(s_cardModel, 0x9A20, &at, &dirs);
        char line[128];
        snprintf(line, sizeof(line), "models %u points %u at %g %g %g", models.Count(), at.Count(),
                 at.Count() ? at[0].x : 0.0f, at.Count() ? at[0].y : 0.0f, at.Count() ? at[0].z : 0.0f);
        s_cardState = line;
    };
    s_run.drawn = KeepPicture;
    RunProgram([] {
        // The skin (200, 160, 130), lit: red above green above blue.
        auto skin = [](uint32_t c) {
            uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            return r > g && g > b && r > 100;
        };
        bool drawn = TestWaitFor([&] {
            Picture p = Snapshot();
            return p.renders > 2 && skin(At(p, 400, 300));
        });
        Picture p = Snapshot();
        EXPECT_TRUE(drawn) << "the card's face: " << Profile(p, 400, 300) << "; " << s_cardState;
    });
}

TEST(UiDlgDeviceChild, DISABLED_CharacterCardShowsTheFigure) { CardShowsTheFigure(true); }
TEST(UiDlgDeviceChild, DISABLED_CharacterCardShowsAFigureNobodyPlaced) { CardShowsTheFigure(false); }

TEST(UiDlgDevice, CharacterCardShowsTheFigure) {
    for (const char* child : {"UiDlgDeviceChild.DISABLED_CharacterCardShowsTheFigure",
                              "UiDlgDeviceChild.DISABLED_CharacterCardShowsAFigureNobodyPlaced"}) {
        TestChildResult r = TestRunChild(child);
        EXPECT_EQ(0u, r.exitCode) << child << "\n" << r.output;
    }
}

// --- Skill images drawn and read back ---------------------------------------

namespace {

// The development archive's skill art (tools/make-dev-archive.py): the frame
// atlas's border colour of each cell and the icons of skills 1, 2, 3, 4, 10
// and 45 (SKILL_ICON_COLOURS[id % 16]).
constexpr uint32_t SKILL_ICONS_FIRST = 395000;
const uint32_t     CELL_COLOURS[12] = {0xE62828, 0xFA8C28, 0x28C83C, 0x287828, 0xC83CC8, 0x7828A0,
                                       0x2850E6, 0x28C8E6, 0xC8C8C8, 0x787878, 0xE6D228, 0x968214};
uint32_t IconColour(uint32_t skill) {
    uint32_t k = skill % 16;
    return ((37 * k + 200) % 256) << 16 | ((91 * k + 60) % 256) << 8 | ((53 * k + 140) % 256);
}
int Channel(uint32_t c, int i) { return (int)((c >> (16 - 8 * i)) & 0xFF); }
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(Channel(a, i) - Channel(b, i)) > tolerance)
            return false;
    return true;
}
int Spread(uint32_t c) {
    int lo = 255, hi = 0;
    for (int i = 0; i < 3; ++i) {
        lo = std::min(lo, Channel(c, i));
        hi = std::max(hi, Channel(c, i));
    }
    return hi - lo;
}

// Ten images of 140 x 140 in two rows of five, 160 apart.
struct SkillPlace {
    uint32_t skill, cell;
};
const SkillPlace TYPE_ROW[5] = {{1, 0}, {2, 2}, {3, 4}, {4, 6}, {10, 10}};
constexpr float SIDE = 140, TOP_ROW = 400, LOW_ROW = 200;
float           Left(uint32_t k) { return 20 + 160.0f * (float)k; }
struct FrameRect s_keyRect;
uint32_t        s_keyImage;

uint32_t MakeSkillImage(uint32_t k, float y, uint32_t skill) {
    uint32_t image = FrameCreate(0, GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME, 0, GmCtlSkillImageProc, nullptr, nullptr);
    FrameSetRect(image, {Left(k), y}, {SIDE, SIDE});
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
    return image;
}

}  // namespace

// The scratch archive with the development archive's skill icons and the
// files named.
void CopySkillArt(const char* name, std::initializer_list<uint32_t> files) {
    MakeArchive((std::string(name) + "-device").c_str());
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring folder = own;
    folder              = folder.substr(0, folder.find_last_of(L'\\') + 1);
    std::string  dir    = TestTempDir((std::string(name) + "-dev").c_str());
    std::wstring copy   = std::wstring(dir.begin(), dir.end()) + L"\\Sk.dat";
    ASSERT_TRUE(CopyFileW((folder + L"Sk.dat").c_str(), copy.c_str(), FALSE)) << "the build makes bin\\Sk.dat";
    uint32_t error = 0;
    HArchive dev   = ArchiveOpen(copy.c_str(), FILE_OPEN_READ, &error, nullptr);
    ASSERT_TRUE(dev) << error;
    for (uint32_t file : files)
        CopyDevStream(dev, file, 0);
    for (uint32_t k = 0; k < 16; ++k)
        CopyDevStream(dev, SKILL_ICONS_FIRST + k, 0);
    HandleClose(dev);
}

TEST(UiDlgDeviceChild, DISABLED_SkillImagesDrawTheirCellsEffectsAndKey) {
    CopySkillArt("ui-skill-image", {GM_CTL_SKILL_IMAGE_ART_FRAMES, GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON, 143032u, 122685u,
                                    164476u, 158160u, 158162u});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    s_run.start = [] {
        for (uint32_t k = 0; k < 5; ++k)
            MakeSkillImage(k, TOP_ROW, TYPE_ROW[k].skill);
        MakeSkillImage(0, LOW_ROW, 45);
        uint32_t grey = MakeSkillImage(1, LOW_ROW, 1);
        FrameSendMsg(grey, GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED, (void*)1, nullptr);
        // Half of a 1000 s recharge: the sweep covers the left half.
        const GmCtlSkillImageTime half = {500, 1000};
        uint32_t                  clock = MakeSkillImage(2, LOW_ROW, 2);
        FrameSendMsg(clock, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, (void*)&half, nullptr);
        s_keyImage = MakeSkillImage(3, LOW_ROW, 2);
        FrameSendMsg(s_keyImage, GM_CTL_SKILL_IMAGE_MSG_SET_HOTKEY, (void*)(uintptr_t)51, nullptr);  // "3"
        uint32_t veiled = MakeSkillImage(4, LOW_ROW, 2);
        FrameSendMsg(veiled, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, (void*)&half, nullptr);
        FrameSendMsg(veiled, GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED, (void*)1, nullptr);
    };
    s_run.drawn = [] {
        s_keyRect = FrameGetRect(FrameGetChild(s_keyImage, GM_CTL_SKILL_IMAGE_CHILD_HOTKEY));
        KeepPicture();
    };
    RunProgram([] {
        // Points of image k of a row in its own units: the provided combo
        // mark covers the upper right 4/7, so the icon is read low.
        auto at = [](const Picture& p, uint32_t k, float row, float x, float y) { return At(p, Left(k) + x, row + y); };
        bool drawn = TestWaitFor([&] {
            Picture p = Snapshot();
            return p.renders > 2 && Near(at(p, 0, TOP_ROW, 35, 35), IconColour(1), 12) &&
                   Near(at(p, 0, TOP_ROW, 5, 35), CELL_COLOURS[0], 16);
        });
        Picture p = Snapshot();
        ASSERT_TRUE(drawn) << Profile(p, Left(0) + 35, TOP_ROW + 35);
        for (uint32_t k = 0; k < 5; ++k) {
            const SkillPlace& s = TYPE_ROW[k];
            EXPECT_TRUE(Near(at(p, k, TOP_ROW, 5, 35), CELL_COLOURS[s.cell], 16))
                << "skill " << s.skill << " in cell " << s.cell << ": " << Profile(p, Left(k) + 5, TOP_ROW + 35);
            EXPECT_TRUE(Near(at(p, k, TOP_ROW, 35, 35), IconColour(s.skill), 12))
                << "skill " << s.skill << "'s icon: " << std::hex << at(p, k, TOP_ROW, 35, 35);
        }
        EXPECT_TRUE(Near(at(p, 0, LOW_ROW, 5, 35), CELL_COLOURS[1], 16))
            << "the elite cell: " << Profile(p, Left(0) + 5, LOW_ROW + 35);
        const uint32_t grey = at(p, 1, LOW_ROW, 35, 35);
        EXPECT_LT(Spread(grey), Spread(IconColour(1)) / 2) << std::hex << grey << " is greyed";
        const uint32_t covered = at(p, 2, LOW_ROW, 35, 35), open = at(p, 2, LOW_ROW, 105, 35);
        EXPECT_TRUE(Near(open, IconColour(2), 12)) << std::hex << open << ": the elapsed half shows the icon";
        EXPECT_LT(Channel(covered, 1), Channel(IconColour(2), 1) / 2) << std::hex << covered << ": the sweep darkens";
        uint32_t inks = 0, plates = 0;
        for (float y = s_keyRect.bottom; y < s_keyRect.top; y += 1)
            for (float x = s_keyRect.left; x < s_keyRect.right; x += 1) {
                const uint32_t c = At(p, x, y);
                inks += Near(c, 0xFAFAFA, 40);
                plates += Near(c, 0x0A0A0A, 20);
            }
        EXPECT_GT(s_keyRect.right, s_keyRect.left) << "the key label is placed";
        EXPECT_GT(inks, 0u) << "the glyph of \"3\" shows";
        EXPECT_GT(plates, inks) << "on its dark plate";
        const uint32_t veilLeft = at(p, 4, LOW_ROW, 35, 35), veilRight = at(p, 4, LOW_ROW, 105, 35);
        EXPECT_TRUE(Near(veilLeft, veilRight, 12))
            << std::hex << veilLeft << " " << veilRight << ": the veil hides the clock";
        EXPECT_FALSE(Near(veilRight, IconColour(2), 12)) << std::hex << veilRight << ": the veil lies over the icon";
    });
}

TEST(UiDlgDevice, SkillImagesDrawTheirCellsEffectsAndKey) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_SkillImagesDrawTheirCellsEffectsAndKey");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

// --- A skill list with its card, drawn and read back ----------------------------------

namespace {

constexpr uint32_t INTERFACE_FORMS = 96337;
// The list fills the left of the root; its card (the list's own, by the
// archive's card forms) shows the selected skill's icon top left.
constexpr float LIST_LEFT = 20, LIST_BOTTOM = 20, LIST_WIDTH = 760, LIST_HEIGHT = 560;
uint32_t        s_list;
struct FrameRect s_entryRects[2], s_cardIconRect;

// The icon frame of the entry of the skill (the list's first group).
uint32_t EntryIcon(uint32_t skill) {
    std::vector<uint32_t> stack = {s_list};
    while (!stack.empty()) {
        const uint32_t frame = stack.back();
        stack.pop_back();
        SkillListEntry entry = {};
        if (FrameHasClass(frame, GmCtlSkillListEntryProc)) {
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY, nullptr, &entry);
            if (entry.skillId == skill)
                return FrameGetChild(frame, 1);
            continue;
        }
        for (uint32_t code = 0; code < 64; ++code)
            if (uint32_t child = FrameGetChild(frame, code))
                stack.push_back(child);
    }
    return 0;
}

}  // namespace

TEST(UiDlgDeviceChild, DISABLED_SkillListAndCardDrawTheirSkills) {
    CopySkillArt("ui-skill-list", {GM_CTL_SKILL_IMAGE_ART_FRAMES, GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON, INTERFACE_FORMS});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    s_run.start = [] {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(INTERFACE_FORMS, 0, path);
        FrameLoadFormFile(path);
        PrefInitialize();  // the list's view and sort preferences, at their defaults
        s_list = FrameCreate(0, 0, 0, GmCtlSkillListProc, nullptr, nullptr);
        FrameSetRect(s_list, {LIST_LEFT, LIST_BOTTOM}, {LIST_WIDTH, LIST_HEIGHT});
        FrameSendMsg(s_list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)GM_CTL_SKILL_LIST_PREF_NONE,
                     nullptr);
        for (uint32_t skill : {1u, 3u}) {
            const SkillListEntry entry = {skill, 0};
            FrameSendMsg(s_list, GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
        }
        FrameSendMsg(s_list, GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, (void*)(uintptr_t)3, nullptr);
    };
    s_run.drawn = [] {
        for (uint32_t k = 0; k < 2; ++k)
            if (uint32_t icon = EntryIcon(k ? 3 : 1))
                s_entryRects[k] = FrameGetRect(icon);
        uint32_t card = 0;
        for (uint32_t code = 0; code < 64 && !card; ++code)
            if (uint32_t child = FrameGetChild(s_list, code))
                card = FrameHasClass(child, GmCtlSkillCardProc) ? child : 0;
        if (card)
            s_cardIconRect = FrameGetRect(FrameGetChild(card, 0));
        KeepPicture();
    };
    RunProgram([] {
        auto middle = [](const Picture& p, const struct FrameRect& r) {
            return At(p, (r.left + r.right) / 2, (r.bottom + r.top) / 2);
        };
        bool drawn = TestWaitFor([&] {
            Picture p = Snapshot();
            return p.renders > 2 && s_cardIconRect.right > s_cardIconRect.left &&
                   Near(middle(p, s_cardIconRect), IconColour(3), 12);
        });
        Picture p = Snapshot();
        ASSERT_TRUE(drawn) << "the card's icon " << s_cardIconRect.left << "," << s_cardIconRect.bottom << " "
                           << std::hex << middle(p, s_cardIconRect);
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t skill = k ? 3 : 1;
            EXPECT_GT(s_entryRects[k].right, s_entryRects[k].left) << "skill " << skill << "'s entry is placed";
            EXPECT_TRUE(Near(middle(p, s_entryRects[k]), IconColour(skill), 12))
                << "skill " << skill << "'s entry: " << std::hex << middle(p, s_entryRects[k]);
        }
    });
}

TEST(UiDlgDevice, SkillListAndCardDrawTheirSkills) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_SkillListAndCardDrawTheirSkills");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

// --- The effects window's row drawn and read back ---------------------------

// The character client's buffs on agent 10 reach the window through its
// broadcast: skills 4 (group 13), 3 (group 5) and 1 (group 4) arrive in
// that order and stand 1, 3, 4 from the left of a window in the lower left
// quarter, each icon popped in and settled at the window's height.
TEST(UiDlgDeviceChild, DISABLED_EffectsRowStandsByGroupThenArrival) {
    MakeArchive("ui-effects-device");
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring folder = own;
    folder              = folder.substr(0, folder.find_last_of(L'\\') + 1);
    std::string  dir    = TestTempDir("ui-effects-dev");
    std::wstring copy   = std::wstring(dir.begin(), dir.end()) + L"\\Sk.dat";
    ASSERT_TRUE(CopyFileW((folder + L"Sk.dat").c_str(), copy.c_str(), FALSE)) << "the build makes bin\\Sk.dat";
    uint32_t error = 0;
    HArchive dev   = ArchiveOpen(copy.c_str(), FILE_OPEN_READ, &error, nullptr);
    ASSERT_TRUE(dev) << error;
    for (uint32_t file : {GM_CTL_SKILL_IMAGE_ART_FRAMES, GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON})
        CopyDevStream(dev, file, 0);
    for (uint32_t k = 0; k < 16; ++k)
        CopyDevStream(dev, SKILL_ICONS_FIRST + k, 0);
    HandleClose(dev);
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    constexpr float EDGE = 100, LEFT = 20, BOTTOM = 40;
    s_run.start = [] {
        PrefInitialize();   // the icons read the tooltip preference
        static CharCliSession session = CharCliGetSession();
        session.broadcast             = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&session);
        uint32_t effects = FrameCreate(0, GM_EFFECT_STYLE_HUD, 75, GmEffectProc, nullptr, L"Effects");
        FrameSetRect(effects, {LEFT, BOTTOM}, {4 * EDGE, EDGE});
        const float edge = EDGE;
        FrameSendMsg(effects, GM_EFFECT_MSG_SET_ICON_SIZE, (void*)&edge, nullptr);
        FrameSendMsg(effects, GM_EFFECT_MSG_SET_AGENT, (void*)(uintptr_t)10, nullptr);
        BuffTargetAdd(10, 20, 4, 1, 1);
        BuffTargetAdd(10, 20, 3, 1, 2);
        BuffTargetAdd(10, 20, 1, 1, 3);
    };
    s_run.drawn = KeepPicture;
    RunProgram([&] {
        // Icon k's middle, inside its type's frame border.
        auto middle = [&](const Picture& p, uint32_t k) { return At(p, LEFT + EDGE * (float)k + EDGE / 2, BOTTOM + EDGE / 2); };
        const uint32_t order[3] = {1, 3, 4};
        bool           drawn    = TestWaitFor([&] {
            Picture p = Snapshot();
            bool    all = p.renders > 2;
            for (uint32_t k = 0; k < 3; ++k)
                all = all && Near(middle(p, k), IconColour(order[k]), 12);
            return all;
        });
        Picture p = Snapshot();
        EXPECT_TRUE(drawn) << Profile(p, LEFT + EDGE / 2, BOTTOM + EDGE / 2);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_TRUE(Near(middle(p, k), IconColour(order[k]), 12))
                << "place " << k << " shows skill " << order[k] << ": " << std::hex << middle(p, k);
        const uint32_t clear = At(p, LEFT + 3.5f * EDGE, BOTTOM + EDGE / 2);
        EXPECT_FALSE(Near(clear, IconColour(4), 12)) << std::hex << clear << ": the fourth place is empty";
    });
}

TEST(UiDlgDevice, EffectsRowStandsByGroupThenArrival) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_EffectsRowStandsByGroupThenArrival");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

// --- The warm-up bar half full ----------------------------------------------------

namespace {

constexpr uint32_t WARMUP_PLAYER = 1, WARMUP_AGENT = 10, WARMUP_SKILL = 7;
constexpr uint32_t TIMED_FILL_ART = 205422, TIMED_FILL = 0x468CE6, TRACK = 0x1E1E2D;  // the development art's
uint32_t         s_warmup;
struct FrameRect s_warmupBar;

// The icon the warm-up bar made for the activation, and its bar.
uint32_t WarmupIcon() { return s_warmup ? FrameGetChild(s_warmup, GM_SK_FAST_BOOST_FIRST + 1) : 0; }
uint32_t WarmupBar() {
    uint32_t icon = WarmupIcon();
    return icon ? FrameGetChild(icon, GM_CTL_SKILL_PROGRESS_CHILD_BAR) : 0;
}

}  // namespace

// The controlled character starts a 2 s activation; its bar, held at 1 s,
// shows the timed fill over its left half and the dark track over the right.
TEST(UiDlgDeviceChild, DISABLED_WarmupBarHalfFull) {
    CopySkillArt("ui-warmup", {TIMED_FILL_ART});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(TestWaitFor([] { return ArcGetBytesInFlight() == 0; }));
    static CharCliSession session = CharCliGetSession();
    session.missionGetPlayerId = [] { return WARMUP_PLAYER; };
    s_run.start = [] {
        CharCliSetSession(&session);
        CharCliOnPlayerSet(WARMUP_PLAYER, WARMUP_AGENT, CharClient::CharacterData{}, L"Own");
        const FrameSize root = FrameGetRootSize();
        s_warmup = FrameCreate(0, 0, 104, GmSkWarmupProc, nullptr, L"SkillWarmup");
        FrameSetRect(s_warmup, {root.width * 0.1f, root.height * 0.45f},
                     {root.width * 0.8f, GmSkWarmupHeight(root.width * 0.8f, root.height)});
        GmSkActivationMsg started = {WARMUP_AGENT, WARMUP_SKILL, 2.0f};
        FrameBroadcastMsg(UI_MSG_SKILL_WARMING_UP, &started, nullptr);
        // Held half way: the frame system's clock runs at the machine's pace.
        const float still = 0;
        FrameSendMsg(WarmupBar(), CTL_PROGRESS_MSG_SET_SPEED, (void*)&still, nullptr);
        FrameSendMsg(WarmupBar(), CTL_PROGRESS_MSG_SET_CURRENT, (void*)(uintptr_t)1000, nullptr);
    };
    s_run.drawn = [] {
        if (uint32_t bar = WarmupBar()) {
            std::lock_guard<std::mutex> hold(s_run.lock);
            s_warmupBar = FrameGetRect(bar);
        }
        KeepPicture();
    };
    RunProgram([] {
        struct FrameRect r = {};
        auto      at = [&r](const Picture& p, float share) {
            return At(p, r.left + (r.right - r.left) * share, (r.bottom + r.top) / 2);
        };
        auto snapshot = [&r] {
            Picture                     p = Snapshot();
            std::lock_guard<std::mutex> hold(s_run.lock);
            r = s_warmupBar;
            return p;
        };
        // Faded in (over a second) when the fill shows its own colour.
        bool drawn = TestWaitFor([&] {
            Picture p = snapshot();
            return p.renders > 2 && Near(at(p, 0.25f), TIMED_FILL, 16);
        });
        Picture p = snapshot();
        ASSERT_TRUE(drawn) << Profile(p, (r.left + r.right) / 2, (r.bottom + r.top) / 2);
        ASSERT_GT(r.right - r.left, 100.0f) << "the bar spans the warm-up window";
        // The fill's edge at half the bar less the art's edge band (6 units);
        // the art's track reaches 70 units past it.
        const float edge = r.left + 0.5f * (r.right - r.left - 6), y = (r.bottom + r.top) / 2;
        for (float share : {0.05f, 0.25f, 0.45f})
            EXPECT_TRUE(Near(at(p, share), TIMED_FILL, 16)) << share << ": " << std::hex << at(p, share);
        for (float past : {12.0f, 40.0f, 64.0f})
            EXPECT_TRUE(Near(At(p, edge + past, y), TRACK, 16))
                << past << " past the edge: " << std::hex << At(p, edge + past, y) << "; " << Profile(p, edge, y);
    });
}

TEST(UiDlgDevice, WarmupBarHalfFull) {
    TestChildResult r = TestRunChild("UiDlgDeviceChild.DISABLED_WarmupBarHalfFull");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}
