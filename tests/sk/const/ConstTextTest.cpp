// Compiled-in texts: the column a code page and language choose, the rows,
// the string-file table, clock and duration texts and the account texts.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "sk/const/Const.h"
#include "sk/const/ConstText.h"
#include "tests/sk/const/ConstTestContext.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ConstText, ColumnFollowsCodePageAndLanguage) {
    struct {
        // A language gets its own column only when the code page can show it. Language 2 is column
        // 2 under 1252 but column 0, English, under 1250; language 1 needs 949 and language 6
        // needs 950.
        uint32_t codePage, language, column;
    } cases[] = {
        {1252, 2, 2}, {1250, 2, 0}, {1252, 5, 5}, {1252, 1, 0}, {1252, 9, 0}, {949, 1, 1}, {949, 3, 0},
        {950, 6, 6},  {936, 7, 7},  {936, 6, 0},  {932, 8, 8},  {1250, 9, 9}, {1251, 10, 10}, {437, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.column, ConstTextEmbColumn(OsCodePageRegionFromCodePage(c.codePage), c.language))
            << c.codePage << " " << c.language;
    // The same language in two regions: region 1 gives the French text and region 6 falls back to
    // English.
    EXPECT_STREQ("Que voulez-vous faire ?", ConstTextEmbGetColumn(1, ConstTextEmbColumn(1, 2)));
    EXPECT_STREQ("What would you like to do?", ConstTextEmbGetColumn(1, ConstTextEmbColumn(6, 2)));
    // Given as escaped bytes, because the column is stored in its own code page and the encoding
    // of this source file must not change it.
    EXPECT_STREQ("\xce\xf2\xec\xe5\xed\xe0", ConstTextEmbGetColumn(34, 10));
}

TEST(ConstText, EveryColumnHoldsTextAndTheEnglishOneIsExact) {
    for (uint32_t row = 0; row < TEXTEMBS; ++row) {
        // An empty cell would show the user a blank message, so each row needs text in each
        // column, not only in the English one.
        for (uint32_t column = 0; column < TEXTEMB_COLUMNS; ++column)
            EXPECT_NE(0u, strlen(ConstTextEmbGetColumn(row, column))) << row << " " << column;
    }
    EXPECT_STREQ("Skarnhold is currently installed at this location:", ConstTextEmbGetColumn(0, 0));
    EXPECT_STREQ("Unable To Connect\n\nSkarnhold is unable to connect to the Corvane network. Please verify that "
                 "your Internet connection is working, or try again in a few minutes.",
                 ConstTextEmbGetColumn(8, 0));
    EXPECT_STREQ("C:\\Program Files", ConstTextEmbGetColumn(35, 0));
    // Compares only the opening 45 bytes of a longer text. The apostrophe is the single byte 0x92
    // of code page 1252.
    EXPECT_EQ(0, strncmp("Skarnhold has detected that your System\x92s Video", ConstTextEmbGetColumn(57, 0), 45));
    EXPECT_STREQ("&View results", ConstTextEmbGetColumn(71, 7));
    EXPECT_STREQ("Skarnhold", ConstTextEmbGet(27));
}

TEST(ConstText, StringFilesAndSecurityBits) {
    // Collects the ids over all the languages, so a file shared by two of them makes the final
    // count too small.
    std::set<uint32_t> ids;
    for (uint32_t language : {0u, 1u, 5u, 10u, 17u}) {
        uint32_t count = 0;
        const wchar_t* const* paths = ConstTextGetFileIds(language, &count);
        ASSERT_EQ(99u, count) << language;
        for (uint32_t k = 0; k < count; ++k) {
            // Starts at 1 so that the expected 0 must really have been written by the call.
            uint32_t stream = 1;
            uint32_t id = ExtractArchiveFileId(paths[k], &stream);
            EXPECT_NE(0u, id);
            EXPECT_EQ(0u, stream);
            ids.insert(id);
        }
    }
    // Five languages with 99 files each make 495 different ids.
    EXPECT_EQ(5u * 99u, ids.size());
    // Language 11 has no string files. The count starts at 1 to show that it is cleared when null
    // is returned, so a loop over it does nothing.
    uint32_t count = 1;
    EXPECT_EQ(nullptr, ConstTextGetFileIds(11, &count));
    EXPECT_EQ(0u, count);
    EXPECT_NE(nullptr, ConstTextGetSecurityBits());
}

