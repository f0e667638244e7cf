// Conversions between wide strings and the ANSI code page.
//
// Both convert a zero-terminated string into at most dstChars characters
// (bytes for the narrow side) and return the length written without the
// terminator. A text that does not fit is cut: the buffer holds as much as
// fits, terminated at its last place, and the result is dstChars - 1. With
// dstChars 0 nothing is written and the result is 0. Any thread.
#pragma once
#include <cstdint>

uint32_t OsStrToNarrow(char* dest, const wchar_t* src, uint32_t destChars);
uint32_t OsStrToWide(wchar_t* dest, const char* src, uint32_t destChars);
