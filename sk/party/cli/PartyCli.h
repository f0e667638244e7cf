// The party client: which agents and players belong to a party. Party 0 is
// the player's own; other parties are those the mission client names for
// the teams of a game. It keeps the non-player agents the character client
// adds (its display records in a game map) and the last character message
// 53 (a u16 and an agent) as it arrived. Game thread.
#pragma once
#include <cstdint>

bool PartyCliFindAgent(uint32_t party, uint32_t agent);
bool PartyCliFindPlayer(uint32_t party, uint32_t playerId);
void PartyCliAddAgent(uint32_t party, uint32_t agent);
void PartyCliRemoveAgent(uint32_t party, uint32_t agent);
void PartyCliOnMessage53(uint32_t value, uint32_t agent);
// The fields of the last message 53.
void PartyCliGetMessage53(uint32_t* value, uint32_t* agent);
// Forgets every party (between games).
void PartyCliReset();

// The party search's listings: none are kept until the party search is
// read from the server, so every id names no listing (null).
struct PartyCliSearchListing {
    uint32_t       id;
    const wchar_t* name;   // the party's name as its leader typed it
};
const PartyCliSearchListing* PartyCliSearchGetParty(uint32_t id);
