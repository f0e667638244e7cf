// Compiled-in texts: the column a code page and language choose, the rows,
// the string-file table, clock and duration texts and the account texts.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "sk/const/ConstText.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

TEST(ConstText, ColumnFollowsCodePageAndLanguage) {
    struct {
        uint32_t codePage, language, column;
    } cases[] = {
        {1252, 2, 2}, {1250, 2, 0}, {1252, 5, 5}, {1252, 1, 0}, {1252, 9, 0}, {949, 1, 1}, {949, 3, 0},
        {950, 6, 6},  {936, 7, 7},  {936, 6, 0},  {932, 8, 8},  {1250, 9, 9}, {1251, 10, 10}, {437, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.column, ConstTextEmbColumn(OsCodePageRegionFromCodePage(c.codePage), c.language))
            << c.codePage << " " << c.language;
    EXPECT_STREQ("Que voulez-vous faire ?", ConstTextEmbGetColumn(1, ConstTextEmbColumn(1, 2)));
    EXPECT_STREQ("What would you like to do?", ConstTextEmbGetColumn(1, ConstTextEmbColumn(6, 2)));
    EXPECT_STREQ("\xce\xf2\xec\xe5\xed\xe0", ConstTextEmbGetColumn(34, 10));
}

TEST(ConstText, EveryColumnHoldsTextAndTheEnglishOneIsExact) {
    for (uint32_t row = 0; row < TEXTEMBS; ++row) {
        for (uint32_t column = 0; column < TEXTEMB_COLUMNS; ++column)
            EXPECT_NE(0u, strlen(ConstTextEmbGetColumn(row, column))) << row << " " << column;
    }
    EXPECT_STREQ("Skarnhold is currently installed at this location:", ConstTextEmbGetColumn(0, 0));
    EXPECT_STREQ("Unable To Connect\n\nSkarnhold is unable to connect to the Corvane network. Please verify that "
                 "your Internet connection is working, or try again in a few minutes.",
                 ConstTextEmbGetColumn(8, 0));
    EXPECT_STREQ("C:\\Program Files", ConstTextEmbGetColumn(35, 0));
    EXPECT_EQ(0, strncmp("Skarnhold has detected that your System\x92s Video", ConstTextEmbGetColumn(57, 0), 45));
    EXPECT_STREQ("&View results", ConstTextEmbGetColumn(71, 7));
    EXPECT_STREQ("Skarnhold", ConstTextEmbGet(27));
}

TEST(ConstText, StringFilesAndSecurityBits) {
    std::set<uint32_t> ids;
    for (uint32_t language : {0u, 1u, 5u, 10u, 17u}) {
        uint32_t count = 0;
        const wchar_t* const* paths = ConstTextGetFileIds(language, &count);
        ASSERT_EQ(99u, count) << language;
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t stream = 1;
            uint32_t id = ExtractArchiveFileId(paths[k], &stream);
            EXPECT_NE(0u, id);
            EXPECT_EQ(0u, stream);
            ids.insert(id);
        }
    }
    EXPECT_EQ(5u * 99u, ids.size());
    uint32_t count = 1;
    EXPECT_EQ(nullptr, ConstTextGetFileIds(11, &count));
    EXPECT_EQ(0u, count);
    EXPECT_NE(nullptr, ConstTextGetSecurityBits());
}

class ConstTextCoded : public testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
    }
    void TearDown() override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    static std::vector<uint16_t> Words(CodedString coded) {
        std::vector<uint16_t> words;
        do
            words.push_back((uint16_t)*coded);
        while (*coded++);
        return words;
    }
    PropContext* m_context = nullptr;
};

TEST_F(ConstTextCoded, ClockTimesFromHourAndMinute) {
    // 0:05 in its forms: the clock text (or the AM/PM one) with hour, minutes and AM/PM.
    struct {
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
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_CLOCK_AM_PM, {{7, L"1"}, {8, L"30"}, {12, TextEncodeId(CONST_TEXT_PM)}})),
              Words(ConstTextClockFromParts(13, 30, CONST_CLOCK_AM_PM)));
    EXPECT_EQ(Words(ConstTextClockFromParts(0, 5, CONST_CLOCK_UTC)), Words(ConstTextClock(300, CONST_CLOCK_UTC)));
    EXPECT_EQ(Words(ConstTextClockFromParts(23, 59, CONST_CLOCK_UTC | CONST_CLOCK_24_HOUR)),
              Words(ConstTextClock(86400 * 3 - 60, CONST_CLOCK_UTC | CONST_CLOCK_24_HOUR)));
}

TEST_F(ConstTextCoded, DurationsAndHoursMinutes) {
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DURATION_HMS, {{7, L"1"}, {8, L"02"}, {9, L"05"}})),
              Words(ConstTextDuration(3725)));
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_DURATION_MS, {{7, L"01"}, {8, L"05"}})), Words(ConstTextDuration(65)));
    EXPECT_EQ(Words(TextEncode(CONST_TEXT_HOURS_MINUTES, {{1, 2}, {2, 5}})), Words(ConstTextHoursMinutes(125)));
}

TEST(ConstText, AccountFeaturesAndFontRanges) {
    struct {
        uint32_t feature, text;
    } cases[] = {{1, 2073}, {2, 2074}, {44, 2074}, {3, 2075}, {45, 2075}, {4, 2077}, {5, 2076}, {36, 78987}, {6, 100298}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ConstAccountFeatureText(c.feature)) << c.feature;
    EXPECT_TRUE(ConstAccountIsNoneCode(0x636e6f6eu));
    EXPECT_TRUE(ConstAccountIsNoneCode(0x6e6f6e6eu));
    EXPECT_FALSE(ConstAccountIsNoneCode(0x6e6f6e65u));
    uint32_t count = 0;
    const ConstCharRange* ranges = ConstFontGetCharRanges(&count);
    ASSERT_EQ(13u, count);
    EXPECT_EQ(0x21u, ranges[0].first);
    EXPECT_EQ(0xffe7u, ranges[12].end);
}

}  // namespace

TEST(ConstTextChild, DISABLED_TextPastTheTable) { ConstTextEmbGet(TEXTEMBS); }
TEST(ConstTextChild, DISABLED_ClockWithBothHourForms) {
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    ConstTextClockFromParts(1, 2, CONST_CLOCK_24_HOUR | CONST_CLOCK_AM_PM);
}

TEST(ConstTextMisuse, OutOfRangeRequestsStop) {
    const TestAssertCase cases[] = {
        {"ConstTextChild.DISABLED_TextPastTheTable", "textEmb < TEXTEMBS"},
        {"ConstTextChild.DISABLED_ClockWithBothHourForms", "!showAmPm || !use24"},
    };
    TestExpectAssertions(cases);
}
