// The loopback server's battle outpost (--battle-outpost): the outpost of
// the constant tables' mission 29 (region type 4, tools/gen-const-tables.py),
// where the party queues for a battle. Besides the outpost's rows of
// GcLoopbackPartyScript (its two plain battles among them) it announces two
// tournaments in the mission client's reading (sk/mission/MissionCli.h:
// 374 {id, type, name text, description text, three times, 0, round count,
// round kind, current round, ticket type, period, instances, two sizes,
// extra count, ticket count, then five unused words}) and a battle of each
// (440): the open cup (tournament type 0, a type-6 battle) and the trial
// (type 1, a type-7 battle whose entry the guide asks to confirm).
#pragma once
#include "GcLoopbackServer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_BATTLE_OUTPOST_MISSION = 29;
constexpr uint32_t GC_LOOPBACK_CUP = 31, GC_LOOPBACK_TRIAL = 32;
constexpr uint32_t GC_LOOPBACK_BATTLE_CUP = 3, GC_LOOPBACK_BATTLE_TRIAL = 4;
// The tournaments' name texts and the ticket type both cost (its name is
// text 6000 + the type, tools/make-dev-archive.py).
constexpr uint32_t GC_LOOPBACK_CUP_NAME = 63150, GC_LOOPBACK_TRIAL_NAME = 63151;
constexpr uint32_t GC_LOOPBACK_TICKET_TYPE = 2;

struct GcLoopbackTournament {
    uint32_t id, type, nameText;
    uint32_t rounds, currentRound, period;
    uint32_t instances, minSize, maxSize;
    uint32_t extraCount, ticketCount, ticketType;
};

// Row 374 (377 changes a listed one with the same words).
inline CGcRecord GcLoopbackTournamentRow(const GcLoopbackTournament& t, uint32_t code = 374) {
    constexpr uint32_t NO_DESCRIPTION = 100298, START = 915000000, END = 915604800, ROUND_KIND = 1;
    return CGcRecord(code)
        .U32(t.id)
        .U32(t.type)
        .U32(t.nameText)
        .U32(NO_DESCRIPTION)
        .U32(START)
        .U32(END)
        .U32(START)
        .U32(0)
        .U32(t.rounds)
        .U32(ROUND_KIND)
        .U32(t.currentRound)
        .U32(t.ticketType)
        .U32(t.period)
        .U32(t.instances)
        .U32(t.minSize)
        .U32(t.maxSize)
        .U32(t.extraCount)
        .U32(t.ticketCount)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0);
}

inline std::vector<GcLoopbackTournament> GcLoopbackTournaments() {
    return {
        {GC_LOOPBACK_CUP, 0, GC_LOOPBACK_CUP_NAME, 5, 0, 0, 2, 4, 8, 3, 1, GC_LOOPBACK_TICKET_TYPE},
        {GC_LOOPBACK_TRIAL, 1, GC_LOOPBACK_TRIAL_NAME, 3, 1, 2, 1, 8, 8, 0, 2, GC_LOOPBACK_TICKET_TYPE},
    };
}

// The tournaments, then their battles: {id, type, name (32), count,
// tournament, 0}.
inline std::vector<CGcRecord> GcLoopbackBattleOutpostScript() {
    std::vector<CGcRecord> out;
    for (const GcLoopbackTournament& t : GcLoopbackTournaments())
        out.push_back(GcLoopbackTournamentRow(t));
    out.push_back(CGcRecord(440).U32(GC_LOOPBACK_BATTLE_CUP).U32(6).Str(L"Open Cup", 32).U32(0).U32(GC_LOOPBACK_CUP).U32(0));
    out.push_back(
        CGcRecord(440).U32(GC_LOOPBACK_BATTLE_TRIAL).U32(7).Str(L"Trial", 32).U32(0).U32(GC_LOOPBACK_TRIAL).U32(0));
    return out;
}
