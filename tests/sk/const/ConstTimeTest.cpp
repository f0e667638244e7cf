// Time spans in the game's words and dates with the names of their day and
// month.
#include <gtest/gtest.h>

#include "base/os/win32/OsTime.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "sk/const/ConstText.h"
#include "sk/const/ConstTime.h"
#include "tests/sk/const/ConstTestContext.h"

#include <string>

namespace {

class ConstTime : public ConstTextContextTest {
protected:
    static std::wstring Elapsed(uint32_t count, uint32_t unit) {
        return TextEncode(CONST_TEXT_ELAPSED,
                          {{TEXT_PARAM_NUM1, count}, {TEXT_PARAM_CODED1, TextEncodeId(ConstTextUnitName(unit))}});
    }
    static std::wstring HoursMinutes(uint32_t hours, uint32_t minutes) {
        return TextEncode(CONST_TEXT_HOURS_MINUTES, {{TEXT_PARAM_NUM1, hours}, {TEXT_PARAM_NUM1 + 1, minutes}});
    }
};

}  // namespace

TEST_F(ConstTime, SpansInTheirUnits) {
    struct Case {
        uint32_t seconds, count, unit, hours, minutes;
    };
    // The largest whole unit, counted down; hours and minutes drop the seconds.
    const Case cases[] = {
        {59, 59, TIME_UNIT_SECOND, 0, 0},         {60, 1, TIME_UNIT_MINUTE, 0, 1},
        {3599, 59, TIME_UNIT_MINUTE, 0, 59},      {3600, 1, TIME_UNIT_HOUR, 1, 0},
        {7260, 2, TIME_UNIT_HOUR, 2, 1},          {86400, 1, TIME_UNIT_DAY, 24, 0},
        {0xffffffffu, 0, 0, 1193046, 28},
    };
    for (const Case& c : cases) {
        if (c.count)
            EXPECT_EQ(Elapsed(c.count, c.unit), std::wstring(ConstTimeFormatElapsed(c.seconds, 0))) << c.seconds;
        else
            EXPECT_FALSE(std::wstring(ConstTimeFormatElapsed(c.seconds, 0)).empty()) << c.seconds;
        EXPECT_EQ(HoursMinutes(c.hours, c.minutes), std::wstring(ConstTimeFormatHoursMinutes(c.seconds))) << c.seconds;
    }
}

TEST_F(ConstTime, DayDateIsTheLongDateOfTheServersDay) {
    struct Case {
        OsTimeDesc desc;
        uint32_t   dayOfWeek;
        const wchar_t *day, *year;
        uint32_t   month;
    };
    const Case cases[] = {
        {{2027, 1, 1, 0, 23, 59, 0}, 5, L"1", L"2027", 1},
        {{2024, 2, 29, 0, 0, 0, 0}, 4, L"29", L"2024", 2},
        {{2026, 12, 30, 0, 12, 0, 0}, 3, L"30", L"2026", 12},
    };
    for (const Case& c : cases) {
        const std::wstring expect = TextEncode(CONST_TEXT_DATE_LONG, {{10, TextEncodeId(ConstTextDayName(c.dayOfWeek))},
                                                                      {8, c.day},
                                                                      {12, TextEncodeId(ConstTextMonthName(c.month, true))},
                                                                      {7, c.year}});
        EXPECT_EQ(expect, std::wstring(ConstTimeFormatDayDate(OsTimeFromDesc(&c.desc)))) << c.desc.year;
    }
    // A time before 2001 or past the seconds' range does not wrap to another day.
    EXPECT_EQ(std::wstring(ConstTimeFormatDayDate(0)), std::wstring(ConstTimeFormatDayDate(TIME_EPOCH_FILETIME)));
    EXPECT_EQ(std::wstring(ConstTimeFormatDayDate(~0ull)),
              std::wstring(ConstTimeFormatDayDate(TimeSecondsToFileTime(0xffffffffu))));
}

TEST_F(ConstTime, DatesAreLiteralYearMonthDay) {
    // The server's (UTC) date of any time of the day; the local date of the
    // day's midday, which is that day in every zone within 11 hours of UTC.
    const struct {
        OsTimeDesc     desc;
        const wchar_t* text;
    } cases[] = {
        {{2024, 2, 29, 0, 0, 0, 0}, L"2024-02-29"},
        {{2026, 12, 31, 0, 23, 59, 59}, L"2026-12-31"},
        {{2009, 1, 5, 0, 7, 30, 0}, L"2009-01-05"},
    };
    for (const auto& c : cases) {
        const std::wstring expect = TextEncode(CONST_TEXT_LITERAL, {{TEXT_PARAM_STR1, c.text}});
        EXPECT_EQ(expect, std::wstring(ConstTimeFormatDate(OsTimeFromDesc(&c.desc), 0))) << c.text;
        OsTimeDesc midday = c.desc;
        midday.hour = 12;
        midday.minute = midday.second = 0;
        EXPECT_EQ(expect, std::wstring(ConstTimeFormatDate(OsTimeFromDesc(&midday), CONST_DATE_LOCAL))) << c.text;
    }
}
