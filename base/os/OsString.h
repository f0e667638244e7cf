// Conversions between the program's UTF-16 strings and the ANSI code page,
// and the switch that sends file, window and registry calls to the ANSI
// functions on systems that offer only those.
//
// Both conversions write at most destChars units including the terminator:
// text that does not fit is cut and terminated at the buffer's last place (one
// place earlier when that would split a double-byte character or a surrogate
// pair). With destChars 0 nothing is written and the result is 0. A null
// source converts as an empty text. Safe on every thread.
#pragma once
#include <cstdint>

// Non-zero on the Windows 95 family (set once before main).
uint32_t OsIsAnsiOnly();
// Test hook: forces the ANSI fallbacks on or off.
void     OsSetAnsiOnly(uint32_t ansiOnly);

// Wide to ANSI code page; returns the length written without the terminator.
uint32_t OsStrToNarrow(char* dest, const wchar_t* src, uint32_t destChars);
// ANSI code page to wide; returns the length written without the terminator.
uint32_t OsStrToWide(wchar_t* dest, const char* src, uint32_t destChars);
