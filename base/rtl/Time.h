// Time: the one place where modules read the clock.
//
// Seconds and minutes count from 2001-01-01 00:00 UTC; file times are 100 ns
// units since 1601-01-01 UTC; ticks are u32 milliseconds (compare them by
// signed differences). Each property context owns a clock context in slot 1.
// While context clocks are enabled (TimeEnableContextClock, a process-wide
// mode that the event system switches), TimeGetMs and the wall-clock getters
// answer from the current context's clock, which its simulation sets once and
// then advances itself; reading a context clock that was never set fails the
// assertion "context->realTime". Otherwise they read the platform clocks.
#pragma once
#include <cstdint>

constexpr uint64_t TIME_EPOCH_FILETIME = 0x01C07385C89DC000ull;  // 2001-01-01 00:00 UTC
constexpr uint32_t TIME_EPOCH_MINUTES = 210379680;               // minutes from 1601 to the epoch

enum : uint32_t {
    TIME_UNIT_SECOND,
    TIME_UNIT_MINUTE,
    TIME_UNIT_HOUR,
    TIME_UNIT_DAY,
    TIME_UNIT_WEEK,
    TIME_UNIT_MONTH,
    TIME_UNIT_YEAR,
    TIME_UNITS
};

struct TimeInterval {
    uint32_t unit;   // TIME_UNIT_...
    uint32_t count;  // whole units
};

uint32_t TimeGetMs();
// Always the platform's millisecond clock.
uint32_t TimeGetRealMs();
uint64_t TimeGetFileTime();
uint32_t TimeGetSeconds();
uint32_t TimeGetMinutes();
uint32_t TimeFileTimeToSeconds(uint64_t fileTime);
uint64_t TimeSecondsToFileTime(uint32_t seconds);
// The largest unit that fits in seconds and how many whole ones.
void     TimeSplitInterval(uint32_t seconds, TimeInterval* out);

void TimeEnableContextClock();
void TimeDisableContextClock();
// The current context's clock, whatever the mode: set once (realTime != 0),
// then advanced by the thread running the context. TimeAdvance returns the new tick.
void     TimeSetRealTime(uint64_t realTime, uint32_t tick);
uint32_t TimeAdvance(uint32_t ms);
