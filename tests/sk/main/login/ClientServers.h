// What the product's end-to-end tests in the world share: the development
// servers (SkDevServer.exe) on a pipe, their printed lines, and their start
// at the loopback addresses; the login typed into the product's window up to
// the character select.
#pragma once
#include <winsock2.h>

#include "TestChild.h"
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

// SkDevServer.exe on a pipe: its printed lines, kept as they come.
class CDevServers {
public:
    // options: more of the servers' options (" --concise-offer").
    CDevServers(const std::wstring& exe, uint16_t gamePort, const std::wstring& options = std::wstring()) {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE              write = nullptr;
        if (!CreatePipe(&m_read, &write, &inherit, 0))
            return;
        SetHandleInformation(m_read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = write;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::wstring command = L"\"" + exe + L"\" --game-port " + std::to_wstring(gamePort) + options;
        m_started = CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &si, &m_pi);
        CloseHandle(write);
        if (m_started)
            m_reader = std::thread([this] { Read(); });
    }
    ~CDevServers() {
        if (m_started) {
            TerminateProcess(m_pi.hProcess, 0);
            WaitForSingleObject(m_pi.hProcess, 10000);
            CloseHandle(m_pi.hProcess);
            CloseHandle(m_pi.hThread);
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_read)
            CloseHandle(m_read);
    }
    bool Started() const { return m_started; }
    bool Running() const { return m_started && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }

    // The lines so far.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Waits for a line from index `from` on that holds the text; its index,
    // or -1 when none came in time.
    int32_t WaitLine(const std::string& text, size_t from, std::chrono::milliseconds within) {
        int32_t found = -1;
        TestWaitFor(
            [&] {
                std::vector<std::string> lines = Lines();
                for (size_t i = from; i < lines.size() && found < 0; ++i)
                    if (lines[i].find(text) != std::string::npos)
                        found = (int32_t)i;
                return found >= 0;
            },
            within);
        return found;
    }
    std::string Transcript() {
        std::string all;
        for (const std::string& line : Lines())
            all += line + "\n";
        return all;
    }

private:
    void Read() {
        std::string pending;
        char        buffer[512];
        DWORD       got = 0;
        while (ReadFile(m_read, buffer, sizeof(buffer), &got, nullptr) && got) {
            pending.append(buffer, got);
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                pending.erase(0, end + 1);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.push_back(line);
            }
        }
    }

    HANDLE                   m_read = nullptr;
    PROCESS_INFORMATION      m_pi = {};
    bool                     m_started = false;
    std::thread              m_reader;
    std::mutex               m_mutex;
    std::vector<std::string> m_lines;
};

constexpr auto LONG_WAIT = std::chrono::seconds(90);

// Whether the game server's client port, 6112 on 127.0.0.2, can be bound:
// another run on this machine may hold it.
inline bool GameClientPortFree() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data))
        return true;
    SOCKET      s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(6112);
    at.sin_addr.s_addr = htonl(0x7F000002);
    bool free = s != INVALID_SOCKET && bind(s, (const sockaddr*)&at, sizeof(at)) == 0;
    if (s != INVALID_SOCKET)
        closesocket(s);
    WSACleanup();
    return free;
}

// The client reaches the game server at its client port, 6112, on
// 127.0.0.2: while another run on this machine holds it, the servers end at
// once and are started again once the port is free. Null when they never
// listened; port: the login server's.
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

// The test account typed into the login screen, with the window in front,
// up to the character select (each step expected to show).
inline void LogInToTheCharacterSelect(HWND window, const CExpectedText& fonts) {
    std::vector<double> mismatch;
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Account", AccountLabel}}, 60000, &mismatch))
        << "the login screen differs by " << mismatch[0];
    SetForegroundWindow(window);
    TestWaitFor([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(5));
    EXPECT_EQ(window, GetForegroundWindow()) << "the window must have the keyboard";
    Type(L"tester@example.com");
    SendKey(VK_TAB, false);
    Type(L"Kq20261219Vx");
    SendKey(VK_RETURN, false);
    EXPECT_TRUE(WaitForTexts(window, fonts, {{L"Play", PlayButton}}, 60000, &mismatch))
        << "the character select differs by " << mismatch[0];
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

// Sk.exe started from a scratch folder (name) holding a copy of the
// development archive, logging in at the login server's port; false when
// it could not start.
inline bool StartProductCopy(const std::wstring& sk, const char* name, const std::string& port,
                             PROCESS_INFORMATION* pi) {
    const std::wstring bin = OwnFolder();
    std::wstring       folder = Widen(TestTempDir(name)) + L"\\";
    return CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE) &&
           TestStartCopy(sk, folder, L"-authsrv=127.0.0.1:" + Widen(port), pi);
}
