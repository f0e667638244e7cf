// The hero commanders' roster: which of the seven commander slots (floating
// dialogs 0..6, "AgentCommander0".."AgentCommander6") each of the local
// player's heroes in the party holds, and the hero's roster index, its place
// among the player's own heroes in the party's hero list
// (PartyCliGetHero). Kept in the interface context (GmContext::heroCommanders,
// sorted by hero id, and heroCommanderSlot), so it outlives the game view.
// A hero keeps its slot while it stays in the party; a new hero takes the
// lowest free slot. Without a context every call does nothing and finds
// nothing. Game thread.
#pragma once
#include "sk/ui/game/GmContext.h"

#include <cstdint>

// The entry of the first hero id not below hero, or null; *insertAt (when
// given) is its index in the sorted entries. Entries stay valid until the
// roster next changes.
const GmHeroCommander* GmHeroCommanderFind(uint32_t hero, uint32_t* insertAt);
// The hero's entry, or null.
const GmHeroCommander* GmHeroCommanderGet(uint32_t hero);
// The hero's entry when it has a slot of the seven; null, with a log line,
// for a hero the interface does not command (the server names it).
const GmHeroCommander* GmHeroCommanderWithSlot(uint32_t hero);
// The hero's entry, else a new one in the lowest free slot with roster
// index -1. Null for hero 0 and, with a log line, for a hero id off the
// hero table (the server's party rows name them) and when all seven slots
// are taken: an eighth hero gets no commander.
const GmHeroCommander* GmHeroCommanderAdd(uint32_t hero);
// The hero of a slot (0..6); 0 for a free slot or one past the last.
uint32_t               GmHeroCommanderGetBySlot(uint32_t slot);
// The entry of the next occupied slot from *slot upward, leaving *slot one
// past it; null (and *slot unchanged) when none is left.
const GmHeroCommander* GmHeroCommanderNext(uint32_t* slot);
// The entry of the hero at a roster index, or null.
const GmHeroCommander* GmHeroCommanderAtRosterIndex(uint32_t rosterIndex);
// The hero's entry (added when absent) with its roster index read again
// from the own party's hero list, counting only the local player's heroes
// of the hero table; a hero not in the list keeps roster index -1 (logged).
// Null as for Add.
const GmHeroCommander* GmHeroCommanderFindInRoster(uint32_t hero);
// Frees the hero's slot and removes its entry; each remaining hero whose
// roster index was above the removed one's moves down by one and is
// announced with UI_MSG_HERO_COMMANDER_REMOVED {its agent id} so that its
// window retitles. A hero without an entry changes nothing.
void                   GmHeroCommanderRemove(uint32_t hero);
// After the party changed: the local player's heroes in the party's hero
// list (the first seven; an eighth and later are logged and get no slot)
// keep or take their slots with their roster indexes, entries of heroes no
// longer there go, and each hero whose slot's window was shown when the
// player left it is announced (UI_MSG_HERO_COMMANDERS_CHANGED {hero id}) so
// that it reopens.
void                   GmHeroCommanderSyncRoster();
