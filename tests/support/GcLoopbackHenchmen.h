// The loopback outpost's henchmen for hire: three agents standing in a row
// behind the start point, each named by character row 156 {agent, coded
// name (32)} (the agent's own name, which the henchmen page shows) and
// listed as available with character row 142 {agent, 1} (sk/char/CharCli.h),
// so the party search's henchmen page fills.
#pragma once
#include "GcLoopbackServer.h"
#include "GcTestAgents.h"
#include "GcTestRecord.h"
#include "sk/char/CharCliSeams.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_OUTPOST_HENCHMEN[] = {70, 71, 72};
const wchar_t* const GC_LOOPBACK_HENCHMAN_NAMES[] = {L"Aldric Stone", L"Brenna Fell", L"Corwin Reed"};

inline CGcRecord GcLoopbackHenchmanAvailable(uint32_t agent, bool available) {
    return CGcRecord(142).U32(agent).U32(available ? 1 : 0);
}

inline std::vector<CGcRecord> GcLoopbackOutpostHenchmenScript(float x, float y, uint32_t henchmanClass) {
    std::vector<CGcRecord> out;
    float                  dx = -60.0f;
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t agent = GC_LOOPBACK_OUTPOST_HENCHMEN[i];
        out.push_back(GcTestAgentCreate(agent, SK_AGENTDEF_CHAR, x + dx, y - 120.0f, henchmanClass));
        out.push_back(CGcRecord(156).U32(agent).Str(GcLoopbackCodedLiteral(GC_LOOPBACK_HENCHMAN_NAMES[i]), 32));
        out.push_back(GcLoopbackHenchmanAvailable(agent, true));
        dx += 60.0f;
    }
    return out;
}
