// Compiled-in texts: the column choice, the string-file table, the security
// bits, clock and duration texts, account feature texts and the font ranges.
#include "sk/const/ConstTextPrivate.h"
#include "base/os/win32/OsLocalTime.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/win32/exe/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#define arrsize(a) (sizeof(a) / sizeof((a)[0]))
#define ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ErrAssert(text, __FILE__, __LINE__))

constexpr uint32_t CONST_NO_TEXT_ID = 100298;

// --- Embedded texts -----------------------------------------------------------

// Process lifetime: every column's row filled before main, English where a
// column has no translation.
static struct {
    const char* texts[TEXTEMBS][TEXTEMB_COLUMNS];
} s_textEmb;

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
    uint32_t slot = language == 17 ? 11 : language;
    return 200000 + slot * 1000 + file;
}

// Process lifetime: the pseudo paths, made before main.
static struct {
    wchar_t        paths[LANGUAGES][CONST_TEXT_FILES][FILE_ID_MAX_PATH + 1];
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
    return *count ? s_fileId.rows[index] : nullptr;
}

// No string of this build is stored enciphered.
static const uint8_t s_securityBits[(TEXT_STRING_COUNT + 7) / 8] = {};

const uint8_t* ConstTextGetSecurityBits() { return s_securityBits; }

// --- Clock and durations -------------------------------------------------------------

CodedString ConstTextClockFromParts(uint32_t hour, uint32_t minute, uint32_t flags) {
    bool use24 = (flags & CONST_CLOCK_24_HOUR) != 0;
    bool showAmPm = (flags & CONST_CLOCK_AM_PM) != 0;
    ASSERT(!showAmPm || !use24);
    ASSERT(hour < 24 && minute < 60);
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
    uint64_t fileTime = TIME_EPOCH_FILETIME + (uint64_t)seconds * 10000000u;
    if (!(flags & CONST_CLOCK_UTC))
        fileTime = OsFileTimeToLocal(fileTime);
    uint32_t ofDay = (uint32_t)(fileTime / 10000000u % 86400u);
    return ConstTextClockFromParts(ofDay / 3600, ofDay / 60 % 60, flags);
}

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

CodedString ConstTextHoursMinutes(uint32_t minutes) {
    return TextEncode(CONST_TEXT_HOURS_MINUTES, {{TEXT_PARAM_NUM1, minutes / 60}, {TEXT_PARAM_NUM1 + 1, minutes % 60}});
}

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

static constexpr uint32_t FourCc(char a, char b, char c, char d) {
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

const ConstCharRange* ConstFontGetCharRanges(uint32_t* count) {
    *count = arrsize(s_fontRanges);
    return s_fontRanges;
}
