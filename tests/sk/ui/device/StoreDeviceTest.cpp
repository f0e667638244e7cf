// The in-game store end to end in the product's own window: the product's
// start-up runs in a copy of this program beside the development archive,
// with its login server at the fake one on loopback, which answers the
// store's requests (tests/support/GcTestStore.h) for an account without a
// store account. The account logs in with a game token, which brings its
// content without the login screen. No control of the built screens opens
// the store, so the test opens it as the pre-game's store notification does,
// with the promotion bit of the option word set. It then walks the journey:
// the start page over the backdrop's clear colour (read back from the
// window), the banner's row on the details page, Add to cart with its flying
// picture, checkout through the link page and the store account's creation,
// the card number typed by real keystrokes, the billing address, the
// purchase and its order number, and Leave back to the pre-game screen. The
// card number must be in no file the run wrote and not in clear in what the
// server received.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "UiDeviceSupport.h"

#include "base/os/Exe.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlView.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/main/Client.h"
#include "sk/param/Param.h"
#include "sk/ui/root/UiGame.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/store/Store.h"
#include "sk/ui/store/StoreForms.h"
#include "sk/ui/store/StoreShopCart.h"

// The fake login server and the search for secrets bring the Windows
// headers: after the frame headers.
#include "GcTestServer.h"
#include "GcTestStore.h"
#include "TestSecrets.h"

#include <windows.h>
#include <atomic>
#include <string>
#include <thread>

namespace {

// The card number, made at run time: the program's copy in the scratch
// folder must not hold it.
std::wstring Sentinel() {
    std::wstring parts[4] = {L"4111", L"9999", L"8888", L"7777"};
    return parts[0] + parts[1] + parts[2] + parts[3];
}

struct Journey {
    uint32_t    step = 0;
    uint64_t    deadline = 0;
    uint64_t    retypeAt = 0;  // when the card number is typed again if it has not all arrived
    std::string failed;       // the step that timed out
    uint32_t    clearPixel = 0;
    bool        startPage = false, details = false, flying = false, checkout = false, confirmed = false,
                backAtPregame = false;
    std::wstring order;
} s_journey;
std::vector<uint32_t> s_codes;  // what the server received, in order

uint32_t Game() { return FrameGetChild(FrameGetChild(0, 0), 2); }
uint32_t Store() { return FrameGetChild(Game(), CONTROL_STORE); }
uint32_t StoreState() { return Store() ? StoreFrameGetStateForTest(Store()) : STORE_STATES; }
uint32_t Child(uint32_t code) { return Store() ? FrameGetChild(Store(), code) : 0; }

void Next(uint32_t seconds = 20) {
    ++s_journey.step;
    s_journey.deadline = GetTickCount64() + seconds * 1000ull;
}

void SetField(uint32_t form, uint32_t code, const wchar_t* text) {
    if (uint32_t edit = FrameGetChild(form, code)) {
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, 6, 0, 0);
    }
}

void Choose(uint32_t form, uint32_t code, uint32_t index) {
    if (uint32_t list = FrameGetChild(form, code)) {
        CtlDropListSelect(list, index);
        FrameNotifyParent(list, 6, index, 0);
    }
}

void TypeDigits(const wchar_t* text) {
    for (; *text; ++text) {
        INPUT in[2] = {};
        for (INPUT& i : in) {
            i.type       = INPUT_KEYBOARD;
            i.ki.wVk     = (WORD)*text;
            i.ki.wScan   = (WORD)MapVirtualKeyW(*text, 0);
        }
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    }
}

// The backdrop's pixel beside the start page (left of its form place).
uint32_t BackdropPixel() {
    HWND window = (HWND)GrDeviceGetWindow(nullptr);
    RECT client;
    GetClientRect(window, &client);
    HDC      dc    = GetDC(window);
    COLORREF pixel = GetPixel(dc, 4, client.bottom / 2);
    ReleaseDC(window, dc);
    return pixel & 0xFFFFFF;
}

