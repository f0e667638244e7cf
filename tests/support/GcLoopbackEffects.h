// The loopback server's effects on the player: a buff of skill 1 that lasts
// 20 s (66), ended by the server when its time is up (68), and an effect
// the player keeps up on itself with skill 4 (63). The default script sends
// the first two; the development server sends the end at its time.
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_BUFF_SKILL   = 1;     // type 8: the effects' first group of skills
constexpr uint32_t GC_LOOPBACK_BUFF_ID      = 504;
constexpr float    GC_LOOPBACK_BUFF_SECONDS = 20.0f;
constexpr uint32_t GC_LOOPBACK_BUFF_ENDS_MS = 20000;  // after the join
constexpr uint32_t GC_LOOPBACK_UPKEEP_SKILL = 4;      // the development skill of an energy upkeep
constexpr uint32_t GC_LOOPBACK_UPKEEP_ID    = 503;

inline std::vector<CGcRecord> GcLoopbackEffectScript(uint32_t agent) {
    return {
        CGcRecord(66).U32(agent).U32(GC_LOOPBACK_BUFF_SKILL).U32(3).U32(GC_LOOPBACK_BUFF_ID).F32(GC_LOOPBACK_BUFF_SECONDS),
        CGcRecord(63).U32(agent).U32(agent).U32(GC_LOOPBACK_UPKEEP_SKILL).U32(1).U32(GC_LOOPBACK_UPKEEP_ID),
    };
}

// The buff's end.
inline CGcRecord GcLoopbackEffectEnd(uint32_t agent) { return CGcRecord(68).U32(agent).U32(GC_LOOPBACK_BUFF_ID); }
