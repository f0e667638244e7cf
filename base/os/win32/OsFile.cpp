// Wide file and window calls with their ANSI fallbacks.
#include "base/os/win32/OsFile.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/os/win32/OsLog.h"

#include <aclapi.h>

#include <shlobj.h>
#include <cwchar>

// A path argument in the ANSI code page.
struct CAnsiPath {
    // The buffer lives inside the object, so a temporary CAnsiPath(path).text stays valid until
    // the end of the full expression, which covers the whole Windows call it is passed to. Don't
    // keep the pointer beyond that statement.
    explicit CAnsiPath(const wchar_t* path) { OsStrToNarrow(text, path, MAX_PATH); }
    char text[MAX_PATH];
};

BOOL OsCreateDirectory(const wchar_t* path, SECURITY_ATTRIBUTES* security) {
    if (!OsIsAnsiOnly())
        return CreateDirectoryW(path, security);
    return CreateDirectoryA(CAnsiPath(path).text, security);
}

HANDLE OsCreateFile(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                    DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (!OsIsAnsiOnly())
        return CreateFileW(path, access, share, security, disposition, flags, templateFile);
    return CreateFileA(CAnsiPath(path).text, access, share, security, disposition, flags, templateFile);
}

BOOL OsRemoveDirectory(const wchar_t* path) {
    if (!OsIsAnsiOnly())
        return RemoveDirectoryW(path);
    return RemoveDirectoryA(CAnsiPath(path).text);
}

BOOL OsDeleteFile(const wchar_t* path) {
    if (!OsIsAnsiOnly())
        return DeleteFileW(path);
    return DeleteFileA(CAnsiPath(path).text);
}

BOOL OsMoveFile(const wchar_t* from, const wchar_t* to) {
    if (!OsIsAnsiOnly())
        return MoveFileW(from, to);
    // Two temporaries, each with its own buffer, so converting the second path does not overwrite
    // the first.
    return MoveFileA(CAnsiPath(from).text, CAnsiPath(to).text);
}

// Copies field by field because the two structures differ in the character width of their name
// arrays, which shifts the layout. The sizes passed for the names are those of the arrays in
// WIN32_FIND_DATAW: MAX_PATH for the long name and 14 for the 8.3 name.
static void FindDataToWide(const WIN32_FIND_DATAA& a, WIN32_FIND_DATAW* w) {
    w->dwFileAttributes = a.dwFileAttributes;
    w->ftCreationTime = a.ftCreationTime;
    w->ftLastAccessTime = a.ftLastAccessTime;
    w->ftLastWriteTime = a.ftLastWriteTime;
    w->nFileSizeHigh = a.nFileSizeHigh;
    w->nFileSizeLow = a.nFileSizeLow;
    w->dwReserved0 = a.dwReserved0;
    w->dwReserved1 = a.dwReserved1;
    OsStrToWide(w->cFileName, a.cFileName, MAX_PATH);
    OsStrToWide(w->cAlternateFileName, a.cAlternateFileName, 14);
}

HANDLE OsFindFirstFile(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
    if (!OsIsAnsiOnly())
        return FindFirstFileW(pattern, data);
    WIN32_FIND_DATAA a;
    HANDLE find = FindFirstFileA(CAnsiPath(pattern).text, &a);
    // On failure the caller's data stays untouched, since the local structure holds nothing to
    // convert.
    if (find != INVALID_HANDLE_VALUE)
        FindDataToWide(a, data);
    return find;
}

BOOL OsFindNextFile(HANDLE find, WIN32_FIND_DATAW* data) {
    if (!OsIsAnsiOnly())
        return FindNextFileW(find, data);
    WIN32_FIND_DATAA a;
    if (!FindNextFileA(find, &a))
        return FALSE;
    FindDataToWide(a, data);
    return TRUE;
}

DWORD OsGetFileAttributes(const wchar_t* path) {
    if (!OsIsAnsiOnly())
        return GetFileAttributesW(path);
    return GetFileAttributesA(CAnsiPath(path).text);
}

