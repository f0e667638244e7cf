// Compiled-in texts: the column choice, the string-file table, the security
// bits, clock and duration texts, account feature texts and the font ranges.
#include "sk/const/ConstTextPrivate.h"
#include "base/os/win32/OsLocalTime.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <string>

// Supplies compiled-in texts and small lookup tables, and builds coded strings for clocks, dates,
// durations and colours. Three static tables are filled by build functions that run as
// initialisers of static bools; their pointers then stay valid for the whole run, but another
// file's static initialisers can't count on them being filled. The time functions split a number
// into parts, print or name the parts and hand them to TextEncode as parameters of a text id. A
// bad index asserts in some lookups and gives null, the count or CONST_NO_TEXT_ID in others, so
// callers must know which kind they use.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))
// Lets the reported text differ from the tested expression, as in ConstTextGetFileIds.
#define ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ErrAssert(text, __FILE__, __LINE__))

// The answer of lookups that find no text; callers compare with this id, not with 0.
constexpr uint32_t CONST_NO_TEXT_ID = 100298;

// --- Embedded texts -----------------------------------------------------------

// Process lifetime: every column's row filled before main, English where a
// column has no translation.
static struct {
    const char* texts[TEXTEMBS][TEXTEMB_COLUMNS];
} s_textEmb;

// The English pass must come first: translations then overwrite single cells, and a cell without
// one keeps English instead of null. If two translations name the same cell, the later one wins.
static bool ConstTextEmbBuild() {
    for (uint32_t row = 0; row < TEXTEMBS; ++row) {
        for (uint32_t column = 0; column < TEXTEMB_COLUMNS; ++column)
            s_textEmb.texts[row][column] = s_textEmbEnglish[row];
    }
    for (uint32_t k = 0; k < s_textEmbTranslationCount; ++k) {
        const ConstTextEmbTranslation& t = s_textEmbTranslations[k];
        ASSERT(t.row < TEXTEMBS && t.column < TEXTEMB_COLUMNS && t.text[0]);
        s_textEmb.texts[t.row][t.column] = t.text;
    }
    return true;
}
[[maybe_unused]] static const bool s_textEmbBuilt = ConstTextEmbBuild();

// Each region accepts only its own languages and otherwise falls back to column 0: language 3
// gives column 3 in region 1 but 0 in region 2.
uint32_t ConstTextEmbColumn(uint32_t region, uint32_t language) {
    switch (region) {
        case 1: return (language >= 2 && language <= 5) ? language : 0;
        case 2: return language == 1 ? 1 : 0;
        case 3: return language == 6 ? 6 : 0;
        case 4: return language == 7 ? 7 : 0;
        case 5: return language == 8 ? 8 : 0;
        case 6: return language == 9 ? 9 : 0;
        case 7: return language == 10 ? 10 : 0;
        default: return 0;
    }
}

const char* ConstTextEmbGetColumn(uint32_t textEmb, uint32_t column) {
    ASSERT(textEmb < TEXTEMBS);
    ASSERT(column < TEXTEMB_COLUMNS);
    return s_textEmb.texts[textEmb][column];
}

const char* ConstTextEmbGet(uint32_t textEmb) {
    ASSERT(textEmb < TEXTEMBS);
    return ConstTextEmbGetColumn(textEmb, ConstTextEmbColumn(OsGetCodePageRegion(), OsGetSystemLanguage()));
}

// --- String files and security bits ----------------------------------------------

// Languages with string files: 0 to 10 and 17.
static bool ConstTextHasFiles(uint32_t language) { return language <= 10 || language == 17; }

// The archive file ids of the string files: placeholder ids of the right
// shape (language 17 takes slot 11), to be replaced by the real table.
static uint32_t ConstTextFileId(uint32_t language, uint32_t file) {
    // Slot 11 follows directly on languages 0 to 10, so file 5 of language 17 gets 200000 + 11000
    // + 5 = 211005. File numbers must stay below 1000, or they run into the next slot's ids.
    uint32_t slot = language == 17 ? 11 : language;
    return 200000 + slot * 1000 + file;
}