class ConstTextCoded : public ConstTextContextTest {
protected:
    static std::vector<uint16_t> Words(CodedString coded) {
        // Coded texts are compared by value here, since comparing the pointers would say nothing
        // about their contents.
        std::vector<uint16_t> words;
        // The test comes after the copy, so the closing zero is included and an empty text still
        // gives one word. Two texts where one is the start of the other therefore differ.
        do
            words.push_back((uint16_t)*coded);
        while (*coded++);
        return words;
    }
};

TEST_F(ConstTextCoded, LiteralsAndTextsInColour) {
    // A literal of no text is the empty literal, not a fault.
    EXPECT_EQ(std::wstring(ConstTextLiteral(L"")), std::wstring(ConstTextLiteral(nullptr)));
    EXPECT_EQ(std::wstring(TextEncode(CONST_TEXT_LITERAL, {{TEXT_PARAM_STR1, L"<c=@Warning>"}})),
              std::wstring(ConstTextLiteral(L"<c=@Warning>")));
    // A text in colour: the tag's literal, the text, the closing literal, as
    // one coded text.
    const std::wstring inner = TextEncodeId(5);
    // Each stage is copied into a string of the test's own before the next text is built, because
    // the results live in thread buffers.
    std::wstring       expect = TextEncode(CONST_TEXT_LITERAL, {{TEXT_PARAM_STR1, L"<c=#B0B0B0>"}});
    // The order of the appends matters: opening tag, text, closing tag.
    expect = TextAppendCoded(expect.c_str(), inner.c_str());
    expect = TextAppendCoded(expect.c_str(), TextEncode(CONST_TEXT_LITERAL, {{TEXT_PARAM_STR1, L"</c>"}}));
    const std::wstring coloured = ConstTextInColour(L"#B0B0B0", inner.c_str());
    EXPECT_EQ(expect, coloured);
    // Matching the pieces is not enough, as the joined words must also pass as one valid coded
    // text.
    EXPECT_EQ(1u, TextValidateCoded(coloured.c_str()));
}

TEST_F(ConstTextCoded, ClockTimesFromHourAndMinute) {
    // 0:05 in its forms: the clock text (or the AM/PM one) with hour, minutes and AM/PM.
    struct {
        // Parameter 7 is the hour, 8 the minutes and 12 the AM or PM text. Hour 0 becomes 12 in
        // the twelve-hour forms and 0 or 00 in the others. Minutes are padded in all forms, while
        // the two-digit flag acts on the hour.
        uint32_t    flags;
        CodedString expect;
    } cases[] = {
        {0, TextEncode(CONST_TEXT_CLOCK, {{7, L"12"}, {8, L"05"}})},
        {CONST_CLOCK_AM_PM | CONST_CLOCK_TWO_DIGIT,
         TextEncode(CONST_TEXT_CLOCK_AM_PM, {{7, L"12"}, {8, L"05"}, {12, TextEncodeId(CONST_TEXT_AM)}})},
        {CONST_CLOCK_24_HOUR, TextEncode(CONST_TEXT_CLOCK, {{7, L"0"}, {8, L"05"}})},
        {CONST_CLOCK_24_HOUR | CONST_CLOCK_TWO_DIGIT, TextEncode(CONST_TEXT_CLOCK, {{7, L"00"}, {8, L"05"}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(c.expect), Words(ConstTextClockFromParts(0, 5, c.flags))) << c.flags;
    // 13 is past noon: 13 - 12 = 1, without padding, and the PM text.
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_CLOCK_AM_PM, {{7, L"1"}, {8, L"30"}, {12, TextEncodeId(CONST_TEXT_PM)}})),
              Words(ConstTextClockFromParts(13, 30, CONST_CLOCK_AM_PM)));
    // 300 seconds are five minutes after midnight, so both ways to ask must build the same words.
    // The UTC flag keeps the machine's time zone out of the result.
    EXPECT_EQ(Words(ConstTextClockFromParts(0, 5, CONST_CLOCK_UTC)), Words(ConstTextClock(300, CONST_CLOCK_UTC)));
    // 86400 * 3 - 60 is one minute before the end of the third day. Whole days drop out and 23:59
    // remains.
    EXPECT_EQ(Words(ConstTextClockFromParts(23, 59, CONST_CLOCK_UTC | CONST_CLOCK_24_HOUR)),
              Words(ConstTextClock(86400 * 3 - 60, CONST_CLOCK_UTC | CONST_CLOCK_24_HOUR)));
}