// On the ANSI path the result is first built in local buffers and reaches dest only when it fits
// whole, so a dest that is too small is left unwritten.
DWORD OsGetFullPathName(const wchar_t* path, DWORD destChars, wchar_t* dest, wchar_t** filePart) {
    if (!OsIsAnsiOnly())
        return GetFullPathNameW(path, destChars, dest, filePart);
    char full[MAX_PATH];
    char* part = nullptr;
    DWORD n = GetFullPathNameA(CAnsiPath(path).text, MAX_PATH, full, &part);
    // A path too long for the local buffer is reported as needing 520 characters, and a failure
    // stays 0.
    if (!n || n >= MAX_PATH)
        return n ? MAX_PATH * 2 : 0;
    wchar_t wide[MAX_PATH];
    uint32_t len = OsStrToWide(wide, full, MAX_PATH);
    // Keeps the two meanings of the Windows return value: the length without the terminator on
    // success, the size with it when dest is too small. For "C:\a.txt", 9 characters of room give
    // 8, while 8 characters give 9.
    if (len + 1 > destChars)
        return len + 1;
    memcpy(dest, wide, (len + 1) * sizeof(wchar_t));
    if (filePart) {
        // The same character index in the wide result.
        *filePart = nullptr;
        // Windows gives no file part for a path that ends in a backslash; *filePart then stays
        // null.
        if (part) {
            wchar_t head[MAX_PATH];
            // The text is cut at the file part for a moment so that only the head before it is
            // converted.
            char saved = *part;
            *part = 0;
            // The length of the converted head is the index wanted. The byte offset would not do
            // in a double-byte code page: a root of 3 characters, a folder name of two double-byte
            // characters and a backslash take 8 bytes but only 6 wide characters.
            uint32_t index = OsStrToWide(head, full, MAX_PATH);
            *part = saved;
            *filePart = dest + index;
        }
    }
    return len;
}

DWORD OsGetModuleFileName(HMODULE module, wchar_t* dest, DWORD destChars) {
    if (!OsIsAnsiOnly())
        return GetModuleFileNameW(module, dest, destChars);
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // With no room at all in dest not even a terminator could be written, so this counts as a
    // failure.
    if (!n || !destChars)
        return 0;
    return OsStrToWide(dest, path, destChars);
}

// A folder read through an ANSI call, returned as the wide call would: the
// length, or the size needed when dest is too small, or 0 on failure.
static DWORD OsAnsiFolderToWide(DWORD (WINAPI* get)(DWORD, LPSTR), DWORD destChars, wchar_t* dest) {
    // get must take the size first and the buffer second, as GetCurrentDirectoryA and GetTempPathA
    // do.
    char dir[MAX_PATH];
    DWORD n = get(MAX_PATH, dir);
    if (!n || n >= MAX_PATH)
        return 0;
    wchar_t wide[MAX_PATH];
    uint32_t len = OsStrToWide(wide, dir, MAX_PATH);
    if (len + 1 > destChars)
        return len + 1;
    memcpy(dest, wide, (len + 1) * sizeof(wchar_t));
    return len;
}

DWORD OsGetCurrentDirectory(DWORD destChars, wchar_t* dest) {
    if (!OsIsAnsiOnly())
        return GetCurrentDirectoryW(destChars, dest);
    return OsAnsiFolderToWide(GetCurrentDirectoryA, destChars, dest);
}

BOOL OsSetCurrentDirectory(const wchar_t* dir) {
    ASSERT(dir);
    if (!OsIsAnsiOnly())
        return SetCurrentDirectoryW(dir);
    return SetCurrentDirectoryA(CAnsiPath(dir).text);
}

DWORD OsGetTempPath(DWORD destChars, wchar_t* dest) {
    if (!OsIsAnsiOnly())
        return GetTempPathW(destChars, dest);
    return OsAnsiFolderToWide(GetTempPathA, destChars, dest);
}

