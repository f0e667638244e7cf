// Path operations: full paths, joining and splitting, directory chains,
// file search, relative paths and the special folders.
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsLog.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"

#include <windows.h>
#include <cwchar>
#include <cwctype>

static bool IsSlash(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

static uint32_t Len(const wchar_t* s) { return (uint32_t)wcslen(s); }

// Copies src into dst (dstChars with terminator); false when it was cut.
static bool CopyPath(wchar_t* dst, const wchar_t* src, uint32_t dstChars) {
    if (!dstChars)
        return false;
    uint32_t i = 0;
    for (; src[i] && i + 1 < dstChars; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return !src[i];
}

// Length of the UNC prefix ("\\server\share"), 0 for other paths.
static uint32_t UncPrefixLen(const wchar_t* path) {
    if (!IsSlash(path[0]) || !IsSlash(path[1]))
        return 0;
    uint32_t i = 2;
    while (path[i] && !IsSlash(path[i]))
        ++i;  // server
    if (path[i])
        ++i;
    while (path[i] && !IsSlash(path[i]))
        ++i;  // share
    return i;
}

const wchar_t* PathGetFilename(const wchar_t* path) {
    ASSERT(path);
    const wchar_t* name = path + UncPrefixLen(path);
    for (const wchar_t* p = name; *p; ++p) {
        if (IsSlash(*p) || *p == L':')
            name = p + 1;
    }
    return name;
}

const wchar_t* PathGetExtension(const wchar_t* path) {
    const wchar_t* name = PathGetFilename(path);
    const wchar_t* dot = nullptr;
    const wchar_t* p = name;
    for (; *p; ++p) {
        if (*p == L'.')
            dot = p;
    }
    return dot ? dot : p;
}

// The folder part of path, separator included (empty for a bare name).
static void PathDirPart(wchar_t* dst, const wchar_t* path, uint32_t dstChars) {
    uint32_t n = (uint32_t)(PathGetFilename(path) - path);
    if (n + 1 > dstChars)
        n = dstChars - 1;
    memcpy(dst, path, n * sizeof(wchar_t));
    dst[n] = 0;
}

uint32_t PathIsRelative(const wchar_t* path) {
    ASSERT(path);
    if (!path[0])
        return 1;
    if (IsSlash(path[0]) || path[1] == L':')
        return 0;
    return 1;
}

uint32_t PathIsFile(const wchar_t* path) {
    ASSERT(path);
    DWORD attr = OsGetFileAttributes(path);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

uint32_t PathDeleteFile(const wchar_t* path) {
    ASSERT(path);
    return OsDeleteFile(path) ? 1 : 0;
}

uint32_t PathFromString(wchar_t* dst, const wchar_t* src, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    wchar_t full[PATH_CHARS];
    DWORD n = src[0] ? OsGetFullPathName(src, PATH_CHARS, full, nullptr) : 0;
    if (!n || n >= PATH_CHARS || n + 1 > dstChars) {
        dst[0] = 0;
        return 0;
    }
    memcpy(dst, full, (n + 1) * sizeof(wchar_t));
    return 1;
}

void PathGetModulePath(void* module, wchar_t* dst, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    dst[0] = 0;
    wchar_t name[PATH_CHARS];
    DWORD n = OsGetModuleFileName((HMODULE)module, name, PATH_CHARS);
    if (!n || n >= PATH_CHARS) {
        OsLogError("GetModuleName() failed %#x", (unsigned)GetLastError());
        return;
    }
    name[n] = 0;
    if (!PathFromString(dst, name, dstChars))
        OsLogError("GetFullPathName() failed %#x", (unsigned)GetLastError());
}

void PathGetProgramName(wchar_t* dst, uint32_t dstChars) { PathGetModulePath(nullptr, dst, dstChars); }

uint32_t GetDir(wchar_t* dst, const wchar_t* path, uint32_t dstChars, const wchar_t* baseDir) {
    ASSERT(dst);
    ASSERT(path);
    ASSERT(dstChars);
    ASSERT(baseDir);
    dst[0] = 0;
    wchar_t previous[PATH_CHARS];
    DWORD n = OsGetCurrentDirectory(PATH_CHARS, previous);
    if (!n || n >= PATH_CHARS) {
        OsLogError("GetDir() failed %#x", (unsigned)GetLastError());
        return 0;
    }
    if (!OsSetCurrentDirectory(baseDir))
        return 0;
    uint32_t ok = PathFromString(dst, path, dstChars);
    OsSetCurrentDirectory(previous);
    return ok;
}

uint32_t GetPersonalDir(wchar_t* dst, uint32_t dstChars) {
    ASSERT(dst);
    uint32_t chars = dstChars;
    ASSERT(chars>=MAX_PATH);
    uint32_t len = OsGetPersonalFolder(dst);
    if (!len) {
        OsLogError("GetPersonalDir() failed %#x", (unsigned)GetLastError());
        dst[0] = 0;
    }
    return len;
}

void PathGetTempDir(wchar_t* dst, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    DWORD n = OsGetTempPath(dstChars, dst);
    if (!n || n >= dstChars)
        CopyPath(dst, L"C:\\temp\\", dstChars);
}

bool PathSetCurrentToProgramDir() {
    wchar_t program[PATH_CHARS], dir[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    PathDirPart(dir, program, PATH_CHARS);
    return dir[0] && OsSetCurrentDirectory(dir);
}

uint32_t PathMake(wchar_t* dst, uint32_t dstChars, const wchar_t* drive, const wchar_t* dir,
                  const wchar_t* fname, const wchar_t* ext) {
    ASSERT(dst);
    if (!dstChars)
        return 0;
    uint32_t room = dstChars - 1, n = 0;
    auto put = [&](wchar_t ch) {
        if (n < room)
            dst[n++] = IsSlash(ch) ? L'\\' : ch;
    };
    if (drive && drive[0]) {
        for (const wchar_t* p = drive; *p; ++p)
            put(*p);
        const wchar_t* path = drive + Len(drive);
        ASSERT(!IsSlash(path[-1]));
    }
    if (dir && dir[0]) {
        for (const wchar_t* p = dir; *p; ++p)
            put(*p);
        if (!IsSlash(dir[Len(dir) - 1]))
            put(L'\\');
    }
    if (fname && fname[0]) {
        const wchar_t* p = IsSlash(fname[0]) ? fname + 1 : fname;
        for (; *p; ++p)
            put(*p);
    }
    if (ext && ext[0]) {
        if (ext[0] != L'.')
            put(L'.');
        for (const wchar_t* p = ext; *p; ++p)
            put(*p);
    }
    dst[n] = 0;
    return 0;
}

static void CopyRange(wchar_t* dst, const wchar_t* begin, const wchar_t* end, uint32_t dstChars) {
    if (!dst)
        return;
    uint32_t n = (uint32_t)(end - begin);
    if (n + 1 > dstChars)
        n = dstChars - 1;
    memcpy(dst, begin, n * sizeof(wchar_t));
    dst[n] = 0;
}

void PathSplit(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
    ASSERT(path);
    uint32_t driveLen = UncPrefixLen(path);
    if (!driveLen && path[0] && path[1] == L':')
        driveLen = 2;
    const wchar_t* rest = path + driveLen;
    const wchar_t* name = rest;
    for (const wchar_t* p = rest; *p; ++p) {
        if (IsSlash(*p))
            name = p + 1;
    }
    const wchar_t* end = name + Len(name);
    const wchar_t* dot = end;
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L'.')
            dot = p;
    }
    CopyRange(drive, path, rest, PATH_CHARS);
    CopyRange(dir, rest, name, PATH_CHARS);
    CopyRange(fname, name, dot, PATH_PART_CHARS);
    CopyRange(ext, dot, end, PATH_PART_CHARS);
}

static DWORD CreateOne(const wchar_t* path) { return OsCreateDirectory(path, nullptr) ? 0 : GetLastError(); }

uint32_t PathCreateDirectory(const wchar_t* path, uint32_t flags) {
    ASSERT(path);
    wchar_t full[PATH_CHARS];
    if (!PathFromString(full, path, PATH_CHARS))
        return (flags & PATH_CREATE_SYSERR) ? (uint32_t)GetLastError() : 1;
    if (flags & PATH_CREATE_IS_FILE) {
        wchar_t dir[PATH_CHARS];
        PathDirPart(dir, full, PATH_CHARS);
        memcpy(full, dir, sizeof(dir));
    }
    DWORD error = 0;
    if (flags & PATH_CREATE_PARENTS) {
        uint32_t i = 0;
        while (IsSlash(full[i]))
            ++i;
        while (full[i] && !IsSlash(full[i]))
            ++i;  // the drive or the server
        for (; full[i]; ++i) {
            if (!IsSlash(full[i]) || IsSlash(full[i - 1]))
                continue;
            wchar_t saved = full[i + 1];
            full[i + 1] = 0;
            CreateOne(full);
            full[i + 1] = saved;
        }
    }
    error = CreateOne(full);
    if (!error)
        return 0;
    DWORD attr = error == ERROR_ALREADY_EXISTS ? OsGetFileAttributes(full) : INVALID_FILE_ATTRIBUTES;
    if (flags & PATH_CREATE_SYSERR) {
        if (error == ERROR_ALREADY_EXISTS && attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) &&
            !(flags & PATH_CREATE_MUST_BE_NEW))
            return 0;
        return error;
    }
    if (error == ERROR_ACCESS_DENIED)
        return 2;
    if (error != ERROR_ALREADY_EXISTS || attr == INVALID_FILE_ATTRIBUTES)
        return 1;
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY))
        return 3;
    return (flags & PATH_CREATE_MUST_BE_NEW) ? 4 : 0;
}

