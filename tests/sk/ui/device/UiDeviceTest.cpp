// The interface on the real graphics device: the product's own start-up runs
// in a copy of this program in a scratch folder, beside a copy of the
// development archive; once it has finished (the splash would close) a tick
// handler of the test looks at the running interface over a few frames and
// ends the program.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "base/os/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "net/filecli/FileCli.h"
#include "sk/download/DnBloat.h"
#include "sk/download/DnWindows.h"
#include "sk/download/Download.h"
#include "sk/main/Client.h"
#include "sk/param/Param.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/root/UiInt.h"
#include "UiDeviceSupport.h"

#include <windows.h>
#include <cstring>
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
    struct FrameRect exitRect = {};         // "BtnExit", placed by the archive's form (winuser.h has a FrameRect too)
    FrameSize    rootSize = {};
    std::wstring okText   = L"(none)";      // string 23 from the archive's string file
} s_seen;

void OnOkText(uintptr_t, const wchar_t* text) { s_seen.okText = text; }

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
        s_seen.exitRect   = FrameGetRect(FrameGetChild(root, 3));
        s_seen.rootSize   = FrameGetRootSize();
        TextDecode(TextEncodeId(23), OnOkText, 0);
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

// The program's own folder, with the separator.
std::wstring OwnFolder() {
    std::wstring own = OwnPath();
    return own.substr(0, own.find_last_of(L'\\') + 1);
}

// A scratch folder with a copy of the development archive (the start-up
// would make an empty one).
std::wstring FolderWithArchive(const char* name) {
    std::string  temp = TestTempDir(name);
    std::wstring folder = std::wstring(temp.begin(), temp.end()) + L"\\";
    EXPECT_TRUE(CopyFileW((OwnFolder() + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE))
        << "the build makes bin\\Sk.dat";
    return folder;
}

std::wstring ChildArgs(const char* child) {
    std::string name = child;
    return L"--gtest_also_run_disabled_tests --gtest_brief=1 --gtest_filter=" + std::wstring(name.begin(), name.end());
}

// Runs the child test in a copy of this program in a scratch folder; its
// exit code.
uint32_t RunCopy(const char* child, uint32_t ms = 120000) {
    PROCESS_INFORMATION pi;
    return TestStartCopy(OwnPath(), FolderWithArchive("ui-device"), ChildArgs(child), &pi) ? TestWaitCopy(pi, ms)
                                                                                          : 0xFFFFFFFF;
}

// --- What the screen shows ---------------------------------------------------
//
// A parent that clips its children to itself and a child inside it paint
// plain layers (the parent layer 2 grey, the child layer 3 white); the
// presented window is then read back pixel by pixel.

bool s_screenTicks = false;

struct Screen {
    FrameSize root = {};
    RECT      client = {};
    struct FrameRect exit = {}, parent = {}, child = {};
    uint32_t  exitPixels = 0, exitArt = 0;  // pixels in the exit button, those unlike the clear colour
    COLORREF  clear = 0, inChild = 0, inParent = 0, outside = 0;
    COLORREF  childEdges[4] = {};  // just inside the child's left, bottom, right, top edges
    COLORREF  pastEdges[4]  = {};  // just outside them (inside the parent)
} s_screen;

uint32_t s_parent = 0, s_child = 0;

uint32_t PlainProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const FramePaintMsg& paint = *(const FramePaintMsg*)param;
        uint32_t layer = hdr->frameId == s_child ? 3 : 2;
        if (paint.layers & (1u << layer))
            FrameAddColorRect(hdr->frameId, 0, 0, paint.frame, layer, nullptr);
    }
    return FrameColorRectProc(hdr, param, result);
}

// The window's pixel under a point of the interface (y from the bottom).
COLORREF PixelAt(HDC dc, float x, float y) {
    int px = (int)(x / s_screen.root.width * s_screen.client.right);
    int py = (int)((s_screen.root.height - y) / s_screen.root.height * s_screen.client.bottom);
    return GetPixel(dc, px, py) & 0xFFFFFF;
}

