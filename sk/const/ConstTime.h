// Compiled-in time formats.
#pragma once
#include <cstdint>

// An elapsed time in its largest unit, as a coded text (a thread buffer).
const wchar_t* ConstTimeFormatElapsed(uint32_t seconds, uint32_t flags);
