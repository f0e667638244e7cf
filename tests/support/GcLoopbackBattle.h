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
//
// The player has an entry in the trial's instance 1 (380). Asked for an
// instance's parties (157 {tournament, instance, 0}), it answers them in the
// mission client's reading (378 begin, 381 each party, 379 end): four
// parties, the first two and the last two naming each other as opponents.
#pragma once
#include "GcLoopbackServer.h"

#include <cstdint>
#include <functional>
#include <string>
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

struct GcLoopbackTournamentParty {
    const wchar_t* name;
    const wchar_t* tag;
    uint32_t       opponent;   // 0xFFFF none
    uint32_t       wins, losses, seed, active, state;
};

inline std::vector<GcLoopbackTournamentParty> GcLoopbackTournamentParties() {
    return {
        {L"Iron Wolves", L"IW", 1, 2, 0, 1, 1, 2},
        {L"Ash Runners", L"", 0, 1, 1, 0, 1, 3},
        {L"Moss Keepers", L"MK", 3, 0, 2, 0, 0, 4},
        {L"Salt Crows", L"", 2, 1, 1, 2, 1, 1},
    };
}

// Row 381: index, name, tag, opponent, the first group of counters (four
// u8, two u16: wins, losses, 0, 0, score, points), the second the same,
// seed, active, state, an unused u8.
inline CGcRecord GcLoopbackTournamentPartyRow(uint32_t index, const GcLoopbackTournamentParty& p) {
    CGcRecord r = CGcRecord(381).U32(index).Str(p.name, 64).Str(p.tag, 6).U32(p.opponent);
    for (uint32_t group = 0; group < 2; ++group)
        r.U32(p.wins).U32(p.losses).U32(0).U32(0).U32(10 * p.wins + group).U32(p.wins * 3);
    return r.U32(p.seed).U32(p.active).U32(p.state).U32(0);
}

inline std::vector<CGcRecord> GcLoopbackTournamentInstanceRows(uint32_t tournament, uint32_t instance) {
    const std::vector<GcLoopbackTournamentParty> parties = GcLoopbackTournamentParties();
    std::vector<CGcRecord> out = {CGcRecord(378).U32(tournament).U32(instance).U32((uint32_t)parties.size()).Str(L"", 64)};
    for (uint32_t i = 0; i < parties.size(); ++i)
        out.push_back(GcLoopbackTournamentPartyRow(i, parties[i]));
    out.push_back(CGcRecord(379).U32(tournament).U32(instance));
    return out;
}

// The player's entry: instance 1 of the trial.
inline CGcRecord GcLoopbackTournamentOwnEntry() { return CGcRecord(380).U32(GC_LOOPBACK_TRIAL).U32(1).U32(0).Str(L"", 64); }

// The answer to an instance request (157), with a note; none for any other
// record or a tournament the outpost does not hold.
inline std::vector<CGcRecord> GcLoopbackTournamentAnswer(const GcTestRecord& r,
                                                         const std::function<void(const std::string&)>& note) {
    if (r.code != 157)
        return {};
    const uint32_t tournament = r.U32(4), instance = r.U32(8);
    for (const GcLoopbackTournament& t : GcLoopbackTournaments())
        if (t.id == tournament && instance >= 1 && instance <= t.instances) {
            note("tournament " + std::to_string(tournament) + ": the parties of instance " + std::to_string(instance));
            return GcLoopbackTournamentInstanceRows(tournament, instance);
        }
    return {};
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