TEST_F(ConstTextCoded, DurationsAndHoursMinutes) {
    // 3725 = 3600 + 2 * 60 + 5. The leading hour stays unpadded, while minutes and seconds get two
    // digits.
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DURATION_HMS, {{7, L"1"}, {8, L"02"}, {9, L"05"}})),
              Words(ConstTextDuration(3725)));
    // Under an hour the hours disappear and the parameters move up: 7 now carries the minutes and
    // 8 the seconds, and the minutes are padded even though they come first.
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DURATION_MS, {{7, L"01"}, {8, L"05"}})), Words(ConstTextDuration(65)));
    // This one takes minutes, not seconds: 125 = 2 * 60 + 5. Both parts are passed as numbers, so
    // there is no padding.
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_HOURS_MINUTES, {{1, 2}, {2, 5}})), Words(ConstTextHoursMinutes(125)));
}

TEST_F(ConstTextCoded, DatesAndElapsedTimes) {
    // Time 0 is 1 January 2001, a Monday, which is day name 1. In this long form parameter 8 is
    // the day and 7 the year, unlike the numeric forms below, where 7 is the day.
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DATE_LONG, {{10, TextEncodeId(ConstTextDayName(1))},
                                                      {8, L"1"},
                                                      {12, TextEncodeId(ConstTextMonthName(1, true))},
                                                      {7, L"2001"}})),
              Words(ConstTextDate(0, CONST_DATE_UTC | CONST_DATE_LONG)));
    // 2001 to 2023 are 23 years with 5 leap days, those of 2004 to 2020. That makes 8400 days to 1
    // January 2024, and 31 + 28 more reach 29 February; the extra hour places the time inside the
    // day.
    const uint32_t leapDay2024 = (23 * 365 + 5 + 31 + 28) * 86400u + 3600;
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DATE_NUMBERS, {{7, L"29"}, {8, L"2"}, {9, L"2024"}})),
              Words(ConstTextDate(leapDay2024, CONST_DATE_UTC | CONST_DATE_YEAR)));
    // One day later must be 1 March, which shows that the leap day was counted once.
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DATE_NO_YEAR, {{7, L"1"}, {8, L"3"}})),
              Words(ConstTextDate(leapDay2024 + 86400, CONST_DATE_UTC)));
    // The flag chooses between two forms of the name, and December must differ between them.
    EXPECT_NE(ConstTextMonthName(12, false), ConstTextMonthName(12, true));
    // 7200 seconds are given as 2 in the largest fitting unit, hours, and not as 120 minutes.
    CodedString elapsed = ConstTextElapsed(7200);
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_ELAPSED, {{1, 2}, {10, TextEncodeId(ConstTextUnitName(TIME_UNIT_HOUR))}})),
              Words(elapsed));
}