// The start page's theme as the window's pixel: blue, green, red.
const uint32_t THEME_PIXEL[3] = {0x4D, 0x25, 0x1A};
bool ThemePixel(uint32_t pixel) {
    for (int c = 0; c < 3; ++c) {
        int value = (int)((pixel >> (16 - 8 * c)) & 0xFF);
        if (value < (int)THEME_PIXEL[c] - 4 || value > (int)THEME_PIXEL[c] + 4)
            return false;
    }
    return true;
}

uint32_t Details() {
    uint32_t catalog = Child(STORE_CHILD_CATALOG);
    return catalog ? CtlViewGetPage(FrameGetChild(catalog, 1)) : 0;
}

uint32_t Checkout() { return Child(STORE_CHILD_CHECKOUT); }

void Step() {
    Journey& j = s_journey;
    switch (j.step) {
    case 0:  // the account logs in with a game token: its content comes with the reply
        if (UiGetState() != UI_STATE_LOGIN)
            return;
        {
            const uint8_t user[16] = {1, 2, 3}, token[16] = {4, 5, 6};
            GcApiLoginWithToken(user, token, nullptr, nullptr);
        }
        return Next(60);
    case 1:
        if (!GcApiGetAccountContentFlags(0))
            return;
        {
            // The pre-game's store notification with the promotion bit 8.
            StoreCreateRecord record = {0, 8, 0};
            FrameNotifyParent(FrameGetChild(Game(), CONTROL_PREGAME), 10, (uintptr_t)&record, 0);
        }
        return Next();
    case 2:
        if (StoreState() != STORE_STATE_START_PAGE)
            return;
        j.startPage = Child(STORE_CHILD_START_PAGE) != 0;
        return Next(30);
    case 3:  // the clear colour settles on the theme (a loaded machine draws late)
        j.clearPixel = BackdropPixel();
        if (!ThemePixel(j.clearPixel) && GetTickCount64() + 1000 < j.deadline)
            return;
        FrameNotifyParent(FrameGetChild(Child(STORE_CHILD_START_PAGE), 0), 6, 4, 0);  // the banner
        return Next();
    case 4: {
        uint32_t details = Details();
        if (StoreState() != STORE_STATE_STORE_LAST || !details || !FrameIsEnabled(FrameGetChild(details, 0)))
            return;
        j.details = true;
        CtlBtnClick(FrameGetChild(details, 0));  // Add to cart
        j.flying = FrameGetChild(Child(STORE_CHILD_CATALOG), 3) != 0;
        return Next();
    }
    case 5:
        if (!StoreGetCart() || StoreGetCart()->GetCount(61) != 1)
            return;
        CtlBtnClick(FrameGetChild(Child(STORE_CHILD_NAV_BAR), 1));  // checkout
        return Next();
    case 6:  // the link page: a new store account
        if (StoreState() != STORE_STATE_LINK || !Child(STORE_CHILD_LINK))
            return;
        FrameNotifyParent(FrameGetChild(Child(STORE_CHILD_LINK), 2), 6, 0, 0);
        CtlBtnClick(Child(STORE_CHILD_BTN_NEXT));
        return Next();
    case 7: {
        uint32_t details = Child(STORE_CHILD_CREATE_NEW);
        if (StoreState() != STORE_STATE_CREATE_NEW || !details)
            return;
        SetField(details, 8, L"Ann");
        SetField(details, 9, L"Other");
        Choose(details, 2, 0);
        Choose(details, 3, 0);
        Choose(details, 4, 0);
        SetField(details, 10, L"2 Lane");
        SetField(details, 12, L"City");
        SetField(details, 13, L"12345");
        Choose(details, 1, StoreFindListCode(FrameGetChild(details, 1), "FR", false));
        SetField(details, 15, L"0123456789");
        SetField(details, 16, L"ann@example.com");
        CtlBtnClick(Child(STORE_CHILD_BTN_NEXT));
        return Next();
    }
    case 8: {
        uint32_t login = Child(STORE_CHILD_CREATE_LOGIN);
        if (StoreState() != STORE_STATE_CREATE_LOGIN || !login)
            return;
        SetField(login, 2, L"Annie");
        SetField(login, 3, L"Passw0rd");
        SetField(login, 4, L"Passw0rd");
        SetField(login, 5, L"An answer");
        SetField(login, 6, L"short");
        CtlBtnClick(Child(STORE_CHILD_NEW_NEXT));
        return Next();
    }
    case 9: {  // the checkout page with its options
        uint32_t checkout = Checkout();
        uint32_t card     = checkout ? FrameGetChild(checkout, 1) : 0;
        if (StoreState() != STORE_STATE_CHECKOUT || !card || !CtlDropListGetCount(FrameGetChild(card, 18)))
            return;
        j.checkout = true;
        // The keys reach the window only once it is in front: a loaded
        // desktop takes its time.
        HWND window = (HWND)GrDeviceGetWindow(nullptr);
        if (GetForegroundWindow() != window) {
            SetForegroundWindow(window);
            return;
        }
        FrameSetKeyFocus(FrameGetChild(FrameGetChild(card, 1), 0));
        TypeDigits(Sentinel().c_str());
        j.retypeAt = GetTickCount64() + 5000;
        return Next(60);
    }
    case 10: {
        uint32_t card = FrameGetChild(Checkout(), 1), address = FrameGetChild(Checkout(), 2);
        if (CtlEditGetTextLength(FrameGetChild(card, 1)) < 16) {
            // A loaded desktop can lose typed keys (or the window's front
            // place): the number is typed afresh until all of it arrives.
            HWND window = (HWND)GrDeviceGetWindow(nullptr);
            if (GetTickCount64() < j.retypeAt)
                return;
            if (GetForegroundWindow() != window) {
                SetForegroundWindow(window);
                return;
            }
            CtlEditSetText(FrameGetChild(card, 1), L"");
            FrameSetKeyFocus(FrameGetChild(FrameGetChild(card, 1), 0));
            TypeDigits(Sentinel().c_str());
            j.retypeAt = GetTickCount64() + 5000;
            return;
        }
        SetField(card, 0, L"Ann Other");
        SetField(card, 2, L"123");
        SetField(address, 0, L"2 Lane");
        SetField(address, 2, L"City");
        SetField(address, 5, L"AB1 2CD");
        Choose(address, 9, StoreFindListCode(FrameGetChild(address, 9), "GB", false));
        return Next();
    }
    case 11:
        if (!FrameIsEnabled(Child(STORE_CHILD_CHECKOUT_NEXT)))
            return;
        CtlBtnClick(Child(STORE_CHILD_CHECKOUT_NEXT));
        return Next();
    case 12: {
        if (StoreState() != STORE_STATE_CONFIRM)
            return;
        j.confirmed = true;
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(Child(STORE_CHILD_CONFIRM), 2), &coded);
        j.order = coded.Count() ? std::wstring(coded.Ptr()) : L"";
        CtlBtnClick(FrameGetChild(Child(STORE_CHILD_CONFIRM), 1));  // Leave
        return Next();
    }
    case 13:
        if (Store() || UiGetState() != UI_STATE_LOGIN)
            return;
        j.backAtPregame = true;
        EventShutdown();
        return Next();
    default:
        return;
    }
}

