// The loopback game server's side of the world map: after the join the
// character's unlocked missions (149 {five bit sets, each {u32 count, 32
// words}}; set 0 the unlocked missions, bit m of word m / 32): the start's
// mission 12 and its neighbours on world 1 (13, 14) and the ports of the
// other world (0, 16, 27), so the world map tags them and offers travel.
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <initializer_list>

constexpr uint32_t GC_LOOPBACK_MAP_BIT_SETS = 5, GC_LOOPBACK_MAP_SET_WORDS = 32;

inline CGcRecord GcLoopbackMapUnlocks(std::initializer_list<uint32_t> missions = {0, 12, 13, 14, 16, 27}) {
    uint32_t unlocked[GC_LOOPBACK_MAP_SET_WORDS] = {};
    for (uint32_t m : missions)
        if (m < 32 * GC_LOOPBACK_MAP_SET_WORDS)
            unlocked[m / 32] |= 1u << (m % 32);
    CGcRecord record(149);
    record.U32(GC_LOOPBACK_MAP_SET_WORDS).Raw(unlocked, sizeof(unlocked));
    for (uint32_t set = 1; set < GC_LOOPBACK_MAP_BIT_SETS; ++set)
        record.U32(0).Zero(4 * GC_LOOPBACK_MAP_SET_WORDS);
    return record;
}
