// Character classes for player-chosen names, on UTF-16 code units.
// Pure lookups on constant tables; any thread.
#pragma once
#include <cstdint>

constexpr uint32_t NAME_CHAR_RANGES     = 17;
constexpr wchar_t  IDEOGRAPH_FIRST      = 0x4E00;
constexpr wchar_t  IDEOGRAPH_LAST       = 0x9FA5;
constexpr uint32_t IDEOGRAPH_FLAG_COUNT = IDEOGRAPH_LAST - IDEOGRAPH_FIRST + 1;

// The index (0..16) of the name character range that holds ch, or -1.
int     StrFindCharRange(wchar_t ch);
// 1 for a letter of a script that names may use, else 0.
int     StrIsLetter(wchar_t ch);
wchar_t StrCharToLowerAscii(wchar_t ch);
wchar_t StrCharToUpperAscii(wchar_t ch);
// The flag byte of a unified ideograph (0x4E00-0x9FA5); 0 for anything else.
// The bits record the East Asian character sets that hold the ideograph:
// 0x40 simplified Chinese base set, 0x80 only its extension, 0x10 traditional
// Chinese, 0x04 Japanese level 1, 0x08 other Japanese, 0x01 Korean
// (tools/gen-ideograph-flags.py builds the table). No entry is 0.
uint8_t StrIdeographFlags(wchar_t ch);