void PathRemoveDirectory(const wchar_t* path, uint32_t flags) {
    ASSERT(path);
    wchar_t full[PATH_CHARS];
    if (!PathFromString(full, path, PATH_CHARS))
        return;
    if (flags & PATH_REMOVE_IS_FILE) {
        wchar_t dir[PATH_CHARS];
        PathDirPart(dir, full, PATH_CHARS);
        memcpy(full, dir, sizeof(dir));
    }
    uint32_t len = Len(full);
    for (;;) {
        DWORD attr = OsGetFileAttributes(full);
        if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY) ||
            (attr & FILE_ATTRIBUTE_REPARSE_POINT) || !OsRemoveDirectory(full))
            return;
        if (!(flags & PATH_REMOVE_EMPTY_PARENTS))
            return;
        // Cut the last component and the separators before it.
        uint32_t n = len;
        while (n && IsSlash(full[n - 1]))
            --n;
        while (n && !IsSlash(full[n - 1]))
            --n;
        while (n && IsSlash(full[n - 1]))
            --n;
        if (n >= len || !n)
            return;
        full[n] = 0;
        len = n;
    }
}

static uint64_t Make64(DWORD high, DWORD low) { return ((uint64_t)high << 32) | low; }

static bool IsDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

// Kind of a found entry under flags, 0 when it is not taken.
static uint32_t FindKind(const WIN32_FIND_DATAW& fd, uint32_t flags) {
    uint32_t kind;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(flags & PATH_FIND_DIRS) || IsDots(fd.cFileName))
            return 0;
        kind = 2;
    } else {
        if (!(flags & PATH_FIND_FILES))
            return 0;
        kind = 1;
    }
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) {
        if (!(flags & PATH_FIND_HIDDEN))
            return 0;
        kind += 4;
    }
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) {
        if (!(flags & PATH_FIND_SYSTEM))
            return 0;
        kind += 8;
    }
    return kind;
}

