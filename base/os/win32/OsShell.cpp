#include "base/os/win32/OsShell.h"

#include <windows.h>
#include <shellapi.h>

intptr_t OsShellOpen(const wchar_t* target) {
    return (intptr_t)ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWDEFAULT);
}
