// Compiled-in texts and text tables: the texts needed before the string files
// can be read (one column per language, each in its language's code page),
// where the string files are, which strings are enciphered, and how clock
// texts are built from string ids.
//
// Embedded texts: column 0 English, column n for language n = 1..10. The
// column shown is the user's language only when the system's ANSI code page
// can display it (ConstTextEmbColumn); a column without a translation shows
// the English text. Pure lookups after start-up; any thread, except the
// coded-string builders, which use the calling thread's text context.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

constexpr uint32_t TEXTEMBS          = 72;
constexpr uint32_t TEXTEMB_COLUMNS   = 12;
constexpr uint32_t TEXT_STRING_COUNT = 100298;
constexpr uint32_t CONST_TEXT_FILES  = 99;     // string files per language
constexpr uint32_t CONST_TEXT_STRINGS_PER_FILE = 1024;

// Embedded text textEmb (below TEXTEMBS, else an assertion failure) in the
// user's language, in the system's ANSI code page. Never null or empty.
const char* ConstTextEmbGet(uint32_t textEmb);
// The column for a code-page region (OsGetCodePageRegion) and a language
// (OsGetSystemLanguage): region 1 with French, German, Italian or Spanish,
// region 2 with Korean, 3 with Traditional and 4 with Simplified Chinese, 5
// with Japanese, 6 with Polish, 7 with Russian select the language's column;
// everything else column 0.
uint32_t    ConstTextEmbColumn(uint32_t region, uint32_t language);
// The text of one column (below TEXTEMB_COLUMNS).
const char* ConstTextEmbGetColumn(uint32_t textEmb, uint32_t column);

// One bit per string id (bit i in byte i / 8): set for enciphered strings.
const uint8_t* ConstTextGetSecurityBits();
// The CONST_TEXT_FILES pseudo paths of a language's string files (file k
// holds ids k * 1024 up to k * 1024 + 1023); *count is 0 and the result null
// for the unused rows 11 to 16. language below LANGUAGES.
const wchar_t* const* ConstTextGetFileIds(uint32_t language, uint32_t* count);

// --- Clock and duration texts (coded strings in thread buffers) ---------------

enum : uint32_t {
    CONST_CLOCK_24_HOUR   = 1,  // else the hour modulo 12, 0 showing as 12
    CONST_CLOCK_AM_PM     = 2,  // with the AM/PM text (not with CONST_CLOCK_24_HOUR)
    CONST_CLOCK_TWO_DIGIT = 4,  // the hour with two digits
    CONST_CLOCK_UTC       = 8,  // universal instead of local time
};

constexpr uint32_t CONST_TEXT_CLOCK_AM_PM = 1634;   // %str1% hour, %str2% minutes, %str3% AM/PM
constexpr uint32_t CONST_TEXT_CLOCK       = 100275; // %str1% hour, %str2% minutes
constexpr uint32_t CONST_TEXT_AM          = 1632;
constexpr uint32_t CONST_TEXT_PM          = 1633;
constexpr uint32_t CONST_TEXT_DURATION_HMS = 31895; // %str1% hours, %str2% "mm", %str3% "ss"
constexpr uint32_t CONST_TEXT_DURATION_MS  = 31896; // %str1% "mm", %str2% "ss"
constexpr uint32_t CONST_TEXT_HOURS_MINUTES = 59835; // %num1% hours, %num2% minutes

// A clock time of day: hour 0..23, minute 0..59.
CodedString ConstTextClockFromParts(uint32_t hour, uint32_t minute, uint32_t flags);
// The clock time of a time value (seconds since 2001-01-01 UTC).
CodedString ConstTextClock(uint32_t seconds, uint32_t flags);
// A number of seconds as "h:mm:ss", or "mm:ss" below an hour.
CodedString ConstTextDuration(uint32_t seconds);
// Minutes as hours and minutes.
CodedString ConstTextHoursMinutes(uint32_t minutes);

// --- Account texts --------------------------------------------------------------

constexpr uint32_t ACCOUNT_FEATURES = 132;
// The name text of an account feature; 100298 for features without one.
uint32_t ConstAccountFeatureText(uint32_t feature);
// Whether a four-character code is one of the codes that mean "none"
// ('cnon', 'nonn').
bool     ConstAccountIsNoneCode(uint32_t code);

// --- Font character ranges ---------------------------------------------------------

struct ConstCharRange {
    uint32_t first;
    uint32_t end;   // one past the last character
};
// The 13 ranges of characters the game fonts cover.
const ConstCharRange* ConstFontGetCharRanges(uint32_t* count);
