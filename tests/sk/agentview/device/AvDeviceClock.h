// The device tests' real-time clock, set once for the whole program (the
// clock takes its start only once).
#pragma once
#include "base/rtl/Time.h"

inline void AvDeviceSetClockOnce() {
    static bool s_set;
    if (!s_set)
        TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
    s_set = true;
}
