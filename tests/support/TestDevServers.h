// The development servers (SkDevServer.exe, tests/support/devserver) as the
// tests meet them: the loopback addresses their game server may take, and
// the program started on pipes, its printed lines kept as they come and
// command lines written to it. `make run` and the end-to-end tests start the
// same program.
#pragma once
#include <winsock2.h>

#include "TestWait.h"

#include <windows.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The game server listens on the first of these loopback addresses (host
// order) that is free at its port, 127.0.0.2 to 127.0.0.9: a second copy (a
// `make run` beside a test run, two test runs) takes the next one, and the
// login server names the one taken in its play answer. The client reaches a
// game server at its own client port, so the port cannot move.
constexpr uint32_t DEV_GAME_HOST_FIRST = 0x7F000002;
constexpr uint32_t DEV_GAME_HOSTS      = 8;

// "127.0.0.2" for a host in host order.
inline std::string DevHostText(uint32_t host) {
    char text[16];
    snprintf(text, sizeof(text), "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF);
    return text;
}

// Starts exe with the whole command line `command` in folder (null: this
// program's) under the creation flags, its standard output and error on a
// pipe this program reads at *output, and its standard input on a pipe this
// program writes at *input (null: it shares this program's); false when it
// could not start, with nothing left open.
inline bool TestStartPiped(const std::wstring& exe, std::wstring command, const wchar_t* folder, DWORD flags,
                           HANDLE* output, HANDLE* input, PROCESS_INFORMATION* pi) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE              read = nullptr, write = nullptr, inRead = nullptr, inWrite = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return false;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    if (input && !CreatePipe(&inRead, &inWrite, &inherit, 0)) {
        CloseHandle(read);
        CloseHandle(write);
        return false;
    }
    if (input)
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = input ? inRead : GetStdHandle(STD_INPUT_HANDLE);
    bool started = CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, flags, nullptr, folder, &si, pi);
    CloseHandle(write);
    if (inRead)
        CloseHandle(inRead);
    if (!started) {
        CloseHandle(read);
        if (inWrite)
            CloseHandle(inWrite);
        return false;
    }
    *output = read;
    if (input)
        *input = inWrite;
    return true;
}

// SkDevServer.exe on pipes: its printed lines, kept as they come, and the
// commands it reads.
class CDevServers {
public:
    // options: more of the servers' options (" --concise-offer").
    CDevServers(const std::wstring& exe, uint16_t gamePort, const std::wstring& options = std::wstring()) {
        m_started = TestStartPiped(exe, L"\"" + exe + L"\" --game-port " + std::to_wstring(gamePort) + options,
                                   nullptr, CREATE_NO_WINDOW, &m_read, &m_commands, &m_pi);
        if (m_started)
            m_reader = std::thread([this] { Read(); });
    }
    ~CDevServers() {
        if (m_commands)
            CloseHandle(m_commands);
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
    // A command line to the servers ("close game"); false when it could not
    // be written.
    bool Say(const std::string& command) {
        const std::string line = command + "\n";
        DWORD             wrote = 0;
        return m_commands && WriteFile(m_commands, line.data(), (DWORD)line.size(), &wrote, nullptr) &&
               wrote == line.size();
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
    HANDLE                   m_commands = nullptr;
    PROCESS_INFORMATION      m_pi = {};
    bool                     m_started = false;
    std::thread              m_reader;
    std::mutex               m_mutex;
    std::vector<std::string> m_lines;
};
