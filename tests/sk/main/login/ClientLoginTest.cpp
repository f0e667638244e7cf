// The product end to end: Sk.exe from a scratch copy with the development
// archive and its login server at a fake one on loopback. The test reads the
// label of every control of the login screen, types into the real window
// (SendInput after bringing the window to the foreground: the keys take the
// same road as a player's), the fake server sees the token login of the
// stand-in portal library's account and answers it for an account that has
// not accepted the current agreement; the agreement dialog shows its title
// and answers, a click accepts it, and the character select shows its
// buttons; an account with neither PvE nor PvP access gets there too, with
// the restriction text over the select. A run with no login server listening
// shows the connection error's text, its code and its button.
//
// The screen is read back through the screen device context: under wine it
// reads the X server's framebuffer (the Xvfb screen), where the game's frames
// are presented. Each text is looked for inside the rectangle that the
// development archive's forms (or the provisional character select) give it,
// and compared with the same text drawn in this process by the engine's own
// text rasteriser from the same font file: as ink masks, at the best offset
// within the rectangle. A text that differs in one letter fails the same
// comparison, which the test checks as well.
//
// The password typed, as UTF-16 and as UTF-8, must be in no file the run wrote
// under the wine prefix (the temporary folders, the program's copy and its
// archive, logs and crash reports), in no registry value of the user, in
// nothing the login server received, and not on the screen (the field shows
// masks where the password would be). The product's log lives in memory; it
// reaches files only as crash reports and diagnostics, which the file scan
// covers.
#include <gtest/gtest.h>
#include "GcTestCharacters.h"
#include "GcTestServer.h"
#include "TestChild.h"
#include "TestProduct.h"
#include "TestSecrets.h"
#include "portal/PortalStandIn.h"
#include "ClientScreen.h"
#include "ClientText.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"
#include "engine/gr/Gr.h"

#include <windows.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::string Utf16Bytes(const std::wstring& text) { return std::string((const char*)text.data(), 2 * text.size()); }

// --- The fake login server -----------------------------------------------------------------

// Runs on a thread of its own: the session, the token login and its answer,
// then everything the client sends until it closes the connection.
struct ServerRun {
    CGcTestServer     auth{GC_TEST_AUTH_CHANNEL, 0x7F000001};
    std::atomic<bool> sessionStarted{false}, loginSeen{false}, repliesSent{false}, stop{false};
    GcTestRecord      login;
    bool              noAccess = false;  // the account has neither PvE nor PvP access

    void Run() {
        GcTestSession session;
        if (!GcTestAcceptSession(auth, &session, 90000))
            return;
        sessionStarted = true;
        bool found = false;
        for (int i = 0; i < 6 && !found && !stop; ++i)
            found = auth.Expect(56, &login);
        if (!found)
            return;
        loginSeen = true;
        // The account's home region 2, whose agreement (version 23) it has
        // not accepted yet, and no matrix card: the agreement comes next.
        GcTestLoginReply reply;
        reply.value = 0;
        reply.matrixCard = false;
        if (noAccess)
            reply.contentMask = reply.unlockMask = 0;
        GcTestSendLoginReplies(auth, login.U32(4), reply);
        repliesSent = true;
        while (!stop && !auth.WaitClosed(200)) {
        }
    }
};

// Where the development archive's forms put the login screen's controls, for
// the window's client size: the forms centre what has no anchor and keep the
// bottom row at the bottom; a dialog's content lies inside its border (14 left,
// 10 top). The margin of the comparison takes a text's place inside its control.
struct LoginScreen {
    // The login dialog's content (ActFrLogin, 380 x 318, centred) and the
    // login fields at its top (ActDlgLogin, ActCtlLogin).
    static Placer Dialog(Place p) {
        return [p](const RECT& c) {
            return Place{(int32_t)c.right / 2 - 190 + 14 + p.x, (int32_t)c.bottom / 2 - 150 + 10 + p.y, p.width,
                         p.height};
        };
    }
    // The agreement dialog's content (500 x 420, centred).
    static Placer Agreement(Place p) {
        return [p](const RECT& c) {
            return Place{(int32_t)c.right / 2 - 250 + 14 + p.x, (int32_t)c.bottom / 2 - 210 + 10 + p.y, p.width,
                         p.height};
        };
    }
    // The bottom row of the login frame: from the left or the right edge.
    static Placer Bottom(Place p, bool right) {
        return [p, right](const RECT& c) {
            return Place{right ? (int32_t)c.right - p.x : p.x, (int32_t)c.bottom - p.y, p.width, p.height};
        };
    }
    static POINT Centre(const Placer& placer, const RECT& client) {
        Place p = placer(client);
        return POINT{p.x + p.width / 2, p.y + p.height / 2};
    }
};