// Process lifetime: the pseudo paths, made before main.
static struct {
    wchar_t        paths[LANGUAGES][CONST_TEXT_FILES][FILE_ID_MAX_PATH + 1];
    // Points into paths, so that a language's row can be handed out as an array of strings. Rows
    // of languages without files stay null.
    const wchar_t* rows[LANGUAGES][CONST_TEXT_FILES];
} s_fileId;

static bool ConstTextFilesBuild() {
    for (uint32_t language = 0; language < LANGUAGES; ++language) {
        if (!ConstTextHasFiles(language))
            continue;
        for (uint32_t file = 0; file < CONST_TEXT_FILES; ++file) {
            EmbedArchiveFileId(ConstTextFileId(language, file), 0, s_fileId.paths[language][file]);
            s_fileId.rows[language][file] = s_fileId.paths[language][file];
        }
    }
    return true;
}
[[maybe_unused]] static const bool s_filesBuilt = ConstTextFilesBuild();

const wchar_t* const* ConstTextGetFileIds(uint32_t index, uint32_t* count) {
    ASSERT_TEXT(index < arrsize(s_fileId.rows), "index < arrsize(s_fileId)");
    ASSERT(count);
    *count = ConstTextHasFiles(index) ? CONST_TEXT_FILES : 0;
    // An index in range whose language has no files gives null with count 0, not a row of null
    // pointers.
    return *count ? s_fileId.rows[index] : nullptr;
}

// No string of this build is stored enciphered.
static const uint8_t s_securityBits[(TEXT_STRING_COUNT + 7) / 8] = {};

const uint8_t* ConstTextGetSecurityBits() { return s_securityBits; }

CodedString ConstTextLiteral(const wchar_t* text) {
    return TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, text ? text : L"")});
}

// The colour must not be null, since std::wstring can't be built from a null pointer.
CodedString ConstTextInColour(const wchar_t* colour, CodedString text) {
    const std::wstring open = L"<c=" + std::wstring(colour) + L">";
    return TextAppendCoded(TextAppendCoded(ConstTextLiteral(open.c_str()), text), ConstTextLiteral(L"</c>"));
}

// --- Clock and durations -------------------------------------------------------------

CodedString ConstTextClockFromParts(uint32_t hour, uint32_t minute, uint32_t flags) {
    bool use24 = (flags & CONST_CLOCK_24_HOUR) != 0;
    bool showAmPm = (flags & CONST_CLOCK_AM_PM) != 0;
    // With neither flag set the 12-hour value is shown without a marker; only the contradictory
    // pair asserts.
    ASSERT(!showAmPm || !use24);
    ASSERT(hour < 24 && minute < 60);
    // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1. The AM or PM choice below
    // therefore needs the unconverted hour.
    uint32_t shown = use24 ? hour : (hour % 12 ? hour % 12 : 12);
    wchar_t hourText[4];
    wchar_t minuteText[4];
    StrPrintf(hourText, 4, (flags & CONST_CLOCK_TWO_DIGIT) ? L"%02u" : L"%u", shown);
    StrPrintf(minuteText, 4, L"%02u", minute);
    if (!showAmPm)
        return TextEncode(CONST_TEXT_CLOCK, {{TEXT_PARAM_STR1, hourText}, {TEXT_PARAM_STR1 + 1, minuteText}});
    CodedString amPm = TextEncodeId(hour < 12 ? CONST_TEXT_AM : CONST_TEXT_PM);
    return TextEncode(CONST_TEXT_CLOCK_AM_PM,
                      {{TEXT_PARAM_STR1, hourText}, {TEXT_PARAM_STR1 + 1, minuteText}, {TEXT_PARAM_CODED3, amPm}});
}

CodedString ConstTextClock(uint32_t seconds, uint32_t flags) {
    // Widened before the multiplication: in 32 bits the product would overflow from 430 seconds
    // on. A file time counts 10000000 units to the second.
    uint64_t fileTime = TIME_EPOCH_FILETIME + (uint64_t)seconds * 10000000u;
    if (!(flags & CONST_CLOCK_UTC))
        fileTime = OsFileTimeToLocal(fileTime);
    // File times start at midnight, so the remainder is the second of the day: 47100 gives hour 13
    // and minute 785 % 60 = 5.
    uint32_t ofDay = (uint32_t)(fileTime / 10000000u % 86400u);
    return ConstTextClockFromParts(ofDay / 3600, ofDay / 60 % 60, flags);
}

