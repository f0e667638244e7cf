// File, directory and window-text calls with the program's wide strings.
//
// Each calls the wide Windows function of the same meaning, or, on the
// Windows 95 family (OsIsAnsiOnly), converts its path arguments to the ANSI
// code page (260 characters), calls the ANSI function and converts results
// back to wide. Return values and GetLastError are those of the Windows call.
// Safe on every thread.
#pragma once
#include <windows.h>
#include <cstdint>

BOOL   OsCreateDirectory(const wchar_t* path, SECURITY_ATTRIBUTES* security);
HANDLE OsCreateFile(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                    DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL   OsRemoveDirectory(const wchar_t* path);
BOOL   OsDeleteFile(const wchar_t* path);
BOOL   OsMoveFile(const wchar_t* from, const wchar_t* to);
HANDLE OsFindFirstFile(const wchar_t* pattern, WIN32_FIND_DATAW* data);
BOOL   OsFindNextFile(HANDLE find, WIN32_FIND_DATAW* data);
DWORD  OsGetFileAttributes(const wchar_t* path);
// As GetFullPathName; *filePart (may be null) points into dest.
DWORD  OsGetFullPathName(const wchar_t* path, DWORD destChars, wchar_t* dest, wchar_t** filePart);
DWORD  OsGetModuleFileName(HMODULE module, wchar_t* dest, DWORD destChars);
DWORD  OsGetCurrentDirectory(DWORD destChars, wchar_t* dest);
BOOL   OsSetCurrentDirectory(const wchar_t* dir);
DWORD  OsGetTempPath(DWORD destChars, wchar_t* dest);
// The user's documents folder (created when missing) into MAX_PATH
// characters; returns its length, 0 on failure.
uint32_t OsGetPersonalFolder(wchar_t* dest);
int    OsGetWindowText(HWND window, wchar_t* dest, int chars);
BOOL   OsSetWindowText(HWND window, const wchar_t* text);

// Loads a library of the system folder by its full path, so that no copy in
// the program's or the current folder is picked up; null when missing.
HMODULE OsLoadSystemLibrary(const wchar_t* name);

// Lets the file take the access list its folder hands down (an access list
// of its own that blocks inheritance is opened to it); nothing on the
// Windows 95 family. The file never gets a null access list: updates of a
// machine-wide installation run elevated instead. 1 on success.
uint32_t OsFileSetOpenSecurity(const wchar_t* path);
