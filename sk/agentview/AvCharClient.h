// What the character views ask of the character, guild and mission
// clients and the team colour table for names, tags, colours, markers and
// dropped items. Game thread.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

// What the character view asks of the character, guild and mission clients
// and the team colour table for names, tags and colours; set by the game.
// Until then (or for a null entry): no names, no guilds, no teams, and a
// player record value of 0.
struct AvCharClientProcs {
    // The character client's name of the agent (null: none).
    CodedString (*name)(uint32_t agentId);
    // A guild's tag text (null: the guild is not known), whether it is the
    // local player's own guild, and the count the guild client keeps for it
    // while it marks it (0: not marked).
    const TextWord* (*guildTag)(uint32_t guildId, bool* own, uint32_t* marked);
    // The player's guild label for the second name line (null: none), and
    // whether the mission client's mode shows guilds at all.
    CodedString (*guildLabel)(uint32_t agentId);
    bool (*guildsShown)();
    // The value of the player's record that chooses the name colour of
    // other players' characters (below 2: the first).
    uint32_t (*playerValue)(uint32_t agentId);
    // The team colour table: a team's primary or secondary colour word
    // (0xAARRGGBB), and the number of teams of the mission.
    uint32_t (*teamColor)(uint32_t team, bool secondary);
    uint32_t (*teamCount)();
    // A dropped item's view becomes visible again when its owner's goes.
    void (*itemDropReleased)(uint32_t itemAgent);
    // The marker table: the model file of a marker id's variant (0..2; the
    // character record's flag 0x40 picks 1, 0x80 picks 2), null for none.
    const wchar_t* (*markerFile)(uint32_t marker, uint32_t variant);
    // In a mission: whether the local party holds the agent (a player by
    // the party's players, a henchman or hero by its henchmen and heroes,
    // any other when the character client lists it as allied). Null: the
    // players' characters and henchmen, as outside missions.
    bool (*partyHolds)(uint32_t agentId, uint32_t recordFlags, bool player);
};
void                     AvSetCharClientProcs(const AvCharClientProcs* procs);
const AvCharClientProcs& AvCharClient();