// The labels of the login screen: the fields' labels, the check boxes, the
// buttons and the links (the links are underlined: their ink differs from the
// plain text's by the underline).
struct Label {
    std::wstring text;
    Placer       place;
    double       match;
};
// The underline adds 12 to 14 % of a link's ink; a link one letter off
// differs by 21 % or more.
constexpr double LINK_MATCH = 0.17;

std::vector<Label> LoginLabels() {
    return {
        {L"Account", LoginScreen::Dialog({0, 0, 124, 26}), MATCH},
        {L"Password", LoginScreen::Dialog({0, 60, 124, 26}), MATCH},
        {L"Character", LoginScreen::Dialog({0, 96, 124, 26}), MATCH},
        {L"Remember e-mail", LoginScreen::Dialog({152, 30, 200, 22}), MATCH},
        {L"Log In", LoginScreen::Dialog({116, 166, 120, 36}), MATCH},
        {L"Create Account", LoginScreen::Dialog({0, 246, 170, 20}), LINK_MATCH},
        {L"Forgot Password", LoginScreen::Dialog({182, 246, 170, 20}), LINK_MATCH},
        {L"Network Test", LoginScreen::Dialog({0, 272, 170, 20}), LINK_MATCH},
        {L"Support", LoginScreen::Dialog({182, 272, 170, 20}), LINK_MATCH},
        {L"Options", LoginScreen::Bottom({16, 48, 120, 36}, false), MATCH},
        {L"Hide interface", LoginScreen::Bottom({192, 42, 192, 24}, true), MATCH},
    };
}

// Waits for every label; each that differs is a failure with its mismatch.
void ExpectLabels(HWND window, const CExpectedText& fonts, const std::vector<Label>& labels, uint32_t ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<double> last;
    for (const Label& label : labels) {
        uint32_t left = (uint32_t)std::max<int64_t>(
            1000, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        bool shown = WaitForTexts(window, fonts, {{label.text, label.place}}, left, &last, label.match);
        EXPECT_TRUE(shown) << "\"" << std::string(label.text.begin(), label.text.end()) << "\" differs by " << last[0];
    }
}

// Once the login screen shows: the test account and a password typed into
// the window, then Enter.
void LogInAsTester(HWND window, const CExpectedText& fonts) {
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Account", LoginScreen::Dialog({0, 0, 124, 26})}}, 60000, &mismatch))
        << "the login screen never showed";
    SetForegroundWindow(window);
    TestWaitFor([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(5));
    Type(L"tester@example.com");
    SendKey(VK_TAB, false);
    Type(L"secret1");
    SendKey(VK_RETURN, false);
}

// The built product beside the tests, and the development archive's font.
class ClientLogin : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetFileAttributesW(m_sk.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "Sk.exe is not built";
        ASSERT_TRUE(m_fonts.Ready()) << "the development archive's font";
    }
    const std::wstring m_bin = OwnFolder();
    const std::wstring m_sk  = m_bin + L"Sk.exe";
    CExpectedText      m_fonts{m_bin + L"Sk.dat"};
};

}  // namespace

