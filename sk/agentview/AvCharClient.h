// What the character views ask of the character, guild and mission
// clients and the team colour table for names, tags, colours, markers and
// dropped items. Game thread.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

// A character's costume as the character client keeps it: the body's
// appearance word and five pieces (low 16 bits the piece, high 16 bits its
// variant, 0: none; a piece of 0 is not worn) with their dyes, and the
// character record's profession. Piece 2 is the hat, chosen by the hat set
// of its piece for the shown primary profession (else the record's).
constexpr uint32_t AV_COSTUME_PIECES = 5, AV_COSTUME_HAT = 2;
// The variant of a piece that names none.
constexpr uint32_t AV_COSTUME_DEFAULT_VARIANT = 43;
struct AvCharCostume {
    uint32_t appearance;
    uint32_t pieces[AV_COSTUME_PIECES];
    uint32_t dyes[AV_COSTUME_PIECES];
    uint32_t profession;
};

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
    // The agent's costume (false: none), and the hat set of a hat piece for
    // a profession (0: none, the piece is worn as it is). Null: no costumes.
    bool (*costume)(uint32_t agentId, AvCharCostume* costume);
    uint32_t (*costumeHat)(uint32_t piece, uint32_t profession);
};
void                     AvSetCharClientProcs(const AvCharClientProcs* procs);
const AvCharClientProcs& AvCharClient();
