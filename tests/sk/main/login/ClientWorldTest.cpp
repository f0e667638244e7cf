// The product in the world end to end: Sk.exe from a scratch copy with the
// development archive, beside the development servers (SkDevServer.exe: the
// login server with the test account and the loopback game server, whose
// printed transcript the test reads). Typed into the real window: the
// login, then Play on the character select; the client joins the game
// server and its game view comes up. The forward key walks (the client's
// movement orders reach the server), Enter opens the chat, a typed line with
// Enter reaches the server as message 106 with its channel's designator, and
// the server's welcome line shows on the screen in the chat window. And a
// new character: Create on the character select, through the creation pages
// to the name, created by the server and played. And the game server closing
// the connection with the player in the world: the reconnect question shows,
// and its Yes goes back in.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A key pressed and held until held() (with the tests' generous deadline),
// then let go, as a player holds it; false when held() never came.
bool HoldKeyUntil(WORD vk, const std::function<bool()>& held) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = (WORD)MapVirtualKeyW(vk, 0);
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in[0], sizeof(INPUT));
    bool came = TestWaitFor(held, std::chrono::seconds(90));
    SendInput(1, &in[1], sizeof(INPUT));
    SettleProduct(GetForegroundWindow(), 1);
    return came;
}

// The next button of the kind page and of the creation pages.
Place NextButton(const RECT& c) { return Place{(int32_t)c.right - 126, (int32_t)c.bottom - 52, 120, 36}; }

// The chat window's lines, at the bottom left of the view.
Place ChatLines(const RECT& c) { return Place{0, (int32_t)c.bottom - 150, 480, 140}; }
// The colour of the server's channel: light green over any ground.
bool ChatInk(uint32_t pixel) {
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g >= 215 && r >= 96 && r <= 176 && b >= 96 && b <= 176;
}

// The line lies over the world, whose figures near the start point cover a
// few of its pixels (3 % of its ink); a letter off differs by 16 %.
constexpr double CHAT_MATCH = 0.06;

}  // namespace

TEST(ClientWorld, TheKeysWalkAndChatInTheWorldOfTheLoopbackServer) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";

    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port);
    ASSERT_TRUE(started) << "the development servers did not start";
    CDevServers& dev = *started;

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-world", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        LogInToTheCharacterSelect(window, fonts);
        EXPECT_LE(0, dev.WaitLine("login: the test account logged in", 0, LONG_WAIT)) << dev.Transcript();
        RECT client;
        GetClientRect(window, &client);
        Place play = PlayButton(client);
        Click(window, POINT{play.x + play.width / 2, play.y + play.height / 2});

        // The game: joined and the player's character handed over. The
        // server's welcome line shows in the chat window at the bottom left
        // (in the colour of its channel) until it fades.
        int32_t joined = dev.WaitLine("game: joined", 0, LONG_WAIT);
        ASSERT_LE(0, joined) << dev.Transcript();
        EXPECT_LE(0, dev.WaitLine("the player's character is agent", (size_t)joined, LONG_WAIT)) << dev.Transcript();
        POINT away = ClientOrigin(window);
        SetCursorPos(away.x + 8, away.y + 8);   // the cursor off the lines
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Welcome to the loopback server.", ChatLines}}, 15000, &mismatch,
                                 CHAT_MATCH, ChatInk))
            << "the server's line differs by " << mismatch[0];
        EXPECT_GT(MismatchNow(window, fonts, L"Welcome to the loopback sever.", ChatLines, ChatInk), CHAT_MATCH)
            << "one letter off does not pass";

        // The forward key walks: the client's movement order (67) reaches
        // the server, and its position (77) when the key is let go.
        SetForegroundWindow(window);
        TestWaitFor([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(5));
        size_t before = dev.Lines().size();
        EXPECT_TRUE(HoldKeyUntil('W', [&] { return dev.WaitLine("client 67 ", before, std::chrono::seconds(0)) >= 0; }))
            << dev.Transcript();
        EXPECT_LE(0, dev.WaitLine("client 77 position", before, LONG_WAIT)) << dev.Transcript();

        // Enter opens the chat to type; the line goes with the designator of
        // the open tab and comes back from the server.
        before = dev.Lines().size();
        SendKey(VK_RETURN, false);
        SettleProduct(window);   // the chat's edit box open and in front
        Type(L"hello loopback");
        SendKey(VK_RETURN, false);
        int32_t chat = dev.WaitLine("client 106 chat", before, LONG_WAIT);
        EXPECT_LE(0, chat) << dev.Transcript();
        if (chat >= 0) {
            const std::string line = dev.Lines()[chat];
            size_t            at = line.find("hello loopback\"");
            ASSERT_NE(std::string::npos, at) << line;
            ASSERT_LT(0u, at);
            EXPECT_NE(std::string::npos, std::string("%!@#$\"").find(line[at - 1])) << "a channel's designator: " << line;
        }

        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}

// The login screen comes, and the test account logs in from it with its
// keys.
static void LogInTester(HWND window, const CExpectedText& fonts) {
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Account", AccountLabel}}, 60000, &mismatch))
        << "the login screen differs by " << mismatch[0];
    TypeTheTestAccount(window);
}

