// Registry and clipboard over the wide calls, with the ANSI forms on systems
// that offer only those.
#include "base/os/win32/OsReg.h"
#include "base/os/win32/OsPath.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <windows.h>
#include <cstring>

constexpr uint32_t REG_NAME_CHARS = 260;

OsRegKey OsRegRootCurrentUser() { return (OsRegKey)HKEY_CURRENT_USER; }
OsRegKey OsRegRootLocalMachine() { return (OsRegKey)HKEY_LOCAL_MACHINE; }

// Narrow copy of a name for the ANSI calls (null stays null).
struct RegAnsiName {
    char        text[REG_NAME_CHARS];
    const char* ptr = nullptr;
    explicit RegAnsiName(const wchar_t* name) {
        if (name) {
            OsStrToNarrow(text, name, REG_NAME_CHARS);
            ptr = text;
        }
    }
};

OsRegKey OsRegOpenKey(OsRegKey root, const wchar_t* subKey, uint32_t access) {
    ASSERT(subKey);
    HKEY key = nullptr;
    LONG result;
    if (OsIsAnsiOnly())
        result = RegOpenKeyExA((HKEY)root, RegAnsiName(subKey).ptr, 0, access, &key);
    else
        result = RegOpenKeyExW((HKEY)root, subKey, 0, access, &key);
    return result == ERROR_SUCCESS ? (OsRegKey)key : nullptr;
}

OsRegKey OsRegCreateKey(OsRegKey root, const wchar_t* subKey, uint32_t access) {
    ASSERT(subKey);
    HKEY key = nullptr;
    LONG result;
    if (OsIsAnsiOnly())
        result = RegCreateKeyExA((HKEY)root, RegAnsiName(subKey).ptr, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                 nullptr, &key, nullptr);
    else
        result = RegCreateKeyExW((HKEY)root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                                 nullptr);
    return result == ERROR_SUCCESS ? (OsRegKey)key : nullptr;
}

void OsRegCloseKey(OsRegKey key) {
    if (key)
        RegCloseKey((HKEY)key);
}

long OsRegDeleteKey(OsRegKey key, const wchar_t* subKey) {
    ASSERT(subKey);
    if (!key)
        return 0;
    if (OsIsAnsiOnly())
        return RegDeleteKeyA((HKEY)key, RegAnsiName(subKey).ptr);
    return RegDeleteKeyW((HKEY)key, subKey);
}

void OsRegDeleteValue(OsRegKey key, const wchar_t* valueName) {
    ASSERT(valueName);
    if (!key)
        return;
    if (OsIsAnsiOnly())
        RegDeleteValueA((HKEY)key, RegAnsiName(valueName).ptr);
    else
        RegDeleteValueW((HKEY)key, valueName);
}

