// The loopback game server's answer to the character's visibility request
// (client message 93 {bits, mask}): the visibility word's change as the
// server confirms it (240 {bits, mask}), so the equipment panel's toggles
// follow the choice.
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_VIS_REQUEST = 93;
constexpr uint32_t GC_LOOPBACK_VIS_CHANGED = 240;

inline std::vector<CGcRecord> GcLoopbackVisibilityAnswer(const GcTestRecord& r) {
    if (r.code != GC_LOOPBACK_VIS_REQUEST)
        return {};
    const uint32_t mask = r.U32(8) & 0xff;
    return {CGcRecord(GC_LOOPBACK_VIS_CHANGED).U32(r.U32(4) & mask).U32(mask)};
}
