// "StClock": the HUD's time of day. Following the ClockMode preference
// (value preference 40: 1 the local time, 2 the game server's time, anything
// else no clock) it shows the time in the user's clock format, refreshed
// every second and on the next frame after the preference changes. It does
// not take the mouse. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/pref/Pref.h"

#include <cstdint>

enum : uint32_t {
    CLOCK_MODE_NONE   = 0,
    CLOCK_MODE_LOCAL  = 1,
    CLOCK_MODE_SERVER = 2,
};

uint32_t StClockProc(const FrameMsgHdr* hdr, void* param, void* result);
