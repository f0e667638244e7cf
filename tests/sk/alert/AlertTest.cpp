// The alert windows without a screen: blending, the layouts' pixels, and the
// keyboard and mouse rules that choose an answer.
#include "sk/alert/AlertCtl.h"
#include "base/os/win32/OsInput.h"
#include "base/services/Url.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// These tests drive the alert at three levels: the blend functions on plain numbers, a dialog
// handed input events and a pixel buffer directly, and a real window fed with posted messages.
// TestDialog counts link openings, and its helpers build the events. An answer is read from two
// fields: m_result turns 1 once a button is chosen, and m_answer is then 1 for Yes and 0 for No,
// so an m_answer of 0 means No only beside an m_result of 1. The focus runs from the link to Yes
// to No, and starts on Yes when there is no link.
TEST(AlertBlend, OpacityWeighsSourceAgainstDestination) {
    struct Case {
        uint32_t s, d, a, out;
    } const cases[] = {
        { 200, 10, 0, 10 },     // transparent: nothing drawn
        { 200, 10, 255, 200 },  // opaque: replaced
        { 255, 0, 128, 128 },   // (255*128 + 128) / 255
        { 0, 255, 128, 127 },
        { 100, 50, 51, 60 },    // (5100 + 10200 + 128) / 255
    };
    // The source weighs a and the destination 255 - a, and the added 128 rounds to the nearest
    // whole: 0 over 255 at 128 gives (255 * 127 + 128) / 255 = 32513 / 255, cut to 127.
    for (const Case& c : cases)
        EXPECT_EQ(c.out, AlertBlend(c.s, c.d, c.a)) << c.s << " " << c.d << " " << c.a;
    uint8_t px[3] = { 1, 2, 3 };
    // The top byte is the opacity, so this white with opacity 0 leaves the pixel alone.
    AlertBlendPixel(px, 0x00FFFFFF);
    EXPECT_EQ(1, px[0]);
    // At full opacity the colour's low byte lands in px[0], so the bytes of a pixel run blue,
    // green, red.
    AlertBlendPixel(px, 0xFF102030);
    EXPECT_EQ(0x30, px[0]);
    EXPECT_EQ(0x20, px[1]);
    EXPECT_EQ(0x10, px[2]);
}

// The link's address needs the language.
uint32_t English(uint32_t urlId) {
    UrlSetLanguage(0);
    return urlId;
}

// The question alert with its link kept in the window instead of opened.
class TestDialog : public AlertDialog {
public:
    // English runs while the base constructor's arguments are evaluated, so the language is set
    // before AlertDialog gets the id. An id of 0 makes a dialog without a link, and a null
    // question one with the notice layout.
    TestDialog(const char* question, uint32_t urlId) : AlertDialog("Message", question, English(urlId)) {}
    uint32_t m_links = 0;

    void Key(uint32_t key, bool down) { OnInput({ down ? OS_INPUT_KEY_DOWN : OS_INPUT_KEY_UP, 0, 0, key, 0, nullptr }); }
    void Tap(uint32_t key) {
        Key(key, true);
        Key(key, false);
    }
    void Mouse(uint32_t type, int32_t x, int32_t y) { OnInput({ type, x, y, 0, 0, nullptr }); }

protected:
    void OpenLink() override { ++m_links; }
};

TEST(AlertInput, KeysMoveTheFocusAndEnterChoosesTheFocusedControl) {
    {
        TestDialog d("Continue?", 1);
        d.Tap(KEY_ENTER);  // the link has the focus first
        EXPECT_EQ(1u, d.m_links);
        EXPECT_EQ(0u, d.m_result);
        // The first Tab moves from the link to Yes, the second from Yes to No.
        d.Tap(KEY_TAB);
        d.Tap(KEY_TAB);
        d.Tap(KEY_ENTER);  // on No
        EXPECT_EQ(1u, d.m_result);
        EXPECT_EQ(0u, d.m_answer);
    }
    {
        TestDialog d("Continue?", 1);
        d.Tap(KEY_UP);  // backwards from the link wraps to No, then Yes
        d.Tap(KEY_LEFT);
        d.Tap(KEY_SPACE);
        EXPECT_EQ(1u, d.m_answer);
        EXPECT_EQ(1u, d.m_result);
    }
    {
        TestDialog d("Continue?", 1);
        // Shift is an event of its own, sent before the Tab and released before Enter, so that it
        // is held for the first Tab only.
        d.Key(KEY_SHIFT, true);
        d.Tap(KEY_TAB);  // Shift+Tab: No
        d.Key(KEY_SHIFT, false);
        d.Key(KEY_ENTER, true);
        d.Tap(KEY_TAB);  // no focus move while a control is pressed
        d.Key(KEY_ENTER, false);
        EXPECT_EQ(1u, d.m_result);
        EXPECT_EQ(0u, d.m_answer);
    }
    {
        TestDialog d("Continue?", 0);  // no link: Yes takes the focus and Enter chooses it
        d.Tap(KEY_ENTER);
        EXPECT_EQ(1u, d.m_answer);
    }
}

