// The user data folder, set once and created with its parents, and the
// report flag of crash reports.
#include "base/os/win32/OsUserData.h"
#include "base/os/win32/OsPath.h"
#include "base/os/Err.h"

#include <cwchar>

// An empty string means the folder is not set yet; once filled, it ends with a separator.
static wchar_t  s_userDataPath[PATH_CHARS];
static uint32_t s_reportFlag;

void OsSetUserDataPath(const wchar_t* path) {
    ASSERT(path);
    if (s_userDataPath[0] || !path[0])
        return;
    wchar_t dir[PATH_CHARS];
    uint32_t len = (uint32_t)wcslen(path);
    bool slash = len && (path[len - 1] == L'\\' || path[len - 1] == L'/');
    // Room is needed for the terminator and, without a closing slash, for the added separator. A
    // path that is too long is ignored and the folder stays unset.
    if (len + (slash ? 1 : 2) > PATH_CHARS)
        return;
    wmemcpy(dir, path, len + 1);
    if (!slash)
        wcscat(dir, L"\\");
    PathCreateDirectory(dir, PATH_CREATE_PARENTS);
    wmemcpy(s_userDataPath, dir, PATH_CHARS);
}

void OsGetUserDataPath(uint32_t size, wchar_t* out) {
    ASSERT(out);
    ASSERT(size);
    if (!s_userDataPath[0]) {
        wchar_t program[PATH_CHARS];
        PathGetProgramName(program, PATH_CHARS);
        // Cutting at the file name keeps the separator: "C:\App\run.exe" becomes "C:\App\".
        program[PathGetFilename(program) - program] = 0;
        OsSetUserDataPath(program);
    }
    uint32_t len = (uint32_t)wcslen(s_userDataPath);
    // A buffer that is too small gets the first size - 1 characters, still terminated.
    if (len + 1 > size)
        len = size - 1;
    wmemcpy(out, s_userDataPath, len);
    out[len] = 0;
}

void     OsSetReportFlag(uint32_t value) { s_reportFlag = value; }
uint32_t OsGetReportFlag() { return s_reportFlag; }
