// Time conversions of the platform layer: Windows file times (100 ns units
// since 1601-01-01 UTC), broken-down dates, packed dates, the user's clock
// format and the performance counter. Safe on every thread.
#pragma once
#include <cstdint>

// Broken-down date: seven u32 fields.
struct OsTimeDesc {
    uint32_t year;
    uint32_t month;      // 1..12
    uint32_t day;        // 1..31
    uint32_t dayOfWeek;  // 0 Sunday
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};
static_assert(sizeof(OsTimeDesc) == 28, "seven u32 fields");

// Packed date: low 16 bits the days since 1900-01-01, high 16 bits the minutes
// of that day. Returns the file time.
uint64_t OsTimeFromPacked(uint32_t packed);
// The file time broken down as UTC / as local time. A file time the system
// cannot break down gives an all-zero description.
void     OsTimeGetDesc(uint64_t fileTime, OsTimeDesc* desc);
void     OsTimeGetLocalDesc(uint64_t fileTime, OsTimeDesc* desc);
// The file time of a UTC date (dayOfWeek is not used); 0 for an invalid date.
uint64_t OsTimeFromDesc(const OsTimeDesc* desc);

enum : uint32_t {
    OS_TIME_FORMAT_24H     = 1,  // 'H' in the format
    OS_TIME_FORMAT_AMPM    = 2,  // 't' (and no 'H')
    OS_TIME_FORMAT_LEADING = 4,  // "hh": hours with a leading zero
};
// Flags of the user's time format (LOCALE_STIMEFORMAT).
uint32_t OsTimeGetClockFlags();
// The same for a given format text.
uint32_t OsTimeFormatFlagsFromText(const wchar_t* format);

// The performance counter and its conversions. A failing counter or
// frequency query fails an assertion.
uint64_t OsTimeGetPerfCounter();
// Microseconds of a tick count, cut to 32 bits (so the value wraps after 2^32
// microseconds); exact for every 64-bit tick count.
uint32_t OsTimePerfToUs(uint64_t ticks);
// Milliseconds of a tick count (cut to 32 bits).
uint32_t OsTimePerfToMs(uint64_t ticks);
// The conversions for a given counter frequency (non-zero).
uint32_t OsTimeTicksToUnits(uint64_t ticks, uint64_t frequency, uint32_t unitsPerSecond);
