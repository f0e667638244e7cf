// The loopback server's record of the player's character, what the
// attributes window shows (the character client's readings,
// sk/char/CharMsgValue.cpp and CharMsgAttrib.cpp): experience added to the
// default script's statistics (239 {statistic 0, amount}), the attribute
// points to spend (57 {agent, points}), the maxima of the four factions
// (235-238 {maximum}; the default script's statistics give their points),
// two titles with their tiers (244 {tier, flags, rank, coded name}, 247
// {title, flags, points, tier, tier start, next tier, next points, display
// tier, 0, progress text, tip text}) and the title the player shows (245
// {player, tier}). The texts are strings of the development archive
// (tools/make-dev-archive.py, attribute_strings).
#pragma once
#include "GcLoopbackNpc.h"
#include "GcLoopbackServer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GC_LOOPBACK_EXPERIENCE = 5000;
constexpr uint32_t GC_LOOPBACK_ATTRIB_POINTS = 7;
constexpr uint32_t GC_LOOPBACK_FACTION_MAX[4] = {1000, 2000, 5000, 3000};
// Faction 2's points available: the default script's statistic 11.
constexpr uint32_t GC_LOOPBACK_FACTION2_POINTS = 110;
constexpr uint32_t GC_LOOPBACK_TITLE_PROGRESS = 100930, GC_LOOPBACK_TITLE_TIP = 100931;
constexpr uint32_t GC_LOOPBACK_TIER_NAMES = 100932;  // tiers 1, 2 and 4: 100932..100934

inline std::vector<CGcRecord> GcLoopbackRecordScript(const GcLoopbackWorld& w) {
    std::vector<CGcRecord> out;
    out.push_back(CGcRecord(239).U32(0).U32(GC_LOOPBACK_EXPERIENCE));
    out.push_back(CGcRecord(57).U32(w.agent).U32(GC_LOOPBACK_ATTRIB_POINTS));
    for (uint32_t f = 0; f < 4; ++f)
        out.push_back(CGcRecord(235 + f).U32(GC_LOOPBACK_FACTION_MAX[f]));
    const uint32_t tiers[3][2] = {{1, 1}, {2, 2}, {4, 3}};   // {tier, rank}
    for (uint32_t k = 0; k < 3; ++k)
        out.push_back(CGcRecord(244).U32(tiers[k][0]).U32(0).U32(tiers[k][1]).Str(GcLoopbackCodedId(GC_LOOPBACK_TIER_NAMES + k), 8));
    struct Title {
        uint32_t index, points, tier, start, next, nextPoints;
    };
    const Title titles[] = {{1, 250, 1, 100, 2, 400}, {3, 900, 4, 800, 0, 0xffffffffu}};
    for (const Title& t : titles)
        out.push_back(CGcRecord(247)
                          .U32(t.index)
                          .U32(0)
                          .U32(t.points)
                          .U32(t.tier)
                          .U32(t.start)
                          .U32(t.next)
                          .U32(t.nextPoints)
                          .U32(0)
                          .U32(0)
                          .Str(GcLoopbackCodedId(GC_LOOPBACK_TITLE_PROGRESS), 8)
                          .Str(GcLoopbackCodedId(GC_LOOPBACK_TITLE_TIP), 8));
    out.push_back(CGcRecord(245).U32(w.playerId).U32(1));
    return out;
}
