// A log sink that records every line for the archive tests.
#include "base/rtl/Log.h"

#include <mutex>
#include <string>
#include <vector>

// Lines pile up here under the lock, from whichever thread logs, until TestLogTake empties the
// list.
static std::mutex               s_logLock;
static std::vector<std::string> s_logLines;

static void RecordLine(uint32_t, const wchar_t* text) {
    std::string line;
    // Characters outside ASCII become '?', so tests can search plain strings.
    for (const wchar_t* p = text; *p; ++p)
        line += *p < 128 ? (char)*p : '?';
    std::lock_guard<std::mutex> hold(s_logLock);
    s_logLines.push_back(line);
}

// Registers during static initialization; the lock and list above are constructed first.
static struct RecordLineRegistration {
    RecordLineRegistration() { LogSinkRegister(RecordLine); }
} s_registration;

std::vector<std::string> TestLogTake() {
    std::lock_guard<std::mutex> hold(s_logLock);
    std::vector<std::string> lines;
    lines.swap(s_logLines);
    return lines;
}