TEST(ConstText, KeyNamesAndTheirNumberedFamilies) {
    struct {
        // A key is named by a character or by a text, sometimes with a number put into it. The
        // family tells apart groups that number alike: key 229 is number 1 and key 236 number 8 of
        // family 1, while key 293 is number 8 of family 7. Letter keys keep their own case, so 112
        // is a small p.
        uint32_t key;
        wchar_t  character;
        uint32_t number, family;
    } cases[] = {
        {65, L'A', 0, 0}, {48, L'0', 0, 0}, {32, 0, 1, 0},   {43, 0, 12, 0},  {95, 0, 0, 0},  {104, 0, 9, 0},
        {91, 0, 0, 0},    {107, 0, 1, 0},   {112, L'p', 0, 0}, {129, 0, 1, 0}, {201, 0, 12, 0}, {229, 0, 1, 1},
        {236, 0, 8, 1},   {262, 0, 1, 4},   {293, 0, 8, 7},  {297, 0, 0, 0},  {128, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ConstKeyName name = ConstKeyGetName(c.key);
        EXPECT_EQ(c.character, name.character) << c.key;
        EXPECT_EQ(c.number, name.number) << c.key;
        EXPECT_EQ(c.family, name.family) << c.key;
        // Text 100298 must appear exactly when the key has a character, so the test fails both if
        // it is missing there and if it turns up elsewhere.
        EXPECT_EQ(c.character != 0, name.text == 100298u) << c.key;
    }
}

// An action is described by its name text; codes outside the actions have none.
TEST(ConstText, ActionDescriptions) {
    // The first action, one in the middle and the last; CONST_KEY_TERM itself is already outside.
    for (uint32_t action : {(uint32_t)CONST_KEY_FIRST, 200u, (uint32_t)CONST_KEY_TERM - 1})
        EXPECT_EQ(ConstKeyGetName(action).text, ConstKeyGetSpecialName(action)) << action;
    // The codes just outside both ends are included. They give no text here, while ConstKeyGetName
    // fails an assertion for such codes.
    for (uint32_t code : {0u, 116u, (uint32_t)CONST_KEY_FIRST - 1, (uint32_t)CONST_KEY_TERM, 0xFFFFFFFFu})
        EXPECT_EQ(CONST_NO_TEXT, ConstKeyGetSpecialName(code)) << code;
}

TEST(ConstText, AgreementsFontsAndStyles) {
    // One number for each territory, in the order of the territories.
    const uint32_t numbers[] = {17, 1, 23, 10, 0, 0, 0};
    for (uint32_t k = 0; k < CONST_TERRITORIES; ++k) {
        ASSERT_NE(nullptr, ConstEulaGet(k));
        EXPECT_EQ(k, ConstEulaGet(k)->territory);
        EXPECT_EQ(numbers[k], ConstEulaGet(k)->number);
        // The stream output is optional, so null is passed where only the id matters.
        EXPECT_NE(0u, ExtractArchiveFileId(ConstEulaGet(k)->files[10], nullptr));
    }
    // A territory past the end gives null, so callers must test the result before reading it.
    EXPECT_EQ(nullptr, ConstEulaGet(7));
    EXPECT_EQ(14u, ConstFontGet(0)->sizes[0]);
    EXPECT_EQ(12u, ConstFontGet(0)->sizes[1]);
    EXPECT_STREQ(L"", ConstFontGet(119)->files[12]);
    const ConstTextStyle* body = ConstTextStyleGet(0);
    EXPECT_STREQ(L"Body", body->name);
    EXPECT_EQ(240u, body->red);
    EXPECT_EQ(180u, ConstTextStyleGet(2)->blue);
    EXPECT_STREQ(L"BannerSub", ConstTextStyleGet(9)->name);
}

TEST(ConstText, CountriesAndStates) {
    // The rows are not sorted by code, as DZ comes before AD. The name texts follow the row order
    // from 203, so moving a row would pair codes with the wrong names.
    const char* firstCountries[] = {"AF", "AL", "DZ", "AD", "AR", "AU", "AT"};
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_STREQ(firstCountries[k], ConstCountryGetCode(k));
        EXPECT_EQ(203 + k, ConstCountryGetNameText(k));
    }
    const char* firstStates[] = {"AL", "AK", "AS", "AZ", "AR", "CA"};
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_STREQ(firstStates[k], ConstStateGetCode(k));
    // One past the end gives a null code but still a text id, 100298, so a name lookup has
    // something to use even there.
    EXPECT_EQ(nullptr, ConstCountryGetCode(CONST_COUNTRIES));
    EXPECT_EQ(100298u, ConstCountryGetNameText(CONST_COUNTRIES));
    EXPECT_EQ(nullptr, ConstStateGetCode(CONST_STATES));
    EXPECT_EQ(100298u, ConstStateGetNameText(CONST_STATES));
    // The search ignores case: dz finds row 2.
    EXPECT_EQ(2u, ConstCountryFind("dz"));
    // A miss returns the number of countries, since 0 is a valid row. A null code counts as a miss
    // too.
    EXPECT_EQ(CONST_COUNTRIES, ConstCountryFind("QQ"));
    EXPECT_EQ(CONST_COUNTRIES, ConstCountryFind(nullptr));
    EXPECT_EQ(3u, ConstStateFind("AZ"));
    // A repeated code would make the later row impossible to find, and the set would then be
    // smaller than the table.
    std::set<std::string> codes;
    for (uint32_t k = 0; k < CONST_COUNTRIES; ++k)
        codes.insert(ConstCountryGetCode(k));
    EXPECT_EQ(CONST_COUNTRIES, codes.size());
}

