// The network diagnostics utility: a small dialog that runs six tests one
// after another on a thread of its own (adapter settings, connections, the
// external address, the game's servers, the route to them, the DirectX
// diagnostic), collects what they print into one text and writes it as the
// log, in CR LF lines ending with the result line and "<EOF>".
//
// Programs run from the system folder by absolute path. The development
// build (SK_DEVELOPMENT_BUILD) aims every network test at the loopback
// address instead of the game's hosts. A failing step prints its message
// into the log and the run goes on.
#pragma once
#include "base/os/win32/OsDiag.h"

#include <cstdint>
#include <string>
#include <vector>

// Main thread: shows the diagnostics dialog and returns when it closes; its
// log goes to logPath. When the user asks for the results, the log opens.
int DiagRun(const wchar_t* logPath);

// What the tests reach: the hosts, and the operations (the platform's, or a
// test's stand-ins).
struct DiagTargets {
    const char* externalAddress;      // a web page that echoes the caller's address
    const char* servers[4];           // the connectivity test's hosts
    const char* route;                // the route test's host
};
struct DiagOps {
    void (*exec)(const wchar_t* program, const wchar_t* arguments, std::string* text, OsDiagCancel* cancel);
    bool (*lookup)(const char* host, std::vector<uint32_t>* addresses);
    bool (*connect)(uint32_t address, uint16_t port, uint32_t timeoutMs, OsDiagCancel* cancel);
    bool (*request)(uint32_t address, uint16_t port, const std::string& request, uint32_t maxBytes,
                    uint32_t timeoutMs, OsDiagCancel* cancel, std::string* reply);
    // A test row's status (may be null).
    void (*status)(void* context, uint32_t row, bool complete);
    void* context;
};
constexpr uint32_t DIAG_TESTS = OS_DIAG_ROWS;

const DiagTargets& DiagDefaultTargets();
DiagOps            DiagSystemOps();
// The tests' titles, by row.
const wchar_t* const* DiagTestTitles();
// Runs the tests in order while the cancel is clear; the log text with "\n"
// line ends, and whether the run was cancelled.
std::string DiagRunTests(const DiagOps& ops, const DiagTargets& targets, const OsDiagVersion& version,
                         OsDiagCancel* cancel, bool* cancelled);
// The text with CR LF line ends (CR and NUL dropped); false when the file
// cannot be written.
std::string DiagLogBytes(const std::string& text);
bool        DiagWriteLog(const wchar_t* path, const std::string& text);
