// What the product's end-to-end tests in the world share: the development
// servers (SkDevServer.exe, TestDevServers.h) started at the loopback
// addresses; the login typed into the product's window up to the character
// select.
#pragma once
#include <winsock2.h>

#include <gtest/gtest.h>

#include "TestChild.h"
#include "TestDevServers.h"
#include "TestProduct.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientText.h"

#include <windows.h>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr auto LONG_WAIT = std::chrono::seconds(90);

// Whether the game server's client port, 6112, can be bound at one of its
// loopback addresses: other runs on this machine may hold them all.
inline bool GameClientPortFree() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data))
        return true;
    bool free = false;
    for (uint32_t i = 0; i < DEV_GAME_HOSTS && !free; ++i) {
        SOCKET      s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_port = htons(6112);
        at.sin_addr.s_addr = htonl(DEV_GAME_HOST_FIRST + i);
        free = s != INVALID_SOCKET && bind(s, (const sockaddr*)&at, sizeof(at)) == 0;
        if (s != INVALID_SOCKET)
            closesocket(s);
    }
    WSACleanup();
    return free;
}

// The client reaches the game server at its client port, 6112, on the first
// free of the servers' loopback addresses: while other runs on this machine
// hold them all, the servers end at once and are started again once one is
// free. Null when they never listened; port: the login server's.
// options: more of the servers' options (" --concise-offer").
inline std::unique_ptr<CDevServers> StartDevServers(const std::wstring& servers, std::string* port,
                                                    const std::wstring& options = std::wstring()) {
    std::unique_ptr<CDevServers> started;
    int32_t                      listening = -1;
    auto                         giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (listening < 0 && std::chrono::steady_clock::now() < giveUp) {
        started.reset(new CDevServers(servers, 6112, options));
        if (!started->Started())
            return nullptr;
        TestWaitFor(
            [&] {
                std::vector<std::string> lines = started->Lines();
                return !started->Running() ||
                       (!lines.empty() && lines.back().find("login server listening") != std::string::npos);
            },
            LONG_WAIT);
        listening = started->WaitLine("login server listening on 127.0.0.1:", 0, std::chrono::seconds(1));
        if (listening < 0)
            TestWaitFor(GameClientPortFree, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                giveUp - std::chrono::steady_clock::now()));
    }
    if (listening < 0)
        return nullptr;
    const std::string line = started->Lines()[listening];
    *port                  = line.substr(line.rfind(':') + 1);
    return started;
}


// Where the development archive's forms put what the tests read: the login
// dialog's account label, and the play button of the character select.
inline Place AccountLabel(const RECT& c) { return Place{(int32_t)c.right / 2 - 190 + 14, (int32_t)c.bottom / 2 - 150 + 10, 124, 26}; }
inline Place PlayButton(const RECT& c) { return Place{(int32_t)c.right - 180, (int32_t)c.bottom - 52, 164, 36}; }

