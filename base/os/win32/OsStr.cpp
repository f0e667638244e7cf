// ANSI code page conversions over WideCharToMultiByte and MultiByteToWideChar.
#include "base/os/win32/OsStr.h"
#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"

#include <windows.h>
#include <cstring>

uint32_t OsStrToNarrow(char* dest, const wchar_t* src, uint32_t destChars) {
    ASSERT(destChars != (unsigned)-1);
    ASSERT(dest != NULL);
    if (!destChars)
        return 0;
    int written = WideCharToMultiByte(CP_ACP, 0, src, -1, dest, (int)destChars, nullptr, nullptr);
    if (written > 0)
        return (uint32_t)written - 1;
    // Too long: convert whole, keep what fits.
    int needed = WideCharToMultiByte(CP_ACP, 0, src, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        dest[0] = 0;
        return 0;
    }
    char* whole = (char*)MemAlloc((size_t)needed, 0, __FILE__, __LINE__);
    WideCharToMultiByte(CP_ACP, 0, src, -1, whole, needed, nullptr, nullptr);
    uint32_t kept = destChars - 1;
    memcpy(dest, whole, kept);
    dest[kept] = 0;
    MemFree(whole);
    return kept;
}

uint32_t OsStrToWide(wchar_t* dest, const char* src, uint32_t destChars) {
    ASSERT(destChars != (unsigned)-1);
    ASSERT(dest != NULL);
    if (!destChars)
        return 0;
    int written = MultiByteToWideChar(CP_ACP, 0, src, -1, dest, (int)destChars);
    if (written > 0)
        return (uint32_t)written - 1;
    int needed = MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0);
    if (needed <= 0) {
        dest[0] = 0;
        return 0;
    }
    wchar_t* whole = (wchar_t*)MemAlloc((size_t)needed * sizeof(wchar_t), 0, __FILE__, __LINE__);
    MultiByteToWideChar(CP_ACP, 0, src, -1, whole, needed);
    uint32_t kept = destChars - 1;
    memcpy(dest, whole, kept * sizeof(wchar_t));
    dest[kept] = 0;
    MemFree(whole);
    return kept;
}
