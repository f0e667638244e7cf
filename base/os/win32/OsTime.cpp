// Time conversions through the system's calendar and time-zone functions.
#include "base/os/win32/OsTime.h"
#include "base/os/win32/OsLocalTime.h"
#include "base/os/Err.h"

#include <windows.h>
#include <cstring>

// File time of 1900-01-01 00:00.
constexpr uint64_t FILE_TIME_1900   = 94354848000000000ull;
// File times count 100 ns units, so a second is 10,000,000 of them; a day is 86,400 seconds and a
// minute 60.
constexpr uint64_t FILE_TIME_DAY    = 864000000000ull;
constexpr uint64_t FILE_TIME_MINUTE = 600000000ull;

// The 64-bit constants widen both products, so neither can overflow. For example, 0x003C0002 is 2
// days and 60 minutes, which gives 1900-01-03 01:00. The minutes are not range-checked: 1440 or
// more run on into the next day.
uint64_t OsTimeFromPacked(uint32_t packed) {
    return (packed & 0xFFFF) * FILE_TIME_DAY + (packed >> 16) * FILE_TIME_MINUTE + FILE_TIME_1900;
}

void OsTimeGetDesc(uint64_t fileTime, OsTimeDesc* desc) {
    ASSERT(desc);
    memset(desc, 0, sizeof(*desc));
    FILETIME   ft = {(DWORD)fileTime, (DWORD)(fileTime >> 32)};
    SYSTEMTIME st;
    // On failure the description keeps the zeros written above, so month 0 tells a caller that
    // nothing was broken down.
    if (!FileTimeToSystemTime(&ft, &st))
        return;
    desc->year      = st.wYear;
    desc->month     = st.wMonth;
    desc->day       = st.wDay;
    desc->dayOfWeek = st.wDayOfWeek;
    desc->hour      = st.wHour;
    desc->minute    = st.wMinute;
    desc->second    = st.wSecond;
}

void OsTimeGetLocalDesc(uint64_t fileTime, OsTimeDesc* desc) {
    ASSERT(desc);
    // The shift to local time comes first, so the date fields also roll over when the offset
    // crosses midnight.
    OsTimeGetDesc(OsFileTimeToLocal(fileTime), desc);
}

uint64_t OsTimeFromDesc(const OsTimeDesc* desc) {
    ASSERT(desc);
    // February has 29 here so that a leap day passes the first check; the leap test below then
    // turns it down in common years.
    static const uint8_t monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is tested before the month indexes the table; month 0 would otherwise wrap
    // to a huge index. 30827 is the last year a SYSTEMTIME accepts.
    if (desc->year < 1601 || desc->year > 30827 || desc->month < 1 || desc->month > 12 || desc->day < 1 ||
        desc->day > monthDays[desc->month - 1] || desc->hour > 23 || desc->minute > 59 || desc->second > 59)
        return 0;
    // 1900 is divisible by 100 but not by 400, so it is a common year, while 2000 is a leap year.
    bool leap = (desc->year % 4 == 0 && desc->year % 100 != 0) || desc->year % 400 == 0;
    if (desc->month == 2 && desc->day == 29 && !leap)
        return 0;
    SYSTEMTIME st = {};
    st.wYear   = (WORD)desc->year;
    st.wMonth  = (WORD)desc->month;
    st.wDay    = (WORD)desc->day;
    st.wHour   = (WORD)desc->hour;
    st.wMinute = (WORD)desc->minute;
    st.wSecond = (WORD)desc->second;
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return 0;
    return (uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
}

uint32_t OsTimeFormatFlagsFromText(const wchar_t* format) {
    ASSERT(format);
    uint32_t flags = 0;
    // A 24-hour sign wins over an AM/PM marker. "HH:mm:ss" gives 1 | 4 = 5, "h:mm:ss tt" gives 2.
    if (wcschr(format, L'H'))
        flags = OS_TIME_FORMAT_24H;
    else if (wcschr(format, L't'))
        flags = OS_TIME_FORMAT_AMPM;
    // Two-digit hours in either clock: "hh" or "HH".
    if (wcsstr(format, L"hh") || wcsstr(format, L"HH"))
        flags |= OS_TIME_FORMAT_LEADING;
    return flags;
}

uint32_t OsTimeGetClockFlags() {
    wchar_t format[80] = {};
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 80))
        format[0] = 0;
    return OsTimeFormatFlagsFromText(format);
}

uint64_t OsTimeGetPerfCounter() {
    LARGE_INTEGER counter;
    BOOL result = QueryPerformanceCounter(&counter);
    ASSERT(result);
    return (uint64_t)counter.QuadPart;
}

static uint64_t OsTimePerfFrequency() {
    LARGE_INTEGER frequency;
    BOOL result = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    ASSERT(result);
    return (uint64_t)frequency.QuadPart;
}

// Whole seconds and the remainder apart, so ticks × units never overflows.
uint32_t OsTimeTicksToUnits(uint64_t ticks, uint64_t frequency, uint32_t unitsPerSecond) {
    ASSERT(frequency);
    uint64_t seconds = ticks / frequency;
    uint64_t rest    = ticks % frequency;
    // A counter above 2^64 / units ticks per second is scaled down first.
    while (frequency > UINT64_MAX / unitsPerSecond) {
        frequency >>= 1;
        rest >>= 1;
    }
    // With 25,000,000 ticks at 10,000,000 per second and 1000 units, 2 seconds give 2000 and the
    // rest of 5,000,000 gives 500, so 2500.
    return (uint32_t)(seconds * unitsPerSecond + rest * unitsPerSecond / frequency);
}

uint32_t OsTimePerfToUs(uint64_t ticks) { return OsTimeTicksToUnits(ticks, OsTimePerfFrequency(), 1000000); }
uint32_t OsTimePerfToMs(uint64_t ticks) { return OsTimeTicksToUnits(ticks, OsTimePerfFrequency(), 1000); }