// The test account and a password typed into the login screen that shows,
// the window brought in front first; false when it would not come in front.
inline bool TypeTheTestAccount(HWND window) {
    SetForegroundWindow(window);
    TestWaitFor([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(5));
    bool front = GetForegroundWindow() == window;
    Type(L"tester@example.com");
    SendKey(VK_TAB, false);
    Type(L"Kq20261219Vx");
    SendKey(VK_RETURN, false);
    return front;
}

// The test account typed into the login screen, with the window in front,
// up to the character select (each step expected to show).
inline void LogInToTheCharacterSelect(HWND window, const CExpectedText& fonts) {
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Account", AccountLabel}}, 60000, &mismatch))
        << "the login screen differs by " << mismatch[0];
    EXPECT_TRUE(TypeTheTestAccount(window)) << "the window must have the keyboard";
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Play", PlayButton}}, 60000, &mismatch))
        << "the character select differs by " << mismatch[0];
}

// At the character select: Play, then the wait for the game server's join,
// with the cursor moved to the window's corner, off the world and its
// windows. The join's line in the servers' log; -1 when it never came.
inline int32_t PlayIntoTheWorld(HWND window, CDevServers& dev) {
    RECT client;
    GetClientRect(window, &client);
    Place play = PlayButton(client);
    Click(window, POINT{play.x + play.width / 2, play.y + play.height / 2});
    int32_t joined = dev.WaitLine("game: joined", 0, LONG_WAIT);
    POINT   away = ClientOrigin(window);
    SetCursorPos(away.x + 8, away.y + 8);
    return joined;
}

// How many of the servers' transcript lines from `from` on hold `part`.
inline size_t CountLines(CDevServers& dev, const std::string& part, size_t from) {
    std::vector<std::string> lines = dev.Lines();
    size_t                   n = 0;
    for (size_t i = from; i < lines.size(); ++i)
        n += lines[i].find(part) != std::string::npos;
    return n;
}

// Whether the world holds the keyboard: a key pressed before the game view
// takes it is lost, so the weapon bar's key (F2) is pressed again until the
// server logs the switch it sends.
inline bool WaitForTheWorldsKeyboard(HWND window, CDevServers& dev, int32_t joined) {
    SetForegroundWindow(window);
    return TestWaitFor([&] {
        SendKey(VK_F2, false);
        return dev.WaitLine("client 56 weapon set 1", (size_t)joined, std::chrono::seconds(2)) >= 0;
    }, LONG_WAIT);
}

// Sk.exe and SkDevServer.exe where the tests are built; false when either is
// missing.
inline bool ProductBuilt(std::wstring* sk, std::wstring* servers) {
    const std::wstring bin = OwnFolder();
    *sk = bin + L"Sk.exe";
    *servers = bin + L"SkDevServer.exe";
    return GetFileAttributesW(sk->c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetFileAttributesW(servers->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The development servers' file server, "127.0.0.1:port" from the line
// they print; empty when they printed none.
inline std::string DevFileServer(CDevServers& dev) {
    const std::string head = "file server listening on ";
    int32_t           at = dev.WaitLine(head, 0, std::chrono::seconds(1));
    if (at < 0)
        return std::string();
    std::string line = dev.Lines()[at].substr(dev.Lines()[at].find(head) + head.size());
    return line.substr(0, line.find(' '));
}

// Sk.exe started as the installation from a scratch folder (name) holding a
// copy of the development archive, its start-up download at the servers'
// file server (empty: this test program's, TestProduct.h), logging in at the
// login server's port; false when it could not start.
inline bool StartProductCopy(const std::wstring& sk, const char* name, const std::string& port,
                             const std::string& fileServer, PROCESS_INFORMATION* pi) {
    const std::wstring bin = OwnFolder();
    std::wstring       folder = Widen(TestTempDir(name)) + L"\\";
    std::wstring       args = L"-authsrv=127.0.0.1:" + Widen(port);
    if (!fileServer.empty())
        args += L" -filesrv=" + Widen(fileServer);
    return CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE) &&
           TestStartProduct(sk, folder, args, pi);
}
inline bool StartProductCopy(const std::wstring& sk, const char* name, const std::string& port,
                             PROCESS_INFORMATION* pi) {
    return StartProductCopy(sk, name, port, std::string(), pi);
}

// The product played into the loopback world with the world holding the
// keyboard (unless `keyboard` is false: then only joined): the development
// servers (with `options`, e.g. L" --outpost"), a copy of Sk.exe in the
// scratch folder `name`, logged in with the test account. A test reads:
//     CProductInTheWorld game;
//     if (!game.Built())
//         GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
//     ASSERT_TRUE(game.Start("client-quest"));
// Start is false at the first stage that fails, whose failure says which. At
// the end the window is closed and the copy must end cleanly.
class CProductInTheWorld {
public:
    CProductInTheWorld() : m_built(ProductBuilt(&m_sk, &m_servers)), m_fonts(OwnFolder() + L"Sk.dat") {}
    ~CProductInTheWorld() {
        if (m_window)
            PostMessageA(m_window, WM_CLOSE, 0, 0);
        if (m_copy) {
            EXPECT_EQ(0u, TestWaitCopy(m_pi, 60000));
        }
    }
    CProductInTheWorld(const CProductInTheWorld&) = delete;
    CProductInTheWorld& operator=(const CProductInTheWorld&) = delete;

    bool Built() const { return m_built; }

    bool Start(const char* name, const std::wstring& options = std::wstring(), bool keyboard = true) {
        if (!m_fonts.Ready()) {
            ADD_FAILURE() << "the development archive's font";
            return false;
        }
        std::string port;
        m_dev = StartDevServers(m_servers, &port, options);
        if (!m_dev) {
            ADD_FAILURE() << "the development servers did not start";
            return false;
        }
        m_copy = StartProductCopy(m_sk, name, port, DevFileServer(*m_dev), &m_pi);
        if (!m_copy) {
            ADD_FAILURE() << "Sk.exe did not start";
            return false;
        }
        m_window = (HWND)TestFindProductWindow(m_pi, 60000);
        if (!m_window) {
            ADD_FAILURE() << "the window never showed; " << TestProductLockHolder();
            return false;
        }
        LogInToTheCharacterSelect(m_window, m_fonts);
        m_joined = PlayIntoTheWorld(m_window, *m_dev);
        if (m_joined < 0) {
            ADD_FAILURE() << "the game server never logged the join\n" << m_dev->Transcript();
            return false;
        }
        if (keyboard && !WaitForTheWorldsKeyboard(m_window, *m_dev, m_joined)) {
            ADD_FAILURE() << "the world never took the keyboard\n" << m_dev->Transcript();
            return false;
        }
        return true;
    }

    HWND                Window() const { return m_window; }
    CDevServers&        Dev() { return *m_dev; }
    const CExpectedText& Fonts() const { return m_fonts; }
    // The join's line in the servers' transcript: where the world's lines start.
    size_t Joined() const { return (size_t)m_joined; }
    // The window's top-left corner on screen, where the cursor stands off the
    // world and its windows.
    POINT Away() const { return ClientOrigin(m_window); }
    // The party window opens on the left as the party arrives, over where
    // the other windows of the left stand: once its title shows, its key (P)
    // closes it. False when it never showed or stayed.
    bool CloseThePartyWindow() {
        auto whole = [](const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; };
        auto shown = [&] { return MismatchNow(m_window, m_fonts, L"Party", whole) <= MATCH; };
        if (!TestWaitFor(shown, std::chrono::milliseconds(60000), std::chrono::milliseconds(250)))
            return false;
        SetForegroundWindow(m_window);
        SendKey('P', false);
        return TestWaitFor([&] { return !shown(); }, std::chrono::milliseconds(60000),
                           std::chrono::milliseconds(250));
    }

private:
    std::wstring                 m_sk, m_servers;   // before m_built, which fills them
    bool                         m_built;
    CExpectedText                m_fonts;
    std::unique_ptr<CDevServers> m_dev;
    PROCESS_INFORMATION          m_pi = {};
    bool                         m_copy = false;
    HWND                         m_window = nullptr;
    int32_t                      m_joined = -1;
};