void ReadScreen() {
    HWND window = (HWND)GrDeviceGetWindow(nullptr);
    GetClientRect(window, &s_screen.client);
    HDC dc = GetDC(window);
    const struct FrameRect& e = s_screen.exit;
    s_screen.clear = PixelAt(dc, s_screen.root.width / 2, s_screen.root.height / 2);
    float stepX = s_screen.root.width / s_screen.client.right, stepY = s_screen.root.height / s_screen.client.bottom;
    for (float y = e.bottom + stepY / 2; y < e.top; y += stepY) {
        for (float x = e.left + stepX / 2; x < e.right; x += stepX) {
            ++s_screen.exitPixels;
            s_screen.exitArt += PixelAt(dc, x, y) != s_screen.clear ? 1 : 0;
        }
    }
    const struct FrameRect& c = s_screen.child;
    const struct FrameRect& p = s_screen.parent;
    float midX = (c.left + c.right) / 2, midY = (c.bottom + c.top) / 2;
    s_screen.inChild  = PixelAt(dc, midX, midY);
    s_screen.inParent = PixelAt(dc, (p.left + c.left) / 2, midY);
    s_screen.outside  = PixelAt(dc, p.left - 4 * stepX, midY);
    float in = 1.5f, out = 2.5f;  // pixels from the edge
    float edgeX[4] = {c.left + in * stepX, midX, c.right - in * stepX, midX};
    float edgeY[4] = {midY, c.bottom + in * stepY, midY, c.top - in * stepY};
    float pastX[4] = {c.left - out * stepX, midX, c.right + out * stepX, midX};
    float pastY[4] = {midY, c.bottom - out * stepY, midY, c.top + out * stepY};
    for (int i = 0; i < 4; ++i) {
        s_screen.childEdges[i] = PixelAt(dc, edgeX[i], edgeY[i]);
        s_screen.pastEdges[i]  = PixelAt(dc, pastX[i], pastY[i]);
    }
    ReleaseDC(window, dc);
}

void OnScreenTick(const EventMsg*, const void*) {
    uint32_t tick = ++s_seen.ticks;
    if (tick == 3) {
        s_screen.root = FrameGetRootSize();
        float w = s_screen.root.width, h = s_screen.root.height;
        // The parent's clip (itself) is unlike the child's rectangle.
        s_parent = FrameCreate(Root(), FRAME_STYLE_CLIP_CHILDREN, 90, PlainProc, nullptr, nullptr);
        FrameSetRect(s_parent, {w * 0.2f, h * 0.2f}, {w * 0.4f, h * 0.4f});
        FrameSetLayer(s_parent, 1);  // above the login screen
        s_child = FrameCreate(s_parent, 0, 1, PlainProc, nullptr, nullptr);
        FrameSetRect(s_child, {w * 0.1f, h * 0.1f}, {w * 0.1f, h * 0.05f});
    } else if (tick >= 30 && tick % 10 == 0) {
        // Read until the picture is there: a loaded machine presents late, and
        // other tests' windows share the display for a while.
        s_screen.exit   = FrameGetRect(FrameGetChild(Root(), 3));
        s_screen.parent = FrameGetRect(s_parent);
        s_screen.child  = FrameGetRect(s_child);
        s_screen.exitPixels = s_screen.exitArt = 0;
        ReadScreen();
        if ((s_screen.inChild == 0xFFFFFF && s_screen.exitArt > s_screen.exitPixels / 4) || tick >= 600)
            EventShutdown();
    }
}

}  // namespace

EventHandler g_uiDeviceTicks;

uint32_t UiDeviceRunCopy(const char* child, uint32_t ms) { return RunCopy(child, ms); }

// The start-up download's place in the start-up: the file client starts as
// in the product, with no file server to wait for, so the interface comes up.
int DownloadStartClient(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t fqdn) {
    DnBloatRegister();
    FileCliStartup(DownloadArchiveGet(), fqdn);
    FileCliSetMode(1);
    return 1;
}

