// The loopback server's score rows for the match it plays with --match:
// row 193 {team A, team B, unread word, text A (128), text B (128)}, both
// texts coded, read by the character client (sk/char/CharMsgValue.cpp).
#pragma once
#include "GcLoopbackServer.h"
#include "GcTestRecord.h"

#include <string>
#include <vector>

inline CGcRecord GcLoopbackScoreSummaryRecord(uint32_t teamA, const std::wstring& textA, uint32_t teamB,
                                              const std::wstring& textB) {
    return CGcRecord(193)
        .U32(teamA)
        .U32(teamB)
        .U32(0)
        .Str(textA.empty() ? L"" : GcLoopbackCodedLiteral(textA), 128)
        .Str(textB.empty() ? L"" : GcLoopbackCodedLiteral(textB), 128);
}

// The summary of the two teams of GcLoopbackMatchTeams, in their colours.
inline std::vector<CGcRecord> GcLoopbackMatchScoreRows() {
    return {GcLoopbackScoreSummaryRecord(1, L"Iron Wardens 0", 2, L"Ash Runners 0")};
}