// dir + name into dst; false when it does not fit.
static bool JoinPath(wchar_t* dst, const wchar_t* dir, const wchar_t* name) {
    uint32_t a = Len(dir), b = Len(name);
    if (a + b + 1 > PATH_CHARS)
        return false;
    memcpy(dst, dir, a * sizeof(wchar_t));
    memcpy(dst + a, name, (b + 1) * sizeof(wchar_t));
    return true;
}

void PathFindFiles(TArray<PathFindEntry>* entries, const wchar_t* pattern, uint32_t flags) {
    ASSERT(entries);
    ASSERT(pattern);
    wchar_t dir[PATH_CHARS];
    PathDirPart(dir, pattern, PATH_CHARS);
    WIN32_FIND_DATAW fd;
    HANDLE find = OsFindFirstFile(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            char narrow[PATH_CHARS];
            OsStrToNarrow(narrow, pattern, PATH_CHARS);
            OsLogError("PathFindFiles(%s) failed %#x", narrow, (unsigned)error);
            SetLastError(error);
        }
    } else {
        do {
            uint32_t kind = FindKind(fd, flags);
            if (!kind)
                continue;
            PathFindEntry entry;
            if (!JoinPath(entry.path, dir, fd.cFileName))
                continue;
            entry.kind = kind;
            entry.reserved = 0;
            entry.size = Make64(fd.nFileSizeHigh, fd.nFileSizeLow);
            entry.writeTime = Make64(fd.ftLastWriteTime.dwHighDateTime, fd.ftLastWriteTime.dwLowDateTime);
            entries->Add(entry);
        } while (OsFindNextFile(find, &fd));
        FindClose(find);
    }
    if (!(flags & PATH_FIND_RECURSE) && !wcsstr(pattern, L"**"))
        return;
    wchar_t all[PATH_CHARS];
    if (!JoinPath(all, dir, L"*"))
        return;
    const wchar_t* namePattern = PathGetFilename(pattern);
    find = OsFindFirstFile(all, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDots(fd.cFileName))
            continue;
        if (FindKind(fd, PATH_FIND_DIRS | (flags & (PATH_FIND_HIDDEN | PATH_FIND_SYSTEM))) == 0)
            continue;
        wchar_t sub[PATH_CHARS], subPattern[PATH_CHARS];
        if (!JoinPath(sub, dir, fd.cFileName) || Len(sub) + 1 >= PATH_CHARS)
            continue;
        wcscat(sub, L"\\");
        if (JoinPath(subPattern, sub, namePattern))
            PathFindFiles(entries, subPattern, flags);
    } while (OsFindNextFile(find, &fd));
    FindClose(find);
}

