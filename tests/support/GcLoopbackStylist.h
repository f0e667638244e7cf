// The loopback game server's stylist and mercenary roster: on a "stylist"
// or "mercenaries" line of the standard input it sends the character row
// that opens a window (131 {agent, kind, value}: kind 3 the stylist, kind 4
// the mercenary roster), and it reports the requests those windows send
// (91 {appearance word}; 36 {hero} and 92 {hero, chatter}).
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t GC_LOOPBACK_OPEN_WINDOW = 131;
constexpr uint32_t GC_LOOPBACK_OPEN_STYLIST = 3, GC_LOOPBACK_OPEN_MERCENARIES = 4;
constexpr uint32_t GC_LOOPBACK_APPEARANCE_REQUEST = 91, GC_LOOPBACK_HERO_LOOK = 92;

inline CGcRecord GcLoopbackOpenWindow(uint32_t agent, uint32_t kind) {
    return CGcRecord(GC_LOOPBACK_OPEN_WINDOW).U32(agent).U32(kind).U32(0);
}

// A line for the log about a stylist or roster request; empty for others.
inline std::string GcLoopbackStylistHear(const GcTestRecord& r) {
    char line[96] = "";
    if (r.code == GC_LOOPBACK_APPEARANCE_REQUEST)
        snprintf(line, sizeof(line), "stylist: new look 0x%08x", (unsigned)r.U32(4));
    else if (r.code == GC_LOOPBACK_HERO_LOOK)
        snprintf(line, sizeof(line), "mercenary: hero %u chatter %u", (unsigned)r.U32(4), (unsigned)r.U32(8));
    return line;
}