// The start-up's last step, where the product closes its splash.
void DownloadCloseSplash() {
    s_seen.started = true;
    EventSetHandler(EVENT_TICK, g_uiDeviceTicks ? g_uiDeviceTicks : s_screenTicks ? OnScreenTick : OnTick, -1);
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
    // The archive's form puts the exit button in the top-right corner; its
    // English string file gives the texts.
    EXPECT_GT(s_seen.exitRect.right - s_seen.exitRect.left, 10.f);
    EXPECT_NEAR(s_seen.rootSize.width, s_seen.exitRect.right, 0.05f * s_seen.rootSize.width);
    EXPECT_NEAR(s_seen.rootSize.height, s_seen.exitRect.top, 0.05f * s_seen.rootSize.height);
    EXPECT_EQ(L"OK", s_seen.okText);
}

TEST(UiDevice, StartUpShowsTheLoginStateUnderTheRootAndABorderlessWindow) {
    EXPECT_EQ(0u, RunCopy("UiDeviceChild.DISABLED_StartUpShowsTheLoginStateUnderTheRootAndABorderlessWindow"));
}

// The title buttons' art shows at their places; a child inside a parent
// whose clip differs from the child's rectangle fills exactly its own
// rectangle (neither squeezed nor moved), over the parent's colour.
TEST(UiDeviceChild, DISABLED_ScreenShowsTheFramesAtTheirPlaces) {
    s_screenTicks = true;
    ParamParseLine(L"");
    ClientStartup();
    ExeRun();
    ClientShutdown();
    ASSERT_TRUE(s_seen.started) << "the start-up did not finish";
    ASSERT_LE(30u, s_seen.ticks);
    ASSERT_GT(s_screen.exitPixels, 50u);
    EXPECT_GT(s_screen.exitArt, s_screen.exitPixels / 4) << "the exit button's art is missing";
    constexpr COLORREF WHITE = 0xFFFFFF, GREY = 0x808080;
    EXPECT_EQ(WHITE, s_screen.inChild);
    EXPECT_EQ(GREY, s_screen.inParent);
    EXPECT_NE(GREY, s_screen.outside);
    EXPECT_NE(WHITE, s_screen.outside);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(WHITE, s_screen.childEdges[i]);
        EXPECT_EQ(GREY, s_screen.pastEdges[i]);
    }
}

TEST(UiDevice, ScreenShowsTheFramesAtTheirPlaces) {
    EXPECT_EQ(0u, RunCopy("UiDeviceChild.DISABLED_ScreenShowsTheFramesAtTheirPlaces"));
}

// --- The video-card question on the adapter ids wine reports --------------------
//
// Wine reports the adapter's PCI vendor and device ids that its registry
// names (HKCU\Software\Wine\AppDefaults\<program>\Direct3D, values
// VideoPciVendorID and VideoPciDeviceID) when its own table of cards has the
// pair (others give its default card): the copy gets a name of its own so
// that only it sees them. The copy runs the product's start-up; this side
// answers the question window when it comes. Starts in one folder share its
// archive and with it the "LastDevice" preference.

namespace {

constexpr wchar_t CARD_COPY[]     = L"UiCardCheck.exe";
constexpr wchar_t CARD_APP_KEY[]  = L"Software\\Wine\\AppDefaults\\UiCardCheck.exe";
constexpr wchar_t CARD_D3D_KEY[]  = L"Software\\Wine\\AppDefaults\\UiCardCheck.exe\\Direct3D";

void SetWineCard(uint32_t vendor, uint32_t device) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, CARD_D3D_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &key, nullptr));
    DWORD v = vendor, d = device;
    RegSetValueExW(key, L"VideoPciVendorID", 0, REG_DWORD, (const BYTE*)&v, sizeof(v));
    RegSetValueExW(key, L"VideoPciDeviceID", 0, REG_DWORD, (const BYTE*)&d, sizeof(d));
    RegCloseKey(key);
}

void ClearWineCard() {
    RegDeleteKeyW(HKEY_CURRENT_USER, CARD_D3D_KEY);
    RegDeleteKeyW(HKEY_CURRENT_USER, CARD_APP_KEY);
}

struct FindAlert {
    DWORD pid;
    HWND  found;
};