// Character creation end to end: Create on the character select, the kind
// of character, then Next through the creation pages (the server hosting
// the candidate confirms its profession), the name typed on the name page
// and Create: the server sees the create request with the name, the new
// character is played and its game joined.
TEST(ClientWorld, CreateWalksThePagesAndTheNewCharacterIsCreatedAndPlayed) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port);
    ASSERT_TRUE(started) << "the development servers did not start";
    CDevServers& dev = *started;

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-create", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        LogInToTheCharacterSelect(window, fonts);
        RECT c;
        GetClientRect(window, &c);
        // Create (form "UiCharSelect"), then Next on the kind page and on
        // every creation page (forms "CharCreate-PvpPvm", "CharCreate-State*":
        // both at the bottom right).
        const POINT create = {c.right - 360 + 85, c.bottom - 52 + 18};
        const POINT next   = {c.right - 126 + 60, c.bottom - 52 + 18};
        Click(window, create);
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Next", NextButton}}, 30000, &mismatch))
            << "the kind page differs by " << mismatch[0];
        Click(window, next);
        int32_t joined = dev.WaitLine("game: joined for character creation", 0, LONG_WAIT);
        ASSERT_LE(0, joined) << dev.Transcript();
        EXPECT_LE(0, dev.WaitLine("client 102 profession 1", (size_t)joined, LONG_WAIT)) << dev.Transcript();
        for (int page = 0; page < 5; ++page) {
            SettleProduct(window);
            Click(window, next);
        }
        // The name page shows "Create" where "Next" stood: the keys go to its
        // name field only once it is there (a busy machine can lag a page).
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Create", NextButton}}, 60000, &mismatch))
            << "the name page differs by " << mismatch[0];
        SettleProduct(window);
        Type(L"Mary Ann");
        SettleProduct(window);
        Click(window, next);   // "StateCreate" stands where "StateNext" stood
        int32_t created = dev.WaitLine("client 145 create \"Mary Ann\"", (size_t)joined, LONG_WAIT);
        EXPECT_LE(0, created) << dev.Transcript();
        if (created >= 0) {
            EXPECT_LE(0, dev.WaitLine("login: client message 10 (play)", (size_t)created, LONG_WAIT))
                << dev.Transcript();
            EXPECT_LE(0, dev.WaitLine("game: joined,", (size_t)created, LONG_WAIT)) << dev.Transcript();
        }
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
    if (!window || HasFailure())
        return;

    // The next login lists the new character: its card is on the character
    // select, one of four, and choosing it shows its name on the info card.
    size_t before = dev.Lines().size();
    ASSERT_TRUE(StartProductCopy(sk, "client-create-again", port, &pi));
    window = (HWND)TestFindProductWindow(pi, 60000);
    ASSERT_NE(nullptr, window) << "the window never showed again; " << TestProductLockHolder();
    std::vector<double> mismatch;
    LogInTester(window, fonts);
    EXPECT_LE(0, dev.WaitLine("login: the test account logged in with 4 characters", before, LONG_WAIT))
        << dev.Transcript();
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Play", PlayButton}}, 60000, &mismatch))
        << "the character select differs by " << mismatch[0];
    bool shown = false;
    for (int step = 0; step < 5 && !shown; ++step) {
        shown = TestWaitFor([&] { return MismatchNow(window, fonts, L"Mary Ann", InfoCard) < MATCH; },
                            std::chrono::seconds(step ? 10 : 20));
        if (!shown)
            SendArrow(VK_RIGHT);
    }
    EXPECT_TRUE(shown) << "no card of the new character";
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}

// The reconnect question in the middle of the view (its measure, centred):
// the question over Yes beside No.
Place Question(const RECT& c) { return Place{(int32_t)c.right / 2 - 200, (int32_t)c.bottom / 2 - 50, 480, 28}; }
Place YesButton(const RECT& c) { return Place{(int32_t)c.right / 2 - 50, (int32_t)c.bottom / 2 + 2, 84, 34}; }
Place NoButton(const RECT& c) { return Place{(int32_t)c.right / 2 + 43, (int32_t)c.bottom / 2 + 2, 82, 34}; }

// A lost game connection: the game server closes it with the player in the
// world, and the client asks whether to go back in (Yes after its three
// seconds' countdown, No at once); Yes joins the game again.
TEST(ClientWorld, ALostGameConnectionAsksWhetherToGoBackIn) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port);
    ASSERT_TRUE(started) << "the development servers did not start";
    CDevServers& dev = *started;

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-lost", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        std::vector<double> mismatch;
        LogInToTheCharacterSelect(window, fonts);
        int32_t joined = PlayIntoTheWorld(window, dev);   // the cursor off the texts
        ASSERT_LE(0, joined) << dev.Transcript();
        RECT client;
        EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Welcome to the loopback server.", ChatLines}}, 60000, &mismatch,
                                 CHAT_MATCH, ChatInk))
            << "the world did not show: the server's line differs by " << mismatch[0];

        ASSERT_TRUE(dev.Say("close game"));
        int32_t closed = dev.WaitLine("game: the connection closed as asked", (size_t)joined, LONG_WAIT);
        ASSERT_LE(0, closed) << dev.Transcript();
        bool asked = WaitForTexts(window, fonts,
                                  {{L"You were disconnected. Go back into your game?", Question}, {L"Yes", YesButton},
                                   {L"No", NoButton}},
                                  60000, &mismatch);
        EXPECT_TRUE(asked) << "the question differs by " << mismatch[0] << ", Yes by " << mismatch[1] << ", No by "
                           << mismatch[2];
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0)) << "the program ended";

        // Yes waits out its countdown: pressed until the client joins again.
        GetClientRect(window, &client);
        Place   yes   = YesButton(client);
        int32_t again = -1;
        for (auto giveUp = std::chrono::steady_clock::now() + LONG_WAIT;
             asked && again < 0 && std::chrono::steady_clock::now() < giveUp;) {
            Click(window, POINT{yes.x + yes.width / 2, yes.y + yes.height / 2});
            again = dev.WaitLine("game: joined", (size_t)closed, std::chrono::seconds(5));
        }
        EXPECT_TRUE(!asked || again >= 0) << "Yes did not go back in: " << dev.Transcript();
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
