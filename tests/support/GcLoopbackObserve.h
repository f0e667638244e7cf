// The loopback server's observable games (the mission client's reading of
// row 411, sk/mission/MissionCli.h): asked for the list (150), it answers
// three games: a team match of kind 9 between two guilds (one with a cape),
// a lone team on a kind-1 mission, and a special-event game of kind 0.
// Asked to observe one (148 {key}), it notes the key.
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_OBSERVE_ARENA = 501, GC_LOOPBACK_OBSERVE_LONE = 502, GC_LOOPBACK_OBSERVE_EVENT = 503;

struct GcLoopbackObserveTeam {
    uint32_t       colorId;
    bool           cape;
    const wchar_t* name;
};
struct GcLoopbackObserveGame {
    uint32_t              key, mission, minutes, kind, event;
    std::vector<GcLoopbackObserveTeam> teams;
};

inline std::vector<GcLoopbackObserveGame> GcLoopbackObserveGames() {
    return {
        {GC_LOOPBACK_OBSERVE_ARENA, 13, 12, 9, 0, {{2, true, L"Iron Wolves"}, {5, false, L"Ash Runners"}}},
        {GC_LOOPBACK_OBSERVE_LONE, 29, 3, 1, 0, {{0, false, L"Salt Crows"}}},
        {GC_LOOPBACK_OBSERVE_EVENT, 13, 40, 0, 5, {{3, false, L"Moss Keepers"}, {4, false, L"Reed Hawks"}}},
    };
}

// The bytes of one game: seven words, then 80 bytes a team.
inline void GcLoopbackObserveBytes(const GcLoopbackObserveGame& g, std::string* out) {
    auto word = [out](uint32_t v) { out->append((const char*)&v, 4); };
    for (uint32_t v : {g.key, g.mission, g.minutes, g.kind, g.event, 0u, (uint32_t)g.teams.size()})
        word(v);
    for (const GcLoopbackObserveTeam& t : g.teams) {
        word(t.colorId);
        word(0);
        word(t.cape ? 1 : 0);
        uint8_t cape[28] = {};
        if (t.cape)
            for (uint32_t i = 0; i < 28; ++i)
                cape[i] = (uint8_t)(i * 9 + 1);
        out->append((const char*)cape, sizeof(cape));
        uint16_t name[20] = {};
        for (uint32_t i = 0; i < 19 && t.name[i]; ++i)
            name[i] = (uint16_t)t.name[i];
        out->append((const char*)name, sizeof(name));
    }
}

// Row 411 with the games (at most 1024 bytes of them).
inline CGcRecord GcLoopbackObserveList(const std::vector<GcLoopbackObserveGame>& games) {
    std::string bytes;
    for (const GcLoopbackObserveGame& g : games)
        GcLoopbackObserveBytes(g, &bytes);
    return CGcRecord(411).Arr(bytes.data(), (uint32_t)bytes.size(), 1024);
}

inline std::vector<CGcRecord> GcLoopbackObserveAnswer(const GcTestRecord& r,
                                                      const std::function<void(const std::string&)>& note) {
    if (r.code == 150) {
        note("observe: the list of three games sent");
        return {GcLoopbackObserveList(GcLoopbackObserveGames())};
    }
    if (r.code == 148)
        note("observe: game " + std::to_string(r.U32(4)) + " asked for");
    return {};
}
