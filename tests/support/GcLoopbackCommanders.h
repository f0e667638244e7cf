// The loopback game server's hero and pet in the player's own party: hero
// GC_LOOPBACK_HERO of the player's hero pool (115: its record at level 20)
// brought into the map as an agent behind the start point in the player's
// team (114: hero, agent, inventory, AI mode 1), listed among the party's
// heroes as the player's (the party client's row 455 {party, agent, owner,
// hero, level}), with four development skills on its bar (219); and a pet
// of the player's character (179: agent, owner, name, two values, AI mode
// 2) beside it. Also the development account's key for the first hero
// commander: the account preference blob (sk/pref/PrefBlob.cpp, version 8)
// whose 'K' section binds the '=' key (engine key 8) to action 220.
#pragma once
#include "GcTestAgents.h"
#include "GcTestServer.h"

#include "sk/char/CharCliTypes.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_HERO = 1;
constexpr uint32_t GC_LOOPBACK_HERO_AGENT = 60;
constexpr uint32_t GC_LOOPBACK_PET_AGENT = 61;
constexpr uint32_t GC_LOOPBACK_HERO_SKILLS = 4;
constexpr uint32_t GC_LOOPBACK_COMMANDER_KEY = 8;       // '=' (VK_OEM_PLUS)
constexpr uint32_t GC_LOOPBACK_COMMANDER_ACTION = 220;  // the first hero commander's toggle
// The hero and the pet stand this far behind the start point, out of the
// camera's view, so that the world the other end-to-end tests read is the
// one they expect.
constexpr float GC_LOOPBACK_HERO_BEHIND = 600.0f;

// Sent after the player's character and its own party (439) exist.
inline std::vector<CGcRecord> GcLoopbackCommanderScript(uint32_t playerId, uint32_t party, uint32_t ownAgent,
                                                        uint32_t teamToken, float x, float y,
                                                        uint32_t heroClass) {
    uint32_t skills[GC_LOOPBACK_HERO_SKILLS], copies[GC_LOOPBACK_HERO_SKILLS] = {};
    for (uint32_t k = 0; k < GC_LOOPBACK_HERO_SKILLS; ++k)
        skills[k] = k + 1;
    return {
        CGcRecord(115).U32(GC_LOOPBACK_HERO).U32(20).U32(1).U32(2).U32(0).U32(0).U32(0).U32(0),
        GcTestAgentCreate(GC_LOOPBACK_HERO_AGENT, SK_AGENTDEF_CHAR, x - GC_LOOPBACK_HERO_BEHIND, y + 20.0f, heroClass),
        CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_HERO_AGENT).U32(teamToken),
        CGcRecord(114).U32(GC_LOOPBACK_HERO).U32(GC_LOOPBACK_HERO_AGENT).U32(0).U32(1),
        CGcRecord(455).U32(party).U32(GC_LOOPBACK_HERO_AGENT).U32(playerId).U32(GC_LOOPBACK_HERO).U32(20),
        CGcRecord(219)
            .U32(GC_LOOPBACK_HERO_AGENT)
            .U32(GC_LOOPBACK_HERO_SKILLS)
            .Raw(skills, sizeof(skills))
            .Zero(32 - sizeof(skills))
            .U32(GC_LOOPBACK_HERO_SKILLS)
            .Raw(copies, sizeof(copies))
            .Zero(32 - sizeof(copies))
            .U32(1),
        GcTestAgentCreate(GC_LOOPBACK_PET_AGENT, SK_AGENTDEF_CHAR, x - GC_LOOPBACK_HERO_BEHIND, y - 20.0f, heroClass),
        CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_PET_AGENT).U32(teamToken),
        CGcRecord(179).U32(GC_LOOPBACK_PET_AGENT).U32(ownAgent).Str(L"Rook", 32).U32(0).U32(0).U32(2),
    };
}

// The development account's preferences: the first hero commander's key.
inline std::vector<uint8_t> GcLoopbackCommanderAccountPrefs() {
    return {8, 0, 'K', 6, 0, 1, 0, (uint8_t)GC_LOOPBACK_COMMANDER_KEY, 0, (uint8_t)GC_LOOPBACK_COMMANDER_ACTION, 0};
}