void OsRegGetString(OsRegKey key, const wchar_t* valueName, uint32_t chars, wchar_t* dst) {
    ASSERT(chars);
    ASSERT(dst);
    dst[0] = 0;
    if (!key)
        return;
    DWORD type = 0;
    if (OsIsAnsiOnly()) {
        TArray<char> narrow;
        narrow.SetCount(chars);
        DWORD bytes = chars;
        if (RegQueryValueExA((HKEY)key, RegAnsiName(valueName).ptr, nullptr, &type, (BYTE*)narrow.Ptr(), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_SZ || !bytes || narrow[bytes - 1] != 0)
            return;
        OsStrToWide(dst, narrow.Ptr(), chars);
        return;
    }
    DWORD bytes = chars * sizeof(wchar_t);
    if (RegQueryValueExW((HKEY)key, valueName, nullptr, &type, (BYTE*)dst, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ) {
        dst[0] = 0;
        return;
    }
    // A stored value may lack its terminator: add one when there is room.
    uint32_t got = bytes / sizeof(wchar_t);
    if (got && dst[got - 1] == 0)
        return;
    if (got < chars)
        dst[got] = 0;
    else
        dst[0] = 0;
}

uint32_t OsRegGetDword(OsRegKey key, const wchar_t* valueName, uint32_t* out) {
    ASSERT(out);
    *out = 0;
    if (!key)
        return 0;
    DWORD type = 0, value = 0, bytes = sizeof(value);
    LONG result;
    if (OsIsAnsiOnly())
        result = RegQueryValueExA((HKEY)key, RegAnsiName(valueName).ptr, nullptr, &type, (BYTE*)&value, &bytes);
    else
        result = RegQueryValueExW((HKEY)key, valueName, nullptr, &type, (BYTE*)&value, &bytes);
    if (result != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof(value))
        return 0;
    *out = value;
    return 1;
}

void OsRegSetString(OsRegKey key, const wchar_t* valueName, const wchar_t* text) {
    ASSERT(text);
    if (!key)
        return;
    if (OsIsAnsiOnly()) {
        char narrow[REG_NAME_CHARS];
        uint32_t len = OsStrToNarrow(narrow, text, REG_NAME_CHARS);
        RegSetValueExA((HKEY)key, RegAnsiName(valueName).ptr, 0, REG_SZ, (const BYTE*)narrow, len + 1);
        return;
    }
    RegSetValueExW((HKEY)key, valueName, 0, REG_SZ, (const BYTE*)text, (StrLen(text) + 1) * sizeof(wchar_t));
}

void OsRegSetDword(OsRegKey key, const wchar_t* valueName, uint32_t value) {
    if (!key)
        return;
    DWORD v = value;
    if (OsIsAnsiOnly())
        RegSetValueExA((HKEY)key, RegAnsiName(valueName).ptr, 0, REG_DWORD, (const BYTE*)&v, sizeof(v));
    else
        RegSetValueExW((HKEY)key, valueName, 0, REG_DWORD, (const BYTE*)&v, sizeof(v));
}

void OsRegGetProductString(const wchar_t* programName, const wchar_t* valueName, wchar_t* dst, uint32_t chars) {
    ASSERT(programName);
    ASSERT(valueName);
    ASSERT(dst);
    ASSERT(chars);
    dst[0] = 0;
    wchar_t keyName[PATH_CHARS];
    PathJoin(keyName, L"Software", programName, PATH_CHARS);
    OsRegKey key = OsRegOpenKey(OsRegRootLocalMachine(), keyName, OS_REG_READ);
    if (!key)
        key = OsRegOpenKey(OsRegRootCurrentUser(), keyName, OS_REG_READ);
    OsRegGetString(key, valueName, chars, dst);
    OsRegCloseKey(key);
}

const wchar_t* OsClipboardGetText(uint32_t maxChars, TArray<wchar_t>* text) {
    ASSERT(maxChars);
    ASSERT(text);
    ASSERT(!text->Count());
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(nullptr)) {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const wchar_t* locked = data ? (const wchar_t*)GlobalLock(data) : nullptr;
        if (locked) {
            // The block's size bounds the text even when it lacks a terminator.
            size_t   limit = GlobalSize(data) / sizeof(wchar_t);
            uint32_t len   = 0;
            while (len < limit && len < maxChars - 1 && locked[len])
                ++len;
            text->SetCount(len);
            for (uint32_t k = 0; k < len; ++k)
                (*text)[k] = locked[k];
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    text->Add(0);
    return text->Ptr();
}

void OsClipboardSetText(const wchar_t* text) {
    ASSERT(text);
    if (!OpenClipboard(nullptr))
        return;
    if (EmptyClipboard()) {
        size_t  bytes = (StrLen(text) + 1) * sizeof(wchar_t);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
        void*   dst   = block ? GlobalLock(block) : nullptr;
        if (dst) {
            memcpy(dst, text, bytes);
            GlobalUnlock(block);
            if (!SetClipboardData(CF_UNICODETEXT, block))
                GlobalFree(block);
        } else if (block) {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}
