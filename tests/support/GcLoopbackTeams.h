// The loopback server's teams: row 435 {party, team, colour, territory,
// four unused words, rating, standing, name (32), tag (6)} as the mission
// client reads it (sk/mission/MissionCli.h), and the two teams of the
// match the dev server plays with --match.
#pragma once
#include "GcLoopbackServer.h"
#include "GcTestRecord.h"

#include <vector>

struct GcLoopbackTeamParty {
    uint32_t       party, team, colour, territory, rating, standing;
    const wchar_t* name;
};

inline CGcRecord GcLoopbackTeamPartyRecord(const GcLoopbackTeamParty& p) {
    return CGcRecord(435)
        .U32(p.party)
        .U32(p.team)
        .U32(p.colour)
        .U32(p.territory)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(p.rating)
        .U32(p.standing)
        .Str(p.name, 32)
        .Str(L"", 6);
}

inline std::vector<CGcRecord> GcLoopbackMatchTeams() {
    const GcLoopbackTeamParty parties[] = {
        {1, 1, 1, 0, 1520, 3, L"Iron Wardens"},
        {2, 2, 2, 1, 1480, 7, L"Ash Runners"},
    };
    std::vector<CGcRecord> rows;
    for (const GcLoopbackTeamParty& p : parties)
        rows.push_back(GcLoopbackTeamPartyRecord(p));
    return rows;
}

// The competitive mission of the constant tables (region type 16, a rated
// arena; tools/gen-const-tables.py) and its script: the default one with
// the two teams right after the instance, so that they are known when the
// map is in.
constexpr uint32_t GC_LOOPBACK_MATCH_MISSION = 28;

inline std::vector<CGcRecord> GcLoopbackMatchScript(GcLoopbackWorld world) {
    world.mapKind = 1;
    world.mission = GC_LOOPBACK_MATCH_MISSION;
    std::vector<CGcRecord>       script = GcLoopbackDefaultScript(world);
    const std::vector<CGcRecord> teams = GcLoopbackMatchTeams();
    script.insert(script.begin() + 1, teams.begin(), teams.end());
    return script;
}