TEST_F(ClientLogin, TypedLoginReachesTheCharacterListAndKeepsThePasswordSecret) {
    const std::wstring& bin = m_bin;
    const std::wstring& sk = m_sk;
    const CExpectedText& fonts = m_fonts;

    const Placer account = LoginScreen::Dialog({0, 0, 124, 26}), password = LoginScreen::Dialog({0, 60, 124, 26}),
                 passwordEdit = LoginScreen::Dialog({128, 60, 224, 26});
    // Character select: the play button at the bottom right, the log-out
    // button at the bottom left (the development archive's form "UiCharSelect").
    const Placer play = [](const RECT& c) { return Place{(int32_t)c.right - 180, (int32_t)c.bottom - 52, 164, 36}; };
    const Placer logout = [](const RECT& c) { return Place{6, (int32_t)c.bottom - 52, 120, 36}; };

    ServerRun server;
    ASSERT_TRUE(server.auth.Bound());
    std::thread serverThread([&] { server.Run(); });

    FILETIME start;
    GetSystemTimeAsFileTime(&start);
    start.dwLowDateTime -= 20000000;  // 2 s of clock slack
    const std::wstring secret = L"Kq" + std::to_wstring(10000000 + GetTickCount() % 89999999) + L"Vx";
    std::wstring folder = Widen(TestTempDir("client-login")) + L"\\";
    ASSERT_TRUE(CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
    PROCESS_INFORMATION pi;
    std::wstring args = L"-authsrv=127.0.0.1:" + std::to_wstring(server.auth.Port());
    ASSERT_TRUE(TestStartProduct(sk, folder, args, &pi));

    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        bool shown = WaitForTexts(window, fonts, {{L"Account", account}, {L"Password", password}}, 60000, &mismatch);
        EXPECT_TRUE(shown) << "login labels differ by " << mismatch[0] << ", " << mismatch[1];
        ExpectLabels(window, fonts, LoginLabels(), 20000);
        // One letter off does not pass, nor a link's text one letter off.
        EXPECT_GT(MismatchNow(window, fonts, L"Accuont", account), MATCH);
        EXPECT_GT(MismatchNow(window, fonts, L"Passward", password), MATCH);
        EXPECT_GT(MismatchNow(window, fonts, L"Create Accuont", LoginScreen::Dialog({0, 246, 170, 20})), LINK_MATCH);

        // The account field has the key focus: the stand-in portal library's
        // test account (as the e-mail address the field asks for), Tab, password.
        SetForegroundWindow(window);
        TestWaitFor([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(5));
        EXPECT_EQ(window, GetForegroundWindow()) << "the window must have the keyboard";
        Type(L"tester@example.com");
        SendKey(VK_TAB, false);
        Type(secret);
        // The password field shows a mask for each character typed, never the
        // password. The edit box draws its text off the pixel grid, so the
        // masks are only told apart from the password (a quarter of their ink
        // differs, of the password's nearly all).
        std::vector<double> masksSeen;
        EXPECT_TRUE(WaitForTexts(window, fonts, {{std::wstring(secret.size(), L'*'), passwordEdit}}, 20000,
                                 &masksSeen, 0.4))
            << "masks differ by " << masksSeen[0];
        EXPECT_GT(MismatchNow(window, fonts, secret, passwordEdit), 0.6);
        SendKey(VK_RETURN, false);

        // The server sees the token login and answers; the agreement shows
        // its title, its first line and its two answers; a click accepts it.
        for (int i = 0; i < 600 && !server.repliesSent; ++i)
            Sleep(100);
        EXPECT_TRUE(server.sessionStarted);
        EXPECT_TRUE(server.loginSeen) << "no token login";
        if (server.loginSeen) {
            EXPECT_EQ(std::string((const char*)PORTAL_STANDIN_USER_ID, 16), server.login.bytes.substr(8, 16));
            EXPECT_EQ(std::string((const char*)PORTAL_STANDIN_TOKEN, 16), server.login.bytes.substr(24, 16));
        }
        const Placer accept = LoginScreen::Agreement({96, 354, 130, 36});
        ExpectLabels(window, fonts,
                     {{L"Terms of Use", LoginScreen::Agreement({0, 0, 472, 24}), MATCH},
                      {L"Terms of Use (development text)", LoginScreen::Agreement({0, 30, 472, 40}), MATCH},
                      {L"Accept", accept, MATCH},
                      {L"Decline", LoginScreen::Agreement({246, 354, 130, 36}), MATCH}},
                     30000);
        RECT client;
        GetClientRect(window, &client);
        Click(window, LoginScreen::Centre(accept, client));
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Play", play}, {L"Log Out", logout}}, 30000,
                                 &mismatch))
            << "character select differs by " << mismatch[0] << ", " << mismatch[1];
        EXPECT_GT(MismatchNow(window, fonts, L"Log Oat", logout), MATCH);

        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
    server.stop = true;
    serverThread.join();

    // The password is nowhere: not in a file written under the prefix (the
    // temporary folders and the program's copy are under it), the user's
    // registry or what the server received.
    const std::vector<std::string> secrets = {Utf16Bytes(secret), Utf8(secret)};
    std::vector<std::wstring> found;
    uint32_t                  scanned = 0;
    TestFindSecrets(L"C:", start, secrets, &found, &scanned);
    TestFindSecretsInRegistry(HKEY_CURRENT_USER, L"Software", secrets, &found);
    EXPECT_LT(0u, scanned) << "no file written";
    for (const std::wstring& path : found)
        ADD_FAILURE() << "the password is in " << std::string(path.begin(), path.end());
    for (const std::string& s : secrets)
        EXPECT_EQ(std::string::npos, server.auth.Transcript().find(s)) << "the password reached the server";
}