// KeepUrl is a free function with no object to write to, so the address it receives is kept here.
std::wstring s_opened;
intptr_t KeepUrl(const wchar_t* url) {
    s_opened = url;
    return 33;
}

TEST(AlertInput, TheLinkOpensItsAddressInTheBrowser) {
    // A plain AlertDialog is needed here, since TestDialog's override would bypass the real
    // OpenLink.
    AlertDialog d("Message", nullptr, English(1));
    UrlShellProc old = UrlSetShellProc(KeepUrl);
    s_opened.clear();
    d.OnInput({ OS_INPUT_KEY_DOWN, 0, 0, KEY_ENTER, 0, nullptr });
    d.OnInput({ OS_INPUT_KEY_UP, 0, 0, KEY_ENTER, 0, nullptr });
    // The former handler goes back before the checks, so that later tests do not run with the
    // capturing one.
    UrlSetShellProc(old);
    char url[512];
    UrlGet(1, sizeof(url), url);
    EXPECT_EQ(std::wstring(url, url + strlen(url)), s_opened);
    EXPECT_EQ(0u, d.m_result) << "the alert stays open";
}

TEST(AlertInput, APressReleasedOnAnotherButtonActivatesNothing) {
    TestDialog d("Continue?", 0);
    d.Mouse(OS_INPUT_BUTTON_DOWN, 230, 170);  // Yes
    d.Mouse(OS_INPUT_BUTTON_UP, 310, 170);    // No
    EXPECT_EQ(0u, d.m_result);
    // A release elsewhere must also clear the pressed state; a flag left set would keep a button
    // down with no mouse button held.
    for (const AlertControl& c : d.Controls())
        EXPECT_EQ(0u, c.flags & ALERT_CTL_PRESSED);
    // A press and a release one pixel apart still lie on the same button and choose it, which also
    // shows that the failed press left nothing behind.
    d.Mouse(OS_INPUT_BUTTON_DOWN, 310, 170);
    d.Mouse(OS_INPUT_BUTTON_UP, 311, 171);
    EXPECT_EQ(1u, d.m_result);
    EXPECT_EQ(0u, d.m_answer);
}

TEST(AlertInput, HoveringThenTheTimerMovesTheFocus) {
    TestDialog d("Continue?", 0);
    d.Mouse(OS_INPUT_MOUSE_MOVE, 320, 180);  // over No
    d.OnInput({ OS_INPUT_TIMER, 0, 0, 0, 0, nullptr });
    // Without a link the focus starts on Yes, so an answer of No proves that the hover moved it.
    d.Tap(KEY_ENTER);
    EXPECT_EQ(1u, d.m_result);
    EXPECT_EQ(0u, d.m_answer);
}