// Hours aren't wrapped at 24, hence the larger buffer. 3725 gives 1, 02 and 05; 3599 takes the
// short form with 59 and 59.
CodedString ConstTextDuration(uint32_t seconds) {
    wchar_t hours[12];
    wchar_t minutes[4];
    wchar_t secs[4];
    StrPrintf(hours, 12, L"%u", seconds / 3600);
    StrPrintf(minutes, 4, L"%02u", seconds / 60 % 60);
    StrPrintf(secs, 4, L"%02u", seconds % 60);
    if (seconds < 3600)
        return TextEncode(CONST_TEXT_DURATION_MS, {{TEXT_PARAM_STR1, minutes}, {TEXT_PARAM_STR1 + 1, secs}});
    return TextEncode(CONST_TEXT_DURATION_HMS,
                      {{TEXT_PARAM_STR1, hours}, {TEXT_PARAM_STR1 + 1, minutes}, {TEXT_PARAM_STR3, secs}});
}

// Takes minutes, not seconds: 135 gives 2 and 15.
CodedString ConstTextHoursMinutes(uint32_t minutes) {
    return TextEncode(CONST_TEXT_HOURS_MINUTES, {{TEXT_PARAM_NUM1, minutes / 60}, {TEXT_PARAM_NUM1 + 1, minutes % 60}});
}

// --- Dates -----------------------------------------------------------------------------

uint32_t ConstTextMonthName(uint32_t month, bool full) {
    // Months count from 1 and index the table directly, so row 0 is never answered.
    ASSERT(month);
    ASSERT(month < arrsize(s_monthStr));
    return s_monthStr[month][full ? 1 : 0];
}

uint32_t ConstTextDayName(uint32_t day) {
    ASSERT(day < arrsize(s_dayStr));
    return s_dayStr[day];
}

uint32_t ConstTextUnitName(uint32_t unit) {
    ASSERT(unit < arrsize(s_unitStrs));
    return s_unitStrs[unit];
}

struct ConstDate {
    uint32_t year, month, day, weekDay;
};