// An account with neither PvE nor PvP access: past the agreement, the
// character select stands with the restriction text in the title's place,
// and its Log Out goes back to the login screen.
TEST_F(ClientLogin, AnAccountWithoutAccessAcceptsTheAgreementAndTheSelectStands) {
    ServerRun server;
    server.noAccess = true;
    ASSERT_TRUE(server.auth.Bound());
    std::thread  serverThread([&] { server.Run(); });
    std::wstring folder = Widen(TestTempDir("client-login-no-access")) + L"\\";
    ASSERT_TRUE(CopyFileW((m_bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(TestStartProduct(m_sk, folder, L"-authsrv=127.0.0.1:" + std::to_wstring(server.auth.Port()), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        LogInAsTester(window, m_fonts);
        const Placer accept = LoginScreen::Agreement({96, 354, 130, 36});
        ExpectLabels(window, m_fonts, {{L"Accept", accept, MATCH}}, 60000);
        RECT client;
        GetClientRect(window, &client);
        Click(window, LoginScreen::Centre(accept, client));
        // Form "UiCharSelect": the restriction text at the top in the middle.
        const Placer restriction = [](const RECT& c) { return Place{(int32_t)c.right / 2 - 200, 8, 400, 40}; };
        const Placer logout = [](const RECT& c) { return Place{6, (int32_t)c.bottom - 52, 120, 36}; };
        std::vector<double> mismatch;
        EXPECT_TRUE(WaitForTexts(window, m_fonts,
                                 {{L"The account has no access to this area.", restriction}, {L"Log Out", logout}},
                                 30000, &mismatch))
            << "character select differs by " << mismatch[0] << ", " << mismatch[1];
        SettleProduct(window);
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0)) << "the program ended";
        EXPECT_LE(MismatchNow(window, m_fonts, L"Log Out", logout), MATCH) << "the select went";
        GetClientRect(window, &client);
        Click(window, LoginScreen::Centre(logout, client));
        EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Account", LoginScreen::Dialog({0, 0, 124, 26})}}, 30000,
                                 &mismatch))
            << "the login screen differs by " << mismatch[0];
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
    server.stop = true;
    serverThread.join();
}

TEST_F(ClientLogin, AnUnreachableLoginServerShowsTheConnectionErrorWithItsTextAndButton) {
    const std::wstring& bin = m_bin;
    const std::wstring& sk = m_sk;
    const CExpectedText& fonts = m_fonts;
    // A loopback port that was just given up: nothing listens there.
    uint16_t port = 0;
    {
        CGcTestServer closed(GC_TEST_AUTH_CHANNEL, 0x7F000001);
        ASSERT_TRUE(closed.Bound());
        port = closed.Port();
    }
    std::wstring folder = Widen(TestTempDir("client-login-unreachable")) + L"\\";
    ASSERT_TRUE(CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(TestStartProduct(sk, folder, L"-authsrv=127.0.0.1:" + std::to_wstring(port), &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        LogInAsTester(window, fonts);
        // The error box sits in the middle of the login dialog: its text
        // (wrapped right of the box's picture), the error code and the button.
        ExpectLabels(window, fonts,
                     {{L"The login server could not be", LoginScreen::Dialog({60, 88, 280, 16}), MATCH},
                      {L"reached. Check the network", LoginScreen::Dialog({60, 104, 280, 16}), MATCH},
                      {L"connection and try again.", LoginScreen::Dialog({60, 120, 280, 16}), MATCH},
                      {L"[058]", LoginScreen::Dialog({60, 152, 280, 16}), MATCH},
                      {L"OK", LoginScreen::Dialog({237, 188, 120, 20}), MATCH}},
                     60000);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}

namespace {

// The login server of the character select road: the token login answered
// for an account that has accepted its agreement, with the three scripted
// characters; then the region offer's request (53) is answered, so that the
// requests after it go out, and a play (10) is kept.
struct CharSelectServer {
    CGcTestServer     auth{GC_TEST_AUTH_CHANNEL, 0x7F000001};
    std::atomic<bool> repliesSent{false}, stop{false}, playSeen{false};
    std::string       played;  // the play's record

    void Run() {
        GcTestSession session;
        if (!GcTestAcceptSession(auth, &session, 90000))
            return;
        GcTestRecord login;
        bool         found = false;
        for (int i = 0; i < 6 && !found && !stop; ++i)
            found = auth.Expect(56, &login);
        if (!found)
            return;
        GcTestLoginReply reply;
        reply.value      = 23;
        reply.matrixCard = false;
        reply.characters = GcTestScriptedCharacters();
        GcTestSendLoginReplies(auth, login.U32(4), reply);
        repliesSent = true;
        while (!stop && auth.Pump(200)) {
            for (const GcTestRecord& r : auth.TakeReceived()) {
                if (r.code == 53)
                    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                if (r.code == 10 && !playSeen) {
                    played   = r.bytes;
                    playSeen = true;
                }
            }
        }
    }
};

// The play button (form "UiCharSelect", bottom right).
Place PlayButton(const RECT& c) { return Place{(int32_t)c.right - 180, (int32_t)c.bottom - 52, 164, 36}; }

// Where a card of the three stands: the selector runs across the window from
// 380 to 110 above its bottom (form "UiCharSelect") and its carousel fills
// it. Its eight places hold the three cards at track positions 5/14, 1/2 and
// 9/14: the middle card at the selector's centre, the other two 0.286 of the
// half width to either side (their centres projected through the carousel's
// view, the same for any window of ordinary proportions).
POINT CardCentre(const RECT& c, int32_t card) {
    const double half = c.right / 2.0;
    return POINT{(LONG)(half + (card - 1) * 0.286 * half), (LONG)(c.bottom - 245)};
}

// The product against the character select's server, logged in as the test
// account until the character select shows its play button.
class CharSelect : public ClientLogin {
protected:
    void Start(const char* scratch) {
        ASSERT_TRUE(server.auth.Bound());
        serverThread = std::thread([this] { server.Run(); });
        std::wstring folder = Widen(TestTempDir(scratch)) + L"\\";
        ASSERT_TRUE(CopyFileW((m_bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
        ASSERT_TRUE(TestStartProduct(m_sk, folder, L"-authsrv=127.0.0.1:" + std::to_wstring(server.auth.Port()), &pi));
        started = true;
        window  = (HWND)TestFindProductWindow(pi, 60000);
        ASSERT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
        std::vector<double> mismatch;
        LogInAsTester(window, m_fonts);
        TestWaitFor([&] { return server.repliesSent.load(); }, std::chrono::seconds(60));
        EXPECT_TRUE(server.repliesSent) << "no token login";
        EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Play", PlayButton}}, 30000, &mismatch))
            << "character select differs by " << mismatch[0];
    }
    void TearDown() override {
        if (window)
            PostMessageA(window, WM_CLOSE, 0, 0);
        if (started) {
            EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
        }
        server.stop = true;
        if (serverThread.joinable())
            serverThread.join();
    }

    CharSelectServer    server;
    std::thread         serverThread;
    PROCESS_INFORMATION pi = {};
    bool                started = false;
    HWND                window  = nullptr;
};

}  // namespace

// The login road to the character select with three characters: the arrow
// keys (as a player presses them) move the chosen card and the info card
// follows with each character's name and play type; Play on the PvP
// character sends message 10 with its name.
TEST_F(CharSelect, ArrowsMoveTheChosenCardTheInfoCardFollowsAndPlayAsksTheServer) {
    Start("client-charselect");
    {
        std::vector<double> mismatch;

        // The character in play is chosen first; each step to the right
        // chooses the next card (the last wraps to the first) and the info
        // card follows with the character's name and play type. The 3D scene
        // behind the card moves with the chosen character, so only the two
        // top lines are read; the unreadable character's card is only seen
        // to have moved on.
        EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Alba Ward", InfoCard}, {L"PvE Character", InfoCard}}, 20000,
                                 &mismatch))
            << "Alba Ward: " << mismatch[0] << ", " << mismatch[1];
        SendArrow(VK_RIGHT);
        EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Brann Veil", InfoCard}, {L"PvP Character", InfoCard}}, 20000,
                                 &mismatch))
            << "Brann Veil: " << mismatch[0] << ", " << mismatch[1];
        SendArrow(VK_RIGHT);
        EXPECT_TRUE(TestWaitFor(
            [&] {
                return MismatchNow(window, m_fonts, L"Brann Veil", InfoCard) > 0.5 &&
                       MismatchNow(window, m_fonts, L"Alba Ward", InfoCard) > 0.5;
            },
            std::chrono::seconds(20)))
            << "the unreadable character's card";
        SendArrow(VK_RIGHT);
        EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Alba Ward", InfoCard}, {L"PvE Character", InfoCard}}, 20000,
                                 &mismatch))
            << "back to Alba Ward: " << mismatch[0] << ", " << mismatch[1];
        SendArrow(VK_LEFT);
        SendArrow(VK_LEFT);
        EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Brann Veil", InfoCard}}, 20000, &mismatch))
            << "left twice: " << mismatch[0];
        // One letter off does not pass.
        EXPECT_GT(MismatchNow(window, m_fonts, L"Brann Vail", InfoCard), MATCH);

        // Play on a character that is not the one in play asks the login
        // server for it.
        RECT client;
        GetClientRect(window, &client);
        Click(window, LoginScreen::Centre(PlayButton, client));
        EXPECT_TRUE(TestWaitFor([&] { return server.playSeen.load(); }, std::chrono::seconds(30)))
            << "no play request (message 10)";
        if (server.playSeen) {
            EXPECT_NE(std::string::npos, server.played.find(Utf16Bytes(L"Brann Veil")));
        }
    }
}

// A click on a card chooses it and the info card follows; a double click on
// a character that is not the one in play asks the login server for it.
TEST_F(CharSelect, AClickChoosesTheCardUnderTheMouseAndADoubleClickPlaysIt) {
    Start("client-charselect-click");
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Alba Ward", InfoCard}}, 20000, &mismatch))
        << "Alba Ward first: " << mismatch[0];
    RECT client;
    GetClientRect(window, &client);
    // The cards may still be gliding into their places when the first name
    // shows: a click then chooses whichever card is under the mouse at that
    // moment, so the click is made again (well apart, never a double click)
    // until the middle card is the chosen one.
    bool chosen = false;
    for (int attempt = 0; attempt < 4 && !chosen; ++attempt) {
        Click(window, CardCentre(client, 1));
        chosen = WaitForTexts(window, m_fonts, {{L"Brann Veil", InfoCard}, {L"PvP Character", InfoCard}}, 15000,
                              &mismatch);
    }
    EXPECT_TRUE(chosen) << "the middle card: " << mismatch[0] << ", " << mismatch[1];
    Click(window, CardCentre(client, 0));
    EXPECT_TRUE(WaitForTexts(window, m_fonts, {{L"Alba Ward", InfoCard}, {L"PvE Character", InfoCard}}, 20000,
                             &mismatch))
        << "the left card: " << mismatch[0] << ", " << mismatch[1];
    EXPECT_FALSE(server.playSeen) << "a single click played";
    Click(window, CardCentre(client, 1), true);
    EXPECT_TRUE(TestWaitFor([&] { return server.playSeen.load(); }, std::chrono::seconds(30)))
        << "no play request (message 10) after the double click";
    if (server.playSeen) {
        EXPECT_NE(std::string::npos, server.played.find(Utf16Bytes(L"Brann Veil")));
    }
}
