// Registry and clipboard: thin wide-string operations.
//
// Keys are plain registry key handles passed as void*. A null key is
// accepted by every reader and writer and does nothing, so an open that
// failed can be chained into reads. Only string (REG_SZ) and 32-bit
// (REG_DWORD) values are read or written; on systems that offer only ANSI
// calls, names and strings are converted. Registry failures give null keys,
// empty strings, 0 values or nothing. Registry calls are safe on any thread;
// the clipboard is used from the game thread.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

typedef void* OsRegKey;

// Roots, as the system's predefined keys.
OsRegKey OsRegRootCurrentUser();
OsRegKey OsRegRootLocalMachine();

enum : uint32_t {
    OS_REG_READ  = 0x20019,  // KEY_READ
    OS_REG_WRITE = 0x20006,  // KEY_WRITE
    OS_REG_ALL   = 0xF003F,  // KEY_ALL_ACCESS
};

OsRegKey OsRegOpenKey(OsRegKey root, const wchar_t* subKey, uint32_t access);
// Creates the key (non-volatile, default security) or opens it when it exists.
OsRegKey OsRegCreateKey(OsRegKey root, const wchar_t* subKey, uint32_t access);
void     OsRegCloseKey(OsRegKey key);
// The system's result; 0 (and nothing done) for a null key.
long     OsRegDeleteKey(OsRegKey key, const wchar_t* subKey);
void     OsRegDeleteValue(OsRegKey key, const wchar_t* valueName);
// A REG_SZ value in at most chars characters (terminator included); empty for
// a null key, a missing value, another type or a text that does not fit.
void     OsRegGetString(OsRegKey key, const wchar_t* valueName, uint32_t chars, wchar_t* dst);
// 1 when a 4-byte REG_DWORD was read, else 0 with *out = 0.
uint32_t OsRegGetDword(OsRegKey key, const wchar_t* valueName, uint32_t* out);
void     OsRegSetString(OsRegKey key, const wchar_t* valueName, const wchar_t* text);
void     OsRegSetDword(OsRegKey key, const wchar_t* valueName, uint32_t value);
// A string value of "Software\<programName>", from the machine's key, else
// from the user's; empty when neither has it.
void     OsRegGetProductString(const wchar_t* programName, const wchar_t* valueName, wchar_t* dst,
                               uint32_t chars);

// The clipboard's Unicode text, at most maxChars - 1 characters and a
// terminator, into an empty array; just the terminator when there is none.
// Returns the array's data.
const wchar_t* OsClipboardGetText(uint32_t maxChars, TArray<wchar_t>* text);
// Replaces the clipboard's content with the text; nothing when it cannot be
// opened.
void           OsClipboardSetText(const wchar_t* text);
