// The single-instance check: the named mutex of a window title, and the
// window of the instance that holds it.
#include "base/os/win32/OsInstance.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsLog.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"

#include <cstring>
#include <cwchar>

static const char MUTEX_PREFIX[] = "CV-Mutex-Window-";
static const uint32_t NAME_CHARS = 256;

struct FindInstance {
    const wchar_t* name;
    HWND           found;
};

static BOOL CALLBACK FindInstanceWindow(HWND window, LPARAM param) {
    FindInstance* find = (FindInstance*)param;
    char className[64];
    if (!GetClassNameA(window, className, sizeof(className)) || strncmp(className, "Corvane", 7) != 0)
        return TRUE;
    wchar_t title[NAME_CHARS];
    if (!OsGetWindowText(window, title, NAME_CHARS))
        title[0] = 0;
    if (wcsncmp(title, find->name, NAME_CHARS - 1) != 0)
        return TRUE;
    find->found = window;
    return FALSE;
}

void OsSingleInstanceMutexName(const wchar_t* name, char out[OS_INSTANCE_MUTEX_CHARS]) {
    static_assert(OS_INSTANCE_MUTEX_CHARS == sizeof(MUTEX_PREFIX) - 1 + NAME_CHARS, "prefix and name");
    memcpy(out, MUTEX_PREFIX, sizeof(MUTEX_PREFIX));
    OsStrToNarrow(out + sizeof(MUTEX_PREFIX) - 1, name, NAME_CHARS);
}

uint32_t OsAcquireSingleInstance(const wchar_t* name, uint32_t* timedOut) {
    ASSERT(name);
    ASSERT(timedOut);
    *timedOut = 0;
    char mutexName[OS_INSTANCE_MUTEX_CHARS];
    OsSingleInstanceMutexName(name, mutexName);

    // Default security: only this user's processes may open the mutex.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, mutexName);
    if (mutex && GetLastError() != ERROR_ALREADY_EXISTS)
        return 0;
    if (!mutex) {
        OsLogError("CreateMutexA() failed with GetLastError() %x", (unsigned)GetLastError());
        mutex = OpenMutexA(SYNCHRONIZE, FALSE, mutexName);
        if (!mutex)
            OsLogError("OpenMutexA() failed with GetLastError() %x", (unsigned)GetLastError());
    }

    DWORD start = GetTickCount();
    while (mutex && GetTickCount() - start < 60000) {
        FindInstance find{name, nullptr};
        EnumWindows(FindInstanceWindow, (LPARAM)&find);
        if (find.found) {
            HWND window = GetLastActivePopup(find.found);
            if (!window)
                window = find.found;
            if (IsWindowVisible(window)) {
                SetForegroundWindow(window);
                ShowWindow(window, SW_SHOW);
            }
            CloseHandle(mutex);
            return 1;
        }
        // The other instance ended (abandoned) or let go of the mutex: ours now.
        DWORD wait = WaitForSingleObject(mutex, 250);
        if (wait == WAIT_ABANDONED || wait == WAIT_OBJECT_0)
            return 0;
    }
    if (mutex)
        CloseHandle(mutex);
    *timedOut = 1;
    return 1;
}
