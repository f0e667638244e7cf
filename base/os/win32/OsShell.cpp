// The shell's "open" verb, and the media-centre shell started where the
// system has one.
#include "base/os/win32/OsShell.h"

#include <windows.h>
#include <shellapi.h>

intptr_t OsShellOpen(const wchar_t* target) {
    return (intptr_t)ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWDEFAULT);
}

void OsStartMediaCenter() {
    if (!GetSystemMetrics(SM_MEDIACENTER))
        return;
    wchar_t path[MAX_PATH];
    DWORD   chars = ExpandEnvironmentStringsW(L"%SystemRoot%\\ehome\\ehshell.exe", path, MAX_PATH);
    if (!chars || chars > MAX_PATH)
        return;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}