uint32_t OsGetPersonalFolder(wchar_t* dest) {
    if (!OsIsAnsiOnly()) {
        if (!SHGetSpecialFolderPathW(nullptr, dest, CSIDL_PERSONAL, TRUE))
            return 0;
        // The shell call reports only success or failure, so the length is counted here.
        return (uint32_t)wcslen(dest);
    }
    char dir[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, dir, CSIDL_PERSONAL, TRUE))
        return 0;
    return OsStrToWide(dest, dir, MAX_PATH);
}

int OsGetWindowText(HWND window, wchar_t* dest, int chars) {
    ASSERT(chars);
    if (!OsIsAnsiOnly())
        return GetWindowTextW(window, dest, chars);
    // Leaves three bytes for each wide character asked for, as a character may take more than one
    // byte in the ANSI code page; 256 characters give a buffer of 768 bytes.
    size_t bytes = (size_t)chars * 3;
    char* text = (char*)MEMALLOC(bytes, MEM_FLAG_ZERO);
    int n = GetWindowTextA(window, text, (int)bytes);
    int len = n > 0 ? (int)OsStrToWide(dest, text, (uint32_t)chars) : 0;
    // An empty title and a failed call both end here with a terminated empty string and a result
    // of 0.
    if (!len)
        dest[0] = 0;
    MemFree(text);
    return len;
}

BOOL OsSetWindowText(HWND window, const wchar_t* text) {
    if (!OsIsAnsiOnly())
        return SetWindowTextW(window, text);
    // Sized well above the text's own length, terminator included: with 2-byte wide characters, a
    // two-letter title gets (2 + 1) * 2 * 3 = 18 bytes.
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t) * 3;
    char* narrow = (char*)MEMALLOC(bytes, 0);
    OsStrToNarrow(narrow, text, (uint32_t)bytes);
    BOOL ok = SetWindowTextA(window, narrow);
    MemFree(narrow);
    return ok;
}

HMODULE OsLoadSystemLibrary(const wchar_t* name) {
    ASSERT(name);
    wchar_t path[MAX_PATH];
    UINT    chars = GetSystemDirectoryW(path, MAX_PATH);
    size_t  len   = wcslen(name);
    // The 2 stands for the backslash and the terminator. The test also catches a system folder too
    // long for path, because GetSystemDirectoryW then returns the size it needs, which is above
    // MAX_PATH.
    if (!chars || chars + len + 2 > MAX_PATH)
        return nullptr;
    path[chars] = L'\\';
    wmemcpy(path + chars + 1, name, len + 1);
    // With a full path this flag makes Windows look for the library's own dependencies starting in
    // the library's folder instead of the program's.
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

uint32_t OsFileSetOpenSecurity(const wchar_t* path) {
    ASSERT(path);
    if (OsIsAnsiOnly())
        return 1;
    // dacl will point into the block that descriptor owns, so only descriptor is freed, and only
    // after the last use of dacl.
    PACL                 dacl       = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD result = GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                         nullptr, &descriptor);
    if (result != ERROR_SUCCESS) {
        OsLogError("OsFileSetOpenSecurity: reading the access list of %S failed [%u]", path, (unsigned)result);
        return 0;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD                       revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // Only a list that blocks inheritance needs a change. A null dacl is skipped because writing
    // it back would grant everyone full access.
    if (dacl && (control & SE_DACL_PROTECTED)) {
        // Writes the same entries back with the protection lifted: the file keeps its own entries
        // and gains those its folder hands down.
        result = SetNamedSecurityInfoW((wchar_t*)path, SE_FILE_OBJECT,
                                       DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, dacl, nullptr);
        if (result != ERROR_SUCCESS)
            OsLogError("OsFileSetOpenSecurity: opening %S to its folder's access list failed [%u]", path,
                       (unsigned)result);
    }
    LocalFree(descriptor);
    // When no change was needed, result still holds the success of the read, so the function
    // returns 1.
    return result == ERROR_SUCCESS;
}
