// The party client: which agents and players belong to a party. Party 0 is
// the player's own; other parties are those the mission client names for
// the teams of a game. It keeps the non-player agents the character client
// adds (its display records in a game map), the last character message
// 53 (a u16 and an agent) as it arrived, and the players of the parties
// the server names. Game thread.
//
// The server's party messages are read this way for the players (the
// loopback game server speaks the same); the others are accepted with no
// effect:
//   439 {party, leader}: the player's own party is now `party` (0: none);
//       leader 1 when the player leads it.
//   452 {party, player id, name (20), two bytes}: the player is in the
//       party; a second 452 for it changes its name.
//   453 {party, player id}: the player leaves the party.
//   454 {party}: the party is gone with its players and heroes.
//   455 {party, hero agent id, owner player id, hero id, level}: the hero
//       (an agent of the owner's, one of the hero pool's ids) is in the
//       party; the agent and the owner are u16 on the wire, the hero id and
//       level u8. A second 455 for the agent replaces its entry. Broadcasts
//       UI_MSG_PARTY_HERO_ADDED {party, entry}.
//   456 {party, hero agent id, owner player id}: the hero leaves the party.
//       Broadcasts UI_MSG_PARTY_HERO_REMOVED {party, agent, owner, hero id}.
// In both broadcasts party 0 stands for the player's own party. The heroes
// keep the order of their first 455.
// A name must be plain (1 to 19 characters, none below 0x20); a bad name, a
// 453 for a player not in the party and a 452 beyond PARTY_CLI_MAX_PLAYERS
// players are logged and dropped, as are a 455 with a party, agent or hero
// of 0 or beyond PARTY_CLI_MAX_HEROES heroes and a 456 for a hero not in
// the party.
#pragma once
#include <cstdint>

constexpr uint32_t PARTY_CLI_MAX_PLAYERS = 1024;
constexpr uint32_t PARTY_CLI_MAX_HEROES  = 1024;
constexpr uint32_t PARTY_CLI_NAME_CHARS  = 20;

// A party's hero entry, as PartyCliGetHero and UI_MSG_PARTY_HERO_ADDED give
// it (the record's words in this order).
struct PartyCliHero {
    uint32_t agent;   // the hero's agent
    uint32_t owner;   // the player whose hero it is
    uint32_t hero;    // the hero's id in the hero pool
};
static_assert(sizeof(PartyCliHero) == 12, "three words");
// UI_MSG_PARTY_HERO_ADDED's record: entry points at a PartyCliHero.
struct PartyCliHeroAddedMsg {
    uint32_t        party;
    const uint32_t* entry;
};

bool PartyCliFindAgent(uint32_t party, uint32_t agent);
bool PartyCliFindPlayer(uint32_t party, uint32_t playerId);
void PartyCliAddAgent(uint32_t party, uint32_t agent);
void PartyCliRemoveAgent(uint32_t party, uint32_t agent);
void PartyCliOnMessage53(uint32_t value, uint32_t agent);
// The fields of the last message 53.
void PartyCliGetMessage53(uint32_t* value, uint32_t* agent);
// Forgets every party (between games).
void PartyCliReset();

// The receive side of one decoded party message (the record's code first).
uint32_t PartyCliDispatch(const void* record, void* param);
// The server id of the player's own party (0: none) and whether the player
// leads it.
uint32_t PartyCliGetPartyId();
bool     PartyCliIsLeader();
// Up to max player ids of a party (0: the own party) into out, in the order
// they joined; the count written.
uint32_t PartyCliGetPlayers(uint32_t party, uint32_t* out, uint32_t max);
// A party's (0: the own party's) heroes by index from 0; null past the
// last, and for a party the client does not hold.
const PartyCliHero* PartyCliGetHero(uint32_t party, uint32_t index);
uint32_t            PartyCliGetHeroCount(uint32_t party);
// Whether the party plays in its alternate mode (false until the party
// client keeps its flag word).
bool                PartyCliIsAltMode();
// Henchmen of a party (0: the own party). Not kept yet: the product answers 0.
uint32_t            PartyCliGetHenchmanCount(uint32_t party);
// The names of the own party's players (the player's own among them) one
// by one from *cursor 0; null after the last.
const wchar_t* PartyCliNextOwnName(uint32_t* cursor);
// Called after the own party's players or names changed (null: nothing).
void PartyCliSetNamesChangedProc(void (*proc)());
// Where the hero rows' broadcasts go (the frame system's broadcast in the
// product); null: nowhere.
void PartyCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));

// The party search's listings: none are kept until the party search is
// read from the server, so every id names no listing (null).
struct PartyCliSearchListing {
    uint32_t       id;
    const wchar_t* name;   // the party's name as its leader typed it
};
const PartyCliSearchListing* PartyCliSearchGetParty(uint32_t id);
