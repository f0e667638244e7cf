// The entry of the fatal path: a failed assertion is written to standard error
// and the debugger output, then the process ends at once with exit code 1.
#include "base/os/win32/exe/Err.h"

#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>

static const char ERR_OWN_SOURCE[] = "base/os/win32/exe/errdump/ederror";
static std::atomic<DWORD> s_reportingThread{0};

void ErrAssert(const char* expression, const char* file, int line) {
    if (!file)
        file = ERR_OWN_SOURCE;

    // Only the first failing thread reports; a failure inside the report, or a
    // second thread failing meanwhile, ends without overwriting it.
    DWORD self = GetCurrentThreadId();
    DWORD none = 0;
    if (!s_reportingThread.compare_exchange_strong(none, self)) {
        if (none == self)
            _exit(1);
        for (;;)
            Sleep(INFINITE);
    }

    char text[1024];
    snprintf(text, sizeof(text), "%s: %s\r\n%s(%d)\r\n", "Assertion", expression ? expression : "", file, line);
    OutputDebugStringA(text);
    fputs(text, stderr);
    fflush(stderr);
    _exit(1);
}
