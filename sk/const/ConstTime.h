// Compiled-in time formats.
#pragma once
#include <cstdint>

// An elapsed time in its largest unit, as a coded text (a thread buffer).
const wchar_t* ConstTimeFormatElapsed(uint32_t seconds, uint32_t flags);
// A time of day (100 ns units since 1601) as a coded text (a thread buffer);
// flags: OS_TIME_FORMAT_* of the user's clock, plus 8 for the server's time.
const wchar_t* ConstTimeFormatClock(uint64_t time, uint32_t flags);
