// Stand-in for the runtime log, built on another branch: it records its
// lines for the tests.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

static std::mutex               s_logLock;
static std::vector<std::string> s_logLines;

void LogMsg(uint32_t severity, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    (void)severity;
    std::lock_guard<std::mutex> hold(s_logLock);
    s_logLines.push_back(text);
}

std::vector<std::string> TestLogTake() {
    std::lock_guard<std::mutex> hold(s_logLock);
    std::vector<std::string> lines;
    lines.swap(s_logLines);
    return lines;
}
