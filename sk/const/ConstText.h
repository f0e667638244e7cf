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

// String ids every screen shares.
enum : uint32_t {
    CONST_TEXT_EMPTY   = 1,   // ""
    CONST_TEXT_LITERAL = 8,   // "%str1%"
    CONST_TEXT_CANCEL  = 24,
    CONST_TEXT_YES     = 25,
    CONST_TEXT_NO      = 26,
};

// A text shown as it is: CONST_TEXT_LITERAL with the text as %str1%, in a
// thread buffer (never null); a null text reads as empty.
CodedString ConstTextLiteral(const wchar_t* text);
// A coded text inside a colour tag: the literals "<c=" colour ">" and "</c>"
// around it (colour a style name such as L"@Warning" or a value such as
// L"#B0B0B0"), in a thread buffer.
CodedString ConstTextInColour(const wchar_t* colour, CodedString text);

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

// --- Date texts ----------------------------------------------------------------------

constexpr uint32_t CONST_TEXT_DATE_LONG    = 1631;  // day name, day, month name, year
constexpr uint32_t CONST_TEXT_DATE_NUMBERS = 1630;  // day, month, year
constexpr uint32_t CONST_TEXT_DATE_NO_YEAR = 61774; // day, month
constexpr uint32_t CONST_TEXT_ELAPSED      = 1635;  // %num1% count, %str1% unit

enum : uint32_t {
    CONST_DATE_LONG = 1,  // day name, day, month name and year
    CONST_DATE_YEAR = 2,  // the numeric form with the year
    CONST_DATE_UTC  = 8,  // universal instead of local time
};

// The name text of month 1..12 (0 and above 12 fail an assertion).
uint32_t    ConstTextMonthName(uint32_t month, bool full);
// The name text of a day of the week, 0 Sunday .. 6 Saturday.
uint32_t    ConstTextDayName(uint32_t day);
// The name text of an elapsed-time unit (TIME_UNIT_*).
uint32_t    ConstTextUnitName(uint32_t unit);
// The date of a time value. Long form: text 1631 with the day name (kind 10),
// the day (kind 8), the month name (kind 12) and the year (kind 7). Numeric
// form: text 1630 with day (7), month (8) and year (9), or text 61774 with day
// and month without CONST_DATE_YEAR.
CodedString ConstTextDate(uint32_t seconds, uint32_t flags);
// An elapsed time in its largest unit: text 1635 with the count (kind 1) and
// the unit's text (kind 10).
CodedString ConstTextElapsed(uint32_t seconds);

// --- Key names ----------------------------------------------------------------------

constexpr uint32_t CONST_KEY_CODES = 117;  // key codes 0..116
constexpr uint32_t CONST_KEY_FIRST = 128;
constexpr uint32_t CONST_KEY_TERM  = 298;

// How a key's name is shown: its character (a key code 0..116 that is a
// printable character outside 91..106 and outside the numbered families), or
// the name text with a number (from 1 within a numbered family, else 0) and a
// family (1..7 for the families that carry one, else 0).
struct ConstKeyName {
    wchar_t  character;  // 0 when the name text is used
    uint32_t text;
    uint32_t number;
    uint32_t family;
};
// key below CONST_KEY_CODES or in [CONST_KEY_FIRST, CONST_KEY_TERM); other
// codes fail an assertion.
ConstKeyName ConstKeyGetName(uint32_t key);
// The coded name of a key or an action (the codes ConstKeyGetName takes).
CodedString  ConstKeyEncodeName(uint32_t key);
// The description text of an action (CONST_KEY_FIRST..CONST_KEY_TERM - 1):
// the constant data has no texts of their own for descriptions, so an action
// is described by its name text; CONST_NO_TEXT for any other code.
uint32_t ConstKeyGetSpecialName(uint32_t action);

// --- Agreements, fonts and text styles ---------------------------------------------

constexpr uint32_t CONST_TERRITORIES = 7;
constexpr uint32_t CONST_EULA_COLUMNS = 11;
struct ConstEula {
    uint32_t       territory;
    uint32_t       number;
    const wchar_t* files[CONST_EULA_COLUMNS];  // one agreement file per language column
};
// The agreement of a territory 0..6; null for any other.
const ConstEula* ConstEulaGet(uint32_t territory);

constexpr uint32_t CONST_FONTS = 120;
constexpr uint32_t CONST_FONT_FILES = 13;
struct ConstFont {
    uint32_t       settings[4];
    uint32_t       sizes[2];
    const wchar_t* files[CONST_FONT_FILES];  // empty where the font has no file
};
const ConstFont* ConstFontGet(uint32_t index);

constexpr uint32_t CONST_TEXT_STYLES = 15;
struct ConstTextStyle {
    uint32_t       index;
    uint32_t       font;
    uint32_t       flags;
    uint32_t       red, green, blue;
    const wchar_t* name;  // empty for unnamed styles
};
const ConstTextStyle* ConstTextStyleGet(uint32_t index);

// --- Countries and states -----------------------------------------------------------

constexpr uint32_t CONST_COUNTRIES = 196;
constexpr uint32_t CONST_STATES    = 61;
constexpr uint32_t CONST_TEXT_COUNTRY_FIRST = 203;  // name text of country 0
constexpr uint32_t CONST_TEXT_STATE_FIRST   = 399;  // name text of state 0 (placeholder base)

// Two-letter codes and name texts by index; null (or 100298 for a text) for
// an index out of range. The finders give the index of a code (compared
// without case), or the count when the code is not in the table.
const char* ConstCountryGetCode(uint32_t index);
uint32_t    ConstCountryGetNameText(uint32_t index);
uint32_t    ConstCountryFind(const char* code);
const char* ConstStateGetCode(uint32_t index);
uint32_t    ConstStateGetNameText(uint32_t index);
uint32_t    ConstStateFind(const char* code);

// --- Account texts --------------------------------------------------------------

constexpr uint32_t ACCOUNT_FEATURES = 132;
// The name text of an account feature; 100298 for features without one.
uint32_t ConstAccountFeatureText(uint32_t feature);
// Whether a four-character code is one of the codes that mean "none"
// ('cnon', 'nonn').
bool     ConstAccountIsNoneCode(uint32_t code);

// The account promotions: ten rows of a name text, an offer number and a
// second text. The variant (the promotion window's choice by the products
// the account owns) overrides some texts; the catalogue number is 0 for a
// variant without its own offer. Rows from the server are checked against
// ACCOUNT_PROMOTIONS by the caller: these assert the row.
constexpr uint32_t ACCOUNT_PROMOTIONS = 10;
uint32_t ConstAccountPromotionName(uint32_t row, uint32_t variant);
uint32_t ConstAccountPromotionNumber(uint32_t row);
uint32_t ConstAccountPromotionText(uint32_t row, uint32_t variant);
uint32_t ConstAccountPromotionCatalogueNumber(uint32_t variant);

// --- Font character ranges ---------------------------------------------------------

struct ConstCharRange {
    uint32_t first;
    uint32_t end;   // one past the last character
};
// The 13 ranges of characters the game fonts cover.
const ConstCharRange* ConstFontGetCharRanges(uint32_t* count);
