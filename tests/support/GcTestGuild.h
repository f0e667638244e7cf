// Guild rows in the guild client's reading (sk/guild/GuildCli.h), built for
// the tests that feed the real client and for the loopback game server.
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <string>

struct GcTestGuildCape {
    uint32_t background = 0x21, patternColor = 0x85, emblemColor = 0x0f, patternGroup = 2, pattern = 5;
    uint32_t emblem = 17, overlay = 0;
};

inline void GcTestGuildKey(uint32_t id, uint8_t key[16]) {
    for (uint32_t i = 0; i < 14; ++i)
        key[i] = (uint8_t)(id * 16 + i);
    key[14] = (uint8_t)(id >> 8);
    key[15] = (uint8_t)id;
}

// 291: a guild the client is told of.
inline CGcRecord GcTestGuildRow(uint32_t id, const std::wstring& name, const std::wstring& tag, uint32_t standing,
                                uint32_t faction = 4, const GcTestGuildCape& cape = {}) {
    uint8_t key[16];
    GcTestGuildKey(id, key);
    return CGcRecord(291).U32(id).Raw(key, 16).Str(name, 32).Str(tag, 6).U32(cape.background)
        .U32(cape.patternColor).U32(cape.emblemColor).U32(cape.patternGroup).U32(cape.pattern).U32(faction)
        .U32(cape.emblem).U32(cape.overlay).U32(0).U32(standing).U32(0);
}

// 292: the player's own guild with the player's rank.
inline CGcRecord GcTestOwnGuildRow(uint32_t id, const std::wstring& name, const std::wstring& tag, uint32_t standing,
                                   uint32_t rank, uint32_t flags = 0, const GcTestGuildCape& cape = {}) {
    uint8_t key[16];
    GcTestGuildKey(id, key);
    return CGcRecord(292).U32(id).Raw(key, 16).Str(name, 32).Str(tag, 6).U32(cape.background)
        .U32(cape.patternColor).U32(cape.emblemColor).U32(cape.patternGroup).U32(cape.pattern).U32(4).U32(0)
        .U32(cape.emblem).U32(cape.overlay).U32(flags).U32(standing).U32(0).U32(0).U32(0).U32(rank);
}

// 281: an alliance entry.
inline CGcRecord GcTestAllianceRow(uint32_t guild, uint32_t kind, uint32_t date = 0) {
    uint8_t key[16];
    GcTestGuildKey(guild, key);
    return CGcRecord(281).U32(guild).Raw(key, 16).U32(kind).U32(date);
}

// 298: a member of the player's guild.
inline CGcRecord GcTestMemberRow(const std::wstring& name, uint32_t rank, uint32_t status, uint32_t minutesOffline = 0,
                                 const std::wstring& characterName = L"", const std::wstring& note = L"") {
    return CGcRecord(298).Str(name, 20).Str(characterName.empty() ? name : characterName, 20).Str(L"Founder", 20)
        .Str(note, 64).U32(minutesOffline).U32(0).U32(status).U32(0).U32(rank);
}

// 294: an invitation (type 0 alliance, 1 guest, 2 member) from guild id.
inline CGcRecord GcTestInviteRow(uint32_t guild, const std::wstring& name, const std::wstring& tag, uint32_t type,
                                 const std::wstring& inviter = L"Herald") {
    uint8_t key[16];
    GcTestGuildKey(guild, key);
    return CGcRecord(294).Raw(key, 16).Str(name, 32).Str(tag, 6).Str(inviter, 20).U32(0).U32(0).U32(type);
}

// 285: the alliance that controls a town (state 1), or none (state 0).
inline CGcRecord GcTestTownRow(uint32_t mission, const std::wstring& name, const std::wstring& tag, uint32_t faction,
                               uint32_t points, const GcTestGuildCape& cape = {}, uint32_t state = 1) {
    return CGcRecord(285).U32(mission).U32(faction).U32(state).U32(points).Str(name, 32).Str(tag, 6)
        .U32(cape.background).U32(cape.patternColor).U32(cape.emblemColor).U32(cape.patternGroup).U32(cape.pattern)
        .U32(cape.emblem).U32(cape.overlay);
}