void OnStoreTick(const EventMsg*, const void*) {
    if (s_journey.step > 13)
        return;
    if (s_journey.deadline && GetTickCount64() > s_journey.deadline) {
        s_journey.failed = "step " + std::to_string(s_journey.step) + " timed out in UI state " +
                           std::to_string((uint32_t)UiGetState()) + ", store state " + std::to_string(StoreState());
        s_journey.step   = 99;
        EventShutdown();
        return;
    }
    Step();
}

}  // namespace

TEST(StoreDeviceChild, DISABLED_TheStoreJourneyInTheProductsWindow) {
    CGcTestServer      auth(GC_TEST_AUTH_CHANNEL, 0x7F000001);
    ASSERT_TRUE(auth.Bound());
    GcTestStoreAccount account;
    account.status = 176;
    std::atomic<bool> stop(false);
    std::thread       server([&] {
        GcTestSession session;
        if (!GcTestAcceptSession(auth, &session, 60000))
            return;
        while (!stop && auth.Pump(200)) {
            for (const GcTestRecord& r : auth.TakeReceived()) {
                s_codes.push_back(r.code);
                if (r.code == 56) {
                    // The account with content and its region's agreement
                    // (version 23) accepted, without a matrix card.
                    GcTestLoginReply reply;
                    reply.value      = 23;
                    reply.matrixCard = false;
                    GcTestSendLoginReplies(auth, r.U32(4), reply);
                } else {
                    GcTestStoreAnswer(auth, r, account);
                }
            }
        }
    });
    s_journey.deadline = GetTickCount64() + 60000;
    g_uiDeviceTicks    = OnStoreTick;
    wchar_t line[64];
    swprintf(line, 64, L"-authsrv 127.0.0.1:%u", (unsigned)auth.Port());
    ParamParseLine(line);
    ClientStartup();
    ExeRun();
    ClientShutdown();
    stop = true;
    server.join();

    std::string codes;
    for (uint32_t code : s_codes)
        codes += std::to_string(code) + " ";
    EXPECT_EQ("", s_journey.failed) << "the server received " << codes;
    EXPECT_TRUE(s_journey.startPage);
    // The start page's theme colour (77, 37, 26), its first component in the
    // colour word's lowest byte, read back as the window's pixel.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR((double)THEME_PIXEL[c], (double)((s_journey.clearPixel >> (16 - 8 * c)) & 0xFF), 4) << c;
    EXPECT_TRUE(s_journey.details);
    EXPECT_TRUE(s_journey.flying) << "Add to cart flies the row's picture";
    EXPECT_TRUE(s_journey.checkout);
    EXPECT_TRUE(s_journey.confirmed);
    EXPECT_NE(std::wstring::npos, s_journey.order.find(L"4711")) << "the order number";
    EXPECT_TRUE(s_journey.backAtPregame);
    // The server got the card number only encrypted (its last four digits
    // travel in the clear), and its log holds no value.
    std::wstring card = Sentinel();
    EXPECT_EQ(std::string::npos, auth.Transcript().find(std::string((const char*)card.data(), 2 * card.size())));
    for (const std::string& line : account.log)
        EXPECT_EQ(std::string::npos, line.find("4111")) << line;
}

TEST(StoreDevice, TheStoreJourneyInTheProductsWindowKeepsTheCardNumberSecret) {
    FILETIME start;
    GetSystemTimeAsFileTime(&start);
    EXPECT_EQ(0u, UiDeviceRunCopy("StoreDeviceChild.DISABLED_TheStoreJourneyInTheProductsWindow", 180000));
    std::wstring card = Sentinel();
    std::string  utf8(card.begin(), card.end());
    const std::vector<std::string> secrets = {std::string((const char*)card.data(), 2 * card.size()), utf8};
    std::vector<std::wstring> found;
    uint32_t                  scanned = 0;
    TestFindSecrets(L"C:", start, secrets, &found, &scanned);
    TestFindSecretsInRegistry(HKEY_CURRENT_USER, L"Software", secrets, &found);
    EXPECT_LT(0u, scanned) << "no file written";
    for (const std::wstring& path : found)
        ADD_FAILURE() << "the card number is in " << std::string(path.begin(), path.end());
}
