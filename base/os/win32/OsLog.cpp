// The platform layer's failure lines: formatted here, then handed to the log
// module's hook or, before it is set, to the debugger output.
#include "base/os/win32/OsLog.h"

#include <windows.h>
#include <cstdarg>
#include <cstdio>

static OsLogProc s_logProc;

void OsSetLogProc(OsLogProc proc) { s_logProc = proc; }

void OsLogError(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0)
        text[sizeof(text) - 1] = 0;
    if (s_logProc) {
        s_logProc(2, text);
    } else {
        OutputDebugStringA(text);
        OutputDebugStringA("\n");
    }
}
