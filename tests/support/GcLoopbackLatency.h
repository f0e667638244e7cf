// The loopback game server's latency rows (13 {u32 ms}, a control message
// of channel 0, sk/net/cli/GcGameCmd.cpp): two samples after the join, so
// the indicator in the HUD shows its fast-connection icon (a last ping below
// 250 ms) and its tooltip the last and the average ping.
#pragma once
#include "GcTestRecord.h"

#include <vector>

constexpr uint32_t GC_LOOPBACK_LATENCY_MS[] = {220, 180};

inline std::vector<CGcRecord> GcLoopbackLatencyRows() {
    std::vector<CGcRecord> rows;
    for (uint32_t ms : GC_LOOPBACK_LATENCY_MS)
        rows.push_back(CGcRecord(13).U32(ms));
    return rows;
}