TEST(ConstText, AccountFeaturesAndFontRanges) {
    struct {
        // Features can share a text, as 2 and 44 do, and the texts don't follow the feature order:
        // 4 is 2077 and 5 is 2076. Feature 6 has no text of its own and gives 100298.
        uint32_t feature, text;
    } cases[] = {{1, 2073}, {2, 2074}, {44, 2074}, {3, 2075}, {45, 2075}, {4, 2077}, {5, 2076}, {36, 78987}, {6, 100298}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ConstAccountFeatureText(c.feature)) << c.feature;
    EXPECT_TRUE(ConstAccountIsNoneCode(0x636e6f6eu));
    EXPECT_TRUE(ConstAccountIsNoneCode(0x6e6f6e6eu));
    // Differs from the accepted value above only in its lowest byte and must still be refused.
    EXPECT_FALSE(ConstAccountIsNoneCode(0x6e6f6e65u));
    uint32_t count = 0;
    const ConstCharRange* ranges = ConstFontGetCharRanges(&count);
    ASSERT_EQ(13u, count);
    EXPECT_EQ(0x21u, ranges[0].first);
    EXPECT_EQ(0xffe7u, ranges[12].end);
}

}  // namespace

// TEXTEMBS is the number of rows, so it is the first row that does not exist.
TEST(ConstTextChild, DISABLED_TextPastTheTable) { ConstTextEmbGet(TEXTEMBS); }
// Key 120 lies above the plain keys and below CONST_KEY_FIRST, so it belongs to neither table.
TEST(ConstTextChild, DISABLED_KeyBetweenTheTables) { ConstKeyGetName(120); }
TEST(ConstTextChild, DISABLED_KeyPastTheTable) { ConstKeyGetName(CONST_KEY_TERM); }
// Months count from 1, so both 0 and 13 must stop, each at its own assertion.
TEST(ConstTextChild, DISABLED_MonthZero) { ConstTextMonthName(0, true); }
TEST(ConstTextChild, DISABLED_MonthThirteen) { ConstTextMonthName(13, false); }
TEST(ConstTextChild, DISABLED_FontPastTheTable) { ConstFontGet(CONST_FONTS); }
TEST(ConstTextChild, DISABLED_ClockWithBothHourForms) {
    // This is a plain test without the fixture, so it makes its own context current before it asks
    // for a coded text.
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    // The time itself is valid, so only the two contradicting hour flags can cause the failure.
    ConstTextClockFromParts(1, 2, CONST_CLOCK_24_HOUR | CONST_CLOCK_AM_PM);
}

TEST(ConstTextMisuse, OutOfRangeRequestsStop) {
    // Each case names a child test above and the expression it must fail on, so both strings have
    // to follow any renaming.
    const TestAssertCase cases[] = {
        {"ConstTextChild.DISABLED_TextPastTheTable", "textEmb < TEXTEMBS"},
        {"ConstTextChild.DISABLED_KeyBetweenTheTables", "key >= CONST_KEY_FIRST"},
        {"ConstTextChild.DISABLED_KeyPastTheTable", "key < CONST_KEY_TERM"},
        {"ConstTextChild.DISABLED_MonthZero", "month"},
        {"ConstTextChild.DISABLED_MonthThirteen", "month < arrsize(s_monthStr)"},
        {"ConstTextChild.DISABLED_FontPastTheTable", "index < arrsize(s_font)"},
        {"ConstTextChild.DISABLED_ClockWithBothHourForms", "!showAmPm || !use24"},
    };
    TestExpectAssertions(cases);
}
