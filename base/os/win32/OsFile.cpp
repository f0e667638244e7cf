#include "base/os/win32/OsFile.h"

#include "base/os/win32/OsStr.h"

#include <windows.h>

bool OsFileDelete(const wchar_t* path) {
    // The Windows 95 family (top bit of the version) has only ANSI file calls.
    if (!(GetVersion() & 0x80000000))
        return DeleteFileW(path) != 0;
    char ansi[MAX_PATH];
    OsStrToNarrow(ansi, path, MAX_PATH);
    return DeleteFileA(ansi) != 0;
}