static bool SameChar(wchar_t a, wchar_t b) {
    if (IsSlash(a) && IsSlash(b))
        return true;
    return towupper(a) == towupper(b);
}

uint32_t PathMakeRelative(wchar_t* dst, uint32_t fromFlags, const wchar_t* from, uint32_t toFlags,
                          const wchar_t* to, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(from);
    ASSERT(to);
    ASSERT(dstChars);
    dst[0] = 0;
    wchar_t src1[PATH_CHARS], src2[PATH_CHARS];
    if (fromFlags & PATH_REL_IS_DIR)
        CopyPath(src1, from, PATH_CHARS);
    else
        PathDirPart(src1, from, PATH_CHARS);
    if (toFlags & PATH_REL_IS_DIR)
        CopyPath(src2, to, PATH_CHARS);
    else
        PathDirPart(src2, to, PATH_CHARS);
    ASSERT(src1[0]);
    ASSERT(src2[0]);

    // The longest common run of whole components; prefixLength ends at the
    // separator (or terminator) after it.
    uint32_t prefixLength = 0, common = 0, start = 0;
    for (uint32_t i = 0;; ++i) {
        wchar_t a = src1[i], b = src2[i];
        bool endA = !a || IsSlash(a), endB = !b || IsSlash(b);
        if (endA && endB) {
            if (i > start) {
                prefixLength = i;
                ++common;
            }
            start = i + 1;
            if (!a || !b)
                break;
            continue;
        }
        if (endA || endB || !SameChar(a, b))
            break;
    }
    if (!common)
        return 0;

    wchar_t out[PATH_CHARS * 2];
    uint32_t n = 0;
    uint32_t ups = 0;
    for (const wchar_t* p = src1 + prefixLength; *p;) {
        while (IsSlash(*p))
            ++p;
        if (!*p)
            break;
        ++ups;
        while (*p && !IsSlash(*p))
            ++p;
    }
    if (!ups) {
        out[n++] = L'.';
    } else {
        for (uint32_t k = 0; k < ups && n + 3 < PATH_CHARS; ++k) {
            if (k)
                out[n++] = L'\\';
            out[n++] = L'.';
            out[n++] = L'.';
        }
    }
    if (src2[prefixLength]) {
        ASSERT(IsSlash(src2[prefixLength]));
        for (const wchar_t* p = src2 + prefixLength; *p && n < PATH_CHARS * 2 - 1; ++p)
            out[n++] = *p;
    }
    out[n] = 0;
    if (n + 1 > dstChars)
        return 0;
    memcpy(dst, out, (n + 1) * sizeof(wchar_t));
    return 1;
}