BOOL CALLBACK FindAlertProc(HWND window, LPARAM param) {
    FindAlert* f   = (FindAlert*)param;
    DWORD      pid = 0;
    char       name[64] = {};
    GetWindowThreadProcessId(window, &pid);
    GetClassNameA(window, name, sizeof(name));
    if (pid == f->pid && IsWindowVisible(window) && !strcmp(name, "Corvane_Dialog_Class")) {
        f->found = window;
        return FALSE;
    }
    return TRUE;
}

// One start of the copy in folder: whether the question came (answered yes
// or no by a click on its button) and the child's exit code.
struct CardRun {
    bool     asked = false;
    uint32_t exitCode = 0xFFFFFFFF;
};

CardRun StartWithCard(const std::wstring& folder, const char* child, bool answerYes) {
    CardRun             run;
    PROCESS_INFORMATION pi;
    if (!TestStartCopy(OwnPath(), folder, ChildArgs(child), &pi, CARD_COPY))
        return run;
    auto ended = [&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; };
    // Until the program ends, its question is answered whenever it shows.
    TestWaitFor(
        [&] {
            if (ended())
                return true;
            FindAlert f = {pi.dwProcessId, nullptr};
            EnumWindows(FindAlertProc, (LPARAM)&f);
            if (!f.found)
                return false;
            run.asked = true;
            // The question's Yes and No buttons.
            LPARAM at = answerYes ? MAKELPARAM(258, 178) : MAKELPARAM(342, 178);
            PostMessageW(f.found, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(f.found, WM_LBUTTONUP, 0, at);
            // Clicked once: the question goes, or the program ends.
            TestWaitFor([&] { return !IsWindowVisible(f.found) || ended(); });
            return ended();
        },
        std::chrono::milliseconds(4 * TEST_WAIT_MS), std::chrono::milliseconds(100));
    run.exitCode = TestWaitCopy(pi, TEST_WAIT_MS);
    return run;
}

constexpr char CARD_CHILD_UP[]  = "UiDeviceChild.DISABLED_StartUpComesUp";
constexpr char CARD_CHILD_END[] = "UiDeviceChild.DISABLED_StartUpEndsBeforeTheInterface";

}  // namespace

TEST(UiDeviceChild, DISABLED_StartUpComesUp) {
    ParamParseLine(L"");
    ClientStartup();
    ExeRun();
    ClientShutdown();
    EXPECT_TRUE(s_seen.started);
}

TEST(UiDeviceChild, DISABLED_StartUpEndsBeforeTheInterface) {
    ParamParseLine(L"");
    ClientStartup();
    ExeRun();
    ClientShutdown();
    EXPECT_FALSE(s_seen.started);
}

// A card on the always-warned list is asked about at every start; refusing
// ends the program before the interface. A card of a vendor outside the
// known ones is asked about once: its id is kept before the question. A known
// vendor's new card is asked about when it is on the change list only.
TEST(UiDevice, VideoCardQuestionFollowsTheAdapterIdsWineReports) {
    struct Case {
        const char* what;
        int         folder;   // starts with one folder share its preferences
        uint32_t    vendor, device;
        bool        asked, answerYes, up;
    } cases[] = {
        {"always warned, refused", 0, 0x10de, 0x0020, true, false, false},
        {"always warned again, accepted", 0, 0x10de, 0x0020, true, true, true},
        {"unknown vendor, first start", 1, 0x1af4, 0x1010, true, true, true},
        {"unknown vendor, same card again", 1, 0x1af4, 0x1010, false, true, true},
        {"known vendor, card on no list", 2, 0x10de, 0x0402, false, true, true},
        {"known vendor, new card on the change list", 3, 0x8086, 0x2562, true, true, true},
    };
    std::wstring folders[4] = {FolderWithArchive("ui-card-0"), FolderWithArchive("ui-card-1"),
                               FolderWithArchive("ui-card-2"), FolderWithArchive("ui-card-3")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWineCard(c.vendor, c.device);
        CardRun run = StartWithCard(folders[c.folder], c.up ? CARD_CHILD_UP : CARD_CHILD_END, c.answerYes);
        EXPECT_EQ(c.asked, run.asked);
        EXPECT_EQ(0u, run.exitCode);
    }
    ClearWineCard();
}