// The calendar date of a file time (days counted from 1601-01-01, a Monday).
static ConstDate ConstDateFromFileTime(uint64_t fileTime) {
    int64_t days = (int64_t)(fileTime / 10000000u / 86400u);
    ConstDate date;
    // Day 0 is a Monday and gives 1, which makes Sunday 0. Day 134774 gives 134775 % 7 = 4, a
    // Thursday.
    date.weekDay = (uint32_t)((days + 1) % 7);
    // Civil date from days since 0000-03-01.
    int64_t z = days + 584694;  // 1601-01-01 is day 584694 of that count
    // An era is 400 years, or 146097 days, after which the leap pattern repeats. Day 134774 gives
    // z = 719468, era 4 and day of era 135080.
    int64_t era = z / 146097;
    int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days gone by before dividing: (135080 - 92 + 3 - 0) / 365 = 369, where
    // the plain 135080 / 365 would give 370.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years here start in March, which puts the leap day last and lets the months follow a pattern
    // of 153 days in five. Day of year 306 gives mp 10 and day 306 - 306 + 1 = 1.
    int64_t mp = (5 * dayOfYear + 2) / 153;
    date.day = (uint32_t)(dayOfYear - (153 * mp + 2) / 5 + 1);
    // mp 0 is March, so 10 and 11 are January and February, which belong to the next civil year:
    // mp 10 gives month 1 and year 369 + 1600 + 1 = 1970.
    date.month = (uint32_t)(mp < 10 ? mp + 3 : mp - 9);
    date.year = (uint32_t)(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

CodedString ConstTextDate(uint32_t seconds, uint32_t flags) {
    uint64_t fileTime = TIME_EPOCH_FILETIME + (uint64_t)seconds * 10000000u;
    if (!(flags & CONST_DATE_UTC))
        fileTime = OsFileTimeToLocal(fileTime);
    ConstDate date = ConstDateFromFileTime(fileTime);
    wchar_t day[4];
    wchar_t month[4];
    wchar_t year[8];
    StrPrintf(day, 4, L"%u", date.day);
    StrPrintf(month, 4, L"%u", date.month);
    StrPrintf(year, 8, L"%u", date.year);
    // Tested before CONST_DATE_YEAR, so the long form wins when both flags are set; with neither,
    // the year is left out.
    if (flags & CONST_DATE_LONG) {
        CodedString dayName = TextEncodeId(ConstTextDayName(date.weekDay));
        CodedString monthName = TextEncodeId(ConstTextMonthName(date.month, true));
        // Here the year fills the first string slot and the day the second, while in the number
        // form the day comes first. The slots belong to the text id, so both must change together.
        return TextEncode(CONST_TEXT_DATE_LONG, {{TEXT_PARAM_CODED1, dayName},
                                                 {TEXT_PARAM_STR1 + 1, day},
                                                 {TEXT_PARAM_CODED3, monthName},
                                                 {TEXT_PARAM_STR1, year}});
    }
    if (flags & CONST_DATE_YEAR)
        return TextEncode(CONST_TEXT_DATE_NUMBERS,
                          {{TEXT_PARAM_STR1, day}, {TEXT_PARAM_STR1 + 1, month}, {TEXT_PARAM_STR3, year}});
    return TextEncode(CONST_TEXT_DATE_NO_YEAR, {{TEXT_PARAM_STR1, day}, {TEXT_PARAM_STR1 + 1, month}});
}

CodedString ConstTextElapsed(uint32_t seconds) {
    TimeInterval interval;
    TimeSplitInterval(seconds, &interval);
    CodedString unit = TextEncodeId(ConstTextUnitName(interval.unit));
    return TextEncode(CONST_TEXT_ELAPSED, {{TEXT_PARAM_NUM1, interval.count}, {TEXT_PARAM_CODED1, unit}});
}

// --- Key names -----------------------------------------------------------------------

struct ConstKeyFamily {
    uint32_t first, last;
    uint32_t base;    // the number is the code minus base
    uint32_t family;  // 0 for families without a family parameter
};

// The ranges include both ends and don't overlap, so the first match is the only one. The base
// sets where numbering starts: 95 to 104 give 0 to 9, and 198 to 201 give 9 to 12.
static const ConstKeyFamily s_keyFamilies[] = {
    {32, 43, 31, 0},    {95, 104, 95, 0},   {107, 111, 106, 0}, {129, 132, 128, 0}, {150, 157, 149, 0},
    {164, 171, 163, 0}, {180, 181, 179, 0}, {198, 201, 189, 0}, {229, 236, 228, 1}, {237, 244, 236, 2},
    {245, 252, 244, 3}, {262, 269, 261, 4}, {270, 277, 269, 5}, {278, 285, 277, 6}, {286, 293, 285, 7},
};

static const ConstKeyFamily* ConstKeyFindFamily(uint32_t key) {
    for (const ConstKeyFamily& family : s_keyFamilies) {
        if (key >= family.first && key <= family.last)
            return &family;
    }
    return nullptr;
}

// A character key also gets CONST_NO_TEXT_ID as its text, so callers must test character before
// using text. A value that is neither a key code nor a listed action asserts.
ConstKeyName ConstKeyGetName(uint32_t key) {
    ConstKeyName name = {0, 0, 0, 0};
    const ConstKeyFamily* family = ConstKeyFindFamily(key);
    if (key < CONST_KEY_CODES) {
        // Leaves 44 to 90 and 112 to 126 to be shown as their own character, 65 as A. Families
        // hold back 33 to 43 and 107 to 111, the range test 91 to 106.
        if (!family && key > 32 && key < 127 && (key < 91 || key > 106)) {
            name.character = (wchar_t)key;
            name.text = CONST_NO_TEXT_ID;
            return name;
        }
        name.text = s_keyCodeName[key];
    } else {
        ASSERT(key >= CONST_KEY_FIRST);
        ASSERT(key < CONST_KEY_TERM);
        ASSERT(key - CONST_KEY_FIRST < arrsize(s_keyInfo));
        name.text = s_keyInfo[key - CONST_KEY_FIRST];
    }
    // The number is set for every family, but where family is 0 ConstKeyEncodeName encodes the
    // text id without it.
    if (family) {
        name.number = key - family->base;
        name.family = family->family;
    }
    return name;
}

// Reads the same table as the action branch of ConstKeyGetName, but answers a value out of range
// instead of asserting.
uint32_t ConstKeyGetSpecialName(uint32_t action) {
    if (action < CONST_KEY_FIRST || action >= CONST_KEY_TERM || action - CONST_KEY_FIRST >= arrsize(s_keyInfo))
        return CONST_NO_TEXT_ID;
    return s_keyInfo[action - CONST_KEY_FIRST];
}

// --- Agreements, fonts and text styles -----------------------------------------------

// Process lifetime, filled before main. The agreement and font files are
// placeholder archive ids of the right shape, to be replaced by the real table:
// one agreement file per territory for every column, one file per font.
static struct {
    // The eula and font rows point into the path arrays beside them, so a copy of this struct
    // would still refer to the original's paths.
    ConstEula eula[CONST_TERRITORIES];
    wchar_t   eulaPaths[CONST_TERRITORIES][FILE_ID_MAX_PATH + 1];
    ConstFont font[CONST_FONTS];
    wchar_t   fontPaths[CONST_FONTS][FILE_ID_MAX_PATH + 1];
} s_tables;

static bool ConstTextTablesBuild() {
    for (uint32_t k = 0; k < CONST_TERRITORIES; ++k) {
        EmbedArchiveFileId(260000 + k, 0, s_tables.eulaPaths[k]);
        s_tables.eula[k].territory = k;
        s_tables.eula[k].number = s_eulaNumber[k];
        // Iterates by reference because the pointers in the row itself must change.
        for (const wchar_t*& file : s_tables.eula[k].files)
            file = s_tables.eulaPaths[k];
    }
    for (uint32_t k = 0; k < CONST_FONTS; ++k) {
        EmbedArchiveFileId(270000 + k, 0, s_tables.fontPaths[k]);
        ConstFont& font = s_tables.font[k];
        font.sizes[0] = 14;
        font.sizes[1] = 12;
        // Must run before slot 0 gets its path below, or the path would be overwritten.
        for (const wchar_t*& file : font.files)
            file = L"";
        font.files[0] = s_tables.fontPaths[k];
    }
    return true;
}
[[maybe_unused]] static const bool s_tablesBuilt = ConstTextTablesBuild();

const ConstEula* ConstEulaGet(uint32_t index) {
    // Null past the end, unlike ConstFontGet and ConstTextStyleGet, which assert.
    if (index >= arrsize(s_tables.eula))
        return nullptr;
    ASSERT_TEXT(s_tables.eula[index].territory == index, "s_eula[index].territory == index");
    return &s_tables.eula[index];
}

const ConstFont* ConstFontGet(uint32_t index) {
    ASSERT_TEXT(index < arrsize(s_tables.font), "index < arrsize(s_font)");
    return &s_tables.font[index];
}

const ConstTextStyle* ConstTextStyleGet(uint32_t index) {
    ASSERT_TEXT(index < arrsize(s_textStyle), "index < arrsize(s_textStyle)");
    return &s_textStyle[index];
}

// --- Countries and states --------------------------------------------------------------

static uint32_t ConstCodeFind(const char (*codes)[3], uint32_t count, const char* code) {
    if (!code)
        return count;
    for (uint32_t k = 0; k < count; ++k) {
        if (!StrCmpI(codes[k], code))
            return k;
    }
    return count;
}

const char* ConstCountryGetCode(uint32_t index) { return index < CONST_COUNTRIES ? s_countryCode[index] : nullptr; }
uint32_t ConstCountryGetNameText(uint32_t index) {
    // Name ids run in the order of the codes: entry 5 is CONST_TEXT_COUNTRY_FIRST + 5, so
    // inserting a code shifts every later name.
    return index < CONST_COUNTRIES ? CONST_TEXT_COUNTRY_FIRST + index : CONST_NO_TEXT_ID;
}
uint32_t ConstCountryFind(const char* code) { return ConstCodeFind(s_countryCode, CONST_COUNTRIES, code); }

const char* ConstStateGetCode(uint32_t index) { return index < CONST_STATES ? s_stateCode[index] : nullptr; }
uint32_t ConstStateGetNameText(uint32_t index) {
    return index < CONST_STATES ? CONST_TEXT_STATE_FIRST + index : CONST_NO_TEXT_ID;
}
uint32_t ConstStateFind(const char* code) { return ConstCodeFind(s_stateCode, CONST_STATES, code); }

// --- Account texts -------------------------------------------------------------------

uint32_t ConstAccountFeatureText(uint32_t feature) {
    switch (feature) {
        case 1: return 2073;
        case 2: case 44: return 2074;
        case 3: case 45: return 2075;
        case 4: return 2077;
        case 5: return 2076;
        case 36: return 78987;
        default: return CONST_NO_TEXT_ID;
    }
}

namespace {
struct PromotionRow {
    uint32_t name, number, text;
};
// Rows beyond the extent fail to compile, but missing ones would silently become zeros.
constexpr PromotionRow PROMOTIONS[ACCOUNT_PROMOTIONS] = {
    {91, 164429, 73491},    {92, 164431, 73491},    {51763, 205456, 73491}, {91, 164429, 73491},
    {91, 164429, 73491},    {92, 164431, 73491},    {51763, 205456, 73491}, {57877, 326477, 73491},
    {82798, 257830, 73491}, {82798, 257830, 73491},
};
const PromotionRow& Promotion(uint32_t row) {
    ASSERT(row < ACCOUNT_PROMOTIONS);
    return PROMOTIONS[row];
}
}  // namespace

uint32_t ConstAccountPromotionName(uint32_t row, uint32_t variant) {
    // Variant 79 answers before Promotion runs, so the row is checked only for other variants.
    return variant == 79 ? 82764 : Promotion(row).name;
}

uint32_t ConstAccountPromotionNumber(uint32_t row) { return Promotion(row).number; }

uint32_t ConstAccountPromotionText(uint32_t row, uint32_t variant) {
    // Variant 80 has a catalogue number below but no text of its own, so it takes the row's.
    switch (variant) {
        case 79: return 82766;
        case 81: return 88083;
        case 82: return 88082;
        default: return Promotion(row).text;
    }
}

uint32_t ConstAccountPromotionCatalogueNumber(uint32_t variant) {
    switch (variant) {
        case 79: return 345011;
        case 80: return 344388;
        case 81: return 359267;
        case 82: return 359265;
        default: return 0;
    }
}

static constexpr uint32_t FourCc(char a, char b, char c, char d) {
    // Going through uint8_t keeps a negative char from spreading its sign over the other letters.
    // The first letter ends up highest: c, n, o, n gives 0x636E6F6E.
    return (uint32_t)(uint8_t)a << 24 | (uint32_t)(uint8_t)b << 16 | (uint32_t)(uint8_t)c << 8 | (uint8_t)d;
}

bool ConstAccountIsNoneCode(uint32_t code) { return code == FourCc('c', 'n', 'o', 'n') || code == FourCc('n', 'o', 'n', 'n'); }

// --- Font ranges ----------------------------------------------------------------------

static const ConstCharRange s_fontRanges[] = {
    {0x21, 0x7f},     {0xa1, 0xff},     {0x100, 0x180},   {0x391, 0x460},   {0x2010, 0x266b},
    {0x3000, 0x3020}, {0x3041, 0x3100}, {0x3105, 0x312a}, {0x3131, 0x318f}, {0xac00, 0xd7a4},
    {0x4e00, 0x9fa6}, {0xf900, 0xfa6b}, {0xff01, 0xffe7},
};
static_assert(arrsize(s_fontRanges) == 13, "font ranges");

// The count pointer must not be null. The ranges aren't in ascending order, 0xac00 standing before
// 0x4e00, so a search can't stop early.
const ConstCharRange* ConstFontGetCharRanges(uint32_t* count) {
    *count = arrsize(s_fontRanges);
    return s_fontRanges;
}
