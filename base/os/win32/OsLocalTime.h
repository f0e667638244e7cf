// Local time: the platform's time-zone conversion of file times.
#pragma once
#include <cstdint>

// The local file time of a UTC file time (100 ns units since 1601); the time
// unchanged when the system cannot convert it.
uint64_t OsFileTimeToLocal(uint64_t fileTime);
