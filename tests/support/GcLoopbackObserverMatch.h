// The match the dev server lets the player watch with --observe: the rated
// arena of --match (GcLoopbackMatchScript, its two teams' parties in rows
// 435) joined as an observer, bit 0 of the player flags of the instance
// rows 414 and 425 (sk/mission/MissionCli.h). Each team's players are in
// its party (452 {party, player id, name}, sk/party/cli/PartyCli.h), each
// with its character record (89 {player, agent, appearance (the profession
// from bit 20), level, flags, class flags, name}) and its agent, whose team
// token (48 {agent, token}) is the team's number: the key by which the
// mission client finds a team's parties. Then 173 {agent, manual} has the
// observer watch the first team's first player, so the character client
// ranks the teams around it (sk/char/cli/ChCliObserver.cpp).
#pragma once
#include "GcLoopbackServer.h"
#include "GcLoopbackTeams.h"
#include "GcTestAgents.h"
#include "GcTestRecord.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_OBSERVER_FLAG = 0x1;

struct GcLoopbackObservedPlayer {
    uint32_t       playerId, agent, profession;
    const wchar_t* name;
};
// A team of GcLoopbackMatchTeams: its number (and agents' team token), its
// party and its players.
struct GcLoopbackObservedTeam {
    uint32_t                              team, party;
    std::vector<GcLoopbackObservedPlayer> players;
};

inline std::vector<GcLoopbackObservedTeam> GcLoopbackObservedTeams() {
    return {
        {1, 1, {{11, 40, 1, L"Thorn Vale"}, {12, 41, 2, L"Ember Hale"}, {13, 42, 3, L"Quill Marsh"}}},
        {2, 2, {{21, 45, 4, L"Wren Ashby"}, {22, 46, 5, L"Linnet Gray"}}},
    };
}

// The match's script for an observer.
inline std::vector<CGcRecord> GcLoopbackObserveScript(GcLoopbackWorld world) {
    world.playerFlags |= GC_LOOPBACK_OBSERVER_FLAG;
    return GcLoopbackMatchScript(world);
}

// The teams' players, after the agents' clock has started: the first team
// stands left of the start point, the second right of it, a column each;
// then the observer watches the first team's first player.
inline std::vector<CGcRecord> GcLoopbackObservedPlayerRows(const GcLoopbackWorld& w) {
    std::vector<CGcRecord> rows;
    float                  dx = -160.0f;
    for (const GcLoopbackObservedTeam& team : GcLoopbackObservedTeams()) {
        float dy = 80.0f;
        for (const GcLoopbackObservedPlayer& p : team.players) {
            rows.push_back(GcLoopbackPartyPlayer(team.party, p.playerId, p.name));
            rows.push_back(GcLoopbackOtherPlayer(p.playerId, p.agent, p.name, 0, p.profession));
            rows.push_back(GcTestAgentCreate(p.agent, SK_AGENTDEF_CHAR, w.startX + dx, w.startY + dy,
                                             CHAR_CLASS_PLAYER_BASE + p.playerId));
            rows.push_back(CGcRecord(AGENT_MSG_SET_TEAM).U32(p.agent).U32(team.team));
            dy += 40.0f;
        }
        dx = -dx;
    }
    rows.push_back(CGcRecord(173).U32(GcLoopbackObservedTeams()[0].players[0].agent).U32(0));
    return rows;
}