uint64_t OsGetDiskFreeSpace(const wchar_t* path) {
    ASSERT(path);
    wchar_t root[PATH_CHARS];
    if (!CopyPath(root, path, PATH_CHARS - 1))
        return 0;
    uint32_t len = Len(root);
    if (!len || !IsSlash(root[len - 1])) {
        root[len] = L'\\';
        root[len + 1] = 0;
    }
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (OsIsAnsiOnly()) {
        char narrow[PATH_CHARS];
        OsStrToNarrow(narrow, root, PATH_CHARS);
        typedef BOOL(WINAPI * FreeExA)(const char*, ULARGE_INTEGER*, ULARGE_INTEGER*, ULARGE_INTEGER*);
        FreeExA freeEx = kernel ? (FreeExA)(void*)GetProcAddress(kernel, "GetDiskFreeSpaceExA") : nullptr;
        ULARGE_INTEGER avail, total, free;
        if (freeEx) {
            if (!freeEx(narrow, &avail, &total, &free))
                return 0;
            return avail.QuadPart < free.QuadPart ? avail.QuadPart : free.QuadPart;
        }
        DWORD spc, bps, freeClusters, clusters;
        if (!GetDiskFreeSpaceA(narrow, &spc, &bps, &freeClusters, &clusters))
            return 0;
        return (uint64_t)spc * bps * freeClusters;
    }
    typedef BOOL(WINAPI * FreeExW)(const wchar_t*, ULARGE_INTEGER*, ULARGE_INTEGER*, ULARGE_INTEGER*);
    FreeExW freeEx = kernel ? (FreeExW)(void*)GetProcAddress(kernel, "GetDiskFreeSpaceExW") : nullptr;
    ULARGE_INTEGER avail, total, free;
    if (freeEx) {
        if (!freeEx(root, &avail, &total, &free))
            return 0;
        return avail.QuadPart < free.QuadPart ? avail.QuadPart : free.QuadPart;
    }
    DWORD spc, bps, freeClusters, clusters;
    if (!GetDiskFreeSpaceW(root, &spc, &bps, &freeClusters, &clusters))
        return 0;
    return (uint64_t)spc * bps * freeClusters;
}

void OsFormatSystemError(uint32_t code, uint32_t dstChars, wchar_t* dst) {
    ASSERT(dst);
    ASSERT(dstChars);
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof(text), nullptr);
    if (!n)
        text[0] = 0;
    for (char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    }
    OsStrToWide(dst, text, dstChars);
}
