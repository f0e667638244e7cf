// Path splitting and joining, and module paths.
#include "base/os/win32/OsPath.h"
#include "base/os/win32/exe/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <windows.h>

static inline bool IsSlash(wchar_t ch) {
    return ch == L'\\' || ch == L'/';
}

// Appends src to dst at *pos, turning '/' into '\\', never past dstChars - 1.
static void PathAppend(wchar_t* dst, uint32_t dstChars, uint32_t* pos, const wchar_t* src, bool slashes) {
    for (; *src && *pos + 1 < dstChars; ++src)
        dst[(*pos)++] = (slashes && *src == L'/') ? L'\\' : *src;
}

int PathMake(wchar_t* dst, uint32_t dstChars, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
             const wchar_t* ext) {
    ASSERT(dst);
    if (!dstChars)
        return 0;
    uint32_t pos = 0;
    if (drive && *drive) {
        const wchar_t* path = drive + StrLen(drive);
        ASSERT(!IsSlash(path[-1]));
        PathAppend(dst, dstChars, &pos, drive, true);
    }
    if (dir && *dir) {
        PathAppend(dst, dstChars, &pos, dir, true);
        if (!IsSlash(dir[StrLen(dir) - 1]))
            PathAppend(dst, dstChars, &pos, L"\\", false);
    }
    if (fname && *fname) {
        if (IsSlash(*fname))
            ++fname;
        PathAppend(dst, dstChars, &pos, fname, true);
    }
    if (ext && *ext) {
        if (*ext != L'.')
            PathAppend(dst, dstChars, &pos, L".", false);
        PathAppend(dst, dstChars, &pos, ext, false);
    }
    dst[pos] = 0;
    return 0;
}

// Copies the characters [begin, end) into a part buffer of chars characters.
static void PathCopyPart(wchar_t* part, uint32_t chars, const wchar_t* begin, const wchar_t* end) {
    if (!part)
        return;
    uint32_t n = 0;
    for (; begin < end && n + 1 < chars; ++begin)
        part[n++] = *begin;
    part[n] = 0;
}

// Length of the UNC prefix of path (0 when it is not a UNC path): two
// separators, the server name, then a separator and the share name when the
// share is not empty. The prefix never ends with a separator.
static uint32_t PathUncPrefix(const wchar_t* path) {
    if (!IsSlash(path[0]) || !IsSlash(path[1]) || !path[2] || IsSlash(path[2]))
        return 0;
    uint32_t i = 2;
    while (path[i] && !IsSlash(path[i]))
        ++i;
    if (IsSlash(path[i]) && path[i + 1] && !IsSlash(path[i + 1])) {
        ++i;
        while (path[i] && !IsSlash(path[i]))
            ++i;
    }
    return i;
}

void PathSplit(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
    ASSERT(path);
    uint32_t driveLen = PathUncPrefix(path);
    if (!driveLen && path[0] && path[1] == L':')
        driveLen = 2;
    PathCopyPart(drive, PATH_MAX_CHARS, path, path + driveLen);

    const wchar_t* rest = path + driveLen;
    const wchar_t* end = rest + StrLen(rest);
    const wchar_t* nameStart = rest;
    for (const wchar_t* p = rest; p < end; ++p) {
        if (IsSlash(*p))
            nameStart = p + 1;
    }
    PathCopyPart(dir, PATH_MAX_CHARS, rest, nameStart);

    const wchar_t* dot = end;
    for (const wchar_t* p = nameStart; p < end; ++p) {
        if (*p == L'.')
            dot = p;
    }
    PathCopyPart(fname, PATH_PART_CHARS, nameStart, dot);
    PathCopyPart(ext, PATH_PART_CHARS, dot, end);
}

void PathGetModulePath(void* module, wchar_t* dst, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    dst[0] = 0;
    wchar_t name[PATH_MAX_CHARS];
    DWORD got = GetModuleFileNameW((HMODULE)module, name, PATH_MAX_CHARS);
    if (!got || got >= PATH_MAX_CHARS) {
        LogMsg(2, "GetModuleName() failed %#x", (unsigned)GetLastError());
        return;
    }
    DWORD full = GetFullPathNameW(name, dstChars, dst, nullptr);
    if (!full || full >= dstChars) {
        LogMsg(2, "GetFullPathName() failed %#x", (unsigned)GetLastError());
        dst[0] = 0;
    }
}

void PathGetProgramName(wchar_t* dst, uint32_t dstChars) {
    PathGetModulePath(nullptr, dst, dstChars);
}
