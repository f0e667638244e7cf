// The loopback server's score rows for the match it plays with --match:
// row 193 {team A, team B, unread word, text A (128), text B (128)}, both
// texts coded, read by the character client (sk/char/CharMsgValue.cpp); the
// mission client's score boxes (427 set, 428 remove, 429 clock), mission
// clock (391, 388), its line (392) and status line (390) as
// sk/mission/MissionCli.h pins them; and the score history (192 values, 194
// reset, 195 a slice) the chart draws.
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

// A score box: texts as literals (empty: none), colours ARGB.
struct GcLoopbackScoreBox {
    uint32_t     id, flags;
    std::wstring label;
    uint32_t     labelColor;
    std::wstring value;
    uint32_t     valueColor, icon, team;
};
inline CGcRecord GcLoopbackScoreBoxRow(const GcLoopbackScoreBox& b) {
    return CGcRecord(427)
        .U32(b.id)
        .U32(b.flags)
        .U32(0)
        .Str(b.label.empty() ? L"" : GcLoopbackCodedLiteral(b.label), 122)
        .U32(b.labelColor)
        .Str(b.value.empty() ? L"" : GcLoopbackCodedLiteral(b.value), 122)
        .U32(b.valueColor)
        .U32(b.icon)
        .U32(b.team);
}
inline CGcRecord GcLoopbackScoreBoxClockRow(uint32_t id, uint32_t elapsedMs) {
    return CGcRecord(429).U32(id).U32(elapsedMs);
}
inline CGcRecord GcLoopbackScoreBoxLimitRow(uint32_t id, uint32_t limitMs) {
    return CGcRecord(430).U32(id).U32(limitMs);
}
inline CGcRecord GcLoopbackMissionClockRow(uint32_t ms) { return CGcRecord(391).U32(ms); }
inline CGcRecord GcLoopbackClockLineRow(const std::wstring& text, uint32_t flags) {
    return CGcRecord(392).Str(text.empty() ? L"" : GcLoopbackCodedLiteral(text), 122).U32(flags);
}
inline CGcRecord GcLoopbackStatusLineRow(const std::wstring& text, uint32_t flags, uint32_t value,
                                         uint32_t seconds) {
    return CGcRecord(390)
        .Str(text.empty() ? L"" : GcLoopbackCodedLiteral(text), 122)
        .U32(flags)
        .U32(value)
        .U32(seconds);
}
// The score history: 192 carries three values (0..255) per team column,
// then 194 {slices, column mask} starts over or 195 {slice, column mask}
// adds one.
inline CGcRecord GcLoopbackScoreValuesRow(const std::vector<uint32_t>& values) {
    const uint32_t count = (uint32_t)values.size();
    return CGcRecord(192).U32(count).Raw(values.data(), 4 * count).Zero(4 * (64 - count));
}
inline CGcRecord GcLoopbackScoreSliceRow(uint32_t slice, uint32_t columns) {
    return CGcRecord(195).U32(slice).U32(columns);
}

constexpr uint32_t GC_LOOPBACK_MATCH_TEAM_A_COLOR = 0xFF6080FF, GC_LOOPBACK_MATCH_TEAM_B_COLOR = 0xFFFF6040;

// The summary of the two teams of GcLoopbackMatchTeams, in their colours;
// the mission clock from 0 with its line, the two teams' kill boxes and a
// box of the round's running clock, and the status line counting down to the
// next round; the score history starts empty for both team columns.
inline std::vector<CGcRecord> GcLoopbackMatchScoreRows() {
    return {
        GcLoopbackScoreSummaryRecord(1, L"Iron Wardens 0", 2, L"Ash Runners 0"),
        GcLoopbackMissionClockRow(0),
        GcLoopbackClockLineRow(L"Match time", 0),
        GcLoopbackScoreBoxRow({1, 0, L"Iron Wardens", 0xFFFFFFFF, L"0", GC_LOOPBACK_MATCH_TEAM_A_COLOR, 18, 1}),
        GcLoopbackScoreBoxRow({2, 0, L"Ash Runners", 0xFFFFFFFF, L"0", GC_LOOPBACK_MATCH_TEAM_B_COLOR, 18, 2}),
        GcLoopbackScoreBoxRow({0, 0x2, L"Round", 0xFFFFEAB8, L"", 0, 18, 0}),
        GcLoopbackScoreBoxClockRow(0, 0),
        CGcRecord(194).U32(0).U32(0x3),
    };
}

// The match's scores as it goes on: the rows above once the world is in
// (2 s after the join, when the heads-up display that shows them exists),
// then every 2 s a score sample for both teams (their kills rising at
// different paces) with their boxes; the status line with its countdown for
// 20 s from 10 s in.
class CGcLoopbackMatchScores {
public:
    std::vector<CGcRecord> Step(uint32_t sinceJoinMs, std::string* note) {
        std::vector<CGcRecord> rows;
        if (!m_started && sinceJoinMs >= 2000) {
            m_started = true;
            rows = GcLoopbackMatchScoreRows();
            *note = "match: the clock, the score boxes and the summary";
        }
        if (!m_started)
            return rows;
        for (; m_slice + 1 < sinceJoinMs / 2000; ++m_slice) {
            const uint32_t a = (m_slice * 7) % 256, b = (m_slice * 5 + 20) % 256;
            rows.push_back(GcLoopbackScoreValuesRow({a, a / 2, a / 3, b, b / 2, b / 3}));
            rows.push_back(GcLoopbackScoreSliceRow(m_slice, 0x3));
            rows.push_back(GcLoopbackScoreBoxRow(
                {1, 0, L"Iron Wardens", 0xFFFFFFFF, std::to_wstring(a / 16), GC_LOOPBACK_MATCH_TEAM_A_COLOR, 18, 1}));
            rows.push_back(GcLoopbackScoreBoxRow(
                {2, 0, L"Ash Runners", 0xFFFFFFFF, std::to_wstring(b / 16), GC_LOOPBACK_MATCH_TEAM_B_COLOR, 18, 2}));
            *note = "match: score sample " + std::to_string(m_slice);
        }
        if (!m_lineShown && sinceJoinMs >= 10000) {
            m_lineShown = true;
            rows.push_back(GcLoopbackStatusLineRow(L"Next round begins", 0x1, 1, 20));
            *note = "match: the status line counts down";
        } else if (m_lineShown && !m_lineGone && sinceJoinMs >= 30000) {
            m_lineGone = true;
            rows.push_back(GcLoopbackStatusLineRow(L"", 0, 0, 0));
            *note = "match: the status line goes";
        }
        return rows;
    }

private:
    uint32_t m_slice = 0;
    bool     m_started = false, m_lineShown = false, m_lineGone = false;
};
