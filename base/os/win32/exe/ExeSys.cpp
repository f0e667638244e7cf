// Windows error mapping, I/O performance counters, the topmost-window helper
// and file attributes.
#include "base/os/win32/exe/ExeSys.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <windows.h>

// The counter array is the one piece of state kept here. It starts at zero and changes through
// atomic operations, so threads count without a lock. The error mapping folds Windows codes into a
// few results and logs those its switch does not list. The window and attribute helpers keep
// nothing between calls.
static uint32_t s_ioPerfCounters[NUM_IOPERF_COUNTERS];

uint32_t ExeMapWin32ErrorCode(uint32_t win32Error) {
    switch (win32Error) {
        case 0:
            return 0;
        case ERROR_FILE_NOT_FOUND:
            return 2;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_NETWORK_UNREACHABLE:
        case ERROR_HOST_UNREACHABLE:
        case ERROR_CANT_ACCESS_DOMAIN_INFO:
            return 3;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return 4;
        case ERROR_SHARING_VIOLATION:
            return 5;
        default:
            LogMsg(1, "Unexpected Win32 error [%#x]", win32Error);
            return 3;
    }
}

uint32_t ExeMapWin32Error() {
    // Call this straight after the failing call, since another Windows call in between can replace
    // the thread's last error.
    return ExeMapWin32ErrorCode(GetLastError());
}

uint32_t IoGetPerfCounter(uint32_t id) {
    ASSERT(id < NUM_IOPERF_COUNTERS);
    return __atomic_load_n(&s_ioPerfCounters[id], __ATOMIC_RELAXED);
}

void IoPerfCounterAdd(uint32_t id, int32_t delta) {
    ASSERT(id < NUM_IOPERF_COUNTERS);
    // The cast lets a negative delta work by unsigned wrap: -1 becomes 0xFFFFFFFF, which takes a
    // counter from 5 to 4.
    __atomic_add_fetch(&s_ioPerfCounters[id], (uint32_t)delta, __ATOMIC_RELAXED);
}

void ExeHideTopmostWindow() {
    // Looks at the calling thread's windows alone, so on a thread with no active window nothing
    // happens.
    HWND window = GetActiveWindow();
    if (!window)
        return;
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if ((style & WS_POPUP) && (exStyle & WS_EX_TOPMOST))
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

// Windows 95 family: only the ANSI functions work.
static bool ExeIsAnsiOnly() {
    return (GetVersion() & 0x80000000) != 0;
}

bool OsFileSetAttributes(const wchar_t* path, uint32_t attributes) {
    if (!ExeIsAnsiOnly())
        return SetFileAttributesW(path, attributes) != 0;
    char ansi[MAX_PATH];
    OsStrToNarrow(ansi, path, MAX_PATH);
    return SetFileAttributesA(ansi, attributes) != 0;
}