TEST(AlertPaint, TheNoticeLayoutDrawsItsBackgroundAndDefaultButton) {
    TestDialog d(nullptr, 0);
    // The buffer holds 600 by 200 pixels of 3 bytes. The fill of 0x55 matches none of the expected
    // colours, so a pixel left undrawn fails its check.
    std::vector<uint8_t> pixels(600 * 200 * 3, 0x55);
    d.OnPaint(pixels.data(), 600);
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(y * 600 + x) * 3];
        // The first byte becomes the lowest, so the stored bytes D8 E9 EC read as 0xECE9D8.
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    };
    EXPECT_EQ(0xECE9D8u, at(5, 5));
    // This point and (337, 189) are opposite corners of a button 76 by 23 pixels; the edges are
    // probed one pixel further in and the focus dots at 262 + 4, 167 + 4.
    EXPECT_EQ(0x000000u, at(262, 167)) << "the default button's outline";
    EXPECT_EQ(0x000000u, at(337, 189));
    EXPECT_EQ(0xFFFFFFu, at(263, 168)) << "the lit top edge";
    EXPECT_EQ(0xACA998u, at(336, 188)) << "the dark bottom edge";
    EXPECT_EQ(0xECE9D8u, at(300, 170)) << "the face";
    EXPECT_EQ(0x000000u, at(266, 171)) << "the focus dots 4 pixels inside";
}

}  // namespace

// --- A real window, fed through its message queue ------------------------------

#include <windows.h>

namespace {

// Posts the messages, then a close so that a missed answer ends the run.
void RunWith(TestDialog* d, const std::vector<MSG>& messages) {
    // The window has to exist before anything can be posted to it; the messages then wait in its
    // queue, in order, until Run takes them.
    d->Show("Alert");
    HWND window = (HWND)OsWindowGetHandle(d);
    ASSERT_NE(nullptr, window);
    for (const MSG& m : messages)
        PostMessageW(window, m.message, m.wParam, m.lParam);
    PostMessageW(window, WM_CLOSE, 0, 0);
    d->Run();
}

MSG Key(UINT message, UINT vKey, UINT scan) {
    MSG m = {};
    m.message = message;
    m.wParam = vKey;
    // Windows puts the repeat count in the low word and the scan code from bit 16; a key up also
    // sets bits 30 and 31. Releasing Enter, scan code 0x1C, gives 0xC01C0001.
    m.lParam = 1 | (LPARAM)scan << 16 | (message == WM_KEYUP ? (LPARAM)0xC0000000 : 0);
    return m;
}

MSG Mouse(UINT message, int x, int y) {
    MSG m = {};
    m.message = message;
    // Mouse messages carry x in the low word and y in the high word, relative to the client area.
    m.lParam = MAKELPARAM(x, y);
    return m;
}

TEST(AlertWindowInput, TheTitleKeepsCharactersBeyondAscii) {
    const char* title = "Caf\xE9 \xC4";
    TestDialog  d(nullptr, 0);
    d.Show(title);
    wchar_t want[16], got[16] = {};
    // The expected text comes from the system's own conversion with the active code page, so the
    // test does not depend on which code page that is.
    MultiByteToWideChar(CP_ACP, 0, title, -1, want, 16);
    GetWindowTextW((HWND)OsWindowGetHandle(&d), got, 16);
    EXPECT_STREQ(want, got);
    // Equality alone would miss a question mark that stands in both strings.
    EXPECT_EQ(nullptr, wcschr(got, L'?'));
}

TEST(AlertWindowInput, EnterOnNoAnswersNo) {
    TestDialog d("Continue?", 1);
    RunWith(&d, { Key(WM_KEYDOWN, VK_TAB, 0x0F), Key(WM_KEYUP, VK_TAB, 0x0F), Key(WM_KEYDOWN, VK_TAB, 0x0F),
                  Key(WM_KEYUP, VK_TAB, 0x0F), Key(WM_KEYDOWN, VK_RETURN, 0x1C), Key(WM_KEYUP, VK_RETURN, 0x1C) });
    EXPECT_EQ(1u, d.m_result);
    EXPECT_EQ(0u, d.m_answer);
    EXPECT_EQ(0u, d.m_links);
}

TEST(AlertWindowInput, APressAndReleaseApartChooseNothing) {
    TestDialog d("Continue?", 1);
    RunWith(&d, { Mouse(WM_LBUTTONDOWN, 230, 170), Mouse(WM_LBUTTONUP, 310, 170) });
    // With no answer given, it was the posted close that ended this run.
    EXPECT_EQ(0u, d.m_result);
    TestDialog again("Continue?", 1);
    RunWith(&again, { Mouse(WM_LBUTTONDOWN, 230, 170), Mouse(WM_LBUTTONUP, 231, 171) });
    EXPECT_EQ(1u, again.m_result);
    EXPECT_EQ(1u, again.m_answer);
}

}  // namespace
