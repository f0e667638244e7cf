// Compiled-in time formats and the weekly rotations of the game calendar.
#pragma once
#include <cstdint>

// An elapsed time in its largest unit, as a coded text (a thread buffer).
const wchar_t* ConstTimeFormatElapsed(uint32_t seconds, uint32_t flags);
// A time span in hours and minutes, as a coded text (a thread buffer).
const wchar_t* ConstTimeFormatHoursMinutes(uint32_t seconds);
// A duration as a literal coded text (a thread buffer): "m:ss" under an
// hour, else "h:mm:ss".
const wchar_t* ConstTimeFormatDuration(uint32_t seconds);
// A date with its day of the week and its month's name (100 ns units since
// 1601), as a coded text (a thread buffer).
const wchar_t* ConstTimeFormatDayDate(uint64_t time);
// A time of day (100 ns units since 1601) as a coded text (a thread buffer);
// flags: OS_TIME_FORMAT_* of the user's clock, plus 8 for the server's time.
const wchar_t* ConstTimeFormatClock(uint64_t time, uint32_t flags);
// A date (100 ns units since 1601) as a literal "YYYY-MM-DD" coded text (a
// thread buffer): the local date with CONST_DATE_LOCAL, else the server's
// (UTC) date.
constexpr uint32_t CONST_DATE_LOCAL = 1;
const wchar_t* ConstTimeFormatDate(uint64_t time, uint32_t flags);

// The values that rotate once a week (10080 minutes), counted from minute
// 222660 of the game clock (TimeGetMinutes): rotation A walks a list of nine,
// rotation B a list of six. The ...At forms take the minute; a minute before
// the first week reads as week 0.
uint32_t ConstWeeklyRotationA();
uint32_t ConstWeeklyRotationB();
uint32_t ConstWeeklyRotationAAt(uint32_t minutes);
uint32_t ConstWeeklyRotationBAt(uint32_t minutes);
